// A game controller: 15 buttons by the program's button numbers and 6 axes.
#pragma once

#include "engine/kxButtonState.h"
#include "foundation/kxKeyNames.h"
#include "foundation/kxVector2.h"

class kxGamepad {
public:
    static const int button_count = KX_BUTTON_COUNT;  // 15
    // 0 left x, 1 left y, 2 right x, 3 right y (-1..1), 4 left trigger, 5 right trigger (0..1)
    static const int axis_count = 6;

    kxGamepad() = default;
    virtual ~kxGamepad() = default;
    // strength 0..1, duration in milliseconds; pads without rumble ignore it.
    virtual void rumble(float strength, unsigned int milliseconds) {
        (void)strength;
        (void)milliseconds;
    }

    // Start of an input frame: edges of all buttons cleared (no repeat step of their own).
    void begin_frame() {
        if (!connected) return;
        for (kxButtonState& b : buttons) b.clear_edges();
    }
    // Numbers outside 0..14 (the "undefined" 15, "none" 16) are ignored.
    void press_button(int i) {
        if (!valid_button(i)) return;
        buttons[i].hold = true;
        buttons[i].pressed = true;
    }
    void release_button(int i) {
        if (!valid_button(i)) return;
        buttons[i].hold = false;
        buttons[i].released = true;
    }
    void set_axis(float value, int axis) {
        if (axis >= 0 && axis < axis_count) axes[axis] = value;
    }

    bool is_connected() const { return connected; }
    // The lowest button number pressed this frame; 16 when none, or when not connected.
    int get_pressed_button() const;
    // Connected and a button held or an axis beyond the dead zone.
    bool is_active(float dead_zone) const;

    // Copy of the record; 15, 16 or any other number outside the pad reads as an empty record.
    kxButtonState get_button(int i) const { return valid_button(i) ? buttons[i] : kxButtonState(); }
    float get_axis(int axis) const { return axis >= 0 && axis < axis_count ? axes[axis] : 0.0f; }
    kxVector2 get_left_stick() const { return kxVector2(axes[0], axes[1]); }
    kxVector2 get_right_stick() const { return kxVector2(axes[2], axes[3]); }
    float get_left_trigger() const { return axes[4]; }
    float get_right_trigger() const { return axes[5]; }

    bool is_rumble_enabled() const { return rumble_enabled; }
    void set_rumble_enabled(bool on) { rumble_enabled = on; }
    bool is_rumble_available() const { return rumble_available; }

    // The program's button names (CONFIG.txt, glyph tables).
    static const char* get_button_name(int number) { return kxKeyNames::get_button_name(number); }
    static int get_button_number(const char* name) { return kxKeyNames::get_button_number(name); }

    // For pads driven by hand (test doubles, replays); SDL pads set it when they open.
    void set_connected(bool on) { connected = on; }

protected:
    static bool valid_button(int i) { return i >= 0 && i < button_count; }

    kxButtonState buttons[button_count];
    float axes[axis_count] = {0, 0, 0, 0, 0, 0};
    bool connected = false;
    bool rumble_enabled = true;
    bool rumble_available = false;
};
