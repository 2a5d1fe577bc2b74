// A sloped wall's free points (types 4 and 5) by the one-unit stepping that
// kxCollisionWall::get_free_x / get_free_y replaced, kept for the tests and the benchmark that
// compare against it.
#pragma once

#include "collision/kxCollisionWall.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"

namespace kxtest {

// The offset o = a h / b moved by raw units toward step's sign for as long as b o' / a still
// gives h.
inline kxFixed free_offset_stepping(kxFixed a, kxFixed b, kxFixed h, int step) {
    kxFixed o = a.get_mul_div(h, b);
    if (step == 0) return o;
    const kxFixed unit = kxFixed::from_raw(step > 0 ? 1 : -1);
    for (;;) {
        const kxFixed next = o + unit;
        if (b.get_mul_div(next, a) != h) return o;
        o = next;
    }
}

// along_x: the free x at height v; otherwise the free y at x = v.
inline kxFixed free_point_stepping(const kxCollisionWall& w, kxFixed v, int step, bool along_x) {
    const int type = w.get_type();
    if (type != 4 && type != 5) return kxFixed::zero;
    const kxFixedBox& box = w.get_box();
    // the wall's ends, the one at the smaller v first
    const kxFixedVector2 p = type == 5 ? box.get_anchor_point(along_x ? 2 : 6) : box.top_left;
    const kxFixedVector2 q = type == 5 ? box.get_anchor_point(along_x ? 6 : 2) : box.bottom_right;
    const kxFixed pv = along_x ? p.y : p.x, qv = along_x ? q.y : q.x;
    const kxFixed pu = along_x ? p.x : p.y, qu = along_x ? q.x : q.y;
    if (v <= pv) return pu;
    if (v >= qv) return qu;
    return pu + free_offset_stepping(qu - pu, qv - pv, v - pv, step);
}

inline kxFixed free_x_stepping(const kxCollisionWall& w, kxFixed y, int step) { return free_point_stepping(w, y, step, true); }
inline kxFixed free_y_stepping(const kxCollisionWall& w, kxFixed x, int step) { return free_point_stepping(w, x, step, false); }

}  // namespace kxtest
