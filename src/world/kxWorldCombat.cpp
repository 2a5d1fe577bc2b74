/*
 * Loads the combat records from XML and computes hit geometry. Stab cubes and slash angles are
 * stored for facing 0 and turned to a facing when used, and find_hit_facing tries all four facings
 * against a target. kxAttack::start turns the hit data once; each step then moves the stab cube or
 * slash sector by the fraction of time passed, hits each live, non-immune target at most once, and
 * reports when the time is used up. Sight cones keep a bounding cube for a quick rejection before
 * the angle and range tests. The pools hand out attacks and cones bound to their room.
 */
#include "world/kxWorldCombat.h"

#include <cmath>
#include <cstring>

#include "collision/kxCollisionRay.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxXmlNode.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldRoom.h"

namespace {

// A copy is wrapped, so the caller's angle stays as it was.
kxFixed wrapped(kxFixed a) {
    wrap_radians_fixed(a);
    return a;
}

kxFixed degrees(const kxXmlNode& node, const char* name) { return degrees_to_radians_fixed(node.get_fixed(name)); }

kxFixedCube read_cube(const kxXmlNode& n) {
    return kxFixedCube(kxFixedVector3(n.get_fixed("x_0"), n.get_fixed("y_0"), n.get_fixed("z_0")),
                       kxFixedVector3(n.get_fixed("x_1"), n.get_fixed("y_1"), n.get_fixed("z_1")));
}

// Turns an offset from facing 0 by quarter turns. Facing 1 maps (x, y) to (-y, x), so (10, -5)
// becomes (5, 10). Facing 2 either mirrors x only (mirror_left) or turns by a half turn. Any other
// value, 0 included, leaves the point as it is.
kxFixedVector2 turn(const kxFixedVector2& p, int facing, bool mirror_left) {
    switch (facing) {
        case 1:
            return kxFixedVector2(-p.y, p.x);
        case 2:
            return kxFixedVector2(-p.x, mirror_left ? p.y : -p.y);
        case 3:
            return kxFixedVector2(p.y, -p.x);
        default:
            return p;
    }
}

// t runs from 0 at the begin shape to 1 at the end shape.
kxFixed lerp(kxFixed a, kxFixed b, kxFixed t) { return a + (b - a) * t; }

kxFixedCube lerp_cube(const kxFixedCube& a, const kxFixedCube& b, kxFixed t) {
    return kxFixedCube(kxFixedVector3(lerp(a.top_left.x, b.top_left.x, t), lerp(a.top_left.y, b.top_left.y, t),
                                      lerp(a.top_left.z, b.top_left.z, t)),
                       kxFixedVector3(lerp(a.bottom_right.x, b.bottom_right.x, t), lerp(a.bottom_right.y, b.bottom_right.y, t),
                                      lerp(a.bottom_right.z, b.bottom_right.z, t)));
}

// The part of a cube's volume inside another, 0 to 1 (float: volumes overflow fixed point).
float inside_fraction(const kxFixedCube& c, const kxFixedCube& box) {
    // Each axis multiplies into both products. An axis with no overlap gives 0 inside, so the
    // whole fraction becomes 0.
    float volume = 1.0f, inside = 1.0f;
    const kxFixed* lo[3] = {&c.top_left.x, &c.top_left.y, &c.top_left.z};
    const kxFixed* hi[3] = {&c.bottom_right.x, &c.bottom_right.y, &c.bottom_right.z};
    const kxFixed* blo[3] = {&box.top_left.x, &box.top_left.y, &box.top_left.z};
    const kxFixed* bhi[3] = {&box.bottom_right.x, &box.bottom_right.y, &box.bottom_right.z};
    for (int a = 0; a < 3; ++a) {
        const float size = (*hi[a] - *lo[a]).get_float();
        const float from = std::max(lo[a]->get_float(), blo[a]->get_float());
        const float to = std::min(hi[a]->get_float(), bhi[a]->get_float());
        volume *= size;
        inside *= std::max(0.0f, to - from);
    }
    // A cube of zero or negative volume counts as 0 rather than dividing by it.
    return volume > 0.0f ? inside / volume : 0.0f;
}

// The slash's reach: radius around the position in x-y, min z to max z.
kxFixedCube slash_reach(const kxHitData& hit, const kxFixedVector3& position) {
    kxFixedCube c(kxFixedVector3(-hit.radius, -hit.radius, hit.min_z), kxFixedVector3(hit.radius, hit.radius, hit.max_z));
    c.set_anchored_position(position, 4, 1);
    return c;
}

// The sweep from a to b as the rising interval collides_sector takes. With y growing
// downward a rising angle turns clockwise on screen.
void sector_ends(kxFixed a, kxFixed b, bool clockwise, kxFixed& from, kxFixed& to) {
    if (clockwise) {
        from = a;
        to = b;
    } else {
        from = b;
        to = a;
    }
}

}  // namespace

