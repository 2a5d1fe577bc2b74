/*
 * Keeps a hit body's bookkeeping: resizing around an anchor, mass summed over riders, and
 * collision filtering by type and flag masks plus a per-body ignore list. It also handles
 * attachment to one edge, ladder, cable or other body. Attaching to a body records this body in
 * the carrier's rider list, and detach removes it again, so riders count toward the carrier's
 * total mass. update_attachment drops or swaps supports that the box no longer matches.
 */
#include "minigames/physics/kxHitBody.h"

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "minigames/physics/kxHitCable.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitLadder.h"
#include "render/kxSimpleBatcher.h"

void kxHitBody::init(const kxHitBodyStats& stats) {
    box = kxFixedBox(stats.get_size());
    mass = stats.mass;
    collision_type = stats.type;
    collision_flags = stats.flags;
    clear_attachment();
    // Every side starts solid; riders and ignored bodies are forgotten by resetting their counts
    // only.
    for (unsigned char& s : sides) s = 1;
    rider_count = 0;
    ignored_count = 0;
}

void kxHitBody::set_size_anchored(const kxFixedVector2& size, int anchor) {
    // The anchor point is read before the box is replaced, so that point stays fixed while the
    // size changes.
    const kxFixedVector2 point = box.get_anchor_point(anchor);
    box = kxFixedBox(size);
    box.set_anchored_position(point, anchor);
}

void kxHitBody::get_side_segment(int side, kxFixedVector2& from, kxFixedVector2& to) const {
    static const int k_anchors[4][2] = {{2, 8}, {8, 6}, {6, 0}, {0, 2}};
    from = box.get_anchor_point(k_anchors[side & 3][0]);
    to = box.get_anchor_point(k_anchors[side & 3][1]);
}

kxFixed kxHitBody::get_total_mass() const { return total_mass(0); }

// Riders attached in a ring would count for ever: the depth stops it.
kxFixed kxHitBody::total_mass(int depth) const {
    kxFixed total = mass;
    if (depth >= 64) return total;
    for (int i = 0; i < rider_count; ++i) total += riders[i]->total_mass(depth + 1);
    return total;
}

kxFixedVector2 kxHitBody::scale_by_mass(const kxFixedVector2& movement) const {
    const kxFixed total = get_total_mass();
    // For example, mass 2 with riders bringing the total to 8 turns an x of 4 into 1, and downward
    // y passes unchanged. A total equal to the own mass, or of 0, returns the movement as it is.
    if (total == mass || total.value == 0) return movement;
    kxFixedVector2 scaled = movement;
    scaled.x = movement.x.get_mul_div(mass, total);
    if (movement.y.value < 0) scaled.y = movement.y.get_mul_div(mass, total);
    return scaled;
}

bool kxHitBody::is_ignored(const kxHitBody* other) const {
    for (int i = 0; i < ignored_count; ++i)
        if (ignored[i] == other) return true;
    return false;
}

bool kxHitBody::can_collide(const kxHitBody& other) const {
    if (&other == this) return false;
    // Each body's type must meet the other's flags in both directions. An ignore entry on either
    // side also blocks the pair.
    if ((collision_type & other.collision_flags) == 0 || (collision_flags & other.collision_type) == 0) return false;
    if (is_ignored(&other) || other.is_ignored(this)) return false;
    return true;
}

void kxHitBody::add_ignored(kxHitBody* other) {
    // A full list drops the new entry without notice; duplicates are allowed.
    if (ignored_count >= MAX_IGNORED) return;
    ignored[ignored_count++] = other;
}

void kxHitBody::remove_ignored(kxHitBody* other) {
    for (int i = 0; i < ignored_count; ++i) {
        if (ignored[i] != other) continue;
        // Only the first match is removed, and the rest keep their order.
        for (int j = i + 1; j < ignored_count; ++j) ignored[j - 1] = ignored[j];
        --ignored_count;
        return;
    }
}

kxHitEdge* kxHitBody::get_attached_edge() const {
    return attached && attached->is_edge() ? static_cast<kxHitEdge*>(attached) : nullptr;
}
kxHitBody* kxHitBody::get_attached_body() const {
    return attached && attached->is_body() ? static_cast<kxHitBody*>(attached) : nullptr;
}
kxHitLadder* kxHitBody::get_attached_ladder() const {
    return attached && attached->is_ladder() ? static_cast<kxHitLadder*>(attached) : nullptr;
}
kxHitCable* kxHitBody::get_attached_cable() const {
    return attached && attached->is_cable() ? static_cast<kxHitCable*>(attached) : nullptr;
}

