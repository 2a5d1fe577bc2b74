// The glyph of a bound key or pad button, as the windows that ask for a key show it: the key
// bound to the action when the input was filled from the keyboard, else the pad button bound to
// it (bindings of the configuration, or the defaults without one).
#pragma once

#include "foundation/kxMessageLimit.h"
#include "foundation/kxString.h"

class kxButtonGlyphTable;
class kxGuiPicture;
class kxInputState;
class kxKeyGlyphTable;

// The table's sprite name; null when the table (or the input) is missing or has no entry.
const char* kx_gui_glyph_name(const kxInputState* input, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons,
                              int key_action, int pad_action);

// What one glyph picture shows. Its window asks every update; the sprite is looked up only
// when the name changes, and a name the atlas lacks is named at most once a second (the input
// may flip between keyboard and pad from one frame to the next).
class kxGuiKeyGlyph {
public:
    // The picture shows the sprite; a null or empty name hides it, so a missing glyph leaves
    // no stale key.
    void show(kxGuiPicture& picture, const char* name);
    // The picture takes the named sprite of its container (which it must have), looked up when
    // the name differs from the last one; nothing else of it changes. True when its sprite did.
    bool take(kxGuiPicture& picture, const char* name);
    // The picture was given another sprite: the next show or take looks its name up again.
    void forget() { shown = ""; }

private:
    kxString shown;  // the name looked up last; "" for none
    kxMessageLimit missing;
};