// ---------------------------------------------------------------- records

void kxHitData::load_xml(const kxXmlNode& node) {
    // A type other than these two leaves type as it was: SLASH for a fresh record.
    const char* kind = node.get_string("type");
    if (strcmp(kind, "slash") == 0)
        type = SLASH;
    else if (strcmp(kind, "stab") == 0)
        type = STAB;
    total_time = node.get_child("total_time").get_value_int();
    const kxXmlNode m = node.get_child("move");
    // Without a move element the curve is built from zero values and 1; with one, a default curve
    // is filled from the XML.
    move = m.is_valid() ? kxSpeedCurve() : kxSpeedCurve(kxFixed::zero, kxFixed::zero, 1);
    if (m.is_valid()) move.load_xml(m);
    const kxXmlNode stats = node.get_child("stats");
    // The left facing mirrors unless the stats element says otherwise.
    mirror_left = stats.has_attribute("mirror_left") ? stats.get_bool("mirror_left") : true;
    if (type == STAB) {
        stab_begin = read_cube(node.get_child("stab_begin"));
        const kxXmlNode end = node.get_child("stab_end");
        // A stab without an end cube keeps the same cube for its whole time.
        stab_end = end.is_valid() ? read_cube(end) : stab_begin;
    } else {
        const kxXmlNode begin = node.get_child("slash_begin");
        slash_begin[0] = degrees(begin, "begin_angle");
        slash_begin[1] = degrees(begin, "end_angle");
        const kxXmlNode end = node.get_child("slash_end");
        // A missing slash_end keeps the begin angles, so the sector does not sweep.
        slash_end[0] = end.is_valid() ? degrees(end, "begin_angle") : slash_begin[0];
        slash_end[1] = end.is_valid() ? degrees(end, "end_angle") : slash_begin[1];
        const kxXmlNode slash = node.get_child("slash");
        clockwise = slash.has_attribute("clock_wise") ? slash.get_bool("clock_wise") : true;
        radius = slash.get_fixed("radius");
        min_z = slash.get_fixed("min_z");
        max_z = slash.get_fixed("max_z");
    }
    const kxXmlNode hit = node.get_child("hit");
    base_damage = hit.get_fixed("base_damage");
    knockback = hit.get_bool("knockback");
    stun = hit.get_bool("stun");
    const kxXmlNode s = node.get_child("stun");
    stun_time = s.get_int("time");
    // The curve is reset first, so nothing from an earlier load is carried over into this one.
    stun_curve = kxSpeedCurve();
    stun_curve.load_xml(s);
}

void kxAttackData::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    name = node.get_string("name");
    tap = node.get_bool("tap");
    const kxXmlNode times = node.get_child("times");
    start_time = times.get_int("combat_start");
    after_time = times.get_int("combat_after");
    hit.load_xml(node.get_child("combat_data"));
}

