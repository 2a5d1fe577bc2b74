/*
 * Drives a player-steered character each frame. build finds its hero record, sets outfits and the
 * wander box, takes a collision body and sets up the script robot and the motion controller, then
 * load_state stands it at its placement. update passes the input record to the motion controller,
 * chooses a state from the resulting motion, animates that state and renews the robot's
 * reservation; a hero at or below the absent state behaves as a plain character. Activation checks
 * what the hero faces in a fixed order and sends action requests to the world runner. Carrying a
 * pickable makes the body cube taller until it is put down or thrown.
 */
#include "world/kxWorldHero.h"

#include <cstdio>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionSpots.h"
#include "collision/kxCollisionWorld.h"
#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRunnerLink.h"
#include "world/kxWorldStaticObject.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"

namespace {

// Length in frames of the pick-up, put-down and throw actions requested from the motion
// controller.
const int action_frames = 30;

// Only the horizontal components count, so a hero moving straight up or down still counts as
// still.
bool is_still(const kxFixedVector3& v) { return v.x == kxFixed::zero && v.y == kxFixed::zero; }

}  // namespace

kxWorldHero::kxWorldHero() {
    placement.type = PLACEMENT_HERO;
    // Absent until build has a body; until then update runs the plain character update.
    state = STATE_ABSENT;
    body = nullptr;
    // objects in front of the hero turn see-through
    body_render.set_see_through_viewer();
}

void kxWorldHero::build() {
    // Every pointer is cleared first, so a rebuild with no characters data or no hero record keeps
    // nothing from the previous build.
    body = nullptr;
    kxCharactersData* characters = get_characters();
    hero_data = nullptr;
    data = nullptr;
    // With no heroes in the characters data the hero stays without a record, and the robot and
    // motion get zero speed and default motion stats.
    if (characters && characters->get_hero_count() > 0) {
        hero_data = &characters->get_hero(placement.sub);
        data = hero_data;
    }
    if (characters) body_render.set_texture(&characters->get_texture());
    if (owner) body_render.set_water_motion(&owner->get_water_motion());
    animations.clear();
    hero_animations.clear();
    if (hero_data) {
        // Outfits past max_outfits are ignored even when outfit_count is larger.
        for (int i = 0; i < hero_data->outfit_count && i < kxNpcData::max_outfits; ++i)
            kxWorldNpc::set_outfit(hero_data->outfits[i].id, hero_data->outfits[i].slot);
    }
    // A non-zero wander_radius wins over radius; e.g. if to_distance gives 3 around (10, 10), the
    // box runs from (7, 7) to (13, 13) before it is clipped to the room's collision bounds.
    const kxFixed half = to_distance(placement.wander_radius != 0 ? placement.wander_radius : placement.radius);
    const kxFixedVector2 centre(placement.position.x, placement.position.y);
    wander_box = kxFixedBox(centre - kxFixedVector2(half, half), centre + kxFixedVector2(half, half));
    if (owner) wander_box = kxFixedBox::get_intersection(wander_box, owner->get_collision_bounds());
    if (characters) quest_marker.set_data(&characters->get_quest_marker(), &characters->get_sprites(), &characters->get_texture());
    quest_marker.stop();

    kxCollisionWorld* w = get_collision_world();
    if (w) body = w->dynamic_bodies.alloc();
    // Without a free dynamic body the hero stays absent and load_state is skipped, so update keeps
    // treating it as a plain character.
    if (!body) {
        kxDataReport::print("Error kxWorldHero: no collision body left for hero %d\n", placement.sub);
        state = STATE_ABSENT;
        return;
    }
    if (hero_data) body->set_stats(hero_data->body);
    body->clear_ignored();
    if (characters && hero_data) {
        // Animation layers are filled only after a body was found, from the record's outfits in
        // their slots.
        for (int i = 0; i < hero_data->outfit_count && i < kxNpcData::max_outfits; ++i)
            hero_animations.set_layer(hero_data->outfits[i].slot, characters->find_hero_outfit(hero_data->outfits[i].id),
                                      characters->get_sprites());
    }
    // the robot walks the hero while a script moves it and holds its reservation
    if (owner)
        robot.init(w, &owner->get_planner(), body, hero_data ? hero_data->speed : kxFixed::zero,
                   owner->get_database() ? owner->get_database()->get_gravity() : kxFixed::zero);
    // The motion controller gets default stats when there is no hero record.
    motion.init(w, body, hero_data ? hero_data->motion : kxHeroMotionStats());
    load_state();
}

