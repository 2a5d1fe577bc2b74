#include "game/kxWorldKeptFrame.h"
#include "game/kxWorldRenderBatcherPack.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/BaseResources.h"
#include "game/kxWorldLight.h"
#include "render/kxDoubleSprite.h"
#include "render/kxShortSprite.h"
#include "render/kxSubSprite.h"
#include "support/kxFakeEngine.h"
#include "support/kxSampleResources.h"
#include "support/kxTestUtil.h"
#include "world/kxLightData.h"

namespace {

class PackTest : public kxtest::SampleResourcesTest {
protected:
    static kxSubSprite quad() {
        kxSubSprite s;
        s.positions[0] = kxVector2(10, 10);
        s.positions[1] = kxVector2(10, 20);
        s.positions[2] = kxVector2(20, 20);
        s.positions[3] = kxVector2(20, 10);
        return s;
    }
    const kxRect view{0, 0, 640, 360};
};

TEST_F(PackTest, BindingNumbersLayersInOrder) {
    auto a = std::make_unique<kxWorldRenderBatcherPackOpaque>();
    auto b = std::make_unique<kxWorldRenderBatcherPackOpaque>();
    auto t = std::make_unique<kxWorldRenderBatcherPackTransparent>();
    int counter = 0;
    a->bind_batchers(counter);
    b->bind_batchers(counter);
    t->bind_batchers(counter);
    EXPECT_EQ(counter, 43);
    EXPECT_EQ(a->get_world_batcher().get_render_layer(), 0);
    EXPECT_EQ(a->get_reflect_batcher().get_render_layer(), 1);
    EXPECT_EQ(a->get_shadow_batcher().get_render_layer(), 2);
    EXPECT_EQ(a->get_light_projection_batcher().get_render_layer(), 3);
    EXPECT_EQ(a->get_point_light_batcher().get_render_layer(), 4);
    EXPECT_EQ(a->get_spot_batcher(15).get_render_layer(), 20);
    EXPECT_EQ(b->get_world_batcher().get_render_layer(), 21);
    EXPECT_EQ(t->get_world_batcher().get_render_layer(), 42);
    // the shared definition keeps the last number
    EXPECT_EQ(engine.get_resources().find_batcher_data("world_batcher")->render_layer, 42);

    // an unchanged screen flag keeps the definition's blend; true gives screen
    const int blend = t->get_world_batcher().get_blend_mode();
    t->set_layer(50, false);
    EXPECT_EQ(t->get_world_batcher().get_blend_mode(), blend);
    EXPECT_EQ(t->get_world_batcher().get_render_layer(), 50);
    t->set_layer(51, true);
    EXPECT_EQ(t->get_world_batcher().get_blend_mode(), 4);
    EXPECT_TRUE(t->is_screen_blend());
    t->set_layer(52, false);
    EXPECT_EQ(t->get_world_batcher().get_blend_mode(), 1);
}

TEST_F(PackTest, SpotsShareBatchersUpToSixteenAndFlushHandsOnlyFilled) {
    kxWorldKeptFrame frame;
    auto pack = std::make_unique<kxWorldRenderBatcherPackOpaque>();
    int counter = 0;
    pack->bind_batchers(counter);
    pack->begin(view, view, nullptr);
    pack->flush(frame);
    EXPECT_TRUE(engine.batchers.empty());  // nothing written: nothing handed over

    kxLightData datas[18];
    kxWorldLight lights[18];
    for (int i = 0; i < 18; ++i) {
        datas[i].type = kxLightData::TYPE_SPOT;
        datas[i].radius = kxFixed::from_int(100);
        datas[i].color = kxColor(static_cast<uint8_t>(i < 2 ? 10 : 10 + i), 0, 0, 255);  // 0 and 1 alike
        lights[i].init(&datas[i], nullptr);
    }
    kxShortSprite poly;
    poly.copy_sub_sprite(quad());
    for (int i = 0; i < 18; ++i) pack->add_light(lights[i], poly, 0.5f);
    EXPECT_EQ(pack->get_spots_in_use(), 16);
    EXPECT_EQ(pack->get_spot_batcher(0).get_count(), 8);  // two quads: lights 0 and 1 are the same
    EXPECT_EQ(pack->get_spot_batcher(15).get_count(), 4);  // light 16; light 17 is dropped

    pack->add_world_polygon(quad(), 0.25f);
    pack->flush(frame);
    EXPECT_EQ(engine.batchers.size(), 17u);  // the world batcher and 16 spot batchers
    kxtest::capture_stdout([&] { engine.present(); });

    // begin clears every slot
    for (int i = 0; i < 16; ++i) pack->get_spot_batcher(i).clear();
    pack->begin(view, view, nullptr);
    EXPECT_EQ(pack->get_spots_in_use(), 0);
    pack->add_light(lights[5], poly, 0.5f);
    EXPECT_EQ(pack->get_spots_in_use(), 1);
    EXPECT_EQ(pack->get_spot_batcher(0).get_count(), 4);
}

TEST_F(PackTest, TransparentPacksIgnoreOverlaysAndDepthRidesInU) {
    auto t = std::make_unique<kxWorldRenderBatcherPackTransparent>();
    auto o = std::make_unique<kxWorldRenderBatcherPackOpaque>();
    int counter = 0;
    o->bind_batchers(counter);
    t->bind_batchers(counter);
    EXPECT_FALSE(t->has_overlays());
    EXPECT_TRUE(o->has_overlays());
    t->begin(view, view, nullptr);
    kxDoubleSprite d;
    t->add_shadow(d, 0.5f);
    t->add_world_polygon(quad(), 0.75f);
    ASSERT_GT(t->get_world_batcher().get_count(), 0);
    const kxDoubleVertex* v = static_cast<const kxDoubleVertex*>(t->get_world_batcher().get_vertex_bytes());
    EXPECT_NEAR(v[0].uv1.u / 65535.0f, 0.75f, 1e-4f);
}

}  // namespace
