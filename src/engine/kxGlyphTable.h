// Glyph tables of the GUI layout: which sprite shows a key or a pad button on screen.
// Read from the children of the layout's "keyboard" and "gamepad" elements, or its binary cache.
#pragma once

#include "foundation/kxKeyNames.h"
#include "foundation/kxString.h"

class kxXmlNode;
class kxBinaryFile;

struct kxKeyGlyph {
    kxKeyCode code = KX_KEY_NONE;
    kxString sprite_name;

    // Code as a 4-byte int (0..86), then the sprite name.
    void serialize(kxBinaryFile& file);
};

struct kxButtonGlyph {
    kxButtonNumber code = KX_BUTTON_NONE;
    kxString sprite_name;

    // Number as a 4-byte int (0..16), then the sprite name.
    void serialize(kxBinaryFile& file);
};

class kxKeyGlyphTable {
public:
    static constexpr int capacity = 128;
    kxKeyGlyph entries[capacity];
    int count = 0;

    // Sprite name of the first entry with that code; null when there is none.
    const char* get_sprite_name(int code) const;
    // The node's "key" children in document order ("name" and "sprite"); the first 128 are kept.
    void read_xml(const kxXmlNode& node);
    // Count, then each entry's code and sprite name. Stored entries past the capacity are read
    // and dropped, so the rest of the file stays aligned.
    void serialize(kxBinaryFile& file);
};

class kxButtonGlyphTable {
public:
    static constexpr int capacity = 24;
    kxButtonGlyph entries[capacity];
    int count = 0;

    const char* get_sprite_name(int number) const;
    // The node's "button" children; the first 24 are kept.
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};
