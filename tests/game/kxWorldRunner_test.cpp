// The running world's camera, world modes, play state and world runner.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BaseResources.h"
#include "collision/kxCollisionWorld.h"
#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "foundation/kxStoreSizes.h"
#include "foundation/kxXmlDocument.h"
#include "game/PlayState.h"
#include "game/kxMainMenuState.h"
#include "game/kxWorld.h"
#include "support/kxFixedShorthands.h"
#include "support/kxGameDriver.h"
#include "support/kxStateHash.h"
#include "support/kxTestInput.h"
#include "game/kxWorldCamera.h"
#include "game/kxWorldRunner.h"
#include "gui/kxGuiText.h"
#include "gui/kxInfoBox.h"
#include "render/kxAnimationEightWay.h"
#include "render/kxSpriteFont.h"
#include "render/kxVertexTypes.h"
#include "support/kxWorldFixture.h"
#include "world/kxActivationPrompts.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxWorldObjectPool.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

using namespace kxtest::fixed;

namespace {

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
    "script enter_portal 67 {\n\tdo_enter_portal();\n};\n"
    "script dialogue 68 {\n\tObject d;\n\td.text = \"Hi\";\n\tdo_dialogue(d);\n};\n"
    "script shop 69 {\n\tdo_shop(1);\n};\n";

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
    // The fade alpha after each of n updates.
    std::vector<int> fade_alphas(int n) {
        std::vector<int> alphas;
        kxtest::capture_stdout([&] {
            for (int i = 0; i < n; ++i) {
                runner->update();
                alphas.push_back(runner->get_fade_alpha());
            }
        });
        return alphas;
    }
};

TEST_F(Runner, NewGameRunsTheStartScriptsFadeInThenFreePlayAtTheStartTile) {
    new_game();
    EXPECT_EQ(20, runner->get_game_progress().get_money());
    EXPECT_EQ(kxWorldRunner::MODE_FADE_IN, runner->get_mode());
    ASSERT_NE(nullptr, runner->get_current_room());
    EXPECT_EQ(1, runner->get_current_room()->get_id());
    EXPECT_EQ(1, runner->get_game_progress().get_room_id());
    const std::vector<int> alphas = fade_alphas(60);
    EXPECT_EQ(250, alphas[0]);
    EXPECT_EQ(246, alphas[1]);
    EXPECT_EQ(4, alphas[58]);
    EXPECT_EQ(0, alphas[59]);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    ASSERT_NE(nullptr, hero());
    EXPECT_EQ(kxFixedVector3(120, 168, 0), hero()->get_anchor_point(4, 2));
    EXPECT_EQ(runner->get_current_room(), hero()->get_room());
}

TEST_F(Runner, ANewGameScriptThatEndsAtOnceGivesFreePlayWithNoFade) {
    kxScript* start = database->get_scripts().get_script(database->get_init_script());
    ASSERT_NE(nullptr, start);
    start->lines = scripts.get_script(62)->lines;  // add_money(1), nothing to wait for
    new_game();
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    EXPECT_EQ(1, runner->get_game_progress().get_money());
    const std::vector<int> alphas = fade_alphas(2);
    EXPECT_EQ(0, alphas[0]);
    EXPECT_EQ(0, alphas[1]);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    EXPECT_EQ(kxFixedVector3(120, 168, 0), hero()->get_anchor_point(4, 2));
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
    const std::vector<int> alphas = fade_alphas(60);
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

TEST_F(Runner, ARoomWithoutAnEnterScriptFadesInOverSixtyFrames) {
    play();
    kxWorldPortal* portal = runner->get_current_room()->get_content().get_portal(5);
    ASSERT_NE(nullptr, portal);
    runner->add_action_request(kxScriptContext::KIND_PORTAL, nullptr, hero(), nullptr, portal);
    frames(61);
    ASSERT_EQ(kxWorldRunner::MODE_ROOM_ENTRY, runner->get_mode());
    kxWorldRoom* shop = runner->get_current_room();
    ASSERT_NE(nullptr, shop);
    ASSERT_EQ(2, shop->get_id());
    shop->enter_script = -1;  // the shop as a room built without one
    const std::vector<int> alphas = fade_alphas(59);
    EXPECT_EQ(250, alphas[0]);
    EXPECT_EQ(246, alphas[1]);
    EXPECT_EQ(4, alphas[58]);
    EXPECT_EQ(kxWorldRunner::MODE_ROOM_ENTRY, runner->get_mode());
    EXPECT_EQ(0, fade_alphas(1)[0]);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
    EXPECT_EQ(shop, runner->get_current_room());
    EXPECT_EQ(shop, hero()->get_room());
    EXPECT_EQ(nullptr, runner->get_context().script);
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
    activate(62);  // queued for the old room: dropped with the room change
    const std::string out = frames(1);
    EXPECT_EQ(0, runner->get_ring_count());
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

TEST_F(Runner, AMenuRequestEndsTheFrameAndPagesWaitForModeTwoAndUp) {
    play();
    activate(62);
    inputs[0].back.pressed = true;
    frames(1);
    inputs[0].back.pressed = false;
    EXPECT_EQ(hero(), runner->get_menu_request());
    EXPECT_EQ(1, runner->get_ring_count());  // the action waits in the ring
    frames(1);
    EXPECT_EQ(nullptr, runner->get_menu_request());
    EXPECT_EQ(0, runner->get_ring_count());
    // start asks for the pages in free play, but not under the notice (an action without a
    // script) or a dialogue
    inputs[0].start.pressed = true;
    frames(1);
    EXPECT_EQ(hero(), runner->get_pages_request());
    inputs[0].start.pressed = false;
    const struct {
        kxScript* script;
        int mode;
    } windows[] = {{nullptr, kxWorldRunner::MODE_NOTICE}, {scripts.get_script(68), kxWorldRunner::MODE_DIALOGUE}};
    for (const auto& w : windows) {
        runner->add_action_request(kxScriptContext::KIND_ACTIVATE, w.script, hero(), nullptr, nullptr);
        frames(1);
        ASSERT_EQ(w.mode, runner->get_mode());
        inputs[0].start.pressed = true;
        frames(1);
        inputs[0].start.pressed = false;
        EXPECT_EQ(nullptr, runner->get_pages_request()) << w.mode;
        frames(1);  // without a GUI the window has closed
        ASSERT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode()) << w.mode;
    }
}

TEST_F(Runner, ACollectableAddsItsItemShowsTheBoxThenStepsItsScript) {
    play();
    kxWorldObject* apple = runner->get_current_room()->get_objects().get_object(11);
    ASSERT_NE(nullptr, apple);
    const int held = runner->get_game_progress().get_item(1);
    runner->add_action_request(kxScriptContext::KIND_COLLECT, scripts.get_script(62), hero(), apple, nullptr);
    const int money = runner->get_game_progress().get_money();
    frames(1);
    EXPECT_EQ(kxWorldRunner::MODE_INFO_BOX, runner->get_mode());
    EXPECT_EQ(held + 1, runner->get_game_progress().get_item(1));
    EXPECT_EQ(money, runner->get_game_progress().get_money());  // the script waits for the box
    frames(1);  // the box closes (no GUI here): the script's first step
    EXPECT_EQ(money + 1, runner->get_game_progress().get_money());
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
}

// In the shop, 2 units in front of the terminal: facing down, away from it, no prompt and b
// asks for nothing; facing up at it, the prompt hangs over it and b runs its script, which
// asks for computer 3.
TEST_F(Runner, TheShopsTerminalAnswersAHeroInFrontFacingIt) {
    play();
    runner->add_action_request(kxScriptContext::KIND_PORTAL, nullptr, hero(), nullptr,
                               runner->get_current_room()->get_content().get_portal(5));
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 300 && !(runner->get_current_room()->get_id() == 2 && runner->is_free_play()); ++i)
            runner->update();
    });
    ASSERT_EQ(2, runner->get_current_room()->get_id());
    ASSERT_TRUE(runner->is_free_play());
    kxWorldObject* object = runner->get_current_room()->get_objects().get_object(20);
    kxWorldMarkerObject* terminal = dynamic_cast<kxWorldMarkerObject*>(object);
    ASSERT_NE(nullptr, terminal);
    const kxFixedVector3 front = object->get_anchor_point(7, 2) + kxFixedVector3(0, 10, 0);  // hero half height 8
    kxActivationPrompts& prompts = *runner->get_activation_prompts();
    for (const int direction : {2, 6}) {
        const bool facing = direction == 6;
        hero()->get_motion().place(front, direction);
        frames(2);  // the second frame's search looks the placed way
        const bool prompted = prompts.get_count() > 0 && prompts.get_live(prompts.get_count() - 1).target == terminal &&
                              prompts.get_live(prompts.get_count() - 1).state == kxActivationPrompts::FADING_IN;
        EXPECT_EQ(facing, prompted) << direction;
        inputs[0].b.pressed = inputs[0].b.hold = true;
        frames(1);
        inputs[0].b.pressed = inputs[0].b.hold = false;
        EXPECT_EQ(facing ? hero() : nullptr, runner->get_computer_request()) << direction;
        EXPECT_EQ(facing ? kxWorldRunner::MODE_AWAY : kxWorldRunner::MODE_FREE_PLAY, runner->get_mode()) << direction;
    }
    EXPECT_EQ(3, runner->get_request_argument());
    EXPECT_EQ(20, runner->get_game_progress().get_source_id());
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
    const std::vector<int> alphas = fade_alphas(60);
    EXPECT_EQ(4, alphas[0]);
    EXPECT_EQ(8, alphas[1]);
    EXPECT_EQ(250, alphas[58]);
    EXPECT_EQ(255, alphas[59]);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, runner->get_mode());
}

// Only a mode that holds the room still replays its kept frame: a fade's later frames do, while
// the shop, whose room is not updated either but is no mode of that kind, draws every frame in
// full (as any mode left out of that kind does).
TEST_F(Runner, OnlyAModeThatHoldsTheRoomStillReplaysItsFrames) {
    struct Case {
        int script, mode, frames, replays;
    };
    const Case cases[] = {
        // the activation frame and the fade's first draw in full, then all but its last replay
        {66, kxWorldRunner::MODE_FADE_OUT, 61, 58},
        {69, kxWorldRunner::MODE_SHOP, 20, 0},
    };
    play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        activate(c.script);
        const int before = runner->get_renderer().get_kept_frame().get_replays();
        int mode = -1;
        kxtest::capture_stdout([&] {
            for (int i = 0; i < c.frames; ++i) {
                runner->update();
                if (i == 0) mode = runner->get_mode();
                runner->draw();
                engine.present();
            }
        });
        EXPECT_EQ(c.mode, mode);
        EXPECT_EQ(c.replays, runner->get_renderer().get_kept_frame().get_replays() - before);
    }
}

// ---- the play state and the running world on a copy of the sample data ----

struct Game : ::testing::Test {
    kxtest::TempDir dir;
    kxFakeEngine engine;
    kxFolderControl folders;
    kxConfig config;
    kxtest::InputDriver input{engine};

    void SetUp() override {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        engine.init();
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(dir.file("Data/resources.xml").c_str()));
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
    }
    std::unique_ptr<kxWorld> new_world(std::string* out = nullptr) {
        std::unique_ptr<kxWorld> w(new kxWorld());
        const std::string o = kxtest::capture_stdout([&] { w->load_xml(640, 360, 1, 1, inputs); });
        if (out) *out = o;
        return w;
    }
    std::string step(kxWorld& w, int n = 1) {
        return kxtest::capture_stdout([&] {
            for (int i = 0; i < n; ++i) {
                w.update();
                w.draw();
            }
        });
    }
    kxInputState inputs[4];
};

