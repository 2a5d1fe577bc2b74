// Enemies that walk the ground with a walk controller: the shared idle, wake, walk, struck,
// die and spawn states, the walker that patrols its floor and the knight that follows a hero
// along connected ground and strikes with a melee attack.
#pragma once

#include "minigames/physics/kxControllers.h"
#include "minigames/sidescroll/kxSidescrollEnemy.h"
#include "minigames/sidescroll/kxSidescrollMelee.h"
#include "render/kxAnimation.h"

class kxSidescrollKnightData;
class kxSidescrollWalkerData;

class kxSidescrollGroundEnemy : public kxSidescrollEnemy {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_WALK = 1,
        STATE_FOLLOW = 3,
        STATE_SPAWN = 4,
        STATE_WAKE = 5,
        STATE_STRUCK = 6,
        STATE_DIE = 7,
        STATE_ATTACK = 10,
        STATE_THROW = 11,
        STATE_PAUSE = 12
    };
    enum AnimationIndex { ANIM_IDLE = 0, ANIM_WAKE, ANIM_WALK, ANIM_STRUCK, ANIM_DEATH, ANIM_SPAWN, ANIM_COUNT };

    const kxSidescrollWalkerData* walker_data = nullptr;
    kxAnimation animations[ANIM_COUNT];
    kxWalkController controller;
    int direction = 1;

    kxSidescrollGroundEnemy();

    void reset() override;
    // The direction is unused: enemies are never knocked back.
    void take_damage(kxFixed& amount, int direction) override;
    bool can_be_hit() const override;
    virtual void update_struck();
    virtual void update_walk();

    // The animations (idle and wake only when the record has them) and the controller.
    void bind_data(const kxSidescrollWalkerData* record);
    // A summoned walker: its spawn state, standing on the floors inside the box.
    void spawn_at(const kxFixedBox& box);
    // Toward the hero along x; the own direction when level.
    int direction_to(const kxSidescrollObject& hero) const;
    int get_direction() const { return direction; }

protected:
    void update_idle();
    void update_wake();
    void update_die();
    void update_spawn();
    // The states every ground kind shares; false for the kind's own ones.
    bool update_shared();
    void face_controller() { sprite.flip = controller.get_facing() != 1; }
    // A frame on foot: the walk issued on the state's first frame, then the step, the hit box,
    // the facing and the touch.
    void step_walk();
    // The body and the record's animations and controller; false without a record or a body.
    bool spawn_ground(const kxSidescrollWalkerData* record);
};

class kxSidescrollWalker : public kxSidescrollGroundEnemy {
public:
    const kxSidescrollWalkerData* data = nullptr;

    void spawn() override;
    void update() override;
};

class kxSidescrollKnight : public kxSidescrollGroundEnemy {
public:
    const kxSidescrollKnightData* data = nullptr;
    kxAnimation attack_animation;
    kxSidescrollMelee melee;

    void spawn() override;
    void update() override;
    void update_walk() override;
    // The hit box, and the blow's box once the attack has begun.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) override;

    // The side of the nearest hero inside the attack's end-time boxes of both sides; 0 for none.
    int find_reach() const;

private:
    void update_follow();
    void update_attack();
};
