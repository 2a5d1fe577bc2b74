/*
 * Tests that rooms get their objects, portals, yards, walls and beacons both from Tiled maps and
 * from the caches saved from them. `SampleRooms` loads the town from the source data, checks the
 * street and the shop, then saves and reloads both rooms through the caches and checks them again.
 * `MapRooms` builds a tiny area in a temporary root, and each test writes its own room through
 * `load()`. In each fixture the engine is initialised, the base folder is set and the database is
 * loaded before any area or room reads data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "collision/kxCollisionMover.h"
#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

using namespace kxtest::fixed;

namespace {

// The sample town: the street holds a lit lamp, an apple, a bush and the door to the shop.
struct SampleRooms : ::testing::Test {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxtest::TempDir dir;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    // Built from `database.get()`, so it must stay declared after `database`; members are
    // initialised in declaration order.
    kxRecordingWorld world{database.get()};

    void SetUp() override {
        engine.init();
        // The database reads from the base folder, so the folder must be set before `load_xml`;
        // its output is captured to keep the test log quiet.
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        kxtest::capture_stdout([&] { database->load_xml(); });
    }
    // Every room gets the recording world before it loads, as both load paths below expect.
    std::unique_ptr<kxWorldRoom> new_room() {
        std::unique_ptr<kxWorldRoom> r(new kxWorldRoom());
        r->set_world(&world);
        return r;
    }

    void expect_street(kxWorldRoom& street) {
        SCOPED_TRACE("street");
        kxWorldObjectContainer& objects = street.get_objects();
        const struct {
            int id, type, sub;
        } placed[] = {{10, PLACEMENT_STATIC, 1}, {11, PLACEMENT_COLLECTABLE, 2}, {13, PLACEMENT_STATIC, 3}};
        for (const auto& p : placed) {
            kxWorldObject* o = objects.get_object(p.id);
            ASSERT_NE(o, nullptr) << p.id;
            EXPECT_EQ(o->get_type(), p.type) << p.id;
            EXPECT_EQ(o->get_placement().sub, p.sub) << p.id;
        }
        EXPECT_TRUE(static_cast<kxWorldStaticObject*>(objects.get_object(10))->is_light_on());
        EXPECT_EQ(static_cast<kxWorldCollectable*>(objects.get_object(11))->get_item_id(), 1);
        EXPECT_TRUE(static_cast<kxWorldCollectable*>(objects.get_object(11))->is_enabled());

        kxWorldRoomContent& content = street.get_content();
        ASSERT_EQ(content.get_portal_count(), 2);
        kxWorldPortal* down = content.get_portal(6);  // to the pond, along the first row
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(down->volume, kxFixedCube(v3(192, 0, -48), v3(288, 48, 0)));
        EXPECT_EQ(down->target_room, 3);
        EXPECT_EQ(down->target_portal, 7);
        kxWorldPortal* door = content.get_portal(5);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->volume, kxFixedCube(v3(432, 96, -48), v3(480, 192, 0)));
        EXPECT_EQ(door->target_room, 2);
        EXPECT_EQ(door->target_portal, 3);
        EXPECT_EQ(door->direction, 2);
        EXPECT_EQ(door->sound, "door");
        EXPECT_FALSE(door->activate);
        EXPECT_EQ(door->room_id, 1);
        kxFixedVector3 at[4];
        int facing = -1;
        // One arrival point for a 16 x 16 body: x 424 lies 8, half the body's width, before the
        // door's left side at 432.
        ASSERT_EQ(door->get_arrival_points(1, at, facing, kxFixedVector2(fx(16), fx(16))), 1);
        EXPECT_EQ(at[0], v3(424, 144, 0));
        EXPECT_EQ(facing, 4);
    }

    void expect_shop(kxWorldRoom& shop) {
        SCOPED_TRACE("shop");
        ASSERT_EQ(shop.get_content().get_portal_count(), 1);
        kxWorldPortal* door = shop.get_content().get_portal(3);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->volume, kxFixedCube(v3(0, 0, -48), v3(12, 144, 0)));  // the floor at the mat
        kxFixedVector3 at[4];
        int facing = -1;
        // Three points requested, three given, spaced 16 apart; the first x, 20, is 8 past the
        // door's right side at 12.
        ASSERT_EQ(door->get_arrival_points(3, at, facing, kxFixedVector2(fx(16), fx(16))), 3);
        EXPECT_EQ(at[0], v3(20, 72, 0));
        EXPECT_EQ(at[1], v3(36, 72, 0));
        EXPECT_EQ(facing, 0);
    }

    // A 16 x 16 x 48 body walks right from (380, 144) into the door; the x of its right side
    // when the door first takes it.
    int walk_into_the_door(kxWorldRoom& street) {
        kxCollisionWorld& cw = street.get_collision_world();
        // The body is removed again on both return paths, so the room's collision world ends as it
        // began.
        kxCollisionBody* body = cw.dynamic_bodies.alloc();
        kxCollisionBodyStats stats;
        stats.size = v3(16, 16, 48);
        stats.mass = fx(1);
        stats.set_default_collision();
        body->set_stats(stats);
        body->cube.set_anchored_position(v3(380, 144, 0), 4, 2);
        // Steps of one unit, at most 200, so a door that never takes the body ends the walk with
        // -1 instead of looping.
        for (int i = 0; i < 200; ++i) {
            if (street.get_content().find_portal_at(body->cube, 0, false)) {
                const int x = body->cube.bottom_right.x.get_int();
                cw.dynamic_bodies.remove(body);
                return x;
            }
            kxCollisionMover mover;
            mover.init(body, &cw, v3(1, 0, 0));
            mover.move();
        }
        cw.dynamic_bodies.remove(body);
        return -1;
    }
};

TEST_F(SampleRooms, ObjectsAndPortalsFromTheMapsAndFromTheCaches) {
    const kxWorldAreaData* town = &database->get_area_of_room(1);
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    auto shop = new_room();
    kxtest::capture_stdout([&] {
        area->load_xml(town);
        area->load_room(1, street.get());
        area->load_room(2, shop.get());
    });
    expect_street(*street);
    expect_shop(*shop);
    // 60 % of 16 is 9.6: the door takes the body once its right side is 10 units in
    EXPECT_EQ(walk_into_the_door(*street), 442);
    const kxWorldPortal* target = shop->get_content().find_target_portal(*street->get_content().get_portal(5));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->id, 3);

    // From here on, saving and the cached loads both use the temporary folder, so the sample data
    // is not written over.
    folders.set_base_folder(dir.path().c_str());
    kxtest::capture_stdout([&] {
        EXPECT_TRUE(area->save_cache());
        EXPECT_TRUE(area->save_room_cache(street.get()));
        EXPECT_TRUE(area->save_room_cache(shop.get()));
    });
    std::unique_ptr<kxWorldArea> cached(new kxWorldArea());
    auto street2 = new_room();
    auto shop2 = new_room();
    kxtest::capture_stdout([&] {
        // `load_cache` stands in for `load_xml`: the second area is built from the cache alone.
        cached->load_cache(town);
        EXPECT_TRUE(cached->load_room_cache(1, street2.get()));
        EXPECT_TRUE(cached->load_room_cache(2, shop2.get()));
    });
    expect_street(*street2);
    expect_shop(*shop2);
    EXPECT_EQ(walk_into_the_door(*street2), 442);
    EXPECT_EQ(shop2->get_content().find_target_portal(*street2->get_content().get_portal(5))->id, 3);
}

// A small area in a temporary data root: one static kind (an isometric block 16 x 16 x 48 on
// a sprite 48 high), a tileset whose tiles are a floor sprite, a static, a character with an
// offset, a tile without type and one without sub; rooms are written per test.
struct MapRooms : ::testing::Test {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxtest::TempDir dir;
    // The area description is filled in by hand in `SetUp` instead of being read from a database.
    std::unique_ptr<kxWorldAreaData> data{new kxWorldAreaData()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> room{new kxWorldRoom()};
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    kxRecordingWorld world{database.get()};

    // The room files live in `Maps/r1`, which does not exist yet, so parent folders are created
    // first.
    static void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        kxtest::write_file(path, text);
    }
    // Area 3 has one room, `r1`, under `Maps`; the atlas holds the sprites `a` and `post`, and
    // `objects.xml` makes static kind 1 an isometric 16 x 16 x 48 body drawn with `post`.
    void SetUp() override {
        engine.init();
        folders.set_base_folder(dir.path().c_str());
        kxtest::capture_stdout([&] { database->load_xml(); });
        room->set_world(&world);
        data->id_name.id = 3;
        data->path = "Maps";
        data->diffuse = "t.png";
        data->sprite = "t.xml";
        data->objects_data = "objects.xml";
        data->rooms[0].id_name.id = 1;
        data->rooms[0].id_name.name = "r1";
        data->rooms[0].file = "r1/r1.tmx";
        data->room_count = 1;
        write(dir.file("Maps/t.xml"),
              "<TextureAtlas imagePath=\"t.png\" width=\"256\" height=\"256\">"
              "<sprite n=\"a\" x=\"0\" y=\"0\" w=\"48\" h=\"48\"/><sprite n=\"post\" x=\"48\" y=\"0\" w=\"16\" h=\"48\"/>"
              "</TextureAtlas>");
        write(dir.file("Maps/objects.xml"),
              "<area_objects><static id=\"1\" name=\"post\"><body type=\"isometric\" sprite=\"post\" x=\"0\" y=\"0\" "
              "z=\"0\" w=\"16\" h=\"16\" d=\"48\"/></static></area_objects>");
        kxtest::capture_stdout([&] { area->load_xml(data.get()); });
    }
    // With `firstgid` 1 a gid is the tile id plus one: gid 1 is the floor sprite, 2 a static with
    // sub 1, 3 a character with sub 4 and offset (4, -6), 4 a sprite without type, and 5 a static
    // without sub. Every cell of the 4 x 3 floor uses gid 1 and gets a cube block.
    std::string load(const std::string& objects) {
        std::string floor = "<layer name=\"layer_0\" width=\"4\" height=\"3\"><data>";
        for (int i = 0; i < 12; ++i) floor += "<tile gid=\"1\"/>";
        floor += "</data></layer>";
        const std::string map =
            "<map width=\"4\" height=\"3\" tilewidth=\"48\" tileheight=\"48\"><properties>"
            "<property name=\"blocks\" value=\"blocks.xml\"/></properties>"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"5\" columns=\"5\">"
            "<tile id=\"0\"><properties><property name=\"sprite\" value=\"a\"/></properties></tile>"
            "<tile id=\"1\"><properties><property name=\"type\" value=\"static\"/><property name=\"sub\" value=\"1\"/>"
            "</properties></tile>"
            "<tile id=\"2\"><properties><property name=\"type\" value=\"npc\"/><property name=\"sub\" value=\"4\"/>"
            "<property name=\"offset\" value=\"4,-6\"/></properties></tile>"
            "<tile id=\"3\"><properties><property name=\"sprite\" value=\"a\"/></properties></tile>"
            "<tile id=\"4\"><properties><property name=\"type\" value=\"static\"/></properties></tile>"
            "</tileset>" +
            floor + "<objectgroup name=\"objects\">" + objects + "</objectgroup></map>";
        std::string blocks = "<blocks tile_size=\"48\">";
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 3; ++y)
                blocks += "<block type=\"cube\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"0\"/>";
        blocks += "</blocks>";
        write(dir.file("Maps/r1/r1.tmx"), map);
        write(dir.file("Maps/r1/blocks.xml"), blocks);
        // Cleared first, so each `load()` starts from an empty room and returns only that load's
        // output.
        room->clear();
        return kxtest::capture_stdout([&] { area->load_room(1, room.get()); });
    }
};

// A 48 x 48 shape at (48, 48) with a `type` property, plus any extra properties and an optional
// geometry child such as a polygon.
std::string shape(int id, const std::string& type, const std::string& extra = "", const std::string& geometry = "") {
    return "<object id=\"" + std::to_string(id) + "\" x=\"48\" y=\"48\" width=\"48\" height=\"48\">" + geometry +
           "<properties><property name=\"type\" value=\"" + type + "\"/>" + extra + "</properties></object>";
}

std::string property(const char* name, const char* value) {
    return std::string("<property name=\"") + name + "\" value=\"" + value + "\"/>";
}

// With offset (4, -6) and width 33 a character lands at (100 + 33 / 2 + 4, 200 - 6) = (120, 194),
// the half width truncated to 16.
TEST_F(MapRooms, TileObjectPointsFollowOffsetsAndBottomLeft) {
    kxTiledTile npc;
    npc.add_property("type", "npc");
    npc.add_property("offset", "4,-6");
    kxTiledObject object;
    object.x = 100;
    object.y = 200;
    object.width = 33;
    kxPair q;
    EXPECT_EQ(get_tile_object_point(*area, npc, object, PLACEMENT_NPC, 4, false, q), kxPair(120, 194));
    // A pickable ignores both the tile's offset and the object's width.
    EXPECT_EQ(get_tile_object_point(*area, npc, object, PLACEMENT_PICKABLE, 4, false, q), kxPair(100, 200));
    // a static kind adds its placement offset, given back after the world position
    const kxPair post = get_tile_object_point(*area, npc, object, PLACEMENT_STATIC, 1, false, q);
    EXPECT_EQ(post, kxPair(100 + q.x, 200 + q.y));
    EXPECT_NE(q, kxPair(0, 0));
    // `bottom_left` makes the given point count as it stands: neither the character's offset nor
    // the static's placement offset is applied, and `q` comes back zero.
    object.properties.push_back(kxTiledProperty());
    object.properties[0].set("bottom_left", "");
    EXPECT_EQ(get_tile_object_point(*area, npc, object, PLACEMENT_NPC, 4, false, q), kxPair(100, 200));
    EXPECT_EQ(get_tile_object_point(*area, npc, object, PLACEMENT_STATIC, 1, false, q), kxPair(100, 200));
    EXPECT_EQ(q, kxPair(0, 0));
}

TEST_F(MapRooms, ShapesBecomePortalsYardsWallsAndBeacons) {
    std::string objects;
    const char* activate[] = {"yes", "on", "2", "true", "1"};
    // 33 shapes alternate portal and activation, cycling through the five `activate` spellings.
    for (int i = 0; i < 33; ++i) objects += shape(100 + i, i % 2 ? "activation" : "portal", property("activate", activate[i % 5]));
    // A polygon yard listing two objects and starting inactive.
    objects += shape(7, "yard", property("objects", "5, 6") + property("active", "false"), "<polygon points=\"0,0 48,0 48,48\"/>");
    objects += shape(8, "yard");
    // Three points give two segments; `close` adds the closing one, hence 3 walls below.
    objects += shape(9, "wall", property("close", "true"), "<polyline points=\"0,0 48,0 48,48\"/>");
    objects += shape(11, "beacon");
    objects += shape(12, "unknown");
    // Gid 4 is the sprite-only tile, so object 20 has no type and is reported as a ghost.
    objects += "<object id=\"20\" gid=\"4\" x=\"48\" y=\"96\" width=\"48\" height=\"48\"/>";
    // Gid 5 is the static tile without `sub`, so object 21 is reported and left out.
    objects += "<object id=\"21\" gid=\"5\" x=\"48\" y=\"96\" width=\"48\" height=\"48\"/>";
    objects += "<object id=\"22\" gid=\"2\" x=\"48\" y=\"96\" width=\"48\" height=\"48\"/>";
    objects += "<object id=\"23\" gid=\"3\" x=\"48\" y=\"96\" width=\"48\" height=\"48\"/>";
    const std::string out = load(objects);
    EXPECT_NE(out.find("ERROR tiled: Found ghost object without 'type' property. Ignoring object.\n"), std::string::npos);
    EXPECT_NE(out.find("ERROR tiled: object 21: its tile has no 'sub' property. Ignoring object.\n"), std::string::npos);

    kxWorldRoomContent& content = room->get_content();
    // Only 32 of the 33 shapes are kept; the last one, id 132, is dropped.
    ASSERT_EQ(content.get_portal_count(), 32);  // the 33rd is dropped
    EXPECT_EQ(content.get_portal_at(31).id, 131);
    // Only "yes", "true" and "1" turn `activate` on; "on" and "2" leave it off.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(content.get_portal_at(i).activate, i == 0 || i >= 3) << activate[i];
    EXPECT_TRUE(content.get_portal_at(1).is_activation());
    EXPECT_TRUE(content.get_portal_at(0).is_portal());
    // The shape's 48 x 48 footprint at (48, 48) becomes a volume reaching from z -48 to 0.
    EXPECT_EQ(content.get_portal_at(0).volume, kxFixedCube(v3(48, 48, -48), v3(96, 96, 0)));

    ASSERT_EQ(content.get_yard_count(), 2);
    EXPECT_TRUE(content.get_yard(7)->is_isometric());
    EXPECT_FALSE(content.get_yard(7)->get_initially_active());
    EXPECT_EQ(content.get_yard(7)->get_pickable_count(), 2);
    // A yard with no polygon is not isometric and, with no script property, its script is -1.
    EXPECT_FALSE(content.get_yard(8)->is_isometric());
    EXPECT_EQ(content.get_yard(8)->get_script(), -1);
    ASSERT_EQ(content.get_wall_count(), 1);
    EXPECT_EQ(content.get_wall_at(0).get_wall_count(), 3);
    ASSERT_EQ(content.get_beacon_count(), 1);
    // The beacon sits at the shape's own x and y with z 0.
    EXPECT_EQ(content.get_beacon_at(0).position, v3(48, 48, 0));  // its (x, y), not its bottom-left
    // the static and the character: both are built
    EXPECT_EQ(room->get_objects().get_object(20), nullptr);
    kxWorldObject* post = room->get_objects().get_object(22);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->get_type(), PLACEMENT_STATIC);
    kxWorldObject* character = room->get_objects().get_object(23);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->get_type(), PLACEMENT_NPC);
}

}  // namespace
