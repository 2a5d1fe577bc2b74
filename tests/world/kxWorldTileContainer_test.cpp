#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteData.h"
#include "support/kxBlockSet.h"
#include "support/kxFixedShorthands.h"
#include "support/kxReferenceColumnScans.h"
#include "support/kxStateHash.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"
#include "world/kxWorldTileContainer.h"

using namespace kxtest::fixed;

namespace {

class Tiles : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_container(bases, c);
        tiles.reset(new kxWorldTileContainer);
    }
    kxCollisionBlock* add(int x, int y, int z, const char* name = "cube") {
        return c->add_block_by_name(kxIntVector3(x, y, z), name);
    }
    void build() { tiles->build(c.get(), nullptr, true, false); }
    // Slices of column x, back to front by first row.
    std::vector<const kxWorldTileSlice*> column(int x) const {
        std::vector<const kxWorldTileSlice*> out;
        for (const kxWorldTileSlice& s : tiles->get_slice_pool())
            if (s.get_column() == x) out.push_back(&s);
        std::stable_sort(out.begin(), out.end(), [](const kxWorldTileSlice* a, const kxWorldTileSlice* b) {
            return a->get_first_block_position().y < b->get_first_block_position().y;
        });
        return out;
    }
    std::vector<int> codes(const kxWorldTileSlice* s) const {
        std::vector<int> out;
        for (int r = s->get_first_row(); r <= s->get_last_row(); ++r) out.push_back(s->get_code(r));
        return out;
    }
    bool load(const std::string& path) {
        kxXmlDocument doc;
        if (!doc.read_file(path.c_str())) return false;
        return c->load_xml(doc.get_root(), path.c_str());
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> c;
    std::unique_ptr<kxWorldTileContainer> tiles;
};

TEST_F(Tiles, AConnectedColumnIsOneSliceAndARaisedPlatformASecond) {
    for (int y = 0; y < 4; ++y) add(0, y, 0);
    build();
    EXPECT_EQ(tiles->get_slice_count(), 1);
    // A platform two levels up over rows 4..5 does not connect with the floor.
    SetUp();
    for (int y = 0; y < 3; ++y) add(0, y, 0);
    add(0, 4, -2);
    add(0, 5, -2);
    build();
    ASSERT_EQ(tiles->get_slice_count(), 2);
    kxWorldTileContainer::SliceList l;
    tiles->get_slices_at(kxPair(0, 2), l);  // floor row 2 and the platform's top row 2
    ASSERT_EQ(l.count, 2);
    EXPECT_EQ(l.items[0]->get_first_block_position().y, 0);
    EXPECT_EQ(l.items[1]->get_first_block_position().y, 4);
    int out[8];
    EXPECT_EQ(tiles->get_codes_at(kxPair(0, 2), out), 2);
    EXPECT_FALSE(tiles->has_slices_at(kxPair(1, 0)));
}

TEST_F(Tiles, EverySliceOfAColumnIsFinishedBeyondSixteenOpenOnes) {
    for (int i = 0; i < 20; ++i) add(0, i * 2, 0);  // a gap row between every two blocks
    build();
    ASSERT_EQ(tiles->get_slice_count(), 20);
    for (const kxWorldTileSlice& s : tiles->get_slice_pool()) {
        EXPECT_EQ(s.get_row_count(), 2);
        EXPECT_EQ(s.get_code(s.get_first_row()), 0);
    }
}

TEST_F(Tiles, ASliceTallerThanItsRowsKeepsItsIndexesInside) {
    // Steps down toward the front over 200 screen rows: rows beyond 128 are outside the slice.
    for (int i = 0; i < 100; ++i) add(0, i, i);
    build();
    ASSERT_EQ(tiles->get_slice_count(), 1);
    const kxWorldTileSlice& s = *tiles->get_slice_pool().begin();
    EXPECT_EQ(s.get_block_count(), 100);
    EXPECT_EQ(s.get_row_count(), 128);
    EXPECT_EQ(s.get_code(126), 0);
    EXPECT_EQ(s.get_code(128), -1);
    EXPECT_EQ(s.get_code(s.get_first_row() + 130), -1);
    kxSpriteData sprite;
    const std::string out = kxtest::capture_stdout([&] { tiles->set_sprite(kxPair(0, s.get_first_row() + 130), 0, &sprite); });
    EXPECT_EQ(out, "");  // no level there: nothing to set
}

