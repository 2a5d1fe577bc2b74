/*
 * Builds and runs one placed static object. build() finds the object's data in the room's area by
 * placement.sub; build_parts() turns each body into a render part with an optional collision piece
 * from the collision world's pools, then adds projections, light areas, an activation volume and
 * lights; load_state() applies stored progress and moves everything into place. Each frame
 * update() advances sway, animation, sound and particles, brush() and update_sway() bend soft
 * parts that movers touch, and draw() hands visible parts, lights and mirror images to the
 * renderer. unbuild() returns the render objects and release() returns collision pieces and the
 * sound; every other call assumes build has run.
 */
#include "world/kxWorldStaticObject.h"

#include <cstdio>

#include "collision/kxCollisionBodyStats.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxMessageLimit.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldLighting.h"
#include "game/kxWorldRenderer.h"
#include "render/kxSpriteData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldWater.h"

namespace {

const kxFixed sway_step = kxFixed::from_raw(52);        // 3 degrees a frame (0.05235988 rad)
// Serves both as the clamp on a part's lean and as the lean a full one-sided push asks for.
const kxFixed sway_limit = kxFixed::from_raw(1571);     // pi / 2
const kxFixed brush_speed = kxFixed::one;               // slower movers bend without particles

kxFixed from_float(float f) { return kxFixed::from_float(f); }

// Stored state fields use any other value to mean "not set", and then the placement default
// applies.
bool is_zero_or_one(int v) { return v == 0 || v == 1; }

}  // namespace

// ---- parts ----

kxFixedBox kxStaticRenderPart::get_rect() const {
    // With no sprite the rect shrinks to a point at the sprite position, so it adds nothing wider
    // when merged into screen_box.
    if (!sprite) return kxFixedBox(sprite_position, sprite_position);
    // Scale stays at its default except for halo parts, which move_to stretches over their cube.
    const kxFixedVector2 size(from_float(sprite->size.x) * scale.x, from_float(sprite->size.y) * scale.y);
    const kxFixedVector2 at = sprite_position + kxFixedVector2(from_float(sprite->offset.x), from_float(sprite->offset.y));
    return kxFixedBox(at, at + size);
}

// Soft parts are the ones that sway and spawn particles when brushed: a body with no collision
// piece, a nonzero type and no halo.
bool kxStaticObjectPart::is_soft() const { return collision == nullptr && body && body->type != 0 && !body->halo; }

void kxStaticCaster::fill(kxCollisionShadowCaster& caster) const {
    caster.init();
    caster.sprite = sprite;
    caster.cube = cube;
    caster.color = color;
    caster.first = first;
    caster.kind = kind;
    caster.join = join;
    caster.isometric = 0;
}

// ---- static object ----

kxWorldStaticObject::kxWorldStaticObject() { placement.type = PLACEMENT_STATIC; }

// Null without an owner room; the methods that need the world then do nothing.
kxCollisionWorld* kxWorldStaticObject::get_world() const { return owner ? &owner->get_collision_world() : nullptr; }

int kxWorldStaticObject::get_room_id() const { return owner ? owner->get_id() : -1; }

kxFixedVector3 kxWorldStaticObject::get_object_position(const kxFixedVector3& point) const {
    // The data's lift for the area's sprites is subtracted from y; with no data, owner or area the
    // point is used as it is.
    if (!data || !owner || !owner->get_area()) return point;
    kxFixedVector3 p = point;
    p.y -= data->get_position_lift(owner->get_area()->get_sprites());
    return p;
}

void kxWorldStaticObject::build() {
    const kxWorldArea* area = owner ? owner->get_area() : nullptr;
    data = area ? area->get_objects().get_static(placement.sub) : nullptr;
    // Counts are cleared before the data check, so a failed build leaves nothing to draw, hit or
    // light.
    part_count = projection_count = light_count = 0;
    if (!data) {
        enabled = 0;  // nothing to build from: stays hidden
        return;
    }
    build_parts();
    load_state();
    // Set after load_state, which zeroes it; since only update_sway counts it down, brushing
    // spawns no particles until 60 sway frames have passed after a build.
    brush_countdown = 60;
}

