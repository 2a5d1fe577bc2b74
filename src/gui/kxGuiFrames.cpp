/*
 * Builds three composite widgets from layout records: a grid of unscaled tiles, a nine-slice
 * stretched to a given size, and a button made of two caps around a stretched middle with a text
 * on top. The tile frame resolves its nine sprites into a Style once. init then detaches earlier
 * cells, clamps the grid to the fixed pool, sizes the root from the corner and edge sprites and
 * places each cell by its row and column. set_style later swaps only the sprites of the cells that
 * already exist. The nine-slice and the button set their sprites by name, anchor the fixed pieces,
 * stretch the middle pieces to fill the rest and end with one transform update.
 */
#include "gui/kxGuiFrames.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "gui/kxGuiFrameData.h"
#include "render/kxSpriteDataContainer.h"

// ---- tile frame ----

kxGuiTileFrame::kxGuiTileFrame() = default;

// Corners are tested first, so in a single-row or single-column grid the top or left corner wins.
// A column-edge cell that reaches the later tests is therefore always an inner row. Example with 3
// rows and 4 columns: row 1 column 0 gives 3, row 1 column 2 gives 4, row 2 column 1 gives 7.
int kxGuiTileFrame::get_cell_sprite(int i, int j, int rows, int columns) {
    const bool first_row = i == 0, last_row = i == rows - 1;
    const bool first_column = j == 0, last_column = j == columns - 1;
    if (first_row && first_column) return 0;
    if (first_row && last_column) return 2;
    if (last_row && first_column) return 6;
    if (last_row && last_column) return 8;
    if (first_column) return 3;
    if (last_column) return 5;
    if (first_row) return 1;
    if (last_row) return 7;
    return 4;
}

// Without a container all nine slots stay null, and init then counts every null sprite as zero
// width and zero height.
kxGuiTileFrame::Style kxGuiTileFrame::find_style(const kxGuiTileFrameData& data, kxSpriteDataContainer* container) {
    Style style;
    if (container)
        for (int k = 0; k < 9; ++k) style.sprites[k] = container->get_sprite_data_once(data.sprites.names[k].get_chars());
    return style;
}

void kxGuiTileFrame::init(const kxGuiTileFrameData& data, kxSpriteDataContainer* container) {
    // an empty frame shows no sprite: nothing to look up
    const bool empty = data.size.x < 1 || data.size.y < 1;
    // Style() holds nine nulls, so an empty frame never asks the container for anything.
    init(data, container, empty ? Style() : find_style(data, container));
}

void kxGuiTileFrame::init(const kxGuiTileFrameData& data, kxSpriteDataContainer* container, const Style& style) {
    root.set_sprite_container(container, false);
    // Detaching the cells of an earlier init first means a second init leaves no stale cells under
    // the root before the pool is refilled from index 0.
    for (int k = 0; k < cell_count; ++k) cells[k].remove_from_parent();
    cell_count = 0;
    columns = data.size.x;
    rows = data.size.y;
    if (columns < 1 || rows < 1) {
        columns = rows = 0;
        root.set_size(kxVector2(0.0f, 0.0f));
        return;
    }
    // The product is taken in long long so that huge sizes cannot overflow int before the test.
    // Columns are capped first, so r is at least 1. Examples: 20 x 10 = 200 cells keeps 20 x 6
    // (128 / 20 = 6); 300 x 2 keeps 128 x 1.
    if (static_cast<long long>(columns) * rows > max_cells) {
        const int c = columns > max_cells ? max_cells : columns;
        const int r = max_cells / c;
        kxDataReport::print("ERROR kxGuiTileFrame: %d x %d cells are more than %d, keeping %d x %d\n", columns, rows,
                            max_cells, c, r < rows ? r : rows);
        columns = c;
        if (r < rows) rows = r;
    }
    const kxSpriteData* const* sprites = style.sprites;
    // A null sprite contributes zero, so a missing sprite shrinks the frame instead of
    // dereferencing null.
    auto width = [&](int k) { return sprites[k] ? sprites[k]->orig_size.x : 0.0f; };
    auto height = [&](int k) { return sprites[k] ? sprites[k]->orig_size.y : 0.0f; };
    // Inner columns take the top-middle width and inner rows take the middle-left height. Example:
    // 5 columns with corner widths 8 and 8 and a top-middle width of 16 give 3 * 16 + 8 + 8 = 64.
    root.set_size(kxVector2((columns - 2) * width(1) + width(0) + width(2), (rows - 2) * height(3) + height(0) + height(6)));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Cells fill the pool row by row. set_style relies on this to recover row k / columns
            // and column k % columns.
            kxGuiPicture& cell = cells[cell_count++];
            cell.set_sprite_container(container, false);
            cell.set_sprite_data(sprites[get_cell_sprite(i, j, rows, columns)]);
            // The transform is reset so that a pooled cell carries nothing over from an earlier
            // init.
            cell.set_transform(kxTransform());
            root.add_child(&cell);
            // Column 0 starts at 0, and column j starts at the top-left width plus j - 1
            // top-middle widths; with 8 and 16, j = 3 starts at 40. Rows work the same way with
            // heights, and every cell is placed from the top-left anchor.
            const float x = j == 0 ? 0.0f : (j - 1) * width(1) + width(0);
            const float y = i == 0 ? 0.0f : (i - 1) * height(3) + height(0);
            cell.place_in_parent_xy(0, x, y);
        }
    }
}