TEST_F(Tiles, GridBoundsAnchorsAndClear) {
    EXPECT_EQ(tiles->get_grid_bounds().bottom_right.x, 1);
    const kxFixedVector3 a = tiles->get_tile_anchor_point(kxIntVector3(2, 3, 0), 0, 0);
    EXPECT_EQ(a.x, fx(96));
    EXPECT_EQ(a.y, fx(144));
    EXPECT_EQ(a.z, fx(0));
    add(2, 1, 0);
    build();
    EXPECT_EQ(tiles->get_grid_bounds().top_left.x, 2);
    EXPECT_EQ(tiles->get_bounds().top_left.x, fx(96));
    tiles->clear();
    const kxPairBox g = tiles->get_grid_bounds();
    EXPECT_EQ(g.top_left.x, 0);
    EXPECT_EQ(g.top_left.y, 0);
    EXPECT_EQ(g.bottom_right.x, 1);
    EXPECT_EQ(g.bottom_right.y, 1);
}

TEST_F(Tiles, MessagesOfTheQueriesWithoutBlocks) {
    build();
    kxIntVector3 p(7, 7, 7);
    EXPECT_EQ(kxtest::capture_stdout([&] { p = tiles->get_block_position(kxPair(3, 4), 0); }),
              "Error kxWorldTileContainer, no slices found with grid pos: (3, 4)\n");
    EXPECT_EQ(p.x, 0);
    kxFixedVector3 w;
    EXPECT_EQ(kxtest::capture_stdout([&] { w = tiles->get_world_position(pt(10, 20), 2); }),
              "ERROR WorldTileContainer: Can't find any blocks for (10.0, 20.0) with layer 2\n");
    EXPECT_EQ(w.x, fx(10));
    EXPECT_EQ(w.y, fx(20));
    EXPECT_EQ(w.z, fx(0));
    EXPECT_EQ(kxtest::capture_stdout([&] { tiles->get_wall_position(pt(10, 20), 0); }),
              "ERROR WorldTileContainer wall pos: Can't find any blocks for (10.0, 20.0) with layer 0\n");
}

TEST_F(Tiles, AViewPointOnACellCornerLooksAtTheFourCells) {
    add(0, 0, -1);  // only the cell up and to the left has a block, one level up
    build();
    // (48, 48) lies on the corner of cells (0, 0), (1, 0), (0, 1), (1, 1); only (0, 0) has a slice.
    const kxFixedVector3 w = tiles->get_world_position(pt(48, 0), 0);
    EXPECT_EQ(w.z, fx(-48));
    const std::string out = kxtest::capture_stdout([&] { tiles->get_world_position(pt(49, 0), 0); });
    EXPECT_NE(out.find("Can't find any blocks"), std::string::npos);
}

TEST_F(Tiles, SpritesGoToTheSliceOfTheLevel) {
    for (int y = 0; y < 3; ++y) add(0, y, 0);
    build();
    kxSpriteData sprite;
    tiles->set_sprite(kxPair(0, 1), 0, &sprite);
    tiles->set_sprite(kxPair(0, 1), 1, &sprite);  // no second level: nothing
    const kxWorldTileSlice* s = column(0)[0];
    EXPECT_EQ(s->get_row(1).sprite, &sprite);
    tiles->set_transparent(kxPair(0, 2), 0, 3, 1);
    EXPECT_EQ(s->get_row(2).group, 1);
    EXPECT_EQ(s->get_row(2).shape_code, 3);
}