void kxComboData::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    move_count = 0;
    // The loop stops at max_moves, so later move elements are never read.
    for (kxXmlNode m = node.get_child("move"); m.is_valid() && move_count < max_moves; m = m.get_next("move"))
        moves[move_count++] = m.get_value_int();
}

void kxEnemyData::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    name = node.get_string("name");
    const kxXmlNode offset = node.get_child("sprite_offset");
    sprite_offset_x = offset.get_int("x");
    sprite_offset_y = offset.get_int("y");
    const kxXmlNode movement = node.get_child("movement");
    speed = movement.get_fixed("speed");
    gravity = movement.get_fixed("gravity");
    body.load_xml(node.get_child("body_data"));
    // The default collision is set after the body is read.
    body.set_default_collision();
    const kxXmlNode bounds = node.get_child("moving_bounds");
    const char* keys[4] = {"x_0", "y_0", "x_1", "y_1"};
    // The keys follow the order of moving_bounds: x_0, y_0, x_1, y_1.
    for (int i = 0; i < 4; ++i) moving_bounds[i] = bounds.get_int(keys[i]);
    health = node.get_child("stats").get_fixed("health");
    melee.load_xml(node.get_child("melee"));
}

// ---------------------------------------------------------------- hit geometry

kxFixedCube kxHitData::get_stab_cube(int facing, const kxFixedCube& cube) const {
    // Turning can swap which corner is smaller, so the box is rebuilt from the min and max of the
    // turned corners. With facing 1, x 10..30 and y -5..5 turn to (5, 10) and (-5, 30), giving x
    // -5..5 and y 10..30. z is kept as it is.
    const kxFixedVector2 a = turn(cube.top_left.get_xy(), facing, mirror_left);
    const kxFixedVector2 b = turn(cube.bottom_right.get_xy(), facing, mirror_left);
    kxFixedCube out;
    out.top_left = kxFixedVector3(std::min(a.x, b.x), std::min(a.y, b.y), cube.top_left.z);
    out.bottom_right = kxFixedVector3(std::max(a.x, b.x), std::max(a.y, b.y), cube.bottom_right.z);
    return out;
}

// Facings 1 and 3 add or take a quarter turn from each angle. Facing 2 either reflects each angle
// (pi - a) or adds a half turn. All four results are wrapped into 0..2 pi.
void kxHitData::get_slash_angles(int facing, kxFixed out[4], bool& clockwise_out) const {
    const kxFixed in[4] = {slash_begin[0], slash_begin[1], slash_end[0], slash_end[1]};
    clockwise_out = clockwise;
    for (int i = 0; i < 4; ++i) {
        kxFixed a = in[i];
        if (facing == 1)
            a = a + kxFixed::half_pi;
        else if (facing == 3)
            a = a - kxFixed::half_pi;
        else if (facing == 2)
            a = mirror_left ? kxFixed::pi - a : a + kxFixed::pi;
        out[i] = wrapped(a);
    }
    // A reflection reverses the sweep, so the sense flips only for the mirrored left facing.
    if (facing == 2 && mirror_left) clockwise_out = !clockwise;
}

