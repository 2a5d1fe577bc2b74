// What the box mover and the isometric mover share: the result flags, the displacement and the
// movement of the current pass, the axis stack, the candidate lists, the planning of a pass
// (airborne, carried, or walking over a block's surface), deflection, and the nested movers
// used for the objects a move pushes, lifts or carries (one mover of each kind per depth).
#pragma once

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector3.h"

class kxCollisionBlock;
class kxCollisionBody;
class kxCollisionIsometric;
class kxCollisionMover;
class kxCollisionMoverIsometric;
class kxCollisionObject;
class kxCollisionWorld;

class kxCollisionMoverBase {
public:
    enum { MAX_PASSES = 10, MAX_DEPTH = 8, MAX_REPEATS = 16, MAX_CARRIED = 8 };

    // The swept cube grows by max(|dz|, |dx| + |dy|) plus this margin on every face.
    static constexpr kxFixed SWEEP_MARGIN = kxFixed::from_raw(1000);
    // Pushes along y act on an isometric object along its slanted sides: scaled by this.
    static constexpr kxFixed ISO_PUSH_SCALE = kxFixed::from_raw(707);

    bool has_pushed() const { return pushed; }
    bool has_landed() const { return landed; }
    bool has_vertical_stop() const { return vertical_stop; }
    bool has_slid() const { return slid; }
    bool has_stepped() const { return stepped; }
    const kxFixedVector3& get_displacement() const { return displacement; }
    const kxFixedCube& get_swept_cube() const { return swept; }
    int get_pass_count() const { return pass_count; }
    int get_depth() const { return depth; }
    void set_depth(int d) { depth = d; }

    // The mover of each kind for a nested move at a depth (1 to MAX_DEPTH); one thread, so one
    // pool serves every room. Allocated once, on first use.
    static kxCollisionMover* get_nested_mover(int depth);
    static kxCollisionMoverIsometric* get_nested_isometric_mover(int depth);
    // The top z of a carrier that is a body or an isometric object.
    static kxFixed get_carrier_top(const kxCollisionObject* carrier);
    // A body or an isometric object's bounds.
    static kxFixedCube get_bounds_of(const kxCollisionObject* object);

protected:
    enum { HIT_NONE = 0, HIT_WALL, HIT_BLOCK_SIDE, HIT_BLOCK_SURFACE, HIT_BLOCK_CEILING, HIT_ISOMETRIC, HIT_BODY };

    // Flags cleared, nothing planned, lists emptied, the swept cube around the bounds.
    void start(kxCollisionWorld* w, const kxFixedVector3& d, const kxFixedCube& bounds);
    void push_axis(int axis) {
        if (axis_count < 3) axes[axis_count++] = axis;
    }
    // Airborne or carried by a body or an isometric object: the pass is the displacement, and
    // a carried object's z closes the gap between its bottom and the carrier's top.
    void plan_free(const kxCollisionObject* carrier, kxFixed bottom_z);
    // Standing on a block: walks over to the neighbours at the block's edge, then along the
    // dominant axis over the surface from the bottom point.
    void plan_on_block(kxCollisionObject* object, kxCollisionBlock* block, const kxFixedVector3& bottom);
    // Among the candidate blocks holding the point, the nearest surface below it or at most
    // one unit above; a tie keeps the standing block.
    kxCollisionBlock* find_floor_block(const kxFixedVector3& bottom, const kxCollisionBlock* standing) const;
    void reduce(int axis, kxFixed m);
    void deflect(int axis, kxFixed s);
    // Runs the axis step until it no longer asks to repeat (at most MAX_REPEATS times).
    template <class Step>
    void run_axis(int axis, Step step) {
        int repeats = 0;
        while (step(axis)) {
            if (++repeats >= MAX_REPEATS) {
                axis_of(displacement, axis) = kxFixed::zero;
                axis_of(pass, axis) = kxFixed::zero;
                break;
            }
        }
    }
    // Vertical stop: z is done; a supported object stops altogether.
    void stop_vertical(bool supported);
    // Moves another object one level deeper; true when it moved.
    bool move_body(kxCollisionBody* other, const kxFixedVector3& d);
    bool move_isometric(kxCollisionIsometric* other, const kxFixedVector3& d);
    // Along y an isometric object is pushed only where the pusher's leading corner (its x
    // given) meets the straight edge; at a slanted side the pusher slides along instead.
    static bool meets_straight_edge(const kxFixedIsoCube& q, int sign, kxFixed lead_x) {
        return sign < 0 ? lead_x < q.top_left.x + q.size.x - q.size.y : lead_x > q.top_left.x;
    }
    // Pushes an isometric object along x or y by the share of d (already scaled along y) taken
    // to the nearest whole unit; along y it then moves along its slanted sides as far along x
    // (towards lower x when pushed towards higher y), x_moved the x it made. Gives the distance
    // it moved along the axis, 0 when it did not.
    kxFixed push_isometric_object(kxCollisionIsometric* iso, int axis, kxFixed d, kxFixed own_total, kxFixed& x_moved);
    // The push share of d: own total mass / (own + other total mass); a massless pusher keeps d.
    static kxFixed get_share(kxFixed d, kxFixed own_total, kxFixed other_total);

    static kxFixed& axis_of(kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
    static kxFixed axis_of(const kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

    bool pushed = false;
    bool landed = false;
    bool vertical_stop = false;
    bool slid = false;
    bool stepped = false;
    kxFixedCube swept;
    kxFixedVector3 displacement;
    kxFixedVector3 pass;
    int axes[3] = {};
    int axis_count = 0;
    int last_slide_axis = -1;
    int pass_count = 0;
    int depth = 0;
    kxCollisionWorld* world = nullptr;
    kxCollisionBlockContainer::BlockList blocks;
    kxCollisionBlockContainer::BodyList bodies;
    kxCollisionBlockContainer::IsometricList isometrics;
    kxCollisionBlockContainer::WallList walls;
};