TEST_F(Tiles, TheSampleStreet) {
    const std::string path = kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml";
    ASSERT_TRUE(load(path));
    build();
    EXPECT_EQ(tiles->get_slice_count(), 25);
    // the edge around the floor, two levels high: behind it, a row back, it reaches three rows up
    // on screen and joins each floor column's slice; in front it is a slice of its own on the
    // floor's last rows; its west and east columns are one slice each
    const kxPairBox g = tiles->get_grid_bounds();
    EXPECT_EQ(g.top_left.x, -1);
    EXPECT_EQ(g.top_left.y, -3);
    EXPECT_EQ(g.bottom_right.x, 10);
    EXPECT_EQ(g.bottom_right.y, 6);
    for (int x : {-1, 10}) {
        const auto edge = column(x);
        ASSERT_EQ(edge.size(), 1u) << x;
        EXPECT_EQ(edge[0]->get_first_row(), -3) << x;
        EXPECT_EQ(edge[0]->get_last_row(), 6) << x;
    }
    for (int x = 0; x < 10; ++x) {
        const auto slices = column(x);
        ASSERT_EQ(slices.size(), x == 5 || x == 7 || x == 8 ? 3u : 2u) << x;  // the crate, the low wall
        const kxWorldTileSlice* front = slices.back();
        EXPECT_TRUE(front->has_block_at(kxIntVector3(x, 6, -1))) << x;
        EXPECT_EQ(front->get_block_count(), 2) << x;
        EXPECT_EQ(front->get_first_row(), 4) << x;
        EXPECT_EQ(codes(front), (std::vector<int>{0, 1, 1})) << x;
        if (x == 5) continue;
        if (x == 7 || x == 8) {
            // the low wall on (x, 4) starts a slice of its own, as the crate does: the slice
            // behind ends on the floor's row 3
            EXPECT_EQ(codes(slices[0]), (std::vector<int>{0, 1, 1, 0, 0, 0, 0})) << x;
            EXPECT_TRUE(slices[1]->has_block_at(kxIntVector3(x, 4, -1))) << x;
            continue;
        }
        EXPECT_EQ(slices[0]->get_first_row(), -3);
        EXPECT_TRUE(slices[0]->has_block_at(kxIntVector3(x, -1, -2))) << x;
        EXPECT_EQ(codes(slices[0]), (std::vector<int>{0, 1, 1, 0, 0, 0, 0, 0, 0, 1})) << x;
        EXPECT_EQ(slices[0]->get_row(3).z, fx(0));
        EXPECT_EQ(slices[0]->get_row(9).z, fx(0));
    }
    const auto five = column(5);
    EXPECT_EQ(five[0]->get_block_count(), 3);  // the edge behind and the floor's cell behind the crate
    EXPECT_EQ(codes(five[0]), (std::vector<int>{0, 1, 1, 0}));
    const kxWorldTileSlice* crate = five[1];
    EXPECT_TRUE(crate->has_block_at(kxIntVector3(5, 1, -1)));
    EXPECT_FALSE(crate->has_block_at(kxIntVector3(5, 1, 0)));  // hidden under the crate
    EXPECT_FALSE(five[0]->has_block_at(kxIntVector3(5, 1, 0)));
    EXPECT_TRUE(crate->has_block_at(kxIntVector3(5, 2, 0)));
    EXPECT_EQ(codes(crate), (std::vector<int>{0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(crate->get_row(0).z, fx(-48));
    EXPECT_EQ(crate->get_row(1).z, fx(-48));
    EXPECT_EQ(crate->get_row(2).z, fx(0));

    kxWorldTileContainer::SliceList l;
    tiles->get_slices_at(kxPair(5, 0), l);
    ASSERT_EQ(l.count, 2);
    EXPECT_EQ(l.items[0], five[0]);
    tiles->get_slices_at(kxPair(5, 1), l);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l.items[0]->get_code(1), 1);

    const kxFixedVector3 a = tiles->get_world_position(pt(120, 168), 0);
    EXPECT_EQ(a.x, fx(120));
    EXPECT_EQ(a.y, fx(168));
    EXPECT_EQ(a.z, fx(0));
    const kxFixedVector3 b = tiles->get_world_position(pt(264, 24), 1);
    EXPECT_EQ(b.x, fx(264));
    EXPECT_EQ(b.y, fx(72));
    EXPECT_EQ(b.z, fx(-48));
    const kxIntVector3 top = tiles->get_block_position(kxPair(5, 0), 1);
    EXPECT_EQ(top.y, 1);
    EXPECT_EQ(top.z, -1);
}

TEST_F(Tiles, TheSampleShop) {
    ASSERT_TRUE(load(kxtest::source_dir() + "/Data/Maps/shop/shop_blocks.xml"));
    build();
    // a slice per floor column with the edge behind it, one per column of the edge in front,
    // and one per west and east column of the edge
    EXPECT_EQ(tiles->get_slice_count(), 14);
    for (const kxWorldTileSlice& s : tiles->get_slice_pool()) {
        const bool front = s.get_column() >= 0 && s.get_column() < 6 && s.has_block_at(kxIntVector3(s.get_column(), 5, -1));
        EXPECT_EQ(s.get_first_row(), front ? 3 : -3) << s.get_column();
        EXPECT_EQ(s.get_last_row(), 5) << s.get_column();
    }
}

TEST(TownTiles, EverySpriteOfTheTilesetIsInTheAtlas) {
    const std::string maps = kxtest::source_dir() + "/Data/Maps/";
    kxXmlDocument atlas, tileset;
    ASSERT_TRUE(atlas.read_file((maps + "town.xml").c_str()));
    ASSERT_TRUE(tileset.read_file((maps + "town_tiles.tsx").c_str()));
    std::vector<std::string> names;
    int town_art = 0;
    for (kxXmlNode n = atlas.get_root().get_child("sprite"); n.is_valid(); n = n.get_next("sprite")) {
        names.push_back(n.get_string("n"));
        if (names.back().rfind("template_tiles_", 0) != 0) ++town_art;  // the block editor's tiles follow
    }
    // the 26 ground tiles, the lamp, apple, bush, leaf, droplet, shadow, terminal, the plane, the
    // halo, the lamp's shadow, the mirror with its glass and the counter
    EXPECT_EQ(town_art, 39);
    int sprites = 0;
    for (kxXmlNode t = tileset.get_root().get_child("tile"); t.is_valid(); t = t.get_next("tile"))
        for (kxXmlNode p = t.get_child("properties").get_child("property"); p.is_valid(); p = p.get_next("property"))
            if (std::string(p.get_string("name")) == "sprite") {
                ++sprites;
                EXPECT_NE(std::find(names.begin(), names.end(), p.get_string("value")), names.end())
                    << p.get_string("value");
            }
    EXPECT_EQ(sprites, 26);
}

TEST_F(Tiles, BuildIsRepeatable) {
    ASSERT_TRUE(load(kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml"));
    build();
    std::vector<std::pair<int, int>> first;
    for (const kxWorldTileSlice& s : tiles->get_slice_pool()) first.emplace_back(s.get_column(), s.get_first_block_position().y);
    build();
    std::vector<std::pair<int, int>> second;
    for (const kxWorldTileSlice& s : tiles->get_slice_pool()) second.emplace_back(s.get_column(), s.get_first_block_position().y);
    EXPECT_EQ(first, second);
}

// The cache holds the map's data of every row (sprite, see-through shape, group) and each
// slice's groups; read back into slices built again from the same blocks it gives them all back.
TEST_F(Tiles, TheCacheFormRoundTripsOverRebuiltSlices) {
    ASSERT_TRUE(load(kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml"));
    kxSpriteDataContainer sprites;
    kxtest::capture_stdout([&] { sprites.load((kxtest::source_dir() + "/Data/Maps/town.xml").c_str()); });
    ASSERT_GT(sprites.get_count(), 3);
    build();
    tiles->set_sprite(kxPair(1, 2), 0, sprites.get_sprite_data("floor"));
    tiles->set_sprite(kxPair(5, 1), 0, sprites.get_sprite_data("crate_front"));
    tiles->set_sprite(kxPair(5, 0), 1, sprites.get_sprite_data("crate_top"));
    tiles->set_transparent(kxPair(5, 1), 0, 4, 2);
    tiles->set_transparent(kxPair(5, 2), 0, 1, 0);
    auto snapshot = [&] {
        std::vector<std::string> out;
        for (const kxWorldTileSlice& s : tiles->get_slice_pool()) {
            std::string line = std::to_string(s.get_column()) + ":";
            for (int i = 0; i < s.get_row_count(); ++i) {
                const kxWorldTileSlice::Row& r = s.get_row(i);
                line += " " + std::to_string(r.code) + "/" + std::to_string(r.z.value) + "/" +
                        (r.sprite ? r.sprite->get_name() : "-") + "/" + std::to_string(r.shape_code) + "/" +
                        std::to_string(r.group);
            }
            line += " groups";
            for (int g = 0; g < s.get_group_count(); ++g) line += " " + std::to_string(s.get_group(g));
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> before = snapshot();
    kxtest::TempDir dir;
    const std::string path = dir.file("tiles.bin");
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        tiles->serialize(sprites, file);
        ASSERT_TRUE(file.close());
    }
    build();  // the map's data is gone; the slices come back from the blocks
    EXPECT_NE(snapshot(), before);
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    const std::string out = kxtest::capture_stdout([&] { tiles->serialize(sprites, file); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(file.has_error());
    EXPECT_EQ(snapshot(), before);
    std::string all;
    for (const std::string& l : before) all += l + "\n";
    for (const char* part : {"/floor/", "/crate_front/4/2", "/crate_top/", "groups 2 0"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
}

// A cached row whose sprite the area's atlas no longer has is read back as no sprite: the
// atlas's stand-in, the whole atlas at 256 x 256, would lie over the cells around it.
TEST_F(Tiles, ACachedSpriteTheAtlasLacksIsReadAsNone) {
    ASSERT_TRUE(load(kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml"));
    kxSpriteDataContainer town, other;
    kxtest::TempDir dir;
    const std::string atlas = dir.file("other.xml");
    ASSERT_TRUE(kxtest::write_file(atlas, "<TextureAtlas imagePath=\"o.png\" width=\"64\" height=\"64\">"
                                          "<sprite n=\"floor\" x=\"0\" y=\"0\" w=\"48\" h=\"48\"/></TextureAtlas>"));
    kxtest::capture_stdout([&] {
        town.load((kxtest::source_dir() + "/Data/Maps/town.xml").c_str());
        other.load(atlas.c_str());
    });
    build();
    tiles->set_sprite(kxPair(1, 2), 0, town.get_sprite_data("floor"));
    tiles->set_sprite(kxPair(5, 1), 0, town.get_sprite_data("crate_front"));
    const std::string path = dir.file("tiles.bin");
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        tiles->serialize(town, file);
        ASSERT_TRUE(file.close());
    }
    build();
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    const std::string out = kxtest::capture_stdout([&] { tiles->serialize(other, file); });
    EXPECT_EQ(out, "Error kxSpriteDataContainer: Can't find sprite data: crate_front\n");
    EXPECT_FALSE(file.has_error());
    auto sprite_at = [&](int x, int y) {
        kxWorldTileContainer::SliceList l;
        tiles->get_slices_at(kxPair(x, y), l);
        const kxSpriteData* s = l.count > 0 ? l.items[0]->get_row(y - l.items[0]->get_first_row()).sprite : nullptr;
        return std::string(s ? s->get_name() : "");
    };
    EXPECT_EQ(sprite_at(1, 2), "floor");
    EXPECT_EQ(sprite_at(5, 1), "");
}


// The tile slices built over the block container, for the sample rooms and random block sets:
// its row ranges, slice orders and look-ups held to the whole-column scans, and the slices (in
// pool order, with their blocks in order and their rows) pinned to those built over a container
// that scanned whole columns.
TEST_F(Tiles, SlicesOverRowScansAreThoseOverWholeColumnScans) {
    auto slices_of = [](const kxWorldTileContainer& t) {
        std::string out;
        for (const kxWorldTileSlice& s : t.get_slice_pool()) {
            out += std::to_string(s.get_column()) + " " + std::to_string(s.get_first_row()) + ".." +
                   std::to_string(s.get_last_row()) + ":";
            for (int i = 0; i < s.get_block_count(); ++i) {
                const kxIntVector3& g = s.get_block(i)->get_grid_position();
                out += " " + std::to_string(g.y) + "," + std::to_string(g.z) + "/" + std::to_string(s.get_block(i)->get_shape_kind());
            }
            out += " rows";
            for (int i = 0; i < s.get_row_count(); ++i)
                out += " " + std::to_string(s.get_row(i).code) + "/" + std::to_string(s.get_row(i).z.value);
            out += "\n";
        }
        return out;
    };
    std::string digests;
    auto check = [&](const std::string& what) {
        build();
        EXPECT_GT(tiles->get_slice_count(), 0) << what;
        EXPECT_EQ(kxtest::column_scan_faults(*c), "") << what;
        digests += what + " " + kxtest::StateHash().add(slices_of(*tiles).c_str()).hex() + "\n";
    };
    for (const std::string& room : kxtest::sample_block_rooms()) {
        ASSERT_TRUE(kxtest::load_sample_blocks(*c, room)) << room;
        check(room);
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        c->set_tile_size(48);
        for (int i = 0; i < 400; ++i) {
            const kxIntVector3 p(pick(0, 5), pick(-2, 10), pick(-4, 0));
            const int kind = pick(0, BLOCK_SHAPE_KIND_COUNT - 1);
            c->add_block(p, kind);
        }
        check("seed " + std::to_string(seed));
    }
    EXPECT_EQ(digests,
              "street/street 4cfe3f26afe42207\n"
              "shop/shop 7220fa63c1966199\n"
              "pond/pond 3dc75c65321c626f\n"
              "workshop/workshop 54c69654955cc165\n"
              "seed 1 7410e742b088bc8a\n"
              "seed 2 aebf96d9d34e5393\n"
              "seed 3 a82f3ba4f96d243f\n"
              "seed 4 387ed9e2c1e070cb\n");
}

// A thing placed from one map point stands on the top its whole footprint rests on. On a 6 x 6
// floor at z 0 (a basin one level down in row 2, or a wall one level up in row 0), with one
// block more: a block beside the thing leaves it where it stood on the plain floor, even where
// that block's top now shows at the thing's point (in front of it, hiding its floor, or over a
// lower floor), and a wall picture stays on its wall's face, a cube in front of it too; a block
// under a thing, or a footprint over two heights, is the plain query's to place. Before, the
// query's levels counted the new block's top.
TEST_F(Tiles, AThingStandsOnTheTopItsWholeFootprintRestsOn) {
    enum Room { FLOOR, BASIN, WALL, SOUTH_WALL };
    // cubes over cells x0..x1 by y0..y1, levels 1 to up above the floor
    const auto platform = [](int x0, int x1, int y0, int y1, int up, std::vector<std::array<int, 3>> more = {}) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = -1; z >= -up; --z) more.push_back({x, y, z});
        return more;
    };
    // floating cubes whose tops all show at view y -48 to 0 in column 2, and from row 4 on in
    // column 1: twenty tops under one point on the columns' edge
    std::vector<std::array<int, 3>> stair;
    for (int k = 0; k < 20; ++k) {
        stair.push_back({2, k, -k - 1});
        if (k >= 4) stair.push_back({1, k, -k - 1});
    }
    const struct Case {
        const char* what;
        Room room;
        kxFixedVector2 point;
        kxFixedBox footprint;
        int level;
        bool wall;
        std::vector<std::array<int, 3>> blocks;  // cubes added
        bool plain_query;                        // the thing's cells changed: the query's answer
        kxFixedVector3 expected;
        std::vector<std::array<int, 3>> thin_cubes = {};
    } cases[] = {
        // a door's bottom-left corner on the edge between rows 2 and 3, the cube in row 3
        {"door, a cube in front", FLOOR, pt(48, 144), kxFixedBox(pt(0, -96), pt(48, 0)), 0, false, {{1, 3, -1}}, false, v3(48, 144, 0)},
        {"door, a cube left of it in front", FLOOR, pt(48, 144), kxFixedBox(pt(0, -96), pt(48, 0)), 0, false, {{0, 3, -1}}, false, v3(48, 144, 0)},
        {"door, a cube on its level above", FLOOR, pt(48, 144), kxFixedBox(pt(0, -96), pt(48, 0)), 1, false, {{1, 3, -1}}, false, v3(48, 144, 0)},
        // a small thing's centre in cell (1, 1): the cube in front hides its floor in the view
        {"centred, a cube in front", FLOOR, pt(72, 88), kxFixedBox(pt(-16, -8), pt(16, 8)), 0, false, {{1, 2, -1}}, false, v3(72, 88, 0)},
        {"centred, a cube behind", FLOOR, pt(72, 88), kxFixedBox(pt(-16, -8), pt(16, 8)), 0, false, {{1, 0, -1}}, false, v3(72, 88, 0)},
        // on level 1 the cube's top in front is the level's surface there: the thing stands on it
        {"centred, level 1, a cube in front", FLOOR, pt(72, 88), kxFixedBox(pt(-16, -8), pt(16, 8)), 1, false, {{1, 2, -1}}, false, v3(72, 136, -48)},
        // a platform one level up on rows 2 and 3, the floor behind it open: level 1 stands on its
        // top, on its back row, on its front row and on its front-left corner; level 0 on its back
        // row on the floor behind, which the platform's top hides
        {"platform's back row, level 1", FLOOR, pt(72, 72), kxFixedBox(pt(-8, -8), pt(8, 8)), 1, false, {{1, 2, -1}, {1, 3, -1}}, false, v3(72, 120, -48)},
        {"platform's back row, level 0", FLOOR, pt(72, 72), kxFixedBox(pt(-8, -8), pt(8, 8)), 0, false, {{1, 2, -1}, {1, 3, -1}}, false, v3(72, 72, 0)},
        {"platform's front row, level 1", FLOOR, pt(72, 120), kxFixedBox(pt(-8, -8), pt(8, 8)), 1, false, {{1, 2, -1}, {1, 3, -1}}, false, v3(72, 168, -48)},
        {"door on a platform's corner, level 1", FLOOR, pt(48, 144), kxFixedBox(pt(0, -24), pt(24, 0)), 1, false, {{1, 2, -1}, {1, 3, -1}}, false, v3(48, 192, -48)},
        // its front row hides the platform's own back row, no floor: level 0 stands on it too
        {"door on a platform's corner, level 0", FLOOR, pt(48, 144), kxFixedBox(pt(0, -24), pt(24, 0)), 0, false, {{1, 2, -1}, {1, 3, -1}}, false, v3(48, 192, -48)},
        // a beacon on the edge between two cells of a platform
        {"beacon between a platform's cells, level 1", FLOOR, pt(96, 72), kxFixedBox(), 1, false, {{1, 2, -1}, {2, 2, -1}}, false, v3(96, 120, -48)},
        // a platform two levels up in row 3: level 1 and beyond stand on it, level 0 on the floor
        // two rows behind
        {"high platform, level 1", FLOOR, pt(72, 72), kxFixedBox(pt(-8, -8), pt(8, 8)), 1, false, {{1, 3, -1}, {1, 3, -2}}, false, v3(72, 168, -96)},
        {"high platform, level 2", FLOOR, pt(72, 72), kxFixedBox(pt(-8, -8), pt(8, 8)), 2, false, {{1, 3, -1}, {1, 3, -2}}, false, v3(72, 168, -96)},
        {"high platform, level 0", FLOOR, pt(72, 72), kxFixedBox(pt(-8, -8), pt(8, 8)), 0, false, {{1, 3, -1}, {1, 3, -2}}, false, v3(72, 72, 0)},
        // a point on the last column's right edge stands on that column's floor
        {"on the last column's edge, a cube in front", FLOOR, pt(288, 144), kxFixedBox(pt(-48, -96), pt(0, 0)), 0, false, {{5, 3, -1}}, false, v3(288, 144, 0)},
        // in a basin one row deep (row 2, top z 48) level 1 is the ground in front of it, whose
        // top shows at the same place: a cube in front of that leaves the thing on it
        {"before a basin, a cube two rows in front", BASIN, pt(72, 168), kxFixedBox(pt(-8, -8), pt(8, 8)), 1, false, {{1, 4, -1}}, false, v3(72, 168, 0)},
        {"before a basin, level 0", BASIN, pt(72, 168), kxFixedBox(pt(-8, -8), pt(8, 8)), 0, false, {{1, 4, -1}}, false, v3(72, 120, 48)},
        // a beacon on the corner of cells (1, 1) to (2, 2) lies in cell (2, 2)
        {"beacon, a cube north-west", FLOOR, pt(96, 96), kxFixedBox(), 0, false, {{1, 1, -1}}, false, v3(96, 96, 0)},
        {"beacon, a cube south-west", FLOOR, pt(96, 96), kxFixedBox(), 0, false, {{1, 2, -1}}, false, v3(96, 96, 0)},
        {"beacon, a cube north-east", FLOOR, pt(96, 96), kxFixedBox(), 0, false, {{2, 1, -1}}, false, v3(96, 96, 0)},
        {"beacon, a cube in its cell", FLOOR, pt(96, 96), kxFixedBox(), 0, false, {{2, 2, -1}}, true, {}},
        {"centred, a cube under it", FLOOR, pt(72, 88), kxFixedBox(pt(-16, -8), pt(16, 8)), 0, false, {{1, 1, -1}}, true, {}},
        {"over two cells, a cube under one", FLOOR, pt(96, 88), kxFixedBox(pt(-16, -8), pt(16, 8)), 0, false, {{2, 1, -1}}, true, {}},
        // a picture on the wall's face (y 48, z -48 to 0): cubes beside it, on the wall, in front
        {"picture, a cube on the wall", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{2, 0, -2}}, false, v3(120, 48, -24)},
        {"picture, a cube up in front, level 0", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{2, 1, -2}}, false, v3(120, 48, -24)},
        // on level 1 the cube's face in front is the level's surface there
        {"picture, a cube up in front, level 1", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 1, true, {{2, 1, -2}}, false, v3(120, 96, -72)},
        {"picture, a cube two rows in front", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 1, true, {{2, 2, -2}}, false, v3(120, 48, -24)},
        {"picture on an edge, a cube up left", WALL, pt(96, 24), kxFixedBox(pt(0, 0), pt(32, 16)), 1, true, {{1, 1, -2}}, false, v3(96, 48, -24)},
        {"picture, a cube in front of it", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{2, 1, -1}}, false, v3(120, 48, -24)},
        // a picture on a platform's front face (y 144, z -48 to 0): the floor's faces behind it,
        // each with the next row's block against it, lie inside the floor
        {"picture on a platform's face, level 0", FLOOR, pt(120, 120), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{2, 2, -1}}, false, v3(120, 144, -24)},
        // the wall two high in column 2 only: a picture in its upper half over columns 2 and 3
        // lies on no face of the wall, but on the face of two cubes floating in front
        {"picture over a lower wall", WALL, pt(120, -24), kxFixedBox(pt(-16, 0), pt(40, 16)), 0, true, {{2, 0, -2}, {2, 1, -3}, {3, 1, -3}}, false, v3(120, 96, -120)},
        // on level 1 and up the level's own surface holds the thing where it holds all of it: an
        // L one level up before a wall two up, the floor behind its right cell open; the wall's
        // top shows at the same place and holds it too
        {"on an L's front row before a higher wall, level 1", SOUTH_WALL, pt(144, 168), kxFixedBox(pt(-24, -8), pt(24, 8)), 1, false, {{2, 3, -1}, {2, 4, -1}, {3, 4, -1}}, false, v3(144, 216, -48)},
        {"on an L's front row before a higher wall, level 2", SOUTH_WALL, pt(144, 168), kxFixedBox(pt(-24, -8), pt(24, 8)), 2, false, {{2, 3, -1}, {2, 4, -1}, {3, 4, -1}}, false, v3(144, 264, -96)},
        // a door's corner on the corner of four cells of a 3 x 3 platform two up, a crate one up
        // behind it whose top holds it too, hidden by the platform's
        {"door on a high platform before a crate, level 1", FLOOR, pt(144, 48), kxFixedBox(pt(0, -16), pt(16, 0)), 1, false, platform(2, 4, 2, 4, 2, {{3, 1, -1}}), false, v3(144, 144, -96)},
        {"door on a high platform before a crate, level 0", FLOOR, pt(144, 48), kxFixedBox(pt(0, -16), pt(16, 0)), 0, false, platform(2, 4, 2, 4, 2, {{3, 1, -1}}), false, v3(144, 48, 0)},
        // a picture reaching past the end of a platform's face: the floor's faces behind it lie
        // inside the ground, the platform standing on the row against them, and hold nothing;
        // the wall query decides
        {"picture past a platform face's left end", FLOOR, pt(60, 120), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{1, 2, -1}}, false, v3(60, 144, -24)},
        {"picture past a platform face's right end", FLOOR, pt(84, 120), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{1, 2, -1}}, false, v3(84, 144, -24)},
        // a cube set against a wall two high leaves the picture on the wall's lower face
        {"picture, a cube against a higher wall", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{1, 0, -2}, {2, 0, -2}, {3, 0, -2}, {2, 1, -1}}, false, v3(120, 48, -24)},
        {"picture, a cube against a higher wall, level 1", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 1, true, {{1, 0, -2}, {2, 0, -2}, {3, 0, -2}, {2, 1, -1}}, false, v3(120, 48, -24)},
        // a thin block on the floor before the wall is no whole block: the wall's face stays open
        // and is the first of the two that hold the picture, the other a cube's floating above
        // the thin one
        {"picture, a thin block before the wall", WALL, pt(120, 24), kxFixedBox(pt(-16, 0), pt(16, 16)), 0, true, {{2, 1, -2}}, false, v3(120, 48, -24), {{2, 1, -1}}},
        // level 0 takes the top furthest back of twenty, past the number kept
        {"beacon over twenty tops", FLOOR, pt(96, -24), kxFixedBox(), 0, false, stair, false, v3(96, 24, -48)},
    };
    for (const Case& k : cases) {
        c->clear();
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) {
                add(x, y, k.room == BASIN && y == 2 ? 1 : 0);
                if (k.room == WALL && y == 0) add(x, y, -1);
                if (k.room == SOUTH_WALL && y == 5) {
                    add(x, y, -1);
                    add(x, y, -2);
                }
            }
        for (const auto& b : k.blocks) add(b[0], b[1], b[2]);
        for (const auto& b : k.thin_cubes) add(b[0], b[1], b[2], "thin_cube");
        build();
        kxFixedVector3 expected = k.expected, got;
        if (k.plain_query) {
            kxtest::capture_stdout([&] {
                expected = k.wall ? tiles->get_wall_position(k.point, k.level) : tiles->get_world_position(k.point, k.level);
            });
        }
        const std::string out =
            kxtest::capture_stdout([&] { got = tiles->get_placed_position(k.point, k.level, k.footprint, k.wall); });
        EXPECT_EQ(got, expected) << k.what << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
        if (!k.plain_query) {
            EXPECT_EQ(out, "") << k.what;
        }
    }
}

// Settling an outline, a point on a cell's corner that can lie on the floor (where it was found)
// or on a cube's top there, with as many of the other points able to lie at each height and as
// many found at each: the tie keeps the height it was found at.
TEST_F(Tiles, AnOutlinePointTornBetweenTwoHeightsKeepsTheOneFound) {
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) add(x, y, 0);
    add(0, 2, -1);
    build();
    // the corner (48, 96) is on the floor's tops at z 0 and on the cube's at -48 (world y 144)
    const kxFixedVector2 points[3] = {pt(48, 96), pt(20, 20), pt(20, 110)};
    kxFixedVector3 found[3] = {v3(48, 96, 0), v3(20, 20, 0), v3(20, 158, -48)};
    tiles->settle_outline(points, found, 3);
    EXPECT_EQ(found[0], v3(48, 96, 0));
    EXPECT_EQ(found[1], v3(20, 20, 0));
    EXPECT_EQ(found[2], v3(20, 158, -48));
}

}  // namespace
