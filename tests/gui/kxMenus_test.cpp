// The menu windows headless, with the fake engine and the input driver: the main menu's key,
// pad and pointer modes, its link button, and (further down) the other windows of the menu.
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
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::TestFont;

std::vector<std::vector<std::string>> g_launched;

bool record_launch(const char* const* argv) {
    std::vector<std::string> args;
    for (const char* const* a = argv; *a; ++a) args.push_back(*a);
    g_launched.push_back(args);
    return true;
}

// Sprites the menu fixtures name, after the test font's glyphs.
std::string menu_sprites() {
    return TestFont::sprite("title", 0, 1100, 200, 48) + TestFont::sprite("mcur", 0, 1150, 12, 12) +
           TestFont::sprite("link", 20, 1150, 32, 16) + TestFont::sprite("bg", 60, 1150, 16, 16) +
           TestFont::sprite("frame", 0, 1200, 96, 64) + TestFont::sprite("sel", 100, 1200, 100, 16) +
           TestFont::sprite("bar", 0, 1300, 100, 8) + TestFont::sprite("fill", 0, 1310, 100, 8) +
           TestFont::sprite("handle", 0, 1320, 10, 14) + TestFont::sprite("handle_on", 20, 1320, 10, 14) +
           TestFont::sprite("key_up", 0, 1340, 12, 12) + TestFont::sprite("key_z", 20, 1340, 12, 12) +
           TestFont::sprite("key_c", 40, 1340, 12, 12) + TestFont::sprite("key_s", 60, 1340, 12, 12);
}

// ---- the windows' records, small and made in code ----

void fill_main_menu(kxGuiMainMenuData& r) {
        r.title_sprite = "title";
    r.title_position = kxPair(60, 20);
    r.link_button.sprite = "link";
    r.link_button.place = 8;
    r.link_button.offset = kxPair(-4, -4);
    r.link_url = "https://example.com/";
    r.cursor_sprite = "mcur";
    r.background_sprite = "bg";
    r.panel_size = kxPair(320, 360);
    r.entry_size = kxPair(100, 16);
    r.entry_text_scale = kxFixed::from_int(1);
    const char* texts[] = {"Save game", "Resume", "New game", "Load game", "Options", "Credits", "Quit"};
    for (int i = 0; i < 7; ++i) {
        r.entry_positions[i] = kxPair(110, 100 + 20 * i);
        r.entry_texts[i] = texts[i];
    }
    r.version_text = "v0.1";
    r.version_scale = kxFixed::from_int(1);
    r.version_position = kxPair(4, 340);
    r.cursor_pattern.set_velocity(kxFixed::from_int(1));
    r.cursor_pattern.add_point(kxFixed::from_int(-60), kxFixed());
    r.cursor_pattern.add_point(kxFixed::from_int(-56), kxFixed());
}

// A 400 x 300 window; slot 0 at (20, 20), the strip's slots 96 x 64 from (20, 100) every 104
// pixels; the exit button at (300, 250), 80 x 20.
void fill_file_window(kxGuiFileWindowData& r) {
        r.window_size = kxPair(400, 300);
    r.exit_label = "Back";
    r.exit_position = kxPair(300, 250);
    r.exit_size = kxPair(80, 20);
    r.exit_selection_sprite = "mcur";
    r.slot_size = kxPair(96, 64);
    r.slot_frame = "frame";
    r.slot_auto_position = kxPair(20, 100);
    r.slot_position = kxPair(20, 20);
    r.slot_offset = kxPair(8, 0);
    r.slot_velocity = kxFixed::from_int(8);
    r.time_margins.left = 4;
    r.time_margins.top = 4;
    r.room_text.place = 6;
    r.room_text.box_size = kxPair(90, 16);
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) r.slot_time_box.day_names[i] = days[i];
    const char* times[] = {"Morning", "Day", "Evening", "Night"};
    for (int i = 0; i < 4; ++i) r.slot_time_box.time_names[i] = times[i];
}

