// A collision world, or a bare block container, of 48-pixel tiles (a container of any size) with
// the standard block shapes. Both are far too large for the stack: they live on the heap.
#pragma once

#include <memory>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionWorld.h"

namespace kxtest {

inline void make_tile_world(kxCollisionBlockBases& bases, std::unique_ptr<kxCollisionWorld>& world) {
    bases.create_bases(48);
    world.reset(new kxCollisionWorld);
    world->container.set_shapes(&bases);
    world->set_tile_size(48);
}

inline void make_tile_container(kxCollisionBlockBases& bases, std::unique_ptr<kxCollisionBlockContainer>& c,
                                int tile_size = 48) {
    bases.create_bases(tile_size);
    c.reset(new kxCollisionBlockContainer);
    c->set_shapes(&bases);
    c->set_tile_size(tile_size);
}

}  // namespace kxtest
