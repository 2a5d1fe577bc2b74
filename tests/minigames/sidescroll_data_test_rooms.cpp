// The side-scroller's room data from Tiled maps and its caches, and the areas with their room files.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/sidescroll/kxSidescrollArea.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "support/kxSidescrollFixture.h"

#include "kxSidescrollDataTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_data_test;

// ---------------------------------------------------------------- room data

namespace {

// Tiles: 1 hero, 2 breakable 1, 3 moving platform 1, 4 ground, 5 no type.
MapText room_map() {
    // Builds an 8 x 4 map whose tiles, layers and objects each cover one case that load_tiled must
    // handle.
    MapText m;
    // The map gives no id property, yet the room reads id 999 below. The borders come from
    // left_border 1 and down_border 2.
    m.properties = prop("name", "MEADOW") + prop("music", "song") + prop("left_border", "1") + prop("down_border", "2");
    // Tile ids 0 to 4 are gids 1 to 5. Only tile 3 (gid 4) carries a sprite and collision, and
    // tile 4 (gid 5) has a sprite but no type.
    m.tiles = tile(0, prop("type", "hero")) + tile(1, prop("type", "breakable") + prop("sub", "1")) +
              tile(2, prop("type", "moving_platform") + prop("sub", "1")) +
              tile(3, prop("sprite", "ground") + prop("collision", "102")) + tile(4, prop("sprite", "odd"));
    // The first layer puts gid 4 at cells 24, 25 and 31, so cell 31 is x 7, y 3 in an 8-wide row.
    // The second layer puts gid 4 at cell 0 and gid 99 at cell 1, which has no tile record. The
    // image layer becomes the room's one parallax layer. Object 2's gid has Tiled's
    // horizontal-flip bit set above gid 2, so it is a flipped breakable. Objects 4 and 7 are bare
    // points that the beacon properties refer to.
    m.body = layer(8, 4, {{24, 4}, {25, 4}, {31, 4}}) + layer(8, 4, {{0, 4}, {1, 99}}) + image_layer(prop("sprite", "sky"), 64, 64, 0, 0) +
             "<objectgroup name=\"o\">"
             "<object id=\"1\" gid=\"1\" x=\"100\" y=\"200\" width=\"32\" height=\"48\"/>"
             "<object id=\"2\" gid=\"2147483650\" x=\"0\" y=\"16\" width=\"16\" height=\"16\"/>"
             "<object id=\"3\" gid=\"2\" x=\"0\" y=\"16\" width=\"16\" height=\"16\"><properties>" + prop("collectable", "5") +
             "</properties></object>"
             "<object id=\"4\" x=\"40\" y=\"41\"/><object id=\"7\" x=\"70\" y=\"71\"/>";
    // Only the first three spellings resolve to objects 4 and 7. "4,7,9" and "4,99" leave all four
    // parameters at zero.
    const char* beacons[] = {"(4, 7)", "4,7", "4 7", "4,7,9", "4,99"};
    // The beacon objects take ids 20 to 24 and are all gid 3 moving platforms, so they land at
    // placements 3 to 7.
    int id = 20;
    for (const char* b : beacons)
        m.body += "<object id=\"" + std::to_string(id++) + "\" gid=\"3\" x=\"0\" y=\"16\" width=\"32\" height=\"16\"><properties>" +
                  prop("beacons", b) + "</properties></object>";
    // Object 8 (gid 5, no type) is skipped with a printed line. Objects 9 to 11 are portals with
    // no gid, and their directions are right, up and left. Object 12 is a path whose polyline
    // points are offsets from the object's position. Object 13 (water) ends up in none of the
    // placement, portal or path lists counted below.
    m.body += "<object id=\"8\" gid=\"5\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"/>"
              "<object id=\"9\" x=\"100\" y=\"200\" width=\"32\" height=\"48\"><properties>" + prop("type", "portal") +
              prop("target_room", "2") + prop("direction", "right") + "</properties></object>"
              "<object id=\"10\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"><properties>" + prop("type", "portal") +
              prop("direction", "up") + "</properties></object>"
              "<object id=\"11\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"><properties>" + prop("type", "portal") +
              prop("direction", "left") + "</properties></object>"
              "<object id=\"12\" x=\"5\" y=\"6\"><properties>" + prop("type", "path") +
              "</properties><polyline points=\"0,0 10,5 20,-3\"/></object>"
              "<object id=\"13\" x=\"5\" y=\"6\"><properties>" + prop("type", "water") + "</properties></object>"
              "</objectgroup>";
    return m;
}

}  // namespace

