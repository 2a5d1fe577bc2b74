/*
 * Reads an area's database record from its "area" element, streams it through a binary file in a
 * fixed field order, and finds rooms in its table by id. Room lookups scan the table from the
 * start, so each lookup by id costs up to room_count comparisons.
 */
#include "world/kxWorldAreaData.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"

void kxWorldAreaRoom::serialize(kxBinaryFile& binary) {
    id_name.serialize(binary);
    binary.serialize_string(file);
}

void kxWorldAreaData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    path = node.get_child("file").get_string("path");
    kxXmlNode graphics = node.get_child("graphics");
    diffuse = graphics.get_string("diffuse");
    sprite = graphics.get_string("sprite");
    objects_data = node.get_child("objects").get_string("data");
    for (kxXmlNode r = node.get_child("rooms").get_child("room"); r.is_valid(); r = r.get_next("room")) {
        if (room_count >= max_rooms) {
            // one line for the area: the rooms past the table are not read
            kxDataReport::print("ERROR kxWorldArea: Maximum number of rooms reached!\n");
            break;
        }
        // room_count grows before the room's fields are read, so every element read here takes a
        // slot.
        kxWorldAreaRoom& room = rooms[room_count++];
        room.id_name.load_xml(r);
        room.file = r.get_string("file");
    }
}

// id, name, file
static const int min_stored_room = 12;

void kxWorldAreaData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    file.serialize_string(path);
    file.serialize_string(diffuse);
    file.serialize_string(sprite);
    file.serialize_string(objects_data);
    // The room count goes ahead of the rooms and is bounded by max_rooms; min_stored_room gives
    // the fewest bytes one stored room (id, name, file) can take.
    file.serialize_list(rooms, room_count, max_rooms, min_stored_room);
}

const kxWorldAreaRoom* kxWorldAreaData::get_room(int id) const {
    // The first room with a matching id wins; a later room sharing that id is never found.
    for (int i = 0; i < room_count; ++i)
        if (rooms[i].id_name.id == id) return &rooms[i];
    return nullptr;
}

bool kxWorldAreaData::has_room(int id) const { return get_room(id) != nullptr; }

const kxString* kxWorldAreaData::get_room_name(int id) const {
    const kxWorldAreaRoom* room = get_room(id);
    return room ? &room->id_name.name : nullptr;
}
