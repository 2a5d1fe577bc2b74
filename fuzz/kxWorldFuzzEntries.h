// Entry functions of the world data's fuzz targets (Tiled maps and tilesets, the base.bin
// cache, script files), shared with the test that replays their corpus. They build on the
// XML and binary set-up of kxFuzzEntries.h: a malformed document throws out of the reader and
// is discarded, and cache bytes are served from memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/kxScriptList.h"
#include "kxFuzzEntries.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldDatabase.h"

namespace kxfuzz {

// ---------------------------------------------------------------- Tiled

inline void visit_map(kxTiledMap& map) {
    // summed in unsigned: a property's value may be any int (a long one wraps as the reader
    // reads it), and the sum only keeps the reads from being optimised away
    volatile unsigned sink =
        static_cast<unsigned>(map.get_map_size().x) + static_cast<unsigned>(map.get_tile_size().y);
    int i = 0;
    while (kxTiledProperty* p = map.next_property(i)) {
        kxTiledIntList list;
        p->get_int_list(list);
        check(list.count <= kxTiledIntList::capacity, "int list past its capacity");
        sink = sink + p->get_int() + p->get_bool() + p->get_color().a;
    }
    i = 0;
    while (kxTiledSet* set = map.next_tileset(i)) {
        check(set->get_tile_count() >= 0 && set->get_tile_count() <= kxTiledSet::max_tiles, "tile count");
        for (int t = 0; t < set->get_tile_count(); t += 1 + set->get_tile_count() / 64) {
            kxTiledTile* tile = set->get_tile_at(t);
            check(tile && tile->get_id() == t, "tile ids");
            const long long gid = static_cast<long long>(set->get_first_gid()) + t;
            check(gid > 0x7fffffff || set->get_tile(static_cast<int>(gid)) == tile, "gid look-up");
        }
        int k = 0;
        while (kxTiledTile* tile = set->next_tile_with_properties(k)) sink = sink + tile->get_property_count();
    }
    i = 0;
    while (kxTiledLayer* layer = map.next_layer(i)) {
        const kxPair size = layer->get_size();
        check(layer->get_cell_count() <= kxTiledSet::max_tiles, "cell count");
        int c = 0;
        while (kxTiledCell* cell = layer->next_cell(c)) {
            check(cell->gid != 0, "empty cell stored");
            check(cell->x >= 0 && cell->x < size.x && cell->y >= 0 && cell->y < size.y, "cell outside its layer");
            kxTiledTile* tile = map.get_tile(cell->gid);
            sink = sink + (tile ? tile->get_id() : -1);
        }
    }
    i = 0;
    while (kxTiledObjectGroup* group = map.next_object_group(i)) {
        int o = 0;
        while (kxTiledObject* object = group->next_object(o)) {
            check(object->point_count >= 0 && object->point_count <= kxTiledObject::max_points, "point count");
            bool has_points = false;
            sink = sink + object->get_size(has_points).x + object->get_bottom_left().y + (map.get_tile(object->gid) != nullptr);
            check(group->get_object(object->id) != nullptr, "object look-up");
        }
    }
    i = 0;
    while (kxTiledImageLayer* image = map.next_image_layer(i)) {
        check(image->get_property_count() <= kxTiledImageLayer::max_properties, "image layer properties");
    }
    for (int gid : {-1, 0, 1, 2, 100, 1 << 20, 0x7fffffff}) sink = sink + (map.get_tile(gid) != nullptr);
    (void)sink;
}

// The text as a map, then as a tileset of its own.
inline int tiled_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    const char* text = reinterpret_cast<const char*>(data);
    try {
        // external tilesets resolve below a folder that does not exist
        std::unique_ptr<kxTiledMap> map(new kxTiledMap());
        map->load_text(text, size, "no-such-fuzz-folder/map.tmx");
        visit_map(*map);
    } catch (const ParseError&) {
        return 0;
    }
    kxXmlDocument doc;
    if (!parse(doc, text, size)) return 0;
    kxTiledSet set;
    set.load_xml(doc.get_root());
    check(set.get_tile_count() >= 0 && set.get_tile_count() <= kxTiledSet::max_tiles, "tileset tile count");
    return 0;
}

