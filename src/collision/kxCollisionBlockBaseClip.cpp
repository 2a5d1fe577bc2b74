// How far a body may move against a block shape before it touches it: side faces, the
// hypotenuse, the sloped surface and the underside; walking along the surface; and segment and
// ray crossings. Everything is in the shape's local coordinates (the block subtracts its
// position first). A test that finds a contact shortens the movement to the gap and returns
// true; otherwise it leaves the movement as it was.
#include <cstdio>

#include "collision/kxCollisionBlockBase.h"
#include "collision/kxCollisionShadowpart.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedLine.h"

namespace {

// The surface tolerance: 0.010. A constant expression, so no static value can see it unset.
constexpr kxFixed eps10 = kxFixed::from_raw(10);

// k v / length; a zero term is zero even where the shape never set its plane size
kxFixed plane_term(kxFixed k, kxFixed v, kxFixed length) { return k.is_zero() ? kxFixed::zero : k.get_mul_div(v, length); }

// The intervals are open, so sharing only an endpoint is no overlap: 0..1 and 1..2 give 0 < 2 but
// not 1 < 1, so false. A cube resting on a face or against a side therefore never counts as
// overlapping it.
bool overlaps_strictly(kxFixed a0, kxFixed a1, kxFixed b0, kxFixed b1) { return a0 < b1 && b0 < a1; }

// the shape's footprint as a shadow part
kxCollisionShadowpart footprint_part(const kxCollisionBlockBase& shape) {
    // Built anew on every call from the footprint box and the slope direction, with zero as the
    // second argument. The isometric side and floor tests below read the footprint only through
    // it.
    return kxCollisionShadowpart(shape.get_box_xy(), kxFixed::zero, shape.get_slope_direction());
}

}  // namespace

// ---- sides and hypotenuse -------------------------------------------------------------------

bool kxCollisionBlockBase::clip_cube_move(int axis, const kxFixedCube& q, kxFixed& movement) const {
    // Axis 2 and any other value return false and leave the movement as it was.
    if (axis == 0) return clip_cube_move_x(q, movement);
    if (axis == 1) return clip_cube_move_y(q, movement);
    return false;
}

// Acts only when the cube already overlaps the box strictly in y and z. The leading side is then
// either the hypotenuse of a triangle that faces the movement or a straight face at x0 or x1. Zero
// movement never clips.
bool kxCollisionBlockBase::clip_cube_move_x(const kxFixedCube& q, kxFixed& m) const {
    if (m.is_zero()) return false;
    if (!overlaps_strictly(q.top_left.y, q.bottom_right.y, box.top_left.y, box.bottom_right.y) ||
        !overlaps_strictly(q.top_left.z, q.bottom_right.z, box.top_left.z, box.bottom_right.z))
        return false;
    const bool forward = m.is_positive();
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixedBox qb = q.get_box_xy();

    // the hypotenuse faces the movement: the cube's corner that meets it, its corner height and
    // the straight face it meets instead when the corner lies beyond the shape
    int hyp = -1;
    // Moving +x meets the hypotenuse of directions 0 and 3. Moving -x meets that of 1 and 2. Each
    // case below picks the cube anchor with the largest reach toward that diagonal.
    if (forward && direction == 0) hyp = 0;
    if (forward && direction == 3) hyp = 3;
    if (!forward && direction == 1) hyp = 1;
    if (!forward && direction == 2) hyp = 2;
    if (hyp >= 0) {
        kxFixedVector2 corner;
        kxFixed height;
        bool beyond;
        switch (hyp) {
            case 0: corner = qb.get_anchor_point(8); height = corners[3]; beyond = q.bottom_right.y > y1; break;
            case 3: corner = qb.get_anchor_point(2); height = corners[0]; beyond = q.top_left.y < y0; break;
            case 1: corner = qb.get_anchor_point(6); height = corners[0]; beyond = q.bottom_right.y > y1; break;
            default: corner = qb.get_anchor_point(0); height = corners[1]; beyond = q.top_left.y < y0; break;
        }
        // z grows downward, so the corner height must be smaller than the cube's bottom for the
        // shape to stand in its way. Otherwise the cube passes over and nothing is clipped.
        if (!(height < q.bottom_right.z)) return false;
        // Off the end of the diagonal, the cube meets the straight face instead. Otherwise the
        // contact is the hypotenuse's x at the corner's y.
        const kxFixed contact = beyond ? (forward ? x0 : x1) : get_slope(1, corner.y);
        // A corner already past the contact gives no clip, so an overlapping cube is never pulled
        // back.
        if (forward ? corner.x > contact : corner.x < contact) return false;
        // Example: contact 4, corner at 3, movement 2 gives a gap of 1, so the movement becomes 1.
        // A movement of 0.5 stays as it was and the call returns false.
        const kxFixed gap = contact - corner.x;
        if (forward ? m > gap : m < gap) {
            m = gap;
            return true;
        }
        return false;
    }

    // a straight face
    const kxFixed face = forward ? x0 : x1;
    // The cube's leading x edge. If it is already past the face, the cube is inside or beyond it
    // and is not clipped.
    const kxFixed lead = forward ? q.bottom_right.x : q.top_left.x;
    if (forward ? lead > face : lead < face) return false;
    const kxFixed gap = face - lead;
    if (!(forward ? m > gap : m < gap)) return false;
    // stopped only where the surface at the leading face stands above the cube's bottom
    const kxFixed h = get_height_at_clamped(qb.get_anchor_point(forward ? 5 : 3));
    if (h < q.bottom_right.z) {
        m = gap;
        return true;
    }
    return false;
}

