/*
 * Loads, saves and binary-streams static object kinds made of bodies, shadow and light
 * projections, dark and light areas, animations, lights, a sound and a particle emitter, and
 * answers placement questions about a kind. Bodies, projections and areas live in fixed arrays
 * inside the kind. Overlays, animations and lights are taken from the kxStaticObjectDataPools
 * passed in, and the kind keeps pointers into those pools. Cubes and areas are held within
 * object_reach under a report label built from the kind's id. The binary reader refuses any list
 * count the remaining bytes cannot hold, and reads surplus elements into scratch records so the
 * stream stays aligned.
 */
#include "world/kxStaticObjectData.h"

#include <cstring>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxXmlNode.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "world/kxCheckedCube.h"

static const kxColor white(255, 255, 255, 255);
// like the areas, a body's sides stay within max_part: play multiplies two of them
static const int object_reach = kxWorldLimits::max_part / 2;

// Matches exact opaque white only. Body saving leaves the colour child out for it, and
// read_color_child gives white back when that child is missing.
static bool is_white(const kxColor& c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

static kxColor read_color_child(const kxXmlNode& node) {
    kxXmlNode c = node.get_child("color");
    return c.is_valid() ? c.get_color() : white;
}

// "yes", "true", "show": 1; "no", "false", "hide": 0; anything else keeps -1.
static int read_show_hide(const kxXmlNode& node, const char* name) {
    // An absent attribute also gives -1, the same as an unknown word such as absorb.
    if (!node.has_attribute(name)) return -1;
    const char* t = node.get_string(name);
    if (!strcmp(t, "yes") || !strcmp(t, "true") || !strcmp(t, "show")) return 1;
    if (!strcmp(t, "no") || !strcmp(t, "false") || !strcmp(t, "hide")) return 0;
    return -1;
}

// ---- overlay ----

void kxStaticObjectOverlayData::load_xml(const kxXmlNode& node) {
    sprite = node.get_string("sprite");
    animation = node.get_bool("animation");
    emissive = node.get_bool("emissive");
    reflective = node.get_bool("reflective");
    color = read_color_child(node);
}

void kxStaticObjectOverlayData::save_xml(const kxXmlNode& node) const {
    node.set_string("sprite", sprite.c_str());
    node.set_string("animation", animation ? "true" : "false");
    // The emissive and reflective flags are written only when set, while the colour child is
    // always added.
    if (emissive) node.set_string("emissive", "true");
    if (reflective) node.set_string("reflective", "true");
    node.add_child("color").set_color(color);
}

void kxStaticObjectOverlayData::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    // Sprite, then the three flags and colour: this is the binary layout, read and written by the
    // same call.
    file.serialize_fields(animation, emissive, reflective, color);
}

// ---- projection ----

void kxStaticObjectProjectionData::load_xml(const kxXmlNode& node) {
    // Both shadow and shadow_projection elements give a shadow projection, and save_xml writes
    // both back as shadow_projection.
    light = strcmp(node.get_name(), "light_projection") == 0;
    sprite = node.get_string("sprite");
    color = read_color_child(node);
}

void kxStaticObjectProjectionData::save_xml(const kxXmlNode& parent) const {
    kxXmlNode n = parent.add_child(light ? "light_projection" : "shadow_projection");
    n.set_string("sprite", sprite.c_str());
    // Only light projections write their colour, so a shadow projection reads back white.
    if (light) n.add_child("color").set_color(color);
}

void kxStaticObjectProjectionData::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    file.serialize_fields(color, light);
}

// ---- body ----

