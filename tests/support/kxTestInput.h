// Input for headless GUI tests: SDL events queued into the fake engine, one poll per frame, and
// a driver that fills a kxInputState from the fake engine's devices the way the play state does
// each frame: the mouse as fractions of the window, its buttons and wheel, the keyboard or the
// active game controller through the default bindings, and the mouse-in-use flag.
//
//   kxtest::InputDriver input(engine);
//   input.key_down(SDLK_LEFT); input.frame(state);   // a frame with the key pressed
//   input.frame(state);                              // held
#pragma once

#include <SDL.h>

#include <cstring>

#include "foundation/kxActionBindings.h"
#include "engine/kxInputState.h"
#include "kxFakeEngine.h"

namespace kxtest {

// A key going down or up (SDL_KEYDOWN, SDL_KEYUP), not a repeat.
inline SDL_Event key_event(Uint32 type, int sdl_key) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = type;
    e.key.keysym.sym = sdl_key;
    e.key.repeat = 0;
    return e;
}

class InputDriver {
public:
    explicit InputDriver(kxFakeEngine& e) : engine(e) {}

    // ---- events for the next frame ----
    void key_down(int sdl_key) { engine.queue_event(key_event(SDL_KEYDOWN, sdl_key)); }
    void key_up(int sdl_key) { engine.queue_event(key_event(SDL_KEYUP, sdl_key)); }
    void type(const char* text) {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = SDL_TEXTINPUT;
        strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        engine.queue_event(e);
    }
    // Window pixels.
    void mouse_move(int x, int y) {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        engine.queue_event(e);
    }
    void mouse_button(bool down, int x, int y, int button = SDL_BUTTON_LEFT) {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(button);
        e.button.x = x;
        e.button.y = y;
        engine.queue_event(e);
    }

    // One frame: the engine polls the queued events, then the state is filled.
    void frame(kxInputState& state) {
        engine.poll_events();
        fill(state);
    }

    // The play state's fill of its first input record.
    void fill(kxInputState& state) {
        kxGamepad* active = nullptr;
        for (int i = 0; i < 4 && !active; ++i) {
            kxGamepad* pad = engine.get_gamepad(i);
            if (pad && pad->is_active(pad_bindings.axis_dead_zone.get_float())) active = pad;
        }
        const kxMouse& mouse = engine.get_mouse();
        const kxPair window = engine.get_window_size();
        auto fraction = [](int v, int size) { return size > 0 ? kxFixed(v, size) : kxFixed(); };
        state.mouse_position = kxFixedVector2(fraction(mouse.get_position().x, window.x), fraction(mouse.get_position().y, window.y));
        state.mouse_movement = kxFixedVector2(fraction(mouse.get_movement().x, window.x), fraction(mouse.get_movement().y, window.y));
        state.mouse_left = mouse.get_button(0);
        state.mouse_right = mouse.get_button(2);
        state.mouse_wheel = mouse.get_wheel().y;
        if (active) {
            keyboard_last = false;
            pad_bindings.fill_input(*active, state);
        } else if (engine.keyboard().is_any_key_held() || keyboard_last) {
            keyboard_last = true;
            key_bindings.fill_input(engine.keyboard(), state);
        } else if (kxGamepad* pad = engine.get_gamepad(0)) {
            pad_bindings.fill_input(*pad, state);
        }
        const bool mouse_now = state.is_mouse_active();
        if ((mouse_now || state.is_any_input()) && mouse_now != mouse_in_use) {
            mouse_in_use = mouse_now;
            state.mouse_active = mouse_now;
        }
    }

    kxKeyboardBindings key_bindings;
    kxGamepadBindings pad_bindings;
    bool keyboard_last = true;
    bool mouse_in_use = false;

private:

    kxFakeEngine& engine;
};

}  // namespace kxtest
