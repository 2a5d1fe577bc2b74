/*
 * Clips a polygon of three or four points against clip_rect and turns the result into triangle or
 * quad index lists. A polygon that is_inside accepts is copied straight through. Any other polygon
 * is cut by four half-planes, each optional attribute is carried to the new points by weights of
 * the original shape, and indices are picked by output point count. Positions are mapped last when
 * mapping is on. Callers set input_count, call a clip variant, then read positions, attributes and
 * indices by output index.
 */
#include "render/kxQuadClipper.h"

#include "foundation/kxGeometry.h"

namespace {

inline float get_axis(const kxVector2& p, int axis) { return axis == 0 ? p.x : p.y; }

// Appends p unless the buffer already holds it or is full.
inline void add_unique(kxVector2* out, int& n, const kxVector2& p) {
    // A full buffer silently drops the point. Exact duplicates are dropped so that a cut through a
    // vertex does not repeat it.
    if (n >= kxQuadClipper::max_points) return;
    for (int i = 0; i < n; ++i)
        if (out[i].x == p.x && out[i].y == p.y) return;
    out[n++] = p;
}

// Index lists by output point count, for triangles and for quads.
struct kxIndexRow {
    int primitives;
    int indices[kxQuadClipper::max_indices];
};

// Row v holds the index list for v output points; rows 0 to 2 have no primitive, so fewer than
// three points draw nothing.
const kxIndexRow triangle_rows[9] = {
    {0, {}},
    {0, {}},
    {0, {}},
    {1, {0, 1, 2}},
    {2, {0, 1, 2, 0, 2, 3}},
    {3, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    {4, {0, 1, 3, 1, 3, 2, 0, 3, 4, 0, 4, 5}},
    {5, {0, 1, 3, 1, 3, 2, 0, 3, 4, 0, 4, 5, 0, 5, 6}},
    // a quad cut at all four corners
    {6, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7}},
};

// Quads with a missing corner repeat an index; for example, three points give {0, 1, 2, 2}.
const kxIndexRow quad_rows[9] = {
    {0, {}},
    {0, {}},
    {0, {}},
    {1, {0, 1, 2, 2}},
    {1, {0, 1, 2, 3}},
    {2, {0, 1, 2, 3, 4, 0, 3, 3}},
    {2, {0, 1, 2, 3, 4, 5, 0, 3}},
    {3, {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 3, 4}},
    {3, {0, 1, 2, 3, 4, 5, 6, 7, 0, 3, 4, 7}},
};

// n points, and the last one repeated up to m.
template <class T>
inline void copy_points(T* out, const T* in, int n, int m) {
    for (int i = 0; i < n; ++i) out[i] = in[i];
    // Needs n of at least 1, which clip ensures before copying.
    for (int i = n; i < m; ++i) out[i] = in[n - 1];
}

}  // namespace

// Sets unit clip and target rectangles, then recomputes the map scale from them. Polygons default
// to four points drawn as quads, with mapping and value clamping on.
void kxQuadClipper::reset() {
    clip_rect = kxRect(0.0f, 0.0f, 1.0f, 1.0f);
    target_rect = kxRect(0.0f, 0.0f, 1.0f, 1.0f);
    update_map_scale();
    input_count = 4;
    vertices_per_primitive = 4;
    map_on = true;
    clamp_on = true;
    output_count = 0;
}

// One clipping pass against the line where the axis equals x, keeping the side above or below;
// returns the number of points written to out. Example: axis 0, x 0, keep_above, edge (-1, 0) to
// (1, 2): f is 0.5 and the crossing is (0, 1). The start is dropped, so the crossing and then (1,
// 2) are added.
int kxQuadClipper::cut_plane(const kxVector2* in, int n, kxVector2* out, int axis, float x, bool keep_above) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const kxVector2& s = in[i];
        const kxVector2& e = in[i + 1 == n ? 0 : i + 1];
        const float sa = get_axis(s, axis);
        const float ea = get_axis(e, axis);
        // A point exactly on the line counts as not kept but still enters out when the other end
        // is kept. An edge lying on the line adds nothing.
        const bool s_kept = keep_above ? sa > x : sa < x;
        const bool e_kept = keep_above ? ea > x : ea < x;
        if ((sa < x && x < ea) || (ea < x && x < sa)) {
            // interpolate from the lower end so that both directions give the same point
            const kxVector2& lo = sa < ea ? s : e;
            const kxVector2& hi = sa < ea ? e : s;
            const float f = (x - get_axis(lo, axis)) / (get_axis(hi, axis) - get_axis(lo, axis));
            kxVector2 cross;
            if (axis == 0) {
                cross.x = x;
                cross.y = (1.0f - f) * lo.y + f * hi.y;
            } else {
                cross.x = (1.0f - f) * lo.x + f * hi.x;
                cross.y = x;
            }
            // A kept start adds the start and the crossing; a dropped start adds the crossing and
            // the kept end.
            if (s_kept) {
                add_unique(out, m, s);
                add_unique(out, m, cross);
            } else {
                add_unique(out, m, cross);
                add_unique(out, m, e);
            }
        } else if (s_kept || e_kept) {
            add_unique(out, m, s);
            add_unique(out, m, e);
        }
    }
    return m;
}

// Copies the row for v points into indices and returns its primitive count. A v outside 0 to 8, or
// a primitive size other than 3 or 4, gives 0. Example: v 5 with triangles copies nine indices for
// three triangles.
int kxQuadClipper::make_indices(int v) {
    const int t = vertices_per_primitive;
    const kxIndexRow* row = nullptr;
    if (v >= 0 && v <= 8) {
        if (t == 3)
            row = &triangle_rows[v];
        else if (t == 4)
            row = &quad_rows[v];
    }
    if (!row || row->primitives == 0) return 0;
    const int n = row->primitives * t;
    for (int k = 0; k < n; ++k) indices[k] = row->indices[k];
    return row->primitives;
}

