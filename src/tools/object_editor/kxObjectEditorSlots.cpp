/*
 * Builds and drives the rows of the editor panel. Each row's build hangs its widgets under the
 * row's root through begin_build. That call attaches the background before the other children,
 * spreads the batcher, sprite container and pixel snap over the whole tree, and stretches the
 * tinted background to the row size. Rows get pointer input only through
 * kxObjectEditorSlotList::handle_pointer, which first lets the top handle drag the whole frame and
 * otherwise passes the pointer to each row still attached to the frame. The button and slider rows
 * keep per-call results (pressed_index, changed) that the next pointer call clears, so owners must
 * read them after that call in the same frame.
 */
#include "tools/object_editor/kxObjectEditorSlots.h"

#include <cstdio>

// ---- common ----

void kxObjectEditorSlot::begin_build(kxGuiPicture& background, kxGuiElement* const* children, int n,
                                     const kxObjectEditorGuiContext& context, int width, int height,
                                     const char* box_sprite, const kxColor& tint) {
    root.add_child(&background);
    for (int i = 0; i < n; ++i) root.add_child(children[i]);
    // The children are attached before these calls so that the tree-wide settings reach them too.
    root.set_batcher(context.batcher, true);
    root.set_sprite_container(context.sprite_container, true);
    root.set_pixel_snap(context.pixel_snap, true);
    root.set_size(kxVector2(static_cast<float>(width), static_cast<float>(height)));
    background.set_sprite(box_sprite);
    background.scale_to_size(root.get_size());
    background.place_in_parent(4, kxVector2());
    background.set_picture_color(tint);
}

kxGuiTextStyle kxObjectEditorSlot::make_text_style(const kxObjectEditorGuiContext& context, const kxColor& color,
                                                   float width, float height) {
    kxGuiTextStyle style;
    style.font = context.font;
    style.align = 4;
    style.color = color;
    style.box = kxVector2(width, height);
    return style;
}

// ---- header ----

void kxObjectEditorHeaderSlot::build(const kxObjectEditorHeaderRowStyle& style, const kxObjectEditorGuiContext& context) {
    kxGuiElement* children[] = {&title};
    begin_build(background, children, 1, context, style.width, style.height, style.box_sprite.get_chars(),
                style.header_color);
    const float w = static_cast<float>(style.width), h = static_cast<float>(style.height);
    title.set_text_with_style(style.title.get_chars(), make_text_style(context, style.text_color, w, h));
    title.place_in_parent(4, kxVector2());
}

// ---- buttons ----

void kxObjectEditorButtonSlot::build(const kxObjectEditorButtonRowStyle& style, const kxObjectEditorGuiContext& context) {
    // These are reset first so that a rebuild with fewer labels keeps no stale press or button
    // count.
    pressed_index = -1;
    button_count = 0;
    // The array is filled from the front: label, value, then one holder per button, so n ends at 2
    // + capacity = 6. Boxes and texts hang under their holder, not under the root.
    kxGuiElement* children[capacity * 3 + 2] = {&label, &value};
    int n = 2;
    // Every holder is attached here, even past the label count; the loop after the build detaches
    // the unused ones.
    for (Button& b : buttons) {
        children[n++] = &b.holder;
        b.holder.add_child(&b.box);
        b.holder.add_child(&b.text);
    }
    begin_build(background, children, n, context, style.width, style.height, style.box_sprite.get_chars(),
                style.background_color);
    const float h = static_cast<float>(style.height);
    label.set_text_with_style(style.label.get_chars(),
                              make_text_style(context, style.text_color, static_cast<float>(style.label_width), h));
    label.place_in_parent(0, kxVector2());
    value_style = make_text_style(context, style.text_color, static_cast<float>(style.value_width), h);
    value_text = "";
    value.set_text_with_style("", value_style);
    value.place_in_parent(2, kxVector2());

    const int labels = style.buttons.count;
    // no labels: no buttons (the step would divide by zero)
    const int step = labels > 0 ? (style.width - style.label_width - style.value_width) / labels : 0;
    kxVector2 start = label.get_anchor_point(2, false);
    // Example: width 400, label_width 100, value_width 60 and three labels give step 240 / 3 = 80.
    // The buttons then start at the label's anchor point and sit 80 pixels apart. Labels past
    // capacity are ignored.
    for (int i = 0; i < labels && i < capacity; ++i) {
        Button& b = buttons[i];
        b.holder.set_size(kxVector2(static_cast<float>(step), h));
        b.box.set_sprite(style.box_sprite.get_chars());
        b.box.set_picture_color(style.button_color);
        b.text.set_text_with_style(style.buttons.labels[i].get_chars(), value_style);
        b.text.fit_to_content_width();
        const kxVector2 text_size = b.text.get_size();
        b.box.scale_to_size(kxVector2(text_size.x * 1.2f, text_size.y));
        b.holder.set_position(start, 0);
        // The holder is first sized to the full step and then shrunk to the text width × 1.2.
        // handle_pointer tests this box, so only the drawn button area takes a press, not the gap
        // up to the next button.
        b.holder.set_size(kxVector2(text_size.x * 1.2f, text_size.y));
        b.box.place_in_parent(4, kxVector2());
        b.text.place_in_parent(4, kxVector2());
        start.x += static_cast<float>(step);
        button_count = i + 1;
    }
    // Unused holders leave the tree. handle_pointer only looks at indices below button_count, so
    // they can never be hit.
    for (int i = button_count; i < capacity; ++i) buttons[i].holder.remove_from_parent();
    root.update_transform();
}