void kxWorldStaticObject::build_parts() {
    sound_source = nullptr;
    part_count = projection_count = light_count = 0;
    position = get_object_position(placement.position);
    animation_id = -1;
    kxWorldArea* area = owner ? owner->get_area() : nullptr;
    kxCollisionWorld* w = get_world();
    if (!data || !area || !w) return;
    kxSpriteDataContainer& sprites = area->get_sprites();
    const kxSpriteData* frame = nullptr;
    // Animated bodies and overlays take the first frame of the data's first animation as their
    // sprite at build time.
    if (data->animation_count > 0 && data->animations[0]) {
        kxAnimation first;
        first.set_data(*data->animations[0], sprites);
        first.reset();
        frame = first.get_current();
    }
    bool has_iso = false;
    kxFixed iso_top;
    // Bodies beyond part_capacity are dropped without a message.
    for (int i = 0; i < data->body_count && part_count < part_capacity; ++i) {
        const kxStaticObjectBodyData& b = data->bodies[i];
        // The slot at part_count is reused: when a pool runs out, continue skips ++part_count, so
        // the next body overwrites the slot.
        kxStaticObjectPart& part = parts[part_count];
        part = kxStaticObjectPart();
        part.body = &b;
        kxStaticRenderPart& r = part.render;
        r.cube = b.bounds + position;
        r.sprite = b.animation && frame ? frame : sprites.get_sprite_data(b.sprite.get_chars());
        // At most four overlays per part, however many the body lists.
        for (int k = 0; k < b.overlay_count && k < 4; ++k) {
            const kxStaticObjectOverlayData* o = b.overlays[k];
            part.overlays[r.overlay_count].data = o;
            r.overlays[r.overlay_count++] = o->animation && frame ? frame : sprites.get_sprite_data(o->sprite.get_chars());
        }
        // Isometric bodies always ask for a collision piece; other bodies ask only when
        // b.collision is set.
        if (b.type == kxStaticObjectBodyData::TYPE_ISOMETRIC) {
            kxCollisionIsometric* iso = w->isometrics.alloc();
            if (!iso) {
                kxDataReport::print("ERROR StaticObject: no isometric object left for a part of object %d\n",
                                    placement.id);
                continue;
            }
            r.isometric = true;
            r.o_t = b.o_t;
            r.o_b = b.o_b;
            iso->reset(kxFixed::zero);
            iso->set_type(COLLISION_TYPE_ISOMETRIC);
            iso->set_all_flags(COLLISION_FLAGS_STATIC);
            iso->iso_cube = r.cube.get_iso_cube();
            iso->step = b.step;
            if (b.shadow != 0) iso->set_flags(COLLISION_FLAG_SHADOW_CLEAR);
            else iso->clear_flags(COLLISION_FLAG_SHADOW_CLEAR);
            // A light of 0 clears SHADOW_SET and 1 sets it; any other value leaves the flag as
            // set_all_flags left it.
            if (b.light == 0) iso->clear_flags(COLLISION_FLAG_SHADOW_SET);
            else if (b.light == 1) iso->set_flags(COLLISION_FLAG_SHADOW_SET);
            part.collision = iso;
            // Keeps the largest top z among the isometric parts, so projections can be placed just
            // past it.
            if (!has_iso || r.cube.top_left.z > iso_top) iso_top = r.cube.top_left.z;
            has_iso = true;
        } else {
            r.color = b.color;
            r.halo = b.halo;
            if (b.halo) r.blended = true;
            if (b.collision) {
                kxCollisionBody* body = w->static_bodies.alloc();
                if (!body) {
                    kxDataReport::print("ERROR StaticObject: no static body left for a part of object %d\n",
                                        placement.id);
                    continue;
                }
                kxCollisionBodyStats stats;
                stats.mass = kxFixed::zero;
                stats.set_default_collision();
                body->set_stats(stats);
                body->cube = r.cube;
                part.collision = body;
                // Colliding parts never reflect; non-colliding parts reflect unless they are halos
                // and carry the particle kind that brush() spawns.
                r.reflection = false;
            } else {
                r.reflection = !b.halo;
                r.particle = b.particle;
            }
        }
        r.see_through = b.big;
        if (b.transparent || b.halo) r.blended = true;
        // The piece joins the container only after its shape and flags are final.
        if (part.collision) part.collision->add_to_container(w->container);
        r.tile = b.tile;
        r.sprite_position = position.get_view_xy();
        ++part_count;
    }
    // Each see-through part links every other render part; take_render_objects links the render
    // objects the same way.
    for (int i = 0; i < part_count; ++i) {
        if (!parts[i].render.see_through) continue;
        for (int k = 0; k < part_count; ++k)
            if (k != i) parts[i].render.add_linked_part(&parts[k].render);
    }
    // Must follow the parts loop: render objects are made per part, and isometric parts give
    // theirs to their collision piece as the shadow receiver.
    take_render_objects();
    for (int i = 0; i < data->projection_count && projection_count < projection_capacity; ++i) {
        kxStaticObjectProjection& p = projections[projection_count++];
        p.data = &data->projections[i];
        p.sprite = sprites.get_sprite_data(p.data->sprite.get_chars());
        const kxFixedVector2 corner(from_float(p.sprite->offset.x), from_float(p.sprite->offset.y));
        const kxFixedVector2 size(from_float(p.sprite->size.x), from_float(p.sprite->size.y));
        p.cube = kxFixedCube(kxFixedVector3(size.x, size.y, kxFixed::one));
        // Example: an isometric top at z 10 gives z 11; with no isometric part and position.z 5, z
        // is 4.
        const kxFixed z = has_iso ? iso_top + kxFixed::one : position.z - kxFixed::one;
        const kxFixedVector3 at(position.x + corner.x, position.y + corner.y, z);
        p.cube.set_anchored_position(at, 0, 0);
        // The offset lets move_to re-place each projection around a new point.
        p.offset = at - position;
    }
    area_count = 0;
    // At most two areas are kept.
    for (int i = 0; i < data->area_count && area_count < 2; ++i) {
        kxWorldLightArea& area = areas[area_count++];
        area.init(&data->areas[i]);
        area.reset_box(position);
        area.owner = area.is_light() ? nullptr : this;  // a shade never darkens its own object
    }
    if (data->activation == kxStaticObjectData::ACTIVATION_NONE) {
        activation_kind = ACTIVATION_NONE;
    } else {
        // Data bounds shifted to the object; move_to keeps them in step.
        activation_volume = data->activation_bounds + position;
        activation_kind = data->activation == kxStaticObjectData::ACTIVATION_ISOMETRIC ? ACTIVATION_ISOMETRIC : ACTIVATION_CUBE;
    }
    for (int i = 0; i < data->light_count && light_count < light_capacity; ++i) {
        // Null light entries are skipped and not counted.
        if (!data->lights[i]) continue;
        kxWorldLight& light = lights[light_count++];
        light.init(data->lights[i], &w->container);
        light.move(position);
    }
    // Must come last, since the bounds merge parts, projections and lights.
    update_bounds();
}

// n is the snapping divisor for sprite positions; values under 1 count as 1.
void kxWorldStaticObject::move_to(const kxFixedVector3& point, bool move_collision, int n) {
    kxCollisionWorld* w = get_world();
    for (int i = 0; i < part_count; ++i) {
        kxStaticObjectPart& part = parts[i];
        kxStaticRenderPart& r = part.render;
        r.cube = part.body->bounds + point;
        r.sprite_position = point.get_view_xy().get_snapped(n < 1 ? 1 : n);
        // Halo parts are stretched to cover their cube and skip the collision step. Example: a
        // sprite 16 wide over a cube 32 wide gives scale 2, and the sprite starts 16 left of the
        // cube's centre.
        if (r.halo) {
            // stretched over its cube; a sprite without size keeps scale 1
            const kxFixed sw = r.sprite ? from_float(r.sprite->size.x) : kxFixed::zero;
            const kxFixed sh = r.sprite ? from_float(r.sprite->size.y) : kxFixed::zero;
            r.scale.x = sw > kxFixed::zero ? r.cube.get_width() / sw : kxFixed::one;
            r.scale.y = sh > kxFixed::zero ? r.cube.get_depth() / sh : kxFixed::one;
            const kxFixedVector2 centre = r.cube.get_anchor_point(4, 1).get_view_xy();
            r.sprite_position = centre - kxFixedVector2(sw * r.scale.x / kxFixed::from_int(2), sh * r.scale.y / kxFixed::from_int(2));
            continue;
        }
        if (move_collision && part.collision && w) {
            if (part.collision->is_body()) {
                static_cast<kxCollisionBody*>(part.collision)->cube = r.cube;
            } else if (part.collision->is_isometric()) {
                static_cast<kxCollisionIsometric*>(part.collision)->iso_cube = r.cube.get_iso_cube();
            }
            // Pieces of type 0 are disabled and stay out of the container until
            // set_collision_enabled brings them back.
            if (part.collision->get_type() != 0) part.collision->add_to_container(w->container);
        }
    }
    for (int i = 0; i < projection_count; ++i) projections[i].cube.set_anchored_position(point + projections[i].offset, 0, 0);
    position = point;
    update_bounds();
    if (data && data->activation != kxStaticObjectData::ACTIVATION_NONE) activation_volume = data->activation_bounds + point;
    for (int i = 0; i < light_count; ++i) lights[i].place_at(point);
    // Sound bounds are set only when the data names a sound; update() tests hearing against them.
    if (data && data->sound.has_name()) sound_bounds = data->sound.get_hearing_bounds() + point;
}

