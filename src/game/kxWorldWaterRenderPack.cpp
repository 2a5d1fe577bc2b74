/*
 * Binds the water pack's batchers to named batcher definitions, gives them textures and render
 * layers, and hands out ripples and wave batchers during a frame. init and prepare walk the same
 * twelve batchers in the same order (four wave, four wave light, world, point light, spot light,
 * sparkle), so each batcher's layer is counter plus its place in that order. Wave batchers are
 * claimed per picture through take_wave and counted. flush sends only the claimed ones and frees
 * them for the next frame.
 */
#include "game/kxWorldWaterRenderPack.h"

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "game/kxWorldKeptFrame.h"

namespace {

template <class B>
void bind_to(B& batcher, const char* name, int& counter) {
    kxBatcherData* data = p_engine ? p_engine->get_resources().find_batcher_data(name) : nullptr;
    // A missing definition still uses up a layer number, so the batchers after it keep the layers
    // they would have if every definition were found.
    if (!data) {
        ++counter;
        return;
    }
    data->render_layer = counter++;
    batcher.set_data(*data);
}

}  // namespace

kxWorldWaterRenderPack::kxWorldWaterRenderPack() {}

void kxWorldWaterRenderPack::init(int& counter, kxTexture* water_texture) {
    texture = water_texture;
    for (kxWaveBatcher& b : waves) bind_to(b, "wave_batcher", counter);
    for (kxWaveBatcher& b : wave_lights) bind_to(b, "wave_light_batcher", counter);
    bind_to(world, "world_batcher", counter);
    bind_to(point_light, "water_point_light_batcher", counter);
    bind_to(spot_light, "water_spot_light_batcher", counter);
    bind_to(sparkle, "world_batcher", counter);
    // Unit 0 carries the water texture and unit 1 is left for the picture take_wave puts there.
    // The two light batchers get no texture here.
    for (kxWaveBatcher& b : waves) b.set_texture(texture, 0);
    for (kxWaveBatcher& b : wave_lights) b.set_texture(texture, 0);
    world.set_texture(texture, 0);
    sparkle.set_texture(texture, 0);
    for (kxWorldWaterRipple& r : ripples) r.set_texture(texture);
    sum = kxColor::white;
}

void kxWorldWaterRenderPack::prepare(int& counter, const kxRect& camera, const kxRect& viewport) {
    waves_used = wave_lights_used = 0;
    kxBaseBatcher* order[LAYER_COUNT] = {&waves[0], &waves[1], &waves[2], &waves[3], &wave_lights[0], &wave_lights[1],
                                         &wave_lights[2], &wave_lights[3], &world, &point_light, &spot_light, &sparkle};
    for (kxBaseBatcher* b : order) {
        b->set_view_and_viewport(camera, viewport);
        b->set_render_layer(counter++);
    }
}

void kxWorldWaterRenderPack::clear() {
    group.clear();
    ripple_count = 0;
}

kxWorldWaterRipple* kxWorldWaterRenderPack::new_ripple() {
    if (ripple_count >= MAX_RIPPLES) return nullptr;
    return &ripples[ripple_count++];
}

kxWaveBatcher* kxWorldWaterRenderPack::take_wave(kxWaveBatcher* list, int& used, kxTexture* picture) {
    // A picture already on unit 1 of a claimed batcher shares that batcher. With four claimed and
    // a fifth picture, the caller gets null.
    for (int i = 0; i < used; ++i)
        if (list[i].get_texture(1) == picture) return &list[i];
    if (used >= MAX_WAVE_TEXTURES) return nullptr;
    list[used].set_texture(picture, 1);
    return &list[used++];
}

kxWaveBatcher* kxWorldWaterRenderPack::get_wave_batcher(kxTexture* picture) { return take_wave(waves, waves_used, picture); }

kxWaveBatcher* kxWorldWaterRenderPack::get_wave_light_batcher(kxTexture* picture) {
    return take_wave(wave_lights, wave_lights_used, picture);
}

void kxWorldWaterRenderPack::flush(kxWorldKeptFrame& frame) {
    for (int i = 0; i < waves_used; ++i) frame.flush(waves[i]);
    waves_used = 0;
    for (int i = 0; i < wave_lights_used; ++i) frame.flush(wave_lights[i]);
    wave_lights_used = 0;
    frame.flush(world);
    frame.flush(point_light);
    frame.flush(spot_light);
    frame.flush(sparkle);
}
