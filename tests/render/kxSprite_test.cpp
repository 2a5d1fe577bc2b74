/*
 * Unit tests of kxSprite's CPU-side geometry, all built on one hand-worked atlas entry: a 30 x 40
 * trimmed rectangle placed at offset (2, 3) inside a 36 x 48 frame. Its unscaled corners therefore
 * run from (-16, -21) to (14, 19) around the sprite position. Each test points sprite_data at that
 * entry, adjusts transform, color or flip, and compares corners, texture coordinates, anchors,
 * bounds or parts against numbers traced by hand. The set_sprite test assigns the static
 * kxSprite::p_container and resets it to null at the end, because every sprite shares that
 * pointer.
 */
#include "render/kxSprite.h"

#include <gtest/gtest.h>

#include "foundation/kxGeometry.h"
#include "render/kxColorSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSubSprite.h"
#include "render/kxTexturePackerData.h"
#include "support/kxTestUtil.h"

namespace {

// The worked entry: x 10, y 20, w 30, h 40, offset (2, 3) in a 36 x 48 frame, 256 x 256 atlas.
kxSpriteData make_worked(bool rotated = false) {
    // The rectangle sits at (10, 20) in a 256 x 256 atlas, and rotated is passed through;
    // set_from_entry turns the entry into the sprite data whose uvs the tests compare against.
    kxTexturePackerData e;
    e.set_name("hero");
    e.position = kxPair(10, 20);
    e.size = kxPair(30, 40);
    e.offset = kxPair(2, 3);
    e.untrimmed_size = kxPair(36, 48);
    e.rotated = rotated;
    kxSpriteData d;
    d.set_from_entry(kxPair(256, 256), e, 1.0f);
    return d;
}

// Compares the first want.size() points of got with a 1e-4 tolerance, so got must hold at least
// that many; each message names the corner index.
void expect_points(const kxVector2* got, std::initializer_list<kxVector2> want) {
    int i = 0;
    for (const kxVector2& w : want) {
        EXPECT_NEAR(got[i].x, w.x, 1e-4f) << "corner " << i;
        EXPECT_NEAR(got[i].y, w.y, 1e-4f) << "corner " << i;
        ++i;
    }
}

}  // namespace

TEST(kxSprite, NewSpriteIsWhiteIdentityAndUnset) {
    kxSprite s;
    EXPECT_EQ(s.sprite_data, nullptr);
    EXPECT_EQ(s.transform, kxTransform::identity);
    EXPECT_EQ(s.color, kxColor::white);
    EXPECT_FALSE(s.flip);
}

TEST(kxSprite, CornersOfTheWorkedExample) {
    const kxSpriteData d = make_worked();
    kxSprite s;
    s.sprite_data = &d;
    s.transform.position = kxVector2(100, 50);
    s.transform.scale = kxVector2(2, 2);
    kxVector2 p[4];
    kxTexCoord uv[4];
    s.get_corners(p, uv);
    // Scale 2 doubles the corner offsets: left -16 x 2 + 100 = 68, top -21 x 2 + 50 = 8, right 14
    // x 2 + 100 = 128, bottom 19 x 2 + 50 = 88. The corners go top-left, bottom-left,
    // bottom-right, top-right.
    expect_points(p, {{68, 8}, {68, 88}, {128, 88}, {128, 8}});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uv[i], d.uvs[i]);

    s.flip = true;
    s.get_corners(p, uv);
    // Mirrored, the 2-pixel offset counts from the right of the 36-wide frame, so x runs -14 ..
    // 16, which scales to 72 .. 132; the texture coordinates come in reverse corner order.
    expect_points(p, {{72, 8}, {72, 88}, {132, 88}, {132, 8}});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uv[i], d.uvs[3 - i]);
}

