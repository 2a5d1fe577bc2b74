#include "game/kxGameStateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/kxDebugText.h"
#include "engine/kxGameState.h"
#include "foundation/kxFolderControl.h"
#include "game/PlayState.h"
#include "game/kxMainMenuState.h"
#include "tools/block_editor/kxBlockEditorState.h"
#include "tools/object_editor/kxObjectEditorState.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

// A state that logs "enter A", "update A", "draw A", "exit A" and runs a hook on some of them.
class LogState : public kxGameState {
public:
    LogState(std::vector<std::string>* log_, const char* name) : log(log_) { set_name(name); }
    void enter() override {
        record("enter");
        if (on_enter) on_enter();
    }
    void exit() override { record("exit"); }
    void update() override {
        ++updates;
        record("update");
        if (on_update) on_update(updates);
    }
    void draw() override { record("draw"); }

    std::function<void()> on_enter;
    std::function<void(int)> on_update;  // with the number of this update, from 1
    int updates = 0;

private:
    void record(const char* what) { log->push_back(std::string(what) + " " + get_name()); }
    std::vector<std::string>* log;
};

using Log = std::vector<std::string>;

TEST(kxGameStateManager, FinishingAndQueueingInOneFrame) {
    Log log;
    kxGameStateManager m;
    LogState a(&log, "A"), b(&log, "B");
    m.push_state(&a);
    m.update_states();
    m.draw_states();
    // A queues its successor and finishes in the same update: it is still drawn this frame
    a.on_update = [&](int n) {
        if (n != 2) return;
        m.push_state(&b);
        a.set_finished(true);
    };
    m.update_states();
    m.draw_states();
    EXPECT_EQ(m.get_active_count(), 1);
    // next frame: A's exit before B's enter, and B is updated in that frame
    m.update_states();
    m.draw_states();
    EXPECT_EQ(log, (Log{"enter A", "update A", "draw A", "update A", "draw A", "exit A", "enter B", "update B",
                        "draw B"}));
    EXPECT_FALSE(a.is_finished());
    ASSERT_EQ(m.get_active_count(), 1);
    EXPECT_EQ(m.get_active_state(0), &b);
}

TEST(kxGameStateManager, TwoFinishedStatesLeaveInOnePass) {
    Log log;
    kxGameStateManager m;
    LogState s[5] = {{&log, "A"}, {&log, "B"}, {&log, "C"}, {&log, "D"}, {&log, "E"}};
    for (LogState& st : s) m.push_state(&st);
    m.update_states();
    ASSERT_EQ(m.get_active_count(), 5);
    log.clear();
    s[1].set_finished(true);
    s[3].set_finished(true);
    m.update_states();
    EXPECT_EQ(log, (Log{"exit B", "exit D", "update A", "update C", "update E"}));
    ASSERT_EQ(m.get_active_count(), 3);
    EXPECT_EQ(m.get_active_state(0), &s[0]);
    EXPECT_EQ(m.get_active_state(1), &s[2]);
    EXPECT_EQ(m.get_active_state(2), &s[4]);
}

