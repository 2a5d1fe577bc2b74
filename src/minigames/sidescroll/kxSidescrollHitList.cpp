#include "minigames/sidescroll/kxSidescrollHitList.h"

#include "minigames/sidescroll/kxSidescrollObject.h"

bool kxSidescrollHitList::contains(const kxSidescrollObject* target) const {
    for (int i = 0; i < count; ++i)
        if (hits[i] == target) return true;
    return false;
}

bool kxSidescrollHitList::strike(kxSidescrollObject* target, const kxSidescrollObject* owner, const kxFixedBox& box,
                                 kxFixed attacker_x, kxFixed damage, bool stone) {
    (void)stone;
    if (!target || target == owner || !target->can_be_hit() || contains(target)) return false;
    const kxFixedBox bounds = target->get_bounds();
    if (!bounds.collides(box)) return false;
    const int direction = (bounds.get_anchor_point(4).x - attacker_x).get_sign();
    kxFixed amount = damage;
    target->take_damage(amount, direction);
    add(target);
    return true;
}
