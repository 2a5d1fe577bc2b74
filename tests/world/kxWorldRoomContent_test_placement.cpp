// What a room's map places from one point (tile objects, doors, yards, beacons) stays where it
// was when a designer adds a block beside it: the sample's rooms with one block more, and a small
// room of each kind of thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxGeometry.h"
#include "support/kxSampleCopy.h"
#include "support/kxWorldFixture.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxObjectPlacement.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRoomContent.h"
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
// not stand under keeps its box; how many boxes were compared. With moved, a thing that moves is
// listed there ("<room>, <block>: <thing>") instead of failing.
int compare_beside(RoomsBesideBlocks& f, int id, const std::string& name, const std::vector<Added>& cases,
                   std::vector<std::string>* moved = nullptr) {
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
            if (moved && now[i].describe() != shipped[i].describe())
                moved->push_back(name + ", " + a.describe() + ": " + shipped[i].name);
            else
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
// way out, the street's doors, its apple and its bush. The pond's lamp stands on level 1, on the
// basin's floor, the one top there that holds it: a cube whose top shows at the same place in
// front of it and holds it is the level's second top, and the lamp stands on it, as on a
// platform drawn there.
TEST_F(RoomsBesideBlocks, ABlockBesideAThingLeavesItWhereItWas) {
    std::vector<std::string> moved;
    for (const auto& r : sample_rooms)
        EXPECT_GT(compare_beside(*this, r.id, r.name, blocks_beside(*this, r.id, r.name), &moved), 100) << r.name;
    const std::vector<std::string> on_level_1 = {"pond, cube (3, 3, 0): object 2", "pond, cube (3, 4, -1): object 2",
                                                 "pond, cube (3, 6, -3): object 2"};
    EXPECT_EQ(moved, on_level_1);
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
        bool level_moves;  // the pond's lamp, on level 1, stands on the cube's top
    } cases[] = {{2, {"cube", 0, 3, -1}, false}, {1, {"cube", 4, 1, -1}, false}, {1, {"cube", 9, 4, -1}, false},
                 {1, {"cube", 6, 5, -1}, false}, {1, {"cube", 7, 2, -1}, false}, {3, {"cube", 3, 4, -1}, true},
                 {3, {"cube", 3, 3, -1}, false}};
    for (const auto& c : cases) {
        const std::string name = sample_rooms[c.room - 1].name;
        std::string out;
        auto plain = load(c.room, name, {}, out);
        auto from_map = load(c.room, name, {c.cube}, out);
        std::vector<std::string> shipped, mapped, cached;
        for (const Thing& t : things_of(*plain)) shipped.push_back(t.describe());
        for (const Thing& t : things_of(*from_map)) mapped.push_back(t.describe());
        if (c.level_moves) {
            EXPECT_NE(mapped, shipped) << name << ", " << c.cube.describe();
        } else {
            EXPECT_EQ(mapped, shipped) << name << ", " << c.cube.describe();
        }
        kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(from_map.get())); });
        auto again = new_room();
        out = kxtest::capture_stdout([&] { ASSERT_TRUE(area->load_room_cache(c.room, again.get())); });
        EXPECT_EQ("", out);
        for (const Thing& t : things_of(*again)) cached.push_back(t.describe());
        EXPECT_EQ(cached, mapped) << name << ", " << c.cube.describe();
    }
}


