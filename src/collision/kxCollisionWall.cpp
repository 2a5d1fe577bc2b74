/*
 * Geometry of one wall segment, kept as its bounding box plus a type code, and the per-axis move
 * clipping built on it. get_points turns the box back into the segment's two ends for the line
 * test and both draw paths. get_line_x_at and get_line_y_at give exact positions on the 45-degree
 * types, while get_free_x and get_free_y serve other slopes through free_offset's integer run.
 * clip_move and clip_move_iso pick the mover's leading coordinate c and the wall's matching
 * coordinate b for one axis, then share clip_against to shorten the move d. Nothing is cached:
 * every query reads box and type directly.
 */
#include "collision/kxCollisionWall.h"

#include <cstdint>
#include <cstdio>

#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedLine.h"
#include "foundation/kxVector3.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher3d.h"

namespace {
kxFixed fmin(kxFixed a, kxFixed b) { return a < b ? a : b; }
kxFixed fmax(kxFixed a, kxFixed b) { return a > b ? a : b; }
// Narrows free_offset's 64-bit result back into a raw fixed value.
kxFixed raw(int64_t v) { return kxFixed::from_raw(static_cast<int32_t>(v)); }

// ceil(n / d) for d > 0
int64_t ceil_div(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// The offset o = a h / b (b > 0, h > 0) moved by raw units toward step's sign for as long as
// b o' / a still gives h. The offsets that give h form one run of |o'| on a's side (from
// ceil(h |a| / b) to ceil((h + 1) |a| / b) - 1), so the walk's end is found directly.
kxFixed free_offset(kxFixed a, kxFixed b, kxFixed h, int step) {
    // Starting guess from a h / b as get_mul_div rounds it; with step 0 this is the answer.
    const kxFixed o = a.get_mul_div(h, b);
    if (step == 0) return o;
    // the stepping's first look: when the next offset misses h, nothing moves
    const kxFixed next = kxFixed::from_raw(o.value + (step > 0 ? 1 : -1));
    // If even one raw step already maps to another coordinate, o is the end of its run and is
    // returned unchanged.
    if (b.get_mul_div(next, a) != h) return o;
    const int64_t sa = a.value < 0 ? -1 : 1;
    const int64_t abs_a = a.value < 0 ? -static_cast<int64_t>(a.value) : a.value;
    // The run is worked on |a| so one formula covers both slopes; up is true when stepping in
    // step's direction makes |o| grow, and sa restores the sign at the end.
    const bool up = (step > 0) == (sa > 0);  // the walk's way in |o|
    // Worked run: with |a| = 3, b = 2 and h = 4 in raw units, the offsets mapping back to 4 are 6
    // and 7, so an upward walk ends at ceil(5 * 3 / 2) - 1 = 7 and a downward one at ceil(4 * 3 /
    // 2) = 6.
    const int64_t end = up ? ceil_div((static_cast<int64_t>(h.value) + 1) * abs_a, b.value) - 1
                           : ceil_div(static_cast<int64_t>(h.value) * abs_a, b.value);
    return raw(end * sa);
}

}  // namespace

// Types 3 and 5 fall as x grows, so their ends are the corners (x0, y1) and (x1, y0). Every other
// type runs from top_left to bottom_right, which for types 0 and 1 are the segment's ends because
// the box is flat.
void kxCollisionWall::get_points(kxFixedVector2& out_a, kxFixedVector2& out_b) const {
    if (type == 3 || type == 5) {
        out_a = kxFixedVector2(box.top_left.x, box.bottom_right.y);
        out_b = kxFixedVector2(box.bottom_right.x, box.top_left.y);
        return;
    }
    out_a = box.top_left;
    out_b = box.bottom_right;
}

bool kxCollisionWall::crosses_box(const kxFixedBox& b) const {
    kxFixedVector2 p, q;
    get_points(p, q);
    // Tests the segment itself, not its box, so a diagonal wall crosses b only when the line
    // passes through it.
    return kxFixedLine(p, q).collides_box(b);
}

// Exact only for the 45-degree types, where x moves one for one with y: type 3 over (0,0)-(10,10)
// gives x 6 at y 4. Other types yield x0, which is the line for type 1. y is not clamped to the
// box.
kxFixed kxCollisionWall::get_line_x_at(kxFixed y) const {
    if (type == 2) return box.top_left.x + (y - box.top_left.y);
    if (type == 3) return box.bottom_right.x - (y - box.top_left.y);
    return box.top_left.x;
}

// Mirror of get_line_x_at with the axes swapped; type 0, and any other non-diagonal type, yields
// y0.
kxFixed kxCollisionWall::get_line_y_at(kxFixed x) const {
    if (type == 2) return box.top_left.y + (x - box.top_left.x);
    if (type == 3) return box.bottom_right.y - (x - box.top_left.x);
    return box.top_left.y;
}

kxFixed kxCollisionWall::get_free_x(kxFixed y, int step) const {
    if (type != 4 && type != 5) {
        kxDataReport::print("ERROR get_free_x, wrong wall type.\n");
        return kxFixed::zero;
    }
    // The two ends are ordered so that the clamps below fit: beyond either end in y, the wall's x
    // is that end's x.
    const kxFixedVector2 p = type == 5 ? box.get_anchor_point(2) : box.top_left;
    const kxFixedVector2 q = type == 5 ? box.get_anchor_point(6) : box.bottom_right;
    if (y <= p.y) return p.x;
    if (y >= q.y) return q.x;
    // Strictly between the ends, q.y - p.y and y - p.y are both positive, as free_offset needs;
    // q.x - p.x may be negative. step picks, among the raw x values that map back to this y, the
    // last one in step's direction.
    return p.x + free_offset(q.x - p.x, q.y - p.y, y - p.y, step);
}

kxFixed kxCollisionWall::get_free_y(kxFixed x, int step) const {
    if (type != 4 && type != 5) {
        kxDataReport::print("ERROR: wrong type for get_free_y.\n");
        return kxFixed::zero;
    }
    // Same scheme as get_free_x with the axes swapped; for type 5 the two anchor points trade
    // roles so that p again sits at the low end of the clamped x range.
    const kxFixedVector2 p = type == 5 ? box.get_anchor_point(6) : box.top_left;
    const kxFixedVector2 q = type == 5 ? box.get_anchor_point(2) : box.bottom_right;
    if (x <= p.x) return p.y;
    if (x >= q.x) return q.y;
    return p.y + free_offset(q.y - p.y, q.x - p.x, x - p.x, step);
}

namespace {
// The shared end of clip_move: b the wall's point, c the box's, along the step's sign.
bool clip_against(kxFixed b, kxFixed c, kxFixed& d) {
    const kxFixed tol = kxCollisionWall::tolerance;
    // Moving toward negative: a wall lying more than tolerance past c on the positive side is
    // behind the box and is ignored.
    if (d < kxFixed::zero) {
        if (c + tol < b) return false;
        const kxFixed s = b - c;
        if (d >= s) return false;
        // s can be slightly positive when the box already overlaps the wall within tolerance; the
        // move then stops at zero and is never reversed. Example: c 10, b 4, d -8 gives s -6, so d
        // becomes -6.
        d = fmin(s, kxFixed::zero);
        return true;
    }
    if (b < c - tol) return false;
    const kxFixed s = b - c;
    if (s >= d) return false;
    // Positive mirror: d is cut to the gap, or to zero when the box is already up to tolerance
    // past the wall. The result is true whenever d was shortened, even to zero.
    d = fmax(s, kxFixed::zero);
    return true;
}
}  // namespace

// Shortens the move d along axis 0 (x) or 1 (y) so the cube stops at the wall. It returns true
// only when d was changed; a zero d or any other axis leaves d as it is.
bool kxCollisionWall::clip_move(int axis, const kxFixedCube& cube, kxFixed& d) const {
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixed cx0 = cube.top_left.x, cy0 = cube.top_left.y, cx1 = cube.bottom_right.x, cy1 = cube.bottom_right.y;
    if (d == kxFixed::zero) return false;
    if (axis == 0) {
        // Only a wall overlapping the cube's span on the other axis, strictly, can block; edges
        // that merely touch slide past.
        if (!(cy0 < y1 && y0 < cy1)) return false;
        // A wall along x, met while moving in x, blocks only at its ends. The leading face must
        // start at or before that end, and the move must carry it past; no tolerance applies here.
        if (type == 0) {
            if (d > kxFixed::zero && cx1 <= x0 && x0 < cx1 + d) {
                d = x0 - cx1;
                return true;
            }
            if (d < kxFixed::zero && x1 <= cx0 && cx0 + d < x1) {
                d = x1 - cx0;
                return true;
            }
            return false;
        }
        kxFixed b, c;
        if (d < kxFixed::zero) {
            c = cx0;
            // The wall point nearest the cube's left face is its largest x over the cube's y span.
            // For a rising wall that lies at the cube's far y, for a falling one at its near y.
            // Clamping to x1 keeps the point on the segment when that y lies past the wall's end.
            const kxFixed cy = (type == 2 || type == 4) ? cy1 : cy0;
            if (type == 1) b = x0;
            else if (type <= 3) b = fmin(get_line_x_at(cy), x1);
            else b = fmin(get_free_x(cy, -1), x1);
        } else {
            c = cx1;
            // Moving toward +x, the opposite corner gives the wall's smallest x in range, clamped
            // up to x0; the free types ask get_free_x to step toward +x.
            const kxFixed cy = (type == 2 || type == 4) ? cy0 : cy1;
            if (type == 1) b = x0;
            else if (type <= 3) b = fmax(get_line_x_at(cy), x0);
            else b = fmax(get_free_x(cy, 1), x0);
        }
        return clip_against(b, c, d);
    }
    if (axis == 1) {
        // Axis 1 follows the same scheme along y: type 1 is the end-only case, and type 0 blocks
        // at y0.
        if (!(cx0 < x1 && x0 < cx1)) return false;
        if (type == 1) {
            if (d > kxFixed::zero && cy1 <= y0 && y0 < cy1 + d) {
                d = y0 - cy1;
                return true;
            }
            if (d < kxFixed::zero && y1 <= cy0 && cy0 + d < y1) {
                d = y1 - cy0;
                return true;
            }
            return false;
        }
        kxFixed b, c;
        if (d < kxFixed::zero) {
            c = cy0;
            const kxFixed cx = (type == 2 || type == 4) ? cx1 : cx0;
            if (type == 0) b = y0;
            else if (type <= 3) b = fmin(get_line_y_at(cx), y1);
            else b = fmin(get_free_y(cx, -1), y1);
        } else {
            c = cy1;
            const kxFixed cx = (type == 2 || type == 4) ? cx0 : cx1;
            if (type == 0) b = y0;
            else if (type <= 3) b = fmax(get_line_y_at(cx), y0);
            else b = fmax(get_free_y(cx, 1), y0);
        }
        return clip_against(b, c, d);
    }
    return false;
}

// Same contract as clip_move, for an isometric cube whose x-y footprint f is not a rectangle. The
// leading coordinate c is read either from f's edge at a chosen y (or x) or from one of f's anchor
// points, and b is the wall's coordinate at that same spot.
bool kxCollisionWall::clip_move_iso(int axis, const kxFixedIsoCube& cube, kxFixed& d) const {
    const kxFixedIsoBox f = cube.get_iso_box();
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    const kxFixed fy0 = f.top_left.y, fy1 = f.top_left.y + f.size.y;
    const kxFixed fx0 = f.top_left.x, fx1 = f.top_left.x + f.size.x;
    // Only the type 5 branches read flat5; it chooses between the branches for a wall wider than
    // tall and one at least as tall as wide.
    const bool flat5 = box.get_height() < box.get_width();  // type 5, height < width
    if (d == kxFixed::zero) return false;
    kxFixed b, c;
    if (axis == 0) {
        if (!(fy0 < y1 && y0 < fy1)) return false;
        if (type == 0) {
            if (d > kxFixed::zero) {
                // For a wall along x, the footprint's right edge taken at the wall's y is what
                // reaches the wall's end.
                const kxFixed p = f.get_right_x_at(y0);
                if (p <= x0 && x0 < p + d) {
                    d = x0 - p;
                    return true;
                }
            } else {
                const kxFixed p = f.get_left_x_at(y0);
                if (x1 <= p && p + d < x1) {
                    d = x1 - p;
                    return true;
                }
            }
            return false;
        }
        if (d < kxFixed::zero) {
            const kxFixedVector2 a0 = f.get_anchor_point(0), a6 = f.get_anchor_point(6);
            switch (type) {
            case 1:
                // When the wall's end falls inside the footprint's span, f's edge at that end's y
                // is the contact; otherwise an anchor corner of f is used. Each type sets its own
                // threshold.
                if (y1 < fy1) c = f.get_left_x_at(y1), b = x0;
                else c = a6.x, b = x0;
                break;
            case 2:
                if (y1 < a6.y) c = f.get_left_x_at(y1), b = x1;
                else c = a6.x, b = get_line_x_at(a6.y);
                break;
            case 3: c = a0.x, b = get_line_x_at(a0.y); break;
            case 4:
                if (y1 < fy1) c = f.get_left_x_at(y1), b = x1;
                else c = a6.x, b = get_free_x(a6.y, -1);
                break;
            default:
                if (flat5) {
                    if (fy0 >= y0) c = a0.x, b = get_free_x(a0.y, -1);
                    else c = f.get_left_x_at(y0), b = x1;
                } else {
                    if (y1 >= fy1) c = a6.x, b = get_free_x(a6.y, -1);
                    else c = f.get_left_x_at(y1), b = x0;
                }
            }
        } else {
            const kxFixedVector2 a2 = f.get_anchor_point(2), a8 = f.get_anchor_point(8);
            switch (type) {
            case 1:
                if (fy0 < y0) c = f.get_right_x_at(y0), b = x0;
                else c = a2.x, b = x0;
                break;
            case 2:
                if (fy0 < y0) c = f.get_right_x_at(y0), b = x0;
                else c = a2.x, b = get_line_x_at(a2.y);
                break;
            case 3: c = a2.x, b = get_line_x_at(a2.y); break;
            case 4:
                if (fy0 < y0) c = f.get_right_x_at(y0), b = x0;
                else c = a2.x, b = get_free_x(a2.y, 1);
                break;
            default:
                if (flat5) {
                    if (y1 < fy1) c = f.get_right_x_at(y1), b = x0;
                    else c = a8.x, b = get_free_x(a8.y, 1);
                } else {
                    if (fy0 < y0) c = f.get_right_x_at(y0), b = x1;
                    else c = a2.x, b = get_free_x(a2.y, 1);
                }
            }
        }
        return clip_against(b, c, d);
    }
    // The y axis repeats the pattern with x and y swapped, and type 1 becomes the end-only case.
    if (axis != 1) return false;
    if (!(fx0 < x1 && x0 < fx1)) return false;
    if (type == 1) {
        if (d > kxFixed::zero) {
            const kxFixed p = f.get_bottom_y_at(x0);
            if (p <= y0 && y0 < p + d) {
                d = y0 - p;
                return true;
            }
        } else {
            const kxFixed p = f.get_top_y_at(x0);
            if (y1 <= p && p + d < y1) {
                d = y1 - p;
                return true;
            }
        }
        return false;
    }
    if (d < kxFixed::zero) {
        const kxFixedVector2 a0 = f.get_anchor_point(0), a2 = f.get_anchor_point(2), a6 = f.get_anchor_point(6);
        switch (type) {
        case 0: c = f.get_top_y_at(x1), b = y0; break;
        case 2:
            if (x1 < a2.x) c = f.get_top_y_at(x1), b = y1;
            else c = a2.y, b = get_line_y_at(a2.x);
            break;
        case 3: c = a0.y, b = get_line_y_at(a0.x); break;
        case 4:
            if (x1 < a2.x) c = f.get_top_y_at(x1), b = y1;
            else c = a2.y, b = get_free_y(a2.x, -1);
            break;
        default:
            if (flat5) {
                if (x1 < a0.x) c = f.get_top_y_at(x1), b = y0;
                else if (a0.x < x0) c = a0.y, b = y1;
                else c = a0.y, b = get_free_y(a0.x, -1);
            } else {
                if (a6.x < x0) c = f.get_top_y_at(x0), b = y1;
                else c = a6.y, b = get_free_y(a6.x, -1);
            }
        }
    } else {
        const kxFixedVector2 a2 = f.get_anchor_point(2), a6 = f.get_anchor_point(6), a8 = f.get_anchor_point(8);
        switch (type) {
        case 0: c = f.get_bottom_y_at(x0), b = y0; break;
        case 2:
            if (a6.x < x0) c = f.get_bottom_y_at(x0), b = y0;
            else c = a6.y, b = get_line_y_at(a6.x);
            break;
        case 3:
            if (x1 < a8.x) c = f.get_bottom_y_at(x1), b = y0;
            else c = a8.y, b = get_line_y_at(a8.x);
            break;
        case 4:
            if (a6.x < x0) c = f.get_bottom_y_at(x0), b = y0;
            else c = a6.y, b = get_free_y(a6.x, 1);
            break;
        default: {
            // Both type 5 shapes differ here only in which anchor point leads.
            const kxFixedVector2 a = flat5 ? a6 : a2;
            if (x1 < a.x) c = f.get_bottom_y_at(x1), b = y0;
            else c = a.y, b = get_free_y(a.x, 1);
        }
        }
    }
    return clip_against(b, c, d);
}

// For diagonal types, this is the signed distance along the other axis that carries b past one end
// of the wall: a y distance on axis 0 and an x distance on axis 1. first picks the far end, giving
// a positive result, when direction and slope agree. Any direction other than -1 counts as
// positive. Example: a wall spanning y 0 to 10 and a box top at 4 give 6. The result is zero when
// b's edge lies outside the wall's span.
kxFixed kxCollisionWall::get_slide_distance(int axis, int direction, const kxFixedBox& b) const {
    if (type < 2 || type > 5) return kxFixed::zero;
    const bool rising = type == 2 || type == 4;
    const bool first = (direction == -1 && !rising) || (direction != -1 && rising);
    const kxFixed x0 = box.top_left.x, y0 = box.top_left.y, x1 = box.bottom_right.x, y1 = box.bottom_right.y;
    if (axis == 0) {
        if (first) return b.top_left.y >= y0 ? y1 - b.top_left.y : kxFixed::zero;
        return y1 >= b.bottom_right.y ? y0 - b.bottom_right.y : kxFixed::zero;
    }
    if (axis == 1) {
        if (first) return b.top_left.x >= x0 ? x1 - b.top_left.x : kxFixed::zero;
        return x1 >= b.bottom_right.x ? x0 - b.bottom_right.x : kxFixed::zero;
    }
    return kxFixed::zero;
}

// The segment is drawn as an upright wall from z 0 to -480. It is emitted twice with opposite
// vertex order so that it shows from either side.
void kxCollisionWall::draw_debug(kxRenderer3d& renderer) const {
    kxFixedVector2 p, q;
    get_points(p, q);
    const kxVector3 a0(p.x.get_float(), p.y.get_float(), 0.0f), b0(q.x.get_float(), q.y.get_float(), 0.0f);
    const kxVector3 a1(a0.x, a0.y, -480.0f), b1(b0.x, b0.y, -480.0f);
    renderer.add_quad(a0, b0, b1, a1, kxColor::white);
    renderer.add_quad(a0, a1, b1, b0, kxColor::white);
}

// Same two-sided upright quad as draw_debug, batched in the caller's color.
void kxCollisionWall::add_to_batcher3d(kxSimpleBatcher3d& batcher, const kxColor& color) const {
    kxFixedVector2 p, q;
    get_points(p, q);
    const kxVector3 a0(p.x.get_float(), p.y.get_float(), 0.0f), b0(q.x.get_float(), q.y.get_float(), 0.0f);
    const kxVector3 a1(a0.x, a0.y, -480.0f), b1(b0.x, b0.y, -480.0f);
    batcher.add_quad(a0, b0, b1, a1, color);
    batcher.add_quad(a0, a1, b1, b0, color);
}

