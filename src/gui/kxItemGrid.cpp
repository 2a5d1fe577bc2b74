/*
 * Builds and drives a clipped, scrolling grid of up to 64 item cells: init creates every cell's
 * frame, icon and count text at its column and row position, then detaches all but row 0, and
 * add_item fills cells strictly in order, attaching each row as it comes into use. After open
 * hands over the input, each update runs one step of a state machine (navigating, holding an
 * arrow, dragging, left at the top). Keys move the cursor; the wheel and arrows shift the offset
 * by whole rows; a drag moves the content freely and the offset is derived back from its position.
 * apply_scroll keeps the content at -row_height × offset and the arrows' enabled state in step,
 * and compute_limits must follow every change of rows_in_use so the drag bounds match.
 */
#include "gui/kxItemGrid.h"

#include <cmath>
#include <cstdio>

#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"
#include "gui/kxGuiLayoutRecords.h"

kxItemGrid::kxItemGrid() = default;

void kxItemGrid::init(const kxGuiItemGridData& d, const kxSpriteFont* font, kxSpriteDataContainer* sprites,
                      kxBasicBatcher* batcher, const kxVector2& screen) {
    data = &d;
    columns = d.reveal_grid_size.x;
    visible_rows = d.reveal_grid_size.y;
    // Columns are capped at max_cells so that at least one whole row fits in the cell array.
    if (columns < 1 || columns > max_cells || visible_rows < 1) {
        kxDataReport::print("ERROR kxItemGrid: grid size %d x %d, using columns 1 to 64 and at least one row\n",
                            columns, visible_rows);
        columns = columns < 1 ? 1 : (columns > max_cells ? max_cells : columns);
        if (visible_rows < 1) visible_rows = 1;
    }
    // Whole rows only: with 10 columns this gives 6 rows, so add_item accepts 60 items and the
    // last 4 cells stay unused.
    row_capacity = max_cells / columns;

    clip.add_child(&content);
    clip.add_child(&arrow_up);
    clip.add_child(&arrow_down);
    clip.set_batcher(batcher, true);
    clip.set_sprite_container(sprites, true);
    const kxVector2 frame_size(float(d.frame_size.x), float(d.frame_size.y));
    clip.set_size_and_screen_size(frame_size, screen);
    content.set_size(frame_size);
    clip.add_child(&content);
    content.place_in_parent_xy(0, 0.0f, 0.0f);
    arrow_up.set_sprite(d.arrow_up_sprite.get_chars());
    arrow_down.set_sprite(d.arrow_down_sprite.get_chars());
    arrow_up.place_in_parent_xy(0, float(d.arrow_up_position.x), float(d.arrow_up_position.y));
    arrow_down.place_in_parent_xy(0, float(d.arrow_down_position.x), float(d.arrow_down_position.y));

    kxGuiTextStyle style;
    style.font = font;
    style.align = 8;
    style.color = d.item_count_color;
    // All 64 cells are laid out for the current column count, including those beyond the row
    // capacity.
    for (int i = 0; i < max_cells; ++i) {
        Cell& c = cells[i];
        c.frame.add_child(&c.icon);
        c.frame.add_child(&c.count);
        c.frame.set_batcher(batcher, true);
        c.frame.set_sprite_container(sprites, true);
        c.frame.set_sprite(d.item_sprite.get_chars());
        // Every cell uses the same frame sprite, so the first frame's size stands for all; a
        // 40-pixel-high frame with an item_offset.y of 8 gives a row height of 48.
        if (i == 0) {
            style.box = c.frame.get_size();
            row_height = style.box.y + float(d.item_offset.y);
        }
        const int col = i % columns, row = i / columns;
        content.add_child(&c.frame);
        // For column 2 with a 40-wide box, item_offset.x 8 and item_position.x 10, x = 10 + 2 × 48
        // = 106.
        c.frame.place_in_parent_xy(0, float(d.item_position.x) + float(col) * (style.box.x + float(d.item_offset.x)),
                                   float(d.item_position.y) + float(row) * row_height);
        c.icon.set_hidden(true);
        c.count.set_text_with_style("0", style);
        c.count.place_in_parent(8, kxVector2(float(d.item_count_offset.x), float(d.item_count_offset.y)));
        c.count.set_shown_count(0);
        c.id = -1;
        // The clip is set before the frame is detached, so a later attach needs only add_child.
        c.frame.set_clip(&clip, true);
        c.frame.remove_from_parent();
    }
    item_count = 0;
    rows_in_use = 1;
    // Row 0 stays attached even when empty, so an empty grid still shows one row of empty frames.
    attach_row(0);
    compute_limits();
    clip.update_transform();
}

