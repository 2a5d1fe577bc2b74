/*
 * Exercises kxWorldRenderer through a fixture that initialises it for a 640 by 360 view and begins
 * one frame with a margin of 48 before each test. Tests add objects or lights, call draw, then
 * check the render layers, depths, packs and counts that result. Each test that draws calls
 * engine.present afterwards to hand over the frame's batchers before any further frame begins.
 */
#include "game/kxWorldRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/kxWorldLight.h"
#include "kxWorldRenderFixture.h"
#include "world/kxLightData.h"

using namespace kxrender_test;

namespace {

// Lights and reflections last only for the current frame; a test that calls begin_frame again
// starts with none of either.
class RendererTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        renderer->init(nullptr, kxVector2(640, 360));
        renderer->begin_frame(box(0, 0, 640, 360), kxFixed::from_int(48), kxRect(0, 0, 1, 1));
    }
    // Gives up to eight distinct pointer values so that objects can name different textures; the
    // ints behind them are all zero.
    kxTexture* texture(int i) { return reinterpret_cast<kxTexture*>(&fake_textures[i]); }
    std::unique_ptr<kxWorldRenderer> renderer = std::make_unique<kxWorldRenderer>();
    int fake_textures[8] = {};
};

TEST_F(RendererTest, LayersAndRectangles) {
    // Opaque pack n lies on layer 60 + n and transparent pack n on 84 + n, so opaque pack 3 gives
    // 63 and transparent pack 7 gives 91.
    EXPECT_EQ(renderer->get_first_transparent_layer(), 84);
    EXPECT_EQ(renderer->get_opaque_pack(3).get_world_batcher().get_render_layer(), 63);
    EXPECT_EQ(renderer->get_transparent_pack(7).get_world_batcher().get_render_layer(), 91);
    EXPECT_EQ(renderer->get_debug_lines().get_render_layer(), 200);

    // an odd raw margin loses its last unit when halved
    renderer->begin_frame(box(0, 0, 640, 360), kxFixed::from_raw(48001), kxRect(0, 0, 1, 1));
    // Half of raw 48001 is 24000, so the view grows by 24000 on every side: 640000 becomes 664000
    // and 360000 becomes 384000. The outer rect is the same box raised by 24000.
    EXPECT_EQ(renderer->get_view_rect(), kxFixedBox(kxFixedVector2(kxFixed::from_raw(-24000), kxFixed::from_raw(-24000)),
                                                    kxFixedVector2(kxFixed::from_raw(664000), kxFixed::from_raw(384000))));
    EXPECT_EQ(renderer->get_outer_rect(), kxFixedBox(kxFixedVector2(kxFixed::from_raw(-24000), kxFixed::from_raw(-48000)),
                                                     kxFixedVector2(kxFixed::from_raw(664000), kxFixed::from_raw(360000))));
    RecordingObject edge(box(664, 0, 700, 10));
    // The box starts exactly at the view's right edge, 664, so it only touches and is not in view;
    // starting at 663 it overlaps.
    EXPECT_FALSE(renderer->is_in_view(edge));  // touching only
    EXPECT_TRUE(renderer->is_rect_in_view(box(663, 0, 700, 10)));
}

TEST_F(RendererTest, DepthsOfAFrame) {
    // one object behind another in the main group: total = 96 + 2, start 96
    RecordingObject front(box(0, 0, 10, 10)), back(box(5, 5, 15, 15));
    front.behind = {&back};
    renderer->add_object(&front, 0);
    renderer->add_object(&back, 0);
    renderer->draw();
    ASSERT_EQ(back.calls.size(), 1u);
    ASSERT_EQ(front.calls.size(), 1u);
    // With two objects each depth is divided by 99. Back, drawn first, takes 2/99 and front takes
    // 1/99. Front's other two depths step back from 1/99 by two thirds and one third of a unit.
    const float n = 99.0f;
    EXPECT_FLOAT_EQ(back.calls[0].d0, 2.0f / n);  // index 0, drawn first: the farthest
    EXPECT_FLOAT_EQ(front.calls[0].d0, 1.0f / n);
    EXPECT_FLOAT_EQ(front.calls[0].d1, 1.0f / n - (2.0f / 3.0f) / n);
    EXPECT_FLOAT_EQ(front.calls[0].d2, 1.0f / n - (1.0f / 3.0f) / n);
    EXPECT_EQ(front.calls[0].pack, &renderer->get_opaque_pack(0));
    EXPECT_EQ(renderer->get_opaque_packs_in_use(), 1);
}

