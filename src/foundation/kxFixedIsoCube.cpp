/*
 * Extrudes the iso parallelogram of kxFixedIsoBox over z, from top_left.z down to top_left.z + d,
 * and answers the same questions in 3D: anchors and face corners, collision, clipping and sliding
 * of movements, draw order and overlap fractions. Several tests first check overlap on the
 * bounding cubes or on the other two axes, then compare against the slanted sides. The clip
 * methods treat the argument as the mover and this cube as the obstacle, shortening its movement
 * to end at contact.
 */
#include "foundation/kxFixedIsoCube.h"

#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxVector3.h"

namespace {

// (area * dz / w) / (h * d): the share of a volume of floor w x h and depth d
kxFixed get_volume_share(kxFixed area, kxFixed dz, kxFixed w, kxFixed h, kxFixed d, const char* by_zero) {
    // area * dz / w over h * d equals overlap volume over w * h * d. Example: w 4, h 2, d 3, area
    // 4, dz 3: 4 * 3 / 4 is 3, over 6 gives 0.5, which is 12 of the volume 24. A zero w or h * d
    // reports and gives zero.
    const kxFixed h_d = h * d;
    if (w.value == 0 || h_d.value == 0) {
        kxFixed::report(by_zero);
        return kxFixed::zero;
    }
    return clamp_fraction(area.get_mul_div(dz, w) / h_d);
}

}  // namespace

// Same shear as kxFixedIsoBox::set_from_box in x and y; z and depth carry over unchanged.
void kxFixedIsoCube::set_from_cube(const kxFixedCube& cube) {
    const kxFixed h = cube.get_height();
    size = kxFixedVector3(cube.get_width() - h, h, cube.get_depth());
    top_left = kxFixedVector3(cube.top_left.x + h, cube.top_left.y, cube.top_left.z);
}

kxFixedIsoBox kxFixedIsoCube::get_iso_box() const { return kxFixedIsoBox(top_left.get_xy(), size.get_xy()); }

kxFixedVector3 kxFixedIsoCube::get_anchor_point(int anchor, int z_anchor) const {
    const kxFixedVector2 xy = get_iso_box().get_anchor_point(anchor);
    // z_anchor 0, 1 or 2 gives top, middle or bottom: z plus d * z_anchor / 2, so d 6 with
    // z_anchor 1 adds 3.
    return kxFixedVector3(xy.x, xy.y, top_left.z + size.z.get_mul_div_int(z_anchor, 2));
}

void kxFixedIsoCube::get_face_corners(kxVector3* out) const {
    // out must hold 24 vectors; each row of face_corner_anchors is an (anchor, z_anchor) pair.
    for (int i = 0; i < 24; ++i) {
        const int* anchor = kxFixedCube::face_corner_anchors[i];
        out[i] = get_anchor_point(anchor[0], anchor[1]).get_vector3();
    }
}

bool kxFixedIsoCube::collides_iso_cube(const kxFixedIsoCube& o) const {
    // Parallel sides mean that past the bounding cubes only the u = x + y ranges can separate two
    // iso cubes; the two tests below are that u overlap written with o's corners.
    if (!get_bounds().collides(o.get_bounds())) return false;
    // o's top-right corner strictly right of this left side at its row
    if ((top_left.x + top_left.y - o.top_left.y).value >= (o.top_left.x + o.size.x).value) return false;
    // o's bottom-left corner strictly left of this right side at its row
    return (o.top_left.x - o.size.y).value < (top_left.x + size.x + top_left.y - (o.top_left.y + o.size.y)).value;
}

