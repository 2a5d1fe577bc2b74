/*
 * Sets up and resets one physics space: init sizes the tile geometry and derives the bounds and
 * tile size from the same grid, add_body numbers pool bodies from next_id, and draw_debug draws
 * the geometry under the bodies.
 */
#include "minigames/physics/kxHitSpace.h"

kxHitSpace::kxHitSpace()
    : bounds(kxFixedVector2(kxFixed::min, kxFixed::min), kxFixedVector2(kxFixed::max, kxFixed::max)) {}

bool kxHitSpace::init(const kxPair& grid, const kxPair& tile) {
    next_id = 0;
    if (!geometry.init(grid, tile)) {
        tile_size.set_zero();
        bounds = kxFixedBox();
        return false;
    }
    tile_size = kxFixedVector2(tile.x, tile.y);
    // A 20 x 12 grid of 16-pixel tiles gives bounds (0, 0) to (320, 192).
    bounds = kxFixedBox(kxFixedVector2(), kxFixedVector2(tile.x * grid.x, tile.y * grid.y));
    return true;
}

void kxHitSpace::clear() {
    geometry.clear();
    bodies.clear();
    next_id = 0;
}

kxHitBody* kxHitSpace::add_body(const kxHitBodyStats& stats) {
    kxHitBody* body = bodies.alloc();
    if (!body) return nullptr;
    body->init(stats);
    body->set_id(next_id++);
    return body;
}

void kxHitSpace::remove_body(kxHitBody* body) { bodies.remove(body); }

void kxHitSpace::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    geometry.draw_debug(view, batcher);
    for (const kxHitBody& body : bodies) body.draw_debug(view, batcher);
}
