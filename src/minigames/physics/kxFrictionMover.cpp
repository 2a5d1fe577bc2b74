/*
 * Drives one hit body frame by frame. update either turns the stored input into velocity and moves
 * the body through a kxHitSimpleMover, or runs a timed action that keeps the body still. An action
 * starts once one was requested within REQUEST_WINDOW frames. Input is cleared at the end of every
 * update, so it must be set again each frame.
 */
#include "minigames/physics/kxFrictionMover.h"

#include "minigames/physics/kxHitSimpleMover.h"

namespace {

// One axis: a the acceleration share, m the top speed share, u the input, v the speed.
// Without input the top speed share is 0, so a released axis always slows by the friction and
// stops once below 0.1.
kxFixed axis_speed(kxFixed v, kxFixed a, kxFixed m, int u, kxFixed friction) {
    if (u == 0) {
        const kxFixed slowed = v * friction;
        return slowed.get_abs().value < 100 ? kxFixed() : slowed;
    }
    // Above top speed, pressing back adds the signed acceleration to the slowed speed; otherwise
    // only the excess decays. For example m 2, v 3 and friction 0.5 gives 2 + 1 * 0.5 = 2.5.
    if (v.value > m.value) {
        if (u < 0) return v * friction + a;
        return m + (v - m) * friction;
    }
    if (v.value < -m.value) {
        if (u > 0) return v * friction + a;
        return (v + m) * friction - m;
    }
    // Within range the speed grows by a and is then clamped to plus or minus m.
    const kxFixed faster = v + a;
    if (faster.value > m.value) return m;
    if (faster.value < -m.value) return -m;
    return faster;
}

}  // namespace

kxFrictionMover::kxFrictionMover(kxHitSpace* owner_space, kxHitBody* moving, kxFixed accel, kxFixed friction_factor,
                                 kxFixed top_speed)
    : space(owner_space), body(moving), max_speed(top_speed), acceleration(accel), friction(friction_factor) {}

void kxFrictionMover::accelerate() {
    kxFixedVector2 d(input.x, input.y);
    // Normalising splits acceleration and top speed between the axes for diagonal input. m is made
    // non-negative, while a keeps the sign of the input.
    d.normalize();
    velocity.x = axis_speed(velocity.x, acceleration * d.x, (max_speed * d.x).get_abs(), input.x, friction);
    velocity.y = axis_speed(velocity.y, acceleration * d.y, (max_speed * d.y).get_abs(), input.y, friction);
}

void kxFrictionMover::move() {
    if (velocity.is_zero() || !body || !space) return;
    kxHitSimpleMover m(body, space, velocity);
    if (has_bounds) m.set_limits(bounds);
    m.solve();
}

void kxFrictionMover::start_action() {
    // Setting 100 uses up the request, so it cannot start a second action.
    request_age = 100;
    action_value = pending_value;
    action_duration = pending_duration;
}

void kxFrictionMover::action_step() {
    // The velocity is zeroed only on an action's first frame, which stops the body for the action.
    if (counter == 0) velocity.set_zero();
    ++counter;
    input = kxPair();
    move();
    if (counter >= action_duration) {
        counter = 0;
        if (request_age <= REQUEST_WINDOW) start_action();
        else state = STATE_FREE;
    }
}

void kxFrictionMover::update() {
    switch (state) {
    case STATE_FREE:
        if (request_age <= REQUEST_WINDOW) {
            start_action();
            state = STATE_ACTING;
            counter = 0;
            action_step();
        } else {
            accelerate();
            move();
        }
        break;
    case STATE_ACTING:
        action_step();
        if (counter == 0) counter = 1;
        break;
    default:
        if (counter == 0) counter = 1;
        break;
    }
    input = kxPair();
    if (request_age < 100) ++request_age;
}
