/*
 * Builds and runs one side-scrolling room. build clears the room, sizes the hit space and the tile
 * grid, loads tiles into the grid, the collision geometry and the water, then places objects from
 * the placements into fixed pools. While it places them, it keeps one body free for the hero.
 * enemies holds pointers into several enemy pools and into summoned_walkers, so each removal must
 * also go through remove_enemy. restart resets placed objects and releases transient ones: shots,
 * particles, summoned walkers and dropped collectables. update and the draw passes walk everything
 * in a fixed order. The hero queries filter heroes by distance, support, overlap and line of
 * sight.
 */
#include "minigames/sidescroll/kxSidescrollRoom.h"

#include <cstdio>
#include <cstring>

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"
#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitRay.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "render/kxSpriteData.h"

namespace {

// Types match only by exact, case-sensitive string equality.
bool is_type(const kxSidescrollPlacement& placement, const char* type) {
    return strcmp(placement.type.get_chars(), type) == 0;
}

// The edge a body stands on; null in the air, on a body, a ladder or a cable.
const kxHitEdge* standing_edge(const kxHitBody* body) {
    return body && body->is_standing() ? body->get_attached_edge() : nullptr;
}

}  // namespace

kxSidescrollRoom::kxSidescrollRoom() = default;

// Heroes drop their bodies before hero_count is reset, because the loop depends on that count.
void kxSidescrollRoom::clear() {
    // a hero holding a body of this space must not give it back after the space is cleared
    for (int i = 0; i < hero_count; ++i)
        if (heroes[i]->room == this) heroes[i]->forget_body();
    // Pools are emptied by count alone and their bodies are not released one by one. The
    // space.clear below frees every body at once.
    spawn_positions.count = 0;
    portals.count = 0;
    hero_count = 0;
    enemy_count = 0;
    breakables.count = 0;
    collectables.count = 0;
    // shots in flight when the room was left hold bodies of the space cleared below: the next
    // restart would give them back a second time, or take live bodies of the new build
    projectiles.clear();
    dropped_collectables.clear();
    rescuees.count = 0;
    merchants.count = 0;
    summoned_walkers.clear();
    walkers.count = 0;
    knights.count = 0;
    throwers.count = 0;
    mages.count = 0;
    fliers.count = 0;
    moving_platforms.count = 0;
    particles.clear();
    water.init(this, data);
    parallax.clear();
    grid.clear();
    // a rebuild into the same slot starts from an empty space: every body free, ids from 0
    space.clear();
}

