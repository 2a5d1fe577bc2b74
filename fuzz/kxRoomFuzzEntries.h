// Entry function of the room cache's fuzz target (Bin/room<id>.bin read into a room), shared
// with the test that replays its seeds. Built on the binary set-up of kxFuzzEntries.h: the
// bytes are served from memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kxFuzzEntries.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRunnerLink.h"

namespace kxfuzz {

// A database with the block shapes of tile size 48 (no world.xml is read), an empty area that
// lists room 1 (sprite names read from a cache fall back to the error sprite) and two rooms,
// all made once: a room holds megabytes inline.
struct RoomFuzzWorld : kxWorldRunnerLink {
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    std::unique_ptr<kxWorldAreaData> data{new kxWorldAreaData()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> rooms[2] = {std::unique_ptr<kxWorldRoom>(new kxWorldRoom()),
                                             std::unique_ptr<kxWorldRoom>(new kxWorldRoom())};

    RoomFuzzWorld() {
        database->load_xml();
        data->id_name.id = 1;
        data->rooms[0].id_name.id = 1;
        data->room_count = 1;
        area->load_xml(data.get());
        for (auto& r : rooms) r->set_world(this);
    }
    kxWorldDatabase* get_database() override { return database.get(); }
    kxGameProgress* get_progress() override { return nullptr; }
    kxWorldEventList* get_world_events() override { return nullptr; }
};

inline RoomFuzzWorld& room_fuzz_world() {
    static RoomFuzzWorld world;
    return world;
}

inline void check_room_lists(kxWorldRoom& room) {
    check(room.get_path_count() >= 0 && room.get_path_count() <= kxWorldRoom::max_paths, "paths past capacity");
    check(room.get_tiles().get_slice_count() <= kxWorldTileContainer::MAX_SLICES, "slices past capacity");
    check(room.get_objects().get_object_count() <= kxWorldObjectContainer::object_capacity, "objects past capacity");
    for (int i = 0; i < room.get_path_count(); ++i)
        check(room.get_path_at(i).get_node_count() <= kxWorldPath::max_nodes, "path nodes past capacity");
}

inline int room_cache_entry(const uint8_t* data, size_t size) {
    RoomFuzzWorld& w = room_fuzz_world();
    kxWorldRoom& room = *w.rooms[0];
    kxBinaryFileMemory file;
    file.set_source(data, size);
    file.open_read("room1.bin");
    room.clear();
    const bool ok = w.area->load_room_cache(1, &room, file);
    check(file.get_position() <= size, "read past the end");
    file.close();
    check_room_lists(room);
    if (!ok) return 0;

    // whatever was read writes a cache that reads back whole, with the same lists
    kxBinaryFileMemory out;
    out.open_write("again.bin");
    room.serialize(out);
    out.close();
    kxWorldRoom& again = *w.rooms[1];
    kxBinaryFileMemory in;
    in.set_source(reinterpret_cast<const uint8_t*>(out.get_written().data()), out.get_written().size());
    in.open_read("again.bin");
    again.clear();
    const bool back = w.area->load_room_cache(1, &again, in);
    check(back && in.is_reading() && in.get_bytes_left() == 0, "written cache does not read back");
    in.close();
    check_room_lists(again);
    check(again.get_path_count() == room.get_path_count() &&
              again.get_collision_world().container.get_block_count() ==
                  room.get_collision_world().container.get_block_count() &&
              again.get_tiles().get_slice_count() == room.get_tiles().get_slice_count() &&
              again.get_objects().get_object_count() == room.get_objects().get_object_count() &&
              again.enter_script == room.enter_script && again.lighting_pack == room.lighting_pack &&
              again.left_border == room.left_border && again.down_border == room.down_border,
          "room changed on its way through a cache");
    return 0;
}

}  // namespace kxfuzz
