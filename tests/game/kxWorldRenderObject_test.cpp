#include "game/kxWorldRenderObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "collision/kxCollisionWorld.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderObjectIso.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldWaterRenderPack.h"
#include "kxWorldRenderFixture.h"
#include "render/kxVertexTypes.h"
#include "world/kxLightData.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldWater.h"

using namespace kxrender_test;

namespace {

kxWorldRenderObject sprite_at(const kxFixedCube& c) {
    kxWorldRenderObject o;
    o.set_bounds(c);
    return o;
}

TEST(WorldRenderObject, SpriteOrderAgainstSpritesAndBlocks) {
    struct Case {
        const char* what;
        kxFixedCube p, q;
        bool p_behind_q;  // q lies behind p
    };
    const Case cases[] = {
        {"equal anchor-3 y: q's smaller x0 puts it behind", cube(10, 0, 0, 20, 10, 10), cube(0, 0, 0, 10, 10, 10), true},
        {"equal anchor-3 y: q's larger x0 does not", cube(0, 0, 0, 10, 10, 10), cube(10, 0, 0, 20, 10, 10), false},
        {"p's bottom on q's top, y overlapping: p in front", cube(0, 0, -10, 10, 10, 0), cube(0, 0, 0, 10, 10, 10), true},
        {"q's bottom on p's top: q in front", cube(0, 0, 0, 10, 10, 10), cube(0, 0, -10, 10, 10, 0), false},
        {"q further back in y", cube(0, 20, 0, 10, 30, 10), cube(0, 0, 0, 10, 10, 10), true},
        {"q further forward in y", cube(0, 0, 0, 10, 10, 10), cube(0, 20, 0, 10, 30, 10), false},
    };
    for (const Case& c : cases) {
        const kxWorldRenderObject p = sprite_at(c.p), q = sprite_at(c.q);
        EXPECT_EQ(p.is_behind(q), c.p_behind_q) << c.what;
    }

    // a sprite standing in front of a block and the block itself agree
    kxWorldRenderObject sprite = sprite_at(cube(0, 60, 0, 10, 70, 10));
    kxWorldRenderObjectIso block;
    block.set_bounds(cube(0, 0, 0, 40, 40, 10));
    EXPECT_TRUE(sprite.is_behind(block));
    EXPECT_FALSE(block.is_behind(sprite));

    // a water slice always lies behind
    kxWorldRenderObject water;
    water.set_kind(kxWorldRenderObject::KIND_WATER_SLICE);
    EXPECT_TRUE(sprite.is_behind(water));
}

TEST(WorldRenderObject, HidesViewerOnlyPastHalf) {
    kxWorldRenderObject viewer;
    viewer.set_bounds(cube(0, 0, 0, 10, 10, 10));
    viewer.set_cover_rect(box(0, 0, 10, 10));
    viewer.set_rect(box(0, 0, 10, 10));
    viewer.set_see_through_viewer();

    kxWorldRenderObject part;
    part.set_bounds(cube(0, 20, 0, 10, 30, 10));
    part.set_see_through_part();
    part.set_cover_rect(box(0, 0, 10, 5));  // exactly half
    EXPECT_FALSE(part.hides_viewer(viewer));
    part.set_cover_rect(box(0, 0, 10, 6));
    EXPECT_TRUE(part.hides_viewer(viewer));

    kxWorldRenderObject slice;
    slice.set_kind(kxWorldRenderObject::KIND_TILE_SLICE);
    slice.set_bounds(cube(0, 20, 0, 10, 30, 10));
    slice.set_rect(box(-5, 5, 15, 40));  // covers rows 5..10 of 0..10: exactly half
    EXPECT_FALSE(slice.hides_viewer(viewer));
    slice.set_rect(box(-5, 4, 15, 40));
    EXPECT_TRUE(slice.hides_viewer(viewer));

    // no viewer role, or no overlap in x: never
    slice.set_bounds(cube(11, 20, 0, 20, 30, 10));
    EXPECT_FALSE(slice.hides_viewer(viewer));
    viewer.clear_see_through_role();
    EXPECT_FALSE(part.hides_viewer(viewer));

    // see-through spreads to linked parts
    kxWorldRenderObject linked;
    part.add_linked_part(&linked);
    part.set_see_through(true);
    EXPECT_TRUE(linked.is_see_through());
}

TEST(WorldRenderObject, BentStripsStayInPlaceAtAngleZero) {
    const kxSpriteData data = sprite_data(20, 70);
    kxWorldRenderObjectBasic o;
    o.get_sprite().sprite_data = &data;
    o.set_bounds(cube(0, 0, -70, 20, 10, 0));
    o.set_sprite_position(kxFixedVector2(10, 70), 7);
    kxWorldPolygonList list;
    o.build_bent_strips(6, 0.0f, list);
    ASSERT_EQ(list.count, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(list.polygons[i].positions[0].y, 10.0f * i) << i;
        EXPECT_FLOAT_EQ(list.polygons[i].positions[1].y, 10.0f * (i + 1)) << i;
        EXPECT_FLOAT_EQ(list.polygons[i].positions[0].x, 0.0f) << i;
        EXPECT_FLOAT_EQ(list.polygons[i].positions[2].x, 20.0f) << i;
    }
    // leaning: the bottom stays, the top moves by tan(angle) h / 7
    kxWorldPolygonList bent;
    o.build_bent_strips(6, 0.3f, bent);
    EXPECT_FLOAT_EQ(bent.polygons[6].positions[1].x, 0.0f);
    EXPECT_NEAR(bent.polygons[0].positions[0].x, std::tan(0.3f) * 10.0f, 1e-4f);
    // dry: mirror widens a swaying sprite by 12 on both sides without raising it
    o.mirror();
    EXPECT_EQ(o.get_rect(), box(0, 0, 20, 70));  // no bend, no water: unchanged
    o.set_bend(true);
    o.mirror();
    EXPECT_EQ(o.get_rect(), box(-12, 0, 32, 70));
    EXPECT_EQ(o.get_cover_rect(), box(0, 0, 20, 70));
    // a water line at least one unit inside the picture (anchor 3 of the top face: y 5)
    EXPECT_TRUE(o.can_reflect(kxFixed::from_int(1)));
    EXPECT_FALSE(o.can_reflect(kxFixed::from_raw(-4001)));
    EXPECT_TRUE(o.can_reflect(kxFixed::from_int(-4)));
    EXPECT_FALSE(o.can_reflect(kxFixed::from_int(65)));

    // the list's 32 places are never overrun
    kxWorldPolygonList full;
    full.count = 30;
    o.build_bent_strips(6, 0.0f, full);
    EXPECT_EQ(full.count, 30);
}

TEST(WorldRenderObject, BlockSilhouetteCutsTheCorners) {
    kxWorldRenderObjectIso block;
    block.set_cover_rect(box(0, 0, 40, 40));
    block.set_rect(box(0, 0, 40, 40));
    // no cuts: the rectangle ratio
    EXPECT_EQ(block.get_depth_rect(box(0, 0, 40, 40)), kxFixed::one);
    EXPECT_EQ(block.get_depth_rect(box(20, 0, 60, 40)), kxFixed::from_raw(500));
    block.set_cuts(kxFixed::from_int(10), kxFixed::from_int(20));
    // 1 - (50 + 200) / 1600
    EXPECT_NEAR(block.get_depth_rect(box(0, 0, 40, 40)).get_float(), 0.84375f, 0.002f);
    EXPECT_EQ(block.get_depth_rect(box(0, 0, 4, 4)), kxFixed::zero);  // wholly inside the cut
    EXPECT_FALSE(block.overlaps_box(box(-10, -10, 4, 4)));
    EXPECT_TRUE(block.overlaps_box(box(-10, -10, 6, 6)));

    // blocks touching only in their cut corners
    block.set_cuts(kxFixed::from_int(10), kxFixed::zero);
    kxWorldRenderObjectIso other;
    other.set_cover_rect(box(35, 35, 75, 75));
    other.set_rect(box(35, 35, 75, 75));
    other.set_cuts(kxFixed::from_int(10), kxFixed::zero);
    EXPECT_FALSE(block.overlaps_iso(other));
    EXPECT_FALSE(block.overlaps_iso_shape(other));
    other.set_cuts(kxFixed::zero, kxFixed::zero);
    EXPECT_TRUE(block.overlaps_iso_shape(other));
}

TEST(WorldRenderObject, BlockFacesSplitAtTheFrontCorner) {
    const kxSpriteData data = sprite_data(96, 96);
    kxWorldRenderObjectIso block;
    block.get_sprite().sprite_data = &data;
    block.set_bounds(cube(48, 0, -48, 96, 48, 0));
    block.set_sprite_position(kxFixedVector2(0, 0), 0);
    kxWorldFacePolygon faces[kxWorldRenderObjectIso::MAX_FACES];
    ASSERT_EQ(block.build_faces(faces), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(faces[i].face, i);
    EXPECT_FLOAT_EQ(faces[0].polygon.z[1], -48.0f);  // top face at z0
    EXPECT_FLOAT_EQ(faces[1].polygon.z[0], -48.0f);  // front face from z0 ...
    EXPECT_FLOAT_EQ(faces[1].polygon.z[1], 0.0f);    // ... down to z1
    EXPECT_EQ(faces[3].polygon.count, 3);
    EXPECT_FLOAT_EQ(faces[3].polygon.z[0], 0.0f);
    // the top and front faces meet on one line
    EXPECT_FLOAT_EQ(faces[0].polygon.positions[1].y, faces[1].polygon.positions[0].y);
}

class RenderPackTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        int counter = 0;
        opaque->bind_batchers(counter);
        transparent->bind_batchers(counter);
        opaque->begin(view, view, nullptr);
        transparent->begin(view, view, nullptr);
        state.pack = opaque.get();
        state.set_depths(0.6f, 0.5f, 0.4f);
    }
    std::unique_ptr<kxWorldRenderBatcherPackOpaque> opaque = std::make_unique<kxWorldRenderBatcherPackOpaque>();
    std::unique_ptr<kxWorldRenderBatcherPackTransparent> transparent =
        std::make_unique<kxWorldRenderBatcherPackTransparent>();
    kxWorldRenderState state;
    const kxRect view{0, 0, 640, 360};
};

