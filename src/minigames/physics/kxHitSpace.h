// The physics world of one minigame room or court: the static geometry built from its tiles
// and a fixed pool of 256 bodies, which are never allocated.
#pragma once

#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitTileGeometry.h"

class kxSimpleBatcher;

class kxHitSpace {
public:
    static constexpr int MAX_BODIES = 256;
    using BodyPool = kxDataListFixed<kxHitBody, MAX_BODIES>;

    kxHitSpace();
    kxHitSpace(const kxHitSpace&) = delete;
    kxHitSpace& operator=(const kxHitSpace&) = delete;

    // Geometry of that many tiles, bounds (0, 0) to the room's size, ids from 0 again.
    // Bad sizes leave an empty geometry and bounds (0, 0)-(0, 0).
    bool init(const kxPair& grid_size, const kxPair& tile_pixels);
    // Geometry and bodies: every node free again, ids from 0.
    void clear();
    void clear_geometry() { geometry.clear(); }

    // A body from the pool, initialised from the stats with the next id; none when full.
    kxHitBody* add_body(const kxHitBodyStats& stats);
    // Back to the pool; its attachments are the caller's to undo first.
    void remove_body(kxHitBody* body);

    kxHitTileGeometry& get_geometry() { return geometry; }
    const kxHitTileGeometry& get_geometry() const { return geometry; }
    // The bodies in use, newest first.
    BodyPool& get_bodies() { return bodies; }
    const BodyPool& get_bodies() const { return bodies; }
    int get_body_count() const { return bodies.get_count(); }
    const kxFixedBox& get_bounds() const { return bounds; }
    const kxFixedVector2& get_tile_size() const { return tile_size; }
    int get_next_id() const { return next_id; }

    // The geometry, then each body's outline, newest first.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;

private:
    kxHitTileGeometry geometry;
    BodyPool bodies;
    kxFixedBox bounds;
    kxFixedVector2 tile_size;
    int next_id = 0;
};
