#include "game/kxWorldLight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/kxShortSprite.h"
#include "render/kxSubSprite.h"
#include "render/kxUniformSet.h"
#include "world/kxLightData.h"

namespace {

// A light record centred (anchor 4, z anchor 1) on p.
kxLightData make_data(int type, int radius, kxFixedVector3 p = kxFixedVector3(0, 0, 0)) {
    kxLightData d;
    d.type = type;
    d.radius = kxFixed::from_int(radius);
    d.bounds = kxFixedCube(p - kxFixedVector3(4, 4, 4), p + kxFixedVector3(4, 4, 4));
    d.color = kxColor(200, 100, 40, 77);
    d.direction = kxFixedVector3(0, 0, 1);
    d.outer = kxFixed::from_int(60);
    d.inner = kxFixed::from_int(30);
    return d;
}

kxSubSprite quad(float x0, float y0, float x1, float y1, float z = 0.0f) {
    kxSubSprite s;
    s.positions[0] = kxVector2(x0, y0);
    s.positions[1] = kxVector2(x0, y1);
    s.positions[2] = kxVector2(x1, y1);
    s.positions[3] = kxVector2(x1, y0);
    s.set_z(z);
    return s;
}

TEST(WorldLight, PointBoundsAndPositionFromTheRecord) {
    const kxLightData d = make_data(kxLightData::TYPE_POINT, 100);
    kxWorldLight light;
    EXPECT_FALSE(light.is_active());
    light.init(&d, nullptr);
    EXPECT_TRUE(light.is_active());
    EXPECT_TRUE(light.is_point());
    EXPECT_EQ(light.get_bounds().top_left, kxFixedVector3(-100, -100, -100));
    EXPECT_EQ(light.get_bounds().bottom_right, kxFixedVector3(100, 100, 100));
    light.move(kxFixedVector3(10, 20, 0));
    EXPECT_EQ(light.get_position(), kxFixedVector3(10, 20, 0));
    light.place_at(kxFixedVector3(1, 1, 1));
    EXPECT_EQ(light.get_bounds().top_left, kxFixedVector3(-99, -99, -99));
}

TEST(WorldLight, SpotBoundsStopAtTheFloor) {
    kxLightData d = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -60));
    kxWorldLight light;
    light.init(&d, nullptr);  // floor level 1.0
    const kxFixedCube b = light.get_bounds();
    EXPECT_LE(b.bottom_right.z, kxFixed::one);  // aimed down: nothing below the floor
    EXPECT_EQ(b.top_left.z, kxFixed::from_int(-60));
    EXPECT_GT(b.get_width(), kxFixed::from_int(30));

    // at or below the floor: the bounds shrink to the position and nothing is reached
    for (int z : {1, 5}) {
        d = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, z));
        light.init(&d, nullptr);
        EXPECT_EQ(light.get_bounds().top_left, light.get_bounds().bottom_right) << z;
        kxShortSprite out;
        EXPECT_FALSE(light.get_light_at(quad(-10, -10, 10, 10, 0.5f), out)) << z;
    }
}

TEST(WorldLight, ColorAtPoint) {
    const kxLightData d = make_data(kxLightData::TYPE_POINT, 40);
    kxWorldLight light;
    light.init(&d, nullptr);
    struct Case { kxVector3 p; kxColor expected; };
    const Case cases[] = {
        {kxVector3(0, 0, 0), kxColor(200, 100, 40, 77)},    // full colour at the light
        {kxVector3(40, 0, 0), kxColor(0, 0, 0, 77)},        // exactly one radius: black, alpha kept
        {kxVector3(0, 0, 60), kxColor(0, 0, 0, 77)},        // beyond
        {kxVector3(0, 10, 0), kxColor(50, 25, 10, 77)},     // 10 along y counts as 20: c = 0.5
        {kxVector3(20, 0, 0), kxColor(50, 25, 10, 77)},
    };
    for (const Case& c : cases) EXPECT_EQ(light.get_color_at_point(c.p), c.expected) << c.p.x << " " << c.p.y;
}

