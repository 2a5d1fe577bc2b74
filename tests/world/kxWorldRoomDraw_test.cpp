// The sample street drawn through the world renderer: what the room hands over each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/BaseResources.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxWorldRenderer.h"
#include "support/kxSampleCopy.h"
#include "support/kxWorldFixture.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionShadowCaster.h"
#include "world/kxParticleContainer.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObjectPool.h"
#include "world/kxWorldStaticObject.h"
#include "world/kxWorldWater.h"

namespace {

struct StreetDraw : kxtest::WorldFixture {
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> street;
    std::unique_ptr<kxWorldRenderer> renderer{new kxWorldRenderer()};
    kxFixedBox camera{kxFixedVector2(0, 0), kxFixedVector2(640, 360)};

    void SetUp() override {
        load_world(kxtest::source_dir() + "/Data/");
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str()));
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
        renderer->init(nullptr, kxVector2(640, 360));
        street = new_room();
        EXPECT_EQ("", kxtest::capture_stdout([&] {
                      area->load_xml(&database->get_area_of_room(1));
                      area->load_room(1, street.get());
                  }));
    }
    void draw_frame() {
        street->begin_draw(camera);
        street->draw(*renderer, kxRect(0, 0, 640, 360));
    }
    int count_kind(int kind) {
        kxWorldRenderGroup& g = renderer->get_main_group();
        int n = 0;
        for (int i = 0; i < g.get_count(); ++i) n += g.get_entry(i).object->get_kind() == kind;
        return n;
    }
    int shadow_polygons_on_slices() {
        int n = 0;
        for (const kxWorldTileSlice& s : street->get_tiles().get_slice_pool()) n += s.get_polygon_count();
        return n;
    }
    kxWorldStaticObject* lamp() {
        kxWorldObjectPoolBase* pool = street->get_objects().get_pool(PLACEMENT_STATIC);
        for (kxWorldObject* o = pool ? pool->get_first() : nullptr; o; o = pool->get_next(o)) {
            auto* s = static_cast<kxWorldStaticObject*>(o);
            if (s->get_light_count() > 0) return s;
        }
        return nullptr;
    }
};

TEST_F(StreetDraw, SlicesObjectsLightsAndShadowsReachTheRendererEveryFrame) {
    world.progress.set_time(3);
    kxWorldStaticObject* l = lamp();
    ASSERT_NE(nullptr, l);
    l->set_light_on(true);
    // the street's other lamp stays dark
    kxWorldObjectPoolBase* pool = street->get_objects().get_pool(PLACEMENT_STATIC);
    for (kxWorldObject* o = pool->get_first(); o; o = pool->get_next(o)) {
        auto* s = static_cast<kxWorldStaticObject*>(o);
        if (s != l && s->get_light_count() > 0) s->set_light_on(false);
    }

    int slices_in_view = 0;
    draw_frame();
    for (const kxWorldTileSlice& s : street->get_tiles().get_slice_pool()) {
        if (!s.get_screen_rect().collides(renderer->get_view_rect())) continue;
        ++slices_in_view;
        EXPECT_EQ(street->get_lighting().get_light_color(), s.get_light_color());  // the tiles' colour
    }
    ASSERT_GT(slices_in_view, 0);
    EXPECT_EQ(slices_in_view, count_kind(kxWorldRenderObject::KIND_TILE_SLICE));
    EXPECT_GE(count_kind(kxWorldRenderObject::KIND_ISO_BLOCK), 1);  // the lamp
    // the lighting's colours of the night, then the lamp's two lights in view
    const kxColor light = street->get_lighting().get_light_color(), sum = renderer->get_sum_color();
    EXPECT_EQ(kxColor(light.r, light.g, light.b, 0), kxColor(sum.r, sum.g, sum.b, 0));
    EXPECT_LT(sum.b, 150);
    EXPECT_EQ(2, renderer->get_light_count());
    EXPECT_EQ(1, street->get_lighting().get_light_area_count());
    const int shadows = shadow_polygons_on_slices();
    EXPECT_GT(shadows, 0);  // the lamp's shadow on the street

    // The next frame hands over the same: the frame's objects, areas and shadows do not pile up.
    const int entries = renderer->get_main_group().get_count();
    const int receivers = street->get_collision_world().get_shadow_polygon_count();
    for (int frame = 0; frame < 3; ++frame) draw_frame();
    EXPECT_EQ(entries, renderer->get_main_group().get_count());
    EXPECT_EQ(shadows, shadow_polygons_on_slices());
    EXPECT_EQ(receivers, street->get_collision_world().get_shadow_polygon_count());
    EXPECT_EQ(1, street->get_lighting().get_light_area_count());
    EXPECT_EQ("", kxtest::capture_stdout([&] { renderer->draw(); }));

    // Lamp off: its lights, cone and glow leave the frame; out of view, its parts too.
    l->set_light_on(false);
    draw_frame();
    EXPECT_EQ(0, renderer->get_light_count());
    EXPECT_EQ(0, street->get_lighting().get_light_area_count());  // nor does its cone light the street
    camera = kxFixedBox(kxFixedVector2(-4000, -4000), kxFixedVector2(-3360, -3640));
    draw_frame();
    EXPECT_EQ(0, count_kind(kxWorldRenderObject::KIND_TILE_SLICE));
    EXPECT_EQ(0, count_kind(kxWorldRenderObject::KIND_ISO_BLOCK));
    EXPECT_EQ(0, shadow_polygons_on_slices());
}

