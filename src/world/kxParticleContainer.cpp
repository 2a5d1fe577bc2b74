/*
 * Runs world particles from spawn to removal. Emitter data decides, on each emit call, whether a
 * particle appears, and picks its type by cumulative odds, its speed, its normalized direction and
 * a point inside or on the border of the emitter bounds. The container resolves the type to a
 * particle kind and a sprite from the room's atlas, takes a free slot and starts the particle.
 * Starting takes a body from the collision world's dynamic pool and drives it with a
 * kxFallingObject. Each update moves a particle from alive to fading to dead; the container
 * releases dead particles and frees their slots. Drawing queues a lit sprite copy and casts a
 * shadow while the particle is alive.
 */
#include "world/kxParticleContainer.h"

#include <cstring>

#include "collision/kxCollisionBodyStats.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxXmlNode.h"
#include "game/kxWorldRenderer.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpriteDataContainer.h"
#include "world/kxParticleData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldRoom.h"

namespace {

const int particle_collision_flags = 23;  // blocks, bodies and isometric objects
// The number of random samples drawn for a point inside isometric or cylinder bounds before the
// last sample is kept.
const int emitter_tries = 10;

kxFixed random_between(kxRandom& rng, kxFixed a, kxFixed b) { return rng.get_fixed_range(a, b); }

}  // namespace

// ---- odds ----

void kxParticleOdds::load_xml(const kxXmlNode& node) {
    // The id names the particle kind; odds is this type's share in the cumulative pick done by
    // pick_type_at.
    id = node.get_int("id");
    odds = node.get_fixed("odds");
}

void kxParticleOdds::save_xml(const kxXmlNode& node) const {
    node.set_int("id", id);
    node.set_fixed("odds", odds);
}

void kxParticleOdds::serialize(kxBinaryFile& file) {
    // The stored layout is id, then odds; serialize_list counts 8 bytes at least per entry.
    file.serialize_fields(id, odds);
}

// ---- emitter data ----

void kxParticleEmitterData::reset() {
    // load_xml calls this first, so keys missing from the XML read as zero or false, and the type
    // list starts empty.
    bounds = kxFixedCube();
    bounds_type = BOUNDS_NONE;
    type_count = 0;
    use_border = outside = allow_flip = false;
    frequency = 0;
    speed_min = speed_max = kxFixed::zero;
    direction_min = direction_max = kxFixedVector3::zero;
}

void kxParticleEmitterData::load_xml(const kxXmlNode& node) {
    reset();
    kxXmlNode b = node.get_child("bounds");
    bounds = b.get_cube();
    const char* type = b.get_string("type");
    // Any other type string, including a missing one, gives cube bounds.
    bounds_type = strcmp(type, "isometric") == 0 ? BOUNDS_ISOMETRIC
                  : strcmp(type, "cylinder") == 0 ? BOUNDS_CYLINDER
                                                  : BOUNDS_CUBE;
    for (kxXmlNode p = node.get_child("types").get_child("particle"); p.is_valid(); p = p.get_next("particle")) {
        // Particle types beyond type_capacity are skipped without a report.
        if (type_count < type_capacity) types[type_count++].load_xml(p);
    }
    kxXmlNode stats = node.get_child("stats");
    use_border = stats.get_bool("use_border");
    allow_flip = stats.get_bool("allow_flip");
    frequency = stats.get_int("frequency");
    kxXmlNode direction = node.get_child("direction");
    outside = direction.get_bool("outside");
    kxXmlNode velocity = node.get_child("velocity");
    speed_min = velocity.get_fixed("min");
    speed_max = velocity.get_fixed("max");
    kxXmlNode lo = direction.get_child("min");
    kxXmlNode hi = direction.get_child("max");
    direction_min = kxFixedVector3(lo.get_fixed("x"), lo.get_fixed("y"), lo.get_fixed("z"));
    direction_max = kxFixedVector3(hi.get_fixed("x"), hi.get_fixed("y"), hi.get_fixed("z"));
}

