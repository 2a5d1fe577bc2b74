// The menu tests' fixture: small window records made in code and a 640 x 360 fake-engine screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>

#include "engine/kxGlyphTable.h"
#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "gui/kxFileWindow.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxGamepadOptionsWindow.h"
#include "gui/kxKeyboardControlsWindow.h"
#include "gui/kxMainMenuWindow.h"
#include "gui/kxMenuDispatcher.h"
#include "gui/kxCreditsWindow.h"
#include "gui/kxOptionsWindow.h"
#include "world/kxWorldDatabase.h"
#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxGlyphTables.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"

namespace kxmenu_test {

using kxtest::TestFont;

// Every argument list passed to record_launch, in call order. Being inline, it is one object
// shared by every file that includes this header, so the link test clears it before use.
inline std::vector<std::vector<std::string>> g_launched;

// Launcher for kxFolderControl::set_launcher that launches nothing. It copies the null-terminated
// argv into one vector, appends that to g_launched and reports success. For example, an argv of
// xdg-open, a URL and a null pointer is recorded as two strings.
inline bool record_launch(const char* const* argv) {
    std::vector<std::string> args;
    for (const char* const* a = argv; *a; ++a) args.push_back(*a);
    g_launched.push_back(args);
    return true;
}

// Sprites the menu fixtures name, after the test font's glyphs.
inline std::string menu_sprites() {
    // Each entry gives a name, a spot in the test font's sheet and a size. Some sizes match what
    // the tests check: "link" is 32 x 16, which the link test reads back as the button box, and
    // "sel" is 100 x 16, the same as the options window's selection_size.
    return TestFont::sprite("title", 0, 1100, 200, 48) + TestFont::sprite("mcur", 0, 1150, 12, 12) +
           TestFont::sprite("link", 20, 1150, 32, 16) + TestFont::sprite("bg", 60, 1150, 16, 16) +
           TestFont::sprite("frame", 0, 1200, 96, 64) + TestFont::sprite("sel", 100, 1200, 100, 16) +
           TestFont::sprite("bar", 0, 1300, 100, 8) + TestFont::sprite("fill", 0, 1310, 100, 8) +
           TestFont::sprite("handle", 0, 1320, 10, 14) + TestFont::sprite("handle_on", 20, 1320, 10, 14) +
           TestFont::sprite("key_up", 0, 1340, 12, 12) + TestFont::sprite("key_z", 20, 1340, 12, 12) +
           TestFont::sprite("key_c", 40, 1340, 12, 12) + TestFont::sprite("key_s", 60, 1340, 12, 12);
}

// ---- the windows' records, small and made in code ----

inline void fill_main_menu(kxGuiMainMenuData& r) {
        r.title_sprite = "title";
    r.title_position = kxPair(60, 20);
    r.link_button.sprite = "link";
    // Together with the 32 x 16 sprite, place 8 and offset (-4, -4) put the button 4 pixels in
    // from the bottom-right corner. The tests expect its box at (640 - 4 - 32, 360 - 4 - 16).
    r.link_button.place = 8;
    r.link_button.offset = kxPair(-4, -4);
    r.link_url = "https://example.com/";
    r.cursor_sprite = "mcur";
    r.background_sprite = "bg";
    // A 320 x 360 panel on the 640 x 360 screen is centred at x 160, which MainMenu::entry_point
    // assumes.
    r.panel_size = kxPair(320, 360);
    r.entry_size = kxPair(100, 16);
    r.entry_text_scale = kxFixed::from_int(1);
    const char* texts[] = {"Save game", "Resume", "New game", "Load game", "Options", "Credits", "Quit"};
    // The index order is what the tests rely on: 0 save, 1 resume, 2 new game, 3 load, 4 options,
    // 5 credits, 6 quit. Entries are 20 pixels apart, so entry 3 spans y 160 to 176.
    for (int i = 0; i < 7; ++i) {
        r.entry_positions[i] = kxPair(110, 100 + 20 * i);
        r.entry_texts[i] = texts[i];
    }
    r.version_text = "v0.1";
    r.version_scale = kxFixed::from_int(1);
    r.version_position = kxPair(4, 340);
    r.cursor_pattern.set_velocity(kxFixed::from_int(1));
    r.cursor_pattern.add_point(kxFixed::from_int(-60), kxFixed());
    // From the start point at -60, one step at velocity 1 gives the -59 that the resize test
    // reads.
    r.cursor_pattern.add_point(kxFixed::from_int(-56), kxFixed());
}

// A 400 x 300 window; slot 0 at (20, 20), the strip's slots 96 x 64 from (20, 100) every 104
// pixels; the exit button at (300, 250), 80 x 20.
inline void fill_file_window(kxGuiFileWindowData& r) {
        r.window_size = kxPair(400, 300);
    r.exit_label = "Back";
    r.exit_position = kxPair(300, 250);
    r.exit_size = kxPair(80, 20);
    r.exit_selection_sprite = "mcur";
    r.slot_size = kxPair(96, 64);
    r.slot_frame = "frame";
    r.slot_auto_position = kxPair(20, 100);
    r.slot_position = kxPair(20, 20);
    // The 96-pixel slot plus this 8-pixel gap gives the strip's 104-pixel spacing.
    r.slot_offset = kxPair(8, 0);
    r.slot_velocity = kxFixed::from_int(8);
    r.time_margins.left = 4;
    r.time_margins.top = 4;
    r.room_text.place = 6;
    r.room_text.box_size = kxPair(90, 16);
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The names are indexed by day 0 to 6 and by time of day 0 to 3, as a save's day and time
    // fields select them.
    for (int i = 0; i < 7; ++i) r.slot_time_box.day_names[i] = days[i];
    const char* times[] = {"Morning", "Day", "Evening", "Night"};
    for (int i = 0; i < 4; ++i) r.slot_time_box.time_names[i] = times[i];
}

// Rows centred on a 640 x 360 container: labels at x -100, controls at x 60, one row every 24
// pixels from y -84; selection 100 x 16.
inline void fill_options(kxGuiOptionsData& r) {
        r.window_size = kxPair(640, 360);
    r.background_sprite = "bg";
    r.selection_sprite = "sel";
    r.selection_size = kxPair(100, 16);
    r.slider_bg = "bar";
    r.slider_fg = "fill";
    r.slider_active = "handle_on";
    r.slider_inactive = "handle";
    const char* labels[] = {"Sound", "Music", "Screen", "Resolution", "Controls"};
    for (int i = 0; i < 5; ++i) {
        // The rows fall at y -84, -60, -36, -12 and 12. The edit-controls row at 36 and the back
        // row at 60 continue the same 24-pixel step.
        r.rows[i].label_position = kxPair(-100, -84 + 24 * i);
        r.rows[i].control_position = kxPair(60, -84 + 24 * i);
        r.rows[i].text = labels[i];
    }
    r.edit_controls_position = kxPair(-100, 36);
    r.edit_controls_keyboard_text = "Edit keys";
    r.edit_controls_gamepad_text = "Edit buttons";
    r.back_text = "Back";
    r.back_position = kxPair(-100, 60);
}

inline void fill_controls(kxGuiKeyboardOptionsData& k, kxGuiGamepadOptionsData& g) {
    // Both records are cast to the common base so the braced list has a single element type. The
    // loop then gives both windows the same sizes.
    for (kxGuiControlsOptionsBase* r : {static_cast<kxGuiControlsOptionsBase*>(&k),
                                        static_cast<kxGuiControlsOptionsBase*>(&g)}) {
        r->text_size = kxPair(120, 16);
        r->button_size = kxPair(40, 16);
        r->offset = kxPair(8, 2);
        r->selection_sprite = "sel";
        r->selection_size = kxPair(44, 18);
    }
    for (kxString* bind : {&k.text_bind, &g.text_bind}) *bind = "Press a key";
    for (kxString* back : {&k.text_back, &g.text_back}) *back = "Back";
    for (kxString* defaults : {&k.text_defaults, &g.text_defaults}) *defaults = "Defaults";
    // These texts and the slider sprites exist only on the gamepad record.
    g.text_error = "No gamepad connected";
    g.text_deadzone = "Dead zone";
    g.text_xy = "Swap x and y";
    g.slider_bg = "bar";
    g.slider_fg = "fill";
    g.slider_active = "handle_on";
    g.slider_inactive = "handle";
}

// A 640 x 360 screen (the fake engine's window), the GUI at divisor 1.
class MenuTest : public ::testing::Test {
protected:
    // The driver is built on engine, which is declared first and so is already constructed here.
    MenuTest() : font(8, 16, menu_sprites()), driver(engine) {}
    void SetUp() override {
        engine.init();
        kxtest::init_gui_batcher(batcher, 640, 360);
    }
    // One frame of input, then the step.
    template <class F>
    void frame(F&& step) {
        // The driver fills input for this frame before the step runs, so a step sees any key
        // change made just before it.
        driver.frame(input);
        step();
    }
    // Window pixels of a GUI point (divisor 1).
    static int px(float v) { return int(v); }
    // The characters a text shows, blanks as spaces.
    std::string text_of(const kxGuiText& t) {
        // Each glyph is mapped back to a character by comparing its sprite data with the glyph of
        // every printable character from 33 to 126. A glyph that matches none, such as a blank,
        // stays a space, and if two characters share sprite data, the later one wins.
        std::string out;
        for (int i = 0; i < t.get_char_count(); ++i) {
            char c = ' ';
            for (int k = 33; k < 127; ++k)
                if (font.glyph(char(k)) == t.get_glyph(i).sprite.sprite_data) c = char(k);
            out += c;
        }
        return out;
    }
    kxGuiContext context() {
        kxGuiContext c;
        c.batcher = &batcher;
        c.sprite_container = &font.container;
        c.font = &font.font;
        c.screen_size = kxVector2(640, 360);
        c.pixel_snap = 1;
        return c;
    }
    // The key is held for one frame and released on the next, so the step runs twice. Callers see
    // the state after the release frame.
    void press(int key, const std::function<void()>& step) {
        driver.key_down(key);
        frame(step);
        driver.key_up(key);
        frame(step);
    }

    kxFakeEngine engine;
    TestFont font;
    kxBasicBatcher batcher;
    kxtest::InputDriver driver;
    kxInputState input;
};

}  // namespace kxmenu_test
