/*
 * Draws flat-shaded quads or triangles, given in world space, through a 2-D simple batcher. begin
 * takes the camera's near distance, eye and projection-view matrix and empties both lists, and the
 * add calls collect raw faces. draw hides pairs of coincident faces that look at each other and
 * culls faces turned away from the eye. It then optionally splits quads into cells, clips each
 * face at the near distance in w, and shades it with one directional light. Finally it sorts the
 * results and sends them to the batcher. The kind set by create_quads or create_triangles decides
 * how every face is stored, and draw_outlines reads the shapes that the last draw produced.
 */
#include "render/kxRenderer3d.h"

#include <cmath>
#include <cstring>

#include "foundation/kxFixedCube.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxRect.h"
#include "foundation/kxSortPredicates.h"
#include "render/kxCamera3d.h"
#include "render/kxSimpleBatcher.h"

namespace {

// Exact float equality, with no tolerance.
bool same_point(const kxVector3& a, const kxVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// False when any two corners coincide, as in a triangle stored as a quad whose last two corners
// are equal. project_quad uses this to leave such a zero-area half out of the normal.
bool has_three_corners(const kxVector3& a, const kxVector3& b, const kxVector3& c) {
    return !same_point(a, b) && !same_point(b, c) && !same_point(a, c);
}

// Normalised device coordinates to the batcher's 0..1 viewport space, y flipped.
kxVector2 to_unit(const kxVector3& p) { return kxVector2(p.x * 0.5f + 0.5f, p.y * -0.5f + 0.5f); }

// Cells per side; a degenerate or absurd size gives 0 or a capped count.
int cell_count(float length, float size) {
    // A length of 2.5 in cells of 1 gives 3. A zero, negative or NaN ratio fails the test and
    // gives 0, and an infinite one is capped at 4096.
    const float n = std::ceil(length / size);
    if (!(n > 0.0f)) return 0;
    return n > 4096.0f ? 4096 : static_cast<int>(n);
}

// Corner cells for the opposite-face search. Two corners are near when their squared distance
// is below 1e-12, so each coordinate differs by less than k_near_reach. Cells are 1/64 wide,
// offset so that whole and halved coordinates lie far from their borders; a coordinate of
// 2^30 or more is a cell of its own (floats there are 128 apart, so near means equal).
constexpr double k_near_reach = 1.1e-6;
constexpr double k_cells_per_unit = 64.0;
constexpr double k_cell_phase = 0.31830988618;
constexpr double k_large = 1073741824.0;

// Below 2^30 in size the cell is floor(x * 64 + phase). For x = 1.0, t = 64.318 and the cell is
// 64; for x = -0.01, t = -0.322, which the cast turns into 0 and the correction into -1. Larger
// values return the float's bits with bit 62 set. In-range cells stay within about 2^36 of zero,
// so the two kinds never share a number.
int64_t cell_of(double x) {
    if (x > -k_large && x < k_large) {
        const double t = x * k_cells_per_unit + k_cell_phase;
        const int64_t i = static_cast<int64_t>(t);  // toward zero, then down to the floor
        return t < static_cast<double>(i) ? i - 1 : i;
    }
    float f = static_cast<float>(x);
    uint32_t bits;
    memcpy(&bits, &f, 4);
    return static_cast<int64_t>(0x4000000000000000ull | bits);
}

// hide_opposite_faces passes over a face whose looked-at corner is infinite or NaN.
bool is_finite_point(const kxVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Distinct cells can share a key. They then share a chain, which only costs extra is_reverse_of
// tests, since every match is still checked.
uint64_t cell_key(int64_t x, int64_t y, int64_t z) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull;
    return h ^ (h >> 31);
}

}  // namespace

// The default light direction is normalised. A fully lit face gets ambient 0.4 plus diffuse 0.8,
// which shade clamps to 1.
kxRenderer3d::kxRenderer3d() : light_direction(1.4f, 1.0f, 0.9f) {
    light_direction.normalize();
    diffuse.set_floats(0.8f, 0.8f, 0.8f, 1.0f);
    ambient.set_floats(0.4f, 0.4f, 0.4f, 1.0f);
}

void kxRenderer3d::create_lists(int capacity, int primitive_kind) {
    shapes.create(capacity);
    raws.create(capacity);
    kind = primitive_kind;
}

void kxRenderer3d::create_quads(int capacity) { create_lists(capacity, KIND_QUADS); }

void kxRenderer3d::create_triangles(int capacity) { create_lists(capacity, KIND_TRIANGLES); }

void kxRenderer3d::destroy() {
    shapes.destroy();
    raws.destroy();
    kind = KIND_NONE;
}

// Must run each frame before faces are added. It empties both lists and takes the camera values
// that culling, clipping and projection read.
void kxRenderer3d::begin(const kxCamera3d& camera) {
    near_distance = camera.get_near();
    eye = camera.get_position();
    matrix = camera.get_projection_view();
    raws.clear();
    shapes.clear();
}

void kxRenderer3d::set_light(const kxVector3& direction, const kxColor& diffuse_color, const kxColor& ambient_color) {
    light_direction = direction;
    light_direction.normalize();
    diffuse = diffuse_color;
    ambient = ambient_color;
}

void kxRenderer3d::add_quad(const kxVector3& c0, const kxVector3& c1, const kxVector3& c2, const kxVector3& c3,
                            const kxColor& color) {
    // In triangle mode a quad is split along the diagonal from c0 to c2. This cannot recurse back,
    // because add_triangle calls add_quad only in quad mode.
    if (kind == KIND_TRIANGLES) {
        add_triangle(c0, c1, c2, color);
        add_triangle(c0, c2, c3, color);
        return;
    }
    kxRenderRaw* raw = raws.alloc_resize();
    // A failed allocation drops the face without notice.
    if (!raw) return;
    raw->c[0] = c0;
    raw->c[1] = c1;
    raw->c[2] = c2;
    raw->c[3] = c3;
    raw->color = color;
}

void kxRenderer3d::add_triangle(const kxVector3& c0, const kxVector3& c1, const kxVector3& c2, const kxColor& color) {
    if (kind == KIND_QUADS) {
        add_quad(c0, c1, c2, c2, color);
        return;
    }
    kxRenderRaw* raw = raws.alloc_resize();
    if (!raw) return;
    raw->c[0] = c0;
    raw->c[1] = c1;
    raw->c[2] = c2;
    // Triangles also keep four corners, the last equal to the third, so both kinds share one raw
    // layout.
    raw->c[3] = c2;
    raw->color = color;
}

void kxRenderer3d::add_box(const kxFixedCube& cube, const kxColor& color) {
    kxVector3 corners[24];
    cube.get_face_corners(corners);
    for (int f = 0; f < 6; ++f) add_quad(corners[4 * f], corners[4 * f + 1], corners[4 * f + 2], corners[4 * f + 3], color);
}

void kxRenderer3d::draw(kxSimpleBatcher& batcher) {
    int count = raws.get_count();
    // Coincident faces that look at each other (the shared face of two touching boxes).
    hide_opposite_faces(raws.get_data(), count, kind);
    // Removes hidden faces in place and keeps the rest in their order.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!raws[i].is_hidden()) raws[kept++] = raws[i];
    raws.set_count(kept);
    count = kept;

    // Rebuilt from the kept faces. One face may become several shapes when it is subdivided or
    // clipped.
    shapes.clear();
    for (int i = 0; i < count; ++i) {
        if (kind == KIND_TRIANGLES)
            project_triangle(raws[i].c, raws[i].color);
        else
            project_quad(raws[i].c, raws[i].color);
    }
    // After sorting with is_deeper, the shapes reach the batcher in that order, each painting over
    // the ones before it.
    kx_sort(shapes.get_data(), shapes.get_count(),
            [](const kxRenderShape& a, const kxRenderShape& b) { return a.is_deeper(b); });

    // The unit view makes the 0..1 points from to_unit cover the batcher's whole viewport; the
    // caller's view is restored afterwards.
    const kxRect saved = batcher.get_view();
    batcher.set_view(kxRect::unit);
    for (int i = 0; i < shapes.get_count(); ++i) {
        const kxRenderShape& s = shapes[i];
        if (kind == KIND_TRIANGLES)
            batcher.add_triangle(to_unit(s.c[0]), to_unit(s.c[1]), to_unit(s.c[2]), s.color);
        else
            batcher.add_quad(to_unit(s.c[0]), to_unit(s.c[1]), to_unit(s.c[2]), to_unit(s.c[3]), s.color);
    }
    batcher.set_view(saved);
}

// Finds the pairs with a hash table of cells keyed by corner position. Faces already hidden stay
// hidden and are never paired.
void kxRenderer3d::hide_opposite_faces(kxRenderRaw* list, int count, int n) {
    // a face has 3 or 4 corners (the kind of the lists); other counts name no face
    if (count < 2 || n < 1 || n > 4) return;
    // Slots are a power of two, at least 16 and at least twice the face count, so below the 2^30
    // cap the table is at most half full and linear probing always reaches an empty slot. For
    // example, 100 faces give 256 slots.
    int slots = 16;
    while (slots < 2 * count && slots < (1 << 30)) slots *= 2;
    // The tables only grow and are reused from call to call.
    if (slot_keys.get_capacity() < slots) {
        slot_keys.create(slots);
        slot_heads.create(slots);
    }
    if (next_face.get_capacity() < count) next_face.create(count);
    uint64_t* keys = slot_keys.get_data();
    int* heads = slot_heads.get_data();
    int* next = next_face.get_data();
    // -1 marks an empty slot and ends a chain.
    for (int s = 0; s < slots; ++s) heads[s] = -1;
    const uint64_t mask = static_cast<uint64_t>(slots - 1);

    // Each shown face under the cell of its last corner; put in from the back, so every
    // chain runs in list order.
    for (int j = count - 1; j >= 0; --j) {
        const kxVector3& p = list[j].c[n - 1];
        if (list[j].is_hidden() || !is_finite_point(p)) continue;
        const uint64_t key = cell_key(cell_of(p.x), cell_of(p.y), cell_of(p.z));
        uint64_t s = key & mask;
        while (heads[s] >= 0 && keys[s] != key) s = (s + 1) & mask;
        // Pushing at the head while j falls leaves each chain in rising index order.
        next[j] = heads[s];
        keys[s] = key;
        heads[s] = j;
    }

    // A face's reversal has its last corner near the face's first: look in the one to eight
    // cells that near points can fall in, and take the first later shown face that matches.
    for (int i = 0; i < count; ++i) {
        if (list[i].is_hidden()) continue;
        const kxVector3& p = list[i].c[0];
        if (!is_finite_point(p)) continue;
        // per axis the distinct cells of v - reach, v and v + reach (a near coordinate below
        // 2^30 lies between the outer two; one at 2^30 or more equals v)
        int64_t cells[3][3];
        int cell_counts[3];
        const float v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            const int64_t c = cell_of(v[a]);
            const int64_t below = cell_of(static_cast<double>(v[a]) - k_near_reach);
            const int64_t above = cell_of(static_cast<double>(v[a]) + k_near_reach);
            int k = 0;
            cells[a][k++] = c;
            if (below != c) cells[a][k++] = below;
            // For v = 1.0, adding or subtracting the reach moves t by about 7e-5, which stays in
            // cell 64, so that axis has one cell. The reach is far smaller than a cell, so an axis
            // has at most two.
            if (above != c && above != below) cells[a][k++] = above;
            cell_counts[a] = k;
        }
        int best = -1;
        for (int ix = 0; ix < cell_counts[0]; ++ix) {
            for (int iy = 0; iy < cell_counts[1]; ++iy) {
                for (int iz = 0; iz < cell_counts[2]; ++iz) {
                    const uint64_t key = cell_key(cells[0][ix], cells[1][iy], cells[2][iz]);
                    uint64_t s = key & mask;
                    while (heads[s] >= 0 && keys[s] != key) s = (s + 1) & mask;
                    // Chains rise, so the walk stops at the first match, or once j reaches a match
                    // already found in another cell. Faces at or before i are skipped.
                    for (int j = heads[s]; j >= 0 && (best < 0 || j < best); j = next[j]) {
                        if (j <= i || list[j].is_hidden() || !list[i].is_reverse_of(list[j], n)) continue;
                        best = j;
                        break;
                    }
                }
            }
        }
        // Both faces are hidden, so neither is paired again; the earliest face takes its earliest
        // later match.
        if (best < 0) continue;
        list[i].hide();
        list[best].hide();
    }
}

