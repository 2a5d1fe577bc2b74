// The sample street room drawn through the room's draw and the world renderer on a real GL
// context (run under Xvfb), kept as screenshots/room_street_t1.png and _t3.png in the build
// folder for a person to look at; the baker on it walking in each direction and in another
// outfit; and the sample shop with the hero in front of its mirror, kept as
// screenshots/shop_mirror.png.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/kxFolderControl.h"
#include "game/kxWorldRenderer.h"
#include "support/kxGlTestContext.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "engine/kxInputState.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxLayeredAnimation.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldStaticObject.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"

namespace {

const int W = 640;
const int H = 360;

// A room of the sample world loaded on a GL engine with the sample resources, and a renderer.
struct SampleRoomGl : testing::Test {
    std::unique_ptr<kxtest::GlTestEngine> engine;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    kxRecordingWorld world{database.get()};
    std::unique_ptr<kxWorldRenderer> renderer{new kxWorldRenderer()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> room{new kxWorldRoom()};

    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open(W, H));
        engine = std::make_unique<kxtest::GlTestEngine>(W, H);
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        room->set_world(&world);
    }
    void TearDown() override { kxSprite::p_container = nullptr; }
    void load(int room_id) {
        kxtest::capture_stdout([&] {
            engine->load_resources((kxtest::source_dir() + "/Data/resources.xml").c_str());
            database->load_xml();
            renderer->init(nullptr, kxVector2(W, H));
            area->load_xml(&database->get_area_of_room(room_id));
            area->load_room(room_id, room.get());
        });
    }
};

TEST_F(SampleRoomGl, TheSampleStreetAtDayAndNight) {
    load(1);
    kxWorldRoom* street = room.get();
    ASSERT_GT(street->get_tiles().get_slice_count(), 0);
    long sums[2] = {};
    int k = 0;
    for (int time : {1, 3}) {
        world.progress.set_time(time);
        street->begin_draw(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(W, H)));
        street->draw(*renderer, kxRect(0, 0, 1, 1));
        const std::string out = kxtest::capture_stdout([&] {
            renderer->draw();
            engine->present();
        });
        EXPECT_EQ("", out);
        const std::string name = time == 1 ? "room_street_t1.png" : "room_street_t3.png";
        kxtest::GlContext::keep_png("screenshots/" + name, W, H);
        // the street covers the screen with more than the clear colour: many pixels differ
        int lit = 0;
        for (int y = 10; y < H; y += 20)
            for (int x = 10; x < W; x += 20) {
                const kxColor c = kxtest::GlContext::read_color(x, y, H);
                lit += c.r + c.g + c.b > 30;
                sums[k] += c.r + c.g + c.b;
            }
        EXPECT_GT(lit, 100) << name;
        ++k;
    }
    EXPECT_GT(sums[0], sums[1]);  // the day is brighter than the night
}

// The baker as the room draws him on the street: in each of the eight directions his four walk
// frames differ from one another (his legs and arms move), each direction's first frame differs
// from the others', and the shopkeeper's clothes (outfit 3) in his clothes slot change his
// picture.
TEST_F(SampleRoomGl, TheBakersWalkFramesAndHisClothesShowInTheDrawnStreet) {
    world.progress.set_time(1);
    load(1);
    kxWorldNpc* baker = room->get_objects().get_npc(12);
    ASSERT_NE(nullptr, baker);
    ASSERT_NE(nullptr, baker->get_body());
    kxWorldRenderObjectMulti& body = baker->get_body_render();
    kxLayeredAnimationSet& animations = baker->get_animations();
    const kxFixedBox camera(kxFixedVector2(0, 0), kxFixedVector2(W, H));
    // his frame's pixels on the screen
    const auto picture = [&]() {
        room->begin_draw(camera);
        room->draw(*renderer, kxRect(0, 0, 1, 1));
        EXPECT_EQ("", kxtest::capture_stdout([&] {
                      renderer->draw();
                      engine->present();
                  }));
        const kxRect box = body.get_rect().get_rect();
        EXPECT_EQ(16, static_cast<int>(box.w));
        EXPECT_EQ(48, static_cast<int>(box.h));
        const kxtest::GlFrame frame(W, H);
        std::vector<kxColor> out;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) out.push_back(frame.at(x, y));
        return out;
    };
    const auto walk_frame = [&](int direction, int index) {
        baker->set_drawn_direction(direction);
        animations.start(kxLayeredAnimationSet::KIND_WALK, body, direction);
        for (int i = 0; i < 100 && animations.get_walk_frame().x != index; ++i)
            animations.update(kxLayeredAnimationSet::KIND_WALK, body, direction);
        EXPECT_EQ(index, animations.get_walk_frame().x);
        EXPECT_EQ(3, body.get_layer_count());  // body, clothes and hair
        return picture();
    };
    std::vector<std::vector<kxColor>> firsts;
    for (int d = 0; d < 8; ++d) {
        std::vector<std::vector<kxColor>> frames;
        for (int k = 0; k < 4; ++k) frames.push_back(walk_frame(d, k));
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) EXPECT_NE(frames[a], frames[b]) << "direction " << d << ": frames " << a << ", " << b;
        for (size_t e = 0; e < firsts.size(); ++e) EXPECT_NE(firsts[e], frames[0]) << "directions " << e << ", " << d;
        firsts.push_back(frames[0]);
    }

    // the apron and the orange shirt give way to the green vest; his body and hair stay
    const std::vector<kxColor> baker_clothes = walk_frame(2, 0);
    baker->set_outfit(3, 1);
    const std::vector<kxColor> keeper_clothes = walk_frame(2, 0);
    int changed = 0;
    for (size_t i = 0; i < baker_clothes.size(); ++i) changed += baker_clothes[i] != keeper_clothes[i];
    EXPECT_GT(changed, 100);
    baker->set_outfit(1, 1);
    EXPECT_EQ(baker_clothes, walk_frame(2, 0));
}

