// A directed segment of a room's static geometry. Its solid side is on the right-hand side of
// travel (y down): x1 < x2 a floor, x1 > x2 a ceiling, x1 = x2 running down a left wall, running
// up a right wall. Floors and ceilings that join end to start are linked as neighbours.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/physics/kxHitLine.h"
#include "minigames/physics/kxHitObject.h"

class kxSimpleBatcher;

class kxHitEdge : public kxHitObject {
public:
    kxFixedVector2 a;
    kxFixedVector2 b;
    kxFixed length;
    kxHitEdge* previous = nullptr;  // joined at a
    kxHitEdge* next = nullptr;      // joined at b
    unsigned char passable = 0;

    kxHitEdge() : kxHitObject(TYPE_EDGE) {}
    kxHitEdge(const kxFixedVector2& start, const kxFixedVector2& end) : kxHitObject(TYPE_EDGE) { set(start, end); }

    // Keeps the neighbours.
    void set(const kxFixedVector2& start, const kxFixedVector2& end) {
        a = start;
        b = end;
        update_length();
    }
    void set_start(const kxFixedVector2& p) {
        a = p;
        update_length();
    }
    void set_end(const kxFixedVector2& p) {
        b = p;
        update_length();
    }
    const kxFixedVector2& get_start() const { return a; }
    const kxFixedVector2& get_end() const { return b; }
    kxFixed get_length() const { return length; }
    bool is_degenerate() const { return a == b; }
    void collapse() { set_start(b); }
    void move_x(kxFixed dx) {
        a.x += dx;
        b.x += dx;
    }
    void move_y(kxFixed dy) {
        a.y += dy;
        b.y += dy;
    }
    void move(const kxFixedVector2& d) {
        a += d;
        b += d;
    }
    kxFixedBox get_box() const;
    // Strict: touching the bounding box does not count. Inline and without building the box:
    // the solver runs it over every edge of a room for each moving body.
    bool overlaps(const kxFixedBox& box) const {
        const bool a_left = a.x.value < b.x.value, a_top = a.y.value < b.y.value;
        const int32_t left = a_left ? a.x.value : b.x.value, right = a_left ? b.x.value : a.x.value;
        if (!(left < box.bottom_right.x.value && box.top_left.x.value < right)) return false;
        const int32_t top = a_top ? a.y.value : b.y.value, bottom = a_top ? b.y.value : a.y.value;
        return top < box.bottom_right.y.value && box.top_left.y.value < bottom;
    }

    bool is_floor() const { return a.x.value < b.x.value; }
    bool is_ceiling() const { return a.x.value > b.x.value; }
    bool is_left_wall() const { return a.x == b.x && a.y.value < b.y.value; }
    bool is_right_wall() const { return a.x == b.x && a.y.value > b.y.value; }
    bool is_vertical() const { return a.x == b.x && a.y != b.y; }
    bool is_horizontal() const { return a.y == b.y; }
    bool is_passable() const { return passable != 0; }
    void set_passable(bool on) { passable = on ? 1 : 0; }
    kxHitEdge* get_previous() const { return previous; }
    kxHitEdge* get_next() const { return next; }
    void set_previous(kxHitEdge* e) { previous = e; }
    void set_next(kxHitEdge* e) { next = e; }
    // The neighbours at the low-x and the high-x end.
    kxHitEdge* get_low_neighbour() const { return is_floor() ? previous : next; }
    kxHitEdge* get_high_neighbour() const { return is_floor() ? next : previous; }
    kxFixed get_low_x() const { return a.x.value < b.x.value ? a.x : b.x; }
    kxFixed get_high_x() const { return a.x.value < b.x.value ? b.x : a.x; }

    // "Edge((x, y), (x, y), length: l)"
    void print() const;

    kxFixed y_at_x(kxFixed x, int bias) const { return kxHitLine::y_at_x(a, b, x, bias); }
    kxFixed x_at_y(kxFixed y, int bias) const { return kxHitLine::x_at_y(a, b, y, bias); }
    kxFixed along_to_horizontal(kxFixed d) const { return kxHitLine::along_to_horizontal(a, b, length, d); }
    kxFixed horizontal_to_along(kxFixed d) const { return kxHitLine::horizontal_to_along(a, b, length, d); }

    // Moves a body's support point (bottom-centre on a floor, top-centre on a ceiling) along
    // the edge by step.r; a wall reports and gives no movement.
    kxFixedVector2 get_ground_movement(kxHitGroundStep& step) const;
    // The edge that supports the box now: this, a neighbour, or none.
    kxHitEdge* find_support(const kxFixedBox& box);
    bool same_facing(const kxHitEdge& other) const;
    // other is this edge or lies along previous or next links of edges facing as other does.
    bool is_on_chain(const kxHitEdge* other) const;

    // Collision tests of the main solver: true when the edge stops the box, the movement cut.
    bool clip_move_y(const kxFixedBox& box, kxFixed& dy) const;
    bool clip_move_x(const kxFixedBox& box, kxFixed& dx) const;
    // The second solver's tests: a box corner instead of a centre and no neighbour rule.
    bool clip_move_y_corner(const kxFixedBox& box, kxFixed& dy) const;
    bool clip_move_x_corner(const kxFixedBox& box, kxFixed& dx) const;

    // Building
    bool is_reverse_of(const kxHitEdge& other) const {
        return !passable && !other.passable && other.a == b && other.b == a;
    }
    // Takes other into this edge when they face alike, join and line up; other collapses.
    bool merge(kxHitEdge& other);
    // Neighbours between two floors or two ceilings joined end to start.
    void link(kxHitEdge& other);

    // A white line with a tick of tick_length from its middle toward the solid side.
    void draw_debug(kxSimpleBatcher& batcher, float tick_length) const;

private:
    void update_length() { length = kxHitLine::get_length(a, b); }
    bool clip_y(const kxFixedBox& box, kxFixed& dy, bool corner) const;
    bool clip_x(const kxFixedBox& box, kxFixed& dx, bool corner) const;
};
