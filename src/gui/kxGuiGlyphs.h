// The glyph of a bound key or pad button, as the windows that ask for a key show it: the key
// bound to the action when the input was filled from the keyboard, else the pad button bound to
// it (bindings of the configuration, or the defaults without one).
#pragma once

class kxButtonGlyphTable;
class kxGuiPicture;
class kxInputState;
class kxKeyGlyphTable;

// The table's sprite name; null when the table (or the input) is missing or has no entry.
const char* kx_gui_glyph_name(const kxInputState* input, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
                              int key_action, int pad_action);
// The picture shows the sprite; a null name hides it, so a missing glyph leaves no stale key.
void kx_gui_show_glyph(kxGuiPicture& picture, const char* name);
