/*
 * Keeps a room's water as a list of up to 256 boxes, built by merging each added box with any box
 * that shares a whole side. The list is then only read: contains tests a box against every water
 * box; splash finds surfaces a moving box straddles and asks the host for drops and one sound;
 * draw_debug outlines the boxes in view. init must bind the host and the data before splash can
 * spawn anything.
 */
#include "minigames/sidescroll/kxSidescrollWater.h"

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "render/kxSimpleBatcher.h"

namespace {

// True only when the two boxes share a complete edge: the same left and right with touching top
// and bottom, or the same top and bottom with touching sides. Corners that merely touch, or edges
// that only partly overlap, do not count.
bool adjoins(const kxFixedBox& b, const kxFixedBox& r) {
    const kxFixed bl = b.left(), bt = b.top(), br = b.right(), bb = b.bottom();
    const kxFixed rl = r.left(), rt = r.top(), rr = r.right(), rb = r.bottom();
    if (bl == rl && br == rr && (bb == rt || bt == rb)) return true;  // above or below
    if (bt == rt && bb == rb && (br == rl || bl == rr)) return true;  // left or right
    return false;
}

// Divides the raw fixed value by an integer, truncating toward zero.
kxFixed raw_div(kxFixed v, int d) { return kxFixed::from_raw(v.value / d); }

}  // namespace

void kxSidescrollWater::init(kxSidescrollWaterHost* owner, const kxSidescrollData* definition) {
    count = 0;
    room = owner;
    data = definition;
}

void kxSidescrollWater::add_rect(const kxFixedBox& box) {
    kxFixedBox b = box;
    for (;;) {
        int found = -1;
        // Only the first adjoining box is taken each pass. The grown box may now share a side with
        // others, so the search starts again.
        for (int i = 0; i < count; ++i) {
            if (adjoins(b, rects[i])) {
                found = i;
                break;
            }
        }
        if (found < 0) break;
        const kxFixedBox r = rects[found];
        // Shifting the tail down keeps the remaining boxes in their order.
        for (int i = found; i + 1 < count; ++i) rects[i] = rects[i + 1];
        --count;
        // Example: tiles at x 0..16 and 16..32 on the same rows become one box from 0 to 32, which
        // can then merge with a 0..32 row above or below it.
        b.merge(r);
    }
    if (count < MAX_RECTS) rects[count++] = b;
}

bool kxSidescrollWater::contains(const kxFixedBox& box) const {
    for (int i = 0; i < count; ++i) {
        if (box.collides(rects[i])) return true;
    }
    return false;
}

bool kxSidescrollWater::splash(const kxFixedBox& box, const kxFixedVector2& v) {
    bool crossed = false;
    for (int i = 0; i < count; ++i) {
        const kxFixedBox& q = rects[i];
        if (!box.collides(q) || !box.overlaps_on_axis(0, q)) continue;
        // The box crosses this surface only when the water's top lies strictly between the box's
        // top and bottom. A box resting exactly on the surface, or wholly under it, is not
        // counted.
        if (!(box.top().value < q.top().value && q.top().value < box.bottom().value)) continue;
        crossed = true;
        if (!data) continue;
        const kxSidescrollParticleData& drop = data->water_particle;
        const kxFixed w = raw_div(drop.width, 2);
        const kxFixed h = raw_div(drop.height, 2);
        // The drop's centre starts half a drop above the surface line.
        const kxFixed y = q.top() - h;
        const kxFixed vx = v.x.get_abs();
        const kxFixed vy = v.y.get_abs();
        // Left drop: only when the box's left edge is over this water. It flies outward at half
        // the horizontal speed and upward at a third of the vertical speed.
        if (room && box.left().value >= q.left().value)
            room->spawn_particle(drop, kxFixedVector2(box.left() + w, y), kxFixedVector2(-raw_div(vx, 2), -raw_div(vy, 3)));
        const kxFixed cx = box.get_anchor_point(1).x;
        // Centre drop: only when a whole drop width fits inside the water box around the box's
        // centre. It keeps a quarter of the signed horizontal speed.
        if (room && q.left().value <= (cx - w).value && (cx + w).value <= q.right().value)
            room->spawn_particle(drop, kxFixedVector2(cx, y), kxFixedVector2(raw_div(v.x, 4), -raw_div(vy, 2)));
        // The right drop mirrors the left one.
        if (room && box.right().value <= q.right().value)
            room->spawn_particle(drop, kxFixedVector2(box.right() - w, y), kxFixedVector2(raw_div(vx, 2), -raw_div(vy, 3)));
    }
    // One sound a splash, even when no drop could start.
    if (crossed && room && data && !data->splash_sound.is_empty()) room->play_sound(data->splash_sound);
    return crossed;
}

void kxSidescrollWater::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    for (int i = 0; i < count; ++i) {
        // Boxes outside the view are skipped.
        if (rects[i].collides(view)) batcher.add_rect_outline(rects[i].get_rect(), kxColor::blue);
    }
}
