// What a room's map places from one point (tile objects, doors, yards, beacons) stays where it
// was when a designer adds a block beside it: the sample's rooms with one block more, and a small
// room of each kind of thing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "support/kxSampleCopy.h"
#include "support/kxWorldFixture.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldWall.h"
#include "world/kxWorldYard.h"

namespace {

std::string text(const kxFixedVector3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// One thing the map placed and its box (a beacon's is its point).
struct Thing {
    std::string name;
    kxFixedCube box;
    std::string describe() const { return name + " " + text(box.top_left) + "-" + text(box.bottom_right); }
    // Whether the block cell (x, y) lies under the box: it overlaps it, or holds a beacon's point.
    bool stands_over(int x, int y, int ts) const {
        const kxFixedBox cell(kxFixedVector2(x * ts, y * ts), kxFixedVector2((x + 1) * ts, (y + 1) * ts));
        const kxFixedBox b = box.get_box_xy();
        if (b.top_left == b.bottom_right)
            return b.top_left.x >= cell.top_left.x && b.top_left.x < cell.bottom_right.x &&
                   b.top_left.y >= cell.top_left.y && b.top_left.y < cell.bottom_right.y;
        return b.top_left.x < cell.bottom_right.x && cell.top_left.x < b.bottom_right.x &&
               b.top_left.y < cell.bottom_right.y && cell.top_left.y < b.bottom_right.y;
    }
};

std::vector<Thing> things_of(kxWorldRoom& room) {
    std::vector<Thing> v;
    kxWorldObjectContainer& objects = room.get_objects();
    for (int i = 0; i < objects.get_object_count(); ++i) {
        kxWorldObject* o = objects.get_object_at(i);
        v.push_back({"object " + std::to_string(o->get_id()), kxFixedCube(o->get_anchor_point(0, 0), o->get_anchor_point(8, 2))});
    }
    kxWorldRoomContent& c = room.get_content();
    for (int i = 0; i < c.get_portal_count(); ++i)
        v.push_back({"door " + std::to_string(c.get_portal_at(i).id), c.get_portal_at(i).volume});
    for (int i = 0; i < c.get_yard_count(); ++i)
        v.push_back({"yard " + std::to_string(c.get_yard_at(i).get_id()), c.get_yard_at(i).get_cube()});
    for (int i = 0; i < c.get_beacon_count(); ++i) {
        const kxWorldBeacon& b = c.get_beacon_at(i);
        v.push_back({"beacon " + std::to_string(b.id), kxFixedCube(b.position, b.position)});
    }
    return v;
}

// A block added to one cell of a room.
struct Added {
    std::string type;
    int x, y, z;
    std::string describe() const {
        return type + " (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
};

struct RoomsBesideBlocks : kxtest::WorldFixture {
    kxtest::SampleCopy data;
    void SetUp() override { load_world(data.root()); }

    // The room from the copy whose blocks file gains the blocks; what loading printed to out.
    std::unique_ptr<kxWorldRoom> load(int id, const std::string& name, const std::vector<Added>& blocks,
                                      std::string& out) {
        std::string lines;
        for (const Added& b : blocks) lines += kxtest::SampleCopy::block(b.type, b.x, b.y, b.z);
        EXPECT_TRUE(data.add_blocks(name, lines));
        auto room = new_room();
        out = kxtest::capture_stdout([&] {
            // an area is read once: the sample's rooms share one
            const kxWorldAreaData& data_of_room = database->get_area_of_room(id);
            if (!area || area_id != data_of_room.id_name.id) {
                area.reset(new kxWorldArea());
                area->load_xml(&data_of_room);
                area_id = data_of_room.id_name.id;
            }
            area->load_room(id, room.get());
        });
        return room;
    }
    std::unique_ptr<kxWorldArea> area;
    int area_id = -1;
};

const struct {
    int id;
    const char* name;
} sample_rooms[] = {{1, "street"}, {2, "shop"}, {3, "pond"}};

// The cells one level above each column's top, and above the ground (z -1) where that is not
// the same: a cube beside a thing on the ground, or on a floor lower down, as over the basin.
std::vector<Added> cubes_over_the_floor(const kxCollisionBlockContainer& blocks) {
    std::vector<Added> v;
    const kxIntCube range = blocks.get_slice_bounds();
    for (int x = range.top_left.x; x <= range.bottom_right.x; ++x)
        for (int y = range.top_left.y; y <= range.bottom_right.y; ++y) {
            int top = 1 << 20;
            for (int z = -8; z <= 8 && top == 1 << 20; ++z)
                if (blocks.find_block(kxIntVector3(x, y, z))) top = z;
            if (top == 1 << 20) continue;
            std::set<int> levels = {top - 1, -1};
            for (int z : levels)
                if (z < top && !blocks.find_block(kxIntVector3(x, y, z))) v.push_back({"cube", x, y, z});
        }
    return v;
}

// A slope of each kind one level above the top of the cell beside the middle of each side of
// a thing's box, outside the cells the box covers.
std::vector<Added> slopes_beside(const Thing& t, const kxCollisionBlockContainer& blocks, int ts) {
    const kxFixedBox b = t.box.get_box_xy();
    const auto cell = [ts](int v) { return v >= 0 ? v / ts : -((-v + ts - 1) / ts); };
    // the cells the box covers, its far sides reaching no further than their edges
    const int x0 = cell(b.top_left.x.get_int()), x1 = cell(b.bottom_right.x.get_int() - 1);
    const int y0 = cell(b.top_left.y.get_int()), y1 = cell(b.bottom_right.y.get_int() - 1);
    const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    std::vector<Added> v;
    for (const auto& side : {kxPair(x0 - 1, my), kxPair(x1 + 1, my), kxPair(mx, y0 - 1), kxPair(mx, y1 + 1)}) {
        int top = 1 << 20;
        for (int z = -8; z <= 8 && top == 1 << 20; ++z)
            if (blocks.find_block(kxIntVector3(side.x, side.y, z))) top = z;
        if (top == 1 << 20) continue;
        for (const char* type : {"slope_left", "slope_right", "slope_up"}) v.push_back({type, side.x, side.y, top - 1});
    }
    return v;
}

}  // namespace

namespace {

// The room as it is and with each block of cases added in turn: every thing the new block does
// not stand under keeps its box; how many boxes were compared.
int compare_beside(RoomsBesideBlocks& f, int id, const std::string& name, const std::vector<Added>& cases) {
    std::string out;
    auto plain = f.load(id, name, {}, out);
    EXPECT_EQ("", out) << name;
    const std::vector<Thing> shipped = things_of(*plain);
    const int ts = plain->get_collision_world().container.get_tile_size();
    const kxPair origin = plain->get_tiles().get_grid_bounds().top_left;
    int compared = 0;
    for (const Added& a : cases) {
        auto room = f.load(id, name, {a}, out);
        // a block drawn above the map's top row moves the map's corner, and with it all the map
        // places (the block editor moves the map's objects with it when it saves the map)
        if (room->get_tiles().get_grid_bounds().top_left != origin) continue;
        EXPECT_EQ("", out) << name << ", " << a.describe();
        const std::vector<Thing> now = things_of(*room);
        if (now.size() != shipped.size()) {
            ADD_FAILURE() << name << ", " << a.describe() << ": " << now.size() << " things";
            continue;
        }
        for (size_t i = 0; i < shipped.size(); ++i) {
            if (shipped[i].stands_over(a.x, a.y, ts)) continue;
            ++compared;
            EXPECT_EQ(now[i].describe(), shipped[i].describe()) << name << ", " << a.describe();
        }
    }
    return compared;
}

// The cubes over the floor and the slopes beside each thing but beacons.
std::vector<Added> blocks_beside(RoomsBesideBlocks& f, int id, const std::string& name) {
    std::string out;
    auto plain = f.load(id, name, {}, out);
    const kxCollisionBlockContainer& blocks = plain->get_collision_world().container;
    std::vector<Added> cases = cubes_over_the_floor(blocks);
    for (const Thing& t : things_of(*plain))
        if (t.name.rfind("beacon", 0) != 0)
            for (const Added& s : slopes_beside(t, blocks, blocks.get_tile_size())) cases.push_back(s);
    return cases;
}

}  // namespace

// Each shipped room with one cube more, on every free cell one level above the floor, and with
// a slope on each side of each door and object: every object's box, door's volume, yard's cube
// and beacon is as in the room as shipped, but for the things the new block stands under. Before,
// a cube on the cell in front of a door or an object lifted it onto the cube's top: the shop's
// way out, the street's doors, its apple and its bush, the pond's lamp.
TEST_F(RoomsBesideBlocks, ABlockBesideAThingLeavesItWhereItWas) {
    for (const auto& r : sample_rooms) EXPECT_GT(compare_beside(*this, r.id, r.name, blocks_beside(*this, r.id, r.name)), 100) << r.name;
}

// The street with a yard, an activation volume, a beacon on a cell's corner and the bush hung
// on the north wall's face (place_wall) added to its map: cubes and slopes beside them leave
// them where they were. Before, a cube in front of the yard or the activation volume lifted
// it, as it did the doors.
TEST_F(RoomsBesideBlocks, YardsActivationsBeaconsAndWallObjectsStayBesideABlock) {
    // map pixels lie 48 right of and 144 below the street's world units
    ASSERT_TRUE(data.add_map_objects(
        "street",
        "<object id=\"40\" x=\"144\" y=\"288\" width=\"48\" height=\"48\"><properties>"
        "<property name=\"type\" value=\"yard\"/></properties></object>\n"
        "<object id=\"41\" x=\"96\" y=\"336\" width=\"48\" height=\"48\"><properties>"
        "<property name=\"type\" value=\"activation\"/></properties></object>\n"
        "<object id=\"42\" x=\"192\" y=\"336\"><properties><property name=\"type\" value=\"beacon\"/>"
        "</properties><point/></object>\n"
        "<object id=\"43\" gid=\"10\" x=\"456\" y=\"120\" width=\"48\" height=\"48\"><properties>"
        "<property name=\"place_wall\" value=\"true\"/></properties></object>\n"));
    std::string out;
    auto street = load(1, "street", {}, out);
    EXPECT_EQ("", out);
    ASSERT_EQ(street->get_content().get_yard_count(), 1);
    EXPECT_EQ(street->get_content().get_yard_at(0).get_cube(), kxFixedCube(kxFixedVector3(96, 144, -48), kxFixedVector3(144, 192, 0)));
    const kxWorldPortal* activation = street->get_content().get_portal(41);
    ASSERT_NE(activation, nullptr);
    EXPECT_EQ(activation->volume, kxFixedCube(kxFixedVector3(48, 192, -48), kxFixedVector3(96, 240, 0)));
    ASSERT_EQ(street->get_content().get_beacon_count(), 1);
    EXPECT_EQ(street->get_content().get_beacon_at(0).position, kxFixedVector3(144, 192, 0));
    kxWorldObject* picture = street->get_objects().get_object(43);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->get_placement().position.y, kxFixed::zero);  // on the wall's face
    // the blocks beside them: the cells around each and the wall's top above the picture
    std::vector<Added> cases;
    for (int x = 0; x <= 4; ++x)
        for (int y = 2; y <= 5; ++y) cases.push_back({"cube", x, y, -1});
    for (int x = 7; x <= 10; ++x) {
        cases.push_back({"cube", x, 0, -1});
        cases.push_back({"cube", x, 1, -1});
        cases.push_back({"cube", x, -1, -3});
    }
    for (const char* slope : {"slope_left", "slope_right", "slope_up"})
        for (const auto& c : {kxPair(1, 3), kxPair(3, 3), kxPair(2, 4), kxPair(0, 4), kxPair(2, 5)})
            cases.push_back({slope, c.x, c.y, -1});
    EXPECT_GT(compare_beside(*this, 1, "street", cases), 100);
}

// The cases a designer met, read back from the rooms' caches: the same things as from the maps.
TEST_F(RoomsBesideBlocks, ARoomWithABlockBesideAThingReadsTheSameFromItsCache) {
    const struct {
        int room;
        Added cube;
    } cases[] = {{2, {"cube", 0, 3, -1}}, {1, {"cube", 4, 1, -1}}, {1, {"cube", 9, 4, -1}}, {1, {"cube", 6, 5, -1}},
                 {1, {"cube", 7, 2, -1}}, {3, {"cube", 3, 4, -1}}, {3, {"cube", 3, 3, -1}}};
    for (const auto& c : cases) {
        const std::string name = sample_rooms[c.room - 1].name;
        std::string out;
        auto plain = load(c.room, name, {}, out);
        auto from_map = load(c.room, name, {c.cube}, out);
        std::vector<std::string> shipped, mapped, cached;
        for (const Thing& t : things_of(*plain)) shipped.push_back(t.describe());
        for (const Thing& t : things_of(*from_map)) mapped.push_back(t.describe());
        EXPECT_EQ(mapped, shipped) << name << ", " << c.cube.describe();
        kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(from_map.get())); });
        auto again = new_room();
        out = kxtest::capture_stdout([&] { ASSERT_TRUE(area->load_room_cache(c.room, again.get())); });
        EXPECT_EQ("", out);
        for (const Thing& t : things_of(*again)) cached.push_back(t.describe());
        EXPECT_EQ(cached, mapped) << name << ", " << c.cube.describe();
    }
}