TEST(kxSprite, RotationTurnsClockwiseOnScreen) {
    const kxSpriteData d = make_worked();
    kxSprite s;
    s.sprite_data = &d;
    // Position stays at the origin and scale at 1, so only the quarter turn moves the corners.
    s.transform.rotation = kx_pi / 2.0f;
    kxVector2 p[4];
    kxTexCoord uv[4];
    s.get_corners(p, uv);
    // (x, y) -> (-y, x): the top-left corner (-16, -21) goes to the top-right
    expect_points(p, {{21, -16}, {-19, -16}, {-19, 14}, {21, 14}});
}

TEST(kxSprite, ColorAndSubSpritesCarryTheQuad) {
    const kxSpriteData d = make_worked();
    kxSprite s;
    s.sprite_data = &d;
    s.color = kxColor(1, 2, 3, 4);
    kxColorSprite c;
    s.get_color_sprite(c);
    // The colour sprite carries the four corners with the sprite colour on every vertex and the
    // entry's own uvs.
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.colors[3], s.color);
    EXPECT_EQ(c.uvs[2], d.uvs[2]);
    kxSubSprite sub;
    // sub[1] reads 1 after get_sub_sprite below, even though set_sub was given 0 here.
    sub.set_sub(0.0f);
    s.get_sub_sprite(sub);
    EXPECT_EQ(sub.count, 4);
    EXPECT_EQ(sub.color, s.color);
    EXPECT_EQ(sub.sub[1], 1.0f);
    // With the identity transform, the first position is the unscaled top-left corner.
    EXPECT_EQ(sub.positions[0], kxVector2(-16, -21));
}

TEST(kxSprite, DirectionOnlyTakesOneAndMinusOne) {
    kxSprite s;
    s.set_direction(-1);
    EXPECT_TRUE(s.flip);
    EXPECT_EQ(s.get_direction(), -1);
    // 0 and 2 are ignored: flip keeps the true that -1 set until 1 clears it.
    s.set_direction(0);
    s.set_direction(2);
    EXPECT_TRUE(s.flip);
    s.set_direction(1);
    EXPECT_FALSE(s.flip);
    EXPECT_EQ(s.get_direction(), 1);
}

TEST(kxSprite, AnchorsUseTheScaledFrame) {
    const kxSpriteData d = make_worked();
    kxSprite s;
    s.sprite_data = &d;
    s.transform.scale = kxVector2(2, 1);
    s.set_anchored_position(kxVector2(0, 0), 0);
    // Anchor 0 is the frame's top-left; the 36 x 48 frame scaled by (2, 1) is 72 x 48, so putting
    // that corner at the origin moves the centre to (36, 24).
    EXPECT_EQ(s.transform.position, kxVector2(36, 24));
    EXPECT_EQ(s.get_anchor(4), s.transform.position);
    // Anchor 4 is the centre and anchor 8 the bottom-right corner of the scaled frame.
    EXPECT_EQ(s.get_anchor(8), kxVector2(72, 48));
    s.set_anchored_position(kxVector2(10, 10), 7);
    // Anchor 7, bottom middle, placed at (10, 10) puts the centre half the 48-high frame above it:
    // (10, 10 - 24).
    EXPECT_EQ(s.transform.position, kxVector2(10, -14));
}

TEST(kxSprite, BoundsAndRadius) {
    const kxSpriteData d = make_worked();
    kxSprite s;
    s.sprite_data = &d;
    s.transform.position = kxVector2(100, 50);
    s.transform.scale = kxVector2(2, 3);
    // Unscaled bounds are the trimmed 30 x 40 rectangle at position + (-16, -21); scaled bounds
    // multiply offset and size alike, giving (-32, -63) and 60 x 120.
    EXPECT_EQ(s.get_bounds_unscaled(), kxRect(84, 29, 30, 40));
    EXPECT_EQ(s.get_bounds(), kxRect(68, -13, 60, 120));
    s.flip = true;
    EXPECT_EQ(s.get_bounds_unscaled(), kxRect(86, 29, 30, 40));
    // 180 is 2 x 90 around the centre (100, 50); 90 matches the 36 x 48 frame's half-diagonal of
    // 30 times the larger scale, 3.
    EXPECT_EQ(s.get_radius_box(), kxRect(10, -40, 180, 180));
    // strict: touching the radius square's edge is no overlap
    EXPECT_FALSE(s.intersects(kxRect(190, 0, 10, 10)));
    EXPECT_TRUE(s.intersects(kxRect(189.5f, 0, 10, 10)));
    // The square's bottom edge is y = -40 + 180 = 140, which this rectangle only touches.
    EXPECT_FALSE(s.intersects(kxRect(0, 140, 10, 10)));
}

