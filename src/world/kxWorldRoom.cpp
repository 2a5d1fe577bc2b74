/*
 * Runs one room, which holds the object pools, tiles, scripts, lighting, sounds, waters, paths and
 * other content, and the collision world they share. serialize reads or writes the room cache in a
 * fixed order and, when reading, rebuilds tiles, waters and database settings from what was read.
 * update works by the mode set through resume, freeze and stop. begin_draw sets the frame's view
 * box, lighting and clear colour; draw then uses that view box to give lighting, waters, visible
 * tile slices, objects, shadows and particles to the renderer, so begin_draw has to come first
 * each frame.
 */
#include "world/kxWorldRoom.h"

#include <cstdio>
#include <memory>

#include "collision/kxCollisionShadowCaster.h"
#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxStoreSizes.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldRenderer.h"
#include "render/kxSpriteDataContainer.h"
#include "world/kxActivationPrompts.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxParticleData.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObjectPool.h"
#include "world/kxWorldRunnerLink.h"
#include "world/kxWorldStaticObject.h"

kxWorldRoom::kxWorldRoom() {
    objects.set_owner(this);
    // One pool per placement kind, with fixed room: 2048 static objects, 32 each of collectables,
    // pushables and pickables, and 96 npcs.
    objects.set_pool(PLACEMENT_STATIC, std::make_unique<kxWorldObjectPool<kxWorldStaticObject, 2048>>());
    objects.set_pool(PLACEMENT_COLLECTABLE, std::make_unique<kxWorldObjectPool<kxWorldCollectable, 32>>());
    objects.set_pool(PLACEMENT_PUSHABLE, std::make_unique<kxWorldObjectPool<kxWorldPushable, 32>>());
    objects.set_pool(PLACEMENT_PICKABLE, std::make_unique<kxWorldObjectPool<kxWorldPickable, 32>>());
    objects.set_pool(PLACEMENT_NPC, std::make_unique<kxWorldObjectPool<kxWorldNpc, 96>>());
    random.reset();
}

kxWorldRoom::~kxWorldRoom() {
    // Sources hold sound instances of the engine: give them back before the engine goes.
    sounds.stop_all();
    // The pools are freed only after the sounds have been stopped.
    objects.free_pools();
}

void kxWorldRoom::clear() {
    objects.clear();
    tiles.clear();
    scripts.clear();
    lighting.reset();
    sounds.stop_all();
    combat.reset();
    // Only the count is reset; path slots keep their old contents until overwritten.
    path_count = 0;
    // the waters give their liquid volumes back before the blocks go
    for (int i = 0; i < water_count; ++i) waters[i]->clear();
    water_count = 0;
    content.clear();
    // The borders widen or narrow the bounds reported by get_bounds and get_collision_bounds; they
    // are zeroed here.
    left_border = up_border = right_border = down_border = kxFixed();
    collision_world.clear();
    id = -1;
    // The object list's room id is reset together with the room's own id.
    objects.set_room_id(-1);
}

void kxWorldRoom::store_sizes(kxStoreSizes& sizes) {
    collision_world.store_sizes(sizes);
    planner.store_sizes(sizes);
    objects.store_sizes(sizes);
    scripts.store_sizes(sizes);
    tiles.store_sizes(sizes);
    sizes.lazy(paths);
    // Water slots are made on demand by water_slot, so only the slots made so far are sized here.
    const int n = sizes.take(get_water_slots_made());
    for (int i = 0; i < n; ++i) water_slot(i).store_sizes(sizes);
    water_motion.store_sizes(sizes);
    content.store_sizes(sizes);
}

void kxWorldRoom::set_id_name(int room_id, const char* room_name) {
    id = room_id;
    name = room_name ? room_name : "";
    objects.set_room_id(room_id);
}

// Each of these three returns null when the room has no world.
kxWorldDatabase* kxWorldRoom::get_database() const { return world ? world->get_database() : nullptr; }
kxGameProgress* kxWorldRoom::get_progress() const { return world ? world->get_progress() : nullptr; }
kxWorldEventList* kxWorldRoom::get_world_events() const { return world ? world->get_world_events() : nullptr; }

void kxWorldRoom::show_prompt(kxWorldMarkerObject* target) {
    kxActivationPrompts* prompts = world ? world->get_activation_prompts() : nullptr;
    if (prompts) prompts->show(target);
}

