// Edges, cables and ladders: heights, support, ground movement, collision tests and merging.
#include <gtest/gtest.h>

#include <string>

#include "minigames/physics/kxHitCable.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitLadder.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// The bias as written out: one raw unit at a time while the inverse mapping holds.
int reference_y(const kxFixedVector2& a, const kxFixedVector2& b, int x, int bias) {
    const kxFixedVector2& lo = a.x.value < b.x.value ? a : b;
    const kxFixedVector2& hi = a.x.value < b.x.value ? b : a;
    if (x <= lo.x.value) return lo.y.value;
    if (x >= hi.x.value) return hi.y.value;
    const kxFixed rise = hi.y - lo.y, span = hi.x - lo.x, t = raw(x) - lo.x;
    kxFixed o = rise.get_mul_div(t, span);
    if (bias != 0 && rise.value != 0)
        while ((o + raw(bias)).get_mul_div(span, rise) == t) o += raw(bias);
    return (lo.y + o).value;
}

}  // namespace

TEST(kxHitEdge, DirectionsLengthBoxAndPrint) {
    kxHitEdge floor(pt(0, 100), pt(64, 100));
    EXPECT_TRUE(floor.is_floor() && floor.is_horizontal() && !floor.is_vertical());
    EXPECT_TRUE(kxHitEdge(pt(64, 0), pt(0, 0)).is_ceiling());
    EXPECT_TRUE(kxHitEdge(pt(5, 0), pt(5, 9)).is_left_wall());
    EXPECT_TRUE(kxHitEdge(pt(5, 9), pt(5, 0)).is_right_wall());
    EXPECT_FALSE(kxHitEdge(pt(5, 5), pt(5, 5)).is_vertical());
    EXPECT_TRUE(kxHitEdge(pt(5, 5), pt(5, 5)).is_degenerate());
    EXPECT_EQ(kxHitEdge(pt(0, 0), pt(30, 40)).get_length(), fx(50));
    EXPECT_EQ(kxHitEdge(pt(64, 40), pt(0, 0)).get_box(), box(0, 0, 64, 40));
    EXPECT_TRUE(kxHitEdge(pt(64, 40), pt(0, 0)).overlaps(box(63, 39, 70, 50)));
    EXPECT_FALSE(kxHitEdge(pt(64, 40), pt(0, 0)).overlaps(box(64, 0, 70, 50)));

    kxHitEdge e(pt(0, 0), pt(10, 0));
    e.move(pt(1, 2));
    e.move_x(fx(1));
    e.move_y(fx(-2));
    EXPECT_EQ(e.get_start(), pt(2, 0));
    e.set_end(pt(2, 30));
    EXPECT_EQ(e.get_length(), fx(30));
    e.collapse();
    EXPECT_TRUE(e.is_degenerate());
    EXPECT_EQ(e.get_length(), raw(0));

    EXPECT_EQ(kxtest::capture_stdout([&] { floor.print(); }),
              "Edge((0.000, 100.000), (64.000, 100.000), length: 64.000)\n");
}

TEST(kxHitEdge, LongSlopeLengthDoesNotWrap) {
    // 2,000 pixels at 45 degrees: the squares pass 32 bits
    kxHitEdge slope(pt(0, 2000), pt(2000, 0));
    EXPECT_EQ(slope.get_length(), raw(2828427));
    // equal to the landed distance where that one does not overflow
    const kxFixedVector2 ends[][2] = {{pt(0, 0), pt(300, 400)}, {pt(3, 7), pt(900, 11)}, {pt(0, 0), raw_pt(1, 1)}, {pt(0, 0), pt(1000, 1000)}};
    for (const auto& e : ends) EXPECT_EQ(kxHitEdge(e[0], e[1]).get_length(), e[0].get_distance(e[1]));
}

