/*
 * Shows a script selection's answers as one-line texts stacked in a tile frame centred on the
 * screen, each beside the glyph of its button. init builds the tree once; open fills the present
 * answers, sizes the frame to them and starts the mode sequence. update runs the sequence: opening
 * for a few updates, choosing from buttons or a click, then confirming with only the chosen answer
 * left until a timeout or another press sets finished. Glyph sprites are looked up again on every
 * update, and the visibility each answer asked for is reapplied.
 */
#include "gui/kxDialogueChoiceBox.h"

#include "engine/kxInputState.h"
#include "game/kxScriptRequest.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxScriptWindowKit.h"
#include "render/kxBasicBatcher.h"

namespace {

// Entry i is the glyph shown for answer i, in the same order as the answers in open and the
// buttons checked in update.
const kxGuiInputGlyph* const answer_glyphs[kxDialogueChoiceBox::answer_count] = {&kx_glyph_menu_a, &kx_glyph_menu_b,
                                                                                  &kx_glyph_menu_y, &kx_glyph_menu_x};

}  // namespace

kxDialogueChoiceBox::kxDialogueChoiceBox() = default;

void kxDialogueChoiceBox::init(const kxGuiSelectionFrameData* r, const kxKeyGlyphTable* keys,
                               const kxButtonGlyphTable* buttons, const kxGuiContext& context) {
    key_glyphs = keys;
    button_glyphs = buttons;
    record = r;
    batcher = context.batcher;
    screen = context.screen_size;
    root.reset_to_size(screen);
    // Without a record, only the root is sized; the frame, texts and glyphs stay unattached.
    if (!record) return;
    frame.init(record->frame, context.sprite_container);
    root.add_child(&frame.get_root());
    frame.get_root().place_in_parent_xy(4, 0.0f, 0.0f);
    for (kxGuiText& t : texts) frame.get_fill().add_child(&t);
    for (kxGuiPicture& g : glyphs) frame.get_fill().add_child(&g);
    root.set_batcher(context.batcher, true);
    root.set_sprite_container(context.sprite_container, true);
    root.set_pixel_snap(context.pixel_snap, true);

    kxGuiTextStyle style;
    style.font = context.font;
    style.align = 0;
    record->text_color.apply_to_style(style);
    style.set_size_for_lines(screen.x, 1);
    for (int i = 0; i < answer_count; ++i) {
        texts[i].set_text_with_style("Default text.", style);
        kx_gui_set_named_sprite(glyphs[i], record->buttons[i]);
        // The remembered key is forgotten so the next update_glyphs looks the glyph up fresh.
        glyph_keys[i].forget();
        present[i] = true;
        glyph_found[i] = true;
    }
    root.update_transform();
    mode = FINISHED;
    timer = 0;
}

