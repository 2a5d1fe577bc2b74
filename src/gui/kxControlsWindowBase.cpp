/*
 * Builds and runs the shared controls window. build creates the element tree, lays out rows,
 * extras, the defaults box and the back box on a grid of equal pitch, and registers each box with
 * the navigator at the grid cell where it is drawn. update runs one frame of a small state
 * machine: opening, then choosing (the navigator moves and confirms), then waiting (read_pressed
 * is polled until a bindable press), then the subclass's leaving and closed states. The prompt,
 * the refusal line and the highlight are attached only while shown, so resize sets their pixel
 * snap separately.
 */
#include "gui/kxControlsWindowBase.h"

#include "engine/kxInputState.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"

void kxControlsWindowBase::build(const kxGuiControlsOptionsBase& layout, const kxGuiContext& context, int count,
                                 int first_split, int second_split, const char* const* labels, int extras_in,
                                 const char* const* extra_labels, const char* back, const char* defaults,
                                 const char* bind_text) {
    // At most 16 rows and 2 extras are laid out, and labels beyond those counts are never read.
    row_count = count < max_rows ? count : max_rows;
    extra_count = extras_in < max_extras ? extras_in : max_extras;
    root.add_child(&background);
    root.add_child(&content);
    for (int i = 0; i < row_count; ++i) {
        content.add_child(&rows[i].label);
        content.add_child(&rows[i].box);
        rows[i].box.add_child(&rows[i].glyph);
    }
    for (int i = 0; i < extra_count; ++i) {
        content.add_child(&extras[i].label);
        content.add_child(&extras[i].box);
    }
    content.add_child(&back_box);
    back_box.add_child(&back_text);
    content.add_child(&highlight);
    content.add_child(&prompt);
    content.add_child(&refusal);
    content.add_child(&defaults_box);
    defaults_box.add_child(&defaults_text);
    // These are set on root with the flag while every element is attached, so the prompt gets the
    // batcher and sprites too, even though it is detached right after and only joins a row's box
    // while waiting.
    root.set_batcher(context.batcher, true);
    root.set_sprite_container(context.sprite_container, true);
    prompt.remove_from_parent();

    if (!layout.background_sprite.is_empty()) background.set_sprite(layout.background_sprite.get_chars());
    background.set_picture_color(layout.background_color);
    if (!layout.selection_sprite.is_empty()) highlight.set_sprite(layout.selection_sprite.get_chars());
    highlight.scale_to_size(point_of(layout.selection_size));
    pattern = layout.cursor_pattern;

    const kxVector2 text_size = point_of(layout.text_size);
    const kxVector2 box_size = point_of(layout.button_size);
    const float ox = float(layout.offset.x), oy = float(layout.offset.y);
    kxGuiTextStyle style;
    style.font = context.font;
    style.color = layout.text_color.color;
    style.background_color = layout.text_color.background_color;
    style.has_background = layout.text_color.has_background;
    style.align = 4;
    style.box = box_size;
    back_text.set_text_with_style(back, style);
    defaults_text.set_text_with_style(defaults, style);
    prompt.set_text_with_style(bind_text, style);
    back_box.set_size(box_size);
    defaults_box.set_size(box_size);

    // The left column holds the rows up to second_split, then the extras, the defaults box and the
    // back box. Example: box height 40, offset 10, second_split 6 and one extra give 9 rows, pitch
    // 50 and height 440, so y_of(0) is -220 and y_of(8) is 180, centring the grid on content.
    const int left_rows = second_split + extra_count + 2;
    const float pitch = box_size.y + oy;
    const float height = float(left_rows) * box_size.y + float(left_rows - 1) * oy;
    // Each of the two columns holds a text and a box, with one offset between each label and its
    // box and one between the columns.
    content.set_size(kxVector2(2.0f * text_size.x + 2.0f * box_size.x + 3.0f * ox, height));
    auto y_of = [&](int k) { return float(k) * pitch - height * 0.5f; };

    style.box = text_size;
    for (int i = 0; i < row_count; ++i) {
        Row& r = rows[i];
        style.align = i < second_split ? 5 : 3;
        r.label.set_text_with_style(labels[i], style);
        r.box.set_size(box_size);
        if (i < first_split) {
            r.label.set_position(kxVector2(-ox * 0.5f, y_of(i)), 2);
            r.box.place_next_to_xy(r.label, 5, ox, 0.0f);
        } else if (i < second_split) {
            r.box.set_position(kxVector2(-ox * 0.5f, y_of(i)), 2);
            r.label.place_next_to_xy(r.box, 3, -ox, 0.0f);
        } else {
            // Right-column rows are shifted so the column ends level with the last left row. With
            // 12 rows and second_split 8, rows 8 to 11 sit at grid rows 4 to 7.
            r.box.set_position(kxVector2(ox * 0.5f, y_of(i - (row_count - second_split))), 0);
            r.label.place_next_to_xy(r.box, 5, ox, 0.0f);
        }
    }
    style.align = 5;
    for (int e = 0; e < extra_count; ++e) {
        extras[e].label.set_text_with_style(extra_labels[e], style);
        extras[e].box.set_size(box_size);
        extras[e].label.set_position(kxVector2(-ox * 0.5f, y_of(second_split + e)), 2);
        extras[e].box.place_next_to_xy(extras[e].label, 5, ox, 0.0f);
    }
    defaults_box.set_position(kxVector2(0.0f, y_of(second_split + extra_count)), 1);
    back_box.set_position(kxVector2(0.0f, y_of(second_split + extra_count) + pitch), 1);
    // the refusal's line below the back box, as wide as the content
    style.align = 4;
    style.box = kxVector2(content.get_size().x, box_size.y);
    refusal.set_text_with_style(refusal_text, style);
    // This line sits one pitch below the back box, outside the height counted for content.
    refusal.set_position(kxVector2(0.0f, y_of(second_split + extra_count) + 2.0f * pitch), 1);
    refusal.remove_from_parent();

    navigator.clear();
    // Navigator cells are (column, row) with the same row numbers passed to y_of, so moving
    // between columns stays level with the drawn rows.
    for (int i = 0; i < row_count; ++i)
        navigator.add(&rows[i].box, i < second_split ? kxPair(0, i) : kxPair(1, i - (row_count - second_split)));
    for (int e = 0; e < extra_count; ++e) navigator.add(&extras[e].box, kxPair(0, second_split + e));
    navigator.add(&defaults_box, kxPair(0, second_split + extra_count));
    navigator.add(&back_box, kxPair(0, second_split + extra_count + 1));
    navigator.set_highlight(&highlight);
    highlight.remove_from_parent();

    resize(context.screen_size, context.pixel_snap);
    // A built window starts closed, and open_base moves it to opening.
    state = closed_state;
    counter = 0;
}

