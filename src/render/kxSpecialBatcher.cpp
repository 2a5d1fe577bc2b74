/*
 * Queues a short sprite as special vertices. The clipper cuts positions together with the three
 * extras, and every cut vertex gets the same texture coordinate (u, 1), colour and packed radius;
 * there is no unclipped path.
 */
#include "render/kxSpecialBatcher.h"

#include "render/kxShortSprite.h"

void kxSpecialBatcher::add_special_sprite(const kxShortSprite& sprite, float u) {
    const kxColor color = sprite.color;
    const int16_t radius = to_normalized_short(sprite.radius);
    kxTexCoord uv;
    uv.set_floats(u, 1.0f);
    clipper.set_input_count(polygon_count(sprite.count));
    emit(clipper.clip_with_extra(sprite.positions, sprite.shorts), [this, uv, color, radius](kxSpecialVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = uv;
        v.color = color;
        v.set_normalized_shorts(clipper.get_extra(i));
        v.shorts[3] = radius;
    });
}
