/*
 * Turns a short sprite into vertices of the short kind. When emit_inside takes the polygon, the
 * sprite's own corners are written with depth and sub values packed by kxTexCoord::from_float.
 * Otherwise the clipper cuts positions, sub values, texture coordinates and extras together, and
 * the cut vertices are written. Every vertex shares the colour and the packed radius.
 */
#include "render/kxShortBatcher.h"

#include "render/kxShortSprite.h"

void kxShortBatcher::add_short_sprite(const kxShortSprite& sprite, float u) {
    const kxColor color = sprite.color;
    const int16_t radius = to_normalized_short(sprite.radius);
    const int n = polygon_count(sprite.count);
    const uint16_t depth = kxTexCoord::from_float(u);
    if (emit_inside(sprite.positions, n, [&sprite, depth, color, radius](kxShortVertex& v, int i, const kxVector2& p) {
            v.position = p;
            v.uv = sprite.uvs[i];
            v.uv1.set(depth, kxTexCoord::from_float(sprite.sub[i]));
            v.color = color;
            v.set_normalized_shorts(sprite.shorts[i]);
            v.shorts[3] = radius;
        }))
        return;
    // Reached only when emit_inside declined the polygon.
    clipper.set_input_count(n);
    const int p = clipper.clip_with_values_uv_extra(sprite.positions, sprite.sub, sprite.uvs, sprite.shorts);
    emit(p, [this, u, color, radius](kxShortVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
        v.uv1.set_floats(u, clipper.get_value(i));
        v.color = color;
        v.set_normalized_shorts(clipper.get_extra(i));
        v.shorts[3] = radius;
    });
}
