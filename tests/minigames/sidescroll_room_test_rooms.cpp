// The side-scroller room built from pictures: its pools and their capacities, messages, spots, the
// view and the nearest hero, crates, drops and restarts, drawing, and the sample rooms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "foundation/kxFolderControl.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollParticle.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxSidescrollEnemyRecords.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestUtil.h"

#include "kxSidescrollRoomTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_room_test;

namespace {

// ---- the room ----

// A crate of hp 3 (solid) and one of hp 1 (not solid), a 12 x 12 gem on a 16 x 16 frame with
// gravity 0.5, a second gem drawn from a 20 x 10 frame.
const char* const room_objects =
    "<objects>"
    "<breakable id=\"1\" name=\"CRATE\"><animation><frame name=\"crate\"/></animation><bounds x=\"0\" y=\"0\" w=\"16\" h=\"16\"/>"
    "<stats hp=\"3\" solid=\"true\"/><sounds struck=\"crate_struck\" destroy=\"crate_break\"/></breakable>"
    "<breakable id=\"2\" name=\"POT\"><animation><frame name=\"crate\"/></animation><bounds x=\"0\" y=\"0\" w=\"16\" h=\"16\"/>"
    "<stats hp=\"1\"/><sounds struck=\"pot_struck\" destroy=\"pot_break\"/></breakable>"
    "<collectable id=\"5\" name=\"GEM\"><animation><frame name=\"gem\"/></animation><bounds x=\"2\" y=\"4\" w=\"12\" h=\"12\"/>"
    "<stats gravity=\"0.5\" mass=\"1\"/><data type=\"score\" amount=\"100\"/><sounds collect=\"gem_sound\"/></collectable>"
    "<collectable id=\"6\" name=\"WIDE\"><animation><frame name=\"wide\"/></animation><bounds x=\"0\" y=\"0\" w=\"20\" h=\"10\"/>"
    "<stats gravity=\"0.5\" mass=\"1\"/><data type=\"time\" amount=\"5\"/><sounds collect=\"wide_sound\"/></collectable>"
    "<collectable id=\"7\" name=\"LOST\"><animation><frame name=\"no_such_frame\"/></animation><bounds x=\"0\" y=\"0\" w=\"8\" h=\"8\"/>"
    "<stats gravity=\"0.5\" mass=\"1\"/><data type=\"hp\" amount=\"1\"/><sounds/></collectable>"
    "</objects>";

// The shared tile sprites plus one sprite for each frame name the objects use; no_such_frame has
// no sprite here, and the drop test relies on that.
std::vector<kxtest::SidescrollSprite> room_sprites() {
    std::vector<kxtest::SidescrollSprite> s = kxtest::sidescroll_tile_sprites();
    s.push_back({"crate", 16, 16});
    s.push_back({"gem", 16, 16});
    s.push_back({"wide", 20, 10});
    // drop is the 4 x 4 frame the fixture gives to the water particle and to the test knife.
    s.push_back({"drop", 4, 4});
    return s;
}

// The letters of the room pictures.
std::vector<kxtest::SidescrollMark> room_marks() {
    // Nine marks: X names no object type, and T and U name id 9, which has no record, for the
    // message tests.
    std::vector<kxtest::SidescrollMark> m(9);
    // H and P set a height of 32; the other marks leave h at the mark's default.
    m[0].letter = 'H', m[0].type = "hero", m[0].h = 32;
    // B's collectable 5 is what a broken crate drops; b drops nothing.
    m[1].letter = 'B', m[1].type = "breakable", m[1].sub = 1, m[1].collectable = 5;
    m[2].letter = 'b', m[2].type = "breakable", m[2].sub = 2;
    m[3].letter = 'C', m[3].type = "collectable", m[3].sub = 5;
    // P's sub of 2 becomes the portal's target room.
    m[4].letter = 'P', m[4].type = "portal", m[4].sub = 2, m[4].h = 32;
    m[5].letter = 'W', m[5].type = "walker";
    m[6].letter = 'X', m[6].type = "dragon";      // no such type
    m[7].letter = 'T', m[7].type = "collectable", m[7].sub = 9;  // no record
    m[8].letter = 'U', m[8].type = "breakable", m[8].sub = 9;
    return m;
}

// The lines that report an error; look-ups may print notes of their own.
std::string error_lines(const std::string& printed) {
    // Matching rror as well catches Error and error, whatever the first letter's case.
    return kxtest::keep_lines(printed, [](const std::string& line) {
        return line.find("ERROR") != std::string::npos || line.find("rror") != std::string::npos;
    });
}

class SidescrollRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.init();
        data = kxtest::make_sidescroll_data({room_objects}, room_sprites());
        data->splash_sound = "splash";
        // The water particle is the shared drop data, pointed at the 4 x 4 drop frame with a
        // single frame so that splashes draw.
        data->water_particle = drop_data();
        data->water_particle.animation.frames[0] = "drop";
        data->water_particle.animation.frame_count = 1;
        room->data = data.get();
        // Collection events go into the fixture's queue, where the tests read them.
        room->events = &events;
    }
    // Builds the picture with the room's marks; returns what the build printed.
    std::string build(const std::vector<std::string>& rows, bool* built = nullptr) {
        kxtest::SidescrollPicture picture;
        picture.rows = rows;
        picture.marks = room_marks();
        // No rows gives a default, empty room data, which build refuses with a bad room size line.
        room_data = rows.empty() ? std::unique_ptr<kxSidescrollRoomData>(new kxSidescrollRoomData())
                                 : kxtest::make_room_data(picture);
        // Build and restart run together, the way a room is used; only their printout, minus the
        // edge report, is returned.
        return kxtest::without_edge_report(kxtest::capture_stdout([&] {
            const bool ok = room->build(*room_data);
            // built is written only when the caller passes a pointer.
            if (built) *built = ok;
            room->restart();
        }));
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const std::string& line : engine.sound_log())
            if (line.rfind("play_sound ", 0) == 0) out.push_back(line.substr(11, line.rfind(' ') - 11));
        return out;
    }

    kxFakeEngine engine;
    std::unique_ptr<kxSidescrollData> data;
    std::unique_ptr<kxSidescrollRoom> room{new kxSidescrollRoom()};
    std::unique_ptr<kxSidescrollRoomData> room_data;
    kxSidescrollEventQueue events;
};

