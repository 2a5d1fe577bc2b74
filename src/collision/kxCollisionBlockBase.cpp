/*
 * Defines one collision shape: a square footprint, or the right-triangle half of one, with a
 * height at each of four corners numbered 0 (x0,y0), 1 (x1,y0), 2 (x1,y1), 3 (x0,y1). Direction -1
 * marks a quad; 0 to 3 mark a triangle that lacks that corner, with the hypotenuse joining the two
 * corners next to it. A shape is built by create or set_corners for quads, or by
 * create_triangle_slope or set_triangle_slope for triangles. Each builder ends in set_slopes,
 * which fills the edge signs, edge factors and bilinear terms that the queries later read. The
 * queries cover footprint tests, surface heights, solving a height back to x or y, matching sides
 * with a neighbour, cropping to an area and debug drawing, and several assume the footprint starts
 * at x = y = 0 as the builders set it.
 */
#include "collision/kxCollisionBlockBase.h"

#include <cstdio>

#include "foundation/kxColor.h"
#include "foundation/kxVector2.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSimpleBatcher3d.h"

namespace {

// cos(atan(rise / run)); a level edge gives 1.000
kxFixed edge_factor(kxFixed rise, kxFixed run) {
    // A level edge skips the division and the trig, so its factor is exactly one rather than a
    // rounded cosine.
    if (rise.is_zero()) return kxFixed::one;
    // The factor is the horizontal share of the edge's length; for example, a rise of 100 over a
    // run of 100 gives cos 45°, about 0.707.
    return (rise / run).get_atan().get_cos_precise();
}

}  // namespace

// A new shape is a flat quad with no slope signs and unit edge factors until one of the builders
// runs.
kxCollisionBlockBase::kxCollisionBlockBase()
    : kind(0), sloped(0), direction(-1), x_sign(0), y_sign(0) {
    for (int i = 0; i < 4; ++i) edge_factors[i] = kxFixed::one;
}

// ---- construction ---------------------------------------------------------------------------

void kxCollisionBlockBase::create(int size, int depth, const int corner_units[4]) {
    kxFixed c[4];
    // Whole units become fixed values, and the quad path in set_corners does the rest.
    for (int i = 0; i < 4; ++i) c[i] = kxFixed::from_int(corner_units[i]);
    set_corners(kxFixed::from_int(size), kxFixed::from_int(depth), c);
}

void kxCollisionBlockBase::set_corners(kxFixed size, kxFixed depth, const kxFixed c[4]) {
    // Shapes built from four corner heights are always quads; only set_triangle_slope gives a
    // direction.
    direction = -1;
    // The box's top z is the lowest corner, which is also the height a flat shape reports
    // everywhere.
    kxFixed lowest = c[0];
    for (int i = 0; i < 4; ++i) {
        corners[i] = c[i];
        lowest = fixed_min(lowest, c[i]);
    }
    box = kxFixedCube(kxFixedVector3(kxFixed::zero, kxFixed::zero, lowest), kxFixedVector3(size, size, depth));
    // True when the raw fixed value of size is a multiple of 1000.
    whole_footprint = size.value % 1000 == 0;
    // One differing corner makes the shape sloped, and only sloped shapes get bilinear terms in
    // set_slopes.
    sloped = (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) ? 0 : 1;
    set_slopes();
}

void kxCollisionBlockBase::set_triangle_slope(kxFixed size, kxFixed depth, kxFixed corner_height, kxFixed diagonal_height,
                                              int d) {
    // Out-of-range directions are clamped into 0..3, so this builder always makes a triangle.
    direction = d < 0 ? 0 : (d > 3 ? 3 : d);
    sloped = diagonal_height != corner_height ? 1 : 0;
    // The box's low z takes only the two given heights into account, not the extrapolated corner
    // set below.
    box = kxFixedCube(kxFixedVector3(kxFixed::zero, kxFixed::zero, fixed_min(corner_height, diagonal_height)),
                      kxFixedVector3(size, size, depth));
    whole_footprint = size.value % 1000 == 0;
    // The corner opposite the missing one gets corner_height, and both hypotenuse ends get
    // diagonal_height. The missing corner gets 2 * diagonal - corner, so kxy in set_slopes is zero
    // and the bilinear surface is the plane of the three real corners. Example: d 0, corner 0,
    // diagonal 10 gives corners 20, 10, 0, 10.
    for (int i = 0; i < 4; ++i) corners[i] = diagonal_height;
    corners[(direction + 2) % 4] = corner_height;
    corners[direction] = diagonal_height + diagonal_height - corner_height;
    set_slopes();
}