// Rows centred on a 640 x 360 container: labels at x -100, controls at x 60, one row every 24
// pixels from y -84; selection 100 x 16.
void fill_options(kxGuiOptionsData& r) {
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

void fill_controls(kxGuiKeyboardOptionsData& k, kxGuiGamepadOptionsData& g) {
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
    MenuTest() : font(8, 16, menu_sprites()), driver(engine) {}
    void SetUp() override {
        engine.init();
        kxtest::init_gui_batcher(batcher, 640, 360);
    }
    // One frame of input, then the step.
    template <class F>
    void frame(F&& step) {
        driver.frame(input);
        step();
    }
    // Window pixels of a GUI point (divisor 1).
    static int px(float v) { return int(v); }
    // The characters a text shows, blanks as spaces.
    std::string text_of(const kxGuiText& t) {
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

// ---- main menu ----

class MainMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        record = std::make_unique<kxGuiMainMenuData>();
        fill_main_menu(*record);
        menu = std::make_unique<kxMainMenuWindow>();
        menu->init(record.get(), &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
    }
    void open(bool resume, bool save, bool cursor_shown = false) {
        engine.show_cursor(cursor_shown);
        menu->open(&input, resume, save);
    }
    void step() {
        frame([&] { menu->update(); });
    }
    void press(int key) {
        MenuTest::press(key, [&] { menu->update(); });
    }
    // Screen centre of an entry (panel at x 160).
    kxPair entry_point(int i) const { return kxPair(160 + 110 + 50, 100 + 20 * i + 8); }

    std::unique_ptr<kxGuiMainMenuData> record;
    std::unique_ptr<kxMainMenuWindow> menu;
};

TEST_F(MainMenu, KeyMovesWalkTheShownEntries) {
    enum { D = 1, U = -1 };
    struct Case {
        const char* name;
        bool resume, save;
        int first;
        std::vector<int> moves;
        std::vector<int> expected;
    } cases[] = {
        {"title", false, false, 2, {U, D, D, D, D, D, D}, {6, 2, 3, 4, 5, 6, 2}},
        {"resume only", true, false, 1, {U, D, U, U}, {6, 1, 6, 5}},
        {"pause", true, true, 1, {U, U, D, D, U}, {0, 6, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        menu->init(record.get(), &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
        open(c.resume, c.save);
        EXPECT_EQ(menu->get_selected(), c.first) << c.name;
        EXPECT_EQ(menu->get_cursor_entry(), c.first) << c.name;
        for (size_t i = 0; i < c.moves.size(); ++i) {
            press(c.moves[i] == D ? SDLK_DOWN : SDLK_UP);
            EXPECT_EQ(menu->get_selected(), c.expected[i]) << c.name << " move " << i;
            EXPECT_EQ(menu->get_cursor_entry(), c.expected[i]) << c.name << " move " << i;
        }
        // hidden entries are off the tree
        EXPECT_EQ(menu->get_entry(0).get_parent() != nullptr, c.save) << c.name;
        EXPECT_EQ(menu->get_entry(1).get_parent() != nullptr, c.resume) << c.name;
        EXPECT_FALSE(menu->is_closing());
    }
}

TEST_F(MainMenu, BackSelectsQuitAndConfirmingQuitByKeyStopsTheEngine) {
    open(false, false);
    press(SDLK_ESCAPE);
    EXPECT_EQ(menu->get_selected(), 6);
    EXPECT_FALSE(menu->is_closing());
    EXPECT_TRUE(engine.is_running());
    press(SDLK_c);  // menu_a
    EXPECT_TRUE(menu->is_closing());
    EXPECT_TRUE(menu->chose_entry(6));
    EXPECT_FALSE(engine.is_running());
}

TEST_F(MainMenu, OpeningAndClosingTakeThirtyFrames) {
    open(true, true);
    for (int i = 0; i < 29; ++i) step();
    EXPECT_EQ(menu->get_state(), kxMainMenuWindow::STATE_OPENING);
    step();
    EXPECT_EQ(menu->get_state(), kxMainMenuWindow::STATE_OPEN);
    driver.key_down(SDLK_RETURN);  // start confirms resume
    step();
    EXPECT_TRUE(menu->is_closing());
    EXPECT_TRUE(menu->chose_entry(1));
    driver.key_up(SDLK_RETURN);
    for (int i = 0; i < 29; ++i) step();
    EXPECT_EQ(menu->get_state(), kxMainMenuWindow::STATE_CLOSING);
    step();
    EXPECT_EQ(menu->get_state(), kxMainMenuWindow::STATE_CLOSED);
    EXPECT_TRUE(engine.is_running());
}

TEST_F(MainMenu, PointerSelectsByHoverAndConfirmsOnRelease) {
    open(false, false, true);
    EXPECT_TRUE(menu->is_pointer_mode());
    EXPECT_EQ(menu->get_cursor_entry(), -1);
    // hovering load game selects it and shows the cursor picture under it
    kxPair p = entry_point(3);
    driver.mouse_move(p.x, p.y);
    step();
    EXPECT_EQ(menu->get_selected(), 3);
    EXPECT_EQ(menu->get_cursor_entry(), 3);
    // the hidden save and resume entries are never hit
    p = entry_point(0);
    driver.mouse_move(p.x, p.y);
    step();
    EXPECT_EQ(menu->get_cursor_entry(), -1);
    EXPECT_EQ(menu->get_selected(), 3);
    // a release over no entry confirms nothing
    driver.mouse_button(true, p.x, p.y);
    step();
    driver.mouse_button(false, p.x, p.y);
    step();
    EXPECT_FALSE(menu->is_closing());
    EXPECT_EQ(menu->get_cursor_entry(), -1);
    // the first key after the mouse only brings the cursor back
    press(SDLK_DOWN);
    EXPECT_FALSE(menu->is_pointer_mode());
    EXPECT_EQ(menu->get_selected(), 3);
    EXPECT_EQ(menu->get_cursor_entry(), 3);
    press(SDLK_DOWN);
    EXPECT_EQ(menu->get_selected(), 4);
    // quit confirmed by the mouse only reports it
    p = entry_point(6);
    driver.mouse_move(p.x, p.y);
    step();
    driver.mouse_button(true, p.x, p.y);
    step();
    driver.mouse_button(false, p.x, p.y);
    step();
    EXPECT_TRUE(menu->is_closing());
    EXPECT_TRUE(menu->chose_entry(6));
    EXPECT_TRUE(engine.is_running());
}

TEST_F(MainMenu, LinkButtonOpensOnlyWebAddressesAfterOpening) {
    kxFolderControl::set_launcher(record_launch);
    g_launched.clear();
    open(false, false, true);
    const kxRect box = menu->get_link_button().get_box();
    EXPECT_EQ(box, kxRect(640 - 4 - 32, 360 - 4 - 16, 32, 16));
    const int x = px(box.x + 8), y = px(box.y + 8);
    auto click = [&] {
        driver.mouse_button(true, x, y);
        step();
        driver.mouse_button(false, x, y);
        step();
    };
    driver.mouse_move(x, y);
    step();
    click();  // while opening
    EXPECT_FALSE(menu->is_link_clicked());
    while (menu->get_state() == kxMainMenuWindow::STATE_OPENING) step();
    click();
    EXPECT_TRUE(menu->is_link_clicked());
    EXPECT_FALSE(menu->is_closing());
    EXPECT_EQ(kxtest::capture_stdout([&] { menu->open_link(); }), "");
    EXPECT_FALSE(menu->is_link_clicked());
    ASSERT_EQ(g_launched.size(), 1u);
    EXPECT_EQ(g_launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/"}));

    record->link_url = "file:///etc/passwd";
    EXPECT_EQ(kxtest::capture_stdout([&] { menu->open_link(); }),
              "Error open_with_shell: only http:// and https:// addresses are opened: file:///etc/passwd\n");
    EXPECT_EQ(g_launched.size(), 1u);
    kxFolderControl::set_launcher(nullptr);
}

TEST_F(MainMenu, ResizeKeepsHiddenEntriesInStep) {
    open(false, false);
    menu->resize(kxVector2(1000, 300), 2);
    EXPECT_EQ(menu->get_entry(0).get_pixel_snap(), 2);
    EXPECT_EQ(menu->get_entry_text(1).get_pixel_snap(), 2);
    EXPECT_EQ(menu->get_link_button().get_box(), kxRect(1000 - 4 - 32, 300 - 4 - 16, 32, 16));
    // the panel stays centred
    EXPECT_EQ(menu->get_entry(2).get_box(), kxRect(500 - 160 + 110, 150 - 180 + 140, 100, 16));
    // the cursor picture's centre follows the pattern, left of the entry
    step();
    EXPECT_FLOAT_EQ(menu->get_cursor().get_transform(false).position.x, -59);
}

// ---- file window ----

// A 400 x 300 window centred on the screen (top-left 120, 30); slot 0 at (20, 20), the strip's
// slots 96 x 64 from (20, 100) every 104 pixels; the exit button at (300, 250), 80 x 20. The
// world lists room 1 "Street".
class FileWindow : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        folders.set_base_folder(dir.path().c_str());
        kxtest::write_file(dir.file("world.xml"),
                           "<world><areas><area id=\"0\" name=\"town\"><rooms><room id=\"1\" name=\"Street\" "
                           "file=\"street.tmx\"/></rooms></area></areas></world>");
        kxtest::capture_stdout([&] { db->load_xml(); });
        progress->attach(db.get(), &events);
        progress->reset();
        progress->set_room_id(1);
        record = std::make_unique<kxGuiFileWindowData>();
        fill_file_window(*record);
        build();
    }
    void build() {
        window = std::make_unique<kxFileWindow>();
        window->init(record.get(), context());
        window->set_slot_list(progress.get());
    }
    // The first six ints of a save file: version, timer, room, hearts, time of day, day.
    void write_header(int slot, int timer, int room, int time, int day) {
        std::filesystem::create_directories(dir.file("Savedata"));
        const int32_t v[6] = {1, timer, room, 3, time, day};
        kxtest::write_file(dir.file("Savedata/save_" + std::to_string(slot) + ".bin"),
                           std::string(reinterpret_cast<const char*>(v), sizeof(v)));
    }
    void open(bool load) {
        engine.show_cursor(false);
        // empty slots say they cannot be read
        kxtest::capture_stdout([&] { window->open(load, &input); });
    }
    void step() {
        frame([&] { window->update(); });
    }
    void press(int key) {
        MenuTest::press(key, [&] { window->update(); });
    }
    void release_at(kxPair p) {
        driver.mouse_button(true, p.x, p.y);
        step();
        driver.mouse_button(false, p.x, p.y);
        step();
    }
    // Screen centre of a strip slot while the strip rests on slot 1.
    static kxPair strip_slot_point(int i) { return kxPair(120 + 20 + (i - 1) * 104 + 48, 30 + 100 + 32); }

    kxtest::TempDir dir;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> db{new kxWorldDatabase()};
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
    std::unique_ptr<kxGuiFileWindowData> record;
    std::unique_ptr<kxFileWindow> window;
};

TEST_F(FileWindow, LoadModeShowsHeadersAndTakesOnlyUsedSlots) {
    write_header(1, 223261, 1, 2, 10);
    write_header(2, 0, 1, 0, 0);
    write_header(5, 60, 99, 7, -1);
    engine.show_cursor(false);
    const std::string out = kxtest::capture_stdout([&] { window->open(true, &input); });
    EXPECT_NE(out.find("Error: cant find room name for:99\nError: can't find room name for id: 99\n"), std::string::npos)
        << out;
    struct Case {
        int slot;
        const char* time;
        const char* room;
        const char* free;
        int day, time_of_day;
        bool enabled;
    } cases[] = {
        {1, "1:02:01", "Street", "", 3, 2, true},
        {2, "0:00:00", "Street", "", 0, 0, true},
        {3, "", "", "Free", 0, 0, false},
        {5, "0:00:01", "", "", 6, 3, true},  // weekday wrapped, time clamped by the panel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(window->get_time_text(c.slot)), c.time) << c.slot;
        EXPECT_EQ(text_of(window->get_room_text(c.slot)), c.room) << c.slot;
        EXPECT_EQ(text_of(window->get_free_text(c.slot)), c.free) << c.slot;
        EXPECT_EQ(window->get_panel(c.slot).get_shown_day(), c.day) << c.slot;
        EXPECT_EQ(window->get_panel(c.slot).get_shown_time(), c.time_of_day) << c.slot;
        EXPECT_EQ(window->get_slot(c.slot).is_enabled(), c.enabled) << c.slot;
    }
    EXPECT_TRUE(window->get_panel(3).get_background().is_hidden());
    // an unknown room keeps the last room text
    window->get_slot_list().headers[1].room_id = 99;
    kxtest::capture_stdout([&] { window->refresh_slot(1); });
    EXPECT_EQ(text_of(window->get_room_text(1)), "Street");

    // the focus ring: exit, slot 0, strip, exit
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_EXIT);
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_exit_button());
    press(SDLK_DOWN);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_SLOT_0);
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_slot(0));
    press(SDLK_c);  // slot 0 is empty
    EXPECT_FALSE(window->is_closing());
    press(SDLK_DOWN);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_STRIP);
    press(SDLK_DOWN);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_EXIT);
    press(SDLK_UP);
    press(SDLK_RIGHT);
    press(SDLK_RIGHT);
    EXPECT_EQ(window->get_strip_selection(), 3);
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_slot(3));
    EXPECT_FLOAT_EQ(window->get_strip_x(), -208);  // buttons jump the strip
    press(SDLK_c);  // the empty slot 3 does nothing
    EXPECT_FALSE(window->is_closing());
    press(SDLK_LEFT);
    press(SDLK_c);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), 2);
    step();
    EXPECT_EQ(window->get_closing_counter(), 1);

    // focus and selection survive reopening; back leaves without a choice
    open(true);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_STRIP);
    EXPECT_EQ(window->get_strip_selection(), 2);
    press(SDLK_ESCAPE);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), -1);
}

