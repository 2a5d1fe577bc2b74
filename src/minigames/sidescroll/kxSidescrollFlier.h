// An enemy that flies straight ahead on a wave through walls and hurts heroes it touches. It
// has no controller: its body is put in place each frame.
#pragma once

#include "minigames/sidescroll/kxSidescrollEnemy.h"
#include "render/kxAnimation.h"

class kxSidescrollFlierData;

class kxSidescrollFlier : public kxSidescrollEnemy {
public:
    enum State { STATE_FLY = 2, STATE_STRUCK = 6, STATE_DIE = 7 };

    const kxSidescrollFlierData* data = nullptr;
    kxAnimation fly_animation;
    kxAnimation struck_animation;
    kxAnimation death_animation;
    int direction = 1;
    int cycle_frame = 0;

    void reset() override;
    void spawn() override;
    void take_damage(kxFixed& amount, int direction) override;
    void update() override;

private:
    void update_fly();
    void update_struck();
    void update_die();
};
