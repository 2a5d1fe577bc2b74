/*
 * Pieces of a shadow footprint: an axis-aligned box taken whole (type -1 as made here) or, by its
 * type 0 to 3, as one of four right-angled halves of a square cut by a diagonal. The edge
 * functions give the slanted side at a row or column, and the tests build on them to decide
 * overlap with other parts, plain boxes and isometric footprints, with y moved by z for view
 * areas. Cropping cuts a part into lists of smaller whole and half parts; crop_to_box and
 * crop_by_triangle are the steps that subtract_touching combines. split_iso_box turns an isometric
 * footprint into such parts, and the two clip functions shorten a move d against a footprint.
 */
#include "collision/kxCollisionShadowpart.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/kxFixedIsoBox.h"

namespace {

// Area of the half square of side t (0 for t <= 0).
kxFixed half_square(kxFixed t) { return t.value > 0 ? kxFixedBox::get_half(t * t) : kxFixed::zero; }

// Area of the part of box b where x + y <= d: the corner triangle at (x0, y0) less the half
// squares that stick out past x1 and y1, plus the one counted twice.
kxFixed area_below_diagonal(const kxFixedBox& b, kxFixed d) {
    const kxFixed w = b.get_width(), h = b.get_height();
    const kxFixed t = d - b.top_left.x - b.top_left.y;
    if (t.value <= 0) return kxFixed::zero;
    if (t >= w + h) return w * h;
    // Example: w = 4, h = 2, t = 3 gives 4.5 - 0 - 0.5 + 0 = 4, the rows narrowing from width 3 to
    // width 1 over height 2.
    return half_square(t) - half_square(t - w) - half_square(t - h) + half_square(t - w - h);
}

const char* const not_a_slope = "ERror kxCollisionShadowpart, calling get_slope_x for non-slope\n";

}  // namespace

// ---- edges ----------------------------------------------------------------------------------

kxFixed kxCollisionShadowpart::get_edge_position(kxFixed y) const {
    // x of the left side at row y. Type 0 (the bottom-right half) slants along x + y = right +
    // top, from the top-right corner to the bottom-left one; type 3 (the top-right half) follows x
    // - y = left - top; every other type has a straight left side.
    switch (type) {
        case 0: return box.bottom_right.x + box.top_left.y - y;
        case 3: return y + box.top_left.x - box.top_left.y;
        default: return box.top_left.x;
    }
}

kxFixed kxCollisionShadowpart::get_right_edge_position(kxFixed y) const {
    // x of the right side at row y: type 1 (bottom-left half) follows x - y = left - top, type 2
    // (top-left half) x + y = right + top; for a type 2 box (0,0)-(4,4) it is 4 at y = 0 and 0 at
    // y = 4.
    switch (type) {
        case 1: return y + box.top_left.x - box.top_left.y;
        case 2: return box.bottom_right.x + box.top_left.y - y;
        default: return box.bottom_right.x;
    }
}

kxFixed kxCollisionShadowpart::get_top_edge_position(kxFixed x) const {
    // y of the top side at column x, the same diagonals solved for y: type 0 on the anti-diagonal,
    // type 1 on the main one.
    switch (type) {
        case 0: return box.bottom_right.y + box.top_left.x - x;
        case 1: return x + box.top_left.y - box.top_left.x;
        default: return box.top_left.y;
    }
}

kxFixed kxCollisionShadowpart::get_bottom_edge_position(kxFixed x) const {
    // y of the bottom side at column x: type 2 on the anti-diagonal, type 3 on the main one.
    switch (type) {
        case 2: return box.bottom_right.y + box.top_left.x - x;
        case 3: return x + box.top_left.y - box.top_left.x;
        default: return box.bottom_right.y;
    }
}

