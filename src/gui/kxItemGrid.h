// The scrolling grid of item cells of the inventory pages and the shop: a frame per cell with
// the item's icon and, for more than one piece, its count. The cursor moves with the menu
// directions; the grid scrolls by the wheel, its two arrows (held: they repeat) or a drag; a
// double click confirms an item. Up from the first row leaves the grid (to the owner's buttons
// above it). Everything inside is clipped to the grid's frame; only the rows in use are attached.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiCut.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxBasicBatcher;
class kxGuiItemGridData;
class kxInputState;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxItemGrid {
public:
    static const int max_cells = 64;
    enum { NAVIGATING, PRESSING_UP, PRESSING_DOWN, DRAGGING, LEFT_TOP, LEFT_BOTTOM };
    // A second click within this many frames of the first confirms.
    static const int double_click_frames = 29;

    kxItemGrid();
    kxItemGrid(const kxItemGrid&) = delete;
    kxItemGrid& operator=(const kxItemGrid&) = delete;

    // Columns outside 1..64 and fewer than one visible row are clamped, with one line.
    void init(const kxGuiItemGridData& data, const kxSpriteFont* font, kxSpriteDataContainer* sprites,
              kxBasicBatcher* batcher, const kxVector2& screen);
    void set_screen_size(const kxVector2& screen, int pixel_snap);
    kxGuiCut& get_frame() { return clip; }
    void detach() { clip.remove_from_parent(); }
    void open(const kxInputState* input);
    void clear();
    // Ignored once every cell holds an item.
    void add_item(const char* sprite, int id, int count);
    // The first cell showing the id: 0 empties it, 1 hides the count, more shows it.
    void set_item_count(int id, int count);
    void update();

    int get_selected_id() const;
    kxGuiPicture& get_selected_cell() { return cells[get_cursor_index()].frame; }
    kxPair get_cursor() const { return cursor; }
    bool is_activated() const { return activated; }
    bool has_left_top() const { return state == LEFT_TOP; }
    bool is_focused() const { return state != LEFT_TOP && state != LEFT_BOTTOM; }
    bool is_waiting() const { return state == DRAGGING || (state == NAVIGATING && timer == 0); }

    void leave_top() { set_state(LEFT_TOP); }
    void leave_bottom() { set_state(LEFT_BOTTOM); }
    void enter() { set_state(NAVIGATING); }
    void select_first_row();
    void select_last_row();
    void reset_state();

    // ---- for owners and tests ----
    int get_state() const { return state; }
    int get_item_count() const { return item_count; }
    int get_rows_in_use() const { return rows_in_use; }
    int get_offset() const { return offset; }
    int get_columns() const { return columns; }
    int get_visible_rows() const { return visible_rows; }
    float get_row_height() const { return row_height; }
    int get_cell_id(int i) const { return cells[i].id; }
    kxGuiPicture& get_cell(int i) { return cells[i].frame; }
    kxGuiPicture& get_icon(int i) { return cells[i].icon; }
    kxGuiText& get_count_text(int i) { return cells[i].count; }
    kxGuiElement& get_content() { return content; }
    kxGuiPicture& get_arrow_up() { return arrow_up; }
    kxGuiPicture& get_arrow_down() { return arrow_down; }
    int get_attached_cells() const { return content.get_child_count(); }

private:
    struct Cell {
        kxGuiPicture frame;
        kxGuiPicture icon;
        kxGuiText count;
        int id = -1;
    };

    void set_state(int s) {
        state = s;
        timer = 0;
    }
    int get_cursor_index() const;
    void show_count(Cell& cell, int count);
    // Attaches the cells of a row that are not attached yet.
    void attach_row(int row);
    void compute_limits();
    void apply_scroll();
    void scroll_into_view();
    void scroll_rows(int delta);
    void offset_from_position();
    kxVector2 get_pointer() const;
    bool inside(const kxGuiElement& e) const { return e.get_box().contains(get_pointer()); }
    void navigate();
    void mouse_step();
    void wheel_step();
    void arrow_step(bool up);
    void drag_step();
    int max_offset() const { return rows_in_use > visible_rows ? rows_in_use - visible_rows : 0; }

    const kxGuiItemGridData* data = nullptr;
    const kxInputState* input = nullptr;
    int click_timer = 100;
    kxPair last_click = kxPair(-1, -1);
    bool activated = false;
    kxPair cursor = kxPair(0, 0);
    kxGuiCut clip;
    int rows_in_use = 1;
    int item_count = 0;
    int offset = 0;
    kxGuiElement content;
    kxGuiPicture arrow_up;
    kxGuiPicture arrow_down;
    Cell cells[max_cells];
    int columns = 1;
    int row_capacity = max_cells;
    int visible_rows = 1;
    float row_height = 0.0f;
    int state = NAVIGATING;
    int timer = 0;
    float lowest = 0.0f;
    float highest = 0.0f;
    int drag_column = 0;
    int drag_row = 0;
};
