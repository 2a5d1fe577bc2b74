// A ground enemy that patrols until it sees a hero, then keeps within a band of distance from
// it while its throw cools down, and throws volleys of shots at it.
#pragma once

#include "minigames/sidescroll/kxSidescrollGroundEnemy.h"

class kxSidescrollThrowerData;

class kxSidescrollThrower : public kxSidescrollGroundEnemy {
public:
    static constexpr int STATE_AIM = 3;

    const kxSidescrollThrowerData* data = nullptr;
    kxAnimation throw_animation;
    int volley_count = 0;      // throws done in this volley
    int cooldown_counter = 0;  // frames since the last throw began, counted after every update

    void spawn() override;
    // The ground reset; the first volley may start at once.
    void reset() override;
    void update() override;
    void update_walk() override;

private:
    void update_aim();
    void update_throw();
    void update_pause();
    // Turns at the ends of the distance band around the hero, then one step.
    void keep_distance(const kxSidescrollObject& hero, int side);
};
