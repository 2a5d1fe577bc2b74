// What the script windows share: input glyphs (the sprite of the key or pad button bound to an
// action), named sprites, the text reveal step and the mapping of pointer and world points to
// the screen.
#pragma once

#include "foundation/kxRect.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"

class kxGuiKeyGlyph;
class kxGuiPicture;
class kxInputState;
class kxKeyGlyphTable;
class kxButtonGlyphTable;

struct kxGuiInputGlyph {
    int key_action = 0;  // kxKeyAction
    int pad_action = 0;  // kxPadAction
};

// The picture takes the sprite of the key or button bound to the action (kx_gui_glyph_name)
// when there is one, looked up through its glyph only when the name changes; false (picture
// unchanged) when there is none or no input, so that its owner keeps it hidden.
bool kx_gui_set_input_glyph(kxGuiPicture& picture, kxGuiKeyGlyph& glyph, const kxGuiInputGlyph& action,
                            const kxInputState* input, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons);

// The named sprite of the picture's container; a record that never named one leaves the picture
// without a sprite (nothing is looked up).
void kx_gui_set_named_sprite(kxGuiPicture& picture, const kxString& name);

// The actions the script windows show.
extern const kxGuiInputGlyph kx_glyph_b, kx_glyph_l, kx_glyph_menu_a, kx_glyph_menu_b, kx_glyph_menu_x,
    kx_glyph_menu_y;

// One frame of the typewriter reveal: a timer of 0 first resets shown; the timer counts to the
// period and restarts at 1, so one glyph every second frame with a period of 3, the first on the
// third frame. True when shown grew.
bool kx_gui_reveal_step(int& timer, int& shown, int period);

// The input's mouse position (fractions of the screen) in GUI pixels.
kxVector2 kx_gui_pointer(const kxInputState& input, const kxVector2& screen);

// A world point's place on the screen when the screen shows the view rectangle, in the
// coordinates of a root of the screen's size (origin at its centre); 0 on an axis the view
// does not span.
kxVector2 kx_gui_view_to_root(const kxRect& view, const kxVector2& point, const kxVector2& screen);
