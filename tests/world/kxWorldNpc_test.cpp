#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"
#include "support/kxWorldFixture.h"
#include "game/kxScriptRequest.h"
#include "engine/BaseResources.h"
#include "foundation/kxBinaryFileStd.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObjectPool.h"

namespace {

struct Npc : kxtest::WorldFixture {
    void SetUp() override {
        kxtest::write_file(dir.file("world.xml"), "<world><characters><object_datas><data name=\"chars.xml\"/>"
                                                  "</object_datas><outfit_datas><data name=\"outfits.xml\"/>"
                                                  "</outfit_datas></characters></world>");
        kxtest::write_file(dir.file("chars.xml"), R"(<characters><npc id="1" name="Baker">
            <talk_bounds w="48" h="48" d="48"/><body><stats mass="80" w="14" h="14" d="40"/></body>
            <outfits><outfit slot="0" id="1"/></outfits></npc></characters>)");
        kxtest::write_file(dir.file("outfits.xml"), R"(<outfits><outfit id="1" name="baker">
            <idle_animation><down><frame name="b"/></down></idle_animation>
            <custom_animations><animation id="7" show_time="4"><down><frame name="w0"/><frame name="w1"/>
            <frame name="w2"/></down></animation></custom_animations></outfit></outfits>)");
        load_world(dir.path());
        room = new_room();
        room->set_id_name(3, "yard");
        room->get_collision_world().set_tile_size(48);
    }

    // A character of the placement's schedule, built in the room.
    std::unique_ptr<kxWorldNpc> make(const kxObjectPlacement& p) {
        std::unique_ptr<kxWorldNpc> npc(new kxWorldNpc());
        npc->set_placement(room.get(), p);
        kxtest::capture_stdout([&] { npc->build(); });
        return npc;
    }
    kxObjectPlacement placement() const {
        kxObjectPlacement p;
        p.reset();
        p.type = PLACEMENT_NPC;
        p.id = 12;
        p.script = 4;
        p.position = kxFixedVector3(kxFixed::from_int(100), kxFixed::from_int(100), kxFixed::zero);
        return p;
    }

