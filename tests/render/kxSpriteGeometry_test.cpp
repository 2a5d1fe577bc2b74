// kxSubSprite, kxDoubleSprite, kxShortSprite, kxColorSprite and kxFloatList.
#include <gtest/gtest.h>

#include "foundation/kxFixedBox.h"
#include "render/kxColorSprite.h"
#include "render/kxDoubleSprite.h"
#include "render/kxFloatList.h"
#include "render/kxShortSprite.h"
#include "render/kxSprite.h"
#include "render/kxSubSprite.h"
#include "support/kxTestUtil.h"

namespace {

// (0, 0)-(10, 20): texture v from 0 at the top to 65535 at the bottom, u from 0 to 65535.
kxSubSprite make_rect() {
    // Corners go top-left, bottom-left, bottom-right, top-right, with y growing downward.
    kxSubSprite s;
    s.count = 4;
    s.color = kxColor(10, 20, 30, 40);
    s.positions[0] = kxVector2(0, 0);
    s.positions[1] = kxVector2(0, 20);
    s.positions[2] = kxVector2(10, 20);
    s.positions[3] = kxVector2(10, 0);
    s.uvs[0] = kxTexCoord(0, 0);
    s.uvs[1] = kxTexCoord(0, 65535);
    s.uvs[2] = kxTexCoord(65535, 65535);
    s.uvs[3] = kxTexCoord(65535, 0);
    return s;
}

// Only the vertex count and the positions are compared, within 1e-4. Texture coordinates are
// checked separately by each test.
void expect_quad(const kxSubSprite& s, std::initializer_list<kxVector2> want) {
    ASSERT_EQ(s.count, static_cast<int>(want.size()));
    int i = 0;
    for (const kxVector2& w : want) {
        EXPECT_NEAR(s.positions[i].x, w.x, 1e-4f) << i;
        EXPECT_NEAR(s.positions[i].y, w.y, 1e-4f) << i;
        ++i;
    }
}

}  // namespace

TEST(kxSubSprite, CutTwoMakesTwoBands) {
    kxSubSprite s = make_rect(), a, b;
    s.z[0] = s.z[3] = 0.0f;
    s.z[1] = s.z[2] = 8.0f;
    s.cut_two(5, a, b);
    expect_quad(a, {{0, 0}, {0, 5}, {10, 5}, {10, 0}});
    expect_quad(b, {{0, 5}, {0, 20}, {10, 20}, {10, 5}});
    // a quarter of the way down
    EXPECT_EQ(a.uvs[1], kxTexCoord(0, 16384));
    EXPECT_EQ(a.uvs[2], kxTexCoord(65535, 16384));
    EXPECT_EQ(b.uvs[0], a.uvs[1]);
    // The left edge's z runs from 0 to 8 over a height of 20, so at the cut line y = 5 it is 8 * 5
    // / 20 = 2.
    EXPECT_FLOAT_EQ(a.z[1], 2.0f);
    EXPECT_EQ(a.color, s.color);
    EXPECT_EQ(b.uvs[2], s.uvs[2]);
}

TEST(kxSubSprite, CutThreeAndCutIntoItself) {
    kxSubSprite s = make_rect(), a, b;
    // The last output is the source sprite itself, so `cut_three` must still give correct bands
    // when an output aliases its input.
    s.cut_three(5, 10, a, b, s);
    expect_quad(a, {{0, 0}, {0, 5}, {10, 5}, {10, 0}});
    expect_quad(b, {{0, 5}, {0, 10}, {10, 10}, {10, 5}});
    expect_quad(s, {{0, 10}, {0, 20}, {10, 20}, {10, 10}});

    // a slanted top edge: cut lines run parallel to it
    kxSubSprite slant = make_rect();
    // Lowering the top-right corner to y = 4 slants the top edge. A cut 10 below it meets the
    // right side at 4 + 10 = 14.
    slant.positions[3].y = 4;
    kxSubSprite bands[2];
    const float y = 10;
    slant.cut(2, &y, bands);
    EXPECT_EQ(bands[0].positions[2], kxVector2(10, 14));
}

