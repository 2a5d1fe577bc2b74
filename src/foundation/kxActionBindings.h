// Keyboard and gamepad bindings of the game's actions; both live in the configuration and are
// read from and written to CONFIG.txt as key_ and button_ lines.
#pragma once

#include "foundation/kxKeyNames.h"
#include "foundation/kxFixed.h"
#include "foundation/kxString.h"

class kxKeyboard;
class kxGamepad;
class kxInputState;

// Keyboard action indices, in the order they are stored and written.
enum kxKeyAction : int {
    KX_KEY_ACTION_UP = 0,
    KX_KEY_ACTION_DOWN,
    KX_KEY_ACTION_LEFT,
    KX_KEY_ACTION_RIGHT,
    KX_KEY_ACTION_L,
    KX_KEY_ACTION_R,
    KX_KEY_ACTION_START,
    KX_KEY_ACTION_BACK,
    KX_KEY_ACTION_A,
    KX_KEY_ACTION_B,
    KX_KEY_ACTION_X,
    KX_KEY_ACTION_Y,
    KX_KEY_ACTION_MENU_A,
    KX_KEY_ACTION_MENU_B,
    KX_KEY_ACTION_MENU_X,
    KX_KEY_ACTION_MENU_Y,
    KX_KEY_ACTION_COUNT  // 16
};

// Gamepad action indices; the directions come from the d-pad and the left stick.
enum kxPadAction : int {
    KX_PAD_ACTION_L = 0,
    KX_PAD_ACTION_R,
    KX_PAD_ACTION_START,
    KX_PAD_ACTION_BACK,
    KX_PAD_ACTION_A,
    KX_PAD_ACTION_B,
    KX_PAD_ACTION_X,
    KX_PAD_ACTION_Y,
    KX_PAD_ACTION_MENU_A,
    KX_PAD_ACTION_MENU_B,
    KX_PAD_ACTION_MENU_X,
    KX_PAD_ACTION_MENU_Y,
    KX_PAD_ACTION_COUNT  // 12
};

class kxKeyboardBindings {
public:
    kxKeyCode keys[KX_KEY_ACTION_COUNT];

    kxKeyboardBindings() { set_defaults(); }

    void set_defaults();
    // KX_KEY_NONE for an index outside the table.
    kxKeyCode get_key(int action) const;
    // "key_up" ... "key_menu_y"; "key_undefined" outside the table.
    static const char* get_action_name(int action);
    // Binds the key; an action of the searched group that held it takes the old key (a swap).
    void set_key(int action, int code);
    // One key_ line of CONFIG.txt: an unknown key name or action name changes nothing.
    void read_config(const char* key, const char* value);
    // Appends the 16 key_ lines ("key_up=up").
    void write_config(kxStringList& lines) const;
    // Defined with the input state.
    void fill_input(const kxKeyboard& keyboard, kxInputState& state) const;
};

class kxGamepadBindings {
public:
    kxButtonNumber buttons[KX_PAD_ACTION_COUNT];
    bool axis_switch_xy;
    kxFixed axis_dead_zone;  // 0..1

    kxGamepadBindings() { set_defaults(); }

    void set_defaults();
    // KX_BUTTON_NONE for an index outside the table.
    kxButtonNumber get_button(int action) const;
    // "button_l" ... "button_menu_y"; "button_undefined" outside the table.
    static const char* get_action_name(int action);
    // Binds the button; an action of the searched group that held it takes the old button.
    void set_button(int action, int number);
    // One button_ line: an unknown button name or action name changes nothing.
    void read_config(const char* key, const char* value);
    // One axis_ line: axis_dead_zone (clamped to 0..1) or axis_switch_xy; others are ignored.
    void read_axis_config(const char* key, const char* value);
    // Appends the 12 button_ lines, then axis_switch_xy and axis_dead_zone.
    void write_config(kxStringList& lines) const;
    // Defined with the input state.
    void fill_input(const kxGamepad& pad, kxInputState& state) const;
};
