// The static data of the whole game: everything world.xml describes and the files it names,
// loaded once from XML or from the cache Bin/base.bin and read-only afterwards. Rooms,
// objects, scripts and windows look its records up by id.
//
// The database is several megabytes: create it on the heap.
#pragma once

#include "collision/kxCollisionBlockBases.h"
#include "engine/kxSoundList.h"
#include "foundation/kxFixed.h"
#include "foundation/kxString.h"
#include "foundation/kxWorldLimits.h"
#include "game/kxLightingData.h"
#include "game/kxQuestData.h"
#include "game/kxRelationshipData.h"
#include "game/kxScriptList.h"
#include "game/kxShopData.h"
#include "gui/kxGuiData.h"
#include "minigames/desktop/kxComputerStore.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "world/kxCharactersData.h"
#include "world/kxDynamicData.h"
#include "world/kxItemData.h"
#include "world/kxMinigameList.h"
#include "world/kxParticleData.h"
#include "world/kxWaterData.h"
#include "world/kxWaveSpriteData.h"
#include "world/kxWorldAreaData.h"

class kxBinaryFile;

class kxWorldDatabase {
public:
    static const int max_particles = 32;
    static const int max_shadows = 8;
    static const int max_items = 256;
    static const int max_areas = 128;
    static const int max_quests = 128;
    static const int max_shops = 64;
    static const int max_lighting_packs = 16;
    static const int max_room_lights = 16;
    static const int max_waters = 8;
    static const int max_wave_sprites = 8;
    // Used until world.xml gives a tile size: a size of 0 would divide by zero everywhere.
    static const int default_tile_size = 48;
    static const int max_tile_size = kxWorldLimits::max_tile_size;

    kxWorldDatabase();
    ~kxWorldDatabase();
    kxWorldDatabase(const kxWorldDatabase&) = delete;
    kxWorldDatabase& operator=(const kxWorldDatabase&) = delete;

    // world.xml under the data root and every file it names. False (with the line saying why)
    // when world.xml cannot be read or holds no element: there is no game without it.
    bool load_xml();
    // Bin/base.bin, read or written by the file's mode; the caller opens and closes it.
    void serialize(kxBinaryFile& file);
    // Back to what a new database holds: a cache that could not be read whole leaves none of
    // what it gave before world.xml is read in its place.
    void clear();

    // The data files. A list that is full ends the reading of its elements with one line naming
    // the file ("no room for more than N <name> elements, the rest of <path> is not read").
    void load_particle_file(const char* path);
    void load_dynamics_file(const char* path, const char* folder);
    // Its "graphics" (texture, sprite), then its "water" kinds and its "wave_sprite"
    // descriptions, each while fewer than 8 are held.
    void load_water_file(const char* path);
    // The files of records by id (items, quests, shops, lighting) and the relationship file need
    // a root element (an empty or zeroed file has none): without one, one line and nothing is
    // read. A record whose id is below 0 or already held is left out with one line; numbers the
    // game cannot use are one line each and the nearest usable value:
    // - items: buy and sell 0 up, script -1 up;
    // - quests: status counts 1 up; a reward of less than one unit is left out;
    // - shops: items that no item file has are left out, sound volumes and odds 0 to 1;
    // - lighting: the pack's and room light's own readers check ids, time keys (0 to 9) and
    //   colour channels (0 to 255); a time key twice in a pack leaves the second entry out, and
    //   a pack left without entries is left out.
    void load_item_file(const char* path);
    // Its "quest" elements, appended while fewer than 128 are held.
    void load_quest_file(const char* path);
    // Its "shop" elements, appended while fewer than 64 are held.
    void load_shop_file(const char* path);
    // The root's range: an empty one gives -100 to 100, the limits and init values are
    // kept inside it (bad limit at most the good one), a character without a name or listed
    // twice is left out; one line each.
    void load_relationship_file(const char* path);
    // Its "lighting_pack" elements, then its "room_light" elements, each while fewer than 16 are held.
    void load_lighting_file(const char* path);
    // The same readers on a file's root element already parsed; path names it in the lines.
    void read_particles(const kxXmlNode& root, const char* path);
    void read_waters(const kxXmlNode& root, const char* path);
    void read_items(const kxXmlNode& root, const char* path);
    void read_quests(const kxXmlNode& root, const char* path);
    void read_shops(const kxXmlNode& root, const char* path);
    void read_relationships(const kxXmlNode& root, const char* path);
    void read_lighting(const kxXmlNode& root, const char* path);
    // A file whose root is a "computer" element as world.xml holds it (theme and references);
    // world.xml's own element is read in place.
    void load_computer_file(const char* path);

