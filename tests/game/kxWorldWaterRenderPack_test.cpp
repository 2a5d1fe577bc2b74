/*
 * Tests the water render pack and how the world renderer uses it. The fixture builds a fresh pack
 * over the sample resources for each test. A pack takes `init` with a layer counter first, then
 * `prepare` with the renderer's next transparent layer on each frame; its batchers are then
 * fetched, filled and flushed to the fake engine. The tests cover layer numbering, wave batchers
 * per picture, the ripple pool limit, and how the renderer sorts objects by a pond's level.
 */
#include "game/kxWorldKeptFrame.h"
#include "game/kxWorldWaterRenderPack.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/BaseResources.h"
#include "game/kxWorldRenderer.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldWater.h"
#include "render/kxDoubleSprite.h"
#include "render/kxTexture.h"
#include "support/kxFakeEngine.h"
#include "support/kxSampleResources.h"
#include "support/kxTestUtil.h"

namespace {

class WaterPack : public kxtest::SampleResourcesTest {
protected:
    void SetUp() override {
        SampleResourcesTest::SetUp();
        pack.reset(new kxWorldWaterRenderPack());
    }
    std::unique_ptr<kxWorldWaterRenderPack> pack;
    // The pack's batchers share `water` as their first texture; four of the pictures get wave
    // batchers and the fifth shows what happens past that count.
    kxTexture water, pictures[5];
};

}  // namespace

TEST_F(WaterPack, TwelveLayersAfterTheSeeThroughPacksAndFourWaveTextures) {
    kxWorldKeptFrame frame;
    int counter = 7;
    pack->init(counter, &water);
    // `init` takes twelve numbers from the counter: 7 becomes 19.
    EXPECT_EQ(counter, 19);
    EXPECT_EQ(pack->get_world_batcher().get_texture(0), &water);
    EXPECT_EQ(pack->get_sparkle_batcher().get_texture(0), &water);
    int next = 40;  // the renderer's next transparent layer
    pack->prepare(next, kxRect(0, 0, 640, 360), kxRect(0, 0, 640, 360));
    // `prepare` reserves twelve transparent layers, 40 to 51, and leaves `next` at 52; the world
    // batcher sits at 40 + 8 and the sparkle batcher at 51.
    EXPECT_EQ(next, 52);
    kxWaveBatcher* first = pack->get_wave_batcher(&pictures[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_render_layer(), 40);
    EXPECT_EQ(first->get_texture(0), &water);
    EXPECT_EQ(first->get_texture(1), &pictures[0]);
    EXPECT_EQ(pack->get_world_batcher().get_render_layer(), 48);
    EXPECT_EQ(pack->get_sparkle_batcher().get_render_layer(), 51);
    EXPECT_EQ(pack->get_wave_batcher(&pictures[0]), first);  // shared by one picture
    for (int i = 1; i < 4; ++i) EXPECT_NE(pack->get_wave_batcher(&pictures[i]), nullptr);
    EXPECT_EQ(pack->get_wave_batcher(&pictures[4]), nullptr);  // a fifth picture: none
    // A picture that has no wave batcher still gets a wave light batcher, here on layer 44.
    EXPECT_EQ(pack->get_wave_light_batcher(&pictures[4])->get_render_layer(), 44);

    // a dry frame hands no batcher to the engine; a filled wave batcher goes
    pack->flush(frame);
    // `engine.batchers` lists what the fake engine was handed; it stays empty when nothing was
    // drawn.
    EXPECT_EQ(engine.batchers.size(), 0u);
    // The count restarts at 40 so the second frame gets the same layers as the first.
    next = 40;
    pack->prepare(next, kxRect(0, 0, 640, 360), kxRect(0, 0, 640, 360));
    kxDoubleSprite q;
    const kxVector2 p[4] = {{10, 10}, {10, 15}, {60, 15}, {60, 10}};
    for (int i = 0; i < 4; ++i) q.positions[i] = p[i];
    const kxColor c[4];
    pack->get_wave_batcher(&pictures[2])->add_wave_sprite(q, c, 0.5f);
    pack->flush(frame);
    // Only the wave batcher that got a sprite is handed to the engine.
    EXPECT_EQ(engine.batchers.size(), 1u);
}

TEST_F(WaterPack, RipplesStopAt96) {
    int counter = 0;
    pack->init(counter, &water);
    for (int i = 0; i < 96; ++i) {
        kxWorldWaterRipple* r = pack->new_ripple();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->get_texture(), &water);
    }
    // The 97th request finds the pool full and returns null.
    EXPECT_EQ(pack->new_ripple(), nullptr);
    pack->clear();
    EXPECT_EQ(pack->get_ripple_count(), 0);
    EXPECT_NE(pack->new_ripple(), nullptr);
}

