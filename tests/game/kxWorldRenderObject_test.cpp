#include "game/kxWorldRenderObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "collision/kxCollisionWorld.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderObjectIso.h"
#include "game/kxWorldRenderState.h"
#include "kxWorldRenderFixture.h"
#include "render/kxVertexTypes.h"
#include "world/kxLightData.h"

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
        item->polygon.count = 4;
        for (int i = 0; i < 4; ++i) item->polygon.positions[i] = kxVector2(x, 0.0f);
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