// The first part seeds both boxes and later parts merge in. A projection seeds bounds only when
// there are no parts, and otherwise widens only screen_box. With nothing at all, both boxes keep
// their old values.
void kxWorldStaticObject::update_bounds() {
    bool first = true;
    for (int i = 0; i < part_count; ++i) {
        const kxFixedBox rect = parts[i].render.get_rect();
        if (first) {
            screen_box = rect;
            bounds = parts[i].render.cube;
            first = false;
        } else {
            screen_box.merge(rect);
            bounds.merge(parts[i].render.cube);
        }
    }
    for (int i = 0; i < projection_count; ++i) {
        if (first) {
            screen_box = projections[i].cube.get_projected_box();
            bounds = projections[i].cube;
            first = false;
        } else {
            screen_box.merge(projections[i].cube.get_projected_box());
        }
    }
    // With any projection, the screen box's bottom is pushed down by four tiles of the collision
    // world.
    if (projection_count > 0 && owner) screen_box.bottom_right.y += owner->get_collision_world().get_tile_size() * kxFixed::from_int(4);
    // Lights widen only the screen box, not bounds.
    for (int i = 0; i < light_count; ++i) screen_box.merge(lights[i].get_bounds().get_projected_box());
}

// The time window is checked first, then the day: 0 to 6 means one weekday, workdays are 0 to 4,
// the weekend is 5 or 6, and any other value means every day. Stored visibility of 0 or 1
// overrides placement.visible. Example: DAY_WEEKEND on weekday 3 gives false.
bool kxWorldStaticObject::is_shown_now(int t, int weekday, int stored_visible) const {
    if (!placement.is_time(t)) return false;
    const int day = placement.day;
    bool on_day = true;
    if (day >= 0 && day <= 6) on_day = weekday == day;
    else if (day == DAY_WORKDAYS) on_day = weekday >= 0 && weekday <= 4;
    else if (day == DAY_WEEKEND) on_day = weekday == 5 || weekday == 6;
    if (!on_day) return false;
    return is_zero_or_one(stored_visible) ? stored_visible == 1 : placement.visible;
}

void kxWorldStaticObject::load_state() {
    // Sway and the brush countdown restart from zero on each load.
    sway_timer = sway_active = brush_countdown = 0;
    kxGameProgress* progress = owner ? owner->get_progress() : nullptr;
    // Without progress, time and weekday are 0 and there is no stored state, so placement defaults
    // apply.
    const int t = progress ? progress->get_time() : 0;
    const int weekday = progress ? progress->get_weekday() : 0;
    const kxObjectState* st = progress ? progress->find_object_state(get_room_id(), placement.id) : nullptr;
    enabled = is_shown_now(t, weekday, st ? st->visible : -1);
    active = st && is_zero_or_one(st->active) ? st->active : placement.active;
    // Light, sound and particles are each forced off outside their own time window; inside it a
    // stored 0 or 1 wins over the placement value.
    light_on = !placement.is_light_time(t) ? 0 : st && is_zero_or_one(st->light) ? st->light : placement.light;
    sound_on = !placement.is_sound_time(t) ? 0 : st && is_zero_or_one(st->sound) ? st->sound : placement.sound;
    particles_on = !placement.is_particle_time(t) ? 0 : st && is_zero_or_one(st->particle) ? st->particle : placement.particle;
    kxFixedVector3 at = position;
    // A stored position of -1 keeps the current position; otherwise the beacon's position is used,
    // lifted as placement positions are.
    if (st && st->position != -1 && owner) at = get_object_position(owner->get_content().get_beacon(st->position)->position);
    // Moves with collision every time, so pieces follow even when the object is about to be
    // disabled.
    move_to(at, true, 1);
    // For animation, -2 marks an unset stored value, unlike the 0-or-1 fields; outside its time
    // window the animation is -1, none.
    const int anim = !placement.is_animation_time(t) ? -1 : st && st->animation != -2 ? st->animation : placement.animation;
    if (enabled) {
        set_collision_enabled(true);
        set_animation(anim);
    } else {
        set_collision_enabled(false);
    }
    // Touches and sway flags on soft parts are dropped so a reloaded object starts without
    // bending.
    for (int i = 0; i < part_count; ++i) {
        if (!parts[i].is_soft()) continue;
        parts[i].render.touch_count = 0;
        parts[i].render.swaying = false;
    }
}

// Type 0 marks a piece outside the container; checking the current type keeps repeated calls from
// adding or removing twice.
void kxWorldStaticObject::set_collision_enabled(bool on) {
    kxCollisionWorld* w = get_world();
    if (!w) return;
    for (int i = 0; i < part_count; ++i) {
        kxCollisionObject* c = parts[i].collision;
        if (!c) continue;
        if (on && c->get_type() == 0) {
            // Non-isometric pieces come back as COLLISION_TYPE_CHARACTER, whatever type they had
            // before.
            c->set_type(c->is_isometric() ? COLLISION_TYPE_ISOMETRIC : COLLISION_TYPE_CHARACTER);
            c->add_to_container(w->container);
        } else if (!on && c->get_type() != 0) {
            c->remove_from_container(w->container);
            c->set_type(0);
        }
    }
}

