// Vertex type 1: bare positions (a flat-coloured shape whose colour the program supplies).
#pragma once

#include "foundation/kxVector2.h"
#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxPositionBatcher : public kxVertexBatcher<kxVector2> {
public:
    kxPositionBatcher() : kxVertexBatcher<kxVector2>(VERTEX_POSITION) {}

    void add_triangle(const kxVector2& a, const kxVector2& b, const kxVector2& c);
    void add_quad(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxVector2& d);

private:
    void add_polygon(const kxVector2* points, int n);
};
