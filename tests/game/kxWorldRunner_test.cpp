// The running world's camera, world modes, play state and world runner.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "game/kxWorldCamera.h"
#include "game/kxWorldRunner.h"
#include "support/kxWorldFixture.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"

namespace {

kxFixed fx(const char* text) { return kxFixed(text); }
kxFixedVector3 point(const char* x, const char* y, const char* z) { return kxFixedVector3(fx(x), fx(y), fx(z)); }

TEST(kxWorldCamera, HeightFollowsWithAcceleratedMotionAndStopsOnTheTarget) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 1);
    camera.snap_point(point("0", "0", "0"));
    const char* speeds[] = {"0.4", "0.8", "1.2"};
    const char* heights[] = {"0.4", "1.2", "2"};
    for (int i = 0; i < 3; ++i) {
        camera.follow_point(point("0", "0", "2"));
        EXPECT_EQ(camera.get_speed(), fx(speeds[i])) << i;
        EXPECT_EQ(camera.get_current_height(), fx(heights[i])) << i;
    }
    camera.follow_point(point("0", "0", "2"));
    EXPECT_EQ(camera.get_speed(), kxFixed());
}

TEST(kxWorldCamera, ReversingZeroesTheSpeedFirstAndTheSpeedIsCapped) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 1);
    camera.snap_point(point("0", "0", "0"));
    camera.follow_point(point("0", "0", "100"));
    camera.follow_point(point("0", "0", "100"));
    EXPECT_EQ(camera.get_speed(), fx("0.8"));
    camera.follow_point(point("0", "0", "-100"));
    EXPECT_EQ(camera.get_speed(), fx("-0.4"));
    for (int i = 0; i < 40; ++i) camera.follow_point(point("0", "0", "-1000"));
    EXPECT_EQ(camera.get_speed(), fx("-5"));
    for (int i = 0; i < 40; ++i) camera.follow_point(point("0", "0", "1000"));
    EXPECT_EQ(camera.get_speed(), fx("5"));
}

TEST(kxWorldCamera, CentreSnapsToTheScaleAndStaysInTheBounds) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 2);
    camera.set_bounds(kxFixedBox(kxFixedVector2(fx("-1000"), fx("-1000")), kxFixedVector2(fx("1000"), fx("1000"))));
    camera.snap_point(point("10.3", "20.8", "0.2"));
    const kxFixedVector2 centre = camera.get_rect().get_anchor_point(4);
    EXPECT_EQ(centre.x, fx("10.5"));
    EXPECT_EQ(centre.y, fx("21"));
    EXPECT_EQ(camera.get_rect().get_width(), fx("100"));
    // Bounds smaller than the view centre it; a box near an edge is shifted inside.
    camera.set_bounds(kxFixedBox(kxFixedVector2(fx("0"), fx("0")), kxFixedVector2(fx("300"), fx("200"))));
    EXPECT_EQ(camera.get_rect().left(), fx("0"));
    EXPECT_EQ(camera.get_rect().top(), fx("0"));
    camera.snap_point(point("290", "190", "0"));
    EXPECT_EQ(camera.get_rect().right(), fx("300"));
    EXPECT_EQ(camera.get_rect().bottom(), fx("200"));
}

TEST(kxWorldCamera, SnapAndSetBoundsLeaveNoHeightMotion) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 1);
    camera.follow_point(point("0", "0", "3"));
    EXPECT_TRUE(camera.get_speed().is_positive());
    // Without a hero pack the point is zero: the view lands there at once.
    camera.set_bounds(kxFixedBox(kxFixedVector2(fx("-500"), fx("-500")), kxFixedVector2(fx("500"), fx("500"))));
    EXPECT_EQ(camera.get_speed(), kxFixed());
    EXPECT_EQ(camera.get_current_height(), kxFixed());
    EXPECT_EQ(camera.get_rect().get_anchor_point(4), kxFixedVector2());
}

// ---- the runner on the sample world ----

