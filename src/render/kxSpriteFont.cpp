/*
 * Defines sprite fonts in two stages. kxSpriteFontData holds a definition read from XML or a
 * binary file: sprite names, keys and colour records in fixed-capacity arrays. kxSpriteFont
 * resolves those names against a kxSpriteDataContainer into sprite pointers, keeps the glyphs
 * sorted by signed key and finds them by binary search. Writing a font builds a kxSpriteFontData
 * back from the resolved sprites' names, so both directions go through the definition type.
 */
#include "render/kxSpriteFont.h"

#include <cstdlib>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxSortPredicates.h"
#include "foundation/kxXmlNode.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"

// A mark's advance beyond a glyph or two is a fault in the file.
static const int max_mark_offset = 64;

namespace {

// Least bytes a stored record takes: a string's length field plus the key byte; two colours
// and an id.
const int min_mark_bytes = 4 + 1;
const int min_color_bytes = 4 + 4 + 4;

}  // namespace

// ---- records ----

void kxSpriteFontMark::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    // The key goes through a signed char local because that is the type serialize_schar works on;
    // after reading, it is copied back.
    signed char k = key;
    file.serialize_schar(k);
    key = k;
}

void kxSpriteFontColor::read_xml(const kxXmlNode& node) {
    color = node.get_color();
    background = node.get_background_color();
    id = node.get_int("id");
}

void kxSpriteFontColor::serialize(kxBinaryFile& file) {
    file.serialize_fields(color, background, id);
}

// Example: "65" and "A" both give 65, "300" gives 300 & 0xFF = 44, and null or an empty text gives
// 0.
int8_t kxSpriteFontData::parse_key(const char* text) {
    long code = 0;
    if (text && strlen(text) >= 2)
        code = strtol(text, nullptr, 10);
    else if (text)
        code = static_cast<unsigned char>(text[0]);
    // keep the low byte, read as a signed value: 200 is -56
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<unsigned long>(code) & 0xFFu));
}

void kxSpriteFontData::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    unknown_key = node.get_string("unknown_key");
    cursor = node.get_string("cursor");
    bg_ending = node.get_string("bg_ending");
    // The XML value is clamped to the range -64..64, and the clamp is reported under the label
    // "font mark_offset".
    mark_offset = static_cast<int>(kxDataReport::clamp("font mark_offset", node.get_int("mark_offset"), -max_mark_offset, max_mark_offset));
    mark_count = 0;
    // Marks past max_marks stop the walk.
    for (kxXmlNode m = node.get_child("mark"); m.is_valid() && mark_count < max_marks; m = m.get_next("mark")) {
        kxSpriteFontMark& mark = marks[mark_count++];
        mark.key = parse_key(m.get_string("key"));
        mark.sprite = m.get_string("sprite");
    }
    color_count = 0;
    // Colour records sit under a "colors" child, while marks are direct children.
    const kxXmlNode list = node.get_child("colors");
    for (kxXmlNode c = list.get_child("color"); c.is_valid() && color_count < max_colors; c = c.get_next("color"))
        colors[color_count++].read_xml(c);
}

void kxSpriteFontData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_string(unknown_key);
    file.serialize_string(cursor);
    file.serialize_string(bg_ending);
    // The same range as the XML path. Colours are stored before marks, and reading depends on that
    // order.
    file.serialize_checked(mark_offset, -max_mark_offset, max_mark_offset, "font mark_offset");
    file.serialize_list(colors, color_count, max_colors, min_color_bytes);
    file.serialize_list(marks, mark_count, max_marks, min_mark_bytes);
}

// ---- font ----

