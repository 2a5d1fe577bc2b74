/*
 * Out-of-line parts of the fixed-point cube: bounds from points, anchoring, tests between cubes by
 * direction and gap, intersection and union, collision clipping and sliding, and volume shares
 * against other shapes. Comparisons mostly read raw values, and get_axis lets one body of code
 * serve x, y or z by axis number. Anchoring splits into an x-y part, handed to kxFixedBox through
 * get_box_xy and set_box_xy, and a z part handled here. The fraction methods find the overlap on
 * each axis, return zero when any is empty, and divide by this cube's own size.
 */
#include "foundation/kxFixedCube.h"

#include <ostream>

#include "foundation/kxDataReport.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxVector3.h"

kxFixedCube kxFixedCube::create_bounds(const kxFixedVector3* points, int n) {
    if (n < 1 || points == nullptr) {
        kxDataReport::error("kxFixedCube::create_bounds: no points, the zero cube used\n");
        return kxFixedCube(kxFixedVector3::zero, kxFixedVector3::zero);
    }
    // Seeding with the first point means add_point only ever widens, and a single point gives a
    // zero-size cube at that point.
    kxFixedCube cube(points[0], points[0]);
    for (int i = 1; i < n; ++i) cube.add_point(points[i]);
    return cube;
}

// By the inclusive tests, this cube touches every cube.
void kxFixedCube::set_infinite() {
    top_left = kxFixedVector3(kxFixed::min, kxFixed::min, kxFixed::min);
    bottom_right = kxFixedVector3(kxFixed::max, kxFixed::max, kxFixed::max);
}

// Example: z0 4 and depth 10 give z 4, 9 and 14 for z anchors 0, 1 and 2.
kxFixedVector3 kxFixedCube::get_anchor_point(int anchor, int z_anchor) const {
    const kxFixedVector2 xy = get_box_xy().get_anchor_point(anchor);
    return kxFixedVector3(xy.x, xy.y, top_left.z + get_depth().get_mul_div_int(z_anchor, 2));
}

// Depth is read before z0 moves, so it is kept; e.g. depth 10, z anchor 2 and point.z 30 give z0
// 20 and z1 30, the inverse of get_anchor_point.
void kxFixedCube::set_anchored_position(const kxFixedVector3& point, int anchor, int z_anchor) {
    kxFixedBox box = get_box_xy();
    box.set_anchored_position(point.get_xy(), anchor);
    set_box_xy(box);
    const kxFixed depth = get_depth();
    top_left.z = point.z - depth.get_mul_div_int(z_anchor, 2);
    bottom_right.z = top_left.z + depth;
}

kxFixedIsoCube kxFixedCube::get_iso_cube() const { return kxFixedIsoCube(*this); }

kxFixedCylinder kxFixedCube::get_cylinder() const { return kxFixedCylinder(*this); }

// Only x-y codes 0, 2, 6, 8 and z anchors 0 and 2 occur, so every entry picks one of the eight
// cube corners; each face lists its four in turn.
const int kxFixedCube::face_corner_anchors[24][2] = {
    {2, 0}, {2, 2}, {0, 2}, {0, 0},  // back
    {6, 0}, {6, 2}, {8, 2}, {8, 0},  // front
    {0, 0}, {0, 2}, {6, 2}, {6, 0},  // left
    {8, 0}, {8, 2}, {2, 2}, {2, 0},  // right
    {0, 0}, {6, 0}, {8, 0}, {2, 0},  // top
    {2, 2}, {8, 2}, {6, 2}, {0, 2},  // bottom
};

// out must hold 24 vectors, filled in table order.
void kxFixedCube::get_face_corners(kxVector3* out) const {
    for (int i = 0; i < 24; ++i)
        out[i] = get_anchor_point(face_corner_anchors[i][0], face_corner_anchors[i][1]).get_vector3();
}

// Other axis numbers count as z, as in get_axis; axis 2 tests x and y, so the point's z is
// ignored.
bool kxFixedCube::contains_across_axis(int axis, const kxFixedVector3& p) const {
    const int a = axis == 0 ? 0 : axis == 1 ? 1 : 2;
    return contains_on_axis((a + 1) % 3, get_axis(p, (a + 1) % 3)) &&
           contains_on_axis((a + 2) % 3, get_axis(p, (a + 2) % 3));
}

