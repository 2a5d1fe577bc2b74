/*
 * Keeps a short list of recently seen keys, each with its SDL code, the program's code and its
 * button state. Key events add or update entries by SDL code, and queries look entries up by
 * program code. begin_frame has to run before each frame's events. It clears last frame's edges
 * and typed text and drops keys no longer held, so a released key stays visible only for the frame
 * it was let go.
 */
#include "engine/kxKeyboard.h"

#include <SDL.h>

void kxKeyboard::begin_frame() {
    text = "";
    int kept = 0;
    const int n = keys.get_count();
    for (int i = 0; i < n; ++i) {
        kxTrackedKey& k = keys[i];
        k.state.clear_edges();
        if (!k.state.hold) continue;  // let go: dropped, the later ones move up
        k.state.update_repeat();
        // Compaction keeps the list order: with A held, B let go and C held, A stays at 0, C moves
        // to 1 and the count becomes 2. Edges are cleared before the hold test, so a key pressed
        // and let go within one frame is dropped too.
        if (kept != i) keys[kept] = k;
        ++kept;
    }
    keys.set_count(kept);
}

const kxTrackedKey* kxKeyboard::find_code(int key_code) const {
    for (const kxTrackedKey& k : keys)
        if (k.key_code == key_code) return &k;
    return nullptr;
}

kxTrackedKey* kxKeyboard::find_sdl(int sdl_key) {
    for (kxTrackedKey& k : keys)
        if (k.sdl_key == sdl_key) return &k;
    return nullptr;
}

void kxKeyboard::track_down(int sdl_key, int key_code) {
    kxTrackedKey* k = find_sdl(sdl_key);
    if (!k) {
        k = keys.alloc();
        *k = kxTrackedKey();
        k->sdl_key = sdl_key;
        k->key_code = key_code;
    }
    // press runs whether or not the entry is new, so a key-down for a key still tracked updates
    // its existing record.
    k->state.press();
}

void kxKeyboard::track_up(int sdl_key, int key_code) {
    kxTrackedKey* k = find_sdl(sdl_key);
    if (!k) {
        // a key-up without its key-down (held before the window had focus) still reports
        k = keys.alloc();
        *k = kxTrackedKey();
        k->sdl_key = sdl_key;
        k->key_code = key_code;
    }
    // A key-up for a key not tracked adds a fresh entry first, so release always acts on a record.
    k->state.release();
}

kxButtonState kxKeyboard::get_key_state(int key_code) const {
    const kxTrackedKey* k = find_code(key_code);
    return k ? k->state : kxButtonState();
}

bool kxKeyboard::is_key_held(int key_code) const {
    const kxTrackedKey* k = find_code(key_code);
    return k && k->state.hold;
}

bool kxKeyboard::is_key_pressed(int key_code) const {
    const kxTrackedKey* k = find_code(key_code);
    return k && k->state.pressed;
}

bool kxKeyboard::is_key_released(int key_code) const {
    const kxTrackedKey* k = find_code(key_code);
    return k && k->state.released;
}

bool kxKeyboard::is_any_key_pressed() const {
    for (const kxTrackedKey& k : keys)
        if (k.state.pressed) return true;
    return false;
}

bool kxKeyboard::is_any_key_held() const {
    for (const kxTrackedKey& k : keys)
        if (k.state.hold) return true;
    return false;
}

int kxKeyboard::get_pressed_key() const {
    for (const kxTrackedKey& k : keys)
        if (k.state.pressed) return k.key_code;
    return KX_KEY_NONE;
}

const char* kxKeyboardSDL::get_sdl_key_name(int sdl_key) const { return SDL_GetKeyName(sdl_key); }

int kxKeyboardSDL::get_sdl_key_from_name(const char* name) const { return SDL_GetKeyFromName(name); }
