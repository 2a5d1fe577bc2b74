/*
 * Collects one frame's lights, water slices and render objects, and sorts each object into the
 * under-water, water or main group by how its bounds meet the water slices. At draw time it walks
 * each group in its built order, giving every object a depth slice and a batcher pack before the
 * object writes its own polygons. begin_frame must come first each frame, since it empties every
 * count, pool and group. set_light_colors belongs before add_light, and water surfaces before the
 * objects and tile slices tested against them. draw then flushes every pack into the kept frame.
 */
#include "game/kxWorldRenderer.h"

#include <cstdio>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldLightArea.h"
#include "game/kxWorldRenderTileSlice.h"
#include "world/kxTileSliceWater.h"
#include "world/kxWorldTileSlice.h"
#include "world/kxWorldWater.h"
#include "world/kxWorldWaterSlice.h"

// The face normal geometry is scaled once, for the renderer's lifetime.
kxWorldRenderer::kxWorldRenderer() { face_normals.set_scale(48.0f); }

void kxWorldRenderer::init(kxTexture* water, const kxVector2& size) {
    water_texture = water;
    view_size = size;
    // One running counter numbers the batchers: opaque packs first, then transparent packs, then
    // the water pack. first_transparent_layer records where the transparent numbers start, and
    // begin_frame rewinds next_transparent_layer to it.
    int counter = 0;
    for (kxWorldRenderBatcherPackOpaque& p : opaque) p.bind_batchers(counter);
    first_transparent_layer = next_transparent_layer = counter;
    for (kxWorldRenderBatcherPackTransparent& p : transparent) p.bind_batchers(counter);
    water_pack.init(counter, water);
    lit_quad_cache.init(LIT_CACHE_BYTES);
    // Without an engine or a line_batcher definition, the debug line batcher keeps no data.
    // Otherwise it gets a renamed copy on layer 200, and the engine's own definition stays as it
    // was.
    const kxBatcherData* lines = p_engine ? p_engine->get_resources().find_batcher_data("line_batcher") : nullptr;
    if (lines) {
        kxBatcherData copy = *lines;
        copy.name = "graphics_debug_line_batcher";
        copy.render_layer = 200;
        debug_lines.set_data(copy);
    }
}

void kxWorldRenderer::begin_frame(const kxFixedBox& camera, kxFixed margin, const kxRect& vp) {
    // Half the margin is taken from the raw fixed-point value with integer division, so a raw
    // margin of 7 gives 3.
    const kxFixed half = kxFixed::from_raw(margin.value / 2);
    camera_rect = camera;
    viewport = vp;
    // view_rect grows the camera by the half margin on every side. outer_rect grows it sideways by
    // the same amount, upward by the whole margin, and not at all downward: a camera from (0, 0)
    // to (320, 180) with a half of 16 gives (-16, -32) to (336, 180).
    view_rect = kxFixedBox(kxFixedVector2(camera.left() - half, camera.top() - half),
                           kxFixedVector2(camera.right() + half, camera.bottom() + half));
    outer_rect = kxFixedBox(kxFixedVector2(camera.left() - half, camera.top() - half - half),
                            kxFixedVector2(camera.right() + half, camera.bottom()));
    // Every frame pool and count starts over here, so slots handed out by new_reflection,
    // new_tile_slice and new_small_object last frame are reused from now on.
    reflection_count = 0;
    frame_slice_count = frame_small_count = 0;
    lit_quad_cache.begin_frame();
    kept_frame.begin();
    light_count = 0;
    opaque_count = 0;
    transparent_count = 0;
    link_pool.count = 0;
    order_count = 0;
    water_surface_count = 0;
    water_count = 0;
    water_pack.clear();
    under_water_group.clear();
    main_group.clear();
    next_transparent_layer = first_transparent_layer;
    // debug lines are clipped to the view as they are added, before draw
    debug_lines.set_view_and_viewport(camera_rect.get_rect(), viewport);
}

void kxWorldRenderer::set_light_colors(const kxColor& sun_color, const kxColor& ambient_color) {
    sun = sun_color;
    ambient = ambient_color;
    // The sum saturates per channel instead of wrapping, and the water pack gets the same sum.
    // add_light limits spot lights against it, so this call belongs before the frame's lights.
    sum = kx_add_color_saturated(sun, ambient);
    water_pack.set_sum_color(sum);
}

void kxWorldRenderer::add_light(kxWorldLight* light) {
    if (!light) return;
    if (light->is_spot()) light->limit_color(sum);
    // Past MAX_LIGHTS a light is dropped silently, after a spot light has already been limited.
    if (light_count < MAX_LIGHTS) lights[light_count++] = light;
}

