/*
 * Holds the world's shared data: tile size and spawn, shadows, particles, dynamics, gui, items,
 * quests, shops, scripts, relationships, lighting, water, sound, areas and characters. load_xml
 * reads world.xml and the data files it names in a fixed order: items come before shops, because a
 * shop's items are checked against them. Each list fills through read_list, which stops when the
 * list is full and lets a reader leave a record out, usually after check_id or keep_in print one
 * line. serialize writes and reads the same fields as a cache, and both paths end by building the
 * block shapes. Look-ups by id fall back to the first slot.
 */
#include "world/kxWorldDatabase.h"

#include <cstdint>
#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"

namespace {

// Each element of the run of siblings named name, while the list has room: the first one past
// it ends the reading with one line naming the file. read gives false for an element it left
// out (its line printed), whose slot then takes the next one.
template <class T, class Read>
void read_list(kxXmlNode first, const char* name, T* list, int& count, int capacity, const char* path, Read read) {
    for (kxXmlNode n = first; n.is_valid(); n = n.get_next(name)) {
        // The check comes before reading, so an element past capacity is never parsed.
        if (!kx_list_has_room(count, capacity, "kxWorldDatabase", name, path)) return;
        // The count is not raised, so the next element overwrites the slot the left-out one used.
        if (!read(list[count], n)) continue;
        ++count;
    }
}

// Records of a data file are found by id: an id below 0 or one the list already holds would
// never be found. One line, and the record is left out.
template <class T>
bool check_id(const char* kind, int id, const T* list, int count, const char* path) {
    // The id is compared only with records already kept, so the first of two equal ids wins.
    if (!kx_record_id_usable(id, "kxWorldDatabase", kind, path)) return false;
    for (int i = 0; i < count; ++i) {
        if (list[i].get_id() != id) continue;
        kxDataReport::print("ERROR kxWorldDatabase: %s id %d in %s is used twice, the second is left out\n", kind,
                            id, path);
        return false;
    }
    return true;
}

// A number that must lie in lo .. hi: outside, one line and the nearest bound.
int keep_in(int value, int lo, int hi, const char* what, const char* path) {
    if (value >= lo && value <= hi) return value;
    // Example: keep_in(-5, 0, INT32_MAX) prints one line and answers 0.
    const int bound = value < lo ? lo : hi;
    kxDataReport::print("ERROR kxWorldDatabase: %s %d in %s lies outside %d to %d, %d used\n", what, value, path,
                        lo, hi, bound);
    return bound;
}

// Smallest stored records, for the count checks of the cache.
const int min_stored_shadow = 8;     // id, sprite
const int min_stored_particle = 53;  // id, name, sprite, 2 + 1 + 3 + 3 fixed, shadow, liquify
const int min_stored_item = 32;      // id, name, buy, sell, description, sprite, type, script
const int min_stored_area = 28;      // id, name, four strings, room count
const int min_stored_lighting_pack = 12;  // id, name, entry count
const int min_stored_room_light = 24;     // id, name, one entry

}  // namespace

// The members start from their own defaults; clear and the loaders set the rest.
kxWorldDatabase::kxWorldDatabase() {}

kxWorldDatabase::~kxWorldDatabase() {
    // The sound and song banks and the water texture are released on destruction.
    sounds.release_all();
    songs.release_all();
    water_texture.release();
}

void kxWorldDatabase::clear() {
    // every slot too, not only the counts: a look-up of an unknown id answers the first slot
    for (kxParticleData& p : particle_datas) p = kxParticleData();
    particle_count = 0;
    // The defaults: tile size from default_tile_size, gravity zero, room 0 and no start script
    // (-1).
    tile_size = default_tile_size;
    gravity = kxFixed();
    init_room = 0;
    init_script = -1;
    for (int& t : tile_pos) t = 0;
    for (kxShadowData& s : shadows) s = kxShadowData();
    shadow_count = 0;
    dynamics.clear();
    gui.clear();
    minigames = kxMinigameList();
    computers.clear();
    for (kxItemData& i : items) i = kxItemData();
    item_count = 0;
    scripts.clear();
    for (kxQuestData& q : quests) q = kxQuestData();
    quest_count = 0;
    for (kxShopData& s : shops) s = kxShopData();
    shop_count = 0;
    relationship_data = kxRelationshipData();
    for (kxLightingPack& p : lighting_packs) p = kxLightingPack();
    lighting_pack_count = 0;
    // Ids that were already reported as missing are forgotten, so they print again after the next
    // load.
    for (int& id : missing_lighting_packs) id = 0;
    missing_lighting_pack_count = 0;
    for (kxRoomLight& l : room_lights) l = kxRoomLight();
    room_light_count = 0;
    water_texture.clear();
    water_sprites.clear();
    // The water sprites lose their name as well as their content.
    water_sprites.set_name("");
    for (kxWaterData& w : water_datas) w = kxWaterData();
    water_count = 0;
    for (kxWaveSpriteData& w : wave_sprites) w = kxWaveSpriteData();
    wave_sprite_count = 0;
    music_path = "";
    sounds.clear();
    songs.clear();
    for (kxWorldAreaData& a : areas) a = kxWorldAreaData();
    area_count = 0;
    block_bases = kxCollisionBlockBases();
    characters.clear();
}

