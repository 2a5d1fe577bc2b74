/*
 * Tests the keyboard and gamepad binding tables: their defaults and action names, reassigning a
 * key or button with swaps inside an action's group, reading single config pairs, and writing
 * every action back out as "name=value" lines. Each table case starts from fresh defaults. Its
 * expected table is the default copied with only the listed entries changed, so a case names just
 * what differs, and an empty list means the call must leave the table untouched.
 */
#include "foundation/kxActionBindings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Changes = std::vector<std::pair<int, int>>;  // (action, expected binding)

// Copies the fixed array into a vector so that whole tables compare with EXPECT_EQ and print in
// full on failure.
std::vector<int> keys_of(const kxKeyboardBindings& b) {
    return std::vector<int>(b.keys, b.keys + KX_KEY_ACTION_COUNT);
}

std::vector<int> buttons_of(const kxGamepadBindings& b) {
    return std::vector<int>(b.buttons, b.buttons + KX_PAD_ACTION_COUNT);
}

std::vector<std::string> lines_of(const kxStringList& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.get_count(); ++i) out.emplace_back(lines[i].c_str());
    return out;
}

}  // namespace

// There are 16 keyboard actions. Names exist for indices 0..15; 16 and -1 both give
// "key_undefined", and get_key out of range gives KX_KEY_NONE.
TEST(kxKeyboardBindings, Defaults) {
    kxKeyboardBindings b;
    const std::vector<int> expected = {KX_KEY_UP, KX_KEY_DOWN, KX_KEY_LEFT, KX_KEY_RIGHT, KX_KEY_Z, KX_KEY_V,
                                       KX_KEY_ENTER, KX_KEY_ESC, KX_KEY_S, KX_KEY_C, KX_KEY_D, KX_KEY_X,
                                       KX_KEY_C, KX_KEY_X, KX_KEY_D, KX_KEY_S};
    EXPECT_EQ(keys_of(b), expected);
    EXPECT_STREQ(kxKeyboardBindings::get_action_name(0), "key_up");
    EXPECT_STREQ(kxKeyboardBindings::get_action_name(15), "key_menu_y");
    EXPECT_STREQ(kxKeyboardBindings::get_action_name(16), "key_undefined");
    EXPECT_STREQ(kxKeyboardBindings::get_action_name(-1), "key_undefined");
    EXPECT_EQ(b.get_key(16), KX_KEY_NONE);
}

// Directions, l, r, start and back search all 16 actions; a, b, x, y search 0-11; the menu
// actions search 0-7 and 12-15. A clashing action takes the changed action's old key.
TEST(kxKeyboardBindings, SetKeySwapsWithinItsGroup) {
    const struct {
        const char* what;
        int action;
        int code;
        Changes changes;
    } cases[] = {
        {"up takes s: a and menu_y both had it", KX_KEY_ACTION_UP, KX_KEY_S,
         {{KX_KEY_ACTION_UP, KX_KEY_S}, {KX_KEY_ACTION_A, KX_KEY_UP}, {KX_KEY_ACTION_MENU_Y, KX_KEY_UP}}},
        {"a takes up's key: up gets a's old key", KX_KEY_ACTION_A, KX_KEY_UP,
         {{KX_KEY_ACTION_A, KX_KEY_UP}, {KX_KEY_ACTION_UP, KX_KEY_S}}},
        {"a takes c: b swaps, menu_a keeps c", KX_KEY_ACTION_A, KX_KEY_C,
         {{KX_KEY_ACTION_A, KX_KEY_C}, {KX_KEY_ACTION_B, KX_KEY_S}}},
        {"menu_a takes s: menu_y swaps, a keeps s", KX_KEY_ACTION_MENU_A, KX_KEY_S,
         {{KX_KEY_ACTION_MENU_A, KX_KEY_S}, {KX_KEY_ACTION_MENU_Y, KX_KEY_C}}},
        {"menu_x takes enter: start swaps", KX_KEY_ACTION_MENU_X, KX_KEY_ENTER,
         {{KX_KEY_ACTION_MENU_X, KX_KEY_ENTER}, {KX_KEY_ACTION_START, KX_KEY_D}}},
        {"back takes d: x and menu_x both swap", KX_KEY_ACTION_BACK, KX_KEY_D,
         {{KX_KEY_ACTION_BACK, KX_KEY_D}, {KX_KEY_ACTION_X, KX_KEY_ESC}, {KX_KEY_ACTION_MENU_X, KX_KEY_ESC}}},
        {"a free key changes one action", KX_KEY_ACTION_L, KX_KEY_Q, {{KX_KEY_ACTION_L, KX_KEY_Q}}},
        {"same key again changes nothing", KX_KEY_ACTION_B, KX_KEY_C, {}},
        {"action outside the table", KX_KEY_ACTION_COUNT, KX_KEY_Q, {}},
        {"negative action", -1, KX_KEY_Q, {}},
        {"key without a code", KX_KEY_ACTION_UP, KX_KEY_NONE, {}},
    };
    // expected starts as a copy of the defaults, and only the listed actions are overwritten
    // before comparing the whole table.
    for (const auto& c : cases) {
        kxKeyboardBindings b;
        std::vector<int> expected = keys_of(b);
        for (const auto& ch : c.changes) expected[ch.first] = ch.second;
        b.set_key(c.action, c.code);
        EXPECT_EQ(keys_of(b), expected) << c.what;
    }
}

