#include "game/kxWorldWaterRenderPack.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/BaseResources.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxDoubleSprite.h"
#include "render/kxTexture.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

class WaterPack : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str()));
        kxFolderControl folders;
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
        pack.reset(new kxWorldWaterRenderPack());
    }
    kxFakeEngine engine;
    std::unique_ptr<kxWorldWaterRenderPack> pack;
    kxTexture water, pictures[5];
};

}  // namespace

TEST_F(WaterPack, TwelveLayersAfterTheSeeThroughPacksAndFourWaveTextures) {
    int counter = 7;
    pack->init(counter, &water);
    EXPECT_EQ(counter, 19);
    EXPECT_EQ(pack->get_world_batcher().get_texture(0), &water);
    EXPECT_EQ(pack->get_sparkle_batcher().get_texture(0), &water);
    int next = 40;  // the renderer's next transparent layer
    pack->prepare(next, kxRect(0, 0, 640, 360), kxRect(0, 0, 640, 360));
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
    EXPECT_EQ(pack->get_wave_light_batcher(&pictures[4])->get_render_layer(), 44);

    // a dry frame hands no batcher to the engine; a filled wave batcher goes
    pack->flush();
    EXPECT_EQ(engine.batchers.size(), 0u);
    next = 40;
    pack->prepare(next, kxRect(0, 0, 640, 360), kxRect(0, 0, 640, 360));
    kxDoubleSprite q;
    const kxVector2 p[4] = {{10, 10}, {10, 15}, {60, 15}, {60, 10}};
    for (int i = 0; i < 4; ++i) q.positions[i] = p[i];
    const kxColor c[4];
    pack->get_wave_batcher(&pictures[2])->add_wave_sprite(q, c, 0.5f);
    pack->flush();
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
    EXPECT_EQ(pack->new_ripple(), nullptr);
    pack->clear();
    EXPECT_EQ(pack->get_ripple_count(), 0);
    EXPECT_NE(pack->new_ripple(), nullptr);
}
