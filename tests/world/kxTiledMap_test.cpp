/*
 * Tests for kxTiledMap, which reads Tiled-style map XML into tile layers, tilesets, object groups,
 * image layers and properties, and prints one error line for each problem it finds. Each test
 * loads text or files and then checks the readers the map exposes. Where a test compares printed
 * output, that output is captured from stdout and matched exactly, so the wording of an error line
 * is part of what is tested. The last test builds random layers and works out the expected cells
 * on its own, walking the same nodes with kxXmlDocument.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"

namespace {

// Reads a map from text; returns what it printed.
std::string load(kxTiledMap& map, const std::string& text, const char* path = "maps/room.tmx") {
    // The path reaches the loader only for error lines, which name it. With the default, messages
    // read "of maps/room.tmx".
    return kxtest::capture_stdout([&] { map.load_text(text.data(), text.size(), path); });
}

// Every test map is 4 x 3 tiles of 48 x 24, so get_map_size().x is 4 and get_tile_size().y is 24.
// A layer's own width and height are separate and set inside the body.
std::string map_text(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<map width=\"4\" height=\"3\" tilewidth=\"48\" tileheight=\"24\">\n" + body + "</map>\n";
}

}  // namespace

// Gid 0 and a tile with no gid both give no cell. The third child has index 2 in a 2-wide layer,
// so it lands at x = 2 % 2 = 0, y = 2 / 2 = 1.
TEST(TiledMap, LayerCellsComeFromNonZeroGidsRowByRow) {
    kxTiledMap map;
    // An empty string means the load printed no error line.
    EXPECT_EQ(load(map, map_text("<layer name=\"layer_0\" width=\"2\" height=\"2\"><data>"
                                 "<tile gid=\"0\"/><tile/><tile gid=\"3\"/></data></layer>")),
              "");
    EXPECT_EQ(map.get_map_size().x, 4);
    EXPECT_EQ(map.get_tile_size().y, 24);
    kxTiledLayer* layer = map.get_layer("layer_0");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->get_cell_count(), 1);
    // next_cell takes the cursor by reference, advances it and returns nullptr once the cells run
    // out.
    int i = 0;
    kxTiledCell* cell = layer->next_cell(i);
    EXPECT_EQ(cell->x, 0);
    EXPECT_EQ(cell->y, 1);
    EXPECT_EQ(cell->gid, 3);
    EXPECT_EQ(layer->next_cell(i), nullptr);
    // get_gid answers by position, and a position with no cell reads 0.
    EXPECT_EQ(layer->get_gid(0, 1), 3);
    EXPECT_EQ(layer->get_gid(1, 1), 0);
    EXPECT_EQ(map.get_layer("layer_1"), nullptr);
}

// A gid is matched to the last tileset in file order whose first gid is at or below it, then
// indexed by gid minus that first gid.
TEST(TiledMap, GidsFindTheLastTilesetStartingAtOrBelowThem) {
    kxTiledMap map;
    load(map, map_text("<tileset firstgid=\"1\" name=\"a\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"100\" columns=\"10\"/>"
                       "<tileset firstgid=\"101\" name=\"b\" tilecount=\"5\" columns=\"5\"/>"
                       "<tileset name=\"c\" tilecount=\"2\" columns=\"2\"/>"));
    kxTiledSet* a = map.get_tileset("a");
    kxTiledSet* b = map.get_tileset("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(map.get_tileset("c")->get_first_gid(), 1);  // no firstgid reads 1
    EXPECT_EQ(a->get_tile_size().x, 48);
    // "c" comes last in the file with first gid 1, so it takes every gid: the others are shadowed
    EXPECT_EQ(map.get_tileset_for_gid(100), map.get_tileset("c"));
    EXPECT_EQ(map.get_tileset_for_gid(101), map.get_tileset("c"));
    // Gid 2 in "c" (first gid 1) is index 1. Gid 3 is index 2, past c's tilecount of 2, so it
    // finds no tile.
    EXPECT_EQ(map.get_tile(2), map.get_tileset("c")->get_tile_at(1));
    EXPECT_EQ(map.get_tile(3), nullptr);
    EXPECT_EQ(map.get_tile(101), nullptr);
    // 105 - 101 = 4, the last of b's five tiles.
    EXPECT_EQ(b->get_tile(105), b->get_tile_at(4));
    EXPECT_EQ(a->get_tile(100)->get_id(), 99);

    kxTiledMap two;
    load(two, map_text("<tileset firstgid=\"1\" name=\"a\" tilecount=\"100\" columns=\"10\"/>"
                       "<tileset firstgid=\"101\" name=\"b\" tilecount=\"5\" columns=\"5\"/>"));
    // With no later set shadowing them, gid 100 is index 99 of "a" and gid 101 is index 0 of "b".
    EXPECT_EQ(two.get_tile(100)->get_id(), 99);
    EXPECT_EQ(two.get_tile(101)->get_id(), 0);
    // No tileset starts at or below gid 0, so gid 0 has no tileset.
    EXPECT_EQ(two.get_tileset_for_gid(0), nullptr);
    int i = 0;
    EXPECT_EQ(two.next_tileset(i), two.get_tileset("a"));
    EXPECT_EQ(two.next_tileset(i), two.get_tileset("b"));
    EXPECT_EQ(two.next_tileset(i), nullptr);
}

// A tileset with columns 0 is a collection whose tiles are named by id. Here tilecount says 3, but
// ids 0, 3 and 7 are given.
TEST(TiledMap, TilesetsReadTilePropertiesImagesAndCollections) {
    kxTiledMap map;
    load(map, map_text("<tileset firstgid=\"1\" name=\"objects\" spacing=\"2\" margin=\"1\" columns=\"0\" tilecount=\"3\">"
                       "<tile id=\"0\"><properties><property name=\"type\" value=\"static\"/><property name=\"sub\" value=\"4\"/>"
                       "<property name=\"c\" value=\"\"/><property name=\"d\" value=\"\"/><property name=\"e\" value=\"\"/></properties>"
                       "<image source=\"tree.png\" width=\"32\" height=\"64\"/></tile>"
                       "<tile id=\"3\"/><tile id=\"7\"><properties><property name=\"type\" value=\"npc\"/></properties></tile>"
                       "</tileset>"));
    kxTiledSet* set = map.get_tileset("objects");
    ASSERT_NE(set, nullptr);
    // Largest id 7 plus one gives 8.
    EXPECT_EQ(set->get_tile_count(), 8);  // a collection grows to its largest id
    EXPECT_EQ(set->get_spacing(), 2);
    // Gid 1 is id 0 here, because the first gid is 1.
    kxTiledTile* tree = set->get_tile(1);
    EXPECT_EQ(tree->get_property_count(), 4);  // the fifth is dropped
    EXPECT_EQ(tree->get_property("sub")->get_int(), 4);
    // Only the first four properties of a tile are kept, so "e" cannot be found.
    EXPECT_EQ(tree->get_property("e"), nullptr);
    EXPECT_EQ(tree->get_image().source, "tree.png");
    EXPECT_EQ(tree->get_image().height, 64);
    // Id 1 was never described in the file, yet it exists with an empty image.
    EXPECT_EQ(set->get_tile(2)->get_image().source, "");
    int i = 0;
    // Only tiles that have properties are visited, in id order. Id 3 has none and is skipped.
    EXPECT_EQ(set->next_tile_with_properties(i), tree);
    EXPECT_EQ(set->next_tile_with_properties(i)->get_id(), 7);
    EXPECT_EQ(set->next_tile_with_properties(i), nullptr);

    kxTiledMap empty_collection;
    load(empty_collection, map_text("<tileset name=\"e\" columns=\"0\"/>"));
    // A collection with no tile children still reports one tile.
    EXPECT_EQ(empty_collection.get_tileset("e")->get_tile_count(), 1);
}

// Object gids keep their flip bits as flags. Bit 31 is the horizontal flip and bit 30 the vertical
// one.
TEST(TiledMap, ObjectsReadGidsPointsAndProperties) {
    kxTiledMap map;
    load(map, map_text("<objectgroup name=\"objects\">"
                       "<object id=\"1\" gid=\"2147483653\" x=\"10.7\" y=\"20\" width=\"48\" height=\"48\"/>"
                       "<object id=\"2\" gid=\"0x40000002\"/><object id=\"3\" gid=\"010\"/>"
                       "<object id=\"4\" x=\"100\" y=\"50\"><polygon points=\"0,0 32,0 32,16 0,16\"/></object>"
                       "<object id=\"5\"><polyline points=\"1,2 3,4 5\"/><polygon points=\"9,9\"/>"
                       "<properties><property name=\"wait_0\" value=\"1, 90, left\"/><property name=\"x\" value=\"y\"/></properties></object>"
                       "<object id=\"6\" gid=\"536870913\"/>"
                       "</objectgroup>"));
    kxTiledObjectGroup* group = map.get_object_group("objects");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->get_object_count(), 6);
    kxTiledObject* o = group->get_object(1);
    // 2147483653 is bit 31 plus 5, which gives gid 5 flipped horizontally.
    EXPECT_EQ(o->gid, 5);
    EXPECT_TRUE(o->flipped_horizontally);
    EXPECT_FALSE(o->flipped_vertically);
    EXPECT_EQ(o->x, 10);  // a fraction is cut
    bool has_points = true;
    EXPECT_EQ(o->get_size(has_points).x, 48);
    EXPECT_FALSE(has_points);
    // With no points the size is width x height, so the bottom edge is y 20 plus height 48, which
    // is 68.
    EXPECT_EQ(o->get_bottom_left().y, 68);
    // A hex gid is accepted: 0x40000002 is bit 30 plus 2.
    EXPECT_EQ(group->get_object(2)->gid, 2);
    EXPECT_TRUE(group->get_object(2)->flipped_vertically);
    EXPECT_EQ(group->get_object(3)->gid, 8);  // a leading 0 is octal
    EXPECT_EQ(group->get_object(6)->gid, 1);  // bit 29 is dropped

    // A polygon's size comes from its points, and its bottom-left is the object position plus that
    // size: 50 + 16 = 66.
    kxTiledObject* polygon = group->get_object(4);
    ASSERT_EQ(polygon->point_count, 4);
    EXPECT_EQ(polygon->points[2].x, 32);
    EXPECT_EQ(polygon->points[2].y, 16);
    EXPECT_EQ(polygon->get_size(has_points).y, 16);
    EXPECT_TRUE(has_points);
    EXPECT_EQ(polygon->get_bottom_left().x, 100);
    EXPECT_EQ(polygon->get_bottom_left().y, 66);

    // The later one-point polygon does not override it.
    kxTiledObject* line = group->get_object(5);  // the polyline replaces the polygon
    ASSERT_EQ(line->point_count, 3);
    EXPECT_EQ(line->points[2].x, 5);
    EXPECT_EQ(line->points[2].y, 0);  // five numbers get a sixth 0
    EXPECT_EQ(line->get_property("wait_0")->value, "1, 90, left");
    EXPECT_EQ(line->get_property("missing"), nullptr);
    // get_object looks up by the object's id attribute, and an id that does not exist gives
    // nullptr.
    EXPECT_EQ(group->get_object(99), nullptr);
}

// read_points keeps the first 128 pairs in order and drops the other 172 without error.
TEST(TiledMap, ObjectPointsStopAt128) {
    std::string points;
    for (int i = 0; i < 300; ++i) points += std::to_string(i) + "," + std::to_string(i) + " ";
    kxTiledObject o;
    o.read_points(points.c_str());
    EXPECT_EQ(o.point_count, 128);
    EXPECT_EQ(o.points[127].x, 127);
}

// Tile layers, object groups and image layers draw order numbers from one counter in file order.
// Tilesets and map properties take no number.
TEST(TiledMap, LayersGroupsAndImageLayersShareOneOrder) {
    kxTiledMap map;
    load(map, map_text("<tileset name=\"t\"/><layer name=\"a\" width=\"1\" height=\"1\"/><objectgroup name=\"g\"/>"
                       "<properties/><layer name=\"b\" width=\"1\" height=\"1\"/>"
                       "<imagelayer name=\"sky\" offsetx=\"5\" offsety=\"-3\"><image source=\"sky.png\" width=\"640\"/>"
                       "<properties><property name=\"p\" value=\"1\"/></properties></imagelayer>"));
    EXPECT_EQ(map.get_layer("a")->order, 0);
    EXPECT_EQ(map.get_object_group("g")->order, 1);
    EXPECT_EQ(map.get_layer("b")->order, 2);
    kxTiledImageLayer* sky = map.get_image_layer("sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->order, 3);
    // Offsets keep their sign.
    EXPECT_EQ(sky->offset_y, -3);
    EXPECT_EQ(sky->image.width, 640);
    EXPECT_EQ(sky->get_property("p")->get_int(), 1);
    int i = 0;
    // next_layer walks only tile layers, so the object group and image layer between them are not
    // returned.
    EXPECT_EQ(map.next_layer(i)->get_name(), std::string("a"));
    EXPECT_EQ(map.next_layer(i)->get_name(), std::string("b"));
    EXPECT_EQ(map.next_layer(i), nullptr);
    i = 0;
    EXPECT_EQ(map.next_image_layer(i), sky);
    i = 0;
    EXPECT_NE(map.next_object_group(i), nullptr);
}

// A map holds at most 64 properties. The 65th is dropped, and one line is printed for it.
TEST(TiledMap, The65thMapPropertyIsDroppedWithALine) {
    std::string props = "<properties>";
    for (int i = 0; i < 65; ++i) props += "<property name=\"p" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
    props += "</properties>";
    kxTiledMap map;
    EXPECT_EQ(load(map, map_text(props)), "Error kxTiledMap: no room for property\n");
    EXPECT_EQ(map.get_property_count(), 64);
    // The first 64 are kept in file order, so p63 survives and iteration starts at p0.
    EXPECT_EQ(map.get_property("p63")->get_int(), 63);
    EXPECT_EQ(map.get_property("p64"), nullptr);
    int i = 0;
    EXPECT_EQ(map.next_property(i)->name, "p0");
}

// Each conversion parses the text on request. get_int reads a leading sign and digits and stops at
// the first other character. A leading blank gives 0. get_bool differs from get_int: "12abc" and
// "+7" have int values but read false, and "TRUE" in capitals reads false.
TEST(TiledProperty, ValuesConvertOnRequest) {
    struct Case {
        const char* value;
        bool as_bool;
        int as_int;
    } cases[] = {
        {"true", true, 0}, {"yes", true, 0}, {"on", true, 0}, {"1", true, 1}, {"-3", true, -3},
        {"TRUE", false, 0}, {"0", false, 0}, {"no", false, 0}, {"12abc", false, 12}, {"", false, 0},
        {"+7", false, 7}, {" 4", false, 0},
    };
    for (const Case& c : cases) {
        kxTiledProperty p;
        p.set("k", c.value);
        EXPECT_EQ(p.get_bool(), c.as_bool) << c.value;
        EXPECT_EQ(p.get_int(), c.as_int) << c.value;
    }

    // A color reads up to four numbers split at any other character: "0.5" gives 0 and 5. Missing
    // parts are 0, alpha defaults to 255, and a fifth number is ignored.
    struct ColorCase {
        const char* value;
        kxColor color;
    } colors[] = {
        {"0, 0, 0", kxColor(0, 0, 0, 255)},
        {"(255,128,0)", kxColor(255, 128, 0, 255)},
        {"0.5", kxColor(0, 5, 0, 255)},
        {"1 2 3 4 5", kxColor(1, 2, 3, 4)},
        {"", kxColor(0, 0, 0, 255)},
    };
    for (const ColorCase& c : colors) {
        kxTiledProperty p;
        p.set("bg_color", c.value);
        EXPECT_EQ(p.get_color(), c.color) << c.value;
    }

    kxTiledProperty times;
    // Brackets and a dot split numbers as well, so this text gives 2, 3, 4, 5.
    times.set("time", "2, 3.(4) 5");
    kxTiledIntList list;
    times.get_int_list(list);
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list.values[3], 5);
    std::string many;
    for (int i = 0; i < 40; ++i) many += std::to_string(i) + ",";
    times.set("time", many.c_str());
    times.get_int_list(list);
    // A list holds at most 32 values, so 40 numbers give 32.
    EXPECT_EQ(list.count, 32);
}

// The rooms draw tiles unflipped: a layer's flipped tiles (any of the gid's top three bits) are
// left out with one line for the layer, a tile object's diagonal flip with one for the map.
TEST(TiledMap, FlippedTilesAreLeftOutWithALine) {
    // Of the layer's four gids, the first three each carry one of bits 31, 30 and 29 over gid 2.
    // All three are counted in one line, and only gid 3 stays.
    kxTiledMap map;
    std::string out = load(map, map_text("<tileset firstgid=\"1\" name=\"t\" tilecount=\"4\" columns=\"2\"/>"
                                         "<layer name=\"l\" width=\"4\" height=\"1\"><data><tile gid=\"2147483650\"/>"
                                         "<tile gid=\"1073741826\"/><tile gid=\"536870914\"/><tile gid=\"3\"/></data></layer>"
                                         "<objectgroup name=\"o\"><object id=\"1\" gid=\"0x20000001\"/>"
                                         "<object id=\"2\" gid=\"0x80000001\"/></objectgroup>"));
    EXPECT_EQ(out,
              "Error kxTiledMap: layer l of maps/room.tmx has 3 flipped tiles; tiles are not flipped, they are left out\n"
              "Error kxTiledMap: 1 tile objects of maps/room.tmx are flipped diagonally; that is not supported, they keep "
              "their other flips\n");
    kxTiledLayer* layer = map.get_layer("l");
    ASSERT_EQ(layer->get_cell_count(), 1);
    int i = 0;
    EXPECT_EQ(layer->next_cell(i)->gid, 3);
    kxTiledObjectGroup* group = map.get_object_group("o");
    // Object 1 has only bit 29 set. It is counted in the map's line, and its gid becomes 1.
    EXPECT_EQ(group->get_object(1)->gid, 1);
    // A horizontal flip on an object is kept and prints nothing.
    EXPECT_TRUE(group->get_object(2)->flipped_horizontally);
}

// A tileset's image that is not beside it costs one line; the tileset is read all the same.
TEST(TiledMap, ATilesetImageThatIsMissingCostsALine) {
    // Image paths resolve from the folder of the file that holds the tileset. Each tileset prints
    // one line naming how many of its images are missing and the first of them.
    kxtest::TempDir dir;
    kxtest::write_file(dir.file("here.png"), "png");
    kxtest::write_file(dir.file("set.tsx"), "<tileset name=\"s\" tilecount=\"2\" columns=\"2\"><image source=\"gone.png\"/></tileset>");
    kxtest::write_file(dir.file("m.tmx"), "<map><tileset firstgid=\"1\" source=\"set.tsx\"/>"
                                          "<tileset firstgid=\"3\" name=\"c\" tilecount=\"2\" columns=\"0\">"
                                          "<tile id=\"0\"><image source=\"here.png\"/></tile><tile id=\"1\"><image source=\"x/gone.png\"/></tile>"
                                          "</tileset></map>");
    kxTiledMap map;
    // In the collection "c", here.png exists and x/gone.png does not, so the count is 1.
    EXPECT_EQ(kxtest::capture_stdout([&] { map.load(dir.file("m.tmx").c_str()); }),
              "Error kxTiledSet: tileset s of " + dir.file("set.tsx") + " misses 1 image(s), the first " + dir.file("gone.png") +
                  "\nError kxTiledSet: tileset c of " + dir.file("m.tmx") + " misses 1 image(s), the first " +
                  dir.file("x/gone.png") + "\n");
    // A missing image does not stop the tileset from loading.
    EXPECT_EQ(map.get_tileset_count(), 2);
    EXPECT_EQ(map.get_tileset("s")->get_tile_count(), 2);
}

// A tileset's source resolves from the map's folder, and "." and ".." steps are followed. The
// firstgid given in the map applies to the external set.
TEST(TiledMap, ExternalTilesetsAreReadBesideTheMap) {
    kxtest::TempDir dir;
    std::filesystem::create_directories(dir.file("maps/room"));
    std::filesystem::create_directories(dir.file("maps/sets"));
    kxtest::write_file(dir.file("maps/sets/town.tsx"),
                       "<tileset name=\"town\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"4\" columns=\"2\">"
                       "<image source=\"town.png\" width=\"96\" height=\"96\"/>"
                       "<tile id=\"2\"><properties><property name=\"type\" value=\"static\"/></properties></tile></tileset>");
    const std::string map_path = dir.file("maps/room/room.tmx");
    kxtest::write_file(map_path, map_text("<tileset firstgid=\"7\" source=\"../sets/./town.tsx\"/>"
                                          "<tileset firstgid=\"20\" source=\"missing.tsx\"/>"));
    kxTiledMap map;
    const std::string out = kxtest::capture_stdout([&] { map.load(map_path.c_str()); });
    // the XML reader names the file too; ours is the last line
    const std::string line = "ERROR: can't tileset doc with name: " + dir.file("maps/room/missing.tsx") + "\n";
    ASSERT_GE(out.size(), line.size());
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
    kxTiledSet* town = map.get_tileset("town");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->get_first_gid(), 7);
    EXPECT_EQ(town->image.source, "town.png");
    // Gid 9 minus first gid 7 is index 2, the town tile whose properties say "static".
    EXPECT_EQ(map.get_tile(9)->get_property("type")->value, "static");
    EXPECT_EQ(map.get_tile(20), nullptr);  // the missing set has no tiles

    // A map file that cannot be read leaves the map empty, with no layers and no properties.
    kxTiledMap none;
    const std::string missing = dir.file("nothing.tmx");
    const std::string printed = kxtest::capture_stdout([&] { none.load(missing.c_str()); });
    EXPECT_NE(printed.find("Can't read tiled file: " + missing + "\n"), std::string::npos);
    EXPECT_EQ(none.get_layer_count(), 0);
    EXPECT_EQ(none.get_property("bg_color"), nullptr);
}

// A map named without a folder lies in the current one, and so do the files it names: its
// external tileset is read and its tilesets' images are looked for there, not at the root.
TEST(TiledMap, AMapGivenByItsBareNameFindsItsFilesInTheCurrentFolder) {
    kxtest::TempDir dir;
    kxtest::write_file(dir.file("side.png"), "png");
    kxtest::write_file(dir.file("ext.tsx"),
                       "<tileset name=\"ext\" tilecount=\"2\" columns=\"2\"><image source=\"side.png\"/></tileset>");
    kxtest::write_file(dir.file("map.tmx"), map_text("<tileset firstgid=\"1\" source=\"ext.tsx\"/>"
                                                     "<tileset firstgid=\"3\" name=\"in\" tilecount=\"1\" columns=\"1\">"
                                                     "<image source=\"side.png\"/></tileset>"
                                                     "<tileset firstgid=\"4\" name=\"gone\" tilecount=\"1\" columns=\"1\">"
                                                     "<image source=\"gone.png\"/></tileset>"));
    // The working folder is restored before any assertion, so a failing ASSERT cannot leave later
    // tests running in the temporary folder.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    kxTiledMap map;
    const std::string out = kxtest::capture_stdout([&] { map.load("map.tmx"); });
    std::filesystem::current_path(was);
    // The message names the map and image as given, with no folder in front. The ext set and the
    // tileset "in" both find side.png in the current folder and print nothing.
    EXPECT_EQ(out, "Error kxTiledSet: tileset gone of map.tmx misses 1 image(s), the first gone.png\n");
    ASSERT_NE(map.get_tileset("ext"), nullptr);
    EXPECT_EQ(map.get_tileset("ext")->get_tile_count(), 2);
    EXPECT_NE(map.get_tile(2), nullptr);
}

// Each bad body prints exactly its line(s). A rejected layer keeps no cells, and a rejected
// tileset leaves gid 1 with no tile.
TEST(TiledMap, BadMapsCostOneLineAndNoCells) {
    struct Case {
        const char* body;
        const char* line;
        bool has_tiles = false;
    } cases[] = {
        {"<layer name=\"l\" width=\"0\" height=\"5\"><data><tile gid=\"1\"/></data></layer>",
         "Error kxTiledMap: layer l of maps/room.tmx has the size 0 x 5\n"},
        {"<layer name=\"l\" width=\"100000\" height=\"100000\"><data><tile gid=\"1\"/></data></layer>",
         "Error kxTiledMap: layer l of maps/room.tmx has the size 100000 x 100000\n"},
        {"<layer name=\"l\" width=\"-2\" height=\"-2\"><data><tile gid=\"1\"/></data></layer>",
         "Error kxTiledMap: layer l of maps/room.tmx has the size -2 x -2\n"},
        {"<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,3,4</data></layer>",
         "Error kxTiledMap: layer l of maps/room.tmx is not in the XML encoding\n"},
        {"<tileset name=\"t\" tilecount=\"-5\" columns=\"2\"/>", "Error kxTiledSet: tileset t has a tile count out of range\n"},
        {"<tileset name=\"t\" tilecount=\"-5\"/>", "Error kxTiledSet: tileset t has a tile count out of range\n"},
        {"<tileset name=\"t\" tilecount=\"2000000\" columns=\"2\"/>", "Error kxTiledSet: tileset t has a tile count out of range\n"},
        {"<tileset name=\"t\" columns=\"0\"><tile id=\"2147483647\"/></tileset>",
         "Error kxTiledSet: tileset t has a tile count out of range\nError kxTiledSet: tile id 2147483647 outside tileset t\n"},
        {"<tileset name=\"t\" tilecount=\"4\" columns=\"2\"><tile id=\"9999\"/><tile id=\"-1\"/></tileset>",
         "Error kxTiledSet: tile id 9999 outside tileset t\nError kxTiledSet: tile id -1 outside tileset t\n", true},
    };
    for (const Case& c : cases) {
        kxTiledMap map;
        EXPECT_EQ(load(map, map_text(c.body)), c.line) << c.body;
        int i = 0;
        // The check applies only to bodies that produced a layer.
        if (kxTiledLayer* layer = map.next_layer(i)) {
            EXPECT_EQ(layer->get_cell_count(), 0) << c.body;
        }
        // Any gid at or past the cells' first gid would show a tile here.
        EXPECT_EQ(map.get_tile(1) != nullptr, c.has_tiles) << c.body;
    }
}

// Children are read only up to width x height. In "l" the third gid is dropped, and in "m" the
// only gid sits at index 2, past the 1 x 2 area.
TEST(TiledMap, LayerCellsStopAtTheLayerArea) {
    kxTiledMap map;
    load(map, map_text("<layer name=\"l\" width=\"1\" height=\"2\"><data><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/></data></layer>"
                       "<layer name=\"m\" width=\"1\" height=\"2\"><data><tile/><tile/><tile gid=\"3\"/></data></layer>"));
    EXPECT_EQ(map.get_layer("l")->get_cell_count(), 2);
    EXPECT_EQ(map.get_layer("m")->get_cell_count(), 0);  // (0, 2) lies outside the layer
    EXPECT_EQ(map.get_layer("l")->get_size().y, 2);
}

// Layer cells as the map's XML nodes give them, read tile by tile: the first attribute named
// exactly "gid", blanks before it skipped, a sign and digits (wrapping at 32 bits), flipped
// gids left out, children past the layer's area not read.
TEST(TiledMap, LayerCellsAnswerAsTheirNodesRead) {
    // A fixed seed makes every round repeat. any(n) returns a value from 0 to n - 1.
    std::mt19937 rng(2);
    auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // The values cover blanks, signs, empty and non-numeric text, a value that wraps at 32 bits,
    // flip bits and a leading zero. The names are near-misses of "gid" that must not match.
    const char* values[] = {"7", " 12", "\t3", "-5", "+9", "", "abc", "4294967295", "2147483650", "536870914",
                            "0", "08", "1x", "255"};
    const char* names[] = {"x", "GID", "gi", "gidd", "id"};
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + any(6), h = 1 + any(6);
        std::string body = "<layer name=\"l\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                           "\"><data>";
        // Up to three children more than the area, so the stop at width x height is exercised.
        const int children = any(w * h + 4);
        for (int c = 0; c < children; ++c) {
            // About one child in eight is named "cell". Children are read by position, not by tag
            // name.
            const std::string tag = any(8) == 0 ? "cell" : "tile";
            body += "<" + tag;
            for (int a = any(4); a > 0; --a) {
                const bool gid = any(2) == 0;
                body += std::string(" ") + (gid ? "gid" : names[any(5)]) + "=\"" + values[any(14)] + "\"";
            }
            // Some children get a child of their own, which must not change how they are read.
            body += any(6) == 0 ? "><x/></" + tag + ">" : std::string("/>");
        }
        body += "</data></layer>";
        const std::string text = map_text(body);
        kxXmlDocument doc;
        doc.read_text(text.data(), text.size());
        // Each expected entry is x, y and gid, built by walking the same nodes the loader reads.
        std::vector<std::array<int, 3>> expected;
        int i = 0;
        for (kxXmlNode t = doc.get_root().get_child("layer").get_child("data").get_child(); t.is_valid() && i < w * h;
             t = t.get_next(), ++i) {
            // A child with no gid attribute reads as text with no digits, which gives 0 and no
            // cell.
            const char* s = t.get_string("gid");
            while (*s == ' ' || *s == '\t') ++s;
            const bool negative = *s == '-';
            const char* p = *s == '-' || *s == '+' ? s + 1 : s;
            uint32_t v = 0;
            while (*p >= '0' && *p <= '9') v = v * 10u + static_cast<uint32_t>(*p++ - '0');
            // Negating in unsigned arithmetic wraps the same way a 32-bit parse would, so "-5"
            // gives -5 and "4294967295" keeps all its bits.
            const int gid = static_cast<int>(negative ? 0u - v : v);
            // Only unsigned values are checked for the top three bits. A flipped gid is left out,
            // though its index still counts toward the area.
            if (!negative && (v & 0xE0000000u) != 0) continue;
            // For example, index 7 in a 3-wide layer is x 1, y 2.
            if (gid != 0) expected.push_back({i % w, i / w, gid});
        }
        kxTiledMap map;
        load(map, text);
        kxTiledLayer* layer = map.get_layer("l");
        ASSERT_NE(layer, nullptr);
        // The count is checked first, so the walk below cannot run past the cells.
        ASSERT_EQ(layer->get_cell_count(), static_cast<int>(expected.size())) << body;
        int k = 0;
        for (const auto& e : expected) {
            // The cursor k carries over between calls, so cells must come back in the same
            // row-by-row order.
            const kxTiledCell* cell = layer->next_cell(k);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->x, e[0]) << body;
            EXPECT_EQ(cell->y, e[1]) << body;
            EXPECT_EQ(cell->gid, e[2]) << body;
        }
    }
}
