/*
 * Checks kxFixedSweptBox, the area a 2D box covers while it moves from one position to another, in
 * kxFixed units. set_boxes sorts the two end boxes by top edge into upper_box and lower_box.
 * get_left_x_at and get_right_x_at give the band's side lines through a pair of matching corners.
 * collides_box and collides_segment test shapes against that band, clipped to get_bounds. The two
 * shared fixtures cover both corner choices, and in every case a shape that only touches a side
 * line or the bounds' edge is no hit.
 */
#include "foundation/kxFixedSweptBox.h"
#include "support/kxFixedShorthands.h"

#include <gtest/gtest.h>

using namespace kxtest::fixed;

// Lets gtest print a kxFixedBox as its two corners in failure messages, such as those of the
// EXPECT_EQ on upper_box and lower_box below.
void PrintTo(const kxFixedBox& b, std::ostream* out) {
    *out << "(" << b.top_left.x << ", " << b.top_left.y << ")-(" << b.bottom_right.x << ", " << b.bottom_right.y << ")";
}

namespace {

// a 2 x 2 box moved by (6, 6): the band between x = y - 2 and x = y + 2
const kxFixedSweptBox down_right(box(0, 0, 2, 2), box(6, 6, 8, 8));
// a 2 x 2 box moved by (-6, 6): the band between x + y = 6 and x + y = 10
const kxFixedSweptBox down_left(box(6, 0, 8, 2), box(0, 6, 2, 8));

// The lower box is passed first, so set_boxes has to swap the two. The bounds are the smallest box
// holding both ends, here (0,0)-(8,8).
TEST(kxFixedSweptBox, SetBoxesOrdersByTop) {
    kxFixedSweptBox s;
    s.set_boxes(box(6, 6, 8, 8), box(0, 0, 2, 2));
    EXPECT_EQ(s.upper_box, box(0, 0, 2, 2));
    EXPECT_EQ(s.lower_box, box(6, 6, 8, 8));
    EXPECT_EQ(s.get_bounds(), box(0, 0, 8, 8));
    // equal tops keep the first argument on top
    s.set_boxes(box(6, 0, 8, 2), box(0, 0, 2, 2));
    EXPECT_EQ(s.upper_box, box(6, 0, 8, 2));
    EXPECT_EQ(s.lower_box, box(0, 0, 2, 2));
}

// For down_right, the bottom-left corners (0,2) and (6,8) give x = y - 2, so x = 3 at row 5. The
// top-right corners (2,0) and (8,6) give x = y + 2, so x = 7 there. For down_left, the top-left
// corners give x + y = 6 and the bottom-right corners give x + y = 10, so row 4 spans 2 to 6.
TEST(kxFixedSweptBox, SideLinesFollowTheCornerChoice) {
    // upper box further left: bottom-left and top-right corners
    EXPECT_EQ(down_right.get_left_x_at(fx("5")), fx("3"));
    EXPECT_EQ(down_right.get_right_x_at(fx("5")), fx("7"));
    // whole lines: rows outside the band
    EXPECT_EQ(down_right.get_left_x_at(fx("-10")), fx("-12"));
    // upper box further right: top-left and bottom-right corners
    EXPECT_EQ(down_left.get_left_x_at(fx("4")), fx("2"));
    EXPECT_EQ(down_left.get_right_x_at(fx("4")), fx("6"));
    // equal lefts: the common left and the larger right
    const kxFixedSweptBox down(box(0, 0, 2, 2), box(0, 5, 3, 7));
    EXPECT_EQ(down.get_left_x_at(fx("100")), fx("0"));
    EXPECT_EQ(down.get_right_x_at(fx("100")), fx("3"));
}

// One table row: a label that SCOPED_TRACE shows when the row fails, the box to test, and the
// expected result.
struct BoxCase {
    const char* name;
    kxFixedBox b;
    bool hit;
};

// Two boxes put a corner exactly on a side: (4, 2) lies on x = y + 2 and (2, 4) lies on x = y - 2.
// Both miss, while shifting the first box left to 3.999 makes it overlap.
TEST(kxFixedSweptBox, CollidesBoxMovingDownRight) {
    const BoxCase cases[] = {
        {"in the band", boxf("3.5", "3.5", "4.5", "4.5"), true},
        {"the upper box", box(1, 1, 3, 3), true},
        {"in the bounds, above-right of the band", box(5, 0, 7, 2), false},
        {"in the bounds, below-left of the band", box(0, 5, 2, 7), false},
        {"corner on the right side", box(4, 0, 6, 2), false},
        {"corner just over the right side", boxf("3.999", "0", "6", "2"), true},
        {"corner on the left side", box(0, 4, 2, 6), false},
        {"outside the bounds", box(9, 0, 10, 1), false},
        {"sharing the bounds' edge", box(8, 0, 10, 8), false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(down_right.collides_box(c.b), c.hit);
    }
}

// The touching corners here are (3,3), on x + y = 6, and (5,5), on x + y = 10. The point 4.999 + 5
// = 9.999 falls just inside the band.
TEST(kxFixedSweptBox, CollidesBoxMovingDownLeft) {
    const BoxCase cases[] = {
        {"in the band", boxf("3.5", "3.5", "4.5", "4.5"), true},
        {"above-left of the band", box(0, 0, 2, 2), false},
        {"below-right of the band", box(6, 6, 8, 8), false},
        {"corner on the left side", box(1, 1, 3, 3), false},
        {"corner on the right side", box(5, 5, 7, 7), false},
        {"corner just over the right side", boxf("4.999", "5", "7", "7"), true},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(down_left.collides_box(c.b), c.hit);
    }
}

// When the movement runs along one axis, the swept shape is the whole bounds: (0,0)-(8,2) across,
// or (0,0)-(2,8) down. A box or segment lying on the edge y = 2 or x = 2 still misses.
TEST(kxFixedSweptBox, MovementAlongOneAxisIsItsBounds) {
    const kxFixedSweptBox across(box(0, 0, 2, 2), box(6, 0, 8, 2));
    const kxFixedSweptBox down(box(0, 0, 2, 2), box(0, 6, 2, 8));
    EXPECT_TRUE(across.collides_box(boxf("3", "0.5", "4", "1")));
    EXPECT_FALSE(across.collides_box(box(3, 2, 4, 3)));
    EXPECT_TRUE(down.collides_box(boxf("0.5", "3", "1", "4")));
    EXPECT_FALSE(down.collides_box(box(2, 3, 4, 4)));
    EXPECT_TRUE(across.collides_segment(pt(3, -1), pt(3, 5)));
    EXPECT_FALSE(across.collides_segment(pt(3, 2), pt(5, 2)));
}

// Each row refers to one of the namespace-scope fixtures. The grazing segment lies on x + y = 0
// and meets the upper box only at its corner (0,0), so it misses. The segment on x + y = 0.5 cuts
// into the box and hits.
TEST(kxFixedSweptBox, CollidesSegment) {
    struct Case {
        const char* name;
        const kxFixedSweptBox& s;
        kxFixedVector2 a, b;
        bool hit;
    } cases[] = {
        {"end point in the band", down_right, ptf("3", "3.5"), pt(5, 3), true},
        {"across the band", down_right, pt(0, 6), pt(6, 0), true},
        {"vertical across the band", down_right, pt(3, 0), pt(3, 10), true},
        {"through a corner of the upper box", down_right, ptf("-1", "1.5"), ptf("1.5", "-1"), true},
        {"grazing the upper box's corner", down_right, pt(-1, 1), pt(1, -1), false},
        {"beside the band, parallel", down_right, pt(3, 0), pt(5, 2), false},
        {"above-right of the band", down_right, pt(5, 0), pt(7, 1), false},
        {"along the right side", down_right, pt(3, 1), pt(5, 3), false},
        {"across the band", down_left, pt(0, 4), pt(8, 4), true},
        {"above-left of the band", down_left, pt(0, 4), pt(4, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.s.collides_segment(c.a, c.b), c.hit);
    }
}

}  // namespace
