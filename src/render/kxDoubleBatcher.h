// Vertex type 5: position, two texture coordinates and colour. The second coordinate carries a
// value u chosen by the caller and the sub value of the polygon.
#pragma once

#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxDoubleSprite;
class kxSprite;
class kxSubSprite;

class kxDoubleBatcher : public kxVertexBatcher<kxDoubleVertex> {
public:
    kxDoubleBatcher() : kxVertexBatcher<kxDoubleVertex>(VERTEX_DOUBLE) {}

    // Second texture coordinate (u, 1).
    void add_sprite(const kxSprite& sprite, float u);
    // Second texture coordinate (u, the cut sub value).
    void add_sub_sprite(const kxSubSprite& sprite, float u);
    // One primitive's worth of vertices mapped to the viewport without clipping: texa and texb.
    void add_double_sprite(const kxDoubleSprite& sprite);
};