void kxWorldDatabase::set_tile_size(int size) {
    // A size of 0, a negative one or one above max_tile_size is refused, and the old tile size
    // stays.
    if (size <= 0 || size > max_tile_size) {
        kxDataReport::print("Error kxWorldDatabase: tile size %d is not 1 to %d, keeping %d\n", size, max_tile_size,
                            tile_size);
        return;
    }
    tile_size = size;
}

namespace {
const char* const tile_pos_names[3] = {"spawn tile_pos_x", "spawn tile_pos_y", "spawn tile_pos_z"};
}

void kxWorldDatabase::check_tile_pos() {
    // The spawn may lie within ± the largest cell that tile size allows.
    const int reach = kxWorldLimits::max_cell(tile_size);
    for (int i = 0; i < 3; ++i)
        tile_pos[i] = static_cast<int>(kxDataReport::clamp(tile_pos_names[i], tile_pos[i], -reach, reach));
}

void kxWorldDatabase::build_block_shapes() { block_bases.create_bases(tile_size); }

// Gives false when world.xml has no readable root; the earlier data then stay, and only the block
// shapes are rebuilt.
bool kxWorldDatabase::load_xml() {
    kxString path;
    kxFolderControl::get_data_path(path, "world.xml");
    // The scope is given this file's path, so data lines printed while it lasts belong to
    // world.xml.
    kxDataScope scope(path.get_chars());
    kxXmlDocument doc;
    kxXmlNode root = doc.read_root(path.get_chars());
    const bool read = root.is_valid();
    const kxString world_path(path);  // path names each data file in turn below
    if (read) {

        kxXmlNode base = root.get_child("base");
        kxXmlNode stats = base.get_child("stats");
        // Without the attribute the current tile size is kept.
        if (stats.has_attribute("tile_size")) set_tile_size(stats.get_int("tile_size"));
        stats.read_fixed("gravity", gravity);
        kxXmlNode spawn = base.get_child("spawn");
        spawn.read_int("init_room", init_room);
        spawn.read_int("init_script", init_script);
        tile_pos[0] = spawn.get_int("tile_pos_x");
        tile_pos[1] = spawn.get_int("tile_pos_y");
        tile_pos[2] = spawn.get_int("tile_pos_z");
        // The spawn is checked after the tile size, because the allowed reach depends on it.
        check_tile_pos();

        kxXmlNode audio = root.get_child("audio");
        sounds.load_folder(audio.get_child("sound").get_string("path"));
        music_path = audio.get_child("music").get_string("path");
        // The songs come from the music path kept above, which serialize stores and reloads.
        songs.load_folder(music_path.get_chars());

        // Shadows are counted on from shadow_count; nothing here sets it back to 0.
        read_list(root.get_child("shadows").get_child("shadow"), "shadow", shadows, shadow_count, max_shadows,
                  world_path.get_chars(), [](kxShadowData& s, const kxXmlNode& n) {
                      s.load_xml(n);
                      return true;
                  });

        kxXmlNode particle = root.get_child("particle");
        // Without a data attribute no particle file is read.
        if (particle.has_attribute("data")) {
            kxFolderControl::get_data_path(path, particle.get_string("data"));
            load_particle_file(path.get_chars());
        }

        for (kxXmlNode d = root.get_child("dynamics").get_child("dynamic"); d.is_valid(); d = d.get_next("dynamic")) {
            // One line for the full list, then the remaining dynamic sets are skipped.
            if (dynamics.is_full()) {
                kx_list_has_room(dynamics.get_count(), kxDynamicList::capacity, "kxWorldDatabase", "dynamic set",
                                 world_path.get_chars());
                break;
            }
            const char* folder = d.get_string("path");
            kxFolderControl::get_data_path(path, folder, d.get_string("name"));
            load_dynamics_file(path.get_chars(), folder);
        }

        kxXmlNode gui_node = root.get_child("gui");
        if (gui_node.is_valid()) gui.load(gui_node);
        computers.read_xml(root.get_child("computer"));
        minigames.load_xml(root.get_child("minigames"));
        characters.load_xml(root.get_child("characters"));

        kxXmlNode water = root.get_child("water");
        if (water.has_attribute("data")) {
            kxFolderControl::get_data_path(path, water.get_string("data"));
            load_water_file(path.get_chars());
        }

        // These lists are emptied before their files, so each load starts them anew. Lists read
        // elsewhere in this method are only added to.
        item_count = 0;
        quest_count = 0;
        shop_count = 0;
        scripts.clear();
        kxXmlNode quest = root.get_child("quest");
        const char* quest_folder = quest.get_string("path");
        // Every file's quests go into one list, so a repeated id across files is still left out.
        for (kxXmlNode d = quest.get_child("quest_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            kxFolderControl::get_data_path(path, quest_folder, d.get_string("name"));
            load_quest_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("item_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            kxFolderControl::get_data_path(path, quest_folder, d.get_string("name"));
            load_item_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("shop_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            kxFolderControl::get_data_path(path, quest_folder, d.get_string("name"));
            load_shop_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("script_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            kxFolderControl::get_data_path(path, quest_folder, d.get_string("name"));
            scripts.load_file(path.get_chars());
        }
        kxXmlNode relationships = quest.get_child("relationship_data");
        // Without a name attribute the relationship data stay as they were.
        if (relationships.has_attribute("name")) {
            kxFolderControl::get_data_path(path, quest_folder, relationships.get_string("name"));
            load_relationship_file(path.get_chars());
        }
        for (kxXmlNode d = quest.get_child("lighting_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
            kxFolderControl::get_data_path(path, quest_folder, d.get_string("name"));
            load_lighting_file(path.get_chars());
        }

        // Each area slot is reset before it is read, so nothing from an earlier load remains.
        read_list(root.get_child("areas").get_child("area"), "area", areas, area_count, max_areas, world_path.get_chars(),
                  [](kxWorldAreaData& a, const kxXmlNode& n) {
                      a = kxWorldAreaData();
                      a.load_xml(n);
                      return true;
                  });
        // The document is cleared once all readers are done with its nodes.
        doc.clear();
    }
    // The shapes are built even when the file was not read, from whatever tile size holds.
    build_block_shapes();
    return read;
}

void kxWorldDatabase::load_particle_file(const char* path) {
    kx_read_xml_file(path, [&](const kxXmlNode& root) { read_particles(root, path); });
}

void kxWorldDatabase::read_particles(const kxXmlNode& root, const char* path) {
    read_list(root.get_child("particle"), "particle", particle_datas, particle_count, max_particles, path,
              [](kxParticleData& p, const kxXmlNode& n) {
                  p.load_xml(n);
                  return true;
              });
}

void kxWorldDatabase::load_dynamics_file(const char* path, const char* folder) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { dynamics.load_xml(root, folder, path); });
}

void kxWorldDatabase::load_water_file(const char* path) {
    kx_read_xml_file(path, [&](const kxXmlNode& root) { read_waters(root, path); });
}

void kxWorldDatabase::read_waters(const kxXmlNode& root, const char* path) {
    kxXmlNode graphics = root.get_child("graphics");
    kxString file;
    kxFolderControl::get_data_path(file, graphics.get_string("texture"));
    water_texture.load(file.get_chars());
    kxFolderControl::get_data_path(file, graphics.get_string("sprite"));
    water_sprites.load(file.get_chars());
    // The sprites are checked against the water texture loaded just above, so the texture must
    // come first.
    water_sprites.check_image(water_texture);
    read_list(root.get_child("water"), "water", water_datas, water_count, max_waters, path,
              [](kxWaterData& w, const kxXmlNode& n) {
                  w.load_xml(n);
                  return true;
              });
    read_list(root.get_child("wave_sprite"), "wave_sprite", wave_sprites, wave_sprite_count, max_wave_sprites,
              path, [](kxWaveSpriteData& w, const kxXmlNode& n) {
                  w.load_xml(n);
                  return true;
              });
}

void kxWorldDatabase::load_item_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_items(root, path); });
}