TEST_F(FileWindow, SaveModeWritesTheSlotAndKeepsItsViewWhenTheWriteFails) {
    open(false);
    EXPECT_EQ(window->get_slot(0).get_parent(), nullptr);
    EXPECT_TRUE(window->get_slot(4).is_enabled());  // empty slots are open for saving
    // up and down move between the exit button and the strip only
    press(SDLK_UP);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_STRIP);
    press(SDLK_UP);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_EXIT);
    press(SDLK_DOWN);
    for (int i = 0; i < 3; ++i) press(SDLK_RIGHT);
    progress->set_day(9);
    progress->set_time(1);
    for (int i = 0; i < 120; ++i) progress->update();
    press(SDLK_c);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("Savedata/save_4.bin")));
    EXPECT_FALSE(window->is_closing());
    EXPECT_EQ(text_of(window->get_time_text(4)), "0:00:02");
    EXPECT_EQ(text_of(window->get_room_text(4)), "Street");
    EXPECT_EQ(text_of(window->get_free_text(4)), "");
    EXPECT_EQ(window->get_panel(4).get_shown_day(), 2);
    EXPECT_EQ(window->get_panel(4).get_shown_time(), 1);

    // the save folder becomes a plain file: the next save cannot be written
    std::filesystem::remove_all(dir.file("Savedata"));
    kxtest::write_file(dir.file("Savedata"), "not a folder");
    for (int i = 0; i < 600; ++i) progress->update();
    progress->set_day(10);
    progress->set_time(3);
    driver.key_down(SDLK_c);
    const std::string out = kxtest::capture_stdout([&] { step(); });
    driver.key_up(SDLK_c);
    step();
    EXPECT_NE(out.find("error, cant write : "), std::string::npos) << out;
    EXPECT_EQ(text_of(window->get_time_text(4)), "0:00:02");
    EXPECT_EQ(window->get_panel(4).get_shown_day(), 2);
    EXPECT_EQ(window->get_panel(4).get_shown_time(), 1);
    EXPECT_TRUE(window->get_slot_list().headers[4].valid);
    EXPECT_EQ(window->get_slot_list().headers[4].timer, 120);
    EXPECT_FALSE(window->is_closing());
    EXPECT_FALSE(window->is_load_mode());
    EXPECT_EQ(window->get_selected_slot(), -1);
    press(SDLK_ESCAPE);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), -1);
}

