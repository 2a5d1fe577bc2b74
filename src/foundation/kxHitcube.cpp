#include "foundation/kxHitcube.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

kxHitcube kxHitcube::create_bounds(const kxVector3* points, int n) {
    if (n < 1) {
        std::fputs("ERROR: unexpected behaviour in kxHitcube::create_bounds.\n", stdout);
        return kxHitcube();
    }
    kxVector3 lo = points[0];
    kxVector3 hi = points[0];
    for (int i = 1; i < n; ++i) {
        const kxVector3& p = points[i];
        lo = kxVector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = kxVector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return kxHitcube(lo, hi);
}

void kxHitcube::get_face_corners(kxVector3* out) const {
    // (anchor code, z anchor) of each corner: back, front, left, right, top, bottom.
    static const int corners[24][2] = {
        {2, 0}, {2, 2}, {0, 2}, {0, 0},  // back (at y)
        {6, 0}, {6, 2}, {8, 2}, {8, 0},  // front (at y + h)
        {0, 0}, {0, 2}, {6, 2}, {6, 0},  // left (at x)
        {8, 0}, {8, 2}, {2, 2}, {2, 0},  // right (at x + w)
        {0, 0}, {6, 0}, {8, 0}, {2, 0},  // top (at z)
        {2, 2}, {8, 2}, {6, 2}, {0, 2},  // bottom (at z + d)
    };
    for (int i = 0; i < 24; ++i) out[i] = get_anchor_point(corners[i][0], corners[i][1]);
}

std::ostream& operator<<(std::ostream& out, const kxHitcube& c) {
    return out << "(top_left: " << c.top_left << ", bottom_right: " << c.get_bottom_right() << ")";
}
