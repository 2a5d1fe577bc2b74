/*
 * Checks kxLineSegment clipping against a kxRect, plus the parameter, point and fixed-point
 * helpers of kxLineSegment3. Each RectCase row gives the segment ends, how many border crossings
 * are expected and where they are. A segment that runs along an edge, ends on one, or only grazes
 * a corner counts zero crossings. captured runs a callback while gtest holds stdout, so the glitch
 * message printed by get_rect_collisions can be compared.
 */
#include "foundation/kxLineSegment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "foundation/kxFixedVector3.h"
#include "foundation/kxLineSegment3.h"
#include "foundation/kxRect.h"

namespace {

// The flush pushes buffered printf output into the capture before it is read back.
std::string captured(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// first and second are compared only when count reaches them, so rows with fewer crossings leave
// them empty.
struct RectCase {
    const char* name;
    kxVector2 a, b;
    int count;
    kxVector2 first, second;
};

TEST(kxLineSegment, RectCollisions) {
    // Arguments are x, y, width, height, so the box spans 0 to 10 on both axes.
    const kxRect r(0.0f, 0.0f, 10.0f, 10.0f);
    // Worked steep case: x = 4 + 2t and y = -2 + 14t. y = 0 at t = 1/7 gives x = 30/7, and y = 10
    // at t = 6/7 gives x = 40/7. Slanted case: the slope is 0.5, so y is 2 at x = 0 and 7 at x =
    // 10.
    const RectCase cases[] = {
        {"horizontal through", {-5, 5}, {15, 5}, 2, {0, 5}, {10, 5}},
        {"inside", {2, 2}, {8, 8}, 0, {}, {}},
        {"vertical through", {5, 15}, {5, -5}, 2, {5, 0}, {5, 10}},
        {"vertical on the left edge", {0, -5}, {0, 15}, 0, {}, {}},
        {"horizontal ending on the edge", {-5, 5}, {0, 5}, 0, {}, {}},
        {"slanted in and out", {-2, 1}, {12, 8}, 2, {0, 2}, {10, 7}},
        {"steep through top and bottom", {4, -2}, {6, 12}, 2, {30.0f / 7.0f, 0}, {40.0f / 7.0f, 10}},
        {"from inside out through the right", {5, 5}, {15, 10}, 1, {10, 7.5f}, {}},
        // corners count where the segment enters: top-left descending, bottom-left rising
        {"top-left corner, descending", {-5, -5}, {15, 15}, 2, {0, 0}, {10, 10}},
        {"top-left corner, rising, grazing", {-5, 5}, {5, -5}, 0, {}, {}},
        {"bottom-left corner, rising", {-5, 15}, {15, -5}, 2, {0, 10}, {10, 0}},
        {"bottom-right corner, grazing", {5, 15}, {15, 5}, 0, {}, {}},
        {"top-right corner, grazing", {5, -5}, {15, 5}, 0, {}, {}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        kxVector2 out[2];
        const int n = kxLineSegment(c.a, c.b).get_rect_collisions(r, out);
        // ASSERT ends this case on a count mismatch, so out is never read beyond what was written.
        ASSERT_EQ(n, c.count);
        if (n > 0) {
            EXPECT_FLOAT_EQ(out[0].x, c.first.x);
            EXPECT_FLOAT_EQ(out[0].y, c.first.y);
        }
        if (n > 1) {
            EXPECT_FLOAT_EQ(out[1].x, c.second.x);
            EXPECT_FLOAT_EQ(out[1].y, c.second.y);
        }
    }
}

TEST(kxLineSegment, RoundingGlitchStoresTwoPoints) {
    // float rounding finds this line crossing the border near a corner three times
    const kxRect r(0.1f, 0.1f, 10.3f, 10.7f);
    // These coordinates make float rounding report a third crossing near a corner, which prints
    // the glitch message.
    const kxLineSegment s(kxVector2(82.7124405f, 90.1264191f), kxVector2(-121.476974f, -132.387787f));
    const kxVector2 sentinel(777.0f, 777.0f);
    // The sentinel in the third slot shows that only two points are written even when more
    // crossings are counted.
    kxVector2 out[3] = {sentinel, sentinel, sentinel};
    int n = 0;
    EXPECT_EQ(captured([&] { n = s.get_rect_collisions(r, out); }),
              "ERROR: Glitch in kxLineSegment: more than 2 collisions in box and line.\n");
    // The returned count still exceeds two, although only two slots are filled.
    EXPECT_GT(n, 2);
    EXPECT_EQ(out[2], sentinel);
}

TEST(kxLineSegment3, PointsDirectionAndParameter) {
    kxLineSegment3 s;
    // set_points stores begin and direction = end - begin: (5,2,-1) - (1,2,3) = (4,0,-4).
    s.set_points(kxVector3(1, 2, 3), kxVector3(5, 2, -1));
    EXPECT_EQ(s.begin, kxVector3(1, 2, 3));
    EXPECT_EQ(s.direction, kxVector3(4, 0, -4));
    // get_t_at solves begin + t * direction = value on the given axis: x gives (3 - 1) / 4 = 0.5,
    // and z gives (-1 - 3) / -4 = 1.
    EXPECT_FLOAT_EQ(s.get_t_at(0, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(s.get_t_at(2, -1.0f), 1.0f);
    // At t = 0.25: x = 1 + 1 = 2 and z = 3 - 1 = 2.
    const kxVector3 mid = s.get_point_at(0.25f);
    EXPECT_FLOAT_EQ(mid.x, 2.0f);
    EXPECT_FLOAT_EQ(mid.z, 2.0f);

    // The direction (0,3,4) has length 5 and is scaled to length 10, giving (0,6,8). Then t for y
    // = 3 is 3 / 6 = 0.5.
    s.set_direction(kxVector3(0, 0, 0), kxVector3(0, 3, 4), 10.0f);
    EXPECT_FLOAT_EQ(s.direction.y, 6.0f);
    EXPECT_FLOAT_EQ(s.direction.z, 8.0f);
    EXPECT_FLOAT_EQ(s.get_t_at(1, 3.0f), 0.5f);
}

TEST(kxLineSegment3, FixedPointsTruncate) {
    kxLineSegment3 s;
    s.set_points(kxVector3(1.0005f, -2.0005f, 0.0f), kxVector3(2.5f, -1.0f, 3.25f));
    kxFixedVector3 first, second;
    // Raw fixed values count thousandths, truncated toward zero: 1.0005 becomes 1000 and -2.0005
    // becomes -2000.
    s.get_fixed_points(first, second);
    EXPECT_EQ(first.x.value, 1000);
    EXPECT_EQ(first.y.value, -2000);
    EXPECT_EQ(first.z.value, 0);
    // begin plus the converted direction, each truncated on its own
    EXPECT_EQ(second.x.value, 1000 + static_cast<int>(s.direction.x * 1000.0));
    // z ends at 0 + 3.25 * 1000 = 3250 exactly, so truncation changes nothing there.
    EXPECT_EQ(second.z.value, 3250);
}

}  // namespace