TEST_F(RenderPackTest, BlockShadowsGoToTheirBatchersOnlyInOpaquePacks) {
    const kxSpriteData data = sprite_data(96, 96);
    kxWorldRenderObjectIso block;
    block.get_sprite().sprite_data = &data;
    block.set_bounds(cube(48, 0, -48, 96, 48, 0));
    block.set_sprite_position(kxFixedVector2(0, 0), 0);
    kxCollisionShadowPolygon shadow, projection;
    for (kxCollisionShadowPolygon* p : {&shadow, &projection}) {
        p->count = 4;
        p->points[0] = kxFixedVector3(10, 10, 0);
        p->points[1] = kxFixedVector3(10, 30, 0);
        p->points[2] = kxFixedVector3(30, 30, 0);
        p->points[3] = kxFixedVector3(30, 10, 0);
    }
    shadow.color = kxColor(0, 0, 0, 102);
    projection.kind = 1;
    block.add_polygon(&shadow);
    block.add_polygon(&projection);
    block.render(state);

    ASSERT_GT(opaque->get_shadow_batcher().get_count(), 0);
    ASSERT_GT(opaque->get_light_projection_batcher().get_count(), 0);
    EXPECT_EQ(opaque->get_shadow_batcher().get_count(), opaque->get_light_projection_batcher().get_count());
    const auto* s = static_cast<const kxTripleVertex*>(opaque->get_shadow_batcher().get_vertex_bytes());
    const auto* l = static_cast<const kxTripleVertex*>(opaque->get_light_projection_batcher().get_vertex_bytes());
    EXPECT_NEAR(s[0].uv2.u / 65535.0f, 0.4f, 1e-4f);  // depth 2
    EXPECT_NEAR(l[0].uv2.u / 65535.0f, 0.5f, 1e-4f);  // depth 1
    EXPECT_EQ(s[0].color.a, 102);
    EXPECT_GT(opaque->get_world_batcher().get_count(), 0);

    // see-through: a transparent pack writes the faces only
    state.pack = transparent.get();
    block.set_see_through(true);
    block.render(state);
    EXPECT_GT(transparent->get_world_batcher().get_count(), 0);
    EXPECT_EQ(block.get_sprite().color.a, 255);  // alpha restored after the pass
}

