/*
 * Chooses the glyph sprite name for an action by the device that filled the input, and keeps one
 * picture showing it with few look-ups. show hides the picture when there is no name. Otherwise it
 * unhides the picture and hands the name to take, which skips a name equal to the last one and
 * changes the sprite data only when the container returns different data.
 */
#include "gui/kxGuiGlyphs.h"

#include "foundation/kxActionBindings.h"
#include "engine/kxGlyphTable.h"
#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "gui/kxGuiPicture.h"
#include "render/kxSpriteDataContainer.h"

const char* kx_gui_glyph_name(const kxInputState* input, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
                              int key_action, int pad_action) {
    if (!input) return nullptr;
    // These function statics stand in for the bindings whenever p_config is null.
    static const kxKeyboardBindings default_keys;
    static const kxGamepadBindings default_buttons;
    if (input->keyboard_active) {
        const kxKeyboardBindings& b = p_config ? p_config->key_bindings : default_keys;
        return keys ? keys->get_sprite_name(b.get_key(key_action)) : nullptr;
    }
    const kxGamepadBindings& b = p_config ? p_config->gamepad_bindings : default_buttons;
    return buttons ? buttons->get_sprite_name(b.get_button(pad_action)) : nullptr;
}

void kxGuiKeyGlyph::show(kxGuiPicture& picture, const char* name) {
    if (!name || !*name || !picture.get_sprite_container()) {
        picture.set_hidden(true);
        shown = "";
        return;
    }
    const bool hidden = picture.is_hidden();
    picture.set_hidden(false);
    // The transform is updated when the sprite changed, or when the picture was hidden before this
    // call.
    if (take(picture, name) || hidden) picture.update_transform();
}

bool kxGuiKeyGlyph::take(kxGuiPicture& picture, const char* name) {
    if (shown == name) return false;
    shown = name;
    // missing throttles the message about a name the atlas lacks.
    const kxSpriteData* data = picture.get_sprite_container()->get_sprite_data_limited(name, missing);
    if (data == picture.get_sprite().sprite_data) return false;
    picture.set_sprite_data(data);
    return true;
}