TEST(kxHitEdge, HeightsWithBiasOnTwoToOneSlopes) {
    struct Row {
        kxFixedVector2 a, b;
        bool y_of_x;  // y_at_x, else x_at_y
        int at;       // raw
        int expected[3];  // bias -1, 0, +1
    };
    const Row rows[] = {
        // steep: y moves two units per x unit, so the bias finds one more raw y
        {pt(0, 0), pt(50, 100), true, 12345, {24690, 24690, 24691}},
        {pt(0, 100), pt(50, 0), true, 12345, {100000 - 24691, 100000 - 24690, 100000 - 24690}},
        // shallow: no other raw y maps back, every bias gives the same
        {pt(0, 0), pt(100, 50), true, 33334, {16667, 16667, 16667}},
        {pt(0, 0), pt(100, 50), false, 12345, {24690, 24690, 24691}},
        // clamped to the ends
        {pt(0, 0), pt(50, 100), true, -5000, {0, 0, 0}},
        {pt(0, 0), pt(50, 100), true, 70000, {100000, 100000, 100000}},
        {pt(10, 0), pt(10, 90), true, 10000, {90000, 90000, 90000}},
        {pt(0, 40), pt(90, 40), false, 40000, {90000, 90000, 90000}},
    };
    for (const Row& r : rows) {
        kxHitEdge e(r.a, r.b);
        for (int bias = -1; bias <= 1; ++bias) {
            const kxFixed v = r.y_of_x ? e.y_at_x(raw(r.at), bias) : e.x_at_y(raw(r.at), bias);
            EXPECT_EQ(v.value, r.expected[bias + 1]) << r.a.x << "," << r.a.y << " at " << r.at << " bias " << bias;
        }
    }
}

TEST(kxHitEdge, BiasMatchesTheStepByStepPush) {
    const kxFixedVector2 ends[][2] = {
        {pt(0, 0), pt(7, 93)},       {pt(0, 93), pt(7, 0)},     {raw_pt(0, 0), raw_pt(3, 1000)},
        {pt(16, 32), pt(0, 0)},      {pt(0, 0), pt(64, 32)},    {raw_pt(-500, 7), raw_pt(2500, -12000)},
        {pt(100, 100), pt(103, 0)}, {raw_pt(0, 0), raw_pt(1, 2)},
    };
    for (const auto& e : ends) {
        const kxHitEdge edge(e[0], e[1]);
        const int lo = std::min(e[0].x.value, e[1].x.value), hi = std::max(e[0].x.value, e[1].x.value);
        const int step = std::max(1, (hi - lo) / 97);
        for (int x = lo - 3; x <= hi + 3; x += step)
            for (int bias = -1; bias <= 1; ++bias)
                ASSERT_EQ(edge.y_at_x(raw(x), bias).value, reference_y(e[0], e[1], x, bias))
                    << e[0].x << "," << e[0].y << " " << e[1].x << "," << e[1].y << " x " << x << " bias " << bias;
    }
}

TEST(kxHitEdge, AlongAndHorizontalDistances) {
    kxHitEdge slope(pt(0, 100), pt(100, 0));
    EXPECT_EQ(slope.along_to_horizontal(fx(10)), raw(7071));
    EXPECT_EQ(slope.along_to_horizontal(fx(-10)), raw(-7071));
    EXPECT_EQ(slope.horizontal_to_along(raw(7071)), raw(9999));
    kxHitEdge flat(pt(0, 0), pt(100, 0));
    EXPECT_EQ(flat.along_to_horizontal(fx(10)), fx(10));
    EXPECT_EQ(flat.horizontal_to_along(fx(10)), fx(10));
    // a steep edge never turns a movement into 0
    kxHitEdge steep(pt(0, 0), raw_pt(1, 1000000));
    EXPECT_EQ(steep.along_to_horizontal(raw(1)), raw(1));
    EXPECT_EQ(steep.along_to_horizontal(raw(-1)), raw(-1));
    EXPECT_EQ(steep.along_to_horizontal(raw(0)), raw(0));
}

