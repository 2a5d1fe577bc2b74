/*
 * Applies one attack's hits to a room's objects and remembers every target it damaged, so that a
 * listed target is not struck again by the same attack. can_strike bundles the tests, strike
 * applies damage from the side given by get_direction and records the target, and strike_enemies
 * and strike_heroes walk the room's lists through them. The list carries over between calls, so
 * the owner of the attack clears it when a new attack starts, as the melee's start does.
 */
#include "minigames/sidescroll/kxSidescrollHitList.h"

#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

bool kxSidescrollHitList::contains(const kxSidescrollObject* target) const {
    for (int i = 0; i < count; ++i)
        if (hits[i] == target) return true;
    return false;
}

bool kxSidescrollHitList::can_strike(const kxSidescrollObject* target, const kxSidescrollObject* owner,
                                     const kxFixedBox& box) const {
    // The null test comes first so that nothing is dereferenced on an empty slot; contains runs
    // last, so the list is only scanned for targets that could be hit.
    if (!target || target == owner || !target->can_be_hit() || contains(target)) return false;
    return target->get_bounds().collides(box);
}

int kxSidescrollHitList::get_direction(const kxSidescrollObject& target, kxFixed attacker_x) {
    // Sign of the target's anchor x minus the attacker's x: a target at 5 seen from 3 gives +1,
    // from 7 gives -1, and from 5 gives 0.
    return (target.get_bounds().get_anchor_point(4).x - attacker_x).get_sign();
}

bool kxSidescrollHitList::strike(kxSidescrollObject* target, const kxSidescrollObject* owner, const kxFixedBox& box,
                                 kxFixed attacker_x, kxFixed damage) {
    if (!can_strike(target, owner, box)) return false;
    kxFixed amount = damage;
    target->take_damage(amount, get_direction(*target, attacker_x));
    add(target);
    return true;
}

void kxSidescrollHitList::strike_enemies(kxSidescrollRoom& room, kxSidescrollObject* owner, const kxFixedBox& box,
                                         kxFixed attacker_x, kxFixed damage) {
    for (int i = 0; i < room.enemy_count; ++i) {
        kxSidescrollObject* enemy = room.enemies[i];
        // An enemy is reported only when this call hit it and it is no longer active afterwards;
        // an enemy missed here, or one still active, posts nothing, and a room without an event
        // queue posts nothing.
        if (strike(enemy, owner, box, attacker_x, damage) && !enemy->is_active() && room.events)
            room.events->post_hit(owner, enemy);
    }
    // Crates pass a null owner, so the owner test in can_strike never excludes one.
    for (int i = 0; i < room.breakables.count; ++i) strike(&room.breakables[i], nullptr, box, attacker_x, damage);
}

void kxSidescrollHitList::strike_heroes(kxSidescrollRoom& room, kxSidescrollObject* owner, const kxFixedBox& box,
                                        kxFixed attacker_x, kxFixed damage, bool stone) {
    for (int i = 0; i < room.hero_count; ++i) {
        kxSidescrollHero* hero = room.heroes[i];
        if (!can_strike(hero, owner, box)) continue;
        kxFixed amount = damage;
        const int direction = get_direction(*hero, attacker_x);
        // The stone flag only picks which of the hero's damage calls gets the amount and the side;
        // the tests and the listing are the same for both.
        if (stone) hero->stone_hit(amount, direction);
        else hero->take_damage(amount, direction);
        add(hero);
        if (!hero->is_active() && room.events) room.events->post_hit(owner, hero);
    }
}
