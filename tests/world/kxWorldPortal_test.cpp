/*
 * Tests how walls built from a line of points attach to a collision world and survive the binary
 * cache. It also tests how a portal decides entry, places arrivals and markers, finds its partner
 * portal, plays its sound and round-trips through the cache. Most portal cases start from
 * street_exit, a portal in room 1 leading to portal 3 of room 2, and change a field or two. Each
 * type reads and writes through one serialize call, which acts according to whether the
 * kxBinaryFileStd was opened for reading or writing, so records must be read back in the order
 * they were written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionWall.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxBinaryFileStd.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldWall.h"

using namespace kxtest::fixed;

namespace {

// The street's exit: (432, 96, -48)-(480, 192, 0), to the shop's portal 3, facing left.
kxWorldPortal street_exit() {
    kxWorldPortal p;
    p.id = 5;
    p.room_id = 1;
    p.target_room = 2;
    p.target_portal = 3;
    // Direction 2 comes back from get_arrival_points as facing 4, and it puts the marker at x 479,
    // one unit inside the volume's right edge.
    p.direction = 2;
    p.sound = "door";
    p.volume = cube(432, 96, -48, 480, 192, 0);
    return p;
}

TEST(WorldWall, EdgesOfOpenAndClosedLinesBecomeWalls) {
    // The world gets its shapes, tile size and floor before any wall is attached, and each case
    // below attaches to this same world.
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    std::unique_ptr<kxCollisionWorld> world(new kxCollisionWorld);
    world->container.set_shapes(&bases);
    world->set_tile_size(48);
    world->container.create_floor(kxPair(4, 4));
    const struct {
        int points;
        bool closed;
        int walls;
    } cases[] = {{4, false, 3}, {4, true, 4}, {1, true, 1}, {1, false, 0}};
    // The second point's z of -5 is what makes the bounds checked below reach down to -5.
    const kxFixedVector3 square[4] = {v3(10, 10, 0), v3(100, 10, -5), v3(100, 100, 0), v3(10, 100, 0)};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " " << c.closed);
        kxWorldWall wall;
        wall.set_closed(c.closed);
        for (int i = 0; i < c.points; ++i) wall.add_point(square[i]);
        wall.attach(world.get());
        ASSERT_EQ(wall.get_wall_count(), c.walls);
        if (c.points == 4) {
            EXPECT_EQ(wall.get_bounds(), cube(10, 10, -5, 100, 100, 0));
            kxFixedVector2 a, b;
            // The last wall's ends may come back in either order, so the check below accepts both.
            wall.get_wall(c.walls - 1)->get_points(a, b);
            // the last edge of a closed line runs from point 3 back to point 0
            const kxFixedVector2 from = c.closed ? square[3].get_xy() : square[2].get_xy();
            const kxFixedVector2 to = c.closed ? square[0].get_xy() : square[3].get_xy();
            EXPECT_TRUE((a == from && b == to) || (a == to && b == from));
        }
        // Detaching also empties the point list.
        wall.detach();
        EXPECT_EQ(wall.get_point_count(), 0);
    }
}

TEST(WorldWall, CacheFormKeepsPointsAndDropsPastTheCapacity) {
    kxtest::TempDir dir;
    const std::string path = dir.file("walls.bin");
    kxWorldWall wall;
    wall.set_closed(false);
    // Only 96 points are kept and additions past that are dropped, so the last kept point is i =
    // 95, which is (95, 190, -95).
    for (int i = 0; i < 100; ++i) wall.add_point(v3(i, 2 * i, -i));
    EXPECT_EQ(wall.get_point_count(), 96);
    kxWorldBeacon beacon;
    beacon.id = 12;
    beacon.position = v3(7, 8, -9);
    kxBinaryFileStd file;
    file.open_write(path.c_str());
    // The beacon is written straight after the wall, so reading it back intact and ending with no
    // bytes left shows the wall's record is read to its exact length.
    wall.serialize(file);
    beacon.serialize(file);
    file.close();
    kxWorldWall back;
    kxWorldBeacon b2;
    file.open_read(path.c_str());
    // The same serialize call now reads, since the file was opened for reading.
    back.serialize(file);
    b2.serialize(file);
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    EXPECT_FALSE(back.is_closed());
    EXPECT_EQ(back.get_point_count(), 96);
    EXPECT_EQ(back.get_point(95), v3(95, 190, -95));
    EXPECT_EQ(back.get_wall_count(), 0);  // rebuilt by attach
    EXPECT_EQ(b2.id, 12);
    EXPECT_EQ(b2.position, v3(7, 8, -9));
}

TEST(WorldPortal, PlainPortalsTakeSixtyPercentInside) {
    const kxWorldPortal p = street_exit();
    // a 10-wide box whose x overlap with the volume is given in thousandths
    const struct {
        int inside;
        bool enters;
    } cases[] = {{6000, true}, {5990, false}, {10000, true}, {0, false}};
    for (const auto& c : cases) {
        kxFixedCube box(kxFixedVector3(fx(432) + raw(c.inside) - fx(10), fx(120), fx(-20)),
                        kxFixedVector3(fx(432) + raw(c.inside), fx(130), fx(-10)));
        // A plain portal is tried with direction 0 and no action, so entry here turns only on the
        // overlap.
        EXPECT_EQ(p.enter_test(box, 0, false), c.enters) << c.inside;
    }
}

TEST(WorldPortal, ActivatePortalsNeedTheActionAndADirectionTowardThem) {
    kxWorldPortal p = street_exit();
    p.activate = true;
    p.direction = 1;
    const kxFixedCube box = cube(440, 100, -20, 450, 110, -10);  // wholly inside
    const struct {
        int d;
        bool action;
        bool enters;
    } cases[] = {{6, true, true}, {5, true, true}, {7, true, true}, {2, true, false}, {6, false, false}, {4, true, false}};
    for (const auto& c : cases) EXPECT_EQ(p.enter_test(box, c.d, c.action), c.enters) << c.d << " " << c.action;
    EXPECT_FALSE(p.enter_test(cube(0, 0, -20, 10, 10, -10), 6, true));  // outside
}

TEST(WorldPortal, ArrivalsStandOutsideInARowAwayFromThePortal) {
    const kxWorldPortal street = street_exit();
    kxFixedVector3 points[4];
    int facing = -1;
    // Three points are asked for and three given. With a 16-unit size the first stands at x 424,
    // half of 16 left of the volume's x 432, and each next one 16 further out, all at the middle y
    // 144 and the floor z 0.
    ASSERT_EQ(street.get_arrival_points(3, points, facing, kxFixedVector2(fx(16), fx(16))), 3);
    EXPECT_EQ(facing, 4);
    EXPECT_EQ(points[0], v3(424, 144, 0));
    EXPECT_EQ(points[1], v3(408, 144, 0));
    EXPECT_EQ(points[2], v3(392, 144, 0));

    kxWorldPortal shop;
    shop.id = 3;
    shop.direction = 0;
    shop.volume = cube(0, 96, -48, 48, 192, 0);
    // Facing 0 puts the point past the right edge, 48 plus half of 16 giving 56; once set to
    // activate, the point moves inside to 0 plus 8.
    EXPECT_EQ(shop.get_arrival_point(kxFixedVector2(fx(16), fx(16))), v3(56, 144, 0));
    shop.activate = true;  // inside at the edge
    EXPECT_EQ(shop.get_arrival_point(kxFixedVector2(fx(16), fx(16))), v3(8, 144, 0));
    // Nine points are asked for but only 4 come back, as many as the four-slot array holds.
    EXPECT_EQ(shop.get_arrival_points(9, points, facing, kxFixedVector2(fx(16), fx(16))), 4);
    EXPECT_EQ(facing, 0);

    // markers sit one unit inside the side the portal faces
    EXPECT_EQ(street.get_marker_position(), v3(479, 144, -48));
    EXPECT_EQ(shop.get_marker_position(), v3(1, 144, -48));

    // an isometric portal facing down: the box just below its floor
    kxWorldPortal iso;
    iso.isometric = true;
    iso.direction = 1;
    iso.volume = cube(0, 0, -48, 96, 48, 0);
    // The volume's y ends at 48, so half of 16 past it gives 56, at the floor z 0.
    const kxFixedVector3 below = iso.get_arrival_point(kxFixedVector2(fx(16), fx(16)));
    EXPECT_EQ(below.y, fx(56));
    EXPECT_EQ(below.z, fx(0));
}

TEST(WorldPortal, TargetPortalWithOneSeveralAndNoCandidates) {
    // All three shop portals are in room 2, with ids 3, 4 and 5, and street_exit wants room 2's
    // portal 3.
    kxWorldPortal shop[3];
    for (int i = 0; i < 3; ++i) {
        shop[i].id = 3 + i;
        shop[i].room_id = 2;
    }
    const kxWorldPortal street = street_exit();
    shop[1].target_room = 1;
    EXPECT_EQ(street.find_target_portal(shop, 3), &shop[1]);  // the only one leading back
    shop[0].target_room = 1;
    EXPECT_EQ(street.find_target_portal(shop, 3), &shop[0]);  // several: id 3 first
    shop[0].id = 9;
    EXPECT_EQ(street.find_target_portal(shop, 3), &shop[0]);  // no id match: the first
    shop[0].target_room = shop[1].target_room = 7;
    shop[2].id = 3;
    EXPECT_EQ(street.find_target_portal(shop, 3), &shop[2]);  // none leads back: by id
    // Id 42 matches no candidate, so the search prints an error and returns null; with -1 it
    // returns null and prints nothing.
    kxWorldPortal lost = street_exit();
    lost.target_portal = 42;
    std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(lost.find_target_portal(shop, 3), nullptr); });
    EXPECT_EQ(out, "ERROR: can't find portal with id: 42\n");
    lost.target_portal = -1;
    out = kxtest::capture_stdout([&] { EXPECT_EQ(lost.find_target_portal(shop, 3), nullptr); });
    EXPECT_EQ(out, "");
}

TEST(WorldPortal, SoundAtFullVolumeAndTheCacheForm) {
    kxFakeEngine engine;
    // play_sound reaches the fake engine, whose log records each sound played; silent has no sound
    // name and adds no entry.
    engine.init();
    kxWorldPortal p = street_exit();
    p.play_sound();
    kxWorldPortal silent;
    silent.play_sound();
    ASSERT_EQ(engine.sound_log().size(), 1u);
    EXPECT_EQ(engine.sound_log()[0], "play_sound door 1.00");

    kxtest::TempDir dir;
    const std::string path = dir.file("portal.bin");
    p.activate = true;
    p.script = 17;
    p.isometric = true;
    // set_activation is called after activate is set, and is_activation on the read copy shows the
    // flag survives the cache.
    p.set_activation();
    kxBinaryFileStd file;
    file.open_write(path.c_str());
    p.serialize(file);
    file.close();
    kxWorldPortal back;
    file.open_read(path.c_str());
    back.serialize(file);
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    EXPECT_EQ(back.id, 5);
    EXPECT_EQ(back.target_room, 2);
    EXPECT_EQ(back.target_portal, 3);
    EXPECT_TRUE(back.is_activation());
    EXPECT_EQ(back.volume, p.volume);
    EXPECT_TRUE(back.isometric && back.activate);
    EXPECT_EQ(back.direction, 2);
    EXPECT_EQ(back.sound, "door");
    EXPECT_EQ(back.script, 17);
    EXPECT_EQ(back.room_id, -1);  // the room sets it after reading
}

}  // namespace