void kxCollisionBlockBase::create_triangle_slope(int size, int depth, int corner_height, int diagonal_height, int d) {
    set_triangle_slope(kxFixed::from_int(size), kxFixed::from_int(depth), kxFixed::from_int(corner_height),
                       kxFixed::from_int(diagonal_height), d);
}

void kxCollisionBlockBase::set_slopes() {
    const kxFixed c0 = corners[0], c1 = corners[1], c2 = corners[2], c3 = corners[3];
    // Edge signs: top runs c0 to c1 and bottom c3 to c2 along x; left runs c0 to c3 and right c1
    // to c2 along y.
    const int top = (c1 - c0).get_sign();
    const int bottom = (c2 - c3).get_sign();
    const int left = (c3 - c0).get_sign();
    const int right = (c2 - c1).get_sign();
    // A twisted top: reported, and the signs below still hold the first edge's way.
    if (top - bottom == 2 || bottom - top == 2) fputs("ERROR kxCollisionBlockBase: set_slopes() x!", stdout);
    if (left - right == 2 || right - left == 2) fputs("ERROR kxCollisionBlockBase: set_slopes() y!", stdout);
    // Each sign follows the first edge and falls back to the opposite edge only when the first is
    // level. It is zero only when both edges are level, and get_x_at_height or get_y_at_height
    // then refuses.
    x_sign = top != 0 ? top : bottom;
    y_sign = left != 0 ? left : right;

    const kxFixed w = box.get_width();
    const kxFixed h = box.get_height();
    // Edge factors use the absolute rise, so a falling edge and a rising edge of the same
    // steepness get the same factor.
    edge_factors[EDGE_TOP] = edge_factor((c0 - c1).get_abs(), w);
    edge_factors[EDGE_BOTTOM] = edge_factor((c2 - c3).get_abs(), w);
    edge_factors[EDGE_LEFT] = edge_factor((c0 - c3).get_abs(), h);
    edge_factors[EDGE_RIGHT] = edge_factor((c2 - c1).get_abs(), h);

    // A flat shape keeps whatever terms it held: its heights never read them.
    if (sloped == 1) {
        // Coefficients of the bilinear form over fractions u, v of width and height: c0 at (0,0),
        // k0 + kx = c1 at (1,0), k0 + ky = c3 at (0,1), and all four terms summed give c2 at
        // (1,1).
        k0 = c0;
        kx = c1 - c0;
        ky = c3 - c0;
        kxy = c0 - c1 + c2 - c3;
        plane_width = w;
        plane_height = h;
    }
}

kxFixedVector3 kxCollisionBlockBase::get_top_corner(int i) const {
    // The index is masked to 0..3 for the corner heights.
    return kxFixedVector3(get_corner_x(i), get_corner_y(i), corners[i & 3]);
}

kxFixedVector3 kxCollisionBlockBase::get_bottom_corner(int i) const {
    // All bottom corners share the box's far z, so the underside is flat.
    return kxFixedVector3(get_corner_x(i), get_corner_y(i), box.bottom_right.z);
}

// ---- footprint ------------------------------------------------------------------------------

kxFixed kxCollisionBlockBase::get_slope(int axis, kxFixed v) const {
    // The axis is only validated; the result depends on the direction alone.
    if (axis != 0 && axis != 1) {
        fputs("Error kxCollisionBlockBase, get_slope, asking for wrong axis\n", stdout);
        return kxFixed::zero;
    }
    // Returns the hypotenuse's y at x. Directions 0 and 2 use the anti-diagonal y = ymax - x, and
    // 1 and 3 use y = x. Example: size 100, direction 0, x 30 gives 70.
    switch (direction) {
        case 0:
        case 2:
            return box.bottom_right.y - v;
        case 1:
        case 3:
            return v;
        default:
            fputs("Error: asking slope for quad\n", stdout);
            return kxFixed::zero;
    }
}

// The footprint's left edge at row y. For direction 0 it runs from x1 at y0 to x0 at y1 on a
// square; for direction 3 it runs from x0 to x1; otherwise it is the box edge.
kxFixed kxCollisionBlockBase::get_min_x_at(kxFixed y) const {
    switch (direction) {
        case 0: return box.bottom_right.x - (y - box.top_left.y);
        case 3: return box.top_left.x + (y - box.top_left.y);
        default: return box.top_left.x;
    }
}

// The footprint's right edge at row y, moved only by the triangles missing corner 1 or corner 2.
kxFixed kxCollisionBlockBase::get_max_x_at(kxFixed y) const {
    switch (direction) {
        case 1: return box.top_left.x + (y - box.top_left.y);
        case 2: return box.bottom_right.x - (y - box.top_left.y);
        default: return box.bottom_right.x;
    }
}

