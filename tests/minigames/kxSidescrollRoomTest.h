// The side-scroller room tests' shared pieces.
#pragma once

#include "minigames/sidescroll/kxSidescrollData.h"
#include "support/kxFixedShorthands.h"

namespace kxsidescroll_room_test {

using namespace kxtest::fixed;

// A 4 x 4 drop that rests on walls and fades: the water's splash particle.
inline kxSidescrollParticleData drop_data() {
    kxSidescrollParticleData d;
    d.width = kxFixed::from_int(4);
    d.height = kxFixed::from_int(4);
    d.mass = kxFixed::one;
    d.collides_walls = true;
    d.gravity = raw(500);
    d.bounce_threshold = kxFixed::max;
    d.bounce = raw(500);
    d.ground_friction = kxFixed::one;
    d.air_friction = kxFixed::one;
    d.max_time = 10;
    d.fade_time = 30;
    return d;
}

}  // namespace kxsidescroll_room_test