// A block added by hand above the street's top row, or left of its first column, moves the
// grid's corner that the map hangs from, and with it all the map places: the load says so in
// one line, with the shift and the mend, and places everything as before. A slope's top shows
// on the row above its cell, so a slope on the top row moves the corner one row further than
// its cell. A block that leaves the corner where it was, a map that does not list the blocks
// it was drawn for and the room read back from its cache say nothing. Before, every load was
// silent.
TEST_F(RoomsBesideBlocks, ABlockThatMovesTheGridCornerIsReportedOnce) {
    const std::string map = data.file("Maps/street/street.tmx");
    const auto line = [&](int x, int y) {
        return "ERROR kxWorldArea: the blocks of the map " + map + " move its grid corner by x " + std::to_string(x) +
               ", y " + std::to_string(y) + " cells (x " + std::to_string(x * 48) + ", y " + std::to_string(y * 48) +
               " units) from where its tiles were drawn, and every door, object and character it places with it: "
               "open the room in the block editor and save the map with Shift+S, which moves the map's things to "
               "match, or take out the blocks that moved it\n";
    };
    std::string out;
    auto shipped = load(1, "street", {}, out);
    const struct {
        Added block;
        int x, y;  // the corner's shift in cells
    } cases[] = {{{"cube", 4, -1, -3}, 0, -1},
                 {{"slope_up", 4, 0, -3}, 0, -1},
                 {{"cube", -2, 2, 0}, -1, 0},
                 {{"cube", 4, 2, -1}, 0, 0},
                 {{"slope_up", 4, 2, -1}, 0, 0}};
    for (const auto& c : cases) {
        auto room = load(1, "street", {c.block}, out);
        EXPECT_EQ(out, c.x == 0 && c.y == 0 ? "" : line(c.x, c.y)) << c.block.describe();
        if (c.x == 0 && c.y == 0) continue;
        // the doors stand where the moved corner puts them, as before
        for (int i = 0; i < shipped->get_content().get_portal_count(); ++i) {
            const kxFixedCube& was = shipped->get_content().get_portal_at(i).volume;
            const kxFixedCube& now = room->get_content().get_portal_at(i).volume;
            EXPECT_EQ(now.get_box_xy(), kxFixedBox(was.top_left.get_xy() + kxFixedVector2(c.x * 48, c.y * 48),
                                                   was.bottom_right.get_xy() + kxFixedVector2(c.x * 48, c.y * 48)))
                << c.block.describe() << ", door " << i;
        }
    }

    // read back from the cache the moved room wrote
    auto moved = load(1, "street", {{"cube", 4, -1, -3}}, out);
    kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(moved.get())); });
    auto again = new_room();
    out = kxtest::capture_stdout([&] { ASSERT_TRUE(area->load_room_cache(1, again.get())); });
    EXPECT_EQ("", out);

    // a map drawn in Tiled, which does not list its blocks
    std::string text = kxtest::read_file(map);
    const size_t at = text.find("<property name=\"drawn_blocks\"");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find("/>", at) + 2 - at);
    ASSERT_TRUE(kxtest::write_file(map, text));
    load(1, "street", {{"cube", 4, -1, -3}}, out);
    EXPECT_EQ("", out);
}