void kxRenderer3d::draw_outlines(kxSimpleBatcher& batcher) {
    static const kxColor yellow(255, 255, 0, 255);
    // Reads the shapes of the last draw; triangles use three of the four stored corners.
    const int n = kind == KIND_TRIANGLES ? 3 : 4;
    const kxRect saved = batcher.get_view();
    batcher.set_view(kxRect::unit);
    for (int i = 0; i < shapes.get_count(); ++i) {
        kxVector2 points[4];
        for (int k = 0; k < n; ++k) points[k] = to_unit(shapes[i].c[k]);
        batcher.add_polyline(points, n, true, yellow);
    }
    batcher.set_view(saved);
}

void kxRenderer3d::project_polyline(const kxVector3* points, kxVector2* out, int count,
                                    const kxVector2& screen_size) const {
    // Each segment writes both of its end points, so an inner point is written twice, last by the
    // segment that starts at it. A point touched only by segments wholly behind the near distance
    // keeps what out already held.
    for (int i = 0; i + 1 < count; ++i) {
        kxVector4 a = to_clip(points[i]);
        kxVector4 b = to_clip(points[i + 1]);
        const bool a_behind = a.w < near_distance, b_behind = b.w < near_distance;
        if (a_behind && b_behind) continue;
        if (a_behind || b_behind) {
            // the point of the segment where w reaches the near distance
            const float t = (near_distance - a.w) / (b.w - a.w);
            const kxVector4 cut(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, near_distance);
            (a_behind ? a : b) = cut;
        }
        out[i] = kxVector2((a.x / a.w * 0.5f + 0.5f) * screen_size.x, (a.y / a.w * -0.5f + 0.5f) * screen_size.y);
        out[i + 1] = kxVector2((b.x / b.w * 0.5f + 0.5f) * screen_size.x, (b.y / b.w * -0.5f + 0.5f) * screen_size.y);
    }
}

