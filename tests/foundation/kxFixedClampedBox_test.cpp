/*
 * Checks kxFixedClampedBox, which keeps a box inside a limits box. Setting the box, the limits, a
 * move, an anchored position or a size each re-clamps the box. It is shifted back by its overhang,
 * or centred on the limits along any axis where it is larger than they are. remove_limits opens
 * the limits to a wide fixed range, and snap_centre moves the centre onto a grid.
 */
#include "foundation/kxFixedClampedBox.h"
#include "support/kxFixedShorthands.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace kxtest::fixed;

void PrintTo(const kxFixedBox& b, std::ostream* out) {
    *out << "(" << b.top_left.x << ", " << b.top_left.y << ")-(" << b.bottom_right.x << ", " << b.bottom_right.y << ")";
}

namespace {

TEST(kxFixedClampedBox, Clamp) {
    struct Case {
        const char* name;
        // In the first case the 5 raw wide box is centred on limits of 0 to 3 raw: the centre (0 +
        // 3) / 2 is 1 raw and the half width 5 / 2 truncates to 2, giving -1 to 3 raw.
        kxFixedBox box, limits, expected;
    } cases[] = {
        // an odd raw width loses one raw unit when centred
        {"wider than the limits: centred", boxf("0", "0", "0.005", "1"), boxf("0", "0", "0.003", "10"),
         boxf("-0.001", "0", "0.003", "1")},
        {"taller than the limits: centred", boxf("0", "0", "1", "5"), boxf("0", "2", "10", "4"),
         boxf("0", "0.5", "1", "5.5")},
        {"past the left: shifted right", boxf("-0.002", "0", "0.003", "1"), boxf("0", "0", "0.010", "10"),
         boxf("0", "0", "0.005", "1")},
        {"past the right: shifted left", boxf("8", "0", "12", "1"), boxf("0", "0", "10", "10"),
         boxf("6", "0", "10", "1")},
        {"past the bottom: shifted up", boxf("0", "9", "1", "11"), boxf("0", "0", "10", "10"),
         boxf("0", "8", "1", "10")},
        {"inside: unchanged", boxf("1", "1", "2", "2"), boxf("0", "0", "10", "10"), boxf("1", "1", "2", "2")},
        {"exactly the limits", boxf("0", "0", "10", "10"), boxf("0", "0", "10", "10"), boxf("0", "0", "10", "10")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kxFixedClampedBox clamped;
        clamped.set_box_and_limits(c.box, c.limits);
        EXPECT_EQ(clamped.get_box(), c.expected);
        EXPECT_EQ(clamped.get_limits(), c.limits);
    }
}

TEST(kxFixedClampedBox, EveryChangeIsClamped) {
    kxFixedClampedBox c;
    c.set_box_and_limits(boxf("0", "0", "2", "2"), boxf("0", "0", "10", "10"));
    // Moving (0,0)-(2,2) by (20, -5) units would give (20,-5)-(22,-3); the clamp pulls it back to
    // (8,0)-(10,2).
    c.move(kxFixedVector2(20, -5));
    EXPECT_EQ(c.get_box(), boxf("8", "0", "10", "2"));
    c.set_anchored_position(kxFixedVector2(0, 0), 4);
    EXPECT_EQ(c.get_box(), boxf("0", "0", "2", "2"));
    EXPECT_EQ(c.get_anchor_point(8), kxFixedVector2(2, 2));
    c.set_box(boxf("-1", "3", "1", "5"));
    EXPECT_EQ(c.get_box(), boxf("0", "3", "2", "5"));
    // New limits starting at 4 push the existing box (0,3)-(2,5) in to (4,4)-(6,6).
    c.set_limits(boxf("4", "4", "20", "20"));
    EXPECT_EQ(c.get_box(), boxf("4", "4", "6", "6"));
    // a new size keeps the centre
    c.set_size(kxFixedVector2(4, 2));
    // Centre (5,5) with size 4 by 2 gives (3,4)-(7,6), which the clamp shifts right to start at 4.
    EXPECT_EQ(c.get_box(), boxf("4", "4", "8", "6"));
}

TEST(kxFixedClampedBox, RemoveLimitsLetsTheBoxRoam) {
    kxFixedClampedBox c;
    c.set_box_and_limits(boxf("0", "0", "2", "2"), boxf("0", "0", "10", "10"));
    c.remove_limits();
    EXPECT_EQ(c.get_limits().top_left.x.value, -536870912);
    EXPECT_EQ(c.get_limits().bottom_right.y.value, 536870911);
    c.move(kxFixedVector2(500000, -500000));
    EXPECT_EQ(c.get_box(), boxf("500000", "-500000", "500002", "-499998"));
}

TEST(kxFixedClampedBox, SnapCentre) {
    kxFixedClampedBox c;
    c.remove_limits();
    // 10.020 * 32 = 320.640 rounds to 321, and 321000 / 32 is 10031 raw
    c.set_box(boxf("9.020", "9.010", "11.020", "11.010"));
    c.snap_centre(32);
    // On y, 10.010 * 32 = 320.32 rounds to 320, so the centre becomes exactly 10.
    EXPECT_EQ(c.get_box(), boxf("9.031", "9", "11.031", "11"));
    // an odd raw size loses one raw unit
    c.set_box(boxf("0", "0", "0.003", "0.003"));
    c.snap_centre(1);
    EXPECT_EQ(c.get_box(), boxf("-0.001", "-0.001", "0.001", "0.001"));
    // negative centres round halves away from zero
    c.set_box(boxf("-1.6", "-2", "-1.4", "0"));
    c.snap_centre(2);
    EXPECT_EQ(c.get_box(), boxf("-1.6", "-2", "-1.4", "0"));
    c.snap_centre(1);
    // On a grid of 1, centre x -1.5 rounds to -2, moving the box by -0.5; the y centre -1 is
    // already on the grid.
    EXPECT_EQ(c.get_box(), boxf("-2.1", "-2", "-1.9", "0"));
}

TEST(kxFixedClampedBox, SnapCentreByZeroIsReported) {
    kxFixedClampedBox c;
    c.remove_limits();
    c.set_box(boxf("0", "0", "1", "1"));
    testing::internal::CaptureStdout();
    c.snap_centre(0);
    // Flushes stdout so that the printed error is in the capture before it is read.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error kxFixedClampedBox::snap_centre():, divide by zero.\n");
    // The failed snap leaves the box as it was.
    EXPECT_EQ(c.get_box(), boxf("0", "0", "1", "1"));
}

}  // namespace
