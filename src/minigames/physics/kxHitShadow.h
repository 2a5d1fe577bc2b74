// A cone-shaped shadow or light area under an owner's box, made of up to eight strips.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "minigames/physics/kxHitObject.h"
#include "minigames/physics/kxShadowSprite.h"

class kxSimpleBatcher;
class kxSpriteData;

class kxHitShadow : public kxHitObject {
public:
    static constexpr int MAX_PARTS = 8;

    kxShadowSprite parts[MAX_PARTS];
    int part_count = 0;
    kxFixed depth;
    kxFixed height;
    kxFixed width;
    kxFixedBox area;
    const kxSpriteData* sprite_data = nullptr;
    float start_angle = 0.0f;
    float cone_angle = 0.0f;
    float radius = 0.0f;
    float half_height = 0.0f;
    float depth_float = 0.0f;
    kxColor color;

    kxHitShadow(kxFixed shadow_width, kxFixed shadow_height, kxFixed shadow_depth, const kxSpriteData* data,
                const kxColor& shadow_color);

    // The area from the owner's middle-left point to its right edge and down to its bottom plus
    // the depth; returns the area's bottom-centre.
    kxFixedVector2 place(const kxFixedBox& owner);
    bool overlaps(const kxFixedBox& box) const { return area.collides(box); }
    // One quad outline per part in use when the area overlaps the view.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;

    kxFixed get_width() const { return width; }
    kxFixed get_height() const { return height; }
    kxFixed get_depth() const { return depth; }
    const kxSpriteData* get_sprite_data() const { return sprite_data; }
    const kxColor& get_color() const { return color; }
};