TEST_F(RenderPackTest, ReflectionItemsEmitBehindFirst) {
    kxWorldReflection r;
    auto add = [&](float x, const kxFixedCube& c, const kxFixedBox& b) {
        kxWorldReflection::Item* item = r.add_item();
        kxDoubleSprite* polygon = item->add_layer();
        polygon->count = 4;
        for (int i = 0; i < 4; ++i) polygon->positions[i] = kxVector2(x, 0.0f);
        item->cube = c;
        item->screen_box = b;
    };
    // apart: item order
    add(1, cube(0, 0, 0, 10, 10, 10), box(0, 0, 10, 10));
    add(2, cube(20, 0, 0, 30, 10, 10), box(20, 0, 30, 10));
    // overlapping: the picture is mirrored, so item 4, standing in front of item 3, goes first
    add(3, cube(0, 20, 0, 10, 30, 10), box(0, 35, 10, 45));
    add(4, cube(0, 40, 0, 10, 50, 10), box(0, 40, 10, 50));
    r.draw_sorted(0.5f, *opaque);
    const auto* v = static_cast<const kxTripleVertex*>(opaque->get_reflect_batcher().get_vertex_bytes());
    const int n = opaque->get_reflect_batcher().get_count();
    ASSERT_EQ(n % 4, 0);
    std::vector<float> xs;
    for (int i = 0; i < n; i += n / 4) xs.push_back(v[i].position.x);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_GT(xs[2], xs[3]);  // 4 before 3
    EXPECT_LT(xs[1], xs[3]);
    // emitted marks stay: a second call writes nothing
    r.draw_sorted(0.5f, *opaque);
    EXPECT_EQ(opaque->get_reflect_batcher().get_count(), n);
}

