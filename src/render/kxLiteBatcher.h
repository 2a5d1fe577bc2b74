// Vertex type 3: position and texture coordinate.
#pragma once

#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxLiteBatcher : public kxVertexBatcher<kxLiteVertex> {
public:
    kxLiteBatcher() : kxVertexBatcher<kxLiteVertex>(VERTEX_LITE) {}

    void add_triangle(const kxVector2* points, const kxTexCoord* uvs);
    // Points top-left, bottom-left, bottom-right, top-right.
    void add_quad(const kxVector2* points, const kxTexCoord* uvs);

private:
    void add_polygon(const kxVector2* points, const kxTexCoord* uvs, int n);
};
