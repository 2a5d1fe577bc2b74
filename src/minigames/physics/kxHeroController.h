// The side-scroller hero's movement: walking with acceleration and friction, gravity, jumps
// with a press buffer and a grace time after leaving the ground, crouching, dropping through
// one-way platforms, landing recovery, walls, being struck and the timing of actions.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"

class kxBinaryFile;
class kxHitBody;
class kxHitEdge;
class kxHitSpace;
class kxXmlNode;

class kxCharacterStats {
public:
    kxFixed crouch_height;
    kxFixed stand_height;
    kxFixed jump_power;  // the vy a jump starts with; negative is up
    kxFixed walk_speed;
    kxFixed acceleration;
    kxFixed ground_friction;
    kxFixed air_friction;
    kxFixed gravity;
    kxFixed land_threshold;
    int land_time = 0;
    kxFixed struck_jump_power;
    kxFixed struck_move_speed;
    bool has_double_jump = false;
    bool has_dash = false;
    bool has_crouch = false;
    bool has_slide = false;
    bool has_grab = false;
    bool has_ceil = false;

    // Children "stats", "forces" and "abilities"; a missing one prints a line and its keys read 0.
    void read_xml(const kxXmlNode& node);
    // Nine fixed values, land_time, two fixed values, six bools.
    void serialize(kxBinaryFile& file);
};

struct kxHeroAction {
    int lock = 0;      // frames in which the action holds the hero
    int duration = 0;  // frames of the whole action
    int kind = 0;      // the hero's own
    unsigned char jump_in_lock = 1;
    unsigned char crouch_in_lock = 1;
};

class kxHeroController {
public:
    enum State { STATE_FREE = 0, STATE_CROUCHED = 1, STATE_LANDING = 2, STATE_CABLE = 3, STATE_STRUCK = 6, STATE_FROZEN = 7 };
    static constexpr int JUMP_BUFFER = 14;   // a jump press this many frames old still jumps
    static constexpr int GROUND_GRACE = 9;   // and this many frames after leaving the ground
    static constexpr int ACTION_BUFFER = 9;

    unsigned char landed = 0;
    unsigned char hit_wall = 0;
    unsigned char hit_ceiling = 0;
    kxCharacterStats stats;
    kxHitBody* body = nullptr;
    kxHitSpace* space = nullptr;
    kxFixedVector2 velocity;
    kxPair input;
    kxPair previous_input;
    int jump_age = 100;
    int request_age = 100;
    int facing = 1;
    kxHeroAction pending;
    kxHeroAction active;
    unsigned char acting = 0;
    unsigned char late_landing = 0;
    int ground_age = 100;
    int state = STATE_FREE;
    int counter = 0;
    unsigned char input_blocked = 0;

    void bind(kxHitBody* moving, kxHitSpace* owner, const kxCharacterStats& character);
    void set_input(const kxPair& direction);
    void press_jump() { jump_age = 0; }
    void request_action(const kxHeroAction& action) {
        pending = action;
        request_age = 0;
    }
    void strike(int direction);
    void freeze() {
        acting = 0;
        state = STATE_FROZEN;
        counter = 0;
    }
    void set_input_blocked(bool flag) { input_blocked = flag ? 1 : 0; }
    void place(const kxFixedVector2& point, int new_facing);
    // The nearest floor under the body, none when there is none.
    kxHitEdge* find_floor_below() const;
    void update();

    bool is_struck() const { return state == STATE_STRUCK; }
    bool is_landing() const { return state == STATE_LANDING; }
    bool is_crouching() const { return state == STATE_CROUCHED; }
    bool is_in_air() const;
    bool is_rising() const { return velocity.y.value < 0; }
    bool is_still() const { return velocity.x.value == 0; }
    bool is_moving() const { return velocity.x.value != 0; }
    bool action_just_started() const { return acting && counter == 0; }
    bool is_acting() const { return acting != 0; }
    int get_action_kind() const { return active.kind; }
    int get_facing() const { return facing; }
    const kxFixedVector2& get_velocity() const { return velocity; }
    int get_state() const { return state; }

private:
    bool on_floor() const;
    bool within_lock() const { return acting && counter < active.lock; }
    bool try_stand();
    void crouch_size();
    bool drop_through();
    void jump();
    void input_rules();
    void jump_rule();
    void try_crouch();
    void stand_rule();
    void physics_step();
};