// The footprint's top edge at column x, moved only by the triangles missing corner 0 or corner 1.
kxFixed kxCollisionBlockBase::get_min_y_at(kxFixed x) const {
    switch (direction) {
        case 0: return box.bottom_right.y - (x - box.top_left.x);
        case 1: return box.top_left.y + (x - box.top_left.x);
        default: return box.top_left.y;
    }
}

// The footprint's bottom edge at column x, moved only by the triangles missing corner 2 or corner
// 3.
kxFixed kxCollisionBlockBase::get_max_y_at(kxFixed x) const {
    switch (direction) {
        case 2: return box.bottom_right.y - (x - box.top_left.x);
        case 3: return box.top_left.y + (x - box.top_left.x);
        default: return box.bottom_right.y;
    }
}

kxFixed kxCollisionBlockBase::get_near_extent(int axis, kxFixed cross) const {
    // The result is clamped into the box, so a cross coordinate outside the footprint cannot push
    // the extent past the box.
    if (axis == 0) return fixed_max(get_min_x_at(cross), box.top_left.x);
    return fixed_max(get_min_y_at(cross), box.top_left.y);
}

kxFixed kxCollisionBlockBase::get_far_extent(int axis, kxFixed cross) const {
    if (axis == 0) return fixed_min(get_max_x_at(cross), box.bottom_right.x);
    return fixed_min(get_max_y_at(cross), box.bottom_right.y);
}

bool kxCollisionBlockBase::is_before_near_extent(int axis, const kxFixedVector2& p) const {
    // Inclusive: a point exactly on the near extent counts as before it.
    if (axis == 0) return get_near_extent(0, p.y) >= p.x;
    return get_near_extent(1, p.x) >= p.y;
}

bool kxCollisionBlockBase::is_beyond_far_extent(int axis, const kxFixedVector2& p) const {
    if (axis == 0) return p.x >= get_far_extent(0, p.y);
    return p.y >= get_far_extent(1, p.x);
}

// The hypotenuse itself counts as inside; quads test only the box.
bool kxCollisionBlockBase::contains_point(const kxFixedVector2& p) const {
    if (!box.get_box_xy().contains(p)) return false;
    switch (direction) {
        case 0:
        case 1:
            return p.y >= get_slope(0, p.x);
        case 2:
        case 3:
            return p.y <= get_slope(0, p.x);
        default:
            return true;
    }
}

// After the box test, only the box corner that reaches deepest into the solid half is checked. The
// comparison is strict, so touching the hypotenuse is no collision. Example: direction 0, size
// 100, box (60,20)-(70,30): slope(70) is 30, not below 30, so false.
bool kxCollisionBlockBase::collides_box(const kxFixedBox& b) const {
    if (!box.get_box_xy().collides(b)) return false;
    switch (direction) {
        case 0: return get_slope(0, b.bottom_right.x) < b.bottom_right.y;
        case 1: return get_slope(0, b.top_left.x) < b.bottom_right.y;
        case 2: return b.top_left.y < get_slope(0, b.top_left.x);
        case 3: return b.top_left.y < get_slope(0, b.bottom_right.x);
        default: return true;
    }
}

// Returns -2 when b lies wholly in the empty half (touching allowed), -1 when it lies wholly in
// the solid half, and the direction when the hypotenuse cuts it. A quad returns -1.
int kxCollisionBlockBase::classify_box(const kxFixedBox& b) const {
    const kxFixed x0 = b.top_left.x, y0 = b.top_left.y, x1 = b.bottom_right.x, y1 = b.bottom_right.y;
    switch (direction) {
        case 0:
            // The first test uses the corner of b deepest into the solid half, and the second uses
            // the corner nearest the missing corner.
            if (get_slope(0, x1) >= y1) return -2;
            return y0 < get_slope(0, x0) ? 0 : -1;
        case 1:
            if (get_slope(0, x0) >= y1) return -2;
            return y0 < get_slope(0, x1) ? 1 : -1;
        case 2:
            if (y0 >= get_slope(0, x0)) return -2;
            return get_slope(0, x1) < y1 ? 2 : -1;
        case 3:
            if (y0 >= get_slope(0, x1)) return -2;
            return get_slope(0, x0) < y1 ? 3 : -1;
        default:
            return direction;
    }
}

// ---- heights --------------------------------------------------------------------------------

