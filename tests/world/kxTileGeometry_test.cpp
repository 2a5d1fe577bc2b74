/*
 * Checks that kxTileGeometry cuts one 48 by 48 tile quad into the polygons a shape code calls for,
 * and that it gives each corner a height from the base z and the scale. A table pairs each code
 * with the expected heights of each polygon. Codes with an empty list, such as -1 and 33, must
 * give nothing. The other tests check which corners triangles share, where midpoints fall, how
 * build appends to a four-slot list, and the scale and face normal colours.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/kxTileGeometry.h"

namespace {

// A 48 x 48 tile at (100, 200) with texture corners 0 and 65535.
kxSubSprite tile_quad() {
    kxSubSprite q;
    q.count = 4;
    q.color = kxColor(10, 20, 30, 255);
    const float xs[4] = {100, 100, 148, 148}, ys[4] = {200, 248, 248, 200};
    const uint16_t us[4] = {0, 0, 65535, 65535}, vs[4] = {0, 65535, 65535, 0};
    for (int i = 0; i < 4; ++i) {
        q.positions[i] = kxVector2(xs[i], ys[i]);
        q.uvs[i] = kxTexCoord(us[i], vs[i]);
    }
    return q;
}

// Copies the first count heights, so comparing with a three-value list also checks that the
// polygon is a triangle.
std::vector<float> heights(const kxSubSprite& p) { return std::vector<float>(p.z, p.z + p.count); }

TEST(TileGeometry, PolygonCountsAndHeightsByCode) {
    struct Case {
        int code;
        float z;
        std::vector<std::vector<float>> z_per_polygon;
    };
    // Heights are offsets from the base z in steps of the scale: with z 5 and scale 48, code 10
    // reaches 5 - 48 = -43 on one corner.
    const Case cases[] = {
        {0, 10, {{10, 10, 10, 10}}},
        {1, 0, {{0, 48, 48, 0}}},
        {2, 0, {{0, 24, 24, 0}}},
        {29, 0, {{0, 48, 48, 0}}},
        {9, 0, {{0, 0, 0}, {0, 48, 0}}},
        {10, 5, {{-43, 5, 5}, {5, 5, 5}}},
        {32, 0, {{0, 48, 0}}},
        {12, 0, {{0, 24, 24, 0}, {24, 48, 0}}},
        {13, 0, {{-24, 0, -24}, {0, 0, -24}, {0, 0, 0}}},
        {16, 0, {{0, 48, 24}, {24, 48, 48, 24}}},
        {28, 0, {{0, 24, 24}, {24, 48, 24}}},
        {30, 0, {{-48, 0, 0}, {0, 48, 0}}},
        {4, 0, {}},
        {14, 0, {}},
        {21, 0, {}},
        {33, 0, {}},
        {-1, 0, {}},
    };
    kxTileGeometry g;
    g.set_scale(48.0f);
    for (const Case& c : cases) {
        kxTilePolygonList out;
        // Each case starts from a fresh list because build appends.
        g.build(c.code, tile_quad(), c.z, out);
        ASSERT_EQ(out.get_count(), static_cast<int>(c.z_per_polygon.size())) << c.code;
        for (int i = 0; i < out.get_count(); ++i) {
            EXPECT_EQ(heights(out[i]), c.z_per_polygon[i]) << "code " << c.code << " polygon " << i;
            // The quad's colour passes unchanged to every polygon.
            EXPECT_EQ(out[i].color.r, 10);
        }
    }
}

TEST(TileGeometry, TrianglesShareTheDiagonalAndMidpointsInterpolate) {
    kxTileGeometry g;
    kxTilePolygonList out;
    const kxSubSprite q = tile_quad();
    g.build(9, q, 0, out);
    ASSERT_EQ(out.get_count(), 2);
    // (P0, P1, P3) and (P1, P2, P3): P1 and P3 shared, P2 alone lower.
    EXPECT_EQ(out[0].positions[1].x, q.positions[1].x);
    EXPECT_EQ(out[0].positions[2].y, q.positions[3].y);
    EXPECT_EQ(out[1].positions[0].y, q.positions[1].y);
    EXPECT_EQ(out[1].positions[1].x, q.positions[2].x);
    EXPECT_EQ(out[1].positions[2].x, q.positions[3].x);
    EXPECT_EQ(out[1].uvs[1].u, 65535);

    out.clear();
    // Cleared first because build appends to whatever the list already holds.
    g.build(12, q, 0, out);
    ASSERT_EQ(out.get_count(), 2);
    // The bottom midpoint lies half way along the bottom edge, in space and in the texture.
    EXPECT_FLOAT_EQ(out[0].positions[2].x, 124.0f);
    EXPECT_FLOAT_EQ(out[0].positions[2].y, 248.0f);
    // 65535 / 2 is 32767.5, so either neighbouring integer is accepted.
    EXPECT_NEAR(out[0].uvs[2].u, 32767, 1);
    EXPECT_EQ(out[0].uvs[2].v, 65535);
}

TEST(TileGeometry, ABuildAppendsAndAFullListDrops) {
    kxTileGeometry g;
    kxTilePolygonList out;
    g.build(0, tile_quad(), 0, out);
    // 1 + 3 fills all four slots, so the third build adds nothing.
    g.build(13, tile_quad(), 0, out);  // three more: the list is full at four
    g.build(0, tile_quad(), 0, out);
    EXPECT_EQ(out.get_count(), 4);
}

TEST(TileGeometry, ScaleAndFaceNormals) {
    kxTileGeometry g;
    g.set_scale(32.0f);
    EXPECT_EQ(g.get_scale(), 32.0f);
    kxTilePolygonList out;
    g.build(1, tile_quad(), 0, out);
    // With scale 32, the rising corners reach 32 instead of 48.
    EXPECT_EQ(heights(out[0]), (std::vector<float>{0, 32, 32, 0}));
    // The level face points along one axis: one component away from the middle value.
    const kxColor level = g.get_normal_color(kxTileGeometry::NORMAL_LEVEL);
    const kxColor front = g.get_normal_color(kxTileGeometry::NORMAL_FRONT);
    EXPECT_TRUE(level.b == 0 || level.b == 255);
    EXPECT_TRUE(front.g == 0 || front.g == 255);
}

}  // namespace