    std::unique_ptr<kxWorldRoom> room;
};

TEST_F(Npc, ScheduleAndStoredVisibilityDecidePresence) {
    struct Case {
        int time, weekday, day, stored_visible;
        bool placed_visible, present;
    } cases[] = {
        {1, 0, DAY_EVERY, -1, true, true},
        {3, 0, DAY_EVERY, -1, true, false},  // the placement's time set holds only time 1
        {1, 5, DAY_WORKDAYS, -1, true, false},
        {1, 4, DAY_WORKDAYS, -1, true, true},
        {1, 6, DAY_WEEKEND, -1, true, true},
        {1, 3, 2, -1, true, false},
        {1, 0, DAY_EVERY, 0, true, false},  // stored visible 0 hides it inside its schedule
        {1, 0, DAY_EVERY, 1, false, true},  // stored visible 1 shows it although placed invisible
        {1, 0, DAY_EVERY, -1, false, false},
    };
    for (const Case& c : cases) {
        world.progress.set_time(c.time);
        world.progress.set_day(c.weekday);
        if (c.stored_visible >= 0) world.progress.set_visible(3, 12, c.stored_visible);
        kxObjectPlacement p = placement();
        p.day = c.day;
        p.visible = c.placed_visible;
        auto npc = make(p);
        EXPECT_EQ(c.present, npc->is_present()) << c.weekday << " " << c.day << " " << c.stored_visible;
        EXPECT_EQ(c.present, npc->get_body() != nullptr);
        EXPECT_EQ(c.present, npc->is_marker_enabled());
        if (!c.present) {
            EXPECT_EQ(kxWorldNpc::STATE_ABSENT, npc->get_state());
        }
        kxtest::capture_stdout([&] { npc->release(); });
        if (c.stored_visible >= 0) world.progress.set_visible(3, 12, -1);
    }
}

TEST_F(Npc, TalkingNeedsAScriptNoPatrolAndTheTalkCubeInFront) {
    world.progress.set_time(1);
    auto npc = make(placement());
    ASSERT_NE(nullptr, npc->get_body());
    EXPECT_EQ(kxFixed::from_int(14), npc->get_body()->cube.get_width());
    EXPECT_EQ(151, npc->get_body()->get_flags());
    // a hero box just right of the character, facing left toward it
    const kxFixedCube body = npc->get_body()->cube;
    kxFixedCube hero(kxFixedVector3(kxFixed::from_int(16), kxFixed::from_int(16), kxFixed::from_int(40)));
    hero.set_anchored_position(body.get_anchor_point(5, 2), 3, 2);
    EXPECT_TRUE(npc->can_talk(hero, 4));
    EXPECT_FALSE(npc->can_talk(hero, 0));  // facing away
    kxFixedCube far = hero;
    far.set_anchored_position(body.get_anchor_point(5, 2) + kxFixedVector3(kxFixed::from_int(40), kxFixed::zero, kxFixed::zero), 3, 2);
    EXPECT_FALSE(npc->can_talk(far, 4));  // outside the talk cube

    kxObjectPlacement silent = placement();
    silent.script = -1;
    auto mute = make(silent);
    EXPECT_FALSE(mute->can_talk(hero, 4));
    kxtest::capture_stdout([&] { mute->release(); });
    kxObjectPlacement guard = placement();
    guard.patrol = 3;
    auto watcher = make(guard);
    EXPECT_FALSE(watcher->can_talk(hero, 4));
    EXPECT_TRUE(watcher->can_spot());
    kxtest::capture_stdout([&] { watcher->release(); });

    kxObjectPlacement rock = placement();
    rock.movement = MOVEMENT_ROCK;
    auto still = make(rock);
    EXPECT_EQ(kxWorldNpc::STATE_ROCK, still->get_state());
    EXPECT_TRUE(still->get_body()->is_immovable());
    kxtest::capture_stdout([&] { still->release(); });
    EXPECT_EQ(nullptr, still->get_body());
    kxtest::capture_stdout([&] { npc->release(); });
}

TEST_F(Npc, InteractionSavesTheStateAndRestoreBringsItBack) {
    world.progress.set_time(1);
    kxObjectPlacement p = placement();
    p.movement = MOVEMENT_WANDER;
    p.radius = 2;
    auto npc = make(p);
    EXPECT_EQ(kxWorldNpc::STATE_WANDER, npc->get_state());
    // 2 tiles of 48 each way around (100, 100), cropped to the room
    EXPECT_EQ(kxFixed::from_int(96), npc->get_radius());
    for (int i = 0; i < 3; ++i) npc->update();
    const int state = npc->get_state(), timer = npc->get_timer();
    npc->set_interaction(npc.get());
    EXPECT_EQ(kxWorldNpc::STATE_INTERACTION, npc->get_state());
    EXPECT_EQ(0, npc->get_timer());
    for (int i = 0; i < 5; ++i) npc->update();
    EXPECT_EQ(kxWorldNpc::STATE_INTERACTION, npc->get_state());
    npc->restore_state();
    EXPECT_EQ(state, npc->get_state());
    EXPECT_EQ(timer, npc->get_timer());
    kxtest::capture_stdout([&] { npc->release(); });
}

TEST_F(Npc, TheRoomsContainerMakesCharactersFromItsPoolOf96) {
    world.progress.set_time(1);
    kxWorldObjectContainer& objects = room->get_objects();
    kxWorldObject* made = nullptr;
    kxtest::capture_stdout([&] { made = objects.create_object(placement()); });
    kxWorldNpc* npc = dynamic_cast<kxWorldNpc*>(made);
    ASSERT_NE(nullptr, npc);
    EXPECT_NE(nullptr, npc->get_body());
    EXPECT_STREQ("Baker", npc->get_data()->id_name.name.get_chars());
    EXPECT_EQ(96, objects.get_pool(PLACEMENT_NPC)->get_capacity());
    kxtest::capture_stdout([&] { npc->release(); });
}

TEST_F(Npc, WithEveryBodyInUseTheCharacterStaysAbsent) {
    world.progress.set_time(1);
    kxCollisionWorld& w = room->get_collision_world();
    while (w.dynamic_bodies.alloc()) {
    }
    std::unique_ptr<kxWorldNpc> npc(new kxWorldNpc());
    npc->set_placement(room.get(), placement());
    const std::string out = kxtest::capture_stdout([&] { npc->build(); });
    EXPECT_NE(std::string::npos, out.find("Error kxWorldNpc: no collision body left for object 12\n"));
    EXPECT_EQ(kxWorldNpc::STATE_ABSENT, npc->get_state());
    EXPECT_EQ(nullptr, npc->get_body());
    EXPECT_FALSE(npc->is_marker_enabled());
}

// The room cache reads the objects before the paths, and a map may list a character before the
// path it walks: a path walker looks its path up when it starts walking, so it takes its own.
TEST_F(Npc, APathWalkerTakesItsPathThoughTheRoomReadsThePathAfterIt) {
    world.progress.set_time(1);
    kxObjectPlacement p = placement();
    p.movement = MOVEMENT_PATH;
    p.path_id = 9;
    kxWorldArea area;
    room->set_area(&area);
    room->get_planner().init(&room->get_collision_world(),
                             kxFixedVector3(kxFixed::from_int(14), kxFixed::from_int(14), kxFixed::from_int(30)), 100);
    for (int id : {5, 9}) {
        kxWorldPath* path = room->add_path();
        path->reset(id);
        path->add_node(kxFixedVector3(kxFixed::from_int(100 + id), kxFixed::from_int(100), kxFixed::zero));
        path->add_node(kxFixedVector3(kxFixed::from_int(200), kxFixed::from_int(100), kxFixed::zero));
    }
    kxtest::capture_stdout([&] { room->get_objects().create_object(p); });
    const std::string cache = dir.file("room3.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(cache.c_str()));
    ASSERT_TRUE(room->serialize(file));
    ASSERT_TRUE(file.close());

    std::unique_ptr<kxWorldRoom> read = new_room();
    read->set_area(&area);
    ASSERT_TRUE(file.open_read(cache.c_str()));
    // (the fixture's outfits lack their sprites, and the room has no floor to plan on)
    std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(read->serialize(file)); });
    file.close();
    kxWorldNpc* npc = read->get_objects().get_npc(12);
    ASSERT_NE(nullptr, npc);
    EXPECT_EQ(kxWorldNpc::STATE_PATH, npc->get_state());
    out += kxtest::capture_stdout([&] { npc->update(); });
    EXPECT_EQ(std::string::npos, out.find("can't find path")) << out;
    ASSERT_NE(nullptr, npc->get_path());
    EXPECT_EQ(9, npc->get_path()->get_id());

