/*
 * Builds a shadow cone's shape once from its width, height and depth. Each placement then sets the
 * area below an owner's box and clears the parts. The debug draw outlines the parts in use while
 * the area meets the view.
 */
#include "minigames/physics/kxHitShadow.h"

#include <cmath>

#include "render/kxSimpleBatcher.h"

kxHitShadow::kxHitShadow(kxFixed shadow_width, kxFixed shadow_height, kxFixed shadow_depth, const kxSpriteData* data,
                         const kxColor& shadow_color)
    : kxHitObject(TYPE_SHADOW), depth(shadow_depth), height(shadow_height), width(shadow_width), sprite_data(data),
      color(shadow_color) {
    // Every part starts reset with the shared sprite and colour.
    for (kxShadowSprite& part : parts) {
        part.reset();
        part.sprite_data = data;
        part.color = shadow_color;
    }
    const float half_width = width.get_float() / 2.0f;
    depth_float = depth.get_float();
    // atan2 equals atan(half width / depth) for a positive depth and stays defined at 0
    const float g = std::atan2(half_width, depth_float);
    // The cone spans 2g centred on 3π/2; g is the half-angle whose tangent is half the width over
    // the depth.
    start_angle = 4.712389f - g;
    cone_angle = 2.0f * g;
    radius = std::sqrt(half_width * half_width + depth_float * depth_float) + 128.0f;
    half_height = height.get_float() / 2.0f;
}

kxFixedVector2 kxHitShadow::place(const kxFixedBox& owner) {
    // Clearing the count means the parts must be filled again after every placement before
    // anything is drawn.
    part_count = 0;
    const kxFixedVector2 from = owner.get_anchor_point(3);
    area = kxFixedBox(from, kxFixedVector2(owner.right(), owner.bottom() + depth));
    return area.get_anchor_point(7);
}

void kxHitShadow::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    if (!area.collides(view)) return;
    for (int i = 0; i < part_count; ++i) {
        kxVector2 p[4];
        kxTexCoord t[4];
        parts[i].get_quad(p, t);
        batcher.add_quad_outline(p[0], p[1], p[2], p[3], color);
    }
}
