// A wall: a straight segment in the x-y plan that bodies may not cross. Block-derived walls run
// along the outer edges of occupied cells and across half-filled cells; the room's wall lines
// add others of any slope.
//
// Types: 0 along x (y0 = y1); 1 along y (x0 = x1); 2 diagonal (x0, y0)-(x1, y1); 3 diagonal
// (x0, y1)-(x1, y0); 4 and 5 the same two ways at any other slope.
#pragma once

#include <cstdint>

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"

class kxRenderer3d;
class kxSimpleBatcher3d;

class kxCollisionWall {
public:
    // How far a box may already lie past a wall and still be stopped by it.
    static constexpr kxFixed tolerance = kxFixed::from_raw(100);

    // Rounds both points to whole units first. Inline on raw values: every block placement
    // makes its segments with it.
    void set(const kxFixedVector2& p, const kxFixedVector2& q) {
        set_whole(kxFixedVector2(kxFixed::from_raw(round_raw(p.x.value)), kxFixed::from_raw(round_raw(p.y.value))),
                  kxFixedVector2(kxFixed::from_raw(round_raw(q.x.value)), kxFixed::from_raw(round_raw(q.y.value))));
    }
    // set for points already on whole units.
    void set_whole(const kxFixedVector2& p, const kxFixedVector2& q) {
        const int32_t px = p.x.value, py = p.y.value, qx = q.x.value, qy = q.y.value;
        box.top_left.x.value = px < qx ? px : qx;
        box.top_left.y.value = py < qy ? py : qy;
        box.bottom_right.x.value = px < qx ? qx : px;
        box.bottom_right.y.value = py < qy ? qy : py;
        if (py == qy) {
            type = 0;
        } else if (px == qx) {
            type = 1;
        } else {
            const kxFixed dy = kxFixed::from_raw(py) - kxFixed::from_raw(qy);
            const kxFixed dx = kxFixed::from_raw(px) - kxFixed::from_raw(qx);
            const bool rising = (dy > kxFixed::zero) == (dx > kxFixed::zero);
            if (dy.get_abs() == dx.get_abs()) type = rising ? 2 : 3;
            else type = rising ? 4 : 5;
        }
    }
    bool is_zero_length() const { return box.top_left == box.bottom_right; }
    void get_points(kxFixedVector2& out_a, kxFixedVector2& out_b) const;
    const kxFixedBox& get_box() const { return box; }
    int get_type() const { return type; }
    void set_box(const kxFixedBox& b, int wall_type) {
        box = b;
        type = wall_type;
    }

    bool crosses_cube(const kxFixedCube& c) const {
        return c.top_left.x < box.bottom_right.x && box.top_left.x < c.bottom_right.x &&
               c.top_left.y < box.bottom_right.y && box.top_left.y < c.bottom_right.y;
    }
    bool crosses_box(const kxFixedBox& b) const;
    bool crosses_cube_line(const kxFixedCube& c) const { return crosses_box(c.get_box_xy()); }

    // The line's coordinate at the other one (types 0 to 3).
    kxFixed get_line_x_at(kxFixed y) const;
    kxFixed get_line_y_at(kxFixed x) const;
    // Types 4 and 5 only.
    kxFixed get_free_x(kxFixed y, int step) const;
    kxFixed get_free_y(kxFixed x, int step) const;

    bool clip_move(int axis, const kxFixedCube& cube, kxFixed& d) const;
    bool clip_move_iso(int axis, const kxFixedIsoCube& cube, kxFixed& d) const;
    kxFixed get_slide_distance(int axis, int direction, const kxFixedBox& b) const;

    void draw_debug(kxRenderer3d& renderer) const;
    void add_to_batcher3d(kxSimpleBatcher3d& batcher, const kxColor& color) const;

    // Block-derived walls (types 0 to 3): whether this wall can take w in, and growing it.
    // Inline: every block placement walks the walls with these.
    bool can_merge(const kxCollisionWall& w) const {
        if (w.type != type) return false;
        if (box == w.box) return true;
        if (type == 0 || type == 1) return box.touches(w.box);
        if (type == 2 || type == 3) return on_same_line(w) && box.touches(w.box);
        return false;
    }
    void merge(kxCollisionWall& w) {
        const kxFixedBox& o = w.box;
        box.top_left.x.value = o.top_left.x.value < box.top_left.x.value ? o.top_left.x.value : box.top_left.x.value;
        box.top_left.y.value = o.top_left.y.value < box.top_left.y.value ? o.top_left.y.value : box.top_left.y.value;
        box.bottom_right.x.value =
            o.bottom_right.x.value > box.bottom_right.x.value ? o.bottom_right.x.value : box.bottom_right.x.value;
        box.bottom_right.y.value =
            o.bottom_right.y.value > box.bottom_right.y.value ? o.bottom_right.y.value : box.bottom_right.y.value;
        // w made zero length: its first end point set to its second (get_points' second)
        const kxFixedVector2 end = w.type == 3 || w.type == 5 ? kxFixedVector2(o.bottom_right.x, o.top_left.y)
                                                              : o.bottom_right;
        w.box = kxFixedBox(end, end);
    }
    // Whether this wall holds the segment w (same type and line, w within it).
    bool holds(const kxCollisionWall& w) const {
        if (w.type != type || !on_same_line(w)) return false;
        if (type == 1) return box.top_left.y <= w.box.top_left.y && w.box.bottom_right.y <= box.bottom_right.y;
        return box.top_left.x <= w.box.top_left.x && w.box.bottom_right.x <= box.bottom_right.x;
    }
    bool on_same_line(const kxCollisionWall& w) const {
        if (type == 2) return box.top_left.y == w.box.top_left.y + box.top_left.x - w.box.top_left.x;
        if (type == 3) return box.bottom_right.y == w.box.bottom_right.y + w.box.top_left.x - box.top_left.x;
        if (type == 0) return box.top_left.y == w.box.top_left.y;
        if (type == 1) return box.top_left.x == w.box.top_left.x;
        return false;
    }

private:
    // kxFixed::get_round on the raw value: v less its remainder, one unit more or less from
    // half a unit on, wrapping as from_int does.
    static int32_t round_raw(int32_t v) {
        const int32_t r = v % 1000;
        const uint32_t down = static_cast<uint32_t>(v) - static_cast<uint32_t>(r);
        const uint32_t step = r >= 500 ? 1000u : (r <= -500 ? 0u - 1000u : 0u);
        return static_cast<int32_t>(down + step);
    }

    kxFixedBox box;
    int type = 0;
};