const char* const test_scripts =
    "script no_wait 60 {\n"
    "\tObject m;\n\tm.npc_id = 12;\n\tm.type = \"turn\";\n\tm.direction = \"down\";\n\tm.event = 0;\n"
    "\tdo_movement(m);\n\tset_money(7);\n};\n"
    "script no_wait_loop 61 {\n"
    "\tObject m;\n\tm.npc_id = 12;\n\tm.type = \"turn\";\n\tm.event = 0;\n"
    "\twhile(1 == 1) {\n\t\tdo_movement(m);\n\t}\n};\n"
    "script ends 62 {\n\tadd_money(1);\n};\n"
    "script teleport_missing_portal 63 {\n\tdo_teleport(2, 9);\n};\n"
    "script teleport_unknown_room 64 {\n\tdo_teleport(999, 1);\n\tset_money(99);\n};\n"
    "script quit 65 {\n\tdo_quit();\n\tset_money(99);\n};\n"
    "script fade_out 66 {\n\tdo_fade_out(60);\n};\n"
    "script enter_portal 67 {\n\tdo_enter_portal();\n};\n";

struct Runner : kxtest::WorldFixture {
    std::unique_ptr<kxWorldRunner> runner{new kxWorldRunner()};
    kxScriptList scripts;
    kxInputState inputs[4];

    void SetUp() override {
        load_world(kxtest::source_dir() + "/Data/");
        runner->init(640, 360, 1, 1, database.get(), nullptr, false);
        scripts.load_text(test_scripts, strlen(test_scripts));
    }
    void TearDown() override { runner.reset(); }

    std::string new_game() {
        return kxtest::capture_stdout([&] { runner->new_game(inputs); });
    }
    // A new game, then its fade in to the first free-play frame.
    void play() {
        new_game();
        kxtest::capture_stdout([&] {
            for (int i = 0; i < 60; ++i) runner->update();
        });
        ASSERT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    }
    kxWorldHero* hero() { return runner->get_first_hero(); }
    void activate(int script_id) {
        runner->add_action_request(kxScriptContext::KIND_ACTIVATE, scripts.get_script(script_id), hero(), nullptr, nullptr);
    }
    std::string frames(int n) {
        return kxtest::capture_stdout([&] {
            for (int i = 0; i < n; ++i) runner->update();
        });
    }
};

TEST_F(Runner, NewGameRunsTheStartScriptsFadeInThenFreePlayAtTheStartTile) {
    new_game();
    EXPECT_EQ(20, runner->get_game_progress().get_money());
    EXPECT_EQ(kxWorldRunner::MODE_FADE_IN, runner->get_mode());
    ASSERT_NE(nullptr, runner->get_current_room());
    EXPECT_EQ(1, runner->get_current_room()->get_id());
    EXPECT_EQ(1, runner->get_game_progress().get_room_id());
    std::vector<int> alphas;
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 60; ++i) {
            runner->update();
            alphas.push_back(runner->get_fade_alpha());
        }
    });
    EXPECT_EQ(250, alphas[0]);
    EXPECT_EQ(246, alphas[1]);
    EXPECT_EQ(4, alphas[58]);
    EXPECT_EQ(0, alphas[59]);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    ASSERT_NE(nullptr, hero());
    EXPECT_EQ(kxFixedVector3(120, 168, 0), hero()->get_anchor_point(4, 2));
    EXPECT_EQ(runner->get_current_room(), hero()->get_room());
}

TEST_F(Runner, ANinthActionRequestIsDroppedWithALine) {
    play();
    for (int i = 0; i < 8; ++i) activate(62);
    EXPECT_EQ("Error: No room in action requests.\n", kxtest::capture_stdout([&] { activate(62); }));
    EXPECT_EQ(8, runner->get_ring_count());
}

TEST_F(Runner, RequestsRunOnePerFreePlayFrameUnlessAPortalEmptiesTheRing) {
    play();
    const int money = runner->get_game_progress().get_money();
    activate(62);
    activate(62);
    frames(1);
    EXPECT_EQ(money + 1, runner->get_game_progress().get_money());
    EXPECT_EQ(1, runner->get_ring_count());
    frames(1);
    EXPECT_EQ(money + 2, runner->get_game_progress().get_money());
    EXPECT_EQ(0, runner->get_ring_count());

    kxWorldPortal* portal = runner->get_current_room()->get_content().get_portal(5);
    ASSERT_NE(nullptr, portal);
    runner->add_action_request(kxScriptContext::KIND_PORTAL, nullptr, hero(), nullptr, portal);
    activate(62);
    frames(1);
    EXPECT_EQ(kxWorldRunner::MODE_PORTAL, runner->get_mode());
    EXPECT_EQ(0, runner->get_ring_count());
}

