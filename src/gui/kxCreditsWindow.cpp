/*
 * Builds a scrolling credits list from a credits record and moves it each update by held movement,
 * a mouse drag or a steady roll. init stacks the record's text and picture items top to bottom in
 * content and sets end, the lowest scroll value. apply_scroll clamps scroll between end and 0 and
 * moves content by it. Closing takes two updates: a start, back or menu press sets state 1, and
 * the next update only sets close_acknowledged.
 */
#include "gui/kxCreditsWindow.h"

#include "engine/kxInputState.h"
#include "gui/kxGuiLayoutRecords.h"

void kxCreditsWindow::init(const kxGuiCreditsData* r, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher,
                           const kxSpriteFont* font, const kxVector2& size, int pixel_snap) {
    record = r;
    screen_size = size;
    window.reset_to_size(screen_size);
    window.add_child(&background);
    window.add_child(&content);

    // each widget carries the window's settings even while not in the tree
    for (kxGuiText& t : texts) window.add_child(&t);
    for (kxGuiPicture& p : pictures) window.add_child(&p);
    window.set_batcher(batcher, true);
    window.set_pixel_snap(pixel_snap, true);
    window.set_sprite_container(sprites, true);
    // Then all are detached again, and only the ones filled from the record are attached under
    // content below.
    for (kxGuiText& t : texts) t.remove_from_parent();
    for (kxGuiPicture& p : pictures) p.remove_from_parent();
    text_count = 0;
    picture_count = 0;
    // Without a record, the content stays empty and update returns before reading any input.
    if (!record) return;

    content.set_size(kxVector2(float(record->window_size.x), float(record->window_size.y)));
    if (!record->background_sprite.is_empty()) background.set_sprite(record->background_sprite.get_chars());
    background.set_picture_color(record->background_color);
    background.scale_to_size(screen_size);

    kxGuiTextStyle style;
    style.font = font;
    style.align = 1;
    style.set_size_for_lines(screen_size.x, 1);
    // y starts at content's top edge, so it equals minus half the height plus total at every step.
    float y = -content.get_size().y * 0.5f;
    float total = 0.0f;
    for (int i = 0; i < record->item_count && i < kxGuiCreditsData::max_items; ++i) {
        const kxGuiCreditsItem& item = record->items[i];
        if (item.is_text) {
            if (text_count < max_texts) {
                style.color = item.color.color;
                style.background_color = item.color.background_color;
                style.has_background = item.color.has_background;
                kxGuiText& t = texts[text_count++];
                t.set_text_with_style(item.value.get_chars(), style);
                content.add_child(&t);
                t.set_position(kxVector2(0.0f, y), 1);
                y += style.box.y;
                total += style.box.y;
            }
        } else if (picture_count < max_pictures) {
            kxGuiPicture& p = pictures[picture_count++];
            p.set_sprite(item.value.get_chars());
            content.add_child(&p);
            p.set_position(kxVector2(0.0f, y), 1);
            y += p.get_size().y;
            total += p.get_size().y;
        }
        y += float(item.space_below);
        total += float(item.space_below);
    }
    end = -total;
    window.set_pixel_snap(pixel_snap, true);
    window.update_transform();
}

void kxCreditsWindow::resize(const kxVector2& size, int pixel_snap) {
    if (!is_built()) return;
    screen_size = size;
    window.set_pixel_snap(pixel_snap, true);
    window.reset_to_size(screen_size);
    background.scale_to_size(screen_size);
    window.update_transform();
}

void kxCreditsWindow::open(const kxInputState* state_in) {
    ensure_built();
    scroll = 0.0f;
    input = state_in;
    apply_scroll();
    state = 0;
    close_acknowledged = false;
}

void kxCreditsWindow::apply_scroll() {
    if (scroll < end) scroll = end;
    if (scroll > 0.0f) scroll = 0.0f;
    // Example: on a screen 600 high, scroll 0 puts content at 300 and scroll -90 puts it at 210.
    content.set_position(kxVector2(0.0f, scroll + screen_size.y * 0.5f), 1);
    content.update_transform();
}

void kxCreditsWindow::update() {
    ensure_built();
    if (state == 1) {
        close_acknowledged = true;
        return;
    }
    if (!record || !input) return;
    kxFixed strength;
    const kxFixedVector2 direction = input->get_movement(strength);
    const float vertical = direction.y.get_float() * strength.get_float();
    const bool dragging = input->mouse_left.hold;
    bool done = false;
    // Without the mouse button held, movement is applied on its own. With the button held, it is
    // added and the branch below still runs.
    if (vertical != 0.0f) {
        scroll += vertical * record->press_speed.get_float();
        if (!dragging) {
            apply_scroll();
            done = true;
        }
    }
    if (!done) {
        const float mx = input->mouse_position.x.get_float();
        const float my = input->mouse_position.y.get_float();
        // A drag counts only with the pointer strictly inside 0 to 1 on both axes, and its
        // movement is scaled by the screen height into scroll.
        if (dragging && mx > 0.0f && mx < 1.0f && my > 0.0f && my < 1.0f) {
            scroll += input->mouse_movement.y.get_float() * screen_size.y;
        } else if (vertical == 0.0f) {
            scroll -= record->move_speed.get_float();
        }
        apply_scroll();
    }
    if (input->start.pressed || input->back.pressed || input->menu_b.pressed) {
        state = 1;
        close_acknowledged = false;
    }
}
