// A body that walks freely on both axes with acceleration, friction and a top speed, inside an
// optional rectangle, and can be held still for timed actions (the tennis players).
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"

class kxHitBody;
class kxHitSpace;

class kxFrictionMover {
public:
    enum State { STATE_FREE = 0, STATE_ACTING = 1, STATE_HELD = 2 };
    // a request this many frames old or younger still starts an action
    static constexpr int REQUEST_WINDOW = 9;

    kxHitSpace* space;
    kxHitBody* body;
    kxFixedVector2 velocity;
    unsigned char has_bounds = 0;
    kxFixedBox bounds;
    int pending_value = 0;
    int pending_duration = 0;
    int action_value = 0;
    int action_duration = 0;
    int owner_value = 0;
    kxFixed max_speed;
    kxFixed acceleration;
    kxFixed friction;
    kxPair input;
    int request_age = 100;
    int state = STATE_FREE;
    int counter = 0;

    kxFrictionMover(kxHitSpace* owner_space, kxHitBody* moving, kxFixed accel, kxFixed friction_factor, kxFixed top_speed);

    void set_bounds(const kxFixedBox& box) {
        bounds = box;
        has_bounds = 1;
    }
    // Each component -1, 0 or 1; consumed by the next update.
    void set_input(const kxPair& direction) { input = direction; }
    void request_action(int value, int duration) {
        request_age = 0;
        pending_value = value;
        pending_duration = duration;
    }
    void stop() {
        state = STATE_FREE;
        counter = 0;
        velocity.set_zero();
    }
    void update();

    const kxFixedVector2& get_velocity() const { return velocity; }
    int get_owner_value() const { return owner_value; }
    int get_state() const { return state; }
    int get_action_value() const { return action_value; }

private:
    void accelerate();
    void move();
    void action_step();
    void start_action();
};