namespace {

// A render object that says whether the water line cuts its picture.
class Standing : public kxWorldRenderObject {
public:
    explicit Standing(bool cut) : cut(cut) {}
    // The test object ignores the level it is given; only `cut` decides whether it counts as
    // crossing the water line.
    bool can_reflect(kxFixed) const override { return cut; }
    bool cut;
};

// The 20 by 20 footprint at 110..130 lies inside the pond outline built below (96..288 by
// 96..240), so only z decides the result.
kxFixedCube cube(int z0, int z1) {
    return kxFixedCube(kxFixedVector3(kxFixed::from_int(110), kxFixed::from_int(110), kxFixed::from_int(z0)),
                       kxFixedVector3(kxFixed::from_int(130), kxFixed::from_int(130), kxFixed::from_int(z1)));
}

}  // namespace

TEST_F(WaterPack, TheRendererSortsObjectsByTheWaterAndDrawsTheWaterGroupBetween) {
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    std::unique_ptr<kxWorldWater> pond(new kxWorldWater());
    pond->init(kxColor(40, 90, 160, 150), kxFixed::from_int(12), kxFixed::from_int(96), 0);
    for (int p = 0; p < 4; ++p) {
        const int xs[4] = {96, 288, 288, 96}, ys[4] = {96, 96, 240, 240};
        pond->add_outline_point(kxFixedVector3(xs[p], ys[p], 0));
    }
    // `build` prints to stdout; capturing it keeps the test output quiet.
    kxtest::capture_stdout([&] { pond->build(*db, nullptr, kxFixed::from_int(48)); });
    std::unique_ptr<kxWorldRenderer> renderer(new kxWorldRenderer());
    renderer->init(&water, kxVector2(640, 360));
    renderer->begin_frame(kxFixedBox(kxFixedVector2(), kxFixedVector2(kxFixed::from_int(640), kxFixed::from_int(360))),
                          kxFixed::from_int(0), kxRect(0, 0, 640, 360));
    pond->draw(*renderer);
    EXPECT_EQ(renderer->get_water_count(), 1);
    EXPECT_EQ(renderer->get_water_pack().get_group().get_count(), 4);

    // level 12, bottom 108
    Standing submerged(false), mostly_below(false), mostly_above(false), cut(true), dry(false);
    submerged.set_bounds(cube(20, 60));
    // With the level at 12, 0..60 puts 48 units below the level and 12 above, so this object goes
    // under the water.
    mostly_below.set_bounds(cube(0, 60));
    // -40..20 puts 52 units above the level and 8 below; with `can_reflect` false it stays in the
    // main group only, while `cut` with the same bounds is in both groups.
    mostly_above.set_bounds(cube(-40, 20));
    cut.set_bounds(cube(-40, 20));
    dry.set_bounds(cube(-40, 12));  // bottom at the level: not in the water
    for (Standing* s : {&submerged, &mostly_below, &mostly_above, &cut, &dry}) renderer->add_object(s, 1);
    EXPECT_EQ(renderer->get_under_water_group().get_count(), 3);  // submerged, mostly below, cut
    EXPECT_EQ(renderer->get_main_group().get_count(), 3);         // mostly above, cut, dry
    EXPECT_TRUE(submerged.is_in_water() && !submerged.is_crossing());
    EXPECT_TRUE(cut.is_in_water() && cut.is_crossing());
    EXPECT_EQ(mostly_above.get_water(), nullptr);
    EXPECT_EQ(dry.get_water(), nullptr);
    EXPECT_EQ(mostly_below.get_water(), &pond->get_slice(0));

    // The list is cleared so that only batchers handed by this draw are checked.
    engine.batchers.clear();
    renderer->draw();
    // the surfaces went into the water pack's world batcher, numbered after the transparent packs
    kxDoubleBatcher& world = renderer->get_water_pack().get_world_batcher();
    bool handed = false;
    for (kxBaseBatcher* b : engine.batchers) handed = handed || b == &world;
    EXPECT_TRUE(handed);
    // The offset of 8 matches the first test, where layer 40 gave 48.
    EXPECT_EQ(world.get_render_layer(), renderer->get_first_transparent_layer() + 8);
    // Drawing empties the water group for the next frame.
    EXPECT_EQ(renderer->get_water_pack().get_group().get_count(), 0);
}
