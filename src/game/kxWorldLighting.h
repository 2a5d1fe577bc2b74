// The lighting of one room: this frame's ambient, sun and shadow colours, the keyed overrides
// scripts lay over them, a pool of lights and the areas objects register each frame.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxRect.h"
#include "game/kxLightingData.h"
#include "game/kxWorldLight.h"

class kxWorldLightArea;
class kxSimpleBatcher;

class kxWorldDatabase;

struct kxLightingOverride {
    const kxRoomLight* light = nullptr;
    int key = 0;
};

class kxWorldLighting {
public:
    static const int MAX_OVERRIDES = 8;
    static const int MAX_LIGHTS = 256;
    static const int MAX_DARK_AREAS = 256;
    static const int MAX_LIGHT_AREAS = 64;
    enum { MODE_BOX = 0, MODE_ISO = 1, MODE_CYLINDER = 2 };

    kxWorldLighting();
    kxWorldLighting(const kxWorldLighting&) = delete;
    kxWorldLighting& operator=(const kxWorldLighting&) = delete;

    void reset();
    void set_day_colors(const kxLightingEntry& entry);
    // The pack's entry for the time, its first entry when none matches; an empty pack leaves
    // the colours as they are.
    void set_day_colors_from(const kxLightingPack& pack, int time);
    void recompute();
    void set_override(int key, const kxRoomLight* light);
    void remove_override(int key);
    void set_lighting(int key, const kxRoomLight* light, bool set) {
        if (set) set_override(key, light);
        else remove_override(key);
    }
    int get_override(int key) const;
    // What the script words act on: set_lighting (room light id -1 removes the key's override,
    // any other id sets it to that room light of the database, the first for an unknown id)
    // and get_lighting (the id, -1 when the key has none).
    void set_script_lighting(int key, int room_light_id, const kxWorldDatabase& database);
    int get_script_lighting(int key) const { return get_override(key); }
    int get_override_count() const { return override_count; }
    const kxLightingOverride& get_override_at(int i) const { return overrides[i]; }

    void add_ambient_color(const kxColor& c);
    kxColor get_light_color() const;
    kxColor get_shadow_color() const { return current.shadow; }
    const kxLightingEntry& get_current() const { return current; }
    const kxLightingEntry& get_base() const { return base; }

    kxColor get_color_at_box(const kxFixedCube& cube, const void* asking) const {
        return get_color_at(cube, MODE_BOX, asking);
    }
    kxColor get_color_at_iso(const kxFixedCube& cube, const void* asking) const {
        return get_color_at(cube, MODE_ISO, asking);
    }
    kxColor get_color_at_cylinder(const kxFixedCube& cube, const void* asking) const {
        return get_color_at(cube, MODE_CYLINDER, asking);
    }
    kxColor get_color_at(const kxFixedCube& receiver, int mode, const void* asking) const;

    kxWorldLight* new_light() { return lights.alloc(); }
    void free_light(kxWorldLight* light) { lights.remove(light); }
    int get_light_count() const { return lights.get_count(); }

    // Ambient, then sun, then every pooled light, newest first.
    template <class Renderer>
    void add_to_renderer(Renderer& renderer) {
        renderer.set_light_colors(current.ambient, current.sun);
        for (kxWorldLight& light : lights) renderer.add_light(&light);
    }

    void add_dark_area(kxWorldLightArea* area) {
        if (dark_count < MAX_DARK_AREAS) dark_areas[dark_count++] = area;
    }
    void add_light_area(kxWorldLightArea* area) {
        if (light_area_count < MAX_LIGHT_AREAS) light_areas[light_area_count++] = area;
    }
    void clear_areas() { dark_count = light_area_count = 0; }
    int get_dark_area_count() const { return dark_count; }
    int get_light_area_count() const { return light_area_count; }
    void draw_debug_areas(const kxRect& view, kxSimpleBatcher& lines) const;

private:
    float get_fraction(const kxWorldLightArea& area, const kxFixedCube& receiver, int mode) const;

    kxLightingEntry current;
    kxLightingEntry base;
    kxLightingOverride overrides[MAX_OVERRIDES];
    int override_count = 0;
    kxDataListFixed<kxWorldLight, MAX_LIGHTS> lights;
    kxWorldLightArea* dark_areas[MAX_DARK_AREAS];
    int dark_count = 0;
    kxWorldLightArea* light_areas[MAX_LIGHT_AREAS];
    int light_area_count = 0;
};