void kxParticleEmitterData::save_xml(const kxXmlNode& node) const {
    // The elements are written in a different order from load_xml, which finds each child by name.
    kxXmlNode stats = node.add_child("stats");
    stats.set_bool("allow_flip", allow_flip);
    stats.set_bool("use_border", use_border);
    stats.set_int("frequency", frequency);
    kxXmlNode b = node.add_child("bounds");
    b.set_cube(bounds);
    b.set_string("type", bounds_type == BOUNDS_ISOMETRIC   ? "isometric"
                         : bounds_type == BOUNDS_CYLINDER ? "cylinder"
                                                          : "cube");
    kxXmlNode velocity = node.add_child("velocity");
    velocity.set_fixed("min", speed_min);
    velocity.set_fixed("max", speed_max);
    kxXmlNode direction = node.add_child("direction");
    direction.set_bool("outside", outside);
    const kxFixedVector3* ends[2] = {&direction_min, &direction_max};
    const char* names[2] = {"min", "max"};
    for (int i = 0; i < 2; ++i) {
        kxXmlNode d = direction.add_child(names[i]);
        d.set_fixed("x", ends[i]->x);
        d.set_fixed("y", ends[i]->y);
        d.set_fixed("z", ends[i]->z);
    }
    kxXmlNode list = node.add_child("types");
    for (int i = 0; i < type_count; ++i) types[i].save_xml(list.add_child("particle"));
}

bool kxParticleEmitterData::serialize(kxBinaryFile& file) {
    // The type list comes first, then the fixed fields; reading and writing share this order.
    file.serialize_list(types, type_count, type_capacity, 8);
    file.serialize_fields(bounds_type, bounds.top_left.x, bounds.top_left.y, bounds.top_left.z, bounds.bottom_right.x,
                          bounds.bottom_right.y, bounds.bottom_right.z, use_border, outside, allow_flip, frequency,
                          speed_min, speed_max, direction_min.x, direction_min.y, direction_min.z, direction_max.x,
                          direction_max.y, direction_max.z);
    // A failed read or write is reported only through this result.
    return !file.has_error();
}

// Walks the types, adding odds until the running sum reaches r. For example, with odds 0.25 and
// 0.75 and r = 0.5, the sum is 0.25 after the first type and 1.0 after the second, so the second
// type's id is returned.
int kxParticleEmitterData::pick_type_at(kxFixed r) const {
    if (type_count == 0) return 0;
    kxFixed sum;
    for (int i = 0; i < type_count; ++i) {
        sum += types[i].odds;
        if (sum >= r) return types[i].id;
    }
    // If the odds add up to less than r, the first type is used; an empty list gives id 0.
    return types[0].id;
}

int kxParticleEmitterData::pick_type(kxRandom& rng) const { return pick_type_at(rng.get_fixed()); }

kxFixedVector3 kxParticleEmitterData::pick_point(const kxFixedCube& b, kxRandom& rng) const {
    // Inside mode samples each axis between the cube's corners. Cube bounds accept the first
    // sample; isometric and cylinder bounds retry up to emitter_tries times, and the last sample
    // is kept even when it misses the shape.
    if (!use_border) {
        kxFixedVector3 p;
        for (int i = 0; i < emitter_tries; ++i) {
            p = kxFixedVector3(random_between(rng, b.top_left.x, b.bottom_right.x),
                               random_between(rng, b.top_left.y, b.bottom_right.y),
                               random_between(rng, b.top_left.z, b.bottom_right.z));
            if (bounds_type == BOUNDS_ISOMETRIC) {
                if (b.get_iso_cube().contains_strict(p)) break;
            } else if (bounds_type == BOUNDS_CYLINDER) {
                if (b.get_cylinder().contains_point(p)) break;
            } else {
                break;
            }
        }
        return p;
    }
    kxFixedVector3 p;
    // Border mode keeps a random height and places x,y on the outline of the shape.
    p.z = random_between(rng, b.top_left.z, b.bottom_right.z);
    if (bounds_type == BOUNDS_ISOMETRIC) {
        p.set_xy(b.get_iso_cube().get_iso_box().get_outline_point(rng.get_fixed()));
    } else if (bounds_type == BOUNDS_CYLINDER) {
        p.set_xy(b.get_cylinder().ellipse.get_rim_point(random_between(rng, kxFixed::zero, kxFixed::pi * kxFixed::from_int(2))));
    } else {
        const kxFixed w = b.get_width();
        const kxFixed h = b.get_height();
        // t walks the rectangle's perimeter of length 2(w+h) in four segments: the bottom_right.x
        // edge (length h), the bottom_right.y edge (w), the top_left.x edge (h) and the top_left.y
        // edge (w). For example, with w = 4 and h = 2: t = 1 gives y = top+1 on the right edge, t
        // = 3 gives x = left+1, t = 7 gives y = top+1 on the left edge, and t = 9 gives x = left+1
        // on the top edge.
        const kxFixed t = random_between(rng, kxFixed::zero, (w + h) * kxFixed::from_int(2));
        if (t < h) {
            p.x = b.bottom_right.x;
            p.y = b.top_left.y + t;
        } else if (t < h + w) {
            p.y = b.bottom_right.y;
            p.x = b.top_left.x + (t - h);
        } else if (t < h + h + w) {
            p.x = b.top_left.x;
            p.y = b.top_left.y + (t - h - w);
        } else {
            p.y = b.top_left.y;
            p.x = b.top_left.x + (t - h - h - w);
        }
    }
    return p;
}