// The lamp stands on the street: its body rises from the floor's top (z grows downward), and
// its shadow projection, laid just under the body's top, falls on the floor block below it.
TEST_F(StreetDraw, LampStandsOnTheFloorAndShadesTheBlockUnderIt) {
    kxWorldStaticObject* l = lamp();
    ASSERT_NE(nullptr, l);
    const kxFixedCube body = l->get_part(0).render.cube;
    EXPECT_EQ(kxFixed::from_int(-48), body.top_left.z);
    EXPECT_EQ(kxFixed::zero, body.bottom_right.z);
    auto* iso = static_cast<kxCollisionIsometric*>(l->get_part(0).collision);
    ASSERT_NE(nullptr, iso);
    EXPECT_EQ(body.top_left.z, iso->iso_cube.top_left.z);
    EXPECT_EQ(kxFixed::from_int(-47), l->get_projection(0).cube.top_left.z);

    kxCollisionBlockContainer& blocks = street->get_collision_world().container;
    const kxFixedVector3 foot = body.get_anchor_point(4, 2);
    const int ts = blocks.get_tile_size();
    const kxCollisionBlock* floor = blocks.find_block(kxIntVector3(foot.x.get_int() / ts, foot.y.get_int() / ts, 0));
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ(body.bottom_right.z, floor->get_bounds().top_left.z);

    draw_frame();
    const kxCollisionWorld& w = street->get_collision_world();
    int on_floor = 0;
    for (int i = 0; i < w.get_shadow_polygon_count(); ++i) on_floor += w.get_shadow_polygon(i).receiver == floor;
    EXPECT_GT(on_floor, 0);
    EXPECT_GT(floor->get_shadow_receiver()->get_polygon_count(), 0);
}

// The picture is laid from the sprite's top-left, the body from the same point: the lamp's
// picture must cover its body cube on screen (bottom lines equal) and hold its lights.
TEST_F(StreetDraw, LampsPictureStandsOnItsBodyAndHoldsItsLights) {
    kxWorldStaticObject* l = lamp();
    ASSERT_NE(nullptr, l);
    const kxFixedBox picture = l->get_part(0).render.get_rect();
    const kxFixedBox body = l->get_part(0).render.cube.get_projected_box();
    EXPECT_EQ(body.bottom_right.y, picture.bottom_right.y);
    EXPECT_EQ(body.top_left.y, picture.top_left.y);
    EXPECT_EQ(body.top_left.x, picture.top_left.x);
    ASSERT_EQ(2, l->get_light_count());
    for (int i = 0; i < l->get_light_count(); ++i) {
        EXPECT_TRUE(picture.contains(l->get_light(i).get_position().get_view_xy())) << i;
    }
}

