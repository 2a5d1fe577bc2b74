/*
 * Tests static room objects and the helpers around them: lamps with halos and lights, a soft bush,
 * a glowing static, an animated door, a collectable apple, a pickable pot, a floating crate, and
 * yards that wait for pickables. The Statics fixture builds one room on a 10 by 6 cell floor of
 * 48-unit blocks with gravity 1. It writes a sprite atlas and an object-kind list to a temp dir
 * and loads them into the area, and gives the room one particle kind and an ActionWorld that
 * records script requests. place() has the room's container create and build each object. Each
 * test then drives update, brush, pick_up, throw, collect or reset_state and checks enabled state,
 * collision types, progress values, particles and drawn output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxBinaryFileStd.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxParticleData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"
#include "world/kxWorldYard.h"
#include "world/kxWorldDebugDrawer.h"
#include "engine/BaseResources.h"
#include "game/kxScriptList.h"
#include "game/kxWorldEventList.h"
#include "game/kxWorldRenderer.h"

using namespace kxtest::fixed;

namespace {

// Sprite names with their pixel sizes; the lamp sprite's height of 48 is what the first test sees
// lifting the lamp.
const char* const atlas =
    "<TextureAtlas imagePath=\"t.png\" width=\"256\" height=\"256\">"
    "<sprite n=\"lamp\" x=\"0\" y=\"0\" w=\"16\" h=\"48\"/><sprite n=\"halo\" x=\"16\" y=\"0\" w=\"32\" h=\"32\"/>"
    "<sprite n=\"bush\" x=\"48\" y=\"0\" w=\"32\" h=\"32\"/><sprite n=\"shadow\" x=\"80\" y=\"0\" w=\"32\" h=\"16\"/>"
    "<sprite n=\"apple\" x=\"112\" y=\"0\" w=\"16\" h=\"16\"/><sprite n=\"door\" x=\"128\" y=\"0\" w=\"16\" h=\"48\"/>"
    "</TextureAtlas>";

// Kinds keyed by the id each placement gives as its sub: statics 1 lamp, 3 bush, 5 glow and 4
// door, collectable 2 apple, pickable 6 pot and pushable 8 crate. The bush body's particle="0"
// names the leaf kind with id 0 set up in SetUp.
const char* const kinds =
    "<area_objects>"
    "<static id=\"1\" name=\"lamp\">"
    "<body type=\"isometric\" sprite=\"lamp\" x=\"0\" y=\"0\" z=\"0\" w=\"16\" h=\"16\" d=\"48\" big=\"true\"/>"
    "<body type=\"cube\" sprite=\"halo\" halo=\"true\" x=\"-8\" y=\"24\" z=\"32\" w=\"32\" h=\"32\" d=\"32\">"
    "<color r=\"250\" g=\"240\" b=\"100\" a=\"128\"/><overlay sprite=\"shadow\"/><overlay sprite=\"lamp\" "
    "emissive=\"true\"/></body>"
    "<shadow_projection sprite=\"shadow\"/>"
    "<light_projection sprite=\"shadow\"><color r=\"200\" g=\"100\" b=\"40\" a=\"255\"/></light_projection>"
    "<light type=\"point\"><intensity radius=\"200\"/><color r=\"255\" g=\"220\" b=\"160\" a=\"255\"/>"
    "<bounds type=\"cube\" x=\"-4\" y=\"4\" z=\"60\" w=\"8\" h=\"8\" d=\"8\"/><angle inner=\"0\" outer=\"0\"/></light>"
    "</static>"
    "<static id=\"3\" name=\"bush\">"
    "<body type=\"cube\" sprite=\"bush\" x=\"0\" y=\"16\" z=\"0\" w=\"32\" h=\"16\" d=\"32\" particle=\"0\"/>"
    "<dark_area type=\"cylinder\" x=\"-8\" y=\"-8\" z=\"-40\" w=\"48\" h=\"32\" d=\"40\"/>"
    "</static>"
    "<static id=\"5\" name=\"glow\">"
    "<body type=\"cube\" sprite=\"apple\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>"
    "<light_area type=\"cube\" x=\"0\" y=\"0\" z=\"-16\" w=\"16\" h=\"16\" d=\"16\">"
    "<ambient r=\"160\" g=\"80\" b=\"0\" a=\"255\" radius=\"100\"/></light_area>"
    "</static>"
    "<static id=\"4\" name=\"door\">"
    "<body type=\"isometric\" sprite=\"door\" animation=\"true\" x=\"0\" y=\"0\" z=\"0\" w=\"16\" h=\"16\" d=\"48\"/>"
    "<animation id=\"2\" show_time=\"4\" loop=\"true\"><frame name=\"door\"/></animation>"
    "</static>"
    "<collectable id=\"2\" name=\"apple\">"
    "<body type=\"cube\" collision=\"true\" sprite=\"apple\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>"
    "<activation_bounds type=\"cube\" x=\"-8\" y=\"24\" z=\"-8\" w=\"32\" h=\"32\" d=\"32\"/>"
    "<stats data_id=\"1\" collect_sound=\"pick\"/>"
    "</collectable>"
    "<pickable id=\"6\" name=\"pot\">"
    "<body type=\"cube\" collision=\"true\" sprite=\"apple\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>"
    "<shadow_projection sprite=\"shadow\"/>"
    "<activation_bounds type=\"cube\" x=\"-8\" y=\"24\" z=\"-8\" w=\"32\" h=\"32\" d=\"32\"/>"
    "<stats density=\"1\" friction=\"0.9\" mass=\"2\"/>"
    "</pickable>"
    "<pushable id=\"8\" name=\"crate\">"
    "<body type=\"isometric\" sprite=\"lamp\" x=\"0\" y=\"0\" z=\"0\" w=\"32\" h=\"32\" d=\"32\"/>"
    "<stats density=\"0.5\" mass=\"4\"/>"
    "</pushable>"
    "</area_objects>";

// The world as a yard sees it: records the scripts it is asked to run.
class ActionWorld : public kxRecordingWorld {
public:
    int requests = 0;
    kxScript* last = nullptr;
    // Checks that a yard's request carries first value 0 and no hero, object or portal, then
    // counts the request and keeps its script so a test can compare it with the room's script 7.
    void add_action_request(int first_value, kxScript* script, kxWorldHero* actor, kxWorldObject* object,
                            kxWorldPortal* portal) override {
        EXPECT_EQ(first_value, 0);
        EXPECT_EQ(nullptr, actor);  // a yard acts for no hero
        EXPECT_EQ(nullptr, object);
        EXPECT_EQ(nullptr, portal);
        ++requests;
        last = script;
    }
};

class Statics : public testing::Test {
protected:
    void SetUp() override {
        // Block shapes for 48-unit tiles, the same size given to set_tile_size below.
        bases.create_bases(48);
        room = std::make_unique<kxWorldRoom>();
        area = std::make_unique<kxWorldArea>();
        // The world and area are linked before any object is placed: kinds are read from the
        // area's object list and stored visibility from world.progress, under room id 1.
        room->set_world(&world);
        room->set_area(area.get());
        room->set_id_name(1, "street");
        kxCollisionWorld& cw = room->get_collision_world();
        cw.container.set_shapes(&bases);
        cw.set_tile_size(48);
        cw.gravity = fx(1);
        // A floor of 10 by 6 cells, so at 48 units a cell it reaches x 480 and y 288 with its top
        // at z 0, where falling bodies come to rest.
        cw.container.create_floor(kxPair(10, 6));
        // A view box of ±1000 takes in every placement these tests make.
        room->set_view_box(kxFixedBox(kxFixedVector2(fx(-1000), fx(-1000)), kxFixedVector2(fx(1000), fx(1000))));
        kxtest::write_file(dir.file("atlas.xml"), atlas);
        area->get_sprites().load(dir.file("atlas.xml").c_str());
        kxtest::write_file(dir.file("objects.xml"), kinds);
        ASSERT_TRUE(area->get_objects().load_xml(dir.file("objects.xml").c_str()));
        // The one particle kind, id 0, is a 4-unit cube; set_kinds is given its address and a
        // count of 1, so the fixture member must outlive its use by the room.
        leaf.id_name.id = 0;
        leaf.body_w = leaf.body_h = leaf.body_d = fx(4);
        leaf.mass = fx(1);
        leaf.density = kxFixed::from_raw(500);
        leaf.friction = leaf.drag = kxFixed::from_raw(900);
        room->get_content().get_particles().set_kinds(&leaf, 1);
        // Progress starts in time period 1 on day 0; some tests change these per case.
        world.progress.set_time(1);
        world.progress.set_day(0);
    }
    template <class T>
    T* place(int type, int sub, int id, const kxFixedVector3& at, int time = all_times) {
        // reset() gives the default placement; only type, sub, id, position and time are set here.
        // light_time and sound_time allow every period, so only time can hide the object. The
        // result is cast to T without a check, so T must match type.
        kxObjectPlacement p;
        p.reset();
        p.type = type;
        p.sub = sub;
        p.id = id;
        p.position = at;
        p.time = time;
        p.light_time = p.sound_time = all_times;
        return static_cast<T*>(room->get_objects().create_object(p));
    }

    // Temp folder for the atlas, the kinds file and the yard cache.
    kxtest::TempDir dir;
    kxCollisionBlockBases bases;
    ActionWorld world;
    std::unique_ptr<kxWorldRoom> room;
    std::unique_ptr<kxWorldArea> area;
    kxParticleData leaf;
};

TEST_F(Statics, BuildLiftsByTheSpriteAndLinksBigPartsAndFlagsCollision) {
    auto* lamp = place<kxWorldStaticObject>(PLACEMENT_STATIC, 1, 10, v3(96, 144, 0));
    ASSERT_NE(lamp, nullptr);
    // Placed at y 144, the lamp ends at y 96: 144 less the 48 of its sprite's height.
    EXPECT_EQ(lamp->get_position(), v3(96, 96, 0));  // lifted by the lamp sprite's 48
    ASSERT_EQ(lamp->get_part_count(), 2);
    const kxStaticObjectPart& body = lamp->get_part(0);
    ASSERT_NE(body.collision, nullptr);
    EXPECT_TRUE(body.collision->is_isometric());
    EXPECT_EQ(body.collision->get_type(), COLLISION_TYPE_ISOMETRIC);
    EXPECT_NE(body.collision->get_flags() & COLLISION_FLAG_SHADOW_CLEAR, 0);  // shadow -1: not 0
    EXPECT_EQ(lamp->get_part(1).collision, nullptr);                         // the halo
    EXPECT_TRUE(lamp->get_part(1).render.blended);
    // The lamp's body is marked big="true" and gets the halo's render as its one link; the halo
    // links nothing.
    ASSERT_EQ(body.render.linked_count, 1);  // the big part fades with the other
    EXPECT_EQ(body.render.linked[0], &lamp->get_part(1).render);
    EXPECT_EQ(lamp->get_part(1).render.linked_count, 0);
    // the projection lies one unit above the isometric top
    ASSERT_EQ(lamp->get_projection_count(), 2);
    EXPECT_EQ(lamp->get_projection(0).cube.top_left.z, fx(-47));
    EXPECT_EQ(lamp->get_projection(0).cube.get_depth(), fx(1));
    // halos are stretched over their cube
    EXPECT_EQ(lamp->get_part(1).render.scale.x, fx(1));
    // The halo body sits at z offset 32 with depth 32, so its top lies 32 + 32 = 64 above the
    // ground, at z -64.
    EXPECT_EQ(lamp->get_anchor_point(4, 0).z, fx(-64));  // the halo's top
}

TEST_F(Statics, DayTimeAndStoredValuesDecideVisibility) {
    auto* lamp = place<kxWorldStaticObject>(PLACEMENT_STATIC, 1, 10, v3(96, 144, 0));
    kxObjectPlacement p = lamp->get_placement();
    const struct {
        int day;
        int weekday;
        int stored;
        int time_set;
        bool shown;
    } cases[] = {
        {DAY_WORKDAYS, 5, -1, all_times, false}, {DAY_WORKDAYS, 2, -1, all_times, true},
        {DAY_WEEKEND, 6, -1, all_times, true},   {3, 3, -1, all_times, true},
        {3, 4, -1, all_times, false},           {DAY_EVERY, 4, 0, all_times, false},
        {DAY_EVERY, 4, 1, all_times, true},     {DAY_EVERY, 4, -1, 1 << 0, false},
    };
    for (const auto& c : cases) {
        p.day = c.day;
        p.time = c.time_set;
        // set_placement followed by load_state recomputes visibility from the new placement and
        // the current progress on each pass.
        lamp->set_placement(room.get(), p);
        world.progress.set_day(c.weekday);
        world.progress.set_visible(1, 10, c.stored);
        lamp->load_state();
        EXPECT_EQ(lamp->is_enabled(), c.shown) << c.day << " " << c.weekday << " " << c.stored;
        // a hidden object leaves the collision world
        EXPECT_EQ(lamp->get_part(0).collision->get_type() != 0, c.shown);
    }
}

TEST_F(Statics, AnimationSwitchesTheAnimatedBodyAndItsCollision) {
    auto* door = place<kxWorldStaticObject>(PLACEMENT_STATIC, 4, 11, v3(200, 100, 0));
    const kxFixedBox view(kxFixedVector2(fx(-1000), fx(-1000)), kxFixedVector2(fx(1000), fx(1000)));
    // Animation -1 takes the animated body out of every layer and out of collision (type 0).
    door->set_animation(-1);
    EXPECT_EQ(door->get_part_layer(0, view), kxWorldStaticObject::LAYER_NONE);
    EXPECT_EQ(door->get_part(0).collision->get_type(), 0);
    door->set_animation(2);
    EXPECT_EQ(door->get_part_layer(0, view), kxWorldStaticObject::LAYER_OBJECTS);
    EXPECT_EQ(door->get_part(0).collision->get_type(), COLLISION_TYPE_ISOMETRIC);
    // An unknown id prints one error and leaves the door as with -1: id -1 and no collision.
    const std::string out = kxtest::capture_stdout([&] { door->set_animation(9); });
    EXPECT_EQ(out, "ERROR StaticObject: Can't find animation data with id: 9\n");
    EXPECT_EQ(door->get_animation_id(), -1);
    EXPECT_EQ(door->get_part(0).collision->get_type(), 0);
}

TEST_F(Statics, HalosNeedTheLightAndLightProjectionsAreLimited) {
    auto* lamp = place<kxWorldStaticObject>(PLACEMENT_STATIC, 1, 10, v3(96, 144, 0));
    const kxFixedBox view(kxFixedVector2(fx(-1000), fx(-1000)), kxFixedVector2(fx(1000), fx(1000)));
    // The light is switched off first. The halo (part 1) is then drawn in no layer while the body
    // still is, and only the shadow projection casts (kind 0, first and join set).
    kxStaticCaster casters[4];
    lamp->set_light_on(false);
    EXPECT_EQ(lamp->get_part_layer(1, view), kxWorldStaticObject::LAYER_NONE);
    EXPECT_EQ(lamp->get_part_layer(0, view), kxWorldStaticObject::LAYER_OBJECTS);
    ASSERT_EQ(lamp->get_casters(casters, 4, kxColor(0, 0, 0, 100), kxColor(100, 100, 100, 255)), 1);
    EXPECT_EQ(casters[0].kind, 0);
    EXPECT_EQ(casters[0].first, 1);
    EXPECT_EQ(casters[0].join, 1);
    const kxWorldLight* lights[4];
    EXPECT_EQ(lamp->get_lights_in_view(view, lights, 4), 0);  // off
    lamp->set_light_on(true);
    ASSERT_EQ(lamp->get_lights_in_view(view, lights, 4), 1);
    EXPECT_EQ(lights[0], &lamp->get_light(0));
    EXPECT_EQ(lamp->get_lights_in_view(kxFixedBox(kxFixedVector2(fx(900), fx(900)), kxFixedVector2(fx(950), fx(950))),
                                       lights, 4),
              0);
    EXPECT_EQ(lamp->get_part_layer(1, view), kxWorldStaticObject::LAYER_HALOS);
    // With the light on, a second caster of kind 1 comes from the light projection. Each channel
    // of its colour is the projection's clamped to 255 minus the light's channel: red min(200,
    // 255-100) = 155, green min(100, 255-180) = 75, blue min(40, 255-10) = 40.
    ASSERT_EQ(lamp->get_casters(casters, 4, kxColor(0, 0, 0, 100), kxColor(100, 180, 10, 255)), 2);
    EXPECT_EQ(casters[1].kind, 1);
    EXPECT_EQ(casters[1].join, 0);
    EXPECT_EQ(casters[1].color, kxColor(155, 75, 40, 255));  // each channel within 255 - light
    // a light that leaves nothing of the projection's channels: no light projection
    EXPECT_EQ(lamp->get_casters(casters, 4, kxColor(0, 0, 0, 100), kxColor(255, 255, 255, 255)), 1);
    // A view box far from the lamp leaves the halo out of every layer even with the light on.
    EXPECT_EQ(lamp->get_part_layer(1, kxFixedBox(kxFixedVector2(fx(500), fx(500)), kxFixedVector2(fx(600), fx(600)))),
              kxWorldStaticObject::LAYER_NONE);
}

TEST_F(Statics, BrushingSwaysSoftPartsAndThrowsAFewParticles) {
    auto* bush = place<kxWorldStaticObject>(PLACEMENT_STATIC, 3, 13, v3(336, 144, 0));
    ASSERT_EQ(bush->get_part_count(), 1);
    // A soft part starts with a brush countdown of 60 from its build; particles are thrown only
    // when it has run out.
    ASSERT_TRUE(bush->get_part(0).is_soft());
    EXPECT_EQ(bush->get_brush_countdown(), 60);
    const kxFixedCube c = bush->get_part(0).render.cube;
    const kxFixedCube mover(c.top_left + v3(20, 2, 0), c.top_left + v3(36, 14, 32));  // on its right half
    kxParticleContainer& particles = room->get_content().get_particles();
    // slow: bends, no particles
    bush->brush(mover, v3(0, 0, 0));
    EXPECT_TRUE(bush->is_swaying());
    kxFixed last;
    // The part is brushed for 80 frames and then left alone until frame 200. Each frame's angle
    // change stays within raw 52, so the sway eases rather than jumps.
    for (int i = 0; i < 200; ++i) {
        if (i < 80) bush->brush(mover, kxFixedVector3(kxFixed::from_raw(500), kxFixed::zero, kxFixed::zero));
        bush->update();
        const kxFixed angle = bush->get_part(0).render.angle;
        EXPECT_LE((angle - last).get_abs(), kxFixed::from_raw(52));
        last = angle;
        if (i == 79) {
            EXPECT_LT(angle, kxFixed::zero);  // pushed from the right: leans left
        }
    }
    EXPECT_EQ(particles.get_count(), 0);
    EXPECT_FALSE(bush->is_swaying());  // 120 frames after the last touch
    // fast: the countdown from the build (60) must run out first, counting only swaying frames
    bush = place<kxWorldStaticObject>(PLACEMENT_STATIC, 3, 14, v3(336, 144, 0));
    for (int i = 0; i < 60; ++i) {
        bush->brush(mover, v3(2, 0, 0));
        EXPECT_EQ(particles.get_count(), 0);
        bush->update();
    }
    bush->brush(mover, v3(2, 0, 0));
    const int thrown = particles.get_count();
    EXPECT_GE(thrown, 1);
    EXPECT_LE(thrown, 3);
    // Throwing restarts the countdown at 20 frames a particle, so one to three particles give 20
    // to 60 frames.
    EXPECT_EQ(bush->get_brush_countdown(), 20 * thrown);
    // they start in the upper half of where the mover meets the part: z -32..-16 of -32..0
    const kxFixedCube met = kxFixedCube::get_intersection(c, mover);
    ASSERT_EQ(met.top_left.z, fx(-32));
    ASSERT_EQ(met.bottom_right.z, fx(0));
    for (kxWorldParticle& p : particles.get_particles()) {
        const kxFixedVector3 start = p.get_cube().get_anchor_point(4, 1);
        EXPECT_GE(start.z, fx(-32));
        EXPECT_LE(start.z, fx(-16));
        EXPECT_GE(start.x, met.top_left.x);
        EXPECT_LE(start.x, met.bottom_right.x);
    }
    // One update is not enough to run the restarted countdown out, so this brush throws nothing
    // more.
    bush->update();
    bush->brush(mover, v3(2, 0, 0));
    EXPECT_EQ(particles.get_count(), thrown);
    // a touching box without width pushes nothing
    const kxFixedCube flat(c.top_left + v3(20, 2, 0), c.top_left + v3(20, 14, 32));
    bush->brush(flat, v3(0, 0, 0));
}

// The sway reaches the picture: while a soft part sways, its sprite render object is drawn bent
// by the part's angle, which leans away from the mover and, once nothing touches the part, turns
// to the render object's idle rocking; when the sway is over it is drawn straight again.
TEST_F(Statics, ASwayingSoftPartIsDrawnBentByItsAngle) {
    auto* bush = place<kxWorldStaticObject>(PLACEMENT_STATIC, 3, 13, v3(336, 144, 0));
    kxWorldRenderer renderer;
    renderer.init(nullptr, kxVector2(640, 360));
    // Begins a frame, draws the bush and resets its draw state so each call draws afresh. It
    // returns part 0's render object when that is a sprite, and null otherwise.
    const auto drawn = [&] {
        renderer.begin_frame(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(640, 360)), fx(48), kxRect(0, 0, 1, 1));
        bush->draw(&renderer);
        bush->reset_draw();
        kxWorldRenderObjectStatic* o = bush->get_part(0).object;
        return o && o->is_sprite() ? static_cast<kxWorldRenderObjectBasic*>(o) : nullptr;
    };
    const kxWorldRenderObjectBasic* still = drawn();
    ASSERT_NE(nullptr, still);
    EXPECT_FALSE(still->is_bent());

    const kxFixedCube c = bush->get_part(0).render.cube;
    const kxFixedCube mover(c.top_left + v3(20, 2, 0), c.top_left + v3(36, 14, 32));  // on its right half
    // Twenty brushes by a mover on the right half bend the part left past -0.25, and the sprite is
    // drawn at exactly the part's angle.
    for (int i = 0; i < 20; ++i) {
        bush->brush(mover, v3(0, 0, 0));
        bush->update();
    }
    kxWorldRenderObjectBasic* bent = drawn();
    ASSERT_NE(nullptr, bent);
    EXPECT_TRUE(bent->is_bent());
    const float angle = bush->get_part(0).render.angle.get_float();
    EXPECT_LT(angle, -0.25f);  // pushed from the right: leans left
    EXPECT_FLOAT_EQ(angle, bent->get_bend_angle());

    // untouched, it settles on the idle rocking of its render object
    for (int i = 0; i < 100; ++i) bush->update();
    bent = drawn();
    EXPECT_TRUE(bent->is_bent());
    // With nothing touching the part, its target angle and drawn bend settle within 0.002 of the
    // water motion's rock angle for the render object's random key.
    const float rest = room->get_water_motion().get_rock_angle(bent->get_random_key());
    EXPECT_NEAR(rest, bent->get_bend_angle(), 0.002f);
    EXPECT_NEAR(rest, bush->get_part(0).render.target_angle.get_float(), 0.002f);

    // Twenty more frames end the sway, and the sprite is drawn straight again.
    for (int i = 0; i < 20; ++i) bush->update();
    EXPECT_FALSE(bush->is_swaying());
    EXPECT_FALSE(drawn()->is_bent());
}

TEST_F(Statics, CollectingHidesStoresAndPlaysTheSound) {
    // A fake engine is set up for this test so the played sound can be read from its log.
    kxFakeEngine engine;
    engine.init();
    auto* apple = place<kxWorldCollectable>(PLACEMENT_COLLECTABLE, 2, 11, v3(288, 240, 0));
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->get_item_id(), 1);
    // A 16-unit hero box just left of the apple reaches it facing 0 (right) but not facing 4.
    const kxFixedCube hero(apple->get_part(0).render.cube.top_left - v3(16, 0, 0),
                           apple->get_part(0).render.cube.top_left + v3(0, 16, 16));
    EXPECT_TRUE(apple->can_collect(hero, 0));  // beside it, facing right
    EXPECT_FALSE(apple->can_collect(hero, 4));
    // collect returns -1. It disables the apple, stores visible 0 for room 1 and id 11, takes the
    // apple out of collision and logs one "pick" sound at 0.50.
    EXPECT_EQ(apple->collect(), -1);
    EXPECT_FALSE(apple->is_enabled());
    EXPECT_EQ(world.progress.get_visible(1, 11), 0);
    EXPECT_EQ(apple->get_part(0).collision->get_type(), 0);
    ASSERT_EQ(engine.sound_log().size(), 1u);
    EXPECT_EQ(engine.sound_log()[0], "play_sound pick 0.50");
    apple->load_state();
    EXPECT_FALSE(apple->is_enabled());  // the progress keeps it hidden

    // the placement's time as one value: 2 every period, 0 only in period 0
    const struct {
        int value;
        int period;
        bool shown;
    } cases[] = {{2, 0, true}, {2, 5, true}, {0, 0, true}, {0, 1, false}, {1, 1, true}, {1, 3, false}};
    for (const auto& c : cases) {
        auto* a = place<kxWorldCollectable>(PLACEMENT_COLLECTABLE, 2, 20 + c.value, v3(100, 200, 0), c.value);
        world.progress.set_time(c.period);
        a->load_state();
        EXPECT_EQ(a->is_enabled(), c.shown) << c.value << " " << c.period;
    }
}

TEST_F(Statics, APickableIsCarriedThrownAndRestsAgain) {
    auto* pot = place<kxWorldPickable>(PLACEMENT_PICKABLE, 6, 5, v3(200, 150, 0));
    ASSERT_NE(pot, nullptr);
    ASSERT_NE(pot->get_body(), nullptr);
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_RESTING);
    EXPECT_TRUE(pot->is_resting());
    kxStaticCaster casters[2];
    // A resting pot casts its one shadow projection with first 0.
    ASSERT_EQ(pot->get_casters(casters, 2, kxColor(0, 0, 0, 100), kxColor::black), 1);
    EXPECT_EQ(casters[0].first, 0);  // pickables cast without the first flag
    // Picking up takes the body out of collision (type 0); carry_to then puts the body cube's
    // anchor (4, 2) on the given point.
    pot->pick_up();
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_CARRIED);
    EXPECT_EQ(pot->get_body()->get_type(), 0);
    pot->carry_to(v3(150, 150, -60), 4, 2);
    EXPECT_EQ(pot->get_body_cube().get_anchor_point(4, 2), v3(150, 150, -60));
    // Throwing gives the pot a dynamic body and makes it fall. Each update advances it, for up to
    // 100 updates, until it rests.
    pot->throw_at(v3(2, 0, 0));
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_FALLING);
    ASSERT_NE(pot->get_dynamic_body(), nullptr);
    std::string out;
    for (int i = 0; i < 100 && pot->get_state() == kxWorldPickable::STATE_FALLING; ++i)
        out += kxtest::capture_stdout([&] { pot->update(); });
    // On rest the dynamic body goes back to the pool and the static body collides again as a
    // character, its bottom on the floor top at z 0. Exactly one "body pos is" line is printed,
    // with the final anchor point; y stays 150 because the throw was along x only.
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_RESTING);
    EXPECT_EQ(pot->get_dynamic_body(), nullptr);
    EXPECT_EQ(room->get_collision_world().dynamic_bodies.get_count(), 0);
    EXPECT_EQ(pot->get_body()->get_type(), COLLISION_TYPE_CHARACTER);
    EXPECT_EQ(pot->get_body_cube().bottom_right.z, fx(0));
    const kxFixedVector3 at = pot->get_body_cube().get_anchor_point(4, 2);
    char x[32];
    char y[32], z[32];
    EXPECT_EQ(out, std::string("body pos is: (") + at.x.get_text(x, 32) + ", " + at.y.get_text(y, 32) + ", " +
                       at.z.get_text(z, 32) + ")\n");
    EXPECT_EQ(at.y, fx(150));
}

TEST_F(Statics, ADroppedPickableStopsAtAWallAndFalls) {
    kxCollisionWorld& cw = room->get_collision_world();
    // The block in cell (3, 2, -1) spans x 144..192, just right of the carrier's right side at x
    // 140.
    cw.container.add_block(kxIntVector3(3, 2, -1), BLOCK_SHAPE_CUBE);  // x 144..192 beside the carrier
    auto* pot = place<kxWorldPickable>(PLACEMENT_PICKABLE, 6, 5, v3(60, 60, 0));
    pot->pick_up();
    const kxFixedCube carrier(v3(124, 110, -48), v3(140, 126, 0));
    pot->drop(carrier, 0);  // facing right, into the block
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_FALLING);
    // Dropped facing right (0), into the block, the pot's right side stays at or left of the
    // block's face at x 144, and it then falls to rest on the floor.
    EXPECT_LE(pot->get_body_cube().bottom_right.x, fx(144));
    for (int i = 0; i < 100 && pot->get_state() == kxWorldPickable::STATE_FALLING; ++i)
        kxtest::capture_stdout([&] { pot->update(); });
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_RESTING);
    EXPECT_EQ(pot->get_body_cube().bottom_right.z, fx(0));

    // without a dynamic body the pot stays where it is, resting
    while (cw.dynamic_bodies.alloc()) {
    }
    pot->pick_up();
    const std::string out = kxtest::capture_stdout([&] { pot->drop(carrier, 0); });
    EXPECT_EQ(out, "ERROR : out of dynamics, might crash!\n");
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_RESTING);
    EXPECT_EQ(pot->get_body()->get_type(), COLLISION_TYPE_CHARACTER);
}

TEST_F(Statics, AYardFiresOnceBothPickablesRestInside) {
    // Script 7 is what the yard below names, so its request can be matched against get_script(7).
    const char script[] = "script done 7 {\n};\n";
    room->get_scripts().load_text(script, sizeof(script) - 1);
    auto* a = place<kxWorldPickable>(PLACEMENT_PICKABLE, 6, 5, v3(100, 100, 0));
    auto* b = place<kxWorldPickable>(PLACEMENT_PICKABLE, 6, 6, v3(300, 100, 0));
    kxWorldYard* yard = room->get_content().add_yard();
    // Yard 40 covers x 60..160 and y 40..140; pot a at (100, 100) is inside and b at (300, 100) is
    // not. The third argument is the flag read back as is_isometric() later, and the fourth is the
    // script id.
    yard->set_up(40, kxFixedCube(v3(60, 40, -48), v3(160, 140, 0)), false, 7, true);
    yard->add_pickable(5);
    yard->add_pickable(6);
    yard->attach(room.get());
    const auto events = [&] { return world.events.get_object_event_count(); };

    ASSERT_TRUE(a->is_resting());
    ASSERT_TRUE(a->get_body_cube().collides(yard->get_cube())) << a->get_body_cube();
    // The first update resolves the pickable ids and counts the one resting inside. It raises one
    // EVENT_YARD object event, and an update with nothing changed raises none.
    room->get_content().update_yards();  // a inside, b not
    EXPECT_TRUE(yard->is_resolved());
    EXPECT_EQ(yard->get_inside_count(), 1);
    ASSERT_EQ(events(), 1);
    EXPECT_EQ(world.events.get_object_event(0).kind, kxWorldEventList::EVENT_YARD);
    room->get_content().update_yards();  // nothing changed: no event
    EXPECT_EQ(events(), 1);

    // carried in: nothing until it rests
    b->pick_up();
    b->carry_to(v3(120, 100, -60), 4, 2);
    // A carried pot does not count even when its cube is over the yard; it counts only once thrown
    // and resting.
    room->get_content().update_yards();
    EXPECT_EQ(yard->get_inside_count(), 1);
    b->throw_at(v3(0, 0, 0));
    for (int i = 0; i < 100 && b->get_state() != kxWorldPickable::STATE_RESTING; ++i)
        kxtest::capture_stdout([&] { b->update(); });
    EXPECT_EQ(world.requests, 0);
    room->get_content().update_yards();
    // Both pots now rest inside, so this update raises a second event. It switches the yard off,
    // stores active 0 for room 1 and yard 40, and asks the world once to run script 7.
    EXPECT_EQ(events(), 2);
    EXPECT_FALSE(yard->get_active());
    EXPECT_EQ(world.progress.get_active(1, 40), 0);
    EXPECT_EQ(world.requests, 1);
    EXPECT_EQ(world.last, room->get_scripts().get_script(7));
    room->get_content().update_yards();  // fired once
    EXPECT_EQ(world.requests, 1);

    // the stored 0 keeps it off after a reset and a new attach
    yard->reset();
    EXPECT_FALSE(yard->get_active());
    yard->attach(room.get());
    EXPECT_FALSE(yard->get_active());
}

// A single reset_state re-reads the progress for lamps, collectables, pickables, bushes and yards,
// as the checks below show.
TEST_F(Statics, AResetReappliesTheStoredStatesOfEveryKind) {
    auto* lamp = place<kxWorldStaticObject>(PLACEMENT_STATIC, 1, 10, v3(96, 144, 0));
    auto* apple = place<kxWorldCollectable>(PLACEMENT_COLLECTABLE, 2, 11, v3(288, 240, 0));
    auto* pot = place<kxWorldPickable>(PLACEMENT_PICKABLE, 6, 5, v3(200, 150, 0));
    auto* bush = place<kxWorldStaticObject>(PLACEMENT_STATIC, 3, 13, v3(336, 144, 0));
    kxWorldYard* yard = room->get_content().add_yard();
    yard->set_up(40, kxFixedCube(v3(0, 0, -48), v3(48, 48, 0)), false, -1, true);
    yard->add_pickable(99);
    yard->attach(room.get());
    ASSERT_TRUE(lamp->is_enabled() && apple->is_enabled() && bush->is_enabled());
    ASSERT_TRUE(yard->get_active());
    pot->pick_up();

    // a script changed the progress since the room was built
    world.progress.set_visible(1, 10, 0);
    world.progress.set_visible(1, 11, 0);
    world.progress.set_active(1, 40, 0);
    // The lamp, with stored 0, is hidden and leaves collision, and the apple is hidden. The bush
    // has nothing stored and stays shown, the carried pot drops back to resting, and yard 40 takes
    // its stored 0.
    room->reset_state();
    EXPECT_FALSE(lamp->is_enabled());
    EXPECT_EQ(lamp->get_part(0).collision->get_type(), 0);
    EXPECT_FALSE(apple->is_enabled());
    EXPECT_TRUE(bush->is_enabled());  // nothing stored
    EXPECT_EQ(pot->get_state(), kxWorldPickable::STATE_RESTING);
    EXPECT_FALSE(yard->get_active());

    // and back
    world.progress.set_visible(1, 10, 1);
    // Storing 1 for the lamp shows it again with its isometric collision. The yard keeps its
    // stored 0.
    room->reset_state();
    EXPECT_TRUE(lamp->is_enabled());
    EXPECT_EQ(lamp->get_part(0).collision->get_type(), COLLISION_TYPE_ISOMETRIC);
    EXPECT_FALSE(yard->get_active());
}

TEST_F(Statics, YardsWithoutScriptsOrPickablesAndFromTheCache) {
    // no ids: fires on its first update; no script: switches off without a request
    kxWorldYard* empty = room->get_content().add_yard();
    // A yard with no pickable ids is complete on its first update. With script -1 it stores active
    // 0 and switches off without asking the world for anything.
    empty->set_up(41, kxFixedCube(v3(0, 0, -48), v3(48, 48, 0)), true, -1, true);
    empty->attach(room.get());
    room->get_content().update_yards();
    EXPECT_FALSE(empty->get_active());
    EXPECT_EQ(world.progress.get_active(1, 41), 0);
    EXPECT_EQ(world.requests, 0);

    // a missing id is reported once per attach; the yard never fires
    kxWorldYard* lost = room->get_content().add_yard();
    lost->set_up(42, kxFixedCube(v3(0, 0, -48), v3(48, 48, 0)), false, -1, true);
    lost->add_pickable(99);
    lost->attach(room.get());
    // Id 99 matches no pickable. The first update after the attach prints one error, later updates
    // print nothing, and the yard never completes.
    std::string out = kxtest::capture_stdout([&] { room->get_content().update_yards(); });
    EXPECT_EQ(out, "ERROR yard: Can't find pickable with id: 99\n");
    out = kxtest::capture_stdout([&] { room->get_content().update_yards(); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(lost->get_active());

    // the cache keeps the set-up; read back it is unresolved and takes its state from the progress
    const std::string path = dir.file("yards.bin");
    kxBinaryFileStd file;
    file.open_write(path.c_str());
    // serialize_yards writes or reads depending on how the file was opened. The room's content is
    // cleared between the write and the read.
    ASSERT_TRUE(room->get_content().serialize_yards(file));
    file.close();
    room->get_content().clear();
    file.open_read(path.c_str());
    ASSERT_TRUE(room->get_content().serialize_yards(file));
    // Nothing is left after reading, so the read consumed exactly the bytes the write produced.
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    // After attach_read the yards are unresolved. Yard 41 takes its stored 0 from the progress,
    // yard 42 keeps its pickable id and stays active, and an id that was never set up gives null.
    room->get_content().attach_read();
    ASSERT_EQ(room->get_content().get_yard_count(), 2);
    kxWorldYard* y41 = room->get_content().get_yard(41);
    kxWorldYard* y42 = room->get_content().get_yard(42);
    ASSERT_TRUE(y41 && y42);
    EXPECT_FALSE(y41->is_resolved());
    EXPECT_FALSE(y41->get_active());  // stored 0
    EXPECT_TRUE(y41->is_isometric());
    EXPECT_TRUE(y42->get_active());
    EXPECT_EQ(y42->get_pickable_count(), 1);
    EXPECT_EQ(room->get_content().get_yard(43), nullptr);
}

TEST_F(Statics, APushableLighterThanItsWaterFloatsAndItsPartsFollow) {
    kxCollisionWorld& cw = room->get_collision_world();
    // a pool over cells x 1..2, deep enough to swim in
    cw.container.add_volume(1, kxFixedCube(v3(48, 0, -150), v3(96, 288, 0)), fx(1), kxFixed::from_raw(900));
    cw.container.add_volume(2, kxFixedCube(v3(96, 0, -150), v3(144, 288, 0)), fx(1), kxFixed::from_raw(900));
    // The crate has density 0.5 and mass 4 and is placed at z -40 inside the pool.
    auto* crate = place<kxWorldPushable>(PLACEMENT_PUSHABLE, 8, 30, v3(70, 140, -40));
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->get_pushed(), nullptr);
    EXPECT_EQ(crate->get_pushed()->get_mass(), fx(4));
    const kxFixed start = crate->get_pushed()->iso_cube.top_left.z;
    // Update and draw (with no renderer) run once a frame for 60 frames; the drawn part is checked
    // after these calls.
    for (int i = 0; i < 60; ++i) {
        crate->update();
        crate->draw(nullptr);
    }
    // lighter than the water: it rises rather than sinks, and its drawn part follows it
    const kxFixed now = crate->get_pushed()->iso_cube.top_left.z;
    // A smaller z is higher, so the top's z dropping below its start means the crate rose.
    EXPECT_LT(now, start);
    EXPECT_EQ(crate->get_part(0).render.cube.top_left.z, now);
}

TEST_F(Statics, PartColoursAndTheStaticsSurfaceUnderAPoint) {
    auto* lamp = place<kxWorldStaticObject>(PLACEMENT_STATIC, 1, 10, v3(96, 144, 0));
    // A halo part's colour is its body's own, not a lit one.
    EXPECT_EQ(lamp->get_part_color(1), lamp->get_part(1).body->color);  // the halo keeps its own
    // overlays: emissive ones white, the others the part's colour (a halo's own colour)
    EXPECT_EQ(lamp->get_part(1).body->color, kxColor(250, 240, 100, 128));
    EXPECT_EQ(lamp->get_overlay_color(1, 0), kxColor(250, 240, 100, 128));
    EXPECT_EQ(lamp->get_overlay_color(1, 1), kxColor::white);
    ASSERT_NE(lamp->get_overlay_sprite(1, 1), nullptr);
    EXPECT_STREQ(lamp->get_overlay_sprite(1, 1)->get_name(), "lamp");
    // A non-halo part takes the lighting's colour at its render cube.
    EXPECT_EQ(lamp->get_part_color(0), room->get_lighting().get_color_at_iso(lamp->get_part(0).render.cube, lamp));

    // a view point on the lamp's top face finds the top; off the lamp the point stays on z 0
    const kxFixedIsoCube& iso = static_cast<kxCollisionIsometric*>(lamp->get_part(0).collision)->iso_cube;
    const kxFixedVector2 on_top = iso.get_anchor_point(4, 0).get_view_xy();
    // A view point on the middle of the lamp's top face gives the top's z. The point's y is the
    // view y minus z, undoing the view's y + z, so top.y - on_top.y equals -top.z.
    const kxFixedVector3 top = get_static_surface_at(room->get_objects(), 0, on_top, false);
    EXPECT_EQ(top.z, iso.top_left.z);
    EXPECT_EQ(top.y - on_top.y, -top.z);
    EXPECT_EQ(get_static_surface_at(room->get_objects(), 1, on_top, false).z, fx(0));  // another layer
    const kxFixedVector2 away(fx(900), fx(900));
    // Where no static on the layer is under the point, the view point comes back unchanged at z 0.
    EXPECT_EQ(get_static_surface_at(room->get_objects(), 0, away, false), kxFixedVector3(fx(900), fx(900), fx(0)));
}

TEST_F(Statics, DebugSwitchesDrawOutlinesVolumesAndSoftParts) {
    kxFakeEngine engine;
    engine.init();
    auto* bush = place<kxWorldStaticObject>(PLACEMENT_STATIC, 3, 13, v3(336, 144, 0));
    auto* pot = place<kxWorldPickable>(PLACEMENT_PICKABLE, 6, 5, v3(200, 150, 0));
    kxWorldDebugDrawer drawer;
    drawer.bind();
    // A copy of the engine's line batcher data with room for 4096 lines, and a camera box of ±2000
    // that covers both objects.
    kxBatcherData lines = *engine.get_resources().find_batcher_data("line_batcher");
    lines.init_count = 4096;
    drawer.get_batcher().set_data(lines);
    drawer.camera_box = kxFixedBox(kxFixedVector2(fx(-2000), fx(-2000)), kxFixedVector2(fx(2000), fx(2000)));
    drawer.get_batcher().set_view(drawer.camera_box.get_rect());
    // (switch, lines from the bush, lines from the resting pot)
    const struct {
        int on;
        bool bush_draws, pot_draws;
    } cases[] = {{kxWorldDebugDrawer::SWITCH_OUTLINES, true, true}, {kxWorldDebugDrawer::SWITCH_BOUNDS, false, true},
                 {kxWorldDebugDrawer::SWITCH_COLLISION, true, false}, {kxWorldDebugDrawer::SWITCH_PATHS, false, false}};
    for (const auto& c : cases) {
        drawer.reset();
        drawer.set_switch(c.on, true);
        drawer.get_batcher().clear();
        bush->draw_debug(&drawer);
        EXPECT_EQ(drawer.get_batcher().get_count() > 0, c.bush_draws) << c.on;
        drawer.get_batcher().clear();
        pot->draw_debug(&drawer);
        EXPECT_EQ(drawer.get_batcher().get_count() > 0, c.pot_draws) << c.on;
    }
    // a carried pot shows its body's cube under switch 1
    pot->pick_up();
    drawer.reset();
    drawer.set_switch(kxWorldDebugDrawer::SWITCH_COLLISION, true);
    drawer.get_batcher().clear();
    pot->draw_debug(&drawer);
    EXPECT_GT(drawer.get_batcher().get_count(), 0);
}

TEST_F(Statics, ShadeAreasJoinTheLightingWhileShownAndSpareTheirObject) {
    auto* bush = place<kxWorldStaticObject>(PLACEMENT_STATIC, 3, 13, v3(336, 144, 0));
    ASSERT_EQ(bush->get_area_count(), 1);
    // The bush's dark cylinder is a shade area, not a light, and it records the bush as its owner.
    EXPECT_FALSE(bush->get_area(0).is_light());
    EXPECT_EQ(bush->get_area(0).owner, bush);
    kxWorldLighting& lighting = room->get_lighting();
    lighting.clear_areas();
    // While the bush is shown, add_areas adds its one dark area to the lighting.
    bush->add_areas(lighting);
    EXPECT_EQ(lighting.get_dark_area_count(), 1);
    EXPECT_EQ(lighting.get_light_area_count(), 0);
    kxObjectPlacement p = bush->get_placement();
    // Hiding the bush through its placement and reloading its state means add_areas adds nothing.
    p.visible = false;
    bush->set_placement(room.get(), p);
    bush->load_state();
    lighting.clear_areas();
    bush->add_areas(lighting);
    EXPECT_EQ(lighting.get_dark_area_count(), 0);
}

TEST_F(Statics, HeightsUnderAViewPointComeFromIsometricTops) {
    auto* lamp = place<kxWorldStaticObject>(PLACEMENT_STATIC, 1, 10, v3(96, 144, 0));
    auto* door = place<kxWorldStaticObject>(PLACEMENT_STATIC, 4, 11, v3(300, 144, 0));
    kxObjectPlacement p = door->get_placement();
    // The door is moved to layer 1 so the layer argument of the container look-up can be checked.
    p.layer = 1;
    door->set_placement(room.get(), p);
    // The view position of an anchor on part 0's isometric cube: anchor 4 with z anchor 0 is the
    // middle of the top face, and 8 with 1 a point on the front side.
    const auto view_of = [](const kxWorldStaticObject* o, int anchor, int z_anchor) {
        const kxCollisionObject* c = o->get_part(0).collision;
        return static_cast<const kxCollisionIsometric*>(c)->iso_cube.get_anchor_point(anchor, z_anchor).get_view_xy();
    };
    const kxFixed lamp_top = lamp->get_part(0).body->bounds.top_left.z;
    ASSERT_NE(lamp_top, kxFixed::zero);
    // get_height_at gives the top's z only where the view point falls on the top face; on the
    // front side or over another object it gives zero.
    EXPECT_EQ(lamp->get_height_at(view_of(lamp, 4, 0)), lamp_top);         // the top face's middle
    EXPECT_EQ(lamp->get_height_at(view_of(lamp, 8, 1)), kxFixed::zero);    // its front side
    EXPECT_EQ(lamp->get_height_at(view_of(door, 4, 0)), kxFixed::zero);    // elsewhere

    kxWorldObjectContainer& objects = room->get_objects();
    // The container look-up counts only statics on the given layer: the lamp on 0 and the door on
    // 1.
    EXPECT_EQ(get_static_height_at(objects, 0, view_of(lamp, 4, 0)), lamp_top);
    EXPECT_EQ(get_static_height_at(objects, 1, view_of(lamp, 4, 0)), kxFixed::zero);  // other layer
    EXPECT_EQ(get_static_height_at(objects, 1, view_of(door, 4, 0)), door->get_part(0).body->bounds.top_left.z);
    EXPECT_EQ(get_static_height_at(objects, 0, view_of(door, 4, 0)), kxFixed::zero);
}

TEST_F(Statics, LitStaticsGlowAtTheViewCentre) {
    auto* a = place<kxWorldStaticObject>(PLACEMENT_STATIC, 5, 20, v3(200, 200, 0));
    auto* b = place<kxWorldStaticObject>(PLACEMENT_STATIC, 5, 21, v3(200, 200, 0));
    ASSERT_EQ(a->get_area_count(), 1);
    ASSERT_TRUE(a->get_area(0).is_light());
    // The light area's centre taken to view space, its y being y + z. box_at makes an 80 by 60
    // view box round a point.
    const kxFixedVector3 c = a->get_area(0).get_box().get_anchor_point(4, 1);
    const kxFixedVector2 centre(c.x, c.y + c.z);
    const auto box_at = [](const kxFixedVector2& p) {
        return kxFixedBox(p - kxFixedVector2(fx(40), fx(30)), p + kxFixedVector2(fx(40), fx(30)));
    };
    const auto set_light = [&](kxWorldStaticObject* o, int light, bool visible) {
        kxObjectPlacement p = o->get_placement();
        p.light = light;
        p.visible = visible;
        o->set_placement(room.get(), p);
        o->load_state();
    };
    kxWorldObjectContainer& objects = room->get_objects();
    // Compares all four channels one by one.
    const auto same = [](const kxColor& x, const kxColor& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    const kxColor black(0, 0, 0, 255);
    const struct {
        int light_a, light_b;
        bool visible_b;
        int dx;  // from the area's centre
        kxColor expected;
    } cases[] = {
        {0, 0, true, 0, black},                                  // lights off
        {1, 0, true, 0, kxColor(160, 80, 0, 255)},               // one, at full strength
        {1, 1, true, 0, kxColor(255, 160, 0, 255)},              // two saturate
        {1, 1, false, 0, kxColor(160, 80, 0, 255)},              // a hidden one gives nothing
        {1, 0, true, 50, kxColor(80, 40, 0, 255)},               // half the radius away
        {1, 1, true, 100, black},                                // at the radius and beyond
    };
    for (const auto& k : cases) {
        set_light(a, k.light_a, true);
        set_light(b, k.light_b, k.visible_b);
        const kxColor got = get_static_light_color(objects, box_at(centre + kxFixedVector2(fx(k.dx), fx(0))));
        EXPECT_TRUE(same(got, k.expected)) << k.light_a << k.light_b << k.visible_b << " " << k.dx << ": " << int(got.r)
                                           << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }

    // the room's frame adds the glow once, not once more every frame
    set_light(a, 1, true);
    set_light(b, 0, true);
    // Two begin_draw calls in a row give the same colour, so the glow is not added again each
    // frame.
    const kxColor lit = room->begin_draw(box_at(centre));
    EXPECT_TRUE(same(room->begin_draw(box_at(centre)), lit));
    set_light(a, 0, true);
    const kxColor dark = room->begin_draw(box_at(centre));
    // Turning a's light off removes its red 160, or as much as fits under 255 above the darker
    // colour.
    EXPECT_EQ(lit.r - dark.r, std::min(160, 255 - dark.r));
}

TEST_F(Statics, ContainerLookUpsFindWhatAHeroCanReach) {
    auto* apple = place<kxWorldCollectable>(PLACEMENT_COLLECTABLE, 2, 11, v3(288, 240, 0));
    auto* pot = place<kxWorldPickable>(PLACEMENT_PICKABLE, 6, 5, v3(100, 150, 0));
    auto* bush = place<kxWorldStaticObject>(PLACEMENT_STATIC, 3, 13, v3(336, 144, 0));
    kxWorldObjectContainer& objects = room->get_objects();
    // find_pickable looks only among pickables, so id 11, a collectable, gives null.
    // find_static_kind finds statics and pickables alike by id, and find_pushable finds no
    // pushable with id 5.
    EXPECT_EQ(find_pickable(objects, 5), pot);
    EXPECT_EQ(find_pickable(objects, 11), nullptr);  // a collectable
    EXPECT_EQ(find_static_kind(objects, 5), pot);
    EXPECT_EQ(find_static_kind(objects, 13), bush);
    EXPECT_EQ(find_pushable(objects, 5), nullptr);

    const kxFixedCube beside_apple(apple->get_part(0).render.cube.top_left - v3(16, 0, 0),
                                   apple->get_part(0).render.cube.top_left + v3(0, 16, 16));
    // The positional look-ups find the apple and the pot from a 16-unit box just left of each,
    // facing right. They give null once the apple is collected or the pot is carried.
    EXPECT_EQ(find_collectable_at(objects, beside_apple, 0), apple);
    apple->collect();
    EXPECT_EQ(find_collectable_at(objects, beside_apple, 0), nullptr);
    const kxFixedCube beside_pot(pot->get_body_cube().top_left - v3(16, 0, 0), pot->get_body_cube().top_left + v3(0, 16, 16));
    EXPECT_EQ(find_pickable_at(objects, beside_pot, 0), pot);
    pot->pick_up();
    EXPECT_EQ(find_pickable_at(objects, beside_pot, 0), nullptr);
    EXPECT_EQ(find_static_at(objects, beside_pot, 0), nullptr);  // neither static is activatable

    const kxFixedCube c = bush->get_part(0).render.cube;
    // brush_statics brushes the statics the cube touches, so the bush starts to sway.
    brush_statics(objects, kxFixedCube(c.top_left + v3(20, 2, 0), c.top_left + v3(36, 14, 32)), v3(0, 0, 0));
    EXPECT_TRUE(bush->is_swaying());
}

TEST_F(Statics, WithoutAKindOrACollisionObjectNothingBreaks) {
    // an empty kind list: the object is not built and stays hidden
    area->get_objects().collectable_count = 0;
    auto* nothing = place<kxWorldCollectable>(PLACEMENT_COLLECTABLE, 2, 40, v3(100, 100, 0));
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->is_enabled());
    EXPECT_EQ(nothing->get_part_count(), 0);
    EXPECT_FALSE(nothing->can_collect(kxFixedCube(v3(0, 0, -48), v3(400, 400, 0)), 0));

    // no isometric object left: the part is left out with one line
    kxCollisionWorld& cw = room->get_collision_world();
    // With every isometric collision object taken, the lamp's isometric body cannot be built. It
    // prints one error naming object 41, and only the halo part is kept.
    while (cw.isometrics.alloc()) {
    }
    kxWorldStaticObject* lamp = nullptr;
    const std::string out = kxtest::capture_stdout([&] { lamp = place<kxWorldStaticObject>(PLACEMENT_STATIC, 1, 41, v3(96, 144, 0)); });
    EXPECT_EQ(out, "ERROR StaticObject: no isometric object left for a part of object 41\n");
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(lamp->get_part_count(), 1);  // the halo alone
    EXPECT_TRUE(lamp->get_part(0).render.halo);
}

}  // namespace
