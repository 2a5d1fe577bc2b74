// Vertex type 8: position, 3-D position and two texture coordinates. Spot lights.
#pragma once

#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxShortSprite;

class kxSpotBatcher : public kxVertexBatcher<kxSpotVertex> {
public:
    kxSpotBatcher() : kxVertexBatcher<kxSpotVertex>(VERTEX_SPOT) {}

    // 3-D position = the cut extras as floats; second coordinate (u, the cut sub value).
    void add_spot_sprite(const kxShortSprite& sprite, float u);
};
