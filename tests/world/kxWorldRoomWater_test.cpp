#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "collision/kxCollisionMover.h"
#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordingWorld.h"
#include "support/kxSampleCopy.h"
#include "support/kxTestUtil.h"
#include "support/kxWorldFixture.h"
#include "kxFloorEdge.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"
#include "world/kxWorldPath.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldWall.h"
#include "world/kxParticleContainer.h"
#include "world/kxParticleData.h"

namespace {

void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kxtest::write_file(path, text);
}

// A 6 x 5 floor of cubes at z 0, a map of that size with a "water" polygon over x 1..4, y 1..3
// (its properties as given), and a water file of one kind.
struct RoomWater : kxtest::WorldFixture {
    std::unique_ptr<kxWorldAreaData> data{new kxWorldAreaData()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> room = new_room();

    void SetUp() override {
        write(dir.file("Water/waters.xml"),
              "<waters><graphics texture=\"\" sprite=\"\"/><water id=\"0\" name=\"pond\"><surface sprite=\"blank_white\"/>"
              "<wave_stats x=\"64\" y=\"5\"/><wave_animation/><force density=\"1.0\" drag=\"0.3\"/><particles/>"
              "<sparkles/></water></waters>");
        write(dir.file("world.xml"), "<world><water data=\"Water/waters.xml\"/></world>");
        load_world(dir.path());
        data->id_name.id = 1;
        data->path = "Maps";
        data->sprite = "t.xml";
        data->rooms[0].id_name.id = 1;
        data->rooms[0].file = "r1/r1.tmx";
        data->room_count = 1;
        write(dir.file("Maps/t.xml"), "<TextureAtlas imagePath=\"t.png\" width=\"4\" height=\"4\"></TextureAtlas>");
        kxtest::capture_stdout([&] { area->load_xml(data.get()); });
    }
    std::string load(const std::string& objects) {
        std::string blocks = "<blocks tile_size=\"48\">";
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 5; ++y)
                blocks += "<block type=\"cube\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"0\"/>";
        write(dir.file("Maps/r1/blocks.xml"), blocks + "</blocks>");
        write(dir.file("Maps/r1/r1.tmx"),
              "<map width=\"6\" height=\"5\" tilewidth=\"48\" tileheight=\"48\"><properties>"
              "<property name=\"blocks\" value=\"blocks.xml\"/></properties>"
              "<objectgroup name=\"objects\">" + objects + "</objectgroup></map>");
        room->clear();
        return kxtest::capture_stdout([&] { area->load_room(1, room.get()); });
    }
    static std::string water(const std::string& properties) {
        return "<object id=\"5\" x=\"48\" y=\"48\"><properties><property name=\"type\" value=\"water\"/>" + properties +
               "</properties><polygon points=\"0,0 192,0 192,144 0,144\"/></object>";
    }
    int volumes() { return room->get_collision_world().container.get_volume_pool().get_count(); }
};

}  // namespace

