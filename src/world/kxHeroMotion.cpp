/*
 * Holds a hero's movement numbers and a per-frame controller that turns input and requests into
 * velocity and moves the hero's collision body. The numbers are read from XML or a binary file,
 * and each is clamped to a range. Callers set input, counters and requests before update. update
 * then chooses between jump, dash, action and ground movement, and moves the body with mover
 * inside bounds. After the move it refreshes the water, carrier and stair flags, clears the
 * frame's input and advances the request counters. A request is taken only while is_live holds for
 * its counter.
 */
#include "world/kxHeroMotion.h"

#include <cstdio>

#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"

namespace {

// Speeds closer to zero than this become zero, so friction's decay ends instead of trailing on.
const kxFixed snap_limit = kxFixed::from_raw(100);

kxFixed snapped(kxFixed v) { return v.get_abs() < snap_limit ? kxFixed::zero : v; }

// Spans the whole kxFixed range, so using it as the limit box stops nothing.
kxFixedBox infinite_box() { return kxFixedBox(kxFixedVector2(kxFixed::min, kxFixed::min), kxFixedVector2(kxFixed::max, kxFixed::max)); }

}  // namespace

// ---- stats ------------------------------------------------------------------------------------

void kxHeroMotionStats::set_defaults() {
    run = kxFixed::from_int(2);
    acceleration = kxFixed::from_raw(500);
    ground = kxFixed::from_raw(500);
    air = kxFixed::from_raw(900);
    base_power = kxFixed::from_int(-5);
    double_power = kxFixed::from_int(-4);
    gravity = kxFixed::from_raw(400);
    dash = kxSpeedCurve(kxFixed::from_int(4), kxFixed::from_raw(250), 2);
    dash_time = 15;
}

void kxHeroMotionStats::check_dash_time() {
    // Values below 1 are reported and replaced by 1.
    if (dash_time >= 1) return;
    kxDataReport::print("kxHeroMotionStats: dash time %d is below 1 frame, using 1\n", dash_time);
    dash_time = 1;
}

namespace {
const int max_dash_exponent = 16;

// A speed of the record, kept as it is when the key is missing.
void read_motion_number(const kxXmlNode& node, const char* key, kxFixed& value, const kxDataRange& hero,
                        const char* field, int lo, int hi) {
    // The clamp applies to the kept value as well as to a read one.
    node.read_fixed(key, value);
    hero.clamp(field, value, lo, hi);
}

void check_dash_curve(kxSpeedCurve& dash, const kxDataRange& hero) {
    const int speed = kxWorldLimits::max_speed;
    // Both dash speeds lie in 0..max_speed, and the exponent lies in 0..16.
    hero.clamp("dash begin_speed", dash.begin_speed, 0, speed);
    hero.clamp("dash end_speed", dash.end_speed, 0, speed);
    hero.clamp("dash exp", dash.exponent, 0, max_dash_exponent);
}

}  // namespace

void kxHeroMotionStats::read_xml(const kxXmlNode& node, const kxDataRange& hero) {
    const int speed = kxWorldLimits::max_speed;
    const kxXmlNode speeds = node.get_child("speed");
    if (speeds.is_valid()) {
        read_motion_number(speeds, "walk", walk, hero, "walk", 0, speed);
        read_motion_number(speeds, "run", run, hero, "run", 0, speed);
        read_motion_number(speeds, "acceleration", acceleration, hero, "acceleration", 0, speed);
    }
    const kxXmlNode frictions = node.get_child("frictions");
    if (frictions.is_valid()) {
        // Frictions multiply the velocity each frame, so they lie in 0..1: 1 keeps the speed and 0
        // stops it at once.
        read_motion_number(frictions, "ground", ground, hero, "ground friction", 0, 1);
        read_motion_number(frictions, "air", air, hero, "air friction", 0, 1);
    }
    const kxXmlNode jump = node.get_child("jump");
    if (jump.is_valid()) {
        read_motion_number(jump, "gravity", gravity, hero, "gravity", 0, speed);
        // The powers may be negative. A jump sets velocity.z to them, and gravity adds to z, so
        // negative z moves up.
        read_motion_number(jump, "base_power", base_power, hero, "base_power", -speed, speed);
        read_motion_number(jump, "double_power", double_power, hero, "double_power", -speed, speed);
    }
    const kxXmlNode d = node.get_child("dash");
    if (d.is_valid()) {
        dash.load_xml(d);
        check_dash_curve(dash, hero);
        // The time is read unchecked here; check_dash_time at the end covers it.
        d.read_int("time", dash_time);
    }
    const kxXmlNode s = node.get_child("stats");
    // Unlike the speeds, both flags become false when there is no "stats" child.
    has_dash = s.is_valid() && s.get_bool("has_dash");
    has_double_jump = s.is_valid() && s.get_bool("has_double_jump");
    check_dash_time();
}