void kxWorldRoom::take_database_settings() {
    kxWorldDatabase* db = get_database();
    if (!db) return;
    collision_world.gravity = db->get_gravity();
    collision_world.container.set_shapes(&db->get_block_bases());
}

void kxWorldRoom::resolve_lighting_pack() {
    kxWorldDatabase* db = get_database();
    // Index 0 is used when there is no database or it has no lighting packs.
    lighting_index = db && db->get_lighting_pack_count() > 0 ? db->resolve_lighting_pack(lighting_pack) : 0;
}

// ---- per frame ----

void kxWorldRoom::update() {
    switch (update_mode) {
        case MODE_FULL:
            update_full();
            break;
        case MODE_FROZEN:
            update_frozen();
            break;
        case MODE_STOPPED:
            // sounds_settled makes the pause, and the resumes below, run once per mode change,
            // since resume, freeze and stop clear it.
            if (!sounds_settled) {
                sounds.pause_all();
                sounds_settled = 1;
            }
            break;
        default:
            break;
    }
}

void kxWorldRoom::update_full() {
    if (!sounds_settled) {
        sounds.resume_all();
        sounds_settled = 1;
    }
    // Order in a full frame: water motion, particles, planner, objects, combat sweep, yards,
    // waters, then sounds.
    water_motion.tick();
    content.update_particles();
    planner.update();
    objects.update();
    combat.sweep();
    content.update_yards();
    if (kxWorldDatabase* db = get_database()) {
        // Waters update around a point of view_box, which begin_draw last set; they are skipped
        // without a database.
        const kxFixedVector2 centre = view_box.get_anchor_point(4);
        for (int i = 0; i < water_count; ++i) waters[i]->update(centre, db->get_water_sprites(), random);
    }
    update_sounds();
}

void kxWorldRoom::update_frozen() {
    if (!sounds_settled) {
        sounds.resume_all();
        sounds_settled = 1;
    }
    update_sounds();
}

void kxWorldRoom::update_sounds() {
    // Each hero's anchor point becomes a listener before the sound update, in both full and frozen
    // modes.
    for (int i = 0; i < objects.get_hero_count(); ++i)
        sounds.add_listener(objects.get_hero(i)->get_anchor_point(4, 1));
    sounds.update();
}

void kxWorldRoom::resume() {
    update_mode = MODE_FULL;
    sounds_settled = 0;
}

void kxWorldRoom::freeze() {
    update_mode = MODE_FROZEN;
    sounds_settled = 0;
}

void kxWorldRoom::stop() {
    update_mode = MODE_STOPPED;
    sounds_settled = 0;
    // stop pauses at once; with sounds_settled cleared, the next stopped update pauses once more
    // and then stays quiet.
    sounds.pause_all();
}

void kxWorldRoom::draw_debug(kxWorldDebugDrawer* drawer) {
    if (!drawer) return;
    kxSimpleBatcher& batcher = drawer->get_batcher();
    collision_world.draw_debug(drawer->camera_box, batcher, drawer->is_on(kxWorldDebugDrawer::SWITCH_BLOCKS),
                               drawer->is_on(kxWorldDebugDrawer::SWITCH_COLLISION));
    content.draw_debug_walls(drawer);
    objects.draw_debug(drawer);
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_COLLISION)) content.get_particles().draw_debug(batcher);
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_LIGHTS))
        for (int i = 0; i < water_count; ++i) waters[i]->draw_debug(drawer->camera_box, batcher);
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_PATHS)) planner.draw_debug(batcher);
    content.draw_debug_boxes(drawer);
}

kxColor kxWorldRoom::begin_draw(const kxFixedBox& camera) {
    view_box = camera;
    kxWorldDatabase* db = get_database();
    kxGameProgress* progress = get_progress();
    // Without a database, or with an index past the pack count, the day colours are left as they
    // were.
    if (db && lighting_index < db->get_lighting_pack_count())
        lighting.set_day_colors_from(db->get_lighting_pack_at(lighting_index), progress ? progress->get_time() : 0);
    // Back to this frame's day colours before the static objects' glow at the view's centre
    // is added, so the glow never builds up from frame to frame.
    lighting.recompute();
    lighting.add_ambient_color(get_static_light_color(objects, camera));
    const kxColor l = lighting.get_light_color();
    // Each channel is scaled by the light's channel over 255: 200 with 128 gives 25600 / 255 =
    // 100.
    auto scale = [](uint8_t c, uint8_t f) { return static_cast<uint8_t>(c * f / 255); };
    const kxColor clear(scale(background.r, l.r), scale(background.g, l.g), scale(background.b, l.b),
                        scale(background.a, l.a));
    // The clear colour is the room's background dimmed by the light.
    if (p_engine) p_engine->set_clear_color(clear);
    return l;
}