void kxWorldDatabase::read_items(const kxXmlNode& root, const char* path) {
    read_list(root.get_child("item"), "item", items, item_count, max_items, path, [&](kxItemData& item, const kxXmlNode& n) {
        // The slot is reset first, so a left-out item leaves no stale fields for the next one.
        item = kxItemData();
        item.load_xml(n);
        if (!check_id("item", item.get_id(), items, item_count, path)) return false;
        // Negative prices become 0; a script below -1 becomes -1, which is the value for no
        // script.
        item.buy = keep_in(item.buy, 0, INT32_MAX, "item buy price", path);
        item.sell = keep_in(item.sell, 0, INT32_MAX, "item sell price", path);
        item.script = keep_in(item.script, -1, INT32_MAX, "item script", path);
        return true;
    });
}

void kxWorldDatabase::load_quest_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_quests(root, path); });
}

void kxWorldDatabase::read_quests(const kxXmlNode& root, const char* path) {
    read_list(root.get_child("quest"), "quest", quests, quest_count, max_quests, path, [&](kxQuestData& q, const kxXmlNode& n) {
        q = kxQuestData();
        q.load_xml(n);
        if (!check_id("quest", q.get_id(), quests, quest_count, path)) return false;
        for (int i = 0; i < q.status_count; ++i) {
            kxQuestStatus& st = q.statuses[i];
            // Only item and gather statuses carry a count, and a count below 1 is raised to 1.
            if (st.type == kxQuestStatus::TYPE_ITEM || st.type == kxQuestStatus::TYPE_GATHER)
                st.count = keep_in(st.count, 1, INT32_MAX, "quest status count", path);
        }
        int kept = 0;
        for (int i = 0; i < q.reward_count; ++i) {
            // A reward of fewer than one item is dropped and the rest move down, keeping their
            // order.
            if (q.rewards[i].count < 1) {
                kxDataReport::print("ERROR kxWorldDatabase: quest %d in %s rewards %d of item %d, left out\n",
                                    q.get_id(), path, q.rewards[i].count, q.rewards[i].item_id);
                continue;
            }
            q.rewards[kept++] = q.rewards[i];
        }
        q.reward_count = kept;
        return true;
    });
}