// The same as the x test with the axes swapped. The straight-face height here uses the leading
// edge point with only x held within the box.
bool kxCollisionBlockBase::clip_cube_move_y(const kxFixedCube& q, kxFixed& m) const {
    if (m.is_zero()) return false;
    if (!overlaps_strictly(q.top_left.x, q.bottom_right.x, box.top_left.x, box.bottom_right.x) ||
        !overlaps_strictly(q.top_left.z, q.bottom_right.z, box.top_left.z, box.bottom_right.z))
        return false;
    const bool forward = m.is_positive();
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixedBox qb = q.get_box_xy();

    int hyp = -1;
    // Moving +y meets the hypotenuse of directions 1 and 0. Moving -y meets that of 2 and 3.
    if (forward && direction == 1) hyp = 1;
    if (forward && direction == 0) hyp = 0;
    if (!forward && direction == 2) hyp = 2;
    if (!forward && direction == 3) hyp = 3;
    if (hyp >= 0) {
        kxFixedVector2 corner;
        kxFixed height;
        bool beyond;
        switch (hyp) {
            case 1: corner = qb.get_anchor_point(6); height = corners[0]; beyond = q.top_left.x < x0; break;
            case 0: corner = qb.get_anchor_point(8); height = corners[3]; beyond = q.bottom_right.x > x1; break;
            case 2: corner = qb.get_anchor_point(0); height = corners[3]; beyond = q.top_left.x < x0; break;
            default: corner = qb.get_anchor_point(2); height = corners[2]; beyond = q.bottom_right.x > x1; break;
        }
        if (!(height < q.bottom_right.z)) return false;
        // Off the end of the diagonal, the contact is y0 or y1. Otherwise it is the hypotenuse's y
        // at the corner's x.
        const kxFixed contact = beyond ? (forward ? y0 : y1) : get_slope(0, corner.x);
        if (forward ? corner.y > contact : corner.y < contact) return false;
        const kxFixed gap = contact - corner.y;
        if (forward ? m > gap : m < gap) {
            m = gap;
            return true;
        }
        return false;
    }

    const kxFixed face = forward ? y0 : y1;
    const kxFixed lead = forward ? q.bottom_right.y : q.top_left.y;
    if (forward ? lead > face : lead < face) return false;
    const kxFixed gap = face - lead;
    if (!(forward ? m > gap : m < gap)) return false;
    kxFixedVector2 point = qb.get_anchor_point(forward ? 7 : 1);
    // Only x is held within the box. y stays on the cube's leading edge, and get_height_at reads
    // the surface there.
    point.x = clamp_to(point.x, x0, x1);
    const kxFixed h = get_height_at(point);
    if (h < q.bottom_right.z) {
        m = gap;
        return true;
    }
    return false;
}

// ---- the sloped surface ---------------------------------------------------------------------

bool kxCollisionBlockBase::clip_surface_move(int axis, const kxFixedCube& q, kxFixed& movement) const {
    if (axis == 0) return clip_surface_move_x(q, movement);
    if (axis == 1) return clip_surface_move_y(q, movement);
    return clip_surface_move_down(q, movement);
}