void kxWorldRenderer::add_object(kxWorldRenderObject* object, int layer) {
    const kxFixedCube& cube = object->get_bounds();
    // Glow objects never enter this loop and go straight to the main group. Only the first slice
    // with a nonzero relation decides; later slices are not looked at.
    for (int i = 0; i < water_surface_count && !object->is_glow(); ++i) {
        kxWorldWaterSlice* w = water_surfaces[i];
        const int relation = w->get_relation(cube);
        if (relation == 0) continue;
        bool under = relation >= 2;
        if (relation == 1) {
            const kxFixed level = w->get_level();
            // An object that can reflect at this level is drawn twice, in the under-water group
            // and in the main group, both with this water.
            if (object->can_reflect(level)) {
                object->set_reflected(true, true);
                object->set_water(w);
                object->mirror();
                under_water_group.add_object(object, layer);
                main_group.add_object(object, layer);
                return;
            }
            // mostly below the surface: under water only
            under = cube.bottom_right.z - level > level - cube.top_left.z;
        }
        if (!under) continue;
        object->set_reflected(true, false);
        object->set_water(w);
        object->mirror();
        under_water_group.add_object(object, layer);
        return;
    }
    // Clearing the water here drops one set in an earlier frame. mirror is called on every path
    // before the object joins a group.
    object->set_water(nullptr);
    object->mirror();
    main_group.add_object(object, layer);
}

void kxWorldRenderer::add_tile_slice(kxWorldRenderObject* slice) {
    // Only real tile slices are tested against water. Anything else skips the loop with tiles null
    // and lands in the main group with layer 0.
    const kxWorldTileSlice* tiles =
        slice->is_tile_slice() ? static_cast<kxWorldRenderTileSlice*>(slice)->get_slice() : nullptr;
    for (int i = 0; tiles && i < water_surface_count; ++i) {
        kxWorldWaterSlice* w = water_surfaces[i];
        bool above = false;
        // The slice must share the water's column and reach into it. reaches_into_water also
        // reports, through above, whether part of the slice stands over the surface.
        if (w->get_column() != tiles->get_column() || !kxTileSliceWater::reaches_into_water(*tiles, *w, above)) continue;
        slice->set_reflected(true, above);
        slice->set_water(w);
        slice->set_rect(kxTileSliceWater::get_draw_rect(*tiles, *w));
        // Slices that touch water use layer -1 in both groups; slices without water use layer 0.
        under_water_group.add_object(slice, -1);
        if (above) main_group.add_object(slice, -1);
        return;
    }
    slice->set_water(nullptr);
    main_group.add_object(slice, 0);
}

void kxWorldRenderer::add_water_surface(kxWorldWaterSlice* surface) {
    if (!surface) return;
    // Past MAX_WATER_SURFACES a slice is still drawn in the water group, but it is no longer
    // offered to objects and tile slices.
    if (water_surface_count < MAX_WATER_SURFACES) water_surfaces[water_surface_count++] = surface;
    water_pack.get_group().add_object(surface, 0);
    kxWorldWater* water = surface->get_water();
    if (!water) return;
    // Several slices can share one water, so this scan keeps each water once and its lights are
    // set up once in draw_water_group.
    for (int i = 0; i < water_count; ++i)
        if (waters[i] == water) return;
    if (water_count < MAX_WATERS) waters[water_count++] = water;
}

void kxWorldRenderer::add_water_object(kxWorldRenderObject* object) {
    if (object) water_pack.get_group().add_object(object, 1);
}

namespace {

// The next slot of a frame pool, emptied back to a fresh object.
template <class T, int N>
T* take_fresh(T (&pool)[N], int& count) {
    // Returns null once all N slots of the frame are handed out. Assigning T() wipes what the slot
    // held last frame, so every caller starts from defaults.
    if (count >= N) return nullptr;
    T* o = &pool[count++];
    *o = T();
    return o;
}

}  // namespace

kxWorldRenderTileSlice* kxWorldRenderer::new_tile_slice() { return take_fresh(frame_slices, frame_slice_count); }
kxWorldRenderObjectSmall* kxWorldRenderer::new_small_object() { return take_fresh(frame_small, frame_small_count); }

kxWorldReflection* kxWorldRenderer::new_reflection() {
    if (reflection_count >= MAX_REFLECTIONS) return nullptr;
    kxWorldReflection* r = &reflections[reflection_count++];
    r->clear();
    return r;
}