// Directions 0, 2, 4 and 6 need o wholly beyond the matching face and a strict overlap on the
// crossing axis; the diagonals only compare o's centre with two faces, so they can also hold for
// overlapping cubes. Example: this x 10..20, o x 2..10 and overlapping y ranges give direction 0.
bool kxFixedCube::lies_in_direction(const kxFixedCube& o, int direction) const {
    const int32_t tx0 = top_left.x.value, ty0 = top_left.y.value;
    const int32_t tx1 = bottom_right.x.value, ty1 = bottom_right.y.value;
    const int32_t ox0 = o.top_left.x.value, oy0 = o.top_left.y.value;
    const int32_t ox1 = o.bottom_right.x.value, oy1 = o.bottom_right.y.value;
    const bool across_y = oy0 < ty1 && ty0 < oy1;
    const bool across_x = tx0 < ox1 && ox0 < tx1;
    // o's centre, taken from the side each test names
    const kxFixed half_w = kxFixedBox::get_half(o.get_width());
    const kxFixed half_h = kxFixedBox::get_half(o.get_height());
    const int32_t cx_from_right = (o.bottom_right.x - half_w).value;
    const int32_t cx_from_left = (o.top_left.x + half_w).value;
    const int32_t cy_from_front = (o.bottom_right.y - half_h).value;
    const int32_t cy_from_back = (o.top_left.y + half_h).value;
    switch (direction) {
    case 0: return ox1 <= tx0 && across_y;
    case 1: return cx_from_right <= tx1 && cy_from_front <= ty1;
    case 2: return oy1 <= ty0 && across_x;
    case 3: return cx_from_left >= tx0 && cy_from_front <= ty1;
    case 4: return ox0 >= tx1 && across_y;
    case 5: return cx_from_left >= tx0 && cy_from_back >= ty0;
    case 6: return oy0 >= ty1 && across_x;
    case 7: return cx_from_right <= tx1 && cy_from_back >= ty0;
    default: return false;
    }
}

// Example: a x 0..10 and b x 15..20 give gx = max(5, -20) = 5; with overlapping y ranges gy is 0
// and the result is 5. Cubes apart on both axes give the larger gap, not the diagonal distance.
kxFixed kxFixedCube::get_gap_xy(const kxFixedCube& a, const kxFixedCube& b) {
    const kxFixed gx = fixed_max(fixed_max(b.top_left.x - a.bottom_right.x, a.top_left.x - b.bottom_right.x), kxFixed::zero);
    const kxFixed gy = fixed_max(fixed_max(b.top_left.y - a.bottom_right.y, a.top_left.y - b.bottom_right.y), kxFixed::zero);
    return fixed_max(gx, gy);
}

kxFixedCube kxFixedCube::get_intersection(const kxFixedCube& a, const kxFixedCube& b) {
    return kxFixedCube(kxFixedVector3(fixed_max(a.top_left.x, b.top_left.x), fixed_max(a.top_left.y, b.top_left.y),
                                      fixed_max(a.top_left.z, b.top_left.z)),
                       kxFixedVector3(fixed_min(a.bottom_right.x, b.bottom_right.x),
                                      fixed_min(a.bottom_right.y, b.bottom_right.y),
                                      fixed_min(a.bottom_right.z, b.bottom_right.z)));
}

void kxFixedCube::merge(const kxFixedCube& o) {
    top_left = kxFixedVector3(fixed_min(top_left.x, o.top_left.x), fixed_min(top_left.y, o.top_left.y),
                              fixed_min(top_left.z, o.top_left.z));
    bottom_right = kxFixedVector3(fixed_max(bottom_right.x, o.bottom_right.x), fixed_max(bottom_right.y, o.bottom_right.y),
                                  fixed_max(bottom_right.z, o.bottom_right.z));
}

kxFixedCube kxFixedCube::get_union(const kxFixedCube& a, const kxFixedCube& b) {
    kxFixedCube u = a;
    u.merge(b);
    return u;
}

void kxFixedCube::add_point(const kxFixedVector3& p) {
    for (int axis = 0; axis < 3; ++axis) {
        const kxFixed v = get_axis(p, axis);
        if (v < get_axis(top_left, axis)) get_axis(top_left, axis) = v;
        if (v > get_axis(bottom_right, axis)) get_axis(bottom_right, axis) = v;
    }
}

// Only a cube overlapping this one strictly on both other axes can be blocked; otherwise, or when
// the two already overlap on the axis, movement is left alone and false is returned.
bool kxFixedCube::clip_move_on_axis(int axis, const kxFixedCube& moving, kxFixed& movement) const {
    const int k = axis == 0 ? 0 : axis == 1 ? 1 : 2;
    if (!overlaps_on_axis((k + 1) % 3, moving) || !overlaps_on_axis((k + 2) % 3, moving)) return false;
    const kxFixed this_min = get_axis(top_left, k), this_max = get_axis(bottom_right, k);
    const kxFixed moving_min = get_axis(moving.top_left, k), moving_max = get_axis(moving.bottom_right, k);
    // Example: this x 0..10, moving x 12..15, movement -5: gap = 10 - 12 = -2 and -5 < -2, so
    // movement becomes -2 and the moving cube stops flush at x 10.
    if (movement.value < 0) {
        if (moving_min >= this_max) {
            const kxFixed gap = this_max - moving_min;
            if (movement < gap) {
                movement = gap;
                return true;
            }
        }
    } else if (movement.value > 0) {
        if (this_min >= moving_max) {
            const kxFixed gap = this_min - moving_max;
            if (movement > gap) {
                movement = gap;
                return true;
            }
        }
    }
    return false;
}

