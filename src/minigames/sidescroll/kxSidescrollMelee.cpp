/*
 * Runs one melee attack frame by frame: start resets the frame count, the box and the hit list,
 * and the owner then calls update once per frame with its feet and facing. Before the shape's
 * begin frame update only counts; from then on each frame rebuilds the box from the shape, strikes
 * the targeted side through the hit list and destroys breakable shots from the other side that
 * touch the box. Because the hit list is only cleared in start, a target is damaged at most once
 * per attack.
 */
#include "minigames/sidescroll/kxSidescrollMelee.h"

#include "minigames/sidescroll/kxMeleeAttackData.h"
#include "minigames/sidescroll/kxSidescrollProjectile.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

void kxSidescrollMelee::start(bool heroes, bool enemies, kxSidescrollObject* attacker, kxSidescrollRoom* owner_room,
                              const kxMeleeAttackData* shape) {
    frame = 0;
    hit_list.clear();
    box = kxFixedBox();
    hits_heroes = heroes;
    hits_enemies = enemies;
    owner = attacker;
    room = owner_room;
    attack = shape;
}

// True on the frame whose update makes the first box.
bool kxSidescrollMelee::is_at_begin() const { return attack && frame == attack->begin; }

kxMeleeAttacker kxSidescrollMelee::get_attacker(int time) const {
    kxMeleeAttacker attacker;
    attacker.position = origin;
    attacker.time = time;
    // A facing of 1 maps to 0; any other value, including -1 and 0, maps to 2.
    attacker.facing = direction == 1 ? 0 : 2;
    return attacker;
}

void kxSidescrollMelee::update(const kxFixedVector2& feet, int facing) {
    origin = feet;
    direction = facing;
    // Without a shape or a room the frames still count, so a shape set later starts at the frame
    // that has been reached.
    if (!attack || !room || frame < attack->begin) {
        ++frame;
        return;
    }
    box = attack->get_box(get_attacker(frame));
    // The side of each hit is taken from the owner's anchor point, or from the feet when there is
    // no owner.
    const kxFixed owner_x = owner ? owner->get_bounds().get_anchor_point(4).x : origin.x;
    // An attack flagged for both sides strikes only enemies.
    if (hits_enemies) hit_list.strike_enemies(*room, owner, box, owner_x, attack->damage);
    else if (hits_heroes) hit_list.strike_heroes(*room, owner, box, owner_x, attack->damage, false);
    for (kxSidescrollProjectile& shot : room->projectiles) {
        if (shot.is_breakable() && shot.is_intact() && shot.is_other_side(hits_heroes, hits_enemies) &&
            shot.get_hit_box().collides(box))
            shot.destroy();
    }
    ++frame;
}

void kxSidescrollMelee::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    // Only once a box has been made this attack, and the outline is that box's frame.
    if (!attack || frame <= attack->begin || !box.collides(view)) return;
    // The frame is one less because update counts the frame after building its box, so the outline
    // matches the last box made.
    attack->draw_debug(view, batcher, get_attacker(frame - 1));
}
