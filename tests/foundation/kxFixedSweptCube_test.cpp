/*
 * Checks kxFixedSweptCube, a cube moved by a 3D vector. The constructor places the moved copy and
 * names whichever end has the smaller y as upper_cube, with bounds covering both ends. Its xy
 * footprint matches kxFixedSweptBox, which get_swept_box returns. collides_cube and
 * collides_iso_cube also require overlap in z. The iso helper builds a kxFixedIsoCube at z = 0
 * with depth 1.
 */
#include "foundation/kxFixedSweptCube.h"

#include <gtest/gtest.h>

#include "foundation/kxFixedIsoCube.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// Takes decimal text through fx, so fractional coordinates such as 0.5 can be written exactly.
kxFixedVector3 v(const char* x, const char* y, const char* z) { return kxFixedVector3(fx(x), fx(y), fx(z)); }
kxFixedIsoCube iso(const char* x, const char* y, const char* w, const char* h) {
    return kxFixedIsoCube(v(x, y, "0"), v(w, h, "1"));
}

// Moving by y = -4 makes the moved cube (3,-4,1)-(5,-2,3) the upper end. The bounds span both ends
// on every axis: x from 0 to 5, y from -4 to 2, z from 0 to 3.
TEST(kxFixedSweptCube, MovementPicksTheMovedEnd) {
    const kxFixedCube c = cube(0, 0, 0, 2, 2, 2);
    const kxFixedSweptCube up(c, kxFixedVector3(3, -4, 1));
    EXPECT_EQ(up.upper_cube, cube(3, -4, 1, 5, -2, 3));
    EXPECT_EQ(up.lower_cube, c);
    EXPECT_EQ(up.bounds, cube(0, -4, 0, 5, 2, 3));
    // y = 0 moves the lower cube: equal y0, so every test is the bounds
    const kxFixedSweptCube across(c, kxFixedVector3(6, 0, 0));
    EXPECT_EQ(across.upper_cube, c);
    EXPECT_EQ(across.lower_cube, cube(6, 0, 0, 8, 2, 2));
    EXPECT_TRUE(across.collides_cube(kxFixedCube(v("3", "0.5", "0.5"), v("4", "1", "1"))));
    EXPECT_TRUE(across.collides_iso_cube(iso("3.5", "0.5", "1", "1")));
}

// Moving (0,0,0)-(2,2,2) by (6,6,0) gives the same footprint as the down_right box fixture, so the
// side lines at row 5 are again x = 3 and x = 7.
TEST(kxFixedSweptCube, SideLinesAndSweptBox) {
    const kxFixedSweptCube s(cube(0, 0, 0, 2, 2, 2), kxFixedVector3(6, 6, 0));
    EXPECT_EQ(s.get_left_x_at(fx("5")), fx("3"));
    EXPECT_EQ(s.get_right_x_at(fx("5")), fx("7"));
    const kxFixedSweptBox box = s.get_swept_box();
    EXPECT_EQ(box.upper_box, kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(2, 2)));
    EXPECT_EQ(box.lower_box, kxFixedBox(kxFixedVector2(6, 6), kxFixedVector2(8, 8)));
    EXPECT_TRUE(s.collides_segment(kxFixedVector2(0, 6), kxFixedVector2(6, 0)));
    EXPECT_FALSE(s.collides_segment(kxFixedVector2(3, 0), kxFixedVector2(5, 2)));
}

// A shared face is not a collision. The cube spanning z from -3 to 0 meets the swept z range, 0 to
// 2, only at z = 0, so it misses even though its footprint lies in the band.
TEST(kxFixedSweptCube, CollidesCube) {
    const kxFixedSweptCube s(cube(0, 0, 0, 2, 2, 2), kxFixedVector3(6, 6, 0));
    struct Case {
        const char* name;
        kxFixedCube k;
        bool hit;
    } cases[] = {
        {"in the band", kxFixedCube(v("3.5", "3.5", "0"), v("4.5", "4.5", "1")), true},
        {"in the band, above it in z", kxFixedCube(v("3.5", "3.5", "-3"), v("4.5", "4.5", "0")), false},
        {"above-right of the band", cube(5, 0, 0, 7, 2, 2), false},
        {"corner on the right side", cube(4, 0, 0, 6, 2, 2), false},
        {"the lower cube", cube(7, 7, 1, 9, 9, 3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.collides_cube(c.k), c.hit);
    }
}

// Shallow sweep: the top-left corners (8,0) and (0,2) give x = 8 - 4y, and the bottom-right
// corners (10,2) and (2,4) give x = 18 - 4y. Steep sweep: (4,0) and (0,8) give x = 4 - y/2, and
// (6,2) and (2,10) give x = 7 - y/2.
TEST(kxFixedSweptCube, CollidesIsoCube) {
    // upper end further left
    const kxFixedSweptCube down_right(cube(0, 0, 0, 2, 2, 2), kxFixedVector3(6, 6, 0));
    // upper end further right, shallow: sides x = 8 - 4y and x = 18 - 4y
    const kxFixedSweptCube shallow(cube(8, 0, 0, 10, 2, 2), kxFixedVector3(-8, 2, 0));
    // upper end further right, steep: sides x = 4 - y / 2 and x = 7 - y / 2
    const kxFixedSweptCube steep(cube(4, 0, 0, 6, 2, 2), kxFixedVector3(-4, 8, 0));
    // Each row names one of the three sweeps by reference. The z case starts at z = 2, exactly
    // where the swept z range ends, so it misses.
    struct Case {
        const char* name;
        const kxFixedSweptCube& s;
        kxFixedIsoCube i;
        bool hit;
    } cases[] = {
        {"down-right, in the band", down_right, iso("4", "3.5", "1", "1"), true},
        {"down-right, above-right of the band", down_right, iso("6", "0", "1", "1"), false},
        {"down-right, below the bounds in z", down_right, kxFixedIsoCube(v("4", "3.5", "2"), v("1", "1", "1")), false},
        {"shallow, in the band", shallow, iso("5", "1", "1", "1"), true},
        {"shallow, left of the band", shallow, iso("1", "0", "1", "1"), false},
        {"shallow, right of the band", shallow, iso("8", "3", "1", "0.5"), false},
        {"shallow, beyond the bounds", shallow, iso("15", "0.5", "1", "1"), false},
        {"steep, in the band", steep, iso("3", "4", "0.5", "0.5"), true},
        {"steep, right of the band", steep, iso("6", "4", "0.5", "0.5"), false},
        {"steep, left of the band", steep, iso("1", "4", "0.5", "0.5"), false},
        {"steep, against the lower cube", steep, iso("2.5", "8.5", "1", "1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.s.collides_iso_cube(c.i), c.hit);
    }
}

}  // namespace
