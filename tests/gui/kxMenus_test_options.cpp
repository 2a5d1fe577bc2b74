// The options window headless: screen modes, resolutions, controls, volumes.
#include <gtest/gtest.h>

#include "kxMenuTest.h"

using namespace kxmenu_test;

namespace {

// ---- options ----

// Rows centred on the 640 x 360 container (centre 320, 180): labels at x -100, controls at x 60,
// one row every 24 pixels from y -84; selection 100 x 16.
class Options : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        record = std::make_unique<kxGuiOptionsData>();
        fill_options(*record);
        config_text = "window_w=800\nwindow_h=600\nsound=0\nmusic=0.5\n";
    }
    // Writes config_text to a temporary file and loads it with stdout captured, then sets the
    // desktop size before the window is created, because the resolution list the window offers
    // depends on the desktop. The window is laid out on a 640 x 360 GUI area.
    void build(kxPair desktop = kxPair(1920, 1080)) {
        kxtest::write_file(dir.file("CONFIG.txt"), config_text);
        kxtest::capture_stdout([&] { config.load(dir.file("CONFIG.txt").c_str()); });
        engine.set_desktop_size(desktop);
        window = std::make_unique<kxOptionsWindow>();
        window->init(record.get(), &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
    }
    // A true from_controls opens the window with ROW_EDIT_CONTROLS already selected, as
    // ControlsToggleAndEditControlsLeave checks.
    void open(bool from_controls = false) {
        engine.show_cursor(false);
        window->open(&input, from_controls);
    }
    void step() {
        frame([&] { window->step(); });
    }
    void press(int key) {
        MenuTest::press(key, [&] { window->step(); });
    }
    // Presses up, one full press per pass, until the wanted row is selected. Reaching a row below
    // the start relies on the selection wrapping.
    void to_row(int row) {
        while (window->get_selected_row() != row) press(SDLK_UP);
    }

    kxtest::TempDir dir;
    kxConfig config;
    std::string config_text;
    std::unique_ptr<kxGuiOptionsData> record;
    std::unique_ptr<kxOptionsWindow> window;
};

// A size is listed only if it is strictly smaller than the desktop on both axes. So 1920 x 1080
// leaves out 1600 x 1200 and its own size, while 2560 x 1440 keeps both. The selected index is the
// configured size: 800 x 600 is index 4, 1280 x 720 is index 3.
TEST_F(Options, ResolutionsAreStrictlySmallerThanTheDesktop) {
    struct Case {
        kxPair desktop;
        const char* config;
        std::vector<kxPair> list;
        int selected;
    } cases[] = {
        {{1920, 1080}, "window_w=800\nwindow_h=600\n", {{640, 360}, {534, 400}, {1068, 800}, {1280, 720}, {800, 600}}, 4},
        {{2560, 1440},
         "window_w=1280\nwindow_h=720\n",
         {{640, 360}, {534, 400}, {1068, 800}, {1280, 720}, {1600, 1200}, {1920, 1080}},
         3},
    };
    for (const Case& c : cases) {
        config_text = c.config;
        build(c.desktop);
        // Each message carries the desktop width, so a failure names its case.
        ASSERT_EQ(window->get_resolution_count(), int(c.list.size())) << c.desktop.x;
        for (size_t i = 0; i < c.list.size(); ++i) EXPECT_EQ(window->get_resolution(int(i)), c.list[i]) << c.desktop.x;
        EXPECT_EQ(window->get_selected_resolution(), c.selected);
        // windowed by default: the engine takes the configured size
        EXPECT_TRUE(engine.is_windowed());
        EXPECT_EQ(engine.get_window_size(), c.list[c.selected]);
    }
}

// Right cycles Fullscreen, Borderless, Windowed and back to Fullscreen, and left runs the other
// way. The resolution row stays disabled unless the mode is windowed.
TEST_F(Options, ScreenModesAndResolutionsCycle) {
    config_text += "fullscreen=on\n";
    build();
    EXPECT_TRUE(engine.is_fullscreen());
    open();
    EXPECT_EQ(text_of(window->get_screen_text()), "Fullscreen");
    EXPECT_EQ(text_of(window->get_resolution_text()), "Disabled");
    EXPECT_FALSE(window->get_resolution_text().is_enabled());
    to_row(kxOptionsWindow::ROW_RESOLUTION);
    press(SDLK_RIGHT);  // ignored while not windowed
    // Index 4 is still 800 x 600 from the config, since the right press was ignored.
    EXPECT_EQ(window->get_selected_resolution(), 4);
    EXPECT_TRUE(engine.is_fullscreen());

    // Up moves from the resolution row to the screen mode row.
    press(SDLK_UP);
    press(SDLK_RIGHT);
    EXPECT_TRUE(engine.is_borderless());
    EXPECT_TRUE(config.is_borderless());
    EXPECT_EQ(text_of(window->get_screen_text()), "Borderless");
    press(SDLK_c);  // confirm goes on too
    EXPECT_TRUE(engine.is_windowed());
    EXPECT_TRUE(config.is_windowed());
    // Going back to windowed restores the configured 800 x 600.
    EXPECT_EQ(engine.get_window_size(), kxPair(800, 600));
    EXPECT_EQ(text_of(window->get_resolution_text()), "800 x 600");
    EXPECT_TRUE(window->get_resolution_text().is_enabled());
    // From Windowed, left goes to Borderless and then Fullscreen, and a third left wraps round to
    // Windowed.
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    EXPECT_TRUE(engine.is_fullscreen());
    press(SDLK_LEFT);
    EXPECT_TRUE(engine.is_windowed());

    // right on the last resolution selects the first
    press(SDLK_DOWN);
    // Down moves back to the resolution row. Right from index 4, the last, wraps to index 0 (640 x
    // 360), and the new size goes to both the engine and the config.
    press(SDLK_RIGHT);
    EXPECT_EQ(window->get_selected_resolution(), 0);
    EXPECT_EQ(engine.get_window_size(), kxPair(640, 360));
    EXPECT_EQ(config.window_w, 640);
    EXPECT_EQ(config.window_h, 360);
    // Left from index 0 wraps to the last index, 4.
    press(SDLK_LEFT);
    EXPECT_EQ(window->get_selected_resolution(), 4);
}

