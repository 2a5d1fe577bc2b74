/*
 * Builds the relationship window and the menu page that holds it. init builds a fixed pool of rows
 * once and then detaches them. open reattaches one row per shown entry, sets each meter and
 * smiley, and recomputes the scroll range. update turns keys, wheel, arrow holds and drags into
 * either a first-row index or a free offset of the row container, and apply_scroll maps the index
 * back to a position and to the arrow states. The page owns the window and the glyph cell,
 * forwards resize and update to them, and marks itself CLOSING on start or back.
 */
#include "gui/kxRelationshipPage.h"

#include <cmath>

#include "foundation/kxActionBindings.h"
#include "engine/kxInputState.h"
#include "game/kxGameProgress.h"
#include "game/kxRelationshipData.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiLayoutRecords.h"
#include "render/kxBasicBatcher.h"
#include "world/kxWorldDatabase.h"

// ---------------------------------------------------------------- window

kxRelationshipWindow::kxRelationshipWindow() = default;

// Subtracting in double avoids int overflow when the range spans extreme values. With min 0 and
// max 100, a value of 25 gives 0.25 and a value of 150 is clamped to 1.
float kxRelationshipWindow::get_fraction(int value, int min_value, int max_value) {
    if (max_value <= min_value) return 0.5f;
    const float f = float(double(value) - double(min_value)) / float(double(max_value) - double(min_value));
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

// Root takes the tile frame's size, so the frame alone fixes the window's outer size. The header,
// view and rows are sized and placed against it below.
void kxRelationshipWindow::init(const kxGuiRelationshipData& d, const kxGuiContext& context) {
    data = &d;
    screen_scale = context.screen_size;
    kxSpriteDataContainer* sprites = context.sprite_container;
    frame_data.size = d.grid_size;
    for (int k = 0; k < 9; ++k) frame_data.sprites.names[k] = d.frame_tiles[k];
    frame.init(frame_data, sprites);
    root.set_size(frame.get_root().get_size());
    root.add_child(&frame.get_root());
    frame.get_root().place_in_parent_xy(0, 0.0f, 0.0f);

    root.add_child(&header);
    for (kxGuiPicture& p : header_pieces) header.add_child(&p);
    header.add_child(&header_text);
    root.add_child(&view);
    view.add_child(&row_container);
    root.add_child(&arrow_up);
    root.add_child(&arrow_down);
    for (Row& r : rows) {
        row_container.add_child(&r.background);
        r.background.add_child(&r.name);
        r.background.add_child(&r.meter);
        r.meter.add_child(&r.cursor);
        r.background.add_child(&r.smiley);
    }
    root.set_batcher(context.batcher, true);
    root.set_sprite_container(sprites, true);

    header_pieces[0].set_sprite(d.header_left.get_chars());
    header_pieces[1].set_sprite(d.header_middle.get_chars());
    header_pieces[2].set_sprite(d.header_right.get_chars());
    // The middle piece stretches to fill the space between the end caps. With a total of 200 and
    // caps of 16 each, it is 168 wide and starts at x 16.
    const float left_w = header_pieces[0].get_size().x, right_w = header_pieces[2].get_size().x;
    header.set_size(kxVector2(float(d.header_total_width), header_pieces[0].get_size().y));
    header.place_in_parent(0, point_of(d.header_position));
    header_pieces[0].place_in_parent_xy(0, 0.0f, 0.0f);
    header_pieces[1].scale_to_width(float(d.header_total_width) - left_w - right_w);
    header_pieces[1].place_in_parent_xy(0, left_w, 0.0f);
    header_pieces[2].place_in_parent_xy(2, 0.0f, 0.0f);
    kxGuiTextStyle style;
    style.font = context.font;
    d.header_text_color.apply_to_style(style);
    style.set_size_for_lines(float(d.header_total_width), 1);
    header_text.set_text_with_style(d.header_text.get_chars(), style);
    header_text.place_in_parent(0, point_of(d.header_text_position));

    const kxVector2 size = root.get_size();
    // The view is the root's height minus cut_top and cut_bottom and starts at cut_top, so rows
    // are clipped to the band between the two cuts.
    view.set_size_and_screen_size(kxVector2(size.x, size.y - float(d.cut_top) - float(d.cut_bottom)), screen_scale);
    view.place_in_parent_xy(0, 0.0f, float(d.cut_top));
    row_container.set_size(view.get_size());
    row_container.place_in_parent_xy(0, 0.0f, 0.0f);

    style = kxGuiTextStyle();
    style.font = context.font;
    d.name_text_color.apply_to_style(style);
    for (int i = 0; i < max_rows; ++i) {
        Row& r = rows[i];
        r.background.set_sprite(d.character_sprites[0].get_chars());
        // Pitch is measured once, from the first row's background with character sprite 0 plus
        // character_offset, and every row and all scrolling use it.
        if (i == 0) pitch = r.background.get_size().y + float(d.character_offset);
        // Row i sits at character_position plus i times pitch inside the row container. Scrolling
        // moves only the container, never the rows.
        r.background.place_in_parent(0, point_of(d.character_position) + kxVector2(0.0f, float(i) * pitch));
        style.set_size_for_lines(r.background.get_size().x, 1);
        r.name.set_text_with_style("npc", style);
        r.name.place_in_parent(0, point_of(d.name_position));
        r.meter.set_sprite(d.meter_background.get_chars());
        r.meter.place_in_parent(0, point_of(d.meter_position));
        r.cursor.set_sprite(d.meter_cursor.get_chars());
        r.smiley.set_sprite(d.smiley_neutral.get_chars());
        r.smiley.place_in_parent(0, point_of(d.smiley_position));
        r.background.set_clip(&view, true);
    }
    arrow_up.set_sprite(d.arrow_up_sprite.get_chars());
    arrow_up.place_in_parent(0, point_of(d.arrow_up_position));
    arrow_down.set_sprite(d.arrow_down_sprite.get_chars());
    arrow_down.place_in_parent(0, point_of(d.arrow_down_position));
    // All rows are detached after setup, and open attaches only the ones it fills.
    for (Row& r : rows) r.background.remove_from_parent();
    rows_used = 0;
    root.set_pixel_snap(context.pixel_snap, true);
    // With first and last_first both 0, both arrows start disabled.
    apply_scroll();
}

void kxRelationshipWindow::resize(const kxVector2& screen, int pixel_snap) {
    screen_scale = screen;
    root.set_pixel_snap(pixel_snap, true);
    // Rows are set one by one because detached rows cannot be reached through root.
    for (Row& r : rows) r.background.set_pixel_snap(pixel_snap, true);
    view.set_screen_size(screen);
}

void kxRelationshipWindow::open(kxGameProgress* p, const kxRelationshipData& rd, const kxInputState* in) {
    progress = p;
    input = in;
    // Rows from the previous opening are detached first, so a shorter list leaves no stale rows
    // attached.
    for (int i = 0; i < rows_used; ++i) rows[i].background.remove_from_parent();
    rows_used = 0;
    int fitting = 0;
    const float view_h = view.get_size().y;
    // Entries past max_rows are dropped.
    for (int e = 0; e < rd.entry_count && rows_used < max_rows; ++e) {
        const kxRelationshipEntry& entry = rd.entries[e];
        const char* name = entry.name.get_chars();
        // An entry shows when it is visible from the start or when the progress has a record for
        // its name. Without progress, only visible-from-start entries show.
        if (!entry.init_visible && !(progress && progress->find_relationship(name))) continue;
        // With progress, the value comes from the progress even for entries found only by
        // init_visible. Without progress, the data's init_value is used.
        const int value = progress ? progress->get_relationship(name) : entry.init_value;
        const float fraction = get_fraction(value, rd.min_value, rd.max_value);
        Row& r = rows[rows_used];
        row_container.add_child(&r.background);
        r.name.set_text(name);
        const float mw = r.meter.get_size().x;
        const float left = float(data->meter_left_offset), right = float(data->meter_right_offset);
        // The cursor x is measured from the meter's centre and spans the meter minus both insets.
        // With a width of 100, insets of 10 and a fraction of 0.25, x is -50 + 10 + 80 × 0.25 =
        // -20.
        r.cursor.set_local_position(kxVector2(-mw * 0.5f + left + (mw - left - right) * fraction, 0.0f));
        // A special entry wins over its value. Otherwise a value at or above good_limit is good,
        // one above bad_limit is neutral, and anything else is bad. With limits 50 and -50, the
        // value 50 is good, 0 is neutral and -50 is bad.
        const kxString* smiley = &data->smiley_bad;
        if (entry.special)
            smiley = &data->smiley_special;
        else if (value >= rd.good_limit)
            smiley = &data->smiley_good;
        else if (value > rd.bad_limit)
            smiley = &data->smiley_neutral;
        r.smiley.set_sprite(smiley->get_chars());
        // Type 1 takes the second character sprite; every other type takes the first.
        r.background.set_sprite(data->character_sprites[entry.type == 1 ? 1 : 0].get_chars());
        // Counts rows whose bottom lies inside the view at scroll 0. With a view of 300, position
        // y 10, pitch 60 and height 50, rows 0 to 4 fit (10 + 240 + 50 = 300) and row 5 does not.
        if (float(data->character_position.y) + float(rows_used) * pitch + r.background.get_size().y <= view_h) ++fitting;
        ++rows_used;
    }
    // last_first is the number of rows that do not fit. With 8 rows of which 5 fit, it is 3, and
    // the drag range runs from -3 × pitch to 0.
    last_first = rows_used - fitting > 0 ? rows_used - fitting : 0;
    lowest_y = -pitch * float(last_first);
    if (lowest_y > 0.0f) lowest_y = 0.0f;
    highest_y = 0.0f;
    // a list shorter than at the last opening cannot show past its end
    if (first > last_first) first = last_first;
    if (first < 0) first = 0;
    // Any drag or hold from the previous opening is dropped.
    mouse_state = IDLE;
    apply_scroll();
}

void kxRelationshipWindow::apply_scroll() {
    // The container moves up by whole rows. Both arrows follow the index, and the down arrow stays
    // enabled while first is not yet last_first.
    row_container.set_local_position(kxVector2(0.0f, -float(first) * pitch));
    arrow_up.set_enabled(first > 0);
    arrow_down.set_enabled(first != last_first);
    root.update_transform();
}

// Clamps to 0..last_first and skips the relayout when nothing changes. With last_first 3, asking
// for 5 gives 3.
void kxRelationshipWindow::set_first(int f) {
    if (f < 0) f = 0;
    if (f > last_first) f = last_first;
    if (f == first) return;
    first = f;
    apply_scroll();
}

kxVector2 kxRelationshipWindow::get_pointer() const {
    // Without input the pointer is (-1, -1).
    if (!input) return kxVector2(-1.0f, -1.0f);
    const kxVector2 m = input->mouse_position.get_vector2();
    return kxVector2(m.x * screen_scale.x, m.y * screen_scale.y);
}

void kxRelationshipWindow::wheel_step() {
    // Acts only while the pointer is over the view. Any negative wheel value moves up one row and
    // any positive one moves down one row, whatever its size.
    if (input->mouse_wheel == 0 || !over(view)) return;
    set_first(first + (input->mouse_wheel < 0 ? -1 : 1));
}

void kxRelationshipWindow::snap_from_position() {
    if (pitch > 0.0f) {
        // Rounds the dragged offset to the nearest whole row. With a pitch of 60, an offset of
        // -130 gives 2.17, which rounds to 2, and apply_scroll then sets -120. With a pitch of 0,
        // first is kept.
        const long f = std::lround(-row_container.get_transform(false).position.y / pitch);
        first = f < 0 ? 0 : (f > last_first ? last_first : int(f));
    }
    apply_scroll();
}

void kxRelationshipWindow::update() {
    if (!input) return;
    switch (mouse_state) {
    case IDLE: {
        // Menu keys scroll by their vertical step.
        const kxPair dir = input->get_menu_direction();
        if (dir.y != 0) set_first(first + dir.y);
        // A press on an arrow steps at once and starts a hold, while a press elsewhere in the view
        // starts a drag.
        if (input->mouse_active && input->mouse_left.pressed) {
            if (over(arrow_up)) {
                mouse_state = HOLDING_UP;
                set_first(first - 1);
            } else if (over(arrow_down)) {
                mouse_state = HOLDING_DOWN;
                set_first(first + 1);
            } else if (over(view)) {
                mouse_state = DRAGGING;
            }
        }
        wheel_step();
        break;
    }
    case DRAGGING:
        if (input->mouse_active && input->mouse_left.hold) {
            wheel_step();
            const kxVector2 p = get_pointer();
            // Movement is applied only while the pointer is strictly inside the screen.
            if (p.x > 0.0f && p.x < screen_scale.x && p.y > 0.0f && p.y < screen_scale.y) {
                kxVector2 pos = row_container.get_transform(false).position;
                // Mouse movement is a fraction of the screen, so it is scaled to pixels and added
                // to the container's y, then clamped to lowest_y..highest_y. The arrows here
                // follow the free offset, not first.
                pos.y += input->mouse_movement.y.get_float() * screen_scale.y;
                if (pos.y <= lowest_y) pos.y = lowest_y;
                if (pos.y >= highest_y) pos.y = highest_y;
                arrow_down.set_enabled(pos.y > lowest_y);
                arrow_up.set_enabled(pos.y < highest_y);
                row_container.set_local_position(pos);
                root.update_transform();
            }
        } else {
            // Releasing the button snaps to a whole row and returns to idle.
            snap_from_position();
            mouse_state = IDLE;
        }
        break;
    default: {
        wheel_step();
        const bool up = mouse_state == HOLDING_UP;
        // Moving off the held arrow ends the hold. While the pointer stays on it, each repeat
        // press steps one row.
        if (!over(up ? arrow_up : arrow_down))
            mouse_state = IDLE;
        else if (input->mouse_left.repeat_pressed)
            set_first(first + (up ? -1 : 1));
        break;
    }
    }
}

// ---------------------------------------------------------------- page

kxRelationshipPage::kxRelationshipPage() = default;

void kxRelationshipPage::init(const kxGuiRelationshipData& d, const kxGuiPageArrowData& arrow, const kxKeyGlyphTable* keys,
                              const kxButtonGlyphTable* buttons, const kxGuiContext& context) {
    key_glyphs = keys;
    button_glyphs = buttons;
    batcher = context.batcher;
    glyph_cell.build(arrow, context, false);
    window.init(d, context);
    root.add_child(&window.get_root());
    // The glyph cell is added after the window.
    root.add_child(&glyph_cell.get_root());
    resize(context.screen_size, context.pixel_snap);
}

void kxRelationshipPage::resize(const kxVector2& screen, int pixel_snap) {
    // Calls before the page is built are ignored; init calls resize itself once the tree exists.
    if (!is_built()) return;
    screen_size = screen;
    root.reset_to_size(screen);
    window.resize(screen, pixel_snap);
    window.get_root().place_in_parent_xy(4, 0.0f, 0.0f);
    glyph_cell.place_at_edge(5);
    glyph_cell.get_root().set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

void kxRelationshipPage::refresh_glyph() {
    // The glyph name depends on the input state, so it is refreshed on open and on every update.
    glyph_cell.set_glyph_sprite(kx_gui_glyph_name(input, key_glyphs, button_glyphs, KX_KEY_ACTION_R, KX_PAD_ACTION_R));
}

void kxRelationshipPage::open(kxGameProgress* progress, const kxInputState* in) {
    ensure_built();
    input = in;
    // Used when there is no progress or world database, so the window still opens, built from
    // default data.
    static const kxRelationshipData none;
    const kxWorldDatabase* db = progress ? progress->get_world_database() : nullptr;
    window.open(progress, db ? db->get_relationship_data() : none, in);
    page_state = OPEN;
    refresh_glyph();
}

void kxRelationshipPage::update() {
    ensure_built();
    window.update();
    refresh_glyph();
    // Start or back only sets CLOSING. The state returns to OPEN only through open.
    if (input && (input->start.pressed || input->back.pressed)) page_state = CLOSING;
}

bool kxRelationshipPage::is_glyph_clicked() const {
    ensure_built();
    // A click counts on release, and only when the released point lies inside the cell.
    if (!input || !input->mouse_left.released) return false;
    const kxVector2 m = input->mouse_position.get_vector2();
    return glyph_cell.contains(kxVector2(m.x * screen_size.x, m.y * screen_size.y));
}

void kxRelationshipPage::draw() {
    ensure_built();
    // The batcher's view is set to the screen rectangle before the tree draws.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen_size.x, screen_size.y));
    root.draw();
}
