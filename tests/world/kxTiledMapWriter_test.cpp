/*
 * Drives the Tiled map writer end to end. Room turns collision blocks into a tile container, write
 * and update_map turn containers into .tmx files under a temporary folder, and the results are
 * read back as XML or through the game's map, area and room loaders. The Writer fixture sets up
 * the fake engine, 48-pixel block bases and four tileset files before any Room is built, because
 * the output depends on those shapes and on the tile counts. Update tests write a map, edit it as
 * a designer would, and check which gids, layers, objects and tileset references survive when the
 * blocks change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"
#include "world/kxTiledMapWriter.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldTileContainer.h"

namespace {

namespace fs = std::filesystem;

// Blocks and the tile container built from them.
struct Room {
    // Every Room built from the same bases shares the fixture's shapes; the tile size of 48
    // matches the tilewidth and tileheight of the written maps and the fixture tilesets.
    Room(kxCollisionBlockBases& bases) : blocks(new kxCollisionBlockContainer), tiles(new kxWorldTileContainer) {
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
    }
    void add(int x, int y, int z, const char* shape = "cube") { blocks->add_block_by_name(kxIntVector3(x, y, z), shape); }
    // Must run after the last add: ids reads only the codes of the most recent build.
    kxWorldTileContainer& build() {
        tiles->build(blocks.get(), nullptr, true, false);
        return *tiles;
    }
    // Returns the codes stored at a cell; ids[0] is what layer_0 holds and ids[1] what layer_1
    // holds, and an empty cell gives an empty vector. The buffer takes at most eight codes.
    std::vector<int> ids(int x, int y) const {
        int out[8];
        const int n = tiles->get_codes_at(kxPair(x, y), out);
        return std::vector<int>(out, out + n);
    }
    std::unique_ptr<kxCollisionBlockContainer> blocks;
    std::unique_ptr<kxWorldTileContainer> tiles;
};

// A floor row over x 2..4 (its front face is row 1) and a crate at (3, 1) one level up whose
// top shares row 0 with the floor.
void small_room(Room& r, int left = 2, const char* crate = "cube") {
    // With the default left of 2 the floor spans x 2..4, which the tests read as a map 3 wide with
    // topleft 2, 0.
    for (int x = left; x <= 4; ++x)
        r.add(x, 0, 0);
    r.add(3, 1, -1, crate);
}

// Gives one "element:name" entry per child in document order, with nothing after the colon for
// unnamed children, so a test can check the order of tilesets, layers and object groups.
std::vector<std::string> child_names(const kxXmlNode& map) {
    std::vector<std::string> out;
    for (kxXmlNode n = map.get_child(); n.is_valid(); n = n.get_next())
        out.push_back(std::string(n.get_name()) + ":" + (n.has_attribute("name") ? n.get_string("name") : ""));
    return out;
}

// Collects the gids of the tile children of every layer with that name, row by row. A layer whose
// data is encoded has no tile children and adds nothing.
std::vector<int> gids(const kxXmlNode& map, const char* layer) {
    std::vector<int> out;
    for (kxXmlNode l = map.get_child("layer"); l.is_valid(); l = l.get_next("layer"))
        if (strcmp(l.get_string("name"), layer) == 0)
            for (kxXmlNode t = l.get_child("data").get_child(); t.is_valid(); t = t.get_next()) out.push_back(t.get_int("gid"));
    return out;
}

// Returns the raw start tag, from "<element " up to and including its first '>', so a test can
// compare attribute order and formatting that parsing would hide. An absent element gives an empty
// string.
std::string attributes(const std::string& text, const std::string& element) {
    const size_t at = text.find("<" + element + " ");
    if (at == std::string::npos) return "";
    return text.substr(at, text.find('>', at) - at + 1);
}

class Writer : public testing::Test {
protected:
    // Maps/room holds the maps, so each map refers to the tilesets one folder up as ../name.tsx.
    // The tile counts 2304, 10, 0 and 5 give first gids 1, 2305, 2315 and 2315: each set starts
    // after the counts before it, and the empty basic_objects shares its first gid with props.
    void SetUp() override {
        engine.init();
        bases.create_bases(48);
        folders.set_base_folder(dir.path().c_str());
        fs::create_directories(dir.file("Maps/room"));
        const std::pair<const char*, int> sets[] = {{"template_tiles.tsx", 2304}, {"town.tsx", 10}, {"basic_objects.tsx", 0}, {"props.tsx", 5}};
        for (const auto& s : sets)
            kxtest::write_file(dir.file(std::string("Maps/") + s.first),
                               "<tileset name=\"x\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"" + std::to_string(s.second) + "\" columns=\"1\"/>");
    }
    bool write(kxWorldTileContainer& tiles, const std::string& path, std::string* out = nullptr) {
        bool ok = false;
        // Everything the writer prints is captured, so a test can require an exact error line or
        // none at all.
        const std::string text = kxtest::capture_stdout([&] { ok = writer.write_map(tiles, path.c_str(), sets, nullptr, 0); });
        if (out) *out = text;
        return ok;
    }

    // Same order as the files written in SetUp; this order decides the first gids.
    const char* sets[4] = {"template_tiles.tsx", "town.tsx", "basic_objects.tsx", "props.tsx"};
    kxtest::TempDir dir;
    kxFakeEngine engine;
    kxFolderControl folders;
    kxCollisionBlockBases bases;
    kxTiledMapWriter writer;
};

TEST_F(Writer, NewMapHasTheLayoutPropertiesAndTilesOfTheBlocks) {
    Room r(bases);
    small_room(r);
    const std::string path = dir.file("Maps/room/room.tmx");
    // The blocks span x 2..4 and rows 0..1, which gives width 3, height 2 and topleft 2, 0 below.
    ASSERT_TRUE(write(r.build(), path));
    // (3, 0) holds both the floor's top and the crate's top, so it is the cell that fills layer_1.
    ASSERT_EQ(r.ids(3, 0).size(), 2u);
    const std::string text = kxtest::read_file(path);
    EXPECT_EQ(attributes(text, "map"),
              "<map version=\"1.0\" tiledversion=\"1.0.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
              "tilewidth=\"48\" tileheight=\"48\" width=\"3\" height=\"2\" nextobjectid=\"1\">");

    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(path.c_str()));
    kxXmlNode map = doc.get_root("map");
    std::vector<std::string> props;
    for (kxXmlNode p = map.get_child("properties").get_child(); p.is_valid(); p = p.get_next())
        props.push_back(std::string(p.get_string("name")) + "=" + p.get_string("value"));
    EXPECT_EQ(props, (std::vector<std::string>{"scripts=room_scripts.hpp", "blocks=room_blocks.xml", "topleft=2, 0",
                                               "left_border=0", "right_border=0", "up_border=0", "down_border=0",
                                               "bg_color=0, 0, 0", "lighting=0", "enter_script=0"}));
    // Each level gets a tile layer, a transparent layer and an object group, in that order, after
    // the properties and the four tilesets.
    EXPECT_EQ(child_names(map), (std::vector<std::string>{"properties:", "tileset:", "tileset:", "tileset:", "tileset:",
                                                          "layer:layer_0", "layer:transparent_0", "objectgroup:object_0",
                                                          "layer:layer_1", "layer:transparent_1", "objectgroup:object_1"}));
    // Every tileset has its first gid, counted over the tile counts before it.
    std::vector<std::string> tilesets;
    for (kxXmlNode t = map.get_child("tileset"); t.is_valid(); t = t.get_next("tileset"))
        tilesets.push_back(std::string(t.get_string("firstgid")) + " " + t.get_string("source"));
    EXPECT_EQ(tilesets, (std::vector<std::string>{"1 ../template_tiles.tsx", "2305 ../town.tsx", "2315 ../basic_objects.tsx",
                                                  "2315 ../props.tsx"}));

    // Row by row; a cell with one id pads level 1 with 0.
    const std::vector<int> l0 = gids(map, "layer_0"), l1 = gids(map, "layer_1");
    ASSERT_EQ(l0.size(), 6u);
    ASSERT_EQ(l1.size(), 6u);
    EXPECT_EQ(gids(map, "transparent_0"), std::vector<int>(6, 0));
    EXPECT_EQ(gids(map, "transparent_1"), std::vector<int>(6, 0));
    for (int y = 0; y <= 1; ++y)
        for (int x = 2; x <= 4; ++x) {
            const std::vector<int> ids = r.ids(x, y);
            // Cells run row by row: (3, 1) is 1 * 3 + 3 - 2 = 4.
            const size_t i = static_cast<size_t>(y * 3 + x - 2);
            ASSERT_FALSE(ids.empty());
            // The template tiles start at gid 1, so each id is written as id + 1.
            EXPECT_EQ(l0[i], ids[0] + 1) << x << "," << y;
            EXPECT_EQ(l1[i], ids.size() > 1 ? ids[1] + 1 : 0) << x << "," << y;
        }
}

TEST_F(Writer, AnUnreadableTilesetWritesNothing) {
    Room r(bases);
    small_room(r);
    const std::string path = dir.file("Maps/room/room.tmx");
    // A file already at the path, which the failed write must leave as it was.
    kxtest::write_file(path, "designer's map");
    fs::remove(dir.file("Maps/town.tsx"));
    std::string out;
    EXPECT_FALSE(write(r.build(), path, &out));
    // The tileset path is built from the map's folder, hence room/../town.tsx.
    EXPECT_EQ(out, "Error kxTiledMapWriter: can't read tileset " + dir.file("Maps/room/../town.tsx") + " for its tile count\n");
    EXPECT_EQ(kxtest::read_file(path), "designer's map");
}

TEST_F(Writer, UpdateAfterTheBlocksGrewLeftKeepsUnchangedLevelsAndMovesObjects) {
    Room before(bases), after(bases);
    small_room(before);
    // After the edit the floor starts one column further left, at column 1, and the crate is a
    // slope.
    small_room(after, 1, "slope_left");  // the crate's level changes its picture
    const std::string path = dir.file("Maps/room/room.tmx");
    ASSERT_TRUE(write(before.build(), path));
    after.build();
    // Only level 1 of (3, 0) differs; its level 0 stays the same, and that decides what the update
    // keeps there.
    ASSERT_NE(after.ids(3, 0), before.ids(3, 0));
    ASSERT_EQ(after.ids(3, 0)[0], before.ids(3, 0)[0]);

    // The designer repaints two cells, puts (3, 0) in a see-through group on both levels, adds
    // an object, and the first tileset starts at 11.
    {
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(path.c_str()));
        kxXmlNode map = doc.get_root("map");
        // With the first tileset at 11, the template gids start at 11, so new ids below are
        // written as id + 11.
        map.get_child("tileset").set_int("firstgid", 11);
        for (kxXmlNode l = map.get_child("layer"); l.is_valid(); l = l.get_next("layer")) {
            const std::string name = l.get_string("name");
            int i = 0;
            for (kxXmlNode t = l.get_child("data").get_child(); t.is_valid(); t = t.get_next(), ++i) {
                if (name == "layer_0" && (i == 1 || i == 4)) t.set_int("gid", 900 + i);  // cells (3, 0) and (3, 1)
                if (name == "transparent_0" && i == 1) t.set_int("gid", 950);
                if (name == "transparent_1" && i == 1) t.set_int("gid", 951);
            }
        }
        kxXmlNode o = map.get_child("objectgroup").add_child("object");
        o.set_int("x", 10);
        o.set_int("y", 20);
        ASSERT_TRUE(doc.write_file(path.c_str()));
    }
    // The new tiles come first, then the tiles the map was written from; the last argument names
    // the template tileset.
    ASSERT_TRUE(writer.update_map(*after.tiles, *before.tiles, path.c_str(), "template_tiles.tsx"));

    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(path.c_str()));
    kxXmlNode map = doc.get_root("map");
    // The map now covers columns 1..4, giving width 4 and a top-left cell of 1, 0.
    EXPECT_EQ(map.get_int("width"), 4);
    EXPECT_EQ(map.get_int("height"), 2);
    std::string topleft;
    for (kxXmlNode p = map.get_child("properties").get_child(); p.is_valid(); p = p.get_next())
        if (strcmp(p.get_string("name"), "topleft") == 0) topleft = p.get_string("value");
    EXPECT_EQ(topleft, "1, 0");
    EXPECT_EQ(child_names(map), (std::vector<std::string>{"properties:", "tileset:", "tileset:", "tileset:", "tileset:",
                                                          "layer:layer_0", "layer:transparent_0", "objectgroup:object_0",
                                                          "layer:layer_1", "layer:transparent_1", "objectgroup:object_1"}));
    kxXmlNode o = map.get_child("objectgroup").get_child("object");
    // The map grew by one 48-pixel column on the left, so the object moves from x 10 to 58 to stay
    // over the same cell; y is unchanged.
    EXPECT_EQ(o.get_int("x"), 58);
    EXPECT_EQ(o.get_int("y"), 20);

    const std::vector<int> l0 = gids(map, "layer_0"), l1 = gids(map, "layer_1");
    // In the 4-wide grid, (3, 0) is index 2 and (3, 1) is index 6.
    ASSERT_EQ(l0.size(), 8u);
    EXPECT_EQ(l0[2], 901);  // (3, 0): level 0 unchanged, the repaint survives
    EXPECT_EQ(l0[6], 904);  // (3, 1)
    EXPECT_EQ(l0[0], after.ids(1, 0)[0] + 11);  // a new column: new id + first gid
    const std::vector<int> n = after.ids(3, 0);
    EXPECT_EQ(l1[2], n[1] + 11);  // the changed level takes its new id
    // (4, 0) holds only the floor's top, so its level 1 is empty.
    EXPECT_EQ(l1[3], 0);
    // the see-through cell stays on the unchanged level; the changed level's goes with its tile
    const std::vector<int> t0 = gids(map, "transparent_0"), t1 = gids(map, "transparent_1");
    ASSERT_EQ(t0.size(), 8u);
    EXPECT_EQ(t0[2], 950);
    EXPECT_EQ(t1[2], 0);
    // Only the kept 950 is non-zero, one of the eight cells of transparent_0.
    EXPECT_EQ(std::count(t0.begin(), t0.end(), 0), 7);
}

TEST_F(Writer, UpdateRefusesUnreadableMapsAndReadsNoGidOutsideTheOldGrid) {
    Room r(bases);
    small_room(r);
    r.build();
    const std::string missing = dir.file("Maps/room/none.tmx");
    const std::string bad = dir.file("Maps/room/bad.tmx");
    kxtest::write_file(bad, "<tileset/>");
    // A map that cannot be read is not created.
    std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(writer.update_map(*r.tiles, *r.tiles, missing.c_str(), "template_tiles.tsx")); });
    EXPECT_EQ(out, "ERROR xml: Can't read file: " + missing + "|\n");
    EXPECT_FALSE(fs::exists(missing));
    // A file whose root is not a map is refused and left untouched.
    out = kxtest::capture_stdout([&] { EXPECT_FALSE(writer.update_map(*r.tiles, *r.tiles, bad.c_str(), "template_tiles.tsx")); });
    EXPECT_EQ(out, "Error kxTiledMapWriter: no map in " + bad + ", left as it was\n");
    EXPECT_EQ(kxtest::read_file(bad), "<tileset/>");

    // An edited size of 1 x 1 and a topleft far away: only (0, 0) of the old grid is read.
    const std::string path = dir.file("Maps/room/room.tmx");
    ASSERT_TRUE(write(*r.tiles, path));
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(path.c_str()));
    // The stated size shrinks to 1 x 1, but the file still holds six tiles, and only the first
    // lies inside the stated grid.
    doc.get_root("map").set_int("width", 1);
    doc.get_root("map").set_int("height", 1);
    ASSERT_TRUE(doc.write_file(path.c_str()));
    // The old and new tiles are the same, so each cell comes out as its id plus one, whether it
    // was kept from the old grid or written afresh.
    ASSERT_TRUE(writer.update_map(*r.tiles, *r.tiles, path.c_str(), "template_tiles.tsx"));
    ASSERT_TRUE(doc.read_file(path.c_str()));
    const std::vector<int> l0 = gids(doc.get_root("map"), "layer_0");
    ASSERT_EQ(l0.size(), 6u);
    // Index i is column 2 + i % 3 and row i / 3 of the blocks, so i = 4 is (3, 1).
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(l0[i], r.ids(2 + static_cast<int>(i % 3), static_cast<int>(i / 3))[0] + 1) << i;
}

// A map drawn in Tiled lists its own tilesets only: the template tiles join them after the last
// gid they take, the designer's gids stay, and every new id (the crate's top, a slope when the
// map was drawn) becomes a template gid.
TEST_F(Writer, UpdateAddsTheTemplateTilesAfterTheMapsOwnTilesets) {
    Room r(bases), drawn(bases);
    small_room(r);
    r.build();
    small_room(drawn, 2, "slope_left");
    drawn.build();
    // The drawn map's crate is a slope, so in the update level 1 of (3, 0) changes to the cube's
    // id.
    ASSERT_NE(drawn.ids(3, 0)[1], r.ids(3, 0)[1]);
    // The template's first gid is one past the last gid of the map's own tilesets. In the first
    // case town.tsx has 10 tiles from gid 1, ending at 10, so 11. In the second the embedded set
    // has 7 tiles from 3, ending at 9, and basic_objects from 1 has none, so 10. With no tileset
    // the first gid is 1.
    const struct {
        const char* tilesets;
        int template_gid;
    } cases[] = {
        {"<tileset firstgid=\"1\" source=\"../town.tsx\"/>", 11},
        {"<tileset firstgid=\"3\" name=\"own\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"7\" columns=\"7\"/>"
         "<tileset firstgid=\"1\" source=\"../basic_objects.tsx\"/>",
         10},
        {"", 1},
    };
    const std::string path = dir.file("Maps/room/room.tmx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilesets);
        ASSERT_TRUE(kxtest::write_file(path, std::string("<map width=\"3\" height=\"2\" tilewidth=\"48\" tileheight=\"48\">") +
                                                 "<properties><property name=\"topleft\" value=\"2, 0\"/></properties>" +
                                                 c.tilesets + "<layer name=\"layer_0\" width=\"3\" height=\"2\"><data>" +
                                                 "<tile gid=\"5\"/><tile gid=\"5\"/><tile gid=\"5\"/><tile gid=\"6\"/>"
                                                 "<tile gid=\"6\"/><tile gid=\"6\"/></data></layer></map>"));
        // r is the new state and drawn is the old state the map came from.
        ASSERT_TRUE(writer.update_map(*r.tiles, *drawn.tiles, path.c_str(), "template_tiles.tsx"));
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(path.c_str()));
        kxXmlNode last;
        // The template tileset is added after the map's own, so it is the last one listed.
        for (kxXmlNode t = doc.get_root("map").get_child("tileset"); t.is_valid(); t = t.get_next("tileset")) last = t;
        EXPECT_STREQ(last.get_string("source"), "../template_tiles.tsx");
        EXPECT_EQ(last.get_int("firstgid"), c.template_gid);
        // level 0 is the same in the old and the new tiles: the designer's gids stay
        EXPECT_EQ(gids(doc.get_root("map"), "layer_0"), (std::vector<int>{5, 5, 5, 6, 6, 6}));
        const std::vector<int> l1 = gids(doc.get_root("map"), "layer_1");
        ASSERT_EQ(l1.size(), 6u);
        // (3, 0) is index 1 in the 3-wide grid.
        EXPECT_EQ(l1[1], r.ids(3, 0)[1] + c.template_gid);
        kxTiledMap map;
        // Loading prints nothing and resolves the new gid to a tile, so the added tileset
        // reference can be used.
        EXPECT_EQ(kxtest::capture_stdout([&] { map.load(path.c_str()); }), "");
        EXPECT_NE(map.get_tile(l1[1]), nullptr);
    }
}

// A map drawn in Tiled with fewer tile layers than the blocks have levels: a level that did not
// change stays as the map drew it, with no tile, and a level that changed takes its template
// tile. Without a "topleft" the old tiles lie where the game put them, on the old blocks' top
// left, also after the blocks grew to the left.
TEST_F(Writer, UpdateKeepsWhatAMapWithoutALevelsLayerDrew) {
    // The first three cases keep the floor at columns 2..4 and differ only in the crate or the
    // topleft; the last grows the floor to column 1 and has no topleft.
    const struct {
        int left;           // the floor's first column after the edit
        const char* crate;  // the crate's shape after the edit
        const char* topleft;
    } cases[] = {{2, "cube", "2, 0"}, {2, "slope_left", "2, 0"}, {2, "cube", nullptr}, {1, "cube", nullptr}};
    Room before(bases);
    small_room(before);
    before.build();
    const std::string path = dir.file("Maps/room/room.tmx");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.crate) + " from column " + std::to_string(c.left) + (c.topleft ? "" : " without topleft"));
        Room after(bases);
        small_room(after, c.left, c.crate);
        after.build();
        const std::string properties =
            c.topleft ? std::string("<properties><property name=\"topleft\" value=\"") + c.topleft + "\"/></properties>" : "";
        // The drawn map has only layer_0 and town.tsx, with gids 1..6 row by row; town's 10 tiles
        // put the template gids at 11.
        ASSERT_TRUE(kxtest::write_file(path, "<map width=\"3\" height=\"2\" tilewidth=\"48\" tileheight=\"48\">" + properties +
                                                 "<tileset firstgid=\"1\" source=\"../town.tsx\"/>"
                                                 "<layer name=\"layer_0\" width=\"3\" height=\"2\"><data><tile gid=\"1\"/>"
                                                 "<tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"5\"/>"
                                                 "<tile gid=\"6\"/></data></layer></map>"));
        ASSERT_TRUE(writer.update_map(*after.tiles, *before.tiles, path.c_str(), "template_tiles.tsx"));
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(path.c_str()));
        const std::vector<int> l0 = gids(doc.get_root("map"), "layer_0"), l1 = gids(doc.get_root("map"), "layer_1");
        // Width of the new blocks: 3 from column 2, 4 from column 1.
        const int w = 5 - c.left;
        ASSERT_EQ(l0.size(), static_cast<size_t>(2 * w));
        ASSERT_EQ(l1.size(), l0.size());
        // the designer's tiles of columns 2..4 on level 0, where they were drawn
        for (int y = 0; y < 2; ++y)
            for (int x = 2; x <= 4; ++x) {
                // Without a topleft the old grid still starts at the old blocks' column 2. So with
                // left 1 each drawn tile moves one index right; for example, (2, 0) becomes index
                // 1.
                EXPECT_EQ(l0[static_cast<size_t>(y * w + x - c.left)], 1 + y * 3 + x - 2) << x << ", " << y;
            }
        if (c.left < 2) {
            // Column 1 is new and takes its template tile, id + 11.
            EXPECT_EQ(l0[0], after.ids(1, 0)[0] + 11);
        }
        // the crate's level 1 (its top at (3, 0), its front at (3, 1)): no tile while its block
        // stays, its template tile once it changed
        int template_tiles = 0;
        for (int y = 0; y < 2; ++y)
            for (int x = c.left; x <= 4; ++x) {
                const std::vector<int> n = after.ids(x, y), o = before.ids(x, y);
                // Level 1 is 0 where the new cell has a single code or where its old and new
                // level-1 codes match; otherwise it is the new id + 11.
                const int expected = n.size() < 2 ? 0 : o.size() >= 2 && o[1] == n[1] ? 0 : n[1] + 11;
                EXPECT_EQ(l1[static_cast<size_t>(y * w + x - c.left)], expected) << x << ", " << y;
                template_tiles += expected != 0;
            }
        // Only the slope crate changes a level-1 code, so only that case writes template tiles.
        EXPECT_EQ(template_tiles > 0, strcmp(c.crate, "cube") != 0);
    }
}

// The template tiles are listed while a tile of the map is one of them, and only then: an
// update that draws none adds no reference and needs no template tileset; one after which no
// tile uses them drops the reference; a designer's tile or tile object among them, or a layer
// the writer cannot read, keeps it.
TEST_F(Writer, TheTemplateTilesAreListedOnlyWhileATileUsesThem) {
    Room r(bases);
    small_room(r);
    r.build();
    // No template tileset file exists, so any case that had to read it could not finish silently.
    fs::remove(dir.file("Maps/template_tiles.tsx"));
    const std::string town = "<tileset firstgid=\"1\" source=\"../town.tsx\"/>";
    const std::string templates = "<tileset firstgid=\"11\" source=\"../template_tiles.tsx\"/>";
    const std::string props = "<tileset firstgid=\"2500\" source=\"../props.tsx\"/>";
    // town.tsx's 10 tiles put the template gids at 11, and props at 2500 lies past them. gid 12
    // falls in the template range, and 2147483660 is 12 once Tiled's high flip bit is cleared.
    const struct {
        const char* what;
        std::string tilesets;
        std::string more;  // after the tile layers
        bool listed;       // afterwards
    } cases[] = {
        {"drawn in Tiled", town, "", false},
        {"listed, unused", town + templates, "", false},
        {"listed before another tileset, which a tile uses", town + templates + props,
         "<layer name=\"decor\" width=\"3\" height=\"2\"><data><tile gid=\"2500\"/></data></layer>", false},
        {"a designer's tile", town + templates,
         "<layer name=\"decor\" width=\"3\" height=\"2\"><data><tile gid=\"0\"/><tile gid=\"12\"/></data></layer>", true},
        {"a flipped tile object", town + templates,
         "<objectgroup name=\"object_0\"><object id=\"1\" gid=\"2147483660\" x=\"0\" y=\"0\"/></objectgroup>", true},
        {"an encoded layer", town + templates,
         "<layer name=\"decor\" width=\"3\" height=\"2\"><data encoding=\"csv\">0,0,0,0,0,0</data></layer>", true},
    };
    const std::string path = dir.file("Maps/room/room.tmx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kxtest::write_file(
            path, "<map width=\"3\" height=\"2\" tilewidth=\"48\" tileheight=\"48\"><properties><property "
                  "name=\"topleft\" value=\"2, 0\"/></properties>" +
                      c.tilesets +
                      "<layer name=\"layer_0\" width=\"3\" height=\"2\"><data><tile gid=\"5\"/><tile gid=\"5\"/>"
                      "<tile gid=\"5\"/><tile gid=\"6\"/><tile gid=\"6\"/><tile gid=\"6\"/></data></layer>"
                      "<layer name=\"layer_1\" width=\"3\" height=\"2\"><data><tile gid=\"0\"/><tile gid=\"7\"/>"
                      "<tile gid=\"0\"/><tile gid=\"0\"/><tile gid=\"7\"/><tile gid=\"0\"/></data></layer>" +
                      c.more + "</map>"));
        std::string out;
        // The old and new tiles are identical, so no cell changes and the designer's gids stay.
        out = kxtest::capture_stdout([&] { EXPECT_TRUE(writer.update_map(*r.tiles, *r.tiles, path.c_str(), "template_tiles.tsx")); });
        EXPECT_EQ(out, "");
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(path.c_str()));
        std::vector<std::string> sources;
        for (kxXmlNode t = doc.get_root("map").get_child("tileset"); t.is_valid(); t = t.get_next("tileset"))
            sources.push_back(t.get_string("source"));
        // The template reference is dropped or kept per case, while the map's own first tileset
        // stays first.
        EXPECT_EQ(std::count(sources.begin(), sources.end(), "../template_tiles.tsx"), c.listed ? 1 : 0);
        EXPECT_EQ(sources.front(), "../town.tsx");
        EXPECT_EQ(gids(doc.get_root("map"), "layer_0"), (std::vector<int>{5, 5, 5, 6, 6, 6}));
        EXPECT_EQ(gids(doc.get_root("map"), "layer_1"), (std::vector<int>{0, 7, 0, 0, 7, 0}));
    }
}

// A map named without a folder lies in the current one: its tilesets are counted from the folder
// above it, not from the root, both for a new map and for an update.
TEST_F(Writer, AMapGivenByItsBareNameCountsTheTilesetsBesideIt) {
    Room r(bases);
    small_room(r);
    r.build();
    const fs::path was = fs::current_path();
    // The map is named relative to this folder, so its tilesets must resolve one folder up, just
    // as with a full path.
    fs::current_path(dir.file("Maps/room"));
    std::string out;
    const bool wrote = write(*r.tiles, "room.tmx", &out);
    bool updated = false;
    out += kxtest::capture_stdout([&] { updated = writer.update_map(*r.tiles, *r.tiles, "room.tmx", "template_tiles.tsx"); });
    // Restored before any check, so a failing expectation cannot leave the process in the map
    // folder.
    fs::current_path(was);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(updated);
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(dir.file("Maps/room/room.tmx").c_str()));
    std::vector<int> first_gids;
    for (kxXmlNode t = doc.get_root("map").get_child("tileset"); t.is_valid(); t = t.get_next("tileset"))
        first_gids.push_back(t.get_int("firstgid"));
    // These are the same first gids as for a map written by full path, so the tile counts were
    // read from the files in Maps.
    EXPECT_EQ(first_gids, (std::vector<int>{1, 2305, 2315, 2315}));
}

// Template tiles too few for the ids: one line, and nothing is written, new map or update.
TEST_F(Writer, IdsPastTheTemplateTilesWriteNothing) {
    Room r(bases);
    small_room(r);
    r.build();
    // The highest code the blocks use across their 3 x 2 cells.
    int largest = 0;
    for (int y = 0; y <= 1; ++y)
        for (int x = 2; x <= 4; ++x)
            for (int id : r.ids(x, y)) largest = std::max(largest, id);
    ASSERT_GT(largest, 0);
    // one tile short
    const std::string count = std::to_string(largest);
    kxtest::write_file(dir.file("Maps/template_tiles.tsx"),
                       "<tileset name=\"x\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"" + count + "\" columns=\"1\"/>");
    const std::string path = dir.file("Maps/room/room.tmx");
    const std::string line = "Error kxTiledMapWriter: tile id " + count + " lies beyond the " + count + " tiles of " +
                             dir.file("Maps/template_tiles.tsx") + "; " + path + " is not written\n";
    std::string out;
    EXPECT_FALSE(write(*r.tiles, path, &out));
    EXPECT_EQ(out, line);
    // The failing check happens before any file is created.
    EXPECT_FALSE(fs::exists(path));

    // an update whose every id is new (drawn for no blocks)
    const std::string map = "<map width=\"3\" height=\"2\"><tileset firstgid=\"1\" source=\"../template_tiles.tsx\"/></map>";
    kxtest::write_file(path, map);
    Room none(bases);
    // Built without blocks, so the update treats every code of r as changed, and each one needs a
    // template tile.
    none.build();
    out = kxtest::capture_stdout([&] { EXPECT_FALSE(writer.update_map(*r.tiles, *none.tiles, path.c_str(), "template_tiles.tsx")); });
    EXPECT_EQ(out, line);
    // The existing map is left byte for byte.
    EXPECT_EQ(kxtest::read_file(path), map);
}

TEST_F(Writer, TheSampleStreetRoundTripsThroughTheReader) {
    Room r(bases);
    kxXmlDocument blocks;
    // The block data comes from the source tree, so the round trip runs on the shipped sample.
    const std::string source = kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml";
    ASSERT_TRUE(blocks.read_file(source.c_str()));
    ASSERT_TRUE(r.blocks->load_xml(blocks.get_root(), source.c_str()));
    r.build();
    fs::create_directories(dir.file("Maps/street"));
    const std::string path = dir.file("Maps/street/street.tmx");
    ASSERT_TRUE(write(*r.tiles, path));

    kxTiledMap map;
    EXPECT_EQ(kxtest::capture_stdout([&] { map.load(path.c_str()); }), "");
    // the edge around the floor, two levels high, adds a column on each side and three rows on
    // top (behind the floor it stands a row back); in front it ends on the floor's front row
    EXPECT_EQ(map.get_map_size().x, 12);
    EXPECT_EQ(map.get_map_size().y, 10);
    // Topleft -1, -3 links map cell (x, y) to block cell (x - 1, y - 3), which is how the loop
    // below reads it.
    EXPECT_STREQ(map.get_property("topleft")->value.get_chars(), "-1, -3");
    EXPECT_EQ(map.get_tileset_count(), 4);
    ASSERT_NE(map.get_layer("layer_0"), nullptr);
    ASSERT_NE(map.get_layer("layer_1"), nullptr);
    ASSERT_NE(map.get_layer("transparent_1"), nullptr);
    // No cell has a third code, so no layer_2 is written.
    EXPECT_EQ(map.get_layer("layer_2"), nullptr);
    EXPECT_EQ(r.ids(5, 0).size(), 2u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            int levels = 0;
            for (const char* name : {"layer_0", "layer_1"})
                if (map.get_layer(name)->get_gid(x, y) != 0) ++levels;
            const std::vector<int> ids = r.ids(x - 1, y - 3);
            EXPECT_EQ(static_cast<size_t>(levels), ids.size()) << x << "," << y;
            if (!ids.empty()) {
                // Each fixture tileset file carries the name x; every filled cell's layer_0 gid
                // must belong to the tileset that lookup finds.
                EXPECT_EQ(map.get_tileset_for_gid(map.get_layer("layer_0")->get_gid(x, y)), map.get_tileset("x"));
            }
        }

    // a room of an area loads from the written map, its block and script files beside it
    for (const char* file : {"street_blocks.xml", "street_scripts.hpp"})
        fs::copy_file(kxtest::source_dir() + "/Data/Maps/street/" + file, dir.file(std::string("Maps/street/") + file));
    std::unique_ptr<kxWorldDatabase> database(new kxWorldDatabase());
    kxtest::capture_stdout([&] { database->load_xml(); });  // no world.xml here: the default shapes
    kxRecordingWorld world(database.get());
    // One room, with id 1 and name street, whose map lies under the area's Maps folder.
    std::unique_ptr<kxWorldAreaData> data(new kxWorldAreaData());
    data->path = "Maps";
    data->rooms[0].id_name.id = 1;
    data->rooms[0].id_name.name = "street";
    data->rooms[0].file = "street/street.tmx";
    data->room_count = 1;
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    kxtest::capture_stdout([&] { area->load_xml(data.get()); });  // no texture or atlas here
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&world);
    // Loading the room from the written map prints nothing; its codes must then equal the blocks'
    // codes over the map's whole span, -1..10 by -3..6.
    EXPECT_EQ(kxtest::capture_stdout([&] { area->load_room(1, room.get()); }), "");
    EXPECT_EQ(room->get_id(), 1);
    EXPECT_GT(room->get_scripts().get_count(), 0);
    for (int y = -3; y < 7; ++y)
        for (int x = -1; x < 11; ++x) {
            int codes[8];
            const int n = room->get_tiles().get_codes_at(kxPair(x, y), codes);
            EXPECT_EQ(std::vector<int>(codes, codes + n), r.ids(x, y)) << x << "," << y;
        }
}

TEST_F(Writer, ASheetWithIdenticalHalvesGivesOneSprite) {
    kxImage* sheet = engine.new_image();
    // Two 48-pixel tiles side by side, both filled red.
    sheet->create(96, 48, 4);
    const unsigned char red[4] = {200, 10, 10, 255};
    sheet->fill(red);
    // Transparent pixels of different colours are the same pixel.
    const unsigned char clear_a[4] = {255, 0, 0, 0}, clear_b[4] = {0, 0, 255, 0};
    sheet->set_pixel(clear_a, 3, 3);
    // (51, 3) is (3, 3) of the second tile, so the two halves differ only in the colour of one
    // transparent pixel.
    sheet->set_pixel(clear_b, 51, 3);
    fs::create_directories(dir.file("Sheets/props"));
    ASSERT_EQ(sheet->save_png(dir.file("Sheets/props.png").c_str()), 0);
    sheet->release();
    kxtest::write_file(dir.file("Sheets/props/notes.txt"), "keep");
    // An old tile image that the clearing must remove, beside a text file that it must keep.
    kxtest::write_file(dir.file("Sheets/props/props_7.png"), "old tile");

    const std::string folder = dir.file("Sheets");
    bool ok = false;
    const std::string out = kxtest::capture_stdout(
        [&] { ok = writer.write_tileset_from_image(folder.c_str(), "props.png", "props.tsx", 48); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "Clearing contents in folder " + folder + "/props/\n");
    EXPECT_TRUE(fs::exists(dir.file("Sheets/props/notes.txt")));
    EXPECT_FALSE(fs::exists(dir.file("Sheets/props/props_7.png")));
    // The halves count as identical, so only props_0 is written.
    EXPECT_TRUE(fs::exists(dir.file("Sheets/props/props_0.png")));
    EXPECT_FALSE(fs::exists(dir.file("Sheets/props/props_1.png")));

    kxTiledMap map;
    const std::string tsx = dir.file("Sheets/props.tsx");
    const std::string text = kxtest::read_file(tsx);
    // tilecount stays 2, one per sheet tile, while both tiles name the same sprite.
    EXPECT_EQ(attributes(text, "tileset"), "<tileset name=\"props\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"2\" columns=\"2\">");
    // the image file itself, which the game's tileset check finds beside the tileset
    EXPECT_EQ(attributes(text, "image"), "<image source=\"props.png\" width=\"96\" height=\"48\"/>");
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(tsx.c_str()));
    std::vector<std::string> sprites;
    for (kxXmlNode t = doc.get_root().get_child("tile"); t.is_valid(); t = t.get_next("tile"))
        sprites.push_back(std::string(t.get_string("id")) + " " + t.get_child("properties").get_child("property").get_string("value"));
    EXPECT_EQ(sprites, (std::vector<std::string>{"0 props_0", "1 props_0"}));

    kxImage* tile = engine.new_image();
    tile->load(dir.file("Sheets/props/props_0.png").c_str());
    ASSERT_TRUE(tile->is_created());
    unsigned char px[4];
    ASSERT_TRUE(tile->get_pixel(px, 3, 3));
    // The transparent pixel is stored as all zeros, whatever colour it had.
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{0, 0, 0, 0}));
    ASSERT_TRUE(tile->get_pixel(px, 4, 3));
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{200, 10, 10, 255}));
    tile->release();
}

TEST_F(Writer, SheetNamesThatPointOutsideOrAtNothingAreRefused) {
    const std::string folder = dir.file("Sheets");
    fs::create_directories(folder);
    kxtest::write_file(folder + "/keep.png", "x");
    const struct {
        const char* image;
        const char* tileset;
        int size;
    } cases[] = {{"", "a.tsx", 48}, {"a.png", "", 48}, {"../../a.png", "a.tsx", 48}, {"a.png", "../../a.tsx", 48}, {"a.png", "a.tsx", 0}};
    for (const auto& c : cases) {
        bool ok = true;
        const std::string out = kxtest::capture_stdout(
            [&] { ok = writer.write_tileset_from_image(folder.c_str(), c.image, c.tileset, c.size); });
        EXPECT_FALSE(ok) << c.image << " " << c.tileset;
        // Each refusal prints exactly one line.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // A refused call clears nothing in the folder.
    EXPECT_TRUE(fs::exists(folder + "/keep.png"));
}

TEST_F(Writer, EmptyTilesetAndTileImageHelpers) {
    const std::string path = dir.file("Maps/basic_objects.tsx");
    ASSERT_TRUE(writer.write_empty_tileset(path.c_str()));
    // The empty tileset still has a 1 x 1 tile size and takes its name from its file, without the
    // extension.
    EXPECT_EQ(attributes(kxtest::read_file(path), "tileset"),
              "<tileset name=\"basic_objects\" tilewidth=\"1\" tileheight=\"1\" tilecount=\"0\" columns=\"0\"/>");

    kxTileImage a, b, empty;
    // 2 x 2 pixels of 4 bytes each make 16 bytes.
    a.width = b.width = 2;
    a.height = b.height = 2;
    a.pixels.assign(16, 7);
    b.pixels = a.pixels;
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(empty.equals(kxTileImage()));
    // Changes one byte of the last pixel.
    b.pixels[15] = 8;
    EXPECT_FALSE(a.equals(b));
    // Three of the four pixels still match, a ratio of 0.75, which meets a threshold of 0.75 and
    // falls short of 0.76.
    EXPECT_TRUE(a.is_similar(b, 0.75f));
    EXPECT_FALSE(a.is_similar(b, 0.76f));
    // Two images with no pixels are equal, yet never similar, even at a threshold of 0.
    EXPECT_FALSE(empty.is_similar(kxTileImage(), 0.0f));
    // Zeroes the pixels of a that match b: the first three pixels, bytes 0..11. The differing last
    // pixel keeps its 7.
    a.clear_equal_pixels(b);
    EXPECT_EQ(std::vector<unsigned char>(a.pixels.begin(), a.pixels.begin() + 12), std::vector<unsigned char>(12, 0));
    EXPECT_EQ(a.pixels[15], 7);
    // Step 1 of 4 gives 85, a third of 255; reversed it gives 170, which is 255 - 85; step 0 of 1
    // gives 0.
    EXPECT_EQ(kxTiledMapWriter::get_ramp_value(1, 4, false), 85);
    EXPECT_EQ(kxTiledMapWriter::get_ramp_value(1, 4, true), 170);
    EXPECT_EQ(kxTiledMapWriter::get_ramp_value(0, 1, false), 0);
}

}  // namespace
