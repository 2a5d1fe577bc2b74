// The visible tiles of a side-scroller room: a grid of cells, each with up to four sprites drawn
// on top of each other (the map's tile layers), and the room's playable area inside its border
// cells. The collision of the same tiles is built separately.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"
#include "game/kxTileCell.h"

class kxBasicBatcher;
class kxSimpleBatcher;
class kxSpriteData;

class kxTileCellGrid {
public:
    kxTileCellGrid() = default;
    ~kxTileCellGrid() { clear(); }
    kxTileCellGrid(const kxTileCellGrid&) = delete;
    kxTileCellGrid& operator=(const kxTileCellGrid&) = delete;

    // Borders 0 and width x height empty cells; sizes below 1 leave an empty grid.
    void init(kxPair size_in_cells, kxPair cell_size_in_pixels);
    void set_borders(int left, int top, int right, int bottom);

    // A cell outside the grid or a slot outside 0..3 is refused with one line (a fifth tile
    // layer, a spot off the map).
    void set_slot(kxPair cell, int slot, const kxSpriteData* sprite);
    void clear_slot(kxPair cell, int slot);
    void clear_cell(kxPair cell);
    // Null outside the grid.
    const kxTileCell* get_cell(kxPair cell) const;

    // The anchor 0..8 of the cell's box in pixels.
    kxFixedVector2 cell_point(kxPair cell, int anchor) const;
    // Truncated toward 0, not clamped. (0, 0) for an empty grid.
    kxPair cell_of(const kxFixedVector2& point) const;
    kxPair get_cell_size() const { return cell_size; }
    kxPair get_size() const { return size; }
    kxFixedBox get_play_area() const;

    // The occupied cells in view, row by row, slots 0 to 3 as sprites centred in their cell.
    void draw(const kxFixedBox& view, kxBasicBatcher& batcher) const;
    // Debug: white grid lines over the cells in view.
    void draw_grid(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    void clear();

private:
    // First and end (exclusive) column and row in view.
    void visible_range(const kxFixedBox& view, int& x0, int& x1, int& y0, int& y1) const;
    kxTileCell* find(kxPair cell, int slot, const char* what);

    kxPair size;
    kxPair cell_size;
    int border_left = 0;
    int border_right = 0;
    int border_top = 0;
    int border_bottom = 0;
    kxTileCell* cells = nullptr;
};
