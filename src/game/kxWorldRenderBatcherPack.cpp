/*
 * Holds the batchers that draw one texture's world objects for one frame. bind_batchers gives each
 * batcher its named definition and a layer number from a running counter, begin points every
 * batcher at the view, viewport and texture, the add_ methods fill them, and flush hands them to
 * the kept frame. The opaque pack adds reflection, shadow, light-projection and point-light
 * batchers plus up to MAX_SPOTS spot batchers, which go to distinct spot lights in order of first
 * use; begin frees them again. The transparent pack draws only world sprites and switches blend
 * mode per layer.
 */
#include "game/kxWorldRenderBatcherPack.h"

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "game/kxWorldKeptFrame.h"
#include "game/kxWorldLight.h"

namespace {
// Slot 0 gets the pack's texture; add_reflection sets slot 1 of the reflect batcher separately.
void begin_batcher(kxBaseBatcher& b, const kxRect& view, const kxRect& viewport, kxTexture* texture) {
    b.set_view_and_viewport(view, viewport);
    b.set_texture(texture, 0);
}

}  // namespace

template <class B>
void kxWorldRenderBatcherPack::bind(B& batcher, const char* name, int& counter) {
    // A missing engine or unknown definition name leaves the batcher unbound and the counter
    // unchanged, so later batchers take the numbers it would have used.
    kxBatcherData* data = p_engine ? p_engine->get_resources().find_batcher_data(name) : nullptr;
    if (!data) return;
    // written into the shared definition: later copies see the last number
    data->render_layer = counter++;
    batcher.set_data(*data);
}

void kxWorldRenderBatcherPack::begin(const kxRect& view, const kxRect& viewport, kxTexture* texture) {
    begin_batcher(world, view, viewport, texture);
}

void kxWorldRenderBatcherPack::flush(kxWorldKeptFrame& frame) { frame.flush(world); }

void kxWorldRenderBatcherPackTransparent::bind_batchers(int& counter) {
    // Takes one layer number; the opaque pack takes at most LAYERS, 5 + 16 = 21.
    bind(world, "world_batcher", counter);
    // Reset so the next set_layer compares against normal blending.
    screen_blend = 0;
}

void kxWorldRenderBatcherPackTransparent::set_layer(int layer, bool screen) {
    // The blend mode is set only on a change: screen gives mode 4, otherwise 1; layers normal,
    // normal, screen switch it once, on the third call.
    if (static_cast<uint8_t>(screen) != screen_blend) {
        screen_blend = screen ? 1 : 0;
        world.set_blend_mode(screen ? 4 : 1);
    }
    world.set_render_layer(layer);
}

void kxWorldRenderBatcherPackOpaque::bind_batchers(int& counter) {
    bind(world, "world_batcher", counter);
    bind(reflect, "reflect_batcher", counter);
    bind(shadow, "shadow_batcher", counter);
    bind(light_projection, "light_projection_batcher", counter);
    bind(point_light, "point_light_batcher", counter);
    // All 16 spot batchers bind to the same definition name, each taking its own layer number.
    for (SpotSlot& s : spots) {
        bind(s.batcher, "spot_light_batcher", counter);
        s.light = nullptr;
    }
}

void kxWorldRenderBatcherPackOpaque::begin(const kxRect& view, const kxRect& viewport, kxTexture* texture) {
    kxWorldRenderBatcherPack::begin(view, viewport, texture);
    begin_batcher(reflect, view, viewport, texture);
    begin_batcher(shadow, view, viewport, texture);
    begin_batcher(light_projection, view, viewport, texture);
    begin_batcher(point_light, view, viewport, texture);
    // Clearing the light pointers and spots_in_use frees every slot, so slots are assigned again
    // from 0 each frame.
    for (SpotSlot& s : spots) {
        begin_batcher(s.batcher, view, viewport, texture);
        s.light = nullptr;
    }
    spots_in_use = 0;
}

void kxWorldRenderBatcherPackOpaque::flush(kxWorldKeptFrame& frame) {
    kxWorldRenderBatcherPack::flush(frame);
    frame.flush(reflect);
    frame.flush(shadow);
    frame.flush(light_projection);
    frame.flush(point_light);
    // Only slots assigned since begin are flushed.
    for (int i = 0; i < spots_in_use; ++i) frame.flush(spots[i].batcher);
}

void kxWorldRenderBatcherPackOpaque::add_reflection(kxTexture* texture, const kxDoubleSprite& polygon, float depth) {
    // Each call overwrites slot 1, beside the pack's own texture in slot 0.
    reflect.set_texture(texture, 1);
    reflect.add_triple_sprite(polygon, depth);
}

void kxWorldRenderBatcherPackOpaque::add_shadow(const kxDoubleSprite& polygon, float depth) {
    shadow.add_triple_sprite(polygon, depth);
}

void kxWorldRenderBatcherPackOpaque::add_light_projection(const kxDoubleSprite& polygon, float depth) {
    light_projection.add_triple_sprite(polygon, depth);
}

// Compares with is_same rather than by address, so two equal light objects share one slot; the
// stored pointers are dereferenced, so each light must live until the next begin.
int kxWorldRenderBatcherPackOpaque::find_spot(const kxWorldLight& light) const {
    for (int i = 0; i < spots_in_use; ++i)
        if (spots[i].light->is_same(light)) return i;
    return -1;
}

int kxWorldRenderBatcherPackOpaque::take_spot(const kxWorldLight& light) {
    const int found = find_spot(light);
    // Returns the found slot, or -1 when the light is new and all 16 slots are taken; uniforms are
    // written only when a slot is first assigned.
    if (found >= 0 || spots_in_use >= MAX_SPOTS) return found;
    SpotSlot& s = spots[spots_in_use];
    s.light = &light;
    light.set_uniforms(*s.batcher.get_uniforms());
    return spots_in_use++;
}

void kxWorldRenderBatcherPackOpaque::add_light(const kxWorldLight& light, const kxShortSprite& polygon, float depth) {
    // Point lights all share one batcher; a spot light needs its own slot for its uniforms.
    if (light.is_point()) {
        point_light.add_short_sprite(polygon, depth);
        return;
    }
    const int i = take_spot(light);
    // With every slot taken, the polygon of a seventeenth distinct spot light is dropped.
    if (i >= 0) spots[i].batcher.add_spot_sprite(polygon, depth);
}
