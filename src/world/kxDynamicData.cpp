/*
 * Loads the records of dynamic sprite sets from XML and moves the whole list to and from a binary
 * file. load_xml appends one record per child node across every file loaded, and gives each record
 * its position in the list as index along with the file's folder. That index later names the
 * record's cache file. serialize writes the list, or reads it back up to the capacity. find and
 * find_by_name search the list in order and return the first match.
 */
#include "world/kxDynamicData.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

void kxDynamicData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    kxXmlNode graphics = node.get_child("graphics");
    texture = graphics.get_string("texture");
    sprite = graphics.get_string("sprite");
}

void kxDynamicData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    file.serialize_string(texture);
    file.serialize_string(sprite);
    file.serialize_string(folder);
    file.serialize_int(index);
}

void kxDynamicList::load_xml(const kxXmlNode& root, const char* folder, const char* path) {
    for (kxXmlNode node = root.get_child(); node.is_valid(); node = node.get_next()) {
        if (!kx_list_has_room(list.get_count(), capacity, "kxDynamicList", "dynamic set", path)) break;
        // The index is taken before the record is allocated, so it is the record's own position. A
        // rejected record is cut off with set_count(index), and the next node reuses that index,
        // so indices stay gapless.
        const int index = list.get_count();
        kxDynamicData* data = list.alloc();
        *data = kxDynamicData();
        data->load_xml(node);
        if (!kx_record_id_usable(data->id_name.id, "kxDynamicList", "dynamic set", path)) {
            list.set_count(index);
            continue;
        }
        data->index = index;
        // A null folder is stored as an empty string.
        data->folder = folder ? folder : "";
    }
}

// id, name, texture, sprite, folder, index
static const int min_stored_dynamic = 24;

void kxDynamicList::serialize(kxBinaryFile& file) {
    if (!file.is_reading()) {
        file.serialize_list(list, min_stored_dynamic);
        return;
    }
    list.clear();
    int n = 0;
    // When the count cannot be read, the list stays empty.
    if (!file.serialize_count(n, min_stored_dynamic)) return;
    kxDynamicData scratch;
    for (int i = 0; i < n && file.is_reading(); ++i) {
        // Records past the capacity are still read into scratch, so the file keeps its place for
        // whatever follows. For example, with n = 600, 512 are kept and 88 are read over.
        if (i >= capacity) {
            scratch.serialize(file);
            continue;
        }
        kxDynamicData* data = list.alloc();
        data->serialize(file);
        // A record the file stops inside is dropped again.
        if (!file.is_reading()) list.set_count(list.get_count() - 1);
    }
    // only a line: the sets past the capacity are dropped whether the file reaches them or not
    if (file.is_reading() && n > capacity)
        kxDataReport::print("ERROR kxDynamicList: %s holds %d dynamic sets, the first %d are kept\n", file.get_path(),
                            n, capacity);
}

kxDynamicData* kxDynamicList::find(int id) {
    for (kxDynamicData& d : list)
        if (d.id_name.id == id) return &d;
    return nullptr;
}

kxDynamicData* kxDynamicList::find_by_name(const char* name) {
    for (kxDynamicData& d : list)
        if (name && d.id_name.name == name) return &d;
    return nullptr;
}