kxFixed kxCollisionShadowpart::get_slope_x(kxFixed y) const {
    // Types 0 and 2 share the anti-diagonal and types 1 and 3 the main diagonal, so the cut's x at
    // row y depends only on that pairing; a whole part has no cut and gets an error line and zero.
    switch (type) {
        case 0:
        case 2:
            return box.bottom_right.x + box.top_left.y - y;
        case 1:
        case 3:
            return y + box.top_left.x - box.top_left.y;
        default:
            fputs(not_a_slope, stdout);
            return kxFixed::zero;
    }
}

kxFixed kxCollisionShadowpart::get_slope_y(kxFixed x) const {
    // The cut's y at column x, paired the same way as get_slope_x.
    switch (type) {
        case 0:
        case 2:
            return box.bottom_right.y + box.top_left.x - x;
        case 1:
        case 3:
            return x + box.top_left.y - box.top_left.x;
        default:
            fputs(not_a_slope, stdout);
            return kxFixed::zero;
    }
}

// ---- measures -------------------------------------------------------------------------------

kxFixed kxCollisionShadowpart::get_area() const {
    // A half covers half its box, which is_valid expects to be square.
    const kxFixed a = box.get_area();
    return is_whole() ? a : kxFixedBox::get_half(a);
}

bool kxCollisionShadowpart::is_valid() const {
    if (is_whole()) return true;
    const kxFixed w = box.get_width(), h = box.get_height();
    // The diagonal formulas step one x per one y, so a half's box must be square to have its cut
    // meet the corners; a mismatch prints the type, box and size and makes the part invalid.
    if (w != h) {
        std::ostringstream out;
        out << "Glitched collisionshadow part!\n"
            << "skip: " << type << ", box is " << box << "\n"
            << "size: " << "(" << w << ", " << h << ")" << "\n";
        fputs(out.str().c_str(), stdout);
        return false;
    }
    if (w.is_negative()) {
        fputs("glitched box negative\n", stdout);
        return false;
    }
    return true;
}

// ---- tests ----------------------------------------------------------------------------------

bool kxCollisionShadowpart::overlaps(const kxCollisionShadowpart& o) const {
    // The bounding boxes must meet first; two whole boxes then always overlap.
    if (!box.collides(o.box)) return false;
    if (is_whole() && o.is_whole()) return true;
    if (type == o.type) {
        switch (type) {
            // For two halves of one type, d is the part whose far corner comes first and e the
            // other; they overlap when d's corner lies strictly past e's slanted side on d's row.
            case 0: {
                // the one whose far corner comes first decides
                const bool mine = box.bottom_right.x <= o.box.bottom_right.x;
                const kxCollisionShadowpart& d = mine ? *this : o;
                const kxCollisionShadowpart& e = mine ? o : *this;
                return d.box.bottom_right.x > e.get_edge_position(d.box.bottom_right.y);
            }
            case 2: {
                // Two top-left halves with colliding boxes and equal tops count as overlapping at
                // once.
                if (box.top_left.y == o.box.top_left.y) return true;
                const bool mine = box.top_left.y > o.box.top_left.y;
                const kxCollisionShadowpart& d = mine ? *this : o;
                const kxCollisionShadowpart& e = mine ? o : *this;
                return d.box.top_left.x < e.get_right_edge_position(d.box.top_left.y);
            }
            case 1: {
                const bool mine = box.top_left.x > o.box.top_left.x;
                const kxCollisionShadowpart& d = mine ? *this : o;
                const kxCollisionShadowpart& e = mine ? o : *this;
                return d.box.top_left.x < e.get_right_edge_position(d.box.bottom_right.y);
            }
            default: {  // 3
                const bool mine = box.bottom_right.x <= o.box.bottom_right.x;
                const kxCollisionShadowpart& d = mine ? *this : o;
                const kxCollisionShadowpart& e = mine ? o : *this;
                return d.box.bottom_right.x > e.get_edge_position(d.box.top_left.y);
            }
        }
    }
    // a whole box against a half, or two halves of different types
    const bool this_whole = is_whole();
    // a is whichever part is whole, else o, and b is the half; b's type picks the row, a's top or
    // bottom, where the straight and slanted sides are compared. E.g. for b of type 0, b's left
    // side at a's bottom must lie left of a's right side there.
    const kxCollisionShadowpart& a = this_whole ? *this : o;
    const kxCollisionShadowpart& b = this_whole ? o : *this;
    const kxFixed a_top = a.box.top_left.y, a_bottom = a.box.bottom_right.y;
    switch (b.type) {
        case 0: return b.get_edge_position(a_bottom) < a.get_right_edge_position(a_bottom);
        case 1: return a.get_edge_position(a_bottom) < b.get_right_edge_position(a_bottom);
        case 2: return a.get_edge_position(a_top) < b.get_right_edge_position(a_top);
        case 3: return b.get_edge_position(a_top) < a.get_right_edge_position(a_top);
        default: return true;
    }
}