TEST(kxSubSprite, ClipZKeepsTheSideBelow) {
    kxSubSprite s = make_rect(), out;
    s.z[0] = 0;
    s.z[1] = 10;
    s.z[2] = 10;
    s.z[3] = 0;
    // With z running from 0 at the top to 10 at the bottom, a clip at 5 that keeps the lower-z
    // side leaves the top half.
    EXPECT_TRUE(s.clip_z(out, 5, true));
    expect_quad(out, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(out.z[1], 5.0f);
    EXPECT_EQ(out.uvs[1], kxTexCoord(0, 32767));  // from the far end: 65535 - 32768
    EXPECT_EQ(out.color, s.color);

    EXPECT_TRUE(s.clip_z(out, 5, false));
    expect_quad(out, {{0, 10}, {0, 20}, {10, 20}, {10, 10}});

    // No corner has z below -1, so the clip reports false and leaves an empty output.
    EXPECT_FALSE(s.clip_z(out, -1, true));
    EXPECT_EQ(out.count, 0);
}

TEST(kxSubSprite, ClipZStopsAtFourCorners) {
    // one corner cut off would leave five corners
    kxSubSprite s = make_rect(), out;
    s.z[0] = 0;
    s.z[1] = 0;
    s.z[2] = 10;
    s.z[3] = 0;
    EXPECT_TRUE(s.clip_z(out, 5, true));
    // The expected outline has only four corners, and the top-right (10, 0) is not among them.
    expect_quad(out, {{0, 0}, {0, 20}, {5, 20}, {10, 10}});
}

TEST(kxSubSprite, SubAndZSetters) {
    kxSubSprite s = make_rect();
    s.z[0] = 0;
    s.z[1] = 10;
    s.z[2] = 5;
    s.z[3] = 0;
    // Over the z range 0 to 10, sub falls from 1 at z = 0 to 0 at z = 10, so z = 5 gives 0.5.
    s.set_sub_from_z(0, 10);
    EXPECT_FLOAT_EQ(s.sub[0], 1.0f);
    EXPECT_FLOAT_EQ(s.sub[1], 0.0f);
    EXPECT_FLOAT_EQ(s.sub[2], 0.5f);
    s.set_sub_from_z(3, 3);  // no range: all 1
    EXPECT_FLOAT_EQ(s.sub[1], 1.0f);
    EXPECT_TRUE(s.is_z_at_most(10));
    EXPECT_FALSE(s.is_z_at_most(9));
    EXPECT_TRUE(s.is_z_at_least(0));
    EXPECT_FALSE(s.is_z_at_least(0.5f));

    // The first value goes to the top corners (0 and 3) and the second to the bottom ones.
    s.set_sub_gradient(1, 0);
    EXPECT_EQ(s.sub[0], 1.0f);
    EXPECT_EQ(s.sub[3], 1.0f);
    EXPECT_EQ(s.sub[1], 0.0f);
    // triangles: the first edge decides
    s.count = 3;
    s.set_z_gradient(7, 9);  // edge 0-1 is vertical: vertex 0 on top
    EXPECT_EQ(s.z[0], 7.0f);
    EXPECT_EQ(s.z[1], 9.0f);
    EXPECT_EQ(s.z[2], 9.0f);
    s.positions[1] = kxVector2(20, 2);  // flat first edge: 0 and 2 on top
    s.set_z_gradient(7, 9);
    EXPECT_EQ(s.z[0], 7.0f);
    EXPECT_EQ(s.z[1], 9.0f);
    EXPECT_EQ(s.z[2], 7.0f);
}

TEST(kxSubSprite, PointQueries) {
    kxSubSprite s = make_rect();
    s.z[1] = s.z[2] = 4.0f;
    EXPECT_TRUE(s.contains(kxVector2(5, 5)));
    EXPECT_FALSE(s.contains(kxVector2(11, 5)));
    EXPECT_TRUE(s.is_inside(kxRect(0, 0, 10, 20)));
    EXPECT_FALSE(s.is_inside(kxRect(0, 0, 10, 19)));
    EXPECT_EQ(s.get_center(), kxVector2(5, 10));
    // The bottom vertex at y = 20 with z = 4 maps to y = 16, so z is subtracted from y. That also
    // makes the maximum y 16.
    EXPECT_EQ(s.get_vector3(1), kxVector3(0, 16, 4));
    EXPECT_EQ(s.get_min_vector3(), kxVector3(0, 0, 0));
    EXPECT_EQ(s.get_max_vector3(), kxVector3(10, 16, 4));
    // below the bottom edge the coordinate stays on it
    EXPECT_EQ(s.get_texcoord(kxVector2(0, 40)), kxTexCoord(0, 65535));
    // The centre lies halfway along both axes: 0.5 * 65535 rounds to 32768.
    EXPECT_EQ(s.get_texcoord(kxVector2(5, 10)), kxTexCoord(32768, 32768));
    float w[4];
    s.get_weights(kxVector2(10, 0), w);
    // Weights taken at a corner rebuild that same corner exactly.
    EXPECT_EQ(s.get_position_at(w), kxVector2(10, 0));
}

TEST(kxSubSprite, SplitTrianglesAlongTheRisingDiagonal) {
    kxSubSprite s = make_rect(), a, b;
    s.sub[2] = 0.25f;
    s.split_triangles(a, b);
    expect_quad(a, {{0, 0}, {0, 20}, {10, 0}});
    expect_quad(b, {{0, 20}, {10, 20}, {10, 0}});
    EXPECT_EQ(a.uvs[2], s.uvs[3]);
    EXPECT_EQ(b.sub[2], 0.25f);  // sub values are copied index for index
}

TEST(kxSubSprite, SplitAtPoint) {
    kxSubSprite s = make_rect(), upper, lower, right, tri;
    // The pieces tile the rectangle around (4, 15): `upper` runs from it to the top-right corner,
    // and `lower` is the strip below-left of it. `right` reaches the right edge at y = 5, and
    // `tri` is the bottom-right remainder.
    s.split_at_point(kxVector2(4, 15), upper, lower, right, tri);
    expect_quad(upper, {{0, 0}, {0, 15}, {4, 15}, {10, 0}});
    expect_quad(lower, {{0, 15}, {0, 20}, {4, 20}, {4, 15}});
    expect_quad(right, {{4, 15}, {4, 20}, {10, 5}, {10, 0}});
    expect_quad(tri, {{10, 5}, {4, 20}, {10, 20}});
    const kxTexCoord m = upper.uvs[2];
    EXPECT_EQ(lower.uvs[3], m);
    EXPECT_EQ(right.uvs[0], m);
    EXPECT_EQ(upper.uvs[1].v, 49151);  // three quarters down
    EXPECT_EQ(tri.uvs[2], s.uvs[2]);
}

TEST(kxDoubleSprite, SecondCoordinatesComeFromTheOtherSprite) {
    kxSubSprite a = make_rect();
    kxSubSprite b = make_rect();
    for (kxVector2& p : b.positions) p = p * 2.0f;  // twice as large: a covers its top-left quarter
    kxDoubleSprite d;
    d.set_from_sub_sprite(a, b);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.texa[2], a.uvs[2]);
    EXPECT_EQ(d.texb[0], kxTexCoord(0, 0));
    // Sprite a's corner (10, 20) is the centre of the doubled sprite b, which gives 32768 on both
    // axes.
    EXPECT_EQ(d.texb[2], kxTexCoord(32768, 32768));
}