bool kxSidescrollRoom::build(const kxSidescrollRoomData& room_data) {
    // Clearing first means a refused build leaves an empty room with id -1.
    clear();
    id = -1;
    // the game gives every room its definition before the first build
    if (!data) return false;
    // A map or tile size below 1 on either axis is refused.
    if (room_data.map_size.x < 1 || room_data.map_size.y < 1 || room_data.tile_size.x < 1 ||
        room_data.tile_size.y < 1) {
        kxDataReport::print("ERROR kxSidescrollRoom: bad room size\n");
        return false;
    }
    id = room_data.id;
    name = room_data.name;
    music = room_data.music;

    // The space and the grid share the map and tile sizes. is_in_range relies on this when it
    // reads the grid's cell size.
    space.init(room_data.map_size, room_data.tile_size);
    grid.init(room_data.map_size, room_data.tile_size);
    grid.set_borders(room_data.left_border, room_data.up_border, room_data.right_border, room_data.down_border);
    parallax.build(data->sprites, room_data.parallax);
    water.init(this, data);

    const kxMinigameTileTable& tiles = room_data.tiles;
    kxHitTileGeometry& geometry = space.get_geometry();
    const kxFixed tile_w = kxFixed::from_int(room_data.tile_size.x);
    const kxFixed tile_h = kxFixed::from_int(room_data.tile_size.y);
    for (int i = 0; i < tiles.get_spot_count(); ++i) {
        const kxMinigameTileSpot& spot = tiles.get_spot(i);
        const kxMinigameTileInfo* info = tiles.find_info(spot.id);
        // Spots whose id has no tile info are skipped.
        if (!info) continue;
        const kxPair cell(spot.x, spot.y);
        // An empty sprite name gives the slot a null sprite.
        const kxSpriteData* sprite = info->sprite.get_length() > 0 ? data->sprites.get_sprite_data(info->sprite.get_chars()) : nullptr;
        // the grid refuses a spot off the map or above the fourth layer with its line
        grid.set_slot(cell, spot.layer, sprite);
        // Collision and water are added only for spots that the grid accepted on layers 0 to 3.
        if (!grid.get_cell(cell) || spot.layer < 0 || spot.layer > 3) continue;
        if (info->collision.kind != kxHitTileShape::KIND_NONE) geometry.set_shape(cell, info->collision);
        if (info->water) {
            // For example, with 16x16 tiles the spot (3, 2) becomes water from (48, 32) to (64,
            // 48).
            const kxFixedVector2 top_left(tile_w * kxFixed::from_int(spot.x), tile_h * kxFixed::from_int(spot.y));
            water.add_rect(kxFixedBox(top_left, top_left + kxFixedVector2(tile_w, tile_h)));
        }
    }
    // finish runs once, after every shape has been set.
    geometry.finish();

    // the hero takes its body after the room's objects: keep one for it
    kept_bodies = 1;
    // left_out counts the placements refused for lack of a body. It is reported once after the
    // loop.
    left_out = 0;
    for (const kxSidescrollPlacement& placement : room_data.placements) add_object(placement);
    // kept_bodies goes back to 0, so the hero, shots and summons can use the reserved body.
    kept_bodies = 0;
    if (left_out > 0) kxDataReport::print("ERROR kxSidescrollRoom: no free body, %d placements left out\n", left_out);

    // Portals beyond the pool's size are dropped without a message. Each portal kept is pointed at
    // this room.
    for (const kxSidescrollPortal& portal : room_data.portals) {
        kxSidescrollPortal* held = portals.add();
        if (!held) break;
        *held = portal;
        held->room = this;
    }
    // The view is limited to the room's bounds, so the camera cannot scroll past them.
    view.set_limits(get_bounds());
    return true;
}

template <class T, int N>
kxSidescrollObject* kxSidescrollRoom::place_in(kxSidescrollRecordList<T, N>& pool,
                                               const kxSidescrollPlacement& placement, bool enemy) {
    // A full pool refuses without counting in left_out. Only a shortage of bodies is counted
    // there.
    if (pool.count >= N) return nullptr;
    // For example, with room for 256 bodies, 255 in use and kept_bodies 1, the check gives 1 <= 1
    // and the placement is refused, leaving the last body free.
    if (kxHitSpace::MAX_BODIES - space.get_body_count() <= kept_bodies) {
        ++left_out;
        return nullptr;
    }
    T* object = pool.add();
    // An enemy that finds the enemies array full still takes its pool entry, but the room's enemy
    // loops do not update or draw it.
    const bool listed = enemy && enemy_count < MAX_ENEMIES;
    if (listed) enemies[enemy_count++] = object;
    object->place(this, placement);
    object->spawn();
    // Having a body is the test for creation. The undo below assumes that add appended the entry
    // at the end of the pool.
    if (object->body) return object;
    // no record (the object printed its line): not created, the entry goes back
    object->release();
    if (listed) --enemy_count;
    --pool.count;
    return nullptr;
}

kxSidescrollObject* kxSidescrollRoom::add_object(const kxSidescrollPlacement& placement) {
    // Hero placements become spawn positions and need no body. Unknown types give null.
    if (is_type(placement, "hero")) {
        kxSidescrollSpawnPosition* spawn = spawn_positions.add();
        if (!spawn) return nullptr;
        spawn->place(this, placement);
        spawn->spawn();
        return spawn;
    }
    if (is_type(placement, "walker")) return place_in(walkers, placement, true);
    if (is_type(placement, "knight")) return place_in(knights, placement, true);
    if (is_type(placement, "thrower")) return place_in(throwers, placement, true);
    if (is_type(placement, "mage")) return place_in(mages, placement, true);
    if (is_type(placement, "flier")) return place_in(fliers, placement, true);
    if (is_type(placement, "collectable")) return place_in(collectables, placement, false);
    if (is_type(placement, "breakable")) return place_in(breakables, placement, false);
    if (is_type(placement, "rescuee")) return place_in(rescuees, placement, false);
    if (is_type(placement, "merchant")) return place_in(merchants, placement, false);
    if (is_type(placement, "moving_platform")) return place_in(moving_platforms, placement, false);
    return nullptr;
}

