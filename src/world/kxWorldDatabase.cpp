#include "world/kxWorldDatabase.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"

namespace {

void data_path(kxString& out, const char* first, const char* second = nullptr) {
    if (p_folder_control) {
        p_folder_control->get_path(out, first, second);
        return;
    }
    out = first ? first : "";
    if (second) {
        if (out.get_last_char() != '/' && out.get_last_char() != '\\') out += "/";
        out += second;
    }
}

// Each element of the run of siblings named name, while the list has room.
template <class T, class Read>
void read_list(kxXmlNode first, const char* name, T* list, int& count, int capacity, Read read) {
    for (kxXmlNode n = first; n.is_valid() && count < capacity; n = n.get_next(name)) read(list[count++], n);
}

// Smallest stored records, for the count checks of the cache.
const int min_stored_shadow = 8;     // id, sprite
const int min_stored_particle = 53;  // id, name, sprite, 2 + 1 + 3 + 3 fixed, shadow, liquify
const int min_stored_item = 32;      // id, name, buy, sell, description, sprite, type, script
const int min_stored_area = 28;      // id, name, four strings, room count
const int min_stored_lighting_pack = 12;  // id, name, entry count
const int min_stored_room_light = 24;     // id, name, one entry

}  // namespace

kxWorldDatabase::kxWorldDatabase() {}

kxWorldDatabase::~kxWorldDatabase() {
    sounds.release_all();
    songs.release_all();
    water_texture.release();
}

void kxWorldDatabase::set_tile_size(int size) {
    if (size <= 0 || size > max_tile_size) {
        printf("Error kxWorldDatabase: tile size %d is not 1 to %d, keeping %d\n", size, max_tile_size, tile_size);
        return;
    }
    tile_size = size;
}

void kxWorldDatabase::build_block_shapes() { block_bases.create_bases(tile_size); }

