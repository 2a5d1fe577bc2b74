#include "render/kxBasicBatcher.h"

#include "render/kxColorSprite.h"
#include "render/kxSprite.h"

void kxBasicBatcher::add_polygon(const kxVector2* points, const kxTexCoord* uvs, int n, const kxColor& color) {
    clipper.set_input_count(n);
    emit(clipper.clip_with_uv(points, uvs), [this, color](kxBasicVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
        v.color = color;
    });
}

void kxBasicBatcher::add_sprite(const kxSprite& sprite) {
    kxVector2 points[4];
    kxTexCoord uvs[4];
    sprite.get_corners(points, uvs);
    add_polygon(points, uvs, 4, sprite.color);
}

void kxBasicBatcher::add_color_sprite(const kxColorSprite& sprite) {
    add_polygon(sprite.positions, sprite.uvs, polygon_count(sprite.count), sprite.colors[0]);
}

void kxBasicBatcher::add_color_sprite_mapped(const kxColorSprite& sprite) {
    const int n = get_primitive_size();
    kxVector2 points[4] = {sprite.positions[0], sprite.positions[1], sprite.positions[2], sprite.positions[3]};
    map_to_viewport(points, n);
    for (int i = 0; i < n; ++i) {
        kxBasicVertex* v = alloc_vertex();
        if (!v) continue;
        v->position = points[i];
        v->uv = sprite.uvs[i];
        v->color = sprite.colors[i];
    }
}

void kxBasicBatcher::add_quad(const kxVector2* points, const kxTexCoord* uvs, const kxColor& color) {
    add_polygon(points, uvs, 4, color);
}

void kxBasicBatcher::add_triangle(const kxVector2* points, const kxTexCoord* uvs, const kxColor& color) {
    add_polygon(points, uvs, 3, color);
}