void kxItemGrid::set_screen_size(const kxVector2& screen, int pixel_snap) {
    clip.set_pixel_snap(pixel_snap, true);
    // Detached cells are not reached through the tree, so each frame is given the snap value
    // itself.
    for (Cell& c : cells) c.frame.set_pixel_snap(pixel_snap, true);
    clip.set_screen_size(screen);
    clip.update_transform();
}

// update does nothing until this has been called with non-null input; scroll and cursor start back
// at the top-left.
void kxItemGrid::open(const kxInputState* in) {
    input = in;
    offset = 0;
    cursor = kxPair(0, 0);
    content.place_in_parent_xy(0, 0.0f, 0.0f);
    set_state(NAVIGATING);
    scroll_into_view();
    clip.update_transform();
}

void kxItemGrid::attach_row(int row) {
    for (int c = 0; c < columns; ++c) {
        const int i = row * columns + c;
        // The last row of a 64-cell array can be cut short, so indices past the array end the
        // loop.
        if (i >= max_cells) return;
        // Frames already attached are skipped, so calling this again for the same row is harmless.
        if (!cells[i].frame.get_parent()) {
            content.add_child(&cells[i].frame);
            cells[i].frame.update_transform();
        }
    }
}

void kxItemGrid::clear() {
    for (Cell& c : cells) {
        c.id = -1;
        // Only attached frames need resetting, since the detached ones were never shown with an
        // item.
        if (c.frame.get_parent()) {
            c.icon.set_hidden(true);
            c.count.set_shown_count(0);
            c.frame.remove_from_parent();
        }
    }
    attach_row(0);
    item_count = 0;
    rows_in_use = 1;
    compute_limits();
    scroll_into_view();
    // 100 is above double_click_frames, so the next click cannot count as the second half of a
    // double click.
    click_timer = 100;
    last_click = kxPair(-1, -1);
    activated = false;
}

void kxItemGrid::show_count(Cell& cell, int count) {
    // A single piece shows no number: counts below 2 hide the text instead.
    if (count >= 2) {
        kxString text;
        text.append_int(count);
        cell.count.set_text(text.get_chars());
    } else {
        cell.count.set_shown_count(0);
    }
}

void kxItemGrid::add_item(const char* sprite, int id, int count) {
    // Cells fill strictly in order, so item_count is also the index of the next free cell.
    if (item_count >= columns * row_capacity) return;
    Cell& c = cells[item_count];
    if (!c.frame.get_parent()) content.add_child(&c.frame);
    c.icon.set_sprite(sprite);
    c.icon.set_hidden(false);
    show_count(c, count);
    c.id = id;
    ++item_count;
    // With 4 columns, the fifth item gives (5 - 1) / 4 + 1 = 2 rows, so row 1 is attached and the
    // limits are widened.
    const int rows = (item_count - 1) / columns + 1;
    if (rows != rows_in_use) {
        rows_in_use = rows;
        compute_limits();
        attach_row(rows - 1);
    }
    c.frame.update_transform();
    scroll_into_view();
}

void kxItemGrid::set_item_count(int id, int count) {
    for (int i = 0; i < item_count; ++i) {
        Cell& c = cells[i];
        if (c.id != id) continue;
        // The emptied cell stays attached and item_count is unchanged, so the slot remains as a
        // gap in place and later items keep their cells.
        if (count <= 0) {
            c.icon.set_hidden(true);
            c.count.set_shown_count(0);
            c.id = -1;
        } else {
            show_count(c, count);
        }
        c.frame.update_transform();
        return;
    }
}

int kxItemGrid::get_cursor_index() const {
    const int i = cursor.y * columns + cursor.x;
    // The index is clamped into the cell array, so a cursor outside it still selects a real cell.
    return i < 0 ? 0 : (i >= max_cells ? max_cells - 1 : i);
}

// -1 means the cell under the cursor holds no item.
int kxItemGrid::get_selected_id() const { return cells[get_cursor_index()].id; }

void kxItemGrid::select_first_row() {
    cursor.y = 0;
    set_state(NAVIGATING);
    scroll_into_view();
}

