// An area's record in the world database: where its files lie and its table of rooms.
#pragma once

#include "foundation/kxIdName.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxWorldAreaRoom {
public:
    kxIdName id_name;
    kxString file;  // the room's Tiled map, relative to the area's path

    void serialize(kxBinaryFile& file);
};

class kxWorldAreaData {
public:
    static const int max_rooms = 32;

    kxIdName id_name;
    kxString path;     // folder of the area's files, under the data root
    kxString diffuse;  // texture, in path
    kxString sprite;   // atlas XML, in path
    kxString objects_data;
    kxWorldAreaRoom rooms[max_rooms];
    int room_count = 0;

    int get_id() const { return id_name.id; }
    // One "area" element; rooms past 32 print a line each and are dropped.
    void load_xml(const kxXmlNode& node);
    // id, name, path, diffuse, sprite, objects data, room count, rooms (id, name, file)
    void serialize(kxBinaryFile& file);

    bool has_room(int id) const;
    // Null when no room has the id.
    const kxString* get_room_name(int id) const;
    const kxWorldAreaRoom* get_room(int id) const;
};