// The street has no water, yet the first frame of the first room hands the water pack's
// batchers to the engine, each with one primitive of no area, so that the GL driver sets their
// programs up before a room with water loads. The frames after hand only what they hold.
TEST_F(Game, TheFirstRoomsFirstFrameDrawsTheWaterBatchersOnceWithAPrimitiveOfNoArea) {
    std::unique_ptr<kxWorld> w = new_world();
    kxtest::capture_stdout([&] { w->begin_new_game(); });
    kxWorldRunner& runner = w->get_runner();
    kxWorldWaterRenderPack& water = runner.get_renderer().get_water_pack();
    auto handed = [&](const kxBaseBatcher* b) {
        return std::find(engine.batchers.begin(), engine.batchers.end(), b) != engine.batchers.end();
    };
    engine.batchers.clear();
    step(*w);
    ASSERT_EQ(0, runner.get_renderer().get_water_count());
    kxSpecialBatcher& lights = water.get_point_light_batcher();
    kxDoubleBatcher& surfaces = water.get_world_batcher();
    for (kxBaseBatcher* b : {static_cast<kxBaseBatcher*>(&lights), static_cast<kxBaseBatcher*>(&surfaces)}) {
        EXPECT_TRUE(handed(b));
        EXPECT_EQ(4, b->get_count());
    }
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(0, std::memcmp(&lights.get_vertices()[0], &lights.get_vertices()[i], sizeof(kxSpecialVertex))) << i;
        EXPECT_EQ(0, std::memcmp(&surfaces.get_vertices()[0], &surfaces.get_vertices()[i], sizeof(kxDoubleVertex))) << i;
    }
    for (kxBaseBatcher* b : engine.batchers) b->clear();  // as the render device does
    engine.present();
    step(*w);
    EXPECT_FALSE(handed(&lights));
    EXPECT_FALSE(handed(&surfaces));
}

TEST_F(Game, ThePlayStateChoosesTheDeviceThatGaveInputLast) {
    PlayState state;
    state.init(nullptr);
    // nothing pressed: the keyboard fills the record
    input.frame(state.get_input(1));
    state.update();
    EXPECT_TRUE(state.is_keyboard_last());
    // start held on pad 2 while pad 0 idles: pad 2 fills it
    engine.pad(0).set_connected(true);
    engine.pad(2).set_connected(true);
    engine.pad(2).press_button(KX_BUTTON_START);
    state.update();
    EXPECT_FALSE(state.is_keyboard_last());
    EXPECT_TRUE(state.get_input(0).start.hold);
    // every device idle: pad 0 fills it, not the keyboard
    engine.pad(2).release_button(KX_BUTTON_START);
    engine.poll_events();
    state.update();
    EXPECT_FALSE(state.is_keyboard_last());
    EXPECT_FALSE(state.get_input(0).start.hold);
    // a held key takes the keyboard back
    input.key_down(SDLK_RETURN);
    engine.poll_events();
    state.update();
    EXPECT_TRUE(state.is_keyboard_last());
}

TEST_F(Game, MouseInUseFollowsTheLatestKindOfInput) {
    PlayState state;
    state.init(nullptr);
    input.mouse_move(320, 90);
    engine.poll_events();
    state.update();
    EXPECT_TRUE(state.is_mouse_in_use());
    EXPECT_TRUE(state.get_input(0).mouse_active);
    EXPECT_EQ(kxFixedVector2(kxFixed(1, 2), kxFixed(1, 4)), state.get_input(0).mouse_position);
    engine.poll_events();  // an idle frame keeps it
    state.update();
    EXPECT_TRUE(state.is_mouse_in_use());
    input.key_down(SDLK_RIGHT);  // a key alone clears it
    engine.poll_events();
    state.update();
    EXPECT_FALSE(state.is_mouse_in_use());
    EXPECT_FALSE(state.get_input(0).mouse_active);
    // a minimised window (no size) keeps the last mouse fields
    engine.set_window_size(kxPair(0, 0));
    input.mouse_move(10, 10);
    engine.poll_events();
    state.update();
    EXPECT_EQ(kxFixedVector2(kxFixed(1, 2), kxFixed(1, 4)), state.get_input(0).mouse_position);
}

TEST_F(Game, EnterCreatesTheWorldOnItsTitleMenuAndExitFreesIt) {
    PlayState state;
    state.init(nullptr);
    kxtest::capture_stdout([&] { state.enter(); });
    ASSERT_NE(nullptr, state.get_world());
    EXPECT_EQ(kxWorld::MODE_MAIN_MENU, state.get_world()->get_mode());
    EXPECT_FALSE(state.get_world()->is_game_running());
    // a world that asks to quit ends the loop after that update
    state.get_world()->request_quit();
    kxtest::capture_stdout([&] { state.update(); });
    EXPECT_FALSE(engine.is_running());
    state.exit();
    EXPECT_EQ(nullptr, state.get_world());
    state.exit();  // a second exit frees nothing twice
}

TEST_F(Game, NewGameFromTheTitleMenuPlaysAndAMinigameRequestComesBackToPlay) {
    std::unique_ptr<kxWorld> w = new_world();
    step(*w);
    EXPECT_EQ(kxWorld::MODE_MAIN_MENU, w->get_mode());
    kxtest::capture_stdout([&] { w->begin_new_game(); });
    EXPECT_TRUE(w->is_game_running());
    EXPECT_EQ(kxWorld::MODE_PLAY, w->get_mode());
    EXPECT_EQ(20, w->get_runner().get_game_progress().get_money());
    step(*w, 60);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, w->get_runner().get_mode());
    // a script's minigame with no game for it: mode 2, then play the next frame
    kxScriptList list;
    const char* text = "script mini 70 {\n\tdo_minigame(7);\n\tset_money(55);\n};\n";
    list.load_text(text, strlen(text));
    w->get_runner().add_action_request(kxScriptContext::KIND_ACTIVATE, list.get_script(70), w->get_runner().get_first_hero(),
                                       nullptr, nullptr);
    step(*w);
    EXPECT_EQ(kxWorld::MODE_MINIGAME, w->get_mode());
    // a resize while it runs reaches the manager in that frame (half the view, twice the scale)
    engine.set_window_size(kxPair(1280, 720));
    std::string out = step(*w);
    EXPECT_EQ(kxPair(320, 180), w->get_minigames().get_size());
    EXPECT_EQ(4, w->get_minigames().get_scale());
    EXPECT_EQ(kxWorld::MODE_PLAY, w->get_mode());
    // back in play, the runner's draw sees the grown window
    EXPECT_NE(std::string::npos, out.find("changing game view\nview size: (640, 360)\nview multiplier : 2\n")) << out;
    engine.set_window_size(kxPair(640, 360));
    step(*w);
    EXPECT_EQ(55, w->get_runner().get_game_progress().get_money());

    // a computer the store lacks: its line, the desktop until back, then the script goes on
    text = "script computer 71 {\n\tdo_computer(4);\n\tset_money(66);\n};\n";
    list.load_text(text, strlen(text));
    w->get_runner().add_action_request(kxScriptContext::KIND_ACTIVATE, list.get_script(71), w->get_runner().get_first_hero(),
                                       nullptr, nullptr);
    out = step(*w);
    EXPECT_NE(std::string::npos, out.find("ERROR, can't find computer refer data with id: 4")) << out;
    EXPECT_EQ(kxWorld::MODE_DESKTOP, w->get_mode());
    step(*w, 3);
    EXPECT_EQ(kxWorld::MODE_DESKTOP, w->get_mode());
    // whatever the desktop shows first (its welcome line), confirm it, then back
    for (int i = 0; i < 240 && w->get_mode() == kxWorld::MODE_DESKTOP; ++i) {
        inputs[0].menu_a.pressed = inputs[0].menu_a.hold = i % 4 == 0;
        inputs[0].back.pressed = inputs[0].back.hold = i % 4 == 2;
        step(*w);
    }
    inputs[0].menu_a.pressed = inputs[0].menu_a.hold = false;
    inputs[0].back.pressed = inputs[0].back.hold = false;
    EXPECT_EQ(kxWorld::MODE_PLAY, w->get_mode());
    step(*w);
    EXPECT_EQ(66, w->get_runner().get_game_progress().get_money());

    // start in free play opens the in-game pages (the inventory first); back leaves them
    step(*w, 2);
    ASSERT_TRUE(w->get_runner().is_free_play());
    inputs[0].start.pressed = inputs[0].start.hold = true;
    step(*w);
    inputs[0].start.pressed = inputs[0].start.hold = false;
    EXPECT_EQ(kxWorld::MODE_PAGES, w->get_mode());
    EXPECT_EQ(kxWorldRoom::MODE_STOPPED, w->get_runner().get_current_room()->get_update_mode());
    for (int i = 0; i < 120 && w->get_mode() == kxWorld::MODE_PAGES; ++i) {
        inputs[0].back.pressed = inputs[0].back.hold = i % 2 == 0;
        step(*w);
    }
    inputs[0].back.pressed = inputs[0].back.hold = false;
    EXPECT_EQ(kxWorld::MODE_PLAY, w->get_mode());
}

TEST_F(Game, AnUnreadableSaveKeepsTheMenuAndABinaryWorldWithoutCachesLoadsTheXml) {
    std::unique_ptr<kxWorld> w = new_world();
    std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(w->load_game(3)); });
    EXPECT_NE(std::string::npos, out.find("save slot 3")) << out;
    EXPECT_EQ(kxWorld::MODE_MAIN_MENU, w->get_mode());
    EXPECT_FALSE(w->is_game_running());

    std::unique_ptr<kxWorld> b(new kxWorld());
    out = kxtest::capture_stdout([&] { b->load_binary(640, 360, 1, 1, inputs); });
    EXPECT_NE(std::string::npos, out.find("Bin/base.bin")) << out;
    EXPECT_FALSE(b->get_gui().load_binary);
    EXPECT_EQ(1, b->get_database().get_init_room());

    // a cache cut short reads as none; a Bin that is a file takes no cache, and says so
    std::filesystem::create_directories(dir.file("Data/Bin"));
    ASSERT_TRUE(kxtest::write_file(dir.file("Data/Bin/base.bin"), std::string(10, '\0')));
    b.reset(new kxWorld());
    out = kxtest::capture_stdout([&] { b->load_binary(640, 360, 1, 1, inputs); });
    EXPECT_NE(std::string::npos, out.find("ERROR kxWorld: can't read the world cache")) << out;
    EXPECT_EQ(1, b->get_database().get_init_room());
    std::filesystem::remove_all(dir.file("Data/Bin"));
    ASSERT_TRUE(kxtest::write_file(dir.file("Data/Bin"), "a file"));
    bool ok = true;
    out = kxtest::capture_stdout([&] { ok = b->write_caches(); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, out.find("ERROR kxWorld: can't write")) << out;
    EXPECT_NE(std::string::npos, out.find("ERROR kxWorld: can't write the minigame caches")) << out;
}