TEST_F(StreetDraw, StaticPartsAreQueuedAsTheyAreLitAndReceiveShadows) {
    world.progress.set_time(1);
    kxWorldStaticObject* l = lamp();
    ASSERT_NE(nullptr, l);
    ASSERT_TRUE(l->get_part(0).render.isometric);
    kxCollisionObject* collision = l->get_part(0).collision;
    ASSERT_NE(nullptr, collision);
    draw_frame();
    kxWorldRenderGroup& g = renderer->get_main_group();
    const kxWorldRenderEntry* found = nullptr;
    for (int i = 0; i < g.get_count(); ++i)
        if (g.get_entry(i).object->get_bounds() == l->get_part(0).render.cube) found = &g.get_entry(i);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(kxWorldStaticObject::LAYER_OBJECTS, found->layer);
    EXPECT_TRUE(found->object->is_iso_block());
    EXPECT_EQ(&area->get_texture(), found->object->get_texture());
    auto* iso = static_cast<kxWorldRenderObjectIso*>(found->object);
    EXPECT_EQ(l->get_part_color(0), iso->get_sprite().color);
    EXPECT_EQ(l->get_part(0).render.get_rect(), iso->get_rect());
    // the part's own block, lent by the room for its life, takes the shadows cast onto the part
    EXPECT_EQ(l->get_part(0).object, found->object);
    EXPECT_EQ(static_cast<kxCollisionShadowReceiver*>(iso), collision->get_shadow_receiver());

    // out of view: not queued, and the block forgets last frame's shadows
    kxCollisionShadowPolygon cast;
    iso->add_polygon(&cast);
    camera = kxFixedBox(kxFixedVector2(-4000, -4000), kxFixedVector2(-3360, -3640));
    draw_frame();
    EXPECT_EQ(static_cast<kxCollisionShadowReceiver*>(iso), collision->get_shadow_receiver());
    EXPECT_EQ(0, iso->get_polygon_count());
    for (int i = 0; i < g.get_count(); ++i) EXPECT_NE(g.get_entry(i).object, found->object);
}

TEST_F(StreetDraw, LiveParticlesInViewAreLitSmallObjectsOfLayerTwo) {
    world.progress.set_time(1);
    kxParticleContainer& particles = street->get_content().get_particles();
    ASSERT_GT(database->get_particle_count(), 0);
    particles.set_kinds(&database->get_particle(0), database->get_particle_count());
    particles.spawn(0, kxFixedVector3(200, 200, -40), kxFixedVector3(0, 0, 0), false, 4, 1);
    particles.spawn(0, kxFixedVector3(3000, 3000, -40), kxFixedVector3(0, 0, 0), false, 4, 1);
    ASSERT_EQ(2, particles.get_count());
    draw_frame();
    int queued = 0;
    kxWorldRenderGroup& g = renderer->get_main_group();
    for (kxWorldParticle& p : particles.get_particles()) {
        for (int i = 0; i < g.get_count(); ++i) {
            kxWorldRenderEntry& e = g.get_entry(i);
            if (e.object->get_bounds() != p.get_cube()) continue;
            ++queued;
            EXPECT_EQ(kxWorldParticle::get_draw_layer(), e.layer);
            const kxColor lit = street->get_lighting().get_color_at_box(p.get_cube(), &p);
            const kxColor c = static_cast<kxWorldRenderObjectSmall*>(e.object)->get_sprite().color;
            EXPECT_EQ(kxColor(lit.r, lit.g, lit.b, static_cast<uint8_t>(p.get_alpha())), c);
        }
    }
    EXPECT_EQ(1, queued);  // the far one is out of view
}