// The move belongs to k: if it would carry k past the face of this iso cube it approaches,
// movement is cut to end at contact and true is returned. k must overlap on the other two axes,
// and a k already at or past that face is left alone.
bool kxFixedIsoCube::clip_move_on_axis(int axis, const kxFixedCube& k, kxFixed& movement) const {
    const kxFixed x = top_left.x, y = top_left.y, z = top_left.z;
    const kxFixed w = size.x, h = size.y, d = size.z;
    const int32_t m = movement.value;
    if (m == 0) return false;
    kxFixed cut;
    if (axis == 0) {
        if (!collides_cube_yz(k)) return false;
        if (m < 0) {
            // the rightmost point of this iso cube in k's rows
            const kxFixed e = k.top_left.y < y ? x + w : x + w + y - k.top_left.y;
            // Example: x 10, y 0, w 4, h 4 with k's rows from 2: e is 12; k's left edge at 15
            // moving -5 is cut to -3, while -2 passes unchanged.
            if (k.top_left.x < e) return false;
            cut = e - k.top_left.x;
            if (m >= cut.value) return false;
        } else {
            // the leftmost point in k's rows
            const kxFixed e = k.bottom_right.y < y + h ? x + y - k.bottom_right.y : x - h;
            if (e < k.bottom_right.x) return false;
            cut = e - k.bottom_right.x;
            if (m <= cut.value) return false;
        }
    } else if (axis == 1) {
        if (!collides_cube_xz(k)) return false;
        if (m < 0) {
            // under the right side when k lies right of the bottom-right corner
            const kxFixed e = k.top_left.x > x + w - h ? y + x + w - k.top_left.x : y + h;
            if (k.top_left.y < e) return false;
            cut = e - k.top_left.y;
            if (m >= cut.value) return false;
        } else {
            // over the left side when k lies left of the top-left corner
            const kxFixed e = k.bottom_right.x < x ? x + y - k.bottom_right.x : y;
            if (e < k.bottom_right.y) return false;
            cut = e - k.bottom_right.y;
            if (m <= cut.value) return false;
        }
    } else {
        if (!collides_cube_xy(k)) return false;
        if (m < 0) {
            const kxFixed bottom = z + d;
            if (k.top_left.z < bottom) return false;
            cut = bottom - k.top_left.z;
            if (m >= cut.value) return false;
        } else {
            if (z < k.bottom_right.z) return false;
            cut = z - k.bottom_right.z;
            if (m <= cut.value) return false;
        }
    }
    movement = cut;
    return true;
}

// Same contract with o as the mover; in each branch gap is the signed distance to contact, and the
// checks after the branches accept or reject the cut.
bool kxFixedIsoCube::clip_iso_move_on_axis(int axis, const kxFixedIsoCube& o, kxFixed& movement) const {
    const int32_t m = movement.value;
    if (m == 0) return false;
    kxFixed gap;
    if (axis == 0) {
        if (!collides_cube_yz(o.get_bounds())) return false;
        // measured in u = x + y, along which the slanted sides stay put
        if (m < 0) gap = (top_left.x + top_left.y + size.x) - (o.top_left.x + o.top_left.y);
        else gap = (top_left.x + top_left.y) - (o.top_left.x + o.top_left.y + o.size.x);
    } else if (axis == 1) {
        if (!collides_cube_xz(o.get_bounds())) return false;
        const kxFixedIsoBox f = get_iso_box();
        const kxFixedIsoBox g = o.get_iso_box();
        if (m < 0) {
            // When o starts right of this bottom-right corner, contact is between this right side
            // and o's top-left; the gap is the y distance between them at column c.
            if (f.get_anchor_point(8).x < g.top_left.x) {
                const kxFixed c = fixed_min(g.top_left.x, f.get_anchor_point(2).x);
                gap = f.get_bottom_y_at(c) - g.get_top_y_at(c);
            } else {
                gap = (top_left.y + size.y) - o.top_left.y;
            }
        } else {
            if (g.get_anchor_point(8).x < f.top_left.x) {
                const kxFixed c = fixed_max(g.get_anchor_point(8).x, f.get_anchor_point(6).x);
                gap = f.get_top_y_at(c) - g.get_bottom_y_at(c);
            } else {
                gap = top_left.y - (o.top_left.y + o.size.y);
            }
        }
    } else {
        if (!get_iso_box().collides_iso_box(o.get_iso_box())) return false;
        if (m < 0) gap = (top_left.z + size.z) - o.top_left.z;
        else gap = top_left.z - (o.top_left.z + o.size.z);
    }
    if (m < 0) {
        if (gap.value > 0 || m >= gap.value) return false;
    } else {
        if (gap.value < 0 || m <= gap.value) return false;
    }
    movement = gap;
    return true;
}

