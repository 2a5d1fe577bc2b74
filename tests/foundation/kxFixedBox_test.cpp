/*
 * Checks kxFixedBox, an axis-aligned box held as top_left and bottom_right kxFixedVector2 corners,
 * against tables of cases. The shorthands box and pt take whole units and raw takes raw units;
 * raw(10001) lying one raw unit past 10 shows 1000 raw units to a unit. Strict tests (collides,
 * contains_strict, overlaps_on_axis) reject shared edges, while inclusive ones (touches, contains,
 * contains_box) accept them. The pair tests call each relation both ways round to show it is
 * symmetric. Functions that report trouble print a line to stdout, which capture_stdout collects
 * for comparison.
 */
#include "foundation/kxFixedBox.h"

#include <gtest/gtest.h>

#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "foundation/kxPairBox.h"
#include "foundation/kxRect.h"

using namespace kxtest::fixed;

// readable failure output
void PrintTo(const kxFixedVector2& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace {

using kxtest::capture_stdout;

// ---- tests: strict versus inclusive ----

struct PairCase {
    const char* name;
    // Expected results for the fixed box (0,0)-(10,10) against other; contains_box is checked one
    // way only, since containment is not symmetric.
    kxFixedBox other;
    bool collides;
    bool touches;
    bool contains_box;
};

TEST(kxFixedBox, CollidesTouchesAndContainsBox) {
    const kxFixedBox b = box(0, 0, 10, 10);
    const PairCase cases[] = {
        {"overlap", box(5, 5, 15, 15), true, true, false},
        {"inside", box(2, 2, 8, 8), true, true, true},
        {"itself", box(0, 0, 10, 10), true, true, true},
        {"shared right edge", box(10, 0, 20, 10), false, true, false},
        {"shared bottom edge", box(0, 10, 10, 20), false, true, false},
        {"shared corner", box(10, 10, 20, 20), false, true, false},
        {"one raw unit apart", kxFixedBox(kxFixedVector2(raw(10001), raw(0)), pt(20, 10)), false, false, false},
        {"one raw unit overlap", kxFixedBox(kxFixedVector2(raw(9999), raw(0)), pt(20, 10)), true, true, false},
        {"disjoint", box(20, 20, 30, 30), false, false, false},
        {"zero-size on the edge", box(10, 5, 10, 5), false, true, true},
        {"zero-size inside", box(5, 5, 5, 5), true, true, true},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The zero-size box on the right edge shows the split: touches and contains_box accept x
        // == 10, while collides would need 10 < 10 and fails.
        EXPECT_EQ(b.collides(c.other), c.collides);
        EXPECT_EQ(c.other.collides(b), c.collides);
        EXPECT_EQ(b.touches(c.other), c.touches);
        EXPECT_EQ(c.other.touches(b), c.touches);
        EXPECT_EQ(b.contains_box(c.other), c.contains_box);
    }
}

TEST(kxFixedBox, ContainsPointStrictAndInclusive) {
    const kxFixedBox b = box(0, 0, 10, 10);
    // Points on any edge or corner are contained but not strictly; raw(-1) for x is one raw unit
    // left of the box, so that point lies outside both.
    struct Case {
        kxFixedVector2 p;
        bool contains;
        bool strict;
    } cases[] = {
        {pt(5, 5), true, true},   {pt(0, 5), true, false},   {pt(10, 5), true, false},
        {pt(5, 0), true, false},  {pt(5, 10), true, false},  {pt(0, 0), true, false},
        {pt(10, 10), true, false}, {pt(11, 5), false, false}, {kxFixedVector2(raw(-1), raw(5000)), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x.value << "," << c.p.y.value);
        EXPECT_EQ(b.contains(c.p), c.contains);
        EXPECT_EQ(b.contains_strict(c.p), c.strict);
    }
}

TEST(kxFixedBox, OverlapsOnOneAxisOnly) {
    const kxFixedBox b = box(0, 0, 10, 10);
    // Axis 0 compares x ranges and axis 1 y ranges; the box at y 50-60 overlaps on x only, and the
    // one sharing the x = 10 edge overlaps on y only, because a shared edge does not count.
    EXPECT_TRUE(b.overlaps_on_axis(0, box(5, 50, 15, 60)));
    EXPECT_FALSE(b.overlaps_on_axis(1, box(5, 50, 15, 60)));
    EXPECT_FALSE(b.overlaps_on_axis(0, box(10, 0, 20, 10)));  // shared edge
    EXPECT_TRUE(b.overlaps_on_axis(1, box(10, 0, 20, 10)));
}

// ---- anchors ----

TEST(kxFixedBox, AnchorPointsRowByRow) {
    const kxFixedBox b = box(0, 0, 4, 2);
    // Codes 0 to 8 walk the nine anchors row by row, left to right: 0 is top-left, 4 the centre, 8
    // bottom-right, so 5 is the middle of the right edge.
    const kxFixedVector2 expected[9] = {pt(0, 0), pt(2, 0), pt(4, 0), pt(0, 1), pt(2, 1),
                                        pt(4, 1), pt(0, 2), pt(2, 2), pt(4, 2)};
    for (int code = 0; code < 9; ++code) EXPECT_EQ(b.get_anchor_point(code), expected[code]) << code;
    // anything else is the centre, negative codes included
    EXPECT_EQ(b.get_anchor_point(9), pt(2, 1));
    EXPECT_EQ(b.get_anchor_point(-1), pt(2, 1));
}

TEST(kxFixedBox, CentreHalvesTruncateTowardZero) {
    // (-3 + 0) / 2 raw is -1, not -2
    const kxFixedBox b(kxFixedVector2(raw(-3), raw(-3)), kxFixedVector2(raw(0), raw(0)));
    EXPECT_EQ(b.get_anchor_point(4), kxFixedVector2(raw(-1), raw(-1)));
    // set_infinite spans kxFixed::min to kxFixed::max on both axes, and its centre still comes out
    // at raw 0.
    kxFixedBox infinite;
    infinite.set_infinite();
    EXPECT_EQ(infinite.top_left, kxFixedVector2(kxFixed::min, kxFixed::min));
    EXPECT_EQ(infinite.bottom_right, kxFixedVector2(kxFixed::max, kxFixed::max));
    EXPECT_EQ(infinite.get_anchor_point(4), kxFixedVector2(raw(0), raw(0)));
}

TEST(kxFixedBox, SetAnchoredPosition) {
    // Each code moves the 4 by 2 box, keeping its size, so that the named anchor lands on (10,
    // 20): code 2 puts the top-right there, giving (6, 20)-(10, 22), and code 5 the right middle,
    // giving (6, 19)-(10, 21); 9 and -1 fall back to the centre.
    struct Case {
        int code;
        kxFixedBox expected;
    } cases[] = {
        {0, box(10, 20, 14, 22)}, {2, box(6, 20, 10, 22)}, {4, box(8, 19, 12, 21)},
        {6, box(10, 18, 14, 20)}, {8, box(6, 18, 10, 20)}, {9, box(8, 19, 12, 21)},
        {-1, box(8, 19, 12, 21)}, {5, box(6, 19, 10, 21)}, {1, box(8, 20, 12, 22)},
    };
    for (const Case& c : cases) {
        // A fresh box each round, since set_anchored_position changes b in place.
        kxFixedBox b = box(0, 0, 4, 2);
        b.set_anchored_position(pt(10, 20), c.code);
        EXPECT_EQ(b, c.expected) << "code " << c.code;
    }
}

TEST(kxFixedBox, CentreAnchorOfOddRawWidth) {
    kxFixedBox b(kxFixedVector2(raw(0), raw(0)), kxFixedVector2(raw(3), raw(3)));
    // For a 3 raw wide box, half the width truncates to 1 raw, so the top-left goes to 10.000 -
    // 0.001 = 9.999 and the bottom-right, three raw further on, to 10.002.
    b.set_anchored_position(pt(10, 10), 4);
    EXPECT_EQ(b.top_left.x, fx("9.999"));
    EXPECT_EQ(b.bottom_right.x, fx("10.002"));
    EXPECT_EQ(b.top_left.y, fx("9.999"));
    EXPECT_EQ(b.bottom_right.y, fx("10.002"));
}

// ---- movement clipping ----

struct ClipCase {
    const char* name;
    // The box about to move; clip_move_x and clip_move_y are called on the wall with this box and
    // the signed step, which they may shorten in place.
    kxFixedBox moving;
    int move;          // raw
    bool clipped;
    int move_after;    // raw
};

TEST(kxFixedBox, ClipMoveX) {
    // The wall spans x 10-20, y 0-10. Moving right from x 5, a step of 8000 raw would enter it, so
    // the step is cut to the 5000 raw gap and true is returned; a step ending exactly at the wall
    // reports false, as does a box that only shares a horizontal edge with the wall or already
    // overlaps it.
    const kxFixedBox wall = box(10, 0, 20, 10);
    const ClipCase cases[] = {
        {"right, into the wall", box(0, 0, 5, 5), 8000, true, 5000},
        {"right, ends exactly at the wall", box(0, 0, 5, 5), 5000, false, 5000},
        {"right, stops short", box(0, 0, 5, 5), 4000, false, 4000},
        {"right, flush against the wall", box(5, 0, 10, 5), 1000, true, 0},
        {"left, away from a flush wall", box(5, 0, 10, 5), -1000, false, -1000},
        {"left, into the wall", box(25, 2, 30, 4), -8000, true, -5000},
        {"left, flush against the wall", box(20, 2, 30, 4), -1, true, 0},
        {"left, ends exactly at the wall", box(25, 2, 30, 4), -5000, false, -5000},
        {"right, moving away", box(25, 2, 30, 4), 3000, false, 3000},
        {"no movement", box(0, 0, 5, 5), 0, false, 0},
        {"bottom on the wall's top", box(0, -5, 5, 0), 8000, false, 8000},
        {"top on the wall's bottom", box(0, 10, 5, 15), 8000, false, 8000},
        {"already overlapping", box(12, 0, 15, 5), 8000, false, 8000},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // dx is passed by reference, and its value afterwards is the allowed step.
        kxFixed dx = raw(c.move);
        EXPECT_EQ(wall.clip_move_x(c.moving, dx), c.clipped);
        EXPECT_EQ(dx.value, c.move_after);
    }
}

TEST(kxFixedBox, ClipMoveY) {
    // The same rules on the y axis, with the wall spanning y 10-20: a box flush above it has its
    // downward step cut to 0, and boxes beside it that share only a vertical edge are not clipped.
    const kxFixedBox wall = box(0, 10, 10, 20);
    const ClipCase cases[] = {
        {"down, into the wall", box(0, 0, 5, 5), 8000, true, 5000},
        {"down, ends exactly at the wall", box(0, 0, 5, 5), 5000, false, 5000},
        {"down, flush against the wall", box(0, 5, 5, 10), 1000, true, 0},
        {"up, into the wall", box(2, 25, 4, 30), -8000, true, -5000},
        {"up, flush against the wall", box(2, 20, 4, 30), -1000, true, 0},
        {"up, away from the wall", box(0, 0, 5, 5), -3000, false, -3000},
        {"right side on the wall's left", box(-5, 0, 0, 5), 8000, false, 8000},
        {"left side on the wall's right", box(10, 0, 15, 5), 8000, false, 8000},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        kxFixed dy = raw(c.move);
        EXPECT_EQ(wall.clip_move_y(c.moving, dy), c.clipped);
        EXPECT_EQ(dy.value, c.move_after);
    }
}

// ---- crossings of a segment with the outline ----

struct LineCase {
    const char* name;
    kxFixedVector2 a, b;
    // count is the number of crossings expected; first and second are compared only when count
    // reaches them, so unused ones stay default.
    int count;
    kxFixedVector2 first, second;
};

TEST(kxFixedBox, LineCollisions) {
    // Only crossings into or out of the interior count: a segment along an edge, one ending on an
    // edge, one staying inside, or one passing a corner without entering gives none, and a segment
    // starting inside gives just its exit.
    const kxFixedBox b = box(0, 0, 10, 10);
    // In the diagonal case from (-2, 1) with slope 7/14, the exact y at x = 0 is 2, but the
    // truncated terms give 1.999. In the steep case, x at y = 0 is 4 + 2*2/14, about 4.2857, kept
    // as 4.285; at y = 10 it is about 5.714, kept as 5.713.
    const LineCase cases[] = {
        {"horizontal through", pt(-5, 5), pt(15, 5), 2, pt(0, 5), pt(10, 5)},
        {"horizontal from inside", pt(5, 5), pt(15, 5), 1, pt(10, 5), {}},
        {"vertical through", pt(5, -5), pt(5, 15), 2, pt(5, 0), pt(5, 10)},
        {"vertical upward", pt(5, 15), pt(5, 5), 1, pt(5, 10), {}},
        {"along the top edge", pt(-5, 0), pt(15, 0), 0, {}, {}},
        {"along the left edge", pt(0, -5), pt(0, 15), 0, {}, {}},
        {"ends exactly on the left edge", pt(-5, 5), pt(0, 5), 0, {}, {}},
        {"diagonal ends exactly on the left edge", pt(-5, 0), pt(0, 5), 0, {}, {}},
        {"inside", pt(2, 2), pt(8, 8), 0, {}, {}},
        // each interpolation term truncates on its own: 1.999, not 2
        {"diagonal in and out", pt(-2, 1), pt(12, 8), 2, kxFixedVector2(raw(0), raw(1999)),
         kxFixedVector2(raw(10000), raw(6999))},
        {"steep through top and bottom", pt(4, -2), pt(6, 12), 2, kxFixedVector2(fx("4.285"), raw(0)),
         kxFixedVector2(fx("5.713"), fx("10"))},
        // through the top-left corner, descending to the right: enters there, leaves below
        {"corner, descending", pt(-5, -5), pt(15, 15), 2, pt(0, 0), pt(10, 10)},
        {"corner, descending, reversed", pt(15, 15), pt(-5, -5), 2, pt(0, 0), pt(10, 10)},
        // the same corner rising to the right only grazes it
        {"corner, rising, grazing", pt(-5, 5), pt(5, -5), 0, {}, {}},
        // the bottom-left corner entered rising to the right
        {"bottom-left corner, rising", pt(-5, 15), pt(15, -5), 2, pt(0, 10), pt(10, 0)},
        {"bottom-left corner, descending, grazing", pt(-5, 5), pt(5, 15), 0, {}, {}},
        {"top-right corner, grazing", pt(5, -5), pt(15, 5), 0, {}, {}},
        {"bottom-right corner, grazing", pt(5, 15), pt(15, 5), 0, {}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // out needs room for two points; the reversed corner case expects (0, 0) before (10, 10)
        // as well, so the order in out does not follow the direction of travel.
        kxFixedVector2 out[2];
        const int n = b.get_line_collisions(c.a, c.b, out);
        ASSERT_EQ(n, c.count);
        if (n > 0) {
            EXPECT_EQ(out[0], c.first);
        }
        if (n > 1) {
            EXPECT_EQ(out[1], c.second);
        }
    }
}

TEST(kxFixedBox, LineCollisionsWriteAtMostTwoPoints) {
    // truncation finds this line crossing near a corner three times
    const kxFixedBox b = box(0, 0, 10, 10);
    const kxFixedVector2 a(raw(-117669), raw(-113236)), e(raw(78098), raw(75155));
    // A value no crossing here would produce, to show that the third slot is never written.
    const kxFixedVector2 sentinel(raw(777), raw(777));
    kxFixedVector2 out[3] = {sentinel, sentinel, sentinel};
    int n = -1;
    // On finding a third crossing, the function prints this line and still returns 2.
    EXPECT_EQ(capture_stdout([&] { n = b.get_line_collisions(a, e, out); }),
              "ERROR: Glitch in kxFixedBox: more than 2 collisions in box and line.\n");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(out[2], sentinel);
}

// ---- sector ----

TEST(kxFixedBox, CollidesSector) {
    // The box lies across the positive x axis, 10 to 14 from the origin, so its centre is 12 away
    // at angle 0.
    const kxFixedBox b = box(10, -2, 14, 2);
    const kxFixedVector2 c = pt(0, 0);
    const kxFixed quarter = kxFixed::half_pi;
    // from and to bound the arc as kxFixed angles, with half_pi as a quarter turn, so raw(300) is
    // 0.3. In the rim cases a radius-12 circle meets the edges y = ±2 at angles of about ±0.167,
    // which is inside -0.3..0.3 but outside 0.3..0.6.
    struct Case {
        const char* name;
        kxFixedVector2 centre;
        int radius;
        kxFixed from, to;
        bool hit;
    } cases[] = {
        {"centre inside the box", pt(12, 0), 1, raw(0), raw(100), true},
        {"box centre in reach and in the arc", c, 13, -quarter, quarter, true},
        {"box centre in reach, arc pointing away", c, 13, quarter, kxFixed::pi, false},
        {"only the near edge in reach", c, 11, -quarter, quarter, true},
        {"out of reach", c, 9, -quarter, quarter, false},
        // the arc's side runs through the box while the box centre lies outside the arc
        {"side through the box", c, 20, raw(50), quarter, true},
        // neither side nor the box centre: the rim crosses the top edge inside the arc
        {"rim through the top edge", c, 12, raw(-300), raw(300), true},
        {"rim crossing outside the arc", c, 12, raw(300), raw(600), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The radius is given in whole units and converted with from_int.
        EXPECT_EQ(b.collides_sector(k.centre, kxFixed::from_int(k.radius), k.from, k.to), k.hit);
    }
}

// ---- combination and measures ----

TEST(kxFixedBox, IntersectionUnionAndCrop) {
    // Intersection takes the larger top-left and the smaller bottom-right coordinate on each axis;
    // union takes the smaller and the larger.
    EXPECT_EQ(kxFixedBox::get_intersection(box(0, 0, 10, 10), box(5, -5, 15, 5)), box(5, 0, 10, 5));
    EXPECT_EQ(kxFixedBox::get_union(box(0, 0, 10, 10), box(5, -5, 15, 5)), box(0, -5, 15, 10));
    // disjoint boxes give an inverted box
    const kxFixedBox inverted = kxFixedBox::get_intersection(box(0, 0, 1, 1), box(5, 5, 6, 6));
    EXPECT_EQ(inverted, box(5, 5, 1, 1));
    // collides finds nothing for the inverted box, not even against either box it came from.
    EXPECT_FALSE(inverted.collides(box(0, 0, 1, 1)));
    EXPECT_FALSE(inverted.collides(box(5, 5, 6, 6)));
    kxFixedBox b = box(0, 0, 10, 10);
    b.crop(box(2, 3, 20, 4));
    EXPECT_EQ(b, box(2, 3, 10, 4));
    // crop intersects in place and merge unions in place; merging the zero-size box at (-1, 0)
    // only pushes the left edge out to -1.
    b.merge(box(-1, 0, 0, 0));
    EXPECT_EQ(b, box(-1, 0, 10, 4));
}

TEST(kxFixedBox, OverlapAreaAndRatio) {
    const kxFixedBox b = box(0, 0, 4, 2);
    EXPECT_EQ(b.get_area(), kxFixed::from_int(8));
    // The overlap of (0,0)-(4,2) with (2,1)-(10,10) is (2,1)-(4,2), area 2; the ratio divides by
    // this box's own area 8, giving 0.25, and a box that covers it whole gives one.
    EXPECT_EQ(b.get_overlap_area(box(2, 1, 10, 10)), kxFixed::from_int(2));
    EXPECT_EQ(b.get_overlap_ratio(box(2, 1, 10, 10)), fx("0.25"));
    EXPECT_EQ(b.get_overlap_ratio(box(-1, -1, 10, 10)), kxFixed::one);
    EXPECT_EQ(b.get_overlap_area(box(10, 10, 20, 20)), kxFixed::zero);
    EXPECT_EQ(b.get_overlap_ratio(box(10, 10, 20, 20)), kxFixed::zero);
    EXPECT_EQ(b.get_overlap_area(box(4, 0, 8, 2)), kxFixed::zero);  // shared edge
    const kxFixedBox flat = box(1, 1, 3, 1);
    // A flat box has area zero, and its overlap ratio comes out zero.
    EXPECT_EQ(flat.get_overlap_ratio(b), kxFixed::zero);
}

TEST(kxFixedBox, AreaBeyondAboutFifteenHundredUnitsOverflows) {
    // products of two lengths go through the checked kxFixed product
    const kxFixedBox b = box(0, 0, 3000, 1000);
    kxFixed area;
    // 3000 by 1000 units is 3,000,000 square units, or 3,000,000,000 raw, past the 32-bit range.
    // The checked product prints "Overflow *" and the value wraps to 3,000,000,000 - 2^32 =
    // -1,294,967,296. For a square the limit is about sqrt(2^31 / 1000), roughly 1465 units.
    EXPECT_EQ(capture_stdout([&] { area = b.get_area(); }), "Overflow *\n");
    EXPECT_EQ(area.value, -1294967296);
}

TEST(kxFixedBox, CreateBoundsSizeAndMoves) {
    const kxFixedVector2 points[3] = {pt(3, -1), pt(-2, 4), pt(1, 1)};
    // create_bounds takes the minimum and maximum over the first n points; one point gives a
    // zero-size box on it, and zero points give the box at the origin.
    EXPECT_EQ(kxFixedBox::create_bounds(points, 3), box(-2, -1, 3, 4));
    EXPECT_EQ(kxFixedBox::create_bounds(points, 1), box(3, -1, 3, -1));
    EXPECT_EQ(kxFixedBox::create_bounds(points, 0), box(0, 0, 0, 0));
    // A box built from a size alone starts at the origin.
    EXPECT_EQ(kxFixedBox(pt(4, 2)), box(0, 0, 4, 2));
    kxFixedBox b = box(0, 0, 4, 2);
    EXPECT_EQ(b.get_size(), pt(4, 2));
    // += and -= move both corners by the vector, and b - v returns a moved copy.
    b += pt(1, 2);
    EXPECT_EQ(b, box(1, 2, 5, 4));
    b -= pt(1, 1);
    EXPECT_EQ(b, box(0, 1, 4, 3));
    EXPECT_EQ(b - pt(0, 1), box(0, 0, 4, 2));
    b.move_x(fx("-0.5"));
    b.move_y(kxFixed::one);
    EXPECT_EQ(b, kxFixedBox(kxFixedVector2(fx("-0.5"), fx("2")), kxFixedVector2(fx("3.5"), fx("4"))));
    EXPECT_TRUE(b != box(0, 0, 4, 2));
}

TEST(kxFixedBox, ConversionsAndText) {
    const kxFixedBox b(kxFixedVector2(fx("-1.5"), fx("2.25")), kxFixedVector2(fx("3.9"), fx("4")));
    // get_pair_box truncates each coordinate toward zero: -1.5 becomes -1 and 3.9 becomes 3.
    const kxPairBox p = b.get_pair_box();
    EXPECT_EQ(p.top_left.x, -1);
    EXPECT_EQ(p.top_left.y, 2);
    EXPECT_EQ(p.bottom_right.x, 3);
    EXPECT_EQ(p.bottom_right.y, 4);
    // get_rect keeps the top-left as x and y and the extent as w and h: 3.9 - (-1.5) = 5.4 and 4 -
    // 2.25 = 1.75.
    const kxRect r = b.get_rect();
    EXPECT_FLOAT_EQ(r.x, -1.5f);
    EXPECT_FLOAT_EQ(r.y, 2.25f);
    EXPECT_FLOAT_EQ(r.w, 5.4f);
    EXPECT_FLOAT_EQ(r.h, 1.75f);
    std::ostringstream text;
    // Streaming prints both corners with three decimals.
    text << b;
    EXPECT_EQ(text.str(), "top_left: (-1.500, 2.250), bottom_right: (3.900, 4.000)");
}

}  // namespace