TEST_F(FileWindow, AutosaveRefreshesSlotZeroOnOpening) {
    open(true);
    EXPECT_EQ(text_of(window->get_free_text(0)), "Free");
    for (int i = 0; i < 60; ++i) progress->update();
    progress->set_autosaved(true);
    open(true);
    EXPECT_FALSE(progress->is_autosaved());
    EXPECT_EQ(text_of(window->get_time_text(0)), "0:00:01");
    EXPECT_TRUE(window->get_slot(0).is_enabled());
}

TEST_F(FileWindow, DraggedStripStopsAThirdPastSlotOneAndSettlesAtTheSlotVelocity) {
    struct Case {
        int velocity;
        std::vector<float> settle;
    } cases[] = {
        {8, {24, 16, 8, 0}},
        {0, {0}},  // no velocity: jumps and rests
        {-3, {0}},
    };
    for (const Case& c : cases) {
        record->slot_velocity = kxFixed::from_int(c.velocity);
        build();
        open(true);
        driver.mouse_button(true, 150, 150);
        step();
        for (int x = 200; x <= 500; x += 100) {
            driver.mouse_move(x, 150);
            step();
        }
        EXPECT_FLOAT_EQ(window->get_strip_x(), 32) << c.velocity;  // round(96 / 3)
        EXPECT_EQ(window->get_resting_slot(), -1);
        driver.mouse_button(false, 500, 150);
        for (size_t i = 0; i < c.settle.size(); ++i) {
            step();
            EXPECT_FLOAT_EQ(window->get_strip_x(), c.settle[i]) << c.velocity << " frame " << i;
            EXPECT_EQ(window->get_resting_slot(), i + 1 == c.settle.size() ? 1 : -1) << c.velocity;
        }
        // drags far left stop a third of a slot past slot 9
        for (int i = 0; i < 3; ++i) {
            driver.mouse_move(540, 150);
            step();
            driver.mouse_button(true, 540, 150);
            step();
            driver.mouse_move(141, 150);
            step();
            if (i < 2) driver.mouse_button(false, 141, 150);
        }
        EXPECT_FLOAT_EQ(window->get_strip_x(), -8 * 104 - 32) << c.velocity;
        driver.mouse_button(false, 141, 150);
        for (int i = 0; i < 10; ++i) step();
        EXPECT_EQ(window->get_resting_slot(), 9) << c.velocity;
    }
}

TEST_F(FileWindow, StripWithoutAStepStaysOnTheSelection) {
    record->slot_size = kxPair(0, 64);
    record->slot_offset = kxPair(0, 0);
    build();
    open(true);
    press(SDLK_DOWN);
    press(SDLK_DOWN);
    press(SDLK_RIGHT);
    EXPECT_EQ(window->get_strip_selection(), 2);
    driver.mouse_button(true, 150, 150);
    step();
    driver.mouse_move(400, 150);
    step();
    EXPECT_FLOAT_EQ(window->get_strip_x(), 0);
    EXPECT_EQ(window->get_resting_slot(), 2);
}