// A world cache that cannot be read whole, cut or longer than its data, is dropped whole: world.xml
// is read into an empty database, which holds just what a plain XML load gives (the same cache
// bytes), and no line blames a file of world.xml's for records the cache had already given. Nor
// does a line speak of the values it held: before its fault only what any read of it prints (its
// images' sizes, its sounds). A cache read whole still names its bad values, once it is accepted.
TEST_F(Game, ARejectedWorldCacheLeavesNothingBehind) {
    std::string xml_out;
    std::unique_ptr<kxWorld> xml = new_world(&xml_out);
    const std::string scratch = dir.file("scratch.bin");
    auto cache_of = [&](kxWorldDatabase& db) {
        kxtest::capture_stdout([&] {
            kxBinaryFile* f = engine.get_binary_file();
            ASSERT_TRUE(f->open_write(scratch.c_str()));
            db.serialize(*f);
            ASSERT_TRUE(f->close());
        });
        return kxtest::read_file(scratch);
    };
    const std::string good = cache_of(xml->get_database());
    ASSERT_GT(good.size(), 4096u);
    ASSERT_GT(xml->get_database().get_lighting_pack_count(), 0);
    ASSERT_GT(xml->get_database().get_area_count(), 0);
    std::filesystem::create_directories(dir.file("Data/Bin"));
    const std::string path = dir.file("Data/Bin/base.bin");
    auto load_cache = [&](const std::string& bytes, std::unique_ptr<kxWorld>& w) {
        EXPECT_TRUE(kxtest::write_file(path, bytes));
        w.reset(new kxWorld());
        return kxtest::capture_stdout([&] { EXPECT_TRUE(w->load_binary(640, 360, 1, 1, inputs)); });
    };
    std::unique_ptr<kxWorld> w;
    const std::string media = load_cache(good, w);
    ASSERT_TRUE(w->get_gui().load_binary);

    // no tile size, a spawn far outside any room
    std::string bad_values = good;
    const int no_size = 0, far = 1000000;
    memcpy(&bad_values[0], &no_size, 4);
    for (int i = 0; i < 3; ++i) memcpy(&bad_values[16 + 4 * i], &far, 4);
    std::mt19937 random(7);
    std::string garbage(4096, '\0');
    for (char& b : garbage) b = static_cast<char>(random());

    const std::string rejected = "ERROR kxWorld: can't read the world cache " + path + "; loading world.xml\n";
    const std::string cut_short = "ERROR binary file: " + path + " is cut short, \\d+ bytes needed at byte \\d+\n";
    const struct {
        const char* what;
        std::string bytes;
        std::string fault;  // the line of the cache's reader that names the fault
    } cases[] = {
        {"cut", good.substr(0, good.size() / 2), "ERROR binary file: (bad count \\d+ at byte \\d+ of " + path + "|" + path +
                                                     " is cut short, \\d+ bytes needed at byte \\d+)\n"},
        {"longer than its data", good + "tail", "ERROR binary file: " + path + " has 4 bytes after the end of its data\n"},
        {"of bad values, its tail cut", bad_values.substr(0, bad_values.size() - 3), cut_short},
        {"of bad values and a tail", bad_values + "tail", "ERROR binary file: " + path + " has 4 bytes after the end of its data\n"},
        {"of random bytes", garbage, "ERROR binary file: bad count -?\\d+ at byte 28 of " + path + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = load_cache(c.bytes, w);
        // before the fault only what the read had printed by then
        const size_t fault = out.find("ERROR binary file: ");
        ASSERT_NE(fault, std::string::npos) << out;
        EXPECT_EQ(out.substr(0, fault), media.substr(0, fault));
        const size_t after = out.find('\n', fault);
        ASSERT_NE(after, std::string::npos) << out;
        EXPECT_TRUE(std::regex_match(out.substr(fault, after + 1 - fault), std::regex(c.fault))) << out;
        EXPECT_EQ(out.substr(after + 1), rejected + xml_out);
        EXPECT_FALSE(w->get_gui().load_binary);
        EXPECT_EQ(w->get_database().get_lighting_pack_count(), xml->get_database().get_lighting_pack_count());
        EXPECT_EQ(w->get_database().get_area_count(), xml->get_database().get_area_count());
        EXPECT_EQ(w->get_database().get_shadow_count(), xml->get_database().get_shadow_count());
        EXPECT_EQ(w->get_database().get_dynamics().get_count(), xml->get_database().get_dynamics().get_count());
        EXPECT_TRUE(cache_of(w->get_database()) == good);
    }

    // read whole, the same values are named, after what the read itself prints
    const int size = kxWorldDatabase::default_tile_size;
    const std::string reach = std::to_string(kxWorldLimits::max_cell(size));
    std::string lines = "Error kxWorldDatabase: tile size 0 is not 1 to 4096, keeping 48\n";
    for (const char* axis : {"x", "y", "z"})
        lines += "ERROR " + path + ": spawn tile_pos_" + axis + " 1000000 lies outside -" + reach + " to " + reach + ", " +
                 reach + " used\n";
    EXPECT_EQ(load_cache(bad_values, w), media + lines);
    EXPECT_TRUE(w->get_gui().load_binary);
    EXPECT_EQ(w->get_database().get_tile_size(), size);
    EXPECT_EQ(w->get_database().get_tile_pos()[2], std::stoi(reach));
}

TEST_F(Game, BuildCachesWritesEveryCacheAndABinaryNewGamePlaysTheSame) {
    kxMainMenuState menu;
    kxtest::capture_stdout([&] { menu.init(nullptr); });
    bool ok = false;
    const std::string out = kxtest::capture_stdout([&] { ok = menu.build_caches(); });
    EXPECT_TRUE(ok) << out;
    for (const char* f : {"resources.bin", "intro.bin", "base.bin", "dynamic0.bin", "area1.bin", "room1.bin", "room2.bin",
                          "room3.bin", "editor.bin", "minigame0.bin", "minigame0_1.bin", "minigame0_2.bin"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("Data/Bin/") + f))) << f;

    std::unique_ptr<kxWorld> b(new kxWorld());
    kxtest::capture_stdout([&] { b->load_binary(640, 360, 1, 1, inputs); });
    EXPECT_TRUE(b->get_gui().load_binary);
    kxtest::capture_stdout([&] { b->begin_new_game(); });
    EXPECT_EQ(20, b->get_runner().get_game_progress().get_money());
    std::vector<int> alphas;
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 60; ++i) {
            b->update();
            alphas.push_back(b->get_runner().get_fade_alpha());
        }
    });
    EXPECT_EQ(250, alphas[0]);
    EXPECT_EQ(0, alphas[59]);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, b->get_runner().get_mode());
    kxWorldHero* hero = b->get_runner().get_first_hero();
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ(kxFixedVector3(120, 168, 0), hero->get_anchor_point(4, 2));
}

// Caches are built from the sources whichever form the configuration loads: a second build
// under the binary flag prints no error line and writes the editors' cache again byte for byte
// (it was written from the cache it had read, without its atlas and image).
TEST_F(Game, CachesBuiltUnderTheBinaryFlagCostNoErrorLine) {
    kxMainMenuState menu;
    kxtest::capture_stdout([&] { menu.init(nullptr); });
    std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(menu.build_caches()); });
    EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
    const std::string editor = kxtest::read_file(dir.file("Data/Bin/editor.bin"));
    ASSERT_GT(editor.size(), 1000u);

    config.binary = true;
    out = kxtest::capture_stdout([&] { EXPECT_TRUE(menu.build_caches()); });
    EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
    EXPECT_TRUE(editor == kxtest::read_file(dir.file("Data/Bin/editor.bin")));
}

TEST_F(Game, ASavedGameLoadsAtItsPortalAndSavesThatNameWhatIsGoneStartAtTheStart) {
    std::unique_ptr<kxWorld> w = new_world();
    kxtest::capture_stdout([&] { w->begin_new_game(); });
    step(*w, 60);
    kxGameProgress& p = w->get_runner().get_game_progress();
    p.set_money(77);
    p.add_item(1, 1);
    kxtest::capture_stdout([&] { p.begin_quest(1); });
    p.set_portal_id(5);
    ASSERT_TRUE(p.save_game(3));
    p.set_room_id(99);  // a room no area lists
    ASSERT_TRUE(p.save_game(4));
    p.set_room_id(1);
    p.set_portal_id(42);  // a portal the street does not have
    ASSERT_TRUE(p.save_game(5));
    p.set_portal_id(2147483647);
    ASSERT_TRUE(p.save_game(6));
    p.set_portal_id(-5);
    ASSERT_TRUE(p.save_game(7));

    std::unique_ptr<kxWorld> l = new_world();
    kxtest::capture_stdout([&] { EXPECT_TRUE(l->load_game(3)); });
    EXPECT_EQ(kxWorld::MODE_PLAY, l->get_mode());
    EXPECT_TRUE(l->is_game_running());
    kxWorldRunner& r = l->get_runner();
    EXPECT_EQ(kxWorldRunner::MODE_ROOM_ENTRY, r.get_mode());
    EXPECT_EQ(77, r.get_game_progress().get_money());
    EXPECT_EQ(1, r.get_game_progress().get_item(1));
    EXPECT_EQ(1, r.get_game_progress().get_quest(1));
    ASSERT_NE(nullptr, r.get_current_room());
    EXPECT_EQ(1, r.get_current_room()->get_id());
    // the heroes stand at portal 5's arrival, not on the start tile
    const kxWorldPortal* portal = r.get_current_room()->get_content().get_portal(5);
    ASSERT_NE(nullptr, portal);
    const kxFixedVector3 feet = r.get_first_hero()->get_anchor_point(4, 2);
    EXPECT_LE((feet.x - portal->volume.get_anchor_point(4, 2).x).get_abs(), kxFixed::from_int(96));

    // a room or a portal that names nothing: one line naming the save, the start room or the
    // start tile, and no portal
    const struct Lost {
        int slot;
        const char* line;
    } lost[] = {{4, "save room 99 is none of the game's rooms, the start room used"},
                {5, "save portal 42 is none of room 1's portals, -1 used"},
                {6, "save portal 2147483647 is none of room 1's portals, -1 used"},
                {7, "save portal -5 is none of room 1's portals, -1 used"}};
    for (const Lost& c : lost) {
        SCOPED_TRACE(c.slot);
        const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(l->load_game(c.slot)); });
        kxString path;
        kxGameProgress::get_save_path(path, c.slot);
        EXPECT_EQ(out, "ERROR " + std::string(path.get_chars()) + ": " + c.line + "\n");
        ASSERT_NE(nullptr, r.get_current_room());
        EXPECT_EQ(1, r.get_current_room()->get_id());
        EXPECT_EQ(1, r.get_game_progress().get_room_id());
        EXPECT_EQ(-1, r.get_game_progress().get_portal_id());
        EXPECT_EQ(kxFixedVector3(120, 168, 0), r.get_first_hero()->get_anchor_point(4, 2));
    }
}

// The load of a save whose room the load window has named already says no more of it; a room the
// window did not name (the file changed since the window read it) is named by the load.
TEST_F(Game, ALoadNamesALostRoomOnlyWhenTheLoadWindowHasNot) {
    std::unique_ptr<kxWorld> w = new_world();
    kxGameProgress& p = w->get_runner().get_game_progress();
    p.set_room_id(99);
    ASSERT_TRUE(p.save_game(4));
    kxString path;
    kxGameProgress::get_save_path(path, 4);
    const std::string head = "ERROR " + std::string(path.get_chars()) + ": save room ";
    std::string shown;  // the empty slots cannot be read; then slot 4 names its room
    for (int slot = 0; slot < 10; ++slot) {
        kxString empty;
        kxGameProgress::get_save_path(empty, slot);
        if (slot != 4) shown += "error, cant read : " + std::string(empty.get_chars()) + "\n";
    }
    shown += head + "99 is none of the game's rooms, no room name shown\n";
    EXPECT_EQ(kxtest::capture_stdout([&] { w->get_gui().file_window.open(true, inputs); }), shown);
    const struct {
        int room;
        std::string out;
    } loads[] = {
        {99, ""},
        {98, head + "98 is none of the game's rooms, the start room used\n"},
        {99, ""},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.room);
        p.set_room_id(c.room);
        ASSERT_TRUE(p.save_game(4));
        EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(w->load_game(4)); }), c.out);
        EXPECT_EQ(1, w->get_runner().get_game_progress().get_room_id());
    }
}

