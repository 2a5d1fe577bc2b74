/*
 * Tests kxFixedLine, a fixed-point segment from a to b. They cover moving it, its left and right
 * ends, x at a row and y at a column along the whole line, the divide-by-zero reports, strict and
 * inclusive crossings, box collisions, and conversion to a box and to a float segment. Crossings
 * are checked against small tables, against a sweep of steep segments compared with exact
 * arithmetic from the support helpers, and on segments so long that the intermediate products
 * exceed 32 bits.
 */
#include "foundation/kxFixedLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/kxFixedBox.h"
#include "foundation/kxLineSegment.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSteepSegments.h"

using namespace kxtest::fixed;

// gtest uses this overload to print points in failure messages.
void PrintTo(const kxFixedVector2& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace {

// Builds a segment from whole-number coordinates.
kxFixedLine line(int ax, int ay, int bx, int by) { return kxFixedLine(pt(ax, ay), pt(bx, by)); }

// Runs the callable with stdout captured; flushing first makes buffered printf output part of the
// result.
std::string captured(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(kxFixedLine, MoveShiftsBothEnds) {
    // move adds the offset to both ends. After (0, 1) the segment is (0, 1)-(2, 2), so y at x 0 is
    // 1; after (-2, 0) it is (-2, 1)-(0, 2) with slope 0.5, so y at -1 is 1.5.
    kxFixedLine moved = line(0, 0, 2, 1);
    moved.move(pt(0, 1));
    EXPECT_EQ(moved.a, pt(0, 1));
    EXPECT_EQ(moved.b, pt(2, 2));
    EXPECT_EQ(moved.get_y_at(kxFixed::zero), kxFixed::one);
    moved.move(pt(-2, 0));
    EXPECT_EQ(moved.b, pt(0, 2));
    EXPECT_EQ(moved.get_y_at(fx("-1")), fx("1.5"));
    // set_points replaces both ends: on (3, 1)-(6, 2), y 1.5 is halfway, giving x = 3 + 1.5.
    moved.set_points(pt(3, 1), pt(6, 2));
    EXPECT_EQ(moved.get_x_at(fx("1.5")), fx("4.5"));
}

TEST(kxFixedLine, LeftAndRightPoints) {
    // The left point has the smaller x; when the x values are equal, the end with the smaller y
    // counts as left.
    EXPECT_EQ(line(1, 5, 1, 3).get_left_point(), pt(1, 3));
    EXPECT_EQ(line(1, 5, 1, 3).get_right_point(), pt(1, 5));
    EXPECT_EQ(line(4, 0, 2, 9).get_left_point(), pt(2, 9));
    EXPECT_EQ(line(4, 0, 2, 9).get_right_point(), pt(4, 0));
}

TEST(kxFixedLine, YAtAndXAt) {
    EXPECT_EQ(line(0, 0, 4, 2).get_x_at(kxFixed::one), fx("2"));
    EXPECT_EQ(line(0, 0, 4, 2).get_y_at(fx("2")), kxFixed::one);
    // a slope whose fixed quotient is +-1.000 is followed as that: x = a.x - slope (a.y - y)
    EXPECT_EQ(line(0, 0, 3, 3).get_x_at(fx("-7")), fx("-7"));
    EXPECT_EQ(line(0, 0, 3, -3).get_x_at(fx("2")), fx("-2"));
    // The quotient of these ends comes out as 1.000, so x follows the 45-degree rule and gives
    // 1000.5 instead of interpolating.
    EXPECT_EQ(kxFixedLine(pt(0, 0), kxFixedVector2(fx("1000"), fx("1000.5"))).get_x_at(fx("1000.5")), fx("1000.5"));
    EXPECT_EQ(kxFixedLine(pt(0, 0), kxFixedVector2(fx("-1000"), fx("1000.5"))).get_x_at(fx("1000.5")), fx("-1000.5"));
    // from 1.001 on, interpolated between the ends
    EXPECT_EQ(line(0, 0, 1000, 1001).get_x_at(fx("1001")), fx("1000"));
    // a vertical segment is answered by interpolation
    EXPECT_EQ(line(5, 0, 5, 10).get_x_at(fx("3")), fx("5"));
    // whole line: y outside the segment
    EXPECT_EQ(line(0, 0, 4, 2).get_x_at(fx("-1")), fx("-2"));
    // each interpolation term truncates on its own
    EXPECT_EQ(line(0, 1, 3, 2).get_y_at(kxFixed::one), fx("1.332"));
}

TEST(kxFixedLine, DegenerateSegmentsReportAZeroDivisor) {
    kxFixed x;
    // A horizontal segment asked for x prints the message and returns max, a single point returns
    // min, and a vertical segment asked for y returns max.
    EXPECT_EQ(captured([&] { x = line(0, 3, 5, 3).get_x_at(fx("4")); }),
              "Error kxFixedLine::get_x_at():, divide by zero.\n");
    EXPECT_EQ(x, kxFixed::max);
    EXPECT_EQ(captured([&] { x = line(2, 2, 2, 2).get_x_at(fx("1")); }),
              "Error kxFixedLine::get_x_at():, divide by zero.\n");
    EXPECT_EQ(x, kxFixed::min);
    kxFixed y;
    EXPECT_EQ(captured([&] { y = line(1, 0, 1, 5).get_y_at(fx("3")); }),
              "Error kxFixedLine::get_y_at():, divide by zero.\n");
    EXPECT_EQ(y, kxFixed::max);
}

// strict excludes touching at the ends and inclusive allows it; point is compared only when the
// matching flag is true.
struct CrossCase {
    const char* name;
    kxFixedLine first, second;
    bool strict;
    bool inclusive;
    kxFixedVector2 point;  // when inclusive
};

TEST(kxFixedLine, CrossingsStrictAndInclusive) {
    // Parallel, collinear overlapping and doubly vertical or horizontal pairs give no crossing in
    // either mode.
    const CrossCase cases[] = {
        {"diagonals", line(0, 0, 2, 2), line(0, 2, 2, 0), true, true, pt(1, 1)},
        {"on an end point", line(0, 0, 2, 2), line(1, 1, 3, 0), false, true, pt(1, 1)},
        {"end to end", line(0, 0, 2, 2), line(2, 2, 4, 0), false, true, pt(2, 2)},
        {"apart", line(0, 0, 2, 2), line(3, 0, 5, -2), false, false, {}},
        {"parallel", line(0, 0, 2, 2), line(0, 1, 2, 3), false, false, {}},
        {"collinear overlapping", line(0, 0, 4, 4), line(1, 1, 3, 3), false, false, {}},
        {"vertical and slanted", line(1, -5, 1, 5), line(0, 0, 4, 2), true, true, kxFixedVector2(fx("1"), fx("0.5"))},
        {"slanted and vertical", line(0, 0, 4, 2), line(1, -5, 1, 5), true, true, kxFixedVector2(fx("1"), fx("0.5"))},
        {"vertical touching an end", line(0, -5, 0, 5), line(0, 0, 4, 2), false, true, pt(0, 0)},
        {"two verticals", line(0, 0, 0, 5), line(0, 2, 0, 7), false, false, {}},
        {"horizontal and slanted", line(-5, 1, 5, 1), line(0, 0, 4, 2), true, true, pt(2, 1)},
        {"slanted and horizontal", line(0, 0, 4, 2), line(-5, 1, 5, 1), true, true, pt(2, 1)},
        {"horizontal and vertical", line(-5, 1, 5, 1), line(2, -5, 2, 5), true, true, pt(2, 1)},
        {"horizontal ending on a side", line(-5, 1, 2, 1), line(0, 0, 4, 2), false, true, pt(2, 1)},
        {"two horizontals", line(0, 1, 5, 1), line(2, 1, 7, 1), false, false, {}},
        // at y 0.000667: the nearest step is 0.001, not the 0 a truncation gives
        {"a crossing between steps", line(0, 0, 3, 1), kxFixedLine(raw_pt(2, -5000), raw_pt(2, 5000)), true, true,
         raw_pt(2, 1)},
    };
    // Each case runs intersects, get_intersection and get_intersection_inclusive on the same pair,
    // so all three must agree.
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.first.intersects(c.second), c.strict);
        kxFixedVector2 p;
        EXPECT_EQ(c.first.get_intersection(c.second, p), c.strict);
        if (c.strict) {
            EXPECT_EQ(p, c.point);
        }
        kxFixedVector2 q;
        EXPECT_EQ(c.first.get_intersection_inclusive(c.second, q), c.inclusive);
        if (c.inclusive) {
            EXPECT_EQ(q, c.point);
        }
    }
}

// An upright or steep segment across slanted edges, near x = 0 and far from it: crossed or not as
// exact arithmetic says, at the exact point within 0.01, whichever segment asks and whether the
// ends count or not.
TEST(kxFixedLine, SteepSegmentsCrossSlantedEdgesWhereExactArithmeticSays) {
    struct Pair {
        std::string what;
        kxFixedLine ray, edge;
    };
    // each pair made and asked both ways, strictly and with the ends, with nothing printed
    struct Answer {
        bool found[4];
        kxFixedVector2 at[4];
        bool crosses[2];
    };
    std::vector<Pair> pairs;
    std::vector<Answer> answers;
    // Every call runs inside captured, so any printed divide report fails the check that follows.
    const std::string lines = captured([&] {
        for (int x : kxtest::steep_x) {
            // Three edges around x, with slopes -1, 0.5 and 6; the first crosses the column x at y
            // 24, halfway between 48 and 0.
            const kxFixedLine edges[] = {line(x - 24, 48, x + 24, 0), line(x - 32, 8, x + 32, 40), line(x - 8, 0, x + 8, 48)};
            for (int dx : kxtest::steep_dx_raw) {
                // through the edges, or ending where the first one crosses x
                for (int end_y : {74, 24}) {
                    for (const kxFixedLine& edge : edges)
                        pairs.push_back({"x " + std::to_string(x) + " dx " + std::to_string(dx) + " to y " +
                                             std::to_string(end_y) + ", edge from y " + std::to_string(edge.a.y.get_int()),
                                         kxFixedLine(pt(x, -26), kxFixedVector2(raw(x * 1000 + dx), fx(end_y))), edge});
                }
            }
        }
        for (const Pair& p : pairs) {
            Answer a;
            a.found[0] = p.ray.get_intersection(p.edge, a.at[0]);
            a.found[1] = p.edge.get_intersection(p.ray, a.at[1]);
            a.found[2] = p.ray.get_intersection_inclusive(p.edge, a.at[2]);
            a.found[3] = p.edge.get_intersection_inclusive(p.ray, a.at[3]);
            a.crosses[0] = p.ray.intersects(p.edge);
            a.crosses[1] = p.edge.intersects(p.ray);
            answers.push_back(a);
        }
    });
    EXPECT_EQ(lines, "");
    for (size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(pairs[i].what);
        const kxtest::kxExactCrossing e = kxtest::exact_crossing(pairs[i].ray.a, pairs[i].ray.b, pairs[i].edge.a, pairs[i].edge.b);
        const Answer& a = answers[i];
        // expect_crossing compares each flag with the exact answer and each point with the exact
        // crossing; the first two slots are checked as strict, the others as inclusive.
        for (int k = 0; k < 4; ++k) kxtest::expect_crossing(a.found[k], a.at[k], k < 2 ? e.strict : e.inclusive, e);
        EXPECT_EQ(a.crosses[0], e.strict);
        EXPECT_EQ(a.crosses[1], e.strict);
    }
}

// Segments as long as the world is wide: their products leave 32 bits, the answers do not.
TEST(kxFixedLine, LongSegmentsCrossQuietlyAndExactly) {
    // This point lies on x + y = 3000 one step short of the diagonal y = x, so a segment ending
    // there misses it even when ends count.
    const kxFixedVector2 near_miss(fx("1500.001"), fx("1499.999"));
    const CrossCase cases[] = {
        {"diagonals of 3000", line(0, 0, 3000, 3000), line(0, 3000, 3000, 0), true, true, pt(1500, 1500)},
        {"across the world", line(-2000000, -2000000, 2000000, 2000000), line(-2000000, 2000000, 2000000, -2000000),
         true, true, pt(0, 0)},
        {"across the world, nearly level", line(-2000000, 5, 2000000, 7), line(1000000, -2000000, 1000000, 2000000),
         true, true, kxFixedVector2(fx(1000000), fx("6.5"))},
        {"ending on the other", line(0, 0, 3000, 3000), line(3000, 0, 1500, 1500), false, true, pt(1500, 1500)},
        {"ending a step short", line(0, 0, 3000, 3000), kxFixedLine(pt(3000, 0), near_miss), false, false, {}},
    };
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool crosses[2], found[2];
        kxFixedVector2 p, q;
        // All four calls must print nothing despite the overflowing products; the strict ones are
        // asked both ways and the inclusive one from the second segment.
        EXPECT_EQ(captured([&] {
                      crosses[0] = c.first.intersects(c.second);
                      crosses[1] = c.second.intersects(c.first);
                      found[0] = c.first.get_intersection(c.second, p);
                      found[1] = c.second.get_intersection_inclusive(c.first, q);
                  }),
                  "");
        EXPECT_EQ(crosses[0], c.strict);
        EXPECT_EQ(crosses[1], c.strict);
        EXPECT_EQ(found[0], c.strict);
        if (c.strict) {
            EXPECT_EQ(p, c.point);
        }
        EXPECT_EQ(found[1], c.inclusive);
        if (c.inclusive) {
            EXPECT_EQ(q, c.point);
        }
    }
}

