// One loaded room: its collision world and path planner, world objects, scripts, tile slices,
// paths, sound emitters, lighting and combat pools, plus its own settings (borders, background
// colour, lighting pack, enter script). Filled by kxWorldArea (from its map or its cache),
// updated and drawn once a frame by the world, emptied by clear before it is filled again.
// Everything in it reaches the running world through its world pointer.
//
// Several megabytes (the collision world alone holds thousands of blocks): heap only.
//
//   auto room = std::make_unique<kxWorldRoom>();
//   room->set_world(world);          // database, progress, world events
//   area->load_room(1, room.get());
//   room->resume();                  // full updates from now on
//   room->update();
#pragma once

#include <memory>

#include "collision/kxCollisionPathPlanner.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxRandom.h"
#include "foundation/kxRect.h"
#include "foundation/kxString.h"
#include "game/kxScriptList.h"
#include "game/kxWorldLighting.h"
#include "world/kxSoundEmitter.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldCombat.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldPath.h"
#include "world/kxWorldRoomContent.h"
#include "world/kxWorldTileContainer.h"
#include "world/kxWorldWater.h"

class kxBinaryFile;
class kxGameProgress;
class kxStoreSizes;
class kxWaterDroplet;
class kxWorldArea;
class kxWorldDatabase;
class kxWorldDebugDrawer;
class kxWorldEventList;
class kxWorldRunnerLink;
class kxWorldRenderer;

class kxWorldRoom {
public:
    // Capacities of the room's lists (a cache holding more keeps the first ones).
    static constexpr int max_paths = 96;
    static constexpr int max_portals = 32;
    static constexpr int max_walls = 32;
    static constexpr int max_yards = 16;
    static constexpr int max_waters = 16;
    static constexpr int max_beacons = 128;

    enum UpdateMode { MODE_FULL = 0, MODE_FROZEN = 1, MODE_STOPPED = 2 };

    kxWorldRoom();
    ~kxWorldRoom();
    kxWorldRoom(const kxWorldRoom&) = delete;
    kxWorldRoom& operator=(const kxWorldRoom&) = delete;

    // Empties the room for the next load (id -1). Background colour, lighting pack, enter
    // script and update mode stay until the next load sets them.
    void clear();
    // Every store a load fills, noted or reserved (see kxStoreSizes): a room reserved by the
    // sizes of a room that held several others' loads takes any of them without building.
    void store_sizes(kxStoreSizes& sizes);

    // ---- per frame ----
    // By update mode: full, frozen, or (stopped) the sources paused once.
    void update();
    void update_full();
    // Only the sound listeners and sources.
    void update_frozen();
    // Every hero is a listener (at most 4), then the sources are updated.
    void update_sounds();
    void resume();
    void freeze();
    // Every sound source paused at once, and once more on the first update.
    void stop();
    void draw_debug(kxWorldDebugDrawer* drawer);
    // The first steps of drawing: the view box, the lighting pack's day colours at the
    // progress's time, and the screen's clear colour (background x light colour / 255 per
    // channel). Returns the light colour the tiles, waters and objects are drawn with.
    kxColor begin_draw(const kxFixedBox& camera);
    // The rest of the frame, after begin_draw: the static objects' areas join the lighting,
    // the renderer begins its frame (margin one tile) with the lighting's colours and lights,
    // then takes the waters, the tile slices in view, the objects and the static objects'
    // shadows and light projections, then the particles. The caller adds what lies over the
    // room and draws.
    void draw(kxWorldRenderer& renderer, const kxRect& viewport);

    // Back to the loaded state for the player's progress.
    void reset_state();

    // ---- look-ups ----
    int get_id() const { return id; }
    const kxString& get_name() const { return name; }
    kxWorldRunnerLink* get_world() const { return world; }
    void set_world(kxWorldRunnerLink* w) { world = w; }
    kxWorldArea* get_area() const { return area; }
    void set_area(kxWorldArea* a) { area = a; }
    // Through the world pointer; null when there is no world.
    kxWorldDatabase* get_database() const;
    kxGameProgress* get_progress() const;
    kxWorldEventList* get_world_events() const;
    // The world's activation prompts fade in over that target (null: all fade out).
    void show_prompt(kxWorldMarkerObject* target);

    bool has_heroes() const { return objects.get_hero_count() > 0; }
    // Unknown id: one line and the first slot (also of an empty list).
    kxWorldPath* get_path(int path_id);
    int get_path_count() const { return path_count; }
    kxWorldPath& get_path_at(int i) { return paths[i]; }
    // Appends a path (the map's path objects); false when 96 are held.
    kxWorldPath* add_path();