TEST_F(Runner, PortalWalkFadesOutOverSixtyFramesThenEntersTheTargetRoom) {
    play();
    kxWorldPortal* portal = runner->get_current_room()->get_content().get_portal(5);
    ASSERT_NE(nullptr, portal);
    runner->add_action_request(kxScriptContext::KIND_PORTAL, nullptr, hero(), nullptr, portal);
    frames(1);  // the request is taken: mode 6 from the next frame
    std::vector<int> alphas;
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 60; ++i) {
            runner->update();
            alphas.push_back(runner->get_fade_alpha());
        }
    });
    EXPECT_EQ(4, alphas[0]);
    EXPECT_EQ(255, alphas[59]);
    EXPECT_EQ(kxWorldRunner::MODE_ROOM_ENTRY, runner->get_mode());
    ASSERT_NE(nullptr, runner->get_current_room());
    EXPECT_EQ(2, runner->get_current_room()->get_id());
    const kxGameProgress& p = runner->get_game_progress();
    EXPECT_EQ(2, p.get_room_id());
    EXPECT_EQ(3, p.get_portal_id());
    EXPECT_EQ(3, p.get_source_id());
    EXPECT_EQ(runner->get_current_room(), hero()->get_room());
    // the shop's enter script fades in
    frames(1);
    EXPECT_EQ(kxWorldRunner::MODE_FADE_IN, runner->get_mode());
}

TEST_F(Runner, MovementsWaitingForNoOneGoOnInTheSameFrameAndALoopOfThemIsCut) {
    play();
    activate(60);
    frames(1);
    EXPECT_EQ(7, runner->get_game_progress().get_money());
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    activate(61);
    const std::string out = frames(1);
    EXPECT_NE(std::string::npos, out.find("without a wait")) << out;
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    EXPECT_EQ(nullptr, runner->get_context().script);
}

TEST_F(Runner, TeleportToAMissingPortalKeepsTheRoomIdAndCentresTheHeroes) {
    play();
    activate(63);
    const std::string out = frames(1);
    EXPECT_NE(std::string::npos, out.find("ERROR: can't find portal with id: 9")) << out;
    ASSERT_NE(nullptr, runner->get_current_room());
    EXPECT_EQ(2, runner->get_current_room()->get_id());
    EXPECT_EQ(1, runner->get_game_progress().get_room_id());
    EXPECT_EQ(-1, runner->get_game_progress().get_portal_id());
    EXPECT_EQ(kxWorldRunner::MODE_ROOM_ENTRY, runner->get_mode());
    EXPECT_EQ(runner->get_current_room(), hero()->get_room());
    const kxFixedVector2 centre = runner->get_current_room()->get_collision_bounds().get_anchor_point(4);
    const kxFixedVector3 feet = hero()->get_anchor_point(4, 2);
    EXPECT_LE((feet.x - centre.x).get_abs(), kxFixed::from_int(48));
    EXPECT_LE((feet.y - centre.y).get_abs(), kxFixed::from_int(48));
}

TEST_F(Runner, ScriptsThatLeadNowhereEndWithALineAndTheNotice) {
    play();
    activate(64);  // a room no area lists
    std::string out = frames(1);
    EXPECT_NE(std::string::npos, out.find("999")) << out;
    EXPECT_EQ(kxWorldRunner::MODE_NOTICE, runner->get_mode());
    EXPECT_EQ(1, runner->get_current_room()->get_id());
    EXPECT_NE(99, runner->get_game_progress().get_money());
    frames(1);
    activate(67);  // no portal in the context
    out = frames(2);
    EXPECT_NE(std::string::npos, out.find("portal")) << out;
    EXPECT_EQ(1, runner->get_current_room()->get_id());
}

TEST_F(Runner, QuitEndsOnlyTheScript) {
    play();
    activate(65);
    frames(1);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    EXPECT_NE(99, runner->get_game_progress().get_money());
    EXPECT_EQ(nullptr, runner->get_context().script);
}

TEST_F(Runner, ScriptFadeOutDrawsFourToTwoHundredFiftyFive) {
    play();
    activate(66);
    frames(1);
    ASSERT_EQ(kxWorldRunner::MODE_FADE_OUT, runner->get_mode());
    std::vector<int> alphas;
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 60; ++i) {
            runner->update();
            alphas.push_back(runner->get_fade_alpha());
        }
    });
    EXPECT_EQ(4, alphas[0]);
    EXPECT_EQ(8, alphas[1]);
    EXPECT_EQ(250, alphas[58]);
    EXPECT_EQ(255, alphas[59]);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
}

}  // namespace