void kxRenderer3d::project_quad(const kxVector3* p, const kxColor& color) {
    const bool first = has_three_corners(p[0], p[1], p[2]);
    const bool second = has_three_corners(p[0], p[2], p[3]);
    kxVector3 normal;
    // The normal is the average of the two halves' normals; a half with coinciding corners is left
    // out.
    if (first && second)
        normal = (get_triangle_normal(p[0], p[1], p[2]) + get_triangle_normal(p[0], p[2], p[3])) * 0.5f;
    else if (first)
        normal = get_triangle_normal(p[0], p[1], p[2]);
    else if (second)
        normal = get_triangle_normal(p[0], p[2], p[3]);
    // Only faces whose normal points back toward the eye go on; a NaN product fails the test and
    // drops the face.
    if (!((p[0] - eye).get_dot(normal) < 0.0f)) return;

    // Without subdivision, or with a cell size that is zero, negative or NaN, the face is clipped
    // whole.
    if (!subdivide || !(cell_size > 0.0f)) {
        emit_quad(p, normal, color);
        return;
    }
    // Columns follow the edge from p0 to p3 and rows the edge from p0 to p1; sides of 3 and 2.5
    // with cells of 1 give 3 by 3 cells. With no rows, nothing is drawn.
    const int columns = cell_count((p[0] - p[3]).get_length(), cell_size);
    const int rows = cell_count((p[0] - p[1]).get_length(), cell_size);
    if (rows < 1) return;
    for (int r = 1; r <= rows; ++r) {
        const float t0 = static_cast<float>(r - 1) / static_cast<float>(rows);
        const float t1 = static_cast<float>(r) / static_cast<float>(rows);
        const kxVector3 a0 = p[0] + (p[1] - p[0]) * t0, a1 = p[0] + (p[1] - p[0]) * t1;
        const kxVector3 b0 = p[3] + (p[2] - p[3]) * t0, b1 = p[3] + (p[2] - p[3]) * t1;
        for (int c = 1; c <= columns; ++c) {
            const float s0 = static_cast<float>(c - 1) / static_cast<float>(columns);
            const float s1 = static_cast<float>(c) / static_cast<float>(columns);
            // Each cell is interpolated between edge p0-p1 (a) and edge p3-p2 (b), with its
            // corners in the same order as the face's.
            const kxVector3 cell[4] = {a0 * (1.0f - s0) + b0 * s0, a1 * (1.0f - s0) + b1 * s0,
                                       a1 * (1.0f - s1) + b1 * s1, a0 * (1.0f - s1) + b0 * s1};
            emit_quad(cell, normal, color);
        }
    }
}

