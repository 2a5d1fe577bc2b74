/*
 * Loads, saves and caches an area's object kinds in four lists: statics, collectables, pickables
 * and pushables. XML reading clears the pools the kinds share, then fills the lists in that order
 * and drops records whose id is refused. XML writing orders each list by id_name only in its
 * output. The binary form stores a count and the records for each list; on reading, the count is
 * checked against the bytes left, and records past a list's size are read and thrown away. A
 * lookup by id falls back to the list's first kind.
 */
#include "world/kxWorldAreaObjects.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

// ---- kinds ----

void kxCollectableData::load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools) {
    kxStaticObjectData::load_xml(node, pools);
    kxXmlNode s = node.get_child("stats");
    // With no "stats" child, the kind gets an empty collect sound and data id 0.
    collect_sound = s.is_valid() ? s.get_string("collect_sound") : "";
    data_id = s.is_valid() ? s.get_int("data_id") : 0;
}
void kxCollectableData::save_xml(const kxXmlNode& node) const {
    kxStaticObjectData::save_xml(node);
    kxXmlNode s = node.add_child("stats");
    s.set_int("data_id", data_id);
    s.set_string("collect_sound", collect_sound.c_str());
}
bool kxCollectableData::serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools) {
    // The base fields come first in the stream. A base failure returns before the sound and data
    // id are touched, so both directions keep the same order.
    if (!kxStaticObjectData::serialize(file, pools)) return false;
    file.serialize_string(collect_sound);
    file.serialize_int(data_id);
    return !file.has_error();
}

void kxPickableData::load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools) {
    kxStaticObjectData::load_xml(node, pools);
    kxXmlNode s = node.get_child("stats");
    // Each value falls back to zero on its own when "stats" is missing.
    density = s.is_valid() ? s.get_fixed("density") : kxFixed::zero;
    friction = s.is_valid() ? s.get_fixed("friction") : kxFixed::zero;
    mass = s.is_valid() ? s.get_fixed("mass") : kxFixed::zero;
}
void kxPickableData::save_xml(const kxXmlNode& node) const {
    kxStaticObjectData::save_xml(node);
    kxXmlNode s = node.add_child("stats");
    s.set_fixed("density", density);
    s.set_fixed("friction", friction);
    s.set_fixed("mass", mass);
}
bool kxPickableData::serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools) {
    if (!kxStaticObjectData::serialize(file, pools)) return false;
    // The stream order is mass, friction, density, which is not the order save_xml writes them.
    // Reader and writer must share this call.
    file.serialize_fields(mass, friction, density);
    return !file.has_error();
}

void kxPushableData::load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools) {
    kxStaticObjectData::load_xml(node, pools);
    kxXmlNode s = node.get_child("stats");
    density = s.is_valid() ? s.get_fixed("density") : kxFixed::zero;
    mass = s.is_valid() ? s.get_fixed("mass") : kxFixed::zero;
}
void kxPushableData::save_xml(const kxXmlNode& node) const {
    kxStaticObjectData::save_xml(node);
    kxXmlNode s = node.add_child("stats");
    s.set_fixed("density", density);
    s.set_fixed("mass", mass);
}
bool kxPushableData::serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools) {
    if (!kxStaticObjectData::serialize(file, pools)) return false;
    file.serialize_fields(mass, density);
    return !file.has_error();
}

// ---- store ----

template <class T, int N>
static void read_list(const kxXmlNode& root, const char* name, kxLazyArray<T, N>& list, int capacity, int& count,
                      kxStaticObjectDataPools& pools, const char* path) {
    count = 0;
    for (kxXmlNode n = root.get_child(name); n.is_valid(); n = n.get_next(name)) {
        if (!kx_list_has_room(count, capacity, "kxWorldAreaObjects", name, path)) break;
        // Resetting the slot keeps fields of a record refused earlier in this slot from leaking
        // into the new one.
        list[count] = T();
        list[count].load_xml(n, pools);
        // A refused record is not counted, so the next element overwrites its slot. For example,
        // elements with ids 5, a refused id, and 7 end as slots 0 and 1 holding 5 and 7.
        if (kx_record_id_usable(list[count].id_name.id, "kxWorldAreaObjects", name, path)) ++count;
    }
}

bool kxWorldAreaObjects::load_xml(const char* path) {
    return kx_read_xml_root(path, [&](const kxXmlNode& root) { read_xml(root, path); });
}

