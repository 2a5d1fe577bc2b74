/*
 * Builds the quad and texture coordinates of one shadow strip, tests the strip against a rectangle
 * and finds its centre. The sprite data comes from the shared sprite container by name, and only
 * its uvs 0, 1 and 3 are read. get_quad writes four entries into each caller array, so both arrays
 * must hold at least four.
 */
#include "minigames/physics/kxShadowSprite.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "foundation/kxDataReport.h"
#include "render/kxSprite.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"

void kxShadowSprite::reset() {
    // An alpha of 128 out of 255 gives half-transparent black.
    color = kxColor(0, 0, 0, 128);
    sprite_data = nullptr;
}

void kxShadowSprite::set_sprite(const char* name) {
    // Without a container the sprite is cleared and a line is reported, so get_quad later leaves
    // the default texture coordinates.
    if (!kxSprite::p_container) {
        kxDataReport::print("Error kxShadowSprite: no sprite container for %s\n", name ? name : "");
        sprite_data = nullptr;
        return;
    }
    sprite_data = kxSprite::p_container->get_sprite_data(name);
}

void kxShadowSprite::get_quad(kxVector2* p, kxTexCoord* t) const {
    // Each edge spans its centre y plus and minus its own half depth, so the strip can taper: a
    // left edge at (0,10) with half depth 2 runs from y 8 to 12.
    p[0] = kxVector2(left_position.x, left_position.y - left_half_depth);
    p[1] = kxVector2(left_position.x, left_position.y + left_half_depth);
    p[2] = kxVector2(right_position.x, right_position.y + right_half_depth);
    p[3] = kxVector2(right_position.x, right_position.y - right_half_depth);
    // The default coordinates stay when there is no sprite data.
    for (int i = 0; i < 4; ++i) t[i] = kxTexCoord();
    if (!sprite_data) return;
    // These uvs are read as top-left, bottom-left and top-right, in that order.
    const kxTexCoord& top_left = sprite_data->uvs[0];
    const kxTexCoord& bottom_left = sprite_data->uvs[1];
    const kxTexCoord& top_right = sprite_data->uvs[3];
    // The two rates choose the slice between top-left and top-right. For a rotated sprite that
    // span runs along v instead of u, so the interpolation and the fixed coordinate swap roles.
    if (!sprite_data->rotated) {
        const uint16_t left = top_left.lerp_u(top_right, left_rate);
        const uint16_t right = top_left.lerp_u(top_right, right_rate);
        t[0] = kxTexCoord(left, top_left.v);
        t[1] = kxTexCoord(left, bottom_left.v);
        t[2] = kxTexCoord(right, bottom_left.v);
        t[3] = kxTexCoord(right, top_left.v);
    } else {
        const uint16_t left = top_left.lerp_v(top_right, left_rate);
        const uint16_t right = top_left.lerp_v(top_right, right_rate);
        t[0] = kxTexCoord(top_left.u, left);
        t[1] = kxTexCoord(bottom_left.u, left);
        t[2] = kxTexCoord(bottom_left.u, right);
        t[3] = kxTexCoord(top_left.u, right);
    }
}

kxFixedVector2 kxShadowSprite::get_centre() const {
    // The midpoint of the two edge centres, moved 0.02 towards smaller y and converted to fixed
    // point.
    return kxVector2((left_position.x + right_position.x) / 2.0f, (left_position.y + right_position.y) / 2.0f - 0.02f)
        .get_fixed();
}

bool kxShadowSprite::intersects(const kxRect& r) const {
    // The box takes the lower of the two bottom edges and the higher of the two top edges, so it
    // bounds a tapering strip.
    const float bottom = std::max(right_position.y + right_half_depth, left_position.y + left_half_depth);
    const float top = std::min(left_position.y - left_half_depth, right_position.y - right_half_depth);
    // The comparisons are strict, so a rectangle that only touches an edge does not intersect.
    return r.x < right_position.x && left_position.x < r.x + r.w && r.y < bottom && top < r.y + r.h;
}

void kxShadowSprite::print(std::ostream& out) const {
    out << "kxShadowSprite(\n";
    out << "\tleft position: (" << left_position.x << ", " << left_position.y << ")\n";
    out << "\tright position: (" << right_position.x << ", " << right_position.y << ")\n";
    out << "\tleft rate: " << left_rate << "\n";
    out << "\tright rate: " << right_rate << "\n";
    out << "\tleft half depth: " << left_half_depth << "\n";
    out << "\tright half depth: " << right_half_depth << "\n";
    out << "\tcolor: rgba(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ", " << int(color.a)
        << ")\n";
    // The name line is written only when sprite data is set.
    if (sprite_data) out << "\tdata name: " << sprite_data->get_name() << "\n";
}
