// The program's own key codes and gamepad button numbers, and their names.
// CONFIG.txt and the glyph tables of the GUI layout store these names.
#pragma once

// Key codes 0 to 85 name keys; KX_KEY_NONE is every SDL key without a code of its own.
enum kxKeyCode : int {
    KX_KEY_LEFT = 0,
    KX_KEY_RIGHT,
    KX_KEY_UP,
    KX_KEY_DOWN,
    KX_KEY_Q,  // 4: the letters in keyboard-row order
    KX_KEY_W,
    KX_KEY_E,
    KX_KEY_R,
    KX_KEY_T,
    KX_KEY_Y,
    KX_KEY_U,
    KX_KEY_I,
    KX_KEY_O,
    KX_KEY_P,
    KX_KEY_A,
    KX_KEY_S,
    KX_KEY_D,
    KX_KEY_F,
    KX_KEY_G,
    KX_KEY_H,
    KX_KEY_J,
    KX_KEY_K,
    KX_KEY_L,
    KX_KEY_Z,
    KX_KEY_X,
    KX_KEY_C,
    KX_KEY_V,
    KX_KEY_B,
    KX_KEY_N,
    KX_KEY_M,  // 29
    KX_KEY_0,  // 30
    KX_KEY_1,
    KX_KEY_2,
    KX_KEY_3,
    KX_KEY_4,
    KX_KEY_5,
    KX_KEY_6,
    KX_KEY_7,
    KX_KEY_8,
    KX_KEY_9,
    KX_KEY_MINUS,  // 40
    KX_KEY_PLUS,
    KX_KEY_NUM0,  // 42
    KX_KEY_NUM1,
    KX_KEY_NUM2,
    KX_KEY_NUM3,
    KX_KEY_NUM4,
    KX_KEY_NUM5,
    KX_KEY_NUM6,
    KX_KEY_NUM7,
    KX_KEY_NUM8,
    KX_KEY_NUM9,
    KX_KEY_NUM_ENTER,  // 52
    KX_KEY_NUM_MINUS,
    KX_KEY_NUM_PLUS,
    KX_KEY_NUM_MULTIPLY,  // 55, named "undefined"
    KX_KEY_NUM_DIVIDE,    // 56, named "undefined"
    KX_KEY_LEFT_SHIFT,    // 57
    KX_KEY_RIGHT_SHIFT,
    KX_KEY_LEFT_CTRL,
    KX_KEY_RIGHT_CTRL,
    KX_KEY_ENTER,  // 61
    KX_KEY_BACKSPACE,
    KX_KEY_DELETE,
    KX_KEY_END,
    KX_KEY_PAGE_DOWN,
    KX_KEY_PAGE_UP,
    KX_KEY_INSERT,
    KX_KEY_HOME,
    KX_KEY_SPACE,
    KX_KEY_ESC,  // 70
    KX_KEY_TAB,
    KX_KEY_ALT,
    KX_KEY_ALT_GR,
    KX_KEY_F1,  // 74
    KX_KEY_F2,
    KX_KEY_F3,
    KX_KEY_F4,
    KX_KEY_F5,  // 78: F5 to F12 have no name of their own
    KX_KEY_F6,
    KX_KEY_F7,
    KX_KEY_F8,
    KX_KEY_F9,
    KX_KEY_F10,
    KX_KEY_F11,
    KX_KEY_F12,  // 85
    KX_KEY_NONE  // 86
};

// Button numbers 0 to 14 name the pad's buttons; 15 is the number of the name "undefined",
// 16 means no button.
enum kxButtonNumber : int {
    KX_BUTTON_RIGHT = 0,  // d-pad
    KX_BUTTON_DOWN,
    KX_BUTTON_LEFT,
    KX_BUTTON_UP,
    KX_BUTTON_A,  // 4
    KX_BUTTON_B,
    KX_BUTTON_X,
    KX_BUTTON_Y,
    KX_BUTTON_L,  // 8
    KX_BUTTON_R,
    KX_BUTTON_L3,
    KX_BUTTON_R3,
    KX_BUTTON_BACK,  // 12
    KX_BUTTON_GUIDE,
    KX_BUTTON_START,     // 14
    KX_BUTTON_UNDEFINED, // 15
    KX_BUTTON_NONE       // 16
};

constexpr int KX_KEY_COUNT = 86;     // named key codes 0..85
constexpr int KX_BUTTON_COUNT = 15;  // real pad buttons 0..14

// The name tables. Names are compared exactly and case-sensitively: "A" is a button, "a" a key.
class kxKeyNames {
public:
    // The key's name; "undefined" for every code above 77 (and for any code outside the table).
    static const char* get_key_name(int code);
    // True for the codes with a name of their own: not "undefined", which the table gives some
    // codes (55, 56, F5 to F12) and which reads back as 55.
    static bool has_name(int code);
    // The first code 0..85 whose name equals the text ("undefined" gives 55); KX_KEY_NONE when none.
    static kxKeyCode get_key_code(const char* name);
    // SDL key code (SDL_Keycode) to the program's key code; KX_KEY_NONE for keys it does not know.
    // Defined in the engine, beside SDL (engine/kxKeyNamesSDL.cpp).
    static kxKeyCode translate_sdl_key(int sdl_key);

    // The button's name; "undefined" for every number above 14 (and for negative numbers).
    static const char* get_button_name(int number);
    // 0..14 by the names, 15 for "undefined", 16 when the text is none of them.
    static kxButtonNumber get_button_number(const char* name);
};
