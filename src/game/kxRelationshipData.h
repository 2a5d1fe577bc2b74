// Which characters have a relationship value with the hero, where each value starts, the range
// the relationship window shows and the two smiley limits. One record for the whole game,
// held by the world database.
#pragma once

#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxRelationshipEntry {
public:
    kxString name;
    int init_value = 0;
    bool init_visible = true;
    int type = 0;  // 1: row background b, else a
    bool special = false;

    void load_xml(const kxXmlNode& node);
    // name, init value, init visible (1 byte), type, special (1 byte)
    void serialize(kxBinaryFile& file);
};

class kxRelationshipData {
public:
    static const int max_entries = 32;
    static const int min_stored_entry = 14;

    int min_value = -100;
    int max_value = 100;
    int bad_limit = 0;
    int good_limit = 0;
    kxRelationshipEntry entries[max_entries];
    int entry_count = 0;

    // The file's root element: stats, smiley_limits, npcs.
    void load_xml(const kxXmlNode& root);
    // Reading keeps the first 32 entries and passes over the rest.
    void serialize(kxBinaryFile& file);
    // The first entry of that name; 0 when there is none.
    int get_init_value(const char* name) const;
};
