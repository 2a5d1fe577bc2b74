// Sprite look-ups of the script windows. An input glyph tells the player which key or pad button
// does an action: the key bound in the configuration (default bindings without one) when the
// input comes from the keyboard, else the pad button, looked up in the GUI's glyph tables.
#pragma once

#include "foundation/kxString.h"

class kxGuiPicture;
class kxKeyGlyphTable;
class kxButtonGlyphTable;

struct kxGuiInputGlyph {
    int key_action = 0;  // kxKeyAction
    int pad_action = 0;  // kxPadAction
};

// The sprite name, or null when the table has none for the bound key or button.
const char* kx_gui_input_glyph_name(const kxGuiInputGlyph& action, bool keyboard, const kxKeyGlyphTable* keys,
                                    const kxButtonGlyphTable* buttons);
// The picture takes the sprite when there is one; false (picture unchanged) when there is none,
// so that its owner keeps it hidden.
bool kx_gui_set_input_glyph(kxGuiPicture& picture, const kxGuiInputGlyph& action, bool keyboard,
                            const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons);

// The named sprite of the picture's container; a record that never named one leaves the picture
// without a sprite (nothing is looked up).
void kx_gui_set_named_sprite(kxGuiPicture& picture, const kxString& name);

// The actions the script windows show.
extern const kxGuiInputGlyph kx_glyph_b, kx_glyph_l, kx_glyph_menu_a, kx_glyph_menu_b, kx_glyph_menu_x,
    kx_glyph_menu_y;