void kxWorldHero::load_state() {
    speed_ratio = 1.0f;
    turn_timer = 0;
    int d = placement.direction;
    // Directions are the eight steps 0 to 7; e.g. 9 is reported and replaced by 0.
    if (d < 0 || d > 7) {
        kxDataReport::print("Error kxWorldHero: direction %d is not 0 to 7, using 0\n", d);
        d = 0;
    }
    drawn_direction = target_direction = stored_direction = d;
    // Drops any extra height left over from carrying.
    restore_height();
    state = STATE_STAND;
    timer = 0;
    jumping = 0;
    // the hero stands exactly where it is placed: the robot's spot snapping is not used here
    motion.place(placement.position, drawn_direction);
    activate = 0;
    // The idle pose is set here, so the body render shows it before the first update.
    animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
    carried = nullptr;
    // A state other than absent requires a body.
    if (!body) state = STATE_ABSENT;
}

void kxWorldHero::restore_height() {
    if (!body || !hero_data) return;
    // Smaller z is higher here, so the top sits the record's depth above the bottom; e.g. bottom
    // 100 and depth 32 give a top of 68.
    body->cube.top_left.z = body->cube.bottom_right.z - hero_data->body.size.z;
}

void kxWorldHero::update() {
    // An absent hero keeps the motion controller facing the drawn direction, so control resumes
    // without a turn.
    if (state <= STATE_ABSENT) {
        kxWorldNpc::update();
        motion.set_direction(drawn_direction);
        return;
    }
    if (!body) return;
    // Input runs the motion step and choose_state; update_animation then reads the chosen state
    // and its timer.
    update_input();
    update_animation();
    if (body->has_no_carrier()) first_shadow = 0;
    renew_reservation();
    body_render.set_steady(motion.get_velocity() != kxFixedVector3::zero);
    emotion.update();
    quest_marker.update();
}

void kxWorldHero::update_input() {
    kxFixed strength;
    // Without an input record, direction and strength are zero, so the controller gets no
    // steering.
    kxFixedVector2 direction = input ? input->get_movement(strength) : kxFixedVector2();
    if (input && direction.is_zero()) {
        // A key let go in the frame it went down is never seen held: the tap still turns the
        // hero, with no speed.
        direction = kxFixedVector2(kxFixed::from_int((input->right.pressed ? 1 : 0) - (input->left.pressed ? 1 : 0)),
                                   kxFixed::from_int((input->down.pressed ? 1 : 0) - (input->up.pressed ? 1 : 0)));
        // E.g. right and up tapped together give (1, -1), which becomes the unit diagonal.
        direction.normalize();
        strength = kxFixed::zero;
    }
    motion.set_input(direction, input ? strength : kxFixed::zero);
    if (input) {
        // While carrying, B throws and Y puts down; both clear any armed activation so the same
        // press uses nothing else.
        if (carried) {
            if (input->b.pressed) {
                motion.request_action(STATE_THROW, action_frames, true);
                activate = 0;
            } else if (input->y.pressed) {
                motion.request_action(STATE_PUT_DOWN, action_frames, true);
                activate = 0;
            }
        } else {
            // Without a load, B only arms activation; activate_objects acts on it later in this
            // call unless a spotting character comes first.
            if (input->b.pressed) activate = 1;
            if (input->y.pressed) motion.request_dash();
            if (input->a.pressed) motion.request_jump();
            // Running lasts only while X is held.
            if (input->x.hold) motion.set_running();
        }
    }
    // While a character spots the hero, nothing in front is used and the prompt is left unchanged.
    if (!is_spotted() && !carried) activate_objects();
    // Static objects in the way are brushed with the velocity from before this frame's motion
    // step.
    if (owner) ::brush_statics(owner->get_objects(), body->cube, motion.get_velocity());
    first_shadow = 1;
    motion.update();
    // Entering water splashes at the body cube with the velocity left after the step.
    if (motion.has_entered_water() && owner) owner->splash(body->cube, motion.get_velocity(), kxFixed::one);
    // Drawn and target directions follow whatever the controller settled on, including turns from
    // taps.
    drawn_direction = target_direction = motion.get_direction();
    // Reset here; choose_state sets it again only for walking, running and carry-walking.
    speed_ratio = 1.0f;
    choose_state();
}