void kxHitBody::attach_edge(kxHitEdge* edge) {
    detach();
    if (!edge) return;
    int kind = ATTACH_NONE;
    // The first matching edge role wins; an edge with no role leaves the body detached.
    if (edge->is_floor()) kind = ATTACH_STAND;
    else if (edge->is_ceiling()) kind = ATTACH_BELOW;
    else if (edge->is_left_wall()) kind = ATTACH_LEFT;
    else if (edge->is_right_wall()) kind = ATTACH_RIGHT;
    if (kind == ATTACH_NONE) return;
    attachment_kind = kind;
    attached = edge;
}

void kxHitBody::attach_ladder(kxHitLadder* ladder) {
    detach();
    if (!ladder) return;
    attachment_kind = ATTACH_LADDER;
    attached = ladder;
}

void kxHitBody::attach_cable(kxHitCable* cable) {
    detach();
    if (!cable) return;
    attachment_kind = ATTACH_CABLE;
    attached = cable;
}

void kxHitBody::attach_body(kxHitBody* other) {
    detach();
    // Null, itself or a full carrier leaves the body detached, since detach already ran.
    if (!other || other == this || other->rider_count >= MAX_RIDERS) return;
    // The kind comes from position. The carrier's top at or below this bottom means standing, and
    // this top at or below its bottom means below. Otherwise the side follows from the x order.
    if (other->box.top().value >= box.bottom().value) attachment_kind = ATTACH_STAND;
    else if (box.top().value >= other->box.bottom().value) attachment_kind = ATTACH_BELOW;
    else if (other->box.left().value < box.right().value) attachment_kind = ATTACH_LEFT;
    else attachment_kind = ATTACH_RIGHT;
    attached = other;
    other->riders[other->rider_count++] = this;
}

void kxHitBody::remove_rider(const kxHitBody* body) {
    for (int i = 0; i < rider_count; ++i) {
        if (riders[i] != body) continue;
        for (int j = i + 1; j < rider_count; ++j) riders[j - 1] = riders[j];
        --rider_count;
        return;
    }
}

void kxHitBody::detach() {
    // Leaving a carrier also removes this body from the carrier's rider list, so its mass stops
    // counting there.
    if (kxHitBody* carrier = get_attached_body()) carrier->remove_rider(this);
    clear_attachment();
}

void kxHitBody::update_attachment() {
    if (!attached) return;
    if (kxHitEdge* edge = get_attached_edge()) {
        // find_support may return another edge, which becomes the new attachment; null detaches.
        kxHitEdge* support = edge->find_support(box);
        if (!support) detach();
        else if (support != edge) attach_edge(support);
        return;
    }
    if (kxHitBody* other = get_attached_body()) {
        // Standing and below contacts need overlap on x (axis 0); wall contacts need overlap on y
        // (axis 1).
        const int axis = attachment_kind == ATTACH_STAND || attachment_kind == ATTACH_BELOW ? 0 : 1;
        if (!box.overlaps_on_axis(axis, other->box)) detach();
        return;
    }
    if (kxHitCable* cable = get_attached_cable()) {
        // A ladder attachment is never checked here.
        if (!cable->covers_x(box)) detach();
    }
}

void kxHitBody::collect_riders(kxHitBody** list, int& count, int capacity) const {
    for (int i = 0; i < rider_count && count < capacity; ++i) list[count++] = riders[i];
}

bool kxHitBody::is_rider(const kxHitBody* body) const {
    for (int i = 0; i < rider_count; ++i)
        if (riders[i] == body) return true;
    return false;
}

void kxHitBody::detach_riders() {
    // Each rider only clears its own attachment; the list is emptied after the loop.
    for (int i = 0; i < rider_count; ++i) riders[i]->clear_attachment();
    rider_count = 0;
}

void kxHitBody::detach_riders_of_kind(int kind) {
    int kept = 0;
    for (int i = 0; i < rider_count; ++i) {
        // Riders of other kinds are compacted to the front in their old order.
        if (riders[i]->attachment_kind == kind) riders[i]->clear_attachment();
        else riders[kept++] = riders[i];
    }
    rider_count = kept;
}

void kxHitBody::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    if (!box.collides(view)) return;
    batcher.add_rect_outline(box.get_rect(), kxColor::red);
}
