/*
 * Clips a double sprite's polygon together with both its texture coordinate sets and its sub
 * values, then emits one triple vertex per clipped index.
 */
#include "render/kxTripleBatcher.h"

#include "render/kxDoubleSprite.h"

void kxTripleBatcher::add_triple_sprite(const kxDoubleSprite& sprite, float u) {
    // Copied so the lambda can capture it by value.
    const kxColor color = sprite.color;
    clipper.set_input_count(polygon_count(sprite.count));
    const int p = clipper.clip_with_values_uv_uv1(sprite.positions, sprite.sub, sprite.texa, sprite.texb);
    emit(p, [this, u, color](kxTripleVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
        v.uv1 = clipper.get_uv1(i);
        v.uv2.set_floats(u, clipper.get_value(i));
        v.color = color;
    });
}
