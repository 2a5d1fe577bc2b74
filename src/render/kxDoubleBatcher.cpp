/*
 * Turns sprites into kxDoubleVertex runs. Each polygon is clipped by the shared clipper and
 * written through emit with its position, first coordinate, second coordinate and one colour. A
 * double sprite is the exception: it is only mapped to the viewport.
 */
#include "render/kxDoubleBatcher.h"

#include "render/kxColorSprite.h"
#include "render/kxDoubleSprite.h"
#include "render/kxSprite.h"
#include "render/kxSubSprite.h"

void kxDoubleBatcher::add_sprite(const kxSprite& sprite, float u) {
    kxColorSprite corners;
    sprite.get_color_sprite(corners);
    kxTexCoord second;
    second.set_floats(u, 1.0f);
    const kxColor color = sprite.color;
    // The colour sprite's four corners are clipped with their coordinates, and every output vertex
    // gets the same second coordinate, (u, 1).
    clipper.set_input_count(4);
    emit(clipper.clip_with_uv(corners.positions, corners.uvs), [this, second, color](kxDoubleVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
        v.uv1 = second;
        v.color = color;
    });
}

void kxDoubleBatcher::add_sub_sprite(const kxSubSprite& sprite, float u) {
    const kxColor color = sprite.color;
    const int n = polygon_count(sprite.count);
    const uint16_t depth = kxTexCoord::from_float(u);
    // When emit_inside reports that it wrote the polygon, clipping is skipped and the second
    // coordinate is stored as quantised u and sub values.
    if (emit_inside(sprite.positions, n, [&sprite, depth, color](kxDoubleVertex& v, int i, const kxVector2& p) {
            v.position = p;
            v.uv = sprite.uvs[i];
            v.uv1.set(depth, kxTexCoord::from_float(sprite.sub[i]));
            v.color = color;
        }))
        return;
    clipper.set_input_count(n);
    // Otherwise the sub values are interpolated along with the coordinates, and the cut value
    // becomes the second half of (u, value).
    emit(clipper.clip_with_values_uv(sprite.positions, sprite.sub, sprite.uvs), [this, u, color](kxDoubleVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
        v.uv1.set_floats(u, clipper.get_value(i));
        v.color = color;
    });
}

void kxDoubleBatcher::add_double_sprite(const kxDoubleSprite& sprite) {
    const int n = get_primitive_size();
    kxVector2 points[4] = {sprite.positions[0], sprite.positions[1], sprite.positions[2], sprite.positions[3]};
    map_to_viewport(points, n);
    for (int i = 0; i < n; ++i) {
        kxDoubleVertex* v = alloc_vertex();
        // A null vertex is skipped, so fewer vertices than the primitive size can be written.
        if (!v) continue;
        v->position = points[i];
        v->uv = sprite.texa[i];
        v->uv1 = sprite.texb[i];
        v->color = sprite.color;
    }
}