void kxRenderer3d::emit_quad(const kxVector3* p, const kxVector3& normal, const kxColor& color) {
    kxVector3 out[8];
    // clip_quad gives up to two quads in out's eight points.
    const int k = clip_quad(p, out);
    if (k <= 0) return;
    // Every piece gets the same shade, taken from the normal of the whole face.
    const kxColor shaded = shade(normal, color);
    for (int q = 0; q < k; ++q) {
        kxRenderShape* s = shapes.alloc_resize();
        if (!s) return;
        for (int i = 0; i < 4; ++i) s->c[i] = out[4 * q + i];
        s->color = shaded;
        s->compute_depth(4);
    }
}

void kxRenderer3d::project_triangle(const kxVector3* p, const kxColor& color) {
    const kxVector3 normal = get_triangle_normal(p[0], p[1], p[2]);
    if (!((p[0] - eye).get_dot(normal) < 0.0f)) return;
    kxVector3 out[6];
    const int k = clip_triangle(p, out);
    if (k <= 0) return;
    const kxColor shaded = shade(normal, color);
    for (int t = 0; t < k; ++t) {
        kxRenderShape* s = shapes.alloc_resize();
        if (!s) return;
        for (int i = 0; i < 3; ++i) s->c[i] = out[3 * t + i];
        s->c[3] = s->c[2];
        s->color = shaded;
        s->compute_depth(3);
    }
}

