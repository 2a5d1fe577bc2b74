/*
 * Queues a 3-D quad with its positions unchanged. By the primitive kind it goes in either as its
 * four vertices or as two triangles that share the 0–2 diagonal.
 */
#include "render/kxBasicBatcher3d.h"

void kxBasicBatcher3d::add_quad(const kxVector3* points, const kxTexCoord* uvs, const kxColor& color) {
    static const int quad[4] = {0, 1, 2, 3};
    static const int triangles[6] = {0, 1, 2, 0, 2, 3};
    // A line or unknown kind gives n of 0, so the null order is never read.
    const int* order = primitive == PRIMITIVE_QUAD ? quad : (primitive == PRIMITIVE_TRIANGLE ? triangles : nullptr);
    const int n = primitive == PRIMITIVE_QUAD ? 4 : (primitive == PRIMITIVE_TRIANGLE ? 6 : 0);
    for (int k = 0; k < n; ++k) {
        kxBasicVertex3d* v = alloc_vertex();
        if (!v) continue;
        v->position = points[order[k]];
        v->uv = uvs[order[k]];
        v->color = color;
    }
}
