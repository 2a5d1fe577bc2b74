// Debug line drawings of the shape batcher: arcs, and the wireframes of the fixed-point
// volumes seen on the flat view, where (x, y, z) is drawn at (x, y + z). Every segment goes
// through add_line, so they need a line batcher.
#include "render/kxSimpleBatcher.h"

#include <cmath>

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

namespace {

kxVector2 view_point(const kxFixedVector3& p) { return p.get_view_xy().get_vector2(); }

// Raw sum that wraps instead of overflowing.
int add_raw(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }

// The eleven samples across a width of w (raw), and the half heights of the ellipse there.
// Both divisions work on the raw value and truncate.
void sample_ellipse(const kxFixedEllipse& ellipse, kxFixed width, kxFixed* dx, kxFixed* h) {
    const int half = width.value / 2;
    const int tenth = width.value / 10;
    for (int k = 0; k <= 10; ++k) {
        dx[k].value = -half + k * tenth;
        // a flat ellipse has no height (and would report a zero radius at every sample)
        h[k] = ellipse.radius.x.value != 0 ? ellipse.get_half_height_at(dx[k]) : kxFixed();
    }
}

}  // namespace

// ---- arcs ----

void kxSimpleBatcher::add_arc(const kxVector2& centre, float radius, float start, float sweep, int segments,
                              const kxColor& color) {
    if (segments < 3) segments = 3;
    float step = 6.2831855f / static_cast<float>(segments);
    if (sweep < 0.0f) step = -step;
    const float limit = std::fabs(sweep);
    float accumulated = 0.0f;
    for (int i = 0;; ++i) {
        const float a0 = start + static_cast<float>(i) * step;
        accumulated += step;
        const bool last = !(std::fabs(accumulated) < limit);
        const float a1 = last ? start + sweep : start + static_cast<float>(i + 1) * step;
        const kxVector2 p0 = centre + kxVector2(std::cos(a0), std::sin(a0)) * radius;
        const kxVector2 p1 = centre + kxVector2(std::cos(a1), std::sin(a1)) * radius;
        add_line(p0, p1, color);
        if (i == 0) add_line(centre, p0, color);
        if (last) {
            add_line(centre, p1, color);
            return;
        }
        // more than a full turn: one turn, without the closing radius
        if (i + 1 >= segments) return;
    }
}

// ---- fixed-point volumes ----

void kxSimpleBatcher::add_iso_box_outline(const kxFixedIsoBox& box, const kxColor& color) {
    const kxVector2 p0 = box.get_anchor_point(0).get_vector2();
    const kxVector2 p2 = box.get_anchor_point(2).get_vector2();
    const kxVector2 p8 = box.get_anchor_point(8).get_vector2();
    const kxVector2 p6 = box.get_anchor_point(6).get_vector2();
    add_quad_outline(p0, p2, p8, p6, color);
}

void kxSimpleBatcher::add_cube(const kxFixedCube& cube, const kxColor& color) {
    kxRect r;
    r.set_corners(view_point(cube.top_left), view_point(cube.bottom_right));
    add_rect_outline(r, color);
    add_line(view_point(cube.get_anchor_point(6, 0)), view_point(cube.get_anchor_point(8, 0)), color);
    add_line(view_point(cube.get_anchor_point(0, 2)), view_point(cube.get_anchor_point(2, 2)), color);
}

void kxSimpleBatcher::add_iso_cube_edges(const kxFixedIsoCube& cube, const kxColor& color) {
    static const int anchors[4] = {0, 6, 8, 2};
    kxVector2 b[4], t[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = view_point(cube.get_anchor_point(anchors[i], 2));
        t[i] = view_point(cube.get_anchor_point(anchors[i], 0));
    }
    for (int i = 0; i < 4; ++i) add_line(b[i], b[(i + 1) % 4], color);
    for (int i = 0; i < 4; ++i) add_line(b[i], t[i], color);
    for (int i = 0; i < 4; ++i) add_line(t[i], t[(i + 1) % 4], color);
}

namespace {

// The twenty segments of an ellipse around centre: the lower half, then the upper half.
template <class Batcher>
void add_ellipse_samples(Batcher& batcher, const kxFixedVector2& centre, const kxFixed* dx, const kxFixed* h,
                         const kxColor& color) {
    for (int sign = 1; sign >= -1; sign -= 2) {
        for (int k = 0; k < 10; ++k) {
            kxFixedVector2 a = centre, b = centre;
            a.x.value = add_raw(a.x.value, dx[k].value);
            a.y.value = add_raw(a.y.value, sign * h[k].value);
            b.x.value = add_raw(b.x.value, dx[k + 1].value);
            b.y.value = add_raw(b.y.value, sign * h[k + 1].value);
            batcher.add_line(a.get_vector2(), b.get_vector2(), color);
        }
    }
}

}  // namespace

void kxSimpleBatcher::add_cylinder(const kxFixedCylinder& cylinder, const kxColor& color) {
    const kxFixedCube bounds = cylinder.get_bounds();
    add_line(view_point(bounds.get_anchor_point(3, 0)), view_point(bounds.get_anchor_point(3, 2)), color);
    add_line(view_point(bounds.get_anchor_point(5, 0)), view_point(bounds.get_anchor_point(5, 2)), color);
    kxFixed dx[11], h[11];
    sample_ellipse(cylinder.ellipse, bounds.get_width(), dx, h);
    add_ellipse_samples(*this, bounds.get_anchor_point(4, 0).get_view_xy(), dx, h, color);
    add_ellipse_samples(*this, bounds.get_anchor_point(4, 2).get_view_xy(), dx, h, color);
}

void kxSimpleBatcher::add_cone(const kxFixedCone& cone, const kxColor& color) {
    const kxFixedCube bounds = cone.get_bounds();
    const kxVector2 apex = view_point(cone.apex);
    add_line(view_point(bounds.get_anchor_point(3, 2)), apex, color);
    add_line(view_point(bounds.get_anchor_point(5, 2)), apex, color);
    kxFixed dx[11], h[11];
    sample_ellipse(cone.get_section_at(bounds.bottom_right.z), bounds.get_width(), dx, h);
    add_ellipse_samples(*this, bounds.get_anchor_point(4, 2).get_view_xy(), dx, h, color);
}
