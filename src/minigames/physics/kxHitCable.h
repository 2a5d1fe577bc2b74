// A rope a body hangs from by its top-centre, running left to right (a.x < b.x). It keeps the
// handles of the bodies hanging on it and its neighbours at both ends.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/physics/kxHitLine.h"
#include "minigames/physics/kxHitObject.h"

class kxSimpleBatcher;

class kxHitCable : public kxHitObject {
public:
    static constexpr int MAX_ATTACHED = 8;

    int attached[MAX_ATTACHED] = {};
    int attached_count = 0;
    kxHitCable* previous = nullptr;  // joined at a
    kxHitCable* next = nullptr;      // joined at b
    kxFixedVector2 a;
    kxFixedVector2 b;

    kxHitCable() : kxHitObject(TYPE_CABLE) {}
    kxHitCable(const kxFixedVector2& start, const kxFixedVector2& end) : kxHitObject(TYPE_CABLE), a(start), b(end) {}

    // A handle already listed, or a ninth, changes nothing.
    void add_attached(int handle);
    void remove_attached(int handle);
    int get_attached_count() const { return attached_count; }

    void set(const kxFixedVector2& start, const kxFixedVector2& end) {
        a = start;
        b = end;
    }
    void set_start(const kxFixedVector2& p) { a = p; }
    void set_end(const kxFixedVector2& p) { b = p; }
    const kxFixedVector2& get_start() const { return a; }
    const kxFixedVector2& get_end() const { return b; }
    bool is_degenerate() const { return a == b; }
    void collapse() { a = b; }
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
    bool overlaps(const kxFixedBox& box) const { return get_box().collides(box); }
    kxHitCable* get_previous() const { return previous; }
    kxHitCable* get_next() const { return next; }

    // (b.y - a.y) / (b.x - a.x); an upright cable gives 0.
    kxFixed get_slope() const;
    bool is_sloped() const { return a.y != b.y; }
    kxFixed get_length() const { return kxHitLine::get_length(a, b); }

    // "cable: (x, y), (x, y)"
    void print() const;

    kxFixed y_at_x(kxFixed x, int bias) const { return kxHitLine::y_at_x(a, b, x, bias); }
    kxFixed x_at_y(kxFixed y, int bias) const { return kxHitLine::x_at_y(a, b, y, bias); }
    kxFixed along_to_horizontal(kxFixed d) const { return kxHitLine::along_to_horizontal(a, b, get_length(), d); }
    kxFixed horizontal_to_along(kxFixed d) const { return kxHitLine::horizontal_to_along(a, b, get_length(), d); }

    // The box's top-centre x within [a.x, b.x], ends included.
    bool covers_x(const kxFixedBox& box) const;
    // A box caught by its top-centre: true when the movement was cut.
    bool clip_move_y(const kxFixedBox& box, kxFixed& dy) const;
    bool clip_move_x(const kxFixedBox& box, kxFixed& dx) const;
    // axis 0 x, 1 y
    bool clip_move(int axis, const kxFixedBox& box, kxFixed& d) const {
        return axis == 0 ? clip_move_x(box, d) : clip_move_y(box, d);
    }
    // As for a floor, with the top-centre as the support point.
    kxFixedVector2 get_ground_movement(kxHitGroundStep& step) const;

    // Takes other into this cable when they join end to start with slopes within 0.01.
    bool merge(kxHitCable& other);
    // -1: other became the previous cable, 1: the next, 0: not joined. Both sides are linked.
    int link(kxHitCable& other);

    // A blue line when its box overlaps the view.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
};