TEST(kxHitEdge, FloorAndCeilingClipY) {
    struct Row {
        kxFixedVector2 a, b;
        kxFixedBox moving;
        int dy;        // raw
        bool stopped;
        int after;     // raw
    };
    const kxFixedVector2 fa = pt(0, 100), fb = pt(64, 100);
    const Row rows[] = {
        {fa, fb, box(27, 80, 37, 90), 20000, true, 10000},
        {fa, fb, box(27, 80, 37, 90), 5000, false, 5000},
        {fa, fb, box(27, 80, 37, 90), 10000, false, 10000},  // ends exactly on it: not shortened
        {fa, fb, box(27, 80, 37, 90), kxFixed::max.value, true, 10000},
        {fa, fb, raw_box(27000, 90005, 37000, 100005), 5000, true, 0},   // 0.005 inside: held
        {fa, fb, raw_box(27000, 90020, 37000, 100020), 5000, false, 5000},  // 0.02 inside: ignored
        {fa, fb, box(27, 105, 37, 115), -20000, false, -20000},  // up through a floor
        {fa, fb, box(64, 80, 74, 90), 20000, false, 20000},      // only touching the x range
        {fa, fb, box(-10, 80, 0, 90), 20000, false, 20000},
        // a ceiling from (64, 50) to (0, 50): stops upward movement only
        {pt(64, 50), pt(0, 50), box(27, 60, 37, 70), -20000, true, -10000},
        {pt(64, 50), pt(0, 50), box(27, 60, 37, 70), 20000, false, 20000},
        {pt(64, 50), pt(0, 50), raw_box(27000, 49995, 37000, 59995), -3000, true, 0},
        {pt(64, 50), pt(0, 50), box(27, 60, 37, 70), kxFixed::min.value, true, -10000},
        // walls never block vertically
        {pt(10, 0), pt(10, 100), box(5, 0, 15, 10), 50000, false, 50000},
    };
    for (const Row& r : rows) {
        const kxHitEdge e(r.a, r.b);
        kxFixed dy = raw(r.dy);
        EXPECT_EQ(e.clip_move_y(r.moving, dy), r.stopped) << r.moving << " dy " << r.dy;
        EXPECT_EQ(dy.value, r.after) << r.moving << " dy " << r.dy;
    }
}

TEST(kxHitEdge, JoinedFloorsLeaveThePointToTheEdgeUnderIt) {
    kxHitEdge flat(pt(0, 100), pt(64, 100));
    kxHitEdge down(pt(64, 100), pt(128, 132));
    const kxFixedBox straddling = box(60, 80, 80, 99);  // centre x 70, over the slope
    kxFixed dy = fx(50);
    EXPECT_TRUE(flat.clip_move_y(straddling, dy)) << "alone, the flat floor holds the box at 100";
    flat.link(down);
    ASSERT_EQ(flat.get_next(), &down);
    ASSERT_EQ(down.get_previous(), &flat);
    dy = fx(50);
    EXPECT_FALSE(flat.clip_move_y(straddling, dy));
    EXPECT_TRUE(down.clip_move_y(straddling, dy));
    EXPECT_EQ(dy, fx(4));  // the slope is at 103 under x 70
}