namespace {

// How far ahead, facing that way, the nearest usable object lies (a collectable, a resting
// pickable, an enabled static object with an activation) that the box could use from where it is,
// or that stands in its way on its own rows (or columns); -1 when none does. One beyond the box's
// reach on other rows is neither: it must not silence a character straight ahead.
kxFixed nearest_usable_ahead(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction) {
    // -1 means none; a found gap is never negative, so the sign tells the two apart.
    kxFixed nearest = kxFixed::from_int(-1);
    for (int i = 0; i < objects.get_object_count(); ++i) {
        kxWorldObject* o = objects.get_object_at(i);
        if (!o) continue;
        const int type = o->get_type();
        // The static_cast below relies on this type filter.
        if (type != PLACEMENT_COLLECTABLE && type != PLACEMENT_PICKABLE && type != PLACEMENT_STATIC) continue;
        const kxWorldStaticObject* s = static_cast<const kxWorldStaticObject*>(o);
        if (!s->is_activatable() || !s->is_enabled()) continue;
        if (type == PLACEMENT_PICKABLE && !static_cast<const kxWorldPickable*>(s)->is_resting()) continue;
        // The third argument is true when the object cannot be used from where the box stands.
        const kxFixed gap = s->get_facing_gap(box, direction, !s->can_activate(box, direction));
        // Keeps the smallest non-negative gap; e.g. gaps 5, -1 and 2 give 2.
        if (!gap.is_negative() && (nearest.is_negative() || gap < nearest)) nearest = gap;
    }
    return nearest;
}

// The nearest present character the box may talk to facing that way. A character talks from
// further off than objects answer, so one standing behind an object the hero faces would take
// the object's prompt: it answers only when no usable object (as above) lies nearer that way.
kxWorldNpc* find_npc_at(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction) {
    kxWorldNpc* found = nullptr;
    kxFixed found_gap;
    for (int i = 0; i < objects.get_object_count(); ++i) {
        kxWorldObject* o = objects.get_object_at(i);
        if (!o || o->get_type() != PLACEMENT_NPC) continue;
        kxWorldNpc* npc = static_cast<kxWorldNpc*>(o);
        if (!npc->can_talk(box, direction)) continue;
        // The gap is measured only in the horizontal plane between the two cubes.
        const kxFixed gap = kxFixedCube::get_gap_xy(box, npc->get_body()->cube);
        // On a tie the first character in container order is kept.
        if (!found || gap < found_gap) {
            found = npc;
            found_gap = gap;
        }
    }
    if (!found) return nullptr;
    const kxFixed before = nearest_usable_ahead(objects, box, direction);
    // A character at the same gap as the nearest object still answers; e.g. a character at 3
    // answers over an object at 5, but not over one at 2.
    return before.is_negative() || found_gap <= before ? found : nullptr;
}

}  // namespace

