// The engine interface's own operations, the game-state base and the debug text, over the
// fake engine.
#include <gtest/gtest.h>

#include <string>

#include "engine/kxDebugText.h"
#include "engine/kxGameState.h"
#include "support/kxFakeEngine.h"

namespace {

// Ends a CaptureStdout started by the caller. The fflush pushes out any printf output still
// sitting in stdout's buffer, so it lands in the capture.
std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct ScaleCase {
    int window_w, window_h, requested;
    int scale, w, h;
};

// get_scaled_size takes the largest whole scale at which the requested height fits into the window
// height and returns the window size divided by it. For example, 720 / 360 gives scale 2 and 640 x
// 360, while 720 / 400 is 1.8, so scale 1 and the whole window. A request of 0 or less counts as
// 1, so 720 / 1 gives scale 720 and 1280 / 720 and 720 / 720 give a 1 x 1 size.
TEST(Engine, ScaledSize) {
    const ScaleCase cases[] = {
        {1280, 720, 360, 2, 640, 360},
        {1920, 1080, 360, 3, 640, 360},
        {1280, 720, 400, 1, 1280, 720},   // 1.8 rounds down
        {640, 300, 360, 1, 640, 300},     // lower than requested: scale 1, whole window
        {1280, 720, 0, 720, 1, 1},        // a height of 0 counts as 1
        {1280, 720, -5, 720, 1, 1},
    };
    for (const ScaleCase& c : cases) {
        kxFakeEngine engine(kxPair(c.window_w, c.window_h));
        // Seeded with -1 so the check proves the call writes the scale out.
        int scale = -1;
        EXPECT_EQ(engine.get_scaled_size(scale, c.requested), kxPair(c.w, c.h)) << c.requested;
        EXPECT_EQ(scale, c.scale) << c.requested;
    }
}

// On the fake engine, init makes the engine the global p_engine, exposes its binary file and turns
// relative mouse mode off. Destroying the engine clears p_engine again.
TEST(Engine, InitSetsTheGlobalPointerAndTheBinaryFile) {
    {
        kxFakeEngine engine;
        EXPECT_EQ(engine.get_binary_file(), nullptr);
        EXPECT_TRUE(engine.is_relative_mouse_mode());
        engine.init();
        EXPECT_EQ(p_engine, &engine);
        EXPECT_EQ(engine.get_binary_file(), &engine.file());
        EXPECT_FALSE(engine.is_relative_mouse_mode());
        EXPECT_TRUE(engine.is_cursor_shown());
        EXPECT_TRUE(engine.is_windowed());
        EXPECT_TRUE(engine.set_fullscreen());
        EXPECT_TRUE(engine.is_fullscreen());
    }
    EXPECT_EQ(p_engine, nullptr);  // a deleted engine does not stay reachable
}

// The slot index is checked, so -1, 4 and 1000 give null. get_connected_gamepad(n) counts only
// connected slots: with just slot 2 connected, n = 0 finds slot 2 and n = 1 finds nothing.
TEST(Engine, GamepadSlotsOutsideZeroToThreeAreNull) {
    kxFakeEngine engine;
    for (int i : {-1, 4, 1000}) EXPECT_EQ(engine.get_gamepad(i), nullptr) << i;
    EXPECT_NE(engine.get_gamepad(3), nullptr);
    EXPECT_EQ(engine.get_connected_gamepad(0), nullptr);
    engine.pad(2).set_connected(true);
    EXPECT_EQ(engine.get_connected_gamepad(0), &engine.pad(2));
    EXPECT_EQ(engine.get_connected_gamepad(1), nullptr);
}

// The interface keeps the same image pool rules: 8 images lent in order, a ninth refused with one
// line, then the first free slot handed back.
TEST(Engine, ImagesHandedOutInOrderThenTheFirstFree) {
    kxFakeEngine engine;
    kxImage* images[8];
    for (kxImage*& image : images) image = engine.new_image();
    testing::internal::CaptureStdout();
    EXPECT_EQ(engine.new_image(), nullptr);
    EXPECT_EQ(captured(), "Error kxEngineSDL: Can't get free image\n");
    images[5]->release();
    EXPECT_EQ(engine.new_image(), images[5]);
    engine.release_images();
    EXPECT_EQ(engine.new_image(), images[0]);
}

class Menu : public kxGameState {
public:
    Menu() { set_name("menu"); }
};

// The base state starts with the name "Default", and its enter, update, draw and exit hooks can
// all be called on it directly.
TEST(GameState, StartsAsDefaultNeitherSuspendedNorFinished) {
    kxGameState s;
    EXPECT_STREQ(s.get_name(), "Default");
    EXPECT_FALSE(s.is_suspended());
    EXPECT_FALSE(s.is_finished());
    s.enter();
    s.update();
    s.draw();
    s.exit();
    s.set_finished(true);
    s.set_suspended(true);
    EXPECT_TRUE(s.is_finished());
    EXPECT_TRUE(s.is_suspended());
    Menu m;
    EXPECT_TRUE(s < m);  // "Default" before "menu": capitals first
}

// kxDebugText is a single shared instance. Destroying it before and after each test keeps one
// test's text and ticks out of the next. init runs first, making the fake engine the global one
// before the instance is created.
class DebugTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxDebugText::destroy_instance();
        engine.init();
        text = kxDebugText::get_instance();
    }
    void TearDown() override { kxDebugText::destroy_instance(); }
    kxFakeEngine engine;
    kxDebugText* text = nullptr;
};

// Lines are printed as plain text, never used as a format, so "%" sequences come out unchanged.
// Flushing an empty text prints nothing, and each flush empties the text, so the second flush in a
// row adds nothing.
TEST_F(DebugTextTest, FlushPrintsTheTextAsTextAndEmptiesIt) {
    testing::internal::CaptureStdout();
    text->flush();
    text->add_line("100% done %s %d");
    text->add_line("second");
    text->flush();
    text->flush();
    EXPECT_EQ(captured(), "100% done %s %d\nsecond\n");
    EXPECT_STREQ(text->get_text().get_chars(), "");
}

// Elapsed time is the current tick minus the last lap. At 5000 the previous lap is still 0, so
// elapsed reads 5000 until lap_ticks moves the lap up. add_lap then writes the 12 ticks since that
// lap under its label, and after 3 more ticks and another lap, add_ticks writes those 3.
TEST_F(DebugTextTest, TicksAndLaps) {
    EXPECT_EQ(text->get_elapsed(), 0);
    engine.set_ticks(5000);
    text->start_ticks();
    EXPECT_EQ(text->get_elapsed(), 5000);  // previous tick is still 0
    text->lap_ticks();
    EXPECT_EQ(text->get_elapsed(), 0);
    engine.advance_ticks(12);
    text->add_lap("path");
    engine.advance_ticks(3);
    text->lap_ticks();
    text->add_ticks();
    EXPECT_STREQ(text->get_text().get_chars(), "Ticks for path: 12\nTicks: 3\n");
    EXPECT_EQ(kxDebugText::get_instance(), text);
}

}  // namespace