bool kxCollisionBlockBase::clip_surface_move_x(const kxFixedCube& q, kxFixed& m) const {
    // Flat shapes are handled by the side tests, so this returns false for any shape that is not
    // sloped.
    if (sloped != 1 || m.is_zero()) return false;
    const bool forward = m.is_positive();
    // the surface must rise (its z fall) the way the cube moves
    if (forward ? x_sign >= 0 : x_sign <= 0) return false;
    if (!overlaps_strictly(q.top_left.y, q.bottom_right.y, box.top_left.y, box.bottom_right.y) ||
        !overlaps_strictly(q.top_left.z, q.bottom_right.z, box.top_left.z, box.bottom_right.z))
        return false;
    // The cube's reference point, anchor 4, 2 of the cube. Its z is the height whose crossing of
    // the surface is searched for.
    const kxFixedVector3 p = q.get_anchor_point(4, 2);
    // y is held within the box, so a cube hanging over an edge reads the nearest row of the shape.
    const kxFixed y = clamp_to(p.y, box.top_left.y, box.bottom_right.y);
    kxFixed contact;
    // No crossing along that row means the surface never reaches the point's height, so there is
    // nothing to clip.
    if (!get_x_at_height(p.z, y, contact)) return false;
    const kxFixed x1 = box.bottom_right.x;
    // The crossing must lie inside the box along x. Moving +x excludes x1 and moving -x excludes
    // 0, so a crossing on the far edge does not count.
    if (forward ? !(contact.value >= 0 && contact < x1) : !(contact.value > 0 && contact <= x1)) return false;
    // On a triangle, the crossing must lie on the solid side of the hypotenuse, allowing eps10 of
    // slack.
    if (is_triangle()) {
        const kxFixed h = get_slope(0, contact);
        if (direction <= 1 ? !(y + eps10 >= h) : !(h >= y - eps10)) return false;
    }
    // A point already past the crossing by up to eps10 counts as touching: the movement is zeroed
    // and the call returns true. Example: forward, e 3.005 and contact 3.000 give behind 0.005, so
    // the movement is stopped. Past by more than eps10, the call returns false.
    const kxFixed e = p.x;
    const kxFixed behind = forward ? e - contact : contact - e;
    if (behind.is_positive()) {
        if (behind > eps10) return false;
        m = kxFixed::zero;
        return true;
    }
    // Example: contact 5, e 3, movement 4 gives a gap of 2, so the movement becomes 2.
    const kxFixed gap = contact - e;
    if (forward ? m > gap : m < gap) {
        m = gap;
        return true;
    }
    return false;
}

// The y counterpart of the x test. On a triangle, the crossing's y is compared with the
// hypotenuse's y at the held x.
bool kxCollisionBlockBase::clip_surface_move_y(const kxFixedCube& q, kxFixed& m) const {
    if (sloped != 1 || m.is_zero()) return false;
    const bool forward = m.is_positive();
    if (forward ? y_sign >= 0 : y_sign <= 0) return false;
    if (!overlaps_strictly(q.top_left.x, q.bottom_right.x, box.top_left.x, box.bottom_right.x) ||
        !overlaps_strictly(q.top_left.z, q.bottom_right.z, box.top_left.z, box.bottom_right.z))
        return false;
    const kxFixedVector3 p = q.get_anchor_point(4, 2);
    const kxFixed x = clamp_to(p.x, box.top_left.x, box.bottom_right.x);
    kxFixed contact;
    if (!get_y_at_height(p.z, x, contact)) return false;
    const kxFixed y1 = box.bottom_right.y;
    if (forward ? !(contact.value >= 0 && contact < y1) : !(contact.value > 0 && contact <= y1)) return false;
    if (is_triangle()) {
        const kxFixed h = get_slope(0, x);
        if (direction <= 1 ? !(contact + eps10 >= h) : !(h >= contact - eps10)) return false;
    }
    const kxFixed e = p.y;
    const kxFixed behind = forward ? e - contact : contact - e;
    if (behind.is_positive()) {
        if (behind > eps10) {
            if (forward) fputs("floor y out \n", stdout);
            return false;
        }
        m = kxFixed::zero;
        return true;
    }
    const kxFixed gap = contact - e;
    if (forward ? m > gap : m < gap) {
        m = gap;
        return true;
    }
    return false;
}

