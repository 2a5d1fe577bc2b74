/*
 * Fills a fixed array of minigame entries from XML or a binary file and finds entries by id with a
 * linear scan over the first count entries.
 */
#include "world/kxMinigameList.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"

void kxMinigameEntry::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    id = node.get_int("id");
    path = node.get_string("path");
}

void kxMinigameEntry::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_string(path);
    // The stored order is name, path, id, which differs from the field order, so the binary layout
    // depends on this sequence.
    file.serialize_int(id);
}

void kxMinigameList::load_xml(const kxXmlNode& node) {
    // Count is reset first, so a second load replaces the list instead of appending to it.
    count = 0;
    for (kxXmlNode m = node.get_child("minigame"); m.is_valid() && count < max_entries; m = m.get_next("minigame"))
        entries[count++].load_xml(m);
}

void kxMinigameList::serialize(kxBinaryFile& file) { file.serialize_list(entries, count, max_entries, min_entry_bytes); }

bool kxMinigameList::has_minigame(int id) const {
    for (int i = 0; i < count; ++i)
        if (entries[i].id == id) return true;
    return false;
}

const kxMinigameEntry& kxMinigameList::get_minigame(int id) const {
    for (int i = 0; i < count; ++i)
        if (entries[i].id == id) return entries[i];
    return entries[0];
}