void kxWorldDatabase::load_shop_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_shops(root, path); });
}

void kxWorldDatabase::read_shops(const kxXmlNode& root, const char* path) {
    read_list(root.get_child("shop"), "shop", shops, shop_count, max_shops, path, [&](kxShopData& s, const kxXmlNode& n) {
        s = kxShopData();
        s.load_xml(n);
        if (!check_id("shop", s.get_id(), shops, shop_count, path)) return false;
        // the item files come first: an item the shop lists must be one of them
        int kept = 0;
        for (int i = 0; i < s.item_count; ++i) {
            // has_item sees only the items loaded so far, so an item file must be read before a
            // shop file.
            if (!has_item(s.items[i])) {
                kxDataReport::print(
                    "ERROR kxWorldDatabase: shop %d in %s sells item %d, which no item file has; left out\n",
                    s.get_id(), path, s.items[i]);
                continue;
            }
            s.items[kept++] = s.items[i];
        }
        s.item_count = kept;
        for (kxShopSoundList* list : {&s.buy_sounds, &s.sell_sounds, &s.not_enough_sounds}) {
            for (int i = 0; i < list->count; ++i) {
                kxShopSound& sound = list->sounds[i];
                // Volume and odds are in thousandths, so each is kept within 0 to 1000.
                sound.entry.volume.value = keep_in(sound.entry.volume.value, 0, 1000, "shop sound volume (1/1000)", path);
                sound.odds.value = keep_in(sound.odds.value, 0, 1000, "shop sound odds (1/1000)", path);
            }
        }
        return true;
    });
}

void kxWorldDatabase::load_relationship_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_relationships(root, path); });
}

