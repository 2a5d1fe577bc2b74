/*
 * Tests kxFixedIsoBox, a parallelogram in fixed point with horizontal top and bottom edges and
 * sides that slant down-left one column per row, held as top_left and size. Most tests share the
 * box iso, whose corners are listed above it. They check conversion to and from a bounding box,
 * the nine anchors, the sides at a given row or column, strict collisions, line crossings, overlap
 * areas, outline points and outlines clipped by a box. Divide-by-zero reports printed to stdout
 * are read back through captured().
 */
#include "foundation/kxFixedIsoBox.h"
#include "support/kxFixedShorthands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace kxtest::fixed;

// gtest uses this overload to print points in failure messages, so mismatches show as (x, y).
void PrintTo(const kxFixedVector2& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace {

// Runs the callable with stdout captured and returns what it printed; the fflush makes buffered
// printf output reach the capture before it is read.
std::string captured(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// corners (2, 0), (6, 0), (4, 2), (0, 2); left side x + y = 2, right side x + y = 6
const kxFixedIsoBox iso(pt(2, 0), pt(4, 2));

// From box(0, 0, 3, 1) the height 1 is the slant's run, so top_left.x = 0 + 1 and width = 3 - 1 =
// 2; get_box gives the original box back.
TEST(kxFixedIsoBox, FromBoxAndBounds) {
    const kxFixedIsoBox b(box(0, 0, 3, 1));
    EXPECT_EQ(b.top_left, pt(1, 0));
    EXPECT_EQ(b.size, pt(2, 1));
    EXPECT_EQ(b.get_box(), box(0, 0, 3, 1));
    EXPECT_EQ(iso.get_box(), box(0, 0, 6, 2));
    // For iso (w 4, h 2) the bounds split at x = 2 and x = 4: two triangle boxes with the middle
    // box between them, where both the top and bottom edges span the full width.
    EXPECT_EQ(iso.get_left_triangle_box(), box(0, 0, 2, 2));
    EXPECT_EQ(iso.get_middle_box(), box(2, 0, 4, 2));
    EXPECT_EQ(iso.get_right_triangle_box(), box(4, 0, 6, 2));
    // Area is w * h = 4 * 2.
    EXPECT_EQ(iso.get_area(), kxFixed::from_int(8));
}

TEST(kxFixedIsoBox, AnchorsAboveEightAreTheBottomRightCorner) {
    // Codes run row by row, top to bottom, left to right within a row, and each row starts one
    // column further left per row down: 2 at y 0, 1 at y 1, 0 at y 2.
    const kxFixedVector2 expected[9] = {pt(2, 0), pt(4, 0), pt(6, 0), pt(1, 1), pt(3, 1),
                                        pt(5, 1), pt(0, 2), pt(2, 2), pt(4, 2)};
    for (int code = 0; code < 9; ++code) EXPECT_EQ(iso.get_anchor_point(code), expected[code]) << code;
    // Both 9 and -1 fall back to anchor 8.
    EXPECT_EQ(iso.get_anchor_point(9), pt(4, 2));
    EXPECT_EQ(iso.get_anchor_point(-1), pt(4, 2));
    // halves of w and h are taken separately, truncating toward zero
    const kxFixedIsoBox odd(pt(0, 0), kxFixedVector2(raw(3), raw(3)));
    // With w = h = raw 3, the halves truncate to raw 1 each, so anchor 4 lands at x = 0 + 1 - 1 =
    // 0 and y = 1.
    EXPECT_EQ(odd.get_anchor_point(4), kxFixedVector2(raw(0), raw(1)));
}

TEST(kxFixedIsoBox, SetAnchoredPositionPutsTheAnchorOnThePoint) {
    const kxFixedVector2 p(fx("10"), fx("20"));
    for (int code = 0; code < 9; ++code) {
        // An odd raw size makes the halved offsets truncate, so this checks that placing by each
        // code is the exact inverse of get_anchor_point and leaves the size unchanged.
        kxFixedIsoBox b(pt(0, 0), kxFixedVector2(raw(4001), raw(2001)));
        b.set_anchored_position(p, code);
        EXPECT_EQ(b.get_anchor_point(code), p) << code;
        EXPECT_EQ(b.size, kxFixedVector2(raw(4001), raw(2001)));
    }
    // above 8: x as for code 8, y left alone
    kxFixedIsoBox b(pt(0, 5), pt(4, 2));
    b.set_anchored_position(p, 9);
    // With w = 4 the x becomes 10 - 4 = 6, while y stays 5 instead of moving to 20.
    EXPECT_EQ(b.top_left, pt(6, 5));
}

TEST(kxFixedIsoBox, SidesAtARowAndColumn) {
    // At row 1 the left side is at top_left.x - 1 = 1 and the right side at 2 + 4 - 1 = 5.
    EXPECT_EQ(iso.get_left_x_at(kxFixed::one), fx("1"));
    EXPECT_EQ(iso.get_right_x_at(kxFixed::one), fx("5"));
    // Column 1 lies on the left side x + y = 2, so the top there is 2 - 1; column 3 is over the
    // middle, where the top edge at y 0 applies.
    EXPECT_EQ(iso.get_top_y_at(fx("1")), fx("1"));   // on the left side
    EXPECT_EQ(iso.get_top_y_at(fx("3")), fx("0"));
    EXPECT_EQ(iso.get_bottom_y_at(fx("5")), fx("1"));  // on the right side
    EXPECT_EQ(iso.get_bottom_y_at(fx("3")), fx("2"));
}

// The test is strict: boxes that only touch a side or an edge miss, and so do boxes inside the
// bounds that lie wholly in a cut-off triangle corner, such as box(0, 0, 1, 1), whose corner (1,
// 1) sits on x + y = 2.
TEST(kxFixedIsoBox, CollidesBox) {
    struct Case {
        const char* name;
        kxFixedBox b;
        bool hit;
    } cases[] = {
        {"inside the middle", boxf("2.5", "0.5", "3", "1"), true},
        {"holding it", box(-10, -10, 10, 10), true},
        {"across the left side", boxf("0", "0", "1.5", "1.5"), true},
        {"corner on the left side", box(0, 0, 1, 1), false},
        {"in the bounds, above-left of the left side", boxf("0", "0", "0.5", "0.5"), false},
        {"corner on the right side", box(5, 1, 6, 2), false},
        {"in the bounds, below-right of the right side", boxf("5.5", "1.5", "6", "2"), false},
        {"on the top edge", box(2, -1, 4, 0), false},
        {"on the bottom edge", box(0, 2, 6, 3), false},
        {"left of the bounds", box(-3, 0, 0, 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iso.collides_box(c.b), c.hit);
    }
}

TEST(kxFixedIsoBox, CollidesIsoBox) {
    struct Case {
        const char* name;
        kxFixedIsoBox o;
        bool hit;
    } cases[] = {
        {"overlapping", kxFixedIsoBox(pt(5, 0), pt(2, 2)), true},
        {"itself", iso, true},
        {"sharing the right side", kxFixedIsoBox(pt(6, 0), pt(2, 2)), false},
        {"sharing the left side", kxFixedIsoBox(pt(0, 0), pt(2, 2)), false},
        {"sharing the bottom edge", kxFixedIsoBox(pt(2, 2), pt(4, 2)), false},
        {"below-left", kxFixedIsoBox(pt(1, 2), pt(4, 2)), false},
    };
    // Each case is asked both ways round, so the answer must not depend on which iso box asks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iso.collides_iso_box(c.o), c.hit);
        EXPECT_EQ(c.o.collides_iso_box(iso), c.hit);
    }
}

// contains counts the boundary: all four corners, the edge midpoints and the centre are inside.
TEST(kxFixedIsoBox, ContainsEdgesAndCorners) {
    const kxFixedVector2 inside[] = {pt(2, 0), pt(6, 0), pt(4, 2), pt(0, 2), pt(4, 0), pt(2, 2), pt(1, 1), pt(5, 1), pt(3, 1)};
    for (const kxFixedVector2& p : inside) EXPECT_TRUE(iso.contains(p)) << p.x << "," << p.y;
    // Each raw point lies one step of 0.001 past a side or an edge; (1, 0) is inside the bounds
    // but above-left of the left side, since 1 + 0 < 2.
    const kxFixedVector2 outside[] = {kxFixedVector2(raw(999), raw(1000)), kxFixedVector2(raw(5001), raw(1000)),
                                      kxFixedVector2(raw(3000), raw(-1)), kxFixedVector2(raw(3000), raw(2001)), pt(1, 0)};
    for (const kxFixedVector2& p : outside) EXPECT_FALSE(iso.contains(p)) << p.x << "," << p.y;
}

// get_line_collisions writes up to two boundary crossings into out and returns how many; running
// along an edge or staying inside gives none.
TEST(kxFixedIsoBox, LineCollisions) {
    struct Case {
        const char* name;
        kxFixedVector2 a, b;
        int count;
        kxFixedVector2 first, second;
    } cases[] = {
        {"across both sides", pt(-5, 1), pt(10, 1), 2, pt(1, 1), pt(5, 1)},
        {"down through top and bottom", pt(3, -1), pt(3, 3), 2, pt(3, 0), pt(3, 2)},
        {"out through the right side", pt(3, 1), pt(10, 1), 1, pt(5, 1), {}},
        {"through the top-left corner", pt(2, -1), pt(2, 3), 1, pt(2, 2), {}},
        {"along the top edge", pt(0, 0), pt(8, 0), 0, {}, {}},
        {"inside", pt(2, 1), pt(4, 1), 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kxFixedVector2 out[2];
        const int n = iso.get_line_collisions(c.a, c.b, out);
        // ASSERT_EQ ends the whole test on a wrong count, so out is never read past the points the
        // call wrote.
        ASSERT_EQ(n, c.count);
        if (n > 0) {
            EXPECT_EQ(out[0], c.first);
        }
        if (n > 1) {
            EXPECT_EQ(out[1], c.second);
        }
    }
}

TEST(kxFixedIsoBox, OverlapAreas) {
    // A box holding the whole shape gives the full area 8; the middle box gives its 2 x 2 = 4; the
    // left triangle box holds half of its 2 x 2.
    EXPECT_EQ(iso.get_overlap_area_box(box(-10, -10, 10, 10)), kxFixed::from_int(8));
    EXPECT_EQ(iso.get_overlap_area_box(iso.get_middle_box()), kxFixed::from_int(4));
    EXPECT_EQ(iso.get_overlap_area_box(iso.get_left_triangle_box()), kxFixed::from_int(2));
    // both sides cut a band of one row: 4 units wide
    EXPECT_EQ(iso.get_overlap_area_box(box(-1, 0, 7, 1)), kxFixed::from_int(4));
    // boxes narrower than the slanted side's run: rows wholly outside count as wholly cut
    EXPECT_EQ(iso.get_overlap_area_box(boxf("0", "0", "1.5", "1")), fx("0.125"));
    EXPECT_EQ(iso.get_overlap_area_box(boxf("0", "0", "0.5", "2")), fx("0.125"));
    EXPECT_EQ(iso.get_overlap_area_box(boxf("5.5", "0", "6", "2")), fx("0.125"));
    EXPECT_EQ(iso.get_overlap_area_box(boxf("0", "0", "0.5", "1")), kxFixed::zero);
    EXPECT_EQ(iso.get_overlap_area_box(box(10, 0, 12, 2)), kxFixed::zero);

    // Rows 1 to 2 overlap; at row y, iso spans 2 - y to 6 - y and the other spans 4 - y to 8 - y,
    // so the overlap is 2 wide for one row.
    EXPECT_EQ(iso.get_overlap_area_iso_box(kxFixedIsoBox(pt(3, 1), pt(4, 2))), kxFixed::from_int(2));
    EXPECT_EQ(iso.get_overlap_area_iso_box(iso), kxFixed::from_int(8));
    EXPECT_EQ(iso.get_overlap_area_iso_box(kxFixedIsoBox(pt(6, 0), pt(2, 2))), kxFixed::zero);
    EXPECT_EQ(iso.get_overlap_area_iso_box(kxFixedIsoBox(pt(2, 2), pt(4, 2))), kxFixed::zero);
}

TEST(kxFixedIsoBox, OutlinePointWalksEachEdgeFromItsOwnStart) {
    // s = |anchor 2 - anchor 8| = 2.828, perimeter 13.656
    struct Case {
        const char* t;
        kxFixedVector2 expected;
    } cases[] = {
        {"0", pt(6, 0)},                       // anchor 2
        {"0.207", ptf("4.002", "1.998")},      // just short of anchor 8
        {"0.3", ptf("1.268", "2")},            // bottom edge, measured from anchor 6
        {"0.5", pt(2, 0)},                     // (s + w) / P: anchor 0, start of the left side
        {"0.6", ptf("1.036", "0.964")},        // left side, from anchor 0 downward
        {"0.9", ptf("4.634", "0")},            // top edge, from anchor 0
    };
    // The perimeter is 13.656, and each edge's point is measured from that edge's own start: at t
    // 0.3 the distance 4.097 minus s 2.828 leaves 1.269, measured from anchor 6 at (0, 2) and
    // truncated to 1.268.
    for (const auto& c : cases) EXPECT_EQ(iso.get_outline_point(fx(c.t)), c.expected) << "t = " << c.t;
}

TEST(kxFixedIsoBox, OutlinePointOfAFlatBoxReportsTheZeroDivisor) {
    const char* message = "Error kxFixedIsoBox::get_outline_point():, divide by zero.\n";
    kxFixedVector2 p;
    // no width: the top edge has no length
    const kxFixedIsoBox thin(pt(2, 0), pt(0, 2));
    // With w = 0 the message is printed and top_left (2, 0) comes back.
    EXPECT_EQ(captured([&] { p = thin.get_outline_point(kxFixed::one); }), message);
    EXPECT_EQ(p, pt(2, 0));
    // no height: the slanted sides have no length
    const kxFixedIsoBox flat(pt(2, 0), pt(4, 0));
    EXPECT_EQ(captured([&] { p = flat.get_outline_point(fx("-0.1")); }), message);
    EXPECT_EQ(p, pt(6, 0));
    // With h = 0 the perimeter is 8, and t 0.25 is 2 units along the bottom edge from (2, 0); this
    // gives (4, 0) and prints nothing.
    EXPECT_EQ(captured([&] { p = flat.get_outline_point(fx("0.25")); }), "");
    EXPECT_EQ(p, pt(4, 0));
}

struct Outline {
    std::vector<kxFixedVector2> first, second;
};

// get_outline_in_box fills up to four points per polygon and writes the two counts; the vectors
// copy the first n1 and n2 points.
Outline outline_in(const kxFixedIsoBox& i, const kxFixedBox& b) {
    kxFixedVector2 first[4], second[4];
    int n1 = -1, n2 = -1;
    i.get_outline_in_box(b, first, n1, second, n2);
    return {std::vector<kxFixedVector2>(first, first + n1), std::vector<kxFixedVector2>(second, second + n2)};
}

// The clipped shape has up to six corners, so it comes back as one polygon or as two of at most
// four points each: a pentagon becomes a quadrilateral and a triangle, and a hexagon becomes two
// quadrilaterals.
TEST(kxFixedIsoBox, OutlineInBox) {
    using P = std::vector<kxFixedVector2>;
    // whole: anchors 0, 6, 8, 2
    Outline o = outline_in(iso, box(-1, -1, 10, 10));
    EXPECT_EQ(o.first, (P{pt(2, 0), pt(0, 2), pt(4, 2), pt(6, 0)}));
    EXPECT_TRUE(o.second.empty());
    // both slanted tips cut off: a rectangle
    o = outline_in(iso, box(2, -1, 4, 3));
    EXPECT_EQ(o.first, (P{pt(2, 2), pt(4, 2), pt(4, 0), pt(2, 0)}));
    EXPECT_TRUE(o.second.empty());
    // the left tip cut off: a pentagon, split in two
    o = outline_in(iso, box(1, -1, 10, 2));
    EXPECT_EQ(o.first, (P{pt(1, 2), pt(4, 2), pt(6, 0), pt(2, 0)}));
    EXPECT_EQ(o.second, (P{pt(1, 1), pt(1, 2), pt(2, 0)}));
    // both tips cut: a hexagon, split in two quadrilaterals
    o = outline_in(iso, box(1, -1, 5, 3));
    EXPECT_EQ(o.first, (P{pt(1, 2), pt(4, 2), pt(5, 1), pt(5, 0)}));
    EXPECT_EQ(o.second, (P{pt(1, 1), pt(1, 2), pt(5, 0), pt(2, 0)}));
    // rows cut: the top and bottom follow the box
    o = outline_in(iso, boxf("-1", "0.5", "10", "1.5"));
    EXPECT_EQ(o.first, (P{ptf("0.5", "1.5"), ptf("4.5", "1.5"), ptf("5.5", "0.5"), ptf("1.5", "0.5")}));
    EXPECT_TRUE(o.second.empty());
    // the bottom-left tip on the box's bottom row stays a corner
    o = outline_in(iso, box(-1, -1, 5, 2));
    EXPECT_EQ(o.first, (P{pt(0, 2), pt(4, 2), pt(5, 1), pt(5, 0)}));
    EXPECT_EQ(o.second, (P{pt(2, 0), pt(0, 2), pt(5, 0)}));
    // a corner piece: a triangle
    o = outline_in(iso, box(-1, 1, 1, 3));
    EXPECT_EQ(o.first, (P{pt(0, 2), pt(1, 2), pt(1, 1)}));
    EXPECT_TRUE(o.second.empty());
    // apart, and only touching
    EXPECT_TRUE(outline_in(iso, box(10, 10, 12, 12)).first.empty());
    // box(0, 0, 1, 1) only touches the left side at (1, 1), so no outline comes back.
    EXPECT_TRUE(outline_in(iso, box(0, 0, 1, 1)).first.empty());
}

TEST(kxFixedIsoBox, Text) {
    std::ostringstream text;
    text << kxFixedIsoBox(ptf("1.5", "-2"), pt(3, 1));
    // Each coordinate is printed with three decimals.
    EXPECT_EQ(text.str(), "top_left: (1.500, -2.000), size: (3.000, 1.000)");
}

}  // namespace
