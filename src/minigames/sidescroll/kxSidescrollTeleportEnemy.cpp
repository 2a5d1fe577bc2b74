/*
 * Runs the mage enemy as a frame-driven state machine. spawn resolves the mage data, binds its
 * seven animations, builds the walk controller and lays out two boxes around the home point: a
 * teleport zone that spots heroes and a target box that picks the landing spot. update dispatches
 * on state. WATCH leads to VANISH once a hero is in the zone; VANISH relocates and leads to
 * APPEAR, which starts a THROW or SUMMON; each act ends in WAIT and then VANISH again. A hit leads
 * to STRUCK and then VANISH, or to DIE and then WAIT_AWAY. Each act sets itself up on the frame
 * where state_frame is 0.
 */
#include "minigames/sidescroll/kxSidescrollTeleportEnemy.h"

#include <climits>

#include "minigames/physics/kxHitBody.h"
#include "minigames/sidescroll/kxSidescrollGroundEnemy.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

namespace {

// The id a summoned walker's placement carries.
const int summon_placement_id = 99999;

}  // namespace

// The controller starts with no space, no body and zero speeds. spawn replaces it once the body
// exists.
kxSidescrollTeleportEnemy::kxSidescrollTeleportEnemy() : controller(nullptr, nullptr, kxFixed(), kxFixed()) {}

void kxSidescrollTeleportEnemy::spawn() {
    data = room ? room->get_data()->find_mage(placement.sub) : nullptr;
    if (!data) report_missing("kxSidescrollTeleportEnemy");
    // If the body cannot be spawned, the animations, controller and boxes stay unset. The null
    // check on body in reset and update then makes them do nothing.
    if (!spawn_body(data)) return;
    kxSpriteDataContainer& sprites = room->get_sprites();
    animations[ANIM_IDLE].set_data(data->idle_animation, sprites);
    animations[ANIM_STRUCK].set_data(data->struck_animation, sprites);
    animations[ANIM_DEATH].set_data(data->death_animation, sprites);
    animations[ANIM_IN].set_data(data->teleport_in_animation, sprites);
    animations[ANIM_OUT].set_data(data->teleport_out_animation, sprites);
    animations[ANIM_THROW].set_data(data->throw_data.animation, sprites);
    animations[ANIM_SUMMON].set_data(data->summon.animation, sprites);
    controller = kxWalkController(&room->get_space(), body, data->walk_speed, data->gravity);
    const kxFixedVector2 home = get_home();
    const kxFixedVector2& tile = room->get_space().get_tile_size();
    // Both boxes are half-extents in tiles around home. With teleport_range 5 and 16×16 tiles, the
    // zone spans home ±80 on each axis.
    const kxFixedVector2 zone(data->teleport_range * tile.x, data->teleport_range * tile.y);
    const kxFixedVector2 target(data->teleport_target_range * tile.x, data->teleport_target_range * tile.y);
    teleport_zone = kxFixedBox(home - zone, home + zone);
    target_box = kxFixedBox(home - target, home + target);
    reset();
}

void kxSidescrollTeleportEnemy::reset() {
    // Guards against a spawn that failed.
    if (!body || !data) return;
    direction = placement.get_direction();
    controller.place(get_home(), direction);
    hp = data->hp;
    animations[ANIM_IDLE].reset_sprite(sprite);
    sprite.flip = placement.flip;
    update_hit_box();
    set_state(STATE_WATCH);
    // Starting at 0 makes the first appearance a throw.
    summon_turn = 0;
}

void kxSidescrollTeleportEnemy::take_damage(kxFixed& amount, int from) {
    (void)from;
    hp -= amount;
    // A hit that takes hp exactly to zero kills the mage.
    set_state(hp.value > 0 ? STATE_STRUCK : STATE_DIE);
}

bool kxSidescrollTeleportEnemy::can_be_hit() const {
    // The mage is immune while teleporting out or in.
    return hp.value > 0 && state != STATE_APPEAR && state != STATE_VANISH;
}

void kxSidescrollTeleportEnemy::update() {
    if (!body || !data) return;
    switch (state) {
    case STATE_WATCH: update_watch(); break;
    case STATE_STRUCK: update_struck(); break;
    case STATE_DIE: update_die(); break;
    case STATE_WAIT_RESPAWN: wait_respawn(); break;
    case STATE_WAIT_AWAY: wait_away(); break;
    case STATE_THROW: update_throw(); break;
    case STATE_SUMMON: update_summon(); break;
    case STATE_WAIT: update_wait(); break;
    case STATE_APPEAR: update_appear(); break;
    case STATE_VANISH: update_vanish(); break;
    default: break;
    }
}

