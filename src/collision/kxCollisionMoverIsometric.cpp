/*
 * Moves one isometric object through its room. move collects the candidates once, then runs passes
 * until the displacement is used up or MAX_PASSES is reached. Each pass is planned on the carrier
 * block or free, its axes are stepped through run_axis, and finish_pass drops a carrier that no
 * longer holds the object. step_axis clips an axis's movement against walls, blocks, isometric
 * objects and bodies, moves by what is left, and answers the last hit by landing, pushing, sliding
 * or stopping; a true result makes run_axis step that axis again. Riders are lifted before a rise
 * and carried after horizontal moves and falls, each through a nested mover.
 */
#include "collision/kxCollisionMoverIsometric.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWall.h"
#include "collision/kxCollisionWorld.h"

namespace {

// Block shapes are queried in the block's own coordinates.
kxFixedIsoCube to_local(const kxCollisionBlock* b, const kxFixedIsoCube& q) {
    return kxFixedIsoCube(q.top_left - b->get_position(), q.size);
}

}  // namespace

constexpr kxFixed kxCollisionMoverIsometric::SLIDE_LIMIT;

void kxCollisionMoverIsometric::init(kxCollisionIsometric* o, kxCollisionWorld* w, const kxFixedVector3& d) {
    object = o;
    // A null object gets an empty swept cube, and move then does nothing.
    start(w, d, o ? o->iso_cube.get_bounds() : kxFixedCube());
}

void kxCollisionMoverIsometric::collect() {
    blocks.clear();
    bodies.clear();
    isometrics.clear();
    walls.clear();
    // Dynamic bodies are taken directly until the list is full; the container query fills the
    // rest, and the object itself is dropped from the isometric list.
    for (kxCollisionBody& other : world->dynamic_bodies) {
        if (!other.cube.collides(swept)) continue;
        if (!bodies.add(&other)) break;
    }
    kxCollisionBlockContainer::IsometricList found;
    world->container.collect_for_move(nullptr, swept, blocks, bodies, found, walls);
    for (kxCollisionIsometric* iso : found)
        if (iso != object) isometrics.add(iso);
}

kxFixedVector3 kxCollisionMoverIsometric::get_bottom_centre() const { return object->iso_cube.get_anchor_point(4, 2); }

void kxCollisionMoverIsometric::move() {
    if (!object || !world) return;
    collect();
    for (;;) {
        plan_pass();
        while (axis_count > 0) run_axis(axes[--axis_count], [this](int axis) { return step_axis(axis); });
        finish_pass();
        if (displacement == kxFixedVector3::zero || pass_count >= MAX_PASSES) break;
    }
    if (object->is_registered()) object->add_to_container(world->container);
}

void kxCollisionMoverIsometric::plan_pass() {
    axis_count = 0;
    pass = kxFixedVector3::zero;
    kxCollisionObject* carrier = object->get_carrier();
    if (carrier && carrier->is_block()) plan_on_block(object, static_cast<kxCollisionBlock*>(carrier), get_bottom_centre());
    else plan_free(carrier, object->iso_cube.get_bottom_z());
    // Reset after planning, so a slide's axis steers only the next plan.
    last_slide_axis = -1;
}

void kxCollisionMoverIsometric::finish_pass() {
    kxCollisionObject* carrier = object->get_carrier();
    // A block holds the object by its shape's footprint, an isometric carrier by iso boxes, and a
    // body by x and y overlap; otherwise the object is detached.
    if (carrier) {
        bool held = false;
        if (carrier->is_block()) {
            const kxCollisionBlock* b = static_cast<kxCollisionBlock*>(carrier);
            held = b->get_shape()->footprint_collides_iso_box(to_local(b, object->iso_cube).get_iso_box());
        } else if (carrier->is_isometric()) {
            held = static_cast<kxCollisionIsometric*>(carrier)->iso_cube.get_iso_box().collides_iso_box(
                object->iso_cube.get_iso_box());
        } else {
            held = object->iso_cube.collides_cube_xy(static_cast<kxCollisionBody*>(carrier)->cube);
        }
        if (!held) object->detach_from_carrier();
    }
    ++pass_count;
}

