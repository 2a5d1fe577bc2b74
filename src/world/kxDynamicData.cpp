#include "world/kxDynamicData.h"

#include "foundation/kxBinaryFile.h"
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

void kxDynamicList::load_xml(const kxXmlNode& root, const char* folder) {
    for (kxXmlNode node = root.get_child(); node.is_valid(); node = node.get_next()) {
        const int index = list.get_count();
        kxDynamicData* data = list.alloc();
        *data = kxDynamicData();
        data->load_xml(node);
        data->index = index;
        data->folder = folder ? folder : "";
    }
}

// id, name, texture, sprite, folder, index
static const int min_stored_dynamic = 24;

void kxDynamicList::serialize(kxBinaryFile& file) { file.serialize_list(list, min_stored_dynamic); }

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