TEST_F(RendererTest, PacksPerTexture) {
    // five opaque textures: the fifth asked for (the walk runs front to back, so the first
    // added) is silently missing
    std::vector<RecordingObject> opaque;
    // Each object is 10 wide and 20 apart, so none overlap and each needs its own opaque pack.
    for (int i = 0; i < 5; ++i) opaque.emplace_back(box(i * 20, 0, i * 20 + 10, 10), texture(i));
    for (RecordingObject& o : opaque) renderer->add_object(&o, 0);
    std::string out = kxtest::capture_stdout([&] { renderer->draw(); });
    EXPECT_EQ(out, "");
    for (int i = 1; i < 5; ++i) EXPECT_EQ(opaque[i].calls.size(), 1u) << i;
    EXPECT_TRUE(opaque[0].calls.empty());
    // Presenting empties this frame's batchers before the next begin_frame.
    kxtest::capture_stdout([&] { engine.present(); });

    // see-through objects back to front: A A B A share, then switch, each switch a higher layer
    renderer->begin_frame(box(0, 0, 640, 360), kxFixed::from_int(48), kxRect(0, 0, 1, 1));
    // Each object lies behind the one before it (set below), so they are drawn in index order. The
    // textures form nine runs (0 0, then eight single switches), one more than the eight
    // transparent packs, so the last object gets no pack.
    const int textures[] = {0, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    std::vector<RecordingObject> clear;
    clear.reserve(10);
    for (int i = 0; i < 10; ++i) {
        clear.emplace_back(box(0, 0, 10, 10), texture(textures[i]));
        clear.back().set_partly_transparent(true);
    }
    for (int i = 1; i < 10; ++i) clear[i].behind = {&clear[i - 1]};
    for (RecordingObject& o : clear) renderer->add_object(&o, 0);
    out = kxtest::capture_stdout([&] { renderer->draw(); });
    EXPECT_EQ(out, "out of transparent packs\n");
    EXPECT_EQ(renderer->get_transparent_packs_in_use(), 8);
    EXPECT_EQ(clear[0].calls[0].pack, clear[1].calls[0].pack);
    EXPECT_NE(clear[1].calls[0].pack, clear[2].calls[0].pack);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(renderer->get_transparent_pack(p).get_world_batcher().get_render_layer(), 84 + p) << p;
    EXPECT_TRUE(clear[9].calls.empty());  // the ninth pack: missing from the frame
    kxtest::capture_stdout([&] { engine.present(); });
}

TEST_F(RendererTest, LightsAndReflectionsPerFrame) {
    // Seventeen lights, one more than the sixteen the renderer keeps; only light 0 is a spot.
    std::vector<kxLightData> datas(17);
    std::vector<kxWorldLight> lights(17);
    for (int i = 0; i < 17; ++i) {
        datas[i].type = i == 0 ? kxLightData::TYPE_SPOT : kxLightData::TYPE_POINT;
        datas[i].radius = kxFixed::from_int(50);
        datas[i].color = kxColor(200, 200, 200, 255);
        datas[i].direction = kxFixedVector3(0, 0, 1);
        lights[i].init(&datas[i], nullptr);
    }
    renderer->set_light_colors(kxColor(100, 20, 0, 200), kxColor(100, 10, 0, 100));
    // The two colours add per channel: 100 + 100 = 200, 20 + 10 = 30, and alpha 200 + 100 is held
    // at 255.
    EXPECT_EQ(renderer->get_sum_color(), kxColor(200, 30, 0, 255));
    for (kxWorldLight& l : lights) renderer->add_light(&l);
    EXPECT_EQ(renderer->get_light_count(), 16);
    EXPECT_EQ(renderer->get_light(15), &lights[15]);
    // the spot is limited so that sum plus light stays within 255
    EXPECT_EQ(lights[0].get_limited_color().r, 55);
    EXPECT_EQ(lights[1].get_limited_color().r, lights[1].get_color().r);

    // Sixteen reflections fit in a frame; the seventeenth request returns null until begin_frame.
    for (int i = 0; i < 16; ++i) EXPECT_NE(renderer->new_reflection(), nullptr);
    EXPECT_EQ(renderer->new_reflection(), nullptr);
    renderer->begin_frame(box(0, 0, 640, 360), kxFixed::from_int(48), kxRect(0, 0, 1, 1));
    EXPECT_NE(renderer->new_reflection(), nullptr);
    EXPECT_EQ(renderer->get_light_count(), 0);
}

TEST_F(RendererTest, PacksHandOnlyWhatWasWritten) {
    // Both sprites share one texture and lie 100 apart, so they should fill a single opaque pack.
    const kxSpriteData data = sprite_data(32, 32);
    kxWorldRenderObjectBasic a, b;
    for (kxWorldRenderObjectBasic* o : {&a, &b}) {
        o->get_sprite().sprite_data = &data;
        o->set_texture(texture(0));
    }
    a.set_bounds(cube(0, 0, -32, 32, 8, 0));
    a.set_sprite_position(kxFixedVector2(16, 8), 7);
    b.set_bounds(cube(100, 0, -32, 132, 8, 0));
    b.set_sprite_position(kxFixedVector2(116, 8), 7);
    renderer->add_object(&a, 0);
    renderer->add_object(&b, 0);
    renderer->draw();
    EXPECT_EQ(renderer->get_opaque_packs_in_use(), 1);
    EXPECT_GT(renderer->get_opaque_pack(0).get_world_batcher().get_count(), 0);
    // one pack for one texture: only its world batcher holds vertices (no lights, no shadows,
    // no debug lines)
    EXPECT_EQ(engine.batchers.size(), 1u);
    kxtest::capture_stdout([&] { engine.present(); });
}

}  // namespace
