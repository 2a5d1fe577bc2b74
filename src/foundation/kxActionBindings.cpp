/*
 * Keeps the keyboard and gamepad action tables, each indexed by action number into a name table
 * and a default table. Config lines find their action by exact name match, and are written back as
 * name=value lines in table order. Rebinding swaps: an action in the rebound action's search group
 * that already held the new key or button is given the old one. Reading a config line does no
 * swap. Game and menu actions are left out of each other's groups, so both may share a key.
 */
#include "foundation/kxActionBindings.h"

#include <cstdio>
#include <cstring>

namespace {

// In enum order; these exact strings are both written to and matched against CONFIG.txt keys.
const char* const k_key_action_names[KX_KEY_ACTION_COUNT] = {
    "key_up", "key_down", "key_left", "key_right", "key_l", "key_r", "key_start", "key_back",
    "key_a", "key_b", "key_x", "key_y", "key_menu_a", "key_menu_b", "key_menu_x", "key_menu_y",
};

const char* const k_pad_action_names[KX_PAD_ACTION_COUNT] = {
    "button_l", "button_r", "button_start", "button_back", "button_a", "button_b",
    "button_x", "button_y", "button_menu_a", "button_menu_b", "button_menu_x", "button_menu_y",
};

// C, X, D and S each appear twice, once for a game action and once for a menu action. Game a, b,
// x, y are S, C, D, X and menu a, b, x, y are C, X, D, S; the swap groups let this stand.
const kxKeyCode k_default_keys[KX_KEY_ACTION_COUNT] = {
    KX_KEY_UP, KX_KEY_DOWN, KX_KEY_LEFT, KX_KEY_RIGHT, KX_KEY_Z, KX_KEY_V, KX_KEY_ENTER, KX_KEY_ESC,
    KX_KEY_S, KX_KEY_C, KX_KEY_D, KX_KEY_X, KX_KEY_C, KX_KEY_X, KX_KEY_D, KX_KEY_S,
};

// Game actions a, b, x, y lie on other buttons than the menu actions of the same letter.
const kxButtonNumber k_default_buttons[KX_PAD_ACTION_COUNT] = {
    KX_BUTTON_L, KX_BUTTON_R, KX_BUTTON_START, KX_BUTTON_BACK, KX_BUTTON_Y, KX_BUTTON_A,
    KX_BUTTON_X, KX_BUTTON_B, KX_BUTTON_A, KX_BUTTON_B, KX_BUTTON_X, KX_BUTTON_Y,
};

// Actions searched for a clash when an action is rebound, one bit per action. Game actions and
// menu actions never displace each other, so both may share a key.
unsigned key_swap_group(int action) {
    if (action < KX_KEY_ACTION_A) return 0xFFFFu;       // directions, l, r, start, back: all 16
    if (action < KX_KEY_ACTION_MENU_A) return 0x0FFFu;  // a, b, x, y: 0-7 and 8-11
    return 0xF0FFu;                                     // menu actions: 0-7 and 12-15
}

unsigned pad_swap_group(int action) {
    if (action < KX_PAD_ACTION_A) return 0xFFFu;       // l, r, start, back: all 12
    if (action < KX_PAD_ACTION_MENU_A) return 0x0FFu;  // a, b, x, y: 0-3 and 4-7
    return 0xF0Fu;                                     // menu actions: 0-3 and 8-11
}

// Case-sensitive: only these four texts count as true, so "TRUE" or "false" both turn the option
// off.
bool is_true_text(const char* v) {
    return std::strcmp(v, "true") == 0 || std::strcmp(v, "1") == 0 || std::strcmp(v, "yes") == 0 ||
           std::strcmp(v, "on") == 0;
}

// Allocates a new line at the end of the list and fills it as "key=value".
void append_line(kxStringList& lines, const char* key, const char* value) {
    kxString* line = lines.alloc();
    *line = key;
    *line += "=";
    *line += value;
}

}  // namespace

// ---- keyboard ----

void kxKeyboardBindings::set_defaults() {
    for (int i = 0; i < KX_KEY_ACTION_COUNT; ++i) keys[i] = k_default_keys[i];
}

kxKeyCode kxKeyboardBindings::get_key(int action) const {
    if (action < 0 || action >= KX_KEY_ACTION_COUNT) return KX_KEY_NONE;
    return keys[action];
}

const char* kxKeyboardBindings::get_action_name(int action) {
    if (action < 0 || action >= KX_KEY_ACTION_COUNT) return "key_undefined";
    return k_key_action_names[action];
}

