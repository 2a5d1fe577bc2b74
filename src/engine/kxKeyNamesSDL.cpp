// The SDL side of the key names: SDL key codes to the program's own.
#include "foundation/kxKeyNames.h"

#include <SDL2/SDL_keycode.h>

kxKeyCode kxKeyNames::translate_sdl_key(int sdl_key) {
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) {
        // letters are ordered by keyboard row, not alphabetically
        static const kxKeyCode by_letter[26] = {
            KX_KEY_A, KX_KEY_B, KX_KEY_C, KX_KEY_D, KX_KEY_E, KX_KEY_F, KX_KEY_G, KX_KEY_H, KX_KEY_I,
            KX_KEY_J, KX_KEY_K, KX_KEY_L, KX_KEY_M, KX_KEY_N, KX_KEY_O, KX_KEY_P, KX_KEY_Q, KX_KEY_R,
            KX_KEY_S, KX_KEY_T, KX_KEY_U, KX_KEY_V, KX_KEY_W, KX_KEY_X, KX_KEY_Y, KX_KEY_Z,
        };
        // SDL's letter key codes run contiguously from SDLK_a to SDLK_z, so the offset indexes the
        // table directly. For example, SDLK_c gives index 2 and KX_KEY_C.
        return by_letter[sdl_key - SDLK_a];
    }
    // Digits and function keys are computed by offset. This holds only while KX_KEY_0 to KX_KEY_9
    // and KX_KEY_F1 to KX_KEY_F12 stay consecutive in the program's codes.
    if (sdl_key >= SDLK_0 && sdl_key <= SDLK_9) return static_cast<kxKeyCode>(KX_KEY_0 + (sdl_key - SDLK_0));
    // For example, SDLK_F5 is 4 past SDLK_F1, so it gives KX_KEY_F1 + 4. Keys past F12 fall
    // through to the switch.
    if (sdl_key >= SDLK_F1 && sdl_key <= SDLK_F12) return static_cast<kxKeyCode>(KX_KEY_F1 + (sdl_key - SDLK_F1));
    switch (sdl_key) {
        case SDLK_LEFT: return KX_KEY_LEFT;
        case SDLK_RIGHT: return KX_KEY_RIGHT;
        case SDLK_UP: return KX_KEY_UP;
        case SDLK_DOWN: return KX_KEY_DOWN;
        case SDLK_MINUS: return KX_KEY_MINUS;
        case SDLK_PLUS: return KX_KEY_PLUS;
        // Each keypad key gets its own case, since its SDL code is outside the digit range above.
        // It maps to the program's NUM keys, kept apart from the top-row digits.
        case SDLK_KP_0: return KX_KEY_NUM0;
        case SDLK_KP_1: return KX_KEY_NUM1;
        case SDLK_KP_2: return KX_KEY_NUM2;
        case SDLK_KP_3: return KX_KEY_NUM3;
        case SDLK_KP_4: return KX_KEY_NUM4;
        case SDLK_KP_5: return KX_KEY_NUM5;
        case SDLK_KP_6: return KX_KEY_NUM6;
        case SDLK_KP_7: return KX_KEY_NUM7;
        case SDLK_KP_8: return KX_KEY_NUM8;
        case SDLK_KP_9: return KX_KEY_NUM9;
        case SDLK_KP_ENTER: return KX_KEY_NUM_ENTER;
        case SDLK_KP_MINUS: return KX_KEY_NUM_MINUS;
        case SDLK_KP_PLUS: return KX_KEY_NUM_PLUS;
        case SDLK_KP_MULTIPLY: return KX_KEY_NUM_MULTIPLY;
        case SDLK_KP_DIVIDE: return KX_KEY_NUM_DIVIDE;
        case SDLK_LSHIFT: return KX_KEY_LEFT_SHIFT;
        case SDLK_RSHIFT: return KX_KEY_RIGHT_SHIFT;
        case SDLK_LCTRL: return KX_KEY_LEFT_CTRL;
        case SDLK_RCTRL: return KX_KEY_RIGHT_CTRL;
        case SDLK_RETURN: return KX_KEY_ENTER;
        case SDLK_BACKSPACE: return KX_KEY_BACKSPACE;
        case SDLK_DELETE: return KX_KEY_DELETE;
        case SDLK_END: return KX_KEY_END;
        case SDLK_PAGEDOWN: return KX_KEY_PAGE_DOWN;
        case SDLK_PAGEUP: return KX_KEY_PAGE_UP;
        case SDLK_INSERT: return KX_KEY_INSERT;
        case SDLK_HOME: return KX_KEY_HOME;
        case SDLK_SPACE: return KX_KEY_SPACE;
        case SDLK_ESCAPE: return KX_KEY_ESC;
        case SDLK_TAB: return KX_KEY_TAB;
        // Left Alt and right Alt become different program keys, ALT and ALT_GR, while Shift and
        // Ctrl keep left and right names.
        case SDLK_LALT: return KX_KEY_ALT;
        case SDLK_RALT: return KX_KEY_ALT_GR;
        // Any other key becomes KX_KEY_NONE. The keyboard still tracks it by its SDL code.
        default: return KX_KEY_NONE;
    }
}
