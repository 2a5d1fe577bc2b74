// The batcher family without GL: what each add operation queues.
#include <gtest/gtest.h>

#include "render/kxBasicBatcher.h"
#include "render/kxBasicBatcher3d.h"
#include "render/kxColorSprite.h"
#include "render/kxDoubleBatcher.h"
#include "render/kxDoubleSprite.h"
#include "render/kxLiteBatcher.h"
#include "render/kxPositionBatcher.h"
#include "render/kxQuadClipper.h"
#include "render/kxShortBatcher.h"
#include "render/kxShortSprite.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSimpleBatcher3d.h"
#include "render/kxSpecialBatcher.h"
#include "render/kxSpotBatcher.h"
#include "render/kxSprite.h"
#include "render/kxSubSprite.h"
#include "render/kxTripleBatcher.h"
#include "render/kxWaveBatcher.h"
#include "support/kxTestUtil.h"

namespace {

// Builds a definition with only name, primitive and store size set; the other fields keep
// kxBatcherData's defaults. set_data sizes the batcher's store from init_count, 64 unless given.
kxBatcherData definition(const char* name, int primitive, int init_count = 64) {
    kxBatcherData d;
    d.name = name;
    d.primitive = primitive;
    d.init_count = init_count;
    return d;
}

// A 10 x 10 sprite whose texture covers the whole image.
struct SpriteFixture {
    kxSpriteData data;
    kxSprite sprite;
    // The sprite points at this fixture's own data, so a copy of the fixture would leave its
    // sprite pointing at the original's data. Copies of the sprite alone share the same data.
    SpriteFixture() {
        data.set_whole_image("box", 10, 10, 1.0f);
        sprite.sprite_data = &data;
        sprite.transform.position = kxVector2(50, 50);
        sprite.color = kxColor(9, 8, 7, 6);
    }
};

// Four corners of a 10 x 10 square from (10,10) to (20,20); count picks whether three or four are
// used. The value set by set_sub(0.5f) later becomes the second texture coordinate's v: 0.5 maps
// to 32768.
kxSubSprite make_sub(int count) {
    kxSubSprite s;
    s.count = count;
    s.color = kxColor(1, 2, 3, 4);
    s.positions[0] = kxVector2(10, 10);
    s.positions[1] = kxVector2(10, 20);
    s.positions[2] = kxVector2(20, 20);
    s.positions[3] = kxVector2(20, 10);
    s.set_sub(0.5f);
    return s;
}

}  // namespace

// The twelve classes report vertex types 1 to 12 in the same order as kxBatcherData's word table,
// and each starts empty.
TEST(kxBatchers, VertexTypesAndSetData) {
    kxPositionBatcher b1;
    kxSimpleBatcher b2;
    kxLiteBatcher b3;
    kxBasicBatcher b4;
    kxDoubleBatcher b5;
    kxTripleBatcher b6;
    kxShortBatcher b7;
    kxSpotBatcher b8;
    kxSpecialBatcher b9;
    kxWaveBatcher b10;
    kxSimpleBatcher3d b11;
    kxBasicBatcher3d b12;
    const kxBaseBatcher* all[] = {&b1, &b2, &b3, &b4, &b5, &b6, &b7, &b8, &b9, &b10, &b11, &b12};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(all[i]->get_vertex_type(), i + 1);
        EXPECT_TRUE(all[i]->is_empty());
    }
    kxBatcherData d = definition("sprites", PRIMITIVE_TRIANGLE, 12);
    d.render_layer = 7;
    // set_data copies the name, the layer and the store size. The triangle primitive sets the
    // clipper to 3 vertices per primitive.
    b4.set_data(d);
    EXPECT_STREQ(b4.get_name(), "sprites");
    EXPECT_EQ(b4.get_capacity(), 12);
    EXPECT_EQ(b4.get_render_layer(), 7);
    EXPECT_EQ(b4.get_clipper().get_vertices_per_primitive(), 3);
    // free_vertices releases the store, whereas clear keeps the capacity.
    b4.free_vertices();
    EXPECT_EQ(b4.get_capacity(), 0);
}

