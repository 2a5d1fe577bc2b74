#include <gtest/gtest.h>

#include "foundation/kxRandom.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"

namespace {

kxFixed fx(int raw) { return kxFixed::from_raw(raw); }

kxLootTable loot(std::initializer_list<std::pair<int, int>> items) {
    kxLootTable t;
    for (const auto& it : items) {
        kxLootEntry& e = *t.entries.alloc();
        e.id = it.first;
        e.odds = fx(it.second);
    }
    return t;
}

// ---- loot ----

TEST(SidescrollLoot, PickDrawsByRunningSumOfOdds) {
    // A fresh generator, as a room's: odds 0.5 drop on a fixed count of 1,000 draws.
    kxRandom random;
    const kxLootTable half = loot({{5, 500}});
    int drops = 0;
    for (int i = 0; i < 1000; ++i) {
        const int id = half.pick(random);
        ASSERT_TRUE(id == 5 || id == -1);
        drops += id == 5;
    }
    EXPECT_EQ(drops, 493);

    // Odds summing to 1 always drop, the entry chosen by the running sum; an empty table never.
    const kxLootTable full = loot({{3, 250}, {7, 750}});
    const kxLootTable empty;
    int threes = 0;
    for (int i = 0; i < 200; ++i) {
        const int id = full.pick(random);
        ASSERT_TRUE(id == 3 || id == 7);
        threes += id == 3;
        EXPECT_EQ(empty.pick(random), -1);
    }
    EXPECT_GT(threes, 20);
    EXPECT_LT(threes, 80);
}

}  // namespace
