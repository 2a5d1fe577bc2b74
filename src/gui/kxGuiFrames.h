// Composite frames built from layout records. Each holds its pictures by value under a root
// element that its owner links into a window.
// - kxGuiTileFrame: columns x rows unscaled cells chosen from nine sprites by their place; at
//   most 128 cells, held in a pool that never moves (the root points into it).
// - kxGuiNineSlice: nine pieces, the edges and the centre stretched to a given size.
// - kxGuiButton: a left cap, a stretched middle and a right cap with a text on them.
#pragma once

#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxGuiButtonData;
class kxGuiNineSliceData;
class kxGuiTileFrameData;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxGuiTileFrame {
public:
    static const int max_cells = 128;

    kxGuiTileFrame();
    // Builds the grid. Fewer than one column or row gives an empty frame of size 0; more than
    // 128 cells prints one line and keeps the first rows that fit (at most 128 columns).
    void init(const kxGuiTileFrameData& data, kxSpriteDataContainer* container);
    // The existing cells take another record's sprites by the same rule.
    void set_style(const kxGuiTileFrameData& data);
    kxGuiElement& get_root() { return root; }
    int get_cell_count() const { return cell_count; }
    kxGuiPicture& get_cell(int i) { return cells[i]; }
    int get_columns() const { return columns; }
    int get_rows() const { return rows; }

    // Which of the nine sprites (0..8, anchor order) the cell at row i, column j shows.
    static int get_cell_sprite(int i, int j, int rows, int columns);

private:
    kxGuiPicture cells[max_cells];
    int cell_count = 0;
    int columns = 0, rows = 0;
    kxGuiElement root;
};

class kxGuiNineSlice {
public:
    kxGuiNineSlice();
    void init_from_data(const kxGuiNineSliceData& data, kxSpriteDataContainer* container);
    kxGuiElement& get_root() { return root; }
    kxGuiPicture& get_piece(int anchor) { return pieces[anchor]; }

private:
    kxGuiPicture pieces[9];
    kxGuiElement root;
};

class kxGuiButton {
public:
    kxGuiButton();
    void init(const kxGuiButtonData& data, kxSpriteDataContainer* container, const kxSpriteFont* font);
    kxGuiElement& get_root() { return root; }
    kxGuiPicture& get_left() { return left; }
    kxGuiPicture& get_middle() { return middle; }
    kxGuiPicture& get_right() { return right; }
    kxGuiText& get_text() { return text; }
    void set_text(const char* s);
    void set_text_color(const kxColor& c);

private:
    kxGuiElement root;
    kxGuiPicture left, right, middle;
    kxGuiText text;
};
