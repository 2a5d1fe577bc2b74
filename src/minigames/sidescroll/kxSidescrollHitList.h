// The targets one shot or one melee attack has already damaged, so each is hurt once; a full
// list records nobody more, and those may be hit again on a later frame.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"

class kxSidescrollObject;

class kxSidescrollHitList {
public:
    static constexpr int MAX_HITS = 16;

    kxSidescrollObject* hits[MAX_HITS] = {};
    int count = 0;

    void clear() { count = 0; }
    bool contains(const kxSidescrollObject* target) const;
    void add(kxSidescrollObject* target) {
        if (count < MAX_HITS) hits[count++] = target;
    }
    // Hits target when it can be hit, is not the owner, is not in the list and its bounds overlap
    // box: damage from the side of attacker_x, then into the list. True when it was hit.
    bool strike(kxSidescrollObject* target, const kxSidescrollObject* owner, const kxFixedBox& box,
                kxFixed attacker_x, kxFixed damage, bool stone = false);
};
