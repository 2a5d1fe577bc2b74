/*
 * Tests for a single light. They cover bounds from the radius (a point light) or a cone stopped at
 * the floor (a spot light), colour falloff with the y offset counted double, when a sprite polygon
 * is reached and how its vertices become light-relative vectors, footprints on a horizontal plane,
 * colour limiting and shader uniforms. old_light_at is a plain reference test. It checks that the
 * single-call get_light_at, and the pass form that pairs the light's reach with a
 * kxWorldLightTarget set once per polygon, give identical bits over random polygons and the
 * street's lamps.
 */
#include "game/kxWorldLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "../support/kxTestUtil.h"
#include "foundation/kxTriangle.h"
#include "render/kxShortSprite.h"
#include "render/kxSubSprite.h"
#include "render/kxUniformSet.h"
#include "world/kxLightData.h"
#include "world/kxStaticObjectData.h"
#include "world/kxWorldAreaObjects.h"

namespace {

// A light record centred (anchor 4, z anchor 1) on p.
kxLightData make_data(int type, int radius, kxFixedVector3 p = kxFixedVector3(0, 0, 0)) {
    kxLightData d;
    d.type = type;
    d.radius = kxFixed::from_int(radius);
    d.bounds = kxFixedCube(p - kxFixedVector3(4, 4, 4), p + kxFixedVector3(4, 4, 4));
    // An alpha of 77 shows that falloff scales only the colour channels and leaves alpha alone.
    d.color = kxColor(200, 100, 40, 77);
    d.direction = kxFixedVector3(0, 0, 1);
    // Cone angles in degrees: a 60-degree outer cone is 30 degrees each side of the axis.
    d.outer = kxFixed::from_int(60);
    d.inner = kxFixed::from_int(30);
    return d;
}

// Vertex order is (x0, y0), (x0, y1), (x1, y1), (x1, y0), so the triangles 0-1-2 and 0-2-3 that
// old_light_at tests cover the whole quad.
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
    // A light stays inactive until init.
    EXPECT_FALSE(light.is_active());
    light.init(&d, nullptr);
    EXPECT_TRUE(light.is_active());
    EXPECT_TRUE(light.is_point());
    EXPECT_EQ(light.get_bounds().top_left, kxFixedVector3(-100, -100, -100));
    EXPECT_EQ(light.get_bounds().bottom_right, kxFixedVector3(100, 100, 100));
    // After move the position reads back as the point given.
    light.move(kxFixedVector3(10, 20, 0));
    EXPECT_EQ(light.get_position(), kxFixedVector3(10, 20, 0));
    light.place_at(kxFixedVector3(1, 1, 1));
    // place_at puts the centre at (1, 1, 1) whatever move did before, and the bounds follow at
    // plus and minus the radius of 100.
    EXPECT_EQ(light.get_bounds().top_left, kxFixedVector3(-99, -99, -99));
}

TEST(WorldLight, SpotBoundsStopAtTheFloor) {
    // The direction (0, 0, 1) points down towards the floor at z 1.0. The light sits 61 above it.
    kxLightData d = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -60));
    kxWorldLight light;
    light.init(&d, nullptr);  // floor level 1.0
    const kxFixedCube b = light.get_bounds();
    EXPECT_LE(b.bottom_right.z, kxFixed::one);  // aimed down: nothing below the floor
    EXPECT_EQ(b.top_left.z, kxFixed::from_int(-60));
    // The cone widens as it goes down, so the box is wider than the 8-unit record bounds.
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

// A radius of 40 at the origin. With c = 0.5 the shown colour is a quarter, the square of c: 200,
// 100, 40 become 50, 25, 10.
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

// The light is at z -200 with radius 100. The axis point at -150 is 50 away, so c is 0.5 and the
// colour a quarter, as for a point light.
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
    // init is called again after each change to the record, so the light sees the new angles.
    light.init(&d, nullptr);
    const kxColor inside = light.get_color_at_point(kxVector3(5, 0, -150));
    EXPECT_GT(inside.r, 40);
    // (40, 0) at a depth of 50 is about 39 degrees off the axis, beyond the 30-degree half-angle,
    // so the hard edge cuts it to black.
    EXPECT_EQ(light.get_color_at_point(kxVector3(40, 0, -150)), kxColor(0, 0, 0, 77));
    // inner above outer: the whole outer cone is full, not darkened
    d.inner = kxFixed::from_int(90);
    light.init(&d, nullptr);
    // An inner angle above the outer one gives the same colour the equal-angle case gave, so no
    // inner falloff band applies.
    EXPECT_EQ(light.get_color_at_point(kxVector3(5, 0, -150)), inside);
}