// The copy's world.xml with a fourth room, the pond's map again, in the town.
static std::unique_ptr<kxWorldDatabase> load_with_second_pond(kxtest::TempDir& dir) {
    std::string xml = kxtest::read_file(dir.file("Data/world.xml"));
    const std::string pond = "<room id=\"3\" name=\"pond\" file=\"pond/pond.tmx\"/>";
    EXPECT_NE(std::string::npos, xml.find(pond));
    if (xml.find(pond) == std::string::npos) return nullptr;
    xml.replace(xml.find(pond), pond.size(), pond + "<room id=\"4\" name=\"pond2\" file=\"pond/pond.tmx\"/>");
    EXPECT_TRUE(kxtest::write_file(dir.file("Data/world.xml"), xml));
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    kxtest::capture_stdout([&] { db->load_xml(); });
    return db;
}

// The three room slots and three area slots are made with the runner; a room change clears a
// slot and fills it again in place: the same room object, and a room of the same blocks takes
// the same block nodes without making new ones.
TEST_F(Game, ARoomChangeRefillsItsSlotInPlace) {
    std::unique_ptr<kxWorldDatabase> db = load_with_second_pond(dir);
    ASSERT_TRUE(db);
    std::unique_ptr<kxWorldRunner> r(new kxWorldRunner());
    kxWorldRoom* rooms[kxWorldRunner::room_slot_count];
    kxWorldArea* areas[kxWorldRunner::area_slot_count];
    for (int i = 0; i < kxWorldRunner::room_slot_count; ++i) {
        rooms[i] = r->get_room_slot(i);
        ASSERT_NE(nullptr, rooms[i]) << i;
        EXPECT_EQ(-1, rooms[i]->get_id()) << i;
    }
    for (int i = 0; i < kxWorldRunner::area_slot_count; ++i) {
        areas[i] = r->get_area_slot(i);
        ASSERT_NE(nullptr, areas[i]) << i;
        EXPECT_FALSE(areas[i]->is_loaded()) << i;
    }
    r->init(640, 360, 1, 1, db.get(), nullptr, false);
    kxtest::capture_stdout([&] {
        r->new_game(inputs);  // the street with the heroes, slot 0
        r->get_room(2);
        r->get_room(3);
    });
    ASSERT_EQ(3, rooms[2]->get_id());
    const auto& blocks = rooms[2]->get_collision_world().container.get_block_pool();
    ASSERT_GT(blocks.get_count(), 0);
    const int chunks = blocks.get_chunks_made();
    std::vector<const kxCollisionBlock*> pond_blocks;
    for (const kxCollisionBlock& b : blocks) pond_blocks.push_back(&b);

    r->get_room_slot(1)->use_stamp = 9;  // the shop stays, the pond's slot is the oldest free one
    r->get_room_slot(2)->use_stamp = 1;
    kxtest::capture_stdout([&] { r->get_room(4); });
    for (int i = 0; i < kxWorldRunner::room_slot_count; ++i) EXPECT_EQ(rooms[i], r->get_room_slot(i)) << i;
    for (int i = 0; i < kxWorldRunner::area_slot_count; ++i) EXPECT_EQ(areas[i], r->get_area_slot(i)) << i;
    EXPECT_EQ(4, rooms[2]->get_id());
    EXPECT_EQ(chunks, blocks.get_chunks_made());
    std::vector<const kxCollisionBlock*> again;
    for (const kxCollisionBlock& b : blocks) again.push_back(&b);
    EXPECT_EQ(pond_blocks, again);
    r.reset();
}

// A game from the caches builds the room slots once, at its first room, to what every room of
// that area holds: the street to shop to pond walk then refills slots within their built
// stores (no tile slice, block slice, block chunk, static object or water made anew), so a
// room change touches no fresh page of them. Only the first slot reads the rooms; the others
// take its store sizes, and every store of every slot stays at its size whichever room of the
// area it then takes.
TEST_F(Game, ARoomChangeFromTheCachesBuildsNothingTheSlotsDidNotHoldAtTheFirstRoom) {
    kxMainMenuState menu;
    kxtest::capture_stdout([&] { menu.init(nullptr); });
    bool cached = false;
    kxtest::capture_stdout([&] { cached = menu.build_caches(); });
    ASSERT_TRUE(cached);
    std::unique_ptr<kxWorld> w(new kxWorld());
    kxtest::capture_stdout([&] {
        w->load_binary(640, 360, 1, 1, inputs);
        w->begin_new_game();
    });
    kxWorldRunner& r = w->get_runner();
    ASSERT_EQ(1, r.get_current_room()->get_id());
    struct Built {
        int tile_slices, block_slices, block_chunks, statics, waters;
        bool operator==(const Built& o) const {
            return tile_slices == o.tile_slices && block_slices == o.block_slices && block_chunks == o.block_chunks &&
                   statics == o.statics && waters == o.waters;
        }
    };
    auto built = [&](int slot) {
        kxWorldRoom* room = r.get_room_slot(slot);
        const kxCollisionBlockContainer& blocks = room->get_collision_world().container;
        auto* statics = dynamic_cast<kxWorldObjectPool<kxWorldStaticObject, 2048>*>(
            room->get_objects().get_pool(PLACEMENT_STATIC));
        return Built{room->get_tiles().get_slice_pool().get_built(), blocks.get_slice_pool().get_built(),
                     blocks.get_block_pool().get_chunks_made(), statics ? statics->get_list().get_built() : -1,
                     room->get_water_slots_made()};
    };
    auto sizes = [&](int slot) {
        kxStoreSizes s;
        s.start_noting();
        r.get_room_slot(slot)->store_sizes(s);
        return s.get_sizes();
    };
    Built before[kxWorldRunner::room_slot_count];
    std::vector<int> sizes_before[kxWorldRunner::room_slot_count];
    for (int i = 0; i < kxWorldRunner::room_slot_count; ++i) {
        before[i] = built(i);
        sizes_before[i] = sizes(i);
        // the pond's water and the street's slices are held by every slot
        EXPECT_GT(before[i].tile_slices, 0) << i;
        EXPECT_GT(before[i].waters, 0) << i;
    }
    // the slots that read nothing took the same sizes (the first slot holds the heroes too)
    for (int i = 2; i < kxWorldRunner::room_slot_count; ++i) EXPECT_EQ(sizes_before[1], sizes_before[i]) << i;
    kxtest::capture_stdout([&] {
        r.get_room(2);
        r.get_room(3);
    });
    ASSERT_EQ(2, r.get_room_slot(1)->get_id());
    ASSERT_EQ(3, r.get_room_slot(2)->get_id());
    EXPECT_GT(r.get_room_slot(2)->get_water_count(), 0);
    for (int i = 0; i < kxWorldRunner::room_slot_count; ++i) {
        EXPECT_TRUE(before[i] == built(i)) << i;
        EXPECT_EQ(sizes_before[i], sizes(i)) << i;
    }
    // every room of the area in each slot that only took the sizes
    kxWorldArea* area = r.get_current_area();
    ASSERT_NE(nullptr, area);
    for (int slot = 1; slot < kxWorldRunner::room_slot_count; ++slot) {
        for (int id = 1; id <= 3; ++id) {
            kxWorldRoom* room = r.get_room_slot(slot);
            room->clear();
            kxtest::capture_stdout([&] { EXPECT_TRUE(area->load_room_cache(id, room)) << id; });
            EXPECT_EQ(id, room->get_id());
            EXPECT_TRUE(before[slot] == built(slot)) << slot << " " << id;
            EXPECT_EQ(sizes_before[slot], sizes(slot)) << slot << " " << id;
        }
    }
}

// A room whose cache cannot be read whole is not put into play half-read: its map is read
// instead, with a line. The pond's cache is cut after a planner grid step of -5, which the cut
// left in the planner (a search from it never advances).
TEST_F(Game, ARoomWhoseCacheIsCutLoadsFromItsMap) {
    kxMainMenuState menu;
    kxtest::capture_stdout([&] { menu.init(nullptr); });
    bool cached = false;
    kxtest::capture_stdout([&] { cached = menu.build_caches(); });
    ASSERT_TRUE(cached);
    const std::string path = dir.file("Data/Bin/room2.bin");
    std::string bytes = kxtest::read_file(path);
    // the planner's record: grid step, agent size (14, 14, 30), 100 steps an update
    const int after_step[] = {14000, 14000, 30000, 100};
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(after_step), sizeof(after_step)));
    ASSERT_NE(std::string::npos, at);
    ASSERT_GE(at, 4u);
    const int bad_step = -5000;
    bytes.replace(at - 4, 4, std::string(reinterpret_cast<const char*>(&bad_step), 4));
    ASSERT_TRUE(kxtest::write_file(path, bytes.substr(0, at)));

    std::unique_ptr<kxWorld> w(new kxWorld());
    kxtest::capture_stdout([&] {
        w->load_binary(640, 360, 1, 1, inputs);
        w->begin_new_game();
    });
    ASSERT_TRUE(w->get_gui().load_binary);
    kxWorldRoom* room = nullptr;
    const std::string out = kxtest::capture_stdout([&] { room = w->get_runner().get_room(2); });
    ASSERT_NE(nullptr, room);
    EXPECT_NE(std::string::npos, out.find("ERROR kxWorldRunner: can't read the room cache " + path + "; loading its map\n"))
        << out;
    EXPECT_EQ(2, room->get_id());
    EXPECT_EQ(fx(16), room->get_planner().get_grid_step());
    EXPECT_GT(room->get_collision_world().container.get_block_pool().get_count(), 0);
}

TEST_F(Game, AFourthRoomTakesTheLeastRecentlyUsedSlotWithoutHeroes) {
    std::unique_ptr<kxWorldDatabase> db = load_with_second_pond(dir);
    ASSERT_TRUE(db);
    std::unique_ptr<kxWorldRunner> r(new kxWorldRunner());
    r->init(640, 360, 1, 1, db.get(), nullptr, false);
    kxtest::capture_stdout([&] {
        r->new_game(inputs);  // room 1 with the heroes, slot 0
        r->get_room(2);
        r->get_room(3);
    });
    ASSERT_EQ(3, r->get_room_slot(2)->get_id());
    r->get_room_slot(0)->use_stamp = 0;  // the oldest, but it holds the heroes
    r->get_room_slot(1)->use_stamp = 7;
    r->get_room_slot(2)->use_stamp = 7;
    kxtest::capture_stdout([&] { r->get_room(4); });
    EXPECT_EQ(4, r->get_room_slot(2)->get_id());  // on equal stamps the later slot
    EXPECT_EQ(1, r->get_room_slot(0)->get_id());
    r->get_room_slot(1)->use_stamp = 2;
    r->get_room_slot(2)->use_stamp = 3;
    kxtest::capture_stdout([&] { r->get_room(3); });
    EXPECT_EQ(3, r->get_room_slot(1)->get_id());
    EXPECT_EQ(4, r->get_room_slot(2)->get_id());
    r.reset();
}