// An unknown id, or missing data or area, logs an error and falls back to -1, no animation.
void kxWorldStaticObject::set_animation(int id) {
    animation_id = id;
    if (id != -1) {
        const kxAnimationData* a = data ? data->find_animation(id) : nullptr;
        if (a && owner && owner->get_area()) {
            animation.set_data(*a, owner->get_area()->get_sprites());
            animation.reset();
        } else {
            animation_id = -1;
            kxDataReport::print("ERROR StaticObject: Can't find animation data with id: %d\n", id);
        }
    }
    // Only the first part that has both an animated body and a collision piece is toggled; the
    // loop stops there.
    for (int i = 0; i < part_count; ++i) {
        kxStaticObjectPart& part = parts[i];
        if (!part.body->animation || !part.collision) continue;
        if (animation_id == -1) {
            part.collision->set_type(0);
        } else {
            part.collision->set_type(part.collision->is_isometric() ? COLLISION_TYPE_ISOMETRIC : COLLISION_TYPE_CHARACTER);
        }
        break;
    }
}

// Sway and animation advance even without an owner or data. The sound source is added once while
// the sound is on and heard, and removed as soon as either stops.
void kxWorldStaticObject::update() {
    if (sway_active) update_sway();
    if (animation_id != -1) animation.update();
    if (!owner || !data) return;
    kxSoundEmitterContainer& sounds = owner->get_sounds();
    if (sound_on && data->sound.has_name() && sounds.can_hear(sound_bounds)) {
        if (!sound_source) sound_source = sounds.add(&data->sound, sound_bounds.get_anchor_point(4, 1));
    } else if (sound_source) {
        sounds.remove(sound_source);
        sound_source = nullptr;
    }
    // Particles are emitted only while the screen box overlaps the owner's view box.
    if (particles_on && data->particle_emitter.is_set() && screen_box.collides(owner->get_view_box()))
        data->particle_emitter.emit(position, owner->get_random(), owner->get_content().get_particles());
}

// Each touching soft part records the box, up to touch_capacity; further boxes are ignored but
// still restart the sway.
void kxWorldStaticObject::brush(const kxFixedCube& box, const kxFixedVector3& velocity) {
    if (!enabled || !box.collides(bounds)) return;
    for (int i = 0; i < part_count; ++i) {
        kxStaticObjectPart& part = parts[i];
        if (!part.is_soft()) continue;
        kxStaticRenderPart& r = part.render;
        if (!box.collides(r.cube)) continue;
        if (r.touch_count < kxStaticRenderPart::touch_capacity) r.touches[r.touch_count++] = box;
        sway_active = 1;
        sway_timer = 0;
        // Particles need the countdown at 0, a speed of at least brush_speed and an owner. Then 1
        // to 3 spawn and the countdown becomes 20 per particle; for example 2 particles block new
        // ones for 40 sway frames.
        if (brush_countdown != 0 || velocity.get_length() < brush_speed || !owner) continue;
        kxRandom& rng = owner->get_random();
        const int n = rng.get_int_range(1, 3);
        brush_countdown = 20 * n;
        // the upper half in z (z grows downward): the bottom is raised to the middle
        kxFixedCube region = kxFixedCube::get_intersection(r.cube, box);
        // Example: a region with depth 8 keeps top z and ends 4 past it.
        region.bottom_right.z = region.top_left.z + (region.get_depth() / kxFixed::from_int(2));
        kxParticleContainer& particles = owner->get_content().get_particles();
        for (int k = 0; k < n; ++k) {
            const kxFixedVector3 at = rng.get_point_in_cube(region);
            const kxFixedVector3 v(rng.get_fixed_range(kxFixed::from_raw(-750), kxFixed::from_raw(750)),
                                   rng.get_fixed_range(kxFixed::from_raw(-750), kxFixed::from_raw(750)),
                                   rng.get_fixed_range(kxFixed::from_int(-2), kxFixed::from_raw(-1500)));
            // Particles before the middle index are flipped, the middle one is random and the rest
            // are not. For n 3: flipped, random, not flipped; for n 1 the single particle is
            // random.
            const bool flip = k < n / 2 ? true : k == n / 2 ? rng.get_bool() : false;
            particles.spawn(r.particle, at, v, flip, 4, 1);
        }
    }
}

// An untouched soft part aims at its rest angle from the water rocking. A touched one aims at the
// sum, over its touches, of (overlap left of centre minus overlap right) / touch width x fraction
// inside the cube x sway_limit, clamped to +-sway_limit. The angle then moves at most sway_step
// toward the target.
void kxWorldStaticObject::update_sway() {
    for (int i = 0; i < part_count; ++i) {
        if (!parts[i].is_soft()) continue;
        kxStaticRenderPart& r = parts[i].render;
        kxFixed target = get_rest_angle(i);
        if (r.touch_count > 0) {
            target = kxFixed::zero;
            const kxFixed c = r.cube.get_anchor_point(4, 1).x;
            for (int k = 0; k < r.touch_count; ++k) {
                const kxFixedCube& b = r.touches[k];
                const kxFixed width = b.get_width();
                if (width <= kxFixed::zero) continue;  // no size: no push
                kxFixed right = fixed_min(b.bottom_right.x, r.cube.bottom_right.x) - fixed_max(c, b.top_left.x);
                kxFixed left = fixed_min(c, b.bottom_right.x) - fixed_max(r.cube.top_left.x, b.top_left.x);
                if (right < kxFixed::zero) right = kxFixed::zero;
                if (left < kxFixed::zero) left = kxFixed::zero;
                // Example: a box 10 wide lying wholly left of centre and wholly inside the cube
                // gives (10 - 0) / 10 x 1 x sway_limit, a full lean.
                target += (left - right) / width * r.cube.get_fraction_in_cube(b) * sway_limit;
            }
            if (target > sway_limit) target = sway_limit;
            if (target < -sway_limit) target = -sway_limit;
        }
        kxFixed d = target - r.angle;
        if (d > sway_step) d = sway_step;
        if (d < -sway_step) d = -sway_step;
        r.angle += d;
        r.target_angle = target;
        r.swaying = true;
        // Touches are cleared every frame, so a part keeps being pushed only while brush() records
        // it again.
        r.touch_count = 0;
    }
    ++sway_timer;
    if (brush_countdown > 0) --brush_countdown;
    // Since brush() resets the timer, swaying ends sway_frames updates after the last touch.
    if (sway_timer >= sway_frames) {
        for (int i = 0; i < part_count; ++i)
            if (parts[i].is_soft()) parts[i].render.swaying = false;
        sway_timer = 0;
        sway_active = 0;
    }
}

