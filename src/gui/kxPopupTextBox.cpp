/*
 * Drives the top-right notification strip: queue_text puts texts in a 32-slot ring buffer, and
 * update takes the next one while idle, sizes the strip around it and steps it through sliding in,
 * showing and sliding out, each phase counted in frames from the record. place_strip moves the
 * strip between the hidden point, just past the right edge at the top, and the shown point that
 * lay_out derives from the strip's width. init must run first; resize lays a strip in motion out
 * again for the new screen.
 */
#include "gui/kxPopupTextBox.h"

#include <algorithm>
#include <cmath>

#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxScriptWindowKit.h"
#include "render/kxBasicBatcher.h"

kxPopupTextBox::kxPopupTextBox() = default;

void kxPopupTextBox::init(const kxGuiOverlayBoxData* r, kxBasicBatcher* b, kxSpriteDataContainer* container,
                          const kxSpriteFont* font, const kxVector2& size, int pixel_snap) {
    record = r;
    batcher = b;
    screen = size;
    root.reset_to_size(screen);
    root.add_child(&strip);
    strip.add_child(&left);
    strip.add_child(&right);
    for (kxGuiPicture& m : middles) strip.add_child(&m);
    strip.add_child(&text);
    root.set_sprite_container(container, true);
    root.set_batcher(batcher, true);
    root.set_pixel_snap(pixel_snap, true);
    if (record) {
        kx_gui_set_named_sprite(left, record->left);
        kx_gui_set_named_sprite(right, record->right);
        for (kxGuiPicture& m : middles) kx_gui_set_named_sprite(m, record->middle);
    }
    kxGuiTextStyle style;
    style.font = font;
    if (record) record->text_color.apply_to_style(style);
    style.scale = 1.0f;
    style.set_size_for_lines(screen.x, 1);
    // The placeholder only fixes the text's style and one-line size; lay_out replaces it before
    // anything is drawn.
    text.set_text_with_style("Test text", style);
    // In the root's centred coordinates this puts the strip's top-left on the screen's top-right
    // corner, just off screen; shown equals it until lay_out knows the strip's width.
    hidden = kxVector2(screen.x / 2.0f, -screen.y / 2.0f);
    shown = hidden;
    strip.set_position(hidden, 0);
    root.update_transform();
    mode = IDLE;
    timer = 0;
}

void kxPopupTextBox::queue_text(const char* t) {
    // A full queue drops the text. Slots wrap: with first 30 and count 5 the new text goes to 35 -
    // 32 = 3. Null is stored as an empty string.
    if (count >= queue_size) return;
    int slot = first + count;
    if (slot >= queue_size) slot -= queue_size;
    queue[slot] = t ? t : "";
    ++count;
}

// Callers only call this with count > 0; the strip restarts from the hidden point so every slide
// begins off screen.
void kxPopupTextBox::take_next() {
    shown_text = queue[first];
    lay_out();
    strip.set_position(hidden, 0);
    root.update_transform();

    --count;
    // An emptied queue rewinds first to slot 0.
    if (count == 0)
        first = 0;
    else if (++first == queue_size)
        first = 0;
    mode = SLIDING_IN;
    timer = 0;
}