int kxRenderer3d::project_corners(const kxVector3* p, int n, kxVector4* clip, kxVector3* proj,
                                   bool* front) const {
    int in_front = 0;
    for (int i = 0; i < n; ++i) {
        clip[i] = to_clip(p[i]);
        // A corner is in front when w is at least the near distance. proj is filled only for those
        // corners, and the callers read proj only at front corners.
        front[i] = clip[i].w >= near_distance;
        if (front[i]) {
            proj[i] = clip[i].get_xyz() / clip[i].w;
            ++in_front;
        }
    }
    return in_front;
}

int kxRenderer3d::clip_triangle(const kxVector3* p, kxVector3* out) const {
    kxVector4 clip[3];
    kxVector3 proj[3];
    bool front[3];
    const int in_front = project_corners(p, 3, clip, proj, front);
    if (in_front == 0) return 0;
    if (in_front == 3) {
        for (int i = 0; i < 3; ++i) out[i] = proj[i];
        return 1;
    }
    if (in_front == 1) {
        // With one corner in front, the other two move onto the near plane along their edges to
        // it, giving one smaller triangle.
        const int f = front[0] ? 0 : (front[1] ? 1 : 2);
        for (int i = 0; i < 3; ++i)
            out[i] = i == f ? proj[f] : get_w_plane_point(clip[i], clip[f], proj[f], near_distance);
        return 1;
    }
    // two in front
    const int b = !front[0] ? 0 : (!front[1] ? 1 : 2);
    const int f1 = b == 0 ? 1 : 0;
    const int f2 = b == 2 ? 1 : 2;
    const kxVector3 p1 = get_w_plane_point(clip[b], clip[f1], proj[f1], near_distance);
    const kxVector3 p2 = get_w_plane_point(clip[b], clip[f2], proj[f2], near_distance);
    for (int i = 0; i < 3; ++i) out[i] = i == b ? p1 : proj[i];
    if (same_point(p1, p2)) return 1;
    out[3] = proj[f2];
    out[4] = p1;
    out[5] = p2;
    return 2;
}