kxFixed kxWorldStaticObject::get_rest_angle(int i) const {
    const kxWorldRenderObjectStatic* o = parts[i].object;
    // Zero without an owner or render object.
    if (!owner || !o) return kxFixed::zero;
    // the room's rocking clock, at the render object's own phase
    return kxFixed::from_float(owner->get_water_motion().get_rock_angle(o->get_random_key()));
}

int kxWorldStaticObject::get_part_layer(int i, const kxFixedBox& view) const {
    // A part is not drawn when the object is disabled, the index is out of range, it is an unlit
    // halo, it is animated with no animation running, or its rect misses the view.
    if (!enabled || i < 0 || i >= part_count) return LAYER_NONE;
    const kxStaticObjectPart& part = parts[i];
    if (part.render.halo && !light_on) return LAYER_NONE;
    if (part.body->animation && animation_id == -1) return LAYER_NONE;
    if (!part.render.get_rect().collides(view)) return LAYER_NONE;
    return part.render.halo ? LAYER_HALOS : LAYER_OBJECTS;
}

kxColor kxWorldStaticObject::get_part_color(int i) const {
    if (i < 0 || i >= part_count) return kxColor::white;
    const kxStaticObjectPart& part = parts[i];
    // Halos use their body colour and emissive parts plain white. Isometric parts with light 1
    // take the lighting's light colour; other parts sample the lighting at their cube.
    if (part.render.halo) return part.body->color;
    if (part.body->emissive || !owner) return kxColor::white;
    const kxWorldLighting& lighting = owner->get_lighting();
    if (part.render.isometric) {
        return part.body->light == 1 ? lighting.get_light_color() : lighting.get_color_at_iso(part.render.cube, this);
    }
    return lighting.get_color_at_box(part.render.cube, this);
}

const kxSpriteData* kxWorldStaticObject::get_overlay_sprite(int i, int k) const {
    if (i < 0 || i >= part_count || k < 0 || k >= parts[i].render.overlay_count) return nullptr;
    // An animated overlay shows the current frame, or nothing while no animation runs.
    if (parts[i].body->overlays[k]->animation) return animation_id == -1 ? nullptr : animation.get_current();
    return parts[i].render.overlays[k];
}

kxColor kxWorldStaticObject::get_overlay_color(int i, int k) const {
    if (i < 0 || i >= part_count || k < 0 || k >= parts[i].render.overlay_count) return kxColor::white;
    return parts[i].body->overlays[k]->emissive ? kxColor::white : get_part_color(i);
}

int kxWorldStaticObject::get_lights_in_view(const kxFixedBox& camera, const kxWorldLight** out, int capacity) const {
    // Returns no lights while the object is disabled or its light is off, and at most capacity
    // lights otherwise.
    if (!enabled || !light_on) return 0;
    int n = 0;
    for (int i = 0; i < light_count && n < capacity; ++i)
        if (lights[i].get_bounds().get_projected_box().collides(camera)) out[n++] = &lights[i];
    return n;
}

int kxWorldStaticObject::get_casters(kxStaticCaster* out, int capacity, const kxColor& shadow_color,
                                     const kxColor& light_color) const {
    if (!enabled) return 0;
    int n = 0;
    for (int i = 0; i < projection_count && n < capacity; ++i) {
        const kxStaticObjectProjection& p = projections[i];
        kxStaticCaster c;
        c.sprite = p.sprite;
        c.cube = p.cube;
        // Shadow projections are output while the object is enabled. first is 0 only for
        // pickables, and join is 0 when the cube stands in water.
        if (!p.data->light) {
            c.kind = 0;
            c.color = shadow_color;
            c.first = placement.type == PLACEMENT_PICKABLE ? 0 : 1;
            c.join = owner && owner->is_in_water(p.cube.get_box_xy()) ? 0 : 1;
            out[n++] = c;
        } else if (light_on) {
            // limited to what the light leaves of each channel
            kxColor col = p.data->color;
            // Example: a red of 200 under a light red of 100 is cut to 155; a projection cut to
            // black on all three channels is dropped.
            col.r = col.r < 255 - light_color.r ? col.r : 255 - light_color.r;
            col.g = col.g < 255 - light_color.g ? col.g : 255 - light_color.g;
            col.b = col.b < 255 - light_color.b ? col.b : 255 - light_color.b;
            if (col.r == 0 && col.g == 0 && col.b == 0) continue;
            c.kind = 1;
            c.first = 1;
            c.join = 0;
            c.color = col;
            out[n++] = c;
        }
    }
    return n;
}

void kxWorldStaticObject::draw(kxWorldRenderer* renderer) {
    // Animated parts get the current frame even when the object is off view, before the view
    // check.
    if (enabled && animation_id != -1) {
        const kxSpriteData* frame = animation.get_current();
        for (int i = 0; i < part_count; ++i)
            if (parts[i].body->animation) parts[i].render.sprite = frame;
    }
    if (!renderer || !enabled || !renderer->is_rect_in_view(screen_box)) return;
    const kxWorldLight* in_view[light_capacity];
    const int lit = get_lights_in_view(renderer->get_camera_rect(), in_view, light_capacity);
    // the renderer limits spot colours in place: these are this object's own lights
    for (int i = 0; i < lit; ++i) renderer->add_light(const_cast<kxWorldLight*>(in_view[i]));
    const kxFixedBox view = renderer->get_view_rect();
    bool mirrors = true;  // until the frame's reflection slots run out
    for (int i = 0; i < part_count; ++i) {
        kxStaticObjectPart& part = parts[i];
        kxWorldRenderObjectStatic* o = part.object;
        const int layer = get_part_layer(i, view);
        if (layer == LAYER_NONE || !o) continue;
        const kxStaticRenderPart& r = part.render;
        kxSprite& sprite = o->get_sprite();
        sprite.sprite_data = r.sprite;
        sprite.transform.scale = kxVector2(r.scale.x.get_float(), r.scale.y.get_float());
        sprite.color = get_part_color(i);
        o->set_bounds(r.cube);
        o->set_sprite_position_scaled(r.sprite_position, 0);
        if (!r.isometric) {
            // a swaying soft part is drawn leaning by its own angle, not the water's rocking
            kxWorldRenderObjectBasic* basic = static_cast<kxWorldRenderObjectBasic*>(o);
            basic->set_bend(r.swaying);
            basic->set_bend_angle(r.angle.get_float(), true);
        }
        o->clear_overlays();
        for (int k = 0; k < r.overlay_count; ++k) {
            kxStaticObjectOverlay& overlay = part.overlays[k];
            // The reflection is cleared every frame and rebuilt only if a character shows in the
            // glass.
            overlay.layer.reflection = nullptr;
            overlay.layer.sprite = get_placed_overlay(i, k);
            if (!overlay.layer.sprite.sprite_data) continue;
            overlay.layer.sprite.color = get_overlay_color(i, k);
            // Once the renderer has no reflection slot left, later reflective overlays in this
            // draw are skipped.
            if (mirrors && overlay.data && overlay.data->reflective) mirrors = add_mirror_images(*renderer, i, overlay);
            o->add_overlay(&overlay.layer);
        }
        renderer->add_object(o, layer);
    }
}