TEST(kxHitEdge, ClipXWallsAndSlopes) {
    struct Row {
        kxFixedVector2 a, b;
        kxFixedBox moving;
        int dx;
        bool stopped;
        int after;
    };
    const Row rows[] = {
        // a left wall at x 50 (runs down) stops leftward movement at its x
        {pt(50, 0), pt(50, 100), box(60, 10, 70, 20), -20000, true, -10000},
        {pt(50, 0), pt(50, 100), box(60, 10, 70, 20), 20000, false, 20000},
        {pt(50, 0), pt(50, 100), box(50, 10, 60, 20), -5000, true, 0},
        {pt(50, 0), pt(50, 100), raw_box(49999, 10000, 59999, 20000), -5000, false, -5000},  // past: no tolerance
        {pt(50, 0), pt(50, 100), box(60, 100, 70, 110), -20000, false, -20000},              // touches the end only
        {pt(50, 0), pt(50, 100), box(60, 10, 70, 20), kxFixed::min.value, true, -10000},
        // a right wall (runs up) stops rightward movement
        {pt(50, 100), pt(50, 0), box(30, 10, 40, 20), 20000, true, 10000},
        {pt(50, 100), pt(50, 0), box(30, 10, 40, 20), kxFixed::max.value, true, 10000},
        // a floor falling to the right (0, 0)-(64, 64) blocks leftward movement at the bottom-centre
        {pt(0, 0), pt(64, 64), box(35, 10, 45, 20), -30000, true, -20000},
        {pt(0, 0), pt(64, 64), box(35, 10, 45, 20), -10000, false, -10000},
        {pt(0, 0), pt(64, 64), box(35, 10, 45, 20), 30000, false, 30000},
        {pt(0, 0), pt(64, 64), raw_box(14995, 10000, 24995, 20000), -3000, true, 0},  // 0.005 inside
        {pt(0, 0), pt(64, 64), box(35, 60, 45, 70), -30000, false, -30000},         // bottom below the lower end
        // a floor rising to the right blocks rightward movement
        {pt(0, 64), pt(64, 0), box(5, 34, 15, 44), 30000, true, 10000},
        // a ceiling from (64, 64) to (0, 0): the top-centre, its upper end at or above the top
        {pt(64, 64), pt(0, 0), box(5, 40, 15, 50), 50000, true, 30000},
        {pt(64, 64), pt(0, 0), box(5, 40, 15, 50), -50000, false, -50000},
        // horizontal edges never block sideways
        {pt(0, 15), pt(64, 15), box(5, 10, 15, 20), 50000, false, 50000},
    };
    for (const Row& r : rows) {
        const kxHitEdge e(r.a, r.b);
        kxFixed dx = raw(r.dx);
        EXPECT_EQ(e.clip_move_x(r.moving, dx), r.stopped) << r.a.x << "," << r.a.y << " " << r.moving << " dx " << r.dx;
        EXPECT_EQ(dx.value, r.after) << r.a.x << "," << r.a.y << " " << r.moving << " dx " << r.dx;
    }
}

TEST(kxHitEdge, CornerVariants) {
    const kxHitEdge falling(pt(0, 0), pt(64, 64));  // floor descending to the right
    kxFixed dy = fx(20);
    // bottom-left corner at x 30: the line is at 30 there (the centre would say 35)
    EXPECT_TRUE(falling.clip_move_y_corner(box(30, 10, 40, 20), dy));
    EXPECT_EQ(dy, fx(10));
    dy = fx(20);
    EXPECT_TRUE(falling.clip_move_y(box(30, 10, 40, 20), dy));
    EXPECT_EQ(dy, fx(15));
    // the corner is clamped into the edge's x range
    dy = fx(20);
    EXPECT_TRUE(falling.clip_move_y_corner(box(-10, -15, 10, -5), dy));
    EXPECT_EQ(dy, fx(5));

    const kxHitEdge rising(pt(0, 64), pt(64, 0));  // floor rising to the right: the bottom-right corner
    dy = fx(20);
    EXPECT_TRUE(rising.clip_move_y_corner(box(20, 20, 30, 30), dy));
    EXPECT_EQ(dy, fx(4));

    const kxHitEdge ceiling(pt(64, 0), pt(0, 64));  // ceiling with y1 < y2: the top-left corner
    dy = fx(-30);
    EXPECT_TRUE(ceiling.clip_move_y_corner(box(20, 60, 30, 70), dy));
    EXPECT_EQ(dy, fx(-16));

    // sideways: moving left the bottom-left corner, its y clamped into the edge's range
    kxFixed dx = fx(-30);
    EXPECT_TRUE(falling.clip_move_x_corner(box(40, 10, 50, 20), dx));
    EXPECT_EQ(dx, fx(-20));
    dx = fx(-10);
    EXPECT_TRUE(falling.clip_move_x_corner(box(70, 50, 80, 70), dx));
    EXPECT_EQ(dx, fx(-6));
    dx = fx(-10);
    EXPECT_FALSE(falling.clip_move_x(box(70, 50, 80, 70), dx)) << "the main test wants the lower end below the box";

    const kxHitEdge wall(pt(50, 0), pt(50, 100));
    dx = fx(-20);
    EXPECT_TRUE(wall.clip_move_x_corner(box(60, 10, 70, 20), dx));
    EXPECT_EQ(dx, fx(-10));
}