    // a character made before its path is added: the same
    std::unique_ptr<kxWorldRoom> map_order = new_room();
    kxWorldNpc* early = nullptr;
    out = kxtest::capture_stdout([&] { early = dynamic_cast<kxWorldNpc*>(map_order->get_objects().create_object(p)); });
    ASSERT_NE(nullptr, early);
    for (int id : {5, 9}) {
        kxWorldPath* path = map_order->add_path();
        path->reset(id);
        path->add_node(kxFixedVector3(kxFixed::from_int(150), kxFixed::from_int(100), kxFixed::zero));
    }
    out += kxtest::capture_stdout([&] { early->update(); });
    EXPECT_EQ(std::string::npos, out.find("can't find path")) << out;
    ASSERT_NE(nullptr, early->get_path());
    EXPECT_EQ(9, early->get_path()->get_id());
}

}  // namespace

namespace {

// The movement states reached directly, as the handlers and scripts set them.
struct TestNpc : kxWorldNpc {
    using kxWorldNpc::saved_state;
    using kxWorldNpc::state;
    using kxWorldNpc::timer;
};

struct Movement : Npc {
    std::unique_ptr<TestNpc> make_test(const kxObjectPlacement& p) {
        std::unique_ptr<TestNpc> npc(new TestNpc());
        npc->set_placement(room.get(), p);
        kxtest::capture_stdout([&] { npc->build(); });
        return npc;
    }
    // Updates until the state leaves s (at most limit frames); the frames it took.
    static int frames_in(TestNpc& npc, int s, int limit = 1000) {
        int n = 0;
        while (npc.state == s && n < limit) {
            npc.update();
            ++n;
        }
        return n;
    }
};

TEST_F(Movement, TurningTakesOneOctantEverySevenFramesTheShorterWay) {
    struct Case {
        int from, to;
        int steps[3];
    } cases[] = {
        {0, 4, {1, 2, 3}},  // opposite: the increasing way
        {0, 6, {7, 6, 6}},
        {6, 1, {7, 0, 1}},
        {3, 3, {3, 3, 3}},
    };
    world.progress.set_time(1);
    auto npc = make_test(placement());
    for (const Case& c : cases) {
        npc->set_drawn_direction(c.from);
        npc->set_target_direction(c.from);
        for (int i = 0; i < 7; ++i) npc->turn_step();  // rested: the first step comes at once
        npc->set_target_direction(c.to);
        for (int k = 0; k < 3; ++k) {
            npc->turn_step();
            EXPECT_EQ(c.steps[k], npc->get_drawn_direction()) << c.from << " to " << c.to << " step " << k;
            if (k < 2)
                for (int i = 0; i < 6; ++i) {
                    npc->turn_step();
                    EXPECT_EQ(c.steps[k], npc->get_drawn_direction());
                }
        }
    }
    kxtest::capture_stdout([&] { npc->release(); });
}

TEST_F(Movement, WanderPausesLastTheWaitTimeOrAboutTwoSeconds) {
    world.progress.set_time(1);
    kxObjectPlacement p = placement();
    p.wait_time = 5;
    auto npc = make_test(p);
    npc->state = kxWorldNpc::STATE_WANDER_PAUSE;
    npc->timer = 0;
    EXPECT_EQ(5, frames_in(*npc, kxWorldNpc::STATE_WANDER_PAUSE));
    EXPECT_EQ(kxWorldNpc::STATE_WANDER, npc->state);
    kxtest::capture_stdout([&] { npc->release(); });

    p.wait_time = 0;
    auto slow = make_test(p);
    for (int i = 0; i < 20; ++i) {
        slow->state = kxWorldNpc::STATE_WANDER_PAUSE;
        slow->timer = 0;
        const int n = frames_in(*slow, kxWorldNpc::STATE_WANDER_PAUSE);
        EXPECT_GE(n, 108);
        EXPECT_LE(n, 132);
    }
    kxtest::capture_stdout([&] { slow->release(); });
}

TEST_F(Movement, StuckCharactersFadeOutAndInThenGoOnAndVanishingOnesAreReleased) {
    world.progress.set_time(1);
    auto npc = make_test(placement());
    npc->state = kxWorldNpc::STATE_STUCK_OUT;
    npc->saved_state = kxWorldNpc::STATE_ROCK;
    npc->timer = 0;
    EXPECT_EQ(60, frames_in(*npc, kxWorldNpc::STATE_STUCK_OUT));
    EXPECT_EQ(0, npc->get_body_render().get_layer(0).color.a);
    EXPECT_EQ(60, frames_in(*npc, kxWorldNpc::STATE_STUCK_IN));
    EXPECT_EQ(kxWorldNpc::STATE_ROCK, npc->state);

    npc->state = kxWorldNpc::STATE_VANISH;
    npc->timer = 0;
    std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(60, frames_in(*npc, kxWorldNpc::STATE_VANISH)); });
    EXPECT_EQ("", out);
    EXPECT_EQ(kxWorldNpc::STATE_ABSENT, npc->state);
    EXPECT_EQ(nullptr, npc->get_body());
    EXPECT_FALSE(npc->is_marker_enabled());
}