void kxHeroMotionStats::read_xml(const kxXmlNode& node) { read_xml(node, kxDataRange("hero")); }

void kxHeroMotionStats::serialize(kxBinaryFile& file, const kxDataRange& hero) {
    using C = kxBinaryFile;
    const int speed = kxWorldLimits::max_speed;
    // The fields go in the same order both ways, so writing and reading stay aligned.
    file.serialize_fields(C::checked(run, 0, speed, hero, "run"), C::checked(walk, 0, speed, hero, "walk"),
                          C::checked(acceleration, 0, speed, hero, "acceleration"),
                          C::checked(ground, 0, 1, hero, "ground friction"), C::checked(air, 0, 1, hero, "air friction"),
                          C::checked(base_power, -speed, speed, hero, "base_power"),
                          C::checked(double_power, -speed, speed, hero, "double_power"),
                          C::checked(gravity, 0, speed, hero, "gravity"));
    // the curve is checked once its three numbers are read (the dash is dropped with a hero the
    // file stops inside)
    dash.serialize(file);
    if (file.is_reading()) check_dash_curve(dash, hero);
    // checked as soon as it is read, whether the flags follow or not
    file.serialize_int(dash_time);
    if (file.is_reading()) check_dash_time();
    file.serialize_fields(has_double_jump, has_dash);
}

void kxHeroMotionStats::serialize(kxBinaryFile& file) { serialize(file, kxDataRange("hero")); }

// ---- controller -------------------------------------------------------------------------------

kxHeroMotion::kxHeroMotion() : bounds(infinite_box()) {}

// The stats are copied, then reset puts the controller in its starting state.
void kxHeroMotion::init(kxCollisionWorld* w, kxCollisionBody* b, const kxHeroMotionStats& s) {
    world = w;
    body = b;
    stats = s;
    reset();
}

void kxHeroMotion::reset() {
    state = STATE_GROUND;
    timer = 0;
    running = 0;
    // Stopped counters make every request inactive until one is set.
    jump_counter = dash_counter = action_counter = airborne_counter = COUNTER_STOP;
    velocity = kxFixedVector3::zero;
    facing = kxFixedVector2(0, 1);
    dash_available = double_jump_available = 1;
    jumped = 0;
    input = kxFixedVector2::zero;
    input_magnitude = kxFixed::zero;
    in_water = entered_water = stair = 0;
    bounds = infinite_box();
}

void kxHeroMotion::place(const kxFixedVector3& point, int octant) {
    reset();
    facing_octant = octant;
    facing.set_direction8(octant);
    facing.normalize();
    if (!body) return;
    // The body is shifted so its anchor point (4, 2) lands on point.
    body->cube += point - body->cube.get_anchor_point(4, 2);
}

void kxHeroMotion::set_input(const kxFixedVector2& v, kxFixed magnitude) {
    input = v;
    input_magnitude = magnitude;
    // Facing follows the input only on the ground, so a dash or action keeps the direction it
    // began with.
    if (state == STATE_GROUND && v.is_nonzero()) {
        facing = v;
        facing_octant = v.get_direction8();
    }
}

void kxHeroMotion::request_action(int kind, int duration, bool cancellable) {
    // A counter of 0 opens the request. update starts the action on the ground only when neither a
    // jump nor a dash is taken first.
    action_counter = 0;
    pending_kind = kind;
    pending_duration = duration;
    pending_cancellable = cancellable ? 1 : 0;
}

void kxHeroMotion::clear_requests() {
    state = STATE_GROUND;
    timer = 0;
    running = 0;
    jump_counter = dash_counter = action_counter = COUNTER_STOP;
}

void kxHeroMotion::set_direction(int octant) {
    facing_octant = octant;
    facing.set_direction8(octant);
}

