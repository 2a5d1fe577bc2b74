// Vertex type 2: position and colour. Untextured filled shapes and the line drawings of debug
// views. Filled shapes go through the clipper; lines are cut to the view by a segment test of
// their own and need a batcher of kind line.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxFixedCone;
class kxFixedCube;
class kxFixedCylinder;
class kxFixedIsoBox;
class kxFixedIsoCube;

class kxSimpleBatcher : public kxVertexBatcher<kxSimpleVertex> {
public:
    kxSimpleBatcher() : kxVertexBatcher<kxSimpleVertex>(VERTEX_SIMPLE) {}

    void add_triangle(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxColor& color);
    // Points in the order given (top-left, bottom-left, bottom-right, top-right).
    void add_quad(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxVector2& d,
                  const kxColor& color);
    void add_rect(const kxRect& r, const kxColor& color);
    // The whole viewport, without clipping: 4 vertices on quads, 6 on triangles, none otherwise.
    void add_fill(const kxColor& color);

    // Two vertices, cut to the view. Only a line batcher takes them: two vertices would break the
    // whole quads or triangles of other kinds, so there the first call reports once and none adds.
    void add_line(const kxVector2& a, const kxVector2& b, const kxColor& color);
    // Segments i to i + 1, and the last back to the first when closed.
    void add_polyline(const kxVector2* points, int n, bool closed, const kxColor& color);
    void add_quad_outline(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxVector2& d,
                          const kxColor& color);
    void add_rect_outline(const kxRect& r, const kxColor& color);

    // ---- debug wireframes (kxSimpleBatcherShapes.cpp); segments through add_line ----
    // Radians; with y downwards a positive sweep turns clockwise. At least 3 segments per full
    // turn; radius lines to both ends; a sweep past a full turn draws one turn.
    void add_arc(const kxVector2& centre, float radius, float start, float sweep, int segments, const kxColor& color);
    // The floor parallelogram.
    void add_iso_box_outline(const kxFixedIsoBox& box, const kxColor& color);
    // The projected box's outline, the top front edge and the bottom back edge.
    void add_cube(const kxFixedCube& cube, const kxColor& color);
    // All twelve edges: bottom, uprights, top.
    void add_iso_cube_edges(const kxFixedIsoCube& cube, const kxColor& color);
    // Two side lines and the top and bottom ellipses of 20 segments each.
    void add_cylinder(const kxFixedCylinder& cylinder, const kxColor& color);
    // Two lines to the apex and the base ellipse of 20 segments.
    void add_cone(const kxFixedCone& cone, const kxColor& color);

private:
    void add_polygon(const kxVector2* points, int n, const kxColor& color);
    void append(const kxVector2& p, const kxColor& color);

    bool line_kind_reported = false;
};