TEST(kxHitEdge, FindSupportBranches) {
    struct Row {
        bool low, high;
        int left, right;
        char expected;  // 'L' low neighbour, 'H' high neighbour, 'E' this edge, '-' none
    };
    const Row rows[] = {
        {true, false, 80, 96, 'L'},   {true, false, 95, 110, 'E'},  {true, false, 200, 210, '-'},
        {true, false, 190, 210, 'E'}, {false, true, 195, 215, 'H'}, {false, true, 185, 205, 'E'},
        {false, true, 80, 100, '-'},  {false, true, 80, 101, 'E'},  {true, true, 80, 96, 'L'},
        {true, true, 195, 215, 'H'},  {true, true, 90, 110, 'E'},   {false, false, 80, 100, '-'},
        {false, false, 190, 210, 'E'}, {false, false, 200, 220, '-'}, {false, false, 80, 101, 'E'},
    };
    for (const Row& r : rows) {
        kxHitEdge low(pt(0, 100), pt(100, 100));
        kxHitEdge e(pt(100, 100), pt(200, 100));
        kxHitEdge high(pt(200, 100), pt(300, 100));
        if (r.low) e.link(low);
        if (r.high) e.link(high);
        const kxHitEdge* s = e.find_support(box(r.left, 90, r.right, 100));
        const char got = s == &low ? 'L' : s == &high ? 'H' : s == &e ? 'E' : '-';
        EXPECT_EQ(got, r.expected) << r.low << r.high << " " << r.left << ".." << r.right;
    }
    // a ceiling's low-x neighbour is its next edge
    kxHitEdge ceiling(pt(200, 0), pt(100, 0));
    kxHitEdge beyond(pt(100, 0), pt(0, 0));
    ceiling.link(beyond);
    EXPECT_EQ(ceiling.get_next(), &beyond);
    EXPECT_EQ(ceiling.find_support(box(80, 0, 96, 10)), &beyond);

    kxHitEdge wall(pt(50, 0), pt(50, 100));
    EXPECT_EQ(wall.find_support(box(50, 90, 60, 110)), &wall);
    EXPECT_EQ(wall.find_support(box(50, 100, 60, 110)), nullptr);
}

TEST(kxHitEdge, GroundMovementSlidesAndLandsOnTheLine) {
    const kxHitEdge slope(pt(0, 100), pt(100, 0));  // 45 degrees, rising right
    kxHitGroundStep step;
    step.box = box(45, 40, 55, 50);  // bottom-centre (50, 50) on the line
    step.r = fx(10);
    const kxFixedVector2 m = slope.get_ground_movement(step);
    EXPECT_EQ(m.x, raw(7071));
    EXPECT_EQ((raw(50000) + m.y), slope.y_at_x(raw(50000) + m.x, 0));
    EXPECT_EQ(step.r, raw(0));
    EXPECT_TRUE(step.vertical_first) << "rightward on a floor rising right is uphill";
    EXPECT_EQ(step.next, nullptr);

    step.r = fx(-10);
    const kxFixedVector2 back = slope.get_ground_movement(step);
    EXPECT_EQ(back.x, raw(-7071));
    EXPECT_FALSE(step.vertical_first);

    // a steep edge still moves a thousandth
    const kxHitEdge steep(pt(0, 1000), raw_pt(1, 0));
    step.box = raw_box(-4000, -10000, 4000, 0);
    step.r = raw(1);
    EXPECT_NE(steep.get_ground_movement(step).x.value, 0);

    const kxHitEdge ceiling(pt(64, 0), pt(0, 0));
    step.box = box(20, 0, 30, 10);  // top-centre (25, 0)
    step.r = fx(-5);
    EXPECT_EQ(ceiling.get_ground_movement(step), kxFixedVector2(fx(-5), raw(0)));
}

