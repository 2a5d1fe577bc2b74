// Everything that collides in one room: the block container, the pools of static bodies,
// isometric objects and dynamic bodies, this frame's shadow polygons, the block editor's
// placement piece and the room's gravity. Large (thousands of bodies inline, the blocks in heap
// chunks): it lives on the heap or inside its owner, never on the stack.
#pragma once

#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionObject.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxLazyArray.h"

class kxRenderer3d;
class kxStoreSizes;
class kxSpriteData;
class kxSimpleBatcher;
class kxSimpleBatcher3d;

// One shadow polygon cast this frame: a flat convex outline on a receiver, drawn lit.
class kxCollisionShadowPolygon {
public:
    enum { MAX_POINTS = 16 };
    kxCollisionObject* receiver = nullptr;  // not owned
    kxFixedVector3 points[MAX_POINTS];
    int count = 0;
    kxColor color = kxColor::black;
    // Cast shadows (kxCollisionShadowCaster): the caster's sprite, 0..1 over its x-y box per
    // point, its first flag and shadow kind.
    const kxSpriteData* sprite = nullptr;  // not owned
    kxFixedVector2 uvs[MAX_POINTS];
    unsigned char first = 0;
    unsigned char kind = 0;
};

class kxCollisionWorld {
public:
    enum { MAX_STATIC_BODIES = 2048, MAX_ISOMETRICS = 2048, MAX_DYNAMIC_BODIES = 512, MAX_SHADOW_POLYGONS = 1024 };

    kxCollisionWorld();
    kxCollisionWorld(const kxCollisionWorld&) = delete;
    kxCollisionWorld& operator=(const kxCollisionWorld&) = delete;

    void set_tile_size(int ts) { container.set_tile_size(ts); }
    kxFixed get_tile_size() const { return kxFixed::from_int(container.get_tile_size()); }
    void clear();
    // The bodies, isometrics and the block container's stores (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);

    kxFixedVector3 get_tile_center(int x, int y, int z) const;
    kxFixedVector3 get_tile_cube(const kxIntVector3& grid, int anchor, int z_anchor) const;
    bool has_heavy_body_in(const kxFixedCube& box, const kxCollisionBody* body) const;

    // A full array drops the polygon without a word; null then.
    kxCollisionShadowPolygon* add_shadow_polygon();
    // Up to wanted new polygons in one run, for a caller that sets every field of each itself;
    // count is how many the list had room for.
    kxCollisionShadowPolygon* add_shadow_polygons(int wanted, int& count);
    int get_shadow_polygon_count() const { return shadow_polygon_count; }
    const kxCollisionShadowPolygon& get_shadow_polygon(int i) const { return shadow_polygons[i]; }
    void clear_shadow_polygons() { shadow_polygon_count = 0; }

    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher, bool blocks, bool objects) const;
    void draw_previews(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    void draw_3d(kxRenderer3d& renderer) const;
    void draw_lit(kxSimpleBatcher3d& batcher, bool blocks);

    kxDataListFixed<kxCollisionBody, MAX_STATIC_BODIES> static_bodies;
    kxDataListFixed<kxCollisionIsometric, MAX_ISOMETRICS> isometrics;
    kxDataListFixed<kxCollisionBody, MAX_DYNAMIC_BODIES> dynamic_bodies;
    kxCollisionBlockContainer container;
    kxCollisionCompound piece;
    kxFixed gravity;  // the room sets it on load

private:
    // built as a frame's casters first reach them
    kxLazyArray<kxCollisionShadowPolygon, MAX_SHADOW_POLYGONS> shadow_polygons;
    int shadow_polygon_count = 0;
};
