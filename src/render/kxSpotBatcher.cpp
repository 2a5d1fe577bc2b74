/*
 * Queues a short sprite as spot vertices, with the three extras as the 3-D position and no colour.
 * When emit_inside takes the polygon, the corners go out unchanged with u and sub packed by
 * from_float. Otherwise the clipper cuts everything, and u goes in through set_floats.
 */
#include "render/kxSpotBatcher.h"

#include "render/kxShortSprite.h"

void kxSpotBatcher::add_spot_sprite(const kxShortSprite& sprite, float u) {
    const int n = polygon_count(sprite.count);
    const uint16_t depth = kxTexCoord::from_float(u);
    if (emit_inside(sprite.positions, n, [&sprite, depth](kxSpotVertex& v, int i, const kxVector2& p) {
            v.position = p;
            v.position_3d = sprite.shorts[i];
            v.uv = sprite.uvs[i];
            v.uv1.set(depth, kxTexCoord::from_float(sprite.sub[i]));
        }))
        return;
    clipper.set_input_count(n);
    const int p = clipper.clip_with_values_uv_extra(sprite.positions, sprite.sub, sprite.uvs, sprite.shorts);
    emit(p, [this, u](kxSpotVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.position_3d = clipper.get_extra(i);
        v.uv = clipper.get_uv(i);
        v.uv1.set_floats(u, clipper.get_value(i));
    });
}
