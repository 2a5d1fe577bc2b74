// A polygon of 3 or 4 vertices with a colour per vertex: the twin of kxSubSprite for lights and
// the user interface.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxVector2.h"
#include "render/kxTexCoord.h"

class kxFixedBox;

class kxColorSprite {
public:
    int count = 4;
    kxVector2 positions[4];
    kxTexCoord uvs[4];
    kxColor colors[4];

    // A vertex's own coordinate at its exact position, otherwise the weighted one.
    kxTexCoord get_texcoord(const kxVector2& p) const;
    // Positions from the box's corners: kind -1 the four (top-left, bottom-left, bottom-right,
    // top-right); kind 0 leaves out the top-left, 1 the top-right, 2 the bottom-right, any
    // other the bottom-left. Texture coordinates and colours stay.
    void set_fixed_box(const kxFixedBox& box, int kind);
    void set_color(const kxColor& c) { colors[0] = colors[1] = colors[2] = colors[3] = c; }
};
