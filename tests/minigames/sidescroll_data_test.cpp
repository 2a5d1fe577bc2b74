// The side-scroller's data: tile cells and grid, tile table, parallax, room data, areas, HUD,
// tally, events, melee data and the definition file with its caches.
#include <gtest/gtest.h>

#include "game/kxTileCell.h"

namespace {
const kxSpriteData* fake_sprite(int n) { return reinterpret_cast<const kxSpriteData*>(0x1000 + 16 * n); }
}  // namespace

TEST(TileCell, OccupiedWhileAnySlotIsSet) {
    kxTileCell cell;
    EXPECT_FALSE(cell.is_occupied());
    cell.set(2, fake_sprite(1));
    EXPECT_TRUE(cell.is_occupied());
    EXPECT_EQ(cell.get(2), fake_sprite(1));
    cell.remove(2);
    EXPECT_FALSE(cell.is_occupied());

    cell.set(1, fake_sprite(1));
    cell.set(3, fake_sprite(2));
    cell.remove(1);
    EXPECT_TRUE(cell.is_occupied());
    cell.set(3, nullptr);
    EXPECT_FALSE(cell.is_occupied());

    cell.set(0, fake_sprite(3));
    cell.clear();
    EXPECT_FALSE(cell.is_occupied());
    for (int i = 0; i < kxTileCell::SLOT_COUNT; ++i) EXPECT_EQ(cell.get(i), nullptr);
}