kxFixed kxCollisionBlockBase::get_bilinear_height(const kxFixedVector2& p) const {
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixed w = x1 - x0, h = y1 - y0;
    // Blends along x on the y0 row (c0 to c1) and the y1 row (c3 to c2), then blends those two
    // along y. Example: corners 0, 10, 10, 0, width 100, x 50 gives 5 on both rows and so 5.
    const kxFixed top = (p.x - x0).get_mul_div(corners[1], w) + (x1 - p.x).get_mul_div(corners[0], w);
    const kxFixed bottom = (p.x - x0).get_mul_div(corners[2], w) + (x1 - p.x).get_mul_div(corners[3], w);
    return (p.y - y0).get_mul_div(bottom, h) + (y1 - p.y).get_mul_div(top, h);
}

kxFixed kxCollisionBlockBase::get_edge_height(kxFixed ca, kxFixed cb, kxFixed d, kxFixed length) {
    // Linear between two corner heights at distance d along an edge of the given length.
    return (((length - d) * ca) + (d * cb)) / length;
}

kxFixed kxCollisionBlockBase::get_height_at(const kxFixedVector2& p) const {
    // A flat shape reads the shared height from the box without any interpolation.
    if (sloped != 1) return box.top_left.z;
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixed w = x1 - x0, h = y1 - y0;
    const kxFixed c0 = corners[0], c1 = corners[1], c2 = corners[2], c3 = corners[3];
    switch (direction) {
        case 0:
            // A level hypotenuse returns its height exactly.
            if (p.x == get_min_x_at(p.y) && c1 == c3) return c1;
            // Points on the real edges use only that edge's two corners, so the extrapolated
            // corner never enters, and two blocks sharing the edge get matching heights.
            if (p.y == y1) return get_edge_height(c3, c2, p.x - x0, w);
            if (p.x == x1) return get_edge_height(c1, c2, p.y - y0, h);
            break;
        case 2:
            // For direction 2 the hypotenuse is the line x + y = x1 + y0.
            if (p.x + p.y == x1 + y0 && c1 == c3) return c1;
            if (p.y == y0) return get_edge_height(c0, c1, p.x - x0, w);
            if (p.x == x0) return get_edge_height(c0, c3, p.y - y0, h);
            break;
        case 1:
        // Directions 1 and 3 take no edge shortcuts and go straight to the bilinear blend.
        case 3:
            break;
        default:
            // At a corner the first matching edge wins; every edge gives that corner's own height
            // there.
            if (p.y == y1) return get_edge_height(c3, c2, p.x - x0, w);
            if (p.y == y0) return get_edge_height(c0, c1, p.x - x0, w);
            if (p.x == x0) return get_edge_height(c0, c3, p.y - y0, h);
            if (p.x == x1) return get_edge_height(c1, c2, p.y - y0, h);
            break;
    }
    return get_bilinear_height(p);
}

kxFixed kxCollisionBlockBase::get_height_at_clamped(const kxFixedVector2& p) const {
    if (sloped != 1) return box.top_left.z;
    if (is_triangle()) {
        const kxFixed hyp = get_slope(0, p.x);
        // The empty side includes the hypotenuse itself.
        const bool empty_side = direction <= 1 ? p.y <= hyp : p.y >= hyp;
        if (empty_side) {
            const bool anti = direction == 0 || direction == 2;
            // Anti-diagonal triangles have corners 1 and 3 as hypotenuse ends; the others have
            // corners 0 and 2.
            const kxFixed ea = anti ? corners[1] : corners[0];
            const kxFixed eb = anti ? corners[3] : corners[2];
            // A level hypotenuse keeps its height across the empty half. A tilted one extends the
            // plane unclamped, which uses the extrapolated corner.
            if (ea == eb) return ea;
            return get_bilinear_height(p);
        }
    }
    // Points outside the box take the height of the nearest box point.
    const kxFixedVector2 held(clamp_to(p.x, box.top_left.x, box.bottom_right.x),
                              clamp_to(p.y, box.top_left.y, box.bottom_right.y));
    return get_bilinear_height(held);
}

kxFixed kxCollisionBlockBase::get_lowest_top() const {
    // Flat shapes return the one shared height.
    if (sloped != 1) return box.top_left.z;
    bool any = false;
    kxFixed lowest;
    for (int i = 0; i < 4; ++i) {
        if (i == direction) continue;  // the corner a triangle lacks
        // The loop keeps the greatest height among the corners the shape has.
        if (!any || corners[i] > lowest) lowest = corners[i];
        any = true;
    }
    return lowest;
}

