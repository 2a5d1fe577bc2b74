/*
 * Finds where a float segment crosses a rectangle's border. Vertical and horizontal segments are
 * handled on their own, since interpolating along an axis the segment does not move on would
 * divide by zero. A sloped segment gets its y at the left and right edges and its x at the top and
 * bottom edges by linear interpolation. Segment ends lying exactly on an edge are not counted as
 * crossings.
 */
#include "foundation/kxLineSegment.h"

#include <cmath>
#include <cstdio>

#include "foundation/kxRect.h"

namespace {

// True only for v strictly inside the open interval, whatever order the ends come in. Equal ends
// give false, so an end that lies on an edge is no crossing.
inline bool strictly_between(float v, float e0, float e1) {
    return e0 < e1 ? (e0 < v && v < e1) : (e1 < v && v < e0);
}

}  // namespace

int kxLineSegment::get_rect_collisions(const kxRect& rect, kxVector2* out) const {
    const float left = rect.x, right = rect.x + rect.w;
    const float top = rect.y, bottom = rect.y + rect.h;
    int found = 0;
    // Callers give room for two points: later crossings are counted but not stored.
    auto add = [&](float x, float y) {
        if (found < 2) out[found] = kxVector2(x, y);
        ++found;
    };

    if (a.x == b.x) {
        // A vertical segment on or outside the left or right edge has no crossings, even when it
        // runs along that edge.
        if (!(left < a.x && a.x < right)) return 0;
        if (strictly_between(top, a.y, b.y)) add(a.x, top);
        if (strictly_between(bottom, a.y, b.y)) add(a.x, bottom);
    } else if (a.y == b.y) {
        if (!(top < a.y && a.y < bottom)) return 0;
        if (strictly_between(left, a.x, b.x)) add(left, a.y);
        if (strictly_between(right, a.x, b.x)) add(right, a.y);
    } else {
        const float length = std::fabs(b.x - a.x);
        const kxVector2& left_end = a.x < b.x ? a : b;
        const kxVector2& right_end = a.x < b.x ? b : a;
        const bool left_end_upper = left_end.y < right_end.y;
        // A corner counts only where the segment reaches it from inside the rectangle.
        if (strictly_between(left, a.x, b.x)) {
            // Weights each end by the other end's distance to the edge. For a=(0,0), b=(10,10) and
            // left=2 this gives (10*2 + 0*8)/10 = 2.
            const float y = (b.y * std::fabs(left - a.x) + a.y * std::fabs(left - b.x)) / length;
            if (top < y && y < bottom)
                add(left, y);
            else if (y == bottom && !left_end_upper)
                add(left, bottom);
            else if (y == top && left_end_upper)
                add(left, top);
        }
        if (strictly_between(right, a.x, b.x)) {
            const float y = (a.y * std::fabs(right - b.x) + b.y * std::fabs(right - a.x)) / length;
            if (top < y && y < bottom)
                add(right, y);
            else if (y == bottom && left_end_upper)
                add(right, bottom);
            else if (y == top && !left_end_upper)
                add(right, top);
        }
        const float height = std::fabs(b.y - a.y);
        // Top and bottom crossings need x strictly inside, so a corner is only ever added by the
        // left and right checks above, and never twice.
        if (strictly_between(top, a.y, b.y)) {
            const float x = (std::fabs(top - a.y) * b.x + std::fabs(top - b.y) * a.x) / height;
            if (left < x && x < right) add(x, top);
        }
        if (strictly_between(bottom, a.y, b.y)) {
            const float x = (std::fabs(bottom - a.y) * b.x + std::fabs(bottom - b.y) * a.x) / height;
            if (left < x && x < right) add(x, bottom);
        }
    }
    // The count is returned even when it exceeds the two points stored in out.
    if (found > 2) fputs("ERROR: Glitch in kxLineSegment: more than 2 collisions in box and line.\n", stdout);
    return found;
}
