// Region bounds, figures placed on canvases and tile slicing.
#include <filesystem>
#include <string>
#include <vector>

#include "kxAssetToolsFixture.h"
#include "tools/asset_tools/kxImageSlicing.h"

using kxtest::capture_stdout;
using kxtest::Rgba;
using kxtest::rgba;

namespace {

// Background colour handed to build_pair_boxes by pair_boxes; it equals the rgba(255, 0, 255) that
// write_figures paints for '.', so those pixels are not part of any figure.
const unsigned char magenta[4] = {255, 0, 255, 255};

// Rows of text, one character a pixel: '.' is the background (0, 0, 0, 255), anything else
// a pixel of that letter's colour.
std::vector<unsigned char> pixels_of(const std::vector<std::string>& rows, int bpp) {
    std::vector<unsigned char> out;
    for (const std::string& row : rows) {
        for (char c : row) {
            // A letter's character code becomes its red and green value, so each letter gets a
            // distinct colour and '.' gives (0, 0, 0, 255), the background the RegionBounds test
            // passes.
            const unsigned char v = c == '.' ? 0 : static_cast<unsigned char>(c);
            const unsigned char px[4] = {v, v, 0, 255};
            // Only the first bpp bytes are kept, so with bpp 3 the alpha byte is dropped; rows are
            // packed back to back with no padding.
            out.insert(out.end(), px, px + bpp);
        }
    }
    return out;
}

}  // namespace

TEST(RegionBounds, FourConnectedPatchAroundTheStart) {
    const unsigned char black[4] = {0, 0, 0, 255};
    const std::vector<std::string> sheet = {
        "aa......",  //
        "aa......",  //
        "..bbb...",  // touches a only at a corner
        "..b.bc..",  //
        ".....c..",  //
        "........",  //
    };
    struct Case {
        const char* what;
        kxPair start;
        kxPairBox box;
    };
    // Boxes are inclusive corners (min x, min y, max x, max y); the expected box for a start on a
    // background pixel or outside the image is that single point.
    const Case cases[] = {
        {"corner touch keeps a alone", {0, 0}, {0, 0, 1, 1}},
        {"b and c are side neighbours", {2, 2}, {2, 2, 5, 4}},
        {"a background start holds itself", {7, 5}, {7, 5, 7, 5}},
        {"a background start takes its neighbours' patch", {2, 4}, {2, 2, 5, 4}},
        {"a start outside the image", {-1, 3}, {-1, 3, -1, 3}},
    };
    // The same cases run on 4- and 3-byte buffers, so the result must not depend on whether an
    // alpha byte is stored.
    for (int bpp : {4, 3}) {
        const std::vector<unsigned char> px = pixels_of(sheet, bpp);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", bytes per pixel " + std::to_string(bpp));
            // kxPair(8, 6) is width 8 by height 6, matching the eight characters per row and six
            // rows of the sheet.
            EXPECT_EQ(get_region_bounds(black, px.data(), kxPair(8, 6), bpp, c.start), c.box);
        }
    }
}

// With opaque black as background the ink row x 1..3 at y 1 is found alone; with clear (0, 0, 0,
// 0) as background no stored pixel matches it, so the patch spreads over the whole 6 x 3 image,
// giving (0, 0, 5, 2).
TEST(RegionBounds, MissingBytesCompareAs255OnImagesToo) {
    // a 3-byte image: (0, 0, 0) reads as (0, 0, 0, 255), the background; (0, 0, 0, 0) is not
    kxImageSDL image;
    image.create(6, 3, 3);
    const unsigned char ink[3] = {9, 9, 9};
    for (int x = 1; x < 4; ++x) image.set_pixel(ink, x, 1);
    const unsigned char opaque_black[4] = {0, 0, 0, 255};
    const unsigned char clear[4] = {0, 0, 0, 0};
    EXPECT_EQ(get_region_bounds(opaque_black, image, kxPair(2, 1)), kxPairBox(1, 1, 3, 1));
    EXPECT_EQ(get_region_bounds(clear, image, kxPair(2, 1)), kxPairBox(0, 0, 5, 2));
}