TEST_F(RoomWater, MapWatersBuildAndTravelInTheRoomCache) {
    load(water("<property name=\"color\" value=\"40, 90, 160, 150\"/><property name=\"offset\" value=\"12\"/>"
               "<property name=\"translucency\" value=\"96\"/>") +
         water("") + "<object id=\"6\" x=\"0\" y=\"0\" width=\"48\" height=\"48\"/>");
    ASSERT_EQ(room->get_water_count(), 2);
    kxWorldWater& pond = room->get_water(0);
    EXPECT_EQ(pond.get_base_color(), kxColor(40, 90, 160, 150));
    EXPECT_EQ(pond.get_translucency(), kxFixed::from_int(96));
    EXPECT_EQ(pond.get_point_count(), 4);
    EXPECT_EQ(pond.get_level(), pond.get_point(0).z + kxFixed::from_int(12));
    EXPECT_EQ(pond.get_slice_count(), 4);
    EXPECT_EQ(pond.get_data(), &database->get_water(0));
    // the defaults: opaque blue, offset 1, translucency 480
    kxWorldWater& plain = room->get_water(1);
    EXPECT_EQ(plain.get_base_color(), kxColor(0, 0, 255, 255));
    EXPECT_EQ(plain.get_offset(), kxFixed::from_int(1));
    EXPECT_EQ(plain.get_translucency(), kxFixed::from_int(480));
    EXPECT_EQ(volumes(), 8);
    EXPECT_EQ(room->get_water_motion().get_set_count(), 1);

    // found by a cube in it, and by a box over it
    const kxFixedVector3 c = pond.get_slice(1).get_cube().top_left;
    const kxFixedCube in(c + kxFixedVector3(4, 4, 2), c + kxFixedVector3(14, 14, 30));
    EXPECT_EQ(room->find_water(in), &pond);
    EXPECT_TRUE(room->is_in_water(in.get_box_xy()));
    EXPECT_EQ(room->find_water(in - kxFixedVector3(0, 0, 200)), nullptr);
    EXPECT_FALSE(room->is_in_water(kxFixedBox(kxFixedVector2(), kxFixedVector2(kxFixed::from_int(20), kxFixed::from_int(20)))));

    // the room's update ticks the water clock
    const int frame = room->get_water_motion().get_frame_count();
    room->update_full();
    EXPECT_EQ(room->get_water_motion().get_frame_count(), frame + 1);

    kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(room.get())); });
    std::unique_ptr<kxWorldRoom> cached = new_room();
    const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(area->load_room_cache(1, cached.get())); });
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;  // (no water atlas here: no "blank_white")
    ASSERT_EQ(cached->get_water_count(), 2);
    EXPECT_EQ(cached->get_water(0).get_level(), pond.get_level());
    EXPECT_EQ(cached->get_water(0).get_slice_count(), 4);
    EXPECT_EQ(cached->get_water(0).get_base_color(), pond.get_base_color());
    EXPECT_EQ(cached->get_collision_world().container.get_volume_pool().get_count(), 8);

    // clearing the room gives every liquid volume back
    room->clear();
    EXPECT_EQ(room->get_water_count(), 0);
    EXPECT_EQ(volumes(), 0);
}

TEST_F(RoomWater, SeventeenthWaterIsSkipped) {
    std::string objects;
    for (int i = 0; i < 17; ++i) objects += water("");
    load(objects);
    EXPECT_EQ(room->get_water_count(), 16);
    EXPECT_EQ(room->add_water(), nullptr);
}

namespace {
struct SamplePond : kxtest::WorldFixture {
    void SetUp() override { load_world(kxtest::source_dir() + "/Data/"); }

    // The pond built from a copy of the data whose blocks file gains the given cubes (x, y, z)
    // and whose map gains the given objects; what loading printed goes to out.
    std::unique_ptr<kxWorldRoom> load_pond(const std::vector<std::array<int, 3>>& cubes, const std::string& objects,
                                           std::string& out) {
        kxtest::SampleCopy copy;
        std::string lines;
        for (const auto& c : cubes) lines += kxtest::SampleCopy::block("cube", c[0], c[1], c[2]);
        EXPECT_TRUE(copy.add_blocks("pond", lines));
        EXPECT_TRUE(copy.add_map_objects("pond", objects));
        folders.set_base_folder(copy.root().c_str());
        std::unique_ptr<kxWorldArea> area(new kxWorldArea());
        auto pond = new_room();
        out = kxtest::capture_stdout([&] {
            area->load_xml(&database->get_area_of_room(3));
            area->load_room(3, pond.get());
        });
        return pond;
    }
};

std::string describe(const std::vector<std::array<int, 3>>& cubes) {
    std::string s;
    for (const auto& c : cubes) s += "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
    return s;
}
}  // namespace

