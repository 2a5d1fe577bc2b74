// One textured strip of a shadow or light area: a quad between two vertical edges, each centred
// on its own point with its own half height, textured with the slice of a sprite between two
// rates along the sprite's length.
#pragma once

#include <iosfwd>

#include "foundation/kxColor.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "render/kxTexCoord.h"

class kxSpriteData;

class kxShadowSprite {
public:
    kxVector2 left_position;
    kxVector2 right_position;
    float left_rate = 0.0f;
    float right_rate = 0.0f;
    float left_half_depth = 0.0f;
    float right_half_depth = 0.0f;
    const kxSpriteData* sprite_data = nullptr;
    kxColor color;

    // Half-transparent black, no sprite; the geometry stays.
    void reset();
    // The shared sprite container's entry of that name.
    void set_sprite(const char* name);
    // Corners left-top, left-bottom, right-bottom, right-top and their texture coordinates.
    void get_quad(kxVector2* points, kxTexCoord* coords) const;
    kxFixedVector2 get_centre() const;
    // Assumes left x <= right x.
    bool intersects(const kxRect& r) const;
    void copy(const kxShadowSprite& other) { *this = other; }
    void print(std::ostream& out) const;
};