TEST(kxBatchers, BasicSpriteInsideOutsideAndCut) {
    SpriteFixture f;
    kxBasicBatcher b;
    // The 10 x 10 sprite centred at (50,50) spans 45 to 55 in a 100 x 100 view. Its corners
    // therefore map to 0.45 and 0.55 with the full texture from 0 to 65535, and every vertex takes
    // the sprite's colour.
    b.set_data(definition("b", PRIMITIVE_QUAD));
    b.set_view(kxRect(0, 0, 100, 100));
    b.add_sprite(f.sprite);
    ASSERT_EQ(b.get_count(), 4);
    const kxBasicVertex* v = b.get_vertices();
    EXPECT_EQ(v[0].position, kxVector2(0.45f, 0.45f));
    EXPECT_EQ(v[2].position, kxVector2(0.55f, 0.55f));
    EXPECT_EQ(v[0].uv, kxTexCoord(0, 0));
    EXPECT_EQ(v[3].uv, kxTexCoord(65535, 0));
    EXPECT_EQ(v[1].color, f.sprite.color);

    f.sprite.transform.position = kxVector2(500, 50);
    // A sprite wholly outside the view adds nothing.
    b.add_sprite(f.sprite);
    EXPECT_EQ(b.get_count(), 4);

    // half outside the left edge: the left half of the texture is cut away
    f.sprite.transform.position = kxVector2(0, 50);
    b.add_sprite(f.sprite);
    ASSERT_EQ(b.get_count(), 8);
    for (int i = 4; i < 8; ++i) {
        EXPECT_GE(b.get_vertices()[i].position.x, 0.0f);
        EXPECT_GE(b.get_vertices()[i].uv.u, 32767);
    }
    b.clear();
    EXPECT_TRUE(b.is_empty());
    EXPECT_EQ(b.get_capacity(), 64);
}

// A three-point sub sprite on a quad batcher fills the fourth vertex with a copy of the third. uv1
// takes u from the 0.25 passed in (0.25 x 65536 = 16384) and v from the corner's sub value 0.5.
TEST(kxBatchers, QuadBatcherGivenATriangleRepeatsTheThirdPoint) {
    kxDoubleBatcher b;
    b.set_data(definition("d", PRIMITIVE_QUAD));
    b.set_view(kxRect(0, 0, 100, 100));
    b.add_sub_sprite(make_sub(3), 0.25f);
    ASSERT_EQ(b.get_count(), 4);
    const kxDoubleVertex* v = b.get_vertices();
    EXPECT_EQ(v[3].position, v[2].position);
    EXPECT_EQ(v[3].uv1, kxTexCoord(16384, 32768));
    EXPECT_EQ(v[0].color, kxColor(1, 2, 3, 4));
}

// Every corner gets the same second coordinate: u from the 0.25 passed in and v at 65535.
TEST(kxBatchers, DoubleSpriteSecondCoordinate) {
    SpriteFixture f;
    kxDoubleBatcher b;
    b.set_data(definition("d", PRIMITIVE_QUAD));
    b.set_view(kxRect(0, 0, 100, 100));
    b.add_sprite(f.sprite, 0.25f);
    ASSERT_EQ(b.get_count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.get_vertices()[i].uv1, kxTexCoord(16384, 65535));
}

// With no view set, the default unit view and viewport leave positions unchanged. The quad a, b,
// c, d is split into a, b, c and a, c, d, so vertex 3 is a and vertex 5 is d.
TEST(kxBatchers, TriangleBatcherSplitsQuads) {
    kxSimpleBatcher b;
    b.set_data(definition("s", PRIMITIVE_TRIANGLE));
    b.add_quad(kxVector2(0, 0), kxVector2(0, 1), kxVector2(1, 1), kxVector2(1, 0), kxColor::red);
    ASSERT_EQ(b.get_count(), 6);
    const kxSimpleVertex* v = b.get_vertices();
    EXPECT_EQ(v[3].position, kxVector2(0, 0));
    EXPECT_EQ(v[5].position, kxVector2(1, 0));
    EXPECT_EQ(v[5].color, kxColor::red);
}