void kxSidescrollRoom::restart() {
    // Platforms are reset before heroes and the other placed objects, so riders are put back onto
    // platforms that are already in place.
    for (int i = 0; i < moving_platforms.count; ++i) moving_platforms[i].reset();
    for (int i = 0; i < hero_count; ++i) heroes[i]->reset();
    for (int i = 0; i < breakables.count; ++i) breakables[i].reset();
    for (int i = 0; i < collectables.count; ++i) collectables[i].reset();
    for (int i = 0; i < rescuees.count; ++i) rescuees[i].reset();
    for (int i = 0; i < merchants.count; ++i) merchants[i].reset();
    for (int i = 0; i < enemy_count; ++i) enemies[i]->reset();

    // Each transient body is released before its list is cleared, so the space gets it back.
    // Summoned walkers also leave the enemies array, so it keeps no pointers into the cleared
    // pool.
    for (kxSidescrollProjectile& shot : projectiles) shot.release();
    projectiles.clear();
    for (kxSidescrollParticle& particle : particles) particle.release();
    particles.clear();
    for (kxSidescrollWalker& walker : summoned_walkers) {
        walker.release();
        remove_enemy(&walker);
    }
    summoned_walkers.clear();
    for (kxSidescrollCollectable& dropped : dropped_collectables) dropped.release();
    dropped_collectables.clear();
}

void kxSidescrollRoom::update() {
    // platforms first: what rides them moves with them this frame
    for (int i = 0; i < moving_platforms.count; ++i) moving_platforms[i].update();
    for (int i = 0; i < hero_count; ++i) heroes[i]->update();
    // The view follows the heroes' average centre after they move, and before everything else
    // updates.
    view.set_anchored_position(get_hero_centre(), 4);

    // A finished shot gives its body back before it leaves the pool. remove returns the next shot,
    // so the walk does not skip one.
    for (kxSidescrollProjectile* shot = projectiles.get_first(); shot;) {
        shot->update();
        if (!shot->is_finished()) {
            shot = projectiles.get_next(shot);
            continue;
        }
        shot->release();
        shot = projectiles.remove(shot);
    }

    for (int i = 0; i < breakables.count; ++i) breakables[i].update();
    for (int i = 0; i < collectables.count; ++i) collectables[i].update();
    for (int i = 0; i < rescuees.count; ++i) rescuees[i].update();
    for (int i = 0; i < merchants.count; ++i) merchants[i].update();
    for (int i = 0; i < enemy_count; ++i) enemies[i]->update();

    for (kxSidescrollParticle* particle = particles.get_first(); particle;) {
        particle->update();
        if (!particle->is_finished()) {
            particle = particles.get_next(particle);
            continue;
        }
        particle->release();
        particle = particles.remove(particle);
    }

    // This runs after the enemies' update, so it sees walkers that entered STATE_WAIT_RESPAWN on
    // this frame.
    release_summoned_near_heroes();

    for (kxSidescrollCollectable* dropped = dropped_collectables.get_first(); dropped;) {
        dropped->update();
        // A dropped collectable stays until it is collected or lost, then gives back its body.
        if (!dropped->is_collected() && !dropped->is_lost()) {
            dropped = dropped_collectables.get_next(dropped);
            continue;
        }
        dropped->release();
        dropped = dropped_collectables.remove(dropped);
    }
}

void kxSidescrollRoom::draw_background(const kxFixedBox& view_box, kxBasicBatcher& batcher) {
    // The parallax is drawn before the tile grid, so it appears behind it.
    parallax.draw(view_box, batcher);
    grid.draw(view_box, batcher);
}

