// One stage of the side-scroller: up to 16 rooms played under one time limit, between a cutscene
// before and one after, followed by the area it names. It knows where each room's content comes
// from: the room's Tiled map, or its cache Bin/minigame<id>_<room>.bin.
#pragma once

#include "foundation/kxString.h"
#include "minigames/layer/kxMinigameScreens.h"

class kxBinaryFile;
class kxSidescrollRoomData;
class kxXmlNode;

class kxSidescrollRoomEntry {
public:
    int id = 0;
    kxString file;  // the map's path under the data root

    // "id" and "file" as they stand.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollArea {
public:
    static const int max_rooms = 16;

    int id = 0;
    kxString name;
    int time = 0;  // seconds
    int next_area = -1;
    kxCutsceneData begin;
    kxCutsceneData end;
    kxSidescrollRoomEntry rooms[max_rooms];
    int room_count = 0;

    // An "area" element; room files get the minigame path in front.
    void load_xml(const char* minigame_path, const kxXmlNode& node);
    // id, name, time, next area, begin, end, room count, rooms
    void serialize(kxBinaryFile& file);

    // -1 without rooms.
    int get_first_room_id() const { return room_count > 0 ? rooms[0].id : -1; }
    const kxSidescrollRoomEntry* find_room(int room_id) const;
    // "minigame" + minigame id + "_" + room id + ".bin"
    static kxString get_cache_name(int minigame_id, int room_id);

    // Where the room's content comes from: its cache in binary mode, else its map, as a path
    // under the data root; "" for an id no entry has.
    kxString get_room_path(int room_id, int minigame_id, bool binary) const;
    // Fills the room data from the first entry with that id: its cache in binary mode, else its
    // map. An unknown id changes nothing; false when nothing was loaded.
    bool load_room(int room_id, int minigame_id, bool binary, kxSidescrollRoomData& data) const;
    // Writes every room's cache from its map, skipping ids in written_ids (count written_count,
    // room for written_room) and adding the ones written. false when any room failed.
    bool build_room_caches(int minigame_id, int* written_ids, int& written_count, int written_room) const;
};