    // Look-ups: the first match, else the first slot (filled or not).
    kxParticleData& get_particle_data(int id);
    kxWorldAreaData& get_area(int id);
    kxWorldAreaData& get_area_of_room(int room_id);
    bool has_room(int room_id) const;
    // "Error: cant find room name for:<id>" and null when no area lists the room.
    const kxString* get_room_name(int room_id) const;
    kxItemData& get_item_data(int id);
    bool has_item(int id) const;
    kxItemData& get_item_data_by_name(const char* name);
    kxQuestData& get_quest_data(int id);
    kxShopData& get_shop_data(int id);
    // Whether a quest or shop has that id (the look-ups above answer the first for any other).
    bool has_quest(int id) const { return find_quest_data(id) != nullptr; }
    const kxQuestData* find_quest_data(int id) const;
    bool has_shop(int id) const;
    // "ERROR can't find lighting pack with id :<id> returning first one." when missing (at
    // most once a second).
    const kxLightingPack& get_lighting_pack(int id) const;
    // The place of the pack with that id in the list; -1 when none has it.
    int find_lighting_pack(int id) const;
    // The same for a room's id, checked once as the room is read: a missing pack gives 0, the
    // first pack, and prints the line above the first time that id is missing (a room read
    // again, or into several slots, names it once).
    int resolve_lighting_pack(int id) const;
    const kxRoomLight& get_room_light(int id) const;
    bool has_room_light(int id) const;
    // The water kind with that id; the first slot when none has it.
    const kxWaterData& get_water_data(int id) const;
    int get_water_count() const { return water_count; }
    const kxWaterData& get_water(int i) const { return water_datas[i]; }
    int get_wave_sprite_count() const { return wave_sprite_count; }
    const kxWaveSpriteData& get_wave_sprite(int i) const { return wave_sprites[i]; }
    int get_lighting_pack_count() const { return lighting_pack_count; }
    const kxLightingPack& get_lighting_pack_at(int i) const { return lighting_packs[i]; }
    int get_room_light_count() const { return room_light_count; }
    const kxRelationshipData& get_relationship_data() const { return relationship_data; }
    kxRelationshipData& get_relationship_data() { return relationship_data; }
    // The next free quest record, emptied; null when 128 are held (data built in code).
    kxQuestData* add_quest();

    int get_tile_size() const { return tile_size; }
    kxFixed get_gravity() const { return gravity; }
    int get_init_room() const { return init_room; }
    int get_init_script() const { return init_script; }
    const int* get_tile_pos() const { return tile_pos; }
    const kxString& get_music_path() const { return music_path; }

    int get_particle_count() const { return particle_count; }
    int get_shadow_count() const { return shadow_count; }
    int get_item_count() const { return item_count; }
    int get_area_count() const { return area_count; }
    int get_quest_count() const { return quest_count; }
    int get_shop_count() const { return shop_count; }
    const kxShopData& get_shop(int i) const { return shops[i]; }
    const kxParticleData& get_particle(int i) const { return particle_datas[i]; }
    const kxShadowData* get_shadows() const { return shadows; }
    const kxItemData& get_item(int i) const { return items[i]; }
    const kxWorldAreaData& get_area_at(int i) const { return areas[i]; }
    const kxQuestData& get_quest(int i) const { return quests[i]; }

    kxDynamicList& get_dynamics() { return dynamics; }
    kxCharactersData& get_characters() { return characters; }
    const kxCharactersData& get_characters() const { return characters; }
    kxGuiData& get_gui() { return gui; }
    const kxMinigameList& get_minigames() const { return minigames; }
    kxComputerStore& get_computer_store() { return computers; }
    const kxComputerStore& get_computer_store() const { return computers; }
    kxScriptList& get_scripts() { return scripts; }
    kxSoundList& get_sounds() { return sounds; }
    kxSongList& get_songs() { return songs; }
    kxTexture& get_water_texture() { return water_texture; }
    kxSpriteDataContainer& get_water_sprites() { return water_sprites; }
    const kxCollisionBlockBases& get_block_bases() const { return block_bases; }

private:
    void set_tile_size(int size);
    // The start tile within the grid the tile size allows (a line and the nearest cell otherwise).
    void check_tile_pos();
    // The block shapes for the tile size.
    void build_block_shapes();

    kxParticleData particle_datas[max_particles];
    int particle_count = 0;
    int tile_size = default_tile_size;
    kxFixed gravity;
    int init_room = 0;
    int init_script = -1;
    int tile_pos[3] = {0, 0, 0};
    kxShadowData shadows[max_shadows];
    int shadow_count = 0;
    kxDynamicList dynamics;
    kxGuiData gui;
    kxMinigameList minigames;
    kxComputerStore computers;
    kxItemData items[max_items];
    int item_count = 0;
    kxScriptList scripts;
    kxQuestData quests[max_quests];
    int quest_count = 0;
    kxShopData shops[max_shops];
    int shop_count = 0;
    kxRelationshipData relationship_data;
    kxLightingPack lighting_packs[max_lighting_packs];
    int lighting_pack_count = 0;
    // pack ids rooms named that no pack has, each named once (beyond the first 16, each time)
    static const int max_missing_lighting_packs = 16;
    mutable int missing_lighting_packs[max_missing_lighting_packs] = {};
    mutable int missing_lighting_pack_count = 0;
    kxRoomLight room_lights[max_room_lights];
    int room_light_count = 0;
    kxTexture water_texture;
    kxSpriteDataContainer water_sprites;
    kxWaterData water_datas[max_waters];
    int water_count = 0;
    kxWaveSpriteData wave_sprites[max_wave_sprites];
    int wave_sprite_count = 0;
    kxString music_path;
    kxSoundList sounds;
    kxSongList songs;
    kxWorldAreaData areas[max_areas];
    int area_count = 0;
    kxCollisionBlockBases block_bases;
    kxCharactersData characters;
};