void kxStaticObjectBodyData::load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools) {
    sprite = node.get_string("sprite");
    const char* t = node.get_string("type");
    // The type picks both the shape and the default collision. Cube is not solid, cylinder is, and
    // any other text, including none, reads an isometric cube that is solid. A collision attribute
    // further down overrides this default.
    if (!strcmp(t, "cube")) {
        bounds = node.get_cube();
        type = TYPE_CUBE;
        collision = false;
    } else if (!strcmp(t, "cylinder")) {
        bounds = node.get_cube();
        type = TYPE_CYLINDER;
        collision = true;
    } else {
        // The iso cube is stored as its bounding cube, and save_xml turns it back with
        // get_iso_cube.
        bounds = node.get_iso_cube().get_bounds();
        type = TYPE_ISOMETRIC;
        collision = true;
    }
    tile = node.has_attribute("tile") && node.get_bool("tile");
    shadow = read_show_hide(node, "shadow");
    light = read_show_hide(node, "light");
    step = node.get_bool("step");
    big = node.get_bool("big");
    transparent = node.get_bool("transparent");
    halo = node.get_bool("halo");
    particle = node.get_int("particle");
    if (node.has_attribute("collision")) {
        // 'y' or 't' only: "on" does not switch collision on here
        const char* c = node.get_string("collision");
        // An empty value gives the terminator and switches collision off.
        collision = c[0] == 'y' || c[0] == 't';
    }
    o_t = node.get_int("o_t");
    o_b = node.get_int("o_b");
    color = read_color_child(node);
    overlay_count = 0;
    // A full pool skips the overlay, and only the first overlay_capacity records taken are listed
    // on the body.
    for (kxXmlNode o = node.get_child("overlay"); o.is_valid(); o = o.get_next("overlay")) {
        kxStaticObjectOverlayData* record = pools.overlays.alloc();
        if (!record) continue;
        *record = kxStaticObjectOverlayData();
        record->load_xml(o);
        if (overlay_count < overlay_capacity) overlays[overlay_count++] = record;
    }
    emissive = node.get_bool("emissive");
    animation = node.get_bool("animation");
}

void kxStaticObjectBodyData::save_xml(const kxXmlNode& node) const {
    if (type == TYPE_ISOMETRIC) {
        node.set_string("type", "isometric");
        node.set_string("sprite", sprite.c_str());
        node.set_iso_cube(bounds.get_iso_cube());
    } else {
        node.set_string("type", type == TYPE_CUBE ? "cube" : "cylinder");
        node.set_string("sprite", sprite.c_str());
        node.set_cube(bounds);
    }
    if (tile) node.set_string("tile", "true");
    node.set_string("collision", collision ? "true" : "false");
    if (!collision && type == TYPE_CUBE) node.set_int("particle", particle);
    if (shadow == 1) node.set_string("shadow", "show");
    else if (shadow == 0) node.set_string("shadow", "hide");
    else if (type == TYPE_ISOMETRIC) node.set_string("shadow", "absorb");
    // light has no unset form here: any value but 1 is written as hide.
    node.set_string("light", light == 1 ? "show" : "hide");
    if (step) node.set_string("step", "true");
    if (big) node.set_string("big", "true");
    if (transparent) node.set_string("transparent", "true");
    if (halo) node.set_string("halo", "true");
    if (!is_white(color)) node.add_child("color").set_color(color);
    if (o_t != 0) node.set_int("o_t", o_t);
    if (o_b != 0) node.set_int("o_b", o_b);
    for (int i = 0; i < overlay_count; ++i) overlays[i]->save_xml(node.add_child("overlay"));
    if (emissive) node.set_string("emissive", "true");
    if (animation) node.set_string("animation", "true");
}

bool kxStaticObjectBodyData::serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools, const kxDataRange& body) {
    file.serialize_string(sprite);
    file.serialize_bool(tile);
    // Bounds are held within object_reach in both directions under the body's label.
    kx_serialize_checked_cube(file, bounds, object_reach, body);
    file.serialize_fields(collision, step, big, shadow, light, type, transparent, halo, color, particle, o_t, o_b,
                          emissive, animation);
    int count = overlay_count;
    file.serialize_int(count);
    // Writing ends here, and it succeeds when the file carries no error.
    if (file.is_writing()) {
        for (int i = 0; i < overlay_count; ++i) overlays[i]->serialize(file);
        return !file.has_error();
    }
    if (!file.is_reading()) return false;
    // an overlay takes at least 11 bytes (empty sprite, three flags, colour)
    if (count < 0 || static_cast<unsigned long long>(count) * 11u > file.get_bytes_left()) return false;
    overlay_count = 0;
    for (int i = 0; i < count && file.is_reading(); ++i) {
        kxStaticObjectOverlayData* record = pools.overlays.alloc();
        // With the pool full, the overlay is read into scratch and dropped, so the bytes after it
        // still line up.
        if (!record) record = &pools.overlay_scratch;
        *record = kxStaticObjectOverlayData();
        record->serialize(file);
        if (record != &pools.overlay_scratch && overlay_count < overlay_capacity) overlays[overlay_count++] = record;
    }
    // The result is false once the file has stopped reading, which also ends the loop above early.
    return file.is_reading();
}

bool kxStaticObjectBodyData::serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools) {
    return serialize(file, pools, kxDataRange("body"));
}

// ---- kind ----

