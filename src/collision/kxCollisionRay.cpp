/*
 * Casts a segment against blocks, the static objects listed in those blocks and the world's
 * dynamic bodies, and keeps the nearest hit as a parameter t of the way from start to end.
 * set_line fixes the ends, the direction and the bounds and clears the hit; cast clears it again,
 * visits the block slices around the segment's x range, and passes each candidate's entry
 * parameter to offer_hit, which keeps only a nearer one. The cube, isometric and block tests each
 * return -1 on a miss. They place the point met through get_point(num, den), so the coordinate of
 * the face crossed comes out exact. may_hit filters every candidate by the exclusion list and by
 * the type and flag masks.
 */
#include "collision/kxCollisionRay.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionWorld.h"

namespace {

// offer_hit drops any negative parameter, so -1 reads as a miss wherever a test result is offered.
const kxFixed no_hit = kxFixed::from_int(-1);

// 0 is x, 1 is y and any other value is z; this lets the face tests loop over the three axes.
kxFixed axis_of(const kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The parameter num / den, and the point there when asked for.
kxFixed found(const kxCollisionRay& ray, kxFixed num, kxFixed den, kxFixedVector3* at) {
    // The point is built only when the caller asks for it. The parameter is the plain quotient: a
    // face 3 units ahead on a direction of 12 gives 0.25.
    if (at) *at = ray.get_point(num, den);
    return num / den;
}

// The cubes touch or overlap (bounds of a flat segment have no thickness); axes below n.
bool meets(const kxFixedCube& a, const kxFixedCube& b, int n = 3) {
    // The comparisons are inclusive, so boxes that only touch still meet. With n = 2 the z axis is
    // ignored, which cast uses so that a block column meets whatever its height.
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
    // With no collision flags, may_hit rejects every object until the owner sets them.
    collision_flags = 0;
}

bool kxCollisionRay::exclude(const kxCollisionObject* object) {
    // The list is kept across set_line and cast; only clear_excluded empties it.
    if (excluded_count >= MAX_EXCLUDED) return false;
    excluded[excluded_count++] = object;
    return true;
}

void kxCollisionRay::set_line(const kxFixedVector3& from, const kxFixedVector3& to) {
    start = from;
    end = to;
    // The direction spans the whole segment, so parameter 1 is the end. add_point grows the bounds
    // to hold both ends, whichever order they come in.
    direction = to - from;
    bounds = kxFixedCube(from, from);
    bounds.add_point(to);
    // A nearest of one with the hit point at the end means the line is clear until something
    // nearer is offered.
    nearest = kxFixed::one;
    hit_point = end;
    hit = nullptr;
}

kxFixedVector3 kxCollisionRay::get_point(kxFixed num, kxFixed den) const {
    return start + kxFixedVector3(direction.x.get_mul_div(num, den), direction.y.get_mul_div(num, den),
                                  direction.z.get_mul_div(num, den));
}

bool kxCollisionRay::may_hit(const kxCollisionObject* object) const {
    // This is a linear scan over at most MAX_EXCLUDED entries.
    for (int i = 0; i < excluded_count; ++i)
        if (excluded[i] == object) return false;
    // Both masks must agree: the ray's type must be among the object's flags, and the ray's flags
    // must include the object's type.
    return (collision_type & object->get_flags()) != 0 && (collision_flags & object->get_type()) != 0;
}

void kxCollisionRay::offer_hit(kxCollisionObject* object, kxFixed t, const kxFixedVector3& at) {
    // An offer at exactly the held parameter is refused, so with 0.5 held a second hit at 0.5
    // keeps the first. Because nearest starts at one, a hit right at the end is never taken.
    if (t.is_negative() || !(t < nearest)) return;
    nearest = t;
    hit_point = at;
    hit = object;
}

void kxCollisionRay::test_object(kxCollisionObject* object) {
    if (!may_hit(object)) return;
    kxFixedVector3 at;
    // Bodies are tested as plain cubes. Isometric objects are tested only when the ray carries the
    // isometric flag and the object is a ray target; every other kind is ignored.
    if (object->is_body()) {
        const kxFixed t = hit_cube(static_cast<kxCollisionBody*>(object)->cube, &at);
        offer_hit(object, t, at);
    } else if (object->is_isometric()) {
        if (!(collision_flags & COLLISION_FLAG_ISOMETRIC) || !object->is_ray_target()) return;
        const kxFixed t = hit_isometric(static_cast<kxCollisionIsometric*>(object)->iso_cube, &at);
        offer_hit(object, t, at);
    }
}

void kxCollisionRay::cast(const kxCollisionWorld& world) {
    // The hit is cleared again here so that a repeated cast does not keep the result of an earlier
    // one.
    nearest = kxFixed::one;
    hit_point = end;
    hit = nullptr;
    const kxCollisionBlockContainer& c = world.container;
    // Blocks are searched only on request. A tile size of zero skips them, which also keeps the
    // slice division below from dividing by zero.
    if ((collision_flags & COLLISION_FLAG_BLOCKS) && c.get_tile_size() > 0) {
        const int ts = c.get_tile_size();
        // One extra slice is taken on each side. With ts = 16 and a segment from x 20 to x 50,
        // slices 0 through 4 are visited.
        const int x0 = bounds.top_left.x.get_floor_int() / ts - 1;
        const int x1 = bounds.bottom_right.x.get_floor_int() / ts + 1;
        for (int x = x0; x <= x1; ++x) {
            const kxCollisionBlockSlice* s = c.get_slice(x);
            if (!s) continue;
            for (int i = 0; i < s->get_count(); ++i) {
                kxCollisionBlock* b = s->get_block(i);
                // the cells along the segment: every block of the column, whatever its height
                if (!meets(b->get_bounds(), bounds, 2)) continue;
                // The block itself must pass the masks. The objects entered in it are tested
                // either way, each through its own may_hit.
                if (may_hit(b)) {
                    kxFixedVector3 at;
                    const kxFixed t = hit_block(*b, &at);
                    offer_hit(b, t, at);
                }
                const auto& objects = b->get_objects();
                for (int k = 0; k < objects.get_count(); ++k) test_object(objects[k]);
            }
        }
    }
    // Dynamic bodies are tested even when blocks are not. The world is const here, but the hit
    // keeps a non-const pointer.
    for (const kxCollisionBody& body : world.dynamic_bodies) test_object(const_cast<kxCollisionBody*>(&body));
}

// ---- the tests --------------------------------------------------------------------------------

kxFixed kxCollisionRay::hit_cube(const kxFixedCube& cube, kxFixedVector3* at) const {
    // A start strictly inside the cube is a miss, so a ray leaving a body it begins in does not
    // hit that body.
    if (!cube.collides(bounds)) return no_hit;
    if (cube.contains_strict(start)) return no_hit;
    // On each axis the only face that can be entered is the one the start lies outside of and
    // moves toward. Axes with zero direction have no such face.
    for (int axis = 0; axis < 3; ++axis) {
        const kxFixed d = axis_of(direction, axis);
        if (d.is_zero()) continue;
        const kxFixed s = axis_of(start, axis);
        kxFixed face;
        if (s < axis_of(cube.top_left, axis) && d.is_positive()) face = axis_of(cube.top_left, axis);
        else if (s > axis_of(cube.bottom_right, axis) && d.is_negative()) face = axis_of(cube.bottom_right, axis);
        else continue;
        // A face at or past the end of the segment is out of reach.
        if (!((face - s) / d < kxFixed::one)) continue;
        // For a start at x 0, a face at x 4 and a direction x of 8: num 4, den 8, t 0.5, and p.x
        // comes out exactly 4.
        const kxFixedVector3 p = get_point(face - s, d);
        bool inside = true;
        // The entry point must lie within the cube on the other two axes. If it does not, the next
        // axis is tried.
        for (int other = 0; other < 3; ++other)
            if (other != axis && !cube.contains_on_axis(other, axis_of(p, other))) inside = false;
        if (inside) return found(*this, face - s, d, at);
    }
    return no_hit;
}

kxFixed kxCollisionRay::hit_isometric(const kxFixedIsoCube& iso, kxFixedVector3* at) const {
    // The floor is a slanted quad: y runs from y0 to y1 and x lies between the left and right
    // edges at each y. z grows downward from the top z0 to the bottom z1.
    const kxFixedCube b = iso.get_bounds();
    if (!meets(b, bounds) || iso.contains_strict(start)) return no_hit;
    const kxFixed z0 = iso.top_left.z, z1 = iso.get_bottom_z();
    const kxFixed y0 = iso.top_left.y, y1 = iso.top_left.y + iso.size.y;
    auto in_floor = [&](const kxFixedVector3& p) {
        return y0 <= p.y && p.y <= y1 && iso.get_left_x_at(p.y) <= p.x && p.x <= iso.get_right_x_at(p.y);
    };
    auto in_z = [&](kxFixed z) { return z0 <= z && z <= z1; };
    // top and bottom faces
    const bool from_above = direction.z.is_positive() && start.z <= z0;
    // Only a ray starting above the top and moving down, or below the bottom and moving up, can
    // enter through these faces.
    const bool from_below = direction.z.is_negative() && start.z >= z1;
    if (from_above || from_below) {
        const kxFixed num = (from_above ? z0 : z1) - start.z;
        if (num / direction.z < kxFixed::one && in_floor(get_point(num, direction.z))) return found(*this, num, direction.z, at);
    }
    // front and back faces
    for (int side = 0; side < 2; ++side) {
        const kxFixed y = side == 0 ? y0 : y1;
        // The front face at y0 is entered only from y0 or less moving +y; the back face at y1 only
        // from y1 or more moving -y.
        const bool outside = side == 0 ? (start.y <= y && direction.y.is_positive()) : (start.y >= y && direction.y.is_negative());
        if (!outside) continue;
        if (!((y - start.y) / direction.y < kxFixed::one)) continue;
        const kxFixedVector3 p = get_point(y - start.y, direction.y);
        if (iso.get_left_x_at(y) <= p.x && p.x <= iso.get_right_x_at(y) && in_z(p.z)) return found(*this, y - start.y, direction.y, at);
    }
    // the slanted faces: lines x + y = c
    const kxFixed dsum = direction.x + direction.y;
    // The slanted faces are handled on the sum x + y. For a start at (10, 0), a direction of (-8,
    // 0) and c = 6: num -4, den -8, t 0.5, at the point (6, 0).
    const kxFixed ssum = start.x + start.y;
    for (int side = 0; side < 2; ++side) {
        const kxFixed c = side == 0 ? iso.top_left.x + iso.size.x + iso.top_left.y : iso.top_left.x + iso.top_left.y;
        const bool outside = side == 0 ? (ssum >= c && dsum.is_negative()) : (ssum <= c && dsum.is_positive());
        if (!outside) continue;
        if (!((c - ssum) / dsum < kxFixed::one)) continue;
        const kxFixedVector3 p = get_point(c - ssum, dsum);
        // Only y and z need checking, because the line x + y = c already fixes x against y.
        if (y0 <= p.y && p.y <= y1 && in_z(p.z)) return found(*this, c - ssum, dsum, at);
    }
    return no_hit;
}

kxFixed kxCollisionRay::hit_block(const kxCollisionBlock& block, kxFixedVector3* at) const {
    const kxCollisionBlockBase* shape = block.get_shape();
    // A block with no shape cannot be hit.
    if (!shape) return no_hit;
    // The work is done in block-local coordinates so that the shape's box, outline and heights
    // apply. The lambda below maps points along the ray into the same frame.
    const kxFixedVector3 a = start - block.get_position();
    const kxFixedCube local = bounds - block.get_position();
    const kxFixedCube& box = shape->get_box();
    // This is a full three-axis reject against the shape's box.
    if (!meets(local, box)) return no_hit;
    // local, num / den of the way along
    auto point = [&](kxFixed num, kxFixed den) { return get_point(num, den) - block.get_position(); };
    // 1. the bottom face from below
    if (direction.z.is_negative() && a.z >= box.bottom_right.z) {
        const kxFixed num = box.bottom_right.z - a.z;
        if (num / direction.z < kxFixed::one && shape->contains_point(point(num, direction.z).get_xy()))
            return found(*this, num, direction.z, at);
    }
    // 2. the sides that face the start; a vertical ray has none
    if (!direction.x.is_zero() || !direction.y.is_zero()) {
        kxFixedVector2 crossing;
        const kxFixedVector3 b = a + direction;
        if (shape->intersect_segment_outline(a.get_xy(), b.get_xy(), crossing)) {
            // along the longer axis: a steep ray's run is too short to place the crossing
            const bool by_x = direction.x.get_abs() >= direction.y.get_abs();
            // The parameter is measured on the longer axis. For a direction of (1, 20) and a
            // crossing 10 along y, t = 10 / 20 = 0.5; measured on x it would rest on a run of 1.
            const kxFixed num = by_x ? crossing.x - a.x : crossing.y - a.y;
            const kxFixed den = by_x ? direction.x : direction.y;
            const kxFixed t = num / den;
            if (!t.is_negative() && t < kxFixed::one) {
                const kxFixed z = point(num, den).z;
                // The crossing counts only between the surface height there and the box bottom. A
                // ray passing above the surface goes over the wall.
                if (shape->get_height_at_clamped(crossing) <= z && z <= box.bottom_right.z) {
                    // The point uses the exact outline crossing for x and y, moved back to world
                    // coordinates.
                    if (at) *at = kxFixedVector3(crossing.x, crossing.y, z) + block.get_position();
                    return t;
                }
            }
        }
    }
    // 3. the top
    if (shape->is_sloped()) {
        kxFixed t;
        if (shape->intersect_ray_surface(a, direction, t) && !t.is_negative() && t < kxFixed::one &&
            shape->contains_point((a + direction * t).get_xy())) {
            if (at) *at = get_point(t);
            return t;
        }
    } else if (direction.z.is_positive() && a.z <= box.top_left.z) {
        const kxFixed num = box.top_left.z - a.z;
        if (num / direction.z < kxFixed::one && shape->contains_point(point(num, direction.z).get_xy()))
            return found(*this, num, direction.z, at);
    }
    return no_hit;
}