TEST(kxDoubleSprite, RectSamplesBothSprites) {
    kxSpriteData data;
    data.set_whole_image("w", 20, 20, 1.0f);
    kxSprite a, b;
    a.sprite_data = &data;
    b.sprite_data = &data;
    b.transform.scale = kxVector2(2, 2);
    kxDoubleSprite d;
    // With b scaled by 2, the rect corner at -10 lies a quarter of the way across b, giving 16384.
    d.set_rect(kxRect(-10, -10, 20, 20), a, b);
    EXPECT_EQ(d.positions[1], kxVector2(-10, 10));
    EXPECT_EQ(d.color, kxColor::white);
    EXPECT_EQ(d.sub[3], 1.0f);
    EXPECT_EQ(d.texa[2], kxTexCoord(65535, 65535));
    EXPECT_EQ(d.texb[0], kxTexCoord(16384, 16384));
}

TEST(kxShortSprite, CopyKeepsShortsRadiusAndColour) {
    kxShortSprite s;
    s.radius = 0.5f;
    s.color = kxColor::red;
    s.shorts[1] = kxVector3(1, 2, 3);
    kxSubSprite t = make_rect();
    t.count = 3;
    // The copy takes the vertex count and positions, but leaves radius, colour and the `shorts`
    // values as they were.
    s.copy_sub_sprite(t);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.positions[2], t.positions[2]);
    EXPECT_EQ(s.radius, 0.5f);
    EXPECT_EQ(s.color, kxColor::red);
    EXPECT_EQ(s.shorts[1], kxVector3(1, 2, 3));
}

