// A sample room's floor and walls drawn: every level of every cell of the floor (its front row
// included) has a sprite, and so has the edge around it, drawn as a wall behind the floor (the
// rows it adds to the floor's slices) and beside it (its own slices); the edge in front of the
// floor, on its own slices, has none, so that it never hides the floor.
#pragma once

#include <gtest/gtest.h>

#include "world/kxWorldRoom.h"
#include "world/kxWorldTileContainer.h"
#include "world/kxWorldTileSlice.h"

namespace kxtest {

// The floor: columns x rows cells from (0, 0), drawn on rows 0 .. rows (its front below it).
inline void expect_floor_and_walls_drawn(const kxWorldRoom& room, int columns, int rows) {
    for (int x = -1; x <= columns; ++x)
        for (int y = -3; y <= rows; ++y) {
            kxWorldTileContainer::SliceList l;
            room.get_tiles().get_slices_at(kxPair(x, y), l);
            for (int level = 0; level < l.count; ++level) {
                const kxWorldTileSlice* s = l.items[level];
                bool front = true;
                for (int i = 0; i < s->get_block_count(); ++i) {
                    const kxIntVector3& g = s->get_block(i)->get_grid_position();
                    if (g.x < 0 || g.x >= columns || g.y < rows) front = false;
                }
                const kxSpriteData* sprite = s->get_row(y - s->get_first_row()).sprite;
                if (front) EXPECT_EQ(sprite, nullptr) << room.get_name().get_chars() << ": " << x << ", " << y << " level " << level;
                else EXPECT_NE(sprite, nullptr) << room.get_name().get_chars() << ": " << x << ", " << y << " level " << level;
            }
        }
}

}  // namespace kxtest