TEST_F(Game, AFourthAreaTakesTheEarlierSlotOnEqualStampsReleasingItsAreaFirst) {
    // areas 2, 3 and 4 in the copy's world.xml: the town again, one room each
    std::string xml = kxtest::read_file(dir.file("Data/world.xml"));
    const size_t begin = xml.find("<area id=\"1\"");
    const size_t end = xml.find("</area>", begin) + std::strlen("</area>");
    ASSERT_NE(std::string::npos, begin);
    const std::string town = xml.substr(begin, end - begin);
    const size_t rooms = town.find("<rooms>"), rooms_end = town.find("</rooms>");
    std::string more;
    for (int id = 2; id <= 4; ++id) {
        const std::string n = std::to_string(id);
        more += town.substr(0, rooms) + "<rooms><room id=\"1" + n + "\" name=\"street" + n +
                "\" file=\"street/street.tmx\"/>" + town.substr(rooms_end);
        more.replace(more.rfind("<area id=\"1\" name=\"town\""), std::strlen("<area id=\"1\" name=\"town\""),
                     "<area id=\"" + n + "\" name=\"town" + n + "\"");
    }
    xml.insert(end, more);
    ASSERT_TRUE(kxtest::write_file(dir.file("Data/world.xml"), xml));
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    kxtest::capture_stdout([&] { db->load_xml(); });
    ASSERT_TRUE(db->has_room(14));
    std::unique_ptr<kxWorldRunner> r(new kxWorldRunner());
    r->init(640, 360, 1, 1, db.get(), nullptr, false);
    kxWorldArea* first = nullptr;
    kxtest::capture_stdout([&] {
        first = r->get_area_for_room(1);
        r->get_area_for_room(12);
        r->get_area_for_room(13);
    });
    ASSERT_EQ(first, r->get_area_slot(0));
    EXPECT_EQ(3, r->get_area_slot(2)->get_id());
    // all three stamped alike: the fourth takes slot 0, which lets the town go before it loads
    kxWorldArea* fourth = nullptr;
    kxtest::capture_stdout([&] { fourth = r->get_area_for_room(14); });
    EXPECT_EQ(r->get_area_slot(0), fourth);
    EXPECT_EQ(4, fourth->get_id());
    EXPECT_TRUE(fourth->has_room(14));
    EXPECT_FALSE(fourth->has_room(1));
    EXPECT_EQ(2, r->get_area_slot(1)->get_id());
    EXPECT_EQ(3, r->get_area_slot(2)->get_id());
    r.reset();
}

TEST_F(Game, ANewGameAndSixHundredFramesRunOnA256KilobyteStack) {
    struct Run {
        kxInputState* inputs;
        int mode = -1;
        static void* go(void* arg) {
            Run* run = static_cast<Run*>(arg);
            std::unique_ptr<kxWorld> w(new kxWorld());
            w->load_xml(640, 360, 1, 1, run->inputs);
            w->begin_new_game();
            run->inputs[0].right.hold = true;
            for (int i = 0; i < 600; ++i) {
                w->update();
                w->draw();
            }
            run->mode = w->get_mode();
            return nullptr;
        }
    } run{inputs};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    kxtest::capture_stdout([&] {
        ASSERT_EQ(0, pthread_create(&thread, &attr, &Run::go, &run));
        pthread_join(thread, nullptr);
    });
    pthread_attr_destroy(&attr);
    EXPECT_EQ(kxWorld::MODE_PLAY, run.mode);
}

// ---- the whole game on the fake engine ----

// The characters a text has laid out, shown yet or not, blanks as spaces.
std::string laid_out_text(const kxGuiText& t) {
    std::string s;
    for (int i = 0; i < t.get_char_count(); ++i) {
        const kxSpriteData* g = t.get_glyph(i).sprite.sprite_data;
        char c = ' ';
        for (int k = 33; g && t.get_font() && k < 127; ++k)
            if (t.get_font()->get_glyph(int8_t(k)) == g) {
                c = char(k);
                break;
            }
        s += c;
    }
    return s;
}

struct Scenario : ::testing::Test {
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    kxtest::GameDriver game;
    int title_frame = 0;  // the first frame the title menu was drawn

    void SetUp() override {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        // any key but escape cuts the intro's two sets short
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);
    }
    // Enter on the title menu (pressed every eighth frame until it has opened) starts a new
    // game; title_frame is the first frame the game was running.
    void new_game_from_title() {
        game.on_poll = [this](int frame) {
            kxWorld* w = game.world();
            if (!w || title_frame != 0) return;
            if (w->is_game_running()) {
                title_frame = frame - 1;
                return;
            }
            SDL_Event e;
            memset(&e, 0, sizeof(e));
            e.key.keysym.sym = SDLK_RETURN;
            e.type = frame % 8 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
            if (frame % 8 <= 1) game.queue_event(e);
        };
    }
    const kxtest::GameRecord& at(int frame) const { return game.records[frame - 1]; }
    void to_the_shop_and_back(int& stage);
};

TEST_F(Scenario, AfterTheIntroTheTitleMenuOpensAndANewGameFadesIntoFreePlay) {
    new_game_from_title();
    // in free play: escape opens the pause menu; escape again selects quit and Enter ends it
    auto choose = game.on_poll;
    int free_frame = 0, pause_frame = 0;
    game.on_poll = [&](int frame) {
        choose(frame);
        kxWorld* w = game.world();
        if (!w || !w->is_game_running()) return;
        if (free_frame == 0 && w->get_runner().is_free_play()) free_frame = frame;
        if (pause_frame == 0 && w->get_mode() == kxWorld::MODE_MAIN_MENU) pause_frame = frame;
        if (free_frame == 0) return;
        const int keys[] = {SDLK_ESCAPE, SDLK_ESCAPE, SDLK_RETURN};
        for (int k = 0; k < 3; ++k) {
            const int when = free_frame + 5 + 40 * k;
            if (frame != when && frame != when + 1) continue;
            SDL_Event e;
            memset(&e, 0, sizeof(e));
            e.type = frame == when ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = keys[k];
            game.queue_event(e);
        }
    };
    ASSERT_TRUE(game.run(400));
    ASSERT_GT(pause_frame, free_frame);
    EXPECT_LT(game.get_frame(), 400);  // ended by the menu's quit
    EXPECT_FALSE(game.is_running());
    EXPECT_EQ(kxWorld::MODE_MAIN_MENU, game.records.back().world_mode);
    EXPECT_EQ(kxWorldRoom::MODE_STOPPED, game.world()->get_runner().get_current_room()->get_update_mode());
    // the intro's last frame, then the play state with its world on the title menu
    const kxtest::GameRecord* title = game.find([](const kxtest::GameRecord& r) { return r.world_mode == 0; });
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(-1, at(title->frame - 1).world_mode);
    EXPECT_EQ(-1, title->room_id);  // no room drawn under the title menu
    // new game: money 20 and the start script's fade in from 250 to 0 on its 60th frame
    // (the frame that chose it shows the fade's start; the fade's own frames follow)
    ASSERT_GT(title_frame, 0);
    EXPECT_EQ(20, at(title_frame).money);
    EXPECT_EQ(kxWorldRunner::MODE_FADE_IN, at(title_frame).runner_mode);
    EXPECT_EQ(255, at(title_frame).fade_alpha);
    const int first = title_frame + 1;
    EXPECT_EQ(250, at(first).fade_alpha);
    EXPECT_EQ(246, at(first + 1).fade_alpha);
    EXPECT_EQ(4, at(first + 58).fade_alpha);
    EXPECT_EQ(0, at(first + 59).fade_alpha);
    EXPECT_EQ(kxWorldRunner::MODE_FREE_PLAY, at(first + 60).runner_mode);
    EXPECT_EQ(kxWorld::MODE_PLAY, at(first + 60).world_mode);
    EXPECT_EQ(1, at(first + 60).room_id);
    EXPECT_EQ(kxFixedVector3(120, 168, 0), at(first + 60).hero);
}

// A new game walked right through the portal into the shop plays frame for frame the same from
// the caches (config binary=on) as from the XML files.
TEST_F(Scenario, TheCachesPlayTheSameTranscriptAsTheXml) {
    auto walk = [](kxtest::GameDriver& g, int& title) {
        g.on_poll = [&g, &title](int frame) {
            kxWorld* w = g.world();
            if (!w) return;
            if (g.enter_until_running(frame)) return;
            if (title == 0 && w->get_runner().is_free_play()) {
                title = frame;
                g.queue_event(kxtest::key_event(SDL_KEYDOWN, SDLK_RIGHT));
            }
        };
    };
    int xml_title = 0;
    walk(game, xml_title);
    ASSERT_TRUE(game.run(420));
    ASSERT_NE(nullptr, game.find([](const kxtest::GameRecord& r) { return r.room_id == 2; }))
        << "never reached the shop: title " << xml_title << ", last " << game.records.back().frame << " mode "
        << game.records.back().runner_mode << " hero " << game.records.back().hero.x.get_float();

    kxMainMenuState menu;
    bool built = false;
    kxtest::capture_stdout([&] {
        menu.init(nullptr);
        built = menu.build_caches();
    });
    ASSERT_TRUE(built);
    config.binary = true;
    kxtest::GameDriver cached;
    for (int f = 2; f <= 8; f += 2) cached.tap(f, SDLK_SPACE);
    int bin_title = 0;
    walk(cached, bin_title);
    ASSERT_TRUE(cached.run(420));
    EXPECT_TRUE(cached.world()->get_gui().load_binary);
    EXPECT_EQ(xml_title, bin_title);
    ASSERT_EQ(game.records.size(), cached.records.size());
    for (size_t i = 0; i < game.records.size(); ++i) {
        const kxtest::GameRecord &a = game.records[i], &b = cached.records[i];
        ASSERT_TRUE(a.world_mode == b.world_mode && a.runner_mode == b.runner_mode && a.counter == b.counter &&
                    a.fade_alpha == b.fade_alpha && a.room_id == b.room_id && a.hero == b.hero && a.money == b.money)
            << "frame " << a.frame << ": room " << a.room_id << " / " << b.room_id << ", mode " << a.runner_mode << " / "
            << b.runner_mode;
    }
}

// A new game; right from the first free-play frames to the shop's door, then in the shop left
// back to its door (stage 4 once the hero is on the way back).
void Scenario::to_the_shop_and_back(int& stage) {
    new_game_from_title();
    auto title = game.on_poll;
    stage = 0;
    game.on_poll = [this, title, &stage](int frame) {
        title(frame);
        kxWorld* w = game.world();
        if (!w || !w->is_game_running()) return;
        const kxWorldRunner& r = w->get_runner();
        const int room = r.get_current_room() ? r.get_current_room()->get_id() : -1;
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        if (stage == 0 && r.is_free_play()) {
            e.type = SDL_KEYDOWN, e.key.keysym.sym = SDLK_RIGHT, stage = 1;
        } else if (stage == 1 && r.get_mode() == kxWorldRunner::MODE_PORTAL) {
            e.type = SDL_KEYUP, e.key.keysym.sym = SDLK_RIGHT, stage = 2;
        } else if (stage == 2 && room == 2 && r.is_free_play()) {
            e.type = SDL_KEYDOWN, e.key.keysym.sym = SDLK_LEFT, stage = 3;
        } else if (stage == 3 && r.get_mode() == kxWorldRunner::MODE_PORTAL) {
            e.type = SDL_KEYUP, e.key.keysym.sym = SDLK_LEFT, stage = 4;
        } else {
            return;
        }
        game.queue_event(e);
    };
}