// Each query on a light with zero radius answers nothing, even at the light's own position, and
// the colour query keeps alpha 77.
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
    // The output carries the light's full colour, not a colour faded by distance.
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
    // Triangle 0-2-3 runs from y 12 to -12 across the light, so the polygon is reached.
    EXPECT_TRUE(light.get_light_at(tri, out));
    tri.positions[3] = kxVector2(30, 12);
    // Moving vertex 3 to y 12 keeps both triangles at doubled y 24 to 40, beyond the radius of 10.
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
    // A spot light stores the raw offsets in the output, without dividing them by the largest
    // component as a point light does.
    ASSERT_TRUE(light.get_light_at(quad(-10, -20, 10, 0, -10), out));
    // vertex 0 stands for (-10, -20 + 10, -10): offset (-10, 2 * -10, 40)
    EXPECT_FLOAT_EQ(out.shorts[0].x, -10.0f);
    EXPECT_FLOAT_EQ(out.shorts[0].y, -20.0f);
    EXPECT_FLOAT_EQ(out.shorts[0].z, 40.0f);
}

TEST(WorldLight, PlaneFootprints) {
    // A point light of radius 50 at (100, 100, 0).
    const kxLightData d = make_data(kxLightData::TYPE_POINT, 50, kxFixedVector3(100, 100, 0));
    kxWorldLight light;
    light.init(&d, nullptr);
    kxRect r;
    kxColor c;
    EXPECT_FALSE(light.get_plane_footprint(50, r, c));  // exactly one radius away
    ASSERT_TRUE(light.get_plane_footprint(30, r, c));
    // At plane 30 the circle's radius is the square root of 50 squared minus 30 squared, which is
    // 40, so it is 80 wide. Its height is 40 because y counts double.
    EXPECT_FLOAT_EQ(r.w, 80.0f);
    EXPECT_FLOAT_EQ(r.h, 40.0f);
    EXPECT_FLOAT_EQ(r.x + r.w / 2, 100.0f);
    // The centre's y sits 30 below the light's, moved by the plane level.
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 130.0f);
    const kxVector2 pts[2] = {kxVector2(100, 130), kxVector2(160, 130)};
    kxVector3 v[2];
    float scale = 0;
    EXPECT_TRUE(light.get_plane_vectors(2, 30, pts, v, scale));
    EXPECT_FLOAT_EQ(v[1].x, 1.0f);
    // The second point is 60 across, more than the radius of 50. The vectors are divided by 60, so
    // v[1].x is 1 and the radius scale is 50/60.
    EXPECT_FLOAT_EQ(scale, 50.0f / 60.0f);

    kxLightData s = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -50));
    s.outer = kxFixed::from_int(90);
    light.init(&s, nullptr);
    ASSERT_TRUE(light.get_spot_plane_footprint(0, r, c));
    // The spot is 50 above plane 0 and the outer angle of 90 gives 45 degrees each side, so the
    // footprint is 100 wide.
    EXPECT_NEAR(r.w, 100.0f, 0.01f);  // 2 x 50 x tan 45
    // At 50 of radius 100, c is 0.5 and the footprint colour is a quarter, with alpha 255.
    EXPECT_EQ(c, kxColor(50, 25, 10, 255));
    EXPECT_FALSE(light.get_spot_plane_footprint(60, r, c));   // beyond the radius
    EXPECT_FALSE(light.get_spot_plane_footprint(-60, r, c));  // behind the light
    s.outer = kxFixed::zero;
    light.init(&s, nullptr);
    // With a zero outer angle the cone is empty, so there is no footprint.
    EXPECT_FALSE(light.get_spot_plane_footprint(0, r, c));
}

