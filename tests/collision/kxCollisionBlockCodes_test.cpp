/*
 * Tests the draw codes that derive_codes gives a block from the shapes around it in a tile
 * container. The fixture fills the container through make_tile_container. Tests call SetUp again
 * to start over with an empty one. codes_of first gathers the neighbour shapes and then derives
 * code, lower_code and upper_code with their heights, in that order. Also tested are shade row
 * offsets over the fade range, code lookup by name, the neighbour listing, the error for a missing
 * slice and the direction queries of kxCollisionShapePair.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collision/kxCollisionBlockCodes.h"
#include "collision/kxCollisionBlockContainer.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"

using namespace kxtest::fixed;

namespace {

class BlockCodes : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_container(bases, c);
    }
    kxCollisionBlock* add(int x, int y, int z, const char* name) {
        return c->add_block_by_name(kxIntVector3(x, y, z), name);
    }
    // derive_codes reads only the record, so the neighbours must be gathered first.
    kxCollisionBlockNeighbours codes_of(const kxCollisionBlock* b) {
        kxCollisionBlockNeighbours n;
        kx_get_neighbour_shapes(*c, b, n);
        kxCollisionBlockBases::derive_codes(n);
        return n;
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> c;
};

TEST_F(BlockCodes, ALoneCubeShowsItsTopAndItsFrontFace) {
    // Height follows the level at 48 per level, so level -1 gives -48. A lone cube shows its top
    // (0) and front face (1) but no upper part.
    for (int level : {0, 2, -1}) {
        SetUp();
        const kxCollisionBlockNeighbours n = codes_of(add(3, 1, level, "cube"));
        EXPECT_EQ(n.code, 0) << level;
        EXPECT_EQ(n.height, fx(48 * level));
        EXPECT_EQ(n.lower_code, 1);
        EXPECT_EQ(n.lower_height, fx(48 * level));
        EXPECT_EQ(n.upper_code, -1);
    }
}

// Smaller z is higher, so the cube placed at z 0 sits on top of the one at z 1 and hides its top,
// leaving code -1.
TEST_F(BlockCodes, ACubeUnderASolidBlockKeepsOnlyItsLowerCode) {
    kxCollisionBlock* low = add(0, 0, 1, "cube");
    add(0, 0, 0, "cube");
    kxCollisionBlockNeighbours n = codes_of(low);
    EXPECT_EQ(n.code, -1);
    EXPECT_EQ(n.lower_code, 1);
    EXPECT_EQ(n.lower_height, fx(48));
    // A thin block above leaves the top free.
    SetUp();
    low = add(0, 0, 1, "cube");
    add(0, 0, 0, "thin_cube");
    n = codes_of(low);
    EXPECT_EQ(n.code, 0);
    EXPECT_EQ(n.height, fx(48));
}

// A cube in the next row (y + 1) stands in front, so lower_code becomes -1 while the top stays
// visible.
TEST_F(BlockCodes, ACubeBehindAnotherHidesItsFrontFace) {
    kxCollisionBlock* back = add(0, 0, 0, "cube");
    add(0, 1, 0, "cube");
    const kxCollisionBlockNeighbours n = codes_of(back);
    EXPECT_EQ(n.code, 0);
    EXPECT_EQ(n.lower_code, -1);
}

// At level 2 the slope's wall picture sits at height 48, one level above its 96, while its lower
// face keeps the block's own height.
TEST_F(BlockCodes, SideSlopesDrawTheirWallPictureOneLevelUp) {
    const kxCollisionBlockNeighbours left = codes_of(add(0, 0, 2, "slope_left"));
    EXPECT_EQ(left.code, 6);
    EXPECT_EQ(left.height, fx(48));
    EXPECT_EQ(left.lower_code, 1);
    EXPECT_EQ(left.lower_height, fx(96));
    const kxCollisionBlockNeighbours right = codes_of(add(2, 0, 2, "slope_right"));
    EXPECT_EQ(right.code, 5);
    EXPECT_EQ(right.height, fx(48));
}

TEST_F(BlockCodes, TwoSolidTrianglesInOneCellGiveNoCode) {
    // The container merges such a pair into a cube, so the record is filled by hand.
    kxCollisionBlock* t2 = add(0, 0, 0, "triangle_2");
    ASSERT_NE(t2, nullptr);
    kxCollisionBlockNeighbours n;
    kx_get_neighbour_shapes(*c, t2, n);
    // The second half is added to the middle group by hand, so the record holds the full pair that
    // placement would have merged into a cube.
    n.middle.add(bases.get_base_by_name("triangle_0"));
    kxCollisionBlockBases::derive_codes(n);
    EXPECT_EQ(n.code, -1);
    EXPECT_EQ(n.upper_code, -1);
    EXPECT_EQ(n.lower_code, -1);
    // Beside a thin shape it draws: the first rule whose name the cell holds applies, so a
    // thin triangle_0 (an earlier rule) gives its own code 32.
    kx_get_neighbour_shapes(*c, t2, n);
    n.middle.add(bases.get_base_by_name("thin_cube"));
    kxCollisionBlockBases::derive_codes(n);
    EXPECT_EQ(n.code, 9);
    EXPECT_EQ(n.lower_code, 11);
    EXPECT_EQ(n.lower_height, fx(48));
    kx_get_neighbour_shapes(*c, t2, n);
    n.middle.add(bases.get_base_by_name("thin_triangle_0"));
    kxCollisionBlockBases::derive_codes(n);
    EXPECT_EQ(n.code, 32);
    EXPECT_EQ(n.lower_code, -1);
}

// A ramp up gives codes for all three parts of the record: upper 2, middle 2 and lower 1.
TEST_F(BlockCodes, RampUpShowsItsUpperHalfInTheRowAbove) {
    const kxCollisionBlockNeighbours n = codes_of(add(0, 2, 1, "slope_up"));
    EXPECT_EQ(n.upper_code, 2);
    EXPECT_EQ(n.code, 2);
    EXPECT_EQ(n.lower_code, 1);
}

TEST_F(BlockCodes, ShadeRowsRunOverTheFadeRange) {
    ASSERT_EQ(bases.fade_from, -5);
    ASSERT_EQ(bases.fade_to, 10);
    // Offsets are multiples of 48. Level -5 gives 2256 (47 rows) and level 10 gives 0, and levels
    // past either end take the end's value. Between them, level 0 gives 32 rows and level 5 gives
    // 16.
    const int table[][2] = {{-5, 2256}, {10, 0}, {20, 0}, {-10, 2256}, {0, 32 * 48}, {5, 16 * 48}};
    for (const auto& row : table) EXPECT_EQ(bases.get_shade_row_offset(row[0]), row[1]) << row[0];
    // An empty range shows the brightest row.
    bases.fade_from = bases.fade_to = 3;
    for (int level : {-100, 3, 100}) EXPECT_EQ(bases.get_shade_row_offset(level), 2256);
}

// Lookup needs the whole name: "gful" is not taken as a prefix of "gfull", and the miss prints a
// line and returns -1.
TEST(BlockCodeNames, NamesOfTheTableAndOthers) {
    EXPECT_EQ(kxCollisionBlockBases::get_block_code("gfull"), 0);
    EXPECT_EQ(kxCollisionBlockBases::get_block_code("w068"), 6);
    EXPECT_EQ(kxCollisionBlockBases::get_block_code("g062h268"), 22);
    int code = 0;
    const std::string out = kxtest::capture_stdout([&] { code = kxCollisionBlockBases::get_block_code("gful"); });
    EXPECT_EQ(code, -1);
    EXPECT_EQ(out, "Error in get block code static for gful\n");
}

// print lists the groups in a fixed order with each shape name followed by a space. The last group
// ends without a newline.
TEST_F(BlockCodes, PrintListsEveryNeighbourGroup) {
    kxCollisionBlock* b = add(0, 1, 1, "cube");
    add(0, 1, 0, "slope_up");
    add(0, 0, 1, "cube");
    add(0, 2, 2, "triangle_2");
    kxCollisionBlockNeighbours n;
    kx_get_neighbour_shapes(*c, b, n);
    EXPECT_EQ(kxtest::capture_stdout([&] { n.print(); }),
              "middle:\ncube \nbehind:\ncube \nfront:\n\nabove:\nslope_up \nbelow:\n\nbehind_above:\n\n"
              "front_below:\ntriangle_2 ");
}

// The block comes from another container that has no slices: the error is printed, yet the record
// still holds the block and its own shape in middle.
TEST_F(BlockCodes, AColumnWithoutASliceIsReported) {
    kxCollisionBlock* b = add(0, 0, 0, "cube");
    std::unique_ptr<kxCollisionBlockContainer> other(new kxCollisionBlockContainer);
    other->set_shapes(&bases);
    other->set_tile_size(48);
    kxCollisionBlockNeighbours n;
    EXPECT_EQ(kxtest::capture_stdout([&] { kx_get_neighbour_shapes(*other, b, n); }),
              "Error: no slice in blockcontainer\n");
    EXPECT_EQ(n.block, b);
    EXPECT_EQ(n.middle.get_count(), 1);
}

// A pair holds two shapes, and adding a third leaves the count at 2. Directions 0 and 2 differ, so
// there is no common direction, and each of the solid and thin sides answers with its own.
TEST(ShapePair, DirectionQueries) {
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    kxCollisionShapePair p;
    EXPECT_EQ(p.get_common_direction(), -1);
    p.add(bases.get_base_by_name("triangle_0"));
    p.add(bases.get_base_by_name("thin_triangle_2"));
    p.add(bases.get_base_by_name("cube"));  // a full pair ignores it
    EXPECT_EQ(p.get_count(), 2);
    EXPECT_EQ(p.get_common_direction(), -1);
    EXPECT_EQ(p.get_single_solid_direction(), 0);
    EXPECT_EQ(p.get_single_thin_direction(), 2);
    EXPECT_TRUE(p.has_thin_back_facing());
    EXPECT_FALSE(p.has_thin_front_facing());
    EXPECT_TRUE(p.has_thin_matching(2));
    EXPECT_FALSE(p.has_thin_matching(0));
    EXPECT_TRUE(p.contains_name("triangle_0"));
    EXPECT_FALSE(p.contains_name("triangle"));
}

}  // namespace
