/*
 * Fills and queries the two glyph tables. read_xml rebuilds a table from layout elements,
 * serialize moves it through the binary cache, and lookups scan the entries for the first matching
 * code. Both tables store each entry as a 4-byte code followed by a sprite name.
 */
#include "engine/kxGlyphTable.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"

namespace {

// A stored entry: its code (4 bytes) and at least the 4-byte length of its sprite name.
const int k_min_entry_size = 8;

// With duplicate codes the earliest entry wins; the pointer stays valid while that entry's string
// is unchanged.
template <class Entry>
const char* find_sprite(const Entry* entries, int count, int code) {
    for (int i = 0; i < count; ++i) {
        if (entries[i].code == code) return entries[i].sprite_name.c_str();
    }
    return nullptr;
}

}  // namespace

void kxKeyGlyph::serialize(kxBinaryFile& file) {
    file.serialize_enum(code, KX_KEY_NONE + 1);
    file.serialize_string(sprite_name);
}

void kxButtonGlyph::serialize(kxBinaryFile& file) {
    file.serialize_enum(code, KX_BUTTON_NONE + 1);
    file.serialize_string(sprite_name);
}

const char* kxKeyGlyphTable::get_sprite_name(int code) const { return find_sprite(entries, count, code); }

const char* kxButtonGlyphTable::get_sprite_name(int number) const { return find_sprite(entries, count, number); }

void kxKeyGlyphTable::read_xml(const kxXmlNode& node) {
    // The count is reset first, so a second read replaces rather than appends; old entries past
    // the new count stay in the array but lookups stop at count.
    count = 0;
    for (kxXmlNode child = node.get_child("key"); child.is_valid(); child = child.get_next("key")) {
        if (count == capacity) break;  // the rest are skipped
        kxKeyGlyph& entry = entries[count++];
        entry.sprite_name = child.get_string("sprite");
        entry.code = kxKeyNames::get_key_code(child.get_string("name"));  // unknown names still count
    }
}

void kxButtonGlyphTable::read_xml(const kxXmlNode& node) {
    // The count is reset first, so a second read replaces rather than appends; old entries past
    // the new count stay in the array but lookups stop at count.
    count = 0;
    for (kxXmlNode child = node.get_child("button"); child.is_valid(); child = child.get_next("button")) {
        if (count == capacity) break;  // the rest are skipped
        kxButtonGlyph& entry = entries[count++];
        entry.sprite_name = child.get_string("sprite");
        entry.code = kxKeyNames::get_button_number(child.get_string("name"));
    }
}

void kxKeyGlyphTable::serialize(kxBinaryFile& file) {
    file.serialize_list(entries, count, capacity, k_min_entry_size);
}

void kxButtonGlyphTable::serialize(kxBinaryFile& file) {
    file.serialize_list(entries, count, capacity, k_min_entry_size);
}