void kxKeyboardBindings::set_key(int action, int code) {
    if (action < 0 || action >= KX_KEY_ACTION_COUNT) return;
    if (code < 0 || code >= KX_KEY_COUNT) return;  // a key without a code cannot be bound
    // Taken before the overwrite so that the clashing action can be given the key this action had.
    const kxKeyCode old_code = keys[action];
    const kxKeyCode new_code = static_cast<kxKeyCode>(code);
    keys[action] = new_code;
    const unsigned group = key_swap_group(action);
    for (int i = 0; i < KX_KEY_ACTION_COUNT; ++i) {
        // Rebinding key_a (S) to C: key_menu_a holds C, but bit 12 is outside 0x0FFF, so it keeps
        // C; key_b holds C and takes S.
        if (i != action && (group >> i & 1u) && keys[i] == new_code) keys[i] = old_code;
    }
}

void kxKeyboardBindings::read_config(const char* key, const char* value) {
    if (!key || !value) return;
    // The value is translated first; an unknown key name returns before any action is looked up.
    const kxKeyCode code = kxKeyNames::get_key_code(value);
    if (code == KX_KEY_NONE) return;
    for (int i = 0; i < KX_KEY_ACTION_COUNT; ++i) {
        // Linear search over the 16 names; the first exact match is set.
        if (std::strcmp(k_key_action_names[i], key) == 0) {
            keys[i] = code;
            return;
        }
    }
}

void kxKeyboardBindings::write_config(kxStringList& lines) const {
    for (int i = 0; i < KX_KEY_ACTION_COUNT; ++i) {
        // Written in action order, the key's name taken from kxKeyNames.
        append_line(lines, k_key_action_names[i], kxKeyNames::get_key_name(keys[i]));
    }
}

// ---- gamepad ----

void kxGamepadBindings::set_defaults() {
    for (int i = 0; i < KX_PAD_ACTION_COUNT; ++i) buttons[i] = k_default_buttons[i];
    axis_switch_xy = false;
    axis_dead_zone = kxFixed::from_raw(250);
}

kxButtonNumber kxGamepadBindings::get_button(int action) const {
    if (action < 0 || action >= KX_PAD_ACTION_COUNT) return KX_BUTTON_NONE;
    return buttons[action];
}

const char* kxGamepadBindings::get_action_name(int action) {
    if (action < 0 || action >= KX_PAD_ACTION_COUNT) return "button_undefined";
    return k_pad_action_names[action];
}

void kxGamepadBindings::set_button(int action, int number) {
    if (action < 0 || action >= KX_PAD_ACTION_COUNT) return;
    if (number < 0 || number >= KX_BUTTON_COUNT) return;  // only real buttons can be bound
    const kxButtonNumber old_number = buttons[action];
    const kxButtonNumber new_number = static_cast<kxButtonNumber>(number);
    buttons[action] = new_number;
    const unsigned group = pad_swap_group(action);
    for (int i = 0; i < KX_PAD_ACTION_COUNT; ++i) {
        // Rebinding button_a (default Y) to A: button_menu_a holds A, but bit 8 is outside 0x0FF,
        // so it keeps A; button_b holds A and takes Y.
        if (i != action && (group >> i & 1u) && buttons[i] == new_number) buttons[i] = old_number;
    }
}

void kxGamepadBindings::read_config(const char* key, const char* value) {
    if (!key || !value) return;
    // An unknown button name returns before any action is looked up.
    const kxButtonNumber number = kxKeyNames::get_button_number(value);
    if (number == KX_BUTTON_NONE) return;
    for (int i = 0; i < KX_PAD_ACTION_COUNT; ++i) {
        if (std::strcmp(k_pad_action_names[i], key) == 0) {
            buttons[i] = number;
            return;
        }
    }
}

void kxGamepadBindings::read_axis_config(const char* key, const char* value) {
    if (!key || !value) return;
    if (std::strcmp(key, "axis_dead_zone") == 0) {
        kxFixed zone(value);
        // Out-of-range raw values are clamped to the ends rather than rejected.
        if (zone.value < 0) zone = kxFixed::zero;
        if (zone.value > 1000) zone = kxFixed::one;
        axis_dead_zone = zone;
    } else if (std::strcmp(key, "axis_switch_xy") == 0) {
        axis_switch_xy = is_true_text(value);
    }
}

void kxGamepadBindings::write_config(kxStringList& lines) const {
    for (int i = 0; i < KX_PAD_ACTION_COUNT; ++i) {
        append_line(lines, k_pad_action_names[i], kxKeyNames::get_button_name(buttons[i]));
    }
    // Written as "true" or "false", both of which is_true_text reads back correctly.
    append_line(lines, "axis_switch_xy", axis_switch_xy ? "true" : "false");
    char zone[32];
    // Two decimals, padded to at least four characters; the raw fixed value goes through float
    // here.
    snprintf(zone, sizeof zone, "%4.2f", static_cast<double>(axis_dead_zone.get_float()));
    append_line(lines, "axis_dead_zone", zone);
}
