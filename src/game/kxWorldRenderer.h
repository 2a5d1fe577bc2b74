// Turns one frame's render objects into queued vertices: three groups order them back to
// front, every object gets its depths and the pack of its texture, and writes its own
// polygons. Opaque objects go front to back so that depth testing rejects hidden pixels early;
// see-through ones back to front. One large fixed object: nothing is allocated per frame.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxRect.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderGroup.h"
#include "game/kxWorldRenderObjectIso.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldRenderTileSlice.h"
#include "game/kxWorldKeptFrame.h"
#include "game/kxWorldLitQuadCache.h"
#include "game/kxWorldWaterRenderPack.h"
#include "render/kxSimpleBatcher.h"
#include "world/kxTileGeometry.h"

class kxTexture;
class kxWorldLight;
class kxWorldWater;

class kxWorldRenderer {
public:
    enum {
        MAX_LIGHTS = 16,
        MAX_REFLECTIONS = 16,
        MAX_OPAQUE_PACKS = 4,
        MAX_TRANSPARENT_PACKS = 8,
        MAX_ORDER = 512,
        MAX_SET_ASIDE = 128,
        // depth numbers left between the water group and the main group
        WATER_GAP = 96,
        MAX_WATER_SURFACES = 64,
        MAX_WATERS = 16,
        MAX_SPARKLES = 256,
        // render objects handed out per frame to the room's tile slices and particles
        MAX_FRAME_SLICES = 256,
        MAX_FRAME_SMALL = 256,
        // the lit quad cache's store a frame, taken from the system as it fills
        LIT_CACHE_BYTES = 4 << 20
    };

    kxWorldRenderer();
    kxWorldRenderer(const kxWorldRenderer&) = delete;
    kxWorldRenderer& operator=(const kxWorldRenderer&) = delete;

    // Once, after the resources are loaded: binds the packs' batchers and numbers the layers.
    void init(kxTexture* water_texture, const kxVector2& view_size);
    void begin_frame(const kxFixedBox& camera_rect, kxFixed margin, const kxRect& viewport);
    void set_light_colors(const kxColor& sun, const kxColor& ambient);
    // Spot lights are limited against the frame's sum first; the 17th light is dropped.
    void add_light(kxWorldLight* light);
    void add_object(kxWorldRenderObject* object, int layer);
    // A tile slice reaching under a water surface of its column is drawn in the under-water
    // group, and in the main group too when part of it stands above the surface.
    void add_tile_slice(kxWorldRenderObject* slice);
    // The frame's water slices (64 offered to tile slices and objects; every one drawn in the
    // water group), and their waters (16).
    void add_water_surface(kxWorldWaterSlice* surface);
    // Ripples and sparkles: the water group, layer 1.
    void add_water_object(kxWorldRenderObject* object);
    kxWorldWaterRenderPack& get_water_pack() { return water_pack; }
    int get_water_count() const { return water_count; }
    int get_water_surface_count() const { return water_surface_count; }
    // Null once the 16 slots of the frame are handed out.
    kxWorldReflection* new_reflection();
    // Fresh render objects that live until the next begin_frame; null once the frame's slots
    // are handed out (what asked draws less, nothing is printed).
    kxWorldRenderTileSlice* new_tile_slice();
    kxWorldRenderObjectSmall* new_small_object();
    bool is_in_view(const kxWorldRenderObject& object) const { return object.overlaps_rect(view_rect); }
    bool is_rect_in_view(const kxFixedBox& box) const { return box.collides(view_rect); }
    kxFixedBox get_camera_rect() const { return camera_rect; }
    kxFixedBox get_view_rect() const { return view_rect; }
    kxFixedBox get_outer_rect() const { return outer_rect; }
    void draw();
    // The next frame with an opaque pack also draws the batchers of the water pack and of that
    // pack's overlays that it left empty, each with one primitive of no area: the GL driver sets
    // a program up for its state on first use, and a room with water should not pay for that in
    // the frame that loads it.
    void request_warm_up() { warm_up_pending = true; }
    // The frame just drawn is kept whole; while nothing in the room or the view changes the
    // caller replays it (the same vertices to the same batchers) instead of drawing the room.
    // False when the frame is not kept or nothing is kept to replay.
    bool keep_frame() { return kept_frame.keep(); }
    void forget_frame() { kept_frame.forget(); }
    bool replay_frame() { return kept_frame.replay(); }
    const kxWorldKeptFrame& get_kept_frame() const { return kept_frame; }