TEST(WorldLight, SpotColorFalloffEqualAnglesAndTheApex) {
    kxLightData d = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -200));
    kxWorldLight light;
    light.init(&d, nullptr);
    // on the axis: distance term only
    EXPECT_EQ(light.get_color_at_point(kxVector3(0, 0, -150)), kxColor(50, 25, 10, 77));
    // at the light itself: counts as on the axis
    EXPECT_EQ(light.get_color_at_point(kxVector3(0, 0, -200)), kxColor(200, 100, 40, 77));
    // outside the outer cone (60 degrees: 30 each side): nothing
    EXPECT_EQ(light.get_color_at_point(kxVector3(30, 0, -180)), kxColor(0, 0, 0, 77));
    // equal angles: a hard edge instead of a division by zero
    d.inner = d.outer;
    light.init(&d, nullptr);
    const kxColor inside = light.get_color_at_point(kxVector3(5, 0, -150));
    EXPECT_GT(inside.r, 40);
    EXPECT_EQ(light.get_color_at_point(kxVector3(40, 0, -150)), kxColor(0, 0, 0, 77));
    // inner above outer: the whole outer cone is full, not darkened
    d.inner = kxFixed::from_int(90);
    light.init(&d, nullptr);
    EXPECT_EQ(light.get_color_at_point(kxVector3(5, 0, -150)), inside);
}

TEST(WorldLight, RadiusZeroReachesNothing) {
    for (int type : {kxLightData::TYPE_POINT, kxLightData::TYPE_SPOT}) {
        const kxLightData d = make_data(type, 0, kxFixedVector3(0, 0, -50));
        kxWorldLight light;
        light.init(&d, nullptr);
        EXPECT_EQ(light.get_bounds().top_left, light.get_bounds().bottom_right);
        EXPECT_EQ(light.get_color_at_point(kxVector3(0, 0, -50)), kxColor(0, 0, 0, 77));
        kxShortSprite out;
        EXPECT_FALSE(light.get_light_at(quad(-10, -60, 10, -40, -50), out));
        kxRect r;
        kxColor c;
        EXPECT_FALSE(light.get_plane_footprint(-50, r, c));
        EXPECT_FALSE(light.get_spot_plane_footprint(0, r, c));
    }
}

TEST(WorldLight, LightAtSprite) {
    const kxLightData d = make_data(kxLightData::TYPE_POINT, 10);
    kxWorldLight light;
    light.init(&d, nullptr);
    kxShortSprite out;
    // every vertex outside the radius, yet the quad passes through the light
    kxSubSprite big = quad(-20, -20, 20, 20);
    big.uvs[2] = kxTexCoord(32768, 100);
    ASSERT_TRUE(light.get_light_at(big, out));
    EXPECT_EQ(out.count, 4);
    EXPECT_EQ(out.uvs[2].u, 32768);
    EXPECT_EQ(out.color, kxColor(200, 100, 40, 77));
    // scaled by the largest component (40: y doubled), radius alike
    EXPECT_FLOAT_EQ(out.radius, 10.0f / 40.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(std::fabs(out.shorts[i].x), 1.0f);
        EXPECT_LE(std::fabs(out.shorts[i].y), 1.0f);
    }
    EXPECT_FLOAT_EQ(out.shorts[0].y, -1.0f);
    // lit only through the second triangle (vertices 1, 3, 4)
    // vertices 1, 2, 3 span y 12..20 (doubled 24..40): far below; 1, 3, 4 cross the light
    kxSubSprite tri = quad(-30, -12, 30, 20);
    tri.positions[0] = kxVector2(-30, 12);
    tri.positions[3] = kxVector2(30, -12);
    EXPECT_TRUE(light.get_light_at(tri, out));
    tri.positions[3] = kxVector2(30, 12);
    EXPECT_FALSE(light.get_light_at(tri, out));
    // far away: no
    EXPECT_FALSE(light.get_light_at(quad(200, 200, 240, 240), out));
    // box overlaps the bounds, but every point and both triangles miss (y doubled)
    EXPECT_FALSE(light.get_light_at(quad(-5, 6, 5, 9), out));
}