void kxObjectEditorButtonSlot::handle_pointer(const kxVector2& position, bool pressed, bool) {
    // This is cleared on every call, so get_pressed reports a hit only in the frame of the press.
    // The release flag is ignored.
    pressed_index = -1;
    if (!pressed) return;
    for (int i = 0; i < button_count; ++i) {
        // The first holder containing the point wins, in index order.
        if (buttons[i].holder.get_box().contains(position)) {
            pressed_index = i;
            return;
        }
    }
}

void kxObjectEditorButtonSlot::set_value_text(const char* text) {
    // The copy backs get_value_text. value_style is the one stored by build, so build must run
    // before this.
    value_text = text;
    value.set_text_with_style(text, value_style);
    value.update_transform();
}

// ---- check boxes ----

void kxObjectEditorCheckboxSlot::build(const kxObjectEditorCheckboxRowStyle& style, const kxObjectEditorGuiContext& context) {
    selected = -1;
    option_count = 0;
    // Room for the label plus one holder per option.
    kxGuiElement* children[capacity + 1] = {&label};
    int n = 1;
    for (Option& o : options) {
        children[n++] = &o.holder;
        o.holder.add_child(&o.box);
        o.holder.add_child(&o.text);
    }
    // An earlier selection leaves the check mark under an option box. Detaching it makes the
    // rebuilt row start with nothing checked, which matches selected = -1.
    check.remove_from_parent();
    begin_build(background, children, n, context, style.width, style.height, style.box_sprite.get_chars(),
                style.background_color);
    // the check mark is not in the tree yet: it gets the context by hand
    check.set_batcher(context.batcher, false);
    check.set_sprite_container(context.sprite_container, false);
    check.set_pixel_snap(context.pixel_snap, false);
    const float h = static_cast<float>(style.height), lw = static_cast<float>(style.label_width);
    const kxGuiTextStyle text_style = make_text_style(context, style.text_color, lw, h);
    label.set_text_with_style(style.label.get_chars(), text_style);
    label.place_in_parent(0, kxVector2());
    check.set_sprite(style.check_sprite.get_chars());

    const int labels = style.options.count;
    // Example: width 300, label_width 100 and four options give steps of 50. Each option's box and
    // text sit inside a holder of that width.
    const int step = labels > 0 ? (style.width - style.label_width) / labels : 0;
    kxVector2 start = label.get_anchor_point(2, false);
    for (int i = 0; i < labels && i < capacity; ++i) {
        Option& o = options[i];
        o.holder.set_size(kxVector2(static_cast<float>(step), h));
        o.box.set_sprite(style.option_sprite.get_chars());
        o.box.place_in_parent(5, kxVector2());
        o.text.set_text_with_style(style.options.labels[i].get_chars(), text_style);
        o.text.place_in_parent(3, kxVector2());
        o.holder.set_position(start, 0);
        start.x += static_cast<float>(step);
        option_count = i + 1;
    }
    for (int i = option_count; i < capacity; ++i) options[i].holder.remove_from_parent();
    root.update_transform();
}

void kxObjectEditorCheckboxSlot::select(int i) {
    // -1 is accepted and clears the check. Any other value outside 0..option_count-1 is ignored,
    // and the previous selection stays.
    if (i < -1 || i >= option_count) return;
    selected = i;
    if (i < 0) {
        check.remove_from_parent();
        return;
    }
    // The check mark becomes a child of the chosen option's box, at the box's origin.
    options[i].box.add_child(&check);
    check.set_local_position(kxVector2());
    root.update_transform();
}

void kxObjectEditorCheckboxSlot::handle_pointer(const kxVector2& position, bool pressed, bool) {
    // Unlike a button press, the selection persists across frames. A press outside every option
    // changes nothing, so the pointer can never clear it.
    if (!pressed) return;
    for (int i = 0; i < option_count; ++i) {
        if (options[i].holder.get_box().contains(position)) {
            select(i);
            return;
        }
    }
}

// ---- slider ----

void kxObjectEditorSliderSlot::build(const kxObjectEditorSliderRowStyle& style, const kxObjectEditorGuiContext& context) {
    kxGuiElement* children[] = {&label, &number, &slider};
    begin_build(background, children, 3, context, style.width, style.height, style.box_sprite.get_chars(),
                style.background_color);
    const float h = static_cast<float>(style.height);
    label.set_text_with_style(style.label.get_chars(),
                              make_text_style(context, style.text_color, static_cast<float>(style.label_width), h));
    label.place_in_parent(0, kxVector2());
    number_style = make_text_style(context, style.text_color, static_cast<float>(style.number_width), h);
    shown_number = 0;
    number.set_text_with_style("0", number_style);
    number.place_in_parent(2, kxVector2());
    slider.set_sprites(style.pressed_handle_sprite.get_chars(), style.handle_sprite.get_chars(),
                       style.bar_sprite.get_chars(), style.fill_sprite.get_chars());
    slider.set_position(label.get_anchor_point(2, false), 0);
    changed = false;
    // This baseline keeps the first handle_pointer call from reporting the slider's initial value
    // as a change.
    last_value = slider.get_value();
    root.update_transform();
}