TEST_F(FileWindow, MouseTakesTheRestingSlotAndItsNeighbours) {
    write_header(2, 60, 1, 0, 0);
    write_header(3, 60, 1, 0, 0);
    open(true);
    // slot 3 is not a neighbour of the resting slot 1: nothing under the pointer
    kxPair p = strip_slot_point(3);
    driver.mouse_move(p.x, p.y);
    step();
    EXPECT_EQ(window->get_cursor().get_parent(), nullptr);
    release_at(p);
    EXPECT_FALSE(window->is_closing());
    p = strip_slot_point(2);
    driver.mouse_move(p.x, p.y);
    step();
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_slot(2));
    release_at(p);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), 2);
}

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
    void build(kxPair desktop = kxPair(1920, 1080)) {
        kxtest::write_file(dir.file("CONFIG.txt"), config_text);
        kxtest::capture_stdout([&] { config.load(dir.file("CONFIG.txt").c_str()); });
        engine.set_desktop_size(desktop);
        window = std::make_unique<kxOptionsWindow>();
        window->init(record.get(), &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
    }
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
    void to_row(int row) {
        while (window->get_selected_row() != row) press(SDLK_UP);
    }

    kxtest::TempDir dir;
    kxConfig config;
    std::string config_text;
    std::unique_ptr<kxGuiOptionsData> record;
    std::unique_ptr<kxOptionsWindow> window;
};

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
        ASSERT_EQ(window->get_resolution_count(), int(c.list.size())) << c.desktop.x;
        for (size_t i = 0; i < c.list.size(); ++i) EXPECT_EQ(window->get_resolution(int(i)), c.list[i]) << c.desktop.x;
        EXPECT_EQ(window->get_selected_resolution(), c.selected);
        // windowed by default: the engine takes the configured size
        EXPECT_TRUE(engine.is_windowed());
        EXPECT_EQ(engine.get_window_size(), c.list[c.selected]);
    }
}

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
    EXPECT_EQ(window->get_selected_resolution(), 4);
    EXPECT_TRUE(engine.is_fullscreen());

    press(SDLK_UP);
    press(SDLK_RIGHT);
    EXPECT_TRUE(engine.is_borderless());
    EXPECT_TRUE(config.is_borderless());
    EXPECT_EQ(text_of(window->get_screen_text()), "Borderless");
    press(SDLK_c);  // confirm goes on too
    EXPECT_TRUE(engine.is_windowed());
    EXPECT_TRUE(config.is_windowed());
    EXPECT_EQ(engine.get_window_size(), kxPair(800, 600));
    EXPECT_EQ(text_of(window->get_resolution_text()), "800 x 600");
    EXPECT_TRUE(window->get_resolution_text().is_enabled());
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    EXPECT_TRUE(engine.is_fullscreen());
    press(SDLK_LEFT);
    EXPECT_TRUE(engine.is_windowed());

    // right on the last resolution selects the first
    press(SDLK_DOWN);
    press(SDLK_RIGHT);
    EXPECT_EQ(window->get_selected_resolution(), 0);
    EXPECT_EQ(engine.get_window_size(), kxPair(640, 360));
    EXPECT_EQ(config.window_w, 640);
    EXPECT_EQ(config.window_h, 360);
    press(SDLK_LEFT);
    EXPECT_EQ(window->get_selected_resolution(), 4);
}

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
    EXPECT_TRUE(window->is_mouse_mode());
}

// ---- keyboard controls and gamepad options ----

// Every key but F and Esc has a glyph; every pad button but the guide.
class Controls : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int k = 0; k < KX_KEY_COUNT; ++k) {
            if (k == KX_KEY_F || k == KX_KEY_ESC) continue;
            kxKeyGlyph& g = keys.entries[keys.count++];
            g.code = kxKeyCode(k);
            g.sprite_name = k == KX_KEY_UP ? "key_up" : "key_c";
        }
        for (int b = 0; b < KX_BUTTON_GUIDE; ++b) {
            kxButtonGlyph& g = buttons.entries[buttons.count++];
            g.code = kxButtonNumber(b);
            g.sprite_name = "key_s";
        }
        fill_controls(key_record, pad_record);
        engine.show_cursor(false);
    }
    // One frame in which the pad's button goes down (or only up with -1 after a press).
    void pad_frame(int down, int up, const std::function<void()>& step) {
        engine.poll_events();
        if (up >= 0) engine.pad(0).release_button(up);
        if (down >= 0) engine.pad(0).press_button(down);
        driver.fill(input);
        step();
    }

    kxConfig config;
    kxKeyGlyphTable keys;
    kxButtonGlyphTable buttons;
    kxGuiKeyboardOptionsData key_record;
    kxGuiGamepadOptionsData pad_record;
};

