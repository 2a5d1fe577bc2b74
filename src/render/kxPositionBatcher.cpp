/*
 * Clips triangles and quads down to bare positions and writes them into the vertex store, expanded
 * through the clipper's index list.
 */
#include "render/kxPositionBatcher.h"

void kxPositionBatcher::add_polygon(const kxVector2* points, int n) {
    clipper.set_input_count(n);
    // Primitives times vertices per primitive; for example, two triangles give six positions.
    const int count = clipper.clip_positions(points) * clipper.get_vertices_per_primitive();
    const int* index = clipper.get_indices();
    // When take_run supplies room for all of them, they are written in place; otherwise each one
    // is appended in turn.
    if (kxVector2* run = take_run(count)) {
        for (int k = 0; k < count; ++k) run[k] = clipper.get_position(index[k]);
        return;
    }
    for (int k = 0; k < count; ++k) vertices.push_back_resize(clipper.get_position(index[k]));
}

void kxPositionBatcher::add_triangle(const kxVector2& a, const kxVector2& b, const kxVector2& c) {
    const kxVector2 p[3] = {a, b, c};
    add_polygon(p, 3);
}

void kxPositionBatcher::add_quad(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxVector2& d) {
    const kxVector2 p[4] = {a, b, c, d};
    add_polygon(p, 4);
}
