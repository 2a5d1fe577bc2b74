/*
 * Clips triangles and quads with their texture coordinates and emits a position and a coordinate
 * per vertex. Both entry points share add_polygon and differ only in point count.
 */
#include "render/kxLiteBatcher.h"

void kxLiteBatcher::add_polygon(const kxVector2* points, const kxTexCoord* uvs, int n) {
    clipper.set_input_count(n);
    emit(clipper.clip_with_uv(points, uvs), [this](kxLiteVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.uv = clipper.get_uv(i);
    });
}

void kxLiteBatcher::add_triangle(const kxVector2* points, const kxTexCoord* uvs) { add_polygon(points, uvs, 3); }

void kxLiteBatcher::add_quad(const kxVector2* points, const kxTexCoord* uvs) { add_polygon(points, uvs, 4); }