// Fading out, in and away, the alpha after frame n of 60 is (60 - n) / 60 x 255, or n / 60 x 255
// coming in, in whole steps: 170, 85 and 51 after frames 20, 40 and 48 going out.
TEST_F(Movement, FadeAlphasFollowTheFramesInWholeSteps) {
    world.progress.set_time(1);
    auto npc = make_test(placement());
    const struct {
        int state;
        int alpha[3];  // after frames 20, 40, 48
    } cases[] = {{kxWorldNpc::STATE_STUCK_OUT, {170, 85, 51}},
                 {kxWorldNpc::STATE_STUCK_IN, {85, 170, 204}},
                 {kxWorldNpc::STATE_VANISH, {170, 85, 51}}};
    const int frames[3] = {20, 40, 48};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        npc->state = c.state;
        npc->saved_state = kxWorldNpc::STATE_ROCK;
        npc->timer = 0;
        int done = 0;
        for (int k = 0; k < 3; ++k) {
            kxtest::capture_stdout([&] {
                for (; done < frames[k]; ++done) npc->update();
            });
            EXPECT_EQ(c.alpha[k], npc->get_body_render().get_layer(0).color.a) << frames[k];
        }
    }
    kxtest::capture_stdout([&] { npc->release(); });
}

TEST_F(Movement, APathWithoutNodesLeavesTheCharacterStanding) {
    world.progress.set_time(1);
    kxObjectPlacement p = placement();
    p.movement = MOVEMENT_PATH;
    p.path_id = 9;
    auto npc = make_test(p);
    EXPECT_EQ(kxWorldNpc::STATE_PATH, npc->state);
    const std::string out = kxtest::capture_stdout([&] { npc->update(); });
    // the room has no path 9: its first, empty slot, looked up as the walk begins
    EXPECT_EQ("ERROR: can't find path with id: 9\n"
              "Error kxWorldNpc: object 12 has a path without nodes, standing still\n",
              out);
    EXPECT_EQ(kxWorldNpc::STATE_IDLE, npc->state);
    kxtest::capture_stdout([&] { npc->release(); });
}