// In the branches with two candidates, offsets that would line an edge of k up with an edge or
// corner of this cube are tried: the first if within limit, else the second, or zero when it lies
// beyond limit. Any direction but -1 takes the +1 branch; other axes give zero.
kxFixed kxFixedIsoCube::get_slide_offset(int axis, int direction, const kxFixedCube& k, kxFixed limit) const {
    const kxFixed x = top_left.x, y = top_left.y;
    const kxFixed w = size.x, h = size.y;
    const kxFixed neg_limit = -limit;
    if (axis == 0) {
        // shift along y
        if (direction == -1) {
            if (k.top_left.y < y) {
                const kxFixed s = y - k.top_left.y;
                if (s <= limit) return s;
                const kxFixed t = y - k.bottom_right.y;
                return t < neg_limit ? kxFixed::zero : t;
            }
            return (y + h) - k.top_left.y;
        }
        if (y + h < k.bottom_right.y) {
            const kxFixed s = (y + h) - k.top_left.y;
            if (s <= limit) return s;
            const kxFixed t = (y + h) - k.bottom_right.y;
            return t < neg_limit ? kxFixed::zero : t;
        }
        return y - k.bottom_right.y;
    }
    if (axis == 1) {
        // shift along x
        if (direction == -1) {
            if (k.top_left.x < x + w - h) {
                const kxFixed s = (x - h) - k.bottom_right.x;
                if (s >= neg_limit) return s;
                const kxFixed t = (x + w - h) - k.top_left.x;
                return t > limit ? kxFixed::zero : t;
            }
            return (x + w) - k.top_left.x;
        }
        if (x < k.bottom_right.x) {
            const kxFixed s = x - k.bottom_right.x;
            if (s >= neg_limit) return s;
            const kxFixed t = (x + w) - k.top_left.x;
            return t > limit ? kxFixed::zero : t;
        }
        return (x - h) - k.bottom_right.x;
    }
    return kxFixed::zero;
}

kxFixed kxFixedIsoCube::get_iso_slide_offset(int axis, int direction, const kxFixedIsoCube& o, kxFixed limit) const {
    // Off axis 1 the offset lines this top up with o's bottom (direction 1) or this bottom with
    // o's top (direction -1), giving zero past -limit or limit respectively.
    if (axis != 1) {
        if (direction == 1) {
            if (top_left.y + limit < o.top_left.y + o.size.y) return kxFixed::zero;
            return top_left.y - (o.top_left.y + o.size.y);
        }
        if (direction == -1) {
            if (o.top_left.y < top_left.y + size.y - limit) return kxFixed::zero;
            return (top_left.y + size.y) - o.top_left.y;
        }
        return kxFixed::zero;
    }
    // x of this cube's anchor c minus x of o's anchor e
    const kxFixedIsoBox f = get_iso_box();
    const kxFixedIsoBox g = o.get_iso_box();
    int c, e;
    // Anchors 2 and 6 are the top-right and bottom-left corners; a failed first check swaps the
    // pair, and a failed second gives zero.
    if (direction == -1) {
        c = 2;
        e = 6;
        if (o.top_left.x + limit < f.get_anchor_point(8).x) {
            if (limit + f.get_anchor_point(6).x < g.get_anchor_point(2).x) return kxFixed::zero;
            c = 6;
            e = 2;
        }
    } else {
        c = 6;
        e = 2;
        if (top_left.x + limit < g.get_anchor_point(8).x) {
            if (g.get_anchor_point(6).x < f.get_anchor_point(2).x - limit) return kxFixed::zero;
            c = 2;
            e = 6;
        }
    }
    return f.get_anchor_point(c).x - g.get_anchor_point(e).x;
}

// o must strictly overlap this cube's rows or bounding columns and then lie wholly past a slanted
// side, checked at o's nearest row, or past the top or bottom row. Codes 3 and 7 instead keep o
// within the top or bottom edge's columns; unknown codes give false.
bool kxFixedIsoCube::lies_in_direction(const kxFixedCube& o, int direction) const {
    const kxFixed x = top_left.x, y = top_left.y;
    const kxFixed w = size.x, h = size.y;
    const kxFixed ox0 = o.top_left.x, oy0 = o.top_left.y;
    const kxFixed ox1 = o.bottom_right.x, oy1 = o.bottom_right.y;
    const bool across_y = oy0 < y + h && y < oy1;
    const bool across_x = ox1 > x - h && ox0 < x + w;
    switch (direction) {
    case 0: return across_y && (ox1 <= x - h || ox1 <= x + y - oy1);
    case 1:
    case 2: return across_x && (oy1 <= y || ox1 <= x + y - oy1);
    case 3: return oy1 <= y && ox1 >= x && ox0 <= x + w;
    case 4: return across_y && (ox0 >= x + w || ox0 >= x + w + y - oy0);
    case 5:
    case 6: return across_x && (ox0 >= x + w + y - oy0 || oy0 >= y + h);
    case 7: return oy0 >= y + h && ox1 >= x - h && ox0 <= x + w - h;
    default: return false;
    }
}