kxFixed kxCollisionBlockBase::get_slope_factor(int axis, kxFixed cross) const {
    // Blends the factors of the two edges that run along the axis by the cross coordinate.
    // Example: top factor 1, bottom factor 0.8, cross at half the length gives 0.9.
    if (sloped != 1) return kxFixed::one;
    // The box's far coordinate serves as the length, which equals the size because the footprint
    // starts at zero.
    const kxFixed length = axis == 0 ? box.bottom_right.y : box.bottom_right.x;
    const kxFixed c = clamp_to(cross, kxFixed::zero, length);
    const kxFixed near = axis == 0 ? edge_factors[EDGE_TOP] : edge_factors[EDGE_LEFT];
    const kxFixed far = axis == 0 ? edge_factors[EDGE_BOTTOM] : edge_factors[EDGE_RIGHT];
    return (length - c).get_mul_div(near, length) + c.get_mul_div(far, length);
}

kxFixed kxCollisionBlockBase::get_inverse_slope_factor(int axis, kxFixed cross) const {
    return get_slope_factor(axis, cross).get_inv();
}

bool kxCollisionBlockBase::get_y_at_height(kxFixed z, kxFixed x, kxFixed& out_y) const {
    // Solves the bilinear height for y at x: z * w * h = y * k - y0 * (t2 + t3) + y1 * (t0 + t1),
    // which rearranges into the sum below.
    if (y_sign == 0) return false;
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixed t0 = corners[0] * (x1 - x);
    const kxFixed t1 = corners[1] * (x - x0);
    const kxFixed t3 = corners[3] * (x1 - x);
    const kxFixed t2 = corners[2] * (x - x0);
    const kxFixed k = t2 + t3 - t1 - t0;
    // A zero k means the height does not change with y at this x, so no y can be found.
    if (k.is_zero()) return false;
    const kxFixed area = (x1 - x0) * (y1 - y0);
    // out_y is not clamped and may fall outside the box when z is beyond the column's heights.
    out_y = area.get_mul_div(z, k) + y0.get_mul_div(t2, k) + y0.get_mul_div(t3, k) - y1.get_mul_div(t1, k) -
            y1.get_mul_div(t0, k);
    return true;
}

bool kxCollisionBlockBase::get_x_at_height(kxFixed z, kxFixed y, kxFixed& out_x) const {
    // The same solve along x at row y, with the u terms weighting left corners by x1 - x and right
    // corners by x - x0.
    if (x_sign == 0) return false;
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixed u0 = corners[0] * (y1 - y);
    const kxFixed u1 = corners[1] * (y1 - y);
    const kxFixed u3 = corners[3] * (y - y0);
    const kxFixed u2 = corners[2] * (y - y0);
    const kxFixed k = u2 + u1 - u3 - u0;
    if (k.is_zero()) return false;
    const kxFixed area = (y1 - y0) * (x1 - x0);
    out_x = area.get_mul_div(z, k) + x0.get_mul_div(u1, k) + x0.get_mul_div(u2, k) - x1.get_mul_div(u0, k) -
            x1.get_mul_div(u3, k);
    return true;
}

bool kxCollisionBlockBase::get_nearest_top_point(const kxFixedBox& b, kxFixedVector2& out) const {
    // Returns false, leaving out untouched, when the box does not reach the solid footprint.
    if (!collides_box(b)) return false;
    // Anchor point 4 of the box is used when it lies on the shape; otherwise the nearest corner or
    // edge point stands in.
    const kxFixedVector2 c = b.get_anchor_point(4);
    if (contains_point(c)) {
        out = c;
        return true;
    }
    if (is_triangle()) {
        const kxFixed hyp = get_slope(0, c.x);
        const bool empty_side = direction <= 1 ? c.y <= hyp : c.y >= hyp;
        if (empty_side) {
            // the end of the hypotenuse on the side the box came from
            static const int end_anchor[4] = {2, 0, 6, 8};
            out = box.get_box_xy().get_anchor_point(end_anchor[direction]);
            return true;
        }
    }
    // A quad, or a triangle whose hypotenuse was not the cause, clamps the anchor into the
    // footprint box.
    out = kxFixedVector2(clamp_to(c.x, box.top_left.x, box.bottom_right.x),
                         clamp_to(c.y, box.top_left.y, box.bottom_right.y));
    return true;
}

// ---- sides ----------------------------------------------------------------------------------

