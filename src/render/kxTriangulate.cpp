/*
 * Ear-clips a polygon. Each vertex is linked into a ring with its neighbours, and evaluate marks
 * which corners are convex ears. The main loop repeatedly cuts off the sharpest ear, relinks its
 * neighbours and re-evaluates only those two. After count - 3 cuts, three vertices remain and form
 * the last triangle.
 */
#include "render/kxTriangulate.h"

#include <memory>

namespace {

struct kxEarVertex {
    // active is false once the vertex has been clipped off the ring; prev and next link the
    // vertices still in it.
    bool active;
    bool convex;
    bool ear;
    float x, y;
    float angle;  // cosine of the corner: larger for sharper corners
    int prev;
    int next;
};

const int inline_vertices = 64;

bool same_position(const kxVector2& a, const kxVector2& b) { return a.x == b.x && a.y == b.y; }

void evaluate(kxEarVertex* v, int i, const kxVector2* points, int count) {
    kxEarVertex& e = v[i];
    const kxEarVertex& p = v[e.prev];
    const kxEarVertex& n = v[e.next];
    e.convex = (e.x - p.x) * (n.y - p.y) - (e.y - p.y) * (n.x - p.x) > 0.0f;
    kxVector2 to_prev(p.x - e.x, p.y - e.y);
    kxVector2 to_next(n.x - e.x, n.y - e.y);
    to_prev.normalize();
    to_next.normalize();
    e.angle = to_prev.get_dot(to_next);
    e.ear = false;
    if (!e.convex) return;
    const kxVector2 a(p.x, p.y), b(e.x, e.y), c(n.x, n.y);
    const kxTriangle corner(a, b, c);
    // Every input point is tested, clipped ones included. Points at the same position as a corner
    // are skipped, so duplicates do not block the ear.
    for (int k = 0; k < count; ++k) {
        const kxVector2& q = points[k];
        if (same_position(q, a) || same_position(q, b) || same_position(q, c)) continue;
        if (corner.contains(q)) return;
    }
    e.ear = true;
}

}  // namespace

bool triangulate_polygon(const kxVector2* points, int count, kxTriangleList& out) {
    if (count < 3 || points == nullptr) return false;
    kxEarVertex local[inline_vertices];
    std::unique_ptr<kxEarVertex[]> heap;
    kxEarVertex* v = local;
    if (count > inline_vertices) {
        heap.reset(new kxEarVertex[count]);
        v = heap.get();
    }
    for (int i = 0; i < count; ++i) {
        v[i].active = true;
        v[i].x = points[i].x;
        v[i].y = points[i].y;
        v[i].prev = i == 0 ? count - 1 : i - 1;
        v[i].next = i + 1 == count ? 0 : i + 1;
    }
    for (int i = 0; i < count; ++i) evaluate(v, i, points, count);

    // For a square, count 4: one cut is made, then the final loop adds the last triangle, giving 2
    // triangles.
    for (int step = 0; step < count - 3; ++step) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            if (!v[i].active || !v[i].ear) continue;
            // The largest cosine wins, so the sharpest ear is clipped first.
            if (best < 0 || v[i].angle > v[best].angle) best = i;
        }
        if (best < 0) return false;
        const int p = v[best].prev;
        const int n = v[best].next;
        out.push_back(kxTriangle(kxVector2(v[p].x, v[p].y), kxVector2(v[best].x, v[best].y), kxVector2(v[n].x, v[n].y)));
        v[best].active = false;
        v[p].next = n;
        v[n].prev = p;
        evaluate(v, p, points, count);
        evaluate(v, n, points, count);
    }
    for (int i = 0; i < count; ++i) {
        if (!v[i].active) continue;
        const kxEarVertex& p = v[v[i].prev];
        const kxEarVertex& n = v[v[i].next];
        out.push_back(kxTriangle(kxVector2(p.x, p.y), kxVector2(v[i].x, v[i].y), kxVector2(n.x, n.y)));
        break;
    }
    return true;
}
