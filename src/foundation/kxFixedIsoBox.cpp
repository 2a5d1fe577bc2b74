/*
 * Fixed-point geometry of the isometric parallelogram: building it from a box, a 3x3 anchor grid,
 * bounding and part boxes, collision and overlap measures, a walk along the perimeter, and
 * clipping the outline to a box. Each slanted side keeps u = x + y constant, so in (u, y) the
 * shape is the rectangle [x + y, x + w + y] by [y, y + h]; iso-box tests reduce to rectangle
 * overlaps there. Overlap with an axis-aligned box takes the bounding-box intersection and
 * subtracts the two corner pieces that get_cut_area measures.
 */
#include "foundation/kxFixedIsoBox.h"

#include <cstdio>
#include <ostream>

#include "foundation/kxFixedLine.h"

namespace {

// Integer halving of the raw value, truncating toward zero; anchors and placement both use it, so
// their halves match.
inline kxFixed half(kxFixed a) { return kxFixed::from_raw(a.value / 2); }

// Area of the part of s cut off by a slanted side, given the cut's width p at the row where it
// is widest; the width falls by one unit per unit of height. Rows where the side lies beyond
// s's far edge lose the whole width of s.
kxFixed get_cut_area(kxFixed p, const kxFixedBox& s) {
    if (p.value <= 0) return kxFixed::zero;
    const kxFixed width = s.get_width();
    kxFixed height = s.get_height();
    kxFixed area = kxFixed::zero;
    // Rows where the cut spans all of s lose the full width; below them the cut enters at p =
    // width and narrows. Example: width 4, height 3, p 6 gives 2 full rows (8), then one row with
    // p 4 and q 3 adding 0.5 + 3, total 11.5.
    if (p.value > width.value) {
        const kxFixed full = fixed_min(p - width, height);
        area += width * full;
        height -= full;
        if (height.value <= 0) return area;
        p = width;
    }
    const kxFixed q = p - height;  // the cut's width at the other end
    // A positive q means the cut is still open at the far row: a triangle with legs of the height
    // plus a q-wide strip. Otherwise it closes inside s as a triangle with legs p.
    if (q.value > 0) {
        area += half((p - q) * (p - q));
        area += q * height;
    } else {
        area += half(p * p);
    }
    return area;
}

const char* const k_outline_by_zero = "Error kxFixedIsoBox::get_outline_point():, divide by zero.\n";

}  // namespace

// Example: a box 10 wide and 4 tall gives h 4, w 6 and top-left x moved right by 4, so the
// bottom-left and top-right corners land on the box's. A box taller than wide gives a negative w.
void kxFixedIsoBox::set_from_box(const kxFixedBox& box) {
    size.y = box.get_height();
    size.x = box.get_width() - size.y;
    top_left.x = box.top_left.x + size.y;
    top_left.y = box.top_left.y;
}

kxFixedVector2 kxFixedIsoBox::get_anchor_point(int anchor) const {
    // Negative anchors become large unsigned values and so clamp to 8. The column picks a point on
    // the top edge; the row moves down by 0, h/2 or h and left by the same, staying parallel to
    // the sides. Example: code 4 with x 10, y 0, w 6, h 4 gives (11, 2).
    const unsigned code = static_cast<unsigned>(anchor) > 8 ? 8u : static_cast<unsigned>(anchor);
    const kxFixed x = top_left.x, y = top_left.y, w = size.x, h = size.y;
    kxFixed px;
    switch (code % 3) {
        case 0: px = x; break;
        case 1: px = x + half(w); break;
        default: px = x + w; break;
    }
    switch (code / 3) {
        case 0: return kxFixedVector2(px, y);
        case 1: return kxFixedVector2(px - half(h), y + half(h));
        default: return kxFixedVector2(px - h, y + h);
    }
}

// For codes 0..8 this inverts get_anchor_point: x is set for the column, then the row adds back
// the same half(h) or h.
void kxFixedIsoBox::set_anchored_position(const kxFixedVector2& point, int anchor) {
    const unsigned code = static_cast<unsigned>(anchor);
    const kxFixed w = size.x, h = size.y;
    if (code > 8) {
        // placed as code 8 along x; y stays
        top_left.x = point.x - w;
        return;
    }
    switch (code % 3) {
        case 0: top_left.x = point.x; break;
        case 1: top_left.x = point.x - half(w); break;
        default: top_left.x = point.x - w; break;
    }
    switch (code / 3) {
        case 0: top_left.y = point.y; break;
        case 1:
            top_left.y = point.y - half(h);
            top_left.x += half(h);
            break;
        default:
            top_left.y = point.y - h;
            top_left.x += h;
            break;
    }
}

