/*
 * Implements a cable that bodies hang from by their top-centre (anchor 1). It keeps a fixed array
 * of attached handles, clips x and y moves against the segment, and gets ground movement through
 * kxHitLine. Its build steps merge or link cables that meet end to start. merge and link set
 * previous/next on both cables, so the chain reads the same from either end.
 */
#include "minigames/physics/kxHitCable.h"

#include <iostream>

#include "foundation/kxColor.h"
#include "foundation/kxVector2.h"
#include "render/kxSimpleBatcher.h"

void kxHitCable::add_attached(int handle) {
    if (attached_count >= MAX_ATTACHED) return;
    for (int i = 0; i < attached_count; ++i)
        if (attached[i] == handle) return;
    attached[attached_count++] = handle;
}

void kxHitCable::remove_attached(int handle) {
    for (int i = 0; i < attached_count; ++i) {
        if (attached[i] != handle) continue;
        // Later handles shift down one place so the list stays packed and in order. add_attached
        // refuses duplicates, so removing the first match is enough.
        for (int j = i + 1; j < attached_count; ++j) attached[j - 1] = attached[j];
        --attached_count;
        return;
    }
}

kxFixedBox kxHitCable::get_box() const {
    return kxFixedBox(kxFixedVector2(fixed_min(a.x, b.x), fixed_min(a.y, b.y)), kxFixedVector2(fixed_max(a.x, b.x), fixed_max(a.y, b.y)));
}

kxFixed kxHitCable::get_slope() const {
    if (a.x == b.x) return kxFixed();
    return (b.y - a.y) / (b.x - a.x);
}

void kxHitCable::print() const {
    std::cout << "cable: (" << a.x << ", " << a.y << "), (" << b.x << ", " << b.y << ")" << std::endl;
}

bool kxHitCable::covers_x(const kxFixedBox& box) const {
    const kxFixed x = box.get_anchor_point(1).x;
    return a.x.value <= x.value && x.value <= b.x.value;
}

bool kxHitCable::clip_move_y(const kxFixedBox& box, kxFixed& dy) const {
    if (dy.value == 0 || !covers_x(box)) return false;
    const kxFixedVector2 p = box.get_anchor_point(1);
    const int64_t top = p.y.value;
    const int64_t new_top = top + dy.value;
    const int64_t low = fixed_min(a.y, b.y).value;
    const int64_t high = fixed_max(a.y, b.y).value;
    // For a downward move, the swept span [top, new_top] must reach the cable's y range. The
    // cable's y under the top-centre, biased toward larger y, must also lie ahead within the move.
    // For example, top 100, dy 50 and a cable at 130 give gap 30, so dy becomes 30.
    if (dy.value > 0) {
        if (new_top < low || high < top) return false;
        const int64_t gap = static_cast<int64_t>(y_at_x(p.x, 1).value) - top;
        // A gap equal to dy means the move just reaches the cable, so it is left whole; a negative
        // gap means the top-centre is already below it.
        if (gap < 0 || gap >= dy.value) return false;
        dy = kxFixed::from_raw(static_cast<int32_t>(gap));
        return true;
    }
    // An upward move mirrors this with bias -1 and reversed comparisons.
    if (new_top > high || low > top) return false;
    const int64_t gap = static_cast<int64_t>(y_at_x(p.x, -1).value) - top;
    if (gap > 0 || gap <= dy.value) return false;
    dy = kxFixed::from_raw(static_cast<int32_t>(gap));
    return true;
}

bool kxHitCable::clip_move_x(const kxFixedBox& box, kxFixed& dx) const {
    if (dx.value == 0) return false;
    const kxFixedVector2 p = box.get_anchor_point(1);
    // A level cable stops x moves only for a top-centre at exactly its height. Inside the span the
    // move is zeroed; outside it, the move is cut at the nearer end.
    if (!is_sloped()) {
        if (p.y != a.y) return false;
        if (a.x.value <= p.x.value && p.x.value <= b.x.value) {
            dx.set_zero();
            return true;
        }
        int64_t gap;
        if (dx.value > 0 && p.x.value < a.x.value) gap = static_cast<int64_t>(a.x.value) - p.x.value;
        else if (dx.value < 0 && p.x.value > b.x.value) gap = static_cast<int64_t>(b.x.value) - p.x.value;
        else return false;
        // Moves that stop short of the end, or exactly reach it, are left as they are.
        if (dx.value > 0 ? dx.value <= gap : dx.value >= gap) return false;
        dx = kxFixed::from_raw(static_cast<int32_t>(gap));
        return true;
    }
    // A sloped cable needs the top-centre's y within its y range and the swept x range meeting
    // [a.x, b.x]. The gap runs to the cable's unbiased x at that y.
    if (p.y.value < fixed_min(a.y, b.y).value || p.y.value > fixed_max(a.y, b.y).value) return false;
    const int64_t from = p.x.value;
    const int64_t to = from + dx.value;
    const int64_t lo = from < to ? from : to;
    const int64_t hi = from < to ? to : from;
    if (hi < a.x.value || lo > b.x.value) return false;
    const int64_t gap = static_cast<int64_t>(x_at_y(p.y, 0).value) - from;
    if (dx.value > 0 ? (gap < 0 || dx.value <= gap) : (gap > 0 || dx.value >= gap)) return false;
    dx = kxFixed::from_raw(static_cast<int32_t>(gap));
    return true;
}

kxFixedVector2 kxHitCable::get_ground_movement(kxHitGroundStep& step) const {
    if (a.x == b.x) {
        step.next = nullptr;
        step.vertical_first = false;
        return kxFixedVector2();
    }
    const kxFixedVector2 p = step.box.get_anchor_point(1);
    return kxHitLine::ground_movement(a, b, get_length(), p, previous, next, step);
}

bool kxHitCable::merge(kxHitCable& o) {
    const bool before = o.b == a;
    const bool after = b == o.a;
    if (!before && !after) return false;
    if ((get_slope() - o.get_slope()).get_abs().value >= 10) return false;
    // The outer neighbour's link back is cleared, not redirected to this cable.
    if (before) {
        a = o.a;
        previous = o.previous;
        if (o.previous) o.previous->next = nullptr;
    } else {
        b = o.b;
        next = o.next;
        if (o.next) o.next->previous = nullptr;
    }
    // other is left degenerate (a == b).
    o.collapse();
    return true;
}

int kxHitCable::link(kxHitCable& o) {
    // When other meets both ends, only the join at a is recorded.
    if (o.b == a) {
        previous = &o;
        o.next = this;
        return -1;
    }
    if (b == o.a) {
        next = &o;
        o.previous = this;
        return 1;
    }
    return 0;
}

void kxHitCable::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    if (!overlaps(view)) return;
    batcher.add_line(a.get_vector2(), b.get_vector2(), kxColor::blue);
}
