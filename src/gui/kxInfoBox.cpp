/*
 * Shows the game's message boxes above an object. The message frame's text is revealed glyph by
 * glyph, with an item picture for item messages. Questions add a second frame with two answers and
 * the input glyphs that pick them. The show_ methods lay out and place the frames and set mode,
 * timer and shown. update, called each frame, advances the reveal, then waits for a press or an
 * answer and ends in CLOSED; draw renders root in screen pixels. init must run first. The answer
 * frame is a separate tree that show_question attaches under the message frame and begin_message
 * detaches.
 */
#include "gui/kxInfoBox.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/kxInputState.h"
#include "foundation/kxGeometry.h"
#include "game/kxScriptRequest.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxScriptWindowKit.h"
#include "render/kxBasicBatcher.h"

namespace {

// Rounds up to whole pixels so the frame is at least as large as the fractional text size.
kxVector2 ceil_size(const kxVector2& v) { return kxVector2(std::ceil(v.x), std::ceil(v.y)); }

// A text's content size, nothing for no glyphs.
kxVector2 content_of(const kxGuiText& t) { return t.get_char_count() > 0 ? t.get_size() : kxVector2(); }

}  // namespace

kxInfoBox::kxInfoBox() = default;

void kxInfoBox::init(const kxGuiInfoBoxData* r, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
                     const kxGuiContext& context) {
    record = r;
    key_glyphs = keys;
    button_glyphs = buttons;
    batcher = context.batcher;
    screen = context.screen_size;
    root.reset_to_size(screen);
    // Without a record only the root is sized; the frames, texts and glyphs stay unset.
    if (!record) return;
    message_frame.init(record->frame, context.sprite_container);
    answer_frame.init(record->frame, context.sprite_container);
    answer_frame.hide_arrow();
    root.add_child(&message_frame.get_root());
    message_frame.get_fill().add_child(&message);
    message_frame.get_fill().add_child(&item_picture);
    for (kxGuiPicture& g : glyphs) answer_frame.get_fill().add_child(&g);
    for (kxGuiText& a : answers) answer_frame.get_fill().add_child(&a);
    // The answer frame is not under root until a question attaches it, so each tree gets the
    // batcher, sprite container and pixel snap separately.
    kxGuiElement* trees[2] = {&root, &answer_frame.get_root()};
    for (kxGuiElement* t : trees) {
        t->set_batcher(context.batcher, true);
        t->set_sprite_container(context.sprite_container, true);
        t->set_pixel_snap(context.pixel_snap, true);
    }
    item_picture.set_hidden(true);
    kxGuiTextStyle style;
    style.font = context.font;
    style.align = 0;
    record->text_color.apply_to_style(style);
    style.set_size_for_lines(screen.x / 2.0f, 1);
    // Placeholder strings give each text its style; the shown texts replace them later.
    message.set_text_with_style("main", style);
    answers[0].set_text_with_style("Yes", style);
    answers[1].set_text_with_style("No", style);
    kx_gui_set_named_sprite(glyphs[0], record->first_button);
    kx_gui_set_named_sprite(glyphs[1], record->second_button);
    for (kxGuiKeyGlyph& g : glyph_keys) g.forget();
    root.update_transform();
}

void kxInfoBox::resize(const kxVector2& size, int pixel_snap) {
    screen = size;
    root.set_pixel_snap(pixel_snap, true);
    // Both trees, since the answer frame may be detached from root.
    answer_frame.get_root().set_pixel_snap(pixel_snap, true);
    root.reset_to_size(screen);
    root.update_transform();
}

void kxInfoBox::size_message_frame(const kxVector2& content) {
    const float left = record ? float(record->item_margin_left) : 0.0f;
    const float top = record ? float(record->item_margin_top) : 0.0f;
    const float right = record ? float(record->item_margin_right) : 0.0f;
    const float bottom = record ? float(record->item_margin_bottom) : 0.0f;
    message_frame.set_inner_size(content + kxVector2(left + right, top + bottom));
    // The arrow's left edge goes to the frame's middle; place_arrow keeps it clear of the corners.
    message_frame.place_arrow(message_frame.get_root().get_size().x / 2.0f);
    message.place_in_parent_xy(0, left, top);
}

void kxInfoBox::place_over(const kxRect& view, const kxVector2& owner) {
    kxVector2 p = owner;
    if (record) p += kxVector2(float(record->object_offset.x), float(record->object_offset.y));
    const kxVector2 q = kx_gui_view_to_root(view, p, screen);
    const kxVector2 f = message_frame.get_root().get_size();
    // The frame's bottom centre lands on the point; e.g. q (200,150) and an 80x40 frame give a
    // top-left of (160,110).
    message_frame.get_root().set_position(kxVector2(round_float(q.x - f.x / 2.0f), round_float(q.y - f.y)), 0);
}