TEST_F(Controls, KeyboardRebindsSwapsAndRestoresDefaults) {
    auto window = std::make_unique<kxKeyboardControlsWindow>();
    window->init(&key_record, &keys, context());
    EXPECT_TRUE(window->is_closed());
    window->open(&input);
    auto step = [&] { window->update(); };
    frame(step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(window->get_navigator().get_selected(), &window->get_back_box());
    EXPECT_EQ(text_of(window->get_label(11)), "drop object");

    // the grid: back, defaults, row 11; right to the column of rows 12 to 15
    struct Move {
        int key;
        const kxGuiElement* expected;
    } moves[] = {{SDLK_UP, &window->get_defaults_box()}, {SDLK_UP, &window->get_box(11)},
                 {SDLK_RIGHT, &window->get_box(15)},     {SDLK_UP, &window->get_box(14)},
                 {SDLK_LEFT, &window->get_box(10)},      {SDLK_UP, &window->get_box(9)},
                 {SDLK_UP, &window->get_box(8)}};
    for (const Move& m : moves) {
        press(m.key, step);
        EXPECT_EQ(window->get_navigator().get_selected(), m.expected) << m.key;
    }
    // jump takes the key run holds; run gets jump's old key
    press(SDLK_c, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    EXPECT_EQ(window->get_prompt().get_parent(), &window->get_box(8));
    EXPECT_TRUE(window->get_glyph(8).is_hidden());
    EXPECT_TRUE(window->get_highlight().is_hidden());
    // keys that cannot be bound are refused on the line under the boxes, and the wait goes on
    EXPECT_EQ(window->get_refusal().get_parent(), nullptr);
    for (int sdl_key : {SDLK_f,           // no glyph
                        SDLK_F5,          // a glyph here, but named "undefined", which reads back as another key
                        SDLK_CAPSLOCK,    // no key code
                        SDLK_ESCAPE}) {   // back is not taken while waiting, and has no glyph here
        press(sdl_key, step);
        EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING) << sdl_key;
        EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_A), KX_KEY_S) << sdl_key;
        EXPECT_EQ(window->get_refusal().get_parent(), window->get_back_box().get_parent()) << sdl_key;
        EXPECT_EQ(text_of(window->get_refusal()), kxControlsWindowBase::refusal_text);
    }
    press(SDLK_d, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_A), KX_KEY_D);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_X), KX_KEY_S);
    EXPECT_EQ(window->get_prompt().get_parent(), nullptr);
    EXPECT_EQ(window->get_refusal().get_parent(), nullptr);
    EXPECT_FALSE(window->get_glyph(8).is_hidden());
    EXPECT_FALSE(window->get_highlight().is_hidden());

    // the key of back itself: l, which held z, gets escape
    press(SDLK_UP, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_box(7));
    press(SDLK_c, step);
    press(SDLK_z, step);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_BACK), KX_KEY_Z);
    EXPECT_EQ(config.key_bindings.get_key(KX_KEY_ACTION_L), KX_KEY_ESC);
    EXPECT_STREQ(window->get_glyph(0).get_sprite().sprite_data->get_name(), "key_up");

    // the defaults box restores all sixteen
    for (int i = 0; i < 5; ++i) press(SDLK_DOWN, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_defaults_box());
    press(SDLK_c, step);
    const kxKeyboardBindings defaults;
    for (int i = 0; i < KX_KEY_ACTION_COUNT; ++i) EXPECT_EQ(config.key_bindings.get_key(i), defaults.get_key(i)) << i;

    // back leaves from choosing in the same frame
    EXPECT_FALSE(window->is_closed());
    driver.key_down(SDLK_ESCAPE);
    frame(step);
    EXPECT_TRUE(window->is_closed());
}

