/*
 * Tests the table of collision block shapes that create_bases builds for a tile size. It checks
 * that lookups by index, kind and name agree, and it checks each shape's box, corner heights,
 * slope data and edge factors. It also checks the error lines for bad tile sizes and twisted
 * corners, and triangle slope creation. The fixture builds a fresh 48-unit table before each
 * TEST_F. shape() looks a shape up by name and records a failure on a miss instead of handing back
 * null. One test reads every *_blocks.xml under Data and requires each block type named there to
 * be a shape of the table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

class BlockBasesTest : public testing::Test {
protected:
    void SetUp() override { bases.create_bases(48); }
    // EXPECT_NE only records a failure, so on a miss the default-constructed fallback is returned
    // and the caller's checks still run without going through a null pointer.
    const kxCollisionBlockBase& shape(const char* name) {
        const kxCollisionBlockBase* b = bases.get_base_by_name(name);
        EXPECT_NE(b, nullptr) << name;
        return b ? *b : fallback;
    }
    kxCollisionBlockBases bases;
    kxCollisionBlockBase fallback;
};

// cos(atan(1)) as the fixed-point functions give it
const int F = 712;

// Table order is not kind order: row 1 is slope_left with kind 5. The loop therefore checks that
// the index, the kind and the name all give the same pointer.
TEST_F(BlockBasesTest, TableOfAllShapesInTableOrder) {
    const struct {
        int kind;
        const char* name;
        int z0, z1;
        int c[4];
        bool sloped;
        int direction, x_sign, y_sign;
        int factors[4];  // raw: top, left, bottom, right edge
    } rows[] = {
        {0, "cube", 0, 48, {0, 0, 0, 0}, false, -1, 0, 0, {1000, 1000, 1000, 1000}},
        {5, "slope_left", -48, 48, {-48, 0, 0, -48}, true, -1, 1, 0, {F, 1000, F, 1000}},
        {4, "slope_right", -48, 48, {0, -48, -48, 0}, true, -1, -1, 0, {F, 1000, F, 1000}},
        {2, "slope_up", -48, 48, {-48, -48, 0, 0}, true, -1, 0, 1, {1000, F, 1000, F}},
        {1, "slope_up_a", -48, 48, {-48, -48, 0, 0}, true, 0, 0, 1, {1000, F, 1000, F}},
        {3, "slope_up_b", -48, 48, {-48, -48, 0, 0}, true, 2, 0, 1, {1000, F, 1000, F}},
        {6, "triangle_2", 0, 48, {0, 0, 0, 0}, false, 2, 0, 0, {1000, 1000, 1000, 1000}},
        {7, "triangle_0", 0, 48, {0, 0, 0, 0}, false, 0, 0, 0, {1000, 1000, 1000, 1000}},
        {8, "left_hill_2", -48, 48, {-48, 0, 48, 0}, true, 2, 1, 1, {F, F, F, F}},
        {9, "left_hill_0", -96, 48, {-96, -48, 0, -48}, true, 0, 1, 1, {F, F, F, F}},
        {10, "thin_cube", 0, 6, {0, 0, 0, 0}, false, -1, 0, 0, {1000, 1000, 1000, 1000}},
        {11, "thin_triangle_2", 0, 6, {0, 0, 0, 0}, false, 2, 0, 0, {1000, 1000, 1000, 1000}},
        {12, "thin_triangle_0", 0, 6, {0, 0, 0, 0}, false, 0, 0, 0, {1000, 1000, 1000, 1000}},
    };
    ASSERT_EQ(bases.get_count(), 13);
    EXPECT_EQ(bases.get_tile_size(), 48);
    EXPECT_EQ(bases.get_tile_size_fixed(), fx(48));
    for (int i = 0; i < 13; ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(r.name);
        const kxCollisionBlockBase* b = bases.get_base_at(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bases.get_base(r.kind), b);
        EXPECT_EQ(bases.get_base_by_name(r.name), b);
        EXPECT_EQ(b->get_kind(), r.kind);
        EXPECT_STREQ(b->get_name().get_chars(), r.name);
        // z0 is the top and z1 the bottom, as get_bottom equals fx(z1) below. Sloped shapes reach
        // one tile above 0 (two for left_hill_0), and thin shapes end at 6.
        EXPECT_EQ(b->get_box(), kxFixedCube(kxFixedVector3(0, 0, r.z0), kxFixedVector3(48, 48, r.z1)));
        for (int c = 0; c < 4; ++c) EXPECT_EQ(b->get_corner_height(c), fx(r.c[c])) << "corner " << c;
        EXPECT_EQ(b->is_sloped(), r.sloped);
        EXPECT_EQ(b->get_slope_direction(), r.direction);
        // Both signs are seeded with 9, a value no row expects, so the checks show that
        // get_slope_signs writes both outputs.
        int xs = 9, ys = 9;
        b->get_slope_signs(xs, ys);
        EXPECT_EQ(xs, r.x_sign);
        EXPECT_EQ(ys, r.y_sign);
        // Edges are compared by raw fixed value. A flat edge has 1000, and an edge the slope runs
        // along has F.
        for (int e = 0; e < 4; ++e) EXPECT_EQ(b->get_edge_factor(e), raw(r.factors[e])) << "edge " << e;
        // Only kinds 10 to 12 are thin.
        EXPECT_EQ(b->is_thin(), r.kind > 9);
        EXPECT_EQ(b->get_bottom(), fx(r.z1));
        // Top corner 2 lies at (48, 48) at that corner's height, and bottom corner 3 lies at (0,
        // 48) on the bottom plane.
        EXPECT_EQ(b->get_top_corner(2), kxFixedVector3(fx(48), fx(48), fx(r.c[2])));
        EXPECT_EQ(b->get_bottom_corner(3), kxFixedVector3(0, 48, r.z1));
    }
    // Indexes past either end of the 13 entries give null rather than wrapping.
    EXPECT_EQ(bases.get_base_at(13), nullptr);
    EXPECT_EQ(bases.get_base_at(-1), nullptr);
}

TEST_F(BlockBasesTest, HalvesAndFlatShapesKeepTheWorkingRecordsTerms) {
    // the halves of "slope_up" are that record with a new kind: same plane terms
    const kxCollisionBlockBase& up = shape("slope_up");
    for (const char* half : {"slope_up_a", "slope_up_b"}) {
        const kxCollisionBlockBase& h = shape(half);
        EXPECT_EQ(h.get_k0(), up.get_k0());
        EXPECT_EQ(h.get_ky(), up.get_ky());
        EXPECT_EQ(h.get_plane_height(), up.get_plane_height());
    }
    // The halves above were compared with these values: k0 -48, ky 48, and kx and kxy both 0.
    EXPECT_EQ(up.get_k0(), fx(-48));
    EXPECT_EQ(up.get_kx(), fx(0));
    EXPECT_EQ(up.get_ky(), fx(48));
    EXPECT_EQ(up.get_kxy(), fx(0));
    // a flat shape built on the same record never overwrites them
    EXPECT_EQ(shape("triangle_2").get_ky(), fx(48));
    EXPECT_EQ(shape("left_hill_0").get_kx(), fx(48));
    EXPECT_EQ(shape("thin_cube").get_kx(), fx(48));
}

// Name lookup is exact: a different case, a trailing space, an empty string and a null name all
// miss.
TEST_F(BlockBasesTest, UnknownKindsAndNamesGiveNull) {
    EXPECT_EQ(bases.get_base(13), nullptr);
    EXPECT_EQ(bases.get_base(-1), nullptr);
    EXPECT_EQ(bases.get_base_by_name("Cube"), nullptr);
    EXPECT_EQ(bases.get_base_by_name("cube "), nullptr);
    EXPECT_EQ(bases.get_base_by_name(""), nullptr);
    EXPECT_EQ(bases.get_base_by_name(nullptr), nullptr);
}

// A table that was never built has no shapes, but the fade range fields already hold -5 and 10.
TEST(kxCollisionBlockBases, ConstructedEmptyWithTheFadeRange) {
    kxCollisionBlockBases bases;
    EXPECT_EQ(bases.get_count(), 0);
    EXPECT_EQ(bases.fade_from, -5);
    EXPECT_EQ(bases.fade_to, 10);
    EXPECT_EQ(bases.get_base(0), nullptr);
}

// The world's tile sizes are 1 to 4096; the shapes' corners of a larger one leave kxFixed.
TEST(kxCollisionBlockBases, ATileSizeOutsideTheWorldsRangeLeavesTheTableEmpty) {
    const std::string zero = "ERROR kxCollisionBlockBases: create_bases() needs a tile size above 0, got ";
    const std::string large = "ERROR kxCollisionBlockBases: create_bases() needs a tile size of at most 4096, got ";
    const struct {
        int size;
        std::string line;
    } cases[] = {{0, zero + "0\n"},
                 {-48, zero + "-48\n"},
                 {4097, large + "4097\n"},
                 {2147483647, large + "2147483647\n"}};
    // Each case first builds a valid 48 table. An empty result then shows that a rejected size
    // clears the earlier shapes, and not merely that nothing was built.
    for (const auto& c : cases) {
        kxCollisionBlockBases bases;
        bases.create_bases(48);
        const std::string out = kxtest::capture_stdout([&] { bases.create_bases(c.size); });
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(bases.get_count(), 0);
        EXPECT_EQ(bases.get_base_by_name("cube"), nullptr);
    }
    // 4096 is the largest size accepted: it prints nothing and gives as many shapes as 48 does.
    kxCollisionBlockBases largest, usual;
    EXPECT_EQ(kxtest::capture_stdout([&] { largest.create_bases(4096); }), "");
    usual.create_bases(48);
    EXPECT_EQ(largest.get_count(), usual.get_count());
    EXPECT_EQ(largest.get_tile_size(), 4096);
}

// The depth is the tile size divided by 8 in integers: 20 gives 2, and 7 gives 0, so the thin cube
// is flat.
TEST(kxCollisionBlockBases, ThinDepthIsAnEighthOfTheWholeTileSize) {
    const struct {
        int size, depth;
    } cases[] = {{48, 6}, {32, 4}, {20, 2}, {7, 0}};
    for (const auto& c : cases) {
        kxCollisionBlockBases bases;
        bases.create_bases(c.size);
        EXPECT_EQ(bases.get_base(BLOCK_SHAPE_THIN_CUBE)->get_bottom(), fx(c.depth)) << c.size;
    }
}

// One base is reused across the cases. The error texts have no newline, so the first case's two
// errors run together on one line.
TEST(kxCollisionBlockBases, TwistedCornersReportWithoutLineEnds) {
    kxCollisionBlockBase b;
    const struct {
        int c[4];
        const char* out;
        int x_sign, y_sign;
    } cases[] = {
        {{0, -10, 0, -10}, "ERROR kxCollisionBlockBase: set_slopes() x!ERROR kxCollisionBlockBase: set_slopes() y!", -1,
         -1},
        {{0, -10, -10, -10}, "", -1, -1},
        {{0, 0, 10, -10}, "ERROR kxCollisionBlockBase: set_slopes() y!", 1, -1},
    };
    // Corners {0, -10, -10, -10} print nothing yet still give signs -1, -1. Corners {0, 0, 10,
    // -10} report only y, with an x sign of 1.
    for (const auto& c : cases) {
        const std::string out = kxtest::capture_stdout([&] { b.create(48, 48, c.c); });
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(b.get_x_sign(), c.x_sign);
        EXPECT_EQ(b.get_y_sign(), c.y_sign);
    }
}

// Every block type the sample data names is a shape of the table.
TEST(kxCollisionBlockBases, BlockFilesNameOnlyKnownShapes) {
    const std::filesystem::path data = std::filesystem::path(kxtest::source_dir()) / "Data";
    // Data/ ships with the repository: a missing folder is a fault, not a reason to skip
    ASSERT_TRUE(std::filesystem::is_directory(data)) << data;
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    std::vector<std::string> files;
    // The walk is recursive, so room folders at any depth under Data are searched.
    for (const auto& e : std::filesystem::recursive_directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        // The size test above 11 skips a file named exactly "_blocks.xml" and keeps compare within
        // the name.
        if (e.is_regular_file() && name.size() > 11 && name.compare(name.size() - 11, 11, "_blocks.xml") == 0)
            files.push_back(e.path().string());
    }
    int blocks = 0;
    for (const std::string& f : files) {
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(f.c_str())) << f;
        // Each block element's type attribute must name a shape. Blocks are counted so the test
        // cannot pass on files with no blocks.
        for (kxXmlNode b = doc.get_root("blocks").get_child("block"); b.is_valid(); b = b.get_next("block")) {
            EXPECT_NE(bases.get_base_by_name(b.get_string("type")), nullptr)
                << f << ": " << b.get_string("type");
            ++blocks;
        }
    }
    // These guards stop the test from passing when no file matched or no file held a block.
    EXPECT_FALSE(files.empty());
    EXPECT_GT(blocks, 0);
}

}  // namespace

namespace {

// The right-angle corner at one height, the diagonal at another, and the lacking corner where
// the plane through them goes.
TEST(kxCollisionBlockBase, TriangleSlopes) {
    const struct {
        int corner_height, diagonal_height, direction;
        int want_direction;
        int c[4];
        int z0;
        bool sloped;
    } cases[] = {
        {-48, 0, 0, 0, {48, 0, -48, 0}, -48, true},
        {-48, 0, 7, 3, {0, -48, 0, 48}, -48, true},
        {0, -24, -2, 0, {-48, -24, 0, -24}, -24, true},
        {-10, -10, 2, 2, {-10, -10, -10, -10}, -10, false},
    };
    for (const auto& c : cases) {
        kxCollisionBlockBase b;
        // A direction outside the usual values is mapped: 7 comes back as 3, and -2 as 0. The
        // corner opposite the right angle takes the height the plane through the other corners
        // gives it.
        b.create_triangle_slope(48, 48, c.corner_height, c.diagonal_height, c.direction);
        EXPECT_EQ(b.get_slope_direction(), c.want_direction);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.get_corner_height(i), kxFixed::from_int(c.c[i])) << i;
        // The top is the highest corner, which is the lowest z, while the bottom stays at the tile
        // size. With equal heights all four corners sit at -10 and the shape is not sloped.
        EXPECT_EQ(b.get_top(), kxFixed::from_int(c.z0));
        EXPECT_EQ(b.get_bottom(), kxFixed::from_int(48));
        EXPECT_EQ(b.is_sloped(), c.sloped);
    }
}

}  // namespace