bool kxCollisionMoverIsometric::step_axis(int axis) {
    kxFixed m = axis_of(pass, axis);
    if (m.is_zero()) return false;
    const bool going_down = axis == 2 && m.is_positive();
    // A rise (negative z) first sets the riders on the top that the object would reach.
    if (axis == 2 && m.is_negative() && object->has_riders()) lift_riders(m);

    const kxCollisionBlock* standing = object->get_carrier_block();
    const kxCollisionBlock* floor = (axis < 2 || going_down) ? find_floor_block(get_bottom_centre(), standing) : nullptr;
    int hit = HIT_NONE;
    kxCollisionWall* hit_wall = nullptr;
    kxCollisionBlock* hit_block = nullptr;
    kxCollisionIsometric* hit_iso = nullptr;
    kxCollisionBody* hit_body = nullptr;
    const kxFixedIsoCube q = object->iso_cube;

    // Each clip may shorten m; hit keeps the last object that reported one, and that object is the
    // one answered.
    if (axis < 2) {
        for (kxCollisionWall* w : walls) {
            if (!w->clip_move_iso(axis, q, m)) continue;
            hit = HIT_WALL;
            hit_wall = w;
        }
    }
    for (kxCollisionBlock* b : blocks) {
        if (standing && (b == standing || standing->is_joined(b))) continue;
        const kxCollisionBlockBase* shape = b->get_shape();
        const kxFixedIsoCube local = to_local(b, q);
        // When airborne and moving sideways over its floor block, or a block joined to it, only
        // the surface clips, not the sides.
        const bool surface_only = !standing && floor && axis < 2 && (b == floor || floor->is_joined(b));
        if (axis < 2) {
            if (!surface_only && shape->clip_iso_move_side(axis, local, m)) {
                hit = HIT_BLOCK_SIDE;
                hit_block = b;
            }
            if (shape->clip_iso_surface_move(axis, local, m)) {
                hit = HIT_BLOCK_SURFACE;
                hit_block = b;
            }
        } else if (going_down) {
            if (shape->clip_iso_surface_move(2, local, m)) {
                hit = HIT_BLOCK_SURFACE;
                hit_block = b;
            }
        } else if (shape->clip_iso_move_up(2, local, m)) {
            hit = HIT_BLOCK_CEILING;
            hit_block = b;
        }
    }
    for (kxCollisionIsometric* iso : isometrics) {
        if (!iso->iso_cube.clip_iso_move_on_axis(axis, q, m)) continue;
        hit = HIT_ISOMETRIC;
        hit_iso = iso;
    }
    for (kxCollisionBody* other : bodies) {
        // the gap between the two is the same whichever of them moves
        kxFixed back = -m;
        // The clip is asked from the body's side, so m goes in reversed: m = 4 with a gap of 1
        // clips back from -4 to -1, and m becomes 1.
        if (!q.clip_move_on_axis(axis, other->cube, back)) continue;
        m = -back;
        hit = HIT_BODY;
        hit_body = other;
    }

    axis_of(object->iso_cube.top_left, axis) += m;
    reduce(axis, m);
    // Riders follow horizontal steps and falls; a rise has already lifted them.
    if (!m.is_zero() && object->has_riders() && (axis < 2 || m.is_positive())) carry_riders(axis, m);

    const kxFixed own_total = object->get_total_mass();
    kxFixed& d = axis_of(displacement, axis);
    // s is the sign of what is left after reduce.
    const int s = d.get_sign();
    switch (hit) {
    case HIT_BODY:
        // Falling onto a body makes it the carrier and ends the pass.
        if (going_down) {
            object->set_carrier(hit_body);
            landed = true;
            pass = kxFixedVector3::zero;
            return false;
        }
        // The mass share of the remaining displacement is pushed; if the body moved, the axis
        // becomes that share and is stepped again. A failed sideways push stops the axis, and a
        // failed rise stops vertical movement.
        if (hit_body->is_movable()) {
            kxFixedVector3 push;
            axis_of(push, axis) = get_share(d, own_total, hit_body->get_total_mass());
            if (axis < 2) pushed = true;
            if (!axis_of(push, axis).is_zero() && move_body(hit_body, push)) {
                d = axis_of(pass, axis) = axis_of(push, axis);
                return true;
            }
            if (axis < 2) {
                d = axis_of(pass, axis) = kxFixed::zero;
                return false;
            }
        } else if (axis < 2) {
            // A sideways step into an immovable body slides by that body's offset, capped by
            // SLIDE_LIMIT.
            slid = true;
            deflect(axis, hit_body->cube.get_slide_offset(axis, s, q.get_bounds(), SLIDE_LIMIT));
            return false;
        }
        stop_vertical(object->has_carrier());
        return false;
    case HIT_ISOMETRIC:
        if (going_down) {
            object->set_carrier(hit_iso);
            landed = true;
            pass = kxFixedVector3::zero;
            return false;
        }
        if (axis == 2) {
            stop_vertical(object->has_carrier());
            return false;
        }
        if (hit_iso->is_movable()) {
            const int push = push_isometric(axis, hit_iso);
            // PUSH_MOVED repeats the step and PUSH_STOPPED ends the axis; PUSH_SLIDE, like an
            // immovable object, falls through to the slide below.
            if (push != PUSH_SLIDE) return push == PUSH_MOVED;
        }
        slid = true;
        deflect(axis, hit_iso->iso_cube.get_iso_slide_offset(axis, s, object->iso_cube, SLIDE_LIMIT));
        return false;
    case HIT_BLOCK_SIDE:
        slid = true;
        // Only a y step slides along a block side; x steps and immovable objects stop the axis.
        if (object->is_immovable() || axis != 1) {
            d = kxFixed::zero;
            return false;
        }
        deflect(axis, hit_block->get_shape()->get_iso_diagonal_slide(s, to_local(hit_block, object->iso_cube).get_iso_box()));
        return false;
    case HIT_BLOCK_SURFACE:
        object->set_carrier(hit_block);
        landed = true;
        pass = kxFixedVector3::zero;
        return false;
    case HIT_BLOCK_CEILING:
        stop_vertical(object->has_carrier());
        return false;
    case HIT_WALL:
        slid = true;
        deflect(axis, hit_wall->get_slide_distance(axis, s, object->iso_cube.get_iso_box().get_box()));
        return false;
    default:
        return false;
    }
}