TEST_F(SidescrollRoomTest, BuildFillsPoolsUpToTheirCapacity) {
    // Past capacity the extras are dropped without a line: three H keep two spawns, ten P keep
    // eight portals, and seventy C keep 64 collectables with one body each. X is skipped, and only
    // the two crates take bodies.
    struct Case {
        std::vector<std::string> rows;
        int spawns, portals, breakables, collectables, bodies;
        std::string printed;
    } cases[] = {
        {{"H.H.H.....", "##########"}, 2, 0, 0, 0, 0, ""},
        {{"PPPPPPPPPP", "##########"}, 0, 8, 0, 0, 0, ""},
        {{std::string(70, 'C'), std::string(70, '#')}, 0, 0, 0, 64, 64, ""},
        {{"XX...bB...", "##########"}, 0, 0, 2, 0, 2, ""},
    };
    for (const Case& c : cases) {
        bool built = false;
        // The first row labels each failure.
        EXPECT_EQ(build(c.rows, &built), c.printed) << c.rows[0];
        EXPECT_TRUE(built);
        EXPECT_EQ(room->spawn_positions.count, c.spawns) << c.rows[0];
        EXPECT_EQ(room->portals.count, c.portals) << c.rows[0];
        EXPECT_EQ(room->breakables.count, c.breakables) << c.rows[0];
        EXPECT_EQ(room->collectables.count, c.collectables) << c.rows[0];
        // None of these marks is an enemy.
        EXPECT_EQ(room->enemy_count, 0);
        EXPECT_EQ(room->space.get_body_count(), c.bodies) << c.rows[0];
    }
    // the portals keep their order and point at the room
    EXPECT_EQ(room->portals[7].bounds.left().get_int(), 7 * 16);
    EXPECT_EQ(room->portals[0].room, room.get());
    // target_room is P's sub of 2.
    EXPECT_EQ(room->portals[0].target_room, 2);
}