// The store holds 8 vertices, and each rect takes 4. The third rect grows the store, which prints
// one line, doubles it to 16 and still stores all 12 vertices.
TEST(kxBatchers, GrowingPrintsOnceAndDoubles) {
    kxSimpleBatcher b;
    b.set_data(definition("s", PRIMITIVE_QUAD, 8));
    b.add_rect(kxRect(0, 0, 0.5f, 0.5f), kxColor::red);
    b.add_rect(kxRect(0, 0, 0.5f, 0.5f), kxColor::red);
    const std::string out = kxtest::capture_stdout([&] { b.add_rect(kxRect(0, 0, 0.5f, 0.5f), kxColor::red); });
    EXPECT_EQ(out, "Resizing kxDataVector for size 8 and type " + std::string(typeid(kxSimpleVertex).name()) + "\n");
    EXPECT_EQ(b.get_capacity(), 16);
    EXPECT_EQ(b.get_count(), 12);

    // A batcher that never had set_data has no store, so the add prints an error and stores
    // nothing.
    kxSimpleBatcher none;
    const std::string lost = kxtest::capture_stdout([&] { none.add_rect(kxRect(0, 0, 1, 1), kxColor::red); });
    EXPECT_EQ(lost.substr(0, 51), "ERROR kxDataVector alloc_resize: data not created.\n");
    EXPECT_EQ(none.get_count(), 0);

    // The position batcher fails through push_back_resize, which has its own message; only the
    // start of that message is compared.
    kxPositionBatcher position;
    EXPECT_EQ(kxtest::capture_stdout([&] { position.add_triangle(kxVector2(0, 0), kxVector2(0, 1), kxVector2(1, 1)); })
                  .substr(0, 53),
              "Error kxDataVector push_back_resize: data not created");
}

TEST(kxBatchers, LinesOnlyOnLineBatchers) {
    kxSimpleBatcher quads;
    quads.set_data(definition("overlay", PRIMITIVE_QUAD));
    // Two add_line calls on a quad batcher print a single line and store nothing.
    std::string out = kxtest::capture_stdout([&] {
        quads.add_line(kxVector2(0, 0), kxVector2(1, 1), kxColor::red);
        quads.add_line(kxVector2(0, 0), kxVector2(1, 1), kxColor::red);
    });
    EXPECT_EQ(out, "ERROR kxSimpleBatcher: add_line on overlay, which does not draw lines\n");
    EXPECT_EQ(quads.get_count(), 0);

    kxSimpleBatcher lines;
    lines.set_data(definition("lines", PRIMITIVE_LINE));
    lines.set_view(kxRect(0, 0, 10, 10));
    // The segment from x -10 to 5 is clipped at the view's left edge, giving 0 to 0.5 at y 0.5. A
    // segment wholly outside the view adds nothing.
    lines.add_line(kxVector2(-10, 5), kxVector2(5, 5), kxColor::green);
    ASSERT_EQ(lines.get_count(), 2);
    EXPECT_EQ(lines.get_vertices()[0].position, kxVector2(0, 0.5f));
    EXPECT_EQ(lines.get_vertices()[1].position, kxVector2(0.5f, 0.5f));
    lines.add_line(kxVector2(20, 5), kxVector2(30, 5), kxColor::green);
    EXPECT_EQ(lines.get_count(), 2);
    const kxVector2 square[4] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    // Four points make 3 segments of 2 vertices each when open, and 4 segments when closed. So the
    // count grows by 6 and then by 8.
    lines.add_polyline(square, 4, false, kxColor::green);
    EXPECT_EQ(lines.get_count(), 8);
    lines.add_polyline(square, 4, true, kxColor::green);
    EXPECT_EQ(lines.get_count(), 16);
}

// A quad fill takes 4 vertices and a triangle fill takes 6, while line and none batchers add
// nothing. Vertex 2 lands on the viewport's far corner, (0.5 + 0.5, 0 + 1). The fill leaves the
// view as it was.
TEST(kxBatchers, FillCoversTheViewport) {
    struct Case {
        int primitive;
        int vertices;
    } cases[] = {{PRIMITIVE_QUAD, 4}, {PRIMITIVE_TRIANGLE, 6}, {PRIMITIVE_LINE, 0}, {PRIMITIVE_NONE, 0}};
    for (const Case& c : cases) {
        kxSimpleBatcher b;
        b.set_data(definition("fill", c.primitive));
        b.set_view_and_viewport(kxRect(100, 100, 50, 50), kxRect(0.5f, 0, 0.5f, 1));
        b.add_fill(kxColor::blue);
        ASSERT_EQ(b.get_count(), c.vertices) << c.primitive;
        EXPECT_EQ(b.get_view(), kxRect(100, 100, 50, 50));
        if (c.vertices) {
            EXPECT_EQ(b.get_vertices()[2].position, kxVector2(1, 1));
        }
    }
}