void kxSidescrollRoom::draw_objects(const kxFixedBox& view_box, int pixel_scale, kxBasicBatcher& batcher) {
    // Later draws land on top: heroes over enemies, then shots, then particles over everything.
    for (int i = 0; i < moving_platforms.count; ++i) moving_platforms[i].draw(view_box, pixel_scale, batcher);
    for (int i = 0; i < breakables.count; ++i) breakables[i].draw(view_box, pixel_scale, batcher);
    for (int i = 0; i < collectables.count; ++i) collectables[i].draw(view_box, pixel_scale, batcher);
    for (kxSidescrollCollectable& dropped : dropped_collectables) dropped.draw(view_box, pixel_scale, batcher);
    for (int i = 0; i < rescuees.count; ++i) rescuees[i].draw(view_box, pixel_scale, batcher);
    for (int i = 0; i < merchants.count; ++i) merchants[i].draw(view_box, pixel_scale, batcher);
    for (int i = 0; i < enemy_count; ++i) enemies[i]->draw(view_box, pixel_scale, batcher);
    for (int i = 0; i < hero_count; ++i) heroes[i]->draw(view_box, pixel_scale, batcher);
    for (kxSidescrollProjectile& shot : projectiles) shot.draw(view_box, pixel_scale, batcher);
    for (kxSidescrollParticle& particle : particles) particle.draw(view_box, pixel_scale, batcher);
}

void kxSidescrollRoom::draw_debug(const kxFixedBox& view_box, kxSimpleBatcher& batcher) {
    space.draw_debug(view_box, batcher);
    for (int i = 0; i < moving_platforms.count; ++i) moving_platforms[i].draw_debug(view_box, batcher);
    water.draw_debug(view_box, batcher);
    for (int i = 0; i < breakables.count; ++i) breakables[i].draw_debug(view_box, batcher);
    for (int i = 0; i < collectables.count; ++i) collectables[i].draw_debug(view_box, batcher);
    for (int i = 0; i < rescuees.count; ++i) rescuees[i].draw_debug(view_box, batcher);
    for (int i = 0; i < merchants.count; ++i) merchants[i].draw_debug(view_box, batcher);
    for (int i = 0; i < enemy_count; ++i) enemies[i]->draw_debug(view_box, batcher);
    for (int i = 0; i < hero_count; ++i) heroes[i]->draw_debug(view_box, batcher);
    for (const kxSidescrollProjectile& shot : projectiles) shot.draw_debug(view_box, batcher);
    for (kxSidescrollCollectable& dropped : dropped_collectables) dropped.draw_debug(view_box, batcher);
}

kxSidescrollProjectile* kxSidescrollRoom::spawn_projectile(bool hits_heroes, bool hits_enemies,
                                                           const kxFixedVector2& point, int direction,
                                                           kxSidescrollObject* owner,
                                                           const kxSidescrollProjectileData& record) {
    // A slot taken from the pool is returned when the room has no definition or start fails.
    kxSidescrollProjectile* shot = projectiles.alloc();
    if (!shot) return nullptr;
    // without a free body the shot is not created
    if (data && shot->start(hits_heroes, hits_enemies, point, direction, data->sprites, owner, this, record))
        return shot;
    projectiles.remove(shot);
    return nullptr;
}

void kxSidescrollRoom::spawn_particle(const kxSidescrollParticleData& particle, const kxFixedVector2& position,
                                      const kxFixedVector2& velocity) {
    // A drop that cannot start gives its slot back and is not reported.
    kxSidescrollParticle* drop = particles.alloc();
    if (!drop) return;
    // without a free body the drop is not created
    if (!data || !drop->start(this, &space, &water, data->sprites, particle, position, velocity))
        particles.remove(drop);
}

void kxSidescrollRoom::play_sound(const kxString& sound) { play_sound(sound.get_chars()); }

void kxSidescrollRoom::play_sound(const char* sound) {
    // A null or empty name, or a missing engine, plays nothing. Sounds always play at volume 1.
    if (!sound || !sound[0] || !p_engine) return;
    if (kxSoundEngine* engine = p_engine->get_sound_engine()) engine->play_sound(sound, 1.0f);
}

