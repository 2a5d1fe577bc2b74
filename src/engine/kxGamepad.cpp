/*
 * Queries over the pad's button records and axes; both answer nothing when the pad is not
 * connected.
 */
#include "engine/kxGamepad.h"

#include <cmath>

int kxGamepad::get_pressed_button() const {
    if (!connected) return KX_BUTTON_NONE;
    for (int i = 0; i < button_count; ++i)
        if (buttons[i].pressed) return i;
    return KX_BUTTON_NONE;
}

bool kxGamepad::is_active(float dead_zone) const {
    if (!connected) return false;
    for (const kxButtonState& b : buttons)
        if (b.hold) return true;
    // Sticks and triggers alike are compared by magnitude.
    for (float a : axes)
        if (std::fabs(a) > dead_zone) return true;
    return false;
}
