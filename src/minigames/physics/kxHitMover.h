// The one way a body moves: axis by axis through the edges and bodies of its space, following
// the ground it stands on, carrying its riders and pushing movable bodies by their masses.
// Built on the stack for one displacement; holds fixed arrays and allocates nothing.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxHitBody;
class kxHitCable;
class kxHitEdge;
class kxHitSpace;

class kxHitMover {
public:
    static constexpr int MAX_EDGES = 64;
    static constexpr int MAX_BODIES = 64;
    static constexpr int MAX_CABLES = 16;
    static constexpr int MAX_ITERATIONS = 10;
    // Nested moves (pushes, carried riders) deeper than this are not made.
    static constexpr int MAX_DEPTH = 48;

    enum HitFlag { HIT_SIDE = 0, HIT_FLOOR = 1, HIT_CEILING = 2, HIT_PUSH = 3 };

    unsigned char hit[4] = {0, 0, 0, 0};
    kxFixedBox sweep;
    kxFixedVector2 remaining;
    kxFixedVector2 step;
    int vertical_first = 0;
    unsigned char pushed = 0;
    unsigned char cables_on = 0;
    kxFixedVector2 min_limit;
    kxFixedVector2 max_limit;
    kxHitBody* body;
    kxHitSpace* space;
    kxHitEdge* edges[MAX_EDGES];
    int edge_count = 0;
    kxHitBody* bodies[MAX_BODIES];
    int body_count = 0;
    kxHitCable* cables[MAX_CABLES];
    int cable_count = 0;
    int iterations = 0;
    bool done = false;

    kxHitMover(kxHitBody* moving, kxHitSpace* owner, const kxFixedVector2& displacement);

    void set_limits(const kxFixedBox& limits) {
        min_limit = limits.top_left;
        max_limit = limits.bottom_right;
    }
    void set_min(int axis, kxFixed v) { (axis == 0 ? min_limit.x : min_limit.y) = v; }
    void set_max(int axis, kxFixed v) { (axis == 0 ? max_limit.x : max_limit.y) = v; }
    // x held within the space's bounds; y stays free.
    void clamp_to_world();
    void include_cables() { cables_on = 1; }
    bool has_hit(int flag) const { return hit[flag] != 0; }

    // The whole move; the caller reads the hit flags and the body's attachment afterwards.
    void solve();
    // Whether the whole displacement is free, axis first_axis first, tested on a copy of the box.
    bool can_move(int first_axis);
    // Debug: the riders that lie inside their carrier, with the displacement.
    void check_riders_inside() const;

private:
    kxFixedVector2 displacement;

    void gather();
    void plan();
    bool move_axis(int axis);
    void end_iteration();
    void separate();
    bool resolve_body(kxHitBody* other, int axis, int dir);
    // A move of its own for another body; true when its box changed.
    bool nested_move(kxHitBody* other, const kxFixedVector2& amount, bool as_pushed);
    void carry_riders(int axis, kxFixed amount);
    void stop(int axis, int dir);
};