bool kxCollisionShadowpart::collides_box(const kxFixedBox& b) const {
    if (!box.collides(b)) return false;
    // Only types 0 and 2 get a diagonal test: type 0 needs b's bottom-right corner right of the
    // cut at b's bottom, type 2 needs b's top-left corner left of the cut at b's top. Types 1 and
    // 3 pass on the box test alone.
    if (type == 0) return b.bottom_right.x > get_edge_position(b.bottom_right.y);
    if (type == 2) return b.top_left.x < get_right_edge_position(b.top_left.y);
    return true;
}

bool kxCollisionShadowpart::collides_iso_box(const kxFixedIsoBox& f) const {
    if (!f.get_box().collides(box)) return false;
    const kxFixed fy = f.top_left.y;
    // A type 0 part must reach left of f's right side on f's top row, and f's left side must start
    // before the part's right edge on its bottom row; type 2 checks the mirrored pair. Types 1 and
    // 3 never count as touching, and a whole part leaves the test to f.
    switch (type) {
        case 0:
            if (!(get_edge_position(fy) < f.get_right_x_at(fy))) return false;
            return f.get_left_x_at(box.bottom_right.y) < box.bottom_right.x;
        case 2:
            return f.get_left_x_at(fy) < get_right_edge_position(fy) &&
                   box.top_left.x < f.get_right_x_at(box.top_left.y);
        case 1:
        case 3:
            return false;
        default:
            return f.collides_box(box);
    }
}

bool kxCollisionShadowpart::collides_area(const kxFixedBox& area) const {
    // The view area is in x, y + z, so a copy of the part is shifted by z in y before the box
    // test.
    kxCollisionShadowpart seen = *this;
    seen.box.move_y(z);
    return seen.collides_box(area);
}

bool kxCollisionShadowpart::collides_area_iso(const kxFixedBox& area, kxFixed depth) const {
    // An isometric part is tested at z and again at z + depth; either hit counts.
    if (collides_area(area)) return true;
    kxCollisionShadowpart seen = *this;
    seen.box.move_y(z + depth);
    return seen.collides_box(area);
}

kxFixed kxCollisionShadowpart::get_overlap_area(const kxFixedBox& b) const {
    // Type 0 keeps the side where x + y is at least d and type 2 the side where it is at most d;
    // other types use the whole intersection. E.g. type 2 box (0,0)-(4,4) with b = (2,0)-(6,2): i
    // = (2,0)-(4,2), t = 4 - 2 - 0 = 2, area 2 of 4.
    if (!collides_box(b)) return kxFixed::zero;
    const kxFixedBox i = kxFixedBox::get_intersection(box, b);
    const kxFixed d = box.bottom_right.x + box.top_left.y;  // x + y along the anti-diagonal
    if (type == 0) return i.get_area() - area_below_diagonal(i, d);
    if (type == 2) return area_below_diagonal(i, d);
    return i.get_area();
}

// ---- cropping -------------------------------------------------------------------------------