TEST(kxBatchers, ColorSpriteMappedTakesOnePrimitive) {
    kxColorSprite s;
    s.count = 3;  // not consulted
    for (int i = 0; i < 4; ++i) {
        s.positions[i] = kxVector2(10.0f * i, 20);
        s.colors[i] = kxColor(static_cast<uint8_t>(i), 0, 0, 255);
    }
    kxBasicBatcher b;
    b.set_data(definition("m", PRIMITIVE_QUAD));
    b.set_view(kxRect(0, 0, 40, 40));
    // The mapped add always writes one primitive with each corner's own colour. Corner 3 at
    // (30,20) in a 40 x 40 view maps to (0.75,0.5).
    b.add_color_sprite_mapped(s);
    ASSERT_EQ(b.get_count(), 4);
    EXPECT_EQ(b.get_vertices()[3].position, kxVector2(0.75f, 0.5f));
    EXPECT_EQ(b.get_vertices()[3].color.r, 3);

    b.add_color_sprite(s);  // clipped, first vertex colour, a degenerate triangle
    // All four points lie on y = 20, and the clipped add colours every vertex from corner 0, whose
    // red is 0.
    EXPECT_EQ(b.get_vertices()[b.get_count() - 1].color.r, 0);
}

// The shorts (-1, 1, 0.5) become -32768, 32767 and 16384, and shorts[3] holds the radius 0.5 as
// 16384. uv1 takes 1.0 as 65535 and the sub value 0.5 as 32768.
TEST(kxBatchers, ShortSpotAndSpecialCarryExtras) {
    kxShortSprite s;
    const kxSubSprite sub = make_sub(4);
    s.copy_sub_sprite(sub);
    s.radius = 0.5f;
    s.color = kxColor::green;
    for (int i = 0; i < 4; ++i) s.shorts[i] = kxVector3(-1.0f, 1.0f, 0.5f);

    kxShortBatcher sb;
    sb.set_data(definition("short", PRIMITIVE_QUAD));
    sb.set_view(kxRect(0, 0, 100, 100));
    sb.add_short_sprite(s, 1.0f);
    ASSERT_EQ(sb.get_count(), 4);
    const kxShortVertex& v = sb.get_vertices()[0];
    EXPECT_EQ(v.shorts[0], -32768);
    EXPECT_EQ(v.shorts[1], 32767);
    EXPECT_EQ(v.shorts[2], 16384);
    EXPECT_EQ(v.shorts[3], 16384);
    EXPECT_EQ(v.uv1, kxTexCoord(65535, 32768));
    EXPECT_EQ(v.color, kxColor::green);

    kxSpotBatcher spot;
    spot.set_data(definition("spot", PRIMITIVE_QUAD));
    spot.set_view(kxRect(0, 0, 100, 100));
    // The spot batcher copies the shorts vector unchanged into position_3d.
    spot.add_spot_sprite(s, 0.0f);
    ASSERT_EQ(spot.get_count(), 4);
    EXPECT_EQ(spot.get_vertices()[1].position_3d, kxVector3(-1.0f, 1.0f, 0.5f));

    kxSpecialBatcher special;
    special.set_data(definition("special", PRIMITIVE_QUAD));
    special.set_view(kxRect(0, 0, 100, 100));
    // The special batcher also stores the radius in shorts[3].
    special.add_special_sprite(s, 0.5f);
    ASSERT_EQ(special.get_count(), 4);
    EXPECT_EQ(special.get_vertices()[2].uv, kxTexCoord(32768, 65535));
    EXPECT_EQ(special.get_vertices()[2].shorts[3], 16384);
}

