/*
 * Tests for single collision objects and the data they load. They cover the rule by which two
 * bodies may collide, ignore lists, carriers and riders with their mass, and ghost and snapped
 * cubes. They also cover registering bodies, isometric objects and compounds on the blocks of a
 * container, and reading body stats and shadow shapes from XML and a binary file. The container
 * tests share a fixture with a 3 x 1 floor of 64 unit tiles, so blocks 0, 1 and 2 span x 0..64,
 * 64..128 and 128..192. Fixed values hold 1000 raw units per unit, as the stats tests show.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionBodyStats.h"
#include "collision/kxCollisionObject.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

TEST(CollisionObject, CollisionNeedsEachTypeInTheOthersFlags) {
    struct Case {
        // Types are bits tested against the other body's flags, both ways: 151 contains 2, 0xffef
        // lacks 16, and 0 contains nothing.
        int a_type, a_flags, b_type, b_flags;
        bool collide;
    } cases[] = {
        {2, 151, 2, 151, true},
        {2, 0, 2, 0xffff, false},      // a's flags lack b's type: never, whatever b's flags
        {2, 0xffef, 16, 2, false},     // a's flags miss b's type 16
        {4, 2, 2, 0, false},           // b's flags lack a's type
        {256, 1, 1, 256, true},
    };
    for (const Case& c : cases) {
        kxCollisionBody a, b;
        a.set_type(c.a_type);
        a.set_all_flags(c.a_flags);
        b.set_type(c.b_type);
        b.set_all_flags(c.b_flags);
        // can_collide is checked from both sides, and each case expects the same answer either
        // way.
        EXPECT_EQ(a.can_collide(&b), c.collide) << c.a_type << "/" << c.a_flags << " vs " << c.b_type << "/" << c.b_flags;
        EXPECT_EQ(b.can_collide(&a), c.collide);
    }
    kxCollisionBody self;
    self.set_type(2);
    self.set_all_flags(2);
    // A body never collides with itself, even when its type is in its own flags.
    EXPECT_FALSE(self.can_collide(&self));
}

TEST(CollisionObject, IgnoreListsWorkBothWays) {
    kxCollisionBody a, b, c;
    for (kxCollisionBody* x : {&a, &b, &c}) {
        x->set_type(2);
        x->set_all_flags(151);
    }
    // One add_ignored on a is enough to block both directions.
    a.add_ignored(&b);
    EXPECT_FALSE(a.can_collide(&b));
    EXPECT_FALSE(b.can_collide(&a));
    EXPECT_TRUE(a.can_collide(&c));
    // The ignore list of c holds four entries, and a repeat takes a slot of its own: three a's and
    // one b fill it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.add_ignored(&a));
    EXPECT_TRUE(c.add_ignored(&b));
    EXPECT_FALSE(c.add_ignored(&a));  // a fifth does not fit
    // reset empties the list of a, which held the only entry keeping a and b apart.
    a.reset();
    EXPECT_TRUE(a.can_collide(&b));
}

TEST(CollisionObject, CarriedVelocityIsScaledByMassExceptFalling) {
    kxCollisionBody carrier, rider;
    carrier.set_mass(fx(10));
    rider.set_mass(fx(10));
    const kxFixedVector3 up(fx(8), fx(-6), fx(-4));
    EXPECT_EQ(carrier.get_carried_velocity(up), up);  // no riders
    ASSERT_TRUE(carrier.attach_rider(&rider));
    EXPECT_EQ(carrier.get_total_mass(), fx(20));
    // Rider and carrier weigh 10 each, 20 in total, so x, y and the upward (negative) z are scaled
    // by 10 / 20.
    EXPECT_EQ(carrier.get_carried_velocity(up), kxFixedVector3(fx(4), fx(-3), fx(-2)));
    const kxFixedVector3 down(fx(8), fx(0), fx(4));
    // A downward z of 4 passes unscaled; only x is halved.
    EXPECT_EQ(carrier.get_carried_velocity(down), kxFixedVector3(fx(4), fx(0), fx(4)));
}

TEST(CollisionObject, ChangingCarrierLeavesTheOldRidersList) {
    kxCollisionBody a, b, r, s;
    a.attach_rider(&r);
    a.attach_rider(&s);
    // set_carrier takes r off the list of a before putting it on the list of b.
    ASSERT_TRUE(r.set_carrier(&b));
    EXPECT_FALSE(a.carries(&r));
    EXPECT_TRUE(b.carries(&r));
    EXPECT_EQ(r.get_carrier(), &b);
    // next_rider walks the list with an index held by the caller, and returns null past the end.
    int index = 0;
    EXPECT_EQ(a.next_rider(index), &s);  // order of the others kept
    EXPECT_EQ(a.next_rider(index), nullptr);
    EXPECT_EQ(r.get_carrier_body(), &b);
    EXPECT_EQ(r.get_carrier_block(), nullptr);
    // release_riders empties the list of b and leaves each former rider without a carrier.
    b.release_riders();
    EXPECT_TRUE(r.has_no_carrier());
    EXPECT_FALSE(b.has_riders());
}

TEST(CollisionObject, ACarrierLoopIsRefused) {
    kxCollisionBody a, b, c;
    a.set_mass(fx(1));
    b.set_mass(fx(2));
    c.set_mass(fx(4));
    ASSERT_TRUE(a.attach_rider(&b));  // b rides a
    ASSERT_TRUE(b.attach_rider(&c));  // c rides b
    // Each refused call prints an error; capture_stdout collects it for the check below.
    const std::string out = kxtest::capture_stdout([&] {
        EXPECT_FALSE(c.attach_rider(&a));  // a would ride its own rider's rider
        EXPECT_FALSE(a.set_carrier(&b));
        EXPECT_FALSE(a.attach_rider(&a));
    });
    EXPECT_NE(out.find("ERROR kxCollisionObject: a rider can't carry its own carrier.\n"), std::string::npos);
    EXPECT_TRUE(a.has_no_carrier());
    // All three refusals left the chain as it was: the total mass of a is its own 1, plus 2 for b,
    // plus 4 for c.
    EXPECT_EQ(a.get_total_mass(), fx(7));
}

TEST(CollisionObject, GhostAndSnappedCubes) {
    kxCollisionBody b;
    b.cube = cube(10, 20, -40, 30, 60, 0);
    EXPECT_FALSE(b.has_ghost());
    EXPECT_EQ(b.get_ghost_cube(), b.cube);
    // A ghost 40 wide and 0 deep is centred on the cube's centre (20, 40): x runs 0..40, y
    // collapses to 40, and z is kept.
    b.set_ghost_size(kxFixedVector2(fx(40), fx(0)));
    EXPECT_TRUE(b.has_ghost());
    EXPECT_EQ(b.get_ghost_cube(), cube(0, 40, -40, 40, 40, 0));
    // Raw 10300 is 10.3, so the cube runs x 10.3..30.3 and its bottom centre is at 20.3.
    b.cube = kxFixedCube(kxFixedVector3(kxFixed::from_raw(10300), fx(20), fx(-40)),
                         kxFixedVector3(kxFixed::from_raw(30300), fx(60), fx(0)));
    // bottom centre (20.3, 40) snapped to halves: (20.5, 40)
    const kxFixedCube s = b.get_snapped_cube(kxFixedVector2(fx(4), fx(4)), 2);
    EXPECT_EQ(s.get_anchor_point(4, 2), kxFixedVector3(kxFixed::from_raw(20500), fx(40), fx(0)));
    // Snapping moves the cube but keeps its depth of 40.
    EXPECT_EQ(s.get_depth(), fx(40));
}

class ContainerFixture : public testing::Test {
protected:
    void SetUp() override {
        bases.create_bases(64);
        container.reset(new kxCollisionBlockContainer);
        container->set_shapes(&bases);
        container->set_tile_size(64);
        container->create_floor(kxPair(3, 1));
    }
    // Counts the entries for o over every block of the pool, so a duplicate on one block, or an
    // entry left on an old block, raises the count.
    int count_on_blocks(const kxCollisionObject* o) const {
        int n = 0;
        for (const kxCollisionBlock& b : container->get_block_pool())
            for (const kxCollisionObject* x : b.get_objects()) n += x == o;
        return n;
    }
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> container;
};

TEST_F(ContainerFixture, RegisteringABodyIsIdempotentAndMovesCleanly) {
    kxCollisionBody body;
    body.cube = cube(10, 10, -20, 30, 30, 0);  // over block 0 only
    body.add_to_container(*container);
    EXPECT_TRUE(body.is_registered());
    EXPECT_EQ(count_on_blocks(&body), 1);
    body.add_to_container(*container);  // unchanged: nothing
    EXPECT_EQ(count_on_blocks(&body), 1);
    body.cube = cube(100, 10, -20, 140, 30, 0);  // over blocks 1 and 2
    // Registering again after the cube moved drops the entry on block 0, which the check of block
    // 0 below confirms.
    body.add_to_container(*container);
    EXPECT_EQ(count_on_blocks(&body), 2);
    EXPECT_TRUE(container->find_block(kxIntVector3(0, 0, 0))->get_objects().get_count() == 0);
    // Removal takes the body off every block and clears its registered state.
    body.remove_from_container(*container);
    EXPECT_FALSE(body.is_registered());
    EXPECT_EQ(count_on_blocks(&body), 0);
}

TEST_F(ContainerFixture, IsometricObjectsRegisterByTheirFootprint) {
    kxCollisionIsometric iso;
    // A new isometric object already has type 16 and flags 166, without any setup.
    EXPECT_EQ(iso.get_type(), 16);
    EXPECT_EQ(iso.get_flags(), 166);
    iso.iso_cube = kxFixedIsoCube(kxFixedVector3(fx(80), fx(10), fx(-20)), kxFixedVector3(fx(20), fx(20), fx(20)));
    // Registration follows the footprint of iso_cube on the floor.
    iso.add_to_container(*container);
    // the parallelogram reaches from x 60 to 100: blocks 0 and 1
    EXPECT_EQ(count_on_blocks(&iso), 2);
    iso.remove_from_container(*container);
    EXPECT_EQ(count_on_blocks(&iso), 0);
}

TEST(CollisionCompound, PartsAndCubes) {
    kxCollisionBlockBases bases;
    bases.create_bases(48);
    kxCollisionCompound c;
    const kxCollisionBlockBase* cube_shape = bases.get_base_by_name("cube");
    for (int i = 0; i < 5; ++i) c.add_part(cube_shape);
    // Adding parts puts the compound in mode 1.
    EXPECT_EQ(c.get_mode(), 1);
    EXPECT_EQ(c.get_shape_count(), 4);  // the fifth is ignored
    // Grid (1, 2, -1) at size 48 gives x 48..96, y 96..144 and z -48..0: each grid index times 48,
    // one cell deep.
    c.set_grid_position(kxIntVector3(1, 2, -1), 48);
    EXPECT_EQ(c.get_world_cube(), cube(48, 96, -48, 96, 144, 0));
    // Setting a plain cube switches back to mode 0 and drops the parts.
    c.set_cube(cube(0, 0, 0, 10, 10, 10));
    EXPECT_EQ(c.get_mode(), 0);
    EXPECT_EQ(c.get_shape_count(), 0);
}

// ---- body stats ------------------------------------------------------------------------------

kxCollisionBodyStats read_stats(const char* xml, bool defaults) {
    // Parses the text, optionally sets the default collision values, then loads on top of them, so
    // a test can see which fields the load overrides.
    kxXmlDocument doc;
    doc.read_text(xml, strlen(xml));
    kxCollisionBodyStats s;
    if (defaults) s.set_default_collision();
    s.load_xml(doc.get_root());
    return s;
}

TEST(CollisionBodyStats, XmlReading) {
    const kxCollisionBodyStats fresh;
    EXPECT_EQ(fresh.size, kxFixedVector3(80, 80, 200));
    EXPECT_EQ(fresh.mass, fx(80));
    EXPECT_EQ(fresh.step_threshold, fx(8));

    // An empty body element zeroes size, mass and step threshold. The default collision type 2 and
    // flags 151 survive because no collision element is present.
    const kxCollisionBodyStats bare = read_stats("<body/>", true);
    EXPECT_EQ(bare.size, kxFixedVector3(0, 0, 0));  // not the constructor's defaults
    EXPECT_EQ(bare.mass, fx(0));
    EXPECT_EQ(bare.step_threshold, fx(0));
    EXPECT_EQ(bare.collision_type, 2);
    EXPECT_EQ(bare.collision_flags, 151);

    // Attributes w, h and d go to size x, y and z, and mass 12.5 is stored as raw 12500.
    const kxCollisionBodyStats full = read_stats(
        "<body><stats mass='12.5' w='30' h='20' d='64' step_threshold='6'/><ghost w='40'/>"
        "<collision type='4'/></body>",
        true);
    EXPECT_EQ(full.mass, kxFixed::from_raw(12500));
    EXPECT_EQ(full.size, kxFixedVector3(30, 20, 64));
    EXPECT_EQ(full.step_threshold, fx(6));
    EXPECT_EQ(full.ghost_size, kxFixedVector2(40, 0));
    EXPECT_EQ(full.collision_type, 4);
    EXPECT_EQ(full.collision_flags, 0);  // present element, absent attribute

    kxCollisionBody body;
    // set_stats places the cube from the origin to the size of the stats.
    body.set_stats(full);
    EXPECT_TRUE(body.has_ghost());  // w alone counts
    EXPECT_EQ(body.get_cube(), cube(0, 0, 0, 30, 20, 64));
    EXPECT_EQ(body.get_mass(), full.mass);
}

TEST(CollisionBodyStats, BinaryFormIsNineWords) {
    kxtest::TempDir dir;
    const std::string path = dir.file("stats.bin");
    kxCollisionBodyStats s;
    s.size = kxFixedVector3(1, 2, 3);
    s.mass = fx(4);
    s.step_threshold = fx(5);
    s.ghost_size = kxFixedVector2(6, 7);
    s.collision_type = 8;
    s.collision_flags = 9;
    {
        kxBinaryFileStd f;
        ASSERT_TRUE(f.open_write(path.c_str()));
        // The same serialize call writes here and reads below, depending on how the file was
        // opened.
        s.serialize(f);
        ASSERT_TRUE(f.close());
    }
    const std::string bytes = kxtest::read_file(path);
    ASSERT_EQ(bytes.size(), 36u);
    // Seven fixed values come first at 1000 raw per unit, then type and flags as plain ints; each
    // takes four bytes, 36 in all.
    const int expected[9] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8, 9};
    for (int i = 0; i < 9; ++i) {
        int32_t v;
        memcpy(&v, bytes.data() + i * 4, 4);
        EXPECT_EQ(v, expected[i]) << i;
    }
    kxCollisionBodyStats back;
    kxBinaryFileStd f;
    ASSERT_TRUE(f.open_read(path.c_str()));
    back.serialize(f);
    f.close();
    EXPECT_EQ(back.size, s.size);
    EXPECT_EQ(back.mass, s.mass);
    EXPECT_EQ(back.step_threshold, s.step_threshold);
    EXPECT_EQ(back.ghost_size, s.ghost_size);
    EXPECT_EQ(back.collision_type, 8);
    EXPECT_EQ(back.collision_flags, 9);
}

TEST(CollisionShadowShape, OffsetResetsAndSizeKeeps) {
    const char* xml = "<shadow id='3' o_x='5'/>";
    kxXmlDocument doc;
    doc.read_text(xml, strlen(xml));
    kxCollisionShadowShape s;
    s.size = kxFixedVector2(10, 11);
    s.offset = kxFixedVector2(1, 2);
    // Loading sets id and the offset, with the missing o_y becoming 0, while the missing size
    // attributes leave the size as it was.
    s.load_xml(doc.get_root());
    EXPECT_EQ(s.id, 3);
    EXPECT_EQ(s.size, kxFixedVector2(10, 11));
    EXPECT_EQ(s.offset, kxFixedVector2(5, 0));
}

}  // namespace