// ---------------------------------------------------------------- base.bin

inline std::string write_database(kxWorldDatabase& db) {
    kxBinaryFileMemory file;
    file.open_write("base.bin");
    db.serialize(file);
    file.close();
    return file.get_written();
}

// A database holds megabytes of inline lists (the scripts above all): the entries reuse theirs
// across inputs instead of building new ones. Reading replaces every list it reaches.
inline kxWorldDatabase& shared_database(int which) {
    static std::unique_ptr<kxWorldDatabase> dbs[2] = {std::unique_ptr<kxWorldDatabase>(new kxWorldDatabase()),
                                                      std::unique_ptr<kxWorldDatabase>(new kxWorldDatabase())};
    return *dbs[which];
}

inline kxScriptList& shared_scripts(int which) {
    static std::unique_ptr<kxScriptList> lists[2] = {std::unique_ptr<kxScriptList>(new kxScriptList()),
                                                     std::unique_ptr<kxScriptList>(new kxScriptList())};
    lists[which]->clear();
    return *lists[which];
}

inline int world_cache_entry(const uint8_t* data, size_t size) {
    kxBinaryFileMemory file;
    file.set_source(data, size);
    kxWorldDatabase* db = &shared_database(0);
    file.open_read("base.bin");
    db->serialize(file);
    check(file.get_position() <= size, "read past the end");
    file.close();
    check(db->get_tile_size() > 0, "tile size");
    check(db->get_shadow_count() <= kxWorldDatabase::max_shadows && db->get_item_count() <= kxWorldDatabase::max_items &&
              db->get_area_count() <= kxWorldDatabase::max_areas && db->get_particle_count() <= kxWorldDatabase::max_particles &&
              db->get_quest_count() <= kxWorldDatabase::max_quests &&
              db->get_relationship_data().entry_count <= kxRelationshipData::max_entries,
          "list past its capacity");
    for (int i = 0; i < db->get_area_count(); ++i) check(db->get_area_at(i).room_count <= kxWorldAreaData::max_rooms, "rooms");
    // unsigned, as in visit_map: a price may be any int
    volatile unsigned sink =
        static_cast<unsigned>(db->get_item_data(1).buy) + db->get_area_of_room(1).room_count + db->has_room(2);
    (void)sink;

    // whatever was read writes a file that reads back into the same file
    const std::string bytes = write_database(*db);
    kxWorldDatabase* again = &shared_database(1);
    kxBinaryFileMemory second;
    second.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    second.open_read("again.bin");
    again->serialize(second);
    check(second.is_reading() && !second.has_error() && second.get_bytes_left() == 0, "written cache does not read back");
    second.close();
    check(write_database(*again) == bytes, "cache changed on its way through a file");
    return 0;
}

// ---------------------------------------------------------------- script files

inline int script_entry(const uint8_t* data, size_t size) {
    kxScriptList* list = &shared_scripts(0);
    list->load_text(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < list->get_count(); ++i) {
        check(list->get_script((*list)[i].id) != nullptr, "id look-up");
    }
    kxBinaryFileMemory file;
    file.open_write("scripts.bin");
    list->serialize(file);
    file.close();
    const std::string bytes = file.get_written();
    kxScriptList* back = &shared_scripts(1);
    kxBinaryFileMemory in;
    in.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    in.open_read("scripts.bin");
    back->serialize(in);
    check(in.is_reading() && in.get_bytes_left() == 0, "written scripts do not read back");
    in.close();
    check(back->get_count() == list->get_count(), "script count changed");
    for (int i = 0; i < list->get_count(); ++i) {
        const kxScript& a = (*list)[i];
        const kxScript& b = (*back)[i];
        check(a.id == b.id && a.name == b.name && a.lines.get_count() == b.lines.get_count(), "script changed");
        for (int j = 0; j < a.lines.get_count(); ++j) check(a.lines[j] == b.lines[j], "line changed");
    }
    return 0;
}

}  // namespace kxfuzz
