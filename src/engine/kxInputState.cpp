/*
 * Builds the game's view of the controls each frame. The keyboard or gamepad bindings copy their
 * device's keys, buttons and axes into a kxInputState, then update_repeats steps the repeat
 * records and stick counters that persist between frames. The query methods read only that filled
 * state: movement combines the held directions with the left stick, and menu steps come from the
 * repeat records. Each fill overwrites every action, direction and axis, so switching between
 * keyboard and gamepad leaves no stale values behind.
 */
#include "engine/kxInputState.h"

#include <cmath>

#include "foundation/kxActionBindings.h"
#include "engine/kxGamepad.h"
#include "engine/kxKeyboard.h"

kxPair kxInputState::get_held_direction() const {
    // With right and up held: x = 1 - 0 = 1, y = 0 - 1 = -1.
    return kxPair((right.hold ? 1 : 0) - (left.hold ? 1 : 0), (down.hold ? 1 : 0) - (up.hold ? 1 : 0));
}

kxFixedVector2 kxInputState::get_movement(kxFixed& strength) const {
    const kxPair held = get_held_direction();
    // The stick and the held direction are added before normalizing. Stick (0.6, 0) with right
    // held gives (1.6, 0), unit (1, 0) and strength 1. The stick alone at (0.3, 0) gives strength
    // 0.3. Right and down held give length about 1.41, unit about (0.71, 0.71) and strength 1.
    kxFixedVector2 v = left_stick + kxFixedVector2(held.x, held.y);
    const kxFixed length = v.normalize();
    strength = length < kxFixed::one ? length : kxFixed::one;
    return v;
}

kxPair kxInputState::get_movement_sign() const {
    kxFixed strength;
    const kxFixedVector2 v = get_movement(strength);
    // Any nonzero component of the unit direction gives +1 or -1, however slight the lean behind
    // it.
    return kxPair(v.x.get_sign(), v.y.get_sign());
}

kxPair kxInputState::get_menu_direction() const {
    return kxPair((right_repeat.is_fired() ? 1 : 0) - (left_repeat.is_fired() ? 1 : 0),
                  (down_repeat.is_fired() ? 1 : 0) - (up_repeat.is_fired() ? 1 : 0));
}

bool kxInputState::is_menu_button_pressed() const {
    return menu_a.pressed || menu_b.pressed || menu_x.pressed || menu_y.pressed || start.pressed || back.pressed;
}

// A press counts besides a held button: a click let go before the frame's poll is held in no frame.
bool kxInputState::is_mouse_active() const {
    return mouse_movement.is_nonzero() || mouse_left.hold || mouse_right.hold || mouse_left.pressed || mouse_right.pressed;
}

bool kxInputState::is_any_input() const {
    if (left_trigger.is_nonzero() || right_trigger.is_nonzero()) return true;
    if (left_stick.is_nonzero() || right_stick.is_nonzero()) return true;
    if (right.hold || down.hold || left.hold || up.hold) return true;
    return a.hold || b.hold || x.hold || y.hold || l.hold || r.hold || start.hold || back.hold;
}

// Frames the stick has leant that way: 1 on the first, again every 25 frames; 0 otherwise.
static int step_stick_counter(int counter, bool beyond) {
    // The modulo wraps the count. Leaning for frames 1 to 24 gives 1 to 24, frame 25 gives 0 and
    // frame 26 gives 1 again, so steps fall on frames 1, 26, 51. Letting go resets the count to 0,
    // so the next lean steps at once.
    return beyond ? (counter + 1) % kxInputState::stick_repeat_frames : 0;
}

void kxInputState::update_repeats() {
    l_repeat.update(l.hold, l.pressed);
    r_repeat.update(r.hold, r.pressed);

    // The threshold is compared with the raw fixed-point values, so 250 stands for the header's
    // 0.25. Each direction counts on its own, so a diagonal lean advances two counters.
    const int t = stick_threshold_raw;
    stick_right = step_stick_counter(stick_right, left_stick.x.value > t);
    stick_down = step_stick_counter(stick_down, left_stick.y.value > t);
    stick_left = step_stick_counter(stick_left, left_stick.x.value < -t);
    stick_up = step_stick_counter(stick_up, left_stick.y.value < -t);

    // The hold passed is only the key or d-pad hold. The stick reaches each repeat only through
    // its counter being 1, once every 25 frames of lean.
    right_repeat.update(right.hold, right.pressed || stick_right == 1);
    down_repeat.update(down.hold, down.pressed || stick_down == 1);
    left_repeat.update(left.hold, left.pressed || stick_left == 1);
    up_repeat.update(up.hold, up.pressed || stick_up == 1);
}

