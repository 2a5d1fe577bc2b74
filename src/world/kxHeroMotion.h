// Turns the player's input into the movement of a hero's body: walking and running with
// acceleration and friction, jumps and a double jump, a dash along a speed curve, and timed
// actions during which the hero does not steer. Holds its mover inline: keep it inside its
// owner.
#pragma once

#include <cstdint>

#include "collision/kxCollisionMover.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxSpeedCurve.h"

class kxBinaryFile;
class kxDataRange;
class kxCollisionBody;
class kxCollisionWorld;
class kxXmlNode;

class kxHeroMotionStats {
public:
    kxFixed run;
    kxFixed walk = kxFixed::one;  // the hero records supply it; 1 until they do
    kxFixed acceleration;
    kxFixed ground;
    kxFixed air;
    kxFixed base_power;
    kxFixed double_power;
    kxFixed gravity;
    kxSpeedCurve dash;
    int dash_time = 15;
    bool has_double_jump = false;
    bool has_dash = false;

    kxHeroMotionStats() { set_defaults(); }
    void set_defaults();
    // Both readers hold the speeds, acceleration, gravity and dash speeds to 0 to
    // kxWorldLimits::max_speed, the jump powers within it either way, the frictions to 0 to 1
    // (the share of the speed kept each frame) and the dash exponent to 0 to 16 as they read
    // them: one line ("<hero> <field>", "hero" when unnamed) and the nearest bound for each
    // number outside.
    void read_xml(const kxXmlNode& node, const kxDataRange& hero);
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file, const kxDataRange& hero);
    void serialize(kxBinaryFile& file);

private:
    // A dash shorter than one frame would never end.
    void check_dash_time();
};

class kxHeroMotion {
public:
    enum { STATE_GROUND = 0, STATE_DASH = 1, STATE_ACTION = 5 };
    enum { LIVE_FRAMES = 11, COUNTER_STOP = 100 };

    kxHeroMotion();

    void init(kxCollisionWorld* w, kxCollisionBody* b, const kxHeroMotionStats& s);
    void reset();
    void place(const kxFixedVector3& point, int octant);
    void set_input(const kxFixedVector2& v, kxFixed magnitude);
    void set_running() { running = 1; }
    void request_jump() { jump_counter = 0; }
    void request_dash() { dash_counter = 0; }
    void request_action(int kind, int duration, bool cancellable);
    void clear_requests();
    void set_bounds(const kxFixedBox& box) { bounds = box; }
    void update();
    bool has_room_above(kxFixed height);

    const kxFixedVector3& get_velocity() const { return velocity; }
    void set_velocity(const kxFixedVector3& v) { velocity = v; }
    kxFixed get_friction() const;
    float get_speed_ratio() const;
    bool is_above_walk_speed() const;
    int get_direction() const { return facing_octant; }
    void set_direction(int octant);
    const kxFixedVector2& get_facing() const { return facing; }
    bool is_airborne() const;
    bool is_dashing() const { return state == STATE_DASH; }
    bool is_in_action() const { return state == STATE_ACTION; }
    int get_state() const { return state; }
    int get_action_value() const { return action_kind; }
    bool has_jumped() const { return jumped != 0; }
    bool has_entered_water() const { return entered_water != 0; }
    bool is_in_water() const { return in_water != 0; }
    bool is_on_stair() const { return stair != 0; }
    int get_airborne_counter() const { return airborne_counter; }
    int get_jump_counter() const { return jump_counter; }
    const kxHeroMotionStats& get_stats() const { return stats; }

private:
    bool try_jump();
    bool try_dash();
    void fall();
    void step_ground();
    void step_dash();
    void step_action();
    void step_state();
    static bool is_live(int counter) { return counter <= LIVE_FRAMES; }

    kxHeroMotionStats stats;
    kxCollisionWorld* world = nullptr;
    kxCollisionBody* body = nullptr;
    kxFixedBox bounds;
    int timer = 0;
    int state = STATE_GROUND;
    uint8_t running = 0;
    uint8_t dash_available = 1;
    uint8_t double_jump_available = 1;
    uint8_t jumped = 0;
    uint8_t action_cancellable = 0;
    int action_duration = 0;
    int action_kind = 0;
    uint8_t pending_cancellable = 0;
    int pending_duration = 0;
    int pending_kind = 0;
    int jump_counter = COUNTER_STOP;
    int dash_counter = COUNTER_STOP;
    int action_counter = COUNTER_STOP;
    int airborne_counter = COUNTER_STOP;
    kxFixedVector3 velocity;
    kxFixedVector2 input;
    kxFixed input_magnitude;
    kxFixedVector2 facing;
    int facing_octant = 0;
    uint8_t stair = 0;
    uint8_t in_water = 0;
    uint8_t entered_water = 0;
    kxCollisionMover mover;
};
