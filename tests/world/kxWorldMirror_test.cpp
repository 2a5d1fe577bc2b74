// The sample shop's wall mirror in play: the characters standing in front of its glass are
// shown in it, mirrored, through one of the renderer's reflection slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "collision/kxCollisionObject.h"
#include "engine/BaseResources.h"
#include "engine/kxInputState.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxWorldRenderer.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

namespace {

struct Shop : testing::Test {
    kxFakeEngine engine;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    kxRecordingWorld world{database.get()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> shop{new kxWorldRoom()};
    std::unique_ptr<kxWorldRenderer> renderer{new kxWorldRenderer()};
    kxWorldHeroPack pack;
    kxInputState inputs[4];

    void SetUp() override {
        engine.init();
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str()));
        kxtest::capture_stdout([&] {
            engine.get_resources().load(doc.get_root());
            database->load_xml();
        });
        renderer->init(nullptr, kxVector2(640, 360));
        world.progress.set_time(1);
        shop->set_world(&world);
        EXPECT_EQ("", kxtest::capture_stdout([&] {
                      area->load_xml(&database->get_area_of_room(2));
                      area->load_room(2, shop.get());
                  }));
    }
    void TearDown() override { pack.remove_all(); }

    kxWorldStaticObject* mirror() { return dynamic_cast<kxWorldStaticObject*>(shop->get_objects().get_object(21)); }
    kxWorldNpc* keeper() { return shop->get_objects().get_npc(22); }
    // Where the keeper stands, and the hero two of his widths to his left.
    kxFixedVector3 keeper_foot() { return keeper()->get_anchor_point(4, 2); }
    kxFixedVector3 beside_keeper() { return keeper_foot() - kxFixedVector3(32, 0, 0); }
    kxWorldHero& enter(const kxFixedVector3& foot, int direction) {
        pack.enable_hero(0, 1);
        pack.set_input(inputs);
        const int tile = shop->get_collision_world().get_tile_size().get_int();
        pack.place_at_tile(shop.get(), kxIntVector3(foot.x.get_int() / tile, foot.y.get_int() / tile, -1));
        kxWorldHero& hero = pack.get_hero(0);
        hero.get_motion().place(foot, direction);
        kxtest::capture_stdout([&] { shop->update(); });
        return hero;
    }
    // A copy of the keeper with its own id, standing that far from him.
    kxWorldNpc* add_npc(int id, const kxFixedVector3& offset) {
        kxObjectPlacement p = keeper()->get_placement();
        p.id = id;
        p.position = p.position + offset;
        return dynamic_cast<kxWorldNpc*>(shop->get_objects().create_object(p));
    }
    // The item shows the character whole: its cube, and every layer of its mirror pose in its
    // order, each layer's picture from that layer's frame.
    void expect_whole(kxWorldReflection::Item& item, kxWorldNpc& character) {
        kxWorldRenderObjectMulti pose;
        character.draw_body(pose, renderer->get_rounding_divisor());
        ASSERT_GT(pose.get_layer_count(), 0);
        EXPECT_EQ(character.get_body()->cube, item.cube);
        ASSERT_EQ(pose.get_layer_count(), item.layer_count);
        for (int l = 0; l < item.layer_count; ++l) {
            const kxSpriteData* frame = pose.get_layer(l).sprite_data;
            ASSERT_NE(nullptr, frame);
            uint16_t u_min = 65535, u_max = 0, v_min = 65535, v_max = 0;
            for (const kxTexCoord& t : frame->uvs) {
                u_min = std::min(u_min, t.u), u_max = std::max(u_max, t.u);
                v_min = std::min(v_min, t.v), v_max = std::max(v_max, t.v);
            }
            for (const kxTexCoord& t : item.layers[l].texa) {
                EXPECT_TRUE(t.u >= u_min && t.u <= u_max && t.v >= v_min && t.v <= v_max) << frame->get_name() << " " << l;
            }
        }
    }
    std::string draw_frame() {
        return kxtest::capture_stdout([&] {
            const kxFixedVector2 corner = mirror()->get_bounds().top_left.get_xy() - kxFixedVector2(148, 132);
            shop->begin_draw(kxFixedBox(corner, corner + kxFixedVector2(640, 360)));
            shop->draw(*renderer, kxRect(0, 0, 1, 1));
        });
    }
};

