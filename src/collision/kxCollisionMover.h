// Moves one body by a displacement through its room, one axis at a time: against blocks,
// walls, isometric objects and other bodies, along slopes, up stair objects, pushing lighter
// bodies, carrying riders, landing on what lies below, and pushing overlapping characters
// apart at the end. A mover lives for one move; its lists are fixed arrays, so keep it inside
// its owner (nested moves use a pool of their own, one mover per depth).
#pragma once

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"

class kxCollisionBody;
class kxCollisionBlock;
class kxCollisionIsometric;
class kxCollisionObject;
class kxCollisionWall;
class kxCollisionWorld;

class kxCollisionMover {
public:
    enum { MAX_PASSES = 10, MAX_DEPTH = 8, MAX_REPEATS = 16, MAX_CARRIED = 8 };

    void init(kxCollisionBody* body, kxCollisionWorld* world, const kxFixedVector3& displacement);
    void set_limit_box(const kxFixedBox& box);
    void set_stop_point(kxFixed x, kxFixed y);
    void collect();
    void move();
    bool can_move(int axis);

    bool has_pushed() const { return pushed; }
    bool has_landed() const { return landed; }
    bool has_vertical_stop() const { return vertical_stop; }
    bool has_slid() const { return slid; }
    bool has_stepped() const { return stepped; }
    const kxFixedVector3& get_displacement() const { return displacement; }
    const kxFixedCube& get_swept_cube() const { return swept; }
    int get_pass_count() const { return pass_count; }
    int get_depth() const { return depth; }

    // The swept cube grows by max(|dz|, |dx| + |dy|) plus this margin on every face.
    static constexpr kxFixed SWEEP_MARGIN = kxFixed::from_raw(1000);

private:
    enum { HIT_NONE = 0, HIT_WALL, HIT_BLOCK_SIDE, HIT_BLOCK_SURFACE, HIT_BLOCK_CEILING, HIT_ISOMETRIC, HIT_BODY };

    void plan_pass();
    void plan_on_block(kxCollisionBlock* block);
    void push_axis(int axis) {
        if (axis_count < 3) axes[axis_count++] = axis;
    }
    bool step_axis(int axis);
    void finish_pass();
    void push_apart();
    void deflect(int axis, kxFixed s);
    void reduce(int axis, kxFixed m);
    void carry_riders(int axis, kxFixed m);
    void lift_riders(kxFixed m);
    kxCollisionBlock* find_floor_block() const;
    kxFixedVector3 get_bottom_centre() const;
    // Moves another body with a mover one level deeper; true when its cube changed.
    bool move_other(kxCollisionBody* other, const kxFixedVector3& d);
    bool push_isometric(int axis, kxCollisionIsometric* iso);
    // Static pool first, then the dynamic pool.
    int pool_order(const kxCollisionBody* b) const;
    static void reattach(kxCollisionBody* rider, kxCollisionBody* carrier);

    bool pushed = false;
    bool landed = false;
    bool vertical_stop = false;
    bool slid = false;
    bool stepped = false;
    bool pushed_iso = false;
    kxFixedCube limit;
    kxFixedVector2 stop_point;
    bool has_stop_point = false;
    kxFixedCube swept;
    kxFixedVector3 displacement;
    kxFixedVector3 pass;
    int axes[3] = {};
    int axis_count = 0;
    int last_slide_axis = -1;
    int pass_count = 0;
    int depth = 0;
    kxCollisionBody* body = nullptr;
    kxCollisionWorld* world = nullptr;
    kxCollisionBlockContainer::BlockList blocks;
    kxCollisionBlockContainer::BodyList bodies;
    kxCollisionBlockContainer::IsometricList isometrics;
    kxCollisionBlockContainer::WallList walls;
};