void kxItemGrid::select_last_row() {
    // Only the row changes; the column is kept.
    cursor.y = rows_in_use - 1;
    set_state(NAVIGATING);
    scroll_into_view();
}

void kxItemGrid::reset_state() {
    set_state(NAVIGATING);
    scroll_into_view();
}

void kxItemGrid::compute_limits() {
    highest = 0.0f;
    // highest is the top position (0); lowest moves the last row up to the bottom of the view: 5
    // rows in use, 3 visible, row height 48 give -96.
    lowest = rows_in_use > visible_rows ? -float(rows_in_use - visible_rows) * row_height : 0.0f;
}

void kxItemGrid::apply_scroll() {
    const kxVector2 before = content.get_transform(false).position;
    content.place_in_parent_xy(0, 0.0f, -row_height * float(offset));
    arrow_up.set_enabled(offset > 0);
    // With offset 1, 3 visible rows and 5 in use, 3 + 1 < 5 keeps the down arrow enabled.
    const int shown = rows_in_use < visible_rows ? rows_in_use : visible_rows;
    arrow_down.set_enabled(shown + offset < rows_in_use);
    // A refill adds many items without moving the content: only the arrows need new values.
    if (content.get_transform(false).position == before) {
        arrow_up.update_transform();
        arrow_down.update_transform();
    } else {
        clip.update_transform();
    }
}

void kxItemGrid::scroll_into_view() {
    // The offset changes as little as possible: with 3 visible rows, offset 0 and the cursor on
    // row 4, the offset becomes 2.
    if (cursor.y < offset)
        offset = cursor.y;
    else if (cursor.y >= offset + visible_rows)
        offset = cursor.y - visible_rows + 1;
    apply_scroll();
}

// The cursor moves with the offset, so it stays on the same row on screen; the caller must run
// apply_scroll afterwards.
void kxItemGrid::scroll_rows(int delta) {
    if (delta < 0 && offset > 0) {
        --cursor.y;
        --offset;
    } else if (delta > 0 && offset < rows_in_use - visible_rows) {
        ++cursor.y;
        ++offset;
    }
    if (cursor.y < 0) cursor.y = 0;
}

void kxItemGrid::offset_from_position() {
    if (row_height <= 0.0f) {
        offset = 0;
        return;
    }
    // The content's y is negative when scrolled: y -100 with row height 48 rounds to offset 2,
    // which is then clamped to 0..max_offset.
    const long o = std::lround(content.get_transform(false).position.y / -row_height);
    const long top = max_offset();
    offset = o < 0 ? 0 : (o > top ? int(top) : int(o));
}

kxVector2 kxItemGrid::get_pointer() const {
    if (!input) return kxVector2(-1.0f, -1.0f);
    const kxVector2 m = input->mouse_position.get_vector2();
    const kxVector2& s = clip.get_screen_size();
    // The mouse position is scaled by the clip's screen size to get screen pixels.
    return kxVector2(m.x * s.x, m.y * s.y);
}

void kxItemGrid::navigate() {
    const kxPair dir = input->get_menu_direction();
    // Left and right wrap around the columns; down stops at the last row in use, even when that
    // row is only partly filled.
    if (dir.x < 0) cursor.x = cursor.x == 0 ? columns - 1 : cursor.x - 1;
    if (dir.x > 0) cursor.x = cursor.x + 1 >= columns ? 0 : cursor.x + 1;
    if (dir.y < 0) {
        if (cursor.y == 0)
            set_state(LEFT_TOP);
        else
            --cursor.y;
    } else if (dir.y > 0 && cursor.y < rows_in_use - 1) {
        ++cursor.y;
    }
    if (dir.x != 0 || dir.y != 0) scroll_into_view();
}

void kxItemGrid::wheel_step() {
    // Only a wheel turned over the grid scrolls it; a negative wheel value scrolls up one row.
    if (input->mouse_wheel == 0 || !inside(clip)) return;
    scroll_rows(input->mouse_wheel < 0 ? -1 : 1);
    apply_scroll();
}

void kxItemGrid::arrow_step(bool up) {
    // The arrows act on repeat_pressed, so holding one keeps scrolling at the repeat rate.
    if (!input->mouse_left.repeat_pressed) return;
    scroll_rows(up ? -1 : 1);
    apply_scroll();
}

