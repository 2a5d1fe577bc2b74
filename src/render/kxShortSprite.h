// A polygon of 3 or 4 vertices with three extra floats per vertex (lighting data the short and
// special batchers store as signed 16-bit values, the spot batcher as a 3-D position) and a
// radius.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "render/kxSubSprite.h"
#include "render/kxTexCoord.h"

class kxShortSprite {
public:
    int count = 4;
    kxVector2 positions[4];
    kxTexCoord uvs[4];
    float sub[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    kxVector3 shorts[4];
    float radius = 0.0f;
    kxColor color;

    // Count, positions, texture coordinates and sub; shorts, radius and colour stay.
    void copy_sub_sprite(const kxSubSprite& s) {
        count = s.count;
        for (int i = 0; i < 4; ++i) {
            positions[i] = s.positions[i];
            uvs[i] = s.uvs[i];
            sub[i] = s.sub[i];
        }
    }
};