void kxInfoBox::show_glyphs(bool on) {
    for (int i = 0; i < 2; ++i) {
        glyph_wanted[i] = on;
        glyphs[i].set_hidden(!(on && glyph_found[i]));
    }
}

void kxInfoBox::begin_message(const char* text, kxInputState* in) {
    // Each message starts without the answer frame, so a previous question's answers are not
    // drawn.
    answer_frame.get_root().remove_from_parent();
    input = in;
    item_picture.set_hidden(true);
    message.set_align(0);
    message.set_size_for_lines(screen.x / 2.0f, 1);
    message.set_text(text);
    // The element shrinks to its glyphs, and content_of then reports that size as the frame's
    // content.
    message.fit_to_content();
}

void kxInfoBox::show_message(const char* text, kxInputState* in, const kxRect& view, const kxVector2& owner) {
    begin_message(text, in);
    size_message_frame(ceil_size(content_of(message)));
    place_over(view, owner);
    root.update_transform();
    mode = MESSAGE;
    timer = 0;
    shown = 0;
    message.set_shown_count(0);
}

void kxInfoBox::show_item_message(const char* text, const char* item_name, const char* item_sprite,
                                  kxInputState* in, const kxRect& view, const kxVector2& owner) {
    // the item's name in double quotes, in the font's colour pair of the record
    std::string s = text ? text : "";
    // Appends a space and the quoted name in a colour span; e.g. text Got, id 3 and name Key give:
    // Got \c[3]"Key"\c.
    s += " \\c[" + std::to_string(record ? record->item_color_id : 0) + "]\"" + (item_name ? item_name : "") + "\"\\c";
    begin_message(s.c_str(), in);
    kx_gui_set_named_sprite(item_picture, kxString(item_sprite ? item_sprite : ""));
    const float sp = message.get_char_size().x;
    const kxVector2 t = content_of(message);
    // The width holds the text, the picture and two spaces, one of them between the text and the
    // picture.
    size_message_frame(ceil_size(kxVector2(2.0f * sp + t.x + item_picture.get_size().x, t.y)));
    item_picture.set_position(message.get_anchor_point(5, false) + kxVector2(sp, 0.0f), 3);
    place_over(view, owner);
    root.update_transform();
    shown = 0;
    timer = 0;
    mode = ITEM_MESSAGE;
    message.set_shown_count(0);
    // The picture stays hidden until update completes the reveal.
    item_picture.set_hidden(true);
}

void kxInfoBox::show_question(const char* text, const char* first, const char* second, kxInputState* in,
                              const kxRect& view, const kxVector2& owner) {
    show_message(text, in, view, owner);
    // show_message has already set the mode and timers; here the answer frame joins the message
    // frame's tree.
    message_frame.get_root().add_child(&answer_frame.get_root());
    const char* texts[2] = {first ? first : "", second ? second : ""};
    float w = 0.0f, g = 0.0f;
    for (int i = 0; i < 2; ++i) {
        answers[i].set_size_for_lines(screen.x, 1);
        answers[i].set_text(texts[i]);
        answers[i].fit_to_content();
        if (content_of(answers[i]).x > w) w = content_of(answers[i]).x;
        if (glyphs[i].get_scaled_size(false).x > g) g = glyphs[i].get_scaled_size(false).x;
    }
    const kxVector2 space = message.get_char_size();
    const float left = record ? float(record->item_margin_left) : 0.0f;
    const float top = record ? float(record->item_margin_top) : 0.0f;
    const float right = record ? float(record->item_margin_right) : 0.0f;
    const float bottom = record ? float(record->item_margin_bottom) : 0.0f;
    // Inner width is the widest answer, a space, the widest glyph and the margins; inner height is
    // two line heights plus the margins.
    answer_frame.set_inner_size(kxVector2(w + space.x + g + left + right, 2.0f * space.y + top + bottom));
    const float x = left + g + space.x;
    answers[0].place_in_parent_xy(0, x, top);
    // The second answer sits one line height plus answer_spacing below the first.
    answers[1].place_in_parent_xy(0, x, top + space.y + float(record ? record->answer_spacing : 0));
    for (int i = 0; i < 2; ++i)
        glyphs[i].set_position(answers[i].get_anchor_point(3, false) - kxVector2(space.x, 0.0f), 5);
    const kxVector2 f = message_frame.get_root().get_size();
    answer_frame.get_root().set_position(f * 0.5f, 2);
    root.update_transform();
    answers[0].set_shown_count(0);
    answers[1].set_shown_count(0);
    // The glyphs stay hidden until the answers start to appear.
    show_glyphs(false);
    mode = QUESTION;
    timer = 0;
}

