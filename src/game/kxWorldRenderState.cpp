/*
 * Keeps the draw context of one pass. It holds a frame list of up to 16 lights, each with the
 * reach captured when it was added, and a selection of those lights that reach one object. It
 * writes each polygon with its light polygons at depth1 and the polygon itself at depth0.
 * select_lights must run for an object before its quads are written, because add_lit_quad reads
 * only the selection. add_lit_quads hands the same work to the lit-quad cache when one is set.
 */
#include "game/kxWorldRenderState.h"

#include <algorithm>

#include "game/kxWorldLight.h"
#include "game/kxWorldLightArea.h"
#include "game/kxWorldLitQuadCache.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "render/kxShortSprite.h"
#include "render/kxSubSprite.h"
#include "world/kxTileGeometry.h"

// Resets every pointer and count for the next pass; camera, depths and colours keep their values
// until they are set again.
void kxWorldRenderState::clear() {
    pack = nullptr;
    debug_lines = nullptr;
    water_pack = nullptr;
    face_normals = nullptr;
    water_world_batcher = nullptr;
    frame_light_count = 0;
    selected_count = 0;
    lit_cache = nullptr;
    noting_spots = false;
    noted_spot_count = 0;
}

// Lights past the sixteenth are dropped without notice. The reach is copied next to the pointer,
// so selection and lighting read the copy taken here.
void kxWorldRenderState::add_frame_light(const kxWorldLight* light) {
    if (frame_light_count >= MAX_LIGHTS) return;
    frame_reach[frame_light_count] = light->get_reach();
    frame_lights[frame_light_count++] = light;
}

// selected_reach points into frame_reach, so a selection holds only as long as those frame entries
// are not overwritten.
void kxWorldRenderState::select_lights(const kxFixedCube& cube) {
    selected_count = 0;
    for (int i = 0; i < frame_light_count && selected_count < MAX_LIGHTS; ++i) {
        if (!frame_reach[i].bounds.collides(cube)) continue;
        selected_reach[selected_count] = &frame_reach[i];
        selected[selected_count++] = frame_lights[i];
    }
}

void kxWorldRenderState::add_lit_quad(const kxSubSprite& polygon) {
    if (!pack) return;
    kxWorldLightTarget target;
    // Light polygons are made only when some light is selected, the pack has overlay batchers and
    // the polygon can be set as a light target; otherwise only the polygon itself is written.
    if (selected_count > 0 && pack->has_overlays() && target.set(polygon)) {
        kxShortSprite light_polygon;
        for (int i = 0; i < selected_count; ++i) {
            const kxWorldLight::Reach& light = *selected_reach[i];
            if (!kxWorldLight::get_light_at(light, target, light_polygon)) continue;
            // sun, ambient and light together stay within 255
            kxColor& c = light_polygon.color;
            // For example, with sum.r at 200 a light's red of 90 is cut to 55.
            c.r = std::min<int>(c.r, 255 - sum.r);
            c.g = std::min<int>(c.g, 255 - sum.g);
            c.b = std::min<int>(c.b, 255 - sum.b);
            // Point lights are never noted.
            if (noting_spots && !light.point) note_spot(light.light);
            pack->add_light(*light.light, light_polygon, depth1);
        }
    }
    pack->add_world_polygon(polygon, depth0);
}

void kxWorldRenderState::add_lit_quads(const kxSubSprite* polygons, int count, const void* owner) {
    // Without a cache, each polygon is lit and written on the spot.
    if (!lit_cache) {
        for (int i = 0; i < count; ++i) add_lit_quad(polygons[i]);
        return;
    }
    // With a cache, the run is built quad by quad and then drawn with owner naming the run.
    lit_cache->begin_run();
    for (int i = 0; i < count; ++i) lit_cache->add_quad(*this, polygons[i]);
    lit_cache->draw_run(*this, owner);
}

kxColor kxWorldRenderState::light_color_at(const kxFixedVector3& p) const {
    kxColor c(0, 0, 0, 255);
    const kxVector3 point = p.get_vector3();
    // Uses every frame light rather than the selection; a point lying on a light's bounds edge
    // gets nothing from that light.
    for (int i = 0; i < frame_light_count; ++i) {
        const kxWorldLight& light = *frame_lights[i];
        if (light.get_bounds().contains_strict(p)) c = kx_add_color_saturated(c, light.get_color_at_point(point));
    }
    return c;
}

// Without tile geometry, the tile size falls back to 48.
float kxWorldRenderState::get_tile_size() const { return face_normals ? face_normals->get_scale() : 48.0f; }