kxSprite kxWorldStaticObject::get_placed_overlay(int i, int k) const {
    kxSprite s;
    s.sprite_data = get_overlay_sprite(i, k);
    if (s.sprite_data) s.set_anchored_position(parts[i].render.sprite_position.get_vector2(), 0);
    return s;
}

kxFixedIsoCube kxWorldStaticObject::get_mirror_volume(int i, const kxSprite& overlay) const {
    const kxFixedVector3 anchor = parts[i].render.cube.get_anchor_point(6, 0);
    const kxFixedVector2 view = anchor.get_view_xy();
    const kxFixedBox glass = overlay.get_bounds_unscaled().get_fixed_box();
    const kxFixed h = glass.get_height();
    return kxFixedIsoCube(kxFixedVector3(anchor.x + (glass.left() - view.x), anchor.y, anchor.z + (glass.top() - view.y)),
                          kxFixedVector3(glass.get_width(), h * kxFixed::from_int(10), h));
}

// Returns false only when the renderer can give no reflection; a full item list still returns
// true.
bool kxWorldStaticObject::add_mirror_images(kxWorldRenderer& renderer, int i, kxStaticObjectOverlay& overlay) {
    if (!owner || !parts[i].object) return true;
    const kxSprite& glass_sprite = overlay.layer.sprite;
    const kxFixedIsoCube volume = get_mirror_volume(i, glass_sprite);
    kxWorldCharacterList found;
    owner->get_objects().find_characters_in(volume, found);
    const kxFixedBox glass = glass_sprite.get_bounds_unscaled().get_fixed_box();
    const kxColor color = parts[i].object->get_sprite().color;
    // The renderer's rounding divisor is used both for drawing the bodies and for snapping the
    // moved image.
    const int n = renderer.get_rounding_divisor();
    // one scratch pose for every mirror: filled whole by each character, drawn nowhere
    static kxWorldRenderObjectMulti image;
    for (int c = 0; c < found.count; ++c) {
        kxWorldNpc* character = found.characters[c];
        image.set_layer_count(0);
        character->draw_body(image, n);
        if (image.get_layer_count() == 0) continue;
        // as far behind the glass as the character stands in front of it
        const kxFixed d = character->get_anchor_point(3, 0).y - volume.top_left.y;
        const kxFixedVector2 corner = image.get_rect().top_left;
        // Example: d of 4 moves the image 4 along x and 6 back along y.
        const kxFixedVector2 moved = corner + kxFixedVector2(d, -(d * kxFixed::from_int(3) / kxFixed::from_int(2)));
        image.move_by(moved.get_snapped(n) - corner);
        // A reflection is taken from the renderer only when a moved image meets the glass, so
        // mirrors that show no one use none.
        if (!image.get_rect().collides(glass)) continue;
        kxWorldReflection*& reflection = overlay.layer.reflection;
        if (!reflection) {
            reflection = renderer.new_reflection();
            if (!reflection) {
                static kxMessageLimit limit;
                kxDataReport::print_limited(limit, "Error, no reflections available.\n");
                return false;
            }
            reflection->texture = image.get_texture();
            reflection->owner_texture = parts[i].object->get_texture();
        }
        // one image a character: all its layers, in its layer order
        kxWorldReflection::Item* item = reflection->add_item();
        if (!item) return true;  // the slot is full: the rest are not shown
        item->cube = image.get_bounds();
        for (int l = 0; l < image.get_layer_count(); ++l) {
            const kxSprite& layer = image.get_layer(l);
            const kxFixedBox clipped = kxFixedBox::get_intersection(layer.get_bounds_unscaled().get_fixed_box(), glass);
            // Each layer is clipped to the glass, and layers left with no area are skipped.
            if (clipped.get_width() <= kxFixed::zero || clipped.get_height() <= kxFixed::zero) continue;
            kxDoubleSprite* polygon = item->add_layer();
            if (!polygon) break;
            polygon->set_rect(clipped.get_rect(), layer, glass_sprite);
            polygon->color = color;
            // The first kept layer seeds the item's screen box; later ones widen it.
            item->screen_box = item->layer_count == 1 ? clipped : kxFixedBox::get_union(item->screen_box, clipped);
        }
        // An item with no visible layer is taken back off the reflection.
        if (item->layer_count == 0) reflection->drop_last();
    }
    return true;
}

