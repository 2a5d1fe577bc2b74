// Sprite fonts: every character is a sprite of an atlas, found by its character code.
// kxSpriteFontData is the definition (GUI layout XML or a binary cache); kxSpriteFont the
// run-time font built from it and a sprite data container, holding pointers sorted by key.
// Keys are signed 8-bit character codes and sort as signed values.
#pragma once

#include <cstdint>

#include "foundation/kxColor.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"

class kxBinaryFile;
class kxSpriteData;
class kxSpriteDataContainer;
class kxXmlNode;

class kxSpriteFontMark {
public:
    kxString sprite;
    int8_t key = 0;

    void serialize(kxBinaryFile& file);
};

class kxSpriteFontColor {
public:
    kxColor color;
    kxColor background;
    int id = 0;

    // r, g, b, a; br, bg, bb, ba (each 255 when absent); id (0 when absent).
    void read_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSpriteFontData {
public:
    static const int max_marks = 128;
    static const int max_colors = 32;

    kxString name;
    kxString bg_ending;    // mark sprite name + this = its background sprite's name
    kxString unknown_key;  // sprite for characters without a mark
    kxString cursor;
    int mark_offset = 0;   // pen advance after a mark, before the text scale
    kxSpriteFontMark marks[max_marks];
    int mark_count = 0;
    kxSpriteFontColor colors[max_colors];
    int color_count = 0;

    // A key text of two or more characters is a number, else the code of its one character.
    // Marks past 128 and colours past 32 are dropped.
    void load_xml(const kxXmlNode& node);
    // Stored counts above the capacities keep the first ones; the rest are read and dropped.
    void serialize(kxBinaryFile& file);
    // The key a mark's "key" text stands for.
    static int8_t parse_key(const char* text);
};

class kxSpriteFont {
public:
    static const int max_glyphs = 128;
    static const int max_colors = 32;

    struct Glyph {
        const kxSpriteData* sprite;
        const kxSpriteData* background;
        int8_t key;
    };

    // Appends a glyph per mark (up to 128 in all: glyphs accumulate until clear_glyphs), sorts
    // them by key and replaces the colours. Pointers point into the container (or at the
    // shared fallback), which must outlive the font's use.
    void set_data(const kxSpriteFontData& data, kxSpriteDataContainer& container);
    void load_xml(const kxXmlNode& node, kxSpriteDataContainer& container);
    // Reading builds the font afresh; writing stores the definition the font was built from.
    void serialize(kxBinaryFile& file, kxSpriteDataContainer& container);
    // No glyphs and no unknown-key sprite.
    void clear_glyphs() {
        glyph_count = 0;
        unknown_sprite = nullptr;
    }

    // The glyph's sprite, or the unknown-key sprite.
    const kxSpriteData* get_glyph(int8_t key) const;
    const kxSpriteData* get_glyph_background(int8_t key) const;
    bool has_glyph(int8_t key) const { return find(key) >= 0; }
    const kxSpriteData* get_cursor() const { return cursor_sprite; }
    // White / black when no colour record has that id.
    kxColor get_color(int id) const;
    kxColor get_background_color(int id) const;
    // Half the untrimmed width of the smallest key's sprite, rounded, and its untrimmed height;
    // (0, 0) without glyphs.
    kxVector2 get_space_size() const;

    const kxString& get_name() const { return name; }
    int get_mark_offset() const { return mark_offset; }
    const kxString& get_bg_ending() const { return bg_ending; }
    int get_glyph_count() const { return glyph_count; }
    const Glyph& get_glyph_at(int i) const { return glyphs[i]; }
    int get_color_count() const { return color_count; }
    const kxSpriteData* get_unknown_sprite() const { return unknown_sprite; }

private:
    // Index of a glyph with that key, -1 when none.
    int find(int8_t key) const;

    kxString name;
    int mark_offset = 0;
    kxSpriteFontColor colors[max_colors];
    int color_count = 0;
    Glyph glyphs[max_glyphs] = {};
    int glyph_count = 0;
    const kxSpriteData* unknown_sprite = nullptr;
    const kxSpriteData* cursor_sprite = nullptr;
    kxString bg_ending;
};