void kxQuadClipper::map_outputs() {
    for (int i = 0; i < output_count; ++i) out_positions[i] = map_point(out_positions[i]);
}

int kxQuadClipper::clip(const kxVector2* positions, const float* values, const float* values1, const kxTexCoord* uvs,
                        const kxTexCoord* uvs1, const kxColor* colors, const kxVector3* extras) {
    // Counts above max_points are cut down; no points or no positions gives an empty output.
    int n = input_count > max_points ? max_points : input_count;
    if (n <= 0 || positions == nullptr) {
        output_count = 0;
        return 0;
    }
    const int t = vertices_per_primitive;

    int primitives = 0;
    if (is_inside(positions, n)) {
        // The usual case: copied through without interpolation. Three points on quads repeat
        // the third as a fourth.
        const int m = n == 3 && t == 4 ? 4 : n;
        copy_points(out_positions, positions, n, m);
        if (values) copy_points(out_values, values, n, m);
        if (values1) copy_points(out_values1, values1, n, m);
        if (uvs) copy_points(out_uvs, uvs, n, m);
        if (uvs1) copy_points(out_uvs1, uvs1, n, m);
        if (colors) copy_points(out_colors, colors, n, m);
        if (extras) copy_points(out_extras, extras, n, m);
        // A quad drawn as triangles is split along the diagonal from point 0 to point 2.
        if (n == 4 && t == 3) {
            output_count = 4;
            indices[0] = 0;
            indices[1] = 1;
            indices[2] = 2;
            indices[3] = 0;
            indices[4] = 2;
            indices[5] = 3;
            primitives = 2;
        } else {
            // One primitive whose indices run from 0 to t - 1, with t clamped to the buffer size.
            output_count = t < 0 ? 0 : (t > max_points ? max_points : t);
            for (int k = 0; k < output_count; ++k) indices[k] = k;
            primitives = 1;
        }
    } else {
        kxVector2 a[max_points];
        kxVector2 b[max_points];
        // Keeps x above clip_rect.x, y below its far edge, x below its far edge, then y above
        // clip_rect.y. The passes alternate between a and b, so the final points land in b.
        int v = cut_plane(positions, n, a, 0, clip_rect.x, true);
        v = cut_plane(a, v, b, 1, clip_rect.y + clip_rect.h, false);
        v = cut_plane(b, v, a, 0, clip_rect.x + clip_rect.w, false);
        v = cut_plane(a, v, b, 1, clip_rect.y, true);

        float shape[8];
        // Weights come from the first three or four input points, not from the cut polygon.
        for (int i = 0; i < n && i < 4; ++i) {
            shape[i * 2] = positions[i].x;
            shape[i * 2 + 1] = positions[i].y;
        }
        for (int j = 0; j < v; ++j) {
            const kxVector2& p = b[j];
            out_positions[j] = p;
            int same = -1;
            // A point that is an input vertex takes that vertex's attributes unchanged, with no
            // rounding from weights.
            for (int i = 0; i < n; ++i) {
                if (positions[i].x == p.x && positions[i].y == p.y) {
                    same = i;
                    break;
                }
            }
            if (same >= 0) {
                if (values) out_values[j] = values[same];
                if (values1) out_values1[j] = values1[same];
                if (uvs) out_uvs[j] = uvs[same];
                if (uvs1) out_uvs1[j] = uvs1[same];
                if (colors) out_colors[j] = colors[same];
                if (extras) out_extras[j] = extras[same];
                continue;
            }
            float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            int m = 4;
            if (n == 3) {
                get_barycentric(p, shape, w);
                m = 3;
            } else {
                get_quad_weights(p, shape, w);
            }
            if (values) {
                float s = 0.0f;
                for (int i = 0; i < m; ++i) s += w[i] * values[i];
                // Only values is clamped to 0 to 1. values1, the coordinates and the extras keep
                // the raw sum, and colours go through clamp_color.
                if (clamp_on) s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
                out_values[j] = s;
            }
            if (values1) {
                float s = 0.0f;
                for (int i = 0; i < m; ++i) s += w[i] * values1[i];
                out_values1[j] = s;
            }
            if (uvs) {
                kxVector2 s;
                for (int i = 0; i < m; ++i) s += w[i] * uvs[i].get_vector2();
                out_uvs[j].set_vector2(s);
            }
            if (uvs1) {
                kxVector2 s;
                for (int i = 0; i < m; ++i) s += w[i] * uvs1[i].get_vector2();
                out_uvs1[j].set_vector2(s);
            }
            if (colors) {
                kxVector4 s;
                for (int i = 0; i < m; ++i) {
                    const kxVector4 c = colors[i].get_vector4();
                    s.x += w[i] * c.x;
                    s.y += w[i] * c.y;
                    s.z += w[i] * c.z;
                    s.w += w[i] * c.w;
                }
                clamp_color(s);
                out_colors[j].set_vector4(s);
            }
            if (extras) {
                kxVector3 s;
                for (int i = 0; i < m; ++i) s += w[i] * extras[i];
                out_extras[j] = s;
            }
        }
        output_count = v;
        // The output count stands even when its row gives no primitive.
        primitives = make_indices(v);
    }

    // Mapping runs last, so vertex matching and weights work on unmapped coordinates.
    if (map_on) map_outputs();
    return primitives;
}
