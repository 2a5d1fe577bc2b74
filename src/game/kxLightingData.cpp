#include "game/kxLightingData.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxIdName.h"
#include "foundation/kxXmlNode.h"

void kxLightingEntry::set_defaults() {
    ambient = kxColor(128, 128, 128, 255);
    sun = kxColor(127, 127, 127, 255);
    shadow = kxColor(0, 0, 0, 40);
}

void kxLightingEntry::load_xml(const kxXmlNode& node) {
    time = 0;
    node.read_int("time", time);
    const char* names[3] = {"ambient_color", "sun_color", "shadow_color"};
    kxColor* colors[3] = {&ambient, &sun, &shadow};
    for (int i = 0; i < 3; ++i) {
        const kxXmlNode c = node.get_child(names[i]);
        if (c.is_valid()) {
            *colors[i] = c.get_color();
        } else {
            kxDataReport::print("Error: lighting entry without %s\n", names[i]);
        }
    }
}

void kxLightingEntry::serialize(kxBinaryFile& file) {
    file.serialize_fields(sun, ambient, shadow, time);
}

void kxLightingPack::load_xml(const kxXmlNode& node) {
    kxIdName head;
    head.load_xml(node);
    id = head.id;
    name = head.name;
    entry_count = 0;
    for (kxXmlNode e = node.get_child("lighting"); e.is_valid() && entry_count < MAX_ENTRIES; e = e.get_next("lighting")) {
        kxLightingEntry& entry = entries[entry_count++];
        entry.set_defaults();
        entry.load_xml(e);
    }
}

void kxLightingPack::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_string(name);
    int count = entry_count;
    file.serialize_int(count);
    if (file.is_reading()) {
        entry_count = 0;
        for (int i = 0; i < count && !file.has_error(); ++i) {
            kxLightingEntry entry;
            entry.serialize(file);
            if (entry_count < MAX_ENTRIES) entries[entry_count++] = entry;
        }
    } else {
        for (int i = 0; i < count; ++i) entries[i].serialize(file);
    }
}

const kxLightingEntry* kxLightingPack::get_entry(int time) const {
    for (int i = 0; i < entry_count; ++i)
        if (entries[i].time == time) return &entries[i];
    return nullptr;
}

void kxRoomLight::load_xml(const kxXmlNode& node) {
    kxIdName head;
    head.load_xml(node);
    id = head.id;
    name = head.name;
    entry.set_defaults();
    entry.load_xml(node);
}

void kxRoomLight::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_string(name);
    entry.serialize(file);
}