int kxCollisionMoverIsometric::push_isometric(int axis, kxCollisionIsometric* other) {
    kxFixed& d = axis_of(displacement, axis);
    if (axis == 1) {
        const int s = d.get_sign();
        const kxFixedIsoCube& q = object->iso_cube;
        // The leading corner is top_left.x when moving towards lower y, else top_left.x + size.x -
        // size.y; missing the straight edge means a slide.
        if (!meets_straight_edge(other->iso_cube, s, s < 0 ? q.top_left.x : q.top_left.x + q.size.x - q.size.y))
            return PUSH_SLIDE;
        // The remaining y displacement itself is scaled before the mass share is taken from it.
        d = d * ISO_PUSH_SCALE;
    }
    pushed = true;
    kxFixed x_moved;
    const kxFixed moved = push_isometric_object(other, axis, d, object->get_total_mass(), x_moved);
    if (moved.is_zero()) {
        d = axis_of(pass, axis) = kxFixed::zero;
        return PUSH_STOPPED;
    }
    // The mover keeps the object's x shift in its displacement, and the axis takes the distance
    // the object really moved before the step repeats.
    displacement.x += x_moved;
    d = axis_of(pass, axis) = moved;
    return PUSH_MOVED;
}

int kxCollisionMoverIsometric::get_riders(kxCollisionObject** out, int axis, kxFixed m) const {
    int n = 0;
    int index = 0;
    // Riders of other kinds, and any past MAX_CARRIED, are left out.
    while (kxCollisionObject* r = object->next_rider(index))
        if ((r->is_body() || r->is_isometric()) && n < MAX_CARRIED) out[n++] = r;
    if (axis == 2) return n;
    // riders nearest the direction of travel go first
    for (int i = 1; i < n; ++i) {
        for (int k = i; k > 0; --k) {
            const kxFixedCube a = get_bounds_of(out[k - 1]);
            const kxFixedCube b = get_bounds_of(out[k]);
            const bool swap = m.is_negative() ? axis_of(b.top_left, axis) < axis_of(a.top_left, axis)
                                              : axis_of(a.bottom_right, axis) < axis_of(b.bottom_right, axis);
            if (!swap) break;
            kxCollisionObject* t = out[k - 1];
            out[k - 1] = out[k];
            out[k] = t;
        }
    }
    return n;
}

void kxCollisionMoverIsometric::move_rider(kxCollisionObject* rider, const kxFixedVector3& d) {
    // The rider is taken back only if its own move left it without a carrier and it still overlaps
    // this object (x and y for a body, iso boxes otherwise).
    rider->detach_from_carrier();
    bool above;
    if (rider->is_body()) {
        kxCollisionBody* b = static_cast<kxCollisionBody*>(rider);
        move_body(b, d);
        above = object->iso_cube.collides_cube_xy(b->cube);
    } else {
        kxCollisionIsometric* o = static_cast<kxCollisionIsometric*>(rider);
        move_isometric(o, d);
        above = object->iso_cube.get_iso_box().collides_iso_box(o->iso_cube.get_iso_box());
    }
    if (rider->has_no_carrier() && above) rider->set_carrier(object);
}

void kxCollisionMoverIsometric::lift_riders(kxFixed m) {
    kxCollisionObject* riders[MAX_CARRIED];
    const int n = get_riders(riders, 2, m);
    // m is negative, so top is the top after the rise: top 10 with m = -2 gives 8, and a rider
    // whose bottom is at 10 moves by -2.
    const kxFixed top = object->iso_cube.top_left.z + m;
    for (int i = 0; i < n; ++i)
        move_rider(riders[i], kxFixedVector3(kxFixed::zero, kxFixed::zero, top - get_bounds_of(riders[i]).bottom_right.z));
}

void kxCollisionMoverIsometric::carry_riders(int axis, kxFixed m) {
    kxCollisionObject* riders[MAX_CARRIED];
    const int n = get_riders(riders, axis, m);
    for (int i = 0; i < n; ++i) {
        kxFixedVector3 d;
        if (axis < 2) axis_of(d, axis) = m;
        // The object has already moved, so each rider is carried by m and set down on the new top;
        // on a fall only the z gap applies.
        d.z = object->iso_cube.top_left.z - get_bounds_of(riders[i]).bottom_right.z;
        move_rider(riders[i], d);
    }
}