// n is the shift that puts o's far side on this cube's near side (zero or negative when they
// overlap), p the shift that puts o's near side on this cube's far side; the smaller in size is
// tried first, then the other, each only within limit.
kxFixed kxFixedCube::get_slide_offset(int axis, int /*direction*/, const kxFixedCube& o, kxFixed limit) const {
    // axis 0 moves along x, so the shift is along y; axis 1 the other way round
    int across;
    if (axis == 0) across = 1;
    else if (axis == 1) across = 0;
    else return kxFixed::zero;
    const kxFixed n = get_axis(top_left, across) - get_axis(o.bottom_right, across);
    const kxFixed p = get_axis(bottom_right, across) - get_axis(o.top_left, across);
    const kxFixed neg_limit = -limit;
    // Example: this y 0..10, o y 8..12: n = -12, p = 2; |n| is not below p, so p = 2 is returned
    // when limit is at least 2.
    if (n.get_abs() < p) {
        if (n >= neg_limit) return n;
        if (p <= limit) return p;
        return kxFixed::zero;
    }
    // a tie goes to p
    if (p <= limit) return p;
    if (n >= neg_limit) return n;
    return kxFixed::zero;
}

// Example: this 0..10 on each axis and o 5..20 on each give overlaps 5, 5 and 5, so 125 of this
// cube's 1000 volume units, a share of 0.125.
kxFixed kxFixedCube::get_fraction_in_cube(const kxFixedCube& o) const {
    const kxFixed ox = fixed_min(bottom_right.x, o.bottom_right.x) - fixed_max(top_left.x, o.top_left.x);
    const kxFixed oy = fixed_min(bottom_right.y, o.bottom_right.y) - fixed_max(top_left.y, o.top_left.y);
    const kxFixed oz = fixed_min(bottom_right.z, o.bottom_right.z) - fixed_max(top_left.z, o.top_left.z);
    // A positive overlap on an axis means a positive extent there, so no divisor below is 0.
    if (ox.value <= 0 || oy.value <= 0 || oz.value <= 0) return kxFixed::zero;
    return clamp_fraction(ox.get_mul_div_twice(oy, get_width(), oz, get_height()) / get_depth());
}

// dz is the shared z range; the plan overlap area times dz, over width times height times depth,
// is formed as area * dz / width and then divided by height * depth.
kxFixed kxFixedCube::get_fraction_in_iso_cube(const kxFixedIsoCube& iso) const {
    const kxFixed dz = fixed_min(bottom_right.z, iso.get_bottom_z()) - fixed_max(top_left.z, iso.top_left.z);
    if (dz.value <= 0) return kxFixed::zero;
    const kxFixed width = get_width();
    const kxFixed height_depth = get_height() * get_depth();
    if (width.value == 0 || height_depth.value == 0) {
        kxFixed::report("Error kxFixedCube::get_fraction_in_iso_cube():, divide by zero.\n");
        return kxFixed::zero;
    }
    const kxFixed area = iso.get_iso_box().get_overlap_area_box(get_box_xy());
    return clamp_fraction(area.get_mul_div(dz, width) / height_depth);
}

// Same as for the iso cube, with the cylinder's ellipse giving the plan overlap and its z0, z1
// giving the z range.
kxFixed kxFixedCube::get_fraction_in_cylinder(const kxFixedCylinder& cylinder) const {
    const kxFixed dz = fixed_min(bottom_right.z, cylinder.z1) - fixed_max(top_left.z, cylinder.z0);
    if (dz.value <= 0) return kxFixed::zero;
    const kxFixed width = get_width();
    const kxFixed height_depth = get_height() * get_depth();
    if (width.value == 0 || height_depth.value == 0) {
        kxFixed::report("Error kxFixedCube::get_fraction_in_cylinder():, divide by zero.\n");
        return kxFixed::zero;
    }
    const kxFixed area = cylinder.ellipse.get_overlap_area_box(get_box_xy());
    return clamp_fraction(area.get_mul_div(dz, width) / height_depth);
}

std::ostream& operator<<(std::ostream& out, const kxFixedCube& cube) {
    return out << "top_left: (" << cube.top_left.x << ", " << cube.top_left.y << ", " << cube.top_left.z
               << "), bottom_right: (" << cube.bottom_right.x << ", " << cube.bottom_right.y << ", "
               << cube.bottom_right.z << ")";
}
