// The second solver: y then x each iteration, bodies then edges by their box corners, no
// attachments, riders or cables. The tennis players move with it.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxHitBody;
class kxHitEdge;
class kxHitSpace;

class kxHitSimpleMover {
public:
    static constexpr int MAX_EDGES = 64;
    static constexpr int MAX_BODIES = 64;
    static constexpr int MAX_ITERATIONS = 10;
    static constexpr int MAX_DEPTH = 48;

    unsigned char hit[4] = {0, 0, 0, 0};  // 0 stopped, 1 pushed a body with mass
    kxFixedBox sweep;
    kxFixedVector2 remaining;
    kxFixedVector2 step;
    kxFixedVector2 min_limit;
    kxFixedVector2 max_limit;
    kxHitBody* body;
    kxHitSpace* space;
    kxHitEdge* edges[MAX_EDGES];
    int edge_count = 0;
    kxHitBody* bodies[MAX_BODIES];
    int body_count = 0;
    int iterations = 0;
    bool done = false;

    kxHitSimpleMover(kxHitBody* moving, kxHitSpace* owner, const kxFixedVector2& displacement);

    void set_limits(const kxFixedBox& limits) {
        min_limit = limits.top_left;
        max_limit = limits.bottom_right;
    }
    void set_min(int axis, kxFixed v) { (axis == 0 ? min_limit.x : min_limit.y) = v; }
    void set_max(int axis, kxFixed v) { (axis == 0 ? max_limit.x : max_limit.y) = v; }
    void clamp_to_world();
    bool has_hit(int flag) const { return hit[flag] != 0; }

    void solve();
    bool can_move(int first_axis);

private:
    void gather();
    bool move_axis(int axis);
    // The amount after the bodies and then the edges; the hits found.
    kxFixed clip(int axis, const kxFixedBox& moving, kxFixed amount, kxHitBody** hit_body, kxHitEdge** hit_edge) const;
};
