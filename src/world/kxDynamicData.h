// Dynamic sprite sets: atlases loaded only while a window shows them (dialogue portraits).
// The database keeps their records; the index of a record names its cache file.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxIdName.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxDynamicData {
public:
    kxIdName id_name;
    kxString texture;  // image file, in folder
    kxString sprite;   // atlas XML, in folder
    int index = 0;     // place in the list
    kxString folder;   // under the data root

    // "id", "name"; child "graphics": "texture", "sprite". The list sets index and folder.
    void load_xml(const kxXmlNode& node);
    // id, name, texture, sprite, folder, index
    void serialize(kxBinaryFile& file);
};

class kxDynamicList {
public:
    // The world's dynamic sets, over every file.
    static const int capacity = 512;

    // One record per child node of a dynamics file's root, whatever its name; indices count
    // on over every file loaded. The first node past the capacity gets one line naming path,
    // and the rest are not read; a record whose id is below 0 is left out with one line.
    void load_xml(const kxXmlNode& root, const char* folder, const char* path = nullptr);
    // The count, then each record; reading empties the list first and keeps the first 512
    // (the rest are read over, with one line).
    void serialize(kxBinaryFile& file);
    bool is_full() const { return list.get_count() >= capacity; }
    void clear() { list.clear(); }

    // Writes Bin/dynamic<index>.bin under the data root for every record: the atlas, then the
    // image (kxDynamicSlot.cpp). False when any cache could not be written.
    bool build_caches();

    kxDynamicData* find(int id);
    kxDynamicData* find_by_name(const char* name);
    int get_count() const { return list.get_count(); }
    kxDynamicData& operator[](int i) { return list[i]; }
    const kxDynamicData& operator[](int i) const { return list[i]; }

private:
    kxDataListDynamic<kxDynamicData, 256> list;
};
