/*
 * Supplies the keyboard version of the shared controls window: the sixteen rows are labelled from
 * the table in binding order, each row's glyph comes from the key glyph table, and bindings are
 * read from and written to the configuration's key bindings by row index. The base class runs the
 * window's states; these overrides read a pressed key and store it.
 */
#include "gui/kxKeyboardControlsWindow.h"

#include "engine/kxEngine.h"
#include "engine/kxGlyphTable.h"
#include "engine/kxKeyboard.h"
#include "foundation/kxConfig.h"
#include "gui/kxGuiLayoutRecords.h"

namespace {

// In binding order.
const char* const k_key_row_labels[kxKeyboardControlsWindow::row_total] = {
    "up",   "down",     "left", "right", "left page/hide text box", "right page/hide text box", "start/menu",
    "back", "jump",     "activate", "run", "drop object", "confirm", "cancel", "special", "neutral"};

}  // namespace

void kxKeyboardControlsWindow::init(const kxGuiKeyboardOptionsData* l, const kxKeyGlyphTable* g,
                                    const kxGuiContext& context) {
    layout = l;
    glyphs = g;
    // Without a layout record, an empty one still lets the window be built.
    static const kxGuiKeyboardOptionsData empty;
    const kxGuiKeyboardOptionsData& record = layout ? *layout : empty;
    build(record, context, row_total, 8, 12, k_key_row_labels, 0, nullptr, record.text_back.get_chars(),
          record.text_defaults.get_chars(), record.text_bind.get_chars());
    const char* first = glyphs ? glyphs->get_sprite_name(14) : nullptr;  // key 14 until refreshed
    for (int i = 0; i < row_total; ++i) show_glyph(i, first);
}

void kxKeyboardControlsWindow::refresh_glyphs() {
    ensure_built();
    if (!p_config || !glyphs) return;
    // Row i shows the key bound to binding i, which is why the labels follow binding order.
    for (int i = 0; i < row_total; ++i) show_glyph(i, glyphs->get_sprite_name(p_config->key_bindings.get_key(i)));
}

// The glyphs are refreshed after resetting so the rows show the default keys.
void kxKeyboardControlsWindow::restore_defaults() {
    ensure_built();
    if (p_config) p_config->key_bindings.set_defaults();
    refresh_glyphs();
}

// Returns a key code to bind, NOTHING_PRESSED, or REFUSED for a key that cannot be bound; a
// keyboard never reports being disconnected.
int kxKeyboardControlsWindow::read_pressed(bool&) {
    kxKeyboard* keyboard = p_engine ? p_engine->get_keyboard() : nullptr;
    if (!keyboard) return NOTHING_PRESSED;
    const int key = keyboard->get_pressed_key();
    // a key without a code of its own is tracked as none
    if (key == KX_KEY_NONE) return keyboard->is_any_key_pressed() ? REFUSED : NOTHING_PRESSED;
    // one named "undefined" would come back from CONFIG.txt as another, and one without a glyph
    // could not be shown
    if (!kxKeyNames::has_name(key) || !glyphs || !glyphs->get_sprite_name(key)) return REFUSED;
    return key;
}

void kxKeyboardControlsWindow::bind(int row, int code) {
    if (p_config) p_config->key_bindings.set_key(row, code);
}
