#include "render/kxDoubleSprite.h"

#include "render/kxSprite.h"
#include "render/kxSubSprite.h"

void kxDoubleSprite::set_from_sub_sprite(const kxSubSprite& a, const kxSubSprite& b) {
    count = a.count;
    color = a.color;
    for (int i = 0; i < 4; ++i) {
        positions[i] = a.positions[i];
        sub[i] = a.sub[i];
        texa[i] = a.uvs[i];
        float w[4];
        b.get_weights(a.positions[i], w);
        texb[i] = b.get_texcoord_at_weights(w);
    }
}

void kxDoubleSprite::set_rect(const kxRect& r, const kxSprite& a, const kxSprite& b) {
    kxSubSprite sa, sb;
    a.get_sub_sprite(sa);
    b.get_sub_sprite(sb);
    static const int anchors[4] = {0, 6, 8, 2};
    count = 4;
    color = kxColor::white;
    for (int i = 0; i < 4; ++i) {
        positions[i] = r.get_anchor_point(anchors[i]);
        sub[i] = 1.0f;
        texa[i] = sa.get_texcoord(positions[i]);
        texb[i] = sb.get_texcoord(positions[i]);
    }
}
