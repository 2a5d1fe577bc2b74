// Vertex type 11: 3-D position and colour, with a fixed light for the editors' flat shading.
// The points are queued as given; the program's matrix places them.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxVector3.h"
#include "render/kxVertexBatcher.h"
#include "render/kxVertexTypes.h"

class kxSimpleBatcher3d : public kxVertexBatcher<kxSimpleVertex3d> {
public:
    kxSimpleBatcher3d();

    // Quads: the three and the third again; triangles: the three; other kinds nothing.
    void add_triangle(const kxVector3& a, const kxVector3& b, const kxVector3& c, const kxColor& color);
    // Quads: the four; triangles: 0 1 2, 0 2 3; other kinds nothing.
    void add_quad(const kxVector3& a, const kxVector3& b, const kxVector3& c, const kxVector3& d, const kxColor& color);
    // Shaded for the triangle's normal.
    void add_lit_triangle(const kxVector3& a, const kxVector3& b, const kxVector3& c, const kxColor& color);
    // Shaded for the mean normal of (a, b, c) and (a, c, d), not normalised again.
    void add_lit_quad(const kxVector3& a, const kxVector3& b, const kxVector3& c, const kxVector3& d,
                      const kxColor& color);
    // Ambient plus the diffuse share facing the light (a quarter of it for faces turned away),
    // times the colour; alpha kept.
    kxColor get_lit_color(const kxVector3& normal, const kxColor& color) const;

private:
    void append(const kxVector3& p, const kxColor& color);

    kxVector3 light_direction;
    kxColor ambient;
    kxColor diffuse;
};