TEST(kxColorSprite, FixedBoxCorners) {
    const kxFixedBox box(kxFixedVector2(1, 2), kxFixedVector2(5, 8));
    struct Case {
        int kind;
        std::vector<kxVector2> want;
    } cases[] = {
        {-1, {{1, 2}, {1, 8}, {5, 8}, {5, 2}}},
        {0, {{1, 8}, {5, 8}, {5, 2}}},
        {1, {{1, 2}, {1, 8}, {5, 8}}},
        {2, {{1, 2}, {1, 8}, {5, 2}}},
        {5, {{1, 2}, {5, 8}, {5, 2}}},
    };
    // Kind -1 gives the whole box. Kinds 0, 1, 2 and 5 each drop one corner: (1, 2), (5, 2), (5,
    // 8) and (1, 8) in turn. The texture coordinates are never touched.
    for (const Case& c : cases) {
        kxColorSprite s;
        s.uvs[0] = kxTexCoord(7, 7);
        s.set_fixed_box(box, c.kind);
        ASSERT_EQ(s.count, static_cast<int>(c.want.size())) << c.kind;
        for (int i = 0; i < s.count; ++i) EXPECT_EQ(s.positions[i], c.want[i]) << c.kind << " " << i;
        EXPECT_EQ(s.uvs[0], kxTexCoord(7, 7));
    }
}

TEST(kxColorSprite, TextureCoordinateAtAVertexIsItsOwn) {
    kxColorSprite s;
    s.positions[0] = kxVector2(0, 0);
    s.positions[1] = kxVector2(0, 3);
    s.positions[2] = kxVector2(3, 3);
    s.positions[3] = kxVector2(3, 0);
    s.uvs[0] = kxTexCoord(1, 1);  // not what the weights would round to
    s.uvs[1] = kxTexCoord(0, 65535);
    s.uvs[2] = kxTexCoord(65535, 65535);
    s.uvs[3] = kxTexCoord(65535, 0);
    EXPECT_EQ(s.get_texcoord(kxVector2(0, 0)), kxTexCoord(1, 1));
    // Halfway down the right edge, v is 0.5 * 65535, rounded to 32768.
    EXPECT_EQ(s.get_texcoord(kxVector2(3, 1.5f)), kxTexCoord(65535, 32768));
    s.set_color(kxColor::blue);
    EXPECT_EQ(s.colors[3], kxColor::blue);
}

TEST(kxFloatList, FillAddAndResize) {
    kxFloatList a, b;
    a.resize(3);
    b.resize(5);
    a.fill(1.0f);
    b.fill_by_index([](int i) { return static_cast<float>(i); });
    // Only the overlapping length is added: a becomes {2, 3, 4} from {1, 1, 1} plus b's first
    // three values {0, 1, 2}.
    a.add_list(b);
    EXPECT_EQ(*a.get_item(2), 3.0f);
    b.add_list(a);
    // Index 2 becomes 2 + 4 = 6? No: b's index 2 is 2, plus a's 3, which gives 5. Index 4 stays at
    // 4 because a has only three items.
    EXPECT_EQ(*b.get_item(2), 5.0f);
    EXPECT_EQ(*b.get_item(4), 4.0f);
    // A negative size prints an error and leaves the list empty, dropping its previous three
    // items.
    EXPECT_EQ(kxtest::capture_stdout([&] { a.resize(-1); }), "ERROR kxFloatList: can't hold -1 floats\n");
    EXPECT_EQ(a.get_count(), 0);
    a.fill(2.0f);  // nothing to fill
}