void kxWorldAreaObjects::read_xml(const kxXmlNode& root, const char* path) {
    // The pools are shared by all four lists, so they are emptied once before any list reads into
    // them.
    pools.clear();
    read_list(root, "static", statics, static_capacity, static_count, pools, path);
    read_list(root, "collectable", collectables, collectable_capacity, collectable_count, pools, path);
    read_list(root, "pickable", pickables, pickable_capacity, pickable_count, pools, path);
    read_list(root, "pushable", pushables, pushable_capacity, pushable_count, pools, path);
}

template <class T, int N>
static void write_list(const kxXmlNode& root, const char* name, const kxLazyArray<T, N>& list, int count) {
    std::vector<const T*> sorted;
    sorted.reserve(count);
    for (int i = 0; i < count; ++i) sorted.push_back(&list[i]);
    // Sorting pointers leaves the stored order unchanged. stable_sort keeps equal id_names in
    // their stored order, so repeated saves give the same text.
    std::stable_sort(sorted.begin(), sorted.end(), [](const T* a, const T* b) { return a->id_name < b->id_name; });
    for (const T* r : sorted) r->save_xml(root.add_child(name));
}

static void build_area_objects_xml(const kxWorldAreaObjects& area, kxXmlDocument& doc) {
    kxXmlNode root = doc.create("area_objects");
    write_list(root, "static", area.statics, area.static_count);
    write_list(root, "collectable", area.collectables, area.collectable_count);
    write_list(root, "pickable", area.pickables, area.pickable_count);
    write_list(root, "pushable", area.pushables, area.pushable_count);
}

bool kxWorldAreaObjects::save_xml(const char* path) const {
    kxXmlDocument doc;
    build_area_objects_xml(*this, doc);
    return doc.write_file(path);
}

void kxWorldAreaObjects::print_xml(std::string& out) const {
    kxXmlDocument doc;
    build_area_objects_xml(*this, doc);
    doc.print_text(out);
}

// Records past the capacity are read into a scratch record so the stream stays in step.
template <class T, int N>
static bool serialize_list(kxBinaryFile& file, kxLazyArray<T, N>& list, int& count, kxStaticObjectDataPools& pools) {
    // When writing, n carries the count. When reading, serialize_int replaces it with the stored
    // count.
    int n = count;
    file.serialize_int(n);
    if (file.is_writing()) {
        for (int i = 0; i < count; ++i) list[i].serialize(file, pools);
        return !file.has_error();
    }
    // a kind takes at least 40 bytes (id, name, activation, cube, five counts, sound)
    if (!file.is_reading() || n < 0 || static_cast<unsigned long long>(n) * 40u > file.get_bytes_left()) return false;
    count = 0;
    T scratch;
    for (int i = 0; i < n; ++i) {
        // Once N records are stored, the rest are read into scratch and dropped. For example, with
        // N = 2 and n = 3, the third record is consumed and count ends at 2.
        T& r = count < N ? list[count] : scratch;
        r = T();
        if (!r.serialize(file, pools)) return false;
        if (&r != &scratch) ++count;
    }
    return true;
}

bool kxWorldAreaObjects::serialize(kxBinaryFile& file) {
    // Only a read empties the pools; a write leaves them as they are.
    if (file.is_reading()) pools.clear();
    // The && stops at the first list that fails. Lists after it keep their earlier contents and
    // counts, and so does a list whose count check failed.
    const bool ok = serialize_list(file, statics, static_count, pools) &&
                    serialize_list(file, collectables, collectable_count, pools) &&
                    serialize_list(file, pickables, pickable_count, pools) &&
                    serialize_list(file, pushables, pushable_count, pools);
    // a cut file has said so itself
    if (!ok && !file.has_error())
        kxDataReport::print("ERROR kxWorldAreaObjects: broken object kinds in the area cache %s\n",
                            file.get_path());
    return ok;
}

template <class T, int N>
static const T* find_kind(const kxLazyArray<T, N>& list, int count, int id) {
    // Null comes only from an empty list; an unknown id returns the first record. For example,
    // with ids 3 and 8, asking for 5 gives the kind with id 3.
    if (count == 0) return nullptr;
    for (int i = 0; i < count; ++i)
        if (list[i].id_name.id == id) return &list[i];
    return &list[0];
}

// Each getter carries find_kind's fallback, so a missing id still yields a kind whenever the list
// holds one.
const kxStaticObjectData* kxWorldAreaObjects::get_static(int id) const { return find_kind(statics, static_count, id); }
const kxCollectableData* kxWorldAreaObjects::get_collectable(int id) const {
    return find_kind(collectables, collectable_count, id);
}
const kxPickableData* kxWorldAreaObjects::get_pickable(int id) const { return find_kind(pickables, pickable_count, id); }
const kxPushableData* kxWorldAreaObjects::get_pushable(int id) const { return find_kind(pushables, pushable_count, id); }