kxWorldRenderBatcherPack* kxWorldRenderer::get_opaque_pack_for(kxTexture* texture) {
    // Packs are shared by texture across the whole frame through a linear search. A fifth texture
    // gets null, and draw_group then skips that object.
    for (int i = 0; i < opaque_count; ++i)
        if (opaque[i].get_texture() == texture) return &opaque[i];
    if (opaque_count >= MAX_OPAQUE_PACKS) return nullptr;
    kxWorldRenderBatcherPackOpaque& p = opaque[opaque_count++];
    p.begin(camera_rect.get_rect(), viewport, texture);
    return &p;
}

kxWorldRenderBatcherPack* kxWorldRenderer::get_transparent_pack_for(kxTexture* texture, bool screen_blend) {
    // Only the latest pack may be reused, because each new transparent pack takes the next layer
    // number. Putting this object into an older pack would place it under objects queued since.
    if (transparent_count > 0) {
        kxWorldRenderBatcherPackTransparent& last = transparent[transparent_count - 1];
        if (last.get_texture() == texture && last.is_screen_blend() == screen_blend) return &last;
    }
    if (transparent_count >= MAX_TRANSPARENT_PACKS) {
        std::printf("out of transparent packs\n");
        return nullptr;
    }
    kxWorldRenderBatcherPackTransparent& p = transparent[transparent_count++];
    p.begin(camera_rect.get_rect(), viewport, texture);
    p.set_layer(next_transparent_layer++, screen_blend);
    return &p;
}

void kxWorldRenderer::prepare_state(kxWorldRenderState& s) {
    s.clear();
    s.camera = camera_rect;
    s.debug_lines = &debug_lines;
    s.face_normals = &face_normals;
    s.water_pack = &water_pack;
    // The lit quad cache is handed over only when it is ready; otherwise objects get null.
    s.lit_cache = lit_quad_cache.is_ready() ? &lit_quad_cache : nullptr;
    for (int i = 0; i < light_count; ++i) s.add_frame_light(lights[i]);
    s.sun = sun;
    s.ambient = ambient;
    s.sum = sum;
}

void kxWorldRenderer::set_depths(kxWorldRenderState& s, int total, int start, int index) const {
    // Each object owns a depth slice of width 1/n, where n = total + 1. With total 9, start 0 and
    // index 0, d0 is 0.9 and the other depths are about 0.833 and 0.867; index 1 gives d0 0.8.
    const float n = static_cast<float>(total + 1);
    const float d0 = static_cast<float>(total - start - index) / n;
    s.set_depths(d0, d0 - (2.0f / 3.0f) / n, d0 - (1.0f / 3.0f) / n);
}

void kxWorldRenderer::draw_group(kxWorldRenderGroup& group, int total, int start) {
    // Links come from the shared pool, which is emptied after each group; link_peak keeps the most
    // any group used.
    group.build_links(link_pool);
    if (link_pool.count > link_peak) link_peak = link_pool.count;
    order_count = group.build_order(order);
    prepare_state(state);

    int set_aside[MAX_SET_ASIDE];
    int aside_count = 0;
    // Opaque objects render at once, walking the order from its last entry; see-through ones are
    // only noted. See-through objects past MAX_SET_ASIDE are not drawn this frame.
    for (int i = order_count - 1; i >= 0; --i) {
        kxWorldRenderObject* o = order[i];
        if (o->is_see_through()) {
            if (aside_count < MAX_SET_ASIDE) set_aside[aside_count++] = i;
            continue;
        }
        set_depths(state, total, start, i);
        state.pack = get_opaque_pack_for(o->get_texture());
        if (state.pack) o->render(state);
    }
    // set aside front to back: walk it backwards to draw back to front
    for (int k = aside_count - 1; k >= 0; --k) {
        const int i = set_aside[k];
        kxWorldRenderObject* o = order[i];
        set_depths(state, total, start, i);
        // Blend mode takes part in the match, so a switch between screen and normal blending
        // starts a new pack even on the same texture.
        state.pack = get_transparent_pack_for(o->get_texture(), o->is_screen_blend());
        if (state.pack) o->render(state);
    }
    group.clear();
    link_pool.count = 0;
    order_count = 0;
}