bool kxWorldHero::is_spotted() {
    if (!owner) return false;
    kxWorldObjectContainer& objects = owner->get_objects();
    // The first qualifying character in container order wins; the rest are not checked.
    for (int i = 0; i < objects.get_object_count(); ++i) {
        kxWorldObject* o = objects.get_object_at(i);
        if (!o || o->get_type() != PLACEMENT_NPC) continue;
        kxWorldNpc* npc = static_cast<kxWorldNpc*>(o);
        if (!npc->can_spot() || !npc->sees(body->cube)) continue;
        if (npc->get_script() == -1) continue;  // a watcher without a script lets the hero pass
        // Returning true keeps activate_objects from running this frame.
        send_request(REQUEST_ACTIVATE, npc->get_script(), npc);
        set_source(npc->get_id());
        kxGameProgress* progress = owner->get_progress();
        if (progress) progress->set_activated_object_id(npc->get_id());
        return true;
    }
    return false;
}

void kxWorldHero::send_request(int kind, int script_id, kxWorldObject* object, kxWorldPortal* portal) {
    kxWorldRunnerLink* world = owner ? owner->get_world() : nullptr;
    // Without a runner link the request is dropped.
    if (world) world->add_action_request(kind, owner->get_scripts().get_script(script_id), this, object, portal);
}

void kxWorldHero::set_source(int object_id) {
    kxGameProgress* progress = owner ? owner->get_progress() : nullptr;
    if (progress) progress->set_source_id(object_id);
}

void kxWorldHero::activate_objects() {
    if (!owner) return;
    kxWorldObjectContainer& objects = owner->get_objects();
    // Box and direction are copied before a pickup makes the cube taller, so every lookup below
    // uses the cube as it was.
    const kxFixedCube box = body->cube;
    const int d = drawn_direction;
    // pressed keeps the button state after activate is cleared, so the prompt rule at the end
    // still knows about the press.
    const bool pressed = activate != 0;
    kxWorldMarkerObject* found = nullptr;
    bool sent = false, blocked = false;
    // A collectable or pickable in front takes precedence over characters, static objects and
    // activation portals.
    if (kxWorldCollectable* collectable = find_collectable_at(objects, box, d)) {
        found = collectable;
        if (activate) {
            // collect yields the script id that goes with the collect request.
            const int script = collectable->collect();
            set_source(collectable->get_id());
            send_request(REQUEST_COLLECT, script, collectable);
            sent = true;
            activate = 0;
        }
    } else if (kxWorldPickable* pickable = find_pickable_at(objects, box, d)) {
        found = pickable;
        if (activate) {
            const kxFixed depth = pickable->get_body_size().z;
            // There must be room above the head for the object's depth; e.g. a pickable 16 deep
            // needs 16 of free height.
            if (motion.has_room_above(depth)) {
                pickable->pick_up();
                activate = 0;
                carried = pickable;
                motion.request_action(STATE_PICK_UP, action_frames, false);
                // The cube grows upward by the object's depth; restore_height undoes this when the
                // object leaves.
                body->cube.top_left.z -= depth;
            } else {
                blocked = true;  // a low ceiling: only a portal may still answer
            }
        }
    }
    // Characters come before static objects here, though find_npc_at itself yields to a nearer
    // usable object.
    if (!found && !blocked) {
        if (kxWorldNpc* npc = find_npc_at(objects, box, d)) {
            found = npc;
            // Without a press, the character is only held for talk.
            if (!activate) npc->hold_for_talk(box);
            if (activate) {
                npc->glance_at(box);
                kxWorldEventList* events = owner->get_world_events();
                if (events) events->add_activate_event(owner->get_id(), npc->get_id());
                set_source(npc->get_id());
                send_request(REQUEST_ACTIVATE, npc->get_script(), npc);
                sent = true;
            }
        } else if (kxWorldStaticObject* object = find_static_at(objects, box, d)) {
            found = object;
            if (activate) {
                set_source(object->get_id());
                send_request(REQUEST_ACTIVATE, object->get_script_id(), object);
                sent = true;
            }
        } else if (kxWorldPortal* portal = owner->get_content().find_activation_portal_at(box, d)) {
            found = portal;
        }
    }
    // Each frame without a sent request looks for a portal, passing whether activation is still
    // armed; a pickup blocked by a low ceiling leaves it armed.
    if (!sent) {
        kxWorldPortal* portal = owner->get_content().find_portal_at(box, d, activate != 0);
        if (portal) {
            // A portal marked for activation or holding a script runs as an activation; only a
            // plain portal is entered.
            const int kind = portal->is_activation() || portal->script != -1 ? REQUEST_ACTIVATE : REQUEST_PORTAL;
            send_request(kind, portal->script, nullptr, portal);
        }
    }
    // Cleared whatever happened, so a press never carries over into the next frame.
    activate = 0;
    // the prompt hangs over what the hero faces until it is used; nothing faced takes it away
    if (!found) {
        // When the button was pressed and something was found, the prompt shown is left as it is.
        owner->show_prompt(nullptr);
    } else if (!pressed) {
        owner->show_prompt(found);
    }
}