TEST(kxBatchers, TripleAndWaveSprites) {
    kxDoubleSprite d;
    const kxSubSprite sub = make_sub(4);
    // The same sub sprite serves as both inputs of the double sprite.
    d.set_from_sub_sprite(sub, sub);
    d.color = kxColor::yellow;
    const kxColor colors[4] = {kxColor::red, kxColor::red, kxColor::blue, kxColor::blue};

    kxTripleBatcher t;
    t.set_data(definition("t", PRIMITIVE_QUAD));
    t.set_view(kxRect(0, 0, 100, 100));
    t.add_triple_sprite(d, 0.0f);
    ASSERT_EQ(t.get_count(), 4);
    // uv2 takes u 0 from the 0.0 passed in and v 32768 from the sub value 0.5.
    EXPECT_EQ(t.get_vertices()[0].uv2, kxTexCoord(0, 32768));

    kxWaveBatcher w;
    w.set_data(definition("w", PRIMITIVE_QUAD));
    w.set_view(kxRect(0, 0, 15, 100));  // cuts the sprite at x = 15: colours meet halfway
    // Corners 0 and 1 at x 10 are red, and corners 2 and 3 at x 20 are blue. Cutting at x 15
    // therefore interpolates color1 to (128,0,128,255), while color keeps the sprite's yellow.
    w.add_wave_sprite(d, colors, 1.0f);
    ASSERT_EQ(w.get_count(), 4);
    bool mixed = false;
    for (int i = 0; i < 4; ++i) {
        const kxWaveVertex& v = w.get_vertices()[i];
        EXPECT_EQ(v.color, kxColor::yellow);
        EXPECT_EQ(v.uv2, kxTexCoord(65535, 65535));
        if (v.color1 == kxColor(128, 0, 128, 255)) mixed = true;
    }
    EXPECT_TRUE(mixed);
}

TEST(kxBatchers, LiteAndPosition) {
    const kxVector2 p[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const kxTexCoord uv[4] = {{0, 0}, {0, 9}, {9, 9}, {9, 0}};
    kxLiteBatcher lite;
    lite.set_data(definition("l", PRIMITIVE_TRIANGLE));
    // The triangle batcher stores 3 vertices for the triangle and 6 for the split quad, 9 in all.
    // The last is the quad's fourth point with uv (9,0).
    lite.add_triangle(p, uv);
    lite.add_quad(p, uv);
    EXPECT_EQ(lite.get_count(), 9);
    EXPECT_EQ(lite.get_vertices()[8].uv, kxTexCoord(9, 0));
    kxPositionBatcher position;
    position.set_data(definition("p", PRIMITIVE_QUAD));
    // The position batcher stores bare positions, with no colour or texture.
    position.add_quad(p[0], p[1], p[2], p[3]);
    EXPECT_EQ(position.get_count(), 4);
    EXPECT_EQ(position.get_vertices()[2], kxVector2(1, 1));
}

TEST(kxBatchers, ThreeDimensionalAdds) {
    const kxVector3 a(0, 0, 0), b(0, 1, 0), c(1, 1, 0), d(1, 0, 0);
    kxSimpleBatcher3d quads;
    quads.set_data(definition("q", PRIMITIVE_QUAD));
    // A triangle on a quad batcher repeats c as the fourth vertex.
    quads.add_triangle(a, b, c, kxColor::red);
    ASSERT_EQ(quads.get_count(), 4);
    EXPECT_EQ(quads.get_vertices()[3].position, c);
    kxSimpleBatcher3d tris;
    tris.set_data(definition("t", PRIMITIVE_TRIANGLE));
    // A quad on a triangle batcher is split into a, b, c and a, c, d.
    tris.add_quad(a, b, c, d, kxColor::red);
    ASSERT_EQ(tris.get_count(), 6);
    const kxVector3 order[6] = {a, b, c, a, c, d};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tris.get_vertices()[i].position, order[i]);
    kxSimpleBatcher3d lines;
    lines.set_data(definition("l", PRIMITIVE_LINE));
    // A line batcher drops 3D quads and triangles and stores nothing.
    lines.add_quad(a, b, c, d, kxColor::red);
    lines.add_triangle(a, b, c, kxColor::red);
    EXPECT_EQ(lines.get_count(), 0);

    const kxTexCoord uv[4];
    kxBasicBatcher3d basic;
    basic.set_data(definition("b", PRIMITIVE_TRIANGLE));
    const kxVector3 q[4] = {a, b, c, d};
    basic.add_quad(q, uv, kxColor::red);
    EXPECT_EQ(basic.get_count(), 6);
}