TEST(kxHitEdge, GroundMovementAtTheEnds) {
    struct Row {
        bool linked;
        int centre;  // bottom-centre x
        int r;
        kxFixedVector2 move;
        int r_after;
        bool hands_over;
    };
    // the floor runs from 0 to 64 at y 100, a neighbour continues it at 64
    const Row rows[] = {
        {false, 60, 10000, kxFixedVector2(fx(4), raw(0)), 6000, false},  // passes the end, the rest stays
        {true, 64, 6000, kxFixedVector2(), 6000, true},                    // hands over at the end
        {false, 64, 6000, kxFixedVector2(fx(6), raw(0)), 0, false},      // walks off
        {false, 0, -5000, kxFixedVector2(fx(-5), raw(0)), 0, false},     // walks off the low end
        {false, 70, -10000, kxFixedVector2(fx(-6), raw(0)), -4000, false},  // beyond: up to the end
        {false, 70, -4000, kxFixedVector2(fx(-4), raw(0)), 0, false},
        {false, -6, 10000, kxFixedVector2(fx(6), raw(0)), 4000, false},
        {false, 30, 0, kxFixedVector2(), 0, false},
    };
    for (const Row& r : rows) {
        kxHitEdge floor(pt(0, 100), pt(64, 100));
        kxHitEdge next(pt(64, 100), pt(128, 100));
        if (r.linked) floor.link(next);
        kxHitGroundStep step;
        step.box = kxFixedBox(kxFixedVector2(fx(r.centre - 5), fx(90)), kxFixedVector2(fx(r.centre + 5), fx(100)));
        step.r = raw(r.r);
        EXPECT_EQ(floor.get_ground_movement(step), r.move) << r.centre << " r " << r.r;
        EXPECT_EQ(step.r.value, r.r_after) << r.centre << " r " << r.r;
        EXPECT_EQ(step.next, r.hands_over ? &next : nullptr);
    }

    kxHitEdge wall(pt(10, 0), pt(10, 50));
    kxHitGroundStep step;
    step.r = fx(5);
    kxFixedVector2 m(fx(1), fx(1));
    EXPECT_EQ(kxtest::capture_stdout([&] { m = wall.get_ground_movement(step); }),
              "Error kxHitEdge get_ground_movement: wrong type\n");
    EXPECT_EQ(m, kxFixedVector2());
}

TEST(kxHitEdge, MergeReverseLinkAndChains) {
    kxHitEdge a(pt(0, 0), pt(32, 0)), b(pt(32, 0), pt(64, 0));
    EXPECT_TRUE(a.merge(b));
    EXPECT_EQ(a.get_start(), pt(0, 0));
    EXPECT_EQ(a.get_end(), pt(64, 0));
    EXPECT_EQ(a.get_length(), fx(64));
    EXPECT_TRUE(b.is_degenerate());

    // the other way round: this edge takes the other's start
    kxHitEdge c(pt(32, 0), pt(64, 0)), d(pt(0, 0), pt(32, 0));
    EXPECT_TRUE(c.merge(d));
    EXPECT_EQ(c.get_start(), pt(0, 0));

    struct Row {
        kxFixedVector2 a1, b1, a2, b2;
        bool passable1, passable2;
        bool merges, reverse;
    };
    const Row rows[] = {
        {pt(0, 0), pt(32, 0), pt(32, 0), pt(0, 0), false, false, false, true},   // floor and ceiling
        {pt(0, 0), pt(32, 0), pt(32, 0), pt(0, 0), true, false, false, false},   // passable: no pair
        {pt(0, 0), pt(32, 0), pt(32, 0), pt(64, 0), true, false, false, false},  // passable flags differ
        {pt(0, 0), pt(32, 0), pt(32, 0), pt(64, 0), true, true, true, false},
        {pt(0, 0), pt(30, 0), pt(30, 0), pt(60, 3), false, false, true, false},   // slopes 0 and 0.1
        {pt(0, 0), pt(30, 0), pt(30, 0), pt(60, 4), false, false, false, false},  // 0.133
        {pt(0, 0), pt(32, 0), pt(40, 0), pt(64, 0), false, false, false, false},  // apart
        {pt(5, 0), pt(5, 32), pt(5, 32), pt(5, 64), false, false, true, false},   // walls in line
        {pt(5, 0), pt(5, 32), pt(5, 64), pt(5, 32), false, false, false, false},  // opposite walls
    };
    for (const Row& r : rows) {
        kxHitEdge e1(r.a1, r.b1), e2(r.a2, r.b2);
        e1.set_passable(r.passable1);
        e2.set_passable(r.passable2);
        EXPECT_EQ(e1.is_reverse_of(e2), r.reverse) << r.a2.x << "," << r.a2.y;
        EXPECT_EQ(e1.merge(e2), r.merges) << r.a2.x << "," << r.a2.y;
    }

    kxHitEdge w1(pt(5, 0), pt(5, 32)), w2(pt(5, 32), pt(5, 64));
    w1.link(w2);
    EXPECT_EQ(w1.get_next(), nullptr);
    EXPECT_EQ(w2.get_previous(), nullptr);

    kxHitEdge f1(pt(0, 0), pt(10, 0)), f2(pt(10, 0), pt(20, 5)), f3(pt(20, 5), pt(30, 5)), other(pt(40, 0), pt(50, 0));
    f3.link(f2);
    f1.link(f2);
    EXPECT_EQ(f2.get_previous(), &f1);
    EXPECT_EQ(f2.get_next(), &f3);
    EXPECT_EQ(f3.get_previous(), &f2);
    EXPECT_TRUE(f1.is_on_chain(&f3));
    EXPECT_TRUE(f3.is_on_chain(&f1));
    EXPECT_TRUE(f2.is_on_chain(&f2));
    EXPECT_FALSE(f1.is_on_chain(&other));
    EXPECT_TRUE(f1.same_facing(other));
    EXPECT_FALSE(f1.same_facing(w1));
}