void kxWorldRoom::draw(kxWorldRenderer& renderer, const kxRect& viewport) {
    // Lighting areas are rebuilt from the static objects on every draw.
    lighting.clear_areas();
    add_static_areas(objects, lighting);
    renderer.begin_frame(view_box, kxFixed::from_int(tiles.get_tile_size()), viewport);
    lighting.add_to_renderer(renderer);
    for (int i = 0; i < water_count; ++i) waters[i]->draw(renderer);
    // last frame's shadow polygons are gone: every receiver forgets them before the casts
    tiles.reset_shadows();
    objects.reset_draw();
    collision_world.clear_shadow_polygons();
    const kxFixedBox view = renderer.get_view_rect();
    const kxColor light = lighting.get_light_color();
    // Slices off the view are skipped; once the renderer gives no more slices, the remaining ones
    // are not drawn this frame.
    for (kxWorldTileSlice& s : tiles.get_slice_pool()) {
        if (!s.get_screen_rect().collides(view)) continue;
        s.set_light_color(light);
        kxWorldRenderTileSlice* r = renderer.new_tile_slice();
        if (!r) break;
        r->set_slice(&s);
        renderer.add_tile_slice(r);
    }
    objects.draw(&renderer);
    // Static shadows are cast after the objects are drawn and after the shadow polygons were
    // cleared above.
    cast_static_shadows(objects, collision_world, view, lighting.get_shadow_color(), lighting.get_light_color());
    content.get_particles().draw(renderer);
}

void kxWorldRoom::reset_state() {
    objects.load_states();
    combat.reset();
    sounds.stop_all();
    content.reset_state();
}

// ---- look-ups ----

kxWorldPath* kxWorldRoom::get_path(int path_id) {
    for (int i = 0; i < path_count; ++i)
        if (paths[i].get_id() == path_id) return &paths[i];
    // An unknown id is reported and the first path slot is returned, whatever path_count is.
    kxDataReport::print("ERROR: can't find path with id: %d\n", path_id);
    return &paths[0];
}

kxWorldPath* kxWorldRoom::add_path() {
    // Null once max_paths paths exist.
    if (path_count >= max_paths) return nullptr;
    return &paths[path_count++];
}

kxFixedBox kxWorldRoom::get_bounds() const {
    // Each border is added to its own edge: tile bounds 0..1000 in x with borders -10 and 10 give
    // -10..1010.
    kxFixedBox b = tiles.get_bounds();
    b.top_left.x += left_border;
    b.top_left.y += up_border;
    b.bottom_right.x += right_border;
    b.bottom_right.y += down_border;
    return b;
}

kxFixedBox kxWorldRoom::get_collision_bounds() const {
    // The container's cube is flattened to x and y, and only the left and right borders are
    // applied.
    const kxFixedCube c = collision_world.container.get_bounds();
    kxFixedBox b(kxFixedVector2(c.top_left.x, c.top_left.y), kxFixedVector2(c.bottom_right.x, c.bottom_right.y));
    b.top_left.x += left_border;
    b.bottom_right.x += right_border;
    return b;
}

// ---- cache ----

bool kxWorldRoom::serialize_waters(kxBinaryFile& file) {
    // offset, colour, translucency, type and a point count at the least
    int n = water_count;
    if (!file.serialize_count(n, 20)) return false;
    if (file.is_reading()) {
        // When reading, the current waters give their volumes back before any are replaced.
        for (int i = 0; i < water_count; ++i) waters[i]->clear();
        water_count = 0;
    }
    std::unique_ptr<kxWorldWater> scratch;
    for (int i = 0; i < n && !file.has_error(); ++i) {
        // Waters past max_waters are read into a scratch water and dropped, so the stream stays in
        // step for the beacons and fields that follow.
        if (i < max_waters) {
            water_slot(i).serialize(file);
            // water_count follows the slots read so far.
            if (file.is_reading()) water_count = i + 1;
        } else {
            if (!scratch) scratch.reset(new kxWorldWater());
            scratch->serialize(file);
        }
    }
    return !file.has_error();
}