TEST_F(SidescrollRoomTest, FullSpaceBuildLeavesOutWhatWouldTakeTheHerosBody) {
    // 64 crates, 64 collectables, 32 walkers, knights and fliers, 31 throwers: 255 bodies, the
    // 256th kept for the hero; 3 mages more find none.
    namespace r = kxtest::records;
    // Both the enemy record sprites and the room's own sprites are needed, since both object sets
    // are loaded.
    std::vector<kxtest::SidescrollSprite> sprites = r::sprites();
    for (const kxtest::SidescrollSprite& s : room_sprites()) sprites.push_back(s);
    std::unique_ptr<kxSidescrollData> crowded = kxtest::make_sidescroll_data(
        {room_objects, "<objects>" + r::walker(0, false, false) + r::knight(2, false, false) + r::flier(4, "radius=\"1\" cycle_time=\"60\"") +
                           r::thrower(3, 1, "throw_range=\"10\" target_range=\"4\" move_range=\"1\" cooldown=\"0\"") +
                           r::mage(5, nullptr) + "</objects>"},
        sprites);
    room->data = crowded.get();
    // 64 + 64 + 32 * 3 + 31 = 255 placements that take a body, followed by three mages.
    std::string placed = std::string(64, 'B') + std::string(64, 'C') + std::string(32, 'W') + std::string(32, 'K') +
                         std::string(32, 'F') + std::string(31, 'R') + "MMM";
    std::vector<std::string> rows;
    // Cut into rows of 40 cells, this gives six full rows and one of 18, with a floor row added
    // underneath.
    for (size_t i = 0; i < placed.size(); i += 40) rows.push_back(placed.substr(i, 40));
    rows.push_back(std::string(40, '#'));
    std::vector<kxtest::SidescrollMark> marks = room_marks();
    // Four more marks map K, F, R and M to the enemy records loaded above.
    marks.resize(13);
    marks[9].letter = 'K', marks[9].type = "knight", marks[9].sub = 2;
    marks[10].letter = 'F', marks[10].type = "flier", marks[10].sub = 4;
    marks[11].letter = 'R', marks[11].type = "thrower", marks[11].sub = 3;
    marks[12].letter = 'M', marks[12].type = "mage", marks[12].sub = 5;
    kxtest::SidescrollPicture picture;
    picture.rows = rows;
    picture.marks = marks;
    room_data = kxtest::make_room_data(picture);
    // (the throwers' record look-ups print notes of their own)
    const std::string printed = error_lines(kxtest::capture_stdout([&] {
        EXPECT_TRUE(room->build(*room_data));
        room->restart();
    }));
    // The three mages are reported together in a single line.
    EXPECT_EQ(printed, "ERROR kxSidescrollRoom: no free body, 3 placements left out\n");
    // The one body below the maximum stays free for the hero.
    EXPECT_EQ(room->space.get_body_count(), kxHitSpace::MAX_BODIES - 1);
    // 127 enemies are counted, because the three mages did not get in.
    EXPECT_EQ(room->enemy_count, 32 + 32 + 32 + 31);
    EXPECT_EQ(room->breakables.count + room->collectables.count, 128);

    // what runs on it stays clean: frames, draws, a restart, another build of the slot
    kxtest::SidescrollQuads draw;
    // Frames, drawing, a restart and a second build of the same room all run on the crowded space;
    // their printout is dropped.
    kxtest::capture_stdout([&] {
        for (int i = 0; i < 3; ++i) room->update();
        room->draw_objects(box(0, 0, 640, 160), 2, draw.batcher);
        room->restart();
        room->build(*room_data);
    });
    // The rebuild gave its bodies back before taking them again, so the count does not grow into
    // the hero's spare body.
    EXPECT_EQ(room->space.get_body_count(), kxHitSpace::MAX_BODIES - 1);
}

TEST_F(SidescrollRoomTest, MessagesAsWholeLines) {
    // T and U each name id 9 and are refused with their own line, while their neighbour C or B
    // still builds; the empty picture fails the whole build.
    struct Case { std::vector<std::string> rows; bool built; std::string printed; } cases[] = {
        {{"T..C", "####"}, true, "ERROR kxSidescrollCollectable: no data with id 9\n"},
        {{"U..B", "####"}, true, "ERROR kxSidescrollBreakable: no data with id 9\n"},
        {{}, false, "ERROR kxSidescrollRoom: bad room size\n"},
    };
    for (const Case& c : cases) {
        // built starts opposite to the expected value, so the check proves that build wrote it.
        bool built = !c.built;
        EXPECT_EQ(build(c.rows, &built), c.printed);
        EXPECT_EQ(built, c.built);
        // the refused record takes no entry and no body
        EXPECT_EQ(room->breakables.count + room->collectables.count, c.built ? 1 : 0);
        EXPECT_EQ(room->space.get_body_count(), c.built ? 1 : 0);
    }
    // After the failed build the room has no id, only -1.
    EXPECT_EQ(room->id, -1);

    // a tile size below 1 (a cut cache) is refused too
    std::unique_ptr<kxSidescrollRoomData> cut(new kxSidescrollRoomData());
    cut->map_size = kxPair(4, 4);
    // A zero tile width with a non-empty map is refused with the same line as an empty picture.
    cut->tile_size = kxPair(0, 16);
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(room->build(*cut)); }), "ERROR kxSidescrollRoom: bad room size\n");
    // A refused room answers no range query with true, even for a point with range 100.
    EXPECT_FALSE(room->is_in_range(pt(0, 0), kxFixed::from_int(100)));
}

TEST_F(SidescrollRoomTest, SpotsLandInLayersEdgesAndWater) {
    EXPECT_EQ(build({"......",
                     "==....",
                     "..~~~.",
                     "#/####"}), "");
    // The cells checked are the solid floor at (0, 3), the = front tile at (1, 1) and an empty
    // cell at (0, 0).
    const kxTileCell* solid = room->grid.get_cell(kxPair(0, 3));
    const kxTileCell* front = room->grid.get_cell(kxPair(1, 1));
    const kxTileCell* empty = room->grid.get_cell(kxPair(0, 0));
    ASSERT_TRUE(solid && front && empty);
    EXPECT_EQ(solid->get(0), data->sprites.get_sprite_data("tile_solid"));
    // An = tile draws in layer 1 only and leaves layer 0 empty.
    EXPECT_EQ(front->get(0), nullptr);
    EXPECT_EQ(front->get(1), data->sprites.get_sprite_data("tile_solid"));
    EXPECT_EQ(empty->get(0), nullptr);
    ASSERT_EQ(room->water.get_count(), 1);
    // The three ~ cells of row 2, columns 2 to 4, merged into one rectangle: x 32 to 80, y 32 to
    // 48.
    EXPECT_EQ(room->water.get_rect(0), box(32, 32, 80, 48));
    EXPECT_GT(room->space.get_geometry().get_edge_count(), 0);
    // The / cell's collision shape is compared by kind only.
    EXPECT_EQ(room->space.get_geometry().get_shape(kxPair(1, 3)).kind, kxHitTileShape(1, 6, 2).kind);
    // Six columns and four rows of 16 px give 96 x 64, and the view is limited to the same box.
    EXPECT_EQ(room->get_bounds(), box(0, 0, 96, 64));
    EXPECT_EQ(room->view.get_limits(), box(0, 0, 96, 64));
    EXPECT_EQ(room->id, 1);
    EXPECT_STREQ(room->name.c_str(), "ROOM");
}

