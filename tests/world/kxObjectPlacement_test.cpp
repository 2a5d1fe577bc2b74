/*
 * Checks how placed objects and their paths are read and stored. kxObjectPlacement is read from
 * Tiled object and tile properties, with time sets kept as bit masks. The tests also cover the
 * text forms of directions and placement types, and the binary layouts of kxObjectPlacement and
 * kxObjectState. kxWorldPath is checked for its looping nodes, waitings, binary round trip and
 * subdivision. Directions read from text or from a cache are checked as they are read;
 * out-of-range ones become 0 with a printed error line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "game/kxScriptList.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxObjectPlacement.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldPath.h"

namespace {

// Builds a Tiled object holding the given key and value properties, with id 7 unless another id is
// given.
kxTiledObject object_with(std::initializer_list<std::pair<const char*, const char*>> properties, int id = 7) {
    kxTiledObject o;
    o.id = id;
    for (const auto& p : properties) o.properties.alloc()->set(p.first, p.second);
    return o;
}

}  // namespace

TEST(ObjectPlacement, ReadsKeysFromTheObjectThenItsTile) {
    std::unique_ptr<kxScriptList> scripts(new kxScriptList());
    // One script, "open_door", numbered 12, so a script key can be given by name or by number.
    const char* text = "script open_door 12 {\n};\n";
    scripts->load_text(text, strlen(text));

    kxTiledTile tile;
    // The tile supplies time periods 2 and 3, facing down and light on; keys on the object itself
    // take precedence.
    tile.add_property("time", "2, 3");
    tile.add_property("direction", "down");
    tile.add_property("light", "yes");

    struct Case {
        kxTiledObject object;
        int script, direction, time, day, animation;
        bool active, visible, light;
    };
    // With nothing on the object, the tile gives time 0x0c (bits 2 and 3), direction 2 and light.
    // An empty time key means all ten periods (0x3ff), and "open_door" resolves to 12. An unknown
    // script name gives -1, an unknown direction gives 0, and "no" overrides the tile's light. A
    // script number is kept even when no script has it, and time "40, 1, -1" keeps only period 1
    // (0x02).
    Case cases[] = {
        {object_with({}), -1, 2, 0x0c, 7, -1, true, true, true},
        {object_with({{"script", "12"}, {"direction", "left_down"}, {"time", ""}}), 12, 3, 0x3ff, 7, -1, true, true, true},
        {object_with({{"script", "open_door"}, {"direction", "5"}, {"day", "8"}, {"active", "false"}}), 12, 5, 0x0c, 8, -1, false,
         true, true},
        {object_with({{"script", "nothing"}, {"direction", "sideways"}, {"visible", "0"}, {"light", "no"}}), -1, 0, 0x0c, 7, -1,
         true, false, false},
        {object_with({{"script", "99"}, {"animation", "4"}, {"time", "40, 1, -1"}}), 99, 2, 0x02, 7, 4, true, true, true},
    };
    for (Case& c : cases) {
        kxObjectPlacement p;
        p.reset();
        p.load_xml(c.object, &tile, scripts.get());
        EXPECT_EQ(p.id, 7);
        EXPECT_EQ(p.script, c.script);
        EXPECT_EQ(p.direction, c.direction);
        EXPECT_EQ(p.time, c.time);
        EXPECT_EQ(p.day, c.day);
        EXPECT_EQ(p.animation, c.animation);
        EXPECT_EQ(p.active, c.active);
        EXPECT_EQ(p.visible, c.visible);
        EXPECT_EQ(p.light, c.light);
        EXPECT_EQ(p.sound_time, 0x3ff);  // no key: all ten periods
        EXPECT_FALSE(p.sound);
    }

    // a direction number outside the eight is taken as 0, with a line
    kxObjectPlacement p;
    // Neither a tile nor a script list is given here.
    kxTiledObject far = object_with({{"direction", "12"}}, 3);
    EXPECT_EQ(kxtest::capture_stdout([&] { p.load_xml(far, nullptr, nullptr); }),
              "Error kxObjectPlacement: direction 12 of object 3 is not 0..7, taking 0\n");
    EXPECT_EQ(p.direction, 0);
}

TEST(ObjectPlacement, ResetMovementAndTimeSets) {
    kxObjectPlacement p;
    p.reset();
    // Period n is bit 1 << n, so 2 means period 1 alone.
    EXPECT_EQ(p.time, 2);  // period 1 only
    EXPECT_EQ(p.light_time, 2);
    EXPECT_EQ(p.sound_time, 2);
    EXPECT_TRUE(p.is_time(1));
    EXPECT_FALSE(p.is_time(0));
    EXPECT_EQ(p.day, DAY_EVERY);
    EXPECT_EQ(p.script, -1);
    // Periods outside the 32 bits never match.
    for (int t : {-1, 32, 1000}) EXPECT_FALSE(p.is_time(t)) << t;
    // Bit 31 still counts as a period.
    p.particle_time = 1 << 31;
    EXPECT_TRUE(p.is_particle_time(31));

    struct Case {
        const char* text;
        int movement;
    } moves[] = {{"path", MOVEMENT_PATH}, {"wander", MOVEMENT_WANDER}, {"rock", MOVEMENT_ROCK}, {"Path", MOVEMENT_NONE}, {"", MOVEMENT_NONE}};
    for (const Case& c : moves) {
        // Movement is set to 9 first, so each case proves that load_movement overwrote it.
        p.movement = 9;
        p.load_movement(object_with({{"movement", c.text}, {"radius", "3"}, {"path_id", "2"}}));
        EXPECT_EQ(p.movement, c.movement) << c.text;
    }
    EXPECT_EQ(p.radius, 3);
    EXPECT_EQ(p.path_id, 2);
    p.wait_time = 50;
    // With no keys, movement goes back to none while wait_time keeps its value.
    p.load_movement(object_with({}));
    EXPECT_EQ(p.wait_time, 50);
    EXPECT_EQ(p.movement, MOVEMENT_NONE);

    int set = 0;
    // add_time ignores 32 and -1, so only bit 3 is set (8).
    add_time(set, 3);
    add_time(set, 32);
    add_time(set, -1);
    EXPECT_EQ(set, 8);
    set_all_times(set);
    // set_all_times sets periods 0 to 9, so period 10 is not in the set.
    EXPECT_EQ(set, 0x3ff);
    EXPECT_FALSE(has_time(set, 10));
}

TEST(ObjectPlacement, TextForms) {
    struct D8 {
        const char* text;
        int direction;
    } eight[] = {{"right", 0}, {"down_right", 1}, {"right_down", 1}, {"left_down", 3}, {"up_left", 5}, {"right_up", 7},
                 {"5", 5}, {"12", 12}, {"-3", -3}, {"Up", 0}, {"", 0}};
    // Both word orders name the same diagonal. Numbers come back unchecked, even 12 and -3, and
    // unknown or capitalised words give 0.
    for (const D8& c : eight) EXPECT_EQ(parse_direction8(c.text), c.direction) << c.text;
    struct D4 {
        const char* text;
        int direction;
    } four[] = {{"down", 1}, {"1", 1}, {"up", 3}, {"3", 3}, {"right", 0}, {"0", 0}, {"left", 2}, {"north", 2}};
    // An unrecognised word such as "north" yields 2.
    for (const D4& c : four) EXPECT_EQ(parse_direction4(c.text), c.direction) << c.text;
    kxObjectPlacement p;
    p.set_direction4("up");
    // set_direction4 stores eight-direction numbers: up (3) becomes 6.
    EXPECT_EQ(p.direction, 6);
    p.set_direction8("down_left");
    EXPECT_EQ(p.direction, 3);

    EXPECT_EQ(parse_placement_type("npc"), PLACEMENT_NPC);
    EXPECT_EQ(parse_placement_type("knight"), PLACEMENT_KNIGHT);
    EXPECT_EQ(parse_placement_type("dragon"), PLACEMENT_NONE);
    EXPECT_STREQ(get_placement_type_name(PLACEMENT_PICKABLE), "pickable");
    // Type numbers outside the known range are named "none".
    EXPECT_STREQ(get_placement_type_name(10), "none");
    EXPECT_STREQ(get_placement_type_name(-1), "none");
}

TEST(ObjectPlacement, BinaryFormKeeps25FieldsIn93Bytes) {
    kxObjectPlacement p;
    int v = 1;
    // The 18 int fields get 101 to 118 in this order, so any swapped field shows up.
    for (int* field : {&p.type, &p.sub, &p.id, &p.layer, &p.script, &p.time, &p.sound_time, &p.animation, &p.animation_time,
                       &p.light_time, &p.particle_time, &p.day, &p.movement, &p.radius, &p.wander_radius, &p.patrol,
                       &p.wait_time, &p.path_id})
        *field = 100 + v++;
    p.direction = 5;
    // Raw -1 in x checks that a negative fixed value survives the round trip.
    p.position = kxFixedVector3(kxFixed::from_raw(-1), kxFixed::from_raw(2), kxFixed::from_raw(3));
    p.visible = false;
    p.active = true;
    p.sound = true;
    p.light = false;
    p.particle = true;
    kxObjectPlacement back;
    const std::string bytes = kxtest::round_trip(p, back);
    // The 25 fields are those 18 ints, the direction, the position and five flags, held in 93
    // bytes.
    EXPECT_EQ(bytes.size(), 93u);
    // The bytes start with the type's 4 bytes.
    EXPECT_EQ(0, memcmp(&p.type, bytes.data(), 4));
    for (int* field : {&p.type, &p.sub, &p.id, &p.layer, &p.script, &p.time, &p.sound_time, &p.animation, &p.animation_time,
                       &p.light_time, &p.particle_time, &p.day, &p.movement, &p.radius, &p.wander_radius, &p.patrol,
                       &p.wait_time, &p.path_id}) {
        // Each int is compared at the same offset in back as in p.
        const size_t offset = reinterpret_cast<char*>(field) - reinterpret_cast<char*>(&p);
        EXPECT_EQ(*reinterpret_cast<int*>(reinterpret_cast<char*>(&back) + offset), *field) << offset;
    }
    EXPECT_EQ(back.direction, 5);
    EXPECT_EQ(back.position.x.value, -1);
    EXPECT_EQ(back.position.z.value, 3);
    EXPECT_FALSE(back.visible);
    EXPECT_TRUE(back.active);
    EXPECT_TRUE(back.sound);
    EXPECT_FALSE(back.light);
    EXPECT_TRUE(back.particle);
    // path id last, direction after the position
    int last = 0, direction = 0;
    // path_id fills the last 4 bytes (89 to 92), and the direction sits at byte 32.
    memcpy(&last, bytes.data() + 89, 4);
    memcpy(&direction, bytes.data() + 32, 4);
    EXPECT_EQ(last, p.path_id);
    EXPECT_EQ(direction, 5);
}

// A direction is checked as it is read: a cache that stops after it (the object container keeps
// such a placement) says so as a whole one does.
TEST(ObjectPlacement, ADirectionFromACacheIsCheckedAlsoWhenTheFileStopsAfterIt) {
    // Direction 12 of object 3 is outside 0..7, and so is the waiting's direction 9.
    kxObjectPlacement placement;
    placement.id = 3;
    placement.direction = 12;
    kxWorldPathWait wait;
    wait.direction = 9;
    wait.frames = 30;
    const std::string placement_bytes = kxtest::written(placement), wait_bytes = kxtest::written(wait);
    // Each record is read whole and also cut right after its direction: the placement's direction
    // ends at byte 36, and the waiting's direction is its first 4 bytes.
    struct Case {
        std::string bytes;
        bool is_wait;
        const char* line;
    } cases[] = {
        {placement_bytes, false, "Error kxObjectPlacement: direction 12 of object 3 is not 0..7, taking 0\n"},
        {placement_bytes.substr(0, 36), false, "Error kxObjectPlacement: direction 12 of object 3 is not 0..7, taking 0\n"},
        {wait_bytes, true, "Error kxWorldPath: waiting direction 9 is not 0..7, taking 0\n"},
        {wait_bytes.substr(0, 4), true, "Error kxWorldPath: waiting direction 9 is not 0..7, taking 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        kxObjectPlacement p;
        kxWorldPathWait w;
        const std::string out = kxtest::capture_stdout([&] {
            if (c.is_wait) kxtest::read_record(c.bytes, w);
            else kxtest::read_record(c.bytes, p);
        });
        // Only the start of the output is compared, since a cut record may print more after this
        // line.
        EXPECT_EQ(out.substr(0, std::string(c.line).size()), c.line);
        EXPECT_EQ(c.is_wait ? w.direction : p.direction, 0);
    }
}

TEST(ObjectState, NineIntsInSaveFileOrder) {
    // The object is built with the key pair (4, 17); visible starts at -1 and animation at -2.
    kxObjectState s(4, 17);
    EXPECT_EQ(s.visible, -1);
    EXPECT_EQ(s.animation, -2);
    s.visible = 1;
    s.position = 2;
    s.active = 0;
    s.light = 1;
    s.sound = 0;
    s.particle = 1;
    s.animation = 3;
    kxObjectState back;
    const std::string bytes = kxtest::round_trip(s, back);
    ASSERT_EQ(bytes.size(), 36u);
    // Nine ints: the key pair, then visible, position, active, light, sound, particle and
    // animation.
    const int expected[9] = {4, 17, 1, 2, 0, 1, 0, 1, 3};
    EXPECT_EQ(0, memcmp(expected, bytes.data(), 36));
    EXPECT_TRUE(back.is_key(4, 17));
    EXPECT_EQ(back.animation, 3);
    // reset keeps the key but returns the other fields to their starting values.
    back.reset();
    EXPECT_TRUE(back.is_key(4, 17));
    EXPECT_EQ(back.particle, -1);
    EXPECT_EQ(back.animation, -2);
}

TEST(WorldPath, NodesWalkInALoop) {
    kxWorldPath path;
    // reset sets the id to 3 and empties the nodes.
    path.reset(3);
    int none = 0;
    // With no nodes, next_node returns null.
    EXPECT_EQ(path.next_node(none), nullptr);
    for (int i = 0; i < 3; ++i) path.add_node(kxFixedVector3(i * 10, 0, 0));
    int index = 2;
    // next_node returns the node at index and advances the index, wrapping from the last node (2)
    // to 0.
    EXPECT_EQ(path.next_node(index), &path.get_node(2));
    EXPECT_EQ(index, 0);
    // next_position does the same: it gives node 0's position and leaves index at 1.
    EXPECT_EQ(path.next_position(index).x.get_int(), 0);
    EXPECT_EQ(index, 1);
    for (int i = 0; i < 200; ++i) path.add_node(kxFixedVector3());
    // A path holds at most 128 nodes, and further adds are dropped.
    EXPECT_EQ(path.get_node_count(), 128);
    path.clear();
    EXPECT_EQ(path.get_node_count(), 0);
    // clear empties the nodes but keeps the id.
    EXPECT_EQ(path.get_id(), 3);
}

TEST(WorldPath, WaitingsFromBothPropertyForms) {
    kxWorldPath path;
    path.reset(1);
    for (int i = 0; i < 5; ++i) path.add_node(kxFixedVector3(i, 0, 0));
    // wait_N holds "node, frames, direction", with the direction as a word or a number; node_N
    // holds "(direction,frames)" groups for node N.
    kxTiledObject o = object_with({{"wait_0", "1, 90, left"},
                                   {"wait_1", "-4, 10, 6"},
                                   {"wait_6", "2, 5, up"},
                                   {"wait_2", "7, 10, up"},
                                   {"node_2", "(down,30);(up,15);(left)"},
                                   {"node_3", "(up, 1);(up,2);(up,3);(up,4);(up,5)"},
                                   {"wait_3", "4, 8, -1"},
                                   {"wait_4", "4, 9, 9"}});
    const std::string printed = kxtest::capture_stdout([&] { path.load_waits(o); });
    EXPECT_EQ(printed, "Error kxWorldPath: waiting direction 9 is not 0..7, taking 0\n");
    // wait_0 puts 90 frames facing left (4) on node 1.
    const kxWorldPathNode& n1 = path.get_node(1);
    ASSERT_EQ(n1.wait_count, 1);
    EXPECT_EQ(n1.waits[0].direction, 4);
    EXPECT_EQ(n1.waits[0].frames, 90);
    ASSERT_EQ(path.get_node(0).wait_count, 1);  // a negative node is node 0
    EXPECT_EQ(path.get_node(0).waits[0].direction, 6);
    // Node 2 keeps the two complete groups from node_2; "(left)", which has no frames, is not
    // added.
    const kxWorldPathNode& n2 = path.get_node(2);
    ASSERT_EQ(n2.wait_count, 2);  // wait_6 is never read
    EXPECT_EQ(n2.waits[0].direction, 2);
    EXPECT_EQ(n2.waits[0].frames, 30);
    EXPECT_EQ(n2.waits[1].direction, 6);
    EXPECT_EQ(n2.waits[1].frames, 15);
    EXPECT_EQ(path.get_node(3).wait_count, 4);  // the fifth is dropped
    // Node 4 gets wait_3 and wait_4; wait_4's direction 9 causes the one printed error and becomes
    // 0.
    ASSERT_EQ(path.get_node(4).wait_count, 2);
    EXPECT_EQ(path.get_node(4).waits[0].direction, -1);  // keeps the facing
    EXPECT_EQ(path.get_node(4).waits[1].direction, 0);
    EXPECT_TRUE(n2.has_waits());

    kxWorldPath back;
    // The round trip keeps the id, nodes, positions and waitings.
    kxtest::round_trip(path, back);
    EXPECT_EQ(back.get_id(), 1);
    ASSERT_EQ(back.get_node_count(), 5);
    EXPECT_EQ(back.get_node(3).wait_count, 4);
    EXPECT_EQ(back.get_node(2).waits[1].frames, 15);
    EXPECT_EQ(back.get_node(4).position.x.get_int(), 4);

    const std::string dump = kxtest::capture_stdout([&] { back.dump(); });
    // dump prints each node with its waitings as (direction, frames).
    EXPECT_EQ(dump.substr(0, 66), "path id: 1\nPath node: (0.000, 0.000, 0.000). Waitings: (6, 10) \nPa");
}

TEST(WorldPath, SubdivideInsertsEvenlyAndPrintsItsSteps) {
    kxWorldPath path;
    path.reset(1);
    path.add_node(kxFixedVector3(0, 0, 0));
    path.add_node(kxFixedVector3(10, 0, 0));
    // A waiting on node 1, the far end of the segment.
    path.add_wait(1, 2, 30);
    const std::string printed = kxtest::capture_stdout([&] { path.subdivide(kxFixed::from_int(4)); });
    // A length of 10 over a max of 4 needs three pieces, so two nodes go in at 10/3 and 20/3,
    // printed as 3.333 and 6.666.
    EXPECT_EQ(printed,
              "max width: 4.000 our dist: 10.000\n"
              "too long between (0.000, 0.000, 0.000) and (10.000, 0.000, 0.000)\n"
              "diveide: 2\n"
              "pos is: (3.333, 0.000, 0.000)\n"
              "pos is: (6.666, 0.000, 0.000)\n"
              "node count :4\n");
    ASSERT_EQ(path.get_node_count(), 4);
    EXPECT_EQ(path.get_node(3).wait_count, 1);  // the waiting moved up with its node
    EXPECT_EQ(path.get_node(1).wait_count, 0);

    // A segment no longer than max, or a max of 0 or below, leaves the path as it is.
    for (int max : {10, 11, 0, -5}) {
        kxWorldPath short_path;
        short_path.add_node(kxFixedVector3(0, 0, 0));
        short_path.add_node(kxFixedVector3(10, 0, 0));
        kxtest::capture_stdout([&] { short_path.subdivide(kxFixed::from_int(max)); });
        EXPECT_EQ(short_path.get_node_count(), 2) << max;
    }

    kxWorldPath full;
    // A path already at 128 nodes cannot take the inserted nodes, so its count stays 128.
    for (int i = 0; i < 127; ++i) full.add_node(kxFixedVector3(0, 0, 0));
    full.add_node(kxFixedVector3(1000, 0, 0));
    kxtest::capture_stdout([&] { full.subdivide(kxFixed::from_int(1)); });
    EXPECT_EQ(full.get_node_count(), 128);
}
