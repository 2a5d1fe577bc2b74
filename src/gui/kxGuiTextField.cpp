/*
 * Runs a one-line text entry. update, called once per frame, goes to update_active or
 * update_inactive. Every edit changes content first; relayout then rebuilds the text's glyphs, and
 * update_caret places the caret from them. That order matters because the caret is read from the
 * laid-out text. Clicks are tested against field_box, which update_transform refreshes.
 */
#include "gui/kxGuiTextField.h"

#include <cstdlib>

#include "engine/kxEngine.h"
#include "engine/kxKeyboard.h"
#include "gui/kxGuiCut.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteFont.h"

bool kxKeyRepeat::update(const kxKeyboard& keyboard) {
    const kxButtonState s = keyboard.get_key_state(key_code);
    if (s.pressed) {
        count = 0;
        return true;
    }
    if (s.hold) {
        // count is compared before it grows: after a press, the 25th held frame finds 24 and
        // fires. count then restarts at 22, so it reaches 24 and fires again on every third frame.
        if (count++ == 24) {
            count = 22;
            return true;
        }
        return false;
    }
    count = 0;
    return false;
}

kxGuiTextField::kxGuiTextField() {
    add_child(&background);
    add_child(&text);
    // Slot order is left, right, delete, backspace; update_active reads keys[2] as delete and
    // keys[3] as backspace.
    const int codes[4] = {key_left, key_right, key_delete, key_backspace};
    for (int i = 0; i < 4; ++i) keys[i].key_code = codes[i];
}

kxGuiTextField::~kxGuiTextField() = default;

const kxKeyboard* kxGuiTextField::get_keyboard() { return p_engine ? p_engine->get_keyboard() : nullptr; }

void kxGuiTextField::init(const char* s, const kxGuiTextFieldStyle& style) {
    max_length = style.max_length;
    content = s;
    content.keep_first(max_length);
    background.set_batcher(batcher, false);
    background.set_sprite_container(sprite_container, false);
    background.set_pixel_snap(pixel_snap, false);
    background.set_sprite(style.background_sprite.get_chars());
    text.set_batcher(batcher, false);
    text.set_sprite_container(sprite_container, false);
    text.set_pixel_snap(pixel_snap, false);
    caret = kxSprite();
    caret.sprite_data = style.font ? style.font->get_cursor() : nullptr;
    caret.color = style.color;
    // The element spans the text box plus the margins; e.g. a 100x20 box with margins of 4 on
    // every side gives 108x28, and the background is scaled to all of it.
    size = style.box + kxVector2(style.margin_left + style.margin_right, style.margin_top + style.margin_bottom);
    background.scale_to_size(size);
    background.set_picture_color(style.background_color);
    background.place_in_parent_xy(4, 0.0f, 0.0f);
    text.set_text_with_style(content.get_chars(), style);
    text.place_in_parent_xy(0, style.margin_left, style.margin_top);
    inactive = 1;
    blink = 0;
    cursor = 0;
    caret_visible = false;
}

void kxGuiTextField::set_text(const char* s) {
    content = s;
    // relayout comes before the caret update because the caret is placed from the new glyphs.
    relayout();
    cursor = content.get_length();
    update_caret();
}

void kxGuiTextField::set_int(int n) {
    kxString s;
    s.set_int(n);
    set_text(s.get_chars());
}

int kxGuiTextField::get_int() const { return atoi(content.get_chars()); }

float kxGuiTextField::get_float() const { return static_cast<float>(atof(content.get_chars())); }

void kxGuiTextField::activate() {
    inactive = 0;
    blink = 0;
    cursor = content.get_length();
    update_caret();
}

void kxGuiTextField::deactivate() {
    inactive = 1;
    blink = 0;
}

void kxGuiTextField::update(const kxVector2& pointer, bool clicked) {
    if (inactive == 0)
        update_active(pointer, clicked);
    else
        update_inactive(pointer, clicked);
}

void kxGuiTextField::insert_char(char c, int i) {
    const int length = content.get_length();
    if (length >= max_length) return;
    if (i >= length || (i < 0 && length == 0)) {
        content.append_char(c);
        return;
    }
    if (i < 0) i = 0;
    kxString after = content.get_chars_from(i);
    content.keep_first(i);
    content.append_char(c);
    content += after;
}

void kxGuiTextField::delete_char(int i) {
    const int length = content.get_length();
    if (i < 0 || i >= length) return;
    kxString after = content.get_chars_from(i + 1);
    content.keep_first(i);
    content += after;
}

void kxGuiTextField::append_char(char c) {
    if (text.get_char_count() >= max_length) return;
    insert_char(c, content.get_length());
    cursor = content.get_length();
    relayout();
    update_caret();
}

