/*
 * Shows a script's line in a comic bubble made of seven border pictures, two tails and a wrapped
 * text, all under a root the size of the screen. init builds that tree and reads margins, offsets
 * and sprite names from the record. show searches for a wrap width, rebuilds the border around the
 * text with shape, and anchors the bubble beside the speaker. update then reveals the glyphs step
 * by step and waits for a press, moving mode from TYPING through WAITING to FINISHED, which
 * callers poll. draw renders in screen pixels.
 */
#include "gui/kxSpeechBubble.h"

#include "engine/kxInputState.h"
#include "foundation/kxGeometry.h"
#include "game/kxScriptRequest.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxScriptWindowKit.h"
#include "render/kxBasicBatcher.h"

namespace {

// Widths of the laid-out lines: glyphs of one line share their height.
void get_line_widths(const kxGuiText& t, kxGuiWidthList& out) {
    const int n = t.get_char_count();
    int first = 0;
    // Each pass takes one run of consecutive glyphs with exactly equal y as a line. Its width runs
    // from the leftmost left edge to the rightmost right edge: glyphs at x 0 and 6, each with left
    // 1 and right 5, span -1..11, so the width is 12.
    while (first < n) {
        const float y = t.get_glyph(first).position.y;
        float x0 = t.get_glyph(first).position.x - t.get_char_left(first);
        float x1 = t.get_glyph(first).position.x + t.get_char_right(first);
        int i = first + 1;
        for (; i < n && t.get_glyph(i).position.y == y; ++i) {
            const float l = t.get_glyph(i).position.x - t.get_char_left(i);
            const float r = t.get_glyph(i).position.x + t.get_char_right(i);
            if (l < x0) x0 = l;
            if (r > x1) x1 = r;
        }
        out.add(x1 - x0);
        first = i;
    }
}

}  // namespace

kxSpeechBubble::kxSpeechBubble() = default;