int kxCollisionShadowpart::get_crossings(const kxFixedBox& b, kxFixedVector2* out) const {
    // Collects at most two distinct points where the cut meets b's border, trying top, bottom,
    // left and right in turn; a corner seen from two sides is stored once. E.g. type 0 box
    // (0,0)-(4,4) against (2,0)-(4,4): top gives (4,0), left (2,2), right repeats (4,0).
    int n = 0;
    auto add = [&](const kxFixedVector2& p) {
        if (n >= 2) return;
        for (int i = 0; i < n; ++i)
            if (out[i] == p) return;
        out[n++] = p;
    };
    const kxFixed x0 = b.top_left.x, y0 = b.top_left.y, x1 = b.bottom_right.x, y1 = b.bottom_right.y;
    const kxFixed at_top = get_slope_x(y0);
    if (x0 <= at_top && at_top <= x1) add(kxFixedVector2(at_top, y0));
    const kxFixed at_bottom = get_slope_x(y1);
    if (x0 <= at_bottom && at_bottom <= x1) add(kxFixedVector2(at_bottom, y1));
    const kxFixed at_left = get_slope_y(x0);
    if (y0 <= at_left && at_left <= y1) add(kxFixedVector2(x0, at_left));
    const kxFixed at_right = get_slope_y(x1);
    if (y0 <= at_right && at_right <= y1) add(kxFixedVector2(x1, at_right));
    return n;
}

void kxCollisionShadowpart::crop_to_box(const kxFixedBox& b, kxCollisionShadowpartList& out) const {
    // Adds the pieces of this part inside b: one box for a whole part; for a half, nothing, its
    // whole intersection, or a half on the square spanned by the crossings plus up to two whole
    // strips.
    if (!box.collides(b)) return;
    const kxFixedBox i = kxFixedBox::get_intersection(b, box);
    if (is_whole()) {
        out.add(make_piece(i, -1));
        return;
    }
    const kxFixed ix0 = i.top_left.x, iy0 = i.top_left.y, ix1 = i.bottom_right.x, iy1 = i.bottom_right.y;
    // whole and none check the intersection's corners on its top and bottom rows against the
    // slanted side, all inside or all outside.
    bool whole = false, none = false;
    switch (type) {
        case 0:
            whole = ix0 >= get_edge_position(iy0) && ix0 >= get_edge_position(iy1);
            none = get_edge_position(iy0) >= ix1 && get_edge_position(iy1) >= ix1;
            break;
        case 1:
            whole = get_right_edge_position(iy0) >= ix1;
            none = get_right_edge_position(iy1) <= ix0;
            break;
        case 2:
            whole = get_right_edge_position(iy0) >= ix1 && get_right_edge_position(iy1) >= ix1;
            none = ix0 >= get_right_edge_position(iy0) && ix0 >= get_right_edge_position(iy1);
            break;
        default:  // 3
            whole = ix0 >= get_edge_position(iy1);
            none = get_edge_position(iy0) >= ix1;
            break;
    }
    if (whole) {
        out.add(make_piece(i, -1));
        return;
    }
    if (none) return;

    kxFixedVector2 c[2];
    // With a slope of one, two crossings span a square; fewer means the cut only touches the
    // intersection, and nothing is added.
    if (get_crossings(i, c) != 2) return;
    const kxFixedBox t = kxFixedBox::from_edges(fixed_min(c[0].x, c[1].x), fixed_min(c[0].y, c[1].y),
                                                fixed_max(c[0].x, c[1].x), fixed_max(c[0].y, c[1].y));
    const kxCollisionShadowpart half = make_piece(t, type);
    // is_valid only prints a message here; the half is added either way.
    half.is_valid();
    out.add(half);
    const kxFixed tx0 = t.top_left.x, ty0 = t.top_left.y, tx1 = t.bottom_right.x, ty1 = t.bottom_right.y;
    // Right-hand halves (types 0 and 3) leave a whole strip right of t, the others one left of t,
    // both on t's rows; bottom halves (0 and 1) leave a full-width band below t, top halves one
    // above. E.g. type 0 box (0,0)-(4,4) cropped to (2,0)-(4,4) gives half (2,0)-(4,2) and band
    // (2,2)-(4,4), with no strip as t reaches x = 4.
    const bool right_side = type == 0 || type == 3;
    const bool band_below = type == 0 || type == 1;
    if (right_side) {
        if (ix1 > tx1) out.add(make_piece(kxFixedBox::from_edges(tx1, ty0, ix1, ty1), -1));
    } else {
        if (tx0 > ix0) out.add(make_piece(kxFixedBox::from_edges(ix0, ty0, tx0, ty1), -1));
    }
    if (band_below) {
        if (iy1 > ty1) out.add(make_piece(kxFixedBox::from_edges(ix0, ty1, ix1, iy1), -1));
    } else {
        if (ty0 > iy0) out.add(make_piece(kxFixedBox::from_edges(ix0, iy0, ix1, ty0), -1));
    }
}

