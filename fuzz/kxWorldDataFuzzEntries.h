// Entry functions of the fuzz targets for the data world.xml names and the area data, shared
// with the test that replays their corpus. Readers that take a path read the bytes from a
// scratch file (kxFuzzFiles.h); sample files come from Data/ under WK_SOURCE_DIR (else the
// working folder, the repository root).
// - world records: the first byte picks the file the rest is (mod 9): items, shops (after the
//   sample items), lighting, particles, water, outfits, characters, emotions, dynamics
//   (portraits). It is read into a fresh database, whose lists stay within their capacities,
//   and whatever was read writes a base cache that reads back to the same bytes;
// - area objects: the first byte picks (mod 3): the rest as an area objects file (static object
//   data), as Bin/area<id>.bin (object kinds, atlas, image) or as Bin/dynamic<n>.bin (atlas,
//   image). Object kinds read write a section that reads back to the same bytes;
// - room content: the bytes as a room's Tiled map (tilesets beside the sample shop's map) whose
//   tiles and objects are placed into the sample shop's built blocks with the sample town's
//   object kinds; the room's lists stay within their capacities and it writes a room cache that
//   reads back with the same lists.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kxImageSDL.h"
#include "kxFuzzEntries.h"
#include "kxFuzzFiles.h"
#include "kxRoomFuzzEntries.h"
#include "kxWorldFuzzEntries.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"