// Only downward (positive) movement is clipped. The floor height is read at the footprint point
// chosen for the cube's footprint.
bool kxCollisionBlockBase::clip_surface_move_down(const kxFixedCube& q, kxFixed& m) const {
    if (!m.is_positive()) return false;
    kxFixedVector2 point;
    if (!get_nearest_top_point(q.get_box_xy(), point)) return false;
    const kxFixed h = get_height_at(point);
    const kxFixed bottom = q.bottom_right.z;
    if (h < bottom) {
        // the surface is above the feet: only a hair's breadth counts as standing on it
        if (bottom - eps10 >= h) return false;
        m = kxFixed::zero;
        return true;
    }
    // Example: h 6, bottom 5, movement 2 give a gap of 1, so the movement becomes 1. A movement of
    // 1 or less stays as it was.
    const kxFixed gap = h - bottom;
    if (gap >= m) return false;
    m = gap;
    return true;
}

bool kxCollisionBlockBase::clip_iso_surface_move(int axis, const kxFixedIsoCube& q, kxFixed& movement) const {
    // The downward case first checks the isometric floor against the footprint. After that, every
    // axis is tested on the cube's bounds.
    if (axis == 2 && !footprint_collides_iso_box(q.get_iso_box())) return false;
    return clip_surface_move(axis, q.get_bounds(), movement);
}

// ---- the underside --------------------------------------------------------------------------

bool kxCollisionBlockBase::clip_cube_move_up(const kxFixedCube& q, kxFixed& m) const {
    // Only upward (negative) movement is clipped. The cube's top must be at or below the block's
    // bottom, and the footprints must overlap with positive area.
    if (!m.is_negative()) return false;
    if (q.top_left.z < box.bottom_right.z) return false;
    if (!collides_box(q.get_box_xy())) return false;
    // The gap is zero or negative. Example: block bottom 2, cube top 3, movement -2 give a gap of
    // -1, so the movement becomes -1.
    const kxFixed gap = box.bottom_right.z - q.top_left.z;
    if (m >= gap) return false;
    m = gap;
    return true;
}

bool kxCollisionBlockBase::clip_cube_move_up_axis(int axis, const kxFixedCube& q, kxFixed& movement) const {
    if (axis != 2) return false;
    return clip_cube_move_up(q, movement);
}

// The same as clip_cube_move_up, but the footprint test uses the isometric floor of the cube.
bool kxCollisionBlockBase::clip_iso_move_up(int axis, const kxFixedIsoCube& q, kxFixed& m) const {
    if (axis != 2 || !m.is_negative()) return false;
    const kxFixed top = q.top_left.z;
    if (top < box.bottom_right.z) return false;
    if (!footprint_collides_iso_box(q.get_iso_box())) return false;
    const kxFixed gap = box.bottom_right.z - top;
    if (m >= gap) return false;
    m = gap;
    return true;
}

// ---- isometric sides ------------------------------------------------------------------------

bool kxCollisionBlockBase::clip_iso_move_side(int axis, const kxFixedIsoCube& q, kxFixed& movement) const {
    if (axis != 0 && axis != 1) return false;
    // The cube's z range (top_left.z to top_left.z + size.z) must overlap the box strictly, or the
    // sides cannot be met.
    if (!(box.top_left.z < q.top_left.z + q.size.z && q.top_left.z < box.bottom_right.z)) return false;
    const kxCollisionShadowpart part = footprint_part(*this);
    if (axis == 0) return part.clip_iso_move_x(q.get_iso_box(), movement);
    return part.clip_iso_move_y(q.get_iso_box(), movement);
}

bool kxCollisionBlockBase::footprint_collides_iso_box(const kxFixedIsoBox& floor) const {
    return footprint_part(*this).collides_iso_box(floor);
}

// ---- slides ---------------------------------------------------------------------------------

kxFixed kxCollisionBlockBase::get_diagonal_slide(int axis, int sign, const kxFixedBox& b) const {
    // Only triangles slide. The returned offset moves the box along the cross axis, clear of the
    // shape's y0/y1 (or x0/x1) edge. Zero means no slide.
    if (!is_triangle()) return kxFixed::zero;
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const int d = direction;
    if (axis == 0) {
        // the halves whose diagonal turns the box toward -y, and those toward +y
        const int to_top = sign == -1 ? 1 : 0;
        const int to_bottom = sign == -1 ? 2 : 3;
        // Example: y0 0, y1 4, box bottom at y 3 with direction 1 moving -x give -3. This puts the
        // box's bottom edge on y0.
        if (d == to_top && b.bottom_right.y <= y1) return y0 - b.bottom_right.y;
        if (d == to_bottom && b.top_left.y >= y0) return y1 - b.top_left.y;
    } else if (axis == 1) {
        const int to_left = sign == -1 ? 3 : 0;
        const int to_right = sign == -1 ? 2 : 1;
        if (d == to_left && b.bottom_right.x <= x1) return x0 - b.bottom_right.x;
        if (d == to_right && b.top_left.x >= x0) return x1 - b.top_left.x;
    }
    return kxFixed::zero;
}