TEST(kxBatchers, FlatShadingAgainstAndAlongTheLight) {
    kxSimpleBatcher3d b;
    // The light is normalized, so the lit colour depends only on the direction of the normal.
    kxVector3 light(1.4f, 1.0f, 0.9f);
    light.normalize();
    const kxColor white(255, 255, 255, 77);
    // A normal against the light vector gives full brightness, and one along it gives 153 of 255.
    // Alpha 77 is kept either way.
    const kxColor lit = b.get_lit_color(-light, white);
    EXPECT_EQ(lit, kxColor(255, 255, 255, 77));
    EXPECT_EQ(b.get_lit_color(light, white), kxColor(153, 153, 153, 77));

    // a triangle whose normal faces the light directly comes out full bright
    b.set_data(definition("t", PRIMITIVE_TRIANGLE));
    kxVector3 u, v;
    // u and v are both perpendicular to the light, so the normal of a triangle on them lies along
    // the light one way or the other. Swapping u and v reverses it, so one triangle gets 255 and
    // the other 153. The test accepts either order.
    u.set_cross(light, kxVector3(0, 0, 1));
    u.normalize();
    v.set_cross(light, u);
    b.add_lit_triangle(kxVector3(0, 0, 0), u, v, white);
    b.add_lit_triangle(kxVector3(0, 0, 0), v, u, white);
    ASSERT_EQ(b.get_count(), 6);
    const kxColor one = b.get_vertices()[0].color, other = b.get_vertices()[3].color;
    EXPECT_TRUE((one.r == 255 && other.r == 153) || (one.r == 153 && other.r == 255)) << one << " " << other;
}

TEST(kxBatchers, SpriteShortcutMatchesTheClipperBitForBit) {
    SpriteFixture f;
    kxBasicBatcher b;
    b.set_data(definition("b", PRIMITIVE_QUAD, 1024));
    // View and viewport are set off the origin so that mapping involves both scale and shift.
    b.set_view_and_viewport(kxRect(3.5f, -7, 130, 90), kxRect(0.1f, 0.2f, 0.7f, 0.6f));
    kxQuadClipper reference;
    reference.set_clip_rect(b.get_view());
    reference.set_target_rect(b.get_viewport());
    // Varying position, scale, rotation and flip keep every sprite inside the view, so each adds
    // exactly 4 vertices. EXPECT_EQ on floats demands that the sprite path computes the same
    // arithmetic as the clipper.
    for (int k = 0; k < 64; ++k) {
        kxSprite s = f.sprite;
        s.transform.position = kxVector2(20.0f + 1.37f * k, 10.0f + 0.71f * k);
        s.transform.scale = kxVector2(0.5f + 0.03f * k, 1.5f - 0.01f * k);
        s.transform.rotation = (k % 3) * 0.41f;
        s.flip = k % 2 == 1;
        const int before = b.get_count();
        b.add_sprite(s);
        ASSERT_EQ(b.get_count(), before + 4) << k;
        kxVector2 p[4];
        kxTexCoord uv[4];
        s.get_corners(p, uv);
        ASSERT_EQ(reference.clip_with_uv(p, uv), 1);
        for (int i = 0; i < 4; ++i) {
            const kxBasicVertex& v = b.get_vertices()[before + i];
            EXPECT_EQ(v.position, reference.get_position(i)) << k << " " << i;
            EXPECT_EQ(v.uv, reference.get_uv(i));
        }
    }
}

