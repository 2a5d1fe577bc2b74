// The renderer's water: the water group (slices, ripples, sparkles), the 96 ripples that things
// standing in water take each frame, and the fixed batchers the water objects write into. Its
// 12 render layers follow the see-through packs of the under-water group.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "game/kxWorldRenderGroup.h"
#include "render/kxDoubleBatcher.h"
#include "render/kxSpecialBatcher.h"
#include "render/kxWaveBatcher.h"
#include "world/kxWorldWaterRipple.h"

class kxTexture;
class kxWorldKeptFrame;

class kxWorldWaterRenderPack {
public:
    enum { MAX_RIPPLES = 96, MAX_WAVE_TEXTURES = 4, LAYER_COUNT = 12 };

    kxWorldWaterRenderPack();
    kxWorldWaterRenderPack(const kxWorldWaterRenderPack&) = delete;
    kxWorldWaterRenderPack& operator=(const kxWorldWaterRenderPack&) = delete;

    // Binds the batchers to their definitions, numbering 12 layers from counter.
    void init(int& counter, kxTexture* water_texture);
    // Every batcher takes the camera and the next layers from counter; no wave batcher in use.
    void prepare(int& counter, const kxRect& camera, const kxRect& viewport);
    void clear();
    // Every batcher holding vertices goes to the engine, noted by the frame.
    void flush(kxWorldKeptFrame& frame);

    kxWorldRenderGroup& get_group() { return group; }
    // The next ripple of the frame, null once 96 are taken.
    kxWorldWaterRipple* new_ripple();
    int get_ripple_count() const { return ripple_count; }
    // The wave batcher drawing with that picture on unit 1; null when 4 others are in use.
    kxWaveBatcher* get_wave_batcher(kxTexture* picture);
    kxWaveBatcher* get_wave_light_batcher(kxTexture* picture);
    kxDoubleBatcher& get_world_batcher() { return world; }
    kxDoubleBatcher& get_sparkle_batcher() { return sparkle; }
    kxSpecialBatcher& get_point_light_batcher() { return point_light; }
    kxSpecialBatcher& get_spot_light_batcher() { return spot_light; }
    void set_sum_color(const kxColor& c) { sum = c; }
    const kxColor& get_sum_color() const { return sum; }

private:
    kxWaveBatcher* take_wave(kxWaveBatcher* list, int& used, kxTexture* picture);

    kxWorldRenderGroup group;
    kxWorldWaterRipple ripples[MAX_RIPPLES];
    int ripple_count = 0;
    kxColor sum = kxColor::white;
    kxDoubleBatcher world;
    kxSpecialBatcher point_light;
    kxSpecialBatcher spot_light;
    kxDoubleBatcher sparkle;
    kxWaveBatcher waves[MAX_WAVE_TEXTURES];
    int waves_used = 0;
    kxWaveBatcher wave_lights[MAX_WAVE_TEXTURES];
    int wave_lights_used = 0;
    kxTexture* texture = nullptr;
};