int kxHitData::find_hit_facing(const kxFixedVector3& position, const kxFixedCube& target) const {
    if (type == STAB) {
        // A single cube covering both the begin and end cubes stands for the stab's whole travel.
        kxFixedCube both = stab_begin;
        both.top_left = kxFixedVector3(std::min(stab_begin.top_left.x, stab_end.top_left.x),
                                       std::min(stab_begin.top_left.y, stab_end.top_left.y),
                                       std::min(stab_begin.top_left.z, stab_end.top_left.z));
        both.bottom_right = kxFixedVector3(std::max(stab_begin.bottom_right.x, stab_end.bottom_right.x),
                                           std::max(stab_begin.bottom_right.y, stab_end.bottom_right.y),
                                           std::max(stab_begin.bottom_right.z, stab_end.bottom_right.z));
        int best = -1;
        float best_fraction = 0.0f;
        for (int f = 0; f < 4; ++f) {
            const kxFixedCube c = get_stab_cube(f, both) + position;
            if (!c.collides(target)) continue;
            const float fraction = inside_fraction(c, target);
            if (fraction > best_fraction) {
                best_fraction = fraction;
                best = f;
            }
        }
        // A best overlap of 10% or less counts as no hit. A fraction of exactly 0 never replaces
        // best, so -1 stays when nothing overlaps.
        return best_fraction > 0.1f ? best : -1;
    }
    // A target outside the radius and z band cannot be reached from any facing.
    if (!slash_reach(*this, position).collides(target)) return -1;
    const kxFixedBox box = target.get_box_xy();
    // Only 80% of the radius counts here, so the facing is chosen for a target well inside the
    // reach.
    const kxFixed r = radius * kxFixed::from_float(0.8f);
    const kxFixedVector2 centre = position.get_xy();
    // The quarter direction from the attacker to the box's anchor point 4 is preferred when
    // several facings reach.
    const int toward = (box.get_anchor_point(4) - centre).get_direction4();
    int last = -1;
    bool toward_hits = false;
    for (int f = 0; f < 4; ++f) {
        kxFixed a[4];
        bool cw = true;
        get_slash_angles(f, a, cw);
        // the whole sweep: from the begin position's first angle to the end position's last
        kxFixed from, to;
        sector_ends(a[0], a[3], cw, from, to);
        if (!box.collides_sector(centre, r, from, to)) continue;
        last = f;
        if (f == toward) toward_hits = true;
    }
    // When the facing toward the target misses, the highest-numbered facing that reaches is
    // answered; -1 when none does.
    return toward_hits ? toward : last;
}

// ---------------------------------------------------------------- attacks

void kxAttack::start(const kxHitData& hit, int facing_, const kxWorldCombatObject* attacker_) {
    data = &hit;
    // Only the low two bits are kept, so 5 becomes 1 and -1 becomes 3.
    facing = facing_ & 3;
    attacker = attacker_;
    // elapsed starts at 1 so that the first step uses t = 0 (elapsed - 1).
    elapsed = 1;
    total_time = hit.total_time;
    hit_count = 0;
    // Both cubes and the angles are turned once here; step only interpolates between them.
    stab_begin = hit.get_stab_cube(facing, hit.stab_begin);
    stab_end = hit.get_stab_cube(facing, hit.stab_end);
    hit.get_slash_angles(facing, angles, clockwise);
}

bool kxAttack::has_hit(const kxWorldCombatObject* target) const {
    for (int i = 0; i < hit_count; ++i)
        if (hits[i].target == target) return true;
    return false;
}