kxSidescrollCollectable* kxSidescrollRoom::drop_collectable(const kxFixedVector2& point, int collectable_id) {
    const kxSidescrollCollectableData* record = data ? data->find_collectable(collectable_id) : nullptr;
    if (!record || dropped_collectables.is_full()) return nullptr;
    // The drop's box takes its size from the first frame of the record's animation and is placed
    // on point by anchor 7.
    const kxSpriteData* first = data->sprites.get_sprite_data(record->animation.frames[0].get_chars());
    kxSidescrollPlacement placement;
    placement.type = "collectable";
    placement.id = -1;
    placement.flip = false;
    placement.sub = collectable_id;
    placement.bounds = kxFixedBox(kxFixedVector2(), first->fixed_orig_size);
    placement.bounds.set_anchored_position(point, 7);

    kxSidescrollCollectable* dropped = dropped_collectables.alloc();
    dropped->place(this, placement);
    dropped->spawn();
    // Creation follows the same rule as place_in: no body means the entry is released and removed.
    if (dropped->body) return dropped;
    dropped->release();
    dropped_collectables.remove(dropped);
    return nullptr;
}

bool kxSidescrollRoom::add_hero(kxSidescrollHero* hero) {
    // A null hero, a full list or a hero already listed returns false and leaves the list
    // unchanged.
    if (!hero || hero_count >= MAX_HEROES) return false;
    for (int i = 0; i < hero_count; ++i)
        if (heroes[i] == hero) return false;
    heroes[hero_count++] = hero;
    return true;
}

void kxSidescrollRoom::collect_collectables(kxSidescrollHero* hero) {
    const kxFixedBox reach = hero->get_bounds();
    for (int i = 0; i < collectables.count; ++i) {
        kxSidescrollCollectable& placed = collectables[i];
        // Each placed collectable that touches the hero posts its event before it is collected,
        // then is checked off by is_collectable.
        if (!placed.is_collectable() || !placed.get_bounds().collides(reach)) continue;
        if (events) events->post_collected(hero, &placed);
        placed.collect();
    }
    for (kxSidescrollCollectable& dropped : dropped_collectables) {
        // Dropped collectables follow the same rule, so one hero touch can collect several items
        // from both lists.
        if (!dropped.is_collectable() || !dropped.get_bounds().collides(reach)) continue;
        if (events) events->post_collected(hero, &dropped);
        dropped.collect();
    }
}

void kxSidescrollRoom::rescue_rescuees(kxSidescrollHero* hero) {
    const kxFixedBox reach = hero->get_bounds();
    for (int i = 0; i < rescuees.count; ++i) {
        kxSidescrollRescuee& waiting = rescuees[i];
        // Only rescuees for which can_rescue is true count, so each rescuee posts its event once.
        if (!waiting.can_rescue() || !waiting.get_bounds().collides(reach)) continue;
        if (events) events->post_rescued(hero, &waiting);
        waiting.rescue(hero);
    }
}

void kxSidescrollRoom::meet_merchants(kxSidescrollHero* hero) {
    const kxFixedBox reach = hero->get_bounds();
    for (int i = 0; i < merchants.count; ++i) {
        kxSidescrollMerchant& seller = merchants[i];
        // Merchants follow the same rule, gated by can_meet.
        if (!seller.can_meet() || !seller.get_bounds().collides(reach)) continue;
        if (events) events->post_merchant_met(hero, &seller);
        seller.meet(hero);
    }
}

kxSidescrollWalker* kxSidescrollRoom::summon_walker(const kxSidescrollPlacement& placement) {
    // Only walker placements can be summoned. Summons skip the kept-body reserve, but still undo
    // themselves when they get no body.
    if (!is_type(placement, "walker")) return nullptr;
    kxSidescrollWalker* walker = summoned_walkers.alloc();
    if (!walker) return nullptr;
    const bool listed = enemy_count < MAX_ENEMIES;
    if (listed) enemies[enemy_count++] = walker;
    walker->place(this, placement);
    walker->spawn();
    if (walker->body) return walker;
    // no record or no body: not created
    walker->release();
    if (listed) --enemy_count;
    summoned_walkers.remove(walker);
    return nullptr;
}

void kxSidescrollRoom::remove_enemy(const kxSidescrollObject* enemy) {
    for (int i = 0; i < enemy_count; ++i) {
        if (enemies[i] != enemy) continue;
        // Later entries shift down one place, so the update and draw order is kept. Only the first
        // match is removed, and an absent enemy changes nothing.
        for (int k = i + 1; k < enemy_count; ++k) enemies[k - 1] = enemies[k];
        --enemy_count;
        return;
    }
}

