// The running world's camera, world modes, play state and world runner.
#include <gtest/gtest.h>

#include "game/kxWorldCamera.h"

namespace {

kxFixed fx(const char* text) { return kxFixed(text); }
kxFixedVector3 point(const char* x, const char* y, const char* z) { return kxFixedVector3(fx(x), fx(y), fx(z)); }

TEST(kxWorldCamera, HeightFollowsWithAcceleratedMotionAndStopsOnTheTarget) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 1);
    camera.snap_point(point("0", "0", "0"));
    const char* speeds[] = {"0.4", "0.8", "1.2"};
    const char* heights[] = {"0.4", "1.2", "2"};
    for (int i = 0; i < 3; ++i) {
        camera.follow_point(point("0", "0", "2"));
        EXPECT_EQ(camera.get_speed(), fx(speeds[i])) << i;
        EXPECT_EQ(camera.get_current_height(), fx(heights[i])) << i;
    }
    camera.follow_point(point("0", "0", "2"));
    EXPECT_EQ(camera.get_speed(), kxFixed());
}

TEST(kxWorldCamera, ReversingZeroesTheSpeedFirstAndTheSpeedIsCapped) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 1);
    camera.snap_point(point("0", "0", "0"));
    camera.follow_point(point("0", "0", "100"));
    camera.follow_point(point("0", "0", "100"));
    EXPECT_EQ(camera.get_speed(), fx("0.8"));
    camera.follow_point(point("0", "0", "-100"));
    EXPECT_EQ(camera.get_speed(), fx("-0.4"));
    for (int i = 0; i < 40; ++i) camera.follow_point(point("0", "0", "-1000"));
    EXPECT_EQ(camera.get_speed(), fx("-5"));
    for (int i = 0; i < 40; ++i) camera.follow_point(point("0", "0", "1000"));
    EXPECT_EQ(camera.get_speed(), fx("5"));
}

TEST(kxWorldCamera, CentreSnapsToTheScaleAndStaysInTheBounds) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 2);
    camera.set_bounds(kxFixedBox(kxFixedVector2(fx("-1000"), fx("-1000")), kxFixedVector2(fx("1000"), fx("1000"))));
    camera.snap_point(point("10.3", "20.8", "0.2"));
    const kxFixedVector2 centre = camera.get_rect().get_anchor_point(4);
    EXPECT_EQ(centre.x, fx("10.5"));
    EXPECT_EQ(centre.y, fx("21"));
    EXPECT_EQ(camera.get_rect().get_width(), fx("100"));
    // Bounds smaller than the view centre it; a box near an edge is shifted inside.
    camera.set_bounds(kxFixedBox(kxFixedVector2(fx("0"), fx("0")), kxFixedVector2(fx("300"), fx("200"))));
    EXPECT_EQ(camera.get_rect().left(), fx("0"));
    EXPECT_EQ(camera.get_rect().top(), fx("0"));
    camera.snap_point(point("290", "190", "0"));
    EXPECT_EQ(camera.get_rect().right(), fx("300"));
    EXPECT_EQ(camera.get_rect().bottom(), fx("200"));
}

TEST(kxWorldCamera, SnapAndSetBoundsLeaveNoHeightMotion) {
    kxWorldCamera camera;
    camera.set_view(100, 50, 1);
    camera.follow_point(point("0", "0", "3"));
    EXPECT_TRUE(camera.get_speed().is_positive());
    // Without a hero pack the point is zero: the view lands there at once.
    camera.set_bounds(kxFixedBox(kxFixedVector2(fx("-500"), fx("-500")), kxFixedVector2(fx("500"), fx("500"))));
    EXPECT_EQ(camera.get_speed(), kxFixed());
    EXPECT_EQ(camera.get_current_height(), kxFixed());
    EXPECT_EQ(camera.get_rect().get_anchor_point(4), kxFixedVector2());
}

}  // namespace