TEST_F(SamplePond, ThePondLoadsFromItsMapAndFromItsCache) {
    ASSERT_TRUE(database->has_room(3));
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto pond = new_room();
    std::string out = kxtest::capture_stdout([&] {
        area->load_xml(&database->get_area_of_room(3));
        area->load_room(3, pond.get());
    });
    EXPECT_EQ(out, "");
    ASSERT_EQ(pond->get_water_count(), 1);
    const kxWorldWater& w = pond->get_water(0);
    EXPECT_EQ(w.get_level(), kxFixed::from_int(12));  // the rim's top, offset 12
    EXPECT_EQ(w.get_slice(0).get_bottom(), kxFixed::from_int(108));
    ASSERT_EQ(w.get_slice_count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.get_slice(i).get_column(), 2 + i);
        EXPECT_EQ(w.get_slice(i).get_first_row(), 2);
        EXPECT_EQ(w.get_slice(i).get_last_row(), 3);
    }
    EXPECT_EQ(pond->background, kxColor(16, 24, 32, 255));
    // a lit lamp on the basin floor, standing through the surface
    kxWorldObject* lamp = pond->get_objects().get_object(2);
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(lamp->get_type(), PLACEMENT_STATIC);
    EXPECT_TRUE(static_cast<kxWorldStaticObject*>(lamp)->is_light_on());
    const kxFixedCube lamp_box = static_cast<kxWorldStaticObject*>(lamp)->get_bounds();
    EXPECT_EQ(lamp_box.bottom_right.z, kxFixed::from_int(48));  // the basin's floor
    EXPECT_LT(lamp_box.top_left.z, w.get_level());
    // the way back to the street
    const kxWorldPortal* door = pond->get_content().get_portal(7);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->target_room, 1);
    EXPECT_EQ(door->target_portal, 6);
    EXPECT_EQ(door->volume, kxFixedCube(kxFixedVector3(144, 240, -48), kxFixedVector3(240, 288, 0)));
    EXPECT_EQ(door->direction, 3);  // up
    // something falling in throws droplets standing on the surface
    const kxFixedCube drop(kxFixedVector3(150, 100, 0), kxFixedVector3(166, 116, 16));
    pond->get_content().update_particles();  // the world's particle kinds
    const int n = pond->splash(drop, kxFixedVector3(0, 0, 8), kxFixed::one);
    ASSERT_GT(n, 0);
    ASSERT_EQ(pond->get_content().get_particles().get_count(), n);
    for (kxWorldParticle& p : pond->get_content().get_particles().get_particles()) {
        ASSERT_NE(p.get_kind(), nullptr);
        EXPECT_EQ(p.get_kind()->id_name.name, "droplet");
        EXPECT_TRUE(p.get_kind()->liquify);
        EXPECT_EQ(p.get_cube().bottom_right.z, w.get_level());
    }
    // a sprite on every level of every cell and on the hedge round the floor; none on the edge in front
    kxtest::expect_floor_and_walls_drawn(*pond, 8, 6);

    folders.set_base_folder(dir.path().c_str());
    kxtest::capture_stdout([&] {
        ASSERT_TRUE(area->save_cache());
        ASSERT_TRUE(area->save_room_cache(pond.get()));
    });
    auto cached = new_room();
    std::unique_ptr<kxWorldArea> again(new kxWorldArea());
    out = kxtest::capture_stdout([&] {
        again->load_cache(&database->get_area_of_room(3));
        EXPECT_TRUE(again->load_room_cache(3, cached.get()));
    });
    ASSERT_EQ(cached->get_water_count(), 1);
    EXPECT_EQ(cached->get_water(0).get_level(), w.get_level());
    EXPECT_EQ(cached->get_water(0).get_slice_count(), 4);
    EXPECT_EQ(cached->get_collision_world().container.get_volume_pool().get_count(), 4);
}

// A cube on the grass beside the basin, on any side, leaves the pond's water where it was: its
// surface 12 under the rim, over the basin's two rows. The west ones touch the corner where the
// water's outline begins.
TEST_F(SamplePond, ACubeBesideTheBasinLeavesTheWaterWhereItWas) {
    const int cubes[][2] = {{1, 2}, {1, 3}, {6, 2}, {6, 3}, {1, 1}, {3, 1}, {2, 1}, {4, 4}, {2, 4}, {6, 4}};
    for (const auto& c : cubes) {
        const std::string cube = "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", -1)";
        std::string out;
        auto pond = load_pond({{c[0], c[1], -1}}, "", out);
        EXPECT_EQ("", out) << cube;
        ASSERT_EQ(pond->get_water_count(), 1) << cube;
        const kxWorldWater& w = pond->get_water(0);
        EXPECT_EQ(w.get_level(), kxFixed::from_int(12)) << cube;
        ASSERT_EQ(w.get_slice_count(), 4) << cube;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w.get_slice(i).get_column(), 2 + i) << cube;
            EXPECT_EQ(w.get_slice(i).get_first_row(), 2) << cube;
            EXPECT_EQ(w.get_slice(i).get_last_row(), 3) << cube;
        }
    }
}