void kxParticleEmitterData::emit(const kxFixedVector3& position, kxRandom& rng, kxParticleContainer& container) const {
    if (frequency <= 0 || type_count == 0) return;  // no chance to divide out
    // The stored bounds are relative to the emitter; this shifts them to the object's position.
    const kxFixedCube placed = bounds + position;
    // One spawn chance of 1/frequency per call; for example, frequency 4 spawns on about a quarter
    // of calls. A failed roll draws nothing further from rng.
    if (!(rng.get_fixed() < kxFixed(1, frequency))) return;
    const int type = pick_type(rng);
    const kxFixed speed = rng.get_fixed_range(speed_min, speed_max);
    // Each axis is drawn separately between its min and max, then normalized, so speed alone sets
    // the velocity's length.
    kxFixedVector3 direction(random_between(rng, direction_min.x, direction_max.x),
                             random_between(rng, direction_min.y, direction_max.y),
                             random_between(rng, direction_min.z, direction_max.z));
    direction.normalize();
    const kxFixedVector3 velocity(direction.x * speed, direction.y * speed, direction.z * speed);
    const bool flip = allow_flip ? rng.get_bool() : false;
    const kxFixedVector3 point = pick_point(placed, rng);
    // The point is passed with anchor 4 and z_anchor 1, the same anchor get_draw_point reads back.
    container.spawn(type, point, velocity, flip, 4, 1);
}

// ---- particle ----

void kxWorldParticle::start(const kxParticleData* k, const kxSpriteData* s, kxWorldRoom* r, kxCollisionWorld* w,
                            bool flipped, const kxFixedVector3& point, const kxFixedVector3& velocity, int anchor,
                            int z_anchor) {
    kind = k;
    sprite = s;
    room = r;
    world = w;
    flip = flipped;
    blended = false;
    color = kxColor::white;
    frame_count = water_frames = 0;
    // The cube takes the kind's body size and is placed by the anchor before any body exists, so a
    // particle that gets no body still has a position.
    cube = kxFixedCube(kxFixedVector3(kind->body_w, kind->body_h, kind->body_d));
    cube.set_anchored_position(point, anchor, z_anchor);
    // A null world or an exhausted dynamic pool leaves the particle dead at once; it keeps its
    // slot until the next container update removes it.
    body = w ? w->dynamic_bodies.alloc() : nullptr;
    if (!body) {
        state = STATE_DEAD;
        return;
    }
    kxCollisionBodyStats stats;
    stats.size = kxFixedVector3(kind->body_w, kind->body_h, kind->body_d);
    stats.mass = kind->mass;
    stats.collision_type = COLLISION_TYPE_CHARACTER;
    stats.collision_flags = particle_collision_flags;
    body->set_stats(stats);
    // Bodies come from a shared pool, so any ignore list left from a previous user is cleared.
    body->clear_ignored();
    // The body starts at the anchored cube; from here on the body's cube is the particle's
    // position.
    body->cube = cube;
    fall.init(body, w, kind->friction, kind->drag, kind->density);
    fall.set_velocity(velocity);
    state = STATE_ALIVE;
}

bool kxWorldParticle::update() {
    if (state == STATE_ALIVE) {
        update_alive();
    } else if (state == STATE_FADING) {
        update_fading();
    }
    return state != STATE_DEAD;
}