int kxCollisionBlockBase::get_shared_sides(const kxFixedVector3& position, const kxCollisionBlockBase& other,
                                           const kxFixedVector3& other_position, int* out_sides) const {
    // Corners 0 to 3 of each footprint: (x0, y0), (x1, y0), (x1, y1), (x0, y1), each with its
    // top height. This runs for every pair of neighbours a placed block meets, and most pairs
    // share no edge in plan: the plan is compared first, the heights only for a shared edge.
    const kxFixedBox own = box.get_box_xy();
    const kxFixedBox theirs = other.box.get_box_xy();
    // Both footprints are moved into world space by their block positions before any comparison.
    const kxFixed ax0 = own.top_left.x + position.x, ax1 = own.bottom_right.x + position.x;
    const kxFixed ay0 = own.top_left.y + position.y, ay1 = own.bottom_right.y + position.y;
    const kxFixed bx0 = theirs.top_left.x + other_position.x, bx1 = theirs.bottom_right.x + other_position.x;
    const kxFixed by0 = theirs.top_left.y + other_position.y, by1 = theirs.bottom_right.y + other_position.y;
    // every side needs the same x extent or the same y extent
    const bool same_x = ax0 == bx0 && ax1 == bx1, same_y = ay0 == by0 && ay1 == by1;
    // Fewer than one shared extent rules out every side, including the diagonal case.
    if (!same_x && !same_y) return 0;
    auto pz = [&](int i) { return position.z + corners[i]; };
    auto qz = [&](int i) { return other_position.z + other.corners[i]; };
    // s and t are the missing corners, or -1 for quads.
    const int s = direction, t = other.direction;
    int n = 0;
    // Side 0 (+x): own x1 meets their x0 and heights match at own corners 1 and 2 and their 0 and
    // 3. Neither block may lack a corner on that edge: own 1 or 2, their 0 or 3.
    if (ax1 == bx0 && same_y && pz(1) == qz(0) && pz(2) == qz(3)) {
        if (s != 1 && s != 2 && t != 0 && t != 3) out_sides[n++] = 0;
    }
    // Side 1 (+y): own corners 3 and 2 against their 0 and 1, with no missing corner on the shared
    // edge.
    if (ay1 == by0 && same_x && pz(3) == qz(0) && pz(2) == qz(1)) {
        if (s != 2 && s != 3 && t != 0 && t != 1) out_sides[n++] = 1;
    }
    // Side 2 (-x): own corners 0 and 3 against their 1 and 2.
    if (ax0 == bx1 && same_y && pz(0) == qz(1) && pz(3) == qz(2)) {
        if (s != 0 && s != 3 && t != 1 && t != 2) out_sides[n++] = 2;
    }
    // Side 3 (-y): own corners 0 and 1 against their 3 and 2.
    if (ay0 == by1 && same_x && pz(0) == qz(3) && pz(1) == qz(2)) {
        if (s != 0 && s != 1 && t != 2 && t != 3) out_sides[n++] = 3;
    }
    const bool same_plan = same_x && same_y;
    // two halves of one square meeting along their diagonal
    if (n <= 2 && same_plan && pz(0) == qz(0) && pz(2) == qz(2)) {
        // Own missing corner 1 lies toward -y and +x, so the partner half is listed on sides 3 and
        // 0. The n <= 2 guard keeps the total at four.
        if (s == 1 && t == 3) {
            out_sides[n++] = 3;
            out_sides[n++] = 0;
        } else if (s == 3 && t == 1) {
            out_sides[n++] = 1;
            out_sides[n++] = 2;
        }
    }
    if (n <= 2 && same_plan && pz(1) == qz(1) && pz(3) == qz(3)) {
        // Own missing corner 0 faces -y and -x; own missing corner 2 faces +x and +y.
        if (s == 0 && t == 2) {
            out_sides[n++] = 3;
            out_sides[n++] = 2;
        } else if (s == 2 && t == 0) {
            out_sides[n++] = 0;
            out_sides[n++] = 1;
        }
    }
    // n can reach 4, so out_sides needs room for four entries.
    return n;
}