// A layered character fills one item with a layer each: they go out in their order (body,
// clothes, hair), so that each layer is drawn over the one before, after the images in front.
TEST_F(RenderPackTest, ReflectionLayersOfOneCharacterKeepTheirOrder) {
    kxWorldReflection r;
    auto add = [&](std::initializer_list<float> xs, const kxFixedCube& c) {
        kxWorldReflection::Item* item = r.add_item();
        for (float x : xs) {
            kxDoubleSprite* polygon = item->add_layer();
            polygon->count = 4;
            for (int i = 0; i < 4; ++i) polygon->positions[i] = kxVector2(x, 0.0f);
        }
        item->cube = c;
        item->screen_box = box(0, 0, 10, 10);
    };
    add({1.0f, 2.0f, 3.0f}, cube(0, 20, 0, 10, 30, 10));
    add({4.0f, 5.0f}, cube(0, 40, 0, 10, 50, 10));
    EXPECT_EQ(2, r.get_count());
    r.draw_sorted(0.5f, *opaque);
    const auto* v = static_cast<const kxTripleVertex*>(opaque->get_reflect_batcher().get_vertex_bytes());
    const int n = opaque->get_reflect_batcher().get_count();
    ASSERT_EQ(n, 5 * 4);
    std::vector<float> xs;
    for (int i = 0; i < n; i += 4) xs.push_back(v[i].position.x);
    // the front character first (the picture is mirrored), each one's layers in order
    EXPECT_EQ(xs, (std::vector<float>{4, 5, 1, 2, 3}));
}

TEST_F(RenderPackTest, LightColourAndLightPolygonLimits) {
    const kxFixedVector3 at(0, 0, 0);
    EXPECT_EQ(state.light_color_at(at), kxColor(0, 0, 0, 255));  // no light: opaque black

    const kxLightData a = point_light_data(100, kxColor(200, 100, 40, 255), kxFixedVector3(0, 0, 0));
    const kxLightData b = point_light_data(100, kxColor(200, 10, 10, 255), kxFixedVector3(0, 0, 0));
    kxWorldLight la, lb;
    la.init(&a, nullptr);
    lb.init(&b, nullptr);
    state.add_frame_light(&la);
    state.add_frame_light(&lb);
    const kxColor c = state.light_color_at(kxFixedVector3(1, 1, 1));
    EXPECT_EQ(c.r, 255);  // two lights saturate
    EXPECT_EQ(c.a, 255);

    // selection is strict: a cube touching the bounds' face is not reached
    state.select_lights(cube(100, 0, 0, 110, 10, 10));
    EXPECT_EQ(state.get_selected_count(), 0);
    state.select_lights(cube(99, 0, 0, 110, 10, 10));
    EXPECT_EQ(state.get_selected_count(), 2);

    // light polygons are limited to 255 minus the frame's sum, before the polygon
    state.sum = kxColor(200, 250, 0, 255);
    kxSubSprite quad;
    quad.positions[0] = kxVector2(-10, -10);
    quad.positions[1] = kxVector2(-10, 10);
    quad.positions[2] = kxVector2(10, 10);
    quad.positions[3] = kxVector2(10, -10);
    state.add_lit_quad(quad);
    const int n = opaque->get_point_light_batcher().get_count();
    ASSERT_GT(n, 0);
    const auto* v = static_cast<const kxShortVertex*>(opaque->get_point_light_batcher().get_vertex_bytes());
    EXPECT_EQ(v[0].color.r, 55);
    EXPECT_EQ(v[0].color.g, 5);
    EXPECT_EQ(v[0].color.b, 40);  // no sun or ambient in blue
    EXPECT_EQ(v[n - 1].color.r, 55);
    EXPECT_GT(opaque->get_world_batcher().get_count(), 0);
}

TEST_F(RenderPackTest, BodiesAndParticles) {
    const kxSpriteData data = sprite_data(20, 40);
    kxWorldRenderObjectMulti body;
    body.set_brightness(0.5f);
    EXPECT_EQ(body.get_layer(3).color.a, 127);
    body.update_see_through();
    EXPECT_TRUE(body.is_see_through());  // unused layers count too
    body.set_alpha(255);
    body.update_see_through();
    EXPECT_FALSE(body.is_see_through());

    // no layer: nothing drawn, the rectangles stay
    body.set_rect(box(1, 2, 3, 4));
    body.set_sprite_position(kxFixedVector2(50, 50), 7);
    EXPECT_EQ(body.get_rect(), box(1, 2, 3, 4));
    body.render(state);
    EXPECT_EQ(opaque->get_world_batcher().get_count(), 0);

    // two layers: the rectangle is their union, one polygon each
    body.get_layer(0).sprite_data = &data;
    const kxSpriteData wide = sprite_data(40, 20);
    body.get_layer(1).sprite_data = &wide;
    body.set_layer_count(2);
    body.set_sprite_position(kxFixedVector2(50, 50), 7);
    EXPECT_EQ(body.get_rect(), box(30, 10, 70, 50));
    body.render(state);
    const int two = opaque->get_world_batcher().get_count();
    EXPECT_GT(two, 0);

    // a particle bakes the light at its centre into its colour, at depth 0
    const kxLightData a = point_light_data(100, kxColor(30, 20, 10, 255), kxFixedVector3(5, 5, 5));
    kxWorldLight light;
    light.init(&a, nullptr);
    state.add_frame_light(&light);
    kxWorldRenderObjectSmall small;
    small.get_sprite().sprite_data = &data;
    small.get_sprite().color = kxColor(240, 0, 0, 255);
    small.set_bounds(cube(0, 0, 0, 10, 10, 10));
    small.set_sprite_position(kxFixedVector2(5, 5), 4);
    small.render(state);
    const auto* v = static_cast<const kxDoubleVertex*>(opaque->get_world_batcher().get_vertex_bytes());
    EXPECT_EQ(v[two].color.r, 255);
    EXPECT_GT(v[two].color.g, 0);
    EXPECT_NEAR(v[two].uv1.u / 65535.0f, 0.6f, 1e-4f);
    EXPECT_EQ(opaque->get_point_light_batcher().get_count(), 0);  // no light polygons
}

}  // namespace

