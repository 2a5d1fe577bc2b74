// Vertex type 9: position, texture coordinate, colour and four signed 16-bit values.
#pragma once

#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxShortSprite;

class kxSpecialBatcher : public kxVertexBatcher<kxSpecialVertex> {
public:
    kxSpecialBatcher() : kxVertexBatcher<kxSpecialVertex>(VERTEX_SPECIAL) {}

    // Texture coordinate (u, 1); shorts 0..2 the cut extras, 3 the radius.
    void add_special_sprite(const kxShortSprite& sprite, float u);
};