// Only exact lowercase action names and known key names are applied. "f5", uppercase "Q", an
// unknown action and a name with a trailing space change nothing. Reading "s" leaves up and a both
// bound to s, because no swap happens on read.
TEST(kxKeyboardBindings, ReadConfig) {
    const struct {
        const char* key;
        const char* value;
        Changes changes;
    } cases[] = {
        {"key_up", "q", {{KX_KEY_ACTION_UP, KX_KEY_Q}}},
        {"key_menu_y", "f1", {{KX_KEY_ACTION_MENU_Y, KX_KEY_F1}}},
        {"key_up", "undefined", {{KX_KEY_ACTION_UP, KX_KEY_NUM_MULTIPLY}}},
        {"key_up", "s", {{KX_KEY_ACTION_UP, KX_KEY_S}}},  // no swap when read from the file
        {"key_up", "f5", {}},
        {"key_up", "Q", {}},
        {"key_jump", "q", {}},
        {"key_up ", "q", {}},
    };
    for (const auto& c : cases) {
        kxKeyboardBindings b;
        std::vector<int> expected = keys_of(b);
        for (const auto& ch : c.changes) expected[ch.first] = ch.second;
        b.read_config(c.key, c.value);
        EXPECT_EQ(keys_of(b), expected) << c.key << "=" << c.value;
    }
}

// One line is written per action, in action order. F7 has no name of its own, so it is written as
// "undefined".
TEST(kxKeyboardBindings, WriteConfigNamesEveryAction) {
    kxKeyboardBindings b;
    b.keys[KX_KEY_ACTION_R] = KX_KEY_F7;  // no name of its own
    kxStringList lines;
    b.write_config(lines);
    const std::vector<std::string> expected = {
        "key_up=up", "key_down=down", "key_left=left", "key_right=right", "key_l=z", "key_r=undefined",
        "key_start=enter", "key_back=esc", "key_a=s", "key_b=c", "key_x=d", "key_y=x",
        "key_menu_a=c", "key_menu_b=x", "key_menu_x=d", "key_menu_y=s",
    };
    EXPECT_EQ(lines_of(lines), expected);
}

// There are 12 gamepad actions. The dead zone defaults to raw 250, which the axis cases below show
// is 0.25 (raw 1000 is 1).
TEST(kxGamepadBindings, Defaults) {
    kxGamepadBindings b;
    const std::vector<int> expected = {KX_BUTTON_L, KX_BUTTON_R, KX_BUTTON_START, KX_BUTTON_BACK,
                                       KX_BUTTON_Y, KX_BUTTON_A, KX_BUTTON_X, KX_BUTTON_B,
                                       KX_BUTTON_A, KX_BUTTON_B, KX_BUTTON_X, KX_BUTTON_Y};
    EXPECT_EQ(buttons_of(b), expected);
    EXPECT_FALSE(b.axis_switch_xy);
    EXPECT_EQ(b.axis_dead_zone.value, 250);
    EXPECT_STREQ(kxGamepadBindings::get_action_name(11), "button_menu_y");
    EXPECT_STREQ(kxGamepadBindings::get_action_name(12), "button_undefined");
    EXPECT_EQ(b.get_button(12), KX_BUTTON_NONE);
}

