// A ladder: one box a body can climb in. Merged ladders are marked removed (type 0).
#pragma once

#include "foundation/kxFixedBox.h"
#include "minigames/physics/kxHitObject.h"

class kxSimpleBatcher;

class kxHitLadder : public kxHitObject {
public:
    kxFixedBox box;

    kxHitLadder() : kxHitObject(TYPE_LADDER) {}
    explicit kxHitLadder(const kxFixedBox& b) : kxHitObject(TYPE_LADDER), box(b) {}

    void set_box(const kxFixedBox& b) { box = b; }
    const kxFixedBox& get_box() const { return box; }
    kxFixedVector2 get_anchor_point(int anchor) const { return box.get_anchor_point(anchor); }
    // x of the top-centre
    kxFixed get_centre_x() const { return box.get_anchor_point(1).x; }
    bool overlaps(const kxFixedBox& b) const { return box.collides(b); }
    bool contains(const kxFixedVector2& p) const { return box.contains_strict(p); }
    void mark_removed() { type = TYPE_NONE; }
    bool is_removed() const { return type == TYPE_NONE; }

    // Touching or overlapping boxes with the same left and right, or the same top and bottom,
    // become one: this grows, other is removed.
    bool merge(kxHitLadder& other);

    void draw_debug(kxSimpleBatcher& batcher) const;
};
