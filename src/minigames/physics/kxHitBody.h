// A moving rectangle of the minigame physics: its box, mass, collision masks, what it rests
// against, the solid state of its four sides, the bodies riding on it and the bodies it ignores.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/physics/kxHitBodyStats.h"
#include "minigames/physics/kxHitObject.h"

class kxHitCable;
class kxHitEdge;
class kxHitLadder;
class kxSimpleBatcher;

class kxHitBody : public kxHitObject {
public:
    static constexpr int MAX_RIDERS = 8;
    static constexpr int MAX_IGNORED = 8;

    enum Attachment {
        ATTACH_NONE = 0,     // in the air
        ATTACH_STAND = 1,    // standing on a floor or a body below
        ATTACH_BELOW = 2,    // touching a ceiling or a body above from below
        ATTACH_LEFT = 3,     // touching on the body's left
        ATTACH_RIGHT = 4,    // touching on the body's right
        ATTACH_LADDER = 5,
        ATTACH_CABLE = 6
    };
    enum Side { SIDE_RIGHT = 0, SIDE_BOTTOM = 1, SIDE_LEFT = 2, SIDE_TOP = 3 };

    kxFixedBox box;
    kxFixed mass;
    int collision_type = 0;
    int collision_flags = 0;
    int attachment_kind = ATTACH_NONE;
    kxHitObject* attached = nullptr;
    unsigned char sides[4] = {1, 1, 1, 1};
    kxHitBody* riders[MAX_RIDERS] = {};
    int rider_count = 0;
    kxHitBody* ignored[MAX_IGNORED] = {};
    int ignored_count = 0;

    kxHitBody() : kxHitObject(TYPE_BODY) {}

    void init(const kxHitBodyStats& stats);

    // ---- box ----
    const kxFixedBox& get_box() const { return box; }
    kxFixedVector2 get_anchor_point(int anchor) const { return box.get_anchor_point(anchor); }
    void set_anchored_position(const kxFixedVector2& point, int anchor) { box.set_anchored_position(point, anchor); }
    // The given size, the anchor staying where it was.
    void set_size_anchored(const kxFixedVector2& size, int anchor);
    void move(kxFixed x, kxFixed y) {
        box.move_x(x);
        box.move_y(y);
    }
    void move_x(kxFixed x) { box.move_x(x); }
    void move_y(kxFixed y) { box.move_y(y); }
    void move_axis(int axis, kxFixed amount) {
        if (axis == 0) box.move_x(amount);
        else box.move_y(amount);
    }
    // End points of a side, clockwise: right 2 -> 8, bottom 8 -> 6, left 6 -> 0, top 0 -> 2.
    void get_side_segment(int side, kxFixedVector2& from, kxFixedVector2& to) const;

    // ---- sides ----
    void set_side_solid(int side) { sides[side & 3] = 1; }
    void set_side_second(int side) { sides[side & 3] = 2; }
    void set_side_open(int side) { sides[side & 3] = 0; }
    bool is_side_second(int side) const { return sides[side & 3] == 2; }
    bool is_side_solid(int side) const { return sides[side & 3] != 0; }

    // ---- mass ----
    kxFixed get_mass() const { return mass; }
    void set_mass(kxFixed m) { mass = m; }
    bool is_massless() const { return mass.value == 0; }
    bool has_mass() const { return mass.value != 0; }
    // Own mass plus every rider's total.
    kxFixed get_total_mass() const;
    // The movement scaled by mass / total mass: x always, y only upward.
    kxFixedVector2 scale_by_mass(const kxFixedVector2& movement) const;

    // ---- collision masks ----
    int get_collision_type() const { return collision_type; }
    int get_flags() const { return collision_flags; }
    void set_flags(int flags) { collision_flags = flags; }
    bool collides_with_edges() const { return (collision_flags & 1) != 0; }
    void set_collides_with_edges() { collision_flags |= 1; }
    void clear_collides_with_edges() { collision_flags &= ~1; }
    bool has_flag4() const { return (collision_flags & 16) != 0; }
    // Strict: touching is not overlapping.
    bool overlaps(const kxFixedBox& other) const { return box.collides(other); }
    bool can_collide(const kxHitBody& other) const;
    bool is_ignored(const kxHitBody* other) const;
    void add_ignored(kxHitBody* other);
    void remove_ignored(kxHitBody* other);
    void clear_ignored() { ignored_count = 0; }

    // ---- attachment ----
    int get_attachment_kind() const { return attachment_kind; }
    bool is_in_air() const { return attachment_kind == ATTACH_NONE; }
    bool is_standing() const { return attachment_kind == ATTACH_STAND; }
    bool is_below() const { return attachment_kind == ATTACH_BELOW; }
    bool is_at_left() const { return attachment_kind == ATTACH_LEFT; }
    bool is_at_right() const { return attachment_kind == ATTACH_RIGHT; }
    bool is_at_wall() const { return attachment_kind == ATTACH_LEFT || attachment_kind == ATTACH_RIGHT; }
    bool is_on_ladder() const { return attachment_kind == ATTACH_LADDER; }
    bool is_on_cable() const { return attachment_kind == ATTACH_CABLE; }
    kxHitObject* get_attached_object() const { return attached; }
    int get_attached_type() const { return attached ? attached->type : 0; }
    kxHitEdge* get_attached_edge() const;
    kxHitBody* get_attached_body() const;
    kxHitLadder* get_attached_ladder() const;
    kxHitCable* get_attached_cable() const;

    void attach_edge(kxHitEdge* edge);
    void attach_ladder(kxHitLadder* ladder);
    void attach_cable(kxHitCable* cable);
    // Rides on other (kind by their relative position); refused when other has 8 riders.
    void attach_body(kxHitBody* other);
    void detach();
    // Keeps the attachment true after a movement step.
    void update_attachment();

    // ---- riders ----
    int get_rider_count() const { return rider_count; }
    kxHitBody* get_rider(int i) const { return riders[i]; }
    // Appends the riders to list while count < capacity.
    void collect_riders(kxHitBody** list, int& count, int capacity) const;
    bool is_rider(const kxHitBody* body) const;
    void detach_riders();
    void detach_riders_of_kind(int kind);

    // A red outline when the box overlaps the view.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;

private:
    void clear_attachment() {
        attachment_kind = ATTACH_NONE;
        attached = nullptr;
    }
    void remove_rider(const kxHitBody* body);
    kxFixed total_mass(int depth) const;
};