TEST_F(Movement, ScriptMoversStartTheirStates) {
    world.progress.set_time(1);
    auto npc = make_test(placement());
    kxScriptMover m;
    // a custom animation of 3 frames of 4 updates, three times
    m.type = kxScriptMover::ANIMATION;
    m.target_id = 7;
    m.value = 3;
    m.direction = 2;
    kxtest::capture_stdout([&] { npc->apply_mover(m); });
    EXPECT_EQ(36, npc->get_state_value());
    EXPECT_EQ(36, frames_in(*npc, kxWorldNpc::STATE_CUSTOM));
    EXPECT_EQ(kxWorldNpc::STATE_IDLE, npc->state);  // not the saved state
    m.loop = true;
    kxtest::capture_stdout([&] { npc->apply_mover(m); });
    EXPECT_EQ(500, frames_in(*npc, kxWorldNpc::STATE_CUSTOM, 500));

    // a look without a target turns toward the zero point; a turn to the mover's direction
    kxScriptMover look;
    look.type = kxScriptMover::LOOK;
    look.target_id = 77;
    npc->apply_mover(look);
    EXPECT_EQ(kxWorldNpc::STATE_TURN, npc->state);
    EXPECT_EQ(5, npc->get_target_direction());  // up and left from (100, 100)
    kxScriptMover turn;
    turn.type = kxScriptMover::TURN;
    turn.direction = 12;
    const std::string out = kxtest::capture_stdout([&] { npc->apply_mover(turn); });
    EXPECT_EQ("Error kxWorldNpc: mover direction 12 is not 0 to 7, using 0\n", out);
    EXPECT_EQ(0, npc->get_target_direction());
    frames_in(*npc, kxWorldNpc::STATE_TURN);
    EXPECT_EQ(0, npc->get_drawn_direction());
    EXPECT_EQ(kxWorldNpc::STATE_IDLE, npc->state);
    kxtest::capture_stdout([&] { npc->release(); });
}

}  // namespace

namespace {

TEST_F(Movement, AMirrorShowsTheOppositeDirectionFlipped) {
    world.progress.set_time(1);
    auto npc = make_test(placement());
    npc->set_drawn_direction(0);
    kxtest::capture_stdout([&] { npc->get_animations().start(kxLayeredAnimationSet::KIND_IDLE, npc->get_body_render(), 0); });
    kxWorldRenderObjectMulti mirror;
    kxtest::capture_stdout([&] { npc->draw_body(mirror, 1); });
    ASSERT_EQ(1, mirror.get_layer_count());
    // direction 4 is right's mirror (flipped); the mirror flips it back
    EXPECT_FALSE(mirror.get_layer(0).flip);
    EXPECT_EQ(npc->get_body()->cube, mirror.get_bounds());
    EXPECT_EQ(0, npc->get_animations().get_animation(0, kxLayeredAnimationSet::KIND_IDLE).get_direction());
    kxtest::capture_stdout([&] { npc->release(); });
}

}  // namespace

