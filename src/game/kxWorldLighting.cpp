/*
 * Keeps a room's day colours in base and derives current from them by adding each keyed override's
 * room light. current is recomputed whenever the day colours or an override change. For each
 * receiver, get_color_at starts from full sun and takes away the fractions of the dark areas it
 * collides with. It then scales the sun by what is left, adds the ambient, and adds each colliding
 * light area's colour scaled by its fraction. Areas are held only as pointers, so they must stay
 * alive until clear_areas or reset drops them.
 */
#include "game/kxWorldLighting.h"

#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoCube.h"
#include "game/kxWorldLightArea.h"
#include "world/kxWorldDatabase.h"

kxWorldLighting::kxWorldLighting() {
    base.ambient = kxColor(30, 30, 100, 255);
    base.sun = kxColor(20, 20, 50, 255);
    base.shadow = kxColor(255, 255, 255, 40);
    current = base;
}

// base is kept, so the day colours set last survive a reset.
void kxWorldLighting::reset() {
    clear_areas();
    lights.clear();
    override_count = 0;
    current = base;
}

// The overrides are laid over the new colours at once.
void kxWorldLighting::set_day_colors(const kxLightingEntry& entry) {
    base = entry;
    recompute();
}

void kxWorldLighting::set_day_colors_from(const kxLightingPack& pack, int time) {
    const kxLightingEntry* entry = pack.get_entry(time);
    if (!entry && pack.entry_count > 0) entry = &pack.entries[0];
    if (entry) set_day_colors(*entry);
}

// Saturating sums give the same result in any order, so the order of the overrides does not
// matter; one with a null light adds nothing. Any colour add_ambient_color laid on current is
// dropped here.
void kxWorldLighting::recompute() {
    current = base;
    for (int i = 0; i < override_count; ++i) {
        const kxRoomLight* l = overrides[i].light;
        if (!l) continue;
        current.ambient = kx_add_color_saturated(current.ambient, l->entry.ambient);
        current.sun = kx_add_color_saturated(current.sun, l->entry.sun);
        current.shadow = kx_add_color_saturated(current.shadow, l->entry.shadow);
    }
}

// A known key takes the new light, even a null one; a new key is dropped without notice once
// MAX_OVERRIDES keys are held.
void kxWorldLighting::set_override(int key, const kxRoomLight* light) {
    for (int i = 0; i < override_count; ++i) {
        if (overrides[i].key == key) {
            overrides[i].light = light;
            recompute();
            return;
        }
    }
    if (override_count >= MAX_OVERRIDES) return;
    overrides[override_count].key = key;
    overrides[override_count].light = light;
    ++override_count;
    recompute();
}

// Later overrides shift down to keep their order; an unknown key changes nothing and skips
// recompute.
void kxWorldLighting::remove_override(int key) {
    for (int i = 0; i < override_count; ++i) {
        if (overrides[i].key != key) continue;
        for (int j = i + 1; j < override_count; ++j) overrides[j - 1] = overrides[j];
        --override_count;
        recompute();
        return;
    }
}

void kxWorldLighting::set_script_lighting(int key, int room_light_id, const kxWorldDatabase& database) {
    if (room_light_id == -1) {
        remove_override(key);
        return;
    }
    // a database without room lights has nothing to point at
    if (database.get_room_light_count() == 0) return;
    set_override(key, &database.get_room_light(room_light_id));
}

// -1 both for an unknown key and for a key held with a null light.
int kxWorldLighting::get_override(int key) const {
    for (int i = 0; i < override_count; ++i)
        if (overrides[i].key == key) return overrides[i].light ? overrides[i].light->id : -1;
    return -1;
}

// Adds to current only, so it lasts until the next recompute.
void kxWorldLighting::add_ambient_color(const kxColor& c) { current.ambient = kx_add_color_saturated(current.ambient, c); }

kxColor kxWorldLighting::get_light_color() const { return kx_add_color_saturated(current.sun, current.ambient); }

// Any mode other than iso or cylinder, MODE_BOX included, measures as a box.
float kxWorldLighting::get_fraction(const kxWorldLightArea& area, const kxFixedCube& receiver, int mode) const {
    switch (mode) {
        case MODE_ISO: return area.get_fraction_of_iso_cube(kxFixedIsoCube(receiver));
        case MODE_CYLINDER: return area.get_fraction_of_cylinder(kxFixedCylinder(receiver));
        default: return area.get_fraction_of_cube(receiver);
    }
}

kxColor kxWorldLighting::get_color_at(const kxFixedCube& receiver, int mode, const void* asking) const {
    float strength = 1.0f;
    for (int i = 0; i < dark_count; ++i) {
        const kxWorldLightArea& a = *dark_areas[i];
        // collides is tested first to spare the fraction; a null asking passes over no area by
        // owner.
        if (!a.collides(receiver) || (asking && a.owner == asking)) continue;
        strength -= get_fraction(a, receiver, mode);
    }
    if (strength < 0.0f) strength = 0.0f;
    // With dark fractions 0.5 and 0.3, 0.2 is left, and iso mode keeps it at 0.2; with one
    // fraction of 0.5, the 0.5 left is lifted to full sun in iso mode.
    if (mode == MODE_ISO && strength > 0.25f) strength = 1.0f;
    const kxColor& sun = current.sun;
    const float s = strength;
    auto scale = [s](uint8_t v) {
        const float x = v * s;
        return static_cast<uint8_t>(x >= 255.0f ? 255.0f : x);
    };
    // Sun RGB is scaled by strength with its alpha kept, then added to the ambient with
    // saturation.
    kxColor color = kx_add_color_saturated(current.ambient, kxColor(scale(sun.r), scale(sun.g), scale(sun.b), sun.a));
    for (int i = 0; i < light_area_count; ++i) {
        const kxWorldLightArea& a = *light_areas[i];
        if (!a.collides(receiver) || (asking && a.owner == asking)) continue;
        const float t = get_fraction(a, receiver, mode);
        const kxColor c = a.get_color();
        auto part = [t](uint8_t v) {
            const float x = v * t;
            return static_cast<uint8_t>(x <= 0.0f ? 0.0f : (x >= 255.0f ? 255.0f : x));
        };
        // A fraction of 0.5 on a channel of 200 adds 100; the area's alpha is added unscaled,
        // saturating.
        color = kx_add_color_saturated(color, kxColor(part(c.r), part(c.g), part(c.b), c.a));
    }
    return color;
}

// Dark areas are drawn before light ones.
void kxWorldLighting::draw_debug_areas(const kxRect& view, kxSimpleBatcher& lines) const {
    for (int i = 0; i < dark_count; ++i) dark_areas[i]->draw_debug(view, lines);
    for (int i = 0; i < light_area_count; ++i) light_areas[i]->draw_debug(view, lines);
}