    // The tile container's bounds narrowed by the borders.
    kxFixedBox get_bounds() const;
    // The block container's x-y bounds narrowed by the left and right borders.
    kxFixedBox get_collision_bounds() const;
    const kxFixedBox& get_view_box() const { return view_box; }
    void set_view_box(const kxFixedBox& box) { view_box = box; }

    kxCollisionWorld& get_collision_world() { return collision_world; }
    kxCollisionPathPlanner& get_planner() { return planner; }
    kxWorldObjectContainer& get_objects() { return objects; }
    const kxWorldObjectContainer& get_objects() const { return objects; }
    kxScriptList& get_scripts() { return scripts; }
    kxWorldTileContainer& get_tiles() { return tiles; }
    const kxWorldTileContainer& get_tiles() const { return tiles; }
    kxSoundEmitterContainer& get_sounds() { return sounds; }
    kxWorldLighting& get_lighting() { return lighting; }
    kxCombatPools& get_combat_pools() { return combat; }
    kxRandom& get_random() { return random; }
    // The next water (emptied), null when 16 are held; build_waters builds them all.
    kxWorldWater* add_water();
    void build_waters();
    int get_water_count() const { return water_count; }
    // Water slots made so far (each kept for the room's life).
    int get_water_slots_made() const;
    kxWorldWater& get_water(int i) { return *waters[i]; }
    // The first water holding the cube, null when none does.
    kxWorldWater* find_water(const kxFixedCube& cube);
    // Some water lies under part of the box.
    bool is_in_water(const kxFixedBox& box) const;
    // The water holding the cube (if any) splashes for something of that mass falling in at
    // that velocity; its droplets join the particles. The number of droplets.
    int splash(const kxFixedCube& cube, const kxFixedVector3& velocity, kxFixed mass);
    void add_droplets(const kxWaterDroplet* droplets, int n);
    kxWaterMotion& get_water_motion() { return water_motion; }
    // Portals, wall lines, yards, beacons and particles.
    kxWorldRoomContent& get_content() { return content; }
    const kxWorldRoomContent& get_content() const { return content; }

    // ---- settings (the loaders set them) ----
    void set_id_name(int room_id, const char* room_name);
    // The database's gravity and block shapes for the collision world (nothing without one).
    void take_database_settings();
    // The lighting pack of lighting_pack, looked up once as the room is read and kept: a pack
    // the database lacks costs one line and the first pack is used.
    void resolve_lighting_pack();
    // Left and up as value x 48, right and down as -(value x 48): every border narrows the room.
    kxFixed left_border, up_border, right_border, down_border;
    kxColor background = kxColor(0, 0, 0, 255);
    int lighting_pack = 0;
    int lighting_index = 0;  // its place in the database's packs (resolve_lighting_pack)
    int enter_script = -1;
    int use_stamp = 0;  // written and compared by the world only

    int get_update_mode() const { return update_mode; }
    bool are_sounds_settled() const { return sounds_settled != 0; }

    // ---- cache ----
    // The whole room in one pass (reading or writing by the file's mode); the room's area must
    // be set before reading. False when the file faulted (it has printed its line). A cache read
    // for room expected_id (0 or more) that names another room is read as that room, with a line.
    bool serialize(kxBinaryFile& file, int expected_id = -1);

private:
    // Section 12: the count, then each water (the first 16 kept).
    bool serialize_waters(kxBinaryFile& file);
    // The water of that slot, made when first filled (a room seldom holds more than a few).
    kxWorldWater& water_slot(int i);

    int id = -1;
    kxString name;
    kxWorldRunnerLink* world = nullptr;
    kxWorldArea* area = nullptr;
    kxCollisionWorld collision_world;
    kxCollisionPathPlanner planner;
    kxWorldObjectContainer objects;
    kxScriptList scripts;
    kxWorldTileContainer tiles;
    kxLazyArray<kxWorldPath, max_paths> paths;  // large records: built as a room's paths reach them
    int path_count = 0;
    std::unique_ptr<kxWorldWater> waters[max_waters];
    int water_count = 0;
    kxWaterMotion water_motion;
    kxWorldRoomContent content{this};
    kxWorldLighting lighting;
    kxSoundEmitterContainer sounds;
    kxRandom random;
    kxCombatPools combat{this};
    int update_mode = MODE_FULL;
    int sounds_settled = 0;
    kxFixedBox view_box;
};