// Heroes stand in as targets through their bounds: no body, no data.
struct TwoHeroes {
    kxSidescrollHero one, two;
    TwoHeroes() {
        // hp of one keeps each hero active for the queries.
        one.hp = two.hp = kxFixed::one;
        one.bounds = box(5, 0, 15, 20);   // middle (10, 20)
        two.bounds = box(10, 1, 20, 21);  // middle (15, 21)
    }
};

TEST_F(SidescrollRoomTest, ViewCentresOnTheHeroesAndCountsRangeInTiles) {
    build({std::string(40, '.'), std::string(40, '.'), std::string(40, '#')});
    // With no hero the centre is the origin.
    room->view.set_box(box(0, 0, 20, 20));
    EXPECT_EQ(room->get_hero_centre(), pt(0, 0));

    TwoHeroes heroes;
    EXPECT_TRUE(room->add_hero(&heroes.one));
    EXPECT_FALSE(room->add_hero(&heroes.one));  // never twice
    EXPECT_TRUE(room->add_hero(&heroes.two));
    kxSidescrollHero third;
    EXPECT_FALSE(room->add_hero(&third));  // two at most
    EXPECT_EQ(room->hero_count, 2);
    // The centre is the mean of the heroes' bottom centres (10, 20) and (15, 21): (12.5, 20.5),
    // raw 12500 and 20500.
    EXPECT_EQ(room->get_hero_centre(), raw_pt(12500, 20500));
    room->update();
    // One update moves the view's centre, anchor 4, onto that point.
    EXPECT_EQ(room->view.get_anchor_point(4), raw_pt(12500, 20500));

    // 3.5 tiles of 16 px left of the centre
    const kxFixedVector2 point = raw_pt(12500 - 56000, 20500);
    // Range is counted in 16-px tiles: 56 px is 3.5 tiles, inside a range of 4 and outside a range
    // of 3.
    EXPECT_TRUE(room->is_in_range(point, kxFixed::from_int(4)));
    EXPECT_FALSE(room->is_in_range(point, kxFixed::from_int(3)));
}

TEST_F(SidescrollRoomTest, NearestHeroIsActiveInReachAndInSight) {
    // A wall at column 4 from row 0 to 2; floor on row 3.
    build({"....#.....", "....#.....", "....#.....", "##########"});
    kxSidescrollHero left, right;
    left.hp = right.hp = kxFixed::one;
    room->add_hero(&left);
    room->add_hero(&right);
    kxHitBodyStats stats;
    stats.w = stats.h = kxFixed::from_int(10);
    // A 10 x 10 body centred on (100, 20) serves as the seeker; the wall spans x 64 to 80.
    kxHitBody* seeker = room->space.add_body(stats);
    seeker->set_anchored_position(pt(100, 20), 4);

    // The first pair's middles lie at x 85 and 115, 15 either side of 100, and the second pair at
    // 85 and 113. The far pair sit at 45 and 205, so only the left one is within 60, and with
    // sight on, the wall between x 64 and 80 hides it.
    struct Case { kxFixedBox left, right; int range; bool sight; kxSidescrollHero* found; const char* what; } cases[] = {
        {box(80, 10, 90, 30), box(110, 10, 120, 30), 40, false, &left, "equal distances: the earlier"},
        {box(80, 10, 90, 30), box(108, 10, 118, 30), 40, false, &right, "the nearer"},
        {box(40, 10, 50, 30), box(200, 10, 210, 30), 40, false, nullptr, "out of reach"},
        {box(40, 10, 50, 30), box(200, 10, 210, 30), 60, false, &left, "in reach"},
        {box(40, 10, 50, 30), box(200, 10, 210, 30), 60, true, nullptr, "behind the wall"},
    };
    for (const Case& c : cases) {
        left.bounds = c.left;
        right.bounds = c.right;
        EXPECT_EQ(room->find_nearest_hero(seeker, false, c.sight, false, kxFixed::from_int(c.range)), c.found) << c.what;
    }
    left.bounds = box(80, 10, 90, 30);
    right.bounds = box(110, 10, 120, 30);
    left.hp = kxFixed();  // inactive
    // An inactive hero is passed over even when it is as near as the other one.
    EXPECT_EQ(room->find_nearest_hero(seeker, false, false, false, kxFixed::from_int(40)), &right);
    // in the air the seeker stands on nothing: no hero shares its support
    EXPECT_EQ(room->find_nearest_hero(seeker, true, false, false, kxFixed::from_int(40)), nullptr);
    // A null seeker finds no hero.
    EXPECT_EQ(room->find_nearest_hero(nullptr, false, false, false, kxFixed::from_int(40)), nullptr);
}

