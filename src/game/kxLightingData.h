// Day-time lighting records: one entry of colours per time of day, packs of entries that rooms
// name, and room lights that scripts lay over the day-time colours.
#pragma once

#include "foundation/kxColor.h"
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
    // "time", then "ambient_color", "sun_color", "shadow_color"; a missing colour element keeps
    // its colour and is reported.
    void load_xml(const kxXmlNode& node);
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
    void load_xml(const kxXmlNode& node);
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
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};
