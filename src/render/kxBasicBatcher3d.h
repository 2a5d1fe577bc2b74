// Vertex type 12: 3-D position, texture coordinate and colour. The points are queued as given;
// the program's matrix places them.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxVector3.h"
#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxBasicBatcher3d : public kxVertexBatcher<kxBasicVertex3d> {
public:
    kxBasicBatcher3d() : kxVertexBatcher<kxBasicVertex3d>(VERTEX_BASIC_3D) {}

    // Quads: the four vertices; triangles: 0 1 2, 0 2 3; other kinds nothing.
    void add_quad(const kxVector3* points, const kxTexCoord* uvs, const kxColor& color);
};
