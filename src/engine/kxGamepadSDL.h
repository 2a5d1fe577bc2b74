// A gamepad slot over an SDL game controller, with rumble through SDL's haptic devices.
#pragma once

#include <SDL.h>

#include "engine/kxGamepad.h"

class kxGamepadSDL : public kxGamepad {
public:
    // What translate_axis gives for an axis the program does not use.
    static const int no_axis = 7;

    kxGamepadSDL() = default;
    ~kxGamepadSDL() override = default;  // the engine closes its pads at shutdown

    void rumble(float strength, unsigned int milliseconds) override;

    // Opens the controller of an SDL device index into this slot; nothing when already
    // connected or when SDL cannot open it.
    void open(int device_index);
    void close();
    // -1 until the first open; kept after close.
    int get_instance_id() const { return instance_id; }

    // SDL controller button to button number; 16 for anything above the d-pad's right.
    static int translate_button(int sdl_button);
    // SDL controller axis to axis number 0..5; 7 for anything else.
    static int translate_axis(int sdl_axis);
    // A raw SDL axis value to -1..1: v / 32767 upward, v / 32768 downward.
    static float scale_axis(int value) {
        return value >= 0 ? static_cast<float>(value) / 32767.0f : static_cast<float>(value) / 32768.0f;
    }

private:
    SDL_GameController* controller = nullptr;
    int instance_id = -1;
    SDL_Haptic* haptic = nullptr;
};