kxSidescrollObject* kxSidescrollTeleportEnemy::find_nearest(bool in_zone) const {
    const kxFixedVector2 c = get_hit_centre();
    kxSidescrollObject* nearest = nullptr;
    kxFixed best = kxFixed::max;
    // Inactive heroes are skipped. Distance is measured from each hero's anchor point 4 to the
    // mage's hit centre.
    for (int i = 0; i < room->hero_count; ++i) {
        kxSidescrollHero* hero = room->heroes[i];
        if (!hero->is_active()) continue;
        const kxFixedBox other = hero->get_bounds();
        if (in_zone && !other.collides(teleport_zone)) continue;
        const kxFixed d = other.get_anchor_point(4).get_distance_trig(c);
        // The comparison is strict, so on equal distances the hero with the lower index wins.
        if (!(d < best)) continue;
        nearest = hero;
        best = d;
    }
    return nearest;
}

void kxSidescrollTeleportEnemy::step(int animation) {
    animations[animation].update_sprite(sprite);
    controller.update();
    update_hit_box();
}

void kxSidescrollTeleportEnemy::face(const kxSidescrollObject& hero, int animation) {
    // The direction changes only when the hero lies on one side. At the same x, the old facing is
    // kept.
    const int side = (hero.get_bounds().get_anchor_point(4).x - get_hit_centre().x).get_sign();
    if (side != 0) direction = side;
    sprite.set_direction(direction);
    animations[animation].reset_sprite(sprite);
    controller.stand();
}

void kxSidescrollTeleportEnemy::update_watch() {
    step(ANIM_IDLE);
    // a mage may watch for ever
    if (state_frame < INT_MAX) ++state_frame;
    if (find_nearest(true)) set_state(STATE_VANISH);
    // Runs after any state change in this frame.
    leave_out_of_range();
}

void kxSidescrollTeleportEnemy::update_vanish() {
    // The setup runs once, on entering the state: the out animation starts, the mage stops and the
    // sound plays.
    if (state_frame == 0) {
        animations[ANIM_OUT].reset_sprite(sprite);
        controller.stand();
        room->play_sound(data->teleport_out_sound);
    }
    step(ANIM_OUT);
    ++state_frame;
    if (!animations[ANIM_OUT].is_done()) return;
    // The move happens only after the out animation has finished, while the mage cannot be hit.
    relocate();
    set_state(STATE_APPEAR);
}

void kxSidescrollTeleportEnemy::aim_target_box(const kxSidescrollObject& hero) {
    target_box.set_anchored_position(hero.get_bounds().get_anchor_point(4), 4);
    kxFixedVector2 shift;
    // Moves the box along each axis until its low edge, or failing that its high edge, lies inside
    // the zone. With zone x range 0..200 and a 60-wide box centred at x 10, the left edge is -20,
    // so the box shifts by +20. A box wider than the zone is aligned on its low edge.
    for (int axis = 0; axis < 2; ++axis) {
        const kxFixed low = axis == 0 ? target_box.left() : target_box.top();
        const kxFixed high = axis == 0 ? target_box.right() : target_box.bottom();
        const kxFixed zone_low = axis == 0 ? teleport_zone.left() : teleport_zone.top();
        const kxFixed zone_high = axis == 0 ? teleport_zone.right() : teleport_zone.bottom();
        kxFixed& move = axis == 0 ? shift.x : shift.y;
        if (low < zone_low) move = zone_low - low;
        else if (high > zone_high) move = zone_high - high;
    }
    target_box.top_left += shift;
    target_box.bottom_right += shift;
}

void kxSidescrollTeleportEnemy::relocate() {
    if (kxSidescrollObject* hero = find_nearest(true)) {
        aim_target_box(*hero);
        controller.place_on_floors(target_box, kxFixed::from_raw(770));
    } else {
        body->detach();
        body->set_anchored_position(get_home(), 7);
    }
    update_hit_box();
}