void kxWorldDatabase::read_relationships(const kxXmlNode& root, const char* path) {
    kxRelationshipData& r = relationship_data;
    r.load_xml(root);
    // An equal or inverted range is replaced by -100 to 100 before the limits are checked against
    // it.
    if (r.min_value >= r.max_value) {
        kxDataReport::print("ERROR kxWorldDatabase: relationship range %d to %d in %s is empty, -100 to 100 used\n",
                            r.min_value, r.max_value, path);
        r.min_value = -100;
        r.max_value = 100;
    }
    r.bad_limit = keep_in(r.bad_limit, r.min_value, r.max_value, "relationship bad limit", path);
    // The good limit's lower bound is the bad limit as just kept. With a range of 0 to 50 and a
    // bad limit of 60, both limits become 50.
    r.good_limit = keep_in(r.good_limit, r.bad_limit, r.max_value, "relationship good limit", path);
    int kept = 0;
    for (int i = 0; i < r.entry_count; ++i) {
        kxRelationshipEntry& e = r.entries[i];
        if (e.name.is_empty()) {
            kxDataReport::print("ERROR kxWorldDatabase: relationship npc without a name in %s, left out\n", path);
            continue;
        }
        bool twice = false;
        // Names are compared only with entries already kept, so the first of two equal names is
        // the one kept.
        for (int k = 0; k < kept; ++k) twice = twice || r.entries[k].name == e.name;
        if (twice) {
            kxDataReport::print(
                "ERROR kxWorldDatabase: relationship npc %s in %s is listed twice, the second is left out\n",
                e.name.get_chars(), path);
            continue;
        }
        e.init_value = keep_in(e.init_value, r.min_value, r.max_value, "relationship init_value", path);
        // Entries are compacted in place, so later indices shift down over the ones left out.
        if (kept != i) r.entries[kept] = e;
        ++kept;
    }
    r.entry_count = kept;
}

void kxWorldDatabase::load_lighting_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_lighting(root, path); });
}

void kxWorldDatabase::read_lighting(const kxXmlNode& root, const char* path) {
    // the place of each element among its kind, which names a record whose id is no use
    int place = 0;
    read_list(root.get_child("lighting_pack"), "lighting_pack", lighting_packs, lighting_pack_count, max_lighting_packs,
              path, [&](kxLightingPack& p, const kxXmlNode& n) {
                  p = kxLightingPack();
                  // the pack's reader checks its numbers: an id or a time it cannot use is left out
                  if (!p.load_xml(n, ++place)) return false;
                  if (!check_id("lighting pack", p.id, lighting_packs, lighting_pack_count, path)) return false;
                  int kept = 0;
                  for (int i = 0; i < p.entry_count; ++i) {
                      kxLightingEntry& entry = p.entries[i];
                      // An entry is kept only when get_entry for its time answers this same slot;
                      // any other answer is reported as a repeated time.
                      if (p.get_entry(entry.time) != &entry) {
                          kxDataReport::print(
                              "ERROR kxWorldDatabase: lighting pack %d in %s has time %d twice, the second is left "
                              "out\n",
                              p.id, path, entry.time);
                          continue;
                      }
                      p.entries[kept++] = entry;
                  }
                  p.entry_count = kept;
                  // A pack whose entries were all dropped is left out entirely.
                  if (kept == 0) {
                      kxDataReport::print(
                          "ERROR kxWorldDatabase: lighting pack %d in %s has no lighting entry, left out\n", p.id,
                          path);
                      return false;
                  }
                  return true;
              });
    // Room lights count their own places from 1.
    place = 0;
    read_list(root.get_child("room_light"), "room_light", room_lights, room_light_count, max_room_lights, path,
              [&](kxRoomLight& l, const kxXmlNode& n) {
                  l = kxRoomLight();
                  if (!l.load_xml(n, ++place)) return false;
                  return check_id("room light", l.id, room_lights, room_light_count, path);
              });
}

void kxWorldDatabase::load_computer_file(const char* path) {
    kx_read_xml_file(path, [&](const kxXmlNode& root) { computers.read_xml(root); });
}

namespace {
// The shared text is used by both resolve_lighting_pack and get_lighting_pack.
const char* const lighting_pack_missing = "ERROR can't find lighting pack with id :%d returning first one.\n";
}  // namespace

// The index of the pack, or -1; the fallback to slot 0 is left to the callers.
int kxWorldDatabase::find_lighting_pack(int id) const {
    for (int i = 0; i < lighting_pack_count; ++i)
        if (lighting_packs[i].id == id) return i;
    return -1;
}

