// The mage: it watches until a hero enters its zone, vanishes, reappears near the hero on the
// floors, then alternately throws a shot and summons a walker, vanishing after each act and
// whenever it is hit. It cannot be hit while vanishing or appearing.
#pragma once

#include "minigames/physics/kxControllers.h"
#include "minigames/sidescroll/kxSidescrollEnemy.h"
#include "render/kxAnimation.h"

class kxSidescrollMageData;

class kxSidescrollTeleportEnemy : public kxSidescrollEnemy {
public:
    enum State {
        STATE_WATCH = 0,
        STATE_STRUCK = 6,
        STATE_DIE = 7,
        STATE_THROW = 11,
        STATE_SUMMON = 13,
        STATE_WAIT = 14,
        STATE_APPEAR = 15,
        STATE_VANISH = 16
    };
    enum AnimationIndex { ANIM_IDLE = 0, ANIM_STRUCK, ANIM_DEATH, ANIM_IN, ANIM_OUT, ANIM_THROW, ANIM_SUMMON, ANIM_COUNT };

    const kxSidescrollMageData* data = nullptr;
    kxWalkController controller;
    int direction = 1;
    kxFixedBox teleport_zone;
    kxFixedBox target_box;
    kxAnimation animations[ANIM_COUNT];
    int summon_turn = 0;

    kxSidescrollTeleportEnemy();

    void reset() override;
    void spawn() override;
    void take_damage(kxFixed& amount, int direction) override;
    bool can_be_hit() const override;
    void update() override;

private:
    void update_watch();
    void update_vanish();
    void update_appear();
    void update_throw();
    void update_summon();
    void update_wait();
    void update_struck();
    void update_die();
    // The nearest active hero; inside the teleport zone only when asked.
    kxSidescrollObject* find_nearest(bool in_zone) const;
    // The target box centred on the hero and pushed back into the zone.
    void aim_target_box(const kxSidescrollObject& hero);
    void relocate();
    // Turns the sprite and the direction toward the hero and restarts the act's animation.
    void face(const kxSidescrollObject& hero, int animation);
    // Advance the animation and the controller, follow with the hit box.
    void step(int animation);
    kxFixedVector2 get_home() const { return placement.bounds.get_anchor_point(7); }
};