bool kxWorldDatabase::load_xml() {
    kxString path;
    data_path(path, "world.xml");
    kxXmlDocument doc;
    kxXmlNode root = doc.read_root(path.get_chars());
    const bool read = root.is_valid();
    if (read) {

        kxXmlNode base = root.get_child("base");
        kxXmlNode stats = base.get_child("stats");
        if (stats.has_attribute("tile_size")) set_tile_size(stats.get_int("tile_size"));
        stats.read_fixed("gravity", gravity);
        kxXmlNode spawn = base.get_child("spawn");
        spawn.read_int("init_room", init_room);
        spawn.read_int("init_script", init_script);
        tile_pos[0] = spawn.get_int("tile_pos_x");
        tile_pos[1] = spawn.get_int("tile_pos_y");
        tile_pos[2] = spawn.get_int("tile_pos_z");

        kxXmlNode audio = root.get_child("audio");
        sounds.load_folder(audio.get_child("sound").get_string("path"));
        music_path = audio.get_child("music").get_string("path");
        songs.load_folder(music_path.get_chars());

        read_list(root.get_child("shadows").get_child("shadow"), "shadow", shadows, shadow_count, max_shadows,
                  [](kxShadowData& s, const kxXmlNode& n) { s.load_xml(n); });

        kxXmlNode particle = root.get_child("particle");
        if (particle.has_attribute("data")) {
            data_path(path, particle.get_string("data"));
            load_particle_file(path.get_chars());
        }

        for (kxXmlNode d = root.get_child("dynamics").get_child("dynamic"); d.is_valid(); d = d.get_next("dynamic")) {
            const char* folder = d.get_string("path");
            data_path(path, folder, d.get_string("name"));
            load_dynamics_file(path.get_chars(), folder);
        }

        kxXmlNode gui_node = root.get_child("gui");
        if (gui_node.is_valid()) gui.load(gui_node);
        computers.read_xml(root.get_child("computer"));
        minigames.load_xml(root.get_child("minigames"));
        characters.load_xml(root.get_child("characters"));

        kxXmlNode water = root.get_child("water");
        if (water.has_attribute("data")) {
            data_path(path, water.get_string("data"));
            load_water_file(path.get_chars());
        }

        item_count = 0;
        quest_count = 0;
        shop_count = 0;
        scripts.clear();
        kxXmlNode quest = root.get_child("quest");
        const char* quest_folder = quest.get_string("path");
        for (kxXmlNode d = quest.get_child("quest_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            data_path(path, quest_folder, d.get_string("name"));
            load_quest_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("item_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            data_path(path, quest_folder, d.get_string("name"));
            load_item_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("shop_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            data_path(path, quest_folder, d.get_string("name"));
            load_shop_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("script_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            data_path(path, quest_folder, d.get_string("name"));
            scripts.load_file(path.get_chars());
        }
        kxXmlNode relationships = quest.get_child("relationship_data");
        if (relationships.has_attribute("name")) {
            data_path(path, quest_folder, relationships.get_string("name"));
            load_relationship_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("lighting_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            data_path(path, quest_folder, d.get_string("name"));
            load_lighting_file(path.get_chars());
        }

        read_list(root.get_child("areas").get_child("area"), "area", areas, area_count, max_areas,
                  [](kxWorldAreaData& a, const kxXmlNode& n) {
                      a = kxWorldAreaData();
                      a.load_xml(n);
                  });
        doc.clear();
    }
    build_block_shapes();
    return read;
}

void kxWorldDatabase::load_particle_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    read_list(doc.get_root().get_child("particle"), "particle", particle_datas, particle_count, max_particles,
              [](kxParticleData& p, const kxXmlNode& n) { p.load_xml(n); });
}

void kxWorldDatabase::load_dynamics_file(const char* path, const char* folder) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    dynamics.load_xml(doc.get_root(), folder);
}

void kxWorldDatabase::load_water_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    kxXmlNode graphics = doc.get_root().get_child("graphics");
    kxString file;
    data_path(file, graphics.get_string("texture"));
    water_texture.load(file.get_chars());
    data_path(file, graphics.get_string("sprite"));
    water_sprites.load(file.get_chars());
    read_list(doc.get_root().get_child("water"), "water", water_datas, water_count, max_waters,
              [](kxWaterData& w, const kxXmlNode& n) { w.load_xml(n); });
    read_list(doc.get_root().get_child("wave_sprite"), "wave_sprite", wave_sprites, wave_sprite_count, max_wave_sprites,
              [](kxWaveSpriteData& w, const kxXmlNode& n) { w.load_xml(n); });
}

void kxWorldDatabase::load_item_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    read_list(doc.get_root().get_child("item"), "item", items, item_count, max_items,
              [](kxItemData& item, const kxXmlNode& n) { item.load_xml(n); });
}

void kxWorldDatabase::load_quest_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    read_list(doc.get_root().get_child("quest"), "quest", quests, quest_count, max_quests, [](kxQuestData& q, const kxXmlNode& n) {
        q = kxQuestData();
        q.load_xml(n);
    });
}

void kxWorldDatabase::load_shop_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    read_list(doc.get_root().get_child("shop"), "shop", shops, shop_count, max_shops, [](kxShopData& s, const kxXmlNode& n) {
        s = kxShopData();
        s.load_xml(n);
    });
}

void kxWorldDatabase::load_relationship_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    relationship_data.load_xml(doc.get_root());
}

void kxWorldDatabase::load_lighting_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    read_list(doc.get_root().get_child("lighting_pack"), "lighting_pack", lighting_packs, lighting_pack_count,
              max_lighting_packs, [](kxLightingPack& p, const kxXmlNode& n) {
                  p = kxLightingPack();
                  p.load_xml(n);
              });
    read_list(doc.get_root().get_child("room_light"), "room_light", room_lights, room_light_count, max_room_lights,
              [](kxRoomLight& l, const kxXmlNode& n) {
                  l = kxRoomLight();
                  l.load_xml(n);
              });
}

void kxWorldDatabase::load_computer_file(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    computers.read_xml(doc.get_root());
}

const kxLightingPack& kxWorldDatabase::get_lighting_pack(int id) const {
    for (int i = 0; i < lighting_pack_count; ++i)
        if (lighting_packs[i].id == id) return lighting_packs[i];
    printf("ERROR can't find lighting pack with id :%d returning first one.\n", id);
    return lighting_packs[0];
}

const kxWaterData& kxWorldDatabase::get_water_data(int id) const {
    for (int i = 0; i < water_count; ++i)
        if (water_datas[i].get_id() == id) return water_datas[i];
    return water_datas[0];
}