int kxCollisionBlockBase::get_crops_to_area(const kxFixedBox& area, kxFixedBox* out_boxes, int* out_types) const {
    // Types written: -1 for a fully solid box, the direction for a box the hypotenuse cuts.
    const kxFixedBox extent = box.get_box_xy();
    kxFixedBox crop = extent;
    crop.crop(area);
    if (!is_triangle()) {
        out_boxes[0] = crop;
        out_types[0] = -1;
        return 1;
    }
    // A triangle wholly inside the area keeps its type.
    if (crop == extent) {
        out_boxes[0] = crop;
        out_types[0] = direction;
        return 1;
    }
    // The hypotenuse runs between the diagonal's two anchor points of the footprint.
    const bool main_diagonal = direction == 1 || direction == 3;
    const kxFixedVector2 a = extent.get_anchor_point(main_diagonal ? 0 : 2);
    const kxFixedVector2 b = extent.get_anchor_point(main_diagonal ? 8 : 6);
    kxFixedVector2 crossings[2];
    int crossing_count = crop.get_line_collisions(a, b, crossings);
    if (crossing_count > 2) crossing_count = 2;
    if (crossing_count == 0) {
        // With no crossing the crop lies on one side, so it is either fully solid or empty.
        if (!collides_box(crop)) return 0;
        out_boxes[0] = crop;
        out_types[0] = -1;
        return 1;
    }

    // cut lines through the crossings, ascending
    kxFixed xs[4], ys[4];
    int nx = 0, ny = 0;
    // Cut lines are the crop edges plus each crossing's coordinates not already present. Example:
    // direction 1, square 0..100, crop (0,0)-(100,50), crossings (0,0) and (50,50) give xs 0, 50,
    // 100 and ys 0, 50.
    xs[nx++] = crop.top_left.x;
    xs[nx++] = crop.bottom_right.x;
    ys[ny++] = crop.top_left.y;
    ys[ny++] = crop.bottom_right.y;
    for (int i = 0; i < crossing_count; ++i) {
        bool have_x = false, have_y = false;
        for (int k = 0; k < nx; ++k) have_x = have_x || xs[k] == crossings[i].x;
        for (int k = 0; k < ny; ++k) have_y = have_y || ys[k] == crossings[i].y;
        if (!have_x) xs[nx++] = crossings[i].x;
        if (!have_y) ys[ny++] = crossings[i].y;
    }
    // Insertion sort for at most four values.
    auto sort_small = [](kxFixed* v, int n) {
        for (int i = 1; i < n; ++i)
            for (int k = i; k > 0 && v[k] < v[k - 1]; --k) {
                const kxFixed t = v[k];
                v[k] = v[k - 1];
                v[k - 1] = t;
            }
    };
    sort_small(xs, nx);
    sort_small(ys, ny);
    if (ny < 2) return 0;

    // at most 3 x 3 cells
    kxFixedBox made[9];
    int made_type[9];
    int count = 0;
    // In the example, cell (0,0)-(50,50) is cut (type 1) and (50,0)-(100,50) is empty (-2), so one
    // box results.
    for (int row = 0; row + 1 < ny; ++row) {
        for (int col = 0; col + 1 < nx; ++col) {
            const kxFixedBox cell(kxFixedVector2(xs[col], ys[row]), kxFixedVector2(xs[col + 1], ys[row + 1]));
            const int type = classify_box(cell);
            if (type == -2) continue;
            if (type == -1) {
                // A solid cell grows an earlier solid box to its right when they share the same
                // row band.
                bool joined = false;
                for (int k = 0; k < count; ++k) {
                    if (made_type[k] != -1) continue;
                    kxFixedBox& m = made[k];
                    if (m.bottom_right.x == cell.top_left.x && m.top_left.y == cell.top_left.y &&
                        m.bottom_right.y == cell.bottom_right.y) {
                        m.bottom_right.x = cell.bottom_right.x;
                        joined = true;
                        break;
                    }
                    // Otherwise it grows a solid box lying directly above it with the same column
                    // span.
                    if (m.top_left.x == cell.top_left.x && m.bottom_right.x == cell.bottom_right.x &&
                        m.bottom_right.y == cell.top_left.y) {
                        m.bottom_right.y = cell.bottom_right.y;
                        joined = true;
                    }
                }
                if (joined) continue;
            }
            made[count] = cell;
            made_type[count] = type;
            ++count;
        }
    }
    if (count >= 4) fputs("ERROR: kxCollisionBlockBase::get_crops_to_area: 4 or more count.\n", stdout);
    // the callers' arrays hold 4
    const int written = count < 4 ? count : 4;
    // Boxes past the fourth are dropped.
    for (int k = 0; k < written; ++k) {
        out_boxes[k] = made[k];
        out_types[k] = made_type[k];
    }
    return written;
}

// ---- debug drawing --------------------------------------------------------------------------

int kxCollisionBlockBase::get_ring(int* out) const {
    // The order 0, 3, 2, 1 walks the footprint outline; triangles drop the missing corner and
    // yield 3 indices, so out needs room for 4.
    static const int ring[4] = {0, 3, 2, 1};
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (!is_triangle() || ring[i] != direction) out[n++] = ring[i];
    return n;
}

void kxCollisionBlockBase::get_float_corners(const kxVector3& position, kxVector3* top, kxVector3* bottom) const {
    // Every bottom corner uses the box's far z.
    const float z1 = box.bottom_right.z.get_float();
    for (int i = 0; i < 4; ++i) {
        const float x = position.x + get_corner_x(i).get_float();
        const float y = position.y + get_corner_y(i).get_float();
        top[i] = kxVector3(x, y, position.z + corners[i].get_float());
        bottom[i] = kxVector3(x, y, position.z + z1);
    }
}