void kxWorldStaticObject::take_render_objects() {
    // Isometric parts get an isometric render object cut by o_t and o_b; other parts get a basic
    // one. A part whose pool is empty keeps a null object and is not drawn.
    kxWorldObjectContainer* objects = owner ? &owner->get_objects() : nullptr;
    kxWorldArea* area = owner ? owner->get_area() : nullptr;
    for (int i = 0; i < part_count; ++i) {
        kxStaticObjectPart& part = parts[i];
        const kxStaticRenderPart& r = part.render;
        part.object = nullptr;
        if (!objects) continue;
        if (r.isometric) {
            kxWorldRenderObjectIso* iso = objects->new_iso_render_object();
            if (iso) {
                *iso = kxWorldRenderObjectIso();
                iso->set_cuts(kxFixed::from_int(r.o_t), kxFixed::from_int(r.o_b));
            }
            // the part's block takes the shadows cast onto the part
            if (part.collision) part.collision->set_shadow_receiver(iso);
            part.object = iso;
        } else if (kxWorldRenderObjectBasic* basic = objects->new_basic_render_object()) {
            *basic = kxWorldRenderObjectBasic();
            part.object = basic;
        }
        kxWorldRenderObjectStatic* o = part.object;
        if (!o) continue;
        o->set_texture(area ? &area->get_texture() : nullptr);
        // standing in water, it sways and ripples with the room's water clocks
        o->set_water_motion(&owner->get_water_motion());
        o->set_partly_transparent(r.blended);
        o->set_glow(r.halo);
        o->set_grid_aligned(r.tile);
        o->set_bounds(r.cube);
        if (r.see_through) o->set_see_through_part();
    }
    // a "big" part fades with the whole object
    for (int i = 0; i < part_count; ++i) {
        if (!parts[i].render.see_through || !parts[i].object) continue;
        for (int k = 0; k < part_count; ++k)
            if (k != i && parts[k].object) parts[i].object->add_linked_part(parts[k].object);
    }
}

// Only parts with a render object are written, packed from index 0; the return value is their
// count.
int kxWorldStaticObject::get_drawn_part_rects(kxFixedBox (&out)[part_capacity]) const {
    int n = 0;
    for (int i = 0; i < part_count; ++i)
        if (parts[i].object) out[n++] = parts[i].render.get_rect();
    return n;
}

// Render objects go back to the owner's pools first; release() then returns collision pieces and
// the sound and zeroes the counts.
void kxWorldStaticObject::unbuild() {
    kxWorldObjectContainer* objects = owner ? &owner->get_objects() : nullptr;
    for (int i = 0; i < part_count; ++i) {
        kxWorldRenderObjectStatic* o = parts[i].object;
        parts[i].object = nullptr;
        if (!o || !objects) continue;
        if (parts[i].render.isometric)
            objects->free_iso_render_object(static_cast<kxWorldRenderObjectIso*>(o));
        else
            objects->free_basic_render_object(static_cast<kxWorldRenderObjectBasic*>(o));
    }
    release();
}

// Clears per-frame render data so the next draw starts fresh.
void kxWorldStaticObject::reset_draw() {
    for (int i = 0; i < part_count; ++i) {
        kxWorldRenderObjectStatic* o = parts[i].object;
        if (!o) continue;
        if (o->is_iso_block()) static_cast<kxWorldRenderObjectIso*>(o)->clear_polygons();
        o->clear_overlays();
        o->reset_frame_flags();
    }
}

// Shade areas are added whenever the object is enabled; light areas only while its light is on.
void kxWorldStaticObject::add_areas(kxWorldLighting& lighting) {
    if (!enabled) return;
    for (int i = 0; i < area_count; ++i) {
        if (areas[i].is_light()) {
            // an unlit lamp's cone lights nothing, as its lights and glow do not
            if (light_on) lighting.add_light_area(&areas[i]);
        } else {
            lighting.add_dark_area(&areas[i]);
        }
    }
}

// Only light areas add ambient colour, and only while the object is enabled and lit.
void kxWorldStaticObject::add_area_light(const kxVector2& point, kxColor& color) const {
    if (!enabled || !light_on) return;
    for (int i = 0; i < area_count; ++i)
        if (areas[i].is_light()) areas[i].add_ambient_at(point, color);
}

// Draws only when the screen box meets the camera: a pink screen-box outline, the activation
// volume as a cube or isometric edges, grey cubes for parts without collision, and white mirror
// volumes for reflective overlays.
void kxWorldStaticObject::draw_debug(kxWorldDebugDrawer* drawer) {
    if (!drawer || !screen_box.collides(drawer->camera_box)) return;
    kxSimpleBatcher& batcher = drawer->get_batcher();
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_OUTLINES)) {
        const kxVector2 a = screen_box.top_left.get_vector2();
        const kxVector2 b = screen_box.bottom_right.get_vector2();
        batcher.add_quad_outline(a, kxVector2(b.x, a.y), b, kxVector2(a.x, b.y), kxColor(255, 192, 203, 255));
    }
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_BOUNDS)) {
        const kxColor magenta(255, 0, 255, 255);
        if (activation_kind == ACTIVATION_CUBE) batcher.add_cube(activation_volume, magenta);
        else if (activation_kind == ACTIVATION_ISOMETRIC) batcher.add_iso_cube_edges(activation_volume.get_iso_cube(), magenta);
    }
    if (drawer->is_on(kxWorldDebugDrawer::SWITCH_COLLISION)) {
        for (int i = 0; i < part_count; ++i) {
            if (!parts[i].collision) batcher.add_cube(parts[i].render.cube, kxColor(127, 127, 127, 255));
            for (int k = 0; k < parts[i].render.overlay_count; ++k) {
                if (!parts[i].overlays[k].data || !parts[i].overlays[k].data->reflective) continue;
                const kxSprite glass = get_placed_overlay(i, k);
                if (glass.sprite_data) batcher.add_iso_cube_edges(get_mirror_volume(i, glass), kxColor::white);
            }
        }
    }
}

void kxWorldStaticObject::release() {
    kxCollisionWorld* w = get_world();
    // Each piece leaves the container before going back to its pool, isometric or body by its
    // kind.
    for (int i = 0; i < part_count && w; ++i) {
        kxCollisionObject* c = parts[i].collision;
        if (!c) continue;
        c->remove_from_container(w->container);
        if (c->is_isometric()) {
            w->isometrics.remove(static_cast<kxCollisionIsometric*>(c));
        } else {
            w->static_bodies.remove(static_cast<kxCollisionBody*>(c));
        }
        parts[i].collision = nullptr;
    }
    if (sound_source && owner) owner->get_sounds().remove(sound_source);
    sound_source = nullptr;
    // With the counts at zero, later draws, updates and lookups see no parts.
    part_count = projection_count = light_count = area_count = 0;
}

kxFixedVector3 kxWorldStaticObject::get_anchor_point(int anchor, int z_anchor) const {
    // The anchor is taken on the union of all part cubes, or the zero vector with no parts.
    if (part_count == 0) return kxFixedVector3::zero;
    kxFixedCube u = parts[0].render.cube;
    for (int i = 1; i < part_count; ++i) u.merge(parts[i].render.cube);
    return u.get_anchor_point(anchor, z_anchor);
}