    // The runner's scale, kept as the rounding divisor of positions.
    void set_scale(float s) { scale = s; }
    float get_scale() const { return scale; }
    // Sprite positions snap to 1/n of a world unit: n is the whole scale, at least 1.
    int get_rounding_divisor() const { return scale < 1.0f ? 1 : static_cast<int>(scale); }

    // ---- inspection ----
    int get_first_transparent_layer() const { return first_transparent_layer; }
    int get_light_count() const { return light_count; }
    int get_reflection_count() const { return reflection_count; }
    const kxWorldLight* get_light(int i) const { return lights[i]; }
    kxColor get_sum_color() const { return sum; }
    int get_opaque_packs_in_use() const { return opaque_count; }
    int get_transparent_packs_in_use() const { return transparent_count; }
    kxWorldRenderBatcherPackOpaque& get_opaque_pack(int i) { return opaque[i]; }
    kxWorldRenderBatcherPackTransparent& get_transparent_pack(int i) { return transparent[i]; }
    kxWorldRenderGroup& get_main_group() { return main_group; }
    kxWorldRenderGroup& get_under_water_group() { return under_water_group; }
    kxSimpleBatcher& get_debug_lines() { return debug_lines; }
    const kxTileGeometry& get_face_normals() const { return face_normals; }
    kxTexture* get_water_texture() const { return water_texture; }
    int get_links_in_use_peak() const { return link_peak; }
    const kxWorldLitQuadCache& get_lit_quad_cache() const { return lit_quad_cache; }

    // The pack of an opaque texture (4 per frame) or null.
    kxWorldRenderBatcherPack* get_opaque_pack_for(kxTexture* texture);
    // Only the latest transparent pack is reused; a ninth prints a line and gives null.
    kxWorldRenderBatcherPack* get_transparent_pack_for(kxTexture* texture, bool screen_blend);

private:
    void draw_group(kxWorldRenderGroup& group, int total, int start);
    // The water group between the under-water and the main group; sparkles drawn twice.
    void draw_water_group(int total, int start);
    void prepare_state(kxWorldRenderState& state);
    void set_depths(kxWorldRenderState& state, int total, int start, int index) const;
    void flush_packs();
    void warm_up();

    kxFixedBox camera_rect;
    kxRect viewport;
    kxFixedBox view_rect;
    kxFixedBox outer_rect;
    kxTileGeometry face_normals;
    kxWorldReflection reflections[MAX_REFLECTIONS];
    int reflection_count = 0;
    kxWorldRenderTileSlice frame_slices[MAX_FRAME_SLICES];
    int frame_slice_count = 0;
    kxWorldRenderObjectSmall frame_small[MAX_FRAME_SMALL];
    int frame_small_count = 0;
    kxWorldRenderGroup under_water_group;
    kxWorldRenderGroup main_group;
    kxSimpleBatcher debug_lines;
    kxWorldRenderObject* order[MAX_ORDER] = {};
    int order_count = 0;
    kxWorldRenderLinkPool link_pool;
    int link_peak = 0;
    int next_transparent_layer = 0;
    int first_transparent_layer = 0;
    kxWorldRenderBatcherPackOpaque opaque[MAX_OPAQUE_PACKS];
    int opaque_count = 0;
    kxWorldRenderBatcherPackTransparent transparent[MAX_TRANSPARENT_PACKS];
    int transparent_count = 0;
    kxColor sun = kxColor(0, 0, 0, 0);
    kxColor ambient = kxColor(0, 0, 0, 0);
    kxColor sum = kxColor(0, 0, 0, 0);
    kxWorldLight* lights[MAX_LIGHTS] = {};
    int light_count = 0;
    kxWorldRenderState state;
    kxWorldLitQuadCache lit_quad_cache;
    kxWorldKeptFrame kept_frame;
    kxTexture* water_texture = nullptr;
    kxWorldWaterSlice* water_surfaces[MAX_WATER_SURFACES] = {};
    int water_surface_count = 0;
    kxWorldWater* waters[MAX_WATERS] = {};
    int water_count = 0;
    kxWorldWaterRenderPack water_pack;
    kxVector2 view_size;
    float scale = 1.0f;
    bool warm_up_pending = false;
};