void kxWorldHero::choose_state() {
    // before decides at the end whether the state timer restarts.
    const int before = state;
    const kxFixedVector3& v = motion.get_velocity();
    if (motion.is_in_action()) {
        // During an action the state is the action value, one of the state numbers given to
        // request_action.
        state = motion.get_action_value();
        if (carried && (state == STATE_PUT_DOWN || state == STATE_THROW)) {
            // the object leaves in the action's first frame
            const kxFixedCube carrier = body->cube;
            restore_height();
            if (state == STATE_PUT_DOWN) {
                carried->drop(carrier, drawn_direction);
            } else {
                kxFixedVector2 step;
                step.set_direction8(drawn_direction);
                step.normalize();  // as fast on a diagonal as straight on
                // A diagonal normalised and scaled by 8 gives about 5.66 on each axis; -2 on z
                // pushes the object upward, since smaller z is higher.
                carried->throw_at(kxFixedVector3(step.x * kxFixed::from_int(8), step.y * kxFixed::from_int(8), kxFixed::from_int(-2)));
            }
            carried = nullptr;
        }
    } else if (carried) {
        // Airborne while carrying also counts as standing.
        if (motion.is_airborne() || is_still(v)) {
            state = STATE_CARRY_STAND;
        } else {
            state = STATE_CARRY_WALK;
            speed_ratio = motion.get_speed_ratio();
        }
    } else if (motion.is_dashing()) {
        state = STATE_DASH;
    } else if (motion.is_airborne()) {
        // has_jumped tells a jump from walking off a ledge; a ledge drop shows falling only once z
        // velocity is positive, which is downward.
        if (motion.has_jumped()) {
            state = STATE_JUMP;
            timer = 0;
            // The ground height is recorded once, at the first airborne frame of a jump.
            if (!jumping) {
                jumping = 1;
                jump_height = get_ground_height();
            }
        } else if (v.z > kxFixed::zero) {
            state = STATE_FALL;
        }
    } else {
        jumping = 0;
        if (is_still(v)) {
            state = STATE_STAND;
        } else {
            // Only here and in carry-walk does the motion's speed ratio drive the animation speed.
            state = motion.is_above_walk_speed() ? STATE_RUN : STATE_WALK;
            speed_ratio = motion.get_speed_ratio();
        }
    }
    // A zero timer tells update_animation to start the new state's animation.
    if (state != before) timer = 0;
}

kxFixed kxWorldHero::get_ground_height() const {
    // Without a body the placement height is used.
    if (!body) return placement.position.z;
    kxFixed z = body->cube.bottom_right.z;
    const kxCollisionWorld* w = get_collision_world();
    if (!w) return z;
    kxCollisionBlockContainer::FloorIsometricList stairs;
    const kxCollisionBlock* floor = w->container.find_floor_block_and_isometrics(body->cube, stairs);
    if (floor) z = floor->get_floor_at(body->cube.get_box_xy());
    // Smaller z is higher, so the highest stair step under the cube wins over the floor; e.g.
    // floor 64 and a step top at 48 give 48.
    for (const kxCollisionIsometric* stair : stairs)
        if (stair && stair->step && stair->iso_cube.top_left.z < z) z = stair->iso_cube.top_left.z;
    return z;
}