TEST(PixelTile, CompareAndErase) {
    kxPixelTile a, b;
    a.pixels.create(2, 2);
    b.pixels.create(2, 2);
    for (int i = 0; i < 4; ++i) a.pixels[i] = b.pixels[i] = 0x11223344u + i;
    EXPECT_TRUE(a.equals(b));
    b.pixels[3] = 1;
    EXPECT_FALSE(a.equals(b));
    // One pixel of four differs, so 3 / 4 = 0.75 match: the threshold 0.75 passes and 0.76 fails.
    EXPECT_TRUE(a.is_similar(b, 0.75f));
    EXPECT_FALSE(a.is_similar(b, 0.76f));
    // Pixels equal in both tiles become 0; pixel 3, the one that differs, keeps a's value.
    a.erase_common(b);
    EXPECT_EQ(a.pixels[0], 0u);
    EXPECT_EQ(a.pixels[3], 0x11223347u);
    // Two tiles whose pixels were never created still compare equal.
    kxPixelTile e, f;
    EXPECT_TRUE(e.equals(f));
}

namespace {

class SlicingTest : public kxtest::AssetToolsTest {
protected:
    // Sheet of text rows on magenta; each other character is a colour of its own.
    void write_figures(const std::string& relative, const std::vector<std::string>& rows) {
        // Width comes from the first row and height from the row count, so every row must have the
        // same length.
        write_png(relative, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), [&](int x, int y) {
            const char c = rows[y][x];
            return c == '.' ? rgba(255, 0, 255) : rgba(c, 10, 20);
        });
    }
    // Stdout is captured so a test can compare the exact error line that build_pair_boxes prints.
    bool pair_boxes(const char* file, kxPair canvas, kxPair minimum, std::string* printed = nullptr) {
        bool ok = false;
        const std::string out =
            capture_stdout([&] { ok = build_pair_boxes("Sheets/", file, magenta, canvas, minimum); });
        if (printed) *printed = out;
        return ok;
    }
    int files_in(const std::string& relative) {
        int n = 0;
        // Checked first because directory_iterator throws on a missing folder; a missing folder
        // counts as 0 files.
        if (!exists(relative)) return 0;
        // Only regular files add 1, so a folder made where an output should go is not counted.
        for (const auto& e : std::filesystem::directory_iterator(at(relative))) n += e.is_regular_file();
        return n;
    }
};

}  // namespace

TEST_F(SlicingTest, SampleFiguresNumberOnlyTheWrittenOnes) {
    copy_sample("Sheets/figures.png");
    ASSERT_TRUE(pair_boxes("figures.png", kxPair(32, 48), kxPair(8, 8)));
    EXPECT_EQ(files_in("Sheets/Diffuse"), 2);  // the 6 x 6 speck is found but not written
    // figure 0: 20 x 30 at (40, 10), foot centre x 49; figure 1: 24 x 20 at (60, 40), foot x 71
    auto first = read_png("Sheets/Diffuse/figures_0.png");
    auto second = read_png("Sheets/Diffuse/figures_1.png");
    ASSERT_TRUE(first->is_created() && second->is_created());
    EXPECT_EQ(first->get_size(), kxPair(32, 48));
    // The foot centre lands on column canvas width / 2 - 1 = 15 and the bottom row on row 47.
    EXPECT_EQ(pixel(*first, 15, 47), rgba(120, 60, 20));  // the detail drawn over its foot
    // Figure 0's left edge is 49 - 40 = 9 columns left of its foot centre: column 15 - 9 = 6.
    EXPECT_EQ(pixel(*first, 15 - 9, 47), rgba(200, 120, 40));
    // A figure 30 tall whose bottom row sits on 47 has its top on row 47 - 29 = 18.
    EXPECT_EQ(pixel(*first, 15 - 9, 18), rgba(200, 120, 40));  // the top-left corner
    EXPECT_EQ(pixel(*first, 15 - 10, 18), rgba(0, 0, 0, 0));
    // Figure 1: 71 - 60 = 11 columns to its left edge, and 20 rows tall, so its top is row 47 - 19
    // = 28; row 27 is left clear.
    EXPECT_EQ(pixel(*second, 15 - 11, 28), rgba(40, 160, 200));
    EXPECT_EQ(pixel(*second, 15, 27), rgba(0, 0, 0, 0));
}

