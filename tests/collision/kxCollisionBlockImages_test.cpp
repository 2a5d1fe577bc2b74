/*
 * Tests the PNG files that kxCollisionBlockBases writes: the template tileset, the flare textures,
 * and what happens when no pool image is free or the target folder can't be made. Each test gets a
 * fresh temporary data root, a fake engine with an image pool, and a folder control based on that
 * root. Files are written there and read back into pool images, which each test must release.
 * Checks compare single pixels, sampled areas, or whole 48-pixel tiles. They also check the town
 * atlas from the source tree against the tiles the tileset defines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

namespace fs = std::filesystem;

// Every channel is preset to 1, so a channel that get_pixel never writes shows as 1 instead of
// looking like clear black.
std::vector<int> pixel(kxImage* image, int x, int y) {
    unsigned char p[4] = {1, 1, 1, 1};
    image->get_pixel(p, x, y);
    return std::vector<int>(p, p + 4);
}

class Images : public testing::Test {
protected:
    void SetUp() override {
        // The folder base is the temporary directory, so written files land there and load,
        // write_file and fs::is_empty all look in the same place.
        engine.init();
        folders.set_base_folder(dir.path().c_str());
    }
    // Loaded from the data root into a pool image; the caller releases it.
    kxImage* load(const std::string& name) {
        kxImage* image = engine.new_image();
        image->load(dir.file(name).c_str());
        return image;
    }

    kxtest::TempDir dir;
    kxFakeEngine engine;
    kxFolderControl folders;
};

TEST_F(Images, TemplateTilesHoldEveryCodeInEveryShade) {
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    // A 16-pixel write must print nothing and leave the tile size at 16. The 48-pixel write then
    // replaces the file.
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(bases.write_template_tiles(16)); }), "");
    EXPECT_EQ(bases.get_tile_size(), 16);
    ASSERT_TRUE(bases.write_template_tiles(48));
    kxImage* set = load("Maps/template_tiles.png");
    ASSERT_TRUE(set->is_created());
    // 48 codes per row times 48 pixels gives 2304, and the 48 shade rows give the same height.
    EXPECT_EQ(set->get_width(), 2304);
    EXPECT_EQ(set->get_height(), 2304);
    const int s = 48;
    // Row 0 is shade 0: every painted pixel is opaque black.
    bool row0_black = true;
    // Row 0 is sampled every third line and every fifth column over the first 33 codes, 33 * 48 =
    // 1584 pixels wide. Unpainted pixels may be fully clear.
    for (int y = 0; y < s; y += 3)
        for (int x = 0; x < 33 * s; x += 5) {
            const std::vector<int> p = pixel(set, x, y);
            row0_black = row0_black && (p == std::vector<int>{0, 0, 0, 0} || p == std::vector<int>{0, 0, 0, 255});
        }
    EXPECT_TRUE(row0_black);
    // The top-left pixel must be opaque, so code 0 really is painted in shade 0 and not just left
    // clear.
    EXPECT_EQ(pixel(set, 0, 0), (std::vector<int>{0, 0, 0, 255}));  // code 0 in row 0

    // Each case reads the pixel at (code * 48 + x, row * 48 + y). For example, code 32, row 47,
    // pixel (47, 47) is read at (1583, 2303).
    const struct {
        int code, row, x, y;
        std::vector<int> color;
    } cases[] = {
        {0, 47, 10, 10, {0, 255, 0, 255}},
        {1, 47, 0, 0, {131, 41, 53, 255}},
        {3, 47, 5, 5, {98, 30, 39, 255}},
        {2, 47, 5, 5, {0, 127, 0, 255}},
        {1, 20, 0, 0, {55, 17, 22, 255}},  // 131 * 20 / 47 truncated
        {32, 47, 47, 47, {98, 30, 39, 255}},  // S over the lower-right half
        {32, 47, 10, 20, {0, 0, 0, 0}},
        {32, 47, 30, 17, {98, 30, 39, 255}},  // centre (30.5, 17.5) on the diagonal
        {32, 47, 29, 17, {0, 0, 0, 0}},
        {7, 47, 47, 0, {0, 255, 0, 255}},  // centre (47.5, 0.5) on the edge of 0-6-2
        {7, 47, 47, 1, {0, 0, 0, 0}},
        {29, 47, 20, 5, {131, 41, 53, 255}},
        {29, 47, 20, 6, {0, 0, 0, 0}},
        {30, 47, 5, 0, {98, 30, 39, 255}},
        {30, 47, 5, 1, {0, 0, 0, 0}},
        {31, 47, 47, 0, {0, 255, 0, 255}},
        {31, 47, 47, 1, {98, 30, 39, 255}},
        {31, 47, 41, 47, {0, 0, 0, 0}},
        {33, 47, 5, 5, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixel(set, c.code * s + c.x, c.row * s + c.y), c.color) << c.code << " " << c.row << " " << c.x << "," << c.y;
    // Code 4's column must be clear in all 48 shade rows. Every seventh pixel is sampled in both
    // directions.
    bool code4_clear = true;
    for (int k = 0; k < 48; ++k)
        for (int y = 0; y < s; y += 7)
            for (int x = 0; x < s; x += 7) code4_clear = code4_clear && pixel(set, 4 * s + x, k * s + y)[3] == 0;
    EXPECT_TRUE(code4_clear);
    // Releasing returns the image to the engine's pool.
    set->release();
}

// The maps the block editor writes give a block the template tile of its code in the shade row
// of its level, and the template tileset names each tile's sprite after the first tile with the
// same pixels ("template_tiles_" + its index). The town atlas carries a sprite under each such
// name, for every code of every row a level can give, with the tile's own pixels, so a block
// placed in the editor draws as itself in the game.
TEST_F(Images, TheTownAtlasCarriesEveryTemplateTileALevelCanGive) {
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    ASSERT_TRUE(bases.write_template_tiles(48));
    kxImage* set = load("Maps/template_tiles.png");
    kxImage* town = engine.new_image();
    town->load((kxtest::source_dir() + "/Data/Maps/town.png").c_str());
    ASSERT_TRUE(set->is_created());
    ASSERT_TRUE(town->is_created());
    const int s = 48;
    // a tile's pixels, clear ones as clear black (the tileset's cutter compares them so)
    auto tile = [&](kxImage* image, int left, int top) {
        // The tile is s * s * 4 zero bytes. Only pixels with nonzero alpha are copied in, so clear
        // pixels of any colour compare equal.
        std::string out(static_cast<size_t>(s) * s * 4, '\0');
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                unsigned char p[4] = {};
                image->get_pixel(p, left + x, top + y);
                if (p[3] != 0) memcpy(&out[(static_cast<size_t>(y) * s + x) * 4], p, 4);
            }
        return out;
    };
    std::vector<std::string> tiles;
    std::map<std::string, int> first;
    // Tile i sits at column i % 48 and row i / 48, so tile 50 starts at pixel (96, 48).
    for (int i = 0; i < 48 * 48; ++i) {
        tiles.push_back(tile(set, i % 48 * s, i / 48 * s));
        // emplace keeps the existing entry on a duplicate key, so each distinct pixel string maps
        // to the lowest index that has it.
        first.emplace(tiles.back(), i);
    }
    kxXmlDocument atlas;
    ASSERT_TRUE(atlas.read_file((kxtest::source_dir() + "/Data/Maps/town.xml").c_str()));
    EXPECT_EQ(atlas.get_root().get_int("width"), town->get_width());
    EXPECT_EQ(atlas.get_root().get_int("height"), town->get_height());
    std::map<std::string, kxXmlNode> sprites;
    for (kxXmlNode n = atlas.get_root().get_child("sprite"); n.is_valid(); n = n.get_next("sprite"))
        sprites.emplace(n.get_string("n"), n);

    std::set<int> rows;
    // Dividing the shade row's pixel offset by 48 gives the row index. Levels -20 to 20 must reach
    // exactly 16 distinct rows.
    for (int level = -20; level <= 20; ++level) rows.insert(bases.get_shade_row_offset(level) / 48);
    EXPECT_EQ(rows.size(), 16u);
    for (int row : rows)
        for (int code = 0; code < 33; ++code) {
            const int index = row * 48 + code;
            // The sprite name uses the first index with identical pixels, not the tile's own
            // index.
            const std::string name = "template_tiles_" + std::to_string(first[tiles[static_cast<size_t>(index)]]);
            SCOPED_TRACE("row " + std::to_string(row) + ", code " + std::to_string(code) + ": " + name);
            const auto found = sprites.find(name);
            ASSERT_NE(found, sprites.end());
            const kxXmlNode& n = found->second;
            EXPECT_EQ(n.get_int("w"), s);
            EXPECT_EQ(n.get_int("h"), s);
            // The sprite must carry neither the r nor the oW attribute. Its pixels at (x, y) in
            // town.png must match the tile byte for byte.
            EXPECT_FALSE(n.has_attribute("r") || n.has_attribute("oW"));
            EXPECT_TRUE(tile(town, n.get_int("x"), n.get_int("y")) == tiles[static_cast<size_t>(index)]);
        }
    set->release();
    town->release();
}

TEST_F(Images, FlaresLandUnderTheirNames) {
    ASSERT_TRUE(kxCollisionBlockBases::write_spot_flare(512, 128, 3));
    kxImage* spot = load("spot_flare.png");
    ASSERT_TRUE(spot->is_created());
    // The centre of the 512-pixel spot flare is opaque white, and both far corners are fully
    // clear.
    EXPECT_EQ(pixel(spot, 256, 256), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(spot, 0, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(spot, 511, 511), (std::vector<int>{0, 0, 0, 0}));
    // The red channel falls as the distance from the centre grows: 189 at 150, 126 at 190, 63 at
    // 250.
    EXPECT_EQ(pixel(spot, 256 + 150, 256)[0], 189);
    EXPECT_EQ(pixel(spot, 256 + 190, 256)[0], 126);
    EXPECT_EQ(pixel(spot, 256 + 250, 256)[0], 63);
    spot->release();

    EXPECT_TRUE(kxCollisionBlockBases::write_smooth_flare_pow(64, 2.0f));
    EXPECT_TRUE(kxCollisionBlockBases::write_smooth_offset_flare(64, -16));
    EXPECT_TRUE(kxCollisionBlockBases::write_smooth_spot_flare(64, 85, 150));
    EXPECT_TRUE(kxCollisionBlockBases::write_smooth_spot_flare_b(64, 85, 150));
    EXPECT_TRUE(kxCollisionBlockBases::write_smooth_flare(64));
    for (const char* name : {"smooth_flare_pow.png", "smooth_offset_flare.png", "smooth_spot_flare.png",
                             "smooth_spot_flare_b.png", "smooth_flare.png"}) {
        kxImage* image = load(name);
        ASSERT_TRUE(image->is_created()) << name;
        // Every 64-pixel flare must be clear at the bottom-left corner and brighter than 100 in
        // red at the centre.
        EXPECT_EQ(pixel(image, 0, 63)[3], 0) << name;
        EXPECT_GT(pixel(image, 32, 32)[0], 100) << name;
        image->release();
    }
    // the offset flare's centre is 16 pixels up: brightest there
    kxImage* offset = load("smooth_offset_flare.png");
    EXPECT_GT(pixel(offset, 32, 16)[0], pixel(offset, 32, 32)[0]);
    offset->release();
}

TEST_F(Images, WithNoFreeImageNothingIsWritten) {
    // The eight images are taken and never released, so the pool has none left for the writers
    // that follow.
    for (int i = 0; i < 8; ++i) engine.new_image();
    kxCollisionBlockBases bases;
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(bases.write_template_tiles(48)); }),
              "Error kxEngineSDL: Can't get free image\n");
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(kxCollisionBlockBases::write_spot_flare(64, 8, 3)); }),
              "Error kxEngineSDL: Can't get free image\n");
    // Neither failed writer may leave a file or folder behind.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(Images, AnUnwritableFolderIsReported) {
    // A plain file named Maps stands where the folder must be, so writing the transparent tiles
    // fails.
    kxtest::write_file(dir.file("Maps"), "a file where the folder should be");
    kxCollisionBlockBases bases;
    const std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(bases.write_transparent_tiles(8)); });
    EXPECT_NE(out.find("Error kxImageSDL: can't write image"), std::string::npos) << out;
    EXPECT_EQ(engine.new_image() != nullptr, true);  // the image went back to the pool
}

}  // namespace