kxFixedBox kxFixedIsoBox::get_box() const {
    const kxFixedVector2 points[2] = {get_anchor_point(2), kxFixedVector2(top_left.x - size.y, top_left.y + size.y)};
    return kxFixedBox::create_bounds(points, 2);
}

// The left, middle and right boxes split the bounding box by x at the top-left and bottom-right
// corners: left triangle, the w - h wide rectangle, right triangle.
kxFixedBox kxFixedIsoBox::get_left_triangle_box() const {
    return kxFixedBox(kxFixedVector2(top_left.x - size.y, top_left.y), kxFixedVector2(top_left.x, top_left.y + size.y));
}

kxFixedBox kxFixedIsoBox::get_middle_box() const {
    return kxFixedBox(top_left, kxFixedVector2(top_left.x + size.x - size.y, top_left.y + size.y));
}

kxFixedBox kxFixedIsoBox::get_right_triangle_box() const {
    return kxFixedBox(kxFixedVector2(top_left.x + size.x - size.y, top_left.y),
                      kxFixedVector2(top_left.x + size.x, top_left.y + size.y));
}

bool kxFixedIsoBox::collides_box(const kxFixedBox& box) const {
    const kxFixed x = top_left.x, y = top_left.y, w = size.x, h = size.y;
    // Strict tests, so shapes that only touch don't collide.
    if (!((y + h).value > box.top_left.y.value && y.value < box.bottom_right.y.value)) return false;
    if (!(box.bottom_right.x.value > (x - h).value && box.top_left.x.value < (x + w).value)) return false;
    // the box's right edge right of the left side at its bottom row, its left edge left of the
    // right side at its top row
    return box.bottom_right.x.value > (x + y - box.bottom_right.y).value &&
           box.top_left.x.value < (x + w + y - box.top_left.y).value;
}

bool kxFixedIsoBox::collides_iso_box(const kxFixedIsoBox& o) const {
    // strict overlap of the y ranges and of the sheared ranges u = x + y
    return (top_left.y + size.y).value > o.top_left.y.value && top_left.y.value < (o.top_left.y + o.size.y).value &&
           (o.top_left.x + o.size.x + o.top_left.y).value > (top_left.x + top_left.y).value &&
           (o.top_left.x + o.top_left.y).value < (top_left.x + size.x + top_left.y).value;
}

bool kxFixedIsoBox::contains(const kxFixedVector2& p) const {
    if (!(top_left.y.value <= p.y.value && p.y.value <= (top_left.y + size.y).value)) return false;
    return get_left_x_at(p.y).value <= p.x.value && p.x.value <= get_right_x_at(p.y).value;
}

int kxFixedIsoBox::get_line_collisions(const kxFixedVector2& a, const kxFixedVector2& b, kxFixedVector2* out) const {
    // out must hold two points. A corner crossing is found by both edges meeting there; the repeat
    // of out[0] is skipped so it counts once.
    const kxFixedLine segment(a, b);
    const kxFixedVector2 a0 = get_anchor_point(0), a2 = get_anchor_point(2);
    const kxFixedVector2 a6 = get_anchor_point(6), a8 = get_anchor_point(8);
    const kxFixedLine edges[4] = {kxFixedLine(a0, a2), kxFixedLine(a6, a8), kxFixedLine(a0, a6), kxFixedLine(a8, a2)};
    int found = 0;
    for (const kxFixedLine& edge : edges) {
        kxFixedVector2 p;
        if (!edge.get_intersection(segment, p)) continue;
        if (found == 0) {
            out[0] = p;
            found = 1;
        } else if (p != out[0]) {
            out[1] = p;
            return 2;
        }
    }
    return found;
}

