/*
 * Splits a tile's screen quad by block code into whole quads, triangles and four-cornered parts
 * through edge midpoints, giving each vertex a height measured from the tile's z. Corners copies
 * the base quad's four vertices and adds the two midpoints. The add and whole helpers copy the
 * base sprite, so its colour and other fields carry over, and then overwrite the count, corners
 * and heights. Every helper writes through the list's append, so polygons past the list's room are
 * dropped without a signal. The normal colours are worked out again from a fixed table each time
 * the scale is set.
 */
#include "world/kxTileGeometry.h"

#include "foundation/kxGeometry.h"
#include "foundation/kxVector3.h"

namespace {

// Corners 0..3 of the base quad, then the top and bottom edge midpoints.
enum { P0 = 0, P1 = 1, P2 = 2, P3 = 3, MT = 4, MB = 5 };

// One corner as the polygons need it: screen position, texture coordinate and the base sprite's
// sub value.
struct Vertex {
    kxVector2 position;
    kxTexCoord uv;
    float sub;
};

struct Corners {
    Vertex v[6];
    explicit Corners(const kxSubSprite& b) {
        for (int i = 0; i < 4; ++i) v[i] = {b.positions[i], b.uvs[i], b.sub[i]};
        // Midpoints average position, texture coordinate and sub alike, so a polygon through them
        // samples the image as the whole quad would.
        v[MT] = mid(v[P0], v[P3]);
        v[MB] = mid(v[P1], v[P2]);
    }
    static Vertex mid(const Vertex& a, const Vertex& b) {
        Vertex m;
        m.position = kxVector2((a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f);
        m.uv.lerp(a.uv, b.uv, 0.5f);
        m.sub = (a.sub + b.sub) * 0.5f;
        return m;
    }
};

// A polygon through the listed vertices with the listed heights.
void add(kxTilePolygonList& out, const kxSubSprite& base, const Corners& c, int n, const int* ids, const float* zs) {
    // A full list returns null here and the polygon is skipped.
    kxSubSprite* p = out.append();
    if (!p) return;
    *p = base;
    // Only count, positions, uvs, sub and z are replaced; everything else stays as in base.
    p->count = n;
    for (int i = 0; i < n; ++i) {
        const Vertex& v = c.v[ids[i]];
        p->positions[i] = v.position;
        p->uvs[i] = v.uv;
        p->sub[i] = v.sub;
        p->z[i] = zs[i];
    }
}

void tri(kxTilePolygonList& out, const kxSubSprite& base, const Corners& c, int a, float za, int b, float zb, int d,
         float zd) {
    const int ids[3] = {a, b, d};
    const float zs[3] = {za, zb, zd};
    add(out, base, c, 3, ids, zs);
}

void quad(kxTilePolygonList& out, const kxSubSprite& base, const Corners& c, const int* ids, const float* zs) {
    add(out, base, c, 4, ids, zs);
}

// The whole base quad with its top edge at `top` and its bottom edge at `bottom`.
void whole(kxTilePolygonList& out, const kxSubSprite& base, float top, float bottom) {
    kxSubSprite* p = out.append();
    if (!p) return;
    *p = base;
    // The count and corners stay those of base and only the heights change: P0 and P3 form the top
    // edge, P1 and P2 the bottom edge.
    p->z[P0] = p->z[P3] = top;
    p->z[P1] = p->z[P2] = bottom;
}

}  // namespace

void kxTileGeometry::set_scale(float h) {
    scale = h;
    make_normal_colors();
}

void kxTileGeometry::make_normal_colors() {
    // Each row holds four 3-D points, as x, y, z in turn, one row per NORMAL_* face in order.
    static const float quads[NORMAL_COUNT][12] = {
        {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0},  {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0},
        {0, 0, 0, 0, 0, 1, 1, -1, 1, 1, -1, 0}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0},
        {0, 0, 0, 1, 0, 1, 2, -1, 1, 1, -1, 0},
    };
    for (int f = 0; f < NORMAL_COUNT; ++f) {
        kxVector3 p[4];
        for (int i = 0; i < 4; ++i) p[i] = kxVector3(quads[f][i * 3], quads[f][i * 3 + 1], quads[f][i * 3 + 2]);
        // The global get_normal_color from kxGeometry, named with :: so that the member function
        // of the same name is not picked.
        normal_colors[f] = ::get_normal_color(p, 4);
    }
}

