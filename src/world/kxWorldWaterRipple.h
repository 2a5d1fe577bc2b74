// A wave strip laid around something standing in water (kind 4): a quad carrying the object's
// picture and a window on the water's wave frames, lit by the frame's light and by the lights
// that fall on that water.
#pragma once

#include "game/kxWorldRenderObject.h"
#include "render/kxDoubleSprite.h"

class kxWaveBatcher;
class kxWorldWaterLights;

class kxWorldWaterRipple : public kxWorldRenderObject {
public:
    kxWorldWaterRipple();

    // View box from the quad's positions; cube x and y from it (y moved by z), z .. z + 1.
    void set_geometry(float z);
    // The quad to the wave batcher with the frame's light as second colour; when the water's
    // lights reach it, once more to the light batcher with their light (alpha 255).
    void render_into(kxWaveBatcher& waves, kxWaveBatcher& lit, const kxColor& frame_light, float depth);
    bool is_behind(const kxWorldRenderObject& other) const override;
    // Through the water pack's wave batchers of its picture (none when four others are in use).
    void render(kxWorldRenderState& state) override;

    kxDoubleSprite& get_quad() { return quad; }
    void set_lights(const kxWorldWaterLights* l) { lights = l; }

private:
    kxDoubleSprite quad;
    const kxWorldWaterLights* lights = nullptr;
};