// Loads the room from the map, checks every list, copies it through its binary cache, and checks
// that a path longer than 16 points is cut without losing the stream's place.
TEST_F(SidescrollTest, RoomDataFromAMapAndItsCache) {
    kxTiledMap map;
    load_map(map, room_map().text());
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    std::string lines;
    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(room->load_tiled(map)); });
    // Object 8 is the only object reported; the other objects without a gid produce no line.
    EXPECT_EQ(lines, "Side-scroller room 999: object 8 has no tile type, skipped\n");
    EXPECT_EQ(room->id, 999);
    EXPECT_EQ(room->name, "MEADOW");
    EXPECT_EQ(room->music, "song");
    EXPECT_EQ(room->left_border, 1);
    EXPECT_EQ(room->down_border, 2);
    // map_size counts cells and tile_size counts pixels.
    EXPECT_EQ(room->map_size, kxPair(8, 4));
    EXPECT_EQ(room->tile_size, kxPair(16, 16));
    EXPECT_EQ(room->parallax.layer_count, 1);
    // the spot of gid 99 has no tile record and is skipped
    EXPECT_EQ(room->tiles.get_spot_count(), 4);
    // The fields are x, y, layer and gid: cell 0 of the second layer is (0, 0) on layer 1.
    EXPECT_EQ(room->tiles.get_spot(3), (kxMinigameTileSpot{0, 0, 1, 4}));
    EXPECT_EQ(room->tiles.get_spot(2), (kxMinigameTileSpot{7, 3, 0, 4}));

    // The eight placements are the hero, the flipped breakable, the breakable with a collectable
    // and the five beacon platforms.
    ASSERT_EQ(room->placements.get_count(), 8);
    const kxSidescrollPlacement& hero = room->placements[0];
    EXPECT_EQ(hero.type, "hero");
    // Tile objects are anchored at their bottom edge: y 200 minus height 48 gives top 152.
    expect_box(hero.bounds, 100, 152, 132, 200);
    EXPECT_EQ(hero.get_direction(), 1);
    const kxSidescrollPlacement& flipped = room->placements[1];
    EXPECT_EQ(flipped.type, "breakable");
    EXPECT_TRUE(flipped.flip);
    EXPECT_EQ(flipped.get_direction(), -1);
    EXPECT_EQ(flipped.sub, 1);
    // Without a collectable property, parameters[0] is -1; object 3's collectable 5 gives 5 on the
    // next line.
    EXPECT_EQ(flipped.parameters[0], -1);
    EXPECT_EQ(room->placements[2].parameters[0], 5);
    // Each resolved beacon pair gives the two objects' positions: (40, 41) for object 4 and (70,
    // 71) for object 7.
    const int beacons[5][4] = {{40, 41, 70, 71}, {40, 41, 70, 71}, {40, 41, 70, 71}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        const kxSidescrollPlacement& p = room->placements[3 + i];
        EXPECT_EQ(p.type, "moving_platform");
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p.parameters[k], beacons[i][k]) << i;
    }

    ASSERT_EQ(room->portals.get_count(), 3);
    // Portals are not tile objects, so y 200 is their top and the box runs down to 248.
    expect_box(room->portals[0].bounds, 100, 200, 132, 248);
    EXPECT_EQ(room->portals[0].target_room, 2);
    // "right" reads as 1, "up" reads as 1 as well, and "left" reads as -1.
    EXPECT_EQ(room->portals[0].direction, 1);
    // target_portal stays -1 and room stays null, because load_tiled links no portals.
    EXPECT_EQ(room->portals[0].target_portal, -1);
    EXPECT_EQ(room->portals[1].direction, 1);
    EXPECT_EQ(room->portals[1].target_room, -1);
    EXPECT_EQ(room->portals[2].direction, -1);
    EXPECT_EQ(room->portals[0].room, nullptr);
    ASSERT_EQ(room->paths.get_count(), 1);
    EXPECT_EQ(room->paths[0].id, 12);
    ASSERT_EQ(room->paths[0].count, 3);
    // The point keeps its polyline offset (20, -3) and is not moved by the object's (5, 6).
    EXPECT_EQ(room->paths[0].points[2], kxFixedVector2(20, -3));

    // map to cache to a fresh room data gives the same lists
    std::unique_ptr<kxSidescrollRoomData> back(new kxSidescrollRoomData());
    // The first lambda writes and the second reads the same bytes, so back holds only what
    // serialize stores.
    kxtest::round_trip_by([&](kxBinaryFile& f) { room->serialize(f); }, [&](kxBinaryFile& f) { back->serialize(f); });
    EXPECT_EQ(back->id, 999);
    EXPECT_EQ(back->name, "MEADOW");
    EXPECT_EQ(back->music, "song");
    EXPECT_EQ(back->down_border, 2);
    EXPECT_EQ(back->map_size, kxPair(8, 4));
    EXPECT_TRUE(back->parallax == room->parallax);
    ASSERT_EQ(back->tiles.get_spot_count(), 4);
    ASSERT_EQ(back->placements.get_count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(back->placements[i] == room->placements[i]) << i;
    ASSERT_EQ(back->portals.get_count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(back->portals[i] == room->portals[i]) << i;
    ASSERT_EQ(back->paths.get_count(), 1);
    EXPECT_TRUE(back->paths[0] == room->paths[0]);

    // a path of 20 points keeps 16 and the next field reads right
    kxSidescrollPath path;
    // A path of 16 points, the most a path keeps, gives the byte layout of its points.
    path.id = 3;
    path.count = 16;
    const std::string path_bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { path.serialize(f); }, [&](kxBinaryFile& f) { path.serialize(f); });
    // The bytes are id 3 and count 20, followed by the 16 points after the 8 bytes of id and
    // count, 32 zero bytes for 4 more 8-byte points, and then 777. Reading must consume all 20
    // points for the next int to be 777.
    std::string twenty = le_int(3) + le_int(20) + path_bytes.substr(8) + std::string(32, '\0') + le_int(777);
    kxtest::write_file(dir.file("path.bin"), twenty);
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(dir.file("path.bin").c_str());
    path.serialize(*f);
    int next = 0;
    f->serialize_int(next);
    f->close();
    EXPECT_EQ(path.count, 16);
    EXPECT_EQ(next, 777);

    // a map without sizes (one that could not be read) leaves an empty room
    kxTiledMap empty;
    // The missing map's error line is captured here so it does not reach the test's output.
    lines = kxtest::capture_stdout([&] { empty.load(dir.file("missing.tmx").c_str()); });
    // Loading fails and also clears what the earlier successful load left in room.
    EXPECT_FALSE(room->load_tiled(empty));
    EXPECT_TRUE(room->is_empty());
    EXPECT_EQ(room->placements.get_count(), 0);
    EXPECT_EQ(room->tiles.get_spot_count(), 0);
}