// Kinds whose sprite the street's atlas lacks: each is named once when its first particle
// starts, however many particles and frames follow, and again at most once a second (with the
// count held back); those particles queue no sprite. A kind the atlas has draws as before.
int64_t particle_clock_ms = 0;
TEST_F(StreetDraw, AParticleKindWithoutItsSpriteIsNamedOnceAndNotDrawn) {
    world.progress.set_time(1);
    kxParticleContainer& particles = street->get_content().get_particles();
    ASSERT_GT(database->get_particle_count(), 0);
    kxParticleData kinds[3] = {database->get_particle(0), database->get_particle(0), database->get_particle(0)};
    kinds[0].id_name.id = 100, kinds[0].sprite = "no_such_leaf";
    kinds[1].id_name.id = 101, kinds[1].sprite = "no_such_twig";
    kinds[2].id_name.id = 102;
    particles.set_kinds(kinds, 3);
    kxMessageLimit::forget_all();
    kxMessageLimit::set_clock([] { return particle_clock_ms; });
    const auto spawn = [&](int kind, int n) {
        for (int i = 0; i < n; ++i)
            particles.spawn(kind, kxFixedVector3(160 + 40 * (kind - 100), 200 + 8 * i, -40), kxFixedVector3::zero, false,
                            4, 1);
    };
    std::string out = kxtest::capture_stdout([&] {
        spawn(100, 5);
        spawn(101, 2);
        spawn(102, 1);
        for (int frame = 0; frame < 10; ++frame) draw_frame();
    });
    EXPECT_EQ("Error kxSpriteDataContainer: Can't find sprite data: no_such_leaf\n"
              "Error kxSpriteDataContainer: Can't find sprite data: no_such_twig\n",
              out);
    kxWorldRenderGroup& g = renderer->get_main_group();
    for (kxWorldParticle& p : particles.get_particles()) {
        int queued = 0;
        for (int i = 0; i < g.get_count(); ++i) queued += g.get_entry(i).object->get_bounds() == p.get_cube();
        EXPECT_EQ(p.get_kind() == &kinds[2] ? 1 : 0, queued) << p.get_kind()->sprite.get_chars();
    }

    out = kxtest::capture_stdout([&] { spawn(100, 3); });
    EXPECT_EQ("", out);
    particle_clock_ms += 1000;
    out = kxtest::capture_stdout([&] { spawn(100, 2); });
    EXPECT_EQ("Error kxSpriteDataContainer: Can't find sprite data: no_such_leaf\n"
              "(repeats of the line above not printed: 7)\n",
              out);
    kxMessageLimit::set_clock(nullptr);
    particles.release_all();
}

// Under the collision switch the room's debug view shows a particle that got no body as a
// grey cube where the body would have stood; particles with a body show through their body.
TEST_F(StreetDraw, AParticleWithoutABodyIsAGreyCubeInTheCollisionView) {
    kxWorldDebugDrawer drawer;
    drawer.bind();
    kxBatcherData lines = *engine.get_resources().find_batcher_data("line_batcher");
    lines.init_count = 8192;
    drawer.get_batcher().set_data(lines);
    drawer.camera_box = camera;
    drawer.get_batcher().set_view(camera.get_rect());
    const kxColor grey(127, 127, 127, 255);
    const auto grey_vertices = [&](bool collision_view) {
        drawer.reset();
        drawer.set_switch(kxWorldDebugDrawer::SWITCH_COLLISION, collision_view);
        drawer.get_batcher().clear();
        street->draw_debug(&drawer);
        int n = 0;
        for (int i = 0; i < drawer.get_batcher().get_count(); ++i) n += drawer.get_batcher().get_vertices()[i].color == grey;
        return n;
    };
    const int soft_parts = grey_vertices(true);  // the street's bush

    kxParticleContainer& particles = street->get_content().get_particles();
    particles.set_kinds(&database->get_particle(0), database->get_particle_count());
    particles.spawn(0, kxFixedVector3(200, 200, -40), kxFixedVector3::zero, false, 4, 1);
    ASSERT_NE(nullptr, particles.get_particles().get_first()->get_body());
    EXPECT_EQ(soft_parts, grey_vertices(true));

    kxCollisionWorld& w = street->get_collision_world();
    while (w.dynamic_bodies.alloc()) {
    }
    particles.spawn(0, kxFixedVector3(300, 240, -40), kxFixedVector3::zero, false, 4, 1);
    ASSERT_EQ(2, particles.get_count());
    const kxParticleData& kind = database->get_particle(0);
    kxFixedCube where(kxFixedVector3(kind.body_w, kind.body_h, kind.body_d));
    where.set_anchored_position(kxFixedVector3(300, 240, -40), 4, 1);
    kxSimpleBatcher& batcher = drawer.get_batcher();
    EXPECT_EQ(soft_parts + 12, grey_vertices(true));  // one cube: outline, top and bottom edges
    // the batcher keeps positions as fractions of its 640 x 360 view
    bool at_particle = false;
    const kxVector2 corner = where.get_projected_box().top_left.get_vector2();
    for (int i = 0; i < batcher.get_count(); ++i) {
        const kxSimpleVertex& v = batcher.get_vertices()[i];
        at_particle = at_particle || (v.color == grey && std::fabs(v.position.x * 640.0f - corner.x) < 1.0f &&
                                      std::fabs(v.position.y * 360.0f - corner.y) < 1.0f);
    }
    EXPECT_TRUE(at_particle);

    EXPECT_EQ(0, grey_vertices(false));
}