void kxGuiTileFrame::set_style(const Style& style) {
    // Only cells built by init are touched. With none, the loop never runs, so k / columns is
    // never evaluated with zero columns. The root keeps the size init gave it, even when the new
    // sprites differ in size.
    if (root.get_sprite_container())
        for (int k = 0; k < cell_count; ++k)
            cells[k].set_sprite_data(style.sprites[get_cell_sprite(k / columns, k % columns, rows, columns)]);
    root.update_transform();
}

// ---- nine-slice ----

kxGuiNineSlice::kxGuiNineSlice() = default;

void kxGuiNineSlice::init_from_data(const kxGuiNineSliceData& data, kxSpriteDataContainer* container) {
    const float w = data.size.x.get_float(), h = data.size.y.get_float();
    root.set_size(kxVector2(w, h));
    for (int i = 0; i < 9; ++i) {
        kxGuiPicture& p = pieces[i];
        p.set_sprite_container(container, false);
        // The scale is reset to 1 so that a second call starts each piece from its sprite's own
        // size, not from an earlier stretch.
        p.set_scale(kxVector2(1.0f, 1.0f));
        p.set_sprite(data.sprites.names[i].get_chars());
        root.add_child(&p);
        // Piece i goes to anchor i at zero offset, because the record's names are in anchor order.
        p.place_in_parent_xy(i, 0.0f, 0.0f);
    }
    // The middle span is the whole size less the two corners. Example: w = 100 with corner widths
    // 12 and 12 leaves 76, which the top edge, the bottom edge and the centre all take.
    const float mw = w - pieces[0].get_size().x - pieces[2].get_size().x;
    const float mh = h - pieces[0].get_size().y - pieces[6].get_size().y;
    pieces[1].scale_to_width(mw);
    pieces[7].scale_to_width(mw);
    pieces[3].scale_to_height(mh);
    pieces[5].scale_to_height(mh);
    pieces[4].scale_to_size(kxVector2(mw, mh));
    root.update_transform();
}

// ---- button ----

kxGuiButton::kxGuiButton() = default;

void kxGuiButton::init(const kxGuiButtonData& data, kxSpriteDataContainer* container, const kxSpriteFont* font) {
    root.add_child(&left);
    root.add_child(&middle);
    root.add_child(&right);
    root.add_child(&text);
    root.set_sprite_container(container, true);
    const float width = data.width.get_float();
    left.set_sprite(data.left.get_chars());
    middle.set_sprite(data.middle.get_chars());
    right.set_sprite(data.right.get_chars());
    // The height follows the left cap, so the left sprite must be set before this line.
    root.set_size(kxVector2(width, left.get_size().y));
    // The middle fills what the caps leave. Example: width 120 with caps of 10 and 10 stretches
    // the middle to 100.
    middle.scale_to_width(width - left.get_size().x - right.get_size().x);
    left.place_in_parent_xy(0, 0.0f, 0.0f);
    right.place_in_parent_xy(2, 0.0f, 0.0f);
    middle.place_next_to_xy(left, 5, 0.0f, 0.0f);
    text.init_from_data(font, data.text);
    root.update_transform();
}

void kxGuiButton::set_text(const char* s) {
    // Only the text's transform is refreshed; the caps and the root stay as they are.
    text.set_text(s);
    text.update_transform();
}

void kxGuiButton::set_text_color(const kxColor& c) {
    text.set_text_color(c);
    text.update_transform();
}
