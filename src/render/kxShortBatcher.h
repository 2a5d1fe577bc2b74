// Vertex type 7: position, two texture coordinates, colour and four signed 16-bit values (three
// per-vertex lighting values and the polygon's radius).
#pragma once

#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxShortSprite;

class kxShortBatcher : public kxVertexBatcher<kxShortVertex> {
public:
    kxShortBatcher() : kxVertexBatcher<kxShortVertex>(VERTEX_SHORT) {}

    // Second coordinate (u, the cut sub value); shorts 0..2 the cut extras, 3 the radius.
    void add_short_sprite(const kxShortSprite& sprite, float u);
};
