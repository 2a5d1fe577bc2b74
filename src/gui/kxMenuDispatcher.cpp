/*
 * Switches the running world's menu among six windows. It keeps one open-window value, and each
 * step_transition and draw call acts only on that window. When a window reports it is finishing,
 * the next one opens with the input pointer and the resume and save flags that open_main_menu
 * stored. Main-menu entries that lead to another window are acted on inside step_transition. The
 * resume, new game and quit entries and a chosen save slot are only reported through the chose_
 * queries, which the caller reads after step_transition in the same frame.
 */
#include "gui/kxMenuDispatcher.h"

#include "foundation/kxConfig.h"
#include "gui/kxCreditsWindow.h"
#include "gui/kxFileWindow.h"
#include "gui/kxGamepadOptionsWindow.h"
#include "gui/kxKeyboardControlsWindow.h"
#include "gui/kxMainMenuWindow.h"
#include "gui/kxOptionsWindow.h"

void kxMenuDispatcher::init(kxMainMenuWindow* m, kxOptionsWindow* o, kxKeyboardControlsWindow* k,
                            kxGamepadOptionsWindow* g, kxCreditsWindow* c, kxFileWindow* f) {
    // Any of these may be null. A main-menu choice or an options exit whose target window is null
    // matches no branch in step_transition, so open_window stays as it was.
    main_menu = m;
    options = o;
    keyboard = k;
    gamepad = g;
    credits = c;
    file_window = f;
}

void kxMenuDispatcher::open_main_menu(const kxInputState* in, bool resume, bool save) {
    // Kept so that reopen_main_menu and every window opened from here get the same input and flags
    // without the caller passing them again.
    input = in;
    resume_allowed = resume;
    save_allowed = save;
    open_window = OPEN_MAIN_MENU;
    if (main_menu) main_menu->open(input, resume_allowed, save_allowed);
}

void kxMenuDispatcher::reopen_main_menu() { open_main_menu(input, resume_allowed, save_allowed); }

void kxMenuDispatcher::open_options(bool coming_back) {
    // OPEN_OPTIONS, OPEN_KEYBOARD and OPEN_GAMEPAD are only reached through the non-null check on
    // options in the main-menu branch, so options is not checked again here.
    options->open(input, coming_back);
    open_window = OPEN_OPTIONS;
}

void kxMenuDispatcher::step_transition() {
    switch (open_window) {
        case OPEN_MAIN_MENU:
            if (!main_menu) return;
            main_menu->update();
            if (main_menu->is_link_clicked()) {
                // a browser cannot come up over a fullscreen game
                if (options) options->set_windowed_mode();
                main_menu->open_link();
            }
            // Until the menu starts closing, nothing else is decided this frame.
            if (!main_menu->is_closing()) return;
            // acted on at once, while the menu is still closing
            if (main_menu->chose_entry(kxMainMenuWindow::ENTRY_OPTIONS) && options) {
                open_options(false);
            } else if (main_menu->chose_entry(kxMainMenuWindow::ENTRY_CREDITS) && credits) {
                credits->open(input);
                open_window = OPEN_CREDITS;
            } else if (main_menu->chose_entry(kxMainMenuWindow::ENTRY_LOAD) && file_window) {
                file_window->open(true, input);
                open_window = OPEN_FILE;
            } else if (main_menu->chose_entry(kxMainMenuWindow::ENTRY_SAVE) && file_window) {
                file_window->open(false, input);
                open_window = OPEN_FILE;
            }
            break;
        case OPEN_OPTIONS:
            options->step();
            // The configuration is saved before the main menu returns, so the volumes and screen
            // mode the options window wrote into it are kept.
            if (options->is_leaving_back()) {
                if (p_config) p_config->save();
                reopen_main_menu();
            } else if (options->is_leaving_for_keyboard() && keyboard) {
                keyboard->open(input);
                open_window = OPEN_KEYBOARD;
            } else if (options->is_leaving_for_gamepad() && gamepad) {
                gamepad->open(input);
                open_window = OPEN_GAMEPAD;
            }
            break;
        case OPEN_KEYBOARD:
            keyboard->update();
            // Passing true reopens the options window with its edit-controls row selected.
            if (keyboard->is_closed()) open_options(true);
            break;
        case OPEN_GAMEPAD:
            gamepad->update();
            if (gamepad->is_closed()) open_options(true);
            break;
        case OPEN_CREDITS:
            credits->update();
            if (credits->is_closing()) reopen_main_menu();
            break;
        case OPEN_FILE:
            file_window->update();
            if (!file_window->is_closing()) return;
            // A slot of -1 means the file window closed without a choice, so the main menu opens
            // again. Otherwise open_window is only pointed back at the main menu, which is not
            // reopened.
            if (file_window->get_selected_slot() == -1)
                reopen_main_menu();
            else
                open_window = OPEN_MAIN_MENU;  // still closing: chose_save_slot reports the slot
            break;
        default:
            break;
    }
}

void kxMenuDispatcher::draw() {
    switch (open_window) {
        case OPEN_MAIN_MENU: main_menu->draw(); break;
        case OPEN_OPTIONS: options->draw(); break;
        case OPEN_KEYBOARD: keyboard->draw(); break;
        case OPEN_GAMEPAD: gamepad->draw(); break;
        case OPEN_CREDITS: credits->draw(); break;
        case OPEN_FILE: file_window->draw(); break;
        default: break;
    }
}

bool kxMenuDispatcher::chose(int entry) const {
    // A choice counts only while the main menu is the open window and is closing; with main_menu
    // null the answer is false.
    return open_window == OPEN_MAIN_MENU && main_menu && main_menu->is_closing() && main_menu->chose_entry(entry);
}

bool kxMenuDispatcher::chose_main_menu_entry_1() const { return chose(kxMainMenuWindow::ENTRY_RESUME); }
bool kxMenuDispatcher::chose_main_menu_entry_2() const { return chose(kxMainMenuWindow::ENTRY_NEW_GAME); }
bool kxMenuDispatcher::chose_main_menu_entry_6() const { return chose(kxMainMenuWindow::ENTRY_QUIT); }

bool kxMenuDispatcher::chose_save_slot() const {
    // Becomes true once the file window finishes with a slot, because step_transition then points
    // back at the main menu while that slot stays selected.
    return open_window == OPEN_MAIN_MENU && file_window && file_window->get_selected_slot() != -1;
}