// Against box (0, 0)-(10, 10): running along an edge, passing through a corner only, or having
// bounds that merely overlap or touch does not count as a hit.
TEST(kxFixedLine, CollidesBox) {
    const kxFixedBox b(pt(0, 0), pt(10, 10));
    struct Case {
        const char* name;
        kxFixedLine segment;
        bool hit;
    } cases[] = {
        {"through", line(-5, 5, 15, 6), true},
        {"inside", line(2, 2, 3, 8), true},
        {"horizontal through", line(-5, 5, 15, 5), true},
        {"vertical inside", line(5, 2, 5, 3), true},
        {"along the top edge", line(-5, 0, 15, 0), false},
        {"bounds overlap, passes above-left", line(-6, 4, 4, -6), false},
        {"bounds overlap, passes below-right", line(6, 16, 16, 6), false},
        {"bounds overlap, passes above-right", line(6, -6, 16, 4), false},
        {"bounds overlap, passes below-left", line(-6, 6, 4, 16), false},
        {"cuts the top-left corner", line(-4, 5, 5, -4), true},
        {"through the corner only", line(-5, 5, 5, -5), false},
        {"bounds only touch", line(10, 10, 15, 20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.segment.collides_box(b), c.hit);
    }
}

TEST(kxFixedLine, BoxAndFloatSegment) {
    const kxFixedLine l(kxFixedVector2(fx("3.5"), fx("-1")), pt(1, 2));
    // get_box orders the ends into min and max, while the float segment keeps a and b in their
    // given order.
    EXPECT_EQ(l.get_box(), kxFixedBox(kxFixedVector2(fx("1"), fx("-1")), kxFixedVector2(fx("3.5"), fx("2"))));
    const kxLineSegment s = l.get_float_segment();
    EXPECT_FLOAT_EQ(s.get_a_point().x, 3.5f);
    EXPECT_FLOAT_EQ(s.get_a_point().y, -1.0f);
    EXPECT_FLOAT_EQ(s.get_b_point().x, 1.0f);
    EXPECT_FLOAT_EQ(s.get_b_point().y, 2.0f);
}

}  // namespace