kxFixedVector2 kxWorldHero::get_camera_point(int pixel_snap) const {
    kxFixedVector3 p = get_anchor_point(4, 2);
    const kxCollisionWorld* w = get_collision_world();
    if (body && w) {
        const kxCollisionBlock* floor = w->container.find_floor_block(body->cube);
        // Only the floor block counts here, not stairs, so unlike get_ground_height a step does
        // not lift this point.
        if (floor) p.z = floor->get_floor_at(body->cube.get_box_xy());
    }
    kxFixedVector2 view = p.get_view_xy();
    view.x += get_sprite_offset_x();
    // A snap below 1 is treated as 1.
    return view.get_snapped(pixel_snap < 1 ? 1 : pixel_snap);
}

kxFixedVector3 kxWorldHero::get_camera_point_3d() const {
    kxFixedVector3 p = get_anchor_point(4, 2);
    const kxFixed ground = get_ground_height();
    p.z = ground;
    // A takeoff height that lies between the body's bottom and the ground keeps the camera there;
    // e.g. ground 64, takeoff 48, body bottom 40 keep the camera at 48.
    if (jumping && body && jump_height >= body->cube.bottom_right.z && jump_height < ground) p.z = jump_height;
    p.x += get_sprite_offset_x();
    return p;
}

kxFixed kxWorldHero::get_sprite_offset_x() const {
    const kxFixed x = data ? data->sprite_offset.x : kxFixed::zero;
    // the render object offers its layers only for writing
    kxWorldRenderObjectMulti& render = const_cast<kxWorldRenderObjectMulti&>(body_render);
    const bool flipped = render.get_layer_count() > 0 && render.get_layer(0).flip;
    return flipped ? -x : x;
}

void kxWorldHero::play_sound(const kxSoundEmitterData& sound) {
    // Silent without a room, a body or a named sound; the sound plays at the body cube's anchor
    // point.
    if (owner && body && sound.has_name()) owner->get_sounds().add(&sound, body->cube.get_anchor_point(4, 2));
}