void kxStaticObjectData::load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools) {
    id_name.load_xml(node);
    const kxDataRange object("object " + std::to_string(id_name.id));
    projection_count = 0;
    // Projections are taken from all shadow elements first, then shadow_projection, then
    // light_projection, up to projection_capacity.
    for (const char* name : {"shadow", "shadow_projection", "light_projection"})
        for (kxXmlNode p = node.get_child(name); p.is_valid(); p = p.get_next(name))
            if (projection_count < projection_capacity) projections[projection_count++].load_xml(p);
    kxXmlNode a = node.get_child("activation_bounds");
    if (!a.is_valid()) {
        activation = ACTIVATION_NONE;
    } else if (!strcmp(a.get_string("type"), "isometric")) {
        activation = ACTIVATION_ISOMETRIC;
        activation_bounds = a.get_iso_cube().get_bounds();
    } else {
        // "cylinder" and anything else read as a cube
        activation = ACTIVATION_CUBE;
        activation_bounds = a.get_cube();
    }
    // the corners are sums of an element's numbers: each cube is checked once it is made
    if (activation != ACTIVATION_NONE) object.part("activation").clamp_corners(activation_bounds, object_reach);
    body_count = 0;
    // Bodies past body_capacity are not loaded at all, so their overlays take no pool slots.
    for (kxXmlNode b = node.get_child("body"); b.is_valid() && body_count < body_capacity; b = b.get_next("body")) {
        // Each slot is reset before loading so nothing from the previous kind stays.
        bodies[body_count] = kxStaticObjectBodyData();
        bodies[body_count].load_xml(b, pools);
        object.part("body").clamp_corners(bodies[body_count++].bounds, object_reach);
    }
    area_count = 0;
    // Dark areas are loaded before light ones, and each area is range-checked right after loading.
    for (const char* name : {"dark_area", "light_area"})
        for (kxXmlNode p = node.get_child(name); p.is_valid(); p = p.get_next(name))
            if (area_count < area_capacity) {
                areas[area_count].load_xml(p);
                areas[area_count++].check_ranges(object);
            }
    animation_count = 0;
    for (kxXmlNode n = node.get_child("animation"); n.is_valid(); n = n.get_next("animation")) {
        // A full pool skips the animation, and only the first animation_capacity records are
        // listed.
        kxAnimationData* record = pools.animations.alloc();
        if (!record) continue;
        *record = kxAnimationData();
        record->load_xml(n);
        if (animation_count < animation_capacity) animations[animation_count++] = record;
    }
    light_count = 0;
    for (kxXmlNode n = node.get_child("light"); n.is_valid(); n = n.get_next("light")) {
        // Lights follow the same pool rule and are checked under the light label while loading.
        kxLightData* record = pools.lights.alloc();
        if (!record) continue;
        *record = kxLightData();
        record->load_xml(n, object.part("light"));
        if (light_count < light_capacity) lights[light_count++] = record;
    }
    kxXmlNode s = node.get_child("sound");
    // The sound is reset first so a kind without a sound element has no leftover name. save_xml
    // writes the sound only when it is named.
    sound = kxSoundEmitterData();
    if (s.is_valid()) sound.load_xml(s, object.part("sound"));
    else sound.clear();
    kxXmlNode e = node.get_child("particle_emitter");
    // Without a particle_emitter element the emitter is cleared, so is_set is false and save_xml
    // leaves it out.
    if (e.is_valid()) particle_emitter.load_xml(e);
    else particle_emitter.clear();
}

void kxStaticObjectData::save_xml(const kxXmlNode& node) const {
    id_name.save_xml(node);
    for (int i = 0; i < body_count; ++i) bodies[i].save_xml(node.add_child("body"));
    for (int i = 0; i < projection_count; ++i) projections[i].save_xml(node);
    // The element name comes from the area's light flag, matching the two names the loader reads.
    for (int i = 0; i < area_count; ++i) areas[i].save_xml(node.add_child(areas[i].light ? "light_area" : "dark_area"));
    // ACTIVATION_NONE writes no element, which load_xml reads back as ACTIVATION_NONE.
    if (activation == ACTIVATION_ISOMETRIC) {
        kxXmlNode a = node.add_child("activation_bounds");
        a.set_string("type", "isometric");
        a.set_iso_cube(activation_bounds.get_iso_cube());
    } else if (activation == ACTIVATION_CUBE) {
        kxXmlNode a = node.add_child("activation_bounds");
        a.set_string("type", "cube");
        a.set_cube(activation_bounds);
    }
    for (int i = 0; i < animation_count; ++i) animations[i]->save_xml(node.add_child("animation"));
    for (int i = 0; i < light_count; ++i) lights[i]->save_xml(node.add_child("light"));
    if (sound.has_name()) sound.save_xml(node.add_child("sound"));
    if (particle_emitter.is_set()) particle_emitter.save_xml(node.add_child("particle_emitter"));
}

