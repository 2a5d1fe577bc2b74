// Which of the six menu windows is on screen while the running world shows its menu: the main
// menu or one reached from it (options, keyboard controls, gamepad options, credits, the file
// window). It steps the open window, moves between them when one finishes, and tells the world
// what was chosen on the main menu. The windows belong to the GUI manager.
//
// After the file window finishes with a slot the main menu stays closing on entry 0 or 3, so a
// further step_transition would open the file window again: the world acts on chose_save_slot in
// the same frame and clears the dispatcher.
#pragma once

class kxCreditsWindow;
class kxFileWindow;
class kxGamepadOptionsWindow;
class kxInputState;
class kxKeyboardControlsWindow;
class kxMainMenuWindow;
class kxOptionsWindow;

class kxMenuDispatcher {
public:
    enum { OPEN_NONE, OPEN_MAIN_MENU, OPEN_OPTIONS, OPEN_KEYBOARD, OPEN_GAMEPAD, OPEN_CREDITS, OPEN_FILE };

    kxMenuDispatcher() = default;
    ~kxMenuDispatcher() = default;
    kxMenuDispatcher(const kxMenuDispatcher&) = delete;
    kxMenuDispatcher& operator=(const kxMenuDispatcher&) = delete;

    void init(kxMainMenuWindow* main_menu, kxOptionsWindow* options, kxKeyboardControlsWindow* keyboard,
              kxGamepadOptionsWindow* gamepad, kxCreditsWindow* credits, kxFileWindow* file_window);
    void open_main_menu(const kxInputState* input, bool resume_allowed, bool save_allowed);
    // With the stored input and flags.
    void reopen_main_menu();
    void clear() { open_window = OPEN_NONE; }
    void step_transition();
    void draw();

    // Each false unless the main menu is the open window.
    bool chose_main_menu_entry_1() const;
    bool chose_main_menu_entry_2() const;
    bool chose_main_menu_entry_6() const;
    bool chose_save_slot() const;

    int get_open_window() const { return open_window; }
    bool is_resume_allowed() const { return resume_allowed; }
    bool is_save_allowed() const { return save_allowed; }

private:
    bool chose(int entry) const;
    void open_options(bool coming_back);

    int open_window = OPEN_NONE;
    const kxInputState* input = nullptr;
    bool resume_allowed = false;
    bool save_allowed = false;
    kxMainMenuWindow* main_menu = nullptr;
    kxOptionsWindow* options = nullptr;
    kxKeyboardControlsWindow* keyboard = nullptr;
    kxGamepadOptionsWindow* gamepad = nullptr;
    kxCreditsWindow* credits = nullptr;
    kxFileWindow* file_window = nullptr;
};