int kxRenderer3d::clip_quad(const kxVector3* p, kxVector3* out) const {
    kxVector4 clip[4];
    kxVector3 proj[4];
    bool front[4];
    const int in_front = project_corners(p, 4, clip, proj, front);
    if (in_front == 0) return 0;
    if (in_front == 3) {
        // With three corners in front, d is the corner behind, and pp and pn are the crossings on
        // its edges toward prev and next. po is the crossing on the diagonal to opp. The face
        // becomes the quads (po, pp, prev, opp) and (opp, next, pn, po); if pp and pn coincide, d
        // is simply replaced.
        const int d = !front[0] ? 0 : (!front[1] ? 1 : (!front[2] ? 2 : 3));
        const int prev = (d + 3) % 4, next = (d + 1) % 4, opp = (d + 2) % 4;
        const kxVector3 pp = get_w_plane_point(clip[d], clip[prev], proj[prev], near_distance);
        const kxVector3 pn = get_w_plane_point(clip[d], clip[next], proj[next], near_distance);
        if (same_point(pp, pn)) {
            for (int i = 0; i < 4; ++i) out[i] = i == d ? pp : proj[i];
            return 1;
        }
        const kxVector3 po = get_w_plane_point(clip[d], clip[opp], proj[opp], near_distance);
        out[0] = po;
        out[1] = pp;
        out[2] = proj[prev];
        out[3] = proj[opp];
        out[4] = proj[opp];
        out[5] = proj[next];
        out[6] = pn;
        out[7] = po;
        return 2;
    }
    // With one, two or four corners in front, the result is one quad. Each corner behind moves
    // toward a front corner: its previous neighbour first, then the next, then the opposite one.
    // With four in front, the corners are copied.
    for (int k = 0; k < 4; ++k) {
        if (front[k]) {
            out[k] = proj[k];
            continue;
        }
        const int prev = (k + 3) % 4, next = (k + 1) % 4, opp = (k + 2) % 4;
        const int f = front[prev] ? prev : (front[next] ? next : opp);
        out[k] = get_w_plane_point(clip[k], clip[f], proj[f], near_distance);
    }
    return 1;
}

kxColor kxRenderer3d::shade(const kxVector3& normal, const kxColor& color) const {
    // c is the dot product of the normal with the negated light direction. Faces turned away get a
    // quarter of it as back light, so c = -0.4 gives k = 0.1. With the default colours, c = 1
    // gives 1.2, which is clamped to 1. Alpha comes unchanged from the input colour.
    const float c = normal.get_dot(-light_direction);
    const float k = c > 0.0f ? c : -0.25f * c;
    kxVector3 lit = ambient.get_vector3() + diffuse.get_vector3() * k;
    lit.clamp(0.0f, 1.0f);
    const kxVector3 base = color.get_vector3();
    kxColor result;
    result.set_vector3(kxVector3(lit.x * base.x, lit.y * base.y, lit.z * base.z));
    result.a = color.a;
    return result;
}
