/*
 * Implements static-geometry edges. It gives ground movement and support lookup for bodies on
 * floors or under ceilings, movement clipping for two solvers, and build steps that merge
 * collinear pieces and link neighbours. Clipping goes through clip_y and clip_x. They pick a box
 * anchor point, read the edge's coordinate there with a bias toward the solid side, and pass the
 * gap to kxHitLine::clip_to_gap. Support lookup, ground movement, is_on_chain and the non-corner
 * clips read the neighbour pointers that link sets.
 */
#include "minigames/physics/kxHitEdge.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "render/kxSimpleBatcher.h"

namespace {

void print_point(const kxFixedVector2& p) { std::cout << "(" << p.x << ", " << p.y << ")"; }

}  // namespace

kxFixedBox kxHitEdge::get_box() const {
    return kxFixedBox(kxFixedVector2(fixed_min(a.x, b.x), fixed_min(a.y, b.y)), kxFixedVector2(fixed_max(a.x, b.x), fixed_max(a.y, b.y)));
}

void kxHitEdge::print() const {
    std::cout << "Edge(";
    print_point(a);
    std::cout << ", ";
    print_point(b);
    std::cout << ", length: " << length << ")" << std::endl;
}

kxFixedVector2 kxHitEdge::get_ground_movement(kxHitGroundStep& step) const {
    if (is_vertical()) {
        kxDataReport::print("Error kxHitEdge get_ground_movement: wrong type\n");
        step.next = nullptr;
        step.vertical_first = false;
        return kxFixedVector2();
    }
    const kxFixedVector2 p = step.box.get_anchor_point(is_ceiling() ? 1 : 7);
    return kxHitLine::ground_movement(a, b, length, p, get_low_neighbour(), get_high_neighbour(), step);
}

kxHitEdge* kxHitEdge::find_support(const kxFixedBox& box) {
    if (is_vertical()) {
        // A wall supports the box only while the box's vertical span strictly overlaps it.
        const bool inside = box.top().value < fixed_max(a.y, b.y).value && fixed_min(a.y, b.y).value < box.bottom().value;
        return inside ? this : nullptr;
    }
    const kxFixed low = get_low_x();
    const kxFixed high = get_high_x();
    kxHitEdge* n_low = get_low_neighbour();
    kxHitEdge* n_high = get_high_neighbour();
    // A centre past a joined end hands support to that neighbour, and between two neighbours this
    // edge supports the box whatever its extent. For example, with low 0, high 100 and both
    // neighbours, centre -5 gives the low neighbour and centre 50 gives this edge.
    const kxFixed centre = kxFixedBox::get_half_sum(box.left(), box.right());
    if (n_low) {
        if (centre.value < low.value) return n_low;
        if (!n_high) return box.left().value < high.value ? this : nullptr;
    }
    if (n_high) {
        if (centre.value > high.value) return n_high;
        if (n_low) return this;
    }
    // At a free end the box keeps support only while it still overlaps the span strictly. A box
    // ending at or before low, or starting at or after high, falls off.
    if (box.right().value <= low.value) return nullptr;
    if (n_high) return this;
    return box.left().value < high.value ? this : nullptr;
}

bool kxHitEdge::same_facing(const kxHitEdge& o) const {
    return (is_left_wall() && o.is_left_wall()) || (is_right_wall() && o.is_right_wall()) ||
           (is_floor() && o.is_floor()) || (is_ceiling() && o.is_ceiling());
}

bool kxHitEdge::is_on_chain(const kxHitEdge* other) const {
    if (!other) return false;
    // Each walk stops at an edge facing unlike other or on returning to this edge, so a closed
    // loop ends.
    if (other == this) return true;
    for (const kxHitEdge* e = previous; e && e != this && e->same_facing(*other); e = e->previous)
        if (e == other) return true;
    for (const kxHitEdge* e = next; e && e != this && e->same_facing(*other); e = e->next)
        if (e == other) return true;
    return false;
}

bool kxHitEdge::clip_y(const kxFixedBox& box, kxFixed& dy, bool corner) const {
    if (a.x == b.x) return false;
    const kxFixed low = get_low_x();
    const kxFixed high = get_high_x();
    // The box must overlap the x span strictly, and the move must head into the solid side: down
    // onto a floor, up into a ceiling.
    if (!(box.left().value < high.value && low.value < box.right().value)) return false;
    const bool floor = is_floor();
    if (floor ? dy.value <= 0 : dy.value >= 0) return false;
    kxFixedVector2 p;
    if (corner) {
        // left_corner means the edge's left end is nearer the approaching box side: higher on a
        // floor, lower on a ceiling. That corner meets the edge first, and its x is clamped into
        // the span so the lookup stays on the segment.
        const bool left_corner = a.y.value < b.y.value;
        p = box.get_anchor_point(floor ? (left_corner ? 6 : 8) : (left_corner ? 0 : 2));
        p.x = clamp_to(p.x, low, high);
    } else {
        p = box.get_anchor_point(floor ? 7 : 1);
        // past a joined end the neighbour tests
        if (p.x.value < low.value && get_low_neighbour()) return false;
        if (p.x.value > high.value && get_high_neighbour()) return false;
    }
    // The bias leans the looked-up y toward the solid side: larger for a floor, smaller for a
    // ceiling.
    const kxFixed y = y_at_x(p.x, floor ? 1 : -1);
    const int64_t gap = static_cast<int64_t>(y.value) - p.y.value;
    return kxHitLine::clip_to_gap(gap, dy, true);
}