// The hero stands in front of the shop's mirror, left of the keeper, looking into it: the glass
// shows his front where, with him gone, it shows the bare glass (the keeper's image lies to the
// right of his).
TEST_F(SampleRoomGl, TheHeroInFrontOfTheShopMirror) {
    world.progress.set_time(1);
    load(2);
    kxWorldRoom* shop = room.get();
    auto* mirror = dynamic_cast<kxWorldStaticObject*>(shop->get_objects().get_object(21));
    ASSERT_NE(nullptr, mirror);
    kxWorldHeroPack pack;
    kxInputState inputs[4];
    pack.enable_hero(0, 1);
    pack.set_input(inputs);
    const kxFixedVector3 keeper = shop->get_objects().get_npc(22)->get_anchor_point(4, 2);
    pack.place_at_tile(shop, kxIntVector3(keeper.x.get_int() / 48, keeper.y.get_int() / 48, -1));
    kxWorldHero& hero = pack.get_hero(0);
    const kxFixedVector2 corner = mirror->get_bounds().top_left.get_xy() - kxFixedVector2(144, 152);
    const kxFixedBox camera(corner, corner + kxFixedVector2(W, H));
    const auto frame = [&](const kxFixedVector3& foot) {
        hero.get_motion().place(foot, 6);
        kxtest::capture_stdout([&] { shop->update(); });
        shop->begin_draw(camera);
        shop->draw(*renderer, kxRect(0, 0, 1, 1));
        EXPECT_EQ("", kxtest::capture_stdout([&] {
                      renderer->draw();
                      engine->present();
                  }));
        return kxtest::GlContext::read_frame(W, H);
    };
    const std::vector<unsigned char> with_hero = frame(keeper - kxFixedVector3(32, 0, 0));
    kxtest::GlContext::keep_png("screenshots/shop_mirror.png", W, H);
    // the middle of his image behind the glass (the keeper's comes first, then his), on the
    // screen
    kxWorldReflection* reflection = mirror->get_part(0).overlays[0].layer.reflection;
    ASSERT_NE(nullptr, reflection);
    ASSERT_EQ(2, reflection->get_count());
    const kxFixedBox shown = reflection->get_item(reflection->get_count() - 1).screen_box;
    const kxFixedVector2 centre = shown.get_anchor_point(4) - camera.top_left;
    const std::vector<unsigned char> without = frame(keeper + kxFixedVector3(184, 96, 0));
    const size_t at = (static_cast<size_t>(centre.y.get_int()) * W + centre.x.get_int()) * 4;
    const kxColor his(with_hero[at], with_hero[at + 1], with_hero[at + 2], 255);
    const kxColor glass(without[at], without[at + 1], without[at + 2], 255);
    // the kid's blue against the pale glass
    EXPECT_GT(his.b, his.r + 40) << int(his.r) << " " << int(his.g) << " " << int(his.b);
    EXPECT_GT(glass.r, his.r + 60) << int(glass.r) << " " << int(his.r);

    // two more like the keeper, nearer the glass's left edge: four characters, each one image
    kxObjectPlacement p = shop->get_objects().get_npc(22)->get_placement();
    for (int k = 0; k < 2; ++k) {
        p.id = 200 + k;
        p.position = shop->get_objects().get_npc(22)->get_placement().position + kxFixedVector3(-16 - 32 * k, 32, 0);
        ASSERT_NE(nullptr, shop->get_objects().create_object(p));
    }
    const std::vector<unsigned char> four = frame(keeper - kxFixedVector3(32, 0, 0));
    kxtest::GlContext::keep_png("screenshots/shop_mirror_four.png", W, H);
    ASSERT_EQ(4, mirror->get_part(0).overlays[0].layer.reflection->get_count());
    EXPECT_NE(with_hero, four);
    pack.remove_all();
}

}  // namespace
