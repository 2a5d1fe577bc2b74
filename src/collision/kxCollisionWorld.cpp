/*
 * Room-level bookkeeping around the collision pools: resetting them, reporting their sizes,
 * converting grid cells to world points, a mass test among dynamic bodies, and the frame's shadow
 * polygon list. Shadow polygons are appended through add_shadow_polygon or add_shadow_polygons and
 * are consumed by draw_lit, which draws them and empties the list. A frame's casters must
 * therefore add them before draw_lit runs. The draw methods walk the container, the static bodies,
 * the isometrics and the active placement piece in a fixed order.
 */
#include "collision/kxCollisionWorld.h"

#include "collision/kxCollisionBlock.h"

#include "foundation/kxStoreSizes.h"
#include "foundation/kxVector3.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSimpleBatcher3d.h"

kxCollisionWorld::kxCollisionWorld() {}

void kxCollisionWorld::clear() {
    static_bodies.clear();
    isometrics.clear();
    dynamic_bodies.clear();
    shadow_polygon_count = 0;
    // piece and gravity are left untouched.
    container.clear();
}

void kxCollisionWorld::store_sizes(kxStoreSizes& sizes) {
    sizes.pool(static_bodies);
    sizes.pool(isometrics);
    sizes.pool(dynamic_bodies);
    container.store_sizes(sizes);
}

kxFixedVector3 kxCollisionWorld::get_tile_center(int x, int y, int z) const {
    const int ts = container.get_tile_size();
    // The half is integer division, so an odd tile size such as 5 gives 2. z adds a whole tile
    // rather than a half.
    const kxFixed half = kxFixed::from_int(ts / 2);
    return kxFixedVector3(kx_grid_to_world(x, ts) + half, kx_grid_to_world(y, ts) + half,
                          kx_grid_to_world(z, ts) + kxFixed::from_int(ts));
}

kxFixedVector3 kxCollisionWorld::get_tile_cube(const kxIntVector3& grid, int anchor, int z_anchor) const {
    const int ts = container.get_tile_size();
    const kxFixedVector3 top_left(kx_grid_to_world(grid.x, ts), kx_grid_to_world(grid.y, ts),
                                  kx_grid_to_world(grid.z, ts));
    // The cube is one tile on every axis from the cell's origin; anchor and z_anchor select which
    // point of it is returned.
    const kxFixedCube cube(top_left, top_left + kxFixedVector3(ts, ts, ts));
    return cube.get_anchor_point(anchor, z_anchor);
}

bool kxCollisionWorld::has_heavy_body_in(const kxFixedCube& box, const kxCollisionBody* body) const {
    for (const kxCollisionBody& other : dynamic_bodies) {
        // Only overlapping bodies that body can collide with are counted, and body is dereferenced
        // for each such candidate.
        if (!other.cube.collides(box) || !body->can_collide(&other)) continue;
        const kxFixed m = other.get_mass();
        // Massless bodies are skipped, which also keeps the division below from dividing by zero.
        if (m == kxFixed::zero) continue;
        // Heavy means the other body outweighs one eighth of body. Masses 16 and 3 give 5.33, so
        // true; masses 16 and 2 give 8, so false.
        if (body->get_mass() / m < kxFixed::from_int(8)) return true;
    }
    return false;
}

kxCollisionShadowPolygon* kxCollisionWorld::add_shadow_polygons(int wanted, int& count) {
    const int room = MAX_SHADOW_POLYGONS - shadow_polygon_count;
    // count is wanted clamped to 0..room: with 1020 slots used and 10 wanted it is 4, and a
    // negative wanted gives 0.
    count = wanted < room ? (wanted > 0 ? wanted : 0) : room;
    // The lazy array is asked for the whole prefix up to the new end, then the pointer moves to
    // the first new slot. No fields are reset here.
    kxCollisionShadowPolygon* first = shadow_polygons.get_first(shadow_polygon_count + count) + shadow_polygon_count;
    shadow_polygon_count += count;
    return first;
}

kxCollisionShadowPolygon* kxCollisionWorld::add_shadow_polygon() {
    if (shadow_polygon_count >= MAX_SHADOW_POLYGONS) return nullptr;
    kxCollisionShadowPolygon* p = &shadow_polygons[shadow_polygon_count++];
    // only the points below count are read: a fresh record need not clear all sixteen
    p->receiver = nullptr;
    p->count = 0;
    p->color = kxColor::black;
    p->sprite = nullptr;
    p->first = 0;
    p->kind = 0;
    return p;
}

void kxCollisionWorld::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher, bool blocks, bool objects) const {
    if (blocks) container.draw_debug(view, batcher);
    if (!objects) return;
    for (const kxCollisionBody& b : static_bodies) b.draw_debug(view, batcher);
    for (const kxCollisionBody& b : dynamic_bodies) b.draw_debug(view, batcher);
    for (const kxCollisionIsometric& i : isometrics) i.draw_debug(view, batcher);
}

void kxCollisionWorld::draw_previews(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    for (const kxCollisionBody& b : static_bodies)
        if (b.get_type() == COLLISION_TYPE_PREVIEW) b.draw_debug(view, batcher);
    for (const kxCollisionIsometric& i : isometrics)
        if (i.get_type() == COLLISION_TYPE_PREVIEW) i.draw_debug(view, batcher);
}

void kxCollisionWorld::draw_3d(kxRenderer3d& renderer) const {
    container.draw_3d(renderer);
    for (const kxCollisionBody& b : static_bodies) b.draw_3d(renderer);
    for (const kxCollisionIsometric& i : isometrics) i.draw_3d(renderer);
    if (piece.is_active()) piece.draw_3d(renderer);
}

void kxCollisionWorld::draw_lit(kxSimpleBatcher3d& batcher, bool blocks) {
    if (blocks) container.add_to_batcher3d(batcher);
    for (const kxCollisionBody& b : static_bodies)
        if (b.get_type() != COLLISION_TYPE_PREVIEW) b.draw_lit(batcher);
    for (const kxCollisionIsometric& i : isometrics) i.draw_lit(batcher);
    if (piece.is_active()) piece.draw_lit(batcher);
    for (int i = 0; i < shadow_polygon_count; ++i) {
        const kxCollisionShadowPolygon& p = shadow_polygons[i];
        // Each convex outline is drawn as a fan from point 0: n points give n - 2 triangles, and
        // fewer than three points draw nothing.
        for (int k = 2; k < p.count; ++k)
            batcher.add_lit_triangle(p.points[0].get_vector3(), p.points[k - 1].get_vector3(), p.points[k].get_vector3(),
                                     p.color);
    }
    // Drawing consumes the list, so each polygon lasts for one draw_lit.
    shadow_polygon_count = 0;
    // Preview bodies were skipped above and are drawn last, after the shadows.
    for (const kxCollisionBody& b : static_bodies)
        if (b.get_type() == COLLISION_TYPE_PREVIEW) b.draw_lit(batcher);
}
