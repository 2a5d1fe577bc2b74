// The keyboard: the keys seen lately with their states, and the text typed this frame.
// A key is tracked from its first event until the frame after it is let go.
#pragma once

#include "engine/kxButtonState.h"
#include "foundation/kxKeyNames.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxString.h"

struct kxTrackedKey {
    kxButtonState state;
    int key_code = KX_KEY_NONE;  // the program's code, KX_KEY_NONE for keys it has none for
    int sdl_key = 0;
};

class kxKeyboard {
public:
    // SDL's own key names, separate from the program's key names.
    virtual const char* get_sdl_key_name(int sdl_key) const = 0;
    virtual int get_sdl_key_from_name(const char* name) const = 0;

    // Start of an input frame: the text empties, edges clear, held keys step their repeat and
    // keys let go are dropped.
    void begin_frame();

    // Copy of the key's record; an all-zero record when the key is not tracked.
    kxButtonState get_key_state(int key_code) const;
    bool is_key_held(int key_code) const;
    bool is_key_pressed(int key_code) const;
    bool is_key_released(int key_code) const;
    bool is_any_key_pressed() const;
    bool is_any_key_held() const;
    // The first tracked key that went down this frame; KX_KEY_NONE when none did.
    int get_pressed_key() const;
    const kxString& get_text() const { return text; }
    int get_tracked_count() const { return keys.get_count(); }

    // The program's key names (CONFIG.txt, glyph tables).
    static const char* get_key_name(int key_code) { return kxKeyNames::get_key_name(key_code); }
    static int get_key_code(const char* name) { return kxKeyNames::get_key_code(name); }

protected:
    kxKeyboard() = default;
    ~kxKeyboard() = default;

    // The key went down (not an auto-repeat) or up; key_code is the translation of sdl_key.
    void track_down(int sdl_key, int key_code);
    void track_up(int sdl_key, int key_code);
    void append_text(const char* t) { text += t; }

private:
    const kxTrackedKey* find_code(int key_code) const;
    kxTrackedKey* find_sdl(int sdl_key);

    kxString text;
    kxDataListDynamic<kxTrackedKey, 32> keys;
};

class kxKeyboardSDL : public kxKeyboard {
public:
    const char* get_sdl_key_name(int sdl_key) const override;
    int get_sdl_key_from_name(const char* name) const override;

    // Events of the frame. SDL's own repeats never reach key_down.
    void key_down(int sdl_key) { track_down(sdl_key, translate_key(sdl_key)); }
    void key_up(int sdl_key) { track_up(sdl_key, translate_key(sdl_key)); }
    void add_text(const char* t) { append_text(t); }

    static int translate_key(int sdl_key) { return kxKeyNames::translate_sdl_key(sdl_key); }
};
