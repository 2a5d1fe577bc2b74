// Key and pad-button glyph tables filled in code for the GUI tests.
#pragma once

#include <string>

#include "engine/kxGlyphTable.h"

namespace kxtest {

// Adds the key's glyph after the table's last.
inline void add_glyph(kxKeyGlyphTable& keys, int code, const std::string& sprite) {
    kxKeyGlyph& g = keys.entries[keys.count++];
    g.code = static_cast<kxKeyCode>(code);
    g.sprite_name = sprite.c_str();
}

// Adds the pad button's glyph after the table's last.
inline void add_glyph(kxButtonGlyphTable& buttons, int number, const std::string& sprite) {
    kxButtonGlyph& g = buttons.entries[buttons.count++];
    g.code = static_cast<kxButtonNumber>(number);
    g.sprite_name = sprite.c_str();
}

}  // namespace kxtest