TEST_F(Scenario, HoldingRightWalksThroughThePortalAndBackToAWelcome) {
    int stage = 0;
    to_the_shop_and_back(stage);
    ASSERT_TRUE(game.run(620));
    // the walk's first frame follows the frame that took the hero's request
    const kxtest::GameRecord* walk = game.find(
        [](const kxtest::GameRecord& r) { return r.runner_mode == kxWorldRunner::MODE_PORTAL && r.counter == 1; });
    ASSERT_NE(nullptr, walk) << game.out.substr(0, 3000);
    EXPECT_EQ(kxWorldRunner::MODE_PORTAL, at(walk->frame - 1).runner_mode);
    EXPECT_EQ(0, at(walk->frame - 1).fade_alpha);
    EXPECT_EQ(4, walk->fade_alpha);
    EXPECT_EQ(255, at(walk->frame + 59).fade_alpha);
    EXPECT_EQ(kxWorldRunner::MODE_PORTAL, at(walk->frame + 58).runner_mode);
    EXPECT_EQ(1, at(walk->frame + 58).room_id);
    // the 60th frame takes the heroes through; the shop's enter script fades it in
    EXPECT_EQ(kxWorldRunner::MODE_ROOM_ENTRY, at(walk->frame + 59).runner_mode);
    EXPECT_EQ(2, at(walk->frame + 59).room_id);
    const kxtest::GameRecord& shop = at(walk->frame + 60);
    EXPECT_EQ(2, shop.room_id);
    EXPECT_EQ(kxWorldRunner::MODE_FADE_IN, shop.runner_mode);
    EXPECT_EQ(250, at(walk->frame + 61).fade_alpha);
    // back through portal 3: the street fades in, then the baker welcomes the hero back
    const kxtest::GameRecord* back = game.find(
        [](const kxtest::GameRecord& r) { return r.room_id == 1 && r.runner_mode == kxWorldRunner::MODE_FADE_IN; }, shop.frame);
    ASSERT_NE(nullptr, back) << "stage " << stage;
    const kxtest::GameRecord* welcome = game.find(
        [](const kxtest::GameRecord& r) { return r.runner_mode == kxWorldRunner::MODE_SPEECH_BUBBLE; }, back->frame);
    ASSERT_NE(nullptr, welcome);
    EXPECT_EQ(back->frame + 60, welcome->frame);
    EXPECT_EQ(1, welcome->room_id);
    const kxGameProgress& p = game.world()->get_runner().get_game_progress();
    EXPECT_EQ(1, p.get_room_id());
    EXPECT_EQ(5, p.get_portal_id());
}

// Frames of a still room (the new game's fade-in, the walk through a portal, the shop's
// fade-in and the baker's welcome) hand the kept frame's vertices over again: every frame of the
// walk gives the engine the bytes a full draw gives.
TEST_F(Scenario, StillFramesHandOverTheBytesOfAFullDraw) {
    struct Drawn {
        int type, layer, count;
        size_t bytes;
        bool operator==(const Drawn& o) const {
            return type == o.type && layer == o.layer && count == o.count && bytes == o.bytes;
        }
    };
    struct Run : Scenario {
        void TestBody() override {}
        std::vector<std::vector<Drawn>> frames;
        int replays = 0;
        void play(bool still) {
            SetUp();
            int stage = 0;
            to_the_shop_and_back(stage);
            auto walk = game.on_poll;
            game.on_poll = [this, walk, still](int frame) {
                walk(frame);
                if (kxWorld* w = game.world()) w->get_runner().set_still_frames(still);
            };
            game.on_present = [this] {
                std::vector<Drawn> drawn;
                for (kxBaseBatcher* b : game.batchers) {
                    const size_t n = static_cast<size_t>(b->get_count()) * get_vertex_size(b->get_vertex_type());
                    const std::string_view v(static_cast<const char*>(b->get_vertex_bytes()), n);
                    drawn.push_back({b->get_vertex_type(), b->get_render_layer(), b->get_count(),
                                     std::hash<std::string_view>()(v)});
                    b->clear();  // as the render device does
                }
                frames.push_back(drawn);
            };
            ASSERT_TRUE(game.run(600));
            EXPECT_EQ(4, stage);
            replays = game.world()->get_runner().get_renderer().get_kept_frame().get_replays();
        }
    };
    // one game at a time: the folders and the engine are the last made
    std::vector<std::vector<Drawn>> full_frames;
    {
        Run full;
        full.play(false);
        EXPECT_EQ(0, full.replays);
        full_frames = std::move(full.frames);
    }
    Run still;
    still.play(true);
    // at least the two fade-ins and the two walks, each about 60 frames
    EXPECT_GT(still.replays, 200);
    ASSERT_EQ(full_frames.size(), still.frames.size());
    for (size_t i = 0; i < full_frames.size(); ++i)
        ASSERT_TRUE(full_frames[i] == still.frames[i])
            << "frame " << i + 1 << ", runner mode " << still.at(static_cast<int>(i) + 1).runner_mode << ", counter "
            << still.at(static_cast<int>(i) + 1).counter;
}

TEST_F(Scenario, ANewGameThroughStreetAndShopPrintsNoDebugLines) {
    int stage = 0;
    to_the_shop_and_back(stage);
    ASSERT_TRUE(game.run(600));
    EXPECT_EQ(4, stage);
    // the start-up geometry check, the game view, the windows' size, the vertex stores that
    // grow, and the save slots that hold no game yet
    const std::regex known(
        "view size: \\(\\d+, \\d+\\)|"
        "top_left: \\(-?[\\d.]+, -?[\\d.]+\\), bottom_right: \\(-?[\\d.]+, -?[\\d.]+\\)|"
        "collides\\? [01]|second test: [01]|changing game view|view multiplier : \\d+|window size changed|"
        "Resizing kxDataVector for size \\d+ and type \\w+|error, cant read : .*Savedata/save_\\d\\.bin");
    std::istringstream lines(game.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(std::regex_match(line, known)) << line;
    }
    EXPECT_GT(count, 0);
}

// ---- determinism ----

void fold_animation(kxtest::StateHash& h, kxAnimationEightWay& a) {
    h.add(a.get_current_index(), a.get_timer(), a.get_show_time(), a.get_direction());
}

// A character's whole moving state: its own states and timers, its robot, its body in the
// collision world and the animations of its outfit layers; a hero adds its motion.
void fold_character(kxtest::StateHash& h, kxWorldNpc& c) {
    h.add(c.get_id(), c.get_type()).add(c.get_state(), c.get_timer(), c.get_saved_state(), c.get_state_value());
    h.add(c.get_drawn_direction(), c.get_target_direction(), c.get_turn_timer());
    h.add(c.get_partner() ? c.get_partner()->get_id() : -1).add(c.get_path() != nullptr);
    h.add(c.get_wander_box()).add(c.get_radius());
    kxCollisionRobot& robot = c.get_robot();
    h.add(robot.get_state()).add(robot.get_velocity(), robot.get_destination(), robot.get_budget());
    h.add(robot.get_stuck_count()).add(robot.get_replanned());
    if (const kxCollisionBody* body = c.get_body()) {
        h.add(body->get_cube()).add(body->get_mass()).add(body->get_flags(), body->get_rider_count());
        h.add(body->is_registered()).add(body->get_registered_cube()).add(body->has_carrier());
    }
    kxLayeredAnimationSet& set = c.get_animations();
    h.add(set.get_kind());
    for (int layer = 0; layer < kxLayeredAnimationSet::layer_count; ++layer)
        for (int kind = 0; kind < 3; ++kind) fold_animation(h, set.get_animation(layer, kind));
    h.add(c.get_emotion().get_state(), c.get_emotion().get_timer());
    h.add(c.get_quest_marker().get_state(), c.get_quest_marker().get_timer());
    kxWorldHero* hero = dynamic_cast<kxWorldHero*>(&c);
    if (!hero) return;
    kxHeroMotion& m = hero->get_motion();
    h.add(m.get_velocity()).add(m.get_state(), m.get_direction(), m.get_action_value()).add(m.get_facing());
    h.add(m.has_jumped(), m.has_entered_water(), m.is_in_water(), m.is_on_stair());
    h.add(m.get_airborne_counter(), m.get_jump_counter());
    h.add(hero->has_activate(), hero->is_jumping()).add(hero->get_jump_height());
    h.add(hero->get_carried() ? hero->get_carried()->get_id() : -1);
    kxHeroAnimationSet& run = hero->get_hero_animations();
    h.add(run.get_kind());
    for (int layer = 0; layer < kxHeroAnimationSet::layer_count; ++layer)
        for (int kind = 0; kind < 4; ++kind) fold_animation(h, run.get_animation(layer, kind));
}

// The running world's state after a frame: the runner's mode and fade, the progress's clock and
// money, the room's random generator, every character of the room and the heroes, and every
// moving body of the collision world.
void fold_world(kxtest::StateHash& h, kxWorld& w) {
    h.add(w.get_mode()).add(w.is_game_running());
    if (!w.is_game_running()) return;
    kxWorldRunner& r = w.get_runner();
    kxGameProgress& p = r.get_game_progress();
    h.add(r.get_mode(), r.get_counter(), r.get_fade_alpha());
    h.add(p.get_money(), p.get_time(), p.get_weekday(), p.get_play_timer());
    kxWorldRoom* room = r.get_current_room();
    h.add(room ? room->get_id() : -1);
    if (!room) return;
    h.add(static_cast<uint64_t>(room->get_random().seed));
    const kxWorldObjectContainer& objects = room->get_objects();
    h.add(objects.get_object_count(), objects.get_hero_count());
    for (int i = 0; i < objects.get_object_count(); ++i)
        if (kxWorldNpc* npc = dynamic_cast<kxWorldNpc*>(objects.get_object_at(i))) fold_character(h, *npc);
    for (int i = 0; i < objects.get_hero_count(); ++i)
        if (kxWorldNpc* hero = dynamic_cast<kxWorldNpc*>(objects.get_hero(i))) fold_character(h, *hero);
    const kxCollisionWorld& collision = room->get_collision_world();
    h.add(collision.dynamic_bodies.get_count());
    for (const kxCollisionBody& b : collision.dynamic_bodies)
        h.add(b.get_cube()).add(b.get_mass()).add(b.get_flags()).add(b.is_registered());
}

// A new game from the title; right through the street to the shop and back left through its door
// (the characters of the street walking their own ways meanwhile), then the arrows in a fixed
// round in the street. The world's state folds into one hash every frame. The progress's random
// generator is seeded from the clock: the run sets its seed, as it sets the keys.
// When a deliberate change to the world's movement moves the hash: run this test, take the new
// value from its failure message, write it here and say in the commit why the state moved.
TEST_F(Scenario, TheWorldsFixedPointMovementRunsTheSameBitForBit) {
    struct Run : Scenario {
        void TestBody() override {}
        std::vector<uint64_t> hashes;
        int stage = 0, free_frames = 0;
        int characters_moved = 0;  // frames in which a character of the room (not a hero) moved
        std::vector<int> rooms;
        void play() {
            SetUp();
            to_the_shop_and_back(stage);
            auto walk = game.on_poll;
            int back_at = 0;
            game.on_poll = [this, walk, &back_at](int frame) {
                kxWorld* w = game.world();
                if (w && !w->is_game_running()) w->get_runner().get_game_progress().get_random_generator().seed = 77;
                walk(frame);
                if (!w || stage != 4) return;
                const kxWorldRunner& r = w->get_runner();
                if (back_at == 0 && r.get_current_room() && r.get_current_room()->get_id() == 1 &&
                    r.get_mode() == kxWorldRunner::MODE_SPEECH_BUBBLE)
                    back_at = frame;
                if (back_at == 0) return;
                // C on the welcome until it closes, then up, left, down and right in turn,
                // 40 frames each
                const int t = frame - back_at;
                if (!r.is_free_play()) {
                    if (t % 10 < 2) game.queue_event(kxtest::key_event(t % 10 == 0 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_c));
                    return;
                }
                const int keys[4] = {SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT};
                if (t % 40 == 0) game.queue_event(kxtest::key_event(SDL_KEYDOWN, keys[t / 40 % 4]));
                if (t % 40 == 39) game.queue_event(kxtest::key_event(SDL_KEYUP, keys[t / 40 % 4]));
            };
            kxtest::StateHash h;
            uint64_t last_places = 0;
            game.on_present = [this, &h, &last_places] {
                kxWorld* w = game.world();
                if (!w) return;
                fold_world(h, *w);
                hashes.push_back(h.value);
                kxWorldRoom* room = w->is_game_running() ? w->get_runner().get_current_room() : nullptr;
                if (!room) return;
                if (rooms.empty() || rooms.back() != room->get_id()) rooms.push_back(room->get_id());
                free_frames += w->get_runner().is_free_play() ? 1 : 0;
                kxtest::StateHash places;
                places.add(room->get_id());
                for (int i = 0; i < room->get_objects().get_object_count(); ++i)
                    if (kxWorldNpc* c = dynamic_cast<kxWorldNpc*>(room->get_objects().get_object_at(i)))
                        if (c->get_body()) places.add(c->get_body()->get_cube());
                characters_moved += places.value != last_places ? 1 : 0;
                last_places = places.value;
            };
            ASSERT_TRUE(game.run(1100));
        }
    };
    std::vector<uint64_t> first;
    {
        Run run;
        run.play();
        EXPECT_EQ(4, run.stage);
        EXPECT_EQ((std::vector<int>{1, 2, 1}), run.rooms);
        EXPECT_GE(run.free_frames, 600);
        EXPECT_GE(run.characters_moved, 100);
        first = std::move(run.hashes);
    }
    Run second;
    second.play();
    ASSERT_EQ(first.size(), second.hashes.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second.hashes[i]) << "the runs part in frame " << i + 1;
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(kxtest::StateHash::hex(first.back()), "d7adcd1b4dfa11a4");
}