TEST(WorldLight, SpotVectorsAreUnscaled) {
    const kxLightData d = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -50));
    kxWorldLight light;
    light.init(&d, nullptr);
    kxShortSprite out;
    ASSERT_TRUE(light.get_light_at(quad(-10, -20, 10, 0, -10), out));
    // vertex 0 stands for (-10, -20 + 10, -10): offset (-10, 2 * -10, 40)
    EXPECT_FLOAT_EQ(out.shorts[0].x, -10.0f);
    EXPECT_FLOAT_EQ(out.shorts[0].y, -20.0f);
    EXPECT_FLOAT_EQ(out.shorts[0].z, 40.0f);
}

TEST(WorldLight, PlaneFootprints) {
    const kxLightData d = make_data(kxLightData::TYPE_POINT, 50, kxFixedVector3(100, 100, 0));
    kxWorldLight light;
    light.init(&d, nullptr);
    kxRect r;
    kxColor c;
    EXPECT_FALSE(light.get_plane_footprint(50, r, c));  // exactly one radius away
    ASSERT_TRUE(light.get_plane_footprint(30, r, c));
    EXPECT_FLOAT_EQ(r.w, 80.0f);
    EXPECT_FLOAT_EQ(r.h, 40.0f);
    EXPECT_FLOAT_EQ(r.x + r.w / 2, 100.0f);
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 130.0f);
    const kxVector2 pts[2] = {kxVector2(100, 130), kxVector2(160, 130)};
    kxVector3 v[2];
    float scale = 0;
    EXPECT_TRUE(light.get_plane_vectors(2, 30, pts, v, scale));
    EXPECT_FLOAT_EQ(v[1].x, 1.0f);
    EXPECT_FLOAT_EQ(scale, 50.0f / 60.0f);

    kxLightData s = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -50));
    s.outer = kxFixed::from_int(90);
    light.init(&s, nullptr);
    ASSERT_TRUE(light.get_spot_plane_footprint(0, r, c));
    EXPECT_NEAR(r.w, 100.0f, 0.01f);  // 2 x 50 x tan 45
    EXPECT_EQ(c, kxColor(50, 25, 10, 255));
    EXPECT_FALSE(light.get_spot_plane_footprint(60, r, c));   // beyond the radius
    EXPECT_FALSE(light.get_spot_plane_footprint(-60, r, c));  // behind the light
    s.outer = kxFixed::zero;
    light.init(&s, nullptr);
    EXPECT_FALSE(light.get_spot_plane_footprint(0, r, c));
}

TEST(WorldLight, LimitSameAndUniforms) {
    kxLightData d = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -50));
    kxWorldLight a, b;
    a.init(&d, nullptr);
    b.init(&d, nullptr);
    EXPECT_TRUE(a.is_same(b));
    a.limit_color(kxColor(100, 200, 0, 255));
    EXPECT_EQ(a.get_limited_color(), kxColor(155, 55, 40, 77));
    EXPECT_FALSE(a.is_same(b));
    d.color = kxColor(1, 2, 3, 4);
    b.init(&d, nullptr);
    EXPECT_FALSE(a.is_same(b));

    kxUniformSet u;
    u.add("uniform_light.direction", -1, 3);
    u.add("uniform_light.radius", -1, 1);
    u.add("uniform_light.color", -1, 3);
    u.add("uniform_light.cos_values", -1, 2);
    a.set_uniforms(u);
    EXPECT_FLOAT_EQ(u.get(0).values[2], 1.0f);
    EXPECT_FLOAT_EQ(u.get(1).values[0], 100.0f);
    EXPECT_FLOAT_EQ(u.get(2).values[0], 155.0f / 255.0f);
    EXPECT_NEAR(u.get(3).values[0], std::cos(3.14159265f / 6), 1e-5);
    EXPECT_NEAR(u.get(3).values[1], std::cos(3.14159265f / 12) - std::cos(3.14159265f / 6), 1e-5);
    EXPECT_TRUE(u.get(3).dirty);
}

}  // namespace
