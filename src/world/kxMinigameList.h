// The minigames of the world database: up to 16 entries, each a name, the minigame file's path
// relative to the data root and an id. The database reads it from world.xml's "minigames" element
// and stores it in its cache.
#pragma once

#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxMinigameEntry {
public:
    kxString name;
    int id = 0;
    kxString path;

    // Attributes name, id and path.
    void load_xml(const kxXmlNode& node);
    // name, path, id
    void serialize(kxBinaryFile& file);
};

class kxMinigameList {
public:
    static const int max_entries = 16;
    // Bytes one stored entry takes at least: two string lengths and the id.
    static const int min_entry_bytes = 12;

    kxMinigameEntry entries[max_entries];
    int count = 0;

    // The "minigame" children of the "minigames" element, in order; past 16 they are skipped.
    void load_xml(const kxXmlNode& node);
    // count, then the entries; stored entries past 16 are read and dropped.
    void serialize(kxBinaryFile& file);
    // The first entry with that id, else the first entry (an empty one when the list is empty).
    const kxMinigameEntry& get_minigame(int id) const;
    bool has_minigame(int id) const;
};