TEST_F(SlicingTest, FootLandsOnTheBottomCentreAndBackgroundStaysClear) {
    write_figures("Sheets/one.png", {
                                        "................",  //
                                        "..aaaaa.........",  //
                                        "..a..a..........",  //
                                        "...bbb..........",  //
                                        "................",  //
                                    });
    ASSERT_TRUE(pair_boxes("one.png", kxPair(16, 8), kxPair(1, 1)));
    auto canvas = read_png("Sheets/Diffuse/one_0.png");
    ASSERT_TRUE(canvas->is_created());
    // box (2, 1) to (6, 3); foot: x 3..5, mean 4 -> column 7; bottom row 3 -> row 7
    EXPECT_EQ(pixel(*canvas, 7, 7), rgba('b', 10, 20));
    // Canvas column 6 maps back to sheet x 6 - 7 + 4 = 3, the first 'b'.
    EXPECT_EQ(pixel(*canvas, 6, 7), rgba('b', 10, 20));
    // Canvas (5, 5) maps to sheet (5 - 7 + 4, 5 - 7 + 3) = (2, 1), an 'a'.
    EXPECT_EQ(pixel(*canvas, 5, 5), rgba('a', 10, 20));
    EXPECT_EQ(pixel(*canvas, 6, 6), rgba(0, 0, 0, 0));  // a background pixel inside the box
    // Maps to sheet (2, 3), a '.' to the left of the b row, so it stays transparent.
    EXPECT_EQ(pixel(*canvas, 5, 7), rgba(0, 0, 0, 0));
}

TEST_F(SlicingTest, FiguresLargerThanTheCanvasAreCutAroundTheFoot) {
    std::vector<std::string> rows(12, std::string(24, '.'));
    // The row of 'w' is two rows below the tall column's foot, so the two form separate figures.
    for (int x = 1; x < 23; ++x) rows[10][x] = 'w';   // 22 wide, 1 tall; foot mean 11
    for (int y = 0; y < 9; ++y) rows[y][2] = 't';     // 9 tall at column 2
    // The head has another colour but still belongs to the same figure, since it is not
    // background.
    rows[0][2] = 'h';
    write_figures("Sheets/big.png", rows);
    // Canvas 8 x 6 puts the foot on column 8 / 2 - 1 = 3 and row 5; a minimum of 1 x 1 lets every
    // figure be written.
    ASSERT_TRUE(pair_boxes("big.png", kxPair(8, 6), kxPair(1, 1)));
    auto tall = read_png("Sheets/Diffuse/big_0.png");
    auto wide = read_png("Sheets/Diffuse/big_1.png");
    ASSERT_TRUE(tall->is_created() && wide->is_created());
    // the tall one keeps its bottom 6 rows, its head is cut off
    for (int y = 0; y < 6; ++y) EXPECT_EQ(pixel(*tall, 3, y), rgba('t', 10, 20)) << y;
    // the wide one: x 11 on column 3, so x 8..15 fill the canvas row
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(*wide, x, 5), rgba('w', 10, 20)) << x;
}