void kxWorldHero::update_animation() {
    // A zero timer marks the first frame in a state; choose_state zeroes it on every change.
    const bool entry = timer == 0;
    if (entry) timer = 1;
    switch (state) {
    case STATE_STAND:
    case STATE_CARRY_STAND:
    // Throwing shows the idle animation.
    case STATE_THROW:
        if (entry) animations.start(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        animations.update(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
        break;
    case STATE_WALK:
    case STATE_CARRY_WALK: {
        animations.set_walk_speed(speed_ratio);
        animations.update(kxLayeredAnimationSet::KIND_WALK, body_render, drawn_direction);
        const kxPair frame = animations.get_walk_frame();
        // A step sound plays when the walk frame's x is 0 or 2 and its y is 1.
        if ((frame.x == 0 || frame.x == 2) && frame.y == 1 && data) play_sound(data->walk_step);
        // Odd walk frames clear first_shadow.
        if (frame.x & 1) first_shadow = 0;
        break;
    }
    case STATE_RUN: {
        hero_animations.set_run_speed(speed_ratio);
        hero_animations.update(kxHeroAnimationSet::KIND_RUN, body_render, drawn_direction);
        const kxPair frame = hero_animations.get_run_frame();
        if ((frame.x == 0 || frame.x == 2) && frame.y == 1 && hero_data) play_sound(hero_data->run_step);
        if (frame.x & 1) first_shadow = 0;
        break;
    }
    case STATE_JUMP:
        if (entry) {
            if (hero_data) play_sound(hero_data->jump);
            hero_animations.start(kxHeroAnimationSet::KIND_JUMP, body_render, drawn_direction);
        }
        hero_animations.update(kxHeroAnimationSet::KIND_JUMP, body_render, drawn_direction);
        break;
    case STATE_FALL:
    case STATE_DASH: {
        const int kind = state == STATE_FALL ? kxHeroAnimationSet::KIND_FALL : kxHeroAnimationSet::KIND_DASH;
        if (entry) hero_animations.start(kind, body_render, drawn_direction);
        hero_animations.update(kind, body_render, drawn_direction);
        break;
    }
    default: break;  // the actions keep the last pose
    }
}

void kxWorldHero::renew_reservation() {
    kxCollisionOccupant* occupant = robot.get_occupant();
    if (!occupant || !body) return;
    const kxFixedVector3& v = motion.get_velocity();
    const kxFixed length = v.get_length();
    // Each frame the reservation restarts from the body cube and the current speed.
    occupant->set_box(body->cube, 0);
    occupant->set_speed(length);
    if (length > kxFixed::zero) {
        kxFixedCube ahead = body->cube;
        // E.g. velocity (1, 0, 0) adds a copy of the cube moved 40 along x.
        ahead += v * kxFixed::from_int(40);
        occupant->add_box(ahead, 0);
    }
}

void kxWorldHero::draw(kxWorldRenderer* renderer) {
    kxWorldNpc::draw(renderer);
    if (!carried || !body || state == STATE_ABSENT) return;
    // the object fills the top of the hero's enlarged cube
    kxFixedVector3 point = body->cube.get_anchor_point(4, 0);
    // z grows downward, so moving the top point down by the object's depth lands on the carried
    // object's base inside the tall cube.
    point.z += carried->get_body_size().z;
    carried->carry_to(point, 4, 2);
    carried->draw_carried(renderer);
}

void kxWorldHero::draw_body(kxWorldRenderObjectMulti& target, int pixel_snap) {
    // Character states below the run state (stand and walk included) and an absent hero use the
    // character drawing.
    if (state < STATE_RUN || state == STATE_ABSENT) {
        kxWorldNpc::draw_body(target, pixel_snap);
        return;
    }
    if (!body) return;
    target = body_render;
    // (d + 4) % 8 is the opposite direction; e.g. 6 gives 2.
    const int opposite = (drawn_direction + 4) % 8;
    hero_animations.get_sprites(target, opposite);
    hero_animations.get_sprites(body_render, drawn_direction);
    // The opposite-facing sprites, flipped, give the mirror pose in target, while body_render
    // keeps the pose for the drawn direction.
    for (int i = 0; i < target.get_layer_count(); ++i) target.get_layer(i).flip = !target.get_layer(i).flip;
    const bool flipped = target.get_layer_count() > 0 && target.get_layer(0).flip;
    target.set_sprite_position(get_body_point(flipped, pixel_snap), 7);
    target.set_bounds(body->cube);
}

void kxWorldHero::reset_action() {
    activate = 0;
    motion.clear_requests();
}

void kxWorldHero::set_outfit(int hero_outfit_id, int slot) {
    kxCharactersData* characters = get_characters();
    // Without characters data neither animation set changes.
    if (!characters) return;
    const kxHeroOutfitData* outfit = characters->find_hero_outfit(hero_outfit_id);
    hero_animations.set_layer(slot, outfit, characters->get_sprites());
    animations.set_layer(slot, outfit, characters->get_sprites());
}

void kxWorldHero::begin_script_move() {
    animations.set_walk_speed(1.0f);
    // The robot continues at the hero's current velocity.
    robot.set_velocity(motion.get_velocity());
}

void kxWorldHero::stop_for_script() {
    kxFixedVector3 v = motion.get_velocity();
    // Vertical velocity is kept, so a falling hero keeps falling while the script holds it.
    v.x = v.y = kxFixed::zero;
    motion.set_velocity(v);
    kxCollisionOccupant* occupant = robot.get_occupant();
    if (occupant && body) {
        occupant->set_box(body->cube, 0);
        occupant->set_speed(kxFixed::zero);
    }
}

void kxWorldHero::end_script_move() {
    saved_state = state = STATE_STAND;
    timer = 0;
    animations.start(kxLayeredAnimationSet::KIND_IDLE, body_render, drawn_direction);
    motion.set_direction(drawn_direction);
    // The motion controller takes over at the robot's last velocity.
    motion.set_velocity(robot.get_velocity());
}
