#include "game/kxLightingData.h"

#include <climits>
#include <cstdio>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxNumberText.h"
#include "foundation/kxXmlNode.h"

void kxLightingEntry::set_defaults() {
    ambient = kxColor(128, 128, 128, 255);
    sun = kxColor(127, 127, 127, 255);
    shadow = kxColor(0, 0, 0, 40);
}

bool kxLightingEntry::load_xml(const kxXmlNode& node, const kxDataRange& numbers) {
    if (!numbers.read_int(node, "time", time, 0, kxLightingPack::MAX_ENTRIES - 1, 0)) return false;
    // a channel is a byte whatever the record does with a bad key
    const kxDataRange channels(numbers.get_name(), kxDataRange::Mend::nearest_bound);
    const char* names[3] = {"ambient_color", "sun_color", "shadow_color"};
    kxColor* colors[3] = {&ambient, &sun, &shadow};
    for (int i = 0; i < 3; ++i) {
        const kxXmlNode c = node.get_child(names[i]);
        if (c.is_valid()) {
            channels.part(names[i]).read_color(c, *colors[i]);
        } else {
            kxDataReport::print("Error: lighting entry without %s\n", names[i]);
        }
    }
    return true;
}

void kxLightingEntry::serialize(kxBinaryFile& file) {
    file.serialize_fields(sun, ambient, shadow, time);
}

namespace {
// How a record's lines name it: "<kind> <id>" when its id is written as a usable number,
// otherwise "<kind> #<place>", its place among the elements of its kind, which the designer can
// count to. The id is read here, its own line naming the place.
bool read_record_id(const kxXmlNode& node, const char* kind, int place, kxDataRange::Mend keys, int& id,
                    std::string& record) {
    const std::string by_place = std::string(kind) + " #" + std::to_string(place);
    // A list found by id can't take a record without one: as 0 it would push out the real 0.
    // A mending reader takes 0 without a line, as for any key a settings file leaves out.
    if (keys == kxDataRange::Mend::refuse && !node.has_attribute("id")) {
        record = by_place;
        id = 0;
        kxDataReport::error("%s id is missing, left out\n", by_place.c_str());
        return false;
    }
    const kxDataRange numbers(by_place, keys, "left out");
    long long written = 0;
    const bool usable = node.has_attribute("id") && kxNumberText::parse_whole(node.get_string("id"), written) &&
                        written >= 0 && written <= INT_MAX;
    record = usable ? std::string(kind) + " " + std::to_string(written) : by_place;
    return numbers.read_int(node, "id", id, 0, INT_MAX, 0);
}
}  // namespace

bool kxLightingPack::load_xml(const kxXmlNode& node, int place, kxDataRange::Mend keys) {
    name = "";
    node.read_string("name", name);
    entry_count = 0;
    std::string record;
    if (!read_record_id(node, "lighting_pack", place, keys, id, record)) return false;
    const kxDataRange numbers(record, keys, "left out");
    int n = 0;
    for (kxXmlNode e = node.get_child("lighting"); e.is_valid() && n < MAX_ENTRIES; e = e.get_next("lighting")) {
        const std::string entry_name = "lighting #" + std::to_string(++n);
        kxLightingEntry& entry = entries[entry_count];
        entry.set_defaults();
        if (entry.load_xml(e, numbers.part(entry_name.c_str()))) ++entry_count;
    }
    return true;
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

bool kxRoomLight::load_xml(const kxXmlNode& node, int place) {
    name = "";
    node.read_string("name", name);
    std::string record;
    if (!read_record_id(node, "room_light", place, kxDataRange::Mend::refuse, id, record)) return false;
    entry.set_defaults();
    return entry.load_xml(node, kxDataRange(record, kxDataRange::Mend::refuse, "left out"));
}

void kxRoomLight::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_string(name);
    entry.serialize(file);
}
