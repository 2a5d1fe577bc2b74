/*
 * Turns one frame of SDL events into calls on the keyboard, the mouse and the gamepad slots the
 * struct points at. begin_frame has to run before the frame's events so last frame's edges and
 * text are cleared, then handle_event updates the devices one event at a time, and end_frame
 * follows. Gamepad events are matched to slots by SDL instance id. Device-added events carry a
 * device index instead, so open_gamepad turns the index into an id before looking for a slot that
 * already has it.
 */
#include "engine/kxInputDevicesSDL.h"

void kxInputDevicesSDL::begin_frame() {
    keyboard->begin_frame();
    mouse->new_frame();
    for (int i = 0; i < gamepad_count; ++i) gamepads[i].begin_frame();
}

// Maps SDL's left, middle and right buttons to the mouse's indices 0, 1 and 2. Any other button
// gives -1, and the callers drop it while still counting the event as input.
static int mouse_button_index(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_MIDDLE: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        default: return -1;
    }
}

bool kxInputDevicesSDL::handle_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // While a key is held, SDL sends more key-downs with repeat set. Skipping them leaves
            // the keyboard's own repeat step in charge.
            if (!e.key.repeat) keyboard->key_down(e.key.keysym.sym);
            return true;
        case SDL_KEYUP:
            keyboard->key_up(e.key.keysym.sym);
            return true;
        case SDL_TEXTINPUT:
            keyboard->add_text(e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            mouse->add_motion(kxPair(e.motion.xrel, e.motion.yrel));
            mouse->set_position(e.motion.x, e.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN: {
            const int i = mouse_button_index(e.button.button);
            if (i >= 0) mouse->press(i);
            return true;
        }
        case SDL_MOUSEBUTTONUP: {
            const int i = mouse_button_index(e.button.button);
            if (i >= 0) mouse->release(i);
            return true;
        }
        case SDL_MOUSEWHEEL:
            mouse->add_wheel_x(e.wheel.x);
            mouse->add_wheel_y(-e.wheel.y);  // turned away from the user scrolls up
            return true;
        case SDL_WINDOWEVENT:
            // a window made larger, smaller or moved puts a still pointer elsewhere in it
            if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                mouse->window_changed();
            // The mouse is told of moves and resizes, but false is returned, so the caller still
            // treats window events as its own.
            return false;
        case SDL_CONTROLLERAXISMOTION: {
            kxGamepadSDL* pad = find_gamepad(e.caxis.which);
            const int axis = kxGamepadSDL::translate_axis(e.caxis.axis);
            // Nothing changes when no connected slot has the id, or when the translated axis is at
            // or past axis_count. The raw SDL value is scaled before it is stored.
            if (pad && axis < kxGamepad::axis_count) pad->set_axis(kxGamepadSDL::scale_axis(e.caxis.value), axis);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            kxGamepadSDL* pad = find_gamepad(e.cbutton.which);
            const int button = kxGamepadSDL::translate_button(e.cbutton.button);
            // Buttons follow the same rule: an unknown pad or a translated button at or past
            // button_count is dropped.
            if (pad && button < kxGamepad::button_count) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN) pad->press_button(button);
                else pad->release_button(button);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            open_gamepad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_gamepad(e.cdevice.which);
            return true;
        default:
            return false;
    }
}

void kxInputDevicesSDL::open_gamepad(int device_index) {
    // a device already open in a slot is not opened twice
    const int id = SDL_JoystickGetDeviceInstanceID(device_index);
    // SDL_JoystickGetDeviceInstanceID gives -1 for an index it does not know. The duplicate check
    // is then skipped, and the first free slot still opens the index.
    if (id >= 0 && find_gamepad(id)) return;
    for (int i = 0; i < gamepad_count; ++i) {
        if (!gamepads[i].is_connected()) {
            gamepads[i].open(device_index);
            return;
        }
    }
}

void kxInputDevicesSDL::close_gamepad(int instance_id) {
    kxGamepadSDL* pad = find_gamepad(instance_id);
    if (pad) pad->close();
}

kxGamepadSDL* kxInputDevicesSDL::find_gamepad(int instance_id) {
    for (int i = 0; i < gamepad_count; ++i)
        if (gamepads[i].is_connected() && gamepads[i].get_instance_id() == instance_id) return &gamepads[i];
    return nullptr;
}
