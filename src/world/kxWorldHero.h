// A character the player steers: the movement controller moves its body from the input record,
// a second animation set adds running, jumping, falling and dashing. While a script moves it,
// it is a character (states 0..17); under the player's control it uses the states 18..31.
#pragma once

#include "world/kxHeroMotion.h"
#include "world/kxLayeredAnimation.h"
#include "world/kxWorldNpc.h"

class kxHeroData;
class kxInputState;
class kxSoundEmitterData;
class kxWorldPickable;
class kxWorldPortal;

class kxWorldHero : public kxWorldNpc {
public:
    enum {
        STATE_STAND = 18,
        STATE_WALK = 19,
        STATE_RUN = 20,
        STATE_JUMP = 21,
        STATE_FALL = 23,
        STATE_PICK_UP = 25,
        STATE_CARRY_STAND = 26,
        STATE_CARRY_WALK = 27,
        STATE_PUT_DOWN = 28,
        STATE_THROW = 29,
        STATE_DASH = 31
    };

    // Kinds of the action requests the hero sends the world runner.
    enum { REQUEST_ACTIVATE = 0, REQUEST_PORTAL = 1, REQUEST_COLLECT = 2 };

    kxWorldHero();

    void load_state() override;
    void build() override;
    void update() override;
    void draw(kxWorldRenderer* renderer) override;
    // From the run state on, the mirror pose comes from the hero animations' current kind.
    void draw_body(kxWorldRenderObjectMulti& target, int pixel_snap) override;

    kxInputState* get_input() const { return input; }
    void set_input(kxInputState* in) { input = in; }
    const kxHeroData* get_hero_data() const { return hero_data; }
    void reset_action();
    // Both animation sets take the hero outfit with that id in the slot (none when absent).
    void set_outfit(int hero_outfit_id, int slot);
    void set_bounds(const kxFixedBox& box) { motion.set_bounds(box); }
    // Hand-over to and back from a script's mover.
    void begin_script_move();
    void stop_for_script();
    void end_script_move();

    // The ground under the hero: the floor block's height under the cube, raised by the top of
    // any stair under it; the cube's bottom when there is no floor.
    kxFixed get_ground_height() const;
    // The cube's bottom centre on the floor under it (jumps do not move it), in view
    // coordinates, moved by the sprite offset and snapped to whole pixels of the scale.
    kxFixedVector2 get_camera_point(int pixel_snap) const;
    // The cube's bottom centre on the ground under the hero; a jump from higher ground keeps the
    // height it started at until the hero drops below it.
    kxFixedVector3 get_camera_point_3d() const;

    kxHeroMotion& get_motion() { return motion; }
    float get_speed_ratio() const { return speed_ratio; }
    bool has_activate() const { return activate != 0; }
    bool is_jumping() const { return jumping != 0; }
    kxFixed get_jump_height() const { return jump_height; }
    kxWorldPickable* get_carried() const { return carried; }
    kxHeroAnimationSet& get_hero_animations() { return hero_animations; }

protected:
    void update_input();
    // What the hero stands in front of answers the activation button; a portal it walks into
    // asks the world runner to enter it or to run its script.
    void activate_objects();
    // The first character of the room that can spot and sees the hero runs its script (it
    // writes itself as the last activated object and the last spotting character); true then.
    bool is_spotted();
    void choose_state();
    // A request of that kind with the room's script of that id (null when none has it), this
    // hero as actor and what it used as target.
    void send_request(int kind, int script_id, kxWorldObject* object, kxWorldPortal* portal = nullptr);
    // The progress's last activated object.
    void set_source(int object_id);
    void update_animation();
    // The robot's occupant holds the cube and, while moving, the cube 40 frames ahead, so the
    // characters plan around the hero.
    void renew_reservation();
    void play_sound(const kxSoundEmitterData& sound);
    // The sprite offset's x, negated while the first body layer is flipped.
    kxFixed get_sprite_offset_x() const;
    // The cube's top back to the record's depth above its bottom (a carried object made it taller).
    void restore_height();

    kxInputState* input = nullptr;
    const kxHeroData* hero_data = nullptr;
    kxHeroMotion motion;
    float speed_ratio = 1.0f;
    unsigned char activate = 0;
    kxHeroAnimationSet hero_animations;
    kxWorldPickable* carried = nullptr;
    unsigned char jumping = 0;
    kxFixed jump_height;
};