// A crate above the floor (row 3, top 48) at cell (3, 2), its drop the 16 x 16 gem.
const std::vector<std::string> crate_room = {"..........",
                                             "..........",
                                             "...B......",
                                             "##########"};

TEST_F(SidescrollRoomTest, CrateSoundsEachHitBreaksAndDropsItsCollectable) {
    build(crate_room);
    ASSERT_EQ(room->breakables.count, 1);
    kxSidescrollBreakable& crate = room->breakables[0];
    ASSERT_NE(crate.body, nullptr);
    // A crate body has collision type 4 and flags 15, while the test particle and the dropped gem
    // have flags 5 and 1.
    EXPECT_EQ(crate.body->get_collision_type(), 4);
    EXPECT_EQ(crate.body->get_flags(), 15);  // solid
    // Cell (3, 2) of 16-px tiles: x 48 to 64, y 32 to 48.
    EXPECT_EQ(crate.get_bounds(), box(48, 32, 64, 48));
    kxtest::SidescrollQuads draw;
    room->draw_objects(box(0, 0, 160, 64), 2, draw.batcher);
    // Before any hit only the crate is drawn.
    EXPECT_EQ(draw.sprites(), 1);

    for (int hit = 0; hit < 3; ++hit) {
        EXPECT_TRUE(crate.can_be_hit());
        kxFixed one = kxFixed::one;
        crate.take_damage(one, 1);
    }
    // Each hit that leaves hp plays the struck sound; the third hit, which reaches zero, plays
    // only the break sound.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"crate_struck", "crate_struck", "crate_break"}));
    EXPECT_FALSE(crate.can_be_hit());
    EXPECT_NE(crate.body, nullptr);  // kept until reset

    // the gem's bottom-centre on the crate's, sized from its first frame
    ASSERT_EQ(room->dropped_collectables.get_count(), 1);
    kxSidescrollCollectable& gem = *room->dropped_collectables.get_first();
    // The gem's 16 x 16 frame, its bottom centre (56, 48) set on the crate's, gives the crate's
    // own box.
    EXPECT_EQ(gem.placement.bounds, box(48, 32, 64, 48));
    // A drop has id -1 and carries its collectable id as sub.
    EXPECT_EQ(gem.placement.id, -1);
    EXPECT_EQ(gem.placement.sub, 5);
    EXPECT_STREQ(gem.placement.type.c_str(), "collectable");
    draw.batcher.clear();
    room->draw_objects(box(0, 0, 160, 64), 2, draw.batcher);
    EXPECT_EQ(draw.sprites(), 1);  // the gem, not the broken crate

    // a crate without a drop and an unknown id drop nothing
    EXPECT_EQ(room->drop_collectable(pt(50, 10), -1), nullptr);
    // Id -1, a crate with no drop, and id 9, which has no record, both return null and add
    // nothing.
    EXPECT_EQ(room->drop_collectable(pt(50, 10), 9), nullptr);
    EXPECT_EQ(room->dropped_collectables.get_count(), 1);
    // a first frame without a sprite sizes the drop as the 256 x 256 error sprite, with its line
    kxSidescrollCollectable* lost = nullptr;
    const std::string printed = kxtest::capture_stdout([&] { lost = room->drop_collectable(pt(100, 40), 7); });
    ASSERT_NE(lost, nullptr);
    // The 256 x 256 error sprite with its bottom centre at (100, 40) spans x 100 - 128 = -28 to
    // 228 and y 40 - 256 = -216 to 40.
    EXPECT_EQ(lost->placement.bounds, box(-28, -216, 228, 40));
    EXPECT_NE(printed.find("Can't find sprite data: no_such_frame\n"), std::string::npos) << printed;
}

