/*
 * Tests for kxWorldTileSlice, which gathers the collision blocks of one x column into a strip of
 * rows, gives each row a graphics code once finished, and orders itself against objects and other
 * slices for drawing. Each test builds blocks in a fresh container through the Slices fixture and
 * adds them to a slice. Most tests then call finish before reading rows, codes or per-row blocks.
 * The static helpers blocks_join and cut_fan are called directly. The last test checks that adds
 * and merges keep the order a full re-sort after every add would give.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxSortPredicates.h"
#include "render/kxSpriteData.h"
#include "support/kxBlockSet.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"
#include "world/kxTileGeometry.h"
#include "world/kxWorldTileSlice.h"

namespace {

class Slices : public testing::Test {
protected:
    // Tests call this again to start over: it rebuilds the container through the helper and
    // replaces the slice, so blocks from an earlier case are gone.
    void SetUp() override {
        kxtest::make_tile_container(bases, c);
        slice.reset(new kxWorldTileSlice);
        // The 48 agrees with the geometry checked below: three one-block rows give a world cube
        // ending at y 144 = 3 × 48.
        slice->reset(48, 0);
    }
    // The name picks the block's shape. JoinCasesOnSmallFixtures asserts the result is non-null
    // before using it.
    kxCollisionBlock* add(int x, int y, int z, const char* name = "cube") {
        return c->add_block_by_name(kxIntVector3(x, y, z), name);
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> c;
    std::unique_ptr<kxWorldTileSlice> slice;
};

// A smaller z is a higher level here, so high at z 0 sits on low at z 1. The join is one-way: low
// joins high, but high does not join low.
TEST_F(Slices, StackedCubesJoinUnlessASolidBlockStandsOnTheUpperOne) {
    kxCollisionBlock* low = add(0, 0, 1);
    kxCollisionBlock* high = add(0, 0, 0);
    EXPECT_TRUE(kxWorldTileSlice::blocks_join(low, high));
    EXPECT_FALSE(kxWorldTileSlice::blocks_join(high, low));
    add(0, 0, -1);
    EXPECT_FALSE(kxWorldTileSlice::blocks_join(low, high));
    // Restarts with an empty container, so the solid cube at z -1 is gone before the thin_cube is
    // tried in its place.
    SetUp();
    low = add(0, 0, 1);
    high = add(0, 0, 0);
    add(0, 0, -1, "thin_cube");
    EXPECT_TRUE(kxWorldTileSlice::blocks_join(low, high));
}

TEST_F(Slices, JoinCasesOnSmallFixtures) {
    struct Case {
        int ay, az;
        const char* a;
        int by, bz;
        const char* b;
        bool joins;
    };
    // In each case a larger y is further in front and a smaller z is higher. Only b's position
    // relative to a decides, except in the slope case.
    const Case cases[] = {
        {1, 0, "cube", 0, 0, "cube", true},        // b one row behind at the same level
        {1, 0, "cube", 0, -1, "cube", true},       // b behind and one level up
        {0, 0, "cube", 1, 0, "cube", false},       // b in front
        {2, 0, "cube", 0, 0, "cube", false},       // a gap of one row
        {1, 0, "cube", 0, 1, "cube", false},       // b behind and lower
        {1, 0, "slope_up", 0, 0, "cube", false},   // a's slope direction 0 faces b
    };
    for (const Case& k : cases) {
        // Each case starts from an empty container, so blocks left from earlier cases cannot
        // change the result.
        SetUp();
        kxCollisionBlock* a = add(0, k.ay, k.az, k.a);
        kxCollisionBlock* b = add(0, k.by, k.bz, k.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(kxWorldTileSlice::blocks_join(a, b), k.joins) << k.ay << "," << k.az << " " << k.by << "," << k.bz;
    }
    // Different columns never join.
    EXPECT_FALSE(kxWorldTileSlice::blocks_join(add(3, 1, 0), add(4, 0, 0)));
}

TEST_F(Slices, AFloorOfThreeRowsBecomesOneSliceWithItsFrontFace) {
    for (int y = 0; y < 3; ++y) slice->add_block(add(0, y, 0));
    // The second argument turns graphics on and the third turns fade off, as
    // FadeAddsTheShadeRowOfEachBlocksLevel shows. Three blocks make top rows 0..2 with code 0 and
    // a front face row 3 with code 1.
    slice->finish(*c, true, false);
    EXPECT_EQ(slice->get_first_row(), 0);
    EXPECT_EQ(slice->get_last_row(), 3);
    const int codes[] = {0, 0, 0, 1};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(slice->get_code(r), codes[r]) << r;
    // Any row outside 0..last_row, on either side, reads as code -1.
    for (int r : {-1, 4, 200}) EXPECT_EQ(slice->get_code(r), -1);
    // Every block points its shadows at the slice.
    EXPECT_EQ(c->find_block(kxIntVector3(0, 1, 0))->get_shadow_receiver(), slice.get());
    EXPECT_EQ(slice->get_world_cube().bottom_right.y, kxFixed::from_int(144));
    // The world cube covers the 3 blocks (144), while the screen rect also covers the front face
    // row: 4 × 48 = 192.
    EXPECT_EQ(slice->get_screen_rect().bottom_right.y, kxFixed::from_int(192));
}

// The slope at y 1 is the first block, yet the slice starts at row 0, the row behind it filled by
// the ramp's upper half.
TEST_F(Slices, ARampAtTheBackFillsTheRowAboveItsFirstBlock) {
    slice->add_block(add(0, 1, 0, "slope_up"));
    slice->add_block(add(0, 2, 0));
    slice->finish(*c, true, false);
    EXPECT_EQ(slice->get_first_row(), 0);
    EXPECT_EQ(slice->get_code(0), 2);  // the ramp's upper half
    EXPECT_EQ(slice->get_code(1), 2);
}

TEST_F(Slices, FadeAddsTheShadeRowOfEachBlocksLevel) {
    slice->add_block(add(0, 0, 0));
    slice->finish(*c, true, true);
    // With fade on, each code gains the shade row offset of its block's level, here level 0: top 0
    // becomes offset and front face 1 becomes 1 + offset.
    const int offset = bases.get_shade_row_offset(0);
    ASSERT_GT(offset, 0);
    EXPECT_EQ(slice->get_code(0), offset);
    EXPECT_EQ(slice->get_code(1), 1 + offset);
    // Without graphics every row keeps code -1.
    slice->finish(*c, false, false);
    EXPECT_EQ(slice->get_row_count(), 2);
    EXPECT_EQ(slice->get_code(0), -1);
}

TEST_F(Slices, BlocksForRowsAndTheirPositions) {
    kxCollisionBlock* back = add(0, 0, 0);
    kxCollisionBlock* front = add(0, 1, 0);
    slice->add_block(front);
    // Adding front first does not change the order: back is stored first because blocks are kept
    // in draw order.
    slice->add_block(back);  // kept in draw order
    slice->finish(*c, true, false);
    EXPECT_EQ(slice->get_block(0), back);
    EXPECT_EQ(slice->get_block_for_row(0), back);
    EXPECT_EQ(slice->get_block_for_row(2), front);  // the front face row: the block above it
    EXPECT_EQ(slice->get_block_for_row(5), nullptr);
    // Rows 0 and 1 are the top rows of back and front, and row 2 is front's face. The wall lookup
    // for row 1 names back.
    EXPECT_EQ(slice->get_wall_block_for_row(1), back);
    EXPECT_EQ(slice->get_world_tile_pos(2).y, 1);
    kxIntVector3 p(1, 1, 1);
    // An out-of-range row prints an error, and the result's x is 0 rather than the 1 that p held
    // before.
    EXPECT_EQ(kxtest::capture_stdout([&] { p = slice->get_world_tile_pos(9); }),
              "Error kxWorldTileSlice: get_world_tile_pos out of bounds\n");
    EXPECT_EQ(p.x, 0);
}

TEST_F(Slices, RowsOutsideTheSliceAreReported) {
    slice->add_block(add(0, 0, 0));
    slice->finish(*c, true, false);
    kxSpriteData sprite;
    // One block gives rows 0..1, so row 5 and row -1 are each reported once and ignored.
    EXPECT_EQ(kxtest::capture_stdout([&] { slice->set_sprite(5, &sprite); }), "Error Tile slice new: at set_sprite.\n");
    EXPECT_EQ(kxtest::capture_stdout([&] { slice->set_transparent(-1, 0, 2); }),
              "Error Tile slice new: at set_transparent.\n");
    slice->set_transparent(0, 1, 2);
    slice->set_transparent(1, 1, 2);
    // Marking rows 0 and 1 with the same arguments leaves a single group.
    EXPECT_EQ(slice->get_group_count(), 1);
}

TEST_F(Slices, RowsWithoutACodeOrASpriteAreNotDrawn) {
    slice->add_block(add(0, 0, 0));
    slice->add_block(add(0, 1, 0));
    slice->finish(*c, true, false);
    kxSpriteData sprite;
    slice->set_sprite(0, &sprite);
    kxTileGeometry g;
    kxTilePolygonList out;
    // Row 1 has a code but no sprite, so it gives no quad.
    slice->build_row_quads(g, 1, out);  // no sprite
    EXPECT_EQ(out.get_count(), 0);
    slice->set_light_color(kxColor(200, 100, 50, 255));
    // Row 0 has both a code and a sprite, so it gives exactly one quad whose colour takes the
    // light's green of 100.
    slice->build_row_quads(g, 0, out);
    ASSERT_EQ(out.get_count(), 1);
    EXPECT_EQ(out[0].color.g, 100);
    EXPECT_EQ(out[0].sub[2], 1.0f);
}

TEST_F(Slices, ObjectsInFrontBehindAndBeside) {
    // is_behind_cube answers true when the slice is drawn before the object. Negative z is above
    // the floor top at 0.
    for (int y = 0; y < 3; ++y) slice->add_block(add(0, y, 0));  // floor 0..48 x 0..144, top z 0
    auto cube = [](int x0, int y0, int z0, int x1, int y1, int z1) {
        return kxFixedCube(kxFixedVector3(kxFixed::from_int(x0), kxFixed::from_int(y0), kxFixed::from_int(z0)),
                           kxFixedVector3(kxFixed::from_int(x1), kxFixed::from_int(y1), kxFixed::from_int(z1)));
    };
    struct Case {
        kxFixedCube k;
        bool slice_first;
        const char* what;
    };
    const Case cases[] = {
        {cube(10, 60, -20, 30, 80, 0), true, "standing on the floor"},
        {cube(10, 60, 60, 30, 80, 80), false, "below the floor"},
        {cube(10, 200, -20, 30, 220, 0), true, "in front of the slice"},
        {cube(10, -60, -20, 30, -40, 0), true, "behind, standing on its level: floors go first"},
        {cube(10, -60, 20, 30, -40, 40), false, "behind and below its top"},
        {cube(60, 60, -20, 80, 80, 0), true, "beside it, on its level"},
        {cube(60, 60, 20, 80, 80, 40), false, "beside it, lower than its top"},
    };
    for (const Case& c : cases) EXPECT_EQ(slice->is_behind_cube(c.k), c.slice_first) << c.what;
    // A first block of slope direction 0: an object left of its diagonal edge goes first.
    std::unique_ptr<kxWorldTileSlice> ramp(new kxWorldTileSlice);
    ramp->reset(48, 2);
    ramp->add_block(add(2, 0, 0, "triangle_0"));
    EXPECT_FALSE(ramp->is_behind_cube(cube(100, 5, -20, 110, 15, 10)));
}

// An isometric object is placed by its floor outline: where only its bounds reach over a block,
// the block does not decide.
TEST_F(Slices, IsometricObjectsByTheirFloorOutline) {
    for (int y = 0; y < 3; ++y) slice->add_block(add(0, y, 0));  // floor 0..48 x 0..144, top z 0
    // Each cube is given as a position plus a size (w, h, d), unlike the corner pairs used by the
    // cube lambda above.
    auto iso = [](int x, int y, int z, int w, int h, int d) {
        return kxFixedIsoCube(kxFixedVector3(kxFixed::from_int(x), kxFixed::from_int(y), kxFixed::from_int(z)),
                              kxFixedVector3(kxFixed::from_int(w), kxFixed::from_int(h), kxFixed::from_int(d)));
    };
    struct Case {
        kxFixedIsoCube k;
        bool slice_first;
        const char* what;
    };
    const Case cases[] = {
        {iso(10, 60, -20, 20, 20, 20), true, "standing on the floor"},
        {iso(10, 60, 60, 20, 20, 20), false, "below the floor"},
        {iso(30, 60, 20, 10, 10, 20), false, "sunk into the floor over a block"},
        {iso(64, 130, 20, 10, 30, 20), true, "sunk, only its bounds over the last block"},
        {iso(10, 150, -20, 20, 20, 20), true, "in front of the slice"},
        {iso(100, 60, 20, 20, 20, 20), false, "beside it, lower than its top"},
    };
    // The sunk cases differ only in whether the floor outline, or just the bounding box, lies over
    // a block.
    for (const Case& c : cases) EXPECT_EQ(slice->is_behind_iso(c.k), c.slice_first) << c.what;
    // as a plain cube the last case's bounds would be decided by the block under them
    EXPECT_FALSE(slice->is_behind_cube(iso(64, 130, 20, 10, 30, 20).get_bounds()));
}

// The dump prints the block count, one line of position and shape name per block, and then a line
// of row codes. The empty slice's code line is blank.
TEST_F(Slices, DumpOfAnEmptySlice) {
    EXPECT_EQ(kxtest::capture_stdout([&] { slice->dump(); }),
              "=================\nSlice: block count: 0\nPositions:\ngraphics: \n\n");
    slice->add_block(add(0, 0, 0));
    slice->finish(*c, true, false);
    // The codes line "0, 1, " is the top row and the front face row of the single cube.
    EXPECT_EQ(kxtest::capture_stdout([&] { slice->dump(); }),
              "=================\nSlice: block count: 1\nPositions:\n0, 0, 0 name: cube\ngraphics: \n0, 1, \n");
}

TEST_F(Slices, RowsInViewAndFanPieces) {
    for (int y = 0; y < 6; ++y) slice->add_block(add(0, y, 0));
    // Six blocks give rows 0..5 plus front face row 6, each 48 units tall.
    slice->finish(*c, true, false);  // rows 0..6
    struct View {
        float top, bottom;
        int begin, end;
    };
    // Ranges are begin inclusive and end exclusive. For example, 50..100 touches row 1 (48..96)
    // and row 2 (96..144), giving 1..3. A view past row 6's end at 336 gives 7..7, and a view
    // above 0 gives 0..0.
    const View views[] = {{0, 48, 0, 1}, {50, 100, 1, 3}, {-500, 2000, 0, 7}, {400, 900, 7, 7}, {-100, -10, 0, 0}};
    for (const View& v : views) {
        int b = -1, e = -1;
        slice->get_rows_in_view(v.top, v.bottom, b, e);
        EXPECT_EQ(b, v.begin) << v.top;
        EXPECT_EQ(e, v.end) << v.bottom;
    }
    int pieces[2][4], sizes[2];
    // A fan of n vertices is split into at most two pieces of up to four vertices each. Every
    // piece starts at vertex 0.
    EXPECT_EQ(kxWorldTileSlice::cut_fan(3, pieces, sizes), 1);
    EXPECT_EQ(sizes[0], 3);
    EXPECT_EQ(kxWorldTileSlice::cut_fan(4, pieces, sizes), 1);
    EXPECT_EQ(sizes[0], 4);
    // Five vertices split into {0,1,2,3} and {0,3,4}, so the second piece reuses the first piece's
    // last vertex.
    ASSERT_EQ(kxWorldTileSlice::cut_fan(5, pieces, sizes), 2);
    EXPECT_EQ(sizes[1], 3);
    EXPECT_EQ(pieces[1][0], 0);
    EXPECT_EQ(pieces[1][1], 3);
    EXPECT_EQ(pieces[1][2], 4);
    ASSERT_EQ(kxWorldTileSlice::cut_fan(6, pieces, sizes), 2);
    EXPECT_EQ(sizes[1], 4);
    EXPECT_EQ(pieces[1][3], 5);
    // Below three vertices or above six, no pieces are made.
    for (int n : {0, 2, 7}) EXPECT_EQ(kxWorldTileSlice::cut_fan(n, pieces, sizes), 0);
}

TEST_F(Slices, DrawOrderOfSlicesInOneColumnAndAcross) {
    std::unique_ptr<kxWorldTileSlice> front(new kxWorldTileSlice);
    front->reset(48, 0);
    slice->add_block(add(0, 0, 0));
    front->add_block(add(0, 3, 0));
    // Both slices are in column 0, and slice's block at y 0 lies behind front's block at y 3.
    EXPECT_TRUE(slice->is_drawn_before(*front));
    EXPECT_FALSE(front->is_drawn_before(*slice));
    EXPECT_TRUE(front->is_behind_slice(*slice));
    EXPECT_FALSE(slice->is_behind_slice(*front));
    // Beside: a raised block in the row of the other column's floor is drawn after it.
    std::unique_ptr<kxWorldTileSlice> floor(new kxWorldTileSlice), raised(new kxWorldTileSlice);
    floor->reset(48, 1);
    raised->reset(48, 2);
    for (int y = 0; y < 3; ++y) floor->add_block(add(1, y, 0));
    // A block one level up (z -1) at y 1, in the column next to the floor's.
    raised->add_block(add(2, 1, -1));
    EXPECT_TRUE(floor->compare_slices(*raised));
    EXPECT_FALSE(raised->compare_slices(*floor));
}


// A slice once ran a stable sort after every add; it now puts each block in place. After every
// add and merge its blocks must stand as that sort left them (and so its first and last ones,
// which the build reads between adds): the columns of the sample rooms and random columns,
// added in random orders, half of each through a second slice merged in at the end.
TEST_F(Slices, AddsAndMergesKeepTheOrderOfASortAfterEveryAdd) {
    // The reference order: the whole vector is re-sorted with the draw-order predicate after each
    // push.
    auto sorted_add = [](std::vector<kxCollisionBlock*>& model, kxCollisionBlock* b) {
        model.push_back(b);
        kx_sort(model.data(), static_cast<int>(model.size()), kx_sort_drawn_before_ptr<kxCollisionBlock>);
    };
    auto blocks_of = [](const kxWorldTileSlice& s) {
        std::vector<kxCollisionBlock*> out;
        for (int i = 0; i < s.get_block_count(); ++i) out.push_back(s.get_block(i));
        return out;
    };
    // Checks the block list and, unless empty, the first and last positions the slice reports.
    auto same = [&](const kxWorldTileSlice& s, const std::vector<kxCollisionBlock*>& model, const std::string& what) {
        ASSERT_EQ(blocks_of(s), model) << what;
        if (model.empty()) return;
        EXPECT_EQ(s.get_first_block_position(), model.front()->get_grid_position()) << what;
        EXPECT_EQ(s.get_last_block_position(), model.back()->get_grid_position()) << what;
    };
    // A fixed seed makes the shuffles repeat from run to run.
    std::mt19937 rng(7);
    int columns = 0;
    auto check_columns = [&](const std::string& what) {
        for (const kxCollisionBlockSlice& column : c->get_slice_pool()) {
            std::vector<kxCollisionBlock*> order(column.get_blocks(), column.get_blocks() + column.get_count());
            std::shuffle(order.begin(), order.end(), rng);
            // Columns longer than a slice's capacity are cut to MAX_BLOCKS before adding.
            if (order.size() > kxWorldTileSlice::MAX_BLOCKS) order.resize(kxWorldTileSlice::MAX_BLOCKS);
            std::unique_ptr<kxWorldTileSlice> first(new kxWorldTileSlice), second(new kxWorldTileSlice);
            first->reset(48, column.get_x());
            second->reset(48, column.get_x());
            std::vector<kxCollisionBlock*> model_first, model_second;
            const std::string at = what + " column " + std::to_string(column.get_x());
            for (size_t i = 0; i < order.size(); ++i) {
                // Even-indexed blocks go to first and odd-indexed ones to second, so the merge has
                // interleaved blocks to place.
                kxWorldTileSlice& s = i % 2 ? *second : *first;
                std::vector<kxCollisionBlock*>& model = i % 2 ? model_second : model_first;
                s.add_block(order[i]);
                sorted_add(model, order[i]);
                same(s, model, at + " add " + std::to_string(i));
            }
            // The merged model is first's model with second's blocks sorted in one at a time.
            // After the merge, second must be empty.
            for (kxCollisionBlock* b : model_second) sorted_add(model_first, b);
            first->merge(*second);
            same(*first, model_first, at + " merged");
            EXPECT_EQ(second->get_block_count(), 0);
            ++columns;
        }
    };
    for (const std::string& room : kxtest::sample_block_rooms()) {
        ASSERT_TRUE(kxtest::load_sample_blocks(*c, room)) << room;
        check_columns(room);
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SetUp();
        std::mt19937 cells(seed);
        auto pick = [&cells](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(cells); };
        // Random shapes in columns 0..1, y -2..12 and levels -4..0 give dense columns with stacked
        // and sloped blocks.
        for (int i = 0; i < 300; ++i) c->add_block(kxIntVector3(pick(0, 1), pick(-2, 12), pick(-4, 0)), pick(0, BLOCK_SHAPE_KIND_COUNT - 1));
        check_columns("seed " + std::to_string(seed));
    }
    // Guards against the loops passing without checking many columns.
    EXPECT_GT(columns, 40);
}

}  // namespace