namespace {

// A strip of water with its level at 12 and its fade 96 deep (bottom 108).
struct Pond {
    Pond(int level = 12, int depth = 96) {
        body.init(kxColor(40, 90, 160, 150), kxFixed::from_int(level), kxFixed::from_int(depth), 0);
        slice.init(&body, 0, 0, 3, kxWorldWaterSlice::CODE_FULL, kxWorldWaterSlice::CODE_FULL, nullptr);
        slice.set_level(kxFixed::from_int(level));
    }
    kxWorldWater body;
    kxWorldWaterSlice slice;
};

// A 20-wide sprite standing with its top-left at (0, 0) on a cube whose anchor-3 y is 10: with
// the pond, the surface line s is 22 and the bottom line b 118.
void place(kxWorldRenderObjectBasic& o, const kxSpriteData& data, int z0, int z1) {
    o.get_sprite().sprite_data = &data;
    o.set_bounds(cube(0, 0, z0, 20, 20, z1));
    o.set_sprite_position(kxFixedVector2(0, 0), 0);
}

float top(const kxSubSprite& p) { return p.positions[0].y; }
float bottom(const kxSubSprite& p) { return p.positions[1].y; }

}  // namespace

TEST(WorldRenderObjectWater, SpriteSplitsAtTheSurfaceAndTheBottomLine) {
    Pond pond;
    const float vb90 = 1.0f - 78.0f / 96.0f;
    struct Case {
        const char* what;
        int height, z0, z1;
        bool crossing, under;
        std::vector<std::pair<float, float>> pieces;  // top and bottom y
        std::vector<float> bottom_subs;               // sub of each piece's bottom-left vertex
    };
    const Case cases[] = {
        {"crossing, above the water: the part above s", 100, -10, 90, true, false, {{0, 22}}, {1.0f}},
        {"crossing, under the water: s down, fading", 100, -10, 90, true, true, {{22, 100}}, {vb90}},
        {"crossing past b: the middle and the lowest piece", 130, -10, 120, true, true, {{22, 118}, {118, 130}},
         {0.0f, 0.0f}},
        {"crossing past b, above the water", 130, -10, 120, true, false, {{0, 22}}, {1.0f}},
        {"submerged: whole, a gradient", 60, 20, 80, false, true, {{0, 60}}, {1.0f - 68.0f / 96.0f}},
        {"submerged past b: cut at b", 130, 20, 120, false, true, {{0, 118}, {118, 130}}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const kxSpriteData data = sprite_data(20, c.height);
        kxWorldRenderObjectBasic o;
        place(o, data, c.z0, c.z1);
        o.set_water(&pond.slice);
        o.set_reflected(c.under, c.crossing);
        kxWorldPolygonList list;
        o.split_at_water(list);
        ASSERT_EQ(list.count, static_cast<int>(c.pieces.size())) << c.what;
        for (int i = 0; i < list.count; ++i) {
            EXPECT_FLOAT_EQ(top(list.polygons[i]), c.pieces[i].first) << c.what << " " << i;
            EXPECT_FLOAT_EQ(bottom(list.polygons[i]), c.pieces[i].second) << c.what << " " << i;
            EXPECT_NEAR(list.polygons[i].sub[1], c.bottom_subs[i], 1e-4f) << c.what << " " << i;
        }
    }
    // the gradient of a submerged sprite starts at the visibility of its top
    const kxSpriteData data = sprite_data(20, 60);
    kxWorldRenderObjectBasic o;
    place(o, data, 20, 80);
    o.set_water(&pond.slice);
    o.set_reflected(true, false);
    kxWorldPolygonList list;
    o.split_at_water(list);
    EXPECT_NEAR(list.polygons[0].sub[0], 1.0f - 8.0f / 96.0f, 1e-4f);
}

TEST(WorldRenderObjectWater, SquashBandsAndWaves) {
    Pond pond;
    kxWaterMotion motion;
    for (int i = 0; i < 30; ++i) motion.tick();
    const kxSpriteData data = sprite_data(20, 100);
    kxWorldRenderObjectBasic o;
    place(o, data, -10, 90);
    o.set_water(&pond.slice);
    o.set_water_motion(&motion);
    o.set_reflected(true, true);
    kxWorldPolygonList list;
    o.split_at_water(list);
    o.set_steady(true);
    o.squash_under_water(list);
    // 22..100 shallower by 0.8 toward s: 22..84.4; cut below the ripple band at 27; bands of
    // 100 / 8 = 12.5: 57.4 / 12.5 gives 5 bands of 11 and the rest
    const float edges[] = {22, 27, 38, 49, 60, 71, 84.4f};
    ASSERT_EQ(list.count, 6);
    EXPECT_FLOAT_EQ(top(list.polygons[0]), 22.0f);
    EXPECT_FLOAT_EQ(bottom(list.polygons[0]), 27.0f);
    for (int i = 1; i < 6; ++i) {
        EXPECT_NEAR(top(list.polygons[i]), edges[i], 1e-3f) << i;
        EXPECT_NEAR(bottom(list.polygons[i]), edges[i + 1], 1e-3f) << i;
        EXPECT_FLOAT_EQ(list.polygons[i].positions[0].x, 0.0f) << "steady: no wave";
    }
    // not steady: what lies below the ripple band sways, the band itself stays
    kxWorldPolygonList swaying;
    o.split_at_water(swaying);
    o.set_steady(false);
    o.squash_under_water(swaying);
    EXPECT_FLOAT_EQ(swaying.polygons[0].positions[0].x, 0.0f);
    bool moved = false;
    for (int i = 1; i < swaying.count; ++i) moved = moved || swaying.polygons[i].positions[1].x != 0.0f;
    EXPECT_TRUE(moved);

    // a piece under half a band below the ripple band is left whole (no band count of 0 divides)
    const kxSpriteData short_data = sprite_data(20, 32);
    kxWorldRenderObjectBasic s;
    place(s, short_data, -10, 22);
    s.set_water(&pond.slice);
    s.set_reflected(true, true);
    kxWorldPolygonList short_list;
    s.split_at_water(short_list);
    s.squash_under_water(short_list);
    ASSERT_EQ(short_list.count, 2);  // 22..27 and 27..30
    EXPECT_FLOAT_EQ(bottom(short_list.polygons[1]), 30.0f);
}

TEST(WorldRenderObjectWater, BentBandsSplitByTheirOwnEdges) {
    Pond pond;
    const kxSpriteData data = sprite_data(20, 70);  // bands of 10: the surface line 22 cuts the third
    kxWorldRenderObjectBasic o;
    place(o, data, -10, 60);
    o.set_water(&pond.slice);
    kxWorldPolygonList bands, above, under;
    o.build_bent_strips(6, 0.0f, bands);
    o.set_reflected(false, true);
    o.split_strips_at_water(bands, above);
    ASSERT_EQ(above.count, 3);
    EXPECT_FLOAT_EQ(bottom(above.polygons[2]), 22.0f);
    o.set_reflected(true, true);
    o.split_strips_at_water(bands, under);
    ASSERT_EQ(under.count, 5);
    EXPECT_FLOAT_EQ(top(under.polygons[0]), 22.0f);
    EXPECT_FLOAT_EQ(under.polygons[0].sub[0], 1.0f);  // a piece cut at s begins at 1
    // on the straight line from 1 at s to the visibility of the bottom at b
    const float vb = 1.0f - 48.0f / 96.0f;
    EXPECT_NEAR(under.polygons[4].sub[1], 1.0f - (70.0f - 22.0f) / 96.0f * (1.0f - vb), 1e-4f);

    // the angle: the water clocks' rocking for this object, unless a cached one is kept
    kxWaterMotion motion;
    for (int i = 0; i < 62; ++i) motion.tick();
    o.set_water_motion(&motion);
    EXPECT_FLOAT_EQ(o.get_bend_angle(), motion.get_rock_angle(o.get_random_key()));
    o.set_bend_angle(0.1f, true);
    EXPECT_FLOAT_EQ(o.get_bend_angle(), 0.1f);
}

TEST_F(RenderPackTest, CrossingSpriteRipplesAndClearsItsWaterAfterBothPasses) {
    Pond pond;
    auto water_pack = std::make_unique<kxWorldWaterRenderPack>();
    state.water_pack = water_pack.get();
    struct Case {
        const char* what;
        int z0, z1;
        int ripples;
    };
    const Case cases[] = {
        {"deep enough: one ripple", -10, 90, 1},
        {"standing 4 deep: none", -10, 16, 0},
        {"top less than 1 above the level: none", 12, 90, 0},
    };
    for (const Case& c : cases) {
        const int before = water_pack->get_ripple_count();
        const kxSpriteData data = sprite_data(20, c.z1 - c.z0);
        kxWorldRenderObjectBasic o;
        place(o, data, c.z0, c.z1);
        o.set_water(&pond.slice);
        o.set_reflected(true, true);
        o.render(state);
        EXPECT_EQ(water_pack->get_ripple_count() - before, c.ripples) << c.what;
        // the under-water pass keeps the water for the main group's pass
        EXPECT_EQ(o.get_water(), &pond.slice) << c.what;
        EXPECT_FALSE(o.is_in_water());
        o.render(state);
        EXPECT_EQ(o.get_water(), nullptr) << c.what;
        EXPECT_FALSE(o.is_crossing());
        EXPECT_EQ(water_pack->get_ripple_count() - before, c.ripples) << "no ripple above the water";
    }
    EXPECT_EQ(water_pack->get_group().get_count(), 1);  // queued in the water group
}

TEST(WorldRenderObjectWater, BlockFacesCutPerFace) {
    const kxSpriteData data = sprite_data(96, 96);
    kxWorldRenderObjectIso block;
    block.get_sprite().sprite_data = &data;
    block.set_bounds(cube(0, 0, -48, 48, 48, 0));
    block.set_sprite_position(kxFixedVector2(0, -48), 0);
    block.set_steady(true);
    kxWorldFacePolygon faces[kxWorldRenderObjectIso::MAX_FACES];
    block.build_faces(faces);
    const float py = faces[1].polygon.positions[0].y, y1 = faces[1].polygon.positions[1].y;
    const int y6 = kxFixedIsoCube(block.get_bounds()).get_anchor_point(6, 0).y.get_int();
    // s 10 below the front corner; b exactly on the sprite's bottom: the front face needs one
    // unit more to reach it, the side face does not
    const int level = static_cast<int>(py) + 10 - y6;
    const int s = y6 + level;
    Pond pond(level, static_cast<int>(y1) - s);
    block.set_water(&pond.slice);
    block.set_reflected(true, true);
    kxWorldPolygonList list;
    block.split_at_water(list);
    ASSERT_EQ(list.count, 4);
    const int tags[] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.tags[i], tags[i]) << i;
    EXPECT_FLOAT_EQ(top(list.polygons[0]), static_cast<float>(s));
    EXPECT_FLOAT_EQ(bottom(list.polygons[0]), y1);
    EXPECT_FLOAT_EQ(top(list.polygons[1]), static_cast<float>(s));
    EXPECT_FLOAT_EQ(bottom(list.polygons[1]), y1);  // the side face's middle piece ends at b
    EXPECT_EQ(list.polygons[3].count, 3);
    EXPECT_FLOAT_EQ(list.polygons[3].sub[0], 0.0f);

    // above the water: the top face whole and the two upper pieces
    block.set_reflected(false, true);
    kxWorldPolygonList above;
    block.split_at_water(above);
    ASSERT_EQ(above.count, 3);
    EXPECT_EQ(above.tags[0], 0);
    EXPECT_FLOAT_EQ(bottom(above.polygons[1]), static_cast<float>(s));

    // the squash by face kind: the front face toward s, the corner triangle moved whole
    block.set_reflected(true, true);
    kxWorldPolygonList under;
    block.split_at_water(under);
    const kxSubSprite triangle = under.polygons[3];
    block.add_waves(under);
    EXPECT_FLOAT_EQ(top(under.polygons[0]), static_cast<float>(s));
    EXPECT_NEAR(bottom(under.polygons[0]), s + (y1 - s) * 0.8f, 1e-3f);
    const float shift = under.polygons[3].positions[0].y - triangle.positions[0].y;
    EXPECT_NEAR(shift, (s + (triangle.positions[1].y - s) * 0.8f) - triangle.positions[1].y, 1e-3f);
    for (int v = 1; v < 3; ++v) EXPECT_NEAR(under.polygons[3].positions[v].y - triangle.positions[v].y, shift, 1e-3f);
}