void kxCollisionShadowpart::crop_by_triangle(const kxCollisionShadowpart& x, kxCollisionShadowpartList& out) const {
    const kxFixed xx0 = x.box.top_left.x, xy0 = x.box.top_left.y, xx1 = x.box.bottom_right.x, xy1 = x.box.bottom_right.y;
    // Adds what of piece x lies outside this half; other types add nothing. For type 0, x's
    // bottom-right corner left of the cut keeps all of x and x's top-left corner right of it drops
    // x; type 2 tests the mirrored corners.
    if (type == 0) {
        if (get_edge_position(xy1) >= xx1) {
            out.add(x);
            return;
        }
        if (xx0 >= get_edge_position(xy0)) return;
    } else if (type == 2) {
        if (xx0 >= get_right_edge_position(xy0)) {
            out.add(x);
            return;
        }
        if (get_right_edge_position(xy1) >= xx1) return;
    } else {
        return;
    }
    // a half piece that is only partly covered is dropped
    if (!x.is_whole()) return;
    kxFixedVector2 c[2];
    // The uncovered rest of a whole x is the opposite half on the crossing square, type 2 under a
    // type 0 cut and type 0 under a type 2 cut, plus the strip and band on the uncovered side.
    if (get_crossings(x.box, c) != 2) return;
    const kxFixedBox t = kxFixedBox::from_edges(fixed_min(c[0].x, c[1].x), fixed_min(c[0].y, c[1].y),
                                                fixed_max(c[0].x, c[1].x), fixed_max(c[0].y, c[1].y));
    const kxFixed tx0 = t.top_left.x, ty0 = t.top_left.y, tx1 = t.bottom_right.x, ty1 = t.bottom_right.y;
    if (type == 0) {
        const kxCollisionShadowpart half = x.make_piece(t, 2);
        half.is_valid();
        out.add(half);
        if (tx0 > xx0) out.add(x.make_piece(kxFixedBox::from_edges(xx0, ty0, tx0, ty1), -1));
        if (ty0 > xy0) out.add(x.make_piece(kxFixedBox::from_edges(xx0, xy0, xx1, ty0), -1));
    } else {
        const kxCollisionShadowpart half = x.make_piece(t, 0);
        half.is_valid();
        out.add(half);
        if (xx1 > tx1) out.add(x.make_piece(kxFixedBox::from_edges(tx1, ty0, xx1, ty1), -1));
        if (xy1 > ty1) out.add(x.make_piece(kxFixedBox::from_edges(xx0, ty1, xx1, xy1), -1));
    }
}