kxFixed kxHeroMotion::get_friction() const { return body && body->has_no_carrier() ? stats.air : stats.ground; }

float kxHeroMotion::get_speed_ratio() const {
    const kxFixed top = running ? stats.run : stats.walk;
    // A top speed of 0 or less returns 0 rather than dividing by it.
    if (top.value <= 0) return 0.0f;
    const float r = velocity.get_length().get_float() / top.get_float();
    return r > 1.0f ? 1.0f : r;
}

bool kxHeroMotion::is_above_walk_speed() const {
    const kxFixed xy = kxFixedVector2(velocity.x, velocity.y).get_length();
    // The threshold is walk plus a tenth of the gap to run. For example, walk 1 and run 2 give
    // 1.1.
    return xy > stats.walk + (stats.run - stats.walk) / kxFixed::from_int(10);
}

// A frame spent on a stair does not count as airborne.
bool kxHeroMotion::is_airborne() const { return body && body->has_no_carrier() && !stair; }

bool kxHeroMotion::has_room_above(kxFixed height) {
    if (!body || !world) return false;
    // The probe uses the same mover; update initializes it again before moving.
    mover.init(body, world, kxFixedVector3(kxFixed::zero, kxFixed::zero, -height));
    return mover.can_move(2);
}

// ---- one frame --------------------------------------------------------------------------------

bool kxHeroMotion::try_jump() {
    if (!is_live(jump_counter)) return false;
    // After 10 or more frames away from a carrier, a jump can only be a double jump. Before that,
    // it is an ordinary jump. An ordinary jump stops airborne_counter, and the next try compares
    // that stopped value with 10.
    if (airborne_counter >= 10) {
        if (!stats.has_double_jump || !double_jump_available) return false;
        state = STATE_GROUND;
        timer = 0;
        body->detach_from_carrier();
        jumped = 1;
        // A double jump gives the dash back.
        dash_available = 1;
        double_jump_available = 0;
        jump_counter = COUNTER_STOP;
        velocity.z = stats.double_power;
        return true;
    }
    state = STATE_GROUND;
    timer = 0;
    jumped = 1;
    body->detach_from_carrier();
    jump_counter = COUNTER_STOP;
    airborne_counter = COUNTER_STOP;
    velocity.z = stats.base_power;
    return true;
}

bool kxHeroMotion::try_dash() {
    if (!stats.has_dash || !dash_available || !is_live(dash_counter)) return false;
    dash_counter = COUNTER_STOP;
    state = STATE_DASH;
    timer = 0;
    dash_available = 0;
    return true;
}

void kxHeroMotion::step_state() {
    if (state == STATE_DASH) step_dash();
    else if (state == STATE_ACTION) step_action();
    else step_ground();
}

void kxHeroMotion::step_ground() {
    const kxFixed f = get_friction();
    const kxFixed top = running ? stats.run : stats.walk;
    const kxFixed target = input_magnitude * top;
    for (int axis = 0; axis < 2; ++axis) {
        const kxFixed in = axis == 0 ? input.x : input.y;
        kxFixed& v = axis == 0 ? velocity.x : velocity.y;
        // t is this axis's target speed. For example, input (0.6, 0.8), magnitude 1 and walk 2
        // give t = 1.2 on x and 1.6 on y.
        const kxFixed t = (target * in).get_abs();
        const kxFixed a = stats.acceleration * in;
        const int s = in.get_sign();
        // Above the target: input against the motion brakes with friction plus acceleration, input
        // with it decays toward t, and no input decays toward 0.
        if (v > t) {
            if (s < 0) v = v * f + a;
            else if (s > 0) v = t + (v - t) * f;
            else v = snapped(v * f);
        } else if (v < -t) {
            if (s > 0) v = v * f + a;
            else if (s < 0) v = (v + t) * f - t;
            else v = snapped(v * f);
        } else if (s != 0) {
            v = v + a;
            if (v > t) v = t;
            if (v < -t) v = -t;
        } else {
            v = snapped(v * f);
        }
    }
    // A stair frame skips gravity once and clears the flag.
    if (stair) {
        stair = 0;
    } else if (is_airborne() && !jumped) {
        fall();
    }
}