void kxSidescrollRoom::release_summoned_near_heroes() {
    const kxFixed range = kxFixed::from_int(20);
    for (kxSidescrollWalker* walker = summoned_walkers.get_first(); walker;) {
        // A summoned walker that is waiting to respawn is removed for good, body and list entry,
        // once any hero is within the range.
        if (walker->get_state() != kxSidescrollEnemy::STATE_WAIT_RESPAWN || !walker->any_hero_within(range)) {
            walker = summoned_walkers.get_next(walker);
            continue;
        }
        walker->release();
        remove_enemy(walker);
        walker = summoned_walkers.remove(walker);
    }
}

kxSidescrollHero* kxSidescrollRoom::find_nearest_hero(const kxHitBody* from, bool same_support, bool line_of_sight,
                                                      bool vertical_overlap, kxFixed range) {
    if (!from) return nullptr;
    // A scalar range becomes a square half-extent, and the body's standing edge becomes the
    // support.
    return find_nearest_hero(from->get_box(), standing_edge(from), same_support, line_of_sight, vertical_overlap,
                             kxFixedVector2(range, range));
}

kxSidescrollHero* kxSidescrollRoom::find_nearest_hero(const kxFixedBox& own, const kxHitEdge* support,
                                                      bool same_support, bool line_of_sight, bool vertical_overlap,
                                                      const kxFixedVector2& range) {
    const kxFixedVector2 c = own.get_anchor_point(4);
    const kxFixedBox search(c - range, c + range);
    // Asking for the same support without any support finds nobody.
    if (same_support && !support) return nullptr;

    kxSidescrollHero* nearest = nullptr;
    kxFixed best = kxFixed::max;
    for (int i = 0; i < hero_count; ++i) {
        kxSidescrollHero* hero = heroes[i];
        if (!hero->is_active()) continue;
        const kxFixedBox bounds = hero->get_bounds();
        if (!bounds.collides(search)) continue;
        const kxFixedVector2 centre = bounds.get_anchor_point(4);
        const kxFixed distance = centre.get_distance_trig(c);
        // The distance test comes before the chain, overlap and ray tests, so those only run for
        // heroes closer than the best one so far.
        if (!(distance < best)) continue;
        if (same_support && !support->is_on_chain(standing_edge(hero->body))) continue;
        // With vertical_overlap set, a hero that overlaps own on axis 0 but whose top-to-bottom
        // span misses own's span is skipped.
        if (vertical_overlap && bounds.overlaps_on_axis(0, own) &&
            !(bounds.top() <= own.bottom() && own.top() <= bounds.bottom()))
            continue;
        if (line_of_sight) {
            kxHitRay ray(c, centre);
            // A ray that hits the tile geometry blocks the line of sight.
            if (ray.cast(space.get_geometry())) continue;
        }
        nearest = hero;
        best = distance;
    }
    return nearest;
}

kxFixedVector2 kxSidescrollRoom::get_hero_centre() const {
    if (hero_count == 0) return kxFixedVector2();
    int x = 0, y = 0;
    for (int i = 0; i < hero_count; ++i) {
        const kxFixedVector2 middle = heroes[i]->get_middle();
        x += middle.x.value;
        y += middle.y.value;
    }
    // The raw values are averaged with integer division. For example, heroes at raw x 10 and 21
    // give 15.
    return kxFixedVector2(kxFixed::from_raw(x / hero_count), kxFixed::from_raw(y / hero_count));
}

bool kxSidescrollRoom::is_in_range(const kxFixedVector2& point, kxFixed range_in_tiles) const {
    // the grid's cells are the space's tiles; a room cleared or refused has none to count in
    const kxPair cell = grid.get_cell_size();
    if (cell.x < 1 || cell.y < 1) return false;
    const kxFixedVector2 tile(cell.x, cell.y);
    // The distance from the view's centre is measured in tiles on each axis. For example, with
    // 16-pixel tiles an x offset of 40 is 2.5 tiles, which passes a range of 3. The range test is
    // a square, not a circle.
    const kxFixedVector2 offset = view.get_anchor_point(4) - point;
    const kxFixed dx = (offset.x / tile.x).get_abs();
    const kxFixed dy = (offset.y / tile.y).get_abs();
    return dx <= range_in_tiles && dy <= range_in_tiles;
}
