/*
 * Loads the relationship table from the XML record and moves it to and from a binary file, then
 * looks up starting values by name. load_xml fills the fixed array with npc children in document
 * order and stops at max_entries. serialize writes the four limits, then the entries through
 * serialize_list with max_entries and min_stored_entry.
 */
#include "game/kxRelationshipData.h"

#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"

void kxRelationshipEntry::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    init_value = node.get_int("init_value");
    // Only exactly "b" gives 1; any other text gives 0.
    type = strcmp(node.get_string("type"), "b") == 0 ? 1 : 0;
    // A missing init_visible attribute means visible.
    init_visible = node.has_attribute("init_visible") ? node.get_bool("init_visible") : true;
    special = node.get_bool("special");
}

void kxRelationshipEntry::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_fields(init_value, init_visible, type, special);
}

void kxRelationshipData::load_xml(const kxXmlNode& root) {
    kxXmlNode stats = root.get_child("stats");
    min_value = stats.get_int("min_value");
    max_value = stats.get_int("max_value");
    kxXmlNode limits = root.get_child("smiley_limits");
    bad_limit = limits.get_int("bad");
    good_limit = limits.get_int("good");
    entry_count = 0;
    // npc elements past the 32nd are passed over.
    for (kxXmlNode n = root.get_child("npcs").get_child("npc"); n.is_valid() && entry_count < max_entries; n = n.get_next("npc")) {
        entries[entry_count] = kxRelationshipEntry();
        entries[entry_count++].load_xml(n);
    }
}

void kxRelationshipData::serialize(kxBinaryFile& file) {
    file.serialize_fields(min_value, max_value, bad_limit, good_limit);
    file.serialize_list(entries, entry_count, max_entries, min_stored_entry);
}

int kxRelationshipData::get_init_value(const char* name) const {
    if (!name) return 0;
    for (int i = 0; i < entry_count; ++i)
        if (entries[i].name == name) return entries[i].init_value;
    return 0;
}