bool kxFixedIsoCube::compare_draw_order_cube(const kxFixedCube& k) const {
    const kxFixedCube r = get_bounds();
    if (collides_cube(k)) return r.compare_draw_order(k);
    if (k.top_left.y >= r.bottom_right.y) return false;
    // k's front edge wholly left of the left side
    const kxFixedVector3 p = k.get_anchor_point(7, 0);
    if (p.x <= get_left_x_at(p.y)) return true;
    const kxFixedVector3 q = k.get_anchor_point(5, 2);
    if (r.top_left.x >= q.x && q.y >= r.bottom_right.y) return false;
    // k's back edge wholly right of the right side
    const kxFixedVector3 s = k.get_anchor_point(1, 0);
    if (s.x >= get_right_x_at(s.y)) return false;
    return r.compare_draw_order(k);
}

bool kxFixedIsoCube::compare_draw_order(const kxFixedIsoCube& o) const {
    const kxFixedCube r1 = get_bounds();
    const kxFixedCube r2 = o.get_bounds();
    // Bounding cubes can overlap in the corner triangles while the iso shapes don't; there the
    // bounds order is not used when o's top-right corner lies left of this left side or its
    // bottom-left corner right of the right side.
    if (r1.collides(r2) && !collides_iso_cube(o)) {
        const kxFixedVector3 a2 = o.get_anchor_point(2, 0);
        if (a2.x <= get_left_x_at(a2.y)) return true;
        const kxFixedVector3 a6 = o.get_anchor_point(6, 0);
        if (a6.x >= get_right_x_at(a6.y)) return false;
    }
    return r1.compare_draw_order(r2);
}

kxFixed kxFixedIsoCube::get_fraction_in_cube(const kxFixedCube& k) const {
    const kxFixed dz = fixed_min(k.bottom_right.z, get_bottom_z()) - fixed_max(k.top_left.z, top_left.z);
    if (dz.value <= 0) return kxFixed::zero;
    const kxFixed area = get_iso_box().get_overlap_area_box(k.get_box_xy());
    return get_volume_share(area, dz, size.x, size.y, size.z,
                            "Error kxFixedIsoCube::get_fraction_in_cube():, divide by zero.\n");
}

kxFixed kxFixedIsoCube::get_fraction_in_iso_cube(const kxFixedIsoCube& o) const {
    const kxFixed dz = fixed_min(o.get_bottom_z(), get_bottom_z()) - fixed_max(o.top_left.z, top_left.z);
    if (dz.value <= 0) return kxFixed::zero;
    const kxFixed area = get_iso_box().get_overlap_area_iso_box(o.get_iso_box());
    return get_volume_share(area, dz, size.x, size.y, size.z,
                            "Error kxFixedIsoCube::get_fraction_in_iso_cube():, divide by zero.\n");
}

kxFixed kxFixedIsoCube::get_fraction_of_cylinder(const kxFixedCylinder& cylinder, int n) const {
    // The share here is of the cylinder: ellipse overlap over ellipse area, times dz over the
    // cylinder depth. n is the strip count for the ellipse's overlap measure. A zero area or depth
    // reports and gives zero.
    const kxFixed dz = fixed_min(cylinder.z1, get_bottom_z()) - fixed_max(cylinder.z0, top_left.z);
    if (dz.value <= 0) return kxFixed::zero;
    const kxFixed ellipse_area = cylinder.ellipse.get_area();
    const kxFixed depth = cylinder.get_depth();
    if (ellipse_area.value == 0 || depth.value == 0) {
        kxFixed::report("Error kxFixedIsoCube::get_fraction_of_cylinder():, divide by zero.\n");
        return kxFixed::zero;
    }
    const kxFixed ratio = cylinder.ellipse.get_overlap_area_iso_box(get_iso_box(), n) / ellipse_area;
    return clamp_fraction(ratio.get_mul_div(dz, depth));
}