// the boxes overlap
void kxCollisionShadowpart::subtract_touching(const kxCollisionShadowpart& x, kxCollisionShadowpartList& out) const {
    // Adds the pieces of x that this part does not cover; a full out stops the work, and an x that
    // does not overlap is kept unchanged.
    if (out.is_full()) return;
    if (!overlaps(x)) {
        out.add(x);
        return;
    }
    const kxFixed x0 = x.box.top_left.x, y0 = x.box.top_left.y, x1 = x.box.bottom_right.x, y1 = x.box.bottom_right.y;
    const kxFixed qx0 = box.top_left.x, qy0 = box.top_left.y, qx1 = box.bottom_right.x, qy1 = box.bottom_right.y;
    if (is_whole() && x.is_whole()) {
        // every band lies inside x: its crop is the band itself
        const kxFixed iy0 = fixed_max(y0, qy0), iy1 = fixed_min(y1, qy1);
        // Full-width bands above and below, then side strips over the shared rows only, so no area
        // is added twice. E.g. x (0,0)-(6,6) less (2,2)-(4,4) gives (0,0)-(6,2), (0,4)-(6,6),
        // (0,2)-(2,4) and (4,2)-(6,4).
        if (y0 < qy0) out.add(x.make_piece(kxFixedBox::from_edges(x0, y0, x1, qy0), -1));
        if (y1 > qy1) out.add(x.make_piece(kxFixedBox::from_edges(x0, qy1, x1, y1), -1));
        if (x0 < qx0) out.add(x.make_piece(kxFixedBox::from_edges(x0, iy0, qx0, iy1), -1));
        if (x1 > qx1) out.add(x.make_piece(kxFixedBox::from_edges(qx1, iy0, x1, iy1), -1));
        return;
    }
    // the bands of x above and below this part, then the sides beside it
    if (y0 < qy0) x.crop_to_box(kxFixedBox::from_edges(x0, y0, x1, qy0), out);
    if (out.is_full()) return;
    if (y1 > qy1) x.crop_to_box(kxFixedBox::from_edges(x0, qy1, x1, y1), out);
    if (out.is_full()) return;
    // Side strips span only the intersection's rows, as the bands took the rest; crop_to_box keeps
    // x's own cut in each piece.
    const kxFixedBox i = kxFixedBox::get_intersection(box, x.box);
    if (x0 < qx0) x.crop_to_box(kxFixedBox::from_edges(x0, i.top_left.y, qx0, i.bottom_right.y), out);
    if (out.is_full()) return;
    if (x1 > qx1) x.crop_to_box(kxFixedBox::from_edges(qx1, i.top_left.y, x1, i.bottom_right.y), out);
    // A whole part covers the overlap entirely, so only a half goes on to trim the overlap itself.
    if (out.is_full() || is_whole()) return;
    // under a half: what the diagonal leaves of the overlap
    kxCollisionShadowpartArray<3> inside;
    x.crop_to_box(i, inside);
    for (const kxCollisionShadowpart& piece : inside) {
        if (out.is_full()) return;
        crop_by_triangle(piece, out);
    }
}

// ---- isometric footprints -------------------------------------------------------------------

void kxCollisionShadowpart::split_iso_box(const kxFixedIsoBox& f, kxCollisionShadowpartList& out) {
    // The footprint's top side runs from x to x + w and each side slants one left per one down, so
    // the bottom runs from x - h to x + w - h.
    const kxFixed x = f.top_left.x, y = f.top_left.y, w = f.size.x, h = f.size.y;
    // an empty footprint (iso boxes read from files may have no width) gives nothing
    if (w.value <= 0 || h.value <= 0) return;
    // When w >= h one row of height h suffices: a type 0 half on the left, the rectangle between
    // (absent when w == h) and a type 2 half on the right.
    if (w >= h) {
        if (w > h) out.add(kxCollisionShadowpart(kxFixedBox::from_edges(x, y, x + w - h, y + h), kxFixed::zero, -1));
        out.add(kxCollisionShadowpart(kxFixedBox::from_edges(x - h, y, x, y + h), kxFixed::zero, 0));
        out.add(kxCollisionShadowpart(kxFixedBox::from_edges(x + w - h, y, x + w, y + h), kxFixed::zero, 2));
        return;
    }
    // taller than wide: pairs of squares from the bottom row up
    kxFixed bottom = y + h;
    kxFixed left = x - h;
    // Each pass adds a w by w pair for one band w high, moving w right as it goes up, until under
    // w of height is left. E.g. x = y = 0, w = 2, h = 5: pairs on rows 3-5 and 1-3, then d = 1
    // gives halves (-1,0)-(0,1) and (1,0)-(2,1) around the whole (0,0)-(1,1).
    while ((bottom - w) >= y && !out.is_full()) {
        const kxFixed top = bottom - w;
        out.add(kxCollisionShadowpart(kxFixedBox::from_edges(left, top, left + w, bottom), kxFixed::zero, 0));
        out.add(kxCollisionShadowpart(kxFixedBox::from_edges(left + w, top, left + w + w, bottom), kxFixed::zero, 2));
        bottom = top;
        left += w;
    }
    // d is the height left above the last pair; zero means the bands filled h exactly.
    const kxFixed d = bottom - y;
    if (d.value <= 0) return;
    out.add(kxCollisionShadowpart(kxFixedBox::from_edges(x - d, y, x, y + d), kxFixed::zero, 0));
    out.add(kxCollisionShadowpart(kxFixedBox::from_edges(x, y, x + w - d, y + d), kxFixed::zero, -1));
    out.add(kxCollisionShadowpart(kxFixedBox::from_edges(x + w - d, y, x + w, y + d), kxFixed::zero, 2));
}

