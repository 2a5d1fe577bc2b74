/*
 * Builds double sprites whose second coordinate set samples another sprite at the first one's
 * positions. The source is either two sub sprites or a rectangle laid over two sprites.
 */
#include "render/kxDoubleSprite.h"

#include "render/kxSprite.h"
#include "render/kxSubSprite.h"

void kxDoubleSprite::set_from_sub_sprite(const kxSubSprite& a, const kxSubSprite& b) {
    count = a.count;
    color = a.color;
    // All four slots are copied whatever count is. texb uses b's weights at a's positions, so b
    // need not share a's shape.
    for (int i = 0; i < 4; ++i) {
        positions[i] = a.positions[i];
        sub[i] = a.sub[i];
        texa[i] = a.uvs[i];
        float w[4];
        b.get_weights(a.positions[i], w);
        texb[i] = b.get_texcoord_at_weights(w);
    }
}

namespace {

// The coordinates at the rectangle's corners: an upright sprite takes them from the rectangle's
// share of its box, a turned one from the weights of its quad.
void rect_texcoords(const kxRect& r, const kxSprite& s, const kxVector2* corners, kxTexCoord* out) {
    if (s.transform.rotation == 0.0f) {
        const kxRect box = s.get_bounds();
        // A zero or negative size becomes 1, so the division below never divides by zero. Example:
        // bounds x 10, w 20 and rect x 15, w 10 give fractions 0.25 to 0.75.
        const float w = box.w > 0.0f ? box.w : 1.0f, h = box.h > 0.0f ? box.h : 1.0f;
        kxVector2 unused[4];
        s.get_part(unused, out, (r.x - box.x) / w, (r.x + r.w - box.x) / w, (r.y - box.y) / h, (r.y + r.h - box.y) / h);
        return;
    }
    kxSubSprite sub;
    s.get_sub_sprite(sub);
    for (int i = 0; i < 4; ++i) out[i] = sub.get_texcoord(corners[i]);
}

}  // namespace

void kxDoubleSprite::set_rect(const kxRect& r, const kxSprite& a, const kxSprite& b) {
    // Same anchor order as kxColorSprite's full box.
    static const int anchors[4] = {0, 6, 8, 2};
    count = 4;
    color = kxColor::white;
    for (int i = 0; i < 4; ++i) {
        positions[i] = r.get_anchor_point(anchors[i]);
        sub[i] = 1.0f;
    }
    rect_texcoords(r, a, positions, texa);
    rect_texcoords(r, b, positions, texb);
}