// ---------------------------------------------------------------- areas

namespace {

// Gives an area with begin and end blocks that each have bg_color, music and cutscenes. The stats
// attributes are pasted in as given.
std::string area_xml(const std::string& stats, const std::string& rooms) {
    return "<area id=\"1\" name=\"FIELDS\"><begin><bg_color r=\"1\" g=\"2\" b=\"3\" a=\"4\" sprite=\"s\"/><music name=\"\"/>"
           "<cutscenes/></begin><stats " + stats + "/><end><bg_color r=\"1\" g=\"2\" b=\"3\" a=\"4\" sprite=\"e\"/>"
           "<music name=\"\"/><cutscenes/></end><rooms>" + rooms + "</rooms></area>";
}

// Gives one room entry; its file is read relative to the path passed to load_xml.
std::string room_entry(int id, const std::string& file) {
    return "<room id=\"" + std::to_string(id) + "\" file=\"" + file + "\"/>";
}

// path is put in front of every room file, so "Side/" + "Rooms/room16.tmx" is stored.
void load_area(kxSidescrollArea& area, const std::string& text, const char* path = "Side/") {
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    area.load_xml(path, doc.get_root());
}

}  // namespace

TEST_F(SidescrollTest, AreasXmlCacheAndRoomFiles) {
    kxSidescrollArea area;
    // Without a next_area attribute it reads -1, and with no rooms the first room id is -1.
    load_area(area, area_xml("time=\"120\"", ""));
    EXPECT_EQ(area.next_area, -1);
    EXPECT_EQ(area.time, 120);
    EXPECT_EQ(area.get_first_room_id(), -1);
    std::string rooms;
    // Seventeen entries are given, and only the first 16 are kept.
    for (int i = 0; i < 17; ++i) rooms += room_entry(i + 1, "Rooms/room" + std::to_string(i + 1) + ".tmx");
    // Loading again into the same area replaces the earlier values.
    load_area(area, area_xml("time=\"5\" next_area=\"0\"", rooms));
    EXPECT_EQ(area.next_area, 0);
    EXPECT_EQ(area.id, 1);
    EXPECT_EQ(area.name, "FIELDS");
    EXPECT_EQ(area.room_count, 16);
    EXPECT_EQ(area.get_first_room_id(), 1);
    EXPECT_EQ(area.rooms[15].file, "Side/Rooms/room16.tmx");
    EXPECT_EQ(area.begin.sprite, "s");
    EXPECT_EQ(area.end.sprite, "e");

    // The cache name is minigame<first>_<second>.bin.
    EXPECT_EQ(kxSidescrollArea::get_cache_name(0, 7), "minigame0_7.bin");
    EXPECT_EQ(kxSidescrollArea::get_cache_name(3, 12), "minigame3_12.bin");

    kxSidescrollArea back;
    kxtest::round_trip_by([&](kxBinaryFile& f) { area.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_EQ(back.id, 1);
    EXPECT_EQ(back.name, "FIELDS");
    EXPECT_EQ(back.time, 5);
    EXPECT_EQ(back.next_area, 0);
    EXPECT_EQ(back.end.sprite, "e");
    ASSERT_EQ(back.room_count, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(back.rooms[i].id, area.rooms[i].id);
        EXPECT_EQ(back.rooms[i].file, area.rooms[i].file);
    }

    // a missing required element is one line naming it, and reads as absent
    kxSidescrollArea broken;
    // Each of begin, stats and end gives its own line, and the id attribute is still read.
    const std::string lines = kxtest::capture_stdout([&] { load_area(broken, "<area id=\"4\"><rooms/></area>"); });
    EXPECT_EQ(lines,
              "ERROR kxSidescrollArea: missing element begin in area\n"
              "ERROR kxSidescrollArea: missing element stats in area\n"
              "ERROR kxSidescrollArea: missing element end in area\n");
    EXPECT_EQ(broken.id, 4);
}

TEST_F(SidescrollTest, RoomsFromTheirMapsOrCaches) {
    kxFolderControl folders;
    // The base folder makes relative room files and the Bin/ caches resolve inside dir, and
    // load_area's path is empty here.
    folders.set_base_folder((dir.path() + "/").c_str());
    MapText a = room_map(), b = room_map();
    a.properties += prop("id", "5");
    b.properties += prop("id", "6");
    kxtest::write_file(dir.file("a.tmx"), a.text());
    kxtest::write_file(dir.file("b.tmx"), b.text());
    kxSidescrollArea area, other;
    // room 5 twice (the first wins), room 6, and a room whose map is missing
    load_area(area, area_xml("", room_entry(5, "a.tmx") + room_entry(5, "b.tmx") + room_entry(6, "b.tmx") +
                                     room_entry(8, "none.tmx")), "");
    load_area(other, area_xml("", room_entry(6, "a.tmx")), "");

    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    // The arguments are the room id, the number used first in cache names (minigame0_5.bin), false
    // to read the map rather than the cache, and the output.
    std::string lines = kxtest::capture_stdout([&] { EXPECT_TRUE(area.load_room(5, 0, false, *room)); });
    EXPECT_EQ(room->id, 5);
    // Room 7 has no entry, so load_room returns false and leaves room holding room 5.
    EXPECT_FALSE(area.load_room(7, 0, false, *room));  // no entry: nothing happens
    EXPECT_EQ(room->id, 5);

    // each room id is written once, the first met; a map without a room writes nothing
    int written[16];
    int count = 0;
    lines = kxtest::capture_stdout([&] {
        // area returns false because room 8's map cannot be read, though rooms 5 and 6 are still
        // written. other returns true even though its only room is a duplicate.
        EXPECT_FALSE(area.build_room_caches(0, written, count, 16));
        EXPECT_TRUE(other.build_room_caches(0, written, count, 16));
    });
    const std::string missing = dir.path() + "/none.tmx";
    EXPECT_EQ(lines, "Side-scroller room 5: object 8 has no tile type, skipped\n"
                     "Side-scroller room 5 is listed again in area 1, its cache is written once\n"
                     "Side-scroller room 6: object 8 has no tile type, skipped\n"
                     "ERROR xml: Can't read file: " + missing + "|\nCan't read tiled file: " + missing + "\n" +
                         "Side-scroller room 8: no room in none.tmx, no cache written\n" +
                         "Side-scroller room 6 is listed again in area 1, its cache is written once\n");
    // Only rooms 5 and 6 are counted; the duplicates and the missing room are not.
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("Bin/minigame0_5.bin").c_str()));
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("Bin/minigame0_6.bin").c_str()));
    EXPECT_FALSE(kxFolderControl::file_exists(dir.file("Bin/minigame0_8.bin").c_str()));
    // A failed map load empties the room data it was given.
    lines = kxtest::capture_stdout([&] { EXPECT_FALSE(area.load_room(8, 0, false, *room)); });
    EXPECT_TRUE(room->is_empty());

    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(area.load_room(6, 0, true, *room)); });
    EXPECT_EQ(lines, "loading room from binary\n");
    EXPECT_EQ(room->id, 6);
    EXPECT_EQ(room->placements.get_count(), 8);
    // a missing cache keeps the room data as it was
    lines = kxtest::capture_stdout([&] { EXPECT_FALSE(area.load_room(8, 0, true, *room)); });
    EXPECT_EQ(lines, "loading room from binary\nerror, cant read : " + dir.path() + "/Bin/minigame0_8.bin\n");
    EXPECT_EQ(room->id, 6);
    EXPECT_EQ(room->placements.get_count(), 8);
}