void kxWorldRenderer::draw_water_group(int total, int start) {
    kxWorldRenderGroup& group = water_pack.get_group();
    // The water pack takes its layers from the next free transparent number, which places it after
    // the under-water group's see-through packs.
    water_pack.prepare(next_transparent_layer, camera_rect.get_rect(), viewport);
    group.build_links(link_pool);
    if (link_pool.count > link_peak) link_peak = link_pool.count;
    order_count = group.build_order(order);
    prepare_state(state);
    state.water_world_batcher = &water_pack.get_world_batcher();
    // Every water's light list is rebuilt from the frame's lights before any water object renders.
    for (int i = 0; i < water_count; ++i) {
        kxWorldWaterLights& l = waters[i]->get_lights();
        l.begin();
        for (int k = 0; k < light_count; ++k) l.add_light(lights[k]);
    }
    kxWorldRenderObject* sparkles[MAX_SPARKLES];
    float sparkle_depths[MAX_SPARKLES];
    int sparkle_count = 0;
    const float n = static_cast<float>(total + 1);
    for (int i = order_count - 1; i >= 0; --i) {
        kxWorldRenderObject* o = order[i];
        const float d0 = static_cast<float>(total - start - i) / n;
        // Water objects use two depth values only: d0, and half a slice below it for both
        // remaining slots.
        state.set_depths(d0, d0 - 0.5f / n, d0 - 0.5f / n);
        o->render(state);
        if (o->is_water_sparkle() && sparkle_count < MAX_SPARKLES) {
            sparkles[sparkle_count] = o;
            sparkle_depths[sparkle_count++] = d0;
        }
    }
    // noted front to back: once more back to front
    for (int k = sparkle_count - 1; k >= 0; --k) {
        // Only depth0 is restored for the second pass. The other depths keep the values of the
        // last object rendered in the first loop.
        state.depth0 = sparkle_depths[k];
        sparkles[k]->render(state);
    }
    state.water_world_batcher = nullptr;
    group.clear();
    link_pool.count = 0;
    order_count = 0;
}

void kxWorldRenderer::flush_packs() {
    for (int i = 0; i < opaque_count; ++i) opaque[i].flush(kept_frame);
    for (int i = 0; i < transparent_count; ++i) transparent[i].flush(kept_frame);
    water_pack.flush(kept_frame);
    kept_frame.flush(debug_lines);
}

void kxWorldRenderer::draw() {
    const kxRect camera = camera_rect.get_rect();
    under_water_group.set_camera(camera, viewport);
    main_group.set_camera(camera, viewport);
    debug_lines.set_view_and_viewport(camera, viewport);
    water_pack.get_group().set_camera(camera, viewport);
    // Depth ranges start at 0 for the under-water group, at a for the water group, and at a + w +
    // WATER_GAP for the main group. With a 10, w 4 and m 20, total is 130: the first under-water
    // object gets d0 130/131, the first main object 20/131.
    const int a = under_water_group.get_count();
    const int w = water_pack.get_group().get_count();
    const int m = main_group.get_count();
    const int total = a + w + WATER_GAP + m;
    draw_group(under_water_group, total, 0);
    if (w > 0) draw_water_group(total, a);
    draw_group(main_group, total, a + w + WATER_GAP);
    flush_packs();
    // warm_up reads opaque[0], so it waits for a frame that opened at least one opaque pack. Until
    // then the request stays pending.
    if (warm_up_pending && opaque_count > 0) warm_up();
}

void kxWorldRenderer::warm_up() {
    warm_up_pending = false;
    // any picture of the area's kind: the driver's set-up depends on the texture's format and
    // sampling, not on the texture
    kxWorldRenderBatcherPackOpaque& pack = opaque[0];
    kxTexture* picture = pack.get_texture();
    // When the frame had no water objects, draw_water_group never prepared the pack, so it is
    // prepared here before its batchers are asked for.
    if (water_pack.get_group().get_count() == 0)
        water_pack.prepare(next_transparent_layer, camera_rect.get_rect(), viewport);
    kxWaveBatcher* wave = water_pack.get_wave_batcher(picture);
    kxWaveBatcher* wave_light = water_pack.get_wave_light_batcher(picture);
    // The reflect batcher gets a texture only when the frame left it empty, so a filled one keeps
    // its own.
    if (pack.get_reflect_batcher().is_empty()) pack.get_reflect_batcher().set_texture(picture, 1);
    // Batchers that already hold primitives are left alone. Each empty one gets a single primitive
    // of no area and is drawn at once.
    auto warm = [](auto* b) {
        // a batcher without a definition has no store, and draws nothing anyway
        if (!b || !b->is_empty() || b->get_capacity() == 0) return;
        b->add_empty_primitive();
        b->draw();
    };
    warm(wave);
    warm(wave_light);
    warm(&water_pack.get_world_batcher());
    warm(&water_pack.get_point_light_batcher());
    warm(&water_pack.get_spot_light_batcher());
    warm(&pack.get_reflect_batcher());
    warm(&pack.get_shadow_batcher());
    warm(&pack.get_light_projection_batcher());
    warm(&pack.get_point_light_batcher());
    warm(&pack.get_spot_batcher(0));
}