void kxSidescrollTeleportEnemy::update_appear() {
    if (state_frame == 0) {
        animations[ANIM_IN].reset_sprite(sprite);
        controller.stand();
        room->play_sound(data->teleport_in_sound);
    }
    step(ANIM_IN);
    ++state_frame;
    if (!animations[ANIM_IN].is_done()) return;
    // with a summon it throws after one appearance and summons after the next
    set_state(data->has_summon && summon_turn == 1 ? STATE_SUMMON : STATE_THROW);
    summon_turn = (summon_turn + 1) % 2;
}

void kxSidescrollTeleportEnemy::update_throw() {
    const kxSidescrollThrowData& throw_data = data->throw_data;
    if (state_frame == 0) {
        kxSidescrollObject* hero = find_nearest(false);
        // No active hero anywhere means waiting instead. One wait frame runs at once so that this
        // frame is not lost.
        if (!hero) {
            set_state(STATE_WAIT);
            update_wait();
            return;
        }
        face(*hero, ANIM_THROW);
    }
    step(ANIM_THROW);
    touch_heroes();
    // The shot leaves exactly once, on frame throw_time.
    if (state_frame == throw_data.throw_time) {
        kxFixedVector2 point = get_feet();
        // The hand offset is mirrored when the sprite is flipped. For example, an offset x of 12
        // becomes feet.x - 12.
        point.x += sprite.flip ? -throw_data.position.x : throw_data.position.x;
        point.y += throw_data.position.y;
        room->spawn_projectile(true, false, point, sprite.get_direction(), this, data->projectile);
        room->play_sound(throw_data.sound);
    }
    if (++state_frame >= throw_data.total_time) set_state(STATE_WAIT);
}

void kxSidescrollTeleportEnemy::update_summon() {
    const kxSidescrollSummonData& summon = data->summon;
    if (state_frame == 0) {
        kxSidescrollObject* hero = find_nearest(false);
        // a summon naming no enemy waits as when nobody is there
        if (!hero || summon.enemy_count <= 0) {
            set_state(STATE_WAIT);
            update_wait();
            return;
        }
        face(*hero, ANIM_SUMMON);
    }
    step(ANIM_SUMMON);
    touch_heroes();
    if (state_frame == summon.spawn_time) {
        kxSidescrollPlacement walker;
        walker.bounds = body->get_box();
        walker.id = summon_placement_id;
        walker.flip = sprite.flip;
        walker.type = "walker";
        // Only the first listed enemy id is summoned.
        walker.sub = summon.enemy_ids[0];
        room->play_sound(summon.sound);
        // summon_walker can return null, in which case only the sound plays.
        if (kxSidescrollGroundEnemy* summoned = room->summon_walker(walker)) {
            // The target box is re-aimed only when a hero is in the zone. Otherwise the box from
            // the last aim is used.
            if (kxSidescrollObject* hero = find_nearest(true)) aim_target_box(*hero);
            summoned->spawn_at(target_box);
            const kxFixed x = summoned->body ? summoned->body->get_anchor_point(7).x : get_feet().x;
            // The mage turns to face the walker's landing point. If that point has the same x as
            // its feet, the flip is left as it was.
            if (x < get_feet().x) sprite.flip = true;
            else if (x > get_feet().x) sprite.flip = false;
        }
    }
    if (++state_frame >= summon.total_time) set_state(STATE_WAIT);
}

void kxSidescrollTeleportEnemy::update_wait() {
    step(ANIM_IDLE);
    touch_heroes();
    // cooldown frames of idling pass between acts before the next vanish.
    if (++state_frame >= data->cooldown) set_state(STATE_VANISH);
}

void kxSidescrollTeleportEnemy::update_struck() {
    if (state_frame == 0) {
        animations[ANIM_STRUCK].reset_sprite(sprite);
        controller.stand();
        room->play_sound(data->struck_sound);
    }
    animations[ANIM_STRUCK].update_sprite(sprite);
    controller.update();
    // Once struck_time has passed, the mage teleports away instead of going back to watching.
    if (++state_frame >= data->struck_time) set_state(STATE_VANISH);
}

void kxSidescrollTeleportEnemy::update_die() {
    if (state_frame == 0) {
        animations[ANIM_DEATH].reset_sprite(sprite);
        controller.stand();
        room->play_sound(data->die_sound);
        drop_loot();
        // Setting the frame to 1 stops the sound and the loot drop from repeating. The frame then
        // stays at 1 until the death animation has finished.
        state_frame = 1;
    }
    animations[ANIM_DEATH].update_sprite(sprite);
    controller.update();
    if (animations[ANIM_DEATH].is_done()) set_state(STATE_WAIT_AWAY);
}