namespace kxfuzz {

inline std::string sample_path(const char* relative) {
    const char* source = std::getenv("WK_SOURCE_DIR");
    return std::string(source ? source : ".") + "/Data/" + relative;
}

// ---------------------------------------------------------------- world.xml's records

inline void check_database_lists(kxWorldDatabase& db) {
    check(db.get_item_count() <= kxWorldDatabase::max_items && db.get_shop_count() <= kxWorldDatabase::max_shops &&
              db.get_lighting_pack_count() <= kxWorldDatabase::max_lighting_packs &&
              db.get_room_light_count() <= kxWorldDatabase::max_room_lights &&
              db.get_particle_count() <= kxWorldDatabase::max_particles && db.get_water_count() <= kxWorldDatabase::max_waters &&
              db.get_wave_sprite_count() <= kxWorldDatabase::max_wave_sprites && db.get_dynamics().get_count() <= kxDynamicList::capacity,
          "list past its capacity");
    const kxCharactersData& c = db.get_characters();
    check(c.get_outfit_count() <= kxCharactersData::max_outfits && c.get_hero_outfit_count() <= kxCharactersData::max_hero_outfits &&
              c.get_character_count() <= kxCharactersData::max_characters && c.get_hero_count() <= kxCharactersData::max_heroes &&
              c.get_emotion_count() <= kxCharactersData::max_emotions,
          "character list past its capacity");
    for (int i = 0; i < c.get_character_count(); ++i)
        check(c.get_character_at(i).outfit_count <= kxNpcData::max_outfits, "outfit slots past capacity");
    for (int i = 0; i < db.get_shop_count(); ++i) {
        const kxShopData& shop = db.get_shop(i);
        for (int k = 0; k < shop.item_count; ++k) check(db.has_item(shop.items[k]), "shop sells an unknown item");
    }
    for (int i = 0; i < db.get_lighting_pack_count(); ++i) {
        const kxLightingPack& p = db.get_lighting_pack_at(i);
        check(p.entry_count > 0 && p.entry_count <= kxLightingPack::MAX_ENTRIES, "lighting entries");
    }
}

inline int world_records_entry(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    // a fresh database in the same storage: a new one each time costs megabytes of mapping
    static kxWorldDatabase* db = new kxWorldDatabase();
    db->clear();
    ScratchFile file("records.xml", data + 1, size - 1);
    try {
        switch (data[0] % 9) {
            case 0: db->load_item_file(file.c_str()); break;
            case 1:
                db->load_item_file(sample_path("Quest/items.xml").c_str());
                db->load_shop_file(file.c_str());
                break;
            case 2: db->load_lighting_file(file.c_str()); break;
            case 3: db->load_particle_file(file.c_str()); break;
            case 4: db->load_water_file(file.c_str()); break;
            case 5: db->get_characters().load_outfit_file(file.c_str()); break;
            case 6: db->get_characters().load_character_file(file.c_str()); break;
            case 7: db->get_characters().load_emotion_file(file.c_str()); break;
            default: db->load_dynamics_file(file.c_str(), "Portraits"); break;
        }
    } catch (const ParseError&) {
        return 0;
    }
    check_database_lists(*db);
    for (int id : {-1, 0, 1, 99999, 2147483647}) {
        volatile int sink = db->get_item_data(id).buy + db->get_characters().get_character(id).outfit_count +
                            db->get_characters().get_emotion(id).main_time + (db->get_characters().find_outfit(id) != nullptr);
        (void)sink;
    }

    const std::string bytes = kxBinaryFileMemory::written_of(*db);
    kxWorldDatabase& again = shared_database(1);
    check(kxBinaryFileMemory::read_whole(bytes, [&](kxBinaryFile& f) { again.serialize(f); }),
          "written records do not read back");
    check(kxBinaryFileMemory::written_of(again) == bytes, "records changed on their way through a cache");
    return 0;
}

// ---------------------------------------------------------------- area objects and caches

inline void check_area_objects(const kxWorldAreaObjects& o) {
    check(o.static_count >= 0 && o.static_count <= kxWorldAreaObjects::static_capacity && o.collectable_count >= 0 &&
              o.collectable_count <= kxWorldAreaObjects::collectable_capacity && o.pickable_count >= 0 &&
              o.pickable_count <= kxWorldAreaObjects::pickable_capacity && o.pushable_count >= 0 &&
              o.pushable_count <= kxWorldAreaObjects::pushable_capacity,
          "object kinds past capacity");
    check(o.pools.animations.get_count() <= kxStaticObjectDataPools::capacity &&
              o.pools.overlays.get_count() <= kxStaticObjectDataPools::capacity &&
              o.pools.lights.get_count() <= kxStaticObjectDataPools::capacity,
          "pools past capacity");
    for (int i = 0; i < o.static_count; ++i) {
        const kxStaticObjectData& s = o.statics[i];
        check(s.body_count >= 0 && s.body_count <= kxStaticObjectData::body_capacity && s.projection_count >= 0 &&
                  s.projection_count <= kxStaticObjectData::projection_capacity && s.area_count >= 0 &&
                  s.area_count <= kxStaticObjectData::area_capacity && s.light_count >= 0 &&
                  s.light_count <= kxStaticObjectData::light_capacity && s.animation_count >= 0 &&
                  s.animation_count <= kxStaticObjectData::animation_capacity,
              "static kind lists past capacity");
        for (int b = 0; b < s.body_count; ++b)
            check(s.bodies[b].overlay_count >= 0 && s.bodies[b].overlay_count <= kxStaticObjectBodyData::overlay_capacity,
                  "overlays past capacity");
    }
}

// The sample town's atlas, for the placement offsets of static kinds.
inline kxSpriteDataContainer& town_sprites() {
    static kxSpriteDataContainer* sprites = nullptr;
    if (!sprites) {
        sprites = new kxSpriteDataContainer();
        sprites->load(sample_path("Maps/town.xml").c_str());
    }
    return *sprites;
}

inline kxWorldAreaObjects& scratch_area_objects(int which) {
    static kxWorldAreaObjects* objects[2] = {new kxWorldAreaObjects(), new kxWorldAreaObjects()};
    return *objects[which];
}

// Object kinds read write a section that reads back to the same bytes.
inline void check_area_objects_round_trip(kxWorldAreaObjects& objects) {
    const std::string bytes = kxBinaryFileMemory::written_of(objects);
    kxWorldAreaObjects& again = scratch_area_objects(1);
    check(kxBinaryFileMemory::read_whole(bytes,
                                         [&](kxBinaryFile& f) { check(again.serialize(f), "object kinds refused"); }),
          "written object kinds do not read back");
    check_area_objects(again);
    check(kxBinaryFileMemory::written_of(again) == bytes, "object kinds changed on their way through a cache");
}

// The atlas and the embedded image that end an area cache or a dynamic sprite set's cache (the
// game reads the image into a texture; here into an image of its own), then the file's end.
inline void read_cache_graphics(MemoryFileSDL& file) {
    static kxSpriteDataContainer* sprites = new kxSpriteDataContainer();
    sprites->serialize(file);
    std::unique_ptr<kxImageSDL> image(new kxImageSDL());
    if (file.is_reading()) file.serialize_image(*image);
    file.check_end();
    check(sprites->get_count() >= 0, "sprite count");
}

inline int area_objects_entry(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kxWorldAreaObjects& objects = scratch_area_objects(0);
    const int kind = data[0] % 3;
    if (kind == 0) {
        kxXmlDocument::set_parse_error_handler(throw_parse_error);
        ScratchFile file("objects.xml", data + 1, size - 1);
        try {
            if (!objects.load_xml(file.c_str())) return 0;
        } catch (const ParseError&) {
            return 0;
        }
        check_area_objects(objects);
        for (int i = 0; i < objects.static_count; ++i) {
            volatile int sink = objects.statics[i].get_placement_offset(town_sprites()).x +
                                objects.statics[i].get_placement_offset_iso(town_sprites()).y;
            (void)sink;
        }
        check_area_objects_round_trip(objects);
        return 0;
    }
    MemoryFileSDL file;
    file.set_source(data + 1, size - 1);
    file.open_read(kind == 1 ? "Bin/area1.bin" : "Bin/dynamic0.bin");
    bool read = true;
    if (kind == 1) {
        read = objects.serialize(file);
        check_area_objects(objects);
    }
    if (read) read_cache_graphics(file);
    check(file.get_position() <= size - 1, "read past the end");
    file.close();
    if (kind == 1 && read) check_area_objects_round_trip(objects);
    return 0;
}

// ---------------------------------------------------------------- Tiled objects to room content

// A database without world.xml (block shapes of tile size 48), the sample town area (its atlas
// and object kinds; no texture without an engine) listing room 1, the sample shop's block file
// parsed once, and two rooms.
struct RoomContentWorld : kxWorldRunnerLink {
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    std::unique_ptr<kxWorldAreaData> data{new kxWorldAreaData()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> rooms[2] = {std::unique_ptr<kxWorldRoom>(new kxWorldRoom()),
                                             std::unique_ptr<kxWorldRoom>(new kxWorldRoom())};
    kxXmlDocument blocks;
    std::string block_path = sample_path("Maps/shop/shop_blocks.xml");
    std::string map_path = sample_path("Maps/shop/fuzz.tmx");

    RoomContentWorld() {
        database->load_xml();
        data->id_name.id = 1;
        data->path = sample_path("Maps").c_str();
        data->diffuse = "town.png";
        data->sprite = "town.xml";
        data->objects_data = "town_objects.xml";
        data->rooms[0].id_name.id = 1;
        data->rooms[0].file = "shop/shop.tmx";
        data->room_count = 1;
        area->load_xml(data.get());
        blocks.read_file(block_path.c_str());
        for (auto& r : rooms) r->set_world(this);
    }
    kxWorldDatabase* get_database() override { return database.get(); }
    kxGameProgress* get_progress() override { return nullptr; }
    kxWorldEventList* get_world_events() override { return nullptr; }
};

inline RoomContentWorld& room_content_world() {
    static RoomContentWorld* world = new RoomContentWorld();
    return *world;
}

inline void check_room_content(kxWorldRoom& room) {
    check_room_lists(room);
    const kxWorldRoomContent& c = room.get_content();
    check(c.get_portal_count() >= 0 && c.get_portal_count() <= kxWorldRoomContent::max_portals &&
              c.get_wall_count() >= 0 && c.get_wall_count() <= kxWorldRoomContent::max_walls && c.get_yard_count() >= 0 &&
              c.get_yard_count() <= kxWorldRoomContent::max_yards && c.get_beacon_count() >= 0 &&
              c.get_beacon_count() <= kxWorldRoomContent::max_beacons && room.get_water_count() <= kxWorldRoom::max_waters,
          "room content past capacity");
}

inline int room_content_entry(const uint8_t* data, size_t size) {
    RoomContentWorld& w = room_content_world();
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    std::unique_ptr<kxTiledMap> map(new kxTiledMap());
    try {
        map->load_text(reinterpret_cast<const char*>(data), size, w.map_path.c_str());
    } catch (const ParseError&) {
        return 0;
    }
    // the room as the area's loader builds it from its blocks, then the map's tiles and objects
    kxWorldRoom& room = *w.rooms[0];
    room.clear();
    room.set_area(w.area.get());
    room.set_id_name(1, "fuzz");
    room.take_database_settings();
    room.get_tiles().set_texture(&w.area->get_texture());
    kxCollisionWorld& world = room.get_collision_world();
    world.container.load_xml(w.blocks.get_root(), w.block_path.c_str());
    room.get_tiles().build(&world.container, &room.get_water_motion(), true, false);
    room.get_planner().init(&world, kxFixedVector3(kxFixed::from_int(14), kxFixed::from_int(14), kxFixed::from_int(30)), 100);
    w.area->load_room_objects(&room, *map, w.map_path.c_str());
    room.build_waters();
    check_room_content(room);

    // what the map placed writes a room cache that reads back whole, with the same lists
    kxWorldRoom& again = *w.rooms[1];
    again.clear();
    bool back = false;
    const bool whole = kxBinaryFileMemory::read_whole(
        kxBinaryFileMemory::written_of(room), [&](kxBinaryFile& f) { back = w.area->load_room_cache(1, &again, f); });
    check(back && whole, "written room does not read back");
    check_room_content(again);
    check(again.get_objects().get_object_count() == room.get_objects().get_object_count() &&
              again.get_path_count() == room.get_path_count() &&
              again.get_content().get_portal_count() == room.get_content().get_portal_count() &&
              again.get_content().get_yard_count() == room.get_content().get_yard_count() &&
              again.get_content().get_beacon_count() == room.get_content().get_beacon_count() &&
              again.get_water_count() == room.get_water_count(),
          "room changed on its way through a cache");
    return 0;
}

}  // namespace kxfuzz
