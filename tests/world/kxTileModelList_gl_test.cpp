// The block models of two chunks drawn on a real GL context (run under Xvfb); removing the
// blocks of one chunk frees its model and it is no longer drawn.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockContainer.h"
#include "engine/BaseResources.h"
#include "render/kxBatcherData.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxTileModelList.h"

namespace {

const int W = 320;
const int H = 128;

kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y, H); }

TEST(TileChunkModels, TwoChunksDrawnAndAnEmptiedOneFreed) {
    ASSERT_TRUE(kxtest::GlContext::open(W, H));
    std::unique_ptr<kxtest::GlTestEngine> engine(new kxtest::GlTestEngine(W, H));
    ASSERT_TRUE(engine->load_sample_programs({"simple3d"}, {"simple3d"})[0]);
    engine->set_clear_color(kxColor(0, 0, 0, 255));

    // A floor of 20 x 6 cells and a crate: columns 16 to 19 lie in the second chunk.
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    std::unique_ptr<kxCollisionBlockContainer> blocks(new kxCollisionBlockContainer);
    blocks->set_shapes(&bases);
    blocks->set_tile_size(48);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 6; ++y) blocks->add_block_by_name(kxIntVector3(x, y, 0), "cube");
    blocks->add_block_by_name(kxIntVector3(3, 2, -1), "cube");

    kxSimpleModelData definition;
    definition.name = "block_model";
    definition.primitive = PRIMITIVE_QUAD;
    definition.max_count = 4096;
    definition.program = "simple3d_program";
    std::unique_ptr<kxTileModelList> models(new kxTileModelList);
    const std::string built = kxtest::capture_stdout([&] { models->init(blocks.get(), &definition, -5, 10); });
    EXPECT_EQ(built,
              "Adding model with bounds: top_left: (-16, -16), bottom_right: (15, 15)\n"
              "model count: 1\n"
              "Adding model with bounds: top_left: (16, -16), bottom_right: (47, 15)\n"
              "model count: 2\n");
    ASSERT_EQ(models->get_chunk_count(), 2);

    // Screen x = world x / 3, screen y = (y + z) / 3; nearer (greater y) and higher (smaller z)
    // faces in front.
    float m[16] = {};
    m[0] = 1.0f / 480;
    m[12] = -1;
    m[5] = m[9] = -1.0f / 192;
    m[13] = 1;
    m[6] = -1.0f / 2000;
    m[10] = 1.0f / 2000;
    m[15] = 1;
    models->set_matrix(m);
    models->add_models_to_engine();
    engine->present();
    kxtest::GlContext::keep_png("tile_chunk_models.png", W, H);

    // floor tops in both chunks, the crate's top above row 2, nothing below the floor's front
    const kxColor a = pixel(40, 40), b = pixel(290, 40), crate = pixel(56, 20), empty = pixel(160, 125);
    EXPECT_GT(a.b, a.r);
    EXPECT_EQ(a, b);
    EXPECT_GT(crate.b, crate.r);
    EXPECT_GT(crate.b, a.b);  // higher, less faded
    EXPECT_EQ(empty, kxColor(0, 0, 0, 255));

    // Removing every block of the second chunk and marking one of its cells frees the chunk.
    for (int x = 16; x < 20; ++x)
        for (int y = 0; y < 6; ++y) blocks->remove_blocks_at(kxIntVector3(x, y, 0), false);
    models->add_pair(kxPair(17, 3));
    const std::string removed = kxtest::capture_stdout([&] { models->update(); });
    EXPECT_EQ(removed,
              "Removing model with bounds: top_left: (16, -16), bottom_right: (47, 15)\n"
              "model count: 1\n");
    EXPECT_EQ(models->get_chunk_count(), 1);
    EXPECT_EQ(models->get_chunk(kxPair(17, 3)), nullptr);
    // A cell added again in a chunk with blocks rebuilds it in place.
    blocks->add_block_by_name(kxIntVector3(3, 2, -2), "cube");
    models->add_cell(kxPair(3, 2));
    EXPECT_EQ(kxtest::capture_stdout([&] { models->update(); }), "");
    const int before = models->get_chunk(kxPair(0, 0))->model->get_vertex_count();

    models->add_models_to_engine();
    engine->present();
    kxtest::GlContext::keep_png("tile_chunk_models_removed.png", W, H);
    EXPECT_EQ(pixel(290, 40), kxColor(0, 0, 0, 255));
    EXPECT_EQ(pixel(40, 40), a);
    EXPECT_GT(pixel(56, 5).b, crate.b);  // the second crate, higher still
    EXPECT_GT(before, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    models.reset();  // the models go back to the engine before it goes
}

}  // namespace
