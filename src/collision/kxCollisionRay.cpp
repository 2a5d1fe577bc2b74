#include "collision/kxCollisionRay.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionWorld.h"

namespace {

const kxFixed no_hit = kxFixed::from_int(-1);

kxFixed axis_of(const kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The cubes touch or overlap (bounds of a flat segment have no thickness); axes below n.
bool meets(const kxFixedCube& a, const kxFixedCube& b, int n = 3) {
    for (int axis = 0; axis < n; ++axis) {
        if (axis_of(a.bottom_right, axis) < axis_of(b.top_left, axis)) return false;
        if (axis_of(b.bottom_right, axis) < axis_of(a.top_left, axis)) return false;
    }
    return true;
}

}  // namespace

kxCollisionRay::kxCollisionRay() {
    kind = COLLISION_KIND_RAY;
    collision_type = COLLISION_TYPE_RAY;
    collision_flags = 0;
}

bool kxCollisionRay::exclude(const kxCollisionObject* object) {
    if (excluded_count >= MAX_EXCLUDED) return false;
    excluded[excluded_count++] = object;
    return true;
}

void kxCollisionRay::set_line(const kxFixedVector3& from, const kxFixedVector3& to) {
    start = from;
    end = to;
    direction = to - from;
    bounds = kxFixedCube(from, from);
    bounds.add_point(to);
    nearest = kxFixed::one;
    hit = nullptr;
}

bool kxCollisionRay::may_hit(const kxCollisionObject* object) const {
    for (int i = 0; i < excluded_count; ++i)
        if (excluded[i] == object) return false;
    return (collision_type & object->get_flags()) != 0 && (collision_flags & object->get_type()) != 0;
}

void kxCollisionRay::offer_hit(kxCollisionObject* object, kxFixed t) {
    if (t.is_negative() || !(t < nearest)) return;
    nearest = t;
    hit = object;
}

void kxCollisionRay::test_object(kxCollisionObject* object) {
    if (!may_hit(object)) return;
    if (object->is_body()) {
        offer_hit(object, hit_cube(static_cast<kxCollisionBody*>(object)->cube));
    } else if (object->is_isometric()) {
        if (!(collision_flags & COLLISION_FLAG_ISOMETRIC) || !object->is_ray_target()) return;
        offer_hit(object, hit_isometric(static_cast<kxCollisionIsometric*>(object)->iso_cube));
    }
}

void kxCollisionRay::cast(const kxCollisionWorld& world) {
    nearest = kxFixed::one;
    hit = nullptr;
    const kxCollisionBlockContainer& c = world.container;
    if ((collision_flags & COLLISION_FLAG_BLOCKS) && c.get_tile_size() > 0) {
        const int ts = c.get_tile_size();
        const int x0 = bounds.top_left.x.get_floor_int() / ts - 1;
        const int x1 = bounds.bottom_right.x.get_floor_int() / ts + 1;
        for (int x = x0; x <= x1; ++x) {
            const kxCollisionBlockSlice* s = c.get_slice(x);
            if (!s) continue;
            for (int i = 0; i < s->get_count(); ++i) {
                kxCollisionBlock* b = s->get_block(i);
                // the cells along the segment: every block of the column, whatever its height
                if (!meets(b->get_bounds(), bounds, 2)) continue;
                if (may_hit(b)) offer_hit(b, hit_block(*b));
                const auto& objects = b->get_objects();
                for (int k = 0; k < objects.get_count(); ++k) test_object(objects[k]);
            }
        }
    }
    for (const kxCollisionBody& body : world.dynamic_bodies) test_object(const_cast<kxCollisionBody*>(&body));
}

// ---- the tests --------------------------------------------------------------------------------

kxFixed kxCollisionRay::hit_cube(const kxFixedCube& cube) const {
    if (!cube.collides(bounds)) return no_hit;
    if (cube.contains_strict(start)) return no_hit;
    for (int axis = 0; axis < 3; ++axis) {
        const kxFixed d = axis_of(direction, axis);
        if (d.is_zero()) continue;
        const kxFixed s = axis_of(start, axis);
        kxFixed face;
        if (s < axis_of(cube.top_left, axis) && d.is_positive()) face = axis_of(cube.top_left, axis);
        else if (s > axis_of(cube.bottom_right, axis) && d.is_negative()) face = axis_of(cube.bottom_right, axis);
        else continue;
        const kxFixed t = (face - s) / d;
        if (!(t < kxFixed::one)) continue;
        const kxFixedVector3 p = get_point(t);
        bool inside = true;
        for (int other = 0; other < 3; ++other)
            if (other != axis && !cube.contains_on_axis(other, axis_of(p, other))) inside = false;
        if (inside) return t;
    }
    return no_hit;
}

kxFixed kxCollisionRay::hit_isometric(const kxFixedIsoCube& iso) const {
    const kxFixedCube b = iso.get_bounds();
    if (!meets(b, bounds) || iso.contains_strict(start)) return no_hit;
    const kxFixed z0 = iso.top_left.z, z1 = iso.get_bottom_z();
    const kxFixed y0 = iso.top_left.y, y1 = iso.top_left.y + iso.size.y;
    auto in_floor = [&](const kxFixedVector3& p) {
        return y0 <= p.y && p.y <= y1 && iso.get_left_x_at(p.y) <= p.x && p.x <= iso.get_right_x_at(p.y);
    };
    auto in_z = [&](kxFixed z) { return z0 <= z && z <= z1; };
    // top and bottom faces
    if (direction.z.is_positive() && start.z <= z0) {
        const kxFixed t = (z0 - start.z) / direction.z;
        if (t < kxFixed::one && in_floor(get_point(t))) return t;
    }
    if (direction.z.is_negative() && start.z >= z1) {
        const kxFixed t = (z1 - start.z) / direction.z;
        if (t < kxFixed::one && in_floor(get_point(t))) return t;
    }
    // front and back faces
    for (int side = 0; side < 2; ++side) {
        const kxFixed y = side == 0 ? y0 : y1;
        const bool outside = side == 0 ? (start.y <= y && direction.y.is_positive()) : (start.y >= y && direction.y.is_negative());
        if (!outside) continue;
        const kxFixed t = (y - start.y) / direction.y;
        const kxFixedVector3 p = get_point(t);
        if (t < kxFixed::one && iso.get_left_x_at(y) <= p.x && p.x <= iso.get_right_x_at(y) && in_z(p.z)) return t;
    }
    // the slanted faces: lines x + y = c
    const kxFixed dsum = direction.x + direction.y;
    const kxFixed ssum = start.x + start.y;
    for (int side = 0; side < 2; ++side) {
        const kxFixed c = side == 0 ? iso.top_left.x + iso.size.x + iso.top_left.y : iso.top_left.x + iso.top_left.y;
        const bool outside = side == 0 ? (ssum >= c && dsum.is_negative()) : (ssum <= c && dsum.is_positive());
        if (!outside) continue;
        const kxFixed t = (c - ssum) / dsum;
        const kxFixedVector3 p = get_point(t);
        if (t < kxFixed::one && y0 <= p.y && p.y <= y1 && in_z(p.z)) return t;
    }
    return no_hit;
}

kxFixed kxCollisionRay::hit_block(const kxCollisionBlock& block) const {
    const kxCollisionBlockBase* shape = block.get_shape();
    if (!shape) return no_hit;
    const kxFixedVector3 a = start - block.get_position();
    const kxFixedCube local = bounds - block.get_position();
    const kxFixedCube& box = shape->get_box();
    if (!meets(local, box)) return no_hit;
    auto point = [&](kxFixed t) { return a + direction * t; };
    // 1. the bottom face from below
    if (direction.z.is_negative() && a.z >= box.bottom_right.z) {
        const kxFixed t = (box.bottom_right.z - a.z) / direction.z;
        if (t < kxFixed::one && shape->contains_point(point(t).get_xy())) return t;
    }
    // 2. the sides that face the start; a vertical ray has none
    if (!direction.x.is_zero() || !direction.y.is_zero()) {
        kxFixedVector2 crossing;
        const kxFixedVector3 b = a + direction;
        if (shape->intersect_segment_outline(a.get_xy(), b.get_xy(), crossing)) {
            const kxFixed t = !direction.x.is_zero() ? (crossing.x - a.x) / direction.x : (crossing.y - a.y) / direction.y;
            if (!t.is_negative() && t < kxFixed::one) {
                const kxFixed z = point(t).z;
                if (shape->get_height_at_clamped(crossing) <= z && z <= box.bottom_right.z) return t;
            }
        }
    }
    // 3. the top
    if (shape->is_sloped()) {
        kxFixed t;
        if (shape->intersect_ray_surface(a, direction, t) && !t.is_negative() && t < kxFixed::one &&
            shape->contains_point(point(t).get_xy()))
            return t;
    } else if (direction.z.is_positive() && a.z <= box.top_left.z) {
        const kxFixed t = (box.top_left.z - a.z) / direction.z;
        if (t < kxFixed::one && shape->contains_point(point(t).get_xy())) return t;
    }
    return no_hit;
}