TEST(WorldLight, LimitSameAndUniforms) {
    kxLightData d = make_data(kxLightData::TYPE_SPOT, 100, kxFixedVector3(0, 0, -50));
    kxWorldLight a, b;
    a.init(&d, nullptr);
    b.init(&d, nullptr);
    EXPECT_TRUE(a.is_same(b));
    a.limit_color(kxColor(100, 200, 0, 255));
    // Each channel becomes the lower of the colour and 255 minus the limit: 200 and 155 give 155,
    // 100 and 55 give 55, 40 and 255 give 40. Alpha keeps 77.
    EXPECT_EQ(a.get_limited_color(), kxColor(155, 55, 40, 77));
    EXPECT_FALSE(a.is_same(b));
    d.color = kxColor(1, 2, 3, 4);
    b.init(&d, nullptr);
    // is_same compares the limited colour and also notices a change in the record's colour.
    EXPECT_FALSE(a.is_same(b));

    kxUniformSet u;
    u.add("uniform_light.direction", -1, 3);
    u.add("uniform_light.radius", -1, 1);
    u.add("uniform_light.color", -1, 3);
    u.add("uniform_light.cos_values", -1, 2);
    // set_uniforms fills each uniform by its name. The entries are found by index in the order
    // they were added.
    a.set_uniforms(u);
    EXPECT_FLOAT_EQ(u.get(0).values[2], 1.0f);
    EXPECT_FLOAT_EQ(u.get(1).values[0], 100.0f);
    // The colour uniform is the limited colour scaled to the range 0 to 1.
    EXPECT_FLOAT_EQ(u.get(2).values[0], 155.0f / 255.0f);
    // The cosine of half the outer angle (30 degrees), then the cosine of half the inner angle (15
    // degrees) minus it.
    EXPECT_NEAR(u.get(3).values[0], std::cos(3.14159265f / 6), 1e-5);
    EXPECT_NEAR(u.get(3).values[1], std::cos(3.14159265f / 12) - std::cos(3.14159265f / 6), 1e-5);
    EXPECT_TRUE(u.get(3).dirty);
}

// ---- the light test against the one it replaced -----------------------------------------------

kxVector3 floats_of(const kxFixedVector3& p) { return kxVector3(p.x.get_float(), p.y.get_float(), p.z.get_float()); }

// The light test as it was before the polygon's and the light's terms were taken once: each
// light boxed the polygon's points itself, and the gap to the box of the light vectors was
// only looked at when no vertex was in reach.
bool old_light_at(const kxWorldLight& light, const kxSubSprite& sprite, kxShortSprite& out) {
    const float radius = light.get_radius();
    // The form !(radius > 0) also turns away a NaN radius. Only triangles and quads are handled.
    if (!(radius > 0.0f) || sprite.count < 3 || sprite.count > 4) return false;
    auto lower = [](float a, float b) { return b < a ? b : a; };
    auto upper = [](float a, float b) { return a < b ? b : a; };
    const int n = sprite.count;
    kxVector3 p[4];
    p[0] = sprite.get_vector3(0);
    kxVector3 lo = p[0], hi = p[0];
    for (int i = 1; i < n; ++i) {
        p[i] = sprite.get_vector3(i);
        lo = kxVector3(lower(lo.x, p[i].x), lower(lo.y, p[i].y), lower(lo.z, p[i].z));
        hi = kxVector3(upper(hi.x, p[i].x), upper(hi.y, p[i].y), upper(hi.z, p[i].z));
    }
    const kxVector3 b0 = floats_of(light.get_bounds().top_left);
    const kxVector3 b1 = floats_of(light.get_bounds().bottom_right);
    // The overlap is strict, so a polygon that only touches the light's bounds is not reached.
    if (!(lo.x < b1.x && b0.x < hi.x && lo.y < b1.y && b0.y < hi.y && lo.z < b1.z && b0.z < hi.z)) return false;
    const kxVector3 l = floats_of(light.get_position());
    kxVector3 v[4];
    const float r2 = radius * radius;
    bool reached = false;
    for (int i = 0; i < n; ++i) {
        // y offsets count double, as in every light test.
        v[i] = kxVector3(p[i].x - l.x, 2.0f * (p[i].y - l.y), p[i].z - l.z);
        if (v[i].get_length_squared() < r2) reached = true;
    }
    // The gap check runs only when no vertex is within the radius. It measures the distance from
    // the origin to the box around the light vectors and gives up when that distance exceeds the
    // radius.
    if (!reached) {
        float vlo[3] = {v[0].x, v[0].y, v[0].z}, vhi[3] = {v[0].x, v[0].y, v[0].z};
        for (int i = 1; i < n; ++i) {
            const float c[3] = {v[i].x, v[i].y, v[i].z};
            for (int k = 0; k < 3; ++k) {
                vlo[k] = lower(vlo[k], c[k]);
                vhi[k] = upper(vhi[k], c[k]);
            }
        }
        float gap2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float g = vlo[k] > 0.0f ? vlo[k] : (vhi[k] < 0.0f ? -vhi[k] : 0.0f);
            gap2 += g * g;
        }
        if (gap2 > r2) return false;
    }
    const kxVector3 origin(0.0f, 0.0f, 0.0f);
    if (!reached) reached = kxTriangle3d(v[0], v[1], v[2]).is_near(origin, radius);
    if (!reached && n == 4) reached = kxTriangle3d(v[0], v[2], v[3]).is_near(origin, radius);
    if (!reached) return false;
    // The divisor is at least the radius, so point-light vectors and the radius both end up within
    // plus or minus 1.
    float d = radius;
    for (int i = 0; i < n; ++i) d = upper(d, upper(std::fabs(v[i].x), upper(std::fabs(v[i].y), std::fabs(v[i].z))));
    out.copy_sub_sprite(sprite);
    const bool point = light.is_point();
    for (int i = 0; i < n; ++i) out.shorts[i] = point ? v[i] / d : v[i];
    if (point) out.radius = radius / d;
    out.color = light.get_color();
    return true;
}