TEST_F(SidescrollRoomTest, DropFallsRestsAndIsCollectedOnceThenGoesBack) {
    build({"..........", "..........", "..C.......", "##########"});
    // (40, 8) is the drop's bottom centre, so the 20 x 10 frame gives x 30 to 50 and y -2 to 8.
    kxSidescrollCollectable* gem = room->drop_collectable(pt(40, 8), 6);  // 20 x 10 frame
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->placement.bounds, box(30, -2, 50, 8));
    // A drop has flags 1, unlike the 15 of a solid crate.
    EXPECT_EQ(gem->body->get_flags(), 1);
    // Thirty frames are enough for both the drop and the placed gem to fall onto the floor's top
    // at 48.
    for (int i = 0; i < 30; ++i) room->update();
    EXPECT_TRUE(gem->body->is_standing());
    EXPECT_EQ(gem->get_bounds().bottom(), kxFixed::from_int(48));
    kxSidescrollCollectable& placed = room->collectables[0];
    EXPECT_EQ(placed.get_bounds().bottom(), kxFixed::from_int(48));

    kxSidescrollHero hero;
    hero.hp = kxFixed::one;
    hero.bounds = box(20, 20, 60, 48);  // over both
    room->collect_collectables(&hero);
    // The second call finds both already collected and adds no event.
    room->collect_collectables(&hero);
    ASSERT_EQ(events.get_count(), 2);
    EXPECT_EQ(events.get(0).type, kxSidescrollEvent::TYPE_COLLECTED);
    EXPECT_EQ(events.get(0).object, &hero);
    EXPECT_EQ(events.get(0).other, &placed);  // placed before dropped
    EXPECT_EQ(events.get(1).other, gem);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"gem_sound", "wide_sound"}));

    const int bodies = room->space.get_body_count();
    // The next update gives back the collected drop's body and empties the drop pool.
    room->update();
    EXPECT_EQ(room->dropped_collectables.get_count(), 0);
    EXPECT_EQ(room->space.get_body_count(), bodies - 1);
    EXPECT_TRUE(placed.is_collected());  // stays, invisible, until restart
    kxtest::SidescrollQuads draw;
    room->draw_objects(box(0, 0, 160, 64), 1, draw.batcher);
    EXPECT_EQ(draw.sprites(), 0);
}

TEST_F(SidescrollRoomTest, WallDropsRestOnSolidCratesAndFallThroughOthers) {
    // a solid crate at (3, 2), a plain one at (6, 2); the floor's top at 48
    build({"..........", "..........", "...B..b...", "##########"});
    // A long max_time keeps the drops from fading before they land.
    data->water_particle.max_time = 1000;
    // x 56 is over the solid crate at 48 to 64, so the drop stops on its top at 32; x 104 is over
    // the plain one at 96 to 112, so it falls through to the floor at 48.
    struct Case { int x; int bottom; } cases[] = {{56, 32}, {104, 48}};
    for (const Case& c : cases) {
        // Each case restarts first, so only its own drop is in the pool.
        room->restart();
        room->spawn_particle(data->water_particle, pt(c.x, 10), pt(0, 0));
        ASSERT_EQ(room->particles.get_count(), 1);
        const kxSidescrollParticle& drop = *room->particles.get_first();
        // Drops use flags 5, the same as the test particle.
        EXPECT_EQ(drop.body->get_flags(), 5);
        for (int i = 0; i < 30; ++i) room->update();
        EXPECT_EQ(drop.body->get_box().bottom(), kxFixed::from_int(c.bottom)) << c.x;
    }
    // resting on the solid crate it rides it; faded out, it leaves the crate's riders
    room->restart();
    const kxHitBody* crate = room->breakables[0].body;
    room->spawn_particle(data->water_particle, pt(56, 10), pt(0, 0));
    for (int i = 0; i < 20; ++i) room->update();
    // Resting on the solid crate, the drop is its only rider.
    ASSERT_EQ(crate->get_rider_count(), 1);
    // Updates run until the drop has faded and left the pool, for at most 60 frames.
    for (int i = 0; i < 60 && room->particles.get_count() > 0; ++i) room->update();
    EXPECT_EQ(room->particles.get_count(), 0);
    // Leaving the pool also took it off the crate's riders.
    EXPECT_EQ(crate->get_rider_count(), 0);
}

TEST_F(SidescrollRoomTest, CollectableFallingOutOfTheRoomStops) {
    // no floor under column 0: the room's bottom is at 48, the view 180 high
    build({"C..", "...", ".##"});
    kxSidescrollCollectable& placed = room->collectables[0];
    // A gem dropped at (8, 0) also falls through the gap.
    ASSERT_NE(room->drop_collectable(pt(8, 0), 5), nullptr);
    for (int i = 0; i < 60; ++i) room->update();
    EXPECT_TRUE(placed.is_lost());
    // After 60 frames it is lost, and its top is below 48 + 180 = 228, the room's bottom plus a
    // view's height.
    EXPECT_GT(placed.get_bounds().top(), kxFixed::from_int(48 + 180));
    const kxFixedBox stopped = placed.body->get_box();
    // A lost collectable no longer moves: another update leaves its box where it was.
    room->update();
    EXPECT_EQ(placed.body->get_box(), stopped);
    EXPECT_EQ(room->dropped_collectables.get_count(), 0);  // released
    kxtest::SidescrollQuads draw;
    room->draw_objects(box(-1000, -1000, 1000, 1000), 1, draw.batcher);
    EXPECT_EQ(draw.sprites(), 0);
    room->restart();
    EXPECT_FALSE(placed.is_lost());
    // Restart puts it back in its cell, and the gem's bounds start 2 px into column 0.
    EXPECT_EQ(placed.get_bounds().left(), kxFixed::from_int(2));
}

