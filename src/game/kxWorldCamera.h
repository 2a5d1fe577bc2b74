// The running world's view: it jumps straight to the heroes' camera point across the ground,
// but follows their height with an accelerated, speed-limited motion so that jumps and stairs
// do not jerk the view. The box stays inside the room's bounds, its centre on the scale's grid.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedClampedBox.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxRect.h"

class kxWorldHeroPack;

class kxWorldCamera {
public:
    kxWorldCamera();

    void set_hero_pack(kxWorldHeroPack* pack) { hero_pack = pack; }
    kxFixedBox get_rect() const { return view.get_box(); }
    kxRect get_view() const { return view.get_box().get_rect(); }

    // One frame of following the hero pack's camera point (zero without a pack).
    void follow();
    // The same step towards a given point.
    void follow_point(const kxFixedVector3& point);
    // Centres on the heroes with no height motion.
    void snap();
    void snap_point(const kxFixedVector3& point);

    kxFixedBox finish_move() const { return view.get_box(); }
    // New size around the current centre and new scale; one follow without height motion.
    kxFixedBox set_view(int w, int h, int scale_);
    // New limits, then a snap.
    kxFixedBox set_bounds(const kxFixedBox& bounds);
    kxFixedBox update() {
        follow();
        return view.get_box();
    }

    kxFixed get_target_height() const { return target_height; }
    kxFixed get_current_height() const { return current_height; }
    kxFixed get_speed() const { return speed; }
    int get_scale() const { return scale; }

private:
    kxFixedVector3 get_point() const;
    void place(const kxFixedVector3& point);

    kxWorldHeroPack* hero_pack = nullptr;
    kxFixedClampedBox view;
    kxFixed target_height;
    kxFixed current_height;
    kxFixed speed;
    kxFixed max_speed;
    kxFixed acceleration;
    int scale = 1;
};