kxFixed kxFixedIsoBox::get_overlap_area_box(const kxFixedBox& box) const {
    const kxFixedBox bounds = get_box();
    if (!box.collides(bounds)) return kxFixed::zero;
    const kxFixedBox s = kxFixedBox::get_intersection(box, bounds);
    const kxFixed x = top_left.x, y = top_left.y, w = size.x;
    kxFixed area = s.get_area();
    // left of the left side: widest at the top row
    area -= get_cut_area(x + y - s.top_left.y - s.top_left.x, s);
    // right of the right side: widest at the bottom row
    area -= get_cut_area(s.bottom_right.x - (x + w + y - s.bottom_right.y), s);
    // Example: x 4, y 0, w 4, h 4 against its own bounding box 0..8 by 0..4: 32 minus two cuts
    // with p 4 (8 each) gives 16, which is w * h.
    return area;
}

kxFixed kxFixedIsoBox::get_overlap_area_iso_box(const kxFixedIsoBox& o) const {
    // Shearing into u keeps area, so the overlap is the y overlap times the u overlap.
    const kxFixed dy = fixed_min(top_left.y + size.y, o.top_left.y + o.size.y) - fixed_max(top_left.y, o.top_left.y);
    if (dy.value <= 0) return kxFixed::zero;
    const kxFixed du = fixed_min(top_left.x + size.x + top_left.y, o.top_left.x + o.size.x + o.top_left.y) -
                       fixed_max(top_left.x + top_left.y, o.top_left.x + o.top_left.y);
    if (du.value <= 0) return kxFixed::zero;
    return du * dy;
}

kxFixedVector2 kxFixedIsoBox::get_outline_point(kxFixed t) const {
    const kxFixed w = size.x, h = size.y;
    const kxFixedVector2 a0 = get_anchor_point(0), a2 = get_anchor_point(2), a8 = get_anchor_point(8);
    // s is a slanted side's length, h times the square root of 2; d is t scaled to the perimeter
    // and picks one of four pieces in turn.
    const kxFixed s = a2.get_distance(a8);
    const kxFixed perimeter = kxFixed::from_int(2) * (w + s);
    const kxFixed d = t * perimeter;

    // fraction of a slanted side; a flat box has no side to walk
    auto side_fraction = [&](kxFixed along) {
        if (s.value == 0) return kxFixed::divide_by_zero(k_outline_by_zero, 0);
        return along / s;
    };
    // distance along a horizontal edge; a box of no width has none
    auto edge_distance = [&](kxFixed along) {
        if (w.value == 0) return kxFixed::divide_by_zero(k_outline_by_zero, 0);
        // Multiplying and dividing by w gives the distance back, but reports when w is zero.
        return along.get_mul_div(w, w);
    };

    if (d.value < s.value) {
        const kxFixed f = side_fraction(d);
        return kxFixedVector2(a2.x - f * h, a2.y + f * h);
    }
    if (d.value < (s + w).value) return kxFixedVector2(top_left.x - h + edge_distance(d - s), top_left.y + h);
    if (d.value < (s + s + w).value) {
        const kxFixed f = side_fraction(d - s - w);
        return kxFixedVector2(a0.x - f * h, a0.y + f * h);
    }
    return kxFixedVector2(top_left.x + edge_distance(d - s - s - w), top_left.y);
}

