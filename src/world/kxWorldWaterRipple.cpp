/*
 * Draws a ripple's quad in up to two passes. The first pass goes to the wave batcher, tinted by
 * the frame's light. The second goes to the light batcher, only when the water's lights set with
 * set_lights reach its corners. render fetches both batchers for the quad's texture and does
 * nothing unless both exist.
 */
#include "world/kxWorldWaterRipple.h"

#include "game/kxWorldRenderState.h"
#include "game/kxWorldWaterRenderPack.h"
#include "render/kxWaveBatcher.h"
#include "world/kxWorldWaterLights.h"

kxWorldWaterRipple::kxWorldWaterRipple() {
    kind = KIND_WATER_RIPPLE;
    quad.color = kxColor::white;
}

void kxWorldWaterRipple::set_geometry(float z) {
    const kxRect r = kxRect::get_bounds(quad.positions, 4);
    const kxFixed x0 = kxFixed::from_float(r.x), x1 = kxFixed::from_float(r.x + r.w);
    const kxFixed y0 = kxFixed::from_float(r.y), y1 = kxFixed::from_float(r.y + r.h);
    const kxFixed fz = kxFixed::from_float(z);
    overlap = cover = kxFixedBox(kxFixedVector2(x0, y0), kxFixedVector2(x1, y1));
    // Cube y is the view y moved down by z, and depth is one unit; e.g. z 10 with view y 20 .. 30
    // gives cube y 30 .. 40 and z 10 .. 11.
    bounds = kxFixedCube(kxFixedVector3(x0, y0 + fz, fz), kxFixedVector3(x1, y1 + fz, fz + kxFixed::one));
}

void kxWorldWaterRipple::render_into(kxWaveBatcher& waves, kxWaveBatcher& lit, const kxColor& frame_light, float depth) {
    kxColor colors[4] = {frame_light, frame_light, frame_light, frame_light};
    waves.add_wave_sprite(quad, colors, depth);
    // Colours restart from opaque black so light_ripple adds each light onto zero.
    for (kxColor& c : colors) c = kxColor(0, 0, 0, 255);
    if (!lights || !lights->light_ripple(quad.count, quad.positions, colors)) return;
    // Full alpha on a copy, so the added light is not faded by the quad's own alpha.
    kxDoubleSprite bright = quad;
    bright.color.a = 255;
    lit.add_wave_sprite(bright, colors, depth);
}

void kxWorldWaterRipple::render(kxWorldRenderState& state) {
    if (!state.water_pack) return;
    kxWaveBatcher* waves = state.water_pack->get_wave_batcher(texture);
    kxWaveBatcher* lit = state.water_pack->get_wave_light_batcher(texture);
    if (waves && lit) render_into(*waves, *lit, state.sum, state.depth0);
}

bool kxWorldWaterRipple::is_behind(const kxWorldRenderObject& other) const {
    if (other.is_water_slice() || other.is_water_sparkle()) return true;
    if (!other.is_water_ripple()) return false;
    const kxFixedBox& o = other.get_rect();
    // Between ripples the lower top edge decides, then the larger left edge; equal top and left
    // give false both ways.
    if (overlap.top() != o.top()) return overlap.top() > o.top();
    return overlap.left() > o.left();
}
