/*
 * Holds the key and button name tables and turns codes into names and names back into codes.
 * Lookups by code check the range and give "undefined" outside it; lookups by name scan a table
 * with exact strcmp and return the first match, so a name that appears more than once maps back to
 * its lowest index.
 */
#include "foundation/kxKeyNames.h"

#include <cstring>

namespace {

// has_name compares against this text with strcmp, so the table's own "undefined" entries count as
// unnamed too.
const char* const k_undefined = "undefined";

// Names of codes 0..85; F5 to F12 share "undefined" with the keypad's multiply and divide.
const char* const k_key_names[KX_KEY_COUNT] = {
    "left", "right", "up", "down",
    "q", "w", "e", "r", "t", "y", "u", "i", "o", "p",
    "a", "s", "d", "f", "g", "h", "j", "k", "l",
    "z", "x", "c", "v", "b", "n", "m",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "minus", "plus",
    "num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9",
    "num_enter", "num_minus", "num_plus",
    "undefined", "undefined",
    "left_shift", "right_shift", "left_ctrl", "right_ctrl",
    "enter", "backspace", "delete", "end", "page_down", "page_up", "insert", "home",
    "space", "esc", "tab", "alt", "alt_gr",
    "f1", "f2", "f3", "f4",
    "undefined", "undefined", "undefined", "undefined",
    "undefined", "undefined", "undefined", "undefined",
};

const char* const k_button_names[KX_BUTTON_COUNT] = {
    "right", "down", "left", "up", "A", "B", "X", "Y", "L", "R", "L3", "R3", "back", "guide", "start",
};

}  // namespace

const char* kxKeyNames::get_key_name(int code) {
    // The bound is KX_KEY_F4 (77), not the table size, so codes 78 to 85 give "undefined" without
    // reading the table.
    if (code < 0 || code > KX_KEY_F4) return k_undefined;
    return k_key_names[code];
}

bool kxKeyNames::has_name(int code) { return std::strcmp(get_key_name(code), k_undefined) != 0; }

kxKeyCode kxKeyNames::get_key_code(const char* name) {
    if (!name) return KX_KEY_NONE;
    for (int i = 0; i < KX_KEY_COUNT; ++i) {
        // "undefined" first appears at 55, so that name returns KX_KEY_NUM_MULTIPLY.
        if (std::strcmp(k_key_names[i], name) == 0) return static_cast<kxKeyCode>(i);
    }
    return KX_KEY_NONE;
}

const char* kxKeyNames::get_button_name(int number) {
    if (number < 0 || number >= KX_BUTTON_COUNT) return k_undefined;
    return k_button_names[number];
}

kxButtonNumber kxKeyNames::get_button_number(const char* name) {
    if (!name) return KX_BUTTON_NONE;
    for (int i = 0; i < KX_BUTTON_COUNT; ++i) {
        if (std::strcmp(k_button_names[i], name) == 0) return static_cast<kxButtonNumber>(i);
    }
    // The button table holds no "undefined", so that name is checked only after the scan fails and
    // gives 15.
    if (std::strcmp(name, k_undefined) == 0) return KX_BUTTON_UNDEFINED;
    return KX_BUTTON_NONE;
}