// Gravity adds to the fall up to the top speed: a hero held in the air for long (a body too wide
// for any floor) would otherwise fall ever faster, until its speed's square left kxFixed.
void kxHeroMotion::fall() {
    const kxFixed top = kxFixed::from_int(kxWorldLimits::max_speed);
    // Comparing with top minus gravity keeps the sum from passing top. Any speed at or past that
    // point is set to top.
    velocity.z = velocity.z < top - stats.gravity ? velocity.z + stats.gravity : top;
}

void kxHeroMotion::step_dash() {
    // On the dash's first frame (timer 0) the velocity is kept. From timer 1 on, the curve gives
    // the speed along facing.
    if (timer > 0) {
        const kxFixed speed = stats.dash.get_speed(timer, stats.dash_time);
        velocity.x = facing.x * speed;
        velocity.y = facing.y * speed;
    }
    ++timer;
    // Gravity has no effect during a dash.
    velocity.z = kxFixed::zero;
    if (timer < stats.dash_time) return;
    // At the end, axes whose input sign matches facing drop to walking speed, and other axes keep
    // the last dash speed.
    if (input.x.get_sign() == facing.x.get_sign()) velocity.x = input_magnitude * facing.x * stats.walk;
    if (input.y.get_sign() == facing.y.get_sign()) velocity.y = input_magnitude * facing.y * stats.walk;
    state = STATE_GROUND;
    timer = 0;
}

void kxHeroMotion::step_action() {
    ++timer;
    const kxFixed f = get_friction();
    velocity.x = snapped(velocity.x * f);
    velocity.y = snapped(velocity.y * f);
    if (is_airborne() && !jumped) fall();
    // The timer rises before the check, so a duration of 3 ends on the third frame of the action.
    if (timer == pending_duration) {
        state = STATE_GROUND;
        timer = 0;
    }
}

void kxHeroMotion::update() {
    if (!body || !world) return;
    jumped = 0;
    entered_water = 0;

    // On the ground, a jump is tried first, then a dash, then the pending action, and otherwise
    // plain ground movement.
    if (state == STATE_GROUND) {
        if (try_jump()) {
            step_state();
        } else if (try_dash()) {
            step_state();
        } else if (is_live(action_counter)) {
            action_counter = COUNTER_STOP;
            state = STATE_ACTION;
            timer = 0;
            action_kind = pending_kind;
            action_duration = pending_duration;
            action_cancellable = pending_cancellable;
            step_action();
        } else {
            step_ground();
        }
    } else if (state == STATE_DASH) {
        // A jump sets the state to ground, so step_state then runs a ground step for that frame.
        try_jump();
        step_state();
    } else {
        // A cancellable action can be broken off by a jump or a dash; otherwise it runs to its
        // end.
        if (action_cancellable) {
            if (!try_jump()) try_dash();
            step_state();
        } else {
            step_action();
        }
    }

    // The move adds the carrier's motion to the hero's own velocity.
    mover.init(body, world, body->get_carried_velocity(velocity));
    mover.set_limit_box(bounds);
    mover.move();

    kxCollisionBlockContainer::VolumeList volumes;
    world->container.collect_volumes(body->cube, volumes);
    if (volumes.get_count() > 0) {
        // entered_water is set only on the frame the hero first overlaps a volume.
        if (!in_water) entered_water = 1;
        in_water = 1;
    } else {
        in_water = 0;
    }
    // Standing on a carrier restores the double jump and the dash and restarts the airborne count.
    if (body->has_carrier()) {
        double_jump_available = 1;
        dash_available = 1;
        airborne_counter = 0;
        velocity.z = kxFixed::zero;
    }
    if (mover.has_vertical_stop()) velocity.z = kxFixed::zero;
    // A step taken while there is input marks a stair, so the next ground step skips gravity.
    if (mover.has_stepped() && input.is_nonzero()) {
        stair = 1;
        velocity.z = kxFixed::zero;
    }
    // Input lasts one frame, so callers set it again before each update.
    input = kxFixedVector2::zero;
    input_magnitude = kxFixed::zero;
    running = 0;
    // Each live counter counts the frames since its request, up to COUNTER_STOP.
    if (jump_counter < COUNTER_STOP) ++jump_counter;
    if (dash_counter < COUNTER_STOP) ++dash_counter;
    if (action_counter < COUNTER_STOP) ++action_counter;
    if (airborne_counter < COUNTER_STOP) ++airborne_counter;
}