TEST(kxGameStateManager, NinePushesEnterEight) {
    Log log;
    kxGameStateManager m;
    std::vector<std::unique_ptr<LogState>> s;
    for (int i = 0; i < 9; ++i) s.emplace_back(new LogState(&log, std::to_string(i).c_str()));
    for (auto& st : s) m.push_state(st.get());
    EXPECT_EQ(m.get_queued_count(), 8);
    m.update_states();
    EXPECT_EQ(m.get_active_count(), 8);
    EXPECT_EQ(m.get_queued_count(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.get_active_state(i), s[i].get());
    EXPECT_EQ(s[8]->updates, 0);
}

TEST(kxGameStateManager, SeventeenthActiveStateIsRefusedBeforeItsEnter) {
    Log log;
    kxGameStateManager m;
    std::vector<std::unique_ptr<LogState>> s;
    for (int i = 0; i < 17; ++i) s.emplace_back(new LogState(&log, ("s" + std::to_string(i)).c_str()));
    for (int i = 0; i < 8; ++i) m.push_state(s[i].get());
    m.update_states();
    for (int i = 8; i < 16; ++i) m.push_state(s[i].get());
    m.update_states();
    ASSERT_EQ(m.get_active_count(), 16);
    log.clear();
    m.push_state(s[16].get());
    const std::string out = kxtest::capture_stdout([&] { m.update_states(); });
    EXPECT_EQ(out, "ERROR kxGameStateManager: 16 states are active, can't enter s16\n");
    EXPECT_EQ(m.get_active_count(), 16);
    for (const std::string& line : log) EXPECT_NE(line, "enter s16");
    EXPECT_EQ(s[16]->updates, 0);
}

TEST(kxGameStateManager, StatesQueuedByAnEnterAreEnteredAndUpdatedInTheSamePass) {
    Log log;
    kxGameStateManager m;
    LogState a(&log, "A"), b(&log, "B"), c(&log, "C");
    a.on_enter = [&] { m.push_state(&c); };
    m.push_state(&a);
    m.push_state(&b);
    m.update_states();
    EXPECT_EQ(log, (Log{"enter A", "enter B", "enter C", "update A", "update B", "update C"}));
    EXPECT_EQ(m.get_active_count(), 3);
    EXPECT_EQ(m.get_queued_count(), 0);
}

TEST(kxGameStateManager, SuspendedStatesAreNeitherUpdatedNorDrawnAndEnterClearsTheFlag) {
    Log log;
    kxGameStateManager m;
    LogState a(&log, "A"), b(&log, "B");
    a.set_suspended(true);
    m.push_state(&a);
    m.push_state(&b);
    m.update_states();
    EXPECT_FALSE(a.is_suspended());
    a.set_suspended(true);
    log.clear();
    m.update_states();
    m.draw_states();
    EXPECT_EQ(log, (Log{"update B", "draw B"}));
}

TEST(kxGameStateManager, ShutdownDeletesWithoutExit) {
    Log log;
    LogState a(&log, "A");
    {
        kxGameStateManager m;
        ASSERT_NE(m.get_main_menu_state(), nullptr);
        EXPECT_STREQ(m.get_main_menu_state()->get_name(), "main_menu_state");
        ASSERT_NE(m.get_block_editor_state(), nullptr);
        ASSERT_NE(m.get_editor_resources(), nullptr);
        m.push_state(&a);
        m.update_states();
    }
    EXPECT_EQ(log, (Log{"enter A", "update A"}));
}

// open and run with the fake engine over a data folder with next to nothing in it.
class ManagerRun : public ::testing::Test {
protected:
    void SetUp() override {
        folders.set_base_folder(dir.path().c_str());
        // one program; the fake engine brings the batchers the states look up
        kxtest::write_file(dir.file("resources.xml"), "<resources><programs><program name=\"basic\"/></programs></resources>");
        // a world without content: the play state entered after the empty intro has data to start
        kxtest::write_file(dir.file("world.xml"), "<world/>");
        engine.init();
    }
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxFakeEngine engine{kxPair(1280, 720)};
};

TEST_F(ManagerRun, OpenPreparesTheStatesAndQueuesTheIntro) {
    kxGameStateManager m;
    bool opened = false;
    const std::string out = kxtest::capture_stdout([&] { opened = m.open(&engine); });
    EXPECT_TRUE(opened);
    // the self-test of the main-menu state's init
    EXPECT_NE(out.find("view size: (1280, 720)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("collides? "), std::string::npos);
    EXPECT_NE(out.find("second test: "), std::string::npos);
    EXPECT_EQ(m.get_engine(), &engine);
    EXPECT_EQ(m.get_queued_count(), 1);
    EXPECT_TRUE(engine.is_cursor_shown());
}

// The game creates and initialises both editors but never enters them: their large stores (the
// block editor's collision world, the object editor's area catalogue) are made at the first
// enter and kept for the next.
TEST_F(ManagerRun, TheEditorsMakeTheirLargeStoresWhenFirstEntered) {
    kxGameStateManager m;
    kxtest::capture_stdout([&] {
        ASSERT_TRUE(m.open(&engine));
        m.update_states();
        m.draw_states();
    });
    kxBlockEditorState* blocks = m.get_block_editor_state();
    kxObjectEditorState* objects = m.get_object_editor_state();
    EXPECT_EQ(blocks->find_world(), nullptr);
    EXPECT_EQ(objects->find_area_objects(), nullptr);

    const kxCollisionWorld* world = nullptr;
    const kxWorldAreaObjects* area = nullptr;
    for (int round = 0; round < 2; ++round) {
        kxtest::capture_stdout([&] {
            m.push_state(blocks);
            m.push_state(objects);
            m.update_states();
            m.draw_states();
        });
        ASSERT_NE(blocks->find_world(), nullptr);
        ASSERT_NE(objects->find_area_objects(), nullptr);
        if (round == 1) {
            EXPECT_EQ(blocks->find_world(), world);
            EXPECT_EQ(objects->find_area_objects(), area);
        }
        world = blocks->find_world();
        area = objects->find_area_objects();
        // the plane the block editor lays on enter is in the world it made
        EXPECT_EQ(world->container.get_block_count(), blocks->settings.plane_w * blocks->settings.plane_h);
        blocks->set_finished(true);
        objects->set_finished(true);
        kxtest::capture_stdout([&] { m.update_states(); });
    }
    // the empty intro has gone on into the play state, which the manager deletes without exit
    if (m.get_play_state()->get_world()) m.get_play_state()->exit();
}

TEST_F(ManagerRun, ResourcesWithoutAProgramStopTheStart) {
    kxtest::write_file(dir.file("resources.xml"), "<resources/>");
    kxGameStateManager m;
    bool opened = true;
    const std::string out = kxtest::capture_stdout([&] { opened = m.open(&engine); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(out, "Can't open file: " + dir.file("resources.xml") + ". Going to crash.\n");
    EXPECT_EQ(m.get_queued_count(), 0);
}

TEST_F(ManagerRun, AStopSeenAfterTheUpdateSkipsSoundDebugTextDrawAndPresent) {
    Log log;
    kxGameStateManager m;
    kxtest::capture_stdout([&] { m.open(&engine); });
    LogState q(&log, "Q");
    q.on_update = [&](int n) {
        kxDebugText::get_instance()->add_line(n == 1 ? "frame 1 %d" : (n == 2 ? "frame 2" : "frame 3"));
        if (n == 3) engine.quit();
    };
    m.push_state(&q);
    const std::string out = kxtest::capture_stdout([&] { m.run(); });
    EXPECT_EQ(q.updates, 3);
    EXPECT_EQ(engine.frames_presented, 2);
    EXPECT_EQ(engine.sound_updates, 2);
    EXPECT_EQ(engine.events_polled, 3);
    int draws = 0;
    for (const std::string& line : log) draws += line == "draw Q";
    EXPECT_EQ(draws, 2);
    // the debug text is printed as text, and not at all in the frame that stopped
    // (the play state, entered after the empty intro, prints its loading lines between them)
    ASSERT_NE(out.find("frame 1 %d\n"), std::string::npos) << out;
    EXPECT_GT(out.find("frame 2\n"), out.find("frame 1 %d\n")) << out;
    EXPECT_NE(out.find("frame 2\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("frame 3"), std::string::npos);
    EXPECT_STREQ(kxDebugText::get_instance()->get_text().get_chars(), "frame 3\n");
    kxDebugText::destroy_instance();
}

TEST_F(ManagerRun, AQuitEventStillLetsTheStatesUpdate) {
    Log log;
    kxGameStateManager m;
    kxtest::capture_stdout([&] { m.open(&engine); });
    LogState q(&log, "Q");
    m.push_state(&q);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    engine.queue_event(quit);
    kxtest::capture_stdout([&] { m.run(); });
    EXPECT_EQ(log, (Log{"enter Q", "update Q"}));
    EXPECT_EQ(engine.frames_presented, 0);
    EXPECT_EQ(engine.sound_updates, 0);
}

}  // namespace
