/*
 * Implements the behaviour every enemy kind shares, while each kind keeps its own states and calls
 * these helpers from its update. The body lives in the room's hit space; spawn_body creates it,
 * and update_hit_box re-derives the hit box from the body each frame, so touch_heroes, find_hero
 * and draw_debug all read a box that must be refreshed first. The respawn cycle runs in two steps.
 * leave_out_of_range sends an enemy whose body has strayed into state 9. wait_away waits until the
 * spawn point itself is out of range, then passes to state 8. wait_respawn calls reset once the
 * spawn point comes back into range.
 */
#include "minigames/sidescroll/kxSidescrollEnemy.h"

#include <cstdio>

#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpriteData.h"

// The body is removed from the space only when both the body and the room exist, but the pointer
// is cleared in every case, so a second call does nothing.
void kxSidescrollEnemy::release() {
    if (body && room) room->get_space().remove_body(body);
    body = nullptr;
}

int kxSidescrollEnemy::get_score() const { return enemy_data ? enemy_data->score : 0; }

// enemy_data is stored even when it is null, and body is cleared first, so a failed spawn leaves
// no stale body. The hit box is only sized here; it is placed by update_hit_box.
bool kxSidescrollEnemy::spawn_body(const kxSidescrollEnemyData* record) {
    enemy_data = record;
    body = nullptr;
    if (!record || !room) return false;
    body = room->get_space().add_body(record->body);
    bounds = kxFixedBox(kxFixedVector2(), record->hit_bounds);
    return body != nullptr;
}

void kxSidescrollEnemy::report_missing(const char* class_name) const {
    // placement.sub is the record id that the subclass looked up.
    kxDataReport::print("ERROR %s: no data with id %d\n", class_name, placement.sub);
}

// Example: with a hit_offset of (3, -2) and the sprite flipped, the box centre sits 3 left of and
// 2 above the body's centre. The box is rebuilt at the record's size before it is anchored, so it
// never drifts from frame to frame.
void kxSidescrollEnemy::update_hit_box() {
    if (!body || !enemy_data) return;
    kxFixedVector2 centre = body->get_anchor_point(4);
    centre.x += sprite.flip ? -enemy_data->hit_offset.x : enemy_data->hit_offset.x;
    centre.y += enemy_data->hit_offset.y;
    bounds = kxFixedBox(kxFixedVector2(), enemy_data->hit_bounds);
    bounds.set_anchored_position(centre, 4);
}

void kxSidescrollEnemy::touch_heroes() {
    if (!room || !enemy_data) return;
    // The hit box must already be updated this frame, because both the overlap test and this
    // centre read bounds.
    const kxFixed x = get_hit_centre().x;
    for (int i = 0; i < room->hero_count; ++i) {
        kxSidescrollHero* hero = room->heroes[i];
        if (!hero->can_be_hit()) continue;
        const kxFixedBox other = hero->get_bounds();
        if (!other.collides(bounds)) continue;
        // A hero to the right of the hit centre gets a positive sign, so the push points away from
        // the enemy.
        const int direction = (other.get_anchor_point(4).x - x).get_sign();
        // The damage is copied into a local because both hit methods take a non-const reference,
        // and the record is const.
        kxFixed amount = enemy_data->damage;
        if (enemy_data->stone_touch) hero->stone_hit(amount, direction);
        else hero->take_damage(amount, direction);
    }
}

// Returns the zero vector when there is no body.
kxFixedVector2 kxSidescrollEnemy::get_feet() const { return body ? body->get_anchor_point(7) : kxFixedVector2(); }

bool kxSidescrollEnemy::leave_out_of_range() {
    // This tests the body's current centre, not the spawn point, so an enemy that has wandered off
    // leaves even while its spawn point is still in range.
    if (!body || room->is_in_range(body->get_anchor_point(4), enemy_data->spawn_range)) return false;
    set_state(STATE_WAIT_AWAY);
    return true;
}

void kxSidescrollEnemy::wait_away() {
    // state_frame is 0 only on the first frame after set_state, so hp is zeroed once on entry.
    if (state_frame == 0) {
        hp.set_zero();
        state_frame = 1;
    }
    // The enemy can come back only after the spawn point leaves range and then re-enters it, so it
    // never reappears while its spawn point stays in range.
    if (!room->is_in_range(placement.bounds.get_anchor_point(4), enemy_data->spawn_range)) set_state(STATE_WAIT_RESPAWN);
}

void kxSidescrollEnemy::wait_respawn() {
    if (state_frame == 0) {
        hp.set_zero();
        state_frame = 1;
    }
    if (room->is_in_range(placement.bounds.get_anchor_point(4), enemy_data->spawn_range)) reset();
}

void kxSidescrollEnemy::drop_loot() {
    if (!room || !enemy_data || !body) return;
    // A pick of -1 means no drop; otherwise the collectable appears at the enemy's feet.
    const int id = enemy_data->loot.pick(room->random);
    if (id != -1) room->drop_collectable(get_feet(), id);
}

kxSidescrollHero* kxSidescrollEnemy::find_hero(bool same_ground, bool line_of_sight, bool vertical_overlap,
                                               kxFixed range) const {
    if (!room || !body) return nullptr;
    // The range is given in tiles and scaled per axis. For example, a range of 3 with 16×16 tiles
    // searches 48×48.
    const kxFixedVector2& tile = room->get_space().get_tile_size();
    // A ground edge is passed only while the body stands, so an airborne enemy has no edge for the
    // same-ground test.
    const kxHitEdge* ground = body->is_standing() ? body->get_attached_edge() : nullptr;
    return room->find_nearest_hero(bounds, ground, same_ground, line_of_sight, vertical_overlap,
                                   kxFixedVector2(range * tile.x, range * tile.y));
}

void kxSidescrollEnemy::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    if (!body || !enemy_data || is_waiting()) return;
    const kxSpriteData* frame = sprite.sprite_data;
    // The sprite is half its width left of the feet and its full height above them. For example, a
    // 32×48 frame with feet at (100, 200) and no offset gets its top-left at (84, 152). With no
    // frame, the top-left is the feet.
    const kxFixed w = frame ? kxFixed::from_float(frame->orig_size.x * 0.5f) : kxFixed();
    const kxFixed h = frame ? kxFixed::from_float(frame->orig_size.y) : kxFixed();
    kxFixedVector2 top_left = get_feet();
    top_left.x += (sprite.flip ? -enemy_data->sprite_offset.x : enemy_data->sprite_offset.x) - w;
    top_left.y += enemy_data->sprite_offset.y - h;
    queue_sprite(sprite, top_left, view, pixel_scale, batcher);
}

void kxSidescrollEnemy::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) {
    // The hit box is culled against the view, and it is not drawn while the enemy waits.
    if (!body || is_waiting() || !bounds.collides(view)) return;
    batcher.add_rect_outline(bounds.get_rect(), kxColor(0, 255, 0, 255));
}