void kxObjectEditorSliderSlot::handle_pointer(const kxVector2& position, bool pressed, bool released) {
    // changed holds only until the next pointer call, so it marks a value change made in this call
    // alone.
    changed = false;
    slider.handle_pointer(pressed, released, position);
    if (slider.get_value() != last_value) {
        last_value = slider.get_value();
        changed = true;
    }
}

void kxObjectEditorSliderSlot::set_value(float v) {
    slider.set_value(v);
    slider.update_transform();
    // last_value is brought in line so the next handle_pointer does not report this set as a user
    // change.
    last_value = slider.get_value();
    changed = false;
}

void kxObjectEditorSliderSlot::set_number(int n) {
    // 16 bytes hold any 32-bit int: "-2147483648" is 11 characters plus the terminator.
    char text[16];
    snprintf(text, sizeof(text), "%d", n);
    shown_number = n;
    number.set_text_with_style(text, number_style);
    number.update_transform();
}

// ---- list ----

void kxObjectEditorSlotList::init(int w, int h, int row_count) {
    // Rows from an earlier init are detached and forgotten. The slots belong to their owner, so
    // nothing is freed here.
    for (int i = 0; i < count; ++i) slots[i]->root.remove_from_parent();
    count = 0;
    row_w = w;
    row_h = h;
    handle.set_size(kxVector2(static_cast<float>(w), static_cast<float>(h)));
    // The frame spans row_count rows; for example, rows 20 high and 8 rows give a 160-pixel-high
    // frame.
    frame.set_size(kxVector2(static_cast<float>(w), static_cast<float>(h) * static_cast<float>(row_count)));
    frame.add_child(&handle);
    handle.place_in_parent(0, kxVector2());
    frame.update_transform();
    dragging = false;
}

void kxObjectEditorSlotList::place_row(kxObjectEditorSlot* slot, int place) {
    const kxVector2 size = frame.get_size();
    // Positions are measured from the frame's centre. Place 0 is at (-w/2, -h/2) and place k is k
    // × row_h further along y. With a 200 × 160 frame and row_h 20, place 3 lands at (-100, -20).
    slot->root.set_position(kxVector2(-size.x / 2.0f, -size.y / 2.0f + static_cast<float>(place * row_h)), 0);
    slot->root.update_transform();
}

void kxObjectEditorSlotList::add_slot(kxObjectEditorSlot* slot) {
    // A null slot or a 33rd slot is dropped silently.
    if (!slot || count >= capacity) return;
    frame.add_child(&slot->root);
    place_row(slot, count);
    slots[count++] = slot;
}

bool kxObjectEditorSlotList::is_shown(int i) const {
    // Being attached to the frame is the only shown flag, so hide_row's detach is what hides a
    // row.
    return i >= 0 && i < count && slots[i]->root.get_parent() == &frame;
}

void kxObjectEditorSlotList::restack() {
    int place = 0;
    // Example: with rows 0, 1 and 2 and row 1 hidden, row 2 moves up to place 1 and leaves no gap.
    for (int i = 0; i < count; ++i)
        if (is_shown(i)) place_row(slots[i], place++);
}

void kxObjectEditorSlotList::hide_row(int i) {
    if (i < 0 || i >= count) return;
    slots[i]->root.remove_from_parent();
    restack();
}

void kxObjectEditorSlotList::show_row(int i) {
    if (i < 0 || i >= count) return;
    // The check keeps a shown row from being added to the frame twice.
    if (!is_shown(i)) frame.add_child(&slots[i]->root);
    restack();
}

void kxObjectEditorSlotList::place(const kxVector2& point, int anchor) {
    frame.set_position(point, anchor);
    frame.update_transform();
}

void kxObjectEditorSlotList::handle_pointer(const kxVector2& position, bool pressed, bool released) {
    // While dragging, each call without a release moves the frame so it keeps the offset taken at
    // the press. The rows get no pointer during the drag.
    if (dragging) {
        if (released) {
            // The release ends the drag and falls through, so the rows also see this release.
            dragging = false;
        } else {
            frame.set_local_position(position + drag_offset);
            frame.update_transform();
            return;
        }
    } else if (pressed && handle.get_box().contains(position)) {
        dragging = true;
        // Example: a frame at (300, 100) pressed at (320, 90) gives an offset of (-20, 10), which
        // is added to each later pointer position.
        drag_offset = frame.get_transform().position - position;
        return;
    }
    // Hidden rows get no input.
    for (int i = 0; i < count; ++i)
        if (is_shown(i)) slots[i]->handle_pointer(position, pressed, released);
}

void kxObjectEditorSlotList::draw() { frame.draw(); }