namespace {

TEST_F(Movement, APatrollingCharacterSeesWhatLiesInItsConeAndInSight) {
    world.progress.set_time(1);
    kxObjectPlacement p = placement();
    p.patrol = 200;
    p.direction = 0;
    auto guard = make_test(p);
    ASSERT_NE(nullptr, guard->get_body());
    kxCollisionWorld& w = room->get_collision_world();
    auto body_at = [&](int x, int y) {
        kxCollisionBody* b = w.dynamic_bodies.alloc();
        kxCollisionBodyStats stats;
        stats.size = kxFixedVector3(16, 16, 40);
        stats.set_default_collision();
        b->set_stats(stats);
        b->cube = kxFixedCube(kxFixedVector3(x - 8, y - 8, -40), kxFixedVector3(x + 8, y + 8, 0));
        return b;
    };
    const kxFixedVector3 at = guard->get_anchor_point(4, 2);
    const int gx = at.x.get_int(), gy = at.y.get_int();
    kxCollisionBody* ahead = body_at(gx + 100, gy);
    kxCollisionBody* behind = body_at(gx - 100, gy);
    kxCollisionBody* far = body_at(gx + 300, gy);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(guard->sees(ahead->cube));
        EXPECT_FALSE(guard->sees(behind->cube));  // outside the cone
        EXPECT_FALSE(guard->sees(far->cube));     // beyond the patrol reach
    }
    // something standing between hides it
    kxCollisionBody* wall = body_at(gx + 50, gy);
    wall->cube = kxFixedCube(kxFixedVector3(gx + 40, gy - 60, -100), kxFixedVector3(gx + 60, gy + 60, 20));
    EXPECT_FALSE(guard->sees(ahead->cube));
    kxtest::capture_stdout([&] { guard->release(); });
}

}  // namespace

namespace {

// A wanderer (radius two tiles) held for a talk, a hero staying 40 units from it: the hold ends
// once it has faced the hero for 60 frames, and it goes back to its round. A patroller in the
// same state keeps facing a hero within its radius. Before, the walker's hold was renewed by the
// hero's nearness alone, as a patroller's watch is, for as long as he stayed.
TEST_F(Movement, AWalkerHeldForATalkGoesBackToItsRoundThoughTheHeroStaysNear) {
    const struct {
        int patrol;
        bool back;
    } cases[] = {{0, true}, {200, false}};
    world.progress.set_time(1);
    for (const auto& c : cases) {
        kxObjectPlacement p = placement();
        p.movement = MOVEMENT_WANDER;
        p.radius = 2;
        p.patrol = c.patrol;
        auto walker = make_test(p);
        TestNpc hero;
        kxObjectPlacement h = placement();
        h.type = PLACEMENT_HERO;
        h.id = 20;
        hero.set_placement(room.get(), h);
        kxtest::capture_stdout([&] {
            ASSERT_TRUE(room->get_objects().add_hero(&hero, p.position + kxFixedVector3(40, 0, 0), 4));
        });
        const int round = walker->state;
        ASSERT_EQ(kxWorldNpc::STATE_WANDER, round);
        walker->hold_for_talk(hero.get_body()->cube);
        int frames = 0;
        kxtest::capture_stdout([&] { frames = frames_in(*walker, kxWorldNpc::STATE_FACE_HERO, 300); });
        if (c.back) {
            EXPECT_LT(frames, 120);
            EXPECT_EQ(round, walker->state);
        } else {
            EXPECT_EQ(300, frames) << "the patroller looked away from the hero";
        }
        kxtest::capture_stdout([&] {
            room->get_objects().remove_hero(&hero);
            walker->release();
        });
    }
}

}  // namespace

namespace {

TEST_F(Movement, DebugDrawingShowsTheTalkCubeOnlyWithTheBoundsSwitch) {
    world.progress.set_time(1);
    auto npc = make_test(placement());
    kxWorldDebugDrawer drawer;
    drawer.bind();
    kxBatcherData lines = *engine.get_resources().find_batcher_data("line_batcher");
    lines.init_count = 4096;
    drawer.get_batcher().set_data(lines);
    drawer.camera_box = kxFixedBox(kxFixedVector2(-1000, -1000), kxFixedVector2(1000, 1000));
    drawer.get_batcher().set_view(drawer.camera_box.get_rect());
    npc->draw_debug(&drawer);
    EXPECT_EQ(0, drawer.get_batcher().get_count());
    drawer.set_switch(kxWorldDebugDrawer::SWITCH_BOUNDS, true);
    npc->draw_debug(&drawer);
    const int drawn = drawer.get_batcher().get_count();
    EXPECT_GT(drawn, 0);
    // out of view, or absent: nothing more
    drawer.camera_box = kxFixedBox(kxFixedVector2(5000, 5000), kxFixedVector2(6000, 6000));
    npc->draw_debug(&drawer);
    EXPECT_EQ(drawn, drawer.get_batcher().get_count());
    drawer.camera_box = kxFixedBox(kxFixedVector2(-1000, -1000), kxFixedVector2(1000, 1000));
    kxtest::capture_stdout([&] { npc->release(); });
    npc->draw_debug(&drawer);
    EXPECT_EQ(drawn, drawer.get_batcher().get_count());
}

}  // namespace