// The hero stands in front of the glass, left of the keeper, looking at it: one reflection
// slot holds both, an image per layer of each, the hero's being his front (the down pose,
// flipped) moved behind the glass by his distance to it, clipped to the glass, in the mirror's
// colour; the frame's draw hands them to the reflection batcher of the town's pack.
TEST_F(Shop, AHeroInFrontFillsOneReflectionWithHisMirrorPose) {
    kxWorldStaticObject* m = mirror();
    ASSERT_NE(nullptr, m);
    ASSERT_NE(nullptr, keeper());
    kxWorldHero& hero = enter(beside_keeper(), 6);
    ASSERT_NE(nullptr, hero.get_body());
    EXPECT_EQ("", draw_frame());

    EXPECT_EQ(1, renderer->get_reflection_count());
    const kxStaticObjectOverlay& overlay = m->get_part(0).overlays[0];
    ASSERT_NE(nullptr, overlay.layer.reflection);
    kxWorldReflection& r = *overlay.layer.reflection;
    // an image of the keeper (the NPCs come first) with his body, clothes and hair, then one of
    // the hero with his four layers
    const int keeper_layers = keeper()->get_body_render().get_layer_count();
    ASSERT_EQ(3, keeper_layers);
    ASSERT_EQ(2, r.get_count());
    EXPECT_EQ(keeper()->get_body()->cube, r.get_item(0).cube);
    EXPECT_EQ(keeper_layers, r.get_item(0).layer_count);
    const kxFixedCube body = hero.get_body()->cube;
    kxCharactersData& characters = database->get_characters();
    EXPECT_EQ(&characters.get_texture(), r.texture);

    // his picture (16 x 48 standing on his foot) moved by d across and 1.5 d up, d being how far
    // his middle row lies in front of the glass, then cut to the glass
    const kxSprite glass = m->get_placed_overlay(0, 0);
    const kxFixedBox glass_box = glass.get_bounds_unscaled().get_fixed_box();
    const kxFixed d = body.get_anchor_point(3, 0).y - m->get_mirror_volume(0, glass).top_left.y;
    const kxFixedVector2 foot = body.get_anchor_point(4, 2).get_view_xy();
    kxFixedBox image(foot - kxFixedVector2(8, 48), foot + kxFixedVector2(8, 0));
    image.move(kxFixedVector2(d, -(d * kxFixed::from_int(3) / kxFixed::from_int(2))));

    // his front, flipped: each layer's u runs right to left over its down frame's columns; the
    // backpack, behind him when he faces the camera, comes first
    const char* front[] = {"kid_pack_idle_d_0", "kid_body_idle_d_0", "kid_idle_d_0", "kid_hair_idle_d_0"};
    const kxWorldReflection::Item& item = r.get_item(1);
    EXPECT_EQ(body, item.cube);
    ASSERT_EQ(4, item.layer_count);
    EXPECT_EQ(kxFixedBox::get_intersection(image, glass_box), item.screen_box);
    for (int l = 0; l < 4; ++l) {
        const kxDoubleSprite& polygon = item.layers[l];
        const kxSpriteData* frame = characters.get_sprites().get_sprite_data(front[l]);
        uint16_t u_min = 65535, u_max = 0;
        for (const kxTexCoord& t : frame->uvs) {
            u_min = std::min(u_min, t.u);
            u_max = std::max(u_max, t.u);
        }
        for (const kxTexCoord& t : polygon.texa) {
            EXPECT_GE(t.u, u_min) << front[l];
            EXPECT_LE(t.u, u_max) << front[l];
        }
        EXPECT_GT(polygon.texa[0].u, polygon.texa[3].u) << front[l];
        EXPECT_EQ(m->get_part(0).object->get_sprite().color, polygon.color);
        // each layer cut to the glass where the picture lies
        const kxFixedBox cut = kxFixedBox::get_intersection(image, glass_box);
        EXPECT_EQ(cut.top_left.get_vector2(), polygon.positions[0]) << front[l];
        EXPECT_TRUE(glass_box.contains(item.screen_box.top_left) && glass_box.contains(item.screen_box.bottom_right));
    }

    renderer->draw();
    int reflected = 0;
    for (int i = 0; i < renderer->get_opaque_packs_in_use(); ++i)
        reflected += renderer->get_opaque_pack(i).get_reflect_batcher().get_count();
    EXPECT_GT(reflected, 0);

    // out of the volume, he is not shown; the keeper still is
    hero.get_motion().place(keeper_foot() + kxFixedVector3(184, 96, 0), 6);
    kxtest::capture_stdout([&] { shop->update(); });
    draw_frame();
    ASSERT_NE(nullptr, overlay.layer.reflection);
    ASSERT_EQ(1, overlay.layer.reflection->get_count());
    EXPECT_EQ(keeper_layers, overlay.layer.reflection->get_item(0).layer_count);
}