void kxWorldParticle::update_alive() {
    // Any one of four conditions starts the fade: entering water when the kind liquifies, 120
    // frames spent in water, landing, or the 600-frame lifetime. water_frames is not reset when
    // the particle leaves the water.
    ++frame_count;
    fall.update();
    bool fade = false;
    if (fall.entered_water() && kind->liquify) fade = true;
    if (fall.is_in_water() && ++water_frames >= water_frames_limit) fade = true;
    if (fall.has_landed()) fade = true;
    if (frame_count >= life_frames) fade = true;
    if (fade) {
        state = STATE_FADING;
        // frame_count restarts so that it counts fade frames from here.
        frame_count = 0;
    }
}

void kxWorldParticle::update_fading() {
    if (frame_count == 0) {
        // On the first fading frame only, the body stops pushing and resting on other bodies, and
        // the sprite is drawn as partly transparent.
        body->clear_flags(2);  // no longer pushes or rests on bodies
        blended = true;
    }
    fall.update();
    ++frame_count;
    // Alpha falls linearly from 255: frame 1 gives 59*255/60 = 250, frame 30 gives 127, and frame
    // 60 gives 0, where the particle dies. The body keeps falling while it fades.
    color.a = static_cast<unsigned char>((fade_frames - frame_count) * 255 / fade_frames);
    if (frame_count >= fade_frames) state = STATE_DEAD;
}

void kxWorldParticle::release() {
    fall.release();
    // The body goes back to the world's dynamic pool; clearing the pointer makes later calls use
    // the stored cube.
    if (body && world) world->dynamic_bodies.remove(body);
    body = nullptr;
    state = STATE_DEAD;
}

kxFixedCube kxWorldParticle::get_cube() const { return body ? body->cube : cube; }

void kxWorldParticle::draw(kxWorldRenderer& renderer) {
    // The stored cube is synced from the body so that the sprite, lighting and shadow all use this
    // frame's position.
    if (body) cube = body->cube;
    kxWorldArea* area = room ? room->get_area() : nullptr;
    if (is_dead() || !kind || !area) return;
    kxWorldLighting& lighting = room->get_lighting();
    if (sprite) {
        // The snap step is the renderer scale truncated to an int, at least 1; for example, a
        // scale of 2.5 gives 2.
        const int n = renderer.get_scale() < 1.0f ? 1 : static_cast<int>(renderer.get_scale());
        // The probe is built on the stack for the view test, and a renderer slot is taken only
        // when the particle is in view. When the renderer has no free small object, the sprite is
        // skipped for this frame.
        kxWorldRenderObjectSmall probe;
        kxSprite& s = probe.get_sprite();
        s.sprite_data = sprite;
        s.flip = flip;
        probe.set_bounds(cube);
        probe.set_sprite_position(
            get_draw_point(static_cast<int>(sprite->size.x), static_cast<int>(sprite->size.y), n), 0);
        if (renderer.is_in_view(probe)) {
            if (kxWorldRenderObjectSmall* o = renderer.new_small_object()) {
                const kxColor lit = lighting.get_color_at_box(cube, this);
                // The colour comes from the room lighting at the cube, with the particle's own
                // fade alpha.
                s.color = kxColor(lit.r, lit.g, lit.b, color.a);
                probe.set_partly_transparent(blended);
                *o = probe;
                renderer.add_object(o, get_draw_layer());
            }
        }
    }
    if (!casts_shadow()) return;
    kxCollisionShadowCaster caster;
    if (fill_shadow_caster(caster, area->get_shadow_sprite(kind->shadow), lighting.get_shadow_color(),
                           room->is_in_water(cube.get_box_xy()))) {
        caster.area = renderer.get_view_rect();
        caster.cast();
    }
}

void kxWorldParticle::draw_debug(kxSimpleBatcher& batcher) const {
    if (!body) batcher.add_cube(cube, kxColor(127, 127, 127, 255));
}

kxFixedVector2 kxWorldParticle::get_draw_point(int sprite_w, int sprite_h, int n) const {
    // The cube's anchor point (4,1) in view coordinates, moved by the kind's sprite offset
    // (negated in x when flipped) and by half the sprite size. For example, with a 16x8 sprite,
    // sprite_x 3 and flip set: x changes by -3-8 = -11 and y by sprite_y-4.
    kxFixedVector2 p = get_cube().get_anchor_point(4, 1).get_view_xy();
    const kxFixed sx = kind ? kind->sprite_x : kxFixed::zero;
    const kxFixed sy = kind ? kind->sprite_y : kxFixed::zero;
    p.x += (flip ? -sx : sx) - kxFixed(sprite_w, 2);
    p.y += sy - kxFixed(sprite_h, 2);
    return p.get_snapped(n);
}

