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
class kxSpriteData;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxGuiTileFrame {
public:
    static const int max_cells = 128;

    // A record's nine sprites (anchor order), looked up once: a frame that changes its style
    // often keeps its styles, so a sprite the atlas lacks is named once, not at every change.
    struct Style {
        const kxSpriteData* sprites[9] = {};
    };
    // The record's sprites from the container (all null without one).
    static Style find_style(const kxGuiTileFrameData& data, kxSpriteDataContainer* container);

    kxGuiTileFrame();
    // Builds the grid. Fewer than one column or row gives an empty frame of size 0; more than
    // 128 cells prints one line and keeps the first rows that fit (at most 128 columns).
    void init(const kxGuiTileFrameData& data, kxSpriteDataContainer* container);
    // The same with the record's sprites already looked up.
    void init(const kxGuiTileFrameData& data, kxSpriteDataContainer* container, const Style& style);
    // The existing cells take another record's sprites by the same rule.
    void set_style(const kxGuiTileFrameData& data) { set_style(find_style(data, root.get_sprite_container())); }
    void set_style(const Style& style);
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
