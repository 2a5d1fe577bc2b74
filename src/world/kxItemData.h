// An item kind: what the hero can own, buy and sell.
#pragma once

#include "foundation/kxIdName.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

// The inventory page of an item.
enum kxItemType { ITEM_FOOD = 0, ITEM_GEAR = 1, ITEM_WEAPON = 2, ITEM_MISC = 3 };

class kxItemData {
public:
    kxIdName id_name;
    kxString description;
    kxString sprite;
    int type = ITEM_MISC;
    int script = -1;  // script id, -1 none
    int buy = 0;
    int sell = 0;

    int get_id() const { return id_name.id; }
    const kxString& get_name() const { return id_name.name; }

    // One "item" element; without "price" the prices stay as they were.
    void load_xml(const kxXmlNode& node);
    // id, name, buy, sell, description, sprite, type, script
    void serialize(kxBinaryFile& file);

    // F food, G gear, W weapons (either case), anything else misc.
    static int parse_type(const char* text);
};