// Four characters before the glass, the hero among them: each gets one image of the slot
// holding all of its layers (13 layers in all, more than the slot's 8 images).
TEST_F(Shop, FourCharactersBeforeTheGlassAreEachMirroredWhole) {
    ASSERT_NE(nullptr, mirror());
    ASSERT_NE(nullptr, keeper());
    kxWorldNpc* second = add_npc(200, kxFixedVector3(-16, 32, 0));
    kxWorldNpc* third = add_npc(201, kxFixedVector3(-48, 32, 0));
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, third);
    kxWorldHero& hero = enter(beside_keeper(), 6);
    EXPECT_EQ("", draw_frame());
    kxWorldReflection* r = mirror()->get_part(0).overlays[0].layer.reflection;
    ASSERT_NE(nullptr, r);
    kxWorldCharacterList found;
    shop->get_objects().find_characters_in(mirror()->get_mirror_volume(0, mirror()->get_placed_overlay(0, 0)), found);
    ASSERT_EQ(4, found.count);
    EXPECT_EQ(&hero, found.characters[3]);
    ASSERT_EQ(4, r->get_count());
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        expect_whole(r->get_item(c), *found.characters[c]);
    }
}

// Two heroes and the keeper: the second hero shows all four of his layers too.
TEST_F(Shop, TwoHeroesAndTheKeeperAreEachMirroredWhole) {
    ASSERT_NE(nullptr, mirror());
    ASSERT_NE(nullptr, keeper());
    pack.enable_hero(1, 1);
    kxWorldHero& first = enter(beside_keeper(), 6);
    kxWorldHero& second = pack.get_hero(1);
    ASSERT_NE(nullptr, second.get_body());
    second.get_motion().place(keeper_foot() + kxFixedVector3(-16, 32, 0), 6);
    kxtest::capture_stdout([&] { shop->update(); });
    EXPECT_EQ("", draw_frame());
    kxWorldReflection* r = mirror()->get_part(0).overlays[0].layer.reflection;
    ASSERT_NE(nullptr, r);
    ASSERT_EQ(3, r->get_count());
    expect_whole(r->get_item(0), *keeper());
    kxWorldHero* heroes[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(4, r->get_item(1 + k).layer_count);
        expect_whole(r->get_item(1 + k), *heroes[k]);
    }
}

// Sixteen more mirrors on the sample one's spot: sixteen take the frame's slots, the last one
// prints the line once and shows nothing.
TEST_F(Shop, ASeventeenthMirrorInAFramePrintsTheReflectionLineOnce) {
    kxWorldStaticObject* m = mirror();
    ASSERT_NE(nullptr, m);
    kxObjectPlacement p = m->get_placement();
    kxWorldStaticObject* last = nullptr;
    for (int i = 0; i < 16; ++i) {
        p.id = 100 + i;
        last = dynamic_cast<kxWorldStaticObject*>(shop->get_objects().create_object(p));
        ASSERT_NE(nullptr, last);
    }
    enter(beside_keeper(), 6);
    kxMessageLimit::forget_all();
    EXPECT_EQ("Error, no reflections available.\n", draw_frame());
    EXPECT_EQ(kxWorldRenderer::MAX_REFLECTIONS, renderer->get_reflection_count());
    EXPECT_NE(nullptr, m->get_part(0).overlays[0].layer.reflection);
    EXPECT_EQ(nullptr, last->get_part(0).overlays[0].layer.reflection);
}

// Debug switch 1 shows the mirror's volume as a white wireframe (its only part collides, so
// nothing else is drawn).
TEST_F(Shop, SwitchOneDrawsTheMirrorVolumeInWhite) {
    kxWorldStaticObject* m = mirror();
    ASSERT_NE(nullptr, m);
    kxWorldDebugDrawer drawer;
    kxBatcherData lines = *engine.get_resources().find_batcher_data("line_batcher");
    lines.init_count = 4096;
    drawer.get_batcher().set_data(lines);
    drawer.camera_box = kxFixedBox(kxFixedVector2(-1000, -1000), kxFixedVector2(1000, 1000));
    drawer.get_batcher().set_view(drawer.camera_box.get_rect());
    drawer.set_switch(kxWorldDebugDrawer::SWITCH_COLLISION, true);
    m->draw_debug(&drawer);
    const int n = drawer.get_batcher().get_count();
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(kxColor::white, drawer.get_batcher().get_vertices()[i].color) << i;
}

}  // namespace
