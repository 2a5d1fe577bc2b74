/*
 * Holds a room's visible tiles as a row-major array of cells, plus the border widths that mark out
 * the play area. init allocates the array, the slot setters fill it, and draw walks only the cells
 * that visible_range finds inside the view. Fixed-point positions turn into cells through
 * cells_in, and cells turn back into positions through pixels. The grid owns the array: clear and
 * the destructor free it, and copying is forbidden.
 */
#include "minigames/sidescroll/kxTileCellGrid.h"

#include <cstdint>
#include <cstdio>

#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxVector2.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSprite.h"

namespace {
// The whole number of cells of a fixed coordinate, truncated toward 0.
int cells_in(kxFixed v, int cell) {
    // The raw value is divided by cell size times 1000, in 64 bits so the product cannot overflow.
    // Example: raw 40000 with cell size 16 gives 40000 / 16000 = 2. Raw -500 truncates to 0, so
    // points just left of the origin still fall in cell 0.
    return static_cast<int>(static_cast<int64_t>(v.value) / (static_cast<int64_t>(cell) * 1000));
}

// cells x size in pixels, as a fixed number: wrapping like kxFixed where a room's reader would
// not have let it come
kxFixed pixels(int64_t cells, int size) { return kxFixed::from_product(cells, size); }
}  // namespace

void kxTileCellGrid::init(kxPair size_in_cells, kxPair cell_size_in_pixels) {
    // Frees any earlier array and zeroes both sizes. A refused size then leaves an empty grid,
    // which find and get_cell reject entirely.
    clear();
    border_left = border_right = border_top = border_bottom = 0;
    if (size_in_cells.x < 1 || size_in_cells.y < 1 || cell_size_in_pixels.x < 1 || cell_size_in_pixels.y < 1) return;
    // The cap is 1 << 24 cells. The product is taken in 64 bits so that huge sizes cannot wrap
    // below the cap.
    if (static_cast<int64_t>(size_in_cells.x) * size_in_cells.y > (1 << 24)) {
        kxDataReport::print("kxTileCellGrid: %d x %d cells is too large\n", size_in_cells.x, size_in_cells.y);
        return;
    }
    // Sizes are stored only after every check passes.
    size = size_in_cells;
    cell_size = cell_size_in_pixels;
    cells = new kxTileCell[static_cast<size_t>(size.x) * static_cast<size_t>(size.y)];
}

void kxTileCellGrid::set_borders(int left, int top, int right, int bottom) {
    border_left = left;
    border_top = top;
    border_right = right;
    border_bottom = bottom;
}

kxTileCell* kxTileCellGrid::find(kxPair cell, int slot, const char* what) {
    // Every mutator goes through this check and prints one line naming the caller, so a bad map
    // position is reported and nothing is written.
    if (cell.x < 0 || cell.y < 0 || cell.x >= size.x || cell.y >= size.y || slot < 0 || slot >= kxTileCell::SLOT_COUNT) {
        kxDataReport::print("kxTileCellGrid %s: cell (%d, %d) slot %d outside the grid\n", what, cell.x, cell.y, slot);
        return nullptr;
    }
    // Row-major: cell (x, y) sits at y * width + x.
    return &cells[cell.y * size.x + cell.x];
}

void kxTileCellGrid::set_slot(kxPair cell, int slot, const kxSpriteData* sprite) {
    if (kxTileCell* c = find(cell, slot, "set_slot")) c->set(slot, sprite);
}

void kxTileCellGrid::clear_slot(kxPair cell, int slot) {
    if (kxTileCell* c = find(cell, slot, "clear_slot")) c->remove(slot);
}

void kxTileCellGrid::clear_cell(kxPair cell) {
    // Slot 0 is passed only so the shared check accepts any cell inside the grid.
    if (kxTileCell* c = find(cell, 0, "clear_cell")) c->clear();
}

const kxTileCell* kxTileCellGrid::get_cell(kxPair cell) const {
    // The same bounds check as find, but silent, since reads outside the grid are expected.
    if (cell.x < 0 || cell.y < 0 || cell.x >= size.x || cell.y >= size.y) return nullptr;
    return &cells[cell.y * size.x + cell.x];
}