const kxRoomLight& kxWorldDatabase::get_room_light(int id) const {
    for (int i = 0; i < room_light_count; ++i)
        if (room_lights[i].id == id) return room_lights[i];
    return room_lights[0];
}

void kxWorldDatabase::serialize(kxBinaryFile& file) {
    // a file that stops early still leaves the shapes built
    const bool reading = file.is_reading();
    int size = tile_size;
    file.serialize_int(size);
    if (file.is_reading()) set_tile_size(size);
    file.serialize_fixed(gravity);
    file.serialize_int(init_room);
    file.serialize_int(init_script);
    file.serialize_int3(tile_pos);
    scripts.serialize(file);
    file.serialize_list(shadows, shadow_count, max_shadows, min_stored_shadow);
    dynamics.serialize(file);
    file.serialize_list(particle_datas, particle_count, max_particles, min_stored_particle);
    file.serialize_list(items, item_count, max_items, min_stored_item);
    file.serialize_list(quests, quest_count, max_quests, kxQuestData::min_stored_size);
    file.serialize_list(shops, shop_count, max_shops, kxShopData::min_stored_size);
    file.serialize_list(lighting_packs, lighting_pack_count, max_lighting_packs, min_stored_lighting_pack);
    file.serialize_list(room_lights, room_light_count, max_room_lights, min_stored_room_light);
    file.serialize_list(water_datas, water_count, max_waters, kxWaterData::min_stored_size);
    characters.serialize(file);
    relationship_data.serialize(file);
    water_sprites.serialize(file);
    file.serialize_texture(water_texture);
    sounds.serialize(file);
    file.serialize_string(music_path);
    if (file.is_reading()) songs.load_folder(music_path.get_chars());
    file.serialize_list(areas, area_count, max_areas, min_stored_area);
    minigames.serialize(file);
    computers.serialize(file);
    gui.serialize(file);
    // after everything else, so the sections before keep their places
    file.serialize_list(wave_sprites, wave_sprite_count, max_wave_sprites, kxWaveSpriteData::min_stored_size);
    if (reading) build_block_shapes();
}

kxParticleData& kxWorldDatabase::get_particle_data(int id) {
    for (int i = 0; i < particle_count; ++i)
        if (particle_datas[i].get_id() == id) return particle_datas[i];
    return particle_datas[0];
}

kxWorldAreaData& kxWorldDatabase::get_area(int id) {
    for (int i = 0; i < area_count; ++i)
        if (areas[i].get_id() == id) return areas[i];
    return areas[0];
}

kxWorldAreaData& kxWorldDatabase::get_area_of_room(int room_id) {
    for (int i = 0; i < area_count; ++i)
        if (areas[i].has_room(room_id)) return areas[i];
    return areas[0];
}

bool kxWorldDatabase::has_room(int room_id) const {
    for (int i = 0; i < area_count; ++i)
        if (areas[i].has_room(room_id)) return true;
    return false;
}

const kxString* kxWorldDatabase::get_room_name(int room_id) const {
    for (int i = 0; i < area_count; ++i)
        if (areas[i].has_room(room_id)) return areas[i].get_room_name(room_id);
    printf("Error: cant find room name for:%d\n", room_id);
    return nullptr;
}

kxItemData& kxWorldDatabase::get_item_data(int id) {
    for (int i = 0; i < item_count; ++i)
        if (items[i].get_id() == id) return items[i];
    return items[0];
}

kxQuestData& kxWorldDatabase::get_quest_data(int id) {
    for (int i = 0; i < quest_count; ++i)
        if (quests[i].get_id() == id) return quests[i];
    return quests[0];
}

kxShopData& kxWorldDatabase::get_shop_data(int id) {
    for (int i = 0; i < shop_count; ++i)
        if (shops[i].get_id() == id) return shops[i];
    return shops[0];
}

kxQuestData* kxWorldDatabase::add_quest() {
    if (quest_count >= max_quests) return nullptr;
    quests[quest_count] = kxQuestData();
    return &quests[quest_count++];
}

kxItemData& kxWorldDatabase::get_item_data_by_name(const char* name) {
    for (int i = 0; i < item_count; ++i)
        if (name && items[i].get_name() == name) return items[i];
    return items[0];
}
