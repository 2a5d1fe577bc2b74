/*
 * Checks kxCamera3d and kxCamera2d by building a camera, moving or turning it, and comparing
 * matrix entries, screen points, rays, axes and view rectangles against hand-worked numbers. Most
 * 3d tests start from editor_camera, a perspective camera with a 90-degree horizontal field at
 * 16:9. With it a point straight ahead maps to the screen centre, and the screen edges sit 45
 * degrees off the axis. The 2d tests rely on the default camera's 1777.78 by 1000 view, and on
 * set_position, move_towards and fit_rect keeping that view within bounds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/kxMatrix4.h"
#include "foundation/kxQuaternion.h"
#include "render/kxCamera2d.h"
#include "render/kxCamera3d.h"

namespace {

const float pi = 3.14159265f;

void expect_near3(const kxVector3& a, const kxVector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The tolerance is 0.01 because the expected offsets and sizes below are written rounded to two
// decimals, e.g. 1777.78 for 1000 * 16 / 9.
void expect_rect(const kxRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

// The arguments are near 25, far 25000, a pi / 2 field of view and a 16:9 aspect, and true selects
// a perspective projection.
kxCamera3d editor_camera() {
    kxCamera3d camera;
    camera.set_projection(25.0f, 25000.0f, pi / 2, 16.0f / 9.0f, true);
    return camera;
}

// Row-major storage puts the depth translation in p[11] (row 2, column 3). It puts the -1 that
// turns -z into w in p[14] (row 3, column 2).
TEST(kxCamera3d, ProjectionIsStoredRowMajor) {
    kxCamera3d camera;
    camera.set_projection(100.0f, 10000.0f, pi / 2, 2.0f, true);
    const float* p = camera.get_projection();
    EXPECT_NEAR(p[0], 1.0f, 1e-5f);   // 1 / tan(45 degrees)
    EXPECT_NEAR(p[5], 2.0f, 1e-5f);   // aspect / t: the field of view is horizontal
    // With near 100 and far 10000, p[10] = -(far + near) / (far - near) = -10100 / 9900 and p[11]
    // = -2 * far * near / (far - near), about -202.02.
    EXPECT_NEAR(p[10], -10100.0f / 9900.0f, 1e-5f);
    EXPECT_NEAR(p[11], -2.0f * 10000.0f * 100.0f / 9900.0f, 1e-2f);
    EXPECT_FLOAT_EQ(p[14], -1.0f);
    EXPECT_FLOAT_EQ(p[15], 0.0f);
}

// The same settings with false give an orthographic matrix. Row 2 holds -2 / (far - near) in p[10]
// and the depth offset -(far + near) / (far - near) in p[11], and p[15] = 1 keeps w at 1.
TEST(kxCamera3d, OrthographicKeepsItsDepthOffsetInRowTwo) {
    kxCamera3d camera;
    camera.set_projection(100.0f, 10000.0f, pi / 2, 2.0f, false);
    const float* p = camera.get_projection();
    EXPECT_NEAR(p[0], 0.01f, 1e-7f);
    EXPECT_NEAR(p[5], 0.02f, 1e-7f);
    EXPECT_NEAR(p[10], -2.0f / 9900.0f, 1e-9f);
    EXPECT_NEAR(p[11], -10100.0f / 9900.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p[15], 1.0f);
}

// Screen results are fractions of the screen with 0.5 as the centre, so the on-axis point 500
// units ahead must land exactly there.
TEST(kxCamera3d, PointStraightAheadLandsInTheMiddle) {
    const kxCamera3d camera = editor_camera();
    const kxVector2 s = camera.project_to_screen(kxVector3(0.0f, 0.0f, -500.0f));
    EXPECT_NEAR(s.x, 0.5f, 1e-6f);
    EXPECT_NEAR(s.y, 0.5f, 1e-6f);
    // right of the axis goes right, above it goes up (smaller screen y)
    const kxVector2 r = camera.project_to_screen(kxVector3(100.0f, 100.0f, -500.0f));
    EXPECT_GT(r.x, 0.5f);
    EXPECT_LT(r.y, 0.5f);
}

// The target (-490, 20, 30) is the position plus 500 along the new forward -x. Reaching the centre
// shows that the projection uses both the translation and the rotation.
TEST(kxCamera3d, ProjectionFollowsPositionAndOrientation) {
    kxCamera3d camera = editor_camera();
    camera.set_position(kxVector3(10.0f, 20.0f, 30.0f));
    camera.rotate_axis(kxVector3(0.0f, 1.0f, 0.0f), pi / 2);  // now looks along -x
    expect_near3(camera.get_forward(), kxVector3(-1.0f, 0.0f, 0.0f));
    const kxVector2 s = camera.project_to_screen(kxVector3(-490.0f, 20.0f, 30.0f));
    EXPECT_NEAR(s.x, 0.5f, 1e-5f);
    EXPECT_NEAR(s.y, 0.5f, 1e-5f);
}

// get_ray takes screen fractions, and the centre ray must match forward both before and after a
// turn about x.
TEST(kxCamera3d, RayAtTheCentreIsTheForwardDirection) {
    kxCamera3d camera = editor_camera();
    expect_near3(camera.get_ray(0.5f, 0.5f), kxVector3(0.0f, 0.0f, -1.0f), 1e-6f);
    camera.rotate_axis(kxVector3(1.0f, 0.0f, 0.0f), 0.3f);
    expect_near3(camera.get_ray(0.5f, 0.5f), camera.get_forward(), 1e-6f);
    // the right edge of the screen lies at the half field of view
    camera.set_orientation(kxQuaternion::identity);
    const kxVector3 edge = camera.get_ray(1.0f, 0.5f);
    // atan2(x, -z) measures the angle from straight ahead. At the right edge it equals pi / 4,
    // half of the pi / 2 horizontal field.
    EXPECT_NEAR(std::atan2(edge.x, -edge.z), pi / 4, 1e-5f);
}

// The camera sits at the origin, so forward * -100 is straight behind it. look_at must flip
// forward to +z while leaving the rolled up axis where the roll put it.
TEST(kxCamera3d, LookAtBehindTurnsAboutTheOwnUpAxis) {
    kxCamera3d camera = editor_camera();
    camera.roll(0.4f);
    const kxVector3 up_before = camera.get_orientation().get_y_axis();
    camera.look_at(camera.get_forward() * -100.0f);
    expect_near3(camera.get_forward(), kxVector3(0.0f, 0.0f, 1.0f));
    expect_near3(camera.get_orientation().get_y_axis(), up_before);
}

TEST(kxCamera3d, LookAtTurnsTheForwardDirectionOntoTheTarget) {
    kxCamera3d camera = editor_camera();
    camera.set_position(kxVector3(100.0f, 0.0f, 0.0f));
    // The direction (0, 300, -400) has length 500, so the normalised forward is (0, 0.6, -0.8).
    camera.look_at(kxVector3(100.0f, 300.0f, -400.0f));
    expect_near3(camera.get_forward(), kxVector3(0.0f, 0.6f, -0.8f));

    // With world z as up, looking along +y must put the camera's own y axis on world z.
    camera.set_up_vector(kxVector3(0.0f, 0.0f, 1.0f));
    camera.look_at(kxVector3(100.0f, 500.0f, 0.0f));
    expect_near3(camera.get_forward(), kxVector3(0.0f, 1.0f, 0.0f));
    expect_near3(camera.get_orientation().get_y_axis(), kxVector3(0.0f, 0.0f, 1.0f));
}

// A quarter yaw about world z maps (x, y, z) to (-y, x, z). The roll beforehand shows that the
// turn axis comes from the up vector and not from the rolled camera's own y axis.
TEST(kxCamera3d, YawWithFixedUpTurnsAboutWorldZWhateverTheRoll) {
    kxCamera3d camera = editor_camera();
    camera.set_up_vector(kxVector3(0.0f, 0.0f, 1.0f));
    camera.roll(0.7f);
    const kxVector3 p(1.0f, 2.0f, 3.0f);
    const kxVector3 before = camera.get_orientation().rotate_vector(p);
    camera.yaw(pi / 2);
    const kxVector3 after = camera.get_orientation().rotate_vector(p);
    expect_near3(after, kxVector3(-before.y, before.x, before.z));
}

// Right 10 moves along own x (world -z) to z = -10, and up 5 moves along world y. Forward 2 moves
// along own z (world +x), giving (2, 5, -10).
TEST(kxCamera3d, MovesAlongItsOwnAxes) {
    kxCamera3d camera = editor_camera();
    camera.rotate_axis(kxVector3(0.0f, 1.0f, 0.0f), pi / 2);  // own x is world -z, own z world +x
    camera.move_right(10.0f);
    camera.move_up(5.0f);
    camera.move_forward(2.0f);  // backs away from what it looks at
    expect_near3(camera.get_position(), kxVector3(2.0f, 5.0f, -10.0f));
}

// The result is column-major, with row r and column c at m[4 * c + r]; the loop below uses this to
// form clip = M * (p, 1).
TEST(kxCamera3d, ShaderMatrixIsTheColumnMajorPerspectiveTimesLookAt) {
    kxCamera3d camera = editor_camera();
    camera.set_position(kxVector3(50.0f, -20.0f, 300.0f));
    camera.rotate_axis(kxVector3(1.0f, 0.0f, 0.0f), 0.5f);
    const kxMatrix4 m = camera.get_view_projection();
    // the point straight ahead goes to the centre of clip space
    const kxVector3 p = camera.get_position() + camera.get_forward() * 700.0f;
    float clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = m.m[r] * p.x + m.m[4 + r] * p.y + m.m[8 + r] * p.z + m.m[12 + r];
    EXPECT_NEAR(clip[0] / clip[3], 0.0f, 1e-5f);
    EXPECT_NEAR(clip[1] / clip[3], 0.0f, 1e-5f);
    // For a perspective matrix w is the distance in front of the camera, here 700, while x and y
    // divide out to 0 for a point on the axis.
    EXPECT_NEAR(clip[3], 700.0f, 1e-2f);
}

// The default view is 1000 high and 1000 * 16 / 9 = 1777.78 wide, with its corner at the origin.
// Its centre is half of each size: (888.89, 500).
TEST(kxCamera2d, ConstructionPushesTheViewIntoThePositiveQuarter) {
    kxCamera2d camera;
    EXPECT_FLOAT_EQ(camera.z, -500.0f);
    EXPECT_NEAR(camera.tangent, 1.0f, 1e-6f);
    expect_rect(camera.view, 0.0f, 0.0f, 1777.78f, 1000.0f);
    EXPECT_NEAR(camera.centre_x, 888.89f, 0.01f);
    EXPECT_NEAR(camera.centre_y, 500.0f, 0.01f);
}

// Bounds of 1000 by 800 are smaller than the view on both axes, so the view is centred on (500,
// 400) instead of the asked position. That gives x = 500 - 888.89 = -388.89 and y = 400 - 500 =
// -100.
TEST(kxCamera2d, ViewLargerThanTheBoundsIsCentredOnThem) {
    kxCamera2d camera;
    camera.bounds = kxRect(0.0f, 0.0f, 1000.0f, 800.0f);
    camera.set_position(kxVector2(0.0f, 0.0f));
    expect_rect(camera.view, -388.89f, -100.0f, 1777.78f, 1000.0f);
    EXPECT_NEAR(camera.centre_x, 500.0f, 0.01f);
    EXPECT_NEAR(camera.centre_y, 400.0f, 0.01f);
}

// Centring on (4900, 3900) would end the view at x 5788.89 and y 4400. It is pushed back to end at
// the bounds: x = 5000 - 1777.78 = 3222.22 and y = 4000 - 1000 = 3000.
TEST(kxCamera2d, ViewPastTheFarEdgesIsPushedBack) {
    kxCamera2d camera;
    camera.bounds = kxRect(0.0f, 0.0f, 5000.0f, 4000.0f);
    camera.set_position(kxVector2(4900.0f, 3900.0f));
    expect_rect(camera.view, 5000.0f - 1777.78f, 3000.0f, 1777.78f, 1000.0f);
}

// The step limits each axis on its own. x advances 10 of its 100, while y reaches -3 in full; a
// step along the straight line would have left y near -0.3.
TEST(kxCamera2d, MoveTowardsStepsAtMostTheStep) {
    kxCamera2d camera;
    camera.bounds = kxRect(-10000.0f, -10000.0f, 20000.0f, 20000.0f);
    camera.set_position(kxVector2(0.0f, 0.0f));
    camera.move_towards(kxVector2(100.0f, -3.0f), 10.0f);
    EXPECT_NEAR(camera.centre_x, 10.0f, 1e-3f);
    EXPECT_NEAR(camera.centre_y, -3.0f, 1e-3f);
    // the update keeps the view inside the bounds
    camera.bounds = kxRect(0.0f, 0.0f, 20000.0f, 20000.0f);
    camera.move_towards(kxVector2(100.0f, -3.0f), 10.0f);
    EXPECT_NEAR(camera.view.x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera.view.y, 0.0f, 1e-3f);
}

// Fitting by height makes the view 300 high and 300 * 16 / 9 = 533.33 wide around the rect's
// centre x 300. Fitting by width makes it 400 wide and 400 * 9 / 16 = 225 high around the centre y
// 250.
TEST(kxCamera2d, FitRectFillsTheViewByHeightOrWidth) {
    kxCamera2d camera;
    camera.bounds = kxRect(-10000.0f, -10000.0f, 20000.0f, 20000.0f);
    camera.fit_rect(kxRect(100.0f, 100.0f, 400.0f, 300.0f), true);
    expect_rect(camera.view, 300.0f - 266.67f, 100.0f, 533.33f, 300.0f);
    camera.fit_rect(kxRect(100.0f, 100.0f, 400.0f, 300.0f), false);
    expect_rect(camera.view, 100.0f, 250.0f - 112.5f, 400.0f, 225.0f);
}

}  // namespace