TEST_F(Controls, GamepadErrorBindingSliderAxisAndDefaults) {
    auto window = std::make_unique<kxGamepadOptionsWindow>();
    window->init(&pad_record, &buttons, context());
    EXPECT_TRUE(window->is_closed());
    window->open(&input);
    auto step = [&] { window->update(); };
    frame(step);
    EXPECT_EQ(window->get_navigator().get_selected(), &window->get_back_box());
    EXPECT_EQ(text_of(window->get_label(7)), "drop item");
    EXPECT_EQ(text_of(window->get_axis_text()), "off");
    EXPECT_FLOAT_EQ(window->get_slider().get_value(), 0.25f);

    // no pad: the error text for 120 frames, then back to choosing with the bind text
    for (int i = 0; i < 7; ++i) press(SDLK_UP, step);  // defaults, axis, slider, rows 7 to 4
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_box(4));
    press(SDLK_c, step);
    EXPECT_EQ(window->get_state(), kxGamepadOptionsWindow::STATE_ERROR);
    EXPECT_EQ(text_of(window->get_prompt()), "No gamepad connected");
    EXPECT_EQ(window->get_prompt().get_parent(), &window->get_box(4));
    for (int i = 0; i < 118; ++i) frame(step);
    EXPECT_EQ(window->get_state(), kxGamepadOptionsWindow::STATE_ERROR);
    frame(step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(text_of(window->get_prompt()), "Press a key");
    EXPECT_EQ(window->get_prompt().get_parent(), nullptr);
    EXPECT_FALSE(window->get_glyph(4).is_hidden());

    // with pad 0: jump takes activate's button, activate jump's; back while waiting is ignored
    engine.pad(0).set_connected(true);
    press(SDLK_c, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    press(SDLK_ESCAPE, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    pad_frame(KX_BUTTON_GUIDE, -1, step);  // no glyph
    pad_frame(-1, KX_BUTTON_GUIDE, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_WAITING);
    pad_frame(KX_BUTTON_A, -1, step);
    pad_frame(-1, KX_BUTTON_A, step);
    EXPECT_EQ(window->get_state(), kxControlsWindowBase::STATE_CHOOSING);
    EXPECT_EQ(config.gamepad_bindings.get_button(KX_PAD_ACTION_A), KX_BUTTON_A);
    EXPECT_EQ(config.gamepad_bindings.get_button(KX_PAD_ACTION_B), KX_BUTTON_Y);

    // the dead zone slider: ten frames of the d-pad's right add 0.5
    for (int i = 0; i < 4; ++i) press(SDLK_DOWN, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_slider_box());
    pad_frame(KX_BUTTON_RIGHT, -1, step);
    for (int i = 0; i < 9; ++i) pad_frame(-1, -1, step);
    EXPECT_TRUE(window->get_slider().is_pressed());
    pad_frame(-1, KX_BUTTON_RIGHT, step);
    EXPECT_FALSE(window->get_slider().is_pressed());
    EXPECT_NEAR(window->get_slider().get_value(), 0.75f, 1e-5);
    EXPECT_EQ(config.gamepad_bindings.axis_dead_zone, kxFixed::from_raw(750));

    // the axis box flips with left, right and a confirmation
    press(SDLK_DOWN, step);
    ASSERT_EQ(window->get_navigator().get_selected(), &window->get_axis_box());
    const std::pair<int, const char*> flips[] = {{SDLK_RIGHT, "on"}, {SDLK_LEFT, "off"}, {SDLK_c, "on"}};
    for (const auto& f : flips) {
        press(f.first, step);
        EXPECT_EQ(text_of(window->get_axis_text()), f.second);
        EXPECT_EQ(config.gamepad_bindings.axis_switch_xy, std::string(f.second) == "on");
    }

    // defaults: twelve buttons, axis off, dead zone 0.25, and the slider follows
    press(SDLK_DOWN, step);
    press(SDLK_c, step);
    const kxGamepadBindings defaults;
    for (int i = 0; i < KX_PAD_ACTION_COUNT; ++i)
        EXPECT_EQ(config.gamepad_bindings.get_button(i), defaults.get_button(i)) << i;
    EXPECT_FALSE(config.gamepad_bindings.axis_switch_xy);
    EXPECT_EQ(config.gamepad_bindings.axis_dead_zone, kxFixed::from_raw(250));
    EXPECT_FLOAT_EQ(window->get_slider().get_value(), 0.25f);
    EXPECT_EQ(text_of(window->get_axis_text()), "off");

    press(SDLK_DOWN, step);
    press(SDLK_c, step);
    EXPECT_TRUE(window->is_closed());
}

// ---- dispatcher ----

class Dispatcher : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        kxtest::write_file(dir.file("CONFIG.txt"), config_text);
        kxtest::capture_stdout([&] { config.load(dir.file("CONFIG.txt").c_str()); });
        folders.set_base_folder(dir.path().c_str());  // after the configuration, which sets its own
        engine.set_window_size(kxPair(640, 360));
        fill_main_menu(*main_record);
        fill_options(*options_record);
        fill_file_window(*file_record);
        fill_controls(*key_record, *pad_record);
        credits_record->move_speed = kxFixed::from_int(1);
        const kxGuiContext c = context();
        main_menu->init(main_record.get(), &font.container, &font.font, &batcher, c.screen_size, 1);
        options->init(options_record.get(), &font.container, &font.font, &batcher, c.screen_size, 1);
        credits->init(credits_record.get(), &font.container, &batcher, &font.font, c.screen_size, 1);
        file_window->init(file_record.get(), c);
        file_window->set_slot_list(progress.get());
        keyboard->init(key_record.get(), &keys, c);
        gamepad->init(pad_record.get(), &buttons, c);
        dispatcher.init(main_menu.get(), options.get(), keyboard.get(), gamepad.get(), credits.get(), file_window.get());
        engine.show_cursor(false);
    }
    void step() {
        frame([&] { kxtest::capture_stdout([&] { dispatcher.step_transition(); }); });
    }
    void press(int key) {
        MenuTest::press(key, [&] { kxtest::capture_stdout([&] { dispatcher.step_transition(); }); });
    }
    // The key's frame only: the transition happens in it.
    void press_only(int key) {
        driver.key_down(key);
        step();
        driver.key_up(key);
    }
    void expect_no_choice() {
        EXPECT_FALSE(dispatcher.chose_main_menu_entry_1());
        EXPECT_FALSE(dispatcher.chose_main_menu_entry_2());
        EXPECT_FALSE(dispatcher.chose_main_menu_entry_6());
        EXPECT_FALSE(dispatcher.chose_save_slot());
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
    std::string config_text = "window_w=640\nwindow_h=360\n";
    kxConfig config;
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
    kxKeyGlyphTable keys;
    kxButtonGlyphTable buttons;
    std::unique_ptr<kxGuiMainMenuData> main_record{new kxGuiMainMenuData()};
    std::unique_ptr<kxGuiOptionsData> options_record{new kxGuiOptionsData()};
    std::unique_ptr<kxGuiCreditsData> credits_record{new kxGuiCreditsData()};
    std::unique_ptr<kxGuiFileWindowData> file_record{new kxGuiFileWindowData()};
    std::unique_ptr<kxGuiKeyboardOptionsData> key_record{new kxGuiKeyboardOptionsData()};
    std::unique_ptr<kxGuiGamepadOptionsData> pad_record{new kxGuiGamepadOptionsData()};
    std::unique_ptr<kxMainMenuWindow> main_menu{new kxMainMenuWindow()};
    std::unique_ptr<kxOptionsWindow> options{new kxOptionsWindow()};
    std::unique_ptr<kxCreditsWindow> credits{new kxCreditsWindow()};
    std::unique_ptr<kxFileWindow> file_window{new kxFileWindow()};
    std::unique_ptr<kxKeyboardControlsWindow> keyboard{new kxKeyboardControlsWindow()};
    std::unique_ptr<kxGamepadOptionsWindow> gamepad{new kxGamepadOptionsWindow()};
    kxMenuDispatcher dispatcher;
};

TEST_F(Dispatcher, WindowsOpenInTheFrameTheMenuStartsClosingAndHandBack) {
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_NONE);
    dispatcher.open_main_menu(&input, false, false);
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
    press(SDLK_DOWN);
    press(SDLK_DOWN);
    press_only(SDLK_c);
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_OPTIONS);
    EXPECT_TRUE(main_menu->is_closing());
    EXPECT_EQ(options->get_state(), kxOptionsWindow::STATE_OPENING);
    expect_no_choice();
    step();

    // back writes CONFIG.txt even with nothing changed, and reopens the menu on options
    std::filesystem::remove(dir.file("CONFIG.txt"));
    press_only(SDLK_ESCAPE);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("CONFIG.txt")));
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
    EXPECT_EQ(main_menu->get_state(), kxMainMenuWindow::STATE_OPENING);
    EXPECT_EQ(main_menu->get_selected(), kxMainMenuWindow::ENTRY_OPTIONS);
    step();

    // options, then each controls window and back to options on edit controls
    struct Case {
        bool gamepad;
        int window;
    } cases[] = {{false, kxMenuDispatcher::OPEN_KEYBOARD}, {true, kxMenuDispatcher::OPEN_GAMEPAD}};
    press_only(SDLK_c);
    step();
    for (const Case& c : cases) {
        if (c.gamepad) {
            press(SDLK_UP);
            press(SDLK_RIGHT);
            press(SDLK_DOWN);
        } else {
            press(SDLK_UP);
        }
        ASSERT_EQ(options->get_selected_row(), kxOptionsWindow::ROW_EDIT_CONTROLS);
        press_only(SDLK_c);
        EXPECT_EQ(dispatcher.get_open_window(), c.window);
        step();
        press_only(SDLK_ESCAPE);
        EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_OPTIONS) << c.window;
        EXPECT_EQ(options->get_selected_row(), kxOptionsWindow::ROW_EDIT_CONTROLS);
        step();
    }
    press_only(SDLK_ESCAPE);
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
    step();

    // credits: no query is true while they show
    press(SDLK_DOWN);
    press_only(SDLK_c);
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_CREDITS);
    expect_no_choice();
    step();
    expect_no_choice();
    press_only(SDLK_ESCAPE);
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
    EXPECT_FALSE(main_menu->is_closing());
}