// At night the baker takes the lighting's colour at his body (alpha kept) and casts his first
// shadow onto the floor block he stands on; when he is absent the cast is gone.
TEST_F(StreetDraw, TheBakerIsLitAndShadesTheFloorUnderHim) {
    world.progress.set_time(3);
    auto* baker = dynamic_cast<kxWorldNpc*>(street->get_objects().get_object(12));
    ASSERT_NE(nullptr, baker);
    ASSERT_NE(nullptr, baker->get_body());
    const kxFixedCube body = baker->get_body()->cube;
    kxCollisionBlockContainer& blocks = street->get_collision_world().container;
    const kxFixedVector3 foot = body.get_anchor_point(4, 2);
    const int ts = blocks.get_tile_size();
    const kxCollisionBlock* floor = blocks.find_block(kxIntVector3(foot.x.get_int() / ts, foot.y.get_int() / ts, 0));
    ASSERT_NE(nullptr, floor);
    const auto shades = [&] {
        const kxCollisionWorld& w = street->get_collision_world();
        int n = 0;
        for (int i = 0; i < w.get_shadow_polygon_count(); ++i)
            n += w.get_shadow_polygon(i).receiver == floor && shadow_polygon_get_bounds(w.get_shadow_polygon(i)).collides_xy(body);
        return n;
    };

    kxtest::capture_stdout([&] { draw_frame(); });
    const kxColor lit = street->get_lighting().get_color_at_box(body, baker);
    ASSERT_GT(baker->get_body_render().get_layer_count(), 0);
    const kxColor drawn = baker->get_body_render().get_layer(0).color;
    EXPECT_EQ(kxColor(lit.r, lit.g, lit.b, 255), drawn);
    EXPECT_NE(kxColor::white, drawn);  // night, not the sprite's own colour
    const int with_baker = shades();
    EXPECT_GT(with_baker, 0);

    kxtest::capture_stdout([&] {
        baker->release();
        draw_frame();
    });
    EXPECT_LT(shades(), with_baker);
}

}  // namespace

namespace {

// The pond's lamp stands on the basin's floor with its lantern above the surface: its post goes
// into the water, while its halo, a glow and no body, is drawn over the room like any other
// halo, neither mirrored nor under water (drawn through the water's pass it showed as a dark
// disc on the pond).
TEST_F(StreetDraw, TheHaloOfTheLampInThePondStaysOutOfTheWater) {
    world.progress.set_time(3);
    auto pond = new_room();
    EXPECT_EQ("", kxtest::capture_stdout([&] { area->load_room(3, pond.get()); }));
    auto* lamp = dynamic_cast<kxWorldStaticObject*>(pond->get_objects().get_object(2));
    ASSERT_NE(nullptr, lamp);
    ASSERT_EQ(2, lamp->get_part_count());
    ASSERT_TRUE(lamp->get_part(1).render.halo);
    const kxWorldRenderObject* post = lamp->get_part(0).object;
    const kxWorldRenderObject* halo = lamp->get_part(1).object;
    ASSERT_NE(nullptr, halo);
    const kxFixedBox view(kxFixedVector2(-48, -144), kxFixedVector2(592, 216));
    pond->begin_draw(view);
    pond->draw(*renderer, kxRect(0, 0, 640, 360));
    const auto holds = [](kxWorldRenderGroup& g, const kxWorldRenderObject* o) {
        for (int i = 0; i < g.get_count(); ++i)
            if (g.get_entry(i).object == o) return true;
        return false;
    };
    EXPECT_TRUE(holds(renderer->get_under_water_group(), post));
    EXPECT_TRUE(holds(renderer->get_main_group(), halo));
    EXPECT_FALSE(holds(renderer->get_under_water_group(), halo));
    EXPECT_FALSE(halo->is_in_water());
    EXPECT_EQ(nullptr, halo->get_water());
}

}  // namespace

