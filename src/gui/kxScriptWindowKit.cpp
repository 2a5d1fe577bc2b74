/*
 * Gives each script-window action its key and pad action pair and provides the stateless helpers
 * that turn input and view coordinates into glyph sprites and GUI positions.
 */
#include "gui/kxScriptWindowKit.h"

#include "foundation/kxActionBindings.h"
#include "engine/kxInputState.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiPicture.h"

const kxGuiInputGlyph kx_glyph_b{KX_KEY_ACTION_B, KX_PAD_ACTION_B};
const kxGuiInputGlyph kx_glyph_l{KX_KEY_ACTION_L, KX_PAD_ACTION_L};
const kxGuiInputGlyph kx_glyph_menu_a{KX_KEY_ACTION_MENU_A, KX_PAD_ACTION_MENU_A};
const kxGuiInputGlyph kx_glyph_menu_b{KX_KEY_ACTION_MENU_B, KX_PAD_ACTION_MENU_B};
const kxGuiInputGlyph kx_glyph_menu_x{KX_KEY_ACTION_MENU_X, KX_PAD_ACTION_MENU_X};
const kxGuiInputGlyph kx_glyph_menu_y{KX_KEY_ACTION_MENU_Y, KX_PAD_ACTION_MENU_Y};

bool kx_gui_set_input_glyph(kxGuiPicture& picture, kxGuiKeyGlyph& glyph, const kxGuiInputGlyph& action,
                            const kxInputState* input, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons) {
    const char* name = kx_gui_glyph_name(input, keys, buttons, action.key_action, action.pad_action);
    // An empty name or a picture with no sprite container returns false and leaves the picture and
    // glyph untouched.
    if (!name || !name[0] || !picture.get_sprite_container()) return false;
    glyph.take(picture, name);
    return true;
}

void kx_gui_set_named_sprite(kxGuiPicture& picture, const kxString& name) {
    if (name.is_empty())
        picture.set_sprite_data(nullptr);
    else
        picture.set_sprite(name.get_chars());
}

bool kx_gui_reveal_step(int& timer, int& shown, int period) {
    // With period 3, the timer goes 1 and 2 without effect. At 3 it becomes 1 and shown becomes 1,
    // then 2 and 3 again, giving shown 2.
    if (timer == 0) shown = 0;
    if (++timer != period) return false;
    timer = 1;
    ++shown;
    return true;
}

kxVector2 kx_gui_pointer(const kxInputState& input, const kxVector2& screen) {
    return kxVector2(input.mouse_position.x.get_float() * screen.x, input.mouse_position.y.get_float() * screen.y);
}

kxVector2 kx_gui_view_to_root(const kxRect& view, const kxVector2& p, const kxVector2& screen) {
    // With a view at x 100, width 200, a point at x 150 and a screen 640 wide, rx is 0.25 and the
    // result is -320 + 160 = -160.
    const float rx = view.w != 0.0f ? (p.x - view.x) / view.w : 0.0f;
    const float ry = view.h != 0.0f ? (p.y - view.y) / view.h : 0.0f;
    return kxVector2(-screen.x / 2.0f + rx * screen.x, -screen.y / 2.0f + ry * screen.y);
}