TEST(kxHitCable, ClipsAndCovers) {
    const kxHitCable flat(pt(0, 50), pt(64, 50));
    struct Row {
        kxFixedBox moving;
        int axis, d;
        bool stopped;
        int after;
    };
    const Row rows[] = {
        // caught by the top-centre falling onto it
        {box(27, 40, 37, 60), 1, 20000, true, 10000},
        {box(27, 40, 37, 60), 1, 5000, false, 5000},
        {box(59, 40, 69, 60), 1, 20000, true, 10000},  // top-centre at the end: included
        {box(60, 40, 70, 60), 1, 20000, false, 20000},
        {box(27, 60, 37, 80), 1, -20000, true, -10000},  // rising to it
        {box(27, 40, 37, 60), 1, -20000, false, -20000},
        // sideways only at exactly its height
        {box(27, 50, 37, 70), 0, 5000, true, 0},
        {box(-20, 50, -10, 70), 0, 30000, true, 15000},
        {box(-20, 50, -10, 70), 0, 10000, false, 10000},
        {box(70, 50, 80, 70), 0, -20000, true, -11000},
        {box(27, 51, 37, 71), 0, 5000, false, 5000},
    };
    for (const Row& r : rows) {
        kxFixed d = raw(r.d);
        EXPECT_EQ(flat.clip_move(r.axis, r.moving, d), r.stopped) << r.moving << " axis " << r.axis << " d " << r.d;
        EXPECT_EQ(d.value, r.after) << r.moving << " axis " << r.axis << " d " << r.d;
    }
    EXPECT_TRUE(flat.covers_x(box(-5, 0, 5, 10)));
    EXPECT_FALSE(flat.covers_x(box(-6, 0, 4, 10)));

    // a sloped cable from (0, 0) to (64, 32): cut where the top-centre's height meets it
    const kxHitCable slope(pt(0, 0), pt(64, 32));
    EXPECT_TRUE(slope.is_sloped());
    EXPECT_EQ(slope.get_slope(), raw(500));
    kxFixed dx = fx(40);
    EXPECT_TRUE(slope.clip_move_x(box(5, 10, 15, 30), dx));  // top-centre (10, 10): the cable is at x 20
    EXPECT_EQ(dx, fx(10));
    dx = fx(5);
    EXPECT_FALSE(slope.clip_move_x(box(5, 10, 15, 30), dx));
    dx = fx(40);
    EXPECT_FALSE(slope.clip_move_x(box(5, 40, 15, 60), dx)) << "below the cable's height range";
    kxFixed dy = fx(30);
    EXPECT_TRUE(slope.clip_move_y(box(27, 0, 37, 20), dy));  // top-centre (32, 0): the cable is at 16
    EXPECT_EQ(dy, fx(16));

    EXPECT_EQ(kxtest::capture_stdout([&] { flat.print(); }), "cable: (0.000, 50.000), (64.000, 50.000)\n");
}

