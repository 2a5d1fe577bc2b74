/*
 * Binds a pad slot to an SDL game controller. Open claims the device, clears the button and axis
 * state the slot held, and probes the joystick's haptic device for rumble. Close releases the
 * haptic handle, then the controller. The static translators map SDL button and axis numbers onto
 * the program's numbering.
 */
#include "engine/kxGamepadSDL.h"

#include <cstdio>

void kxGamepadSDL::open(int device_index) {
    // A slot holds one controller at a time.
    if (connected) return;
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (!c) return;
    controller = c;
    // SDL's later controller events carry this instance id, not the device index.
    instance_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    connected = true;
    // a new device starts with nothing held
    for (kxButtonState& b : buttons) b = kxButtonState();
    for (float& a : axes) a = 0.0f;
    printf("Plugging in joystick id %d.\n", instance_id);

    // A missing or failing haptic device leaves the pad connected, only without rumble.
    rumble_available = false;
    haptic = SDL_HapticOpenFromJoystick(SDL_GameControllerGetJoystick(c));
    if (!haptic) {
        printf("joystick not haptic\n");
        return;
    }
    if (SDL_HapticRumbleInit(haptic) < 0) {
        printf("Warning: Unable to initialize rumble! SDL Error: %s\n", SDL_GetError());
        SDL_HapticClose(haptic);
        haptic = nullptr;
        return;
    }
    rumble_available = true;
}

void kxGamepadSDL::close() {
    if (!connected) return;
    printf("unplugging controller with id %d.\n", instance_id);
    connected = false;
    rumble_available = false;
    // The haptic handle is closed before the controller whose joystick it was opened from.
    if (haptic) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }
    if (controller) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
}

void kxGamepadSDL::rumble(float strength, unsigned int milliseconds) {
    // Does nothing when rumble is disabled or no haptic device was opened.
    if (rumble_enabled && haptic) SDL_HapticRumblePlay(haptic, strength, milliseconds);
}

int kxGamepadSDL::translate_button(int sdl_button) {
    switch (sdl_button) {
        case SDL_CONTROLLER_BUTTON_A: return KX_BUTTON_A;
        case SDL_CONTROLLER_BUTTON_B: return KX_BUTTON_B;
        case SDL_CONTROLLER_BUTTON_X: return KX_BUTTON_X;
        case SDL_CONTROLLER_BUTTON_Y: return KX_BUTTON_Y;
        case SDL_CONTROLLER_BUTTON_BACK: return KX_BUTTON_BACK;
        case SDL_CONTROLLER_BUTTON_GUIDE: return KX_BUTTON_GUIDE;
        case SDL_CONTROLLER_BUTTON_START: return KX_BUTTON_START;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return KX_BUTTON_L3;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return KX_BUTTON_R3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KX_BUTTON_L;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KX_BUTTON_R;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KX_BUTTON_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KX_BUTTON_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KX_BUTTON_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KX_BUTTON_RIGHT;
        default: return KX_BUTTON_NONE;
    }
}

int kxGamepadSDL::translate_axis(int sdl_axis) {
    // SDL numbers its axes left x, left y, right x, right y, left trigger, right trigger from 0,
    // the program's own order, so those pass through unchanged.
    return sdl_axis >= SDL_CONTROLLER_AXIS_LEFTX && sdl_axis <= SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? sdl_axis
                                                                                                 : no_axis;
}