TEST_F(SidescrollTest, RoomSizesAndBordersStayWithinWhatARoomHolds) {
    kxFolderControl folders;
    folders.set_base_folder((dir.path() + "/").c_str());
    MapText plain;  // 8 x 4 cells of 16
    plain.properties = prop("id", "6");
    MapText huge = plain;
    // 65536 x 65536 is 4294967296 cells, beyond the 1048576 a layer holds.
    huge.w = huge.h = 65536;
    kxtest::write_file(dir.file("plain.tmx"), plain.text());
    kxtest::write_file(dir.file("huge.tmx"), huge.text());
    kxSidescrollArea area, cached;
    load_area(area, area_xml("", room_entry(5, "huge.tmx")), "");
    load_area(cached, area_xml("", room_entry(6, "plain.tmx")), "");

    // a map of 65536 x 65536 cells is more than a layer holds: no room, one line
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    bool loaded = true;
    std::string lines = kxtest::capture_stdout([&] { loaded = area.load_room(5, 0, false, *room); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(lines, "ERROR " + dir.file("huge.tmx") +
                         ": map cells (width x height) 4294967296 lies outside 0 to 1048576, skipped\n");
    EXPECT_TRUE(room->is_empty());

    // a cache's sizes and borders: each out of range gives its line and the nearest value
    int written[4];
    int count = 0;
    lines = kxtest::capture_stdout([&] { loaded = cached.build_room_caches(0, written, count, 4); });
    ASSERT_TRUE(loaded) << lines;
    const std::string cache = dir.file("Bin/minigame0_6.bin");
    const std::string good = kxtest::read_file(cache);
    ASSERT_GT(good.size(), 20u);
    // The id is at 0 and four border ints fill bytes 4 to 19. The empty name takes 4 bytes, so the
    // sizes start at 24 and tile width is at 32.
    const size_t sizes_at = 4 + 16 + 4;  // after the id, the borders and the name ""
    // Each case overwrites one int in the good cache and gives the line printed and the box of the
    // built room.
    struct Case {
        size_t at;
        int value;
        std::string line;
        kxFixedBox bounds;  // of the room built from it
    } cases[] = {
        {4, INT_MAX, "side-scroller left_border 2147483647 lies outside 0 to 8, 8 used", box(128, 0, 128, 64)},
        {8, INT_MIN, "side-scroller up_border -2147483648 lies outside 0 to 4, 0 used", box(0, 0, 128, 64)},
        {16, -5, "side-scroller down_border -5 lies outside 0 to 4, 0 used", box(0, 0, 128, 64)},
        {sizes_at + 8, INT_MAX, "side-scroller tile width 2147483647 lies outside 1 to 4096, 4096 used",
         box(0, 0, 32768, 64)},
    };
    // build needs a definition, and an empty one is enough for the bounds.
    std::unique_ptr<kxSidescrollData> definition = kxtest::make_sidescroll_data({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string bytes = good;
        // le_int writes the 4 bytes in little-endian order, the order the cache is read in.
        bytes.replace(c.at, 4, le_int(c.value));
        kxtest::write_file(cache, bytes);
        lines = kxtest::capture_stdout([&] { loaded = cached.load_room(6, 0, true, *room); });
        EXPECT_TRUE(loaded);
        EXPECT_EQ(lines, "loading room from binary\nERROR " + cache + ": " + c.line + "\n");
        std::unique_ptr<kxSidescrollRoom> built(new kxSidescrollRoom());
        built->data = definition.get();
        bool ok = false;
        // Building from the clamped data must still succeed, and its bounds show the value that
        // was used.
        const std::string printed = kxtest::capture_stdout([&] { ok = built->build(*room); });
        EXPECT_TRUE(ok) << printed;
        const kxFixedBox b = built->get_bounds();
        expect_box(b, c.bounds.left().get_float(), c.bounds.top().get_float(), c.bounds.right().get_float(),
                   c.bounds.bottom().get_float());
    }
}