void kxControlsWindowBase::resize(const kxVector2& size, int pixel_snap) {
    if (!is_built()) return;
    scale = size;
    navigator.set_pointer_scale(kxPair(int(size.x), int(size.y)));
    root.reset_to_size(size);
    root.set_pixel_snap(pixel_snap, true);
    // These three may be detached from root at this moment, so the recursive setting on root would
    // miss them.
    prompt.set_pixel_snap(pixel_snap, true);
    refusal.set_pixel_snap(pixel_snap, true);
    highlight.set_pixel_snap(pixel_snap, true);
    background.scale_to_size(size);
    content.place_in_parent(4, kxVector2());
    root.update_transform();
}

void kxControlsWindowBase::open_base(const kxInputState* in) {
    input = in;
    show_refusal(false);
    navigator.reset(&back_box, input);
    refresh_glyphs();
    state = STATE_OPENING;
    counter = 0;
    pattern.restart();
}

void kxControlsWindowBase::show_glyph(int row, const char* sprite_name) {
    // Rows outside the built count are ignored. A null sprite keeps the current picture but still
    // refreshes its transform.
    if (row < 0 || row >= row_count) return;
    if (sprite_name) rows[row].glyph.set_sprite(sprite_name);
    rows[row].glyph.update_transform();
}