void kxItemGrid::mouse_step() {
    wheel_step();
    if (!input->mouse_left.pressed) return;
    if (input->mouse_active) {
        // The arrows are tested before the grid area, so a press on an arrow never starts a drag.
        if (inside(arrow_up)) {
            state = PRESSING_UP;
            timer = 1;
            arrow_step(true);
        } else if (inside(arrow_down)) {
            state = PRESSING_DOWN;
            timer = 1;
            arrow_step(false);
        } else if (inside(clip)) {
            set_state(DRAGGING);
        }
    }
    if (!inside(clip)) return;
    const int last = offset + visible_rows < rows_in_use ? offset + visible_rows : rows_in_use;
    for (int r = offset; r < last; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int i = r * columns + c;
            // Only cells in the visible rows are hit-tested; a press that lands on one of them
            // ends in NAVIGATING, so a drag starts only from a press inside the clip outside any
            // visible cell.
            if (i >= max_cells || !cells[i].frame.get_box().contains(get_pointer())) continue;
            cursor = kxPair(c, r);
            set_state(NAVIGATING);
            if (cells[i].id != -1) {
                // The second click must hit the same cell within double_click_frames: a first
                // click sets click_timer to 0, update counts it up, and a second click at 20
                // activates. Empty cells move the cursor but never count.
                if (last_click == cursor && click_timer <= double_click_frames)
                    activated = true;
                else
                    last_click = cursor;
                click_timer = 0;
            }
            return;
        }
    }
}

void kxItemGrid::drag_step() {
    // On the first frame after set_state, record the cursor's column and its row on screen so the
    // cursor can follow the scroll.
    if (timer == 0) {
        drag_column = cursor.x;
        drag_row = cursor.y - offset;
        timer = 1;
    }
    if (input->mouse_active && input->mouse_left.hold) {
        wheel_step();
        const kxVector2 p = get_pointer();
        const kxVector2& s = clip.get_screen_size();
        if (p.x > 0.0f && p.x < s.x && p.y > 0.0f && p.y < s.y) {
            kxVector2 pos = content.get_transform(false).position;
            // When all rows fit, lowest equals highest and the content is pinned at the top.
            if (lowest == highest) {
                arrow_up.set_enabled(false);
                arrow_down.set_enabled(false);
                pos.y = 0.0f;
            } else {
                // The vertical mouse movement is scaled by the screen height and then clamped to
                // the scroll limits.
                pos.y += input->mouse_movement.y.get_float() * s.y;
                if (pos.y <= lowest) pos.y = lowest;
                if (pos.y >= highest) pos.y = highest;
                arrow_down.set_enabled(pos.y > lowest);
                arrow_up.set_enabled(pos.y < highest);
            }
            content.set_local_position(pos);
            clip.update_transform();
        }
        offset_from_position();
        // The cursor keeps its screen row while the offset follows the content, clamped to the
        // rows in use.
        cursor = kxPair(drag_column, offset + drag_row);
        if (cursor.y < 0) cursor.y = 0;
        if (cursor.y > rows_in_use - 1) cursor.y = rows_in_use - 1;
        return;
    }
    // On release the content snaps to the nearest whole row and control goes back to the keys.
    offset_from_position();
    apply_scroll();
    set_state(NAVIGATING);
}

void kxItemGrid::update() {
    // Cleared each frame, so is_activated is true only for the frame of the double click.
    activated = false;
    if (!input) return;
    switch (state) {
    case NAVIGATING:
        // A timer of 0 marks the first frame after set_state, which is_waiting reports; this moves
        // it past that frame.
        if (timer == 0) timer = 1;
        navigate();
        mouse_step();
        break;
    case PRESSING_UP:
    case PRESSING_DOWN: {
        if (timer == 0) timer = 1;
        // Without an active mouse the arrow state is kept as it is.
        if (!input->mouse_active) break;
        wheel_step();
        kxGuiPicture& arrow = state == PRESSING_UP ? arrow_up : arrow_down;
        if (inside(arrow))
            arrow_step(state == PRESSING_UP);
        else
            set_state(NAVIGATING);
        break;
    }
    case DRAGGING:
        drag_step();
        break;
    case LEFT_TOP:
        if (timer == 0) timer = 1;
        // While focus is above the grid, the mouse can still pick a cell and bring focus back.
        mouse_step();
        break;
    default:
        if (timer == 0) timer = 1;
        break;
    }
    // The click timer stops at 100, well past the double-click window.
    if (click_timer < 100) ++click_timer;
}
