/*
 * Reads one area's record and maps its room ids to content. load_xml fills the cutscenes, time
 * limit, next area and up to max_rooms room entries, putting the minigame path in front of each
 * room file. serialize moves the same fields in a fixed order. find_room is the lookup that
 * get_room_path, load_room and build_room_caches share. build_room_caches loads each room's Tiled
 * map through read_map and writes it under Bin with the name from get_cache_name, which is where
 * load_room reads it back in binary mode.
 */
#include "minigames/sidescroll/kxSidescrollArea.h"

#include <cstdio>
#include <memory>

#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlNode.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "minigames/sidescroll/kxSidescrollXml.h"
#include "world/kxTiledMap.h"

namespace {
// The record name handed to kx_sidescroll_required with each child element the area must have.
const char* const area_record = "kxSidescrollArea";

// Reads the entry's map into the room data; false (and the reader's line) when it gave no room.
bool read_map(const kxSidescrollRoomEntry& entry, kxSidescrollRoomData& data) {
    kxString path;
    kxFolderControl::get_data_path(path, entry.file.get_chars());
    // The scope lives until the function returns, so it covers both the map load and load_tiled.
    kxDataScope scope(path.get_chars());
    // The map is freed when read_map returns. Only what load_tiled put into the room data outlives
    // it.
    std::unique_ptr<kxTiledMap> map(new kxTiledMap());
    map->load(path.get_chars());
    return data.load_tiled(*map);
}
}  // namespace

void kxSidescrollRoomEntry::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    file = node.get_string("file");
}

void kxSidescrollRoomEntry::serialize(kxBinaryFile& f) {
    f.serialize_int(id);
    f.serialize_string(file);
}

void kxSidescrollArea::load_xml(const char* minigame_path, const kxXmlNode& node) {
    id = node.get_int("id");
    name = node.get_string("name");
    begin.read_xml(kx_sidescroll_required(node, "begin", area_record));
    const kxXmlNode stats = kx_sidescroll_required(node, "stats", area_record);
    time = stats.get_int("time");
    // -1 when the attribute is absent. get_first_area compares these values against area ids.
    next_area = stats.has_attribute("next_area") ? stats.get_int("next_area") : -1;
    end.read_xml(kx_sidescroll_required(node, "end", area_record));
    room_count = 0;
    const kxXmlNode list = kx_sidescroll_required(node, "rooms", area_record);
    // Room elements beyond max_rooms are dropped without a report.
    for (kxXmlNode room = list.get_child("room"); room.is_valid() && room_count < max_rooms; room = room.get_next("room")) {
        kxSidescrollRoomEntry& entry = rooms[room_count++];
        entry.load_xml(room);
        // The paths are joined as they stand: "mg/" and "r1.tmx" give "mg/r1.tmx". minigame_path
        // must therefore end with its separator.
        kxString file = minigame_path;
        file += entry.file.get_chars();
        entry.file = file;
    }
}

void kxSidescrollArea::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_string(name);
    file.serialize_fields(time, next_area);
    begin.serialize(file);
    end.serialize(file);
    // 8 is passed as the smallest size of one room entry.
    file.serialize_list(rooms, room_count, max_rooms, 8);
}

// The first entry with the id wins, so a later duplicate is never reached.
const kxSidescrollRoomEntry* kxSidescrollArea::find_room(int room_id) const {
    for (int i = 0; i < room_count; ++i)
        if (rooms[i].id == room_id) return &rooms[i];
    return nullptr;
}

kxString kxSidescrollArea::get_cache_name(int minigame_id, int room_id) {
    char text[64];
    // Minigame 3, room 12 gives "minigame3_12.bin". Two ints fit easily in 64 bytes.
    snprintf(text, sizeof(text), "minigame%d_%d.bin", minigame_id, room_id);
    return kxString(text);
}

kxString kxSidescrollArea::get_room_path(int room_id, int minigame_id, bool binary) const {
    kxString path;
    const kxSidescrollRoomEntry* entry = find_room(room_id);
    // An unknown id gives an empty path in both modes, even though the cache name does not use the
    // entry.
    if (!entry) return path;
    if (binary) kxFolderControl::get_data_path(path, "Bin", get_cache_name(minigame_id, room_id).get_chars());
    else kxFolderControl::get_data_path(path, entry->file.get_chars());
    return path;
}

bool kxSidescrollArea::load_room(int room_id, int minigame_id, bool binary, kxSidescrollRoomData& data) const {
    const kxSidescrollRoomEntry* entry = find_room(room_id);
    if (!entry) return false;
    if (!binary) return read_map(*entry, data);
    printf("loading room from binary\n");
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    const kxString path = get_room_path(room_id, minigame_id, binary);
    // With no engine, no file or a failed open, data is left untouched.
    if (!file || !file->open_read(path.get_chars())) return false;
    kxDataScope scope(path.get_chars());
    data.serialize(*file);
    // The room counts as loaded only if the read reached the end with no error. On false, data may
    // already be partly filled.
    file->check_end();
    const bool whole = file->is_reading() && !file->has_error();
    file->close();
    return whole;
}

// written_ids is shared by every area of the minigame, so a room id listed in several areas is
// written once.
bool kxSidescrollArea::build_room_caches(int minigame_id, int* written_ids, int& written_count, int written_room) const {
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    if (!file) return false;
    // One room data object on the heap is refilled for each room.
    std::unique_ptr<kxSidescrollRoomData> data(new kxSidescrollRoomData());
    kxString folder;
    kxFolderControl::get_data_path(folder, "Bin");
    bool all = true;
    for (int i = 0; i < room_count; ++i) {
        const kxSidescrollRoomEntry& entry = rooms[i];
        bool seen = false;
        for (int k = 0; k < written_count; ++k) seen = seen || written_ids[k] == entry.id;
        if (seen) {
            kxDataReport::print("Side-scroller room %d is listed again in area %d, its cache is written once\n",
                                entry.id, id);
            continue;
        }
        // A room whose map gives nothing marks the result false, but the remaining rooms are still
        // tried.
        if (!read_map(entry, *data)) {
            kxDataReport::print("Side-scroller room %d: no room in %s, no cache written\n", entry.id,
                                entry.file.get_chars());
            all = false;
            continue;
        }
        // Bin is created before each write, so the first cache written makes the folder.
        kxFolderControl::create_folder(folder.get_chars());
        kxString path;
        kxFolderControl::get_data_path(path, "Bin", get_cache_name(minigame_id, entry.id).get_chars());
        if (!file->open_write(path.get_chars())) {
            all = false;
            continue;
        }
        data->serialize(*file);
        if (!file->close()) all = false;
        // Once written_room ids are stored, later rooms are still written but no longer recorded,
        // so a later duplicate of them would be written again.
        if (written_count < written_room) written_ids[written_count++] = entry.id;
    }
    return all;
}
