/*
 * Builds and runs a two-answer box. init lays out two rows, each a glyph and a text, inside a tile
 * frame sized to the wider text. open resets the box to CHOOSING. update drives the states
 * CHOOSING, CONFIRMING and FINISHED from the input state. The answer is set while choosing, and
 * the owner reads it through the answer queries. While confirming, the unchosen row is hidden
 * until confirm_time runs out or a menu key or direction ends it.
 */
#include "gui/kxYesNoBox.h"

#include "foundation/kxActionBindings.h"
#include "engine/kxInputState.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiLayoutRecords.h"

kxYesNoBox::kxYesNoBox() = default;

void kxYesNoBox::init(const kxGuiYesNoData& d, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
                      const kxGuiContext& context) {
    screen_size = context.screen_size;
    key_glyphs = keys;
    button_glyphs = buttons;
    data = &d;
    frame.init(d.frame, context.sprite_container);
    frame.hide_arrow();
    kxGuiElement& fill = frame.get_fill();
    fill.add_child(&glyphs[0]);
    fill.add_child(&glyphs[1]);
    fill.add_child(&texts[0]);
    fill.add_child(&texts[1]);
    kxGuiElement& root = frame.get_root();
    root.set_batcher(context.batcher, true);
    root.set_sprite_container(context.sprite_container, true);
    glyphs[0].set_sprite(d.positive_button.get_chars());
    glyphs[1].set_sprite(d.negative_button.get_chars());
    for (kxGuiKeyGlyph& g : glyph_names) g.forget();

    kxGuiTextStyle style;
    style.font = context.font;
    d.text_color.apply_to_style(style);
    style.set_size_for_lines(360.0f, 1);
    texts[0].set_text_with_style(d.positive_text.get_chars(), style);
    texts[1].set_text_with_style(d.negative_text.get_chars(), style);
    texts[0].fit_to_content_width();
    texts[1].fit_to_content_width();

    const kxGuiMargins& m = d.margins;
    const float w = texts[0].get_size().x > texts[1].get_size().x ? texts[0].get_size().x : texts[1].get_size().x;
    const float line_h = texts[0].get_char_size().y;
    const float gw = glyphs[0].get_size().x;
    const float bx = float(d.button_offset.x), by = float(d.button_offset.y);
    // The width is the wider text plus the glyph width, the button x offset and the left and right
    // margins. The height is two text lines, the gap between them and the top and bottom margins.
    // For example, texts 120 and 90 wide, a glyph 16 wide, an offset of 4 and margins of 8 give
    // 120+16+4+8+8 = 156.
    frame.set_inner_size(kxVector2(w + gw + bx + float(m.left) + float(m.right), 2.0f * line_h + float(m.line) + float(m.top) + float(m.bottom)));
    for (int i = 0; i < 2; ++i) {
        // Each text starts after the left margin, the glyph and the offset. The second row is
        // pushed down by one line height plus the line gap.
        texts[i].place_in_parent_xy(0, float(m.left) + gw + bx, float(m.top) + (i ? line_h + float(m.line) : 0.0f));
        // The glyph is placed from the text's anchor point 3, moved left by the x offset and down
        // by the y offset.
        glyphs[i].set_position(texts[i].get_anchor_point(3, false) + kxVector2(-bx, by), 5);
    }
    root.set_pixel_snap(context.pixel_snap, true);
    root.update_transform();
}

// Only the screen size used to map mouse clicks and the pixel snap change here; the frame is not
// moved.
void kxYesNoBox::set_position(const kxVector2& screen, int pixel_snap) {
    screen_size = screen;
    frame.get_root().set_pixel_snap(pixel_snap, true);
}

// Both rows are restored because the previous confirmation hid the unchosen glyph and set its
// text's shown count to 0. The answer returns to -1 and closing to false, so the answer queries
// read false until a new choice is made.
void kxYesNoBox::open(const kxInputState* in) {
    input = in;
    state = CHOOSING;
    timer = 0;
    for (int i = 0; i < 2; ++i) {
        texts[i].show_all();
        glyphs[i].set_hidden(false);
    }
    answer = -1;
    closing = false;
}

// Rebuilds both glyphs on every choosing update from the current input, so the glyph follows
// whichever device is in use.
void kxYesNoBox::update_glyphs() {
    glyph_names[0].show(glyphs[0], kx_gui_glyph_name(input, key_glyphs, button_glyphs, KX_KEY_ACTION_MENU_A, KX_PAD_ACTION_MENU_A));
    glyph_names[1].show(glyphs[1], kx_gui_glyph_name(input, key_glyphs, button_glyphs, KX_KEY_ACTION_MENU_B, KX_PAD_ACTION_MENU_B));
}

kxRect kxYesNoBox::get_area(int i) const {
    kxRect r;
    r.set_union(glyphs[i].get_box(), texts[i].get_box());
    return r;
}

void kxYesNoBox::update() {
    // Once the answer is shown alone, the other glyph stays hidden.
    if (input && state == CHOOSING) update_glyphs();
    switch (state) {
    case CHOOSING:
        // The timer only marks that this state has been entered; in CHOOSING and FINISHED it stays
        // at 1.
        if (timer == 0) timer = 1;
        if (!input) break;
        // Keys are tested before the mouse, and menu_a before menu_b, so a single update sets at
        // most one answer from the keys.
        if (input->menu_a.pressed) {
            answer = 0;
        } else if (input->menu_b.pressed) {
            answer = 1;
        } else if (input->mouse_active && input->mouse_left.pressed) {
            const kxVector2 m = input->mouse_position.get_vector2();
            // The mouse position is a fraction of the window. For example, (0.5, 0.25) on a
            // 1280x720 screen gives (640, 180).
            const kxVector2 p(m.x * screen_size.x, m.y * screen_size.y);
            if (get_area(0).contains(p)) answer = 0;
            // When the point lies in both areas, this second test leaves the answer at 1.
            if (get_area(1).contains(p)) answer = 1;
        }
        if (answer >= 0) {
            state = CONFIRMING;
            timer = 0;
        }
        break;
    case CONFIRMING: {
        // This runs only on the first confirming update, while the timer is still 0.
        if (timer == 0) {
            const int other = answer == 0 ? 1 : 0;
            glyphs[other].set_hidden(true);
            texts[other].set_shown_count(0);
        }
        ++timer;
        const kxPair dir = input ? input->get_menu_direction() : kxPair(0, 0);
        // The timer counts 1, 2 and so on, so the box reaches FINISHED on the 20th confirming
        // update, or earlier on any menu button or direction. Without input, only the timer can
        // end it.
        if (timer >= confirm_time || (input && input->is_menu_button_pressed()) || dir.x != 0 || dir.y != 0) {
            state = FINISHED;
            timer = 0;
        }
        break;
    }
    default:
        if (timer == 0) timer = 1;
        break;
    }
}