void kxSpriteFont::set_data(const kxSpriteFontData& data, kxSpriteDataContainer& container) {
    name = data.name;
    mark_offset = data.mark_offset;
    bg_ending = data.bg_ending;
    // get_sprite_data never returns null, so a missing name gives the fallback sprite and prints
    // one line.
    unknown_sprite = container.get_sprite_data(data.unknown_key.get_chars());
    cursor_sprite = container.get_sprite_data(data.cursor.get_chars());
    // Guards against a definition whose count exceeds its arrays.
    const int marks = data.mark_count < kxSpriteFontData::max_marks ? data.mark_count : kxSpriteFontData::max_marks;
    // glyph_count is not reset here, so repeated calls add to the glyphs already held, up to
    // max_glyphs.
    for (int i = 0; i < marks && glyph_count < max_glyphs; ++i) {
        const kxSpriteFontMark& mark = data.marks[i];
        Glyph& g = glyphs[glyph_count++];
        g.key = mark.key;
        g.sprite = container.get_sprite_data(mark.sprite.get_chars());
        // Example: a sprite "letter" with bg_ending "_bg" looks up "letter_bg". A missing
        // background gives the fallback and one line.
        kxString background = mark.sprite;
        background += bg_ending;
        g.background = container.get_sprite_data(background.get_chars());
    }
    // stable: of two marks with one key the earlier one is found first
    kx_sort(glyphs, glyph_count, [](const Glyph& a, const Glyph& b) { return a.key < b.key; });
    color_count = data.color_count < max_colors ? data.color_count : max_colors;
    // A negative count from the data gives no colours.
    if (color_count < 0) color_count = 0;
    for (int i = 0; i < color_count; ++i) colors[i] = data.colors[i];
}

void kxSpriteFont::load_xml(const kxXmlNode& node, kxSpriteDataContainer& container) {
    kxSpriteFontData data;
    data.load_xml(node);
    set_data(data, container);
}

void kxSpriteFont::serialize(kxBinaryFile& file, kxSpriteDataContainer& container) {
    kxSpriteFontData data;
    if (file.is_reading()) {
        // The glyphs are cleared first because set_data appends to them.
        clear_glyphs();
        data.serialize(file);
        set_data(data, container);
        return;
    }
    data.name = name;
    // The name written is the resolved sprite's name, so a key that fell back is written as
    // "engine_error_sprite".
    data.unknown_key = unknown_sprite ? unknown_sprite->get_name() : "";
    data.cursor = cursor_sprite ? cursor_sprite->get_name() : "";
    data.bg_ending = bg_ending;
    data.mark_offset = mark_offset;
    // Glyphs are walked in key order, so the marks written are sorted by key, not in their
    // original order.
    for (int i = 0; i < glyph_count && data.mark_count < kxSpriteFontData::max_marks; ++i) {
        kxSpriteFontMark& mark = data.marks[data.mark_count++];
        mark.sprite = glyphs[i].sprite ? glyphs[i].sprite->get_name() : "";
        mark.key = glyphs[i].key;
    }
    data.color_count = color_count;
    for (int i = 0; i < color_count; ++i) data.colors[i] = colors[i];
    data.serialize(file);
}

int kxSpriteFont::find(int8_t key) const {
    // Binary search over the key-sorted glyphs. Example: for keys [-56, 32, 65] and key 65, mid 1
    // holds 32, so low becomes 2, and mid 2 matches.
    int low = 0, high = glyph_count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (glyphs[mid].key < key)
            low = mid + 1;
        else if (glyphs[mid].key > key)
            high = mid - 1;
        else
            return mid;
    }
    return -1;
}

const kxSpriteData* kxSpriteFont::get_glyph(int8_t key) const {
    const int i = find(key);
    // After clear_glyphs, the unknown sprite is null, so a miss can return null.
    return i >= 0 ? glyphs[i].sprite : unknown_sprite;
}

const kxSpriteData* kxSpriteFont::get_glyph_background(int8_t key) const {
    const int i = find(key);
    return i >= 0 ? glyphs[i].background : unknown_sprite;
}

kxColor kxSpriteFont::get_color(int id) const {
    // A linear scan; the first record with that id wins.
    for (int i = 0; i < color_count; ++i)
        if (colors[i].id == id) return colors[i].color;
    return kxColor(255, 255, 255, 255);
}

kxColor kxSpriteFont::get_background_color(int id) const {
    for (int i = 0; i < color_count; ++i)
        if (colors[i].id == id) return colors[i].background;
    return kxColor(0, 0, 0, 255);
}

kxVector2 kxSpriteFont::get_space_size() const {
    // After sorting, glyphs[0] holds the smallest key. Example: a 20 x 24 frame gives (10, 24).
    if (glyph_count <= 0 || !glyphs[0].sprite) return kxVector2(0.0f, 0.0f);
    const kxVector2& frame = glyphs[0].sprite->orig_size;
    return kxVector2(round_float(frame.x * 0.5f), frame.y);
}