// Compares bit patterns, so 0 and -0 differ, and a result has to match the reference exactly, not
// just nearly.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Both ways of a render pass (the light's terms once, the polygon's once, every light tried)
// and the single call give what the old test gave, bit for bit. Counts the reached polygons.
int expect_as_before(const kxWorldLight* const* lights, int count, const kxSubSprite& polygon) {
    kxWorldLightTarget target;
    // The polygon's terms are taken once here and shared by every light. If set refuses the
    // polygon, the pass form counts as unlit.
    const bool taken = target.set(polygon);
    int reached = 0;
    for (int k = 0; k < count; ++k) {
        const kxWorldLight& light = *lights[k];
        kxShortSprite old_out, one_out, pass_out;
        const bool old_lit = old_light_at(light, polygon, old_out);
        const bool one_lit = light.get_light_at(polygon, one_out);
        const bool pass_lit = taken && kxWorldLight::get_light_at(light.get_reach(), target, pass_out);
        EXPECT_EQ(one_lit, old_lit);
        EXPECT_EQ(pass_lit, old_lit);
        // Outputs are compared only for lit polygons where all three answers agree. Disagreements
        // have already been reported above.
        if (!old_lit || one_lit != old_lit || pass_lit != old_lit) continue;
        ++reached;
        for (const kxShortSprite* got : {&one_out, &pass_out}) {
            EXPECT_EQ(got->count, old_out.count);
            EXPECT_TRUE(same_bits(got->radius, old_out.radius));
            EXPECT_EQ(got->color, old_out.color);
            for (int i = 0; i < old_out.count; ++i) {
                EXPECT_TRUE(same_bits(got->shorts[i].x, old_out.shorts[i].x) &&
                            same_bits(got->shorts[i].y, old_out.shorts[i].y) &&
                            same_bits(got->shorts[i].z, old_out.shorts[i].z))
                    << "vertex " << i;
                EXPECT_TRUE(same_bits(got->positions[i].x, old_out.positions[i].x) &&
                            same_bits(got->positions[i].y, old_out.positions[i].y));
                EXPECT_TRUE(same_bits(got->sub[i], old_out.sub[i]));
            }
        }
    }
    return reached;
}