void kxControlsWindowBase::show_refusal(bool on) {
    if (!on) {
        refusal.remove_from_parent();
        return;
    }
    if (!refusal.get_parent()) content.add_child(&refusal);
    refusal.update_transform();
}

void kxControlsWindowBase::end_waiting() {
    rows[selected_row].glyph.set_hidden(false);
    show_refusal(false);
    prompt.remove_from_parent();
    counter = 0;
    state = STATE_CHOOSING;
    navigator.show_highlight(true);
}

void kxControlsWindowBase::update() {
    ensure_built();
    // Back leaves from any state except waiting, where presses go to read_pressed instead. The
    // branches below still run in this update with the leaving state.
    if (input && input->back.pressed && state != STATE_WAITING) {
        state = leaving_state;
        counter = 0;
        show_refusal(false);
    }
    pattern.update();
    const kxFixedVector2& p = pattern.get_position();
    highlight.set_position(kxVector2(p.x.get_float(), p.y.get_float()), 4);
    highlight.update_transform();
    if (state == STATE_OPENING) {
        state = STATE_CHOOSING;
        counter = 1;
    } else if (state == STATE_CHOOSING) {
        choose();
    } else if (state == STATE_WAITING) {
        wait_step();
    } else if (state == leaving_state) {
        // Leaving seen with counter 0 or 1 ends in this same update, with the state closed and
        // counter 1.
        if (counter == 0 || counter == 1) {
            state = closed_state;
            counter = 0;
        }
        if (state == closed_state && counter == 0) counter = 1;
    } else if (state == closed_state) {
        if (counter == 0) counter = 1;
    } else {
        update_other_state();
    }
}

void kxControlsWindowBase::choose() {
    if (counter == 0) counter = 1;
    navigator.update();
    choose_extra();
    if (!navigator.is_confirmed()) return;
    const kxGuiElement* chosen = navigator.get_selected();
    // Defaults restores the bindings and keeps choosing, and back starts leaving. Extras are
    // offered to confirm_extra before the rows are searched, and a confirmed element matching none
    // of these does nothing.
    if (chosen == &defaults_box) {
        restore_defaults();
        return;
    }
    if (chosen == &back_box) {
        state = leaving_state;
        counter = 0;
        return;
    }
    if (confirm_extra(chosen)) return;
    for (int i = 0; i < row_count; ++i) {
        if (chosen != &rows[i].box) continue;
        selected_row = i;
        state = STATE_WAITING;
        counter = 0;
        // wait_step is called at once with counter 0, so the prompt is placed in the same update
        // the row is confirmed.
        wait_step();
        return;
    }
}

void kxControlsWindowBase::wait_step() {
    Row& r = rows[selected_row];
    // The first step only sets up the wait and returns, so no press is read in the update the wait
    // begins.
    if (counter == 0) {
        r.box.add_child(&prompt);
        prompt.update_transform();
        r.glyph.set_hidden(true);
        navigator.show_highlight(false);
        counter = 1;
        return;
    }
    bool disconnected = false;
    const int code = read_pressed(disconnected);
    // The subclass decides what a disconnect does. Unless on_disconnected changes the state, the
    // wait goes on in the next update.
    if (disconnected) {
        on_disconnected();
        return;
    }
    // REFUSED shows the line and, being negative like NOTHING_PRESSED, falls into the return
    // below.
    if (code == REFUSED) show_refusal(true);
    if (code < 0) return;  // keep waiting
    bind(selected_row, code);
    // Glyphs are refreshed before end_waiting unhides the row's glyph, so the glyph shows the new
    // binding.
    refresh_glyphs();
    end_waiting();
}
