// The draw context of one group pass: the pack an object writes into, its three depths, the
// frame's lights and colours. It picks the lights that reach an object and writes a polygon
// together with its light polygons.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "game/kxWorldLight.h"

class kxDoubleBatcher;
class kxSimpleBatcher;
class kxSubSprite;
class kxTileGeometry;
class kxWorldRenderBatcherPack;
class kxWorldLitQuadCache;
class kxWorldWaterRenderPack;

class kxWorldRenderState {
public:
    enum { MAX_LIGHTS = 16 };

    void clear();
    // Frame lights whose bounds overlap the cube with positive volume, in frame order, 16 at most.
    void select_lights(const kxFixedCube& cube);
    void clear_selected_lights() { selected_count = 0; }
    // Takes the light's terms as they are now: lights do not change during a draw pass.
    void add_frame_light(const kxWorldLight* light);
    // Light polygons of the selected lights (limited to 255 minus the sum colour) at depth 1,
    // then the polygon at depth 0.
    void add_lit_quad(const kxSubSprite& polygon);
    // add_lit_quad of each; with the renderer's cache, a run its owner drew alike in the last
    // frame is copied.
    void add_lit_quads(const kxSubSprite* polygons, int count, const void* owner);
    // Opaque black plus every frame light whose bounds strictly hold the point, saturating.
    kxColor light_color_at(const kxFixedVector3& p) const;
    float get_overlay_depth_front(int i) const { return depth0 - (i + 1) * (depth0 - depth1) / 5.0f; }
    void set_depths(float d0, float d1, float d2) {
        depth0 = d0;
        depth1 = d1;
        depth2 = d2;
    }
    int get_selected_count() const { return selected_count; }
    const kxWorldLight* get_selected(int i) const { return selected[i]; }
    float get_tile_size() const;
    // Spot lights noted in the order they first light a quad (while noting_spots is on).
    void note_spot(const kxWorldLight* light) {
        for (int i = 0; i < noted_spot_count; ++i)
            if (noted_spots[i] == light) return;
        if (noted_spot_count < MAX_LIGHTS) noted_spots[noted_spot_count++] = light;
    }

    kxFixedBox camera;
    kxWorldRenderBatcherPack* pack = nullptr;
    kxSimpleBatcher* debug_lines = nullptr;
    float depth0 = 0.0f;
    float depth1 = 0.0f;
    float depth2 = 0.0f;
    kxWorldWaterRenderPack* water_pack = nullptr;
    const kxTileGeometry* face_normals = nullptr;
    kxDoubleBatcher* water_world_batcher = nullptr;
    const kxWorldLight* frame_lights[MAX_LIGHTS] = {};
    kxWorldLight::Reach frame_reach[MAX_LIGHTS];
    int frame_light_count = 0;
    const kxWorldLight* selected[MAX_LIGHTS] = {};
    const kxWorldLight::Reach* selected_reach[MAX_LIGHTS] = {};
    int selected_count = 0;
    kxColor sun = kxColor(0, 0, 0, 0);
    kxColor ambient = kxColor(0, 0, 0, 0);
    kxColor sum = kxColor(0, 0, 0, 0);
    // The renderer's runs of lit quads kept from the last frame; null draws every run anew.
    kxWorldLitQuadCache* lit_cache = nullptr;
    bool noting_spots = false;
    const kxWorldLight* noted_spots[MAX_LIGHTS] = {};
    int noted_spot_count = 0;
};