TEST_F(RenderPackTest, BlocksAndBodiesInWater) {
    auto water_pack = std::make_unique<kxWorldWaterRenderPack>();
    state.water_pack = water_pack.get();
    // a crossing block: ripples along the front face and along the side face
    const kxSpriteData data = sprite_data(96, 96);
    kxWorldRenderObjectIso block;
    block.get_sprite().sprite_data = &data;
    block.set_bounds(cube(0, 0, -48, 48, 48, 0));
    block.set_sprite_position(kxFixedVector2(0, -48), 0);
    Pond pond(-38, 96);
    block.set_water(&pond.slice);
    block.set_reflected(true, true);
    block.render(state);
    EXPECT_EQ(water_pack->get_ripple_count(), 2);
    EXPECT_EQ(block.get_water(), &pond.slice);
    block.render(state);
    EXPECT_EQ(block.get_water(), nullptr);

    // a body of two layers: its pieces under the ripple band share their band edges
    const kxSpriteData tall = sprite_data(20, 120), shorter = sprite_data(30, 90);
    kxWorldRenderObjectMulti body;
    body.get_layer(0).sprite_data = &tall;
    body.get_layer(1).sprite_data = &shorter;
    body.set_layer_count(2);
    body.set_bounds(cube(0, 0, -10, 20, 20, 110));
    body.set_sprite_position(kxFixedVector2(0, 0), 0);
    Pond deep(12, 200);
    body.set_water(&deep.slice);
    body.set_reflected(true, true);
    body.set_steady(true);
    kxWorldPolygonList list;
    body.split_layers_at_water(list);
    body.squash_under_water(list);
    ASSERT_GT(list.count, 4);
    for (int i = 0; i < list.count; ++i)
        for (int j = i + 1; j < list.count; ++j) {
            const kxSubSprite &p = list.polygons[i], &q = list.polygons[j];
            if (top(p) < 27.0f || !(top(p) < bottom(q) && top(q) < bottom(p))) continue;
            EXPECT_FLOAT_EQ(top(p), top(q)) << i << " " << j;
            EXPECT_FLOAT_EQ(bottom(p), bottom(q)) << i << " " << j;
        }
    // a ripple on each layer starting at the water line, the water kept for the second pass
    const int before = water_pack->get_ripple_count();
    body.render(state);
    EXPECT_EQ(water_pack->get_ripple_count() - before, 2);
    EXPECT_EQ(body.get_water(), &deep.slice);
    body.render(state);
    EXPECT_EQ(body.get_water(), nullptr);
    EXPECT_FALSE(body.is_crossing());

    // Multi mirror: a quarter of the width each side, half the height above
    body.set_water(&deep.slice);
    body.set_sprite_position(kxFixedVector2(0, 0), 0);
    body.mirror();
    EXPECT_EQ(body.get_rect(), box(-7, -60, 37, 120));
    EXPECT_EQ(body.get_cover_rect(), box(0, 0, 30, 120));

    // a particle in water: shallower toward the level at its centre, faded by its depth
    kxWorldRenderObjectSmall small;
    const kxSpriteData dot = sprite_data(10, 10);
    small.get_sprite().sprite_data = &dot;
    small.set_bounds(cube(0, 0, 50, 10, 10, 60));  // centre y 5, z 55
    small.set_sprite_position(kxFixedVector2(0, 50), 0);
    small.set_water(&deep.slice);
    const int at = opaque->get_world_batcher().get_count();
    small.render(state);
    const auto* v = static_cast<const kxDoubleVertex*>(opaque->get_world_batcher().get_vertex_bytes());
    const int n = opaque->get_world_batcher().get_count() - at;
    ASSERT_GT(n, 0);
    float lo = 1e9f, hi = -1e9f;
    for (int i = at; i < at + n; ++i) {
        lo = std::min(lo, v[i].position.y);
        hi = std::max(hi, v[i].position.y);
        EXPECT_NEAR(v[i].uv1.v / 65535.0f, 1.0f - 43.0f / 200.0f, 1e-3f);
    }
    EXPECT_NEAR(lo, 17.0f + 33.0f * 0.8f, 1e-3f);  // l = 12 + 5
    EXPECT_NEAR(hi, 17.0f + 43.0f * 0.8f, 1e-3f);
    EXPECT_EQ(small.get_water(), nullptr);
}