bool kxAttack::step(const kxFixedVector3& position, kxWorldCombatObject* const* targets, int target_count) {
    if (!data) return true;
    // a total time of 0 or less is over at once, with t taken as 0
    const kxFixed t = total_time > 0 ? kxFixed::from_int(elapsed - 1) / kxFixed::from_int(total_time) : kxFixed::zero;
    bool is_slash = data->type == kxHitData::SLASH;
    if (!is_slash) {
        shape = lerp_cube(stab_begin, stab_end, t) + position;
    } else {
        shape = slash_reach(*data, position);
        kxFixed a0 = angles[0], a2 = angles[2], a1 = angles[1], a3 = angles[3];
        // Each edge of the sector moves from its begin angle toward its end angle, along
        // get_arc_length in the attack's sense, scaled by t.
        from_angle = wrapped(angles[0] + get_arc_length(a0, a2, clockwise) * t);
        to_angle = wrapped(angles[1] + get_arc_length(a1, a3, clockwise) * t);
    }
    for (int i = 0; i < target_count; ++i) {
        kxWorldCombatObject* o = targets[i];
        // The attacker never hits itself, and a target already hit is skipped, so each target
        // takes at most one hit per attack.
        if (!o || o == attacker || !o->is_alive() || has_hit(o) || o->is_hit_immune()) continue;
        const kxFixedCube cube = o->get_combat_cube();
        if (!cube.collides(shape)) continue;
        if (is_slash) {
            kxFixed from, to;
            sector_ends(from_angle, to_angle, clockwise, from, to);
            // The cube test alone is a square around the slash, so the box must also meet this
            // step's sector at the full radius.
            if (!cube.get_box_xy().collides_sector(position.get_xy(), data->radius, from, to)) continue;
        }
        // Once the list is full the remaining targets are not hit in this step.
        if (hit_count >= max_hits) break;
        // Knockback takes precedence over stun; only one reaction is sent.
        if (data->knockback) {
            const kxFixedVector3 centre = cube.get_anchor_point(4, 1);
            // The push runs from the attacker's cube anchor to the target's, or from the attack
            // position when there is no attacker, normalized to a direction.
            const kxFixedVector3 from = attacker ? attacker->get_combat_cube().get_anchor_point(4, 1) : position;
            kxFixedVector3 d = centre - from;
            d.normalize();
            o->on_hit_knockback(*data, d);
        } else if (data->stun) {
            o->on_hit_stun(*data);
        } else {
            o->on_hit(*data);
        }
        hits[hit_count].frame = elapsed;
        hits[hit_count].target = o;
        ++hit_count;
    }
    ++elapsed;
    // elapsed is counted past this step before the test. With total_time 10, the ninth call
    // returns true; with 0 or less, the first call does.
    return elapsed >= total_time;
}

bool kxAttack::step(const kxFixedVector3& position) {
    // The array is sized for both room lists at full capacity.
    kxWorldCombatObject* targets[kxWorldObjectContainer::hero_capacity + kxWorldObjectContainer::combat_capacity];
    int n = 0;
    if (room) {
        const kxWorldObjectContainer& objects = room->get_objects();
        if (hits_heroes)
            for (int i = 0; i < objects.get_hero_count(); ++i)
                if (auto* c = dynamic_cast<kxWorldCombatObject*>(objects.get_hero(i))) targets[n++] = c;
        if (hits_others)
            for (int i = 0; i < objects.get_combat_target_count(); ++i) targets[n++] = objects.get_combat_target(i);
    }
    return step(position, targets, n);
}

// ---------------------------------------------------------------- sight cones

void kxSightCone::init() {
    // A range of 1280 with half-angles of 75° and 25° means a 150° wide view.
    range = kxFixed::from_int(1280);
    horizontal_half_angle = degrees_to_radians_fixed(kxFixed::from_int(75));
    vertical_half_angle = degrees_to_radians_fixed(kxFixed::from_int(25));
}

void kxSightCone::start(const kxFixedVector3& apex_, kxFixed direction_) {
    apex = apex_;
    direction = wrapped(direction_);
    update_bounds();
    // The previous ray result is cleared; without a room, axis_hit stays null and clear_range is
    // the full range.
    axis_hit = nullptr;
    clear_range = range;
    if (!room) return;
    kxCollisionRay ray;
    ray.set_flags(7);  // blocks and characters
    // The ray lies in the x-y plane at the apex's height and reaches the full range.
    const kxFixedVector3 axis(direction.get_cos_precise() * range, direction.get_sin_precise() * range, kxFixed::zero);
    ray.set_line(apex, apex + axis);
    ray.cast(room->get_collision_world());
    axis_hit = ray.get_hit();
    // The hit parameter scales the range: 0.25 of 1280 gives 320.
    clear_range = range * ray.get_hit_parameter();
}