TEST_F(SidescrollRoomTest, RestartEmptiesThePoolsAndResetsEveryObject) {
    const std::vector<std::string> rows = {"..........", "..C.......", "...B......", "##########"};
    build(rows);
    // Fresh counts of bodies and of the space's next id, compared after the restart and the
    // rebuilds.
    const int fresh_bodies = room->space.get_body_count();
    const int fresh_next_id = room->space.get_next_id();
    kxSidescrollHero hero;
    room->add_hero(&hero);
    hero.hp = kxFixed::one;
    // A box over the whole 160 x 64 room, so the hero reaches every collectable.
    hero.bounds = box(0, 0, 160, 64);

    kxSidescrollBreakable& crate = room->breakables[0];
    for (int hit = 0; hit < 3; ++hit) {
        kxFixed one = kxFixed::one;
        // Three points break the crate of hp 3, and it drops its gem.
        crate.take_damage(one, -1);
    }
    kxSidescrollProjectileData knife;
    knife.width = knife.height = kxFixed::from_int(4);
    knife.speed = kxFixed::from_int(2);
    knife.direction = pt(1, 0);
    // A shot moving right 2 px a frame from (20, 20).
    ASSERT_NE(room->spawn_projectile(false, true, pt(20, 20), 1, &hero, knife), nullptr);
    room->spawn_particle(data->water_particle, pt(80, 10), pt(0, 0));
    // One update runs before collecting, so all three pools still hold something at the checks
    // below.
    room->update();
    room->collect_collectables(&hero);
    ASSERT_TRUE(room->collectables[0].is_collected());
    ASSERT_EQ(room->dropped_collectables.get_count(), 1);
    ASSERT_EQ(room->projectiles.get_count(), 1);
    ASSERT_EQ(room->particles.get_count(), 1);

    room->restart();
    EXPECT_EQ(room->projectiles.get_count(), 0);
    EXPECT_EQ(room->particles.get_count(), 0);
    EXPECT_EQ(room->dropped_collectables.get_count(), 0);
    EXPECT_TRUE(crate.can_be_hit());
    EXPECT_EQ(crate.get_hp(), kxFixed::from_int(3));
    EXPECT_FALSE(room->collectables[0].is_collected());
    // Every body taken after the build was given back.
    EXPECT_EQ(room->space.get_body_count(), fresh_bodies);
    EXPECT_EQ(hero.get_hp().value, 0);  // reset from its (missing) data

    // rebuilding one slot twenty times keeps a fresh build's bodies and ids
    for (int i = 0; i < 20; ++i) build(rows);
    EXPECT_EQ(room->space.get_body_count(), fresh_bodies);
    // The next id matches too, so building the slot again reuses the first build's ids.
    EXPECT_EQ(room->space.get_next_id(), fresh_next_id);
}

TEST_F(SidescrollRoomTest, FullSpaceCreatesNothingAndStillRuns) {
    build(crate_room);
    kxSidescrollHero hero;
    hero.hp = kxFixed::one;
    room->add_hero(&hero);
    kxHitBodyStats stats;
    // Taking every remaining body leaves nothing for the objects created below.
    while (room->space.add_body(stats)) {}

    kxSidescrollPlacement gem;
    gem.type = "collectable";
    gem.sub = 5;
    gem.bounds = box(0, 0, 16, 16);
    // A placement that finds no body is refused entirely: the call returns null and the pool's
    // count stays 0.
    EXPECT_EQ(room->add_object(gem), nullptr);
    EXPECT_EQ(room->collectables.count, 0);
    kxFixed three = kxFixed::from_int(3);
    room->breakables[0].take_damage(three, 1);  // breaks, its drop finds no body
    EXPECT_EQ(room->dropped_collectables.get_count(), 0);
    kxSidescrollProjectileData knife;
    EXPECT_EQ(room->spawn_projectile(true, false, pt(20, 20), 1, nullptr, knife), nullptr);
    // A particle with no body is not added to the pool.
    room->spawn_particle(data->water_particle, pt(80, 10), pt(0, 0));
    EXPECT_EQ(room->particles.get_count(), 0);
    EXPECT_EQ(room->projectiles.get_count(), 0);

    // Update, draw, debug draw and restart all still run on the full space.
    room->update();
    kxtest::SidescrollQuads draw;
    room->draw_objects(box(0, 0, 160, 64), 2, draw.batcher);
    kxtest::SidescrollLines lines;
    room->draw_debug(box(0, 0, 160, 64), lines.batcher);
    room->restart();
    // Restart restores the broken crate even with no free body in the space.
    EXPECT_TRUE(room->breakables[0].can_be_hit());
}