TEST(WorldLight, RandomPolygonsAndLightsAsBefore) {
    // A fixed seed makes the random lights and polygons the same on every run.
    std::mt19937 rng(50);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<kxLightData> data(24);
    std::vector<kxWorldLight> lights(data.size());
    std::vector<const kxWorldLight*> list;
    for (size_t i = 0; i < data.size(); ++i) {
        const bool spot = i % 3 == 2;
        // Every third light is a spot. Radii run from 10 upward in steps of 9, so they range from
        // small to larger than the polygons.
        data[i] = make_data(spot ? kxLightData::TYPE_SPOT : kxLightData::TYPE_POINT, 10 + static_cast<int>(i) * 9,
                            kxFixedVector3(static_cast<int>(uniform(-150, 150)), static_cast<int>(uniform(-150, 150)),
                                           static_cast<int>(uniform(-80, 0))));
        if (spot) data[i].direction = kxFixedVector3(static_cast<int>(i % 5) - 2, static_cast<int>(i % 4) - 1, 3);
        lights[i].init(&data[i], nullptr);
        list.push_back(&lights[i]);
    }
    // The dark light is tried against every polygon and must always miss.
    kxLightData off = make_data(kxLightData::TYPE_POINT, 0);  // no radius: reaches nothing
    kxWorldLight dark;
    dark.init(&off, nullptr);
    list.push_back(&dark);
    int reached = 0, missed = 0;
    for (int c = 0; c < 600; ++c) {
        kxSubSprite s;
        // Every seventh polygon is a triangle.
        s.count = c % 7 == 0 ? 3 : 4;
        const float x = uniform(-250, 250), y = uniform(-250, 250), w = uniform(1, 90), h = uniform(1, 90);
        for (int i = 0; i < 4; ++i) {
            // a skewed quad, sometimes standing (z varies along it)
            s.positions[i] = kxVector2(x + (i >= 2 ? w : 0) + uniform(-8, 8), y + (i == 1 || i == 2 ? h : 0) + uniform(-8, 8));
            s.uvs[i] = kxTexCoord(static_cast<uint16_t>(i * 1000), static_cast<uint16_t>(c));
            s.sub[i] = uniform(0, 1);
            // Odd polygons get a different z at each vertex, so they stand up; even ones lie flat
            // at -20.
            s.z[i] = c % 2 ? uniform(-90, 10) : -20.0f;
        }
        const int n = expect_as_before(list.data(), static_cast<int>(list.size()), s);
        reached += n;
        // Misses are counted as the lights not reached, so both counts stay meaningful across all
        // 25 lights.
        missed += static_cast<int>(list.size()) - n;
    }
    // both answers come up often
    EXPECT_GT(reached, 500);
    EXPECT_GT(missed, 500);
}

TEST(WorldLight, SampleStreetLightsAsBefore) {
    kxWorldAreaObjects objects;
    // Static object 1 in the town objects file is the lamp, with at least two lights.
    ASSERT_TRUE(objects.load_xml((kxtest::source_dir() + "/Data/Maps/town_objects.xml").c_str()));
    const kxStaticObjectData* lamp = objects.get_static(1);
    ASSERT_TRUE(lamp && lamp->light_count >= 2);
    // the street's lights as its scene places them: the lamp's two and copies of its point light
    kxWorldLight lights[8];
    const kxWorldLight* list[8];
    for (int i = 0; i < 8; ++i) {
        lights[i].init(lamp->lights[i < 2 ? i : 0], nullptr);
        // The lamp's own lights share one spot. The copies are spread over a grid so that they
        // reach different tiles.
        lights[i].place_at(i < 2 ? kxFixedVector3(240, 150, 0) : kxFixedVector3(60 + 90 * (i - 2), 60 + 120 * (i % 2), 0));
        list[i] = &lights[i];
    }
    int reached = 0;
    // its floor tiles, and the faces of boxes standing on it
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 14; ++tx) {
            // The floor is 14 by 8 tiles, each 48 across.
            const float x = tx * 48.0f, y = ty * 48.0f;
            reached += expect_as_before(list, 8, quad(x, y, x + 48, y + 48));
            // A box top 32 up is drawn 32 higher on screen, at z -32.
            reached += expect_as_before(list, 8, quad(x + 8, y - 32, x + 40, y - 16, -32));
            kxSubSprite front = quad(x + 8, y - 16, x + 40, y + 16);
            front.z[0] = front.z[3] = -32.0f;  // the top edge up at the box's top
            reached += expect_as_before(list, 8, front);
        }
    EXPECT_GT(reached, 50);
}

}  // namespace

