/*
 * Checks the float rectangle kxRect, the 3D float box kxHitcube, the integer point kxPair, the
 * integer box kxPairBox and kxIntVector3, including conversions among them and to fixed-point
 * types. kxRect takes x, y, width, height. kxPairBox corners are inclusive cells, so its size
 * counts one more than the corner difference. Raw fixed values count thousandths. Conversions to
 * integers truncate toward zero. text_of checks each type's stream output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxHitcube.h"
#include "foundation/kxIntVector3.h"
#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"
#include "foundation/kxRect.h"

namespace {

template <typename T>
std::string text_of(const T& v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// ---- kxRect --------------------------------------------------------------------------------------

TEST(kxRect, ContainsIncludesEdgesContainsStrictDoesNot) {
    // The rect spans 1 to 5 across and 2 to 5 down. contains keeps the edges and contains_strict
    // drops them, so only (3,3) passes both.
    const kxRect r(1, 2, 4, 3);
    const struct {
        kxVector2 p;
        bool inclusive, strict;
    } cases[] = {
        {{3, 3}, true, true}, {{5, 3}, true, false}, {{3, 5}, true, false}, {{1, 2}, true, false},
        {{5.01f, 3}, false, false}, {{0.99f, 3}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.contains(c.p), c.inclusive) << c.p;
        EXPECT_EQ(r.contains_strict(c.p), c.strict) << c.p;
    }
    // (5,5) is the bottom-right corner itself and counts as inside.
    EXPECT_TRUE(r.contains_pair(kxPair(5, 5)));
    EXPECT_FALSE(r.contains_pair(kxPair(6, 5)));
}

TEST(kxRect, OverlapsCountsTouchingOverlapsOpenNeedsArea) {
    const kxRect r(0, 0, 2, 2);
    const struct {
        kxRect o;
        bool touching, open;
    } cases[] = {
        {kxRect(2, 0, 1, 1), true, false},  // shares an edge
        {kxRect(2, 2, 1, 1), true, false},  // shares a corner
        {kxRect(1, 1, 3, 3), true, true},
        {kxRect(2.5f, 0, 1, 1), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.overlaps(c.o), c.touching) << c.o;
        EXPECT_EQ(r.overlaps_open(c.o), c.open) << c.o;
    }
    // The two rects share a square of side 1. It still overlaps after an inset of 0.5 but not
    // after 1.5.
    EXPECT_TRUE(r.overlaps_inset(kxRect(1, 1, 2, 2), 0.5f));
    EXPECT_FALSE(r.overlaps_inset(kxRect(1, 1, 2, 2), 1.5f));
}

TEST(kxRect, AnchorCodesAboveEightOrNegativeMeanTheCentre) {
    const kxVector2 p(10, 20);
    const struct {
        int anchor;
        float x, y;
    } cases[] = {
        {0, 10, 20}, {1, 8, 20}, {2, 6, 20}, {3, 10, 17}, {4, 8, 17}, {5, 6, 17},
        {6, 10, 14}, {7, 8, 14}, {8, 6, 14}, {9, 8, 17}, {-1, 8, 17}, {100, 8, 17},
    };
    // Anchor codes run left, centre, right across and top, middle, bottom down in threes. With
    // size 4 by 6, code 4 puts the centre at (10,20), so x = 10 - 2 = 8 and y = 20 - 3 = 17; code
    // 8 gives (6,14). Codes 9, -1 and 100 act as 4.
    for (const auto& c : cases) {
        kxRect r(0, 0, 4, 6);
        r.set_anchored_position(p, c.anchor);
        EXPECT_EQ(r, kxRect(c.x, c.y, 4, 6)) << c.anchor;
        // get_anchor_point inverts set_anchored_position for every code in the table.
        EXPECT_EQ(r.get_anchor_point(c.anchor), p) << c.anchor;
    }
}

TEST(kxRect, OverlapFractionIntersectAndUnion) {
    const kxRect r(0, 0, 2, 2);
    EXPECT_EQ(r.get_overlap_fraction(r), 1.0f);
    EXPECT_EQ(r.get_overlap_fraction(kxRect(5, 5, 1, 1)), 0.0f);
    // The shared part spans 1 to 2 by 0 to 2, an area of 2 out of r's 4, so the fraction is 0.5.
    // Against the other rect's area of 16 it would be 0.125.
    EXPECT_EQ(r.get_overlap_fraction(kxRect(1, 0, 4, 4)), 0.5f);

    kxRect i = r;
    i.intersect(kxRect(1, 1, 4, 4));
    EXPECT_EQ(i, kxRect(1, 1, 1, 1));
    i = r;
    i.intersect(kxRect(3, 0, 1, 1));  // disjoint: a negative width, no test
    // Width = smaller right (2) minus larger left (3) = -1.
    EXPECT_EQ(i, kxRect(3, 0, -1, 1));

    kxRect u;
    u.set_union(r, kxRect(3, -1, 1, 1));
    // x runs from 0 to 4 and y from -1 to 2, so the union is (0, -1, 4, 3).
    EXPECT_EQ(u, kxRect(0, -1, 4, 3));
    u = r;
    u.include_point(kxVector2(-1, 5));
    // The point widens x to -1 to 2 (width 3) and y to 0 to 5 (height 5).
    EXPECT_EQ(u, kxRect(-1, 0, 3, 5));
    u.unite(kxRect(0, 0, 10, 1));
    EXPECT_EQ(u, kxRect(-1, 0, 11, 5));

    const kxVector2 pts[3] = {{1, 5}, {-2, 3}, {4, 4}};
    // x runs from -2 to 4 and y from 3 to 5. With no points the result is the all-zero rect.
    EXPECT_EQ(kxRect::get_bounds(pts, 3), kxRect(-2, 3, 6, 2));
    EXPECT_EQ(kxRect::get_bounds(pts, 0), kxRect(0, 0, 0, 0));
}

TEST(kxRect, EdgesScaleInsetAndRelativePoints) {
    kxRect r(1, 2, 4, 6);
    EXPECT_EQ(r.get_right(), 5.0f);
    EXPECT_EQ(r.get_bottom(), 8.0f);
    EXPECT_EQ(r.get_end(0), 5.0f);
    EXPECT_EQ(r.get_bottom_right(), kxVector2(5, 8));
    // set_end on axis 1 moves the bottom to 4 while y stays 2, so h = 2. set_right(2) then gives w
    // = 1.
    r.set_end(1, 4);
    EXPECT_EQ(r.h, 2.0f);
    r.set_right(2);
    EXPECT_EQ(r.w, 1.0f);
    r.set_bottom_right(kxVector2(5, 8));
    EXPECT_EQ(r, kxRect(1, 2, 4, 6));

    // get_relative gives the fraction of the size: (3 - 1) / 4 = 0.5 and (5 - 2) / 6 = 0.5.
    // get_absolute reverses it: 1 + 0.25 * 4 = 2 and 2 + 1 * 6 = 8.
    EXPECT_EQ(r.get_relative(kxVector2(3, 5)), kxVector2(0.5f, 0.5f));
    EXPECT_EQ(r.get_absolute(kxVector2(0.25f, 1)), kxVector2(2, 8));

    kxRect s = r;
    // Scaling keeps the centre (3,5): the size becomes 8 by 12, so the top-left is 3 - 4 = -1 and
    // 5 - 6 = -1.
    s.scale(2);
    EXPECT_EQ(s, kxRect(-1, -1, 8, 12));
    s = r;
    // Only the width halves, to 2, around centre x = 3, so x becomes 2.
    s.scale_xy(0.5f, 1);
    EXPECT_EQ(s, kxRect(2, 2, 2, 6));

    // a quarter off the left, a half off the top; the centre moves by (0.5, 1.5)
    kxRect in(0, 0, 4, 6);
    // The rect is changed in place: 0.25 * 4 = 1 comes off the left and 0.5 * 6 = 3 off the top.
    // The returned vector is the negated shift of the centre.
    EXPECT_EQ(in.get_inset_offset(0.25f, 0, 0.5f, 0, 4), kxVector2(-0.5f, -1.5f));
    EXPECT_EQ(in, kxRect(1, 3, 3, 3));

    kxRect c;
    c.set_corners(kxVector2(1, 1), kxVector2(4, 3));
    EXPECT_EQ(c, kxRect(1, 1, 3, 2));
    c.set_size(kxVector2(5, 5));
    EXPECT_EQ(c, kxRect(0, 0, 5, 5));
    c.move(kxVector2(1, 2));
    c.move_x(1);
    c.move_y(-1);
    // The moves add up: (1,2) + (1,0) + (0,-1) = (2,1).
    EXPECT_EQ(c, kxRect(2, 1, 5, 5));
    EXPECT_EQ(kxRect::unit, kxRect(0, 0, 1, 1));
    EXPECT_EQ(text_of(kxRect(1, 2.5f, 3, 4)), "(topleft: (1, 2.5), size: (3, 4))");
}

TEST(kxRect, PairBoxConversions) {
    // The corner (4,6) equals the truncated origin plus the truncated size, 1 + 3 and 2 + 4, not
    // the truncated right and bottom edges 5.2 and 6.7.
    const kxPairBox b = kxRect(1.5f, 2.5f, 3.7f, 4.2f).get_pair_box();
    EXPECT_EQ(b, kxPairBox(1, 2, 4, 6));
    // The size counts inclusive cells: 4 - 1 + 1 = 4 and 6 - 2 + 1 = 5. The rect read back spans
    // corner to corner, 3 by 4.
    EXPECT_EQ(b.get_size(), kxPair(4, 5));
    kxRect r;
    r.set_from_pair_box(b);
    EXPECT_EQ(r, kxRect(1, 2, 3, 4));
    EXPECT_EQ(b.get_rect(), r);
}

TEST(kxRect, FixedBoxConversions) {
    // The right edge is 1.5 + 3.0019 = 4.5019, stored as 4501. The bottom is -2.25 + 1 = -1.25,
    // stored as -1250.
    const kxFixedBox f = kxRect(1.5f, -2.25f, 3.0019f, 1).get_fixed_box();
    EXPECT_EQ(f.top_left, kxFixedVector2(kxFixed::from_raw(1500), kxFixed::from_raw(-2250)));
    EXPECT_EQ(f.bottom_right, kxFixedVector2(kxFixed::from_raw(4501), kxFixed::from_raw(-1250)));
    kxRect r;
    r.set_from_fixed_box(f);
    // Reading back gives a width of 4.501 - 1.5 = 3.001; the 0.0009 lost in conversion stays lost.
    EXPECT_EQ(r, kxRect(1.5f, -2.25f, 3.001f, 1));

    const kxPairBox p(1, -2, 4, 6);
    const kxFixedBox pf = p.get_fixed_box();
    EXPECT_EQ(pf.top_left, kxFixedVector2(1, -2));
    EXPECT_EQ(pf.bottom_right, kxFixedVector2(4, 6));
    kxPairBox back;
    // Each raw value truncates toward zero: 1.999 to 1, -2.999 to -2, 4.001 to 4 and 6.5 to 6.
    back.set_from_fixed_box(kxFixedBox(kxFixedVector2(kxFixed::from_raw(1999), kxFixed::from_raw(-2999)),
                                       kxFixedVector2(kxFixed::from_raw(4001), kxFixed::from_raw(6500))));
    EXPECT_EQ(back, kxPairBox(1, -2, 4, 6));
}

// ---- kxHitcube -----------------------------------------------------------------------------------

TEST(kxHitcube, BoundsReportAnEmptyPointSet) {
    testing::internal::CaptureStdout();
    // An empty point set prints an error and yields a default-constructed hitcube.
    const kxHitcube none = kxHitcube::create_bounds(nullptr, 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: unexpected behaviour in kxHitcube::create_bounds.\n");
    EXPECT_EQ(none, kxHitcube());

    const kxVector3 pts[3] = {{1, 2, 3}, {-1, 5, 0}, {2, 2, 2}};
    // Bounds are taken per axis as min and max. size is bottom_right minus top_left.
    const kxHitcube c = kxHitcube::create_bounds(pts, 3);
    EXPECT_EQ(c, kxHitcube(kxVector3(-1, 2, 0), kxVector3(2, 5, 3)));
    EXPECT_EQ(c.size, kxVector3(3, 3, 3));
}

TEST(kxHitcube, ViewRectAnchorsAndTests) {
    kxHitcube c(kxVector3(1, 2, 3), kxVector3(5, 8, 5));  // size (4, 6, 2)
    // The view rect shifts y down by z (2 + 3 = 5) and makes its height size.y + size.z = 6 + 2 =
    // 8. get_rect_xy ignores z.
    EXPECT_EQ(c.get_view_rect(), kxRect(1, 5, 4, 8));
    EXPECT_EQ(c.get_rect_xy(), kxRect(1, 2, 4, 6));
    EXPECT_EQ(c.get_anchor_point(8, 2), kxVector3(5, 8, 5));
    // Codes (4,1) give the centre: 1 + 2, 2 + 3, 3 + 1.
    EXPECT_EQ(c.get_anchor_point(4, 1), kxVector3(3, 5, 4));
    // Codes (8,2) put the far corner on the point, so top_left becomes minus the size.
    c.set_anchored_position(kxVector3(0, 0, 0), 8, 2);
    EXPECT_EQ(c.top_left, kxVector3(-4, -6, -2));
    c.set_anchored_position(kxVector3(0, 0, 10), 0, 0);
    EXPECT_EQ(c.top_left, kxVector3(0, 0, 10));

    const kxHitcube a(kxVector3(0, 0, 0), kxVector3(1, 1, 1));
    // Sharing one corner point counts as touching, and a point on a face counts as contained.
    EXPECT_TRUE(a.touches(kxHitcube(kxVector3(1, 1, 1), kxVector3(2, 2, 2))));
    EXPECT_FALSE(a.touches(kxHitcube(kxVector3(0, 0, 1.5f), kxVector3(1, 1, 2))));
    EXPECT_TRUE(a.contains(kxVector3(1, 0, 0.5f)));
    EXPECT_FALSE(a.contains(kxVector3(1, 0, 1.5f)));
    EXPECT_TRUE(a.touches_rect_xy(kxRect(1, 1, 3, 3)));
    EXPECT_FALSE(a.touches_rect_xy(kxRect(1.5f, 0, 3, 3)));

    // The one-vector constructor sets the box from the origin to that vector. set_rect_xy then
    // replaces x and y and keeps z at 0 to 4.
    kxHitcube s(kxVector3(2, 3, 4));
    EXPECT_EQ(s.top_left, kxVector3::zero);
    s.set_rect_xy(kxRect(1, 1, 1, 1));
    EXPECT_EQ(s, kxHitcube(kxVector3(1, 1, 0), kxVector3(2, 2, 4)));
    EXPECT_EQ(text_of(s), "(top_left: (1, 1, 0), bottom_right: (2, 2, 4))");
}

TEST(kxHitcube, FaceCornersComeInTheFixedOrder) {
    const kxHitcube c(kxVector3(0, 0, 0), kxVector3(1, 2, 4));
    kxVector3 out[24];
    // Six faces of four corners each, in the order labelled below.
    c.get_face_corners(out);
    const kxVector3 expected[24] = {
        {1, 0, 0}, {1, 0, 4}, {0, 0, 4}, {0, 0, 0},  // back
        {0, 2, 0}, {0, 2, 4}, {1, 2, 4}, {1, 2, 0},  // front
        {0, 0, 0}, {0, 0, 4}, {0, 2, 4}, {0, 2, 0},  // left
        {1, 2, 0}, {1, 2, 4}, {1, 0, 4}, {1, 0, 0},  // right
        {0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 0},  // top
        {1, 0, 4}, {1, 2, 4}, {0, 2, 4}, {0, 0, 4},  // bottom
    };
    for (int i = 0; i < 24; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// ---- kxPair --------------------------------------------------------------------------------------

TEST(kxPair, Directions) {
    const struct {
        int n;
        kxPair expected;
    } cases[] = {{0, {1, 0}}, {1, {0, 1}}, {2, {-1, 0}}, {3, {0, -1}}, {5, {0, 1}}, {-4, {1, 0}}, {-8, {1, 0}},
                 {-1, {7, 7}}, {-6, {7, 7}}};
    for (const auto& c : cases) {
        kxPair p(7, 7);
        // Non-negative n wraps by 4, so 5 acts as 1, and -4 and -8 act as 0. -1 and -6 match no
        // direction and leave p at (7,7).
        p.set_direction4(c.n);
        EXPECT_EQ(p, c.expected) << c.n;
    }
    EXPECT_EQ(kxPair::from_direction4(6), kxPair(-1, 0));
    // 6 wraps to 2, while -3 yields (0,0).
    EXPECT_EQ(kxPair::from_direction4(-3), kxPair(0, 0));

    const struct {
        kxPair p;
        int direction;
    } dirs[] = {{{5, 0}, 0}, {{0, 2}, 1}, {{-1, 0}, 2}, {{0, -9}, 3}, {{0, 0}, 0}, {{1, 1}, 0}, {{-1, -1}, 0}};
    // Only a pure axis direction gives 1, 2 or 3. The zero pair and both diagonals give 0.
    for (const auto& d : dirs) EXPECT_EQ(d.p.get_direction4(), d.direction) << d.p;
}

TEST(kxPair, AnchorsOfSigns) {
    for (int code = 0; code <= 8; ++code) {
        kxPair p;
        p.set_from_anchor(code);
        EXPECT_EQ(p.get_anchor(), code);
        // get_anchor depends only on the signs of x and y, so scaling by 5 and 3 keeps the code.
        EXPECT_EQ(kxPair(p.x * 5, p.y * 3).get_anchor(), code);
    }
    kxPair p;
    p.set_from_anchor(-1);
    EXPECT_EQ(p, kxPair(1, 1));
    // Codes outside 0 to 8 set (1,1), the same as code 8.
    p.set_from_anchor(42);
    EXPECT_EQ(p, kxPair(1, 1));
    p.set_from_anchor(3);
    EXPECT_EQ(p, kxPair(-1, 0));
}

TEST(kxPair, Conversions) {
    kxPair p;
    // Conversion truncates toward zero: -1.9 to -1 and 2.9 to 2. The fixed conversion does the
    // same with -1.900 and 2.999.
    p.set_vector2(kxVector2(-1.9f, 2.9f));
    EXPECT_EQ(p, kxPair(-1, 2));
    EXPECT_EQ(p.get_vector2(), kxVector2(-1, 2));
    EXPECT_EQ(p.get_fixed(), kxFixedVector2(-1, 2));
    p.set_fixed(kxFixedVector2(kxFixed::from_raw(-1900), kxFixed::from_raw(2999)));
    EXPECT_EQ(p, kxPair(-1, 2));
    // get_area is x * y, negative when one side is negative.
    EXPECT_EQ(kxPair(3, -4).get_area(), -12);

    kxFixedVector2 f;
    f.set_pair(kxPair(4, -5));
    EXPECT_EQ(f, kxFixedVector2(4, -5));
    // -2.5 becomes -2 and 0.999 becomes 0.
    EXPECT_EQ(kxFixedVector2(kxFixed::from_raw(-2500), kxFixed::from_raw(999)).get_pair(), kxPair(-2, 0));
    EXPECT_EQ(text_of(kxPair(3, -4)), "(3, -4)");
}

// ---- kxPairBox -----------------------------------------------------------------------------------

TEST(kxPairBox, BorderWalkGoesClockwiseOnce) {
    // The walk goes along the top row left to right, down the right side, back along the bottom
    // row and up to (0,1): 2 * 3 + 2 * 1 = 8 cells.
    const kxPairBox b(0, 0, 3, 1);
    std::vector<kxPair> cells;
    int n = 0;
    kxPair c(-9, -9);
    while (b.get_border_step(n, c)) cells.push_back(c);
    const std::vector<kxPair> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(n, 9);  // advanced on the final call too
    EXPECT_EQ(c, kxPair(0, 1));

    // 2W + 2H cells for a larger box, each border cell once
    const kxPairBox big(2, 3, 6, 6);
    std::vector<kxPair> walk;
    n = 0;
    while (big.get_border_step(n, c)) walk.push_back(c);
    EXPECT_EQ(walk.size(), 2u * 4 + 2u * 3);
    EXPECT_EQ(walk[4], kxPair(6, 3));   // corner starts the right edge
    EXPECT_EQ(walk[7], kxPair(6, 6));   // corner starts the bottom edge
    EXPECT_EQ(walk[11], kxPair(2, 6));  // corner starts the left edge

    // a single cell has no step
    n = 0;
    // With width and height both 0, the border has 0 cells.
    EXPECT_FALSE(kxPairBox(4, 4, 4, 4).get_border_step(n, c));
}

TEST(kxPairBox, SizesAnchorsAndClipping) {
    kxPairBox b;
    // set_size takes the span between corners, so the inclusive cell count is one more on each
    // axis: 5 by 4.
    b.set_size(kxPair(4, 3));
    EXPECT_EQ(b.get_size(), kxPair(5, 4));
    // The centre is (-3 + 0) / 2 = -1, truncated toward zero. Code 12 acts as the centre, like 4.
    EXPECT_EQ(kxPairBox(-3, -3, 0, 0).get_anchor_point(4), kxPair(-1, -1));
    EXPECT_EQ(kxPairBox(0, 0, 3, 3).get_anchor_point(4), kxPair(1, 1));
    EXPECT_EQ(kxPairBox(0, 0, 3, 3).get_anchor_point(8), kxPair(3, 3));
    EXPECT_EQ(kxPairBox(0, 0, 3, 3).get_anchor_point(12), kxPair(1, 1));

    kxPairBox c(-2, -2, 10, 10);
    // Each corner is clamped to 0 to 7 across and 0 to 5 down.
    c.clip_to_size(kxPair(8, 6));
    EXPECT_EQ(c, kxPairBox(0, 0, 7, 5));

    const struct {
        int anchor;
        kxPairBox expected;
    } cases[] = {
        {0, {10, 20, 13, 22}}, {2, {7, 20, 10, 22}}, {4, {9, 19, 12, 21}}, {8, {7, 18, 10, 20}}, {-5, {9, 19, 12, 21}},
    };
    // The box spans 3 by 2. Code 2 puts the right edge at 10, so x runs 7 to 10. Code 4 uses
    // halves truncated to 1 on each axis, giving (9,19). -5 acts as 4.
    for (const auto& k : cases) {
        kxPairBox m(0, 0, 3, 2);
        m.set_anchored_position(kxPair(10, 20), k.anchor);
        EXPECT_EQ(m, k.expected) << k.anchor;
    }
}

TEST(kxPairBox, OverlapContainUnionAndBounds) {
    const kxPairBox a(0, 0, 2, 2);
    // Corners are inclusive, so the single shared cell (2,2) counts as an overlap.
    EXPECT_TRUE(a.overlaps(kxPairBox(2, 2, 5, 5)));  // one shared cell
    EXPECT_FALSE(a.overlaps(kxPairBox(3, 0, 5, 5)));
    EXPECT_TRUE(a.contains(kxPair(2, 0)));
    EXPECT_FALSE(a.contains(kxPair(3, 0)));

    kxPairBox i = a;
    i.intersect(kxPairBox(1, -1, 5, 1));
    EXPECT_EQ(i, kxPairBox(1, 0, 2, 1));
    kxPairBox u;
    u.set_union(a, kxPairBox(4, -1, 5, 0));
    EXPECT_EQ(u, kxPairBox(0, -1, 5, 2));
    u.include_point(kxPair(-3, 9));
    EXPECT_EQ(u, kxPairBox(-3, -1, 5, 9));
    u.unite(kxPairBox(0, 0, 6, 0));
    EXPECT_EQ(u, kxPairBox(-3, -1, 6, 9));
    kxPairBox cp;
    cp.copy(u);
    EXPECT_EQ(cp, u);
    cp.set_corners(kxPair(1, 1), kxPair(2, 2));
    EXPECT_NE(cp, u);

    const kxPair pts[3] = {{3, -1}, {0, 4}, {2, 2}};
    EXPECT_EQ(kxPairBox::get_bounds(pts, 3), kxPairBox(0, -1, 3, 4));
    // A negative count yields a default-constructed box.
    EXPECT_EQ(kxPairBox::get_bounds(pts, -1), kxPairBox());
    EXPECT_EQ(text_of(kxPairBox(1, 2, 3, 4)), "top_left: (1, 2), bottom_right: (3, 4)");
}

// ---- kxIntVector3 --------------------------------------------------------------------------------

TEST(kxIntVector3, ConversionsAndViewPoint) {
    kxIntVector3 v;
    // Each component truncates toward zero: 1.9 to 1 and -2.9 to -2.
    v.set_vector3(kxVector3(1.9f, -2.9f, 3.0f));
    EXPECT_EQ(v, kxIntVector3(1, -2, 3));
    EXPECT_EQ(v.get_vector3(), kxVector3(1, -2, 3));
    EXPECT_EQ(kxVector3(v), kxVector3(1, -2, 3));
    EXPECT_EQ(kxVector3(-1.5f, 2.5f, 0.2f).get_int_vector3(), kxIntVector3(-1, 2, 0));
    EXPECT_EQ(v.get_fixed(), kxFixedVector3(1, -2, 3));
    // 4.999 becomes 4, -0.001 becomes 0 and -3.5 becomes -3.
    v.set_fixed(kxFixedVector3(kxFixed::from_raw(4999), kxFixed::from_raw(-1), kxFixed::from_raw(-3500)));
    EXPECT_EQ(v, kxIntVector3(4, 0, -3));
    kxFixedVector3 f;
    f.set_int_vector3(kxIntVector3(2, 3, 4));
    EXPECT_EQ(f, kxFixedVector3(2, 3, 4));
    EXPECT_EQ(kxFixedVector3(kxFixed::from_raw(-2500), kxFixed::from_raw(2500), kxFixed::zero).get_int_vector3(),
              kxIntVector3(-2, 2, 0));

    kxIntVector3 w(2, 3, 4);
    // The view point adds z to y: 3 + 4 = 7. get_xy drops z.
    EXPECT_EQ(w.get_view_xy(), kxPair(2, 7));
    EXPECT_EQ(w.get_xy(), kxPair(2, 3));
    EXPECT_EQ(w.get_volume(), 24);
    EXPECT_TRUE(w.is_equal_xy(kxIntVector3(2, 3, -1)));
    EXPECT_FALSE(w.is_equal_xy(kxIntVector3(2, 4, 4)));
    w.set_xy(kxPair(0, 1));
    EXPECT_EQ(w, kxIntVector3(0, 1, 4));
    EXPECT_EQ(kxIntVector3::one - kxIntVector3::one, kxIntVector3::zero);
    EXPECT_EQ(text_of(w), "(0, 1, 4)");
}

}  // namespace