TEST(kxSprite, PartTakesFractionsOfTheTrimmedRectangle) {
    const kxSpriteData d = make_worked();
    kxSprite s;
    s.sprite_data = &d;
    kxVector2 p[4];
    kxTexCoord uv[4];
    // The first pair of fractions runs across and the second down: 0 .. 0.5 of the 30-wide
    // rectangle gives x -16 .. -1, while y keeps the full -21 .. 19.
    s.get_part(p, uv, 0.0f, 0.5f, 0.0f, 1.0f);
    expect_points(p, {{-16, -21}, {-16, 19}, {-1, 19}, {-1, -21}});
    EXPECT_EQ(uv[0], d.uvs[0]);
    EXPECT_EQ(uv[1], d.uvs[1]);
    EXPECT_EQ(uv[2].v, d.uvs[2].v);
    // The new right edge's u lies halfway between the left u (uvs[0]) and the right u (uvs[3]).
    EXPECT_EQ(uv[2].u, d.uvs[0].interpolate_u(d.uvs[3], 0.5f));

    // mirrored: across runs from the top-right coordinate
    s.flip = true;
    s.get_part(p, uv, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(uv[0].u, d.uvs[3].u);
    EXPECT_EQ(uv[3].u, d.uvs[0].u);

    // a turned sprite: across changes v, down changes u
    const kxSpriteData t = make_worked(true);
    s.sprite_data = &t;
    s.flip = false;
    // For a rotated entry, taking the whole part must give back the entry's uvs corner by corner.
    s.get_part(p, uv, 0.0f, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uv[i], t.uvs[i]) << i;
}

TEST(kxSprite, SetSpriteNeedsTheSharedContainer) {
    kxSprite s;
    kxSprite::p_container = nullptr;
    // Without a container, set_sprite prints this error and leaves sprite_data null.
    EXPECT_EQ(kxtest::capture_stdout([&] { s.set_sprite("hero"); }), "Error kxSprite, p_container is not set\n");
    EXPECT_EQ(s.sprite_data, nullptr);

    kxSpriteDataContainer c;
    kxSprite::p_container = &c;
    EXPECT_EQ(kxtest::capture_stdout([&] { s.set_sprite("hero"); }),
              "Error kxSpriteDataContainer: Can't find sprite data: hero\n");
    // A name the container lacks logs an error and assigns the container's fallback data rather
    // than null.
    EXPECT_EQ(s.sprite_data, kxSpriteDataContainer::get_fallback());
    // p_container is static, so it is cleared before the local container goes out of scope.
    kxSprite::p_container = nullptr;
}

TEST(kxSprite, AnchorTextureCoordinatesIgnoreTheFlip) {
    kxSpriteData d;
    d.set_whole_image("whole", 64, 64, 1.0f);
    kxSprite s;
    s.sprite_data = &d;
    s.flip = true;
    struct Case {
        int anchor;
        kxTexCoord want;
    } cases[] = {{0, {0, 0}},         {2, {65535, 0}},         {6, {0, 65535}},         {8, {65535, 65535}},
                 {1, {32768, 0}},     {3, {0, 32768}},         {5, {65535, 32768}},     {7, {32768, 65535}},
                 {4, {32768, 32768}}, {-3, {32768, 32768}}};
    for (const Case& c : cases) {
        kxTexCoord t;
        // Anchors use the same 0 .. 8 grid row by row from the top-left; -3 yields the centre like
        // 4. flip is set to show that the coordinates stay unmirrored.
        set_sprite_anchor(t, s, c.anchor);
        EXPECT_EQ(t, c.want) << c.anchor;
    }
}
