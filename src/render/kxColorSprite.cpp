/*
 * Fills and samples a three- or four-vertex colour polygon. Texture coordinates come back exact at
 * a vertex and weighted elsewhere, and positions come from a fixed box's corner anchors.
 */
#include "render/kxColorSprite.h"

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxGeometry.h"

kxTexCoord kxColorSprite::get_texcoord(const kxVector2& p) const {
    // Any count but 3 is treated as a quad.
    const int n = count == 3 ? 3 : 4;
    for (int i = 0; i < n; ++i)
        if (positions[i].x == p.x && positions[i].y == p.y) return uvs[i];
    float shape[8];
    for (int i = 0; i < n; ++i) {
        shape[i * 2] = positions[i].x;
        shape[i * 2 + 1] = positions[i].y;
    }
    // A triangle gets barycentric weights and four points get quad weights; the fourth weight
    // stays 0 for a triangle.
    float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (n == 3)
        get_barycentric(p, shape, w);
    else
        get_quad_weights(p, shape, w);
    kxVector2 f;
    for (int i = 0; i < n; ++i) f += w[i] * uvs[i].get_vector2();
    kxTexCoord t;
    t.set_vector2(f);
    return t;
}

void kxColorSprite::set_fixed_box(const kxFixedBox& box, int kind) {
    static const int corners[5][4] = {
        {0, 6, 8, 2},  // -1: the whole box
        {6, 8, 2, 0},  // 0: without the top-left
        {0, 6, 8, 0},  // 1: without the top-right
        {0, 6, 2, 0},  // 2: without the bottom-right
        {0, 8, 2, 0},  // any other: without the bottom-left
    };
    // Example: kind 1 picks row 2, {0, 6, 8}, so three corners and count 3. The trailing entry of
    // rows 1 to 4 is never read.
    const int row = kind == -1 ? 0 : (kind >= 0 && kind <= 2 ? kind + 1 : 4);
    count = row == 0 ? 4 : 3;
    for (int i = 0; i < count; ++i) positions[i] = box.get_anchor_point(corners[row][i]).get_vector2();
}