namespace {

TEST_F(Movement, AGlanceLooksAtTheCubeForThirtyToFiftyFramesAndGoesBack) {
    world.progress.set_time(1);
    kxObjectPlacement p = placement();
    p.movement = MOVEMENT_ROCK;
    auto npc = make_test(p);
    npc->update();
    const kxFixedVector3 c = npc->get_anchor_point(4, 1);
    const kxFixedCube left(c - kxFixedVector3(120, 8, 8), c - kxFixedVector3(100, -8, -8));
    kxtest::capture_stdout([&] { npc->glance_at(left); });
    EXPECT_EQ(4, npc->get_drawn_direction());
    const int frames = frames_in(*npc, kxWorldNpc::STATE_GLANCE);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 50);
    EXPECT_EQ(kxWorldNpc::STATE_ROCK, npc->state);
    kxtest::capture_stdout([&] { npc->release(); });
}

}  // namespace

namespace {

// One tile of floor ringed by raised blocks: one character stands in a corner, the other wanders
// over the whole tile and the raised blocks beside it, and sooner or later sets out for the spot
// the first one holds. It walks up to it, waits, then picks again: it never stands there for
// good (its robot's repairs found no way and were filed again without end).
TEST_F(Movement, AWandererWhoseSpotIsHeldPicksAgainInsteadOfStandingForGood) {
    world.progress.set_time(1);
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    kxCollisionWorld& w = room->get_collision_world();
    w.container.set_shapes(&bases);
    // a floor of one tile, ringed by blocks two levels high
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            if (x == 0 && y == 0) w.container.add_block_by_name(kxIntVector3(x, y, 0), "cube");
            else
                for (int z = -2; z <= -1; ++z) w.container.add_block_by_name(kxIntVector3(x, y, z), "cube");
        }
    w.container.register_all_walls();
    room->get_planner().init(&w, kxFixedVector3(14, 14, 30), 100);

    kxObjectPlacement p = placement();
    p.position = kxFixedVector3(kxFixed::from_int(40), kxFixed::from_int(40), kxFixed::zero);
    auto stander = make_test(p);
    p.id = 13;
    p.position = kxFixedVector3(kxFixed::from_int(8), kxFixed::from_int(8), kxFixed::zero);
    room->get_random().seed = 1;  // sets out for the held corner from the far one early on
    auto wanderer = make_test(p);
    kxScriptMover m;
    m.type = kxScriptMover::WANDER;
    m.value = 48;  // units: the whole tile and the raised blocks behind and beside it
    m.speed = 1;
    m.wait = false;
    wanderer->apply_mover(m);
    ASSERT_LT(wanderer->get_wander_box().top_left.x, kxFixed::zero);
    ASSERT_LT(wanderer->get_wander_box().top_left.y, kxFixed::zero);

    const kxFixedVector3 held = stander->get_anchor_point(4, 2);
    kxFixedVector3 last = wanderer->get_anchor_point(4, 2);
    int still = 0, longest = 0, beside = 0;
    kxtest::capture_stdout([&] {
        for (int frame = 0; frame < 4000; ++frame) {
            room->get_planner().update();
            stander->update();
            wanderer->update();
            ASSERT_FALSE(wanderer->get_body()->cube.collides(stander->get_body()->cube)) << frame;
            const kxFixedVector3 at = wanderer->get_anchor_point(4, 2);
            ASSERT_EQ(kxFixed::zero, at.z) << frame;  // on the floor
            still = at == last ? still + 1 : 0;
            longest = std::max(longest, still);
            last = at;
            if (wanderer->get_robot().get_destination() == held && still == 200) ++beside;
        }
    });
    EXPECT_EQ(held, stander->get_anchor_point(4, 2));
    EXPECT_GE(beside, 1);  // it did set out for the held spot and stood short of it
    // standing short of it lasts 240 failed repairs at most, then a new walk begins
    EXPECT_LT(longest, 1000);
    kxtest::capture_stdout([&] {
        wanderer->release();
        stander->release();
    });
}

}  // namespace