TEST_F(Scenario, TheBakersQuestFromHisAskToHisThanks) {
    new_game_from_title();
    auto title = game.on_poll;
    // C talks to whom the hero faces, and completes, closes and answers the windows
    int stage = 0, wait = 0;
    bool c_down = false;
    std::vector<std::string> notices;
    std::vector<int> modes;  // every runner mode met, in order, once per change
    std::string box_text;    // the info box's message when it opened, and the apples then held
    int apples_in_box = -1;
    game.on_poll = [&](int frame) {
        title(frame);
        kxWorld* w = game.world();
        if (!w || !w->is_game_running()) return;
        kxWorldRunner& r = w->get_runner();
        for (int i = 0; i < r.get_notice_count(); ++i) notices.push_back(r.get_notice(i).get_chars());
        if (modes.empty() || modes.back() != r.get_mode()) {
            if (r.get_mode() == kxWorldRunner::MODE_INFO_BOX && box_text.empty()) {
                box_text = laid_out_text(w->get_gui().info_box.get_message());
                apples_in_box = r.get_game_progress().get_item(1);
            }
            modes.push_back(r.get_mode());
        }
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.key.keysym.sym = SDLK_c;
        if (c_down) {
            e.type = SDL_KEYUP;
            c_down = false;
            game.queue_event(e);
            return;
        }
        if (++wait < 6) return;
        const bool in_window = r.get_mode() == kxWorldRunner::MODE_DIALOGUE || r.get_mode() == kxWorldRunner::MODE_INFO_BOX;
        kxWorldHero* hero = r.get_first_hero();
        if (r.is_free_play() && (stage == 0 || stage == 2 || stage == 4)) {
            // the baker's front (stages 0 and 4), facing down; just in front of the apple (stage 2),
            // facing up at it
            const kxFixedVector3 apple = r.get_current_room()->get_objects().get_object(11)->get_anchor_point(7, 2);
            const kxFixedVector3 below(apple.x - kxFixed::from_int(2), apple.y + kxFixed::from_int(10), apple.z);
            hero->get_motion().place(stage == 2 ? below : kxFixedVector3(168, 228, 0), stage == 2 ? 6 : 2);
            ++stage;
        } else if (!r.is_free_play() && (stage == 1 || stage == 3 || stage == 5)) {
            ++stage;
        } else if (!in_window && stage != 1 && stage != 3 && stage != 5) {
            return;
        }
        e.type = SDL_KEYDOWN;
        c_down = true;
        wait = 0;
        game.queue_event(e);
    };
    ASSERT_TRUE(game.run(700));
    const kxGameProgress& p = game.world()->get_runner().get_game_progress();
    EXPECT_EQ(6, stage) << game.out.substr(0, 2000);
    // ask, choice, the baker's turn, free play; the apple's box; the thanks
    const std::vector<int> first = {kxWorldRunner::MODE_DIALOGUE, kxWorldRunner::MODE_MOVEMENT, kxWorldRunner::MODE_FREE_PLAY,
                                    kxWorldRunner::MODE_INFO_BOX, kxWorldRunner::MODE_FREE_PLAY, kxWorldRunner::MODE_DIALOGUE,
                                    kxWorldRunner::MODE_FREE_PLAY};
    auto start = std::find(modes.begin(), modes.end(), kxWorldRunner::MODE_DIALOGUE);
    EXPECT_EQ(first, std::vector<int>(start, modes.end()));
    const std::vector<std::string> expected = {"Quest ''Apple for the Baker'' begun!", "Quest ''Apple for the Baker'' updated!",
                                               "Quest ''Apple for the Baker'' completed!"};
    EXPECT_EQ(expected, notices);
    EXPECT_EQ("You got \"Apple\"", box_text);
    EXPECT_EQ(1, apples_in_box);
    EXPECT_EQ(2, p.get_quest(1));  // completed
    EXPECT_EQ(0, p.get_item(1));   // the apple went to the baker
    EXPECT_EQ(30, p.get_money());  // 20 and the reward
    EXPECT_EQ(15, p.get_relationship("Baker"));
    // the activation prompt's key glyph comes from the characters' atlas
    const size_t missing = game.out.find("Can't find sprite data");
    EXPECT_EQ(std::string::npos, missing) << game.out.substr(missing == std::string::npos ? 0 : missing, 200);
}

// Keys for the menus, each tapped once its window is ready for it, a few frames apart.
struct MenuKeys {
    struct Step {
        std::function<bool(kxWorld&)> ready;
        int key;
    };
    std::vector<Step> steps;
    size_t done = 0;
    int held = 0;
    int next = 0;

    void poll(kxtest::GameDriver& g, int frame) {
        if (held != 0) {
            g.queue_event(kxtest::key_event(SDL_KEYUP, held));
            held = 0;
            return;
        }
        kxWorld* w = g.world();
        if (!w || done == steps.size() || frame < next || !steps[done].ready(*w)) return;
        held = steps[done++].key;
        g.queue_event(kxtest::key_event(SDL_KEYDOWN, held));
        next = frame + 6;
    }
};

bool menu_open(kxWorld& w) {
    return w.get_mode() == kxWorld::MODE_MAIN_MENU && w.get_dispatcher().get_open_window() == kxMenuDispatcher::OPEN_MAIN_MENU &&
           w.get_gui().main_menu.get_state() == kxMainMenuWindow::STATE_OPEN;
}
bool file_open(kxWorld& w) { return w.get_dispatcher().get_open_window() == kxMenuDispatcher::OPEN_FILE; }

// The steps from the main menu with its load entry selected: enter, down past the exit and slot 0
// to the strip, right to the slot, enter.
void add_load_of_slot(MenuKeys& keys, int slot) {
    keys.steps.push_back(
        {[](kxWorld& w) { return menu_open(w) && w.get_gui().main_menu.get_selected() == kxMainMenuWindow::ENTRY_LOAD; }, SDLK_RETURN});
    keys.steps.push_back({file_open, SDLK_DOWN});
    keys.steps.push_back({file_open, SDLK_DOWN});
    for (int i = 1; i < slot; ++i) keys.steps.push_back({file_open, SDLK_RIGHT});
    keys.steps.push_back(
        {[slot](kxWorld& w) { return file_open(w) && w.get_gui().file_window.get_strip_selection() == slot; }, SDLK_RETURN});
}

// A new game's frame steps after the title's: the hero walks right into the shop, in_shop runs
// once there, then the pause menu saves into the strip's slot. stage and save tell how far it got.
std::function<void(int)> save_in_the_shop(kxtest::GameDriver& game, std::function<void(int)> title, int slot,
                                          std::function<void(kxGameProgress&)> in_shop, int& stage, MenuKeys& save) {
    save.steps = {{[](kxWorld& w) { return w.get_runner().is_free_play(); }, SDLK_ESCAPE},
                  {menu_open, SDLK_UP},  // from resume to save
                  {[](kxWorld& w) { return menu_open(w) && w.get_gui().main_menu.get_selected() == kxMainMenuWindow::ENTRY_SAVE; },
                   SDLK_RETURN},
                  {file_open, SDLK_DOWN}};  // from exit to the strip
    for (int i = 1; i < slot; ++i) save.steps.push_back({file_open, SDLK_RIGHT});
    save.steps.push_back(
        {[slot](kxWorld& w) { return file_open(w) && w.get_gui().file_window.get_strip_selection() == slot; }, SDLK_RETURN});
    return [&game, title, in_shop, &stage, &save](int frame) {
        title(frame);
        kxWorld* w = game.world();
        if (!w || !w->is_game_running()) return;
        kxWorldRunner& r = w->get_runner();
        const int room = r.get_current_room() ? r.get_current_room()->get_id() : -1;
        if (stage == 0 && r.is_free_play()) {
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, SDLK_RIGHT));
            stage = 1;
        } else if (stage == 1 && r.get_mode() == kxWorldRunner::MODE_PORTAL) {
            game.queue_event(kxtest::key_event(SDL_KEYUP, SDLK_RIGHT));
            stage = 2;
        } else if (stage == 2 && room == 2 && r.is_free_play()) {
            in_shop(r.get_game_progress());
            stage = 3;
        } else if (stage == 3) {
            save.poll(game, frame);
        }
    };
}

TEST_F(Scenario, ASaveIntoSlotThreeFromThePauseMenuLoadsFromTheTitleMenu) {
    // the first run walks into the shop, gains money, an item and a quest, then saves into slot 3
    new_game_from_title();
    int stage = 0;
    MenuKeys save;
    game.on_poll = save_in_the_shop(game, game.on_poll, 3, [](kxGameProgress& p) {
        p.set_money(77);
        p.add_item(1, 1);
        p.begin_quest(1);
    }, stage, save);
    ASSERT_TRUE(game.run(600));
    ASSERT_EQ(save.steps.size(), save.done) << "stage " << stage;
    ASSERT_TRUE(std::filesystem::exists(dir.file("Data/Savedata/save_3.bin")));
    // the save window stays open over the paused shop
    EXPECT_EQ(kxMenuDispatcher::OPEN_FILE, game.world()->get_dispatcher().get_open_window());
    const kxtest::GameRecord* arrival = game.find([](const kxtest::GameRecord& r) { return r.room_id == 2; });
    ASSERT_NE(nullptr, arrival);

    // the second run loads slot 3 from the title menu: down to load, then slot 3 on the strip
    kxtest::GameDriver loader;
    for (int f = 2; f <= 8; f += 2) loader.tap(f, SDLK_SPACE);
    MenuKeys load;
    load.steps = {{menu_open, SDLK_DOWN}};
    add_load_of_slot(load, 3);
    loader.on_poll = [&](int frame) { load.poll(loader, frame); };
    ASSERT_TRUE(loader.run(400));
    ASSERT_EQ(load.steps.size(), load.done);
    const kxtest::GameRecord* loaded = loader.find([](const kxtest::GameRecord& r) { return r.runner_mode != -1; });
    ASSERT_NE(nullptr, loaded) << loader.out.substr(0, 3000);
    EXPECT_EQ(kxWorld::MODE_PLAY, loaded->world_mode);
    EXPECT_EQ(kxWorldRunner::MODE_ROOM_ENTRY, loaded->runner_mode);
    EXPECT_EQ(2, loaded->room_id);
    EXPECT_EQ(77, loaded->money);
    // the heroes stand where the walk through the portal put them
    EXPECT_NE(kxFixedVector3(), loaded->hero);
    EXPECT_EQ(arrival->hero, loaded->hero);
    const kxGameProgress& p = loader.world()->get_runner().get_game_progress();
    EXPECT_EQ(1, p.get_item(1));
    EXPECT_EQ(1, p.get_quest(1));
    EXPECT_EQ(2, p.get_room_id());
    EXPECT_EQ(3, p.get_portal_id());
}

