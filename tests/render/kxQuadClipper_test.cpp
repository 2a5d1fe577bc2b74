/*
 * Checks kxQuadClipper, which cuts a polygon of up to ten points against a clip rectangle. It maps
 * the surviving points into a target rectangle, blends any per-point attributes it is given and
 * writes an index list of triangles or quads. The file also checks triangulate_polygon, an ear
 * clipper that fills a kxTriangleList. Clipper settings (rectangles, input count, vertices per
 * primitive, map, clamp) persist across clip calls until reset(). Each clip call returns its
 * primitive count and replaces the outputs that indices_of and outputs_of read.
 */
#include "render/kxQuadClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/kxGeometry.h"

#include "render/kxTriangulate.h"

namespace {

// A clip call returns primitives, not indices. Multiplying by the vertices per primitive gives the
// index count, so passing that return value reads just the written indices.
std::vector<int> indices_of(const kxQuadClipper& c, int primitives) {
    const int n = primitives * c.get_vertices_per_primitive();
    return std::vector<int>(c.get_indices(), c.get_indices() + n);
}

std::vector<kxVector2> outputs_of(const kxQuadClipper& c) {
    std::vector<kxVector2> out;
    for (int i = 0; i < c.get_output_count(); ++i) out.push_back(c.get_position(i));
    return out;
}

// This quad lies wholly inside the default unit clip rectangle, so clipping leaves its points
// unchanged.
const kxVector2 unit_quad[4] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}};

}  // namespace

// Every setting changed before reset() must return to its default: unit rectangles, four inputs,
// quads, mapping and clamping on, and no outputs.
TEST(kxQuadClipper, ResetGivesUnitRectanglesAndQuads) {
    kxQuadClipper c;
    c.set_clip_rect(kxRect(1, 2, 3, 4));
    c.set_vertices_per_primitive(3);
    c.set_input_count(3);
    c.set_map(false);
    c.reset();
    EXPECT_EQ(c.get_clip_rect(), kxRect(0, 0, 1, 1));
    EXPECT_EQ(c.get_target_rect(), kxRect(0, 0, 1, 1));
    EXPECT_EQ(c.get_input_count(), 4);
    EXPECT_EQ(c.get_vertices_per_primitive(), 4);
    EXPECT_TRUE(c.get_map());
    EXPECT_TRUE(c.get_clamp());
    EXPECT_EQ(c.get_output_count(), 0);
}