void kxPopupTextBox::lay_out() {
    // Scales go back to 1 so the sizes read next are the pieces' own sprite sizes.
    left.set_scale(kxVector2(1.0f, 1.0f));
    right.set_scale(kxVector2(1.0f, 1.0f));
    for (kxGuiPicture& m : middles) m.set_scale(kxVector2(1.0f, 1.0f));
    const float lw = left.get_scaled_size(false).x, rw = right.get_scaled_size(false).x;
    const kxVector2 m = middles[0].get_scaled_size(false);
    // The strip must stay on the screen: a longer text wraps within what lies between the ends.
    float room = screen.x - lw - rw;
    if (room < m.x) room = m.x;
    text.set_size_for_lines(room, 1);
    text.set_text(shown_text.get_chars());
    text.fit_to_content();
    const bool empty = text.get_char_count() == 0;
    const float tw = empty ? 0.0f : text.get_size().x;
    const float th = empty ? 0.0f : text.get_size().y;
    // Pieces needed to cover the text: a text 100 wide with 24-wide middles gives ceil(4.17) = 5.
    int n = m.x > 0.0f ? static_cast<int>(std::ceil(tw / m.x)) : 0;
    // Past eight pieces the pieces stretch, so the strip still spans the text; past one line
    // the strip grows by the lines added, keeping the margins of one line. A stretched piece
    // keeps a whole width (within the screen), so that every seam between two pieces falls on a
    // pixel's edge.
    float mw = m.x;
    if (n > middle_count) {
        n = middle_count;
        // For example a text 500 wide with room 600 gives min(ceil(62.5), floor(75)) = 63, so
        // eight pieces span 504.
        mw = std::min(std::ceil(tw / float(middle_count)), std::floor(room / float(middle_count)));
    }
    const float line = text.get_char_size().y;
    // Extra lines add their height to one line's strip: middles 32 high, text 40 high with 20-high
    // lines give 52.
    const float h = th > line ? m.y + th - line : m.y;
    middles_shown = n;
    strip.set_size(kxVector2(float(n) * mw + lw + rw, h));
    left.scale_to_size(kxVector2(lw, h));
    right.scale_to_size(kxVector2(rw, h));
    left.place_in_parent_xy(0, 0.0f, 0.0f);
    right.place_in_parent_xy(8, 0.0f, 0.0f);
    for (int j = 0; j < middle_count; ++j) {
        middles[j].set_hidden(j >= n);
        if (j >= n) continue;
        middles[j].scale_to_size(kxVector2(mw, h));
        middles[j].place_in_parent_xy(0, lw + float(j) * mw, 0.0f);
    }
    text.place_in_parent_xy(4, 0.0f, 0.0f);
    // Moving left by the full width brings the strip's right edge onto the screen's right edge.
    shown.x = hidden.x - strip.get_size().x;
}

void kxPopupTextBox::place_strip() {
    kxVector2 p = hidden;
    // The fraction of the phase picks the point: a reveal time of 20 at timer 5 is a quarter of
    // the way in.
    if (mode == SLIDING_IN)
        p = hidden + (shown - hidden) * (float(timer) / float(get_time(record ? record->reveal_time : 0)));
    else if (mode == SHOWING)
        p = shown;
    else if (mode == SLIDING_OUT)
        p = shown + (hidden - shown) * (float(timer) / float(get_time(record ? record->hide_time : 0)));
    strip.set_position(p, 0);
    root.update_transform();
}

void kxPopupTextBox::update() {
    switch (mode) {
        case IDLE:
            // While idle, a waiting text starts sliding on the same update that finds it.
            if (timer == 0) timer = 1;
            if (count > 0) take_next();
            break;
        case SLIDING_IN:
            ++timer;
            place_strip();
            if (timer >= get_time(record ? record->reveal_time : 0)) {
                mode = SHOWING;
                timer = 0;
            }
            break;
        case SHOWING:
            // The strip is placed once when showing begins, then only the timer runs.
            if (timer == 0) place_strip();
            if (++timer >= get_time(record ? record->show_time : 0)) {
                mode = SLIDING_OUT;
                timer = 0;
            }
            break;
        // Sliding out ends in IDLE, so the next queued text is taken on the following update.
        default:
            ++timer;
            place_strip();
            if (timer >= get_time(record ? record->hide_time : 0)) {
                mode = IDLE;
                timer = 0;
            }
            break;
    }
}

void kxPopupTextBox::resize(const kxVector2& size, int pixel_snap) {
    screen = size;
    root.reset_to_size(screen);
    root.set_pixel_snap(pixel_snap, true);
    hidden = kxVector2(screen.x / 2.0f, -screen.y / 2.0f);
    // Both points are rebuilt from the strip's current width; lay_out below sets shown again for a
    // strip in motion.
    shown = kxVector2(hidden.x - strip.get_size().x, hidden.y);
    // the text on its way is laid out again for the new width
    if (mode != IDLE) {
        lay_out();
        place_strip();
    }
    root.update_transform();
}

void kxPopupTextBox::draw() {
    // Nothing is drawn between texts; the view covers the screen in pixels.
    if (mode == IDLE) return;
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen.x, screen.y));
    root.draw();
}
