/*
 * Keeps a wall line's points and turns each of its edges into a collision wall of a collision
 * world, using only x and y. Points come from add_point or from reading serialize. attach then
 * builds the bounds and the walls, and detach gives the walls back. set_closed and reading both
 * empty the points and the wall list, so attach must run again afterwards. Beacons only read and
 * write an id and a position.
 */
#include "world/kxWorldWall.h"

#include "collision/kxCollisionWall.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxBinaryFile.h"
#include "render/kxSimpleBatcher.h"

void kxWorldWall::set_closed(bool on) {
    closed = on;
    point_count = 0;
    wall_count = 0;
}

void kxWorldWall::add_point(const kxFixedVector3& p) {
    if (point_count < capacity) points[point_count++] = p;
}

void kxWorldWall::attach(kxCollisionWorld* w) {
    bounds = kxFixedCube::create_bounds(points, point_count);
    world = w;
    wall_count = 0;
    // With no world, the bounds are still set but no walls are made.
    if (!w) return;
    // Edge i runs from point i to point i + 1, and the modulo closes the loop. For example, 4
    // closed points give edges 0-1, 1-2, 2-3 and 3-0, while an open line gets only the first
    // three.
    const int edges = get_edge_count(point_count, closed);
    for (int i = 0; i < edges; ++i) {
        const kxFixedVector3& a = points[i];
        const kxFixedVector3& b = points[(i + 1) % point_count];
        kxCollisionWall* wall = w->container.add_wall(a.get_xy(), b.get_xy());
        if (wall && wall_count < capacity) walls[wall_count++] = wall;
    }
}

void kxWorldWall::detach() {
    if (!world) return;
    for (int i = 0; i < wall_count; ++i) world->container.remove_wall(walls[i]);
    point_count = 0;
    wall_count = 0;
    world = nullptr;
}

void kxWorldWall::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    if (point_count == 0 || !bounds.get_projected_box().collides(view)) return;
    const kxColor cyan(0, 255, 255, 255);
    const int edges = get_edge_count(point_count, closed);
    for (int i = 0; i < edges; ++i) {
        const kxFixedVector3& a = points[i];
        const kxFixedVector3& b = points[(i + 1) % point_count];
        batcher.add_line(a.get_view_xy().get_vector2(), b.get_view_xy().get_vector2(), cyan);
    }
}

void kxWorldWall::serialize(kxBinaryFile& file) {
    file.serialize_bool(closed);
    int n = point_count;
    if (!file.serialize_count(n, 12)) return;
    if (file.is_reading()) {
        point_count = 0;
        wall_count = 0;
        world = nullptr;
        for (int i = 0; i < n && !file.has_error(); ++i) {
            kxFixedVector3 p;
            file.serialize_fixed3(&p.x);
            if (!file.has_error()) add_point(p);
        }
    } else {
        for (int i = 0; i < point_count; ++i) file.serialize_fixed3(&points[i].x);
    }
}

void kxWorldBeacon::serialize(kxBinaryFile& file) {
    file.serialize_fields(id, position.x, position.y, position.z);
}
