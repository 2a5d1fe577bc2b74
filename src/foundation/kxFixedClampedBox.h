// A box kept inside limits: the view rectangle of cameras and games. Every change of the box
// is followed by a clamp.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxFixedClampedBox {
public:
    kxFixedBox box;     // the view that moves
    kxFixedBox limits;  // where it must stay

    // Both start as zero boxes; owners set them before use.
    kxFixedClampedBox() = default;

    void set_box_and_limits(const kxFixedBox& box_, const kxFixedBox& limits_) {
        box = box_;
        limits = limits_;
        clamp();
    }
    void set_box(const kxFixedBox& box_) {
        box = box_;
        clamp();
    }
    void set_limits(const kxFixedBox& limits_) {
        limits = limits_;
        clamp();
    }
    // Limits a quarter of the fixed range on each side, so that sums of two coordinates
    // cannot wrap; no clamp follows.
    void remove_limits();

    kxFixedBox get_box() const { return box; }
    kxFixedBox get_limits() const { return limits; }

    kxFixedVector2 get_anchor_point(int anchor) const { return box.get_anchor_point(anchor); }
    void set_anchored_position(const kxFixedVector2& point, int anchor) {
        box.set_anchored_position(point, anchor);
        clamp();
    }
    void move(const kxFixedVector2& offset) {
        box.move(offset);
        clamp();
    }
    // The new size keeps the centre (anchor 4).
    void set_size(const kxFixedVector2& size);
    // Snaps the centre to 1/n units and rebuilds the box around it (odd raw sizes lose one).
    void snap_centre(int n);
    // Centres the box on limits narrower than it, else shifts it inside them; x then y.
    void clamp();
};
