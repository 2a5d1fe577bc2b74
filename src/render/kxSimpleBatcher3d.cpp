/*
 * Queues 3-D coloured vertices for quad or triangle batchers, expanding each shape to the vertex
 * pattern of the kind; other kinds get nothing. The lit variants first shade the colour with a
 * fixed light set up in the constructor, then pass it to the plain adders.
 */
#include "render/kxSimpleBatcher3d.h"

#include "foundation/kxGeometry.h"

kxSimpleBatcher3d::kxSimpleBatcher3d() : kxVertexBatcher<kxSimpleVertex3d>(VERTEX_SIMPLE_3D), light_direction(1.4f, 1.0f, 0.9f) {
    // Normalised once, so the dot product in get_lit_color is a cosine for unit normals.
    light_direction.normalize();
    ambient.set_floats(0.4f, 0.4f, 0.4f, 1.0f);
    diffuse.set_floats(0.8f, 0.8f, 0.8f, 1.0f);
}

void kxSimpleBatcher3d::append(const kxVector3& p, const kxColor& color) {
    kxSimpleVertex3d* v = alloc_vertex();
    if (!v) return;
    v->position = p;
    v->color = color;
}

void kxSimpleBatcher3d::add_triangle(const kxVector3& a, const kxVector3& b, const kxVector3& c, const kxColor& color) {
    if (primitive != PRIMITIVE_QUAD && primitive != PRIMITIVE_TRIANGLE) return;
    append(a, color);
    append(b, color);
    append(c, color);
    // The repeated third vertex makes a quad whose last two corners coincide.
    if (primitive == PRIMITIVE_QUAD) append(c, color);
}

void kxSimpleBatcher3d::add_quad(const kxVector3& a, const kxVector3& b, const kxVector3& c, const kxVector3& d,
                                 const kxColor& color) {
    if (primitive == PRIMITIVE_QUAD) {
        append(a, color);
        append(b, color);
        append(c, color);
        append(d, color);
    } else if (primitive == PRIMITIVE_TRIANGLE) {
        append(a, color);
        append(b, color);
        append(c, color);
        append(a, color);
        append(c, color);
        append(d, color);
    }
}

kxColor kxSimpleBatcher3d::get_lit_color(const kxVector3& normal, const kxColor& color) const {
    const float d = normal.get_dot(-light_direction);
    // Faces turned from the light get a quarter of the reversed dot. A d of -0.8 gives k 0.2 and
    // light 0.4 + 0.2 x 0.8 = 0.56 per channel, while a d of 1 gives 1.2, clamped to 1.
    const float k = d > 0.0f ? d : -0.25f * d;
    kxVector3 value = ambient.get_vector3() + k * diffuse.get_vector3();
    value.clamp(0.0f, 1.0f);
    const kxVector3 c = color.get_vector3();
    value = kxVector3(value.x * c.x, value.y * c.y, value.z * c.z);
    kxColor out;
    out.set_vector3(value);
    out.a = color.a;
    return out;
}

void kxSimpleBatcher3d::add_lit_triangle(const kxVector3& a, const kxVector3& b, const kxVector3& c,
                                         const kxColor& color) {
    add_triangle(a, b, c, get_lit_color(get_triangle_normal(a, b, c), color));
}

void kxSimpleBatcher3d::add_lit_quad(const kxVector3& a, const kxVector3& b, const kxVector3& c, const kxVector3& d,
                                     const kxColor& color) {
    const kxVector3 normal = (get_triangle_normal(a, b, c) + get_triangle_normal(a, c, d)) * 0.5f;
    add_quad(a, b, c, d, get_lit_color(normal, color));
}
