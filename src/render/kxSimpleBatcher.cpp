/*
 * Builds coloured, untextured vertices. Filled polygons are cut by the clipper and emitted, while
 * add_fill maps the unit square straight onto the viewport. Lines are cut against view by a
 * segment test and then mapped. The outline helpers all end in add_line, so only a line batcher
 * gets vertices from them.
 */
#include "render/kxSimpleBatcher.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "foundation/kxLineSegment.h"

void kxSimpleBatcher::append(const kxVector2& p, const kxColor& color) {
    kxSimpleVertex* v = alloc_vertex();
    // A null from alloc_vertex drops the vertex silently.
    if (!v) return;
    v->position = p;
    v->color = color;
}

void kxSimpleBatcher::add_polygon(const kxVector2* points, int n, const kxColor& color) {
    clipper.set_input_count(n);
    emit(clipper.clip_positions(points), [this, color](kxSimpleVertex& v, int i) {
        v.position = clipper.get_position(i);
        v.color = color;
    });
}

void kxSimpleBatcher::add_triangle(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxColor& color) {
    const kxVector2 p[3] = {a, b, c};
    add_polygon(p, 3, color);
}

void kxSimpleBatcher::add_quad(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxVector2& d,
                               const kxColor& color) {
    const kxVector2 p[4] = {a, b, c, d};
    add_polygon(p, 4, color);
}

void kxSimpleBatcher::add_rect(const kxRect& r, const kxColor& color) {
    // Anchors 0, 6, 8, 2 are passed in the corner order add_quad documents.
    add_quad(r.get_anchor_point(0), r.get_anchor_point(6), r.get_anchor_point(8), r.get_anchor_point(2), color);
}

void kxSimpleBatcher::add_fill(const kxColor& color) {
    static const kxVector2 quad[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const kxVector2 triangles[6] = {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Triangle batchers get the unit square as two triangles, (0,0) (0,1) (1,1) and (1,1) (1,0)
    // (0,0). Any other kind gives n of 0 and adds nothing.
    const kxVector2* source = primitive == PRIMITIVE_QUAD ? quad : (primitive == PRIMITIVE_TRIANGLE ? triangles : nullptr);
    const int n = primitive == PRIMITIVE_QUAD ? 4 : (primitive == PRIMITIVE_TRIANGLE ? 6 : 0);
    if (n == 0) return;
    // the unit view maps the unit square onto the viewport; the clipper's copy stays as it is
    const kxRect saved = view;
    view = kxRect(0.0f, 0.0f, 1.0f, 1.0f);
    kxVector2 p[6];
    for (int i = 0; i < n; ++i) p[i] = source[i];
    // map_to_viewport reads view, so the unit view must be in place here, and the saved one must
    // be back before any later clipping or mapping.
    map_to_viewport(p, n);
    view = saved;
    for (int i = 0; i < n; ++i) append(p[i], color);
}

void kxSimpleBatcher::add_line(const kxVector2& a, const kxVector2& b, const kxColor& color) {
    if (primitive != PRIMITIVE_LINE) {
        // The flag limits the error to one report per batcher; every wrong-kind call still adds
        // nothing.
        if (!line_kind_reported) {
            kxDataReport::print("ERROR kxSimpleBatcher: add_line on %s, which does not draw lines\n", get_name());
            line_kind_reported = true;
        }
        return;
    }
    kxVector2 ends[2] = {a, b};
    // With one crossing, the end inside is kept: for a view from x 0 to 10, a (5, 5) and b (15, 5)
    // give the line from a to (10, 5).
    if (!view.contains(a) || !view.contains(b)) {
        kxVector2 cross[2];
        const int n = kxLineSegment(a, b).get_rect_collisions(view, cross);
        if (n <= 0) return;
        if (n >= 2) {
            ends[0] = cross[0];
            ends[1] = cross[1];
        } else if (view.contains(a)) {
            ends[1] = cross[0];
        } else {
            ends[0] = cross[0];
        }
    }
    map_to_viewport(ends, 2);
    append(ends[0], color);
    append(ends[1], color);
}

void kxSimpleBatcher::add_polyline(const kxVector2* points, int n, bool closed, const kxColor& color) {
    // Closed with one point, this adds a zero-length line.
    for (int i = 0; i + 1 < n; ++i) add_line(points[i], points[i + 1], color);
    if (closed && n > 0) add_line(points[n - 1], points[0], color);
}

void kxSimpleBatcher::add_quad_outline(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxVector2& d,
                                       const kxColor& color) {
    const kxVector2 p[4] = {a, b, c, d};
    add_polyline(p, 4, true, color);
}

void kxSimpleBatcher::add_rect_outline(const kxRect& r, const kxColor& color) {
    add_quad_outline(r.get_anchor_point(0), r.get_anchor_point(6), r.get_anchor_point(8), r.get_anchor_point(2), color);
}