TEST(kxHitCable, GroundMovementAttachedListMergeAndLink) {
    kxHitCable slope(pt(0, 0), pt(100, 100));
    kxHitGroundStep step;
    step.box = box(45, 50, 55, 70);  // top-centre (50, 50)
    step.r = fx(10);
    const kxFixedVector2 m = slope.get_ground_movement(step);
    EXPECT_EQ(m.x, raw(7071));
    EXPECT_EQ(raw(50000) + m.y, slope.y_at_x(raw(57071), 0));
    EXPECT_FALSE(step.vertical_first);

    kxHitCable next(pt(100, 100), pt(150, 100));
    EXPECT_EQ(slope.link(next), 1);
    EXPECT_EQ(next.get_previous(), &slope);
    EXPECT_EQ(next.link(slope), -1);
    step.box = box(95, 100, 105, 120);
    step.r = fx(3);
    EXPECT_EQ(slope.get_ground_movement(step), kxFixedVector2());
    EXPECT_EQ(step.next, &next);
    kxHitCable far(pt(300, 0), pt(400, 0));
    EXPECT_EQ(slope.link(far), 0);

    kxHitCable c;
    for (int h : {1, 2, 2, 3, 4, 5, 6, 7, 8, 9}) c.add_attached(h);
    EXPECT_EQ(c.get_attached_count(), 8);
    c.remove_attached(2);
    EXPECT_EQ(c.get_attached_count(), 7);
    EXPECT_EQ(c.attached[1], 3);

    // merging: collinear within 0.01 of slope, this cable takes the far end and its link
    kxHitCable left(pt(0, 0), pt(32, 0)), middle(pt(32, 0), pt(64, 0)), right(pt(64, 0), pt(96, 0));
    middle.link(right);
    EXPECT_TRUE(left.merge(middle));
    EXPECT_EQ(left.get_end(), pt(64, 0));
    EXPECT_EQ(left.get_next(), &right);
    EXPECT_EQ(right.get_previous(), nullptr) << "the old neighbour's link back is cleared";
    EXPECT_TRUE(middle.is_degenerate());
    kxHitCable bent(pt(96, 0), pt(128, 1));  // slope 0.031
    EXPECT_FALSE(right.merge(bent));
    kxHitCable gentle(pt(96, 0), raw_pt(128000, 300));  // slope 0.009
    EXPECT_TRUE(right.merge(gentle));
}

TEST(kxHitLadder, MergeWhenTouchingWithEqualSides) {
    struct Row {
        kxFixedBox other;
        bool merges;
        kxFixedBox result;
    };
    // the ladder is (0, 0)-(16, 16)
    const Row rows[] = {
        {box(0, 16, 16, 32), true, box(0, 0, 16, 32)},    // stacked, touching
        {box(16, 0, 32, 16), true, box(0, 0, 32, 16)},    // side by side
        {box(0, 8, 16, 40), true, box(0, 0, 16, 40)},     // overlapping column
        {box(16, 16, 32, 32), false, box(0, 0, 16, 16)},  // corner only, sides differ
        {box(0, 17, 16, 33), false, box(0, 0, 16, 16)},   // apart
        {box(0, 16, 8, 32), false, box(0, 0, 16, 16)},    // narrower
    };
    for (const Row& r : rows) {
        kxHitLadder l(box(0, 0, 16, 16)), o(r.other);
        EXPECT_EQ(l.merge(o), r.merges) << r.other;
        EXPECT_EQ(l.get_box(), r.result);
        EXPECT_EQ(o.is_removed(), r.merges);
        EXPECT_EQ(o.get_type(), r.merges ? 0 : kxHitObject::TYPE_LADDER);
    }
    kxHitLadder l(box(0, 0, 16, 32));
    EXPECT_EQ(l.get_centre_x(), fx(8));
    EXPECT_TRUE(l.contains(pt(8, 8)));
    EXPECT_FALSE(l.contains(pt(0, 8)));
    EXPECT_TRUE(l.overlaps(box(15, 31, 20, 40)));
    EXPECT_FALSE(l.overlaps(box(16, 0, 20, 40)));
}