bool kxHitEdge::clip_x(const kxFixedBox& box, kxFixed& dx, bool corner) const {
    if (a.y == b.y) return false;
    const kxFixed top = fixed_min(a.y, b.y);
    const kxFixed bottom = fixed_max(a.y, b.y);
    // The box must overlap the y span strictly and move into the solid side: leftward for an edge
    // running down, rightward for one running up.
    if (!(bottom.value > box.top().value && top.value < box.bottom().value)) return false;
    const bool downward = a.y.value < b.y.value;
    if (downward ? dx.value >= 0 : dx.value <= 0) return false;
    // A wall needs no lookup. The gap is measured from the box side facing the move to the wall's
    // x, with no tolerance.
    if (a.x == b.x) {
        const kxFixed side = dx.value < 0 ? box.left() : box.right();
        return kxHitLine::clip_to_gap(static_cast<int64_t>(a.x.value) - side.value, dx, false);
    }
    const bool floor = is_floor();
    kxFixedVector2 p;
    if (corner) {
        p = box.get_anchor_point(floor ? (dx.value < 0 ? 6 : 8) : (dx.value < 0 ? 0 : 2));
        p.y = clamp_to(p.y, top, bottom);
    } else if (floor) {
        if (bottom.value < box.bottom().value) return false;
        p = box.get_anchor_point(7);
    } else {
        if (top.value > box.top().value) return false;
        p = box.get_anchor_point(1);
    }
    const kxFixed x = x_at_y(p.y, dx.value < 0 ? -1 : 1);
    return kxHitLine::clip_to_gap(static_cast<int64_t>(x.value) - p.x.value, dx, true);
}

bool kxHitEdge::clip_move_y(const kxFixedBox& box, kxFixed& dy) const { return clip_y(box, dy, false); }
bool kxHitEdge::clip_move_x(const kxFixedBox& box, kxFixed& dx) const { return clip_x(box, dx, false); }
bool kxHitEdge::clip_move_y_corner(const kxFixedBox& box, kxFixed& dy) const { return clip_y(box, dy, true); }
bool kxHitEdge::clip_move_x_corner(const kxFixedBox& box, kxFixed& dx) const { return clip_x(box, dx, true); }

bool kxHitEdge::merge(kxHitEdge& o) {
    if (!same_facing(o) || passable != o.passable) return false;
    const bool after = b == o.a;   // other continues this edge at b
    const bool before = o.b == a;  // other leads into this edge at a
    if (!after && !before) return false;
    if (a.x != b.x) {
        const float s1 = (b.y.get_float() - a.y.get_float()) / (b.x.get_float() - a.x.get_float());
        const float s2 = (o.b.y.get_float() - o.a.y.get_float()) / (o.b.x.get_float() - o.a.x.get_float());
        if (std::fabs(s1 - s2) > 0.1f) return false;
    } else if (o.a.x != a.x) {
        return false;
    }
    // Neighbour pointers are left untouched, so links made before a merge stay on the collapsed
    // edge.
    if (after) set_end(o.b);
    else set_start(o.a);
    o.collapse();
    return true;
}

void kxHitEdge::link(kxHitEdge& o) {
    // Walls are never linked. Both joins are recorded when the two edges close a loop at both
    // ends.
    if (!((is_floor() && o.is_floor()) || (is_ceiling() && o.is_ceiling()))) return;
    if (o.b == a) {
        previous = &o;
        o.next = this;
    }
    if (b == o.a) {
        next = &o;
        o.previous = this;
    }
}

void kxHitEdge::draw_debug(kxSimpleBatcher& batcher, float tick_length) const {
    const kxVector2 p = a.get_vector2();
    const kxVector2 q = b.get_vector2();
    batcher.add_line(p, q, kxColor::white);
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A zero-length edge draws only its line, which keeps the normalisation from dividing by zero.
    if (len <= 0.0f) return;
    const kxVector2 mid((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
    // the right-hand side of travel with y down
    const kxVector2 tip(mid.x - dy / len * tick_length, mid.y + dx / len * tick_length);
    batcher.add_line(mid, tip, kxColor::white);
}