bool kxCollisionShadowpart::clip_iso_move_x(const kxFixedIsoBox& f, kxFixed& d) const {
    const kxFixed fy0 = f.top_left.y, fy1 = f.top_left.y + f.size.y;
    // Only overlapping y ranges can clip; true is returned just when d was changed.
    if (!(box.top_left.y < fy1 && fy0 < box.bottom_right.y)) return false;
    // For negative d the gap g is this part's right edge minus f's left side on the lowest shared
    // row; when g <= 0 and d is below it, d becomes g. E.g. right edge 10, f's left 14: g = -4
    // turns d = -6 into -4.
    if (d.is_negative()) {
        const kxFixed r = fixed_min(box.bottom_right.y, fy1);
        const kxFixed g = get_right_edge_position(r) - f.get_left_x_at(r);
        if (g.value <= 0 && d < g) {
            d = g;
            return true;
        }
        return false;
    }
    if (d.is_positive()) {
        // For positive d the gap is this part's left edge minus f's right side on the highest
        // shared row, and a g of zero or more that is smaller than d replaces d.
        const kxFixed r = fixed_max(fy0, box.top_left.y);
        const kxFixed g = get_edge_position(r) - f.get_right_x_at(r);
        if (g.value >= 0 && g < d) {
            d = g;
            return true;
        }
    }
    return false;
}

bool kxCollisionShadowpart::clip_iso_move_y(const kxFixedIsoBox& f, kxFixed& d) const {
    const kxFixed px0 = box.top_left.x, px1 = box.bottom_right.x;
    // The same pattern along y, needing overlapping x ranges, with the gap taken in a single
    // column.
    if (!(px0 < f.top_left.x + f.size.x && f.top_left.x < px1)) return false;
    if (d.is_negative()) {
        // The column is the x of f's anchor point 0 clamped into this part's x range, and the gap
        // runs from f's top to this part's bottom there.
        kxFixed c = f.get_anchor_point(0).x;
        c = fixed_min(c, px1);
        if (px0 > c) c = px0;
        const kxFixed g = get_bottom_edge_position(c) - f.get_top_y_at(c);
        if (g.value <= 0 && d < g) {
            d = g;
            return true;
        }
        return false;
    }
    if (d.is_positive()) {
        // For positive d the column comes from f's anchor point 8, clamped the same way, and the
        // gap runs from f's bottom to this part's top.
        kxFixed c = f.get_anchor_point(8).x;
        c = fixed_min(c, px1);
        if (px0 > c) c = px0;
        const kxFixed g = get_top_edge_position(c) - f.get_bottom_y_at(c);
        if (g.value >= 0 && g < d) {
            d = g;
            return true;
        }
    }
    return false;
}
