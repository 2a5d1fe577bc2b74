/*
 * Computes the geometry of a sprite instance: corner positions through its transform, texture
 * coordinates for whole or partial quads, anchor placement and bounding boxes. Every query reads
 * sprite data through get_data, so a sprite with no data behaves as one of size 0. Flip selects
 * the mirrored offsets and reorders texture coordinates. The bounds and anchor boxes ignore
 * rotation.
 */
#include "render/kxSprite.h"

#include <cmath>
#include <cstdio>

#include "foundation/kxDataReport.h"
#include "render/kxColorSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSubSprite.h"

kxSpriteDataContainer* kxSprite::p_container = nullptr;

kxSprite::kxSprite() : transform(kxTransform::identity), color(kxColor::white) {}

const kxSpriteData kxSprite::empty_sprite_data;

// Scale first, then rotate, then translate. With scale (2, 1), a quarter-turn rotation and an
// input of (1, 0), x becomes 2 and the point lands at position + (0, 2).
void kxSprite::transform_rotated(const kxTransform& t, const kxVector2* in, kxVector2* out, int n) {
    const float c = std::cos(t.rotation);
    const float s = std::sin(t.rotation);
    for (int i = 0; i < n; ++i) {
        const float x = t.scale.x * in[i].x;
        const float y = t.scale.y * in[i].y;
        out[i].x = c * x - s * y + t.position.x;
        out[i].y = s * x + c * y + t.position.y;
    }
}

void kxSprite::set_sprite(const char* sprite_name) {
    // Without a container, the current sprite data is kept and an error is printed.
    if (!p_container) {
        kxDataReport::print("Error kxSprite, p_container is not set\n");
        return;
    }
    sprite_data = p_container->get_sprite_data(sprite_name);
}

void kxSprite::set_anchored_position(const kxVector2& point, int anchor) {
    const kxSpriteData& d = get_data();
    // The box is built at the origin and anchored so that the given anchor sits on point. Its
    // centre, anchor 4, then becomes the position, matching how get_anchor centres the box.
    kxRect box(0.0f, 0.0f, d.orig_size.x * transform.scale.x, d.orig_size.y * transform.scale.y);
    box.set_anchored_position(point, anchor);
    transform.position = box.get_anchor_point(4);
}

kxVector2 kxSprite::get_anchor(int anchor) const {
    const kxSpriteData& d = get_data();
    kxRect box(0.0f, 0.0f, d.orig_size.x * transform.scale.x, d.orig_size.y * transform.scale.y);
    box.set_anchored_position(transform.position, 4);
    return box.get_anchor_point(anchor);
}

void kxSprite::get_color_sprite(kxColorSprite& out) const {
    get_corners(out.positions, out.uvs);
    out.set_color(color);
    out.count = 4;
}

void kxSprite::get_sub_sprite(kxSubSprite& out) const {
    out.count = 4;
    get_corners(out.positions, out.uvs);
    out.color = color;
    out.set_sub(1.0f);
}

void kxSprite::get_part(kxVector2* positions, kxTexCoord* uvs, float x0, float x1, float y0, float y1) const {
    const kxSpriteData& d = get_data();
    const kxVector2* o = flip ? d.flipped_verts : d.verts;
    // Fractions run along the trimmed offsets, from o[0] to o[3] across and from o[0] to o[1]
    // down. For example, x0 of 0 and x1 of 0.5 give the left half.
    const float left = (1.0f - x0) * o[0].x + x0 * o[3].x;
    const float right = (1.0f - x1) * o[0].x + x1 * o[3].x;
    const float top = (1.0f - y0) * o[0].y + y0 * o[1].y;
    const float bottom = (1.0f - y1) * o[0].y + y1 * o[1].y;
    positions[0] = kxVector2(left, top);
    positions[1] = kxVector2(left, bottom);
    positions[2] = kxVector2(right, bottom);
    positions[3] = kxVector2(right, top);
    transform_points(transform, positions, positions, 4);

    // Mirroring swaps the ends of the across axis of the texture, while top to bottom stays. In a
    // rotated frame, the across fraction moves v and the down fraction moves u.
    const kxTexCoord& from = flip ? d.uvs[3] : d.uvs[0];
    const kxTexCoord& across = flip ? d.uvs[0] : d.uvs[3];
    const kxTexCoord& top_left = d.uvs[0];
    const kxTexCoord& bottom_left = d.uvs[1];
    const float fx[4] = {x0, x0, x1, x1};
    const float fy[4] = {y0, y1, y1, y0};
    for (int i = 0; i < 4; ++i) {
        if (!d.rotated) {
            uvs[i].u = from.interpolate_u(across, fx[i]);
            uvs[i].v = top_left.interpolate_v(bottom_left, fy[i]);
        } else {
            uvs[i].v = from.interpolate_v(across, fx[i]);
            uvs[i].u = top_left.interpolate_u(bottom_left, fy[i]);
        }
    }
}

kxRect kxSprite::get_bounds_unscaled() const {
    const kxSpriteData& d = get_data();
    const kxVector2* o = flip ? d.flipped_verts : d.verts;
    kxVector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = transform.position + o[i];
    return kxRect::get_bounds(p, 4);
}

kxRect kxSprite::get_bounds() const {
    const kxSpriteData& d = get_data();
    const kxVector2* o = flip ? d.flipped_verts : d.verts;
    kxVector2 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = kxVector2(transform.position.x + o[i].x * transform.scale.x, transform.position.y + o[i].y * transform.scale.y);
    return kxRect::get_bounds(p, 4);
}

kxRect kxSprite::get_radius_box() const {
    // Uses the larger of the two scales for both sides.
    const float s = transform.scale.x > transform.scale.y ? transform.scale.x : transform.scale.y;
    const float d = get_data().radius * s;
    return kxRect(transform.position.x - d, transform.position.y - d, 2.0f * d, 2.0f * d);
}

bool kxSprite::intersects(const kxRect& r) const {
    const float s = transform.scale.x > transform.scale.y ? transform.scale.x : transform.scale.y;
    const float d = get_data().radius * s;
    const kxVector2& p = transform.position;
    // The comparisons are strict, so a rect that only touches the square's edge does not count.
    return r.x < p.x + d && r.y < p.y + d && p.x - d < r.x + r.w && p.y - d < r.y + r.h;
}

void set_sprite_anchor(kxTexCoord& out, const kxSprite& sprite, int anchor) {
    // Reads d.uvs without the reversal that get_corners applies for flip.
    const kxSpriteData& d = sprite.get_data();
    const kxTexCoord& tl = d.uvs[0];
    const kxTexCoord& bl = d.uvs[1];
    const kxTexCoord& br = d.uvs[2];
    const kxTexCoord& tr = d.uvs[3];
    switch (anchor) {
        case 0: out = tl; break;
        case 2: out = tr; break;
        case 6: out = bl; break;
        case 8: out = br; break;
        case 1: out.lerp(tl, tr, 0.5f); break;
        case 3: out.lerp(tl, bl, 0.5f); break;
        case 5: out.lerp(tr, br, 0.5f); break;
        case 7: out.lerp(bl, br, 0.5f); break;
        default: {
            kxTexCoord top, bottom;
            top.lerp(tl, tr, 0.5f);
            bottom.lerp(bl, br, 0.5f);
            out.lerp(top, bottom, 0.5f);
            break;
        }
    }
}