kxFixed kxCollisionBlockBase::get_iso_diagonal_slide(int sign, const kxFixedIsoBox& floor) const {
    const kxFixedVector2 a = floor.get_anchor_point(0);
    // Only direction 2 with movement toward -x slides. The offset moves the floor's anchor 0 to
    // x1.
    if (direction == 2 && sign == -1 && a.x >= box.top_left.x) return box.bottom_right.x - a.x;
    return kxFixed::zero;
}

// ---- walking on the surface -----------------------------------------------------------------

kxFixed kxCollisionBlockBase::move_on_surface(int axis, kxCollisionSlopeStep& step) const {
    const kxFixed d = step.movement;
    const kxFixedVector2 p = step.position.get_xy();
    // When there is nothing to walk, nothing is applied and all of it remains. z_change still
    // moves the point onto the surface under it.
    if ((axis != 0 && axis != 1) || d.is_zero()) {
        step.applied = kxFixed::zero;
        step.remaining = d;
        step.z_change = get_height_at_clamped(p) - step.position.z;
        return step.z_change;
    }
    // c is the coordinate along the axis and cross the other one. The footprint's extent along the
    // axis depends on cross, since triangles narrow.
    const kxFixed c = axis == 0 ? p.x : p.y;
    const kxFixed cross = axis == 0 ? p.y : p.x;
    const kxFixed near = get_near_extent(axis, cross);
    const kxFixed far = get_far_extent(axis, cross);

    // outside the footprint along the axis: plain movement up to its edge
    auto done_outside = [&](kxFixed applied, kxFixed remaining) {
        step.applied = applied;
        step.remaining = remaining;
        step.z_change = kxFixed::zero;
        return step.z_change;
    };
    if (d.is_negative()) {
        // Moving -x from at or before the near edge never reaches the footprint, so all of it is
        // applied. From beyond the far edge, the part past that edge is handed on. Example: c 5,
        // far 4, d -3 give applied -1 and remaining -2.
        if (near >= c) return done_outside(d, kxFixed::zero);
        if (far < c) {
            if (d < far - c) return done_outside(far - c, c + d - far);
            return done_outside(d, kxFixed::zero);
        }
    } else {
        if (c < near) {
            // Example: c 1, near 2, d 3 give applied 1 and remaining 2, passed on unscaled for the
            // next block.
            if (near - c < d) return done_outside(near - c, d - (near - c));
            return done_outside(d, kxFixed::zero);
        }
        if (c >= far) return done_outside(d, kxFixed::zero);
    }

    // on the surface: the movement shortened by the slope, up to the far (or near) edge
    const kxFixed factor = step.flat ? kxFixed::one : get_slope_factor(axis, cross);
    kxFixed e = d * factor;
    if (e.is_zero()) e = kxFixed::from_raw(d.is_negative() ? -1 : 1);
    const kxFixed exit = d.is_negative() ? near - c : far - c;
    // Walking past the edge applies only the distance to it. The excess is divided back by the
    // factor. Example: factor 0.5, d 4 give e 2. An exit of 1 then gives applied 1 and remaining
    // 2.
    if (d.is_negative() ? e < exit : exit < e) {
        step.applied = exit;
        step.remaining = (e - exit) / factor;
    } else {
        step.applied = e;
        step.remaining = kxFixed::zero;
    }
    kxFixedVector2 moved = p;
    (axis == 0 ? moved.x : moved.y) += step.applied;
    // The height at the new point (held on the footprint) minus the current z. The position itself
    // is not changed.
    step.z_change = get_height_at_clamped(moved) - step.position.z;
    return step.z_change;
}

// ---- crossings ------------------------------------------------------------------------------