bool kxWorldParticle::casts_shadow() const { return state == STATE_ALIVE && kind && kind->shadow != -1; }

bool kxWorldParticle::fill_shadow_caster(kxCollisionShadowCaster& caster, const kxSpriteData* shadow,
                                         const kxColor& shadow_color, bool over_water) const {
    // A null shadow sprite also gives no shadow.
    if (!casts_shadow() || !shadow) return false;
    caster.init();
    caster.sprite = shadow;
    caster.world = world;
    caster.cube = get_cube();
    caster.color = shadow_color;
    caster.first = 0;
    caster.kind = 0;
    // Over water the shadow is cast unjoined (join 0); elsewhere join is 1.
    caster.join = over_water ? 0 : 1;
    return true;
}

// ---- container ----

void kxParticleContainer::set_kinds(const kxParticleData* list, int count) {
    kinds = list;
    // A null list forces the count to 0, and the per-kind report limiters are rebuilt to match.
    kind_count = list ? count : 0;
    missing_sprite_lines.assign(kind_count > 0 ? static_cast<size_t>(kind_count) : 0, kxMessageLimit());
}

const kxSpriteData* kxParticleContainer::find_sprite(const kxParticleData& kind) {
    kxWorldArea* area = room ? room->get_area() : nullptr;
    if (!area) return nullptr;
    const kxSpriteData* sprite = area->get_sprites().find_sprite_data(kind.sprite.get_chars());
    if (sprite) return sprite;
    // The index comes from the kind's address within the kinds array; the size check skips
    // reporting for a kind outside that array.
    const size_t i = static_cast<size_t>(&kind - kinds);
    if (i < missing_sprite_lines.size() && missing_sprite_lines[i].allow()) {
        kxDataReport::print("Error kxSpriteDataContainer: Can't find sprite data: %s\n", kind.sprite.get_chars());
        missing_sprite_lines[i].report_dropped();
    }
    return nullptr;
}

// An unknown id falls back to the first kind; only a missing or empty kind list gives null.
const kxParticleData* kxParticleContainer::find_kind(int type) const {
    if (!kinds || kind_count <= 0) return nullptr;
    for (int i = 0; i < kind_count; ++i)
        if (kinds[i].get_id() == type) return &kinds[i];
    return &kinds[0];
}

void kxParticleContainer::set_room(kxWorldRoom* r) {
    room = r;
    world = r ? &r->get_collision_world() : nullptr;
}

void kxParticleContainer::spawn(int type, const kxFixedVector3& point, const kxFixedVector3& velocity, bool flip,
                                int anchor, int z_anchor) {
    const kxParticleData* kind = find_kind(type);
    if (!kind) return;
    kxWorldParticle* p = particles.alloc();
    if (!p) return;
    // The sprite may be null, in which case the particle moves and casts a shadow but draws no
    // sprite.
    p->start(kind, find_sprite(*kind), room, world, flip, point, velocity, anchor, z_anchor);
}

void kxParticleContainer::update() {
    kxWorldParticle* p = particles.get_first();
    while (p) {
        // The next particle is read before the current one may be removed, so removal does not
        // break the walk.
        kxWorldParticle* next = particles.get_next(p);
        if (!p->update()) {
            // The body goes back to the collision pool before the slot goes back to the particle
            // list.
            p->release();
            particles.remove(p);
        }
        p = next;
    }
}

void kxParticleContainer::draw(kxWorldRenderer& renderer) {
    for (kxWorldParticle& p : particles) p.draw(renderer);
}

void kxParticleContainer::draw_debug(kxSimpleBatcher& batcher) const {
    for (const kxWorldParticle& p : particles) p.draw_debug(batcher);
}

void kxParticleContainer::release_all() {
    // Unlike clear, this returns every body to the collision pool before freeing the slots.
    for (kxWorldParticle& p : particles) p.release();
    particles.clear();
}