TEST_F(SlicingTest, RefusedArgumentsAndUnwritableOutputs) {
    write_figures("Sheets/one.png", {"..a.", "...."});
    struct Case {
        const char* file;
        kxPair canvas;
        const char* line;
    };
    const Case cases[] = {
        {".png", {8, 8}, "ERROR build_pair_boxes: file name too short for a base name: .png\n"},
        {"one.png", {0, 8}, "ERROR build_pair_boxes: canvas size 0 x 8\n"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_FALSE(pair_boxes(c.file, c.canvas, kxPair(1, 1), &printed));
        EXPECT_EQ(printed, c.line);
    }
    std::string printed;
    EXPECT_FALSE(pair_boxes("none.png", kxPair(8, 8), kxPair(1, 1), &printed));
    EXPECT_EQ(printed, "Error kxImageSDL: can't open image Sheets/none.png\n");
    // Every refusal above happens before any output folder is created.
    EXPECT_FALSE(exists("Sheets/Diffuse"));

    // A folder occupying the first output's path makes that write fail.
    make_dirs("Sheets/Diffuse/one_0.png");
    EXPECT_FALSE(pair_boxes("one.png", kxPair(8, 8), kxPair(1, 1), &printed));
    EXPECT_EQ(printed, "ERROR build_pair_boxes: can't write Sheets/Diffuse/one_0.png\n");
}

TEST_F(SlicingTest, TilesKeepTheLastOfIdenticalOnesAndIgnoreTheRemainder) {
    // 100 x 70 of 32 x 32 tiles: 3 x 2 tiles; tile (c, r) has colour (c, r); tiles (0, 0)
    // and (2, 0) are identical, as are (1, 0) and (1, 1)
    write_png("Tiles/t.png", 100, 70, [](int x, int y) {
        int c = x / 32, r = y / 32;
        // The strip past the last whole tile (x 96..99, y 64..69) is grey; the expected files show
        // it is not sliced.
        if (x >= 96 || y >= 64) return rgba(99, 99, 99);
        if (c == 2 && r == 0) c = 0;
        if (c == 1 && r == 1) r = 0;
        // Blue 1 marks each tile's left column, so pixel (0, 0) of a kept tile has blue 1 and
        // pixel (31, 31) has blue 0.
        return rgba(c * 10, r * 10, x % 32 == 0 ? 1 : 0);
    });
    bool ok = false;
    const std::string printed = capture_stdout([&] { ok = slice_tiles("Tiles/", "t.png", kxPair(32, 32)); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(printed, "");
    // Six whole tiles less two duplicates give 4 files.
    ASSERT_EQ(files_in("Tiles/t"), 4);
    // kept in row-major order: (2, 0) as the copy of (0, 0), then (0, 1), (1, 1), (2, 1)
    const Rgba expected[4] = {rgba(0, 0, 1), rgba(0, 10, 1), rgba(10, 0, 1), rgba(20, 10, 1)};
    for (int n = 0; n < 4; ++n) {
        auto tile = read_png("Tiles/t/t_" + std::to_string(n) + ".png");
        ASSERT_TRUE(tile->is_created());
        EXPECT_EQ(tile->get_size(), kxPair(32, 32));
        EXPECT_EQ(pixel(*tile, 0, 0), expected[n]) << n;
        EXPECT_EQ(pixel(*tile, 31, 31).c[2], 0) << n;
    }
}

TEST_F(SlicingTest, FourIdenticalTilesWriteOneAndTheSampleFive) {
    // The pattern repeats every 4 pixels, so all four 4 x 4 tiles are identical.
    write_png("Tiles/same.png", 8, 8, [](int x, int y) { return rgba(x % 4, y % 4, 3); });
    EXPECT_TRUE(slice_tiles("Tiles/", "same.png", kxPair(4, 4)));
    EXPECT_EQ(files_in("Tiles/same"), 1);
    EXPECT_TRUE(exists("Tiles/same/same_0.png"));

    // a folder without its '/' gets one
    copy_sample("Sheets/tiles.png");
    EXPECT_TRUE(slice_tiles("Sheets", "tiles.png", kxPair(32, 32)));
    EXPECT_EQ(files_in("Sheets/tiles"), 5);  // eight tiles, three identical pairs
    // Guards against the folder and file name being joined without a '/'.
    EXPECT_FALSE(exists("Sheetstiles"));
}

TEST_F(SlicingTest, RefusedTileArguments) {
    write_png("Tiles/t.png", 8, 8, [](int, int) { return rgba(1, 2, 3); });
    struct Case {
        const char* file;
        kxPair size;
        const char* line;
    };
    const Case cases[] = {
        {"t.pn", {4, 4}, "ERROR slice_tiles: file name too short for a base name: t.pn\n"},
        {"t.png", {0, 4}, "ERROR slice_tiles: tile size 0 x 4\n"},
        {"t.png", {4, -2}, "ERROR slice_tiles: tile size 4 x -2\n"},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(capture_stdout([&] { ok = slice_tiles("Tiles/", c.file, c.size); }), c.line);
        EXPECT_FALSE(ok);
    }
    // more tiles than are compared
    write_png("Tiles/big.png", 300, 300, [](int, int) { return rgba(1, 2, 3); });
    bool refused = true;
    EXPECT_EQ(capture_stdout([&] { refused = slice_tiles("Tiles/", "big.png", kxPair(1, 1)); }),
              "ERROR slice_tiles: 300 x 300 tiles, more than 65536\n");
    EXPECT_FALSE(refused);
    // The refusal comes before the output folder is made.
    EXPECT_FALSE(exists("Tiles/big"));
    // a tile larger than the sheet on either side
    for (kxPair size : {kxPair(9, 4), kxPair(4, 9)}) {
        // The error line carries the full path of the sheet under the temporary folder, built here
        // with at().
        EXPECT_EQ(capture_stdout([&] { refused = slice_tiles("Tiles/", "t.png", size); }),
                  "ERROR slice_tiles: tile " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                      " larger than the sheet 8 x 8: " + at("Tiles/t.png") + "\n");
        EXPECT_FALSE(refused);
        EXPECT_FALSE(exists("Tiles/t"));
    }
    // a folder where a tile goes
    make_dirs("Tiles/t/t_0.png");
    bool ok = true;
    // An 8 x 8 tile covers the whole sheet, so t_0.png is the only output and its path is blocked
    // by the folder.
    EXPECT_EQ(capture_stdout([&] { ok = slice_tiles("Tiles/", "t.png", kxPair(8, 8)); }),
              "ERROR slice_tiles: can't write Tiles/t/t_0.png\n");
    EXPECT_FALSE(ok);
}
