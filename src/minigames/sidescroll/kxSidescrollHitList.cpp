#include "minigames/sidescroll/kxSidescrollHitList.h"

#include "minigames/sidescroll/kxSidescrollObject.h"

bool kxSidescrollHitList::contains(const kxSidescrollObject* target) const {
    for (int i = 0; i < count; ++i)
        if (hits[i] == target) return true;
    return false;
}

bool kxSidescrollHitList::can_strike(const kxSidescrollObject* target, const kxSidescrollObject* owner,
                                     const kxFixedBox& box) const {
    if (!target || target == owner || !target->can_be_hit() || contains(target)) return false;
    return target->get_bounds().collides(box);
}

int kxSidescrollHitList::get_direction(const kxSidescrollObject& target, kxFixed attacker_x) {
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
