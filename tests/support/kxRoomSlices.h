// What a loaded room draws at a cell of its Tiled map.
#pragma once

#include <gtest/gtest.h>

#include "render/kxSpriteData.h"
#include "world/kxWorldRoom.h"

namespace kxtest {

// The sprite of the room's slice `level` at map cell (x, y), whose row that cell is; null, with
// a failure, when the cell has no slice at that level.
inline const kxSpriteData* slice_sprite_at(const kxWorldRoom& room, int x, int y, int level) {
    const kxPair origin = room.get_tiles().get_grid_bounds().top_left;
    kxWorldTileContainer::SliceList l;
    room.get_tiles().get_slices_at(kxPair(origin.x + x, origin.y + y), l);
    EXPECT_GT(l.count, level) << "slices at " << x << ", " << y;
    if (l.count <= level) return nullptr;
    const kxWorldTileSlice* s = l.items[level];
    return s->get_row(origin.y + y - s->get_first_row()).sprite;
}

}  // namespace kxtest
