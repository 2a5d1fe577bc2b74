/*
 * Tests for light areas. init maps the record's type to a kind, reset_box moves the box's top-left
 * corner, and clear leaves nothing lit. For a cube area, the fraction of a receiver cube inside
 * the area is checked, and merely touching a face does not count as a collision. A cone gives
 * nothing to a receiver centred on its rim. A small area inside a large cylinder receiver counts
 * as whole. The ambient glow adds the area's ambient colour, fading to zero at the ambient radius
 * and saturating at 255.
 */
#include "game/kxWorldLightArea.h"

#include <gtest/gtest.h>

#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoCube.h"
#include "world/kxLightData.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// Only the type and shape are set; every other field of the record keeps its default.
kxLightAreaData make_data(int type, const kxFixedCube& shape) {
    kxLightAreaData d;
    d.type = type;
    d.shape = shape;
    return d;
}

TEST(WorldLightArea, InitMapsTypesAndPlacesTheBox) {
    // Indexed by data type, so types 0 to 3 must map in this order.
    const int kinds[4] = {kxWorldLightArea::KIND_ISO, kxWorldLightArea::KIND_CUBE, kxWorldLightArea::KIND_CYLINDER,
                          kxWorldLightArea::KIND_CONE};
    for (int type = 0; type < 4; ++type) {
        const kxLightAreaData d = make_data(type, cube(0, 0, 0, 10, 10, 10));
        kxWorldLightArea a;
        a.init(&d);
        EXPECT_EQ(a.get_kind(), kinds[type]);
        a.reset_box(kxFixedVector3(5, 0, -5));
        EXPECT_EQ(a.get_box().top_left, kxFixedVector3(5, 0, -5));
        // After clear, even a receiver equal to the original shape gets a zero fraction.
        a.clear();
        EXPECT_EQ(a.get_fraction_of_cube(cube(0, 0, 0, 10, 10, 10)), 0.0f);
    }
}

TEST(WorldLightArea, CubeFractionsAndTouching) {
    const kxLightAreaData d = make_data(kxLightAreaData::TYPE_CUBE, cube(0, 0, 0, 100, 100, 100));
    kxWorldLightArea a;
    a.init(&d);
    // Second case: the receiver spans x 90 to 110 against an area ending at 100, so half of it is
    // inside, giving 0.5.
    struct Case { kxFixedCube receiver; bool collides; float fraction; };
    const Case cases[] = {
        {cube(10, 10, 10, 20, 20, 20), true, 1.0f},
        {cube(90, 10, 10, 110, 20, 20), true, 0.5f},
        {cube(200, 10, 10, 220, 20, 20), false, 0.0f},
        {cube(100, 10, 10, 120, 20, 20), false, 0.0f},  // shares a face only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.collides(c.receiver), c.collides);
        // The fraction is compared within 0.002, since the area math need not land on exact
        // values.
        EXPECT_NEAR(a.get_fraction_of_cube(c.receiver), c.fraction, 0.002f);
    }
}

// The cone's base is 100 across (x and y from -50 to 50), and z runs from 0 to 100.
TEST(WorldLightArea, ConeFalloffAxisAndRim) {
    const kxLightAreaData d = make_data(kxLightAreaData::TYPE_CONE, cube(-50, -50, 0, 50, 50, 100));
    kxWorldLightArea a;
    a.init(&d);
    // on the axis, wholly inside near the base
    EXPECT_NEAR(a.get_fraction_of_cube(cube(-5, -5, 90, 5, 5, 100)), 1.0f, 0.01f);
    // centre on the rim of the base: nothing, however much lies inside
    EXPECT_NEAR(a.get_fraction_of_cube(cube(40, -5, 95, 60, 5, 105)), 0.0f, 0.001f);
    // The cylinder receiver built from the same box is also zero, so the rim rule holds for both
    // receiver shapes.
    EXPECT_NEAR(a.get_fraction_of_cylinder(kxFixedCylinder(cube(40, -5, 95, 60, 5, 105))), 0.0f, 0.001f);
}

TEST(WorldLightArea, SmallCubeInLargeCylinderCountsWhole) {
    const kxLightAreaData d = make_data(kxLightAreaData::TYPE_CUBE, cube(-5, -5, 0, 5, 5, 10));
    kxWorldLightArea a;
    a.init(&d);
    // The cylinder fraction is 1, while the same box as a cube receiver gets about 10 cubed over
    // 100 cubed, which is 0.001 of its volume.
    EXPECT_NEAR(a.get_fraction_of_cylinder(kxFixedCylinder(cube(-50, -50, -50, 50, 50, 50))), 1.0f, 0.001f);
    EXPECT_LT(a.get_fraction_of_cube(cube(-50, -50, -50, 50, 50, 50)), 0.01f);
}

// The glow fades linearly with distance from the area's centre. At 50 of radius 100 it adds half
// of (100, 60, 21), truncated to (50, 30, 10). The colour's alpha stays 255.
TEST(WorldLightArea, AmbientGlow) {
    kxLightAreaData d = make_data(kxLightAreaData::TYPE_CUBE, cube(-10, -10, -10, 10, 10, 10));
    d.ambient_radius = kxFixed::from_int(100);
    d.ambient_color = kxColor(100, 60, 21, 0);
    kxWorldLightArea a;
    a.init(&d);
    struct Case { kxVector2 p; kxColor expected; };
    const Case cases[] = {
        {kxVector2(50, 0), kxColor(50, 30, 10, 255)},
        {kxVector2(0, -50), kxColor(50, 30, 10, 255)},
        {kxVector2(100, 0), kxColor(0, 0, 0, 255)},  // one radius away
        {kxVector2(80, 80), kxColor(0, 0, 0, 255)},  // within the square, beyond the circle
    };
    for (const Case& c : cases) {
        kxColor color(0, 0, 0, 255);
        // add_ambient_at adds into the colour passed in rather than overwriting it, so each case
        // starts from black.
        a.add_ambient_at(c.p, color);
        EXPECT_EQ(color, c.expected) << c.p.x << " " << c.p.y;
    }
    kxColor bright(250, 250, 250, 255);
    a.add_ambient_at(kxVector2(0, 0), bright);
    // 250 plus 100, 60 or 21 saturates every channel at 255.
    EXPECT_EQ(bright, kxColor(255, 255, 255, 255));
}

}  // namespace
