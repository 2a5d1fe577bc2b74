// A polygon of 3 or 4 vertices carrying two texture coordinates per vertex: the picture and a
// second map (a light or a reflection) sampled at the same place.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "render/kxTexCoord.h"

class kxSprite;
class kxSubSprite;

class kxDoubleSprite {
public:
    int count = 4;
    kxVector2 positions[4];
    float sub[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    kxTexCoord texa[4];
    kxTexCoord texb[4];
    kxColor color;

    // Count, colour, positions, sub and texa from a; texb from b at a's positions.
    void set_from_sub_sprite(const kxSubSprite& a, const kxSubSprite& b);
    // The rectangle's corners, sub 1, white; texa and texb where the corners fall in a and b.
    void set_rect(const kxRect& r, const kxSprite& a, const kxSprite& b);
};
