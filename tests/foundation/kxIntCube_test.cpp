/*
 * Checks kxIntCube, an integer box whose two corner points both count as inside. The helpers v and
 * cube build vectors and boxes through set, without needing any constructors. The tests cover
 * containment on all three axes, on a single axis and on the xy plane; anchor points, where
 * integer halving truncates toward zero; and how add_point and add_box widen the box.
 */
#include "foundation/kxIntCube.h"

#include <gtest/gtest.h>

namespace {

kxIntVector3 v(int x, int y, int z) {
    kxIntVector3 r;
    r.x = x;
    r.y = y;
    r.z = z;
    return r;
}

// The corners go through set, so top_left and bottom_right equal the two points given;
// GrowsToHoldPointsAndBoxes reads those fields directly.
kxIntCube cube(int x0, int y0, int z0, int x1, int y1, int z1) {
    kxIntCube c;
    c.set(v(x0, y0, z0), v(x1, y1, z1));
    return c;
}

bool same(const kxIntVector3& a, const kxIntVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(kxIntCube, ContainsWithEndsIncluded) {
    const kxIntCube c = cube(0, 0, 0, 3, 3, 3);
    struct Case {
        kxIntVector3 p;
        bool inside;
    } cases[] = {
        {v(0, 0, 0), true}, {v(3, 3, 3), true}, {v(1, 2, 3), true},
        {v(4, 1, 1), false}, {v(1, -1, 1), false}, {v(1, 1, 4), false},
    };
    for (const Case& k : cases) EXPECT_EQ(c.contains(k.p), k.inside) << k.p.x << "," << k.p.y << "," << k.p.z;
    // contains_axis tests only the named axis. For axis 0, x = 3 sits on the inclusive end, so it
    // passes even though y and z are far outside; for axis 1, y = 99 fails.
    EXPECT_TRUE(c.contains_axis(0, v(3, 99, 99)));
    EXPECT_FALSE(c.contains_axis(1, v(3, 99, 0)));
    EXPECT_TRUE(c.contains_axis(2, v(-9, -9, 0)));
    EXPECT_TRUE(c.contains_xy(kxPair(3, 0)));
    EXPECT_FALSE(c.contains_xy(kxPair(3, 4)));
}

TEST(kxIntCube, AnchorsTruncateTowardZero) {
    const kxIntCube c = cube(-3, 0, -3, 0, 4, 0);
    EXPECT_TRUE(same(c.get_anchor_point(0, 0), v(-3, 0, -3)));
    EXPECT_TRUE(same(c.get_anchor_point(8, 2), v(0, 4, 0)));
    // (-3 + 0) / 2 and -3 + 3 / 2 both truncate toward zero
    EXPECT_TRUE(same(c.get_anchor_point(4, 1), v(-1, 2, -2)));
}

TEST(kxIntCube, GrowsToHoldPointsAndBoxes) {
    kxIntCube c = cube(0, 0, 0, 1, 1, 1);
    // Only the axes where the point lies outside move: x drops to -2, y rises to 5, and z = 1 is
    // already inside.
    c.add_point(v(-2, 5, 1));
    EXPECT_TRUE(same(c.top_left, v(-2, 0, 0)));
    EXPECT_TRUE(same(c.bottom_right, v(1, 5, 1)));
    c.add_box(cube(0, -1, 0, 7, 0, 9));
    EXPECT_TRUE(same(c.top_left, v(-2, -1, 0)));
    EXPECT_TRUE(same(c.bottom_right, v(7, 5, 9)));
}

}  // namespace
