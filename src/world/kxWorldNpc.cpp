/*
 * Builds a character from its placement and the room's character data, decides from the game
 * progress whether it is present, and gives a present one a collision body from the room's pool
 * and a robot that moves it. build sets the record, outfits, wander box and quest marker, then
 * calls load_state, which resets directions and effects and either releases the body (absent) or
 * takes one and starts the placement's movement. release hands the body back to the pool and marks
 * the character absent. draw places the layered body, its shadow and the two effects above its
 * head into the renderer each frame, and sees tests reach, two view cones and a ray.
 */
#include "world/kxWorldNpc.h"

#include <cmath>
#include <cstdio>

#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionRay.h"
#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxGeometry.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldRenderer.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldRoom.h"

// draw tests this type to decide whether the body is marked steady from the robot's velocity.
kxWorldNpc::kxWorldNpc() { placement.type = PLACEMENT_NPC; }

// Null when there is no owner or the owner has no database; callers then skip everything that
// needs character data.
kxCharactersData* kxWorldNpc::get_characters() const {
    kxWorldDatabase* db = owner ? owner->get_database() : nullptr;
    return db ? &db->get_characters() : nullptr;
}

kxCollisionWorld* kxWorldNpc::get_collision_world() const { return owner ? &owner->get_collision_world() : nullptr; }

// Values below 10 count in tiles and larger ones in world units: with a tile size of 16, a value
// of 3 gives 48 and a value of 12 gives 12. Without a collision world a tile counts as 1.
kxFixed kxWorldNpc::to_distance(int value) const {
    if (value >= 10) return kxFixed::from_int(value);
    const kxCollisionWorld* w = get_collision_world();
    return kxFixed::from_int(value) * (w ? w->get_tile_size() : kxFixed::one);
}

// Clearing the pointer without handing the body back makes load_state take a new body from the
// pool. When no character data is found, data keeps whatever it held before.
void kxWorldNpc::build() {
    body = nullptr;
    kxCharactersData* characters = get_characters();
    if (characters) {
        data = &characters->get_character(placement.sub);
        body_render.set_texture(&characters->get_texture());
    }
    if (owner) body_render.set_water_motion(&owner->get_water_motion());
    // The layers are rebuilt from the record's outfits, at most max_outfits of them, so outfits a
    // script set earlier are dropped.
    animations.clear();
    if (data) {
        for (int i = 0; i < data->outfit_count && i < kxNpcData::max_outfits; ++i)
            set_outfit(data->outfits[i].id, data->outfits[i].slot);
    }
    // The wander radius wins when it is nonzero. With a radius of 2 and tiles of 16, half is 32
    // and the box spans 32 units on each side of the placement, clipped to the room's collision
    // bounds. The radius set here is overwritten by load_state with the placement's own radius.
    const kxFixed half = to_distance(placement.wander_radius != 0 ? placement.wander_radius : placement.radius);
    radius = half;
    const kxFixedVector2 centre(placement.position.x, placement.position.y);
    wander_box = kxFixedBox(centre - kxFixedVector2(half, half), centre + kxFixedVector2(half, half));
    if (owner) wander_box = kxFixedBox::get_intersection(wander_box, owner->get_collision_bounds());
    if (characters) quest_marker.set_data(&characters->get_quest_marker(), &characters->get_sprites(), &characters->get_texture());
    // The marker stays hidden until show_effect(true) restarts it.
    quest_marker.stop();
    load_state();
}

