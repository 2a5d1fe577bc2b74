// Chunk bookkeeping of the block models without GL: the fake engine hands out no models.
#include <gtest/gtest.h>

#include <memory>

#include "collision/kxCollisionBlockContainer.h"
#include "render/kxBatcherData.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"
#include "world/kxTileModelList.h"

namespace {

// Chunks span 32 cells, from -16 + 32k to 15 + 32k on each axis. For cell x -17, (-17 + 16) / 32
// rounded down is -1, which gives -48 to -17. For y 48, (48 + 16) / 32 is 2, which gives 48 to 79.
TEST(TileChunks, ChunkBoundsRoundTowardMinusInfinity) {
    struct Case {
        kxPair cell;
        kxPairBox bounds;
    } cases[] = {
        {{0, 0}, {-16, -16, 15, 15}},    {{15, 0}, {-16, -16, 15, 15}},  {{16, 0}, {16, -16, 47, 15}},
        {{-16, -16}, {-16, -16, 15, 15}}, {{15, 15}, {-16, -16, 15, 15}}, {{-17, 0}, {-48, -16, -17, 15}},
        {{-48, -49}, {-48, -80, -17, -49}}, {{47, 48}, {16, 48, 47, 79}},
    };
    for (const Case& c : cases) {
        const kxPairBox b = kxTileModelList::get_chunk_bounds(c.cell);
        EXPECT_EQ(b.top_left, c.bounds.top_left) << c.cell.x << ", " << c.cell.y;
        EXPECT_EQ(b.bottom_right, c.bounds.bottom_right) << c.cell.x << ", " << c.cell.y;
    }
}

class ChunkList : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_container(bases, blocks);
        definition.name = "block_model";
        definition.primitive = PRIMITIVE_QUAD;
        definition.max_count = 4096;
        definition.program = "simple3d_program";
    }
    kxFakeEngine engine;
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks;
    kxSimpleModelData definition;
    // Declared last, so it is destroyed before engine and the block containers it reads.
    kxTileModelList models;
};

// Without a model from the engine a chunk is not taken: one line per try, nothing is shown.
TEST_F(ChunkList, AnEmptyModelPoolLeavesTheChunkOut) {
    blocks->add_block_by_name(kxIntVector3(0, 0, 0), "cube");
    blocks->add_block_by_name(kxIntVector3(20, 0, 0), "cube");
    // Cells 0 and 20 fall in two chunks. The fake engine hands out no model, so each chunk logs
    // one error, and the one for cell 20 comes first.
    const std::string out = kxtest::capture_stdout([&] { models.init(blocks.get(), &definition, -5, 10); });
    EXPECT_EQ(out,
              "Error kxTileModelList: no model for chunk top_left: (16, -16), bottom_right: (47, 15)\n"
              "Error kxTileModelList: no model for chunk top_left: (-16, -16), bottom_right: (15, 15)\n");
    EXPECT_EQ(models.get_chunk_count(), 0);
    EXPECT_EQ(models.get_chunk(kxPair(0, 0)), nullptr);
    models.add_models_to_engine();
    EXPECT_TRUE(engine.models.empty());
    // an update of a cell whose chunk does not exist only tries to make it
    models.add_pair(kxPair(0, 0));
    // Because the cell was also passed to add_pair, this update logs nothing. A cell passed only
    // to add_cell, such as (1, 1) below, makes one try for its chunk.
    models.add_cell(kxPair(0, 0));
    EXPECT_EQ(kxtest::capture_stdout([&] { models.update(); }), "");
    models.add_cell(kxPair(1, 1));
    EXPECT_EQ(kxtest::capture_stdout([&] { models.update(); }),
              "Error kxTileModelList: no model for chunk top_left: (-16, -16), bottom_right: (15, 15)\n");
}

TEST_F(ChunkList, MarkedCellsAreKeptOnceAndAtMostFour) {
    models.init(blocks.get(), &definition, -5, 10);
    for (int i = 0; i < 6; ++i) {
        // add_cell and add_cell_wrap give the same cell, which is kept once. Six distinct cells
        // reach each list, and both lists stop at four.
        models.add_cell(kxPair(i, 0));
        models.add_cell_wrap(kxPair(i, 0));
        models.add_pair(kxPair(0, i));
    }
    EXPECT_EQ(models.get_added_count(), 4);
    EXPECT_EQ(models.get_removed_count(), 4);
    // update empties both lists; its log is captured and dropped.
    kxtest::capture_stdout([&] { models.update(); });
    EXPECT_EQ(models.get_added_count(), 0);
    EXPECT_EQ(models.get_removed_count(), 0);
}

}  // namespace