void kxDialogueChoiceBox::resize(const kxVector2& screen_size, int pixel_snap) {
    screen = screen_size;
    root.reset_to_size(screen);
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

void kxDialogueChoiceBox::show_glyph(int i, bool on) {
    // The wish is stored so that update_glyphs can reapply it after each lookup, which may change
    // glyph_found.
    glyph_wanted[i] = on;
    glyphs[i].set_hidden(!(on && glyph_found[i]));
}

void kxDialogueChoiceBox::update_glyphs() {
    if (!input) return;
    for (int i = 0; i < answer_count; ++i) {
        glyph_found[i] = kx_gui_set_input_glyph(glyphs[i], glyph_keys[i], *answer_glyphs[i], input, key_glyphs,
                                                button_glyphs);
        show_glyph(i, glyph_wanted[i]);
    }
}

void kxDialogueChoiceBox::open(const kxScriptSelectionRequest& request, kxInputState* in) {
    hidden = false;
    input = in;
    update_glyphs();
    const kxString* answers[answer_count] = {&request.positive, &request.negative, &request.neutral, &request.special};
    // Every text is reset to one line's height: the font's character height when a font is set,
    // otherwise its current height.
    const float one_line = texts[0].get_font() ? texts[0].get_char_size().y : 0.0f;
    for (int i = 0; i < answer_count; ++i) {
        kxGuiText& t = texts[i];
        t.reset_to_size(kxVector2(screen.x, one_line > 0.0f ? one_line : t.get_size().y));
        t.set_shown_count(0);
        present[i] = false;
        show_glyph(i, false);
        // An empty answer stays absent with its glyph hidden and takes no space in the layout.
        if (answers[i]->is_empty()) continue;
        t.set_text(answers[i]->get_chars());
        t.show_all();
        present[i] = true;
        show_glyph(i, true);
    }

    float widest = 0.0f;
    int n = 0;
    for (int i = 0; i < answer_count; ++i) {
        if (!present[i]) continue;
        texts[i].fit_to_content();
        if (texts[i].get_size().x > widest) widest = texts[i].get_size().x;
        ++n;
    }
    const kxVector2 glyph = glyphs[0].get_scaled_size(false);
    const float bx = record ? float(record->button_offset.x) : 0.0f;
    const float by = record ? float(record->button_offset.y) : 0.0f;
    const kxGuiMargins m = record ? record->margins : kxGuiMargins();
    const float h = texts[0].get_size().y;
    const float s = m.get_line();
    // Width is glyph width + button offset x + widest answer + left and right margins. Height is n
    // line heights + (n-1) spacings + top and bottom margins. For example, a 24 glyph, offset 4,
    // widest 200 and margins of 8 give 244; three answers of height 20 with spacing 6 give 60 + 12
    // + 16 = 88.
    frame.set_inner_size(kxVector2(glyph.x + bx + widest + float(m.left) + float(m.right),
                                   float(n) * h + float(n - 1) * s + float(m.top) + float(m.bottom)));
    frame.get_root().place_in_parent_xy(4, 0.0f, 0.0f);

    float y = float(m.top);
    for (int i = 0; i < answer_count; ++i) {
        if (!present[i]) continue;
        texts[i].place_in_parent_xy(0, float(m.left) + glyph.x + bx, y);
        y += texts[i].get_size().y + s;
        // Each glyph is placed at its text's anchor point 3, moved by the record's button offset.
        glyphs[i].set_position(texts[i].get_anchor_point(3, false) + kxVector2(-bx, by), 5);
    }
    root.update_transform();
    chosen = -1;
    mode = OPENING;
    timer = 0;
}

int kxDialogueChoiceBox::get_pointed_answer() const {
    // Returns the first present answer whose glyph box united with its text box holds the pointer.
    const kxVector2 p = kx_gui_pointer(*input, screen);
    for (int i = 0; i < answer_count; ++i) {
        if (!present[i]) continue;
        kxRect area = glyphs[i].get_box();
        area.unite(texts[i].get_box());
        if (area.contains(p)) return i;
    }
    return -1;
}

void kxDialogueChoiceBox::update() {
    if (hidden) return;
    update_glyphs();
    root.update();
    switch (mode) {
        case OPENING:
            // Timer runs 0, 1, 2, 3, 4; on the fifth update, 4 + 1 > 4 switches to choosing.
            if (timer + 1 > opening_frames - 1) {
                timer = 0;
                mode = CHOOSING;
            } else {
                ++timer;
            }
            break;
        case CHOOSING: {
            if (timer == 0) timer = 1;
            if (!input) break;
            int candidate = -1;
            // A click counts only while the mouse is active, and any button press below overrides
            // it. menu_a and menu_b take answers 0 and 1 even when those answers are absent;
            // menu_y and menu_x need their answer present.
            if (input->mouse_active && input->mouse_left.pressed) candidate = get_pointed_answer();
            int result = candidate;
            if (input->menu_a.pressed)
                result = 0;
            else if (input->menu_b.pressed)
                result = 1;
            else if (input->menu_y.pressed && present[2])
                result = 2;
            else if (input->menu_x.pressed && present[3])
                result = 3;
            if (result >= 0) {
                chosen = result;
                mode = CONFIRMING;
                timer = 0;
            }
            break;
        }
        case CONFIRMING: {
            // On the first confirming update, every answer but the chosen one is hidden.
            if (timer == 0) {
                for (int i = 0; i < answer_count; ++i) {
                    if (i == chosen) continue;
                    texts[i].set_shown_count(0);
                    show_glyph(i, false);
                }
            }
            ++timer;
            const bool press = input && (input->is_menu_button_pressed() || input->mouse_left.pressed);
            // The timer reaches 120 on the 120th confirming update, which finishes the box; any
            // menu button or click finishes it sooner.
            if (timer > confirm_frames - 1 || press) {
                mode = FINISHED;
                timer = 0;
            }
            break;
        }
        default:
            if (timer == 0) timer = 1;
            break;
    }
}

void kxDialogueChoiceBox::draw() {
    if (hidden) return;
    // The view covers the whole screen, because the frame's placement is relative to the
    // screen-sized root.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen.x, screen.y));
    root.draw();
}