void kxTileGeometry::build(int code, const kxSubSprite& b, float z, kxTilePolygonList& out) const {
    const float h = scale;
    const float h2 = scale * 0.5f;
    // The quad's screen height from P0 down to P1, used as the drop of codes 29 and 30; for
    // example, P0.y 100 and P1.y 148 give e = 48.
    const float e = b.positions[P1].y - b.positions[P0].y;
    const Corners c(b);
    // Heights grow from the top edge: with the default scale 48 and z 0, code 1 puts the bottom
    // edge at 48 and code 2 puts it at 24.
    switch (code) {
    case 0:
    case 7:
    case 8:
        whole(out, b, z, z);
        break;
    case 1:
    case 5:
    case 6:
        whole(out, b, z, z + h);
        break;
    case 2:
        whole(out, b, z, z + h2);
        break;
    case 29:
        whole(out, b, z, z + e);
        break;
    // Split along the P1–P3 diagonal; with scale 48 and z 0, P0 sits at -48, P1 and P3 at 0, and
    // P2 at 48.
    case 3:
    case 11:
        tri(out, b, c, P0, z - h, P1, z, P3, z);
        tri(out, b, c, P1, z, P2, z + h, P3, z);
        break;
    case 9:
    case 31:
        tri(out, b, c, P0, z, P1, z, P3, z);
        tri(out, b, c, P1, z, P2, z + h, P3, z);
        break;
    case 10:
        tri(out, b, c, P0, z - h, P1, z, P3, z);
        tri(out, b, c, P1, z, P2, z, P3, z);
        break;
    case 22:
        tri(out, b, c, P0, z, P1, z, P3, z);
        tri(out, b, c, P1, z, P2, z + h2, P3, z);
        break;
    case 26:
        tri(out, b, c, P0, z - h2, P1, z, P3, z);
        tri(out, b, c, P1, z, P2, z, P3, z);
        break;
    case 28:
        tri(out, b, c, P0, z, P1, z + h2, P3, z + h2);
        tri(out, b, c, P1, z + h2, P2, z + h, P3, z + h2);
        break;
    case 30:
        tri(out, b, c, P0, z - e, P1, z, P3, z);
        tri(out, b, c, P1, z, P2, z + e, P3, z);
        break;
    // Only the triangle beside P2 is made; the P0 half of the quad gets no polygon.
    case 32:
        tri(out, b, c, P1, z, P2, z + h, P3, z);
        break;
    // The bottom-edge midpoint MB splits the quad into a four-cornered part at z + h2 along P1–MB
    // and a triangle rising to z + h at P2.
    case 12: {
        const int ids[4] = {P0, P1, MB, P3};
        const float zs[4] = {z, z + h2, z + h2, z};
        quad(out, b, c, ids, zs);
        tri(out, b, c, MB, z + h2, P2, z + h, P3, z);
        break;
    }
    // Three triangles, the most any code makes, so one build into an empty list stays within its
    // room of four.
    case 13:
        tri(out, b, c, P0, z - h2, P1, z, MT, z - h2);
        tri(out, b, c, P1, z, P3, z, MT, z - h2);
        tri(out, b, c, P1, z, P2, z, P3, z);
        break;
    case 16: {
        tri(out, b, c, P0, z, P1, z + h, MT, z + h2);
        const int ids[4] = {MT, P1, P2, P3};
        const float zs[4] = {z + h2, z + h, z + h, z + h2};
        quad(out, b, c, ids, zs);
        break;
    }
    case 17:
        tri(out, b, c, P0, z, P1, z, P3, z);
        tri(out, b, c, P1, z, MB, z + h2, P3, z);
        tri(out, b, c, P3, z, MB, z + h2, P2, z + h2);
        break;
    case 18:
        tri(out, b, c, P0, z - h, P1, z, P3, z);
        tri(out, b, c, P1, z, MB, z + h2, P3, z);
        tri(out, b, c, P3, z, MB, z + h2, P2, z + h2);
        break;
    case 19:
        tri(out, b, c, P0, z - h2, P1, z, MT, z - h2);
        tri(out, b, c, P1, z, P3, z, MT, z - h2);
        tri(out, b, c, P1, z, P2, z + h, P3, z);
        break;
    // Codes 20 and 25 split along the P0–P2 diagonal instead of P1–P3.
    case 20:
        tri(out, b, c, P0, z, P1, z + h, P2, z + h);
        tri(out, b, c, P0, z, P2, z + h, P3, z + h2);
        break;
    case 25:
        tri(out, b, c, P0, z, P1, z + h2, P2, z + h);
        tri(out, b, c, P0, z, P2, z + h, P3, z);
        break;
    // Any other code appends nothing and leaves the list as it was.
    default:
        break;
    }
}