TEST_F(Dispatcher, LoadWithoutASlotReturnsWithTheSameFlags) {
    struct Case {
        bool resume, save;
        int downs;
        int selected_after;
    } cases[] = {{false, false, 1, kxMainMenuWindow::ENTRY_LOAD}, {true, true, 2, kxMainMenuWindow::ENTRY_RESUME}};
    for (const Case& c : cases) {
        dispatcher.open_main_menu(&input, c.resume, c.save);
        for (int i = 0; i < c.downs; ++i) press(SDLK_DOWN);
        press_only(SDLK_c);
        ASSERT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_FILE);
        EXPECT_TRUE(file_window->is_load_mode());
        step();
        press_only(SDLK_ESCAPE);
        EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
        EXPECT_EQ(dispatcher.is_resume_allowed(), c.resume);
        EXPECT_EQ(dispatcher.is_save_allowed(), c.save);
        EXPECT_EQ(main_menu->get_selected(), c.selected_after);
        EXPECT_FALSE(dispatcher.chose_save_slot());
        step();
    }
    // save game opens the file window for saving
    press(SDLK_UP);
    press_only(SDLK_c);
    ASSERT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_FILE);
    EXPECT_FALSE(file_window->is_load_mode());
}

TEST_F(Dispatcher, ChosenEntriesAndSlotsAreReported) {
    // a save in slot 2: version, timer, room, hearts, time, day
    std::filesystem::create_directories(dir.file("Savedata"));
    const int32_t header[6] = {1, 60, 1, 3, 0, 0};
    kxtest::write_file(dir.file("Savedata/save_2.bin"), std::string(reinterpret_cast<const char*>(header), sizeof(header)));
    dispatcher.open_main_menu(&input, false, false);
    press(SDLK_DOWN);
    press_only(SDLK_c);
    step();
    press(SDLK_DOWN);  // slot 0
    press(SDLK_DOWN);  // the strip
    press(SDLK_RIGHT);
    press_only(SDLK_c);
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
    EXPECT_TRUE(main_menu->is_closing());
    EXPECT_TRUE(dispatcher.chose_save_slot());
    EXPECT_EQ(file_window->get_selected_slot(), 2);
    EXPECT_FALSE(dispatcher.chose_main_menu_entry_2());
    dispatcher.clear();
    EXPECT_FALSE(dispatcher.chose_save_slot());
    file_window->clear_selection();

    struct Case {
        bool resume;
        int ups;
        int entry;
    } cases[] = {{true, 0, 1}, {false, 0, 2}};
    for (const Case& c : cases) {
        dispatcher.open_main_menu(&input, c.resume, false);
        press_only(SDLK_RETURN);
        EXPECT_EQ(dispatcher.chose_main_menu_entry_1(), c.entry == 1);
        EXPECT_EQ(dispatcher.chose_main_menu_entry_2(), c.entry == 2);
        EXPECT_FALSE(dispatcher.chose_main_menu_entry_6());
        step();
    }
}

TEST_F(Dispatcher, LinkInFullscreenSwitchesToWindowedFirst) {
    config.set_fullscreen();
    options->init(options_record.get(), &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
    ASSERT_TRUE(engine.is_fullscreen());
    engine.set_window_size(kxPair(640, 360));
    kxFolderControl::set_launcher(record_launch);
    g_launched.clear();
    engine.show_cursor(true);
    dispatcher.open_main_menu(&input, false, false);
    for (int i = 0; i < 30; ++i) step();
    const kxRect box = main_menu->get_link_button().get_box();
    const int x = px(box.x + 4), y = px(box.y + 4);
    driver.mouse_move(x, y);
    step();
    driver.mouse_button(true, x, y);
    step();
    driver.mouse_button(false, x, y);
    step();
    EXPECT_TRUE(engine.is_windowed());
    EXPECT_TRUE(config.is_windowed());
    ASSERT_EQ(g_launched.size(), 1u);
    EXPECT_EQ(g_launched[0][1], "https://example.com/");
    EXPECT_FALSE(main_menu->is_link_clicked());
    kxFolderControl::set_launcher(nullptr);
}

}  // namespace
