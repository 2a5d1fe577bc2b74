// The menu windows headless, with the fake engine and the input driver: the main menu's key,
// pad and pointer modes and its link button; the other windows of the menu in kxMenus_test_*.cpp.
#include <gtest/gtest.h>

#include "kxMenuTest.h"

using namespace kxmenu_test;

namespace {

// ---- main menu ----

class MainMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The menu keeps a pointer to this record, which must outlive it. Because menu is declared
        // after record, it is destroyed first.
        record = std::make_unique<kxGuiMainMenuData>();
        fill_main_menu(*record);
        menu = std::make_unique<kxMainMenuWindow>();
        menu->init(record.get(), &font.container, &font.font, &batcher, kxVector2(640, 360), 1);
    }
    void open(bool resume, bool save, bool cursor_shown = false) {
        // A shown cursor makes open start in pointer mode, with no cursor picture.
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
        // Calling init again before each case gives each case a fresh menu to open.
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
    // Back only moves the selection to quit. Confirming with the menu_a key then stops the engine,
    // while a mouse confirm only reports the choice.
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
    // After 29 updates the menu is still opening, and the 30th update opens it. Closing takes the
    // same count.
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
    // open_link now records its arguments instead of starting a process.
    kxFolderControl::set_launcher(record_launch);
    g_launched.clear();
    open(false, false, true);
    const kxRect box = menu->get_link_button().get_box();
    EXPECT_EQ(box, kxRect(640 - 4 - 32, 360 - 4 - 16, 32, 16));
    // This point is 8 pixels in from the box's corner, so it lies inside the button.
    const int x = px(box.x + 8), y = px(box.y + 8);
    auto click = [&] {
        driver.mouse_button(true, x, y);
        step();
        driver.mouse_button(false, x, y);
        step();
    };
    driver.mouse_move(x, y);
    step();
    // A click while the menu is still opening does not register.
    click();  // while opening
    EXPECT_FALSE(menu->is_link_clicked());
    while (menu->get_state() == kxMainMenuWindow::STATE_OPENING) step();
    click();
    EXPECT_TRUE(menu->is_link_clicked());
    EXPECT_FALSE(menu->is_closing());
    // open_link prints nothing, clears the click and launches xdg-open with the record's URL.
    EXPECT_EQ(kxtest::capture_stdout([&] { menu->open_link(); }), "");
    EXPECT_FALSE(menu->is_link_clicked());
    ASSERT_EQ(g_launched.size(), 1u);
    EXPECT_EQ(g_launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/"}));

    // Changing the record after open still takes effect, because the menu holds the record's
    // pointer. A URL that is not http or https prints the error and launches nothing.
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

}  // namespace
