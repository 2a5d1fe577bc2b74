#include "foundation/kxFixedEllipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/kxFixedIsoBox.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

kxFixedEllipse ellipse_raw(int cx, int cy, int rx, int ry) { return kxFixedEllipse(raw_pt(cx, cy), raw_pt(rx, ry)); }

const kxFixedEllipse kUnit = ellipse_raw(0, 0, 1000, 1000);

std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(kxFixedEllipse, FromBoxAreaAndBounds) {
    const kxFixedEllipse e(raw_box(0, 0, 2000, 1000));
    EXPECT_EQ(e.centre, raw_pt(1000, 500));
    EXPECT_EQ(e.radius, raw_pt(1000, 500));
    EXPECT_EQ(e.get_box(), raw_box(0, 0, 2000, 1000));
    // halves truncate
    const kxFixedEllipse odd(raw_box(0, 0, 3, 1));
    EXPECT_EQ(odd.centre, raw_pt(1, 0));
    EXPECT_EQ(odd.radius, raw_pt(1, 0));
    EXPECT_EQ(kUnit.get_area(), raw(3141));
    EXPECT_EQ(ellipse_raw(0, 0, 2000, 500).get_area(), raw(3141));
}

TEST(kxFixedEllipse, ContainsPointIsStrict) {
    const kxFixedEllipse e = ellipse_raw(1000, 1000, 2000, 1000);
    EXPECT_TRUE(e.contains_point(raw_pt(1000, 1000)));
    EXPECT_TRUE(e.contains_point(raw_pt(2999, 1000)));
    EXPECT_FALSE(e.contains_point(raw_pt(3000, 1000)));  // on the rim
    EXPECT_FALSE(e.contains_point(raw_pt(1000, 0)));
    EXPECT_FALSE(e.contains_point(raw_pt(2500, 1800)));

    // a flat ellipse (a cone's section at its apex) holds nothing
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ellipse_raw(0, 0, 0, 0).contains_point(raw_pt(0, 0)));
    EXPECT_EQ(captured(), "Error kxFixedEllipse::contains_point():, divide by zero.\n");
}

TEST(kxFixedEllipse, HalfHeightsAndWidths) {
    const kxFixedEllipse e = ellipse_raw(1000, 1000, 2000, 1000);
    EXPECT_EQ(e.get_half_height_at(raw(0)), raw(1000));
    EXPECT_EQ(e.get_half_height_at(raw(2000)), raw(0));
    EXPECT_NEAR(e.get_half_height_at(raw(1200)).value, 800, 2);
    EXPECT_NEAR(e.get_half_width_at(raw(600)).value, 1600, 3);
    EXPECT_NEAR(e.get_bottom_y_at(raw(2200)).value, 1800, 2);

    testing::internal::CaptureStdout();
    EXPECT_EQ(ellipse_raw(0, 0, 0, 1000).get_half_height_at(raw(0)), raw(0));
    EXPECT_EQ(ellipse_raw(0, 0, 1000, 0).get_half_width_at(raw(0)), raw(0));
    EXPECT_EQ(captured(),
              "Error kxFixedEllipse::get_half_height_at():, divide by zero.\n"
              "Error kxFixedEllipse::get_half_width_at():, divide by zero.\n");
}

TEST(kxFixedEllipse, CollidesBoxNeedsPositiveArea) {
    struct Case {
        kxFixedBox box;
        bool result;
    };
    const Case cases[] = {
        {raw_box(-500, -2000, 500, -1000), false},  // touches the rim at its top point
        {raw_box(-3000, -3000, 3000, 3000), true},  // covers the bounds
        {raw_box(800, 800, 2000, 2000), false},     // in the bounds' corner, outside the rim
        {raw_box(500, 500, 2000, 2000), true},
        {raw_box(-100, 900, 100, 2000), true},      // spans the centre column
        {raw_box(900, -100, 2000, 100), true},      // spans the centre row
        {raw_box(-2000, -2000, -1000, 2000), false},// beside the bounds
        {raw_box(-200, -200, 200, 200), true},      // inside
    };
    for (const Case& c : cases) EXPECT_EQ(kUnit.collides_box(c.box), c.result) << c.box;
}