// Runs on every build and again whenever the character must be reset to its placement.
void kxWorldNpc::load_state() {
    const int d = checked_direction(placement.direction, placement.id);
    // All three directions start equal, so turn_step has nothing to turn toward until a state sets
    // a new target.
    stored_direction = target_direction = drawn_direction = d;
    turn_timer = 0;
    radius = to_distance(placement.radius);
    animations.start(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
    body_render.set_color(kxColor::white);
    first_shadow = 1;
    vanish = 0;
    loop = 1;
    patient = 0;
    emotion.stop();
    quest_marker.stop();
    // An absent character gives its body back, so it holds no place in the collision world and
    // draw and update_state skip it.
    if (!is_present()) {
        release();
        state = STATE_ABSENT;
        return;
    }
    kxCollisionWorld* w = get_collision_world();
    // A body kept from an earlier call is reused; only a character without one takes a new one
    // from the pool.
    if (!body && w) body = w->dynamic_bodies.alloc();
    if (!body) {
        // every body of the room is in use: the character stays out
        kxDataReport::print("Error kxWorldNpc: no collision body left for object %d\n", placement.id);
        release();
        state = STATE_ABSENT;
        return;
    }
    if (data) body->set_stats(data->body);
    body->clear_ignored();
    // Without an owner the robot is not initialised. The speed is zero when there is no record,
    // and the gravity is zero when there is no database.
    if (owner)
        robot.init(w, &owner->get_planner(), body, data ? data->speed : kxFixed::zero,
                   owner->get_database() ? owner->get_database()->get_gravity() : kxFixed::zero);
    // The robot starts at the placement point before the movement state is chosen, so every
    // movement begins from there.
    robot.place_at(placement.position);
    start_placement_movement();
}

// Safe to call with no body: only the state changes then.
void kxWorldNpc::release() {
    if (body) {
        // An immovable body, such as a rock's with mass 0, gets the record's mass back before it
        // leaves the character.
        if (data && body->is_immovable()) body->set_mass(data->body.mass);
        kxCollisionWorld* w = get_collision_world();
        // a body that is not the pool's own prints the list's error and stays out
        if (w)
            w->dynamic_bodies.remove(body);
        else
            kxDataReport::print("ERROR in kxDataListFixed: Removing from wrong array!\n");
        // The body pointer is cleared so that draw, draw_debug and update_state, which all test
        // it, treat the character as having none.
        robot.release();
        body = nullptr;
    }
    state = STATE_ABSENT;
}

// Returns to what set_interaction, get_stuck, glance_at, hold_for_talk or face_noticed_hero saved.
// The saved timer comes back too, so a resumed state does not repeat its first-frame setup unless
// that timer was 0.
void kxWorldNpc::restore_state() {
    state = saved_state;
    timer = saved_timer;
}

// Each branch leaves timer at 0, so the chosen state does its setup on its first update.
void kxWorldNpc::start_placement_movement() {
    switch (placement.movement) {
    case MOVEMENT_WANDER: state = STATE_WANDER; break;
    case MOVEMENT_PATH:
        // looked up when the walk begins: the room cache reads the paths after the objects, and
        // a map may list the path after its walker
        path = nullptr;
        path_index = 0;
        loop = 1;
        state = STATE_PATH;
        break;
    case MOVEMENT_ROCK:
        state = STATE_ROCK;
        // A rock becomes an obstacle with mass 0 that other bodies cannot push.
        set_fixed_body(true);
        break;
    default: state = STATE_IDLE; break;
    }
    timer = 0;
}

// A mass of zero is what marks a body as fixed, so a repeated call in the same direction does
// nothing and never registers the body twice. Unfixing restores the record's mass, or 1 without a
// record.
void kxWorldNpc::set_fixed_body(bool fixed) {
    if (!body) return;
    kxCollisionWorld* w = get_collision_world();
    if (fixed) {
        if (body->get_mass() == kxFixed::zero) return;
        body->set_mass(kxFixed::zero);
        if (w) body->add_to_container(w->container);
    } else {
        if (body->get_mass() != kxFixed::zero) return;
        body->set_mass(data ? data->body.mass : kxFixed::one);
        if (w) body->remove_from_container(w->container);
    }
}


// A missing character database leaves the current emotion running.
void kxWorldNpc::set_emotion(int id) {
    if (id == -1) {
        emotion.stop();
        return;
    }
    kxCharactersData* characters = get_characters();
    if (!characters) return;
    emotion.set_data(&characters->get_emotion(id), &characters->get_sprites(), &characters->get_texture());
}

// The marker restarts only when it is hidden, so calling this every frame with true does not keep
// resetting its animation.
void kxWorldNpc::show_effect(bool on) {
    if (on && !quest_marker.is_visible())
        quest_marker.restart();
    else if (!on && quest_marker.is_visible())
        quest_marker.stop();
}

// Without character data the call does nothing.
void kxWorldNpc::set_outfit(int outfit_id, int slot) {
    kxCharactersData* characters = get_characters();
    if (!characters) return;
    animations.set_layer(slot, characters->find_outfit(outfit_id), characters->get_sprites());
}

// The current state and timer are saved for restore_state. Timer 0 makes the interaction state
// stop the robot on its first update.
void kxWorldNpc::set_interaction(kxWorldObject* with) {
    saved_state = state;
    saved_timer = timer;
    timer = 0;
    state = STATE_INTERACTION;
    partner = with;
}

// Without progress only the placement's visible flag counts. Weekdays 0 to 4 match DAY_WORKDAYS
// and 5 and up match DAY_WEEKEND; for example weekday 6 passes DAY_WEEKEND but fails DAY_WORKDAYS.
// Any other day value must equal the weekday itself. A stored visible value of 0 hides and 1
// shows; any other stored value falls back to the placement flag.
bool kxWorldNpc::is_present() const {
    kxGameProgress* progress = owner ? owner->get_progress() : nullptr;
    if (!progress) return placement.visible;
    if (!placement.is_time(progress->get_time())) return false;
    const int w = progress->get_weekday();
    const int day = placement.day;
    const bool on_day = day == DAY_EVERY || (day == DAY_WORKDAYS && w <= 4) || (day == DAY_WEEKEND && w >= 5) || day == w;
    if (!on_day) return false;
    const kxObjectState* stored = progress->find_object_state(owner->get_id(), placement.id);
    if (stored && stored->visible == 0) return false;
    if (stored && stored->visible == 1) return true;
    return placement.visible;
}

// Before a body exists, every anchor collapses to the placement point.
kxFixedVector3 kxWorldNpc::get_anchor_point(int anchor, int z_anchor) const {
    return body ? body->cube.get_anchor_point(anchor, z_anchor) : placement.position;
}

// The cube takes the record's talk size (zero without a record) and is placed so that its anchor
// 4,1 meets the character's anchor 4,1.
kxFixedCube kxWorldNpc::get_talk_cube() const {
    kxFixedCube cube(data ? data->talk_bounds : kxFixedVector3());
    cube.set_anchored_position(get_anchor_point(4, 1), 4, 1);
    return cube;
}

// No talk during either stuck fade (states 8 and 9) or while absent, nor for a character without a
// script, one that patrols, or one with no body. The box must overlap the talk cube and lie in the
// given direction from the body.
bool kxWorldNpc::can_talk(const kxFixedCube& box, int direction) const {
    if (state == 8 || state == 9 || state == STATE_ABSENT) return false;
    if (placement.script == -1 || placement.patrol > 0 || !body) return false;
    return box.collides(get_talk_cube()) && body->cube.lies_in_direction(box, direction);
}

// A snap below 1 is raised to 1 so the snapping never divides by zero or a negative step.
kxFixedVector2 kxWorldNpc::get_body_point(bool flipped, int pixel_snap) const {
    kxFixedVector2 offset = data ? data->sprite_offset : kxFixedVector2();
    if (flipped) offset.x = -offset.x;
    const kxFixedVector2 point = get_anchor_point(4, 2).get_view_xy() + offset;
    return point.get_snapped(pixel_snap < 1 ? 1 : pixel_snap);
}

// The order matters: the sprite position and bounds are set before cast_shadow and the effects
// read the body, and the lighting is read only after that.
void kxWorldNpc::draw(kxWorldRenderer* renderer) {
    if (state == STATE_ABSENT || !body || !renderer) return;
    const int n = renderer->get_rounding_divisor();
    const bool flipped = body_render.get_layer_count() > 0 && body_render.get_layer(0).flip;
    body_render.set_sprite_position(get_body_point(flipped, n), 7);
    body_render.set_bounds(body->cube);
    cast_shadow(*renderer, flipped);
    if (renderer->is_in_view(body_render) && body_render.get_layer_count() > 0) {
        // The effects hang at anchor 1 of the first layer's unscaled bounds. They are added only
        // while the body is in view and has at least one layer.
        const kxFixedVector2 head = body_render.get_layer(0).get_bounds_unscaled().get_fixed_box().get_anchor_point(1);
        for (kxSpriteEffect* effect : {&quest_marker, &emotion}) {
            if (!effect->is_visible()) continue;
            effect->set_sprite_position(head, 7);
            effect->place(body->cube.get_anchor_point(4, 0));
            renderer->add_object(&effect->get_render_object(), 3);
        }
    }
    if (owner) {
        const kxColor lit = owner->get_lighting().get_color_at_box(body->cube, this);
        body_render.set_rgb(lit);
    }
    if (placement.type == PLACEMENT_NPC) body_render.set_steady(robot.get_velocity() != kxFixedVector3::zero);
    body_render.update_see_through();
    renderer->add_object(&body_render, 3);
}

// first_shadow chooses the record's first or second shadow. update sets it back to 1 every frame,
// and a walk frame with an odd index or a body without a carrier turns it to 0.
void kxWorldNpc::cast_shadow(kxWorldRenderer& renderer, bool flipped) {
    if (!data || !owner || !owner->get_area()) return;
    const kxCollisionShadowShape& shape = data->shadows[first_shadow ? 0 : 1];
    kxFixedVector2 offset = shape.offset;
    if (flipped) offset.x = -offset.x;
    // the footprint under the body, spanning its height so that only what lies below receives it
    kxFixedCube box = body->cube;
    kxFixedBox footprint(shape.size);
    footprint.set_anchored_position(body->cube.get_box_xy().get_anchor_point(4) + offset, 4);
    box.set_box_xy(footprint);
    kxFixedBox seen = box.get_projected_box();
    // The visibility box grows four tiles downward, so a body just above the view still casts a
    // shadow that can reach into it.
    seen.bottom_right.y += kxFixed::from_int(4 * owner->get_tiles().get_tile_size());
    if (!seen.collides(renderer.get_view_rect())) return;
    kxCollisionShadowCaster caster;
    caster.init();
    caster.cube = box;
    caster.sprite = owner->get_area()->get_shadow_sprite(shape.id);
    caster.world = &owner->get_collision_world();
    caster.kind = 0;
    // The shadow joins the ground except when the footprint lies in water.
    caster.join = owner->is_in_water(box.get_box_xy()) ? 0 : 1;
    caster.color = owner->get_lighting().get_shadow_color();
    caster.area = renderer.get_view_rect();
    caster.cast();
}

// Drawing stops for an absent character and for any larger state value, and for one with no body.
void kxWorldNpc::draw_debug(kxWorldDebugDrawer* drawer) {
    if (!drawer || state >= STATE_ABSENT || !body) return;
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_BOUNDS)) {
        const kxFixedCube talk = get_talk_cube();
        if (talk.get_projected_box().collides(drawer->camera_box)) drawer->get_batcher().add_cube(talk, kxColor(255, 0, 255, 255));
    }
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_PATHS) && body_render.overlaps_rect(drawer->camera_box))
        robot.draw_debug(drawer->get_batcher());
}