TEST_F(RenderPackTest, ShadowOnASubmergedBlockMovesWithItsTopAndFades) {
    const kxSpriteData data = sprite_data(96, 96);
    kxWorldRenderObjectIso block;
    block.get_sprite().sprite_data = &data;
    block.set_bounds(cube(0, 100, -48, 48, 148, 0));
    block.set_steady(true);
    kxCollisionShadowPolygon shadow;
    shadow.count = 4;
    const int corners[4][2] = {{10, 110}, {10, 130}, {30, 130}, {30, 110}};
    for (int i = 0; i < 4; ++i) shadow.points[i] = kxFixedVector3(corners[i][0], corners[i][1], -48);
    shadow.color = kxColor(0, 0, 0, 102);
    block.add_polygon(&shadow);
    auto first_vertex = [&](bool wet, Pond* pond) {
        opaque->get_shadow_batcher().clear();
        block.set_sprite_position(kxFixedVector2(0, 52), 0);
        if (wet) {
            block.set_water(&pond->slice);
            block.set_reflected(true, false);
        }
        block.render(state);
        EXPECT_GT(opaque->get_shadow_batcher().get_count(), 0);
        return static_cast<const kxTripleVertex*>(opaque->get_shadow_batcher().get_vertex_bytes())[0];
    };
    // the water's surface 12 above the block's top: s = 148 - 60 = 88; the top face moves by
    // the squash of its front edge (y 100): 88 + 12 x 0.8 - 100 = -2.4
    Pond pond(-60, 96);
    const kxTripleVertex dry = first_vertex(false, nullptr);
    const kxTripleVertex wet = first_vertex(true, &pond);
    EXPECT_NEAR(wet.position.y - dry.position.y, -2.4f, 1e-3f);
    EXPECT_FLOAT_EQ(wet.position.x, dry.position.x);
    EXPECT_NEAR(wet.uv2.v / 65535.0f, 1.0f - 12.0f / 96.0f, 1e-3f);
    EXPECT_EQ(block.get_water(), nullptr);
}