TEST(kxFixedEllipse, OverlapAreaWithBoxIsExact) {
    EXPECT_EQ(kUnit.get_overlap_area_box(raw_box(-1000, -1000, 1000, 1000)), kUnit.get_area());
    EXPECT_EQ(kUnit.get_overlap_area_box(raw_box(-5000, -5000, 5000, 5000)), kUnit.get_area());
    EXPECT_EQ(kUnit.get_overlap_area_box(raw_box(1000, -1000, 2000, 1000)), raw(0));  // beside
    EXPECT_EQ(kUnit.get_overlap_area_box(raw_box(800, 800, 2000, 2000)), raw(0));     // corner outside
    EXPECT_EQ(kUnit.get_overlap_area_box(raw_box(-100, -100, 100, 100)), raw(40));    // wholly inside
    EXPECT_NEAR(kUnit.get_overlap_area_box(raw_box(0, -1000, 1000, 1000)).value, 1570, 4);   // right half
    EXPECT_NEAR(kUnit.get_overlap_area_box(raw_box(0, 0, 5000, 5000)).value, 785, 3);        // a quarter
    // the band |y| <= 0.5: 2 (0.5 sqrt(0.75) + asin(0.5)) = 1.913
    EXPECT_NEAR(kUnit.get_overlap_area_box(raw_box(-1000, -500, 1000, 500)).value, 1913, 8);
    // a cap beyond x = 0.5: acos(0.5) - 0.5 sqrt(0.75) = 0.614
    EXPECT_NEAR(kUnit.get_overlap_area_box(raw_box(500, -2000, 2000, 2000)).value, 614, 8);
    // below one unit the roots come out a little high, putting rim points a step beyond the
    // radius: a quarter of pi x 0.8 x 0.6, with no error from the root
    testing::internal::CaptureStdout();
    EXPECT_NEAR(ellipse_raw(0, 0, 800, 600).get_overlap_area_box(raw_box(1, 1, 2000, 2000)).value, 376, 4);
    EXPECT_EQ(captured(), "");
    // off centre and stretched: the right half of rx = 2, ry = 1 around (5, -3)
    EXPECT_NEAR(ellipse_raw(5000, -3000, 2000, 1000).get_overlap_area_box(raw_box(5000, -9000, 9000, 0)).value, 3141,
                10);
}

TEST(kxFixedEllipse, OverlapAreasByStrips) {
    // a circle with itself: ten strips come close to its area
    EXPECT_NEAR(kUnit.get_overlap_area_ellipse(kUnit, 10).value, 3141, 100);
    EXPECT_NEAR(kUnit.get_overlap_area_ellipse(kUnit, 100).value, 3141, 20);
    EXPECT_EQ(kUnit.get_overlap_area_ellipse(ellipse_raw(2000, 0, 1000, 1000), 10), raw(0));  // touching
    EXPECT_EQ(kUnit.get_overlap_area_ellipse(ellipse_raw(0, 0, 0, 0), 10), raw(0));
    // two unit circles one unit apart share a lens
    const kxFixed lens = kUnit.get_overlap_area_ellipse(ellipse_raw(1000, 0, 1000, 1000), 20);
    EXPECT_NEAR(lens.value, 1228, 40);  // 2 pi / 3 - sqrt(3) / 2

    // an iso box holding the circle in its middle part
    const kxFixedIsoBox big(raw_pt(0, -2000), raw_pt(6000, 4000));  // middle x 0..2 at every row
    EXPECT_NEAR(ellipse_raw(1000, 0, 1000, 1000).get_overlap_area_iso_box(big, 10).value, 3141, 100);
    EXPECT_EQ(ellipse_raw(9000, 0, 1000, 1000).get_overlap_area_iso_box(big, 10), raw(0));

    testing::internal::CaptureStdout();
    EXPECT_EQ(kUnit.get_overlap_area_ellipse(kUnit, 0), raw(0));
    EXPECT_EQ(kUnit.get_overlap_area_iso_box(big, -1), raw(0));
    EXPECT_EQ(captured(),
              "Error kxFixedEllipse::get_overlap_area_ellipse():, divide by zero.\n"
              "Error kxFixedEllipse::get_overlap_area_iso_box():, divide by zero.\n");
}

