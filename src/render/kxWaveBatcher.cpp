/*
 * Clips a two-texture sprite to the view and emits wave vertices with its clipped coordinates and
 * per-vertex colour, a fixed third coordinate (u, 1), and the sprite's own colour.
 */
#include "render/kxWaveBatcher.h"

#include "render/kxDoubleSprite.h"

void kxWaveBatcher::add_wave_sprite(const kxDoubleSprite& sprite, const kxColor* colors, float u) {
    const kxColor color = sprite.color;
    kxTexCoord third;
    third.set_floats(u, 1.0f);
    clipper.set_input_count(polygon_count(sprite.count));
    const int p = clipper.clip_with_uv_uv1_color(sprite.positions, sprite.texa, sprite.texb, colors);
    emit(p, [this, third, color](kxWaveVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
        v.uv1 = clipper.get_uv1(i);
        // Every vertex of one call shares this coordinate, so only u changes it between sprites.
        v.uv2 = third;
        v.color = color;
        v.color1 = clipper.get_color(i);
    });
}
