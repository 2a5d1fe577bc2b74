// The unified controller state: the game's actions, directions, sticks and triggers, filled
// each frame from the keyboard or a gamepad through the action bindings. Its repeat records
// and stick counters carry over, so the same object must be filled every frame.
#pragma once

#include "engine/kxButtonState.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"

class kxInputState {
public:
    // How far the left stick must lean for a menu step.
    static const int stick_threshold_raw = 250;  // 0.25
    // A stick held beyond the threshold steps menus every this many frames.
    static const int stick_repeat_frames = 25;

    kxFixed left_trigger, right_trigger;  // 0..1
    kxFixedVector2 left_stick, right_stick;  // length at most 1

    kxButtonState right, down, left, up;
    kxButtonState a, b, x, y, menu_a, menu_b, menu_x, menu_y, l, r, start, back;

    // Filled by the play state.
    kxFixedVector2 mouse_position;
    kxFixedVector2 mouse_movement;
    kxButtonState mouse_left, mouse_right;
    int mouse_wheel = 0;

    bool keyboard_active = false;
    bool mouse_active = false;

    kxRepeatState l_repeat, r_repeat;
    kxRepeatState right_repeat, down_repeat, left_repeat, up_repeat;
    int stick_right = 0, stick_down = 0, stick_left = 0, stick_up = 0;

    kxInputState() = default;

    // x: +1 right, -1 left; y: +1 down, -1 up; opposite directions cancel.
    kxPair get_held_direction() const;
    // Unit direction of the left stick plus the held direction; strength is its length,
    // at most 1. A zero sum gives zero and strength 0.
    kxFixedVector2 get_movement(kxFixed& strength) const;
    kxPair get_movement_sign() const;
    // Like the held direction, from the repeated steps: keys and the d-pad step on the
    // press, after 25 frames, then every 7; a leaning stick every 25 frames.
    kxPair get_menu_direction() const;
    bool is_l_repeated() const { return l_repeat.is_fired(); }
    bool is_r_repeated() const { return r_repeat.is_fired(); }
    // menu_a, menu_b, menu_x, menu_y, start or back went down this frame.
    bool is_menu_button_pressed() const;
    // Moved, or a button held or pressed this frame.
    bool is_mouse_active() const;
    // Triggers, sticks, held directions and the held game actions; menu actions do not count.
    bool is_any_input() const;

    // The last step of both fills: l/r repeats, stick counters and the direction repeats.
    void update_repeats();
};