// A save whose room no area lists, as the player meets it: the load window shows its slot without
// a room name, and loading it starts in the start room; one line tells of it in all.
TEST_F(Scenario, ASaveOfALostRoomLoadedFromTheTitleMenuIsNamedOnce) {
    std::unique_ptr<kxGameProgress> saved(new kxGameProgress());
    saved->set_room_id(99);
    ASSERT_TRUE(saved->save_game(4));
    kxString path;
    kxGameProgress::get_save_path(path, 4);

    MenuKeys load;
    load.steps = {{menu_open, SDLK_DOWN}};
    add_load_of_slot(load, 4);
    game.on_poll = [&](int frame) { load.poll(game, frame); };
    ASSERT_TRUE(game.run(400));
    ASSERT_EQ(load.steps.size(), load.done);
    const kxtest::GameRecord* loaded = game.find([](const kxtest::GameRecord& r) { return r.runner_mode != -1; });
    ASSERT_NE(nullptr, loaded) << game.out.substr(0, 3000);
    EXPECT_EQ(kxWorld::MODE_PLAY, loaded->world_mode);
    EXPECT_EQ(1, loaded->room_id);
    std::vector<std::string> lines;
    std::istringstream out(game.out);
    for (std::string line; std::getline(out, line);)
        if (line.find("room 99") != std::string::npos) lines.push_back(line);
    const std::vector<std::string> once = {"ERROR " + std::string(path.get_chars()) +
                                           ": save room 99 is none of the game's rooms, no room name shown"};
    EXPECT_EQ(lines, once);
}

// A save made in the shop, loaded from the title menu (Load game, slot 1, enter), and z pressed
// at moments through the half second after: the game goes on playing in the shop each time. A
// player once saw the window close after such keys; this run, under the sanitizers too, and the
// real game under Xvfb have not shown it again.
TEST_F(Scenario, LoadingTheShopThenPressingZKeepsTheGamePlaying) {
    new_game_from_title();
    int stage = 0;
    MenuKeys save;
    game.on_poll = save_in_the_shop(game, game.on_poll, 1, [](kxGameProgress&) {}, stage, save);
    ASSERT_TRUE(game.run(600));
    ASSERT_EQ(save.steps.size(), save.done) << "stage " << stage;
    ASSERT_TRUE(std::filesystem::exists(dir.file("Data/Savedata/save_1.bin")));

    for (int delay = 0; delay <= 40; delay += 2) {
        SCOPED_TRACE("z " + std::to_string(delay) + " frames after the load");
        kxtest::GameDriver loader;
        for (int f = 2; f <= 8; f += 2) loader.tap(f, SDLK_SPACE);
        MenuKeys load;
        load.steps = {{menu_open, SDLK_DOWN}};
        add_load_of_slot(load, 1);
        int loaded_at = 0, z_at = 0;
        loader.on_poll = [&](int frame) {
            load.poll(loader, frame);
            if (loaded_at == 0 && load.done == load.steps.size()) loaded_at = frame;
            if (loaded_at != 0 && frame == loaded_at + 1 + delay) {
                loader.queue_event(kxtest::key_event(SDL_KEYDOWN, SDLK_z));
                z_at = frame;
            }
            if (z_at != 0 && frame == z_at + 2) loader.queue_event(kxtest::key_event(SDL_KEYUP, SDLK_z));
        };
        ASSERT_TRUE(loader.run(500));
        ASSERT_NE(0, z_at);
        EXPECT_EQ(500, loader.get_frame()) << "the game ended by itself\n" << loader.out.substr(0, 2000);
        const kxtest::GameRecord& last = loader.records.back();
        EXPECT_EQ(kxWorld::MODE_PLAY, last.world_mode);
        EXPECT_EQ(2, last.room_id);
    }
    // the same from the pause menu of a game under way (escape opens it): load, slot 1, enter;
    // then enter again and, half a second later, z
    for (int delay = 0; delay <= 40; delay += 2) {
        SCOPED_TRACE("enter " + std::to_string(delay) + " frames after the load, z 30 after that");
        kxtest::GameDriver loader;
        for (int f = 2; f <= 8; f += 2) loader.tap(f, SDLK_SPACE);
        MenuKeys load;
        load.steps = {{[](kxWorld& w) { return !w.is_game_running() && menu_open(w); }, SDLK_RETURN},
                      {[](kxWorld& w) { return w.is_game_running() && w.get_runner().is_free_play(); }, SDLK_ESCAPE},
                      {menu_open, SDLK_DOWN},
                      {menu_open, SDLK_DOWN}};
        add_load_of_slot(load, 1);
        int loaded_at = 0, enter_at = 0;
        loader.on_poll = [&](int frame) {
            load.poll(loader, frame);
            if (loaded_at == 0 && load.done == load.steps.size()) loaded_at = frame;
            if (loaded_at == 0) return;
            const int keys[4][2] = {{loaded_at + 1 + delay, SDL_KEYDOWN}, {loaded_at + 3 + delay, SDL_KEYUP},
                                    {loaded_at + 31 + delay, SDL_KEYDOWN}, {loaded_at + 33 + delay, SDL_KEYUP}};
            for (int k = 0; k < 4; ++k)
                if (frame == keys[k][0]) loader.queue_event(kxtest::key_event(keys[k][1], k < 2 ? SDLK_RETURN : SDLK_z));
            if (frame == loaded_at + 1 + delay) enter_at = frame;
        };
        ASSERT_TRUE(loader.run(600));
        ASSERT_NE(0, enter_at) << "steps " << load.done;
        EXPECT_EQ(600, loader.get_frame()) << "the game ended by itself\n" << loader.out.substr(0, 2000);
    }
}

// The pointer rests over the title menu's quit entry and moves a pixel there (a click that
// focused the window, a nudged mouse): hovering selects quit. Keys then take over. A key-confirmed
// quit ends the program at once and says nothing, so only keys may bring the cursor to it: the
// first key after the mouse shows the cursor on the entry the keys had chosen. Back (escape)
// still selects quit, and a click on it still quits; those are the player's choice.
TEST_F(Scenario, APointerRestingOnQuitNeverLetsAKeyQuitTheGame) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // after the hover, one every six frames; 0 is a click where it rests
        bool quits;
    } cases[] = {
        {"down to load game, enter", {SDLK_DOWN, SDLK_RETURN}, false},
        {"enter, enter", {SDLK_RETURN, SDLK_RETURN}, false},
        {"load game, the first slot, enter, z: down, enter, down, down, enter, enter, z",
         {SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_RETURN, SDLK_z}, false},
        {"escape selects quit, enter confirms it", {SDLK_ESCAPE, SDLK_RETURN}, true},
        {"a click on quit", {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxtest::GameDriver g;
        for (int f = 2; f <= 8; f += 2) g.tap(f, SDLK_SPACE);
        int hovered = 0, next = 0, held = 0;
        size_t done = 0;
        kxVector2 quit;
        g.on_poll = [&](int frame) {
            kxWorld* w = g.world();
            if (!w) return;
            if (hovered == 0) {
                if (!menu_open(*w) || w->is_game_running()) return;
                quit = w->get_gui().main_menu.get_entry(kxMainMenuWindow::ENTRY_QUIT).get_box().get_anchor_point(4);
                SDL_Event e;
                memset(&e, 0, sizeof(e));
                e.type = SDL_MOUSEMOTION;
                e.motion.x = int(quit.x);
                e.motion.y = int(quit.y);
                e.motion.xrel = 1;
                g.queue_event(e);
                hovered = frame;
                next = frame + 6;
                return;
            }
            if (held != 0) {
                if (held > 0) g.queue_event(kxtest::key_event(SDL_KEYUP, held));
                held = 0;
                return;
            }
            if (done == c.keys.size() || frame < next) return;
            const int k = c.keys[done++];
            if (k == 0) {
                SDL_Event e;
                memset(&e, 0, sizeof(e));
                e.type = SDL_MOUSEBUTTONDOWN;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = int(quit.x);
                e.button.y = int(quit.y);
                g.queue_event(e);
                e.type = SDL_MOUSEBUTTONUP;
                g.at(frame + 1, e);
                held = -1;
            } else {
                g.queue_event(kxtest::key_event(SDL_KEYDOWN, k));
                held = k;
            }
            next = frame + 6;
        };
        ASSERT_TRUE(g.run(400));
        ASSERT_NE(0, hovered);
        EXPECT_EQ(c.keys.size(), done);
        EXPECT_EQ(c.quits, g.get_frame() < 400) << "ended at frame " << g.get_frame() << "\n" << g.out.substr(0, 1000);
    }
}

// Without its world data there is no game: after the intro the play state finds world.xml (or,
// in binary mode, neither the cache nor world.xml) unreadable or without an element, prints the
// line, and the program stops with a failure status instead of playing an empty world.
TEST_F(Scenario, MissingWorldDataStopsTheGameWithAFailure) {
    const std::string world = dir.file("Data/world.xml");
    struct Case {
        const char* what;
        bool binary;
        bool present;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"missing", false, false, "", "ERROR xml: Can't read file: " + world + "|\n"},
        {"empty", false, true, "", "ERROR xml: no root element in " + world + "\n"},
        {"zeroed", false, true, std::string(4096, '\0'), "ERROR xml: no root element in " + world + "\n"},
        {"binary, no cache", true, false, "", "ERROR xml: Can't read file: " + world + "|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(world);
        if (c.present) {
            ASSERT_TRUE(kxtest::write_file(world, c.bytes));
        }
        kxtest::GameDriver driver;
        if (c.binary) {
            // the engine's and the intro's caches are written; without world data the rest fails
            driver.init();
            kxMainMenuState menu;
            bool built = true;
            kxtest::capture_stdout([&] {
                driver.get_resources().load_startup(false);
                menu.init(nullptr);
                built = menu.build_caches();
            });
            EXPECT_FALSE(built);
            ASSERT_TRUE(std::filesystem::exists(dir.file("Data/Bin/resources.bin")));
            std::filesystem::remove(dir.file("Data/Bin/base.bin"));
        }
        config.binary = c.binary;
        for (int f = 2; f <= 8; f += 2) driver.tap(f, SDLK_SPACE);
        EXPECT_TRUE(driver.run(600));
        EXPECT_TRUE(driver.manager->has_failed());
        EXPECT_LT(driver.get_frame(), 30);  // stopped at the play state's entry, not at the limit
        EXPECT_EQ(driver.world(), nullptr);
        EXPECT_NE(driver.out.find(c.line), std::string::npos) << driver.out;
        EXPECT_EQ(driver.out.find("Can't find sprite data"), std::string::npos) << driver.out;
    }
    config.binary = false;
}

}  // namespace

// The street darkens with the time of day; the shop, a room indoors, keeps its own light: at
// night it is lit as by day, and far brighter than the street.
TEST_F(Game, TheShopKeepsItsLightWhenTheStreetTurnsToNight) {
    std::unique_ptr<kxWorld> w = new_world();
    kxtest::capture_stdout([&] { w->begin_new_game(); });
    step(*w);
    kxWorldRunner& runner = w->get_runner();
    auto light_at = [&](int room_id, int time) {
        runner.get_game_progress().set_time(time);
        kxWorldRoom* room = runner.get_room(room_id);
        EXPECT_NE(room, nullptr);
        const kxColor c = room ? room->begin_draw(room->get_bounds()) : kxColor();
        return int(c.r) + c.g + c.b;
    };
    const int street_day = light_at(1, 1), street_night = light_at(1, 3);
    const int shop_day = light_at(2, 1), shop_night = light_at(2, 3);
    EXPECT_LT(street_night, street_day / 2);
    EXPECT_EQ(shop_night, shop_day);
    EXPECT_GT(shop_night, 2 * street_night);
}