// Lit polygons of 3 and 4 points inside, on the edge of and across the view, on quad and
// triangle batchers: every vertex as the clipper's outputs give it.
TEST(kxBatchers, LitPolygonsMatchTheClipperBitForBit) {
    const kxRect view(3.5f, -7, 130, 90), viewport(0.1f, 0.2f, 0.7f, 0.6f);
    for (int primitive : {PRIMITIVE_QUAD, PRIMITIVE_TRIANGLE}) {
        kxDoubleBatcher world;
        kxShortBatcher point;
        kxSpotBatcher spot;
        world.set_data(definition("w", primitive, 4096));
        point.set_data(definition("p", primitive, 4096));
        spot.set_data(definition("s", primitive, 4096));
        for (kxBaseBatcher* b : {static_cast<kxBaseBatcher*>(&world), static_cast<kxBaseBatcher*>(&point),
                                 static_cast<kxBaseBatcher*>(&spot)})
            b->set_view_and_viewport(view, viewport);
        kxQuadClipper reference;
        reference.set_clip_rect(view);
        reference.set_target_rect(viewport);
        // The reference clipper gets the same view, viewport and vertices per primitive as the
        // batchers, so its outputs are what the batchers should store.
        reference.set_vertices_per_primitive(primitive == PRIMITIVE_QUAD ? 4 : 3);
        for (int k = 0; k < 96; ++k) {
            // from well inside across the right and bottom edges, the corners on them on the way
            const float x = 3.5f + 1.37f * k, y = -7.0f + 0.93f * k;
            kxShortSprite s;
            // count alternates between 3 and 4, testing triangles and quads on both kinds of
            // batcher.
            s.count = 3 + k % 2;
            const kxVector2 corners[4] = {{x, y}, {x, y + 11.5f}, {x + 9.25f, y + 11.5f}, {x + 9.25f, y}};
            for (int i = 0; i < 4; ++i) {
                s.positions[i] = corners[i];
                // Every corner gets different uv, sub and extra values, so an interpolation that
                // mixed up corners would show in the comparisons.
                s.uvs[i] = kxTexCoord(static_cast<uint16_t>(1000 * i + k), static_cast<uint16_t>(60000 - 999 * i));
                s.sub[i] = 0.3f + 0.17f * i - 0.002f * k;
                s.shorts[i] = kxVector3(0.1f * i - 0.35f, 0.37f - 0.01f * k, 0.5f / (1 + i));
            }
            s.radius = 0.61f;
            s.color = kxColor(10, 20, 30, 40);
            kxSubSprite sub;
            sub.count = s.count;
            sub.color = s.color;
            for (int i = 0; i < 4; ++i) {
                sub.positions[i] = s.positions[i];
                sub.uvs[i] = s.uvs[i];
                sub.sub[i] = s.sub[i];
            }
            // The counts before the adds mark where this step's vertices begin in each store.
            const int w0 = world.get_count(), p0 = point.get_count(), s0 = spot.get_count();
            world.add_sub_sprite(sub, 0.375f);
            point.add_short_sprite(s, 0.625f);
            spot.add_spot_sprite(s, 0.125f);
            reference.set_input_count(s.count);
            // The clipper returns the number of primitives it kept. Multiplying by vertices per
            // primitive gives the vertices each batcher must have added.
            const int n = reference.clip_with_values_uv_extra(s.positions, s.sub, s.uvs, s.shorts) *
                          reference.get_vertices_per_primitive();
            ASSERT_EQ(world.get_count(), w0 + n) << k;
            ASSERT_EQ(point.get_count(), p0 + n) << k;
            ASSERT_EQ(spot.get_count(), s0 + n) << k;
            for (int j = 0; j < n; ++j) {
                // The clipper's index list maps output vertex j to clipped point i, the same order
                // in which the batchers store vertices.
                const int i = reference.get_indices()[j];
                const kxDoubleVertex& w = world.get_vertices()[w0 + j];
                const kxShortVertex& p = point.get_vertices()[p0 + j];
                const kxSpotVertex& o = spot.get_vertices()[s0 + j];
                kxTexCoord second;
                // Each batcher puts its own constant (0.375, 0.625 or 0.125) in uv1's u and the
                // clipped sub value in v.
                second.set_floats(0.375f, reference.get_value(i));
                EXPECT_EQ(w.position, reference.get_position(i)) << primitive << " " << k << " " << j;
                EXPECT_EQ(w.uv, reference.get_uv(i));
                EXPECT_EQ(w.uv1, second);
                EXPECT_EQ(w.color, s.color);
                second.set_floats(0.625f, reference.get_value(i));
                kxShortVertex q;
                // The short vertex stores the clipped extra as normalized shorts; shorts[3] holds
                // the radius, not an interpolated value.
                q.set_normalized_shorts(reference.get_extra(i));
                EXPECT_EQ(p.position, reference.get_position(i)) << primitive << " " << k << " " << j;
                EXPECT_EQ(p.uv, reference.get_uv(i));
                EXPECT_EQ(p.uv1, second);
                EXPECT_EQ(p.color, s.color);
                for (int c = 0; c < 3; ++c) EXPECT_EQ(p.shorts[c], q.shorts[c]);
                EXPECT_EQ(p.shorts[3], to_normalized_short(0.61f));
                second.set_floats(0.125f, reference.get_value(i));
                EXPECT_EQ(o.position, reference.get_position(i)) << primitive << " " << k << " " << j;
                // The spot vertex keeps the clipped extra as a float vector, without normalizing
                // it.
                EXPECT_EQ(o.position_3d, reference.get_extra(i));
                EXPECT_EQ(o.uv, reference.get_uv(i));
                EXPECT_EQ(o.uv1, second);
            }
        }
    }
}