void kxInfoBox::show_request(const kxScriptInfoBoxRequest& r, kxInputState* in, const kxRect& view,
                             const kxVector2& owner) {
    // For item requests, first_text is the item name and second_text its sprite.
    if (r.is_item())
        show_item_message(r.text.get_chars(), r.first_text.get_chars(), r.second_text.get_chars(), in, view, owner);
    else if (r.is_question())
        show_question(r.text.get_chars(), r.first_text.get_chars(), r.second_text.get_chars(), in, view, owner);
    else
        show_message(r.text.get_chars(), in, view, owner);
}

void kxInfoBox::update_glyphs() {
    // Without input, glyph_found keeps its last values.
    if (!input) return;
    const kxGuiInputGlyph* actions[2] = {&kx_glyph_menu_a, &kx_glyph_menu_b};
    for (int i = 0; i < 2; ++i)
        glyph_found[i] = kx_gui_set_input_glyph(glyphs[i], glyph_keys[i], *actions[i], input, key_glyphs, button_glyphs);
    for (int i = 0; i < 2; ++i) glyphs[i].set_hidden(!(glyph_wanted[i] && glyph_found[i]));
}

int kxInfoBox::get_pointed_answer() const {
    // Needs input; update calls this only after checking that input is set.
    const kxVector2 p = kx_gui_pointer(*input, screen);
    int found = -1;
    for (int i = 0; i < 2; ++i) {
        kxRect area = glyphs[i].get_box();
        area.unite(answers[i].get_box());
        if (area.contains(p)) found = i;  // the second wins
    }
    return found;
}

void kxInfoBox::update() {
    update_glyphs();
    root.update();
    // A menu button or a left click both count as a press, for skipping and for closing.
    const bool press = input && (input->is_menu_button_pressed() || input->mouse_left.pressed);
    switch (mode) {
        case MESSAGE:
        case ITEM_MESSAGE:
        case QUESTION: {
            kx_gui_reveal_step(timer, shown, reveal_period);
            const int count = message.get_char_count();
            bool complete = press;
            if (mode == MESSAGE) {
                message.set_shown_count(shown);
                complete = complete || shown >= count;
            } else if (mode == ITEM_MESSAGE) {
                message.set_shown_count(shown);
                // One step past the last glyph, so the picture appears one reveal step after the
                // text ends.
                complete = complete || shown > count;
            } else {
                // QUESTION reveals the message first, then both answers together from shown -
                // count - 1; e.g. 10 glyphs and shown 13 show 2 glyphs of each answer, along with
                // their input glyphs.
                if (shown <= count) {
                    message.set_shown_count(shown);
                } else {
                    show_glyphs(true);
                    answers[0].set_shown_count(shown - count - 1);
                    answers[1].set_shown_count(shown - count - 1);
                }
                complete = complete || (answers[0].is_all_shown() && answers[1].is_all_shown());
            }
            // A press skips the reveal: everything is shown at once and the mode moves on.
            if (complete) {
                message.show_all();
                if (mode == ITEM_MESSAGE) item_picture.set_hidden(false);
                if (mode == QUESTION) {
                    answers[0].show_all();
                    answers[1].show_all();
                    show_glyphs(true);
                }
                // Closing is checked only from the next update on.
                mode = mode == QUESTION ? ANSWERING : WAITING;
                timer = 0;
            }
            break;
        }
        case ANSWERING: {
            if (timer == 0) timer = 1;
            if (!input) break;
            int candidate = -1;
            // A click gives the pointed answer; menu_a and menu_b override it with 0 and 1.
            if (input->mouse_active && input->mouse_left.pressed) candidate = get_pointed_answer();
            int result = candidate;
            if (input->menu_a.pressed)
                result = 0;
            else if (input->menu_b.pressed)
                result = 1;
            if (result >= 0) {
                answer = result;
                // The unchosen answer and its glyph are hidden, leaving only the chosen one on
                // screen.
                const int other = 1 - result;
                glyph_wanted[other] = false;
                glyphs[other].set_hidden(true);
                answers[other].set_shown_count(0);
                timer = 0;
                mode = ANSWER_SHOWN;
            }
            break;
        }
        case ANSWER_SHOWN:
            ++timer;
            // The chosen answer stays for answer_frames updates unless a press closes the box
            // sooner.
            if (press || timer >= answer_frames) {
                mode = CLOSED;
                timer = 0;
            }
            break;
        case WAITING:
            if (timer == 0) timer = 1;
            if (press) {
                mode = CLOSED;
                timer = 0;
            }
            break;
        default:
            if (timer == 0) timer = 1;
            break;
    }
}

void kxInfoBox::draw() {
    // The view becomes the screen rectangle, so root and its children draw in screen pixels.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen.x, screen.y));
    root.draw();
}
