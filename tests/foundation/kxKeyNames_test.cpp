/*
 * Checks kxKeyNames, which maps engine key codes and gamepad button numbers to names and back, and
 * translates SDL keycodes. Codes outside the table, and some codes inside it, read as "undefined".
 * Names not found map to key code 86 or button number 16. Name lookup is exact and case-sensitive.
 */
#include "foundation/kxKeyNames.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>

TEST(kxKeyNames, KeyNamesByCode) {
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "left"},       {3, "down"},        {4, "q"},       {13, "p"},       {14, "a"},
        {23, "z"},         {29, "m"},          {30, "0"},      {39, "9"},       {40, "minus"},
        {41, "plus"},      {42, "num0"},       {51, "num9"},   {52, "num_enter"}, {54, "num_plus"},
        {55, "undefined"}, {56, "undefined"},  {57, "left_shift"}, {61, "enter"}, {70, "esc"},
        {73, "alt_gr"},    {74, "f1"},         {77, "f4"},     {78, "undefined"}, {80, "undefined"},
        {85, "undefined"}, {86, "undefined"},  {-1, "undefined"}, {1000, "undefined"},
    };
    // Codes 55 and 56, and 78 to 85, lie inside the table but are named "undefined". So are -1 and
    // 1000, which lie outside it.
    for (const auto& c : cases) EXPECT_STREQ(kxKeyNames::get_key_name(c.code), c.name) << c.code;
}

TEST(kxKeyNames, KeyCodesByName) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"left", 0},   {"q", 4},         {"w", 5},      {"m", 29},    {"0", 30},
        {"enter", 61}, {"esc", 70},      {"f4", 77},    {"undefined", 55},  // first "undefined": keypad multiply
        {"f5", 86},    {"Q", 86},        {"", 86},      {"space ", 86},
    };
    // Matching is exact: "Q" differs in case, "space " has a trailing space, and "" is empty, so
    // all three give 86, as f5 does, whose code carries no name.
    for (const auto& c : cases) EXPECT_EQ(kxKeyNames::get_key_code(c.name), c.code) << c.name;
    EXPECT_EQ(kxKeyNames::get_key_code(nullptr), KX_KEY_NONE);
}

TEST(kxKeyNames, EveryNamedKeyReadsBackToItsCode) {
    int named = 0;
    // Starting at -1 takes in one out-of-range code, which must report no name.
    for (int code = -1; code <= KX_KEY_NONE; ++code) {
        const std::string name = kxKeyNames::get_key_name(code);
        // has_name must agree with the text of the name, so it is false for 55, 56 and 78 to 85
        // even though those codes are in range.
        EXPECT_EQ(kxKeyNames::has_name(code), name != "undefined") << code;
        if (!kxKeyNames::has_name(code)) continue;
        ++named;
        // The round trip is checked only for named codes; a nameless code would read back as 55,
        // the first code named "undefined".
        EXPECT_EQ(kxKeyNames::get_key_code(name.c_str()), code) << name;
    }
    EXPECT_EQ(named, 76);  // 86 codes, of which 55, 56 and F5 to F12 are "undefined"
}

TEST(kxKeyNames, TranslatesSdlKeys) {
    const struct {
        int sdl;
        int code;
    } cases[] = {
        {SDLK_LEFT, 0},       {SDLK_DOWN, 3},        {SDLK_q, 4},         {SDLK_a, 14},
        {SDLK_m, 29},         {SDLK_z, 23},          {SDLK_0, 30},        {SDLK_9, 39},
        {SDLK_MINUS, 40},     {SDLK_PLUS, 41},       {SDLK_KP_0, 42},     {SDLK_KP_9, 51},
        {SDLK_KP_ENTER, 52},  {SDLK_KP_MULTIPLY, 55}, {SDLK_KP_DIVIDE, 56}, {SDLK_RETURN, 61},
        {SDLK_ESCAPE, 70},    {SDLK_RALT, 73},       {SDLK_F1, 74},       {SDLK_F5, 78},
        {SDLK_F12, 85},       {SDLK_KP_PERIOD, 86},  {SDLK_EQUALS, 86},   {SDLK_F13, 86},
    };
    // Keypad multiply and divide, and F5 to F12, translate to codes 55, 56 and 78 to 85, which
    // have no names. SDL keys with no engine code, such as keypad period, equals and F13, give 86.
    for (const auto& c : cases) EXPECT_EQ(kxKeyNames::translate_sdl_key(c.sdl), c.code) << c.sdl;
}

TEST(kxKeyNames, ButtonNamesAndNumbers) {
    const struct {
        int number;
        const char* name;
    } names[] = {
        {0, "right"}, {3, "up"},  {4, "A"},      {7, "Y"},          {8, "L"},          {11, "R3"},
        {12, "back"}, {14, "start"}, {15, "undefined"}, {16, "undefined"}, {-1, "undefined"},
    };
    // Buttons 0 to 14 have names. Button 15 is in range but named "undefined", and 16 and -1 lie
    // outside.
    for (const auto& c : names) EXPECT_STREQ(kxKeyNames::get_button_name(c.number), c.name) << c.number;

    const struct {
        const char* name;
        int number;
    } numbers[] = {
        {"right", 0}, {"A", 4}, {"a", 16}, {"start", 14}, {"Start", 16}, {"undefined", 15}, {"", 16},
    };
    // "a" and "Start" differ in case from "A" and "start", so they find nothing and give 16.
    // "undefined" finds button 15, which carries that name.
    for (const auto& c : numbers) EXPECT_EQ(kxKeyNames::get_button_number(c.name), c.number) << c.name;
}
