// The menu dispatcher headless: which window opens when, and what it hands back.
#include <gtest/gtest.h>

#include "kxMenuTest.h"

using namespace kxmenu_test;

namespace {

// ---- dispatcher ----

class Dispatcher : public MenuTest {
protected:
    // SetUp writes a small CONFIG.txt, loads it, builds all six windows over one shared context
    // and hands them to the dispatcher. Tests then drive the dispatcher with open_main_menu
    // followed by step_transition frames.
    void SetUp() override {
        MenuTest::SetUp();
        kxtest::write_file(dir.file("CONFIG.txt"), config_text);
        // capture_stdout keeps whatever the loader prints inside the test instead of the run's
        // output.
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
        // The dispatcher receives raw pointers only; the fixture's unique_ptr members own every
        // window and record.
        dispatcher.init(main_menu.get(), options.get(), keyboard.get(), gamepad.get(), credits.get(), file_window.get());
        engine.show_cursor(false);
    }
    // One frame with no new key, its body the dispatcher's transition step, with anything printed
    // during it captured.
    void step() {
        frame([&] { kxtest::capture_stdout([&] { dispatcher.step_transition(); }); });
    }
    void press(int key) {
        // Same frame body as step, wrapped in MenuTest's press so a key is pressed around it.
        MenuTest::press(key, [&] { kxtest::capture_stdout([&] { dispatcher.step_transition(); }); });
    }
    // The key's frame only: the transition happens in it.
    void press_only(int key) {
        // The release is left to the next frame, so assertions right after press_only see the
        // state of the very frame the key went down in.
        driver.key_down(key);
        step();
        driver.key_up(key);
    }
    // All four choice queries must read false; used while a window other than the main menu shows,
    // and right after a transition that picks nothing.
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
    // Members are destroyed in reverse order, so the dispatcher, declared last, goes before the
    // windows and records it points at.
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
    // Two downs from the first entry reach options, which the menu later comes back selecting.
    press(SDLK_DOWN);
    press(SDLK_DOWN);
    // The dispatcher switches to options in the same frame the main menu starts closing, and
    // options begins in its opening state.
    press_only(SDLK_c);
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_OPTIONS);
    EXPECT_TRUE(main_menu->is_closing());
    EXPECT_EQ(options->get_state(), kxOptionsWindow::STATE_OPENING);
    expect_no_choice();
    step();

    // back writes CONFIG.txt even with nothing changed, and reopens the menu on options
    std::filesystem::remove(dir.file("CONFIG.txt"));
    // The file was deleted first, so its existence afterwards proves this back press wrote it.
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
            // Up to the row above, right to change it, down back to edit controls; after this
            // change, edit controls opens the gamepad window instead of the keyboard one.
            press(SDLK_UP);
            press(SDLK_RIGHT);
            press(SDLK_DOWN);
        } else {
            // Coming from the back box, one up reaches edit controls.
            press(SDLK_UP);
        }
        ASSERT_EQ(options->get_selected_row(), kxOptionsWindow::ROW_EDIT_CONTROLS);
        press_only(SDLK_c);
        EXPECT_EQ(dispatcher.get_open_window(), c.window);
        step();
        press_only(SDLK_ESCAPE);
        EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_OPTIONS) << c.window;
        // Returning from either controls window keeps options on the same row.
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
    // The menu reopened from credits is not closing in that frame.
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
        // Leaving the file window without a slot keeps the flags open_main_menu was given.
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
    // The six int32 values are written as their raw bytes.
    kxtest::write_file(dir.file("Savedata/save_2.bin"), std::string(reinterpret_cast<const char*>(header), sizeof(header)));
    dispatcher.open_main_menu(&input, false, false);
    press(SDLK_DOWN);
    press_only(SDLK_c);
    step();
    press(SDLK_DOWN);  // slot 0
    press(SDLK_DOWN);  // the strip
    // The strip rests on slot 1, so one right selects slot 2, the one just written.
    press(SDLK_RIGHT);
    press_only(SDLK_c);
    // Choosing a slot returns to the main menu, already closing, with chose_save_slot set until
    // clear is called.
    EXPECT_EQ(dispatcher.get_open_window(), kxMenuDispatcher::OPEN_MAIN_MENU);
    EXPECT_TRUE(main_menu->is_closing());
    EXPECT_TRUE(dispatcher.chose_save_slot());
    EXPECT_EQ(file_window->get_selected_slot(), 2);
    EXPECT_FALSE(dispatcher.chose_main_menu_entry_2());
    dispatcher.clear();
    EXPECT_FALSE(dispatcher.chose_save_slot());
    // The dispatcher's clear does not touch the file window's own selection, which is reset here.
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
    // Thirty empty frames pass before the pointer moves onto the link.
    for (int i = 0; i < 30; ++i) step();
    const kxRect box = main_menu->get_link_button().get_box();
    const int x = px(box.x + 4), y = px(box.y + 4);
    driver.mouse_move(x, y);
    step();
    // Press and release land on the link in separate frames.
    driver.mouse_button(true, x, y);
    step();
    driver.mouse_button(false, x, y);
    step();
    // The click leaves fullscreen in both the engine and the configuration before anything is
    // launched.
    EXPECT_TRUE(engine.is_windowed());
    EXPECT_TRUE(config.is_windowed());
    ASSERT_EQ(g_launched.size(), 1u);
    // The recorded launch holds the link as its second element, and the launcher runs exactly
    // once.
    EXPECT_EQ(g_launched[0][1], "https://example.com/");
    // The clicked flag is already cleared once the dispatcher has handled the click.
    EXPECT_FALSE(main_menu->is_link_clicked());
    // Removing the recording launcher keeps later tests from adding to g_launched.
    kxFolderControl::set_launcher(nullptr);
}

}  // namespace