// The controls row changes the label of the edit row below it: "Edit keys" for the keyboard and
// "Edit buttons" for the gamepad. Confirming the edit row leaves the window, and the leaving flag
// tells which device was chosen. Thirty steps are enough for the window to reach STATE_CLOSED.
TEST_F(Options, ControlsToggleAndEditControlsLeave) {
    build();
    open(true);
    EXPECT_EQ(window->get_selected_row(), kxOptionsWindow::ROW_EDIT_CONTROLS);
    EXPECT_EQ(text_of(window->get_controls_text()), "Keyboard");
    EXPECT_EQ(text_of(window->get_edit_controls_text()), "Edit keys");
    press(SDLK_UP);
    press(SDLK_RIGHT);
    EXPECT_EQ(text_of(window->get_controls_text()), "gamepad");
    EXPECT_EQ(text_of(window->get_edit_controls_text()), "Edit buttons");
    press(SDLK_DOWN);
    press(SDLK_c);
    EXPECT_TRUE(window->is_leaving_for_gamepad());
    open(true);
    press(SDLK_UP);
    press(SDLK_c);
    EXPECT_EQ(text_of(window->get_controls_text()), "keyboard");
    press(SDLK_DOWN);
    press(SDLK_c);
    EXPECT_TRUE(window->is_leaving_for_keyboard());
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(window->get_state(), kxOptionsWindow::STATE_CLOSED);
}

// Input is handled from the first step, even before the window has fully opened. Escape and up
// pressed in the same frame give back at once, and the up press is never applied.
TEST_F(Options, BackLeavesAtOnceEvenWhileOpening) {
    build();
    open();
    driver.key_down(SDLK_DOWN);
    step();
    EXPECT_EQ(window->get_selected_row(), kxOptionsWindow::ROW_SOUND);
    driver.key_up(SDLK_DOWN);
    driver.key_down(SDLK_ESCAPE);
    driver.key_down(SDLK_UP);
    step();
    EXPECT_TRUE(window->is_leaving_back());
    EXPECT_EQ(window->get_result(), kxOptionsWindow::RESULT_BACK);
    EXPECT_EQ(window->get_selected_row(), kxOptionsWindow::ROW_SOUND);  // no update in that frame
}

// Holding right for 20 frames drives the sound slider to 1.0. The slider shows as pressed while
// the key is held, and the value reaches the config as fixed-point 1 and the engine as a logged
// volume call.
TEST_F(Options, VolumesFollowKeysAndMouseDrags) {
    build();
    engine.set_window_size(kxPair(640, 360));  // mouse pixels are GUI pixels
    open();
    press(SDLK_DOWN);
    ASSERT_EQ(window->get_selected_row(), kxOptionsWindow::ROW_SOUND);
    driver.key_down(SDLK_RIGHT);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_FLOAT_EQ(window->get_sound_slider().get_value(), 1.0f);
    EXPECT_TRUE(window->get_sound_slider().is_pressed());
    EXPECT_EQ(config.sound, kxFixed::from_int(1));
    EXPECT_EQ(engine.sound_log().back(), "set_sound_volume 1.00");
    driver.key_up(SDLK_RIGHT);
    step();
    EXPECT_FALSE(window->get_sound_slider().is_pressed());

    // the music bar (100 wide, centred at 380, 120): grab it and drag to a quarter of the way
    const kxVector2 left = window->get_music_slider().get_left_end();
    const kxVector2 right = window->get_music_slider().get_right_end();
    const int y = px(left.y);
    driver.mouse_move(px(left.x) + 1, y);
    step();
    driver.mouse_button(true, px(left.x) + 1, y);
    step();
    const int x = px(left.x + (right.x - left.x) * 0.25f);
    driver.mouse_move(x, y);
    step();
    driver.mouse_button(false, x, y);
    step();
    // the pointer arrives in thousandths of the window
    const float expected = window->get_music_slider().get_value();
    EXPECT_NEAR(expected, (float(x) - left.x) / (right.x - left.x), 0.01);
    EXPECT_EQ(config.music, kxFixed::from_float(expected));
    char line[64];
    snprintf(line, sizeof(line), "set_music_volume %.2f", expected);
    EXPECT_EQ(engine.sound_log().back(), line);
    // Driving a slider with the mouse switches the window into mouse mode.
    EXPECT_TRUE(window->is_mouse_mode());
}

}  // namespace