// Fills cube with the part's collision bounds and returns whether the box lies in that direction
// from it. Parts without collision never face. Only a miss on an even direction without own_rows
// tries again, after widening one axis (1 for directions 0 and 4, else 0) to the activation
// volume's span.
bool kxWorldStaticObject::part_faces(int i, const kxFixedCube& box, int direction, bool own_rows, kxFixedCube& cube) const {
    const kxCollisionObject* c = parts[i].collision;
    if (!c) return false;
    bool beside;
    if (c->is_isometric()) {
        const kxFixedIsoCube& iso = static_cast<const kxCollisionIsometric*>(c)->iso_cube;
        cube = iso.get_bounds();
        beside = iso.lies_in_direction(box, direction);
    } else {
        cube = static_cast<const kxCollisionBody*>(c)->cube;
        beside = cube.lies_in_direction(box, direction);
    }
    if (beside || own_rows || (direction & 1)) return beside;
    // Facing a side straight on, the box may stand on any row (or column) of the activation
    // volume: a low desk or an apple is met from every row where the hero's picture meets its
    // picture, not only from the few its body covers.
    kxFixedCube reach = cube;
    const int across = direction == 0 || direction == 4 ? 1 : 0;
    kxFixed& low = kxFixedCube::get_axis(reach.top_left, across);
    kxFixed& high = kxFixedCube::get_axis(reach.bottom_right, across);
    low = fixed_min(low, kxFixedCube::get_axis(activation_volume.top_left, across));
    high = fixed_max(high, kxFixedCube::get_axis(activation_volume.bottom_right, across));
    return reach.lies_in_direction(box, direction);
}

bool kxWorldStaticObject::can_activate(const kxFixedCube& box, int direction) const {
    // Activation needs an activation kind, an enabled object and a box inside the volume; an
    // isometric kind must also meet the volume's iso cube. After that, any facing part is enough.
    if (activation_kind == ACTIVATION_NONE || !enabled || !box.collides(activation_volume)) return false;
    if (activation_kind == ACTIVATION_ISOMETRIC && !activation_volume.get_iso_cube().collides_cube(box)) return false;
    kxFixedCube cube;
    for (int i = 0; i < part_count; ++i)
        if (part_faces(i, box, direction, false, cube)) return true;
    return false;
}

// Returns the smallest xy gap over the facing parts, or -1 when none faces.
kxFixed kxWorldStaticObject::get_facing_gap(const kxFixedCube& box, int direction, bool own_rows) const {
    kxFixed nearest = kxFixed::from_int(-1);
    kxFixedCube cube;
    for (int i = 0; i < part_count; ++i) {
        if (!part_faces(i, box, direction, own_rows, cube)) continue;
        const kxFixed gap = kxFixedCube::get_gap_xy(box, cube);
        if (nearest.is_negative() || gap < nearest) nearest = gap;
    }
    return nearest;
}

// Starts from placement.visible, and a stored 0 or 1 overrides it. A time of 0 or 1 then hides the
// object unless the current time matches; other time values leave it as it is. Example: time 1 at
// current time 0 hides it.
void kxWorldStaticObject::update_collectable_visibility() {
    enabled = placement.visible;
    kxGameProgress* progress = owner ? owner->get_progress() : nullptr;
    const int v = progress ? progress->get_visible(get_room_id(), placement.id) : -1;
    if (is_zero_or_one(v)) enabled = v == 1;
    const int t = progress ? progress->get_time() : 0;
    const int c = placement.time;  // read as one value here, not as a set
    if ((c == 0 && t != 0) || (c == 1 && t != 1)) enabled = 0;
}

// Only isometric parts whose projected bounds hold the point are tried, and the first that accepts
// wins. Front mode takes y from the right edge at x and accepts inside the four-anchor quad.
// Otherwise z is the top and the point must fall in the floor box. out may be written even when
// false returns.
bool kxWorldStaticObject::get_point_at(const kxFixedVector2& view, bool front, kxFixedVector3& out) const {
    for (int i = 0; i < part_count; ++i) {
        const kxCollisionObject* c = parts[i].collision;
        if (!c || !c->is_isometric()) continue;
        const kxFixedIsoCube& iso = static_cast<const kxCollisionIsometric*>(c)->iso_cube;
        if (!iso.get_bounds().get_projected_box().contains(view)) continue;
        out.x = view.x;
        if (front) {
            out.y = iso.get_right_edge_y_at(view.x);
            out.z = view.y - out.y;
            const kxFixedVector2 q[4] = {iso.get_anchor_point(8, 0).get_view_xy(), iso.get_anchor_point(2, 0).get_view_xy(),
                                         iso.get_anchor_point(2, 2).get_view_xy(), iso.get_anchor_point(8, 2).get_view_xy()};
            float quad[8];
            for (int k = 0; k < 4; ++k) {
                quad[2 * k] = q[k].x.get_float();
                quad[2 * k + 1] = q[k].y.get_float();
            }
            if (is_point_in_quad(view.get_vector2(), quad, nullptr)) return true;
        } else {
            out.z = iso.top_left.z;
            out.y = view.y - out.z;
            kxFixedIsoBox floor = iso.get_iso_box();
            floor.set_anchored_position(iso.get_anchor_point(0, 0).get_view_xy(), 0);
            if (floor.contains(view)) return true;
        }
    }
    return false;
}

// Returns the body's own top z from its data bounds for the first isometric part whose top box
// holds the point, or 0 when none does, which callers cannot tell apart from a surface at height
// 0.
kxFixed kxWorldStaticObject::get_height_at(const kxFixedVector2& view) const {
    for (int i = 0; i < part_count; ++i) {
        const kxCollisionObject* c = parts[i].collision;
        if (!c || !c->is_isometric() || !parts[i].body) continue;
        const kxFixedIsoCube& iso = static_cast<const kxCollisionIsometric*>(c)->iso_cube;
        if (!iso.get_bounds().get_projected_box().contains(view)) continue;
        kxFixedIsoBox top = iso.get_iso_box();
        top.set_anchored_position(iso.get_anchor_point(0, 0).get_view_xy(), 0);
        if (top.contains(view)) return parts[i].body->bounds.top_left.z;
    }
    return kxFixed::zero;
}
