/*
 * Reads an item kind from its XML element and writes or reads it in the binary cache in one fixed
 * field order. parse_type maps the stats type text to an inventory page.
 */
#include "world/kxItemData.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"

int kxItemData::parse_type(const char* text) {
    // Masking with 0xDF clears the lowercase bit of a letter, so 'f' (0x66) becomes 'F' (0x46).
    // Null or empty text gives 0 and falls through to misc.
    switch (text ? (text[0] & 0xDF) : 0) {
        case 'F': return ITEM_FOOD;
        case 'G': return ITEM_GEAR;
        case 'W': return ITEM_WEAPON;
        default: return ITEM_MISC;
    }
}

void kxItemData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    description = node.get_child("description").get_string("text");
    sprite = node.get_child("sprite").get_string("name");
    kxXmlNode price = node.get_child("price");
    if (price.is_valid()) {
        buy = price.get_int("buy");
        sell = price.get_int("sell");
    }
    kxXmlNode stats = node.get_child("stats");
    type = parse_type(stats.get_string("type"));
    script = stats.has_attribute("script") ? stats.get_int("script") : -1;
}

void kxItemData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    file.serialize_fields(buy, sell);
    file.serialize_string(description);
    file.serialize_string(sprite);
    file.serialize_fields(type, script);
}