// l, r, start and back search all 12; a, b, x, y search 0-7; the menu actions 0-3 and 8-11.
TEST(kxGamepadBindings, SetButtonSwapsWithinItsGroup) {
    const struct {
        const char* what;
        int action;
        int number;
        Changes changes;
    } cases[] = {
        {"l takes A: b and menu_a both had it", KX_PAD_ACTION_L, KX_BUTTON_A,
         {{KX_PAD_ACTION_L, KX_BUTTON_A}, {KX_PAD_ACTION_B, KX_BUTTON_L}, {KX_PAD_ACTION_MENU_A, KX_BUTTON_L}}},
        {"a takes A: b swaps, menu_a keeps A", KX_PAD_ACTION_A, KX_BUTTON_A,
         {{KX_PAD_ACTION_A, KX_BUTTON_A}, {KX_PAD_ACTION_B, KX_BUTTON_Y}}},
        {"a takes start: start swaps", KX_PAD_ACTION_A, KX_BUTTON_START,
         {{KX_PAD_ACTION_A, KX_BUTTON_START}, {KX_PAD_ACTION_START, KX_BUTTON_Y}}},
        {"menu_a takes Y: menu_y swaps, a keeps Y", KX_PAD_ACTION_MENU_A, KX_BUTTON_Y,
         {{KX_PAD_ACTION_MENU_A, KX_BUTTON_Y}, {KX_PAD_ACTION_MENU_Y, KX_BUTTON_A}}},
        {"menu_b takes back: back swaps", KX_PAD_ACTION_MENU_B, KX_BUTTON_BACK,
         {{KX_PAD_ACTION_MENU_B, KX_BUTTON_BACK}, {KX_PAD_ACTION_BACK, KX_BUTTON_B}}},
        {"a free button changes one action", KX_PAD_ACTION_R, KX_BUTTON_R3, {{KX_PAD_ACTION_R, KX_BUTTON_R3}}},
        {"action outside the table", KX_PAD_ACTION_COUNT, KX_BUTTON_A, {}},
        {"\"undefined\" is not a button to press", KX_PAD_ACTION_L, KX_BUTTON_UNDEFINED, {}},
        {"no button", KX_PAD_ACTION_L, KX_BUTTON_NONE, {}},
    };
    // This follows the keyboard pattern: it starts from defaults and overwrites only the listed
    // actions in the expected table.
    for (const auto& c : cases) {
        kxGamepadBindings b;
        std::vector<int> expected = buttons_of(b);
        for (const auto& ch : c.changes) expected[ch.first] = ch.second;
        b.set_button(c.action, c.number);
        EXPECT_EQ(buttons_of(b), expected) << c.what;
    }
}

// Button names are case-sensitive: "A" binds, but "a" and "Start" are ignored. Unlike set_button,
// reading "undefined" stores KX_BUTTON_UNDEFINED.
TEST(kxGamepadBindings, ReadConfig) {
    const struct {
        const char* key;
        const char* value;
        Changes changes;
    } cases[] = {
        {"button_l", "A", {{KX_PAD_ACTION_L, KX_BUTTON_A}}},
        {"button_a", "undefined", {{KX_PAD_ACTION_A, KX_BUTTON_UNDEFINED}}},
        {"button_a", "a", {}},
        {"button_a", "Start", {}},
        {"button_jump", "A", {}},
    };
    for (const auto& c : cases) {
        kxGamepadBindings b;
        std::vector<int> expected = buttons_of(b);
        for (const auto& ch : c.changes) expected[ch.first] = ch.second;
        b.read_config(c.key, c.value);
        EXPECT_EQ(buttons_of(b), expected) << c.key << "=" << c.value;
    }
}

// The dead zone is clamped to raw 0..1000: "2" gives 1000 and "-0.5" gives 0. Text that is not a
// number, such as "abc", gives 0 instead of keeping the default 250. switch_xy accepts "true",
// "1", "yes" and "on" in lowercase only, and an unknown key changes neither field.
TEST(kxGamepadBindings, ReadAxisConfig) {
    const struct {
        const char* key;
        const char* value;
        bool switch_xy;
        int dead_zone_raw;
    } cases[] = {
        {"axis_dead_zone", "0.3", false, 300},  {"axis_dead_zone", "2", false, 1000},
        {"axis_dead_zone", "1", false, 1000},   {"axis_dead_zone", "-0.5", false, 0},
        {"axis_dead_zone", "abc", false, 0},    {"axis_switch_xy", "true", true, 250},
        {"axis_switch_xy", "1", true, 250},     {"axis_switch_xy", "yes", true, 250},
        {"axis_switch_xy", "on", true, 250},    {"axis_switch_xy", "On", false, 250},
        {"axis_invert", "true", false, 250},
    };
    for (const auto& c : cases) {
        kxGamepadBindings b;
        b.read_axis_config(c.key, c.value);
        EXPECT_EQ(b.axis_switch_xy, c.switch_xy) << c.key << "=" << c.value;
        EXPECT_EQ(b.axis_dead_zone.value, c.dead_zone_raw) << c.key << "=" << c.value;
    }
}

// The buttons are written in action order, followed by the two axis lines. The dead zone is
// written with two decimals, so kxFixed::one becomes "1.00".
TEST(kxGamepadBindings, WriteConfig) {
    kxGamepadBindings b;
    b.buttons[KX_PAD_ACTION_Y] = KX_BUTTON_UNDEFINED;
    b.axis_switch_xy = true;
    b.axis_dead_zone = kxFixed::one;
    kxStringList lines;
    b.write_config(lines);
    const std::vector<std::string> expected = {
        "button_l=L", "button_r=R", "button_start=start", "button_back=back", "button_a=Y", "button_b=A",
        "button_x=X", "button_y=undefined", "button_menu_a=A", "button_menu_b=B", "button_menu_x=X",
        "button_menu_y=Y", "axis_switch_xy=true", "axis_dead_zone=1.00",
    };
    EXPECT_EQ(lines_of(lines), expected);
}