int kxWorldDatabase::resolve_lighting_pack(int id) const {
    const int i = find_lighting_pack(id);
    if (i >= 0) return i;
    // An id already reported answers slot 0 again without a second line.
    for (int k = 0; k < missing_lighting_pack_count; ++k)
        if (missing_lighting_packs[k] == id) return 0;
    // a read that prints nothing names nothing: the real read of the room still does
    if (kxDataQuiet::is_on()) return 0;
    // Once the list is full, new missing ids are no longer remembered, so they print on every
    // call.
    if (missing_lighting_pack_count < max_missing_lighting_packs) missing_lighting_packs[missing_lighting_pack_count++] = id;
    kxDataReport::print(lighting_pack_missing, id);
    return 0;
}

const kxLightingPack& kxWorldDatabase::get_lighting_pack(int id) const {
    const int i = find_lighting_pack(id);
    if (i >= 0) return lighting_packs[i];
    // asked again and again, the line prints at most once a second
    static kxMessageLimit limit;
    kxDataReport::print_limited(limit, lighting_pack_missing, id);
    return lighting_packs[0];
}

const kxWaterData& kxWorldDatabase::get_water_data(int id) const {
    for (int i = 0; i < water_count; ++i)
        if (water_datas[i].get_id() == id) return water_datas[i];
    // Unknown ids answer slot 0, which clear resets, so an empty list gives a default record.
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
    kxDataScope scope(reading ? file.get_path() : "");
    // Read into a local copy so set_tile_size can refuse a bad stored size.
    int size = tile_size;
    file.serialize_int(size);
    if (file.is_reading()) set_tile_size(size);
    file.serialize_fields(gravity, init_room, init_script, tile_pos);
    // after a read, cut or whole: a spawn tile the cut left unread must fit the new tile size too
    if (reading) check_tile_pos();
    // Reading must follow the same order of sections as writing, so any field added goes at the
    // end.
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
    // On a read the songs are reloaded from the stored folder; the song bank itself is not stored.
    if (file.is_reading()) songs.load_folder(music_path.get_chars());
    file.serialize_list(areas, area_count, max_areas, min_stored_area);
    minigames.serialize(file);
    computers.serialize(file);
    gui.serialize(file);
    // after everything else, so the sections before keep their places
    file.serialize_list(wave_sprites, wave_sprite_count, max_wave_sprites, kxWaveSpriteData::min_stored_size);
    // Shapes are rebuilt from the tile size that was read.
    if (reading) build_block_shapes();
}

// An unknown id answers slot 0, as every get_ look-up below does; the has_ and find_ forms answer
// false or null instead.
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

// The room's name comes from the first area that lists the room; null, with one line, when no area
// does.
const kxString* kxWorldDatabase::get_room_name(int room_id) const {
    for (int i = 0; i < area_count; ++i)
        if (areas[i].has_room(room_id)) return areas[i].get_room_name(room_id);
    kxDataReport::print("Error: cant find room name for:%d\n", room_id);
    return nullptr;
}

bool kxWorldDatabase::has_item(int id) const {
    for (int i = 0; i < item_count; ++i)
        if (items[i].get_id() == id) return true;
    return false;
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

const kxQuestData* kxWorldDatabase::find_quest_data(int id) const {
    for (int i = 0; i < quest_count; ++i)
        if (quests[i].get_id() == id) return &quests[i];
    return nullptr;
}

bool kxWorldDatabase::has_room_light(int id) const {
    for (int i = 0; i < room_light_count; ++i)
        if (room_lights[i].id == id) return true;
    return false;
}

bool kxWorldDatabase::has_shop(int id) const {
    for (int i = 0; i < shop_count; ++i)
        if (shops[i].get_id() == id) return true;
    return false;
}

kxShopData& kxWorldDatabase::get_shop_data(int id) {
    for (int i = 0; i < shop_count; ++i)
        if (shops[i].get_id() == id) return shops[i];
    return shops[0];
}

// Null when the list is full; otherwise the next slot is reset, counted and answered.
kxQuestData* kxWorldDatabase::add_quest() {
    if (quest_count >= max_quests) return nullptr;
    quests[quest_count] = kxQuestData();
    return &quests[quest_count++];
}

kxItemData& kxWorldDatabase::get_item_data_by_name(const char* name) {
    // A null name matches nothing, so it falls through to slot 0.
    for (int i = 0; i < item_count; ++i)
        if (name && items[i].get_name() == name) return items[i];
    return items[0];
}
