// Day-time lighting records: one entry of colours per time of day, packs of entries that rooms
// name, and room lights that scripts lay over the day-time colours.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxLightingEntry {
public:
    int time = 0;
    kxColor ambient = kxColor(128, 128, 128, 255);
    kxColor sun = kxColor(127, 127, 127, 255);
    kxColor shadow = kxColor(0, 0, 0, 40);  // alpha: the shadows' opacity

    // The three colours back to their defaults; the time stays.
    void set_defaults();
    // "time" (0 to 9, the time of day that picks the entry), then "ambient_color", "sun_color",
    // "shadow_color" (each channel a byte, the nearest one used). Each number is read once by
    // numbers, whose lines name the file, "<record> time" or "<record> <colour> <channel>" and the
    // text; a missing colour element keeps its colour and is reported. False, the colours unread,
    // when numbers refuses the time.
    bool load_xml(const kxXmlNode& node, const kxDataRange& numbers);
    // sun, ambient, shadow, time
    void serialize(kxBinaryFile& file);
};

class kxLightingPack {
public:
    static const int MAX_ENTRIES = 10;

    int id = 0;
    kxString name;
    kxLightingEntry entries[MAX_ENTRIES];
    int entry_count = 0;

    int get_id() const { return id; }
    // "id" (0 up) and "name", then the first ten "lighting" elements, each an entry named
    // "lighting_pack <id> lighting #<n>" in its lines; a pack whose id is missing or not written as
    // a usable number is named by place instead, its place among the file's packs from 1
    // ("lighting_pack #<place> id ...", "lighting_pack #<place> lighting #<n> ..."). keys: what a
    // missing id, or an id or a time that is no number or out of range, gives: refuse leaves the
    // pack (false) or the entry out, for lists found by id and time; nearest_bound takes the
    // nearest usable value, for an editor that shows one pack (a missing id: 0, without a line).
    bool load_xml(const kxXmlNode& node, int place, kxDataRange::Mend keys = kxDataRange::Mend::refuse);
    // id, name, count, entries; entries past ten are read and dropped.
    void serialize(kxBinaryFile& file);
    // First entry of that time key, null when none.
    const kxLightingEntry* get_entry(int time) const;
};

class kxRoomLight {
public:
    int id = 0;
    kxString name;
    kxLightingEntry entry;

    int get_id() const { return id; }
    // "id" (0 up), "name" and the entry from the same element, named "room_light <id>" in its
    // lines ("room_light #<place>", as a pack is, without a usable id); false (left out) for a
    // missing id, or an id or a time that is no number or out of range.
    bool load_xml(const kxXmlNode& node, int place);
    void serialize(kxBinaryFile& file);
};