kxFixedVector2 kxTileCellGrid::cell_point(kxPair cell, int anchor) const {
    const kxFixedVector2 top_left(pixels(cell.x, cell_size.x), pixels(cell.y, cell_size.y));
    // The cell's box runs from its top-left pixel corner to one cell size further.
    const kxFixedBox box(top_left, top_left + kxFixedVector2(cell_size.x, cell_size.y));
    return box.get_anchor_point(anchor);
}

kxPair kxTileCellGrid::cell_of(const kxFixedVector2& point) const {
    // Guards the division in cells_in when init has not set a cell size.
    if (cell_size.x < 1 || cell_size.y < 1) return kxPair();
    return kxPair(cells_in(point.x, cell_size.x), cells_in(point.y, cell_size.y));
}

kxFixedBox kxTileCellGrid::get_play_area() const {
    // Example: 40 columns of 16 pixels with borders of 2 give x from 32 to (40 - 2) * 16 = 608.
    return kxFixedBox(kxFixedVector2(pixels(border_left, cell_size.x), pixels(border_top, cell_size.y)),
                      kxFixedVector2(pixels(static_cast<int64_t>(size.x) - border_right, cell_size.x),
                                     pixels(static_cast<int64_t>(size.y) - border_bottom, cell_size.y)));
}

void kxTileCellGrid::visible_range(const kxFixedBox& view, int& x0, int& x1, int& y0, int& y1) const {
    x0 = x1 = y0 = y1 = 0;
    // An empty grid yields an empty range, so callers' loops do not run.
    if (!cells) return;
    x0 = cells_in(view.left(), cell_size.x);
    // One is added because the end is exclusive and the right edge usually lands inside a cell.
    // Example: with 16-pixel cells, a view from 20 to 100 gives columns 1 to 7.
    x1 = cells_in(view.right(), cell_size.x) + 1;
    y0 = cells_in(view.top(), cell_size.y);
    y1 = cells_in(view.bottom(), cell_size.y) + 1;
    // The range is clamped to the grid. A view partly off the map still draws its part, and a view
    // entirely off it gives an empty range.
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > size.x) x1 = size.x;
    if (y1 > size.y) y1 = size.y;
}

void kxTileCellGrid::draw(const kxFixedBox& view, kxBasicBatcher& batcher) const {
    int x0, x1, y0, y1;
    visible_range(view, x0, x1, y0, y1);
    // One sprite is reused for every tile; only its position and data change.
    kxSprite sprite;
    for (int row = y0; row < y1; ++row) {
        const kxTileCell* line = cells + row * size.x;
        for (int column = x0; column < x1; ++column) {
            const kxTileCell& cell = line[column];
            if (!cell.is_occupied()) continue;
            // Tile sprites are placed at the cell's centre.
            sprite.transform.position = kxVector2((column + 0.5f) * cell_size.x, (row + 0.5f) * cell_size.y);
            // Slots are drawn from 0 to 3, so higher slots land on top.
            for (int slot = 0; slot < kxTileCell::SLOT_COUNT; ++slot) {
                if (!cell.get(slot)) continue;
                sprite.sprite_data = cell.get(slot);
                batcher.add_sprite(sprite);
            }
        }
    }
}

void kxTileCellGrid::draw_grid(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    int x0, x1, y0, y1;
    visible_range(view, x0, x1, y0, y1);
    const kxColor white(255, 255, 255, 255);
    // The lines span exactly the visible range, in pixels.
    const float left = static_cast<float>(x0 * cell_size.x), right = static_cast<float>(x1 * cell_size.x);
    const float top = static_cast<float>(y0 * cell_size.y), bottom = static_cast<float>(y1 * cell_size.y);
    for (int row = y0; row < y1; ++row) {
        // Lines are drawn only at the start of each row and column in range, so there is no
        // closing line at the far edge.
        const float y = static_cast<float>(row * cell_size.y);
        batcher.add_line(kxVector2(left, y), kxVector2(right, y), white);
    }
    for (int column = x0; column < x1; ++column) {
        const float x = static_cast<float>(column * cell_size.x);
        batcher.add_line(kxVector2(x, top), kxVector2(x, bottom), white);
    }
}

void kxTileCellGrid::clear() {
    // Clears the sizes too, so every later lookup fails until init runs again.
    delete[] cells;
    cells = nullptr;
    size = kxPair();
    cell_size = kxPair();
}