// A list count that cannot be met by the bytes left (min_size bytes an element) is refused.
static bool count_fits(kxBinaryFile& file, int count, unsigned min_size) {
    // For example, count 2 at 68 bytes each needs 136 bytes left. A negative count is refused, and
    // widening before the product keeps a huge count from wrapping.
    return count >= 0 && static_cast<unsigned long long>(count) * min_size <= file.get_bytes_left();
}

// The binary layout is id, activation type and bounds, then counted lists of bodies, projections,
// areas, animations and lights, then sound and particle emitter. One call both reads and writes
// it, branching on the file's direction.
bool kxStaticObjectData::serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools) {
    id_name.serialize(file);
    const kxDataRange object("object " + std::to_string(id_name.id));
    file.serialize_int(activation);
    // bounds that activate nothing are kept as they are
    if (activation != ACTIVATION_NONE)
        kx_serialize_checked_cube(file, activation_bounds, object_reach, object.part("activation"));
    else
        file.serialize_fields(activation_bounds.top_left.x, activation_bounds.top_left.y, activation_bounds.top_left.z,
                              activation_bounds.bottom_right.x, activation_bounds.bottom_right.y,
                              activation_bounds.bottom_right.z);
    const bool reading = file.is_reading();
    // From here the direction is fixed. Reading refuses counts the remaining bytes cannot hold and
    // keeps surplus elements out of the arrays.
    if (!reading && !file.is_writing()) return false;

    const kxDataRange body_range = object.part("body");
    int count = body_count;
    file.serialize_int(count);
    if (reading) {
        if (!count_fits(file, count, 68)) return false;
        body_count = 0;
        kxStaticObjectBodyData scratch;
        for (int i = 0; i < count; ++i) {
            // Bodies beyond body_capacity are read into scratch to keep the stream aligned. A body
            // that fails ends the whole kind with false.
            kxStaticObjectBodyData& b = body_count < body_capacity ? bodies[body_count] : scratch;
            b = kxStaticObjectBodyData();
            if (!b.serialize(file, pools, body_range)) return false;
            if (&b != &scratch) ++body_count;
        }
    } else {
        for (int i = 0; i < body_count; ++i) bodies[i].serialize(file, pools, body_range);
    }

    count = projection_count;
    file.serialize_int(count);
    if (reading) {
        if (!count_fits(file, count, 9)) return false;
        projection_count = 0;
        kxStaticObjectProjectionData scratch;
        for (int i = 0; i < count; ++i) {
            // Projections past capacity go to scratch, and projection_count counts only the kept
            // ones.
            kxStaticObjectProjectionData& p = projection_count < projection_capacity ? projections[projection_count++] : scratch;
            p.serialize(file);
        }
    } else {
        for (int i = 0; i < projection_count; ++i) projections[i].serialize(file);
    }

    count = area_count;
    file.serialize_int(count);
    if (reading) {
        if (!count_fits(file, count, 41)) return false;
        area_count = 0;
        kxLightAreaData scratch;
        for (int i = 0; i < count; ++i) {
            kxLightAreaData& a = area_count < area_capacity ? areas[area_count++] : scratch;
            a.serialize(file);
            // once whole (its name takes a flag stored after the shape); an area the file stops
            // inside fails its kind, which the area's list then does not keep
            if (&a != &scratch && file.is_reading()) a.check_ranges(object);
        }
    } else {
        for (int i = 0; i < area_count; ++i) areas[i].serialize(file);
    }

    count = animation_count;
    file.serialize_int(count);
    if (reading) {
        if (!count_fits(file, count, 4)) return false;
        animation_count = 0;
        kxAnimationData scratch;
        // The loop stops as soon as the file stops reading. The result then comes from is_reading
        // at the end.
        for (int i = 0; i < count && file.is_reading(); ++i) {
            kxAnimationData* record = pools.animations.alloc();
            // With the pool full, the animation is read into scratch and dropped.
            if (!record) record = &scratch;
            *record = kxAnimationData();
            record->serialize(file);
            if (record != &scratch && animation_count < animation_capacity) animations[animation_count++] = record;
        }
    } else {
        for (int i = 0; i < animation_count; ++i) animations[i]->serialize(file);
    }

    const kxDataRange light_range = object.part("light");
    count = light_count;
    file.serialize_int(count);
    if (reading) {
        if (!count_fits(file, count, 57)) return false;
        light_count = 0;
        kxLightData scratch;
        for (int i = 0; i < count && file.is_reading(); ++i) {
            kxLightData* record = pools.lights.alloc();
            if (!record) record = &scratch;
            // Each light's ranges are checked under the light label as it is read.
            record->serialize(file, light_range);
            if (record != &scratch && light_count < light_capacity) lights[light_count++] = record;
        }
    } else {
        for (int i = 0; i < light_count; ++i) lights[i]->serialize(file, light_range);
    }

    sound.serialize(file, object.part("sound"));
    // The emitter returns false for a file cut short or a type count the remaining bytes cannot
    // fit, and that fails the whole kind.
    if (!particle_emitter.serialize(file)) return false;
    // Writing succeeds when the file has no error, and reading succeeds while the file is still
    // reading.
    if (!reading) return !file.has_error();
    return file.is_reading();
}