kxWorldWater* kxWorldRoom::add_water() {
    if (water_count >= max_waters) return nullptr;
    // A slot from an earlier load is reused and cleared; otherwise one is made.
    kxWorldWater* w = &water_slot(water_count++);
    w->clear();
    return w;
}

int kxWorldRoom::get_water_slots_made() const {
    int n = 0;
    while (n < max_waters && waters[n]) ++n;
    return n;
}

kxWorldWater& kxWorldRoom::water_slot(int i) {
    if (!waters[i]) waters[i].reset(new kxWorldWater());
    return *waters[i];
}

void kxWorldRoom::build_waters() {
    kxWorldDatabase* db = get_database();
    if (!db) return;
    kxCollisionBlockContainer& blocks = collision_world.container;
    for (int i = 0; i < water_count; ++i) waters[i]->build(*db, &blocks, kxFixed::from_int(blocks.get_tile_size()));
    water_motion.load(*db);
}

kxWorldWater* kxWorldRoom::find_water(const kxFixedCube& cube) {
    for (int i = 0; i < water_count; ++i)
        if (waters[i]->contains(cube)) return waters[i].get();
    return nullptr;
}

bool kxWorldRoom::is_in_water(const kxFixedBox& box) const {
    for (int i = 0; i < water_count; ++i)
        if (waters[i]->is_over_water(box)) return true;
    return false;
}

int kxWorldRoom::splash(const kxFixedCube& cube, const kxFixedVector3& velocity, kxFixed mass) {
    kxWorldWater* water = find_water(cube);
    if (!water) return 0;
    kxWaterDroplet droplets[kxWorldWater::splash_droplets];
    const int n = water->splash(cube, velocity, mass, random, droplets);
    add_droplets(droplets, n);
    return n;
}

void kxWorldRoom::add_droplets(const kxWaterDroplet* droplets, int n) {
    kxParticleContainer& particles = content.get_particles();
    // each droplet starts standing on the surface
    for (int i = 0; i < n; ++i)
        particles.spawn(droplets[i].particle_id, droplets[i].start, droplets[i].velocity, false, droplets[i].anchor, 2);
}

bool kxWorldRoom::serialize(kxBinaryFile& file, int expected_id) {
    const bool reading = file.is_reading();
    // A file open for neither reading nor writing is refused before anything is touched.
    if (!reading && !file.is_writing()) return false;
    // 1 to 5
    file.serialize_int(id);
    // On a mismatch the asked-for id wins and the cached one is only reported; a negative
    // expected_id accepts any id.
    if (reading && expected_id >= 0 && id != expected_id && !file.has_error()) {
        kxDataReport::print("ERROR %s: the cache names room %d where room %d was asked for; %d used\n", file.get_path(), id,
                            expected_id, expected_id);
        id = expected_id;
    }
    file.serialize_string(name);
    // The objects learn the room id before they are read.
    if (reading) objects.set_room_id(id);
    if (!collision_world.container.serialize(file)) return false;
    if (!planner.serialize(file, &collision_world)) return false;
    objects.serialize(file);
    if (file.has_error()) return false;
    scripts.serialize(file);
    if (file.has_error()) return false;
    // 6 and 7
    if (reading) tiles.build(&collision_world.container, &water_motion, false, false);
    // The area is needed for tile sprites in both directions, so a room without one fails here,
    // after its objects and scripts.
    if (!area) {
        kxDataReport::print("ERROR kxWorldRoom: the room cache needs the room's area for its tile sprites\n");
        return false;
    }
    tiles.serialize(area->get_sprites(), file);
    if (file.has_error()) return false;
    // 8
    serialize_records(file, paths, max_paths, path_count, 8);
    if (file.has_error()) return false;
    // 9 to 13: portals, wall lines, yards, waters, beacons
    if (!content.serialize_portals(file) || !content.serialize_walls(file) || !content.serialize_yards(file))
        return false;
    if (!serialize_waters(file)) return false;
    if (!content.serialize_beacons(file)) return false;
    // 14
    if (reading) {
        // These run only after every section has been read: content is attached, waters are built
        // from the blocks and the database, gravity and block shapes are taken, and sounds are
        // reset.
        content.attach_read();
        build_waters();
        take_database_settings();
        sounds.reset();
    }
    // 15 to 18
    file.serialize_fields(left_border, up_border, right_border, down_border, background, enter_script, lighting_pack);
    // The lighting pack is resolved only after its field has been read.
    if (reading) resolve_lighting_pack();
    return !file.has_error();
}