TEST(kxQuadClipper, WhollyInsideQuadIsCopiedThrough) {
    const kxTexCoord uvs[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    kxQuadClipper c;
    EXPECT_EQ(c.clip_with_uv(unit_quad, uvs), 1);
    EXPECT_EQ(indices_of(c, 1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(outputs_of(c), std::vector<kxVector2>(unit_quad, unit_quad + 4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.get_uv(i), uvs[i]);

    // With triangles, the same four outputs give two primitives fanned from point 0.
    c.set_vertices_per_primitive(3);
    EXPECT_EQ(c.clip_with_uv(unit_quad, uvs), 2);
    EXPECT_EQ(c.get_output_count(), 4);
    EXPECT_EQ(indices_of(c, 2), (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

// A triangle input drawn as quads is padded to four outputs by repeating its third point and
// colour. The nullptr leaves out texture coordinates.
TEST(kxQuadClipper, WhollyInsideTriangleOnQuadsRepeatsItsThirdPoint) {
    const kxColor colors[3] = {kxColor::red, kxColor::green, kxColor::blue};
    kxQuadClipper c;
    c.set_input_count(3);
    EXPECT_EQ(c.clip_with_uv_color(unit_quad, nullptr, colors), 1);
    EXPECT_EQ(c.get_output_count(), 4);
    EXPECT_EQ(c.get_position(3), unit_quad[2]);
    EXPECT_EQ(c.get_color(3), kxColor::blue);
    EXPECT_EQ(indices_of(c, 1), (std::vector<int>{0, 1, 2, 3}));
}

TEST(kxQuadClipper, WhollyOutsideGivesNothing) {
    const kxVector2 far[4] = {{2, 2}, {2, 3}, {3, 3}, {3, 2}};
    kxQuadClipper c;
    // Both primitive sizes return 0 and leave no outputs.
    for (int t : {3, 4}) {
        c.set_vertices_per_primitive(t);
        EXPECT_EQ(c.clip_positions(far), 0);
        EXPECT_EQ(c.get_output_count(), 0);
    }
}

// The quad spans x -0.5 to 0.5, so its left half is cut off at x 0. The output starts at input
// point 1, the first point inside.
TEST(kxQuadClipper, QuadHalfOutsideKeepsItsRightHalf) {
    const kxVector2 quad[4] = {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}};
    const kxTexCoord uvs[4] = {{0, 0}, {65535, 0}, {65535, 65535}, {0, 65535}};
    kxQuadClipper c;
    EXPECT_EQ(c.clip_with_uv(quad, uvs), 1);
    EXPECT_EQ(outputs_of(c), (std::vector<kxVector2>{{0.5f, 0}, {0.5f, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(indices_of(c, 1), (std::vector<int>{0, 1, 2, 3}));
    // input points keep their own coordinates, the cut ones lie halfway
    EXPECT_EQ(c.get_uv(0), kxTexCoord(65535, 0));
    EXPECT_EQ(c.get_uv(1), kxTexCoord(65535, 65535));
    // The cut points lie halfway along the top and bottom edges, so u = 65535 / 2 = 32767.5 and is
    // stored as 32768.
    EXPECT_EQ(c.get_uv(2), kxTexCoord(32768, 65535));
    EXPECT_EQ(c.get_uv(3), kxTexCoord(32768, 0));
}

// Each diamond corner sits outside one edge, so the clipped shape is exactly the unit square.
// Every output is the midpoint of two diamond corners.
TEST(kxQuadClipper, DiamondGivesTheRectangleCornersWithInterpolatedAttributes) {
    const kxVector2 diamond[4] = {{0.5f, -0.5f}, {1.5f, 0.5f}, {0.5f, 1.5f}, {-0.5f, 0.5f}};
    const kxTexCoord uvs[4] = {{0, 0}, {65535, 0}, {65535, 65535}, {0, 65535}};
    const kxColor colors[4] = {kxColor(255, 0, 0, 255), kxColor(0, 255, 0, 255), kxColor(0, 0, 255, 255),
                               kxColor(0, 0, 0, 255)};
    const float values[4] = {1.0f, 3.0f, 1.0f, 0.0f};
    const kxVector3 extras[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    kxQuadClipper c;
    EXPECT_EQ(c.clip(diamond, values, nullptr, uvs, nullptr, colors, extras), 1);
    ASSERT_EQ(outputs_of(c), (std::vector<kxVector2>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    // (1, 0) lies halfway from corner 0 to corner 1
    EXPECT_EQ(c.get_uv(0), kxTexCoord(32768, 0));
    // Halfway between red and green, each of those channels is 127.5, stored as 128.
    EXPECT_EQ(c.get_color(0), kxColor(128, 128, 0, 255));
    EXPECT_FLOAT_EQ(c.get_value(0), 1.0f);  // 2.0, clamped
    // Extras blend like the other attributes: halfway from (0, 0, 0) to (2, 0, 0) gives x = 1.
    EXPECT_FLOAT_EQ(c.get_extra(0).x, 1.0f);
    // (0, 1) halfway from corner 2 to corner 3
    EXPECT_EQ(c.get_uv(2), kxTexCoord(32768, 65535));
    // Values 1 and 0 average to 0.5, and halfway from (0, 2, 0) to (0, 0, 2) gives (0, 1, 1).
    EXPECT_FLOAT_EQ(c.get_value(2), 0.5f);
    EXPECT_FLOAT_EQ(c.get_extra(2).y, 1.0f);
    EXPECT_FLOAT_EQ(c.get_extra(2).z, 1.0f);

    // With clamping off, the value keeps its blended 2.
    c.set_clamp(false);
    c.clip(diamond, values, nullptr, uvs, nullptr, colors, extras);
    EXPECT_FLOAT_EQ(c.get_value(0), 2.0f);
}

// The clip rectangle spans x 100 to 300 and y 50 to 150. Points become fractions of it and are
// placed into the target's right half.
TEST(kxQuadClipper, MapsFromClipToTargetRectangle) {
    kxQuadClipper c;
    c.set_clip_rect(kxRect(100, 50, 200, 100));
    c.set_target_rect(kxRect(0.5f, 0, 0.5f, 1));
    const kxVector2 quad[4] = {{100, 50}, {100, 150}, {200, 100}, {300, 50}};
    EXPECT_EQ(c.clip_positions(quad), 1);
    EXPECT_EQ(c.get_position(0), kxVector2(0.5f, 0));
    EXPECT_EQ(c.get_position(1), kxVector2(0.5f, 1));
    // (200, 100) is the clip centre, at fraction (0.5, 0.5), so target x = 0.5 + 0.5 * 0.5 = 0.75
    // and y = 0.5.
    EXPECT_EQ(c.get_position(2), kxVector2(0.75f, 0.5f));
    EXPECT_EQ(c.get_position(3), kxVector2(1, 0));

    // Without mapping, the outputs stay in clip-rectangle units.
    c.set_map(false);
    c.clip_positions(quad);
    EXPECT_EQ(c.get_position(2), kxVector2(200, 100));
}

// One polygon for each number of points a cut can leave, with the index list each primitive
// size gives for it.
struct kxCutCase {
    const char* name;
    int count;
    // Three-point cases leave the fourth entry unset, and count tells the clipper how many entries
    // to use.
    kxVector2 points[4];
    int expected_points;
    // Triangle lists come in threes, and quad lists come in fours with repeated points filling the
    // short ones.
    std::vector<int> triangles;
    std::vector<int> quads;
};

TEST(kxQuadClipper, IndexTablesByOutputPointCount) {
    // Triangles fan from point 0, except that 6 and 7 points start with 0-1-3 and 1-3-2. Quads
    // take points four at a time and close what is left: 5 points give 4-0-3-3, 7 give 4-5-6-0 and
    // 0-0-3-4, and 8 add 0-3-4-7 over the middle.
    const kxCutCase cases[] = {
        {"corner triangle", 4, {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, 3, {0, 1, 2}, {0, 1, 2, 2}},
        {"half quad", 4, {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}}, 4, {0, 1, 2, 0, 2, 3}, {0, 1, 2, 3}},
        {"one corner cut", 3, {{-1, -1}, {2.5f, -1}, {-1, 2.5f}}, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4},
         {0, 1, 2, 3, 4, 0, 3, 3}},
        {"diagonal band", 4, {{-2, -2.5f}, {3, 2.5f}, {3, 3.5f}, {-2, -1.5f}}, 6, {0, 1, 3, 1, 3, 2, 0, 3, 4, 0, 4, 5},
         {0, 1, 2, 3, 4, 5, 0, 3}},
        {"three corners cut", 4, {{0.5f, -0.25f}, {1.25f, 0.5f}, {0.5f, 1.25f}, {-2, 1.5f}}, 7,
         {0, 1, 3, 1, 3, 2, 0, 3, 4, 0, 4, 5, 0, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 3, 4}},
        {"four corners cut", 4, {{0.5f, -0.25f}, {1.25f, 0.5f}, {0.5f, 1.25f}, {-0.25f, 0.5f}}, 8,
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 0, 3, 4, 7}},
    };
    // One clipper serves both calls per case, so switching the primitive size needs no reset.
    for (const kxCutCase& k : cases) {
        SCOPED_TRACE(k.name);
        kxQuadClipper c;
        c.set_input_count(k.count);
        c.set_vertices_per_primitive(3);
        const int p3 = c.clip_positions(k.points);
        EXPECT_EQ(c.get_output_count(), k.expected_points);
        EXPECT_EQ(indices_of(c, p3), k.triangles);
        c.set_vertices_per_primitive(4);
        const int p4 = c.clip_positions(k.points);
        EXPECT_EQ(indices_of(c, p4), k.quads);
        // lines and nothing draw no cut polygon
        for (int t : {0, 2}) {
            c.set_vertices_per_primitive(t);
            EXPECT_EQ(c.clip_positions(k.points), 0);
        }
    }
}

// Each cut corner is a right triangle with legs 0.25, so its area is 0.25 * 0.25 / 2 = 1/32. The
// eight output points give the six fan triangles.
TEST(kxQuadClipper, OctagonFanCoversTheCutQuad) {
    const kxVector2 diamond[4] = {{0.5f, -0.25f}, {1.25f, 0.5f}, {0.5f, 1.25f}, {-0.25f, 0.5f}};
    kxQuadClipper c;
    c.set_vertices_per_primitive(3);
    ASSERT_EQ(c.clip_positions(diamond), 6);
    // the six fan triangles add up to the octagon's area: 1 - 4 corners of 1/32
    float area = 0.0f;
    for (int k = 0; k < 6; ++k) {
        const int* i = c.get_indices() + k * 3;
        // Half the absolute cross value is each triangle's area, whatever its winding.
        area += 0.5f * std::fabs(get_cross_2d(c.get_position(i[1]), c.get_position(i[2]), c.get_position(i[0])));
    }
    EXPECT_NEAR(area, 1.0f - 4.0f / 32.0f, 1e-5f);
}

// Both triangles share the edge through x 0 but list it in opposite directions. Every cut point of
// one must compare equal with == to a point of the other, so polygons sharing an edge get
// identical cut points.
TEST(kxQuadClipper, CutPointIsTheSameInBothEdgeDirections) {
    const kxVector2 forward[3] = {{-0.3f, 0.1f}, {0.7f, 0.9f}, {0.7f, 0.1f}};
    const kxVector2 backward[3] = {{0.7f, 0.9f}, {-0.3f, 0.1f}, {0.7f, 0.1f}};
    kxQuadClipper c;
    c.set_input_count(3);
    c.clip_positions(forward);
    std::vector<kxVector2> a = outputs_of(c);
    c.clip_positions(backward);
    std::vector<kxVector2> b = outputs_of(c);
    int shared = 0;
    for (const kxVector2& p : a)
        for (const kxVector2& q : b)
            if (p == q) ++shared;
    EXPECT_EQ(shared, static_cast<int>(a.size()));
}

// The eleventh point, at angle 2 pi, repeats the first up to rounding. With input count 11 the
// result must exactly equal the ten-point one.
TEST(kxQuadClipper, MoreThanTenPointsUseTheFirstTen) {
    std::vector<kxVector2> ring;
    for (int i = 0; i < 11; ++i) {
        const float a = i * kx_two_pi / 10.0f;
        ring.push_back(kxVector2(0.5f + 0.7f * std::cos(a), 0.5f + 0.7f * std::sin(a)));
    }
    kxQuadClipper c;
    c.set_input_count(10);
    const int p10 = c.clip_positions(ring.data());
    const std::vector<kxVector2> ten = outputs_of(c);
    c.set_input_count(11);
    EXPECT_EQ(c.clip_positions(ring.data()), p10);
    EXPECT_EQ(outputs_of(c), ten);
}

// ---- ear clipping ----

TEST(kxTriangulate, ConvexPentagonGivesThreeTriangles) {
    // A convex polygon of n points gives n - 2 triangles.
    const kxVector2 pentagon[5] = {{0, 0}, {2, 0}, {3, 2}, {1, 3}, {-1, 2}};
    kxTriangleList list;
    EXPECT_TRUE(triangulate_polygon(pentagon, 5, list));
    EXPECT_EQ(list.get_count(), 3);
}

// With fewer than three points the call returns false and the list stays empty.
TEST(kxTriangulate, TooFewPointsGiveNothing) {
    const kxVector2 two[2] = {{0, 0}, {1, 1}};
    kxTriangleList list;
    EXPECT_FALSE(triangulate_polygon(two, 2, list));
    EXPECT_EQ(list.get_count(), 0);
}

// The ear at (10, 1) has by far the narrowest angle, so it is cut first and stored as previous
// point, ear, next point.
TEST(kxTriangulate, SharpestEarGoesFirst) {
    const kxVector2 kite[4] = {{-1, 1}, {0, 0}, {10, 1}, {0, 2}};
    kxTriangleList list;
    ASSERT_TRUE(triangulate_polygon(kite, 4, list));
    ASSERT_EQ(list.get_count(), 2);
    EXPECT_EQ(list[0].p[0], kxVector2(0, 0));
    EXPECT_EQ(list[0].p[1], kxVector2(10, 1));
    EXPECT_EQ(list[0].p[2], kxVector2(0, 2));
}

TEST(kxTriangulate, ConcaveShapeIsCoveredExactly) {
    // an L shape: the corner triangle over the reflex corner (1, 1) holds it on its edge
    const kxVector2 l_shape[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    kxTriangleList list;
    ASSERT_TRUE(triangulate_polygon(l_shape, 6, list));
    ASSERT_EQ(list.get_count(), 4);
    // equal corners: the first ear in input order
    EXPECT_EQ(list[0].p[1], kxVector2(2, 0));
    float area = 0.0f;
    for (const kxTriangle& t : list) area += 0.5f * std::fabs(get_cross_2d(t.p[1], t.p[2], t.p[0]));
    EXPECT_FLOAT_EQ(area, 3.0f);
}

TEST(kxTriangulate, WrongWindingFindsNoEar) {
    // This square runs opposite to the pentagon's winding, so no corner counts as an ear and the
    // call fails with nothing added.
    const kxVector2 square[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    kxTriangleList list;
    EXPECT_FALSE(triangulate_polygon(square, 4, list));
    EXPECT_EQ(list.get_count(), 0);
}

// 100 points still give n - 2 = 98 triangles.
TEST(kxTriangulate, LargePolygonsUseTheHeap) {
    std::vector<kxVector2> circle;
    for (int i = 0; i < 100; ++i) {
        const float a = i * kx_two_pi / 100.0f;
        circle.push_back(kxVector2(std::cos(a), std::sin(a)));
    }
    kxTriangleList list;
    EXPECT_TRUE(triangulate_polygon(circle.data(), 100, list));
    EXPECT_EQ(list.get_count(), 98);
}