bool kxCollisionBlockBase::intersect_segment_outline(const kxFixedVector2& a, const kxFixedVector2& b,
                                                     kxFixedVector2& out) const {
    const kxFixedLine segment(a, b);
    const kxFixedBox f = box.get_box_xy();
    const kxFixed x0 = f.top_left.x, y0 = f.top_left.y, x1 = f.bottom_right.x, y1 = f.bottom_right.y;
    // the hypotenuse: anchors 2 to 6 for directions 0 and 2, 0 to 8 for 1 and 3
    const bool anti = direction == 0 || direction == 2;
    const kxFixedLine hypotenuse(f.get_anchor_point(anti ? 2 : 0), f.get_anchor_point(anti ? 6 : 8));

    // The x0 side exists for directions -1, 1 and 2 and is tried only when the segment starts at
    // or left of it. Sides are tried left, right, top, bottom, and the first crossing found is
    // returned.
    if (direction != 0 && direction != 3 && a.x <= x0) {
        if (kxFixedLine(f.get_anchor_point(6), f.get_anchor_point(0)).get_intersection_inclusive(segment, out)) return true;
    }
    // The x1 side exists for directions -1, 0 and 3 and is tried only from a start at or right of
    // it.
    if (direction != 1 && direction != 2 && a.x >= x1) {
        if (kxFixedLine(f.get_anchor_point(8), f.get_anchor_point(2)).get_intersection_inclusive(segment, out)) return true;
    }
    // Directions 0 and 1 lack the y0 side, so the hypotenuse takes its place when the start lies
    // on its smaller-y side.
    if (direction == 0 || direction == 1) {
        if (a.y <= get_slope(0, a.x) && hypotenuse.get_intersection_inclusive(segment, out)) return true;
    } else if (a.y <= y0) {
        if (kxFixedLine(f.get_anchor_point(0), f.get_anchor_point(2)).get_intersection_inclusive(segment, out)) return true;
    }
    // Directions 2 and 3 lack the y1 side. These two tests use get_intersection rather than the
    // inclusive form.
    if (direction == 2 || direction == 3) {
        if (a.y >= get_slope(0, a.x) && hypotenuse.get_intersection(segment, out)) return true;
    } else if (a.y >= y1) {
        if (kxFixedLine(f.get_anchor_point(6), f.get_anchor_point(8)).get_intersection(segment, out)) return true;
    }
    return false;
}

bool kxCollisionBlockBase::intersect_ray_surface(const kxFixedVector3& o, const kxFixedVector3& d, kxFixed& out_t) const {
    const kxFixed w = plane_width, h = plane_height;
    // Putting o + t d into the surface z = k0 + kx x/W + ky y/H + kxy (x/W)(y/H) and subtracting
    // the ray's z gives a t² + b t + c = 0. Here a is the cross term of the direction.
    if (kxy.is_nonzero()) {
        const kxFixed a = kxy.get_mul_div_twice(d.x, w, d.y, h);
        if (a.is_nonzero()) {
            const kxFixed b = kx.get_mul_div(d.x, w) + ky.get_mul_div(d.y, h) + kxy.get_mul_div_twice(o.x, w, d.y, h) +
                              kxy.get_mul_div_twice(d.x, w, o.y, h) - d.z;
            const kxFixed c = k0 + kx.get_mul_div(o.x, w) + ky.get_mul_div(o.y, h) +
                              kxy.get_mul_div_twice(o.x, w, o.y, h) - o.z;
            const kxFixed discriminant = b * b - kxFixed::from_int(4) * a * c;
            // A negative discriminant means the ray misses the curved surface.
            if (discriminant.is_negative()) return false;
            const kxFixed s = discriminant.get_sqrt();
            const kxFixed two_a = a + a;
            const kxFixed t1 = (s - b) / two_a;
            const kxFixed t2 = (-b - s) / two_a;
            // If either root is negative, the larger is taken. Otherwise the nearer one is.
            // Example: -1 and 3 give 3. 2 and 5 give 2.
            if (t1.is_negative() || t2.is_negative())
                out_t = t1 > t2 ? t1 : t2;
            else
                out_t = t1 < t2 ? t1 : t2;
            return true;
        }
    }
    // k is how fast the surface height changes along the ray minus the ray's own z change. Zero
    // means the ray runs parallel to the surface and never crosses it.
    const kxFixed k = plane_term(kx, d.x, w) + plane_term(ky, d.y, h) - d.z;
    if (k.is_zero()) return false;
    // Solving k0 + terms(o) + t k = o.z gives t = (o.z − surface at o) / k.
    out_t = (o.z - k0 - plane_term(kx, o.x, w) - plane_term(ky, o.y, h)) / k;
    return true;
}
