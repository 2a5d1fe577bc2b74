// Crowds of robots in the collision world: the standard walking body, and the earliest conflict
// found by trying every occupant of the planner's pool (what the planner's table must answer).
#pragma once

#include "collision/kxCollisionPathPlanner.h"
#include "collision/kxCollisionWorld.h"

namespace kxtest {

// A character body standing at (x, y) on the floor, 30 high, `half` from its centre to each side.
inline kxCollisionBody* add_agent_body(kxCollisionWorld& world, int x, int y, int half = 7) {
    kxCollisionBody* b = world.dynamic_bodies.alloc();
    b->reset();
    b->set_mass(kxFixed::from_int(80));
    b->set_type(COLLISION_TYPE_CHARACTER);
    b->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY);
    b->clear_ignored();
    b->set_step_threshold(kxFixed::from_int(8));
    b->cube = kxFixedCube(kxFixedVector3(x - half, y - half, -30), kxFixedVector3(x + half, y + half, 0));
    return b;
}

// The earliest conflict time of `own` with any other occupant of the pool, -1 when none.
inline int earliest_conflict_in_pool(const kxCollisionPathPlanner& planner, const kxCollisionOccupant& own) {
    int best = -1;
    for (const kxCollisionOccupant& o : planner.get_occupants()) {
        if (&o == &own) continue;
        const int t = own.get_conflict_time(o);
        if (t != -1 && (best == -1 || t < best)) best = t;
    }
    return best;
}

}  // namespace kxtest
