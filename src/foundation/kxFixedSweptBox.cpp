/*
 * Tests what a box sweeping in a straight line runs into. set_boxes orders the end boxes by top
 * and caches their union. The static side-line helpers give the x of the band's left and right
 * edges at a row, and the swept cube reuses them. Both collision tests go from cheap to exact:
 * bounds first, then the end boxes, then the side lines. The side lines are only reached when the
 * end tops differ in both x and y.
 */
#include "foundation/kxFixedSweptBox.h"

#include "foundation/kxFixedLine.h"

void kxFixedSweptBox::set_boxes(const kxFixedBox& a, const kxFixedBox& b) {
    // Strict less-than keeps a as upper on equal tops. The side-line helpers expect upper to have
    // the smaller top.
    if (b.top_left.y.value < a.top_left.y.value) {
        upper_box = b;
        lower_box = a;
    } else {
        upper_box = a;
        lower_box = b;
    }
    bounds = kxFixedBox::get_union(upper_box, lower_box);
}

kxFixed kxFixedSweptBox::get_left_x_at(const kxFixedBox& upper, const kxFixedBox& lower, kxFixed y) {
    if (upper.top_left.x == lower.top_left.x) return upper.top_left.x;
    // upper box further left: the side joins the bottom-left corners, else the top-left ones
    const int anchor = upper.top_left.x.value < lower.top_left.x.value ? 6 : 0;
    return kxFixedLine(upper.get_anchor_point(anchor), lower.get_anchor_point(anchor)).get_x_at(y);
}

kxFixed kxFixedSweptBox::get_right_x_at(const kxFixedBox& upper, const kxFixedBox& lower, kxFixed y) {
    if (upper.top_left.x == lower.top_left.x)
        return upper.bottom_right.x.value > lower.bottom_right.x.value ? upper.bottom_right.x : lower.bottom_right.x;
    // upper box further left: the side joins the top-right corners, else the bottom-right ones
    const int anchor = upper.top_left.x.value < lower.top_left.x.value ? 2 : 8;
    return kxFixedLine(upper.get_anchor_point(anchor), lower.get_anchor_point(anchor)).get_x_at(y);
}

bool kxFixedSweptBox::collides_box(const kxFixedBox& box) const {
    if (!box.collides(bounds)) return false;
    // When the tops share a row or a column, the sweep follows an axis and the bounds alone are
    // taken as the region, so no side line is built.
    if (upper_box.top_left.y == lower_box.top_left.y || upper_box.top_left.x == lower_box.top_left.x) return true;
    if (box.collides(upper_box) || box.collides(lower_box)) return true;
    // With the upper box at or right of the lower one, the band leans the other way, so the tested
    // corners swap. Anchor 8 is checked against the left side and anchor 0 against the right;
    // otherwise 2 and 6.
    const bool upper_right = upper_box.top_left.x.value >= lower_box.top_left.x.value;
    // the box's near corners must lie strictly inside both side lines
    const kxFixedVector2 p = box.get_anchor_point(upper_right ? 8 : 2);
    if (get_left_x_at(p.y).value >= p.x.value) return false;
    const kxFixedVector2 q = box.get_anchor_point(upper_right ? 0 : 6);
    if (q.x.value >= get_right_x_at(q.y).value) return false;
    return true;
}

bool kxFixedSweptBox::collides_segment(const kxFixedVector2& a, const kxFixedVector2& b) const {
    const kxFixedVector2 ends[2] = {a, b};
    if (!collides_box(kxFixedBox::create_bounds(ends, 2))) return false;
    const kxFixedLine segment(a, b);
    if (upper_box.top_left.y == lower_box.top_left.y || upper_box.top_left.x == lower_box.top_left.x)
        return segment.collides_box(bounds);
    if (segment.collides_box(upper_box) || segment.collides_box(lower_box)) return true;
    // An end strictly inside the band, in both y and x, catches a segment lying wholly between the
    // side lines without touching an end box or crossing a side.
    for (const kxFixedVector2& p : ends) {
        if (bounds.top_left.y.value < p.y.value && p.y.value < bounds.bottom_right.y.value &&
            get_left_x_at(p.y).value < p.x.value && p.x.value < get_right_x_at(p.y).value)
            return true;
    }
    const bool upper_left = upper_box.top_left.x.value < lower_box.top_left.x.value;
    const int d = upper_left ? 6 : 0;
    if (kxFixedLine(upper_box.get_anchor_point(d), lower_box.get_anchor_point(d)).intersects(segment)) return true;
    const int e = upper_left ? 2 : 8;
    return kxFixedLine(upper_box.get_anchor_point(e), lower_box.get_anchor_point(e)).intersects(segment);
}