void kxSpeechBubble::init(const kxGuiSpeechBubbleData* r, kxSpriteDataContainer* container,
                          const kxSpriteFont* font, kxBasicBatcher* b, const kxVector2& size, int pixel_snap) {
    screen = size;
    batcher = b;
    // Without a record the margins, npc offset and tail offset keep their zero defaults, and no
    // sprite is named.
    if (r) {
        npc_offset = kxVector2(float(r->npc_offset.x), float(r->npc_offset.y));
        margin_left = float(r->margin_left);
        margin_top = float(r->margin_top);
        margin_right = float(r->margin_right);
        margin_bottom = float(r->margin_bottom);
        tail_offset = float(r->pointer_x_offset);
    }
    root.reset_to_size(screen);
    for (kxGuiPicture& p : pieces) bubble.add_child(&p);
    bubble.add_child(&left_tail);
    bubble.add_child(&right_tail);
    bubble.add_child(&text);
    root.add_child(&bubble);
    root.set_batcher(batcher, true);
    root.set_sprite_container(container, true);
    if (r) {
        const kxString* names[PIECE_COUNT] = {&r->top_left,     &r->top_middle,  &r->top_right, &r->centre,
                                              &r->bottom_middle, &r->bottom_right, &r->bottom_left};
        for (int i = 0; i < PIECE_COUNT; ++i) kx_gui_set_named_sprite(pieces[i], *names[i]);
        kx_gui_set_named_sprite(left_tail, r->pointer_left);
        kx_gui_set_named_sprite(right_tail, r->pointer_right);
    }
    kxGuiTextStyle style;
    style.font = font;
    style.align = 0;
    if (r) r->text_color.apply_to_style(style);
    style.scale = 1.0f;
    // The text's first box is the summed width of the three top pieces by the summed height of
    // top-left, middle and bottom-left, as the sprites come unscaled.
    style.box = kxVector2(pieces[TOP_LEFT].get_size().x + pieces[TOP_MIDDLE].get_size().x + pieces[TOP_RIGHT].get_size().x,
                          pieces[TOP_LEFT].get_size().y + pieces[MIDDLE].get_size().y + pieces[BOTTOM_LEFT].get_size().y);
    text.set_text_with_style("This is not working yet, would you know...", style);
    shape(text.get_box_size());
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

// Only the root is resized and re-snapped; the bubble keeps the position set by the last show.
void kxSpeechBubble::resize(const kxVector2& size, int pixel_snap) {
    screen = size;
    root.set_pixel_snap(pixel_snap, true);
    root.reset_to_size(screen);
    root.update_transform();
}

// Sizes the bubble to the content plus margins, stretches the middle pieces to fit and anchors
// every piece, both tails and the text; show calls it after the final layout.
void kxSpeechBubble::shape(const kxVector2& content) {
    const kxVector2 size(margin_left + margin_right + content.x, margin_top + margin_bottom + content.y);
    bubble.set_size(size);
    // e is the width the middle strips stretch to: a bubble 200 wide with top-left and bottom-left
    // pieces 20 wide each gives e = 160.
    const float e = size.x - pieces[TOP_LEFT].get_size().x - pieces[BOTTOM_LEFT].get_size().x;
    // Scales return to 1 first, so each stretch below starts from the sprite's own size and not
    // from the last show's.
    for (kxGuiPicture& p : pieces) p.set_scale(kxVector2(1.0f, 1.0f));
    pieces[TOP_MIDDLE].scale_to_width(e);
    pieces[BOTTOM_MIDDLE].scale_to_width(e);
    // The centre spans the full width and the height left between the top and bottom middle
    // strips.
    pieces[MIDDLE].scale_to_size(kxVector2(
        size.x, size.y - pieces[TOP_MIDDLE].get_size().y - pieces[BOTTOM_MIDDLE].get_size().y));
    pieces[TOP_LEFT].place_in_parent_xy(0, 0.0f, 0.0f);
    pieces[TOP_MIDDLE].place_in_parent_xy(1, 0.0f, 0.0f);
    pieces[TOP_RIGHT].place_in_parent_xy(2, 0.0f, 0.0f);
    pieces[MIDDLE].set_position(pieces[TOP_MIDDLE].get_anchor_point(7, false), 1);
    pieces[BOTTOM_LEFT].place_in_parent_xy(6, 0.0f, 0.0f);
    pieces[BOTTOM_MIDDLE].place_in_parent_xy(7, 0.0f, 0.0f);
    pieces[BOTTOM_RIGHT].place_in_parent_xy(8, 0.0f, 0.0f);
    // The tail offset is capped at e plus the bottom-left width minus the tail's width: with e
    // 160, bottom-left 20 and tail 16 the cap is 164, so an offset of 30 stays 30 and one of 200
    // becomes 164. The right tail takes the same distance mirrored.
    float t = e + pieces[BOTTOM_LEFT].get_size().x - left_tail.get_size().x;
    if (tail_offset < t) t = tail_offset;
    left_tail.place_in_parent_xy(6, t, 0.0f);
    right_tail.place_in_parent_xy(8, -t, 0.0f);
    text.place_in_parent_xy(0, margin_left, margin_top);
}

// Wraps at the given width inside the screen's height and counts the layout. Text with no glyphs
// gives a zero size, so shape leaves just the margins.
kxVector2 kxSpeechBubble::lay_out(const char* s, float width) {
    text.set_area(kxVector2(width, screen.y));
    text.set_text(s);
    ++layouts;
    return text.get_char_count() > 0 ? text.get_box_size() : kxVector2();
}

void kxSpeechBubble::show(const kxScriptSpeechBubbleRequest& request, kxInputState* in, const kxRect& view,
                          const kxVector2& speaker) {
    input = in;
    layouts = 0;
    const char* s = request.text.get_chars();
    text.set_align(request.align);
    kxVector2 content;
    if (request.text.is_empty()) {
        // nothing to search: the bubble is its margins
        text.set_text("");
    } else {
        kxGuiWidthList words;
        text.get_word_widths(s, words);
        // Search bounds: lo is the widest word, so no word has to break, and hi is all words on
        // one line. Words 40, 30 and 50 wide give lo 50, hi 120 and a first try at 85.
        float lo = 0.0f, hi = 0.0f;
        for (int i = 0; i < words.count; ++i) {
            if (words.values[i] > lo) lo = words.values[i];
            hi += words.values[i];
        }
        bool later_line_wider = false;
        float mid = (lo + hi) / 2.0f;
        for (int step = 0; step < max_search_steps; ++step) {
            mid = (lo + hi) / 2.0f;
            const kxVector2 c = lay_out(s, mid);
            kxGuiWidthList lines;
            get_line_widths(text, lines);
            bool wider = false;
            for (int i = 1; i < lines.count; ++i) wider = wider || lines.values[i] > lines.values[0];
            // Three or more lines with a later line wider than the first are rejected by widening.
            // The flag remembers this, so a following result that is too wide stops the search
            // instead of narrowing back into that shape.
            if (lines.count > 2 && wider) {
                later_line_wider = true;
                lo = mid;
                continue;
            }
            // r is width over height, and 1.9..2.1 (exclusive) is accepted. Below 2 the bubble is
            // too tall, so lo rises; otherwise hi falls. In 50..120, a try at 85 with r 1.5 moves
            // lo to 85 and the next try is 102.5.
            const float r = c.y > 0.0f ? c.x / c.y : 0.0f;
            if (r > 1.9f && r < 2.1f) break;
            if (r < 2.0f) {
                later_line_wider = false;
                lo = mid;
            } else {
                if (later_line_wider) break;
                hi = mid;
            }
        }
        // mid is the width tried last; a break, a continue or the tenth step leaves it there, not
        // at the middle of the narrowed range. This repeats that layout and counts it once more.
        content = lay_out(s, mid);
        // the element hugs its glyphs, so any alignment starts at the margins
        text.fit_to_content();
    }
    shape(content);

    // towards the screen's centre, the tail on the speaker's side
    const bool left_side = view.x + view.w / 2.0f >= speaker.x;
    left_tail.set_hidden(!left_side);
    right_tail.set_hidden(left_side);
    // The npc offset's x is mirrored with the side. The point is turned into root coordinates and
    // rounded to whole pixels before anchoring.
    const kxVector2 p(left_side ? speaker.x - npc_offset.x : speaker.x + npc_offset.x, speaker.y + npc_offset.y);
    const kxVector2 q = kx_gui_view_to_root(view, p, screen);
    bubble.set_position(kxVector2(round_float(q.x), round_float(q.y)), left_side ? 6 : 8);
    root.update_transform();
    // Each show restarts the reveal from zero glyphs.
    shown = 0;
    timer = 0;
    mode = TYPING;
    text.set_shown_count(0);
}

void kxSpeechBubble::update() {
    root.update();
    // A menu button or a left click counts as a press. Without input nothing is ever pressed, so
    // typing runs to its end and WAITING never finishes.
    const bool press = input && (input->is_menu_button_pressed() || input->mouse_left.pressed);
    switch (mode) {
        case TYPING:
            // The text's shown count changes only when kx_gui_reveal_step reports a step.
            if (kx_gui_reveal_step(timer, shown, reveal_period)) text.set_shown_count(shown);
            // A press during typing shows the whole text at once. WAITING reads the press only
            // from the next update on, so the same update does not also finish the bubble.
            if (shown >= text.get_char_count() || press) {
                text.show_all();
                timer = 0;
                mode = WAITING;
            }
            break;
        case WAITING:
            if (timer == 0) timer = 1;
            if (press) {
                mode = FINISHED;
                timer = 0;
            }
            break;
        default:
            if (timer == 0) timer = 1;
            break;
    }
}

void kxSpeechBubble::draw() {
    // The view is set to the screen rectangle before every draw, so the tree draws in screen
    // pixels.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen.x, screen.y));
    root.draw();
}