void kxGuiTextField::delete_last() {
    content.keep_first(content.get_length() - 1);
    if (cursor > content.get_length()) cursor = content.get_length();
    relayout();
    update_caret();
}

void kxGuiTextField::relayout() {
    // update_transform gives the new glyphs their sprite positions, which get_caret_position
    // reads.
    text.set_text(content.get_chars());
    text.update_transform();
}

void kxGuiTextField::refresh() {
    relayout();
    update_caret();
}

void kxGuiTextField::update_active(const kxVector2& pointer, bool clicked) {
    // Blink cycle: the frame that finds blink 0 shows the caret and sets 1. blink reaches 30 on
    // the 30th frame and hides the caret, and reaches 59 on the 59th frame and wraps to 0. So the
    // caret is shown for 29 frames and hidden for 30.
    if (blink != 0) {
        ++blink;
        if (blink == 30) caret_visible = false;
        if (blink == 59) blink = 0;
    } else {
        caret_visible = true;
        blink = 1;
    }
    bool changed = false, moved = false;
    const kxKeyboard* keyboard = get_keyboard();
    if (keyboard) {
        // Left and right may both fire in one frame and cancel out. Backspace moves the cursor
        // back and removes the character it passed; delete removes the one at the cursor.
        if (keys[0].update(*keyboard) && cursor >= 1) {
            --cursor;
            moved = true;
        }
        if (keys[1].update(*keyboard) && cursor < content.get_length()) {
            ++cursor;
            moved = true;
        }
        if (keys[3].update(*keyboard) && cursor >= 1) {
            --cursor;
            delete_char(cursor);
            changed = true;
        }
        if (keys[2].update(*keyboard) && cursor < content.get_length()) {
            delete_char(cursor);
            changed = true;
        }
        const kxString& typed = keyboard->get_text();
        const kxSpriteFont* font = text.get_font();
        // Typed characters stop at the maximum length. Only spaces and characters the font has a
        // glyph for are inserted, each at the cursor, which then moves past it.
        for (int i = 0; i < typed.get_length() && content.get_length() < max_length; ++i) {
            const char c = static_cast<char>(typed[i]);
            if (c != ' ' && !(font && font->has_glyph(static_cast<int8_t>(c)))) continue;
            insert_char(c, cursor);
            ++cursor;
            changed = true;
        }
    }
    if (changed || moved) blink = 0;
    if (changed) relayout();
    if (changed || moved) update_caret();
    if (clicked) {
        if (field_box.contains(pointer)) {
            // The pointed glyph index is clamped to the content length, since glyph indices need
            // not match content indices.
            cursor = text.get_index_at(pointer);
            if (cursor > content.get_length()) cursor = content.get_length();
            update_caret();
        } else {
            // A click outside ends editing; with blink reset, update_inactive hides the caret on
            // the next frame.
            inactive = 1;
        }
        blink = 0;
    }
}

void kxGuiTextField::update_inactive(const kxVector2& pointer, bool clicked) {
    if (blink == 0) {
        caret_visible = false;
        cursor = 0;
        blink = 1;
    }
    if (clicked && field_box.contains(pointer)) {
        inactive = 0;
        blink = 0;
        cursor = text.get_index_at(pointer);
        if (cursor > content.get_length()) cursor = content.get_length();
        update_caret();
        // Held keys restart their repeat delay from zero after the field is clicked active.
        for (kxKeyRepeat& k : keys) k.count = 0;
    }
}

void kxGuiTextField::update_caret() {
    caret.transform.position = text.get_caret_position(cursor);
    const kxTransform& t = get_transform(true);
    caret.transform.scale = kxVector2(text.get_scale() * t.scale.x, text.get_scale() * t.scale.y);
    caret.transform.rotation = t.rotation;
    if (!caret.sprite_data) return;
    kxVector2 top_left = caret.get_anchor(0);
    // The caret's top-left corner is rounded to the pixel_snap grid (1 when pixel_snap is 0 or
    // less), so the caret lands on that grid.
    top_left.round_to(static_cast<float>(pixel_snap > 0 ? pixel_snap : 1));
    caret.set_anchored_position(top_left, 0);
}

void kxGuiTextField::update_transform() {
    kxGuiElement::update_transform();
    update_caret();
    // field_box is the world box that update tests clicks against; it keeps its old value until
    // this runs.
    field_box = get_box(true);
}

void kxGuiTextField::draw() {
    kxGuiElement::draw();
    if (inactive != 0 || !caret_visible || !batcher || !caret.sprite_data) return;
    if (!caret.intersects(batcher->get_view())) return;
    if (clip)
        clip->draw_sprite(caret, batcher);
    else
        batcher->add_sprite(caret);
}