namespace {

// A path laid along the pond's wall line: it starts on the same cell corner.
const char* const pond_path =
    "<object id=\"30\" x=\"144\" y=\"240\"><properties><property name=\"type\" value=\"path\"/></properties>"
    "<polyline points=\"0,0 191,0 191,96 0,96\"/></object>\n";

std::string text(const kxFixedVector3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

std::vector<std::string> wall_points(kxWorldRoom& room) {
    std::vector<std::string> v;
    const kxWorldWall& w = room.get_content().get_wall_at(0);
    for (int i = 0; i < w.get_point_count(); ++i) v.push_back(text(w.get_point(i)));
    return v;
}

// Each collision wall's end points, as "(x, y)-(x, y)".
std::vector<std::string> collision_walls(kxWorldRoom& room) {
    std::vector<std::string> v;
    const kxWorldWall& w = room.get_content().get_wall_at(0);
    for (int i = 0; i < w.get_wall_count(); ++i) {
        kxFixedVector2 a, b;
        w.get_wall(i)->get_points(a, b);
        std::ostringstream s;
        s << "(" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ")";
        v.push_back(s.str());
    }
    return v;
}

std::vector<std::string> path_nodes(kxWorldRoom& room) {
    std::vector<std::string> v;
    kxWorldPath* p = room.get_path(30);
    int index = 0;
    for (int i = 0; p && i < p->get_node_count(); ++i) v.push_back(text(p->next_position(index)));
    return v;
}

std::vector<std::string> water_outline(kxWorldRoom& room) {
    std::vector<std::string> v;
    for (int i = 0; i < room.get_water(0).get_point_count(); ++i) v.push_back(text(room.get_water(0).get_point(i)));
    return v;
}

}  // namespace

// Cubes on the grass round the basin leave the pond's outlines where they were: the wall line
// that keeps walkers out of the basin (its points and its collision walls), a path along it and
// the water's outline. Every outline point lies on a cell's edge or corner; beside the corners a
// cube's top meets the point, and north and south of the east side the cube stands on the rim
// top the point lies on, so the point lies at its foot.
TEST_F(SamplePond, CubesBesideTheBasinLeaveItsOutlinesWhereTheyWere) {
    std::string out;
    auto plain = load_pond({}, pond_path, out);
    ASSERT_EQ("", out);
    ASSERT_EQ(plain->get_content().get_wall_count(), 1);
    const std::vector<std::string> rim = {"(96.000, 96.000, 0.000)", "(287.000, 96.000, 0.000)",
                                          "(287.000, 192.000, 0.000)", "(96.000, 192.000, 0.000)"};
    EXPECT_EQ(wall_points(*plain), rim);
    EXPECT_EQ(path_nodes(*plain), rim);
    const std::vector<std::vector<std::array<int, 3>>> cases = {
        {{1, 1, -1}}, {{1, 2, -1}}, {{1, 3, -1}}, {{1, 4, -1}}, {{2, 1, -1}}, {{3, 1, -1}}, {{5, 1, -1}},
        {{6, 1, -1}}, {{6, 2, -1}}, {{6, 3, -1}}, {{6, 4, -1}}, {{2, 4, -1}}, {{4, 4, -1}}, {{5, 4, -1}},
        // one beside each of three corners, and two high
        {{1, 2, -1}, {5, 1, -1}, {5, 4, -1}},
        {{1, 2, -1}, {1, 2, -2}},
    };
    for (const auto& cubes : cases) {
        auto pond = load_pond(cubes, pond_path, out);
        EXPECT_EQ("", out) << describe(cubes);
        ASSERT_EQ(pond->get_content().get_wall_count(), 1) << describe(cubes);
        EXPECT_EQ(wall_points(*pond), wall_points(*plain)) << describe(cubes);
        EXPECT_EQ(collision_walls(*pond), collision_walls(*plain)) << describe(cubes);
        EXPECT_EQ(path_nodes(*pond), path_nodes(*plain)) << describe(cubes);
        EXPECT_EQ(water_outline(*pond), water_outline(*plain)) << describe(cubes);
    }
}

namespace {

// A 16 x 16 x 48 body set down on the rim north of the basin, its centre at (x, 60), walks 80
// units south, falling as it goes; where it ends: its left side's x, its front's y and its
// bottom's z (the rim's top is z 0, the basin's floor 48).
kxFixedVector3 walk_south(kxWorldRoom& room, int x) {
    kxCollisionWorld& cw = room.get_collision_world();
    kxCollisionBody* body = cw.dynamic_bodies.alloc();
    kxCollisionBodyStats stats;
    stats.size = kxFixedVector3(16, 16, 48);
    stats.mass = kxFixed::one;
    stats.set_default_collision();
    body->set_stats(stats);
    body->cube.set_anchored_position(kxFixedVector3(x, 60, 0), 4, 2);
    for (int i = 0; i < 80; ++i) {
        kxCollisionMover mover;
        mover.init(body, &cw, kxFixedVector3(0, 1, 0));
        mover.move();
        mover.init(body, &cw, kxFixedVector3(0, 0, 4));
        mover.move();
    }
    const kxFixedVector3 end(body->cube.top_left.x, body->cube.bottom_right.y, body->cube.bottom_right.z);
    cw.dynamic_bodies.remove(body);
    return end;
}

}  // namespace

// The wall line holds a body walking at the basin from the north on the rim, a cube beside the
// basin's north-west or north-east corner or not: its front stops at the basin's edge, y 96.
TEST_F(SamplePond, TheWallLineKeepsWalkersOutOfTheBasinBesideACube) {
    const std::vector<std::vector<std::array<int, 3>>> cases = {{}, {{1, 2, -1}}, {{1, 1, -1}}, {{5, 1, -1}}};
    for (const auto& cubes : cases) {
        std::string out;
        auto pond = load_pond(cubes, "", out);
        EXPECT_EQ("", out) << describe(cubes);
        for (int x : {120, 192, 264}) {
            const kxFixedVector3 end = walk_south(*pond, x);
            EXPECT_EQ(end.z, kxFixed::zero) << describe(cubes) << " at x " << x;
            EXPECT_LE(end.y, kxFixed::from_int(96)) << describe(cubes) << " at x " << x;
        }
    }
}

TEST_F(RoomWater, TheLightsSwitchDrawsEachWatersOutline) {
    load(water(""));
    ASSERT_EQ(room->get_water_count(), 1);
    kxWorldDebugDrawer drawer;
    drawer.bind();
    drawer.camera_box = kxFixedBox(kxFixedVector2(), kxFixedVector2(kxFixed::from_int(640), kxFixed::from_int(360)));
    drawer.get_batcher().set_view(kxRect(0, 0, 2000, 2000));
    room->draw_debug(&drawer);
    EXPECT_EQ(drawer.get_batcher().get_count(), 0);
    drawer.set_switch(kxWorldDebugDrawer::SWITCH_LIGHTS, true);
    room->draw_debug(&drawer);
    EXPECT_EQ(drawer.get_batcher().get_count(), 8);  // the pond's four sides
}

// A water object whose outline has too few points for a surface stays dry, with one line naming
// the map and the object; read back from the room cache, which keeps no object ids, the line
// names the cache.
TEST_F(RoomWater, AWaterOrWallWithoutAnOutlineIsNamedWithItsMapAndObject) {
    const std::string head = "<object id=\"9\" x=\"48\" y=\"48\"><properties><property name=\"type\" value=\"water\"/>"
                             "</properties>";
    const struct {
        const char* shape;
        const char* points;
    } cases[] = {{"<polygon points=\"\"/>", "0 outline points"}, {"", "0 outline points"}, {"<polygon points=\"0,0\"/>", "1 outline point"}};
    const std::string map = dir.file("Maps/r1/r1.tmx");
    const std::string tail = ", too few for a surface; it stays dry\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(load(head + c.shape + "</object>"), "ERROR " + map + ": water 9 has " + c.points + tail);
        ASSERT_EQ(room->get_water_count(), 1);
        EXPECT_EQ(room->get_water(0).get_slice_count(), 0);
        EXPECT_EQ(volumes(), 0);

        kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(room.get())); });
        std::unique_ptr<kxWorldRoom> cached = new_room();
        const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(area->load_room_cache(1, cached.get())); });
        kxString cache;
        area->get_room_cache_path(cache, 1);
        EXPECT_EQ(out, "ERROR " + std::string(cache.get_chars()) + ": a water has " + c.points + tail);
    }
    // a wall line without points, which had the same misspelt line that named nothing
    EXPECT_EQ(load("<object id=\"4\" x=\"48\" y=\"48\"><properties><property name=\"type\" value=\"wall\"/>"
                   "</properties></object>"),
              "ERROR " + map + ": wall 4 has no points, left out\n");
    EXPECT_EQ(room->get_content().get_wall_count(), 0);
}
