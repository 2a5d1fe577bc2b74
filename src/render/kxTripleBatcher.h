// Vertex type 6: position, three texture coordinates and colour.
#pragma once

#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxDoubleSprite;

class kxTripleBatcher : public kxVertexBatcher<kxTripleVertex> {
public:
    kxTripleBatcher() : kxVertexBatcher<kxTripleVertex>(VERTEX_TRIPLE) {}

    // texa and texb cut to the view; third coordinate (u, the cut sub value).
    void add_triple_sprite(const kxDoubleSprite& sprite, float u);
};