TEST(kxFixedEllipse, RelativeDistance) {
    const kxFixedEllipse e = ellipse_raw(1000, 1000, 2000, 1000);
    EXPECT_FLOAT_EQ(e.get_relative_distance(raw_pt(1000, 1000)), 0.0f);
    EXPECT_NEAR(e.get_relative_distance(raw_pt(3000, 1000)), 1.0f, 1e-5f);
    EXPECT_NEAR(e.get_relative_distance(raw_pt(1000, 0)), 1.0f, 1e-5f);
    // halfway along any direction
    const float angles[] = {0.0f, 0.5f, 1.2f, 1.5707964f, 2.5f, 3.1415927f, 4.0f, 5.5f};
    for (float a : angles) {
        const float t = 1.0f / std::sqrt(std::cos(a) * std::cos(a) / 4.0f + std::sin(a) * std::sin(a));
        const kxFixedVector2 half = raw_pt(1000 + static_cast<int>(500.0f * t * std::cos(a)),
                                              1000 + static_cast<int>(500.0f * t * std::sin(a)));
        EXPECT_NEAR(e.get_relative_distance(half), 0.5f, 0.002f) << a;
    }
}

TEST(kxFixedEllipse, RimPoints) {
    const kxFixedEllipse e = ellipse_raw(1000, 2000, 3000, 1000);
    EXPECT_EQ(e.get_rim_point(raw(0)), raw_pt(4000, 2000));
    EXPECT_EQ(e.get_rim_point(kxFixed::half_pi), raw_pt(1000, 3000));
    EXPECT_EQ(e.get_rim_point(raw(1565)), raw_pt(1000, 3000));  // within 0.010 of straight down
    EXPECT_EQ(e.get_rim_point(raw(4712)), raw_pt(1000, 1000));  // 3 pi / 2: straight up
    EXPECT_EQ(e.get_rim_point(-kxFixed::half_pi), raw_pt(1000, 1000));
    // pi is 3.141 here, whose tangent is -0.003: y is off by about rx x 0.003
    const kxFixedVector2 left = e.get_rim_point(kxFixed::pi);
    EXPECT_EQ(left.x, raw(-2000));
    EXPECT_NEAR(left.y.value, 2000, 10);
    // the left half-plane flips the point
    const kxFixedVector2 p = kUnit.get_rim_point(raw(2000));
    EXPECT_NEAR(p.x.value, -416, 6);
    EXPECT_NEAR(p.y.value, 909, 6);
}

TEST(kxFixedEllipse, RimPointsNearStraightDownStayInRangeForLargeRadii) {
    // just outside the 0.010 window the tangent is large; rx * T alone leaves the fixed range
    const kxFixedEllipse e = ellipse_raw(0, 0, 500000, 500000);
    testing::internal::CaptureStdout();
    const kxFixedVector2 down = e.get_rim_point(raw(1559));
    const kxFixedVector2 up = e.get_rim_point(raw(4723));
    EXPECT_EQ(captured(), "");
    const double down_length = std::hypot(down.x.value, down.y.value);
    EXPECT_NEAR(down_length, 500000.0, 500.0);
    EXPECT_GT(down.y.value, 499000);
    EXPECT_GT(down.x.value, 0);
    const double up_length = std::hypot(up.x.value, up.y.value);
    EXPECT_NEAR(up_length, 500000.0, 500.0);
    EXPECT_LT(up.y.value, -499000);
}

TEST(kxFixedEllipse, CircleThroughThreePoints) {
    kxFixedEllipse e;
    e.set_circle_through(raw_pt(0, 0), raw_pt(2000, 0), raw_pt(0, 2000));
    EXPECT_EQ(e.centre, raw_pt(1000, 1000));
    EXPECT_EQ(e.radius, raw_pt(1414, 1414));
    // collinear points: the circle over the two farthest apart
    e.set_circle_through(raw_pt(0, 0), raw_pt(1000, 0), raw_pt(4000, 0));
    EXPECT_EQ(e.centre, raw_pt(2000, 0));
    EXPECT_EQ(e.radius, raw_pt(2000, 2000));
}