void kxFixedIsoBox::get_outline_in_box(const kxFixedBox& box, kxFixedVector2* first, int& first_count,
                                       kxFixedVector2* second, int& second_count) const {
    // Counts start at zero so every early return means no polygon; first and second need room for
    // 4 points each.
    first_count = 0;
    second_count = 0;
    if (!collides_box(box)) return;
    // The whole shape inside gives the full parallelogram: top-left, bottom-left, bottom-right,
    // top-right.
    if (box.contains_box(get_box())) {
        first[0] = get_anchor_point(0);
        first[1] = get_anchor_point(6);
        first[2] = get_anchor_point(8);
        first[3] = get_anchor_point(2);
        first_count = 4;
        return;
    }

    // cut to the box's rows
    kxFixedIsoBox cut = *this;
    if (top_left.y.value < box.top_left.y.value) {
        cut.top_left.y = box.top_left.y;
        // Lowering the top row moves its left end left along the side by the same amount, to the
        // left side's x at the box's top row.
        cut.top_left.x = top_left.x + top_left.y - box.top_left.y;
        cut.size.y = size.y - (box.top_left.y - top_left.y);
    }
    const kxFixed bottom = top_left.y + size.y;
    if (box.bottom_right.y.value < bottom.value) cut.size.y -= bottom - box.bottom_right.y;
    const kxFixed tx = cut.top_left.x, ty = cut.top_left.y, tw = cut.size.x, th = cut.size.y;

    // x positions where the clipped outline can bend, ascending and without duplicates
    kxFixed positions[8];
    int position_count = 0;
    auto add_position = [&](kxFixed x) {
        for (int i = 0; i < position_count; ++i)
            if (positions[i] == x) return;
        int i = position_count++;
        for (; i > 0 && positions[i - 1].value > x.value; --i) positions[i] = positions[i - 1];
        positions[i] = x;
    };
    // At most four positions: the clipped shape's left and right extremes limited to the box, and
    // the top-left and bottom-right corners when strictly inside the box's columns.
    add_position(fixed_max(tx - th, box.top_left.x));
    add_position(fixed_min(tx + tw, box.bottom_right.x));
    const kxFixed corner_left = tx;
    const kxFixed corner_right = tx + tw - th;
    if (box.top_left.x.value < corner_left.value && corner_left.value < box.bottom_right.x.value) add_position(corner_left);
    if (box.top_left.x.value < corner_right.value && corner_right.value < box.bottom_right.x.value)
        add_position(corner_right);

    kxFixedVector2 upper[8], lower[8];
    int row_count = 0;
    for (int i = 0; i < position_count; ++i) {
        const kxFixed x = positions[i];
        // k and l are the clipped shape's top and bottom at x; left of the top-left corner the top
        // follows the left side, right of the bottom-right corner the bottom follows the right
        // side.
        const kxFixed k = x.value < tx.value ? ty + tx - x : ty;
        const kxFixed l = x.value > corner_right.value ? ty + (tx + tw) - x : ty + th;
        // Ends included, so that a tip lying on the box's top or bottom row stays a corner.
        if (l.value >= box.top_left.y.value && k.value <= box.bottom_right.y.value) {
            upper[row_count] = kxFixedVector2(x, fixed_max(k, box.top_left.y));
            lower[row_count] = kxFixedVector2(x, fixed_min(l, box.bottom_right.y));
            ++row_count;
        }
    }
    if (row_count == 0) return;

    // lower points left to right, then upper points right to left
    kxFixedVector2 polygon[8];
    int n = 0;
    // A tip where upper and lower meet would appear twice and is kept once.
    auto add_point = [&](const kxFixedVector2& p) {
        if (n >= 8) return;
        for (int i = 0; i < n; ++i)
            if (polygon[i] == p) return;
        polygon[n++] = p;
    };
    for (int i = 0; i < row_count; ++i) add_point(lower[i]);
    for (int i = row_count - 1; i >= 0; --i) add_point(upper[i]);

    // Drop points on a straight line with their neighbours. Point 0 is looked at last, and a
    // removal does not send the loop back.
    if (n > 4) {
        for (int i = 1; i <= n; ++i) {
            const int at = i % n;
            const kxFixedVector2 d1 = polygon[at] - polygon[i - 1];
            const kxFixedVector2 d2 = polygon[(i + 1) % n] - polygon[at];
            bool straight;
            // Slopes are compared in fixed point, so ones that round alike count as straight.
            if (d1.x.value == 0 || d2.x.value == 0)
                straight = d1.x.value == 0 && d2.x.value == 0;
            else
                straight = d1.y / d1.x == d2.y / d2.x;
            if (straight) {
                for (int j = at; j + 1 < n; ++j) polygon[j] = polygon[j + 1];
                --n;
            }
        }
    }

    if (n < 3) return;
    if (n <= 4) {
        for (int i = 0; i < n; ++i) first[i] = polygon[i];
        first_count = n;
        return;
    }
    if (n > 6) {
        fputs("more than 6 points!\n", stdout);
        return;
    }
    // Five or six points split along the diagonal from point 0 to point 3: first takes 0..3,
    // second the triangle 4, 0, 3 or the quad 5, 0, 3, 4.
    for (int i = 0; i < 4; ++i) first[i] = polygon[i];
    first_count = 4;
    if (n == 5) {
        second[0] = polygon[4];
        second[1] = polygon[0];
        second[2] = polygon[3];
        second_count = 3;
    } else {
        second[0] = polygon[5];
        second[1] = polygon[0];
        second[2] = polygon[3];
        second[3] = polygon[4];
        second_count = 4;
    }
}

std::ostream& operator<<(std::ostream& out, const kxFixedIsoBox& box) {
    return out << "top_left: (" << box.top_left.x << ", " << box.top_left.y << "), size: (" << box.size.x << ", "
               << box.size.y << ")";
}