namespace {
// Side colour when highlighted.
constexpr kxColor side_highlight(200, 200, 200, 255);
}

// Draws solid faces: a side quad between each pair of ring neighbours, then the top and the
// bottom.
void kxCollisionBlockBase::add_to_renderer3d(const kxVector3& position, kxRenderer3d& renderer, bool highlight) const {
    kxVector3 t[4], b[4];
    get_float_corners(position, t, b);
    int r[4];
    const int n = get_ring(r);
    const kxColor top_color = highlight ? kxColor::yellow : kxColor::blue;
    const kxColor bottom_color = highlight ? kxColor::red : kxColor::green;
    const kxColor side_color = highlight ? side_highlight : kxColor::grey;
    if (n == 4) {
        for (int i = 0; i < 4; ++i) {
            const int a = r[i], c = r[(i + 1) % 4];
            // Each side runs from top a down to bottom a, across to bottom c and back up to top c.
            renderer.add_quad(t[a], b[a], b[c], t[c], side_color);
        }
        renderer.add_quad(t[r[0]], t[r[1]], t[r[2]], t[r[3]], top_color);
        // The bottom takes the ring reversed, so its winding runs opposite to the top.
        renderer.add_quad(b[r[3]], b[r[2]], b[r[1]], b[r[0]], bottom_color);
        return;
    }
    renderer.add_triangle(t[r[0]], t[r[1]], t[r[2]], top_color);
    renderer.add_triangle(b[r[2]], b[r[1]], b[r[0]], bottom_color);
    // The three sides include the wall along the hypotenuse between its two ends.
    for (int i = 0; i < 3; ++i) {
        const int a = r[i], c = r[(i + 1) % 3];
        renderer.add_quad(t[a], b[a], b[c], t[c], side_color);
    }
}

// The same faces, colours and winding as add_to_renderer3d, sent through the lit batcher calls.
void kxCollisionBlockBase::add_to_lit_batcher3d(const kxVector3& position, kxSimpleBatcher3d& batcher,
                                                bool highlight) const {
    kxVector3 t[4], b[4];
    get_float_corners(position, t, b);
    int r[4];
    const int n = get_ring(r);
    const kxColor top_color = highlight ? kxColor::yellow : kxColor::blue;
    const kxColor bottom_color = highlight ? kxColor::red : kxColor::green;
    const kxColor side_color = highlight ? side_highlight : kxColor::grey;
    if (n == 4) {
        for (int i = 0; i < 4; ++i) {
            const int a = r[i], c = r[(i + 1) % 4];
            batcher.add_lit_quad(t[a], b[a], b[c], t[c], side_color);
        }
        batcher.add_lit_quad(t[r[0]], t[r[1]], t[r[2]], t[r[3]], top_color);
        batcher.add_lit_quad(b[r[3]], b[r[2]], b[r[1]], b[r[0]], bottom_color);
        return;
    }
    batcher.add_lit_triangle(t[r[0]], t[r[1]], t[r[2]], top_color);
    batcher.add_lit_triangle(b[r[2]], b[r[1]], b[r[0]], bottom_color);
    for (int i = 0; i < 3; ++i) {
        const int a = r[i], c = r[(i + 1) % 3];
        batcher.add_lit_quad(t[a], b[a], b[c], t[c], side_color);
    }
}

void kxCollisionBlockBase::add_outline(const kxVector3& position, kxSimpleBatcher& batcher) const {
    kxVector3 t[4], b[4];
    get_float_corners(position, t, b);
    int r[4];
    const int n = get_ring(r);
    // Projects onto the screen by adding z to y, so raised points appear further along y.
    auto view = [](const kxVector3& p) { return kxVector2(p.x, p.y + p.z); };
    kxVector2 face[4];
    // Each side face is drawn as its own closed four-point outline.
    for (int i = 0; i < n; ++i) {
        const int a = r[i], c = r[(i + 1) % n];
        face[0] = view(t[a]);
        face[1] = view(b[a]);
        face[2] = view(b[c]);
        face[3] = view(t[c]);
        batcher.add_polyline(face, 4, true, kxColor::green);
    }
    // Then the top ring in ring order, and the bottom ring reversed.
    for (int i = 0; i < n; ++i) face[i] = view(t[r[i]]);
    batcher.add_polyline(face, n, true, kxColor::green);
    for (int i = 0; i < n; ++i) face[i] = view(b[r[n - 1 - i]]);
    batcher.add_polyline(face, n, true, kxColor::green);
}