// target gets a full copy of the body render, then its sprites for the opposite direction. For
// example, direction 1 gives (1 + 4) % 8 = 5.
void kxWorldNpc::draw_body(kxWorldRenderObjectMulti& target, int pixel_snap) {
    if (!body) return;
    target = body_render;
    const int opposite = (drawn_direction + 4) % 8;
    animations.get_sprites(target, opposite);
    // the animations' current direction goes back to the body's
    animations.get_sprites(body_render, drawn_direction);
    // Every layer's flip is inverted, and flipped is read afterwards, so the sprite offset is
    // mirrored to match the mirrored layers.
    for (int i = 0; i < target.get_layer_count(); ++i) target.get_layer(i).flip = !target.get_layer(i).flip;
    const bool flipped = target.get_layer_count() > 0 && target.get_layer(0).flip;
    target.set_sprite_position(get_body_point(flipped, pixel_snap), 7);
    target.set_bounds(body->cube);
}

// A cheap test comes first: the cube must meet a box reaching patrol units around the body centre.
// Then the centres must lie closer than patrol units in straight distance. With patrol 64, a cube
// whose centre is 70 units away passes the box test but fails the distance test.
bool kxWorldNpc::sees(const kxFixedCube& cube) {
    if (!body || !owner) return false;
    const kxFixed r = kxFixed::from_int(placement.patrol);
    const kxFixedVector3 centre = body->cube.get_anchor_point(4, 1);
    const kxFixedVector3 reach(r, r, r);
    if (!kxFixedCube(centre - reach, centre + reach).collides(cube)) return false;
    const kxFixedVector3 other = cube.get_anchor_point(4, 1);
    const float dx = (other.x - centre.x).get_float(), dy = (other.y - centre.y).get_float();
    const float dz = (other.z - centre.z).get_float();
    if (std::sqrt(dx * dx + dy * dy + dz * dz) >= r.get_float()) return false;

    // Each call tests a random point of the cube, so repeated calls on a partly hidden target can
    // give different answers.
    const kxFixedVector3 point = owner->get_random().get_point_in_cube(cube);
    const kxFixedVector3 top = body->cube.get_anchor_point(4, 0);
    // The eyes sit halfway between the body's centre and its top.
    const kxFixedVector3 eye((centre.x + top.x) / kxFixed::from_int(2), (centre.y + top.y) / kxFixed::from_int(2),
                             (centre.z + top.z) / kxFixed::from_int(2));
    const kxFixed vx = point.x - eye.x, vy = point.y - eye.y;
    // A point straight above or below the eyes has no horizontal angle and is never seen.
    if (vx == kxFixed::zero && vy == kxFixed::zero) return false;
    const kxFixed quarter = kxFixed::from_float(static_cast<float>(M_PI) / 4.0f);
    // Direction d faces d quarter turns, and the view spans a quarter turn on either side.
    // Direction 2, for example, sees angles from pi/4 to 3pi/4.
    kxFixed facing = kxFixed::from_int(drawn_direction) * quarter;
    kxFixed from = facing - quarter, to = facing + quarter;
    kxFixed angle = kxFixed::get_atan2(vy, vx);
    if (!is_angle_between_fixed(from, to, angle)) return false;
    const float flat = std::sqrt(vx.get_float() * vx.get_float() + vy.get_float() * vy.get_float());
    const float rise = std::atan2((point.z - eye.z).get_float(), flat);
    // The vertical view is likewise limited to 45 degrees above or below the horizontal.
    if (rise < -static_cast<float>(M_PI) / 4.0f || rise > static_cast<float>(M_PI) / 4.0f) return false;

    kxCollisionRay ray;
    ray.set_flags(16 | 1 | 2);
    // the eyes lie inside the character's own body
    ray.exclude(body);
    ray.set_line(eye, point);
    ray.cast(owner->get_collision_world());
    const kxCollisionObject* hit = ray.get_hit();
    // The target counts as seen only when the first thing the ray hits is a body whose cube equals
    // the given cube exactly.
    return hit && hit->is_body() && static_cast<const kxCollisionBody*>(hit)->cube == cube;
}