void kxKeyboardBindings::fill_input(const kxKeyboard& keyboard, kxInputState& s) const {
    s.keyboard_active = true;
    s.right = keyboard.get_key_state(keys[KX_KEY_ACTION_RIGHT]);
    s.down = keyboard.get_key_state(keys[KX_KEY_ACTION_DOWN]);
    s.left = keyboard.get_key_state(keys[KX_KEY_ACTION_LEFT]);
    s.up = keyboard.get_key_state(keys[KX_KEY_ACTION_UP]);
    s.a = keyboard.get_key_state(keys[KX_KEY_ACTION_A]);
    s.b = keyboard.get_key_state(keys[KX_KEY_ACTION_B]);
    s.x = keyboard.get_key_state(keys[KX_KEY_ACTION_X]);
    s.y = keyboard.get_key_state(keys[KX_KEY_ACTION_Y]);
    s.menu_a = keyboard.get_key_state(keys[KX_KEY_ACTION_MENU_A]);
    s.menu_b = keyboard.get_key_state(keys[KX_KEY_ACTION_MENU_B]);
    s.menu_x = keyboard.get_key_state(keys[KX_KEY_ACTION_MENU_X]);
    s.menu_y = keyboard.get_key_state(keys[KX_KEY_ACTION_MENU_Y]);
    s.l = keyboard.get_key_state(keys[KX_KEY_ACTION_L]);
    s.r = keyboard.get_key_state(keys[KX_KEY_ACTION_R]);
    s.start = keyboard.get_key_state(keys[KX_KEY_ACTION_START]);
    s.back = keyboard.get_key_state(keys[KX_KEY_ACTION_BACK]);
    // The keyboard has no axes, so triggers and sticks are zeroed. Otherwise values from an
    // earlier gamepad fill would linger in the same object.
    s.left_trigger = kxFixed::zero;
    s.right_trigger = kxFixed::zero;
    s.left_stick.set_zero();
    s.right_stick.set_zero();
    s.update_repeats();
}

// One stick: a per-axis dead zone (not a circle), then the length limited to 1.
static kxFixedVector2 read_stick(float ax, float ay, bool swap_xy, float dead_zone) {
    if (swap_xy) {
        const float t = ax;
        ax = ay;
        ay = t;
    }
    kxFixedVector2 v;
    // Each axis is zeroed on its own. With a dead zone of 0.2, (0.15, 0.9) becomes (0, 0.9), a
    // pure vertical push.
    v.x = std::fabs(ax) > dead_zone ? kxFixed::from_float(ax) : kxFixed::zero;
    v.y = std::fabs(ay) > dead_zone ? kxFixed::from_float(ay) : kxFixed::zero;
    const kxFixed length = v.normalize();
    // Scaling the unit vector back by the length normalize returned, capped at 1, keeps short
    // leans and shortens long ones. (0.8, 0.8) has length about 1.13 and ends at about (0.71,
    // 0.71).
    v *= length < kxFixed::one ? length : kxFixed::one;
    return v;
}

void kxGamepadBindings::fill_input(const kxGamepad& pad, kxInputState& s) const {
    s.keyboard_active = false;
    s.a = pad.get_button(buttons[KX_PAD_ACTION_A]);
    s.b = pad.get_button(buttons[KX_PAD_ACTION_B]);
    s.x = pad.get_button(buttons[KX_PAD_ACTION_X]);
    s.y = pad.get_button(buttons[KX_PAD_ACTION_Y]);
    s.menu_a = pad.get_button(buttons[KX_PAD_ACTION_MENU_A]);
    s.menu_b = pad.get_button(buttons[KX_PAD_ACTION_MENU_B]);
    s.menu_x = pad.get_button(buttons[KX_PAD_ACTION_MENU_X]);
    s.menu_y = pad.get_button(buttons[KX_PAD_ACTION_MENU_Y]);
    s.l = pad.get_button(buttons[KX_PAD_ACTION_L]);
    s.r = pad.get_button(buttons[KX_PAD_ACTION_R]);
    s.start = pad.get_button(buttons[KX_PAD_ACTION_START]);
    s.back = pad.get_button(buttons[KX_PAD_ACTION_BACK]);
    // The four directions come from the d-pad's fixed buttons, not from the bindings' table.
    s.right = pad.get_button(KX_BUTTON_RIGHT);
    s.down = pad.get_button(KX_BUTTON_DOWN);
    s.left = pad.get_button(KX_BUTTON_LEFT);
    s.up = pad.get_button(KX_BUTTON_UP);

    const float dead_zone = axis_dead_zone.get_float();
    // Axes 0 and 1 feed the left stick, 2 and 3 the right stick, and 4 and 5 the triggers. The one
    // swap flag applies to both sticks.
    s.left_stick = read_stick(pad.get_axis(0), pad.get_axis(1), axis_switch_xy, dead_zone);
    s.right_stick = read_stick(pad.get_axis(2), pad.get_axis(3), axis_switch_xy, dead_zone);
    // Unlike the sticks, the triggers get no dead zone here.
    s.left_trigger = kxFixed::from_float(pad.get_axis(4));
    s.right_trigger = kxFixed::from_float(pad.get_axis(5));
    s.update_repeats();
}