void kxSightCone::update_bounds() {
    // The sector spans direction ± the half-angle, wrapped into 0..2 pi.
    from_angle = wrapped(direction - horizontal_half_angle);
    to_angle = wrapped(direction + horizontal_half_angle);
    kxFixedVector2 points[7];
    int n = 0;
    const kxFixedVector2 a = apex.get_xy();
    points[n++] = a;
    // The two outer edges of the sector at full range.
    for (kxFixed angle : {from_angle, to_angle})
        points[n++] = a + kxFixedVector2(angle.get_cos_precise() * range, angle.get_sin_precise() * range);
    const kxFixed axes[4] = {kxFixed::zero, kxFixed::half_pi, kxFixed::pi, kxFixed::pi + kxFixed::half_pi};
    const kxFixedVector2 axis_points[4] = {kxFixedVector2(range, kxFixed::zero), kxFixedVector2(kxFixed::zero, range),
                                           kxFixedVector2(-range, kxFixed::zero), kxFixedVector2(kxFixed::zero, -range)};
    // The arc bulges farthest at an axis direction inside the sector, so that extreme point is
    // added too. For direction 0 and ±75°, angle 0 lies inside and adds apex + (1280, 0).
    for (int i = 0; i < 4; ++i) {
        kxFixed f = from_angle, t = to_angle, x = axes[i];
        if (is_angle_between_fixed(f, t, x)) points[n++] = a + axis_points[i];
    }
    const kxFixedBox box = kxFixedBox::create_bounds(points, n);
    // The vertical half-height at full range: tan 25° × 1280 is about 597 above and below the
    // apex.
    const kxFixed dz = kxFixed::from_float(std::tan(vertical_half_angle.get_float()) * range.get_float());
    bounds = kxFixedCube(kxFixedVector3(box.top_left.x, box.top_left.y, apex.z - dz),
                         kxFixedVector3(box.bottom_right.x, box.bottom_right.y, apex.z + dz));
}

bool kxSightCone::contains(const kxFixedVector3& p) const {
    // The box test is cheap and rejects most points before the angle math.
    if (!bounds.contains_strict(p)) return false;
    const kxFixedVector2 d = p.get_xy() - apex.get_xy();
    kxFixed f = from_angle, t = to_angle, angle = d.get_angle();
    if (!is_angle_between_fixed(f, t, angle)) return false;
    const float flat = std::sqrt(d.x.get_float() * d.x.get_float() + d.y.get_float() * d.y.get_float());
    const float dz = (p.z - apex.z).get_float();
    // Elevation is measured against the horizontal distance, so both above and below are limited
    // by the same half-angle.
    if (std::atan2(std::fabs(dz), flat) > vertical_half_angle.get_float()) return false;
    // The range is a sphere measured from the apex, not a flat radius.
    return std::sqrt(flat * flat + dz * dz) <= range.get_float();
}

// ---------------------------------------------------------------- pools

kxAttack* kxCombatPools::start_attack(const kxHitData& hit, int facing, const kxWorldCombatObject* attacker) {
    kxAttack* a = attacks.alloc();
    if (!a) return nullptr;
    *a = kxAttack();
    a->room = room;
    a->start(hit, facing, attacker);
    return a;
}

bool kxCombatPools::end_attack(kxAttack* attack) {
    // the pool prints its own line for a foreign or a free element
    const int before = attacks.get_count();
    attacks.remove(attack);
    // Success is judged by whether the pool's count went down.
    return attacks.get_count() < before;
}

kxSightCone* kxCombatPools::start_sight_cone(const kxFixedVector3& apex, kxFixed direction) {
    kxSightCone* c = sight_cones.alloc();
    if (!c) return nullptr;
    *c = kxSightCone();
    c->room = room;
    c->init();
    c->start(apex, direction);
    return c;
}

// Every pool, attacks included, is emptied at once.
void kxCombatPools::reset() {
    sight_cones.clear();
    headers_a.clear();
    headers_b.clear();
    attacks.clear();
}

void kxCombatPools::sweep() {
    // remove answers the next element, so each list is emptied from its head. The attacks pool is
    // not touched.
    for (kxSightCone* p = sight_cones.get_first(); p;) p = sight_cones.remove(p);
    for (kxAttack* p = headers_a.get_first(); p;) p = headers_a.remove(p);
    for (kxAttack* p = headers_b.get_first(); p;) p = headers_b.remove(p);
}
