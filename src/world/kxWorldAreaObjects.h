// An area's catalogue of object kinds: statics, collectables, pickables and pushables, read
// from the area objects file or the area cache, with the pools their shared records live in.
#pragma once

#include <string>

#include "foundation/kxLazyArray.h"
#include "world/kxStaticObjectData.h"

class kxCollectableData : public kxStaticObjectData {
public:
    kxString collect_sound;
    int data_id = 0;

    void load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools);
    void save_xml(const kxXmlNode& node) const;
    bool serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools);
};

class kxPickableData : public kxStaticObjectData {
public:
    kxFixed density, friction, mass;

    void load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools);
    void save_xml(const kxXmlNode& node) const;
    // mass, friction, density: the reverse of the XML
    bool serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools);
};

class kxPushableData : public kxStaticObjectData {
public:
    kxFixed density, mass;

    void load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools);
    void save_xml(const kxXmlNode& node) const;
    // mass, density
    bool serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools);
};

class kxWorldAreaObjects {
public:
    static constexpr int static_capacity = 512;
    static constexpr int collectable_capacity = 64;
    static constexpr int pickable_capacity = 64;
    static constexpr int pushable_capacity = 32;

    // Records are built as the lists reach them: an area takes memory by the kinds it has held.
    kxLazyArray<kxStaticObjectData, static_capacity> statics;
    int static_count = 0;
    kxLazyArray<kxCollectableData, collectable_capacity> collectables;
    int collectable_count = 0;
    kxLazyArray<kxPickableData, pickable_capacity> pickables;
    int pickable_count = 0;
    kxLazyArray<kxPushableData, pushable_capacity> pushables;
    int pushable_count = 0;
    kxStaticObjectDataPools pools;

    // The file is read before anything is emptied: when it cannot be read, or has no root
    // element, nothing changes. A record whose id is below 0 is left out with one line.
    bool load_xml(const char* path);
    // The same on the file's root element already parsed; a full list ends its reading with
    // one line naming path.
    void read_xml(const kxXmlNode& root, const char* path);
    // Every held record, each kind sorted by id.
    bool save_xml(const char* path) const;
    // The text save_xml writes.
    void print_xml(std::string& out) const;
    // Empties the four lists.
    void clear() {
        static_count = collectable_count = pickable_count = pushable_count = 0;
        pools.clear();
    }
    // Records in all four lists.
    int get_record_count() const { return static_count + collectable_count + pickable_count + pushable_count; }
    // False (and one line) when the section is cut short or a count is impossible.
    bool serialize(kxBinaryFile& file);

    // The first record with that id; else the list's first record; null for an empty list.
    const kxStaticObjectData* get_static(int id) const;
    const kxCollectableData* get_collectable(int id) const;
    const kxPickableData* get_pickable(int id) const;
    const kxPushableData* get_pushable(int id) const;
};