namespace {

// A platform of cubes up levels above the floor (whose blocks lie at grid z floor) on some cells:
// a rectangle, an L or a strip.
struct Platform {
    std::string shape;
    std::vector<kxPair> cells;
    int up, floor;
    bool has(int x, int y) const { return std::find(cells.begin(), cells.end(), kxPair(x, y)) != cells.end(); }
    kxPair corner() const {
        kxPair c = cells.front();
        for (const kxPair& p : cells) c = kxPair(std::min(c.x, p.x), std::min(c.y, p.y));
        return c;
    }
    std::string describe() const {
        return shape + " platform " + std::to_string(up) + " up at (" + std::to_string(corner().x) + ", " +
               std::to_string(corner().y) + ")";
    }
};

Platform rectangle(int x, int y, int w, int h, int up, int floor) {
    Platform p{std::to_string(w) + " x " + std::to_string(h), {}, up, floor};
    for (int i = x; i < x + w; ++i)
        for (int j = y; j < y + h; ++j) p.cells.push_back(kxPair(i, j));
    return p;
}

// The grid z of the column's topmost block when it is a cube (no slope or thin shape), or of
// none: -99.
int cube_top(const kxCollisionBlockContainer& blocks, int x, int y) {
    for (int z = -8; z <= 8; ++z)
        if (const kxCollisionBlock* b = blocks.find_block(kxIntVector3(x, y, z)))
            return b->get_slope_direction() == -1 && !b->is_thin() ? z : -99;
    return -99;
}

// Whether every cell of the platform is floor at its floor's height.
bool on_free_floor(const kxCollisionBlockContainer& blocks, const Platform& p) {
    for (const kxPair& c : p.cells)
        if (cube_top(blocks, c.x, c.y) != p.floor) return false;
    return true;
}

// Every w x h platform up levels high whose cells and the up rows behind it are floor at one
// height: a platform with an open floor behind it.
std::vector<Platform> free_platforms(const kxCollisionBlockContainer& blocks, int w, int h, int up) {
    std::vector<Platform> v;
    const kxIntCube range = blocks.get_slice_bounds();
    for (int x = range.top_left.x; x + w - 1 <= range.bottom_right.x; ++x)
        for (int y = range.top_left.y + up; y + h - 1 <= range.bottom_right.y; ++y) {
            const int floor = cube_top(blocks, x, y);
            if (floor == -99) continue;
            const Platform behind = rectangle(x, y - up, w, h + up, up, floor);
            if (on_free_floor(blocks, behind)) v.push_back(rectangle(x, y, w, h, up, floor));
        }
    return v;
}

// Every strip (2 x 1, 1 x 2) and L of three cells up levels high on a room's front rows: its front
// cells stand before a higher wall or hedge.
std::vector<Platform> front_platforms(const kxCollisionBlockContainer& blocks, int up) {
    const struct {
        const char* name;
        std::vector<kxPair> cells;
    } shapes[] = {{"2 x 1", {{0, 0}, {1, 0}}},
                  {"1 x 2", {{0, 0}, {0, 1}}},
                  {"L", {{0, 0}, {0, 1}, {1, 1}}},
                  {"L", {{1, 0}, {0, 1}, {1, 1}}},
                  {"L", {{0, 0}, {1, 0}, {0, 1}}},
                  {"L", {{0, 0}, {1, 0}, {1, 1}}}};
    std::vector<Platform> v;
    const kxIntCube range = blocks.get_slice_bounds();
    for (const auto& shape : shapes)
        for (int x = range.top_left.x; x <= range.bottom_right.x; ++x)
            for (int y = range.top_left.y; y <= range.bottom_right.y; ++y) {
                Platform p{shape.name, {}, up, cube_top(blocks, x, y + 1)};
                int front = y;
                for (const kxPair& c : shape.cells) {
                    p.cells.push_back(kxPair(x + c.x, y + c.y));
                    front = std::max(front, y + c.y);
                }
                bool before_wall = p.floor != -99 && on_free_floor(blocks, p);
                for (const kxPair& c : p.cells)
                    if (c.y == front) before_wall = before_wall && cube_top(blocks, c.x, front + 1) < p.floor && cube_top(blocks, c.x, front + 1) != -99;
                if (before_wall) v.push_back(p);
            }
    return v;
}

// Every n x n platform up levels high (n 1 to 3) whose back row stands right before a crate, a
// block one level above the floor in front of it and behind it, and covers its column.
std::vector<Platform> crate_platforms(const kxCollisionBlockContainer& blocks, int up) {
    std::vector<Platform> v;
    const kxIntCube range = blocks.get_slice_bounds();
    for (int x = range.top_left.x; x <= range.bottom_right.x; ++x)
        for (int y = range.top_left.y; y <= range.bottom_right.y; ++y) {
            const int floor = cube_top(blocks, x, y + 1);
            if (floor == -99 || cube_top(blocks, x, y) != floor - 1 || cube_top(blocks, x, y - 1) != floor) continue;
            for (int n = 1; n <= 3; ++n)
                for (int x0 = x - n + 1; x0 <= x; ++x0) {
                    const Platform p = rectangle(x0, y + 1, n, n, up, floor);
                    if (on_free_floor(blocks, p)) v.push_back(p);
                }
        }
    return v;
}

// The map's text with the tile layers "layer_1" and "layer_2" it lacks (empty) at its end, so that
// its own groups keep their levels, and groups[n] as an object group after "layer_" n: its
// objects lie on level n.
std::string with_groups(std::string map, const std::string (&groups)[3]) {
    const auto attribute = [&map](const char* name) {
        const size_t at = map.find(std::string(" ") + name + "=\"", map.find("<map"));
        return std::stoi(map.substr(at + strlen(name) + 3));
    };
    const int w = attribute("width"), h = attribute("height");
    for (int n = 0; n < 3; ++n) {
        const std::string name = "<layer name=\"layer_" + std::to_string(n) + "\"";
        const std::string group = "\n <objectgroup name=\"placed_" + std::to_string(n) + "\">\n" + groups[n] + " </objectgroup>";
        const size_t at = map.find(name);
        if (at != std::string::npos) {
            map.insert(map.find("</layer>", at) + strlen("</layer>"), group);
            continue;
        }
        std::string layer = "\n " + name + " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">\n  <data>\n";
        for (int i = 0; i < w * h; ++i) layer += "   <tile gid=\"0\"/>\n";
        layer += "  </data>\n </layer>";
        map.insert(map.rfind("</map>"), layer + group + "\n");
    }
    return map;
}

// One thing put on a platform: where it must stand, and how to find it in the room.
struct OnPlatform {
    enum Kind { OBJECT, PORTAL, YARD, BEACON } kind;
    int id, level;
    bool wall;
    std::string what;
    kxPair pixel;           // the map point it is placed from
    kxPair q;               // a static's placement offset: its position lies that far from the point
    kxFixedVector3 expect;  // that point on the platform's top, or with wall on its front face
};

struct RoomsWithPlatforms : RoomsBesideBlocks {
    // The tile objects' kinds of the room's tilesets: gid, type and sub.
    struct Kind {
        int gid, type, sub;
    };
    std::vector<Kind> kinds(const std::string& name) {
        kxTiledMap map;
        kxtest::capture_stdout([&] { map.load(data.file("Maps/" + name + "/" + name + ".tmx").c_str()); });
        std::vector<Kind> v;
        for (int gid = 1; gid < 256; ++gid) {
            const kxTiledTile* tile = map.get_tile(gid);
            if (!tile || !tile->get_property("type") || !tile->get_property("sub")) continue;
            v.push_back({gid, parse_placement_type(tile->get_property("type")->value.get_chars()), tile->get_property("sub")->get_int()});
        }
        return v;
    }
    // The map point a tile object of each kind at (0, 0), a cell wide, is placed from, and its q,
    // by gid (hung on a wall: by -gid).
    struct Offset {
        kxPair d, q;
    };
    std::map<int, Offset> tile_offsets(const std::string& name, const std::vector<Kind>& kinds) {
        kxTiledMap map;
        kxtest::capture_stdout([&] { map.load(data.file("Maps/" + name + "/" + name + ".tmx").c_str()); });
        std::map<int, Offset> v;
        kxTiledObject o;
        o.width = o.height = 48;
        for (const Kind& k : kinds)
            for (bool wall : {false, true}) {
                Offset& f = v[wall ? -k.gid : k.gid];
                f.d = get_tile_object_point(*area, *map.get_tile(k.gid), o, k.type, k.sub, wall, f.q);
            }
        return v;
    }
};

std::string text(const kxPair& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

// Each shipped room with platforms (the maps gain the tile layers they lack, and object groups on
// levels 0, 1 and 2): one and two levels up (1 x 1, 2 x 2, 3 x 1) with the floor open behind them;
// strips (2 x 1, 1 x 2) and L's one and two up on the front rows, before the south wall or hedge;
// 1 x 1 to 3 x 3 two and three up right before the street's crates. Things put at the platform's
// cells, on the edges between them and on the corners between four, from a group on a level
// whose surface there is the platform's top (by the level's own query on the room as it stands),
// stand on it: every tile object kind of the room's tileset by turns, the widest that fits (a
// lamp, a character), a door, an activation volume or a yard, a 72 x 24 yard or a 48 x 24 door,
// and a beacon, where its box lies whole on the top. A wall object hangs on the platform's open
// front face wherever that query hangs it there: within the face, and reaching past either end
// of it by a quarter of its width. Before, things on an L or strip before a higher wall stood on
// the wall, things on a tall platform before a crate on the crate, and pictures past a face's
// end on the floor's faces inside the ground.
TEST_F(RoomsWithPlatforms, AThingPutOnAPlatformFromItsLevelStandsOnIt) {
    int checked = 0, walls = 0;
    std::map<std::string, int> kinds_checked;
    std::vector<std::string> wrong;
    for (const auto& r : sample_rooms) {
        std::string out;
        auto plain = load(r.id, r.name, {}, out);
        const kxCollisionBlockContainer& blocks = plain->get_collision_world().container;
        const int ts = blocks.get_tile_size();
        const kxPair origin = plain->get_tiles().get_grid_bounds().top_left;
        const std::string map_name = "Maps/" + std::string(r.name) + "/" + r.name + ".tmx";
        const std::string shipped_map = kxtest::read_file(kxtest::source_dir() + "/Data/" + map_name);
        const std::vector<Kind> room_kinds = kinds(r.name);
        const std::map<int, Offset> offsets = tile_offsets(r.name, room_kinds);
        std::vector<Platform> platforms;
        // a few spread over the room of each kind: every platform would take minutes under the sanitizers
        const auto spread = [&platforms](const std::vector<Platform>& all, size_t most) {
            const size_t step = all.size() / most + 1;
            for (size_t i = 0; i < all.size(); i += step) platforms.push_back(all[i]);
        };
        // the room's own things, path nodes and wall line points: one a platform stands on is
        // placed by the query, which may find no top for it and say so
        std::vector<Thing> shipped = things_of(*plain);
        for (int i = 0; i < plain->get_path_count(); ++i)
            for (int n = 0; n < plain->get_path_at(i).get_node_count(); ++n) {
                const kxFixedVector3& w = plain->get_path_at(i).get_node(n).position;
                shipped.push_back({"path node", kxFixedCube(w, w)});
            }
        for (int i = 0; i < plain->get_content().get_wall_count(); ++i)
            for (int n = 0; n < plain->get_content().get_wall_at(i).get_point_count(); ++n) {
                const kxFixedVector3& w = plain->get_content().get_wall_at(i).get_point(n);
                shipped.push_back({"wall point", kxFixedCube(w, w)});
            }
        for (int up = 1; up <= 2; ++up) {
            for (const auto& shape : {kxPair(1, 1), kxPair(2, 2), kxPair(3, 1)}) spread(free_platforms(blocks, shape.x, shape.y, up), 5);
            spread(front_platforms(blocks, up), 8);
            spread(crate_platforms(blocks, up + 1), 8);
        }
        for (size_t platform_index = 0; platform_index < platforms.size(); ++platform_index) {
            const Platform& pf = platforms[platform_index];
            const int top = (pf.floor - pf.up) * ts, floor_top = pf.floor * ts;
            // the points: each cell's middle, the middles of the edges between cells and the corners
            // between four, in world x and y on the platform's top
            std::vector<kxPair> points;
            for (const kxPair& c : pf.cells) {
                const int x = c.x * ts, y = c.y * ts;
                points.push_back(kxPair(x + ts / 2, y + ts / 2));
                if (pf.has(c.x + 1, c.y)) points.push_back(kxPair(x + ts, y + ts / 2));
                if (pf.has(c.x, c.y + 1)) points.push_back(kxPair(x + ts / 2, y + ts));
                if (pf.has(c.x + 1, c.y) && pf.has(c.x, c.y + 1) && pf.has(c.x + 1, c.y + 1)) points.push_back(kxPair(x + ts, y + ts));
            }
            // Whether a box in world x and y lies whole on the platform's top: every cell under it
            // (its far sides reaching no further than their edges) is the platform's.
            const auto on_top = [&](const kxFixedBox& box) {
                const auto cell = [ts](kxFixed v) { return floor_div(v.value, ts * 1000); };
                const int x1 = box.bottom_right.x > box.top_left.x ? cell(box.bottom_right.x - kxFixed::from_raw(1)) : cell(box.top_left.x);
                const int y1 = box.bottom_right.y > box.top_left.y ? cell(box.bottom_right.y - kxFixed::from_raw(1)) : cell(box.top_left.y);
                for (int x = cell(box.top_left.x); x <= x1; ++x)
                    for (int y = cell(box.top_left.y); y <= y1; ++y)
                        if (!pf.has(x, y)) return false;
                return true;
            };
            // The front faces open to the floor in front, as runs of columns at one y: where each
            // run begins and ends in x, and its y.
            struct Face {
                int x0, x1, y;
            };
            std::vector<Face> faces;
            for (const kxPair& c : pf.cells) {
                if (pf.has(c.x, c.y + 1) || cube_top(blocks, c.x, c.y + 1) != pf.floor) continue;
                const int y = (c.y + 1) * ts;
                Face* run = nullptr;
                for (Face& f : faces)
                    if (f.y == y && (f.x1 == c.x * ts || f.x0 == (c.x + 1) * ts)) run = &f;
                if (!run) faces.push_back({c.x * ts, (c.x + 1) * ts, y});
                else if (run->x1 == c.x * ts) run->x1 = (c.x + 1) * ts;
                else run->x0 = c.x * ts;
            }
            // The footprint of a tile object of kind k around point w (with wall, hung on a face).
            const auto footprint_of = [&](const Kind& k, bool wall, const kxFixedVector3& w) {
                kxObjectPlacement placement;
                placement.reset();
                placement.type = k.type;
                placement.sub = k.sub;
                const kxFixedBox f = get_tile_object_footprint(*area, plain.get(), placement, offsets.at(wall ? -k.gid : k.gid).q);
                return kxFixedBox(f.top_left + w.get_xy(), f.bottom_right + w.get_xy());
            };
            // The kinds whose box around w lies whole on the top, or with wall (statics only)
            // within the face's run x0 to x1.
            const auto fitting = [&](bool wall, const kxFixedVector3& w, int x0, int x1) {
                std::vector<const Kind*> fit;
                for (const Kind& k : room_kinds) {
                    if (wall && k.type != PLACEMENT_STATIC) continue;
                    const kxFixedBox box = footprint_of(k, wall, w);
                    if (wall ? box.top_left.x >= kxFixed::from_int(x0) && box.bottom_right.x <= kxFixed::from_int(x1) : on_top(box))
                        fit.push_back(&k);
                }
                return fit;
            };
            size_t face_index = 0;
            std::string groups[3];
            std::vector<OnPlatform> things;
            int id = 1000;
            const auto pixel_of = [&](const kxPair& view) { return kxPair(view.x - origin.x * ts, view.y - origin.y * ts); };
            // What a room holds of each kind past the shipped room's own: a thing past it would be
            // left out.
            std::map<int, int> room_left = {{PLACEMENT_COLLECTABLE, 32}, {PLACEMENT_PUSHABLE, 32}, {PLACEMENT_PICKABLE, 32},
                                            {PLACEMENT_NPC, 96}, {-1, kxWorldRoom::max_portals}, {-2, kxWorldRoom::max_yards}};
            for (int i = 0; i < plain->get_objects().get_object_count(); ++i) {
                const int type = plain->get_objects().get_object_at(i)->get_placement().type;
                if (room_left.count(type)) --room_left[type];
            }
            room_left[-1] -= plain->get_content().get_portal_count();
            room_left[-2] -= plain->get_content().get_yard_count();
            const auto room_for = [&room_left](int type) { return !room_left.count(type) || room_left[type]-- > 0; };
            const auto add_object = [&](const Kind& k, bool wall, const kxPair& px, int level, const kxFixedVector3& expect,
                                        const std::string& what) {
                if (!room_for(k.type)) return;
                const kxPair d = offsets.at(wall ? -k.gid : k.gid).d, q = offsets.at(wall ? -k.gid : k.gid).q;
                groups[level] += "<object id=\"" + std::to_string(id) + "\" gid=\"" + std::to_string(k.gid) + "\" x=\"" +
                                 std::to_string(px.x - d.x) + "\" y=\"" + std::to_string(px.y - d.y) + "\" width=\"48\" height=\"48\"" +
                                 (wall ? "><properties><property name=\"place_wall\" value=\"true\"/></properties></object>\n" : "/>\n");
                things.push_back({OnPlatform::OBJECT, id++, level, wall, what + " gid " + std::to_string(k.gid), px, q, expect});
            };
            const auto add_shape = [&](const char* type, int w, int h, const kxPair& px, int level, const kxFixedVector3& expect,
                                       const std::string& what) {
                if (!room_for(std::string(type) == "yard" ? -2 : -1)) return;
                groups[level] += "<object id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(px.x) + "\" y=\"" +
                                 std::to_string(px.y - h) + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                                 "\"><properties><property name=\"type\" value=\"" + type + "\"/></properties></object>\n";
                things.push_back({std::string(type) == "yard" ? OnPlatform::YARD : OnPlatform::PORTAL, id++, level, false, what, px, kxPair(), expect});
            };
            for (int level = 0; level <= 2; ++level) {
                for (size_t n = 0; n < points.size() && level > 0; ++n) {
                    // on a large platform a point's things go on one level, by turns: more overlap
                    // than a frame can order
                    if (points.size() > 9 && (n + level) % 2 != 0) continue;
                    const kxPair view(points[n].x, points[n].y + top);
                    const kxPair px = pixel_of(view);
                    const kxFixedVector3 expect(kxFixed::from_int(points[n].x), kxFixed::from_int(points[n].y), kxFixed::from_int(top));
                    // one kind a point, by turns, of those whose box fits on the platform there (a
                    // pile of objects on one spot overruns what a frame can order), and the widest
                    const std::vector<const Kind*> fit = fitting(false, expect, 0, 0);
                    if (!fit.empty()) {
                        const Kind* turn = fit[(n + level + platform_index) % fit.size()];
                        add_object(*turn, false, px, level, expect, "by turns");
                        const Kind* widest = turn;
                        for (const Kind* k : fit) {
                            const kxFixedBox a = footprint_of(*k, false, expect), b = footprint_of(*widest, false, expect);
                            if (a.bottom_right.x - a.top_left.x > b.bottom_right.x - b.top_left.x) widest = k;
                        }
                        if (widest != turn) add_object(*widest, false, px, level, expect, "widest");
                    }
                    // a door, an activation volume or a yard by turns, its bottom-left corner there
                    const char* shapes[] = {"portal", "activation", "yard"};
                    const int s = static_cast<int>(n + level) % 3, side = s == 2 ? 24 : 16;
                    add_shape(shapes[s], side, side, px, level, expect, shapes[s]);
                    // a wide yard or door by turns, where it lies whole on the top
                    const bool yard = (n + level + platform_index) % 2 == 0;
                    const int w = yard ? 72 : 48;
                    if (on_top(kxFixedBox(expect.get_xy() + kxFixedVector2(0, -24), expect.get_xy() + kxFixedVector2(w, 0))))
                        add_shape(yard ? "yard" : "portal", w, 24, px, level, expect, yard ? "wide yard" : "wide door");
                    groups[level] += "<object id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(px.x) + "\" y=\"" +
                                     std::to_string(px.y) + "\"><properties><property name=\"type\" value=\"beacon\"/></properties><point/></object>\n";
                    things.push_back({OnPlatform::BEACON, id++, level, false, "beacon", px, kxPair(), expect});
                }
                // On each open face: half way up each cube, at the middle of each cell and of each
                // edge between cells, a wall kind by turns within the face; at each end of the top
                // cube's face one by turns reaching past it by a quarter of its width (the wall
                // query passes over a face with a block on it: past a lower face's end it finds
                // none, and says so).
                for (const Face& f : faces)
                    for (int z = top + ts / 2; z < floor_top; z += ts) {
                        const kxFixedVector3 at(kxFixed::zero, kxFixed::from_int(f.y), kxFixed::from_int(z));
                        const auto hang = [&](const Kind& k, int x, const std::string& what) {
                            const kxPair px = pixel_of(kxPair(x, f.y + z));
                            add_object(k, true, px, level, kxFixedVector3(kxFixed::from_int(x), at.y, at.z), what);
                        };
                        for (int x = f.x0 + ts / 2; x < f.x1; x += ts / 2) {
                            const kxFixedVector3 w(kxFixed::from_int(x), at.y, at.z);
                            const std::vector<const Kind*> fit = fitting(true, w, f.x0, f.x1);
                            if (!fit.empty()) hang(*fit[(face_index++ + level + platform_index) % fit.size()], x, "wall");
                        }
                        std::vector<const Kind*> statics;
                        for (const Kind& k : room_kinds)
                            if (k.type == PLACEMENT_STATIC) statics.push_back(&k);
                        for (int end = 0; end < 2 && !statics.empty() && z == top + ts / 2; ++end) {
                            // past the room's edge there is nothing to hang on
                            if (!blocks.get_slice(end == 0 ? f.x0 / ts - 1 : f.x1 / ts)) continue;
                            const Kind& k = *statics[(face_index++ + level + platform_index) % statics.size()];
                            const kxFixedBox b = footprint_of(k, true, kxFixedVector3());
                            const int width = (b.bottom_right.x - b.top_left.x).get_int();
                            // the box's side a quarter of its width past the end
                            const int x = end == 0 ? f.x0 - width / 4 - b.top_left.x.get_int() : f.x1 + width / 4 - b.bottom_right.x.get_int();
                            // a kind whose point lies off its box may put the point off the face
                            if (x >= f.x0 && x <= f.x1) hang(k, x, end == 0 ? "wall past the left end" : "wall past the right end");
                        }
                    }
            }
            ASSERT_TRUE(kxtest::write_file(data.file(map_name), with_groups(shipped_map, groups)));
            std::vector<Added> cubes;
            for (const kxPair& c : pf.cells)
                for (int z = pf.floor - 1; z >= pf.floor - pf.up; --z) cubes.push_back({"cube", c.x, c.y, z});
            auto room = load(r.id, r.name, cubes, out);
            ASSERT_TRUE(kxtest::write_file(data.file(map_name), shipped_map));
            // a platform drawn above the map's top row moves the map's corner
            if (room->get_tiles().get_grid_bounds().top_left != origin) continue;
            bool over_shipped = false;
            for (const kxPair& c : pf.cells)
                for (const Thing& t : shipped) over_shipped = over_shipped || t.stands_over(c.x, c.y, ts);
            if (!over_shipped) {
                EXPECT_EQ("", out) << r.name << ", " << pf.describe();
            }
            for (const OnPlatform& t : things) {
                // the level's own query puts it on the platform
                kxFixedVector3 part;
                kxtest::capture_stdout([&] { part = area->get_world_position(t.pixel, origin, room.get(), t.level, false, t.wall); });
                if (part != t.expect) continue;
                kxFixedVector3 got;
                bool found = true;
                if (t.kind == OnPlatform::OBJECT) {
                    kxWorldObject* o = room->get_objects().get_object(t.id);
                    found = o != nullptr;
                    if (o) got = o->get_placement().position + kxFixedVector3(kxFixed::from_int(t.q.x), kxFixed::from_int(t.q.y), kxFixed::zero);
                } else if (t.kind == OnPlatform::PORTAL) {
                    const kxWorldPortal* p = room->get_content().get_portal(t.id);
                    found = p != nullptr;
                    if (p) got = kxFixedVector3(p->volume.top_left.x, p->volume.bottom_right.y, p->volume.bottom_right.z);
                } else if (t.kind == OnPlatform::YARD) {
                    found = false;
                    for (int i = 0; i < room->get_content().get_yard_count(); ++i) {
                        const kxWorldYard& y = room->get_content().get_yard_at(i);
                        if (y.get_id() != t.id) continue;
                        found = true;
                        got = kxFixedVector3(y.get_cube().top_left.x, y.get_cube().bottom_right.y, y.get_cube().bottom_right.z);
                    }
                } else {
                    const kxWorldBeacon* b = room->get_content().get_beacon(t.id);
                    found = b != nullptr;
                    if (b) got = b->position;
                }
                ++checked;
                walls += t.wall;
                ++kinds_checked[t.what.substr(0, t.what.find(" gid"))];
                if (!found || got != t.expect)
                    wrong.push_back(std::string(r.name) + ", " + pf.describe() + ", level " + std::to_string(t.level) + ", " + t.what +
                                    " from " + text(t.pixel) + ": " + (found ? text(got) : "missing") + ", not " + text(t.expect));
            }
        }
    }
    std::string listed;
    for (const std::string& w : wrong) listed += w + "\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << checked << ":\n" << listed.substr(0, 6000);
    EXPECT_GT(checked, 1000);
    EXPECT_GT(walls, 50);
    for (const char* what : {"by turns", "widest", "wide yard", "wide door", "wall", "wall past the left end", "wall past the right end"})
        EXPECT_GT(kinds_checked[what], 10) << what;
}

// The street as a designer met it, each thing where the level's own query puts it: an L one level
// up before the south wall (cubes (2, 4), (2, 5), (3, 5)) with a lamp and a character on the seam
// of its front row from level 1; a 3 x 3 platform two up before the crate with an apple on the
// corner of four of its cells from level 1; a cube one up with a lamp hung on its front face
// from level 0, reaching 12 units past the face's left end. Before, the lamp and the character
// stood on the wall's top, the apple on the crate's, hidden by the platform's, and the hung lamp
// on a face of the floor inside the ground.
TEST_F(RoomsWithPlatforms, TheStreetsPlatformsADesignerMet) {
    const std::string map_name = "Maps/street/street.tmx";
    const std::string shipped_map = kxtest::read_file(kxtest::source_dir() + "/Data/" + map_name);
    const auto object_at = [&](const std::string& groups_1, const std::string& groups_0, const std::vector<Added>& cubes,
                               int id) {
        std::string groups[3] = {groups_0, groups_1, ""};
        EXPECT_TRUE(kxtest::write_file(data.file(map_name), with_groups(shipped_map, groups)));
        std::string out;
        auto room = load(1, "street", cubes, out);
        EXPECT_TRUE(kxtest::write_file(data.file(map_name), shipped_map));
        const kxWorldObject* o = room->get_objects().get_object(id);
        return o ? text(o->get_placement().position) : std::string("missing");
    };
    const std::vector<Added> l_shape = {{"cube", 2, 4, -1}, {"cube", 2, 5, -1}, {"cube", 3, 5, -1}};
    // the query gives (144, 264, -48) on the L: the lamp's position lies 16 left of and 8 below it
    EXPECT_EQ(object_at("<object id=\"95\" gid=\"7\" x=\"176\" y=\"368\" width=\"48\" height=\"48\"/>\n", "", l_shape, 95),
              "(128.000, 272.000, -48.000)");
    EXPECT_EQ(object_at("<object id=\"96\" gid=\"9\" x=\"168\" y=\"360\" width=\"48\" height=\"48\"/>\n", "", l_shape, 96),
              "(144.000, 264.000, -48.000)");
    std::vector<Added> high;
    for (int x = 3; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y)
            for (int z : {-1, -2}) high.push_back({"cube", x, y, z});
    EXPECT_EQ(object_at("<object id=\"97\" gid=\"8\" x=\"288\" y=\"192\" width=\"48\" height=\"48\"/>\n", "", high, 97),
              "(240.000, 144.000, -96.000)");
    EXPECT_EQ(object_at("", "<object id=\"98\" gid=\"7\" x=\"92\" y=\"280\" width=\"48\" height=\"48\"><properties>"
                            "<property name=\"place_wall\" value=\"true\"/></properties></object>\n",
                        {{"cube", 1, 2, -1}}, 98),
              "(44.000, 160.000, -24.000)");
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
    const auto line = [&](int x, int y) { return kxtest::moved_corner_line(map, x, y); };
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