namespace {

// The pond from a copy of the data whose blocks file gains cubes, drawn once at night.
struct PondBesideCubes : kxtest::WorldFixture {
    kxtest::SampleCopy data;
    std::unique_ptr<kxWorldArea> area;
    std::unique_ptr<kxWorldRoom> pond;
    std::unique_ptr<kxWorldRenderer> renderer{new kxWorldRenderer()};

    void SetUp() override {
        load_world(data.root());
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(data.file("resources.xml").c_str()));
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
        renderer->init(nullptr, kxVector2(640, 360));
        world.progress.set_time(3);
    }
    // What the lamp shows: its post under the water or not, and each light's footprint on the
    // water's surface.
    std::string draw_lamp(const std::string& cubes) {
        EXPECT_TRUE(data.add_blocks("pond", cubes));
        area.reset(new kxWorldArea());
        pond = new_room();
        EXPECT_EQ("", kxtest::capture_stdout([&] {
                      area->load_xml(&database->get_area_of_room(3));
                      area->load_room(3, pond.get());
                  }));
        auto* lamp = dynamic_cast<kxWorldStaticObject*>(pond->get_objects().get_object(2));
        if (!lamp) return "no lamp";
        pond->begin_draw(kxFixedBox(kxFixedVector2(-48, -144), kxFixedVector2(592, 216)));
        pond->draw(*renderer, kxRect(0, 0, 640, 360));
        std::string shown;
        kxWorldRenderGroup& under = renderer->get_under_water_group();
        for (int i = 0; i < under.get_count(); ++i)
            if (under.get_entry(i).object == lamp->get_part(0).object) shown += "post under water;";
        // the passes: the water's pass lays the lights on its surface
        renderer->draw();
        const kxWorldWaterLights& lights = pond->get_water(0).get_lights();
        for (int i = 0; i < lights.get_footprint_count(); ++i) {
            const kxWorldWaterLights::Footprint& f = lights.get_footprint(i);
            for (int k = 0; k < lamp->get_light_count(); ++k)
                if (f.light == &lamp->get_light(k))
                    shown += " light " + std::to_string(k) + " on the water at (" + std::to_string(f.rect.x) + ", " +
                             std::to_string(f.rect.y) + ") " + std::to_string(f.rect.w) + " x " + std::to_string(f.rect.h) + ";";
        }
        return shown;
    }
};

}  // namespace

// A cube on the south bank in front of the lamp's left side, or over the basin, leaves the lamp
// standing in the water: its post drawn through the water's pass and its lights' glow on the
// surface, as in the pond as shipped. Before, the cube over the basin lifted the lamp onto its
// top, out of the water. (A cube whose top shows where the lamp's point lies, on the bank in
// front of it, is the second top of its level there: the lamp stands on it.)
TEST_F(PondBesideCubes, TheLampKeepsItsFootInTheWaterAndItsGlowOnIt) {
    const std::string shipped = draw_lamp("");
    EXPECT_NE(shipped.find("post under water;"), std::string::npos) << shipped;
    EXPECT_NE(shipped.find(" on the water at "), std::string::npos) << shipped;
    for (const auto& cube : {kxtest::SampleCopy::block("cube", 2, 4, -1), kxtest::SampleCopy::block("cube", 3, 3, -1)})
        EXPECT_EQ(draw_lamp(cube), shipped) << cube;
}