// Linear search: the first animation with that header id wins, and the result is null when none
// matches.
const kxAnimationData* kxStaticObjectData::find_animation(int id) const {
    for (int i = 0; i < animation_count; ++i)
        if (animations[i]->header.id == id) return animations[i];
    return nullptr;
}

static int sprite_whole_height(kxSpriteDataContainer& sprites, const kxString& name) {
    const kxSpriteData* s = sprites.get_sprite_data(name.get_chars());
    // An unknown sprite counts as height 0.
    return s ? s->fixed_orig_size.y.get_int() : 0;
}

// Uses the first colliding body only: its bottom-centre anchor (4, 2) lifted by its sprite's full
// height. For example, anchor (16, 40) with a 32-high sprite gives (16, 8). No colliding body
// gives (0, 0).
kxPair kxStaticObjectData::get_placement_offset(kxSpriteDataContainer& sprites) const {
    for (int i = 0; i < body_count; ++i) {
        const kxStaticObjectBodyData& b = bodies[i];
        if (!b.collision) continue;
        const kxFixedVector3 a = b.bounds.get_anchor_point(4, 2);
        return kxPair(a.x.get_int(), a.y.get_int() - sprite_whole_height(sprites, b.sprite));
    }
    return kxPair(0, 0);
}

kxPair kxStaticObjectData::get_placement_offset_iso(kxSpriteDataContainer& sprites) const {
    for (int i = 0; i < body_count; ++i) {
        const kxStaticObjectBodyData& b = bodies[i];
        if (!b.collision) continue;
        // Isometric bodies take the iso cube's anchor (0, 2) and others the cube's (1, 2). The
        // point is then projected to view coordinates before the sprite height is taken off.
        const kxFixedVector3 a = b.type == kxStaticObjectBodyData::TYPE_ISOMETRIC
                                     ? b.bounds.get_iso_cube().get_anchor_point(0, 2)
                                     : b.bounds.get_anchor_point(1, 2);
        const kxFixedVector2 v = a.get_view_xy();
        return kxPair(v.x.get_int(), v.y.get_int() - sprite_whole_height(sprites, b.sprite));
    }
    return kxPair(0, 0);
}

kxFixed kxStaticObjectData::get_position_lift(kxSpriteDataContainer& sprites, bool quiet) const {
    // A kind with no bodies uses its first projection's sprite, and otherwise the first body that
    // is not a halo. All halos, or nothing at all, give zero lift.
    const kxString* name = body_count == 0 && projection_count > 0 ? &projections[0].sprite : nullptr;
    for (int i = 0; i < body_count && !name; ++i)
        if (!bodies[i].halo) name = &bodies[i].sprite;
    if (!name) return kxFixed::zero;
    // quiet picks find_sprite_data over get_sprite_data, and a missing sprite gives zero either
    // way.
    const kxSpriteData* s = quiet ? sprites.find_sprite_data(name->get_chars()) : sprites.get_sprite_data(name->get_chars());
    return s ? s->fixed_orig_size.y : kxFixed::zero;
}

// Merges the xy boxes of all non-halo bodies. When there are none, out is left untouched and false
// is returned.
bool kxStaticObjectData::get_footprint(kxFixedBox& out) const {
    bool any = false;
    for (int i = 0; i < body_count; ++i) {
        if (bodies[i].halo) continue;
        const kxFixedBox b = bodies[i].bounds.get_box_xy();
        if (!any) out = b;
        else out.merge(b);
        any = true;
    }
    return any;
}
