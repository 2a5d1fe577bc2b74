#include <gtest/gtest.h>
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollObject.h"

namespace {

kxFixedBox box(int l, int t, int r, int b) { return kxFixedBox(kxFixedVector2(l, t), kxFixedVector2(r, b)); }

// ---- object base ----

TEST(SidescrollObject, SpawnPositionKeepsEveryDefault) {
    kxSidescrollSpawnPosition spawn;
    EXPECT_STREQ(spawn.placement.type.c_str(), "spawn");
    EXPECT_EQ(spawn.get_hp().value, 0);
    EXPECT_FALSE(spawn.can_be_hit());
    EXPECT_FALSE(spawn.is_active());
    EXPECT_EQ(spawn.get_score(), 0);
    EXPECT_EQ(spawn.body, nullptr);

    kxSidescrollPlacement where;
    where.type = "hero";
    where.bounds = box(10, 20, 26, 52);
    where.flip = true;
    spawn.place(nullptr, where);
    spawn.spawn();
    spawn.reset();
    spawn.update();
    spawn.release();  // no body: nothing to give back
    EXPECT_EQ(spawn.body, nullptr);
    EXPECT_EQ(spawn.placement.bounds, where.bounds);
    EXPECT_EQ(spawn.placement.get_direction(), -1);
    EXPECT_EQ(spawn.get_bounds(), kxFixedBox());
}

TEST(SidescrollObject, DamageLowersHpAndGatesHits) {
    kxSidescrollSpawnPosition target;
    target.hp = kxFixed::from_int(2);
    EXPECT_TRUE(target.can_be_hit());
    kxFixed one = kxFixed::one;
    target.take_damage(one, -1);
    EXPECT_TRUE(target.is_active());
    target.take_damage(one, 1);
    EXPECT_EQ(target.get_hp().value, 0);
    EXPECT_FALSE(target.can_be_hit());
    EXPECT_FALSE(target.is_active());
}

TEST(SidescrollObject, BoxesSharingAnEdgeNeitherHitNorTouch) {
    // Hits and touches are strict overlaps of get_bounds.
    struct Case { kxFixedBox other; bool hits; } cases[] = {
        {box(16, 0, 32, 16), false},  // shares the right edge
        {box(0, 16, 16, 32), false},  // shares the bottom edge
        {box(16, 16, 32, 32), false}, // shares a corner
        {box(15, 15, 32, 32), true},
    };
    kxSidescrollSpawnPosition object;
    object.bounds = box(0, 0, 16, 16);
    for (const Case& c : cases) EXPECT_EQ(object.get_bounds().collides(c.other), c.hits);
}

}  // namespace