TEST_F(SidescrollRoomTest, DrawsCratesCollectablesDropsShotsThenParticles) {
    // The five sprites lie left to right: the crate in column 1, the gem in column 4, the drop at
    // x 100, the knife at 140 and a particle at 180.
    build({"..........", "....C.....", ".B........", "##########"});
    room->drop_collectable(pt(100, 30), 5);
    kxSidescrollProjectileData knife;
    knife.width = knife.height = kxFixed::from_int(4);
    knife.animation.frames[0] = "drop";
    knife.animation.frame_count = 1;
    ASSERT_NE(room->spawn_projectile(false, true, pt(140, 20), 1, nullptr, knife), nullptr);
    room->spawn_particle(data->water_particle, pt(180, 20), pt(0, 0));
    kxtest::SidescrollQuads draw;
    room->draw_objects(box(0, 0, 320, 64), 1, draw.batcher);
    // One sprite each for the crate, the placed gem, the dropped gem, the knife and the particle.
    ASSERT_EQ(draw.sprites(), 5);
    // left to right is the order of the pools
    const kxBasicVertex* v = draw.batcher.get_vertices();
    // Each quad starts at every fourth vertex, so x rising from quad to quad shows the draw order.
    for (int i = 1; i < 5; ++i) EXPECT_LT(v[4 * (i - 1)].position.x, v[4 * i].position.x) << i;
    // At scale 1 the crate's left edge is column 1 times 16.
    EXPECT_FLOAT_EQ(v[0].position.x, 16.0f);
}

// ---- the sample rooms ----

TEST_F(SidescrollRoomTest, SampleRoomsBuildWithoutAnErrorLine) {
    const std::string root = kxtest::source_dir() + "/Data/";
    kxFolderControl folders;
    // The sample is loaded with this folder as the base.
    folders.set_base_folder(root.c_str());
    std::unique_ptr<kxSidescrollData> sample;
    // Loading the sample prints nothing at all.
    ASSERT_EQ(kxtest::capture_stdout([&] { sample = kxtest::load_sample_sidescroll(root); }), "");
    room->data = sample.get();
    // Rooms 1 and 2 of the first area are built; only room 1 gets the detailed checks.
    for (int id = 1; id <= 2; ++id) {
        std::unique_ptr<kxSidescrollRoomData> sample_room(new kxSidescrollRoomData());
        ASSERT_TRUE(sample->areas[0].load_room(id, 0, false, *sample_room));
        bool built = false;
        const std::string printed = kxtest::without_edge_report(kxtest::capture_stdout([&] {
            built = room->build(*sample_room);
            room->restart();
            // Ten frames after the restart must also print no error line.
            for (int i = 0; i < 10; ++i) room->update();
        }));
        EXPECT_EQ(error_lines(printed), "") << id;
        EXPECT_TRUE(built);
        EXPECT_EQ(room->id, id);
        if (id != 1) continue;
        EXPECT_EQ(room->spawn_positions.count, 1);
        EXPECT_EQ(room->portals.count, 1);
        // every kind a player meets: hp (under the crate), ammo, score, time
        ASSERT_EQ(room->collectables.count, 4);
        std::vector<int> kinds;
        for (int i = 0; i < room->collectables.count; ++i) kinds.push_back(room->collectables[i].get_data()->kind);
        EXPECT_EQ(kinds, (std::vector<int>{kxSidescrollCollectableData::KIND_HP, kxSidescrollCollectableData::KIND_AMMO,
                                           kxSidescrollCollectableData::KIND_SCORE, kxSidescrollCollectableData::KIND_TIME}));
        EXPECT_EQ(room->breakables.count, 1);
        ASSERT_GT(room->water.get_count(), 0);

        // a sample shot that is destroyed bursts and leaves play: its burst runs once, and the
        // end of the burst finishes the shot
        const int shots = room->projectiles.get_count();
        kxSidescrollProjectile* knife =
            room->spawn_projectile(false, true, pt(100, 100), 1, nullptr, sample->heroes[0].projectile);
        ASSERT_NE(knife, nullptr);
        knife->destroy();
        // Eight frames are enough for the burst to run and for the shot to leave its pool.
        for (int i = 0; i < 8; ++i) room->update();
        EXPECT_EQ(room->projectiles.get_count(), shots);

        // the sample's drops fly apart: air friction keeps most of their sideways speed
        const kxFixedBox pool = room->water.get_rect(0);
        // A box spanning the first pool's width, from 8 above its surface to 8 below, so the
        // splash crosses it.
        const kxFixedBox diver(kxFixedVector2(pool.left(), pool.top() - kxFixed::from_int(8)),
                               kxFixedVector2(pool.right(), pool.top() + kxFixed::from_int(8)));
        ASSERT_TRUE(room->water.splash(diver, pt(3, 6)));
        auto spread = [&]() {
            // Starting from the extremes lets the first drop set both ends.
            kxFixed low = kxFixed::max, high = kxFixed::min;
            for (const kxSidescrollParticle& drop : room->particles) {
                const kxFixed x = drop.body->get_anchor_point(4).x;
                if (x < low) low = x;
                if (high < x) high = x;
            }
            return high - low;
        };
        ASSERT_GE(room->particles.get_count(), 2);
        const kxFixed thrown = spread();
        for (int i = 0; i < 10; ++i) room->update();
        ASSERT_GE(room->particles.get_count(), 2);
        // The spread must grow by more than 16 px over ten frames.
        EXPECT_GT(spread() - thrown, kxFixed::from_int(16));
    }
}

}  // namespace
