// Feeds the SDL events of one frame to the keyboard, the mouse and the gamepad slots.
// The engine's event pump builds one over its devices: begin_frame, handle_event for every
// event, end_frame.
#pragma once

#include <SDL.h>

#include "engine/kxGamepadSDL.h"
#include "engine/kxKeyboard.h"
#include "engine/kxMouse.h"

struct kxInputDevicesSDL {
    kxKeyboardSDL* keyboard;
    kxMouse* mouse;
    kxGamepadSDL* gamepads;  // the slots in use
    int gamepad_count;

    void begin_frame();
    // True when the event was one of the input events; quit and window events are not.
    bool handle_event(const SDL_Event& e);
    // After the last event: the mouse buttons' repeat step.
    void end_frame() { mouse->update_repeat(); }

    // The first free slot opens the device; nothing when all slots are connected.
    void open_gamepad(int device_index);
    // The slot holding that instance id closes.
    void close_gamepad(int instance_id);
    // The connected slot with that instance id, null when none.
    kxGamepadSDL* find_gamepad(int instance_id);
};
