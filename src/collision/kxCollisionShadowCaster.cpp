#include "collision/kxCollisionShadowCaster.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionShadowReceiver.h"
#include "collision/kxCollisionShadowpart.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxSortPredicates.h"
#include "render/kxSimpleBatcher3d.h"
#include "render/kxSpriteData.h"

#include <cstdint>
#include <utility>

namespace {

// Polygon corners: top-left, bottom-left, bottom-right, top-right.
enum { TL = 0, BL = 1, BR = 2, TR = 3 };

const kxFixed height_tolerance = kxFixed::from_raw(1);

bool same_point(const kxFixedVector3& a, const kxFixedVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool near(kxFixed a, kxFixed b) { return (a - b).get_abs() <= height_tolerance; }

bool both_blocks(const kxCollisionShadowPolygon& a, const kxCollisionShadowPolygon& b) {
    if (!a.receiver || !b.receiver || !a.receiver->is_block() || !b.receiver->is_block()) return false;
    return static_cast<const kxCollisionBlock*>(a.receiver)->is_thin() ==
           static_cast<const kxCollisionBlock*>(b.receiver)->is_thin();
}

kxFixedVector2 texture_point(const kxFixedBox& b, kxFixed x, kxFixed y) {
    return kxFixedVector2((x - b.top_left.x) / b.get_width(), (y - b.top_left.y) / b.get_height());
}

// Scratch of one cast: the parts, the hiding lists and the polygons, all fixed arrays.
struct CastScratch {
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> parts;
    kxCollisionShadowpart sort_room[kxCollisionShadowCaster::MAX_PARTS];
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> visible;
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> work;
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> next;
    kxCollisionShadowPolygon polygons[kxCollisionShadowCaster::MAX_POLYGONS];
};

}  // namespace

void kxCollisionShadowCaster::init() {
    sprite = nullptr;
    world = nullptr;
    first = 0;
    kind = 0;
    isometric = 0;
    join = 1;
    color = kxColor(255, 255, 255, 255);
}

void kxCollisionShadowCaster::cast() {
    if (isometric) cast_iso();
    else cast_box();
}

void shadow_polygon_set_from_part(kxCollisionShadowPolygon& p, const kxFixedBox& b, const kxCollisionShadowpart& part,
                                  const kxSpriteData* sprite) {
    p.receiver = part.receiver;
    p.sprite = sprite;
    p.count = 0;
    static const int anchors[4] = {0, 6, 8, 2};
    int missing = -1;
    switch (part.type) {
    case 0: missing = 0; break;
    case 1: missing = 2; break;
    case 2: missing = 8; break;
    case 3: missing = 6; break;
    default: break;
    }
    const kxCollisionBlock* block =
        part.receiver && part.receiver->is_block() ? static_cast<const kxCollisionBlock*>(part.receiver) : nullptr;
    for (int i = 0; i < 4; ++i) {
        if (anchors[i] == missing) continue;
        const kxFixedVector2 q = part.box.get_anchor_point(anchors[i]);
        const kxFixed h = block ? block->get_floor_height(q) : part.z;
        p.points[p.count] = kxFixedVector3(q.x, q.y, h);
        p.uvs[p.count] = texture_point(b, q.x, q.y);
        ++p.count;
    }
}

void shadow_polygon_set_from_points(kxCollisionShadowPolygon& p, const kxFixedBox& b, kxFixed z,
                                    const kxFixedVector2* points, int count, kxCollisionObject* receiver,
                                    const kxSpriteData* sprite) {
    p.receiver = receiver;
    p.sprite = sprite;
    p.count = count < 0 ? 0 : (count > 4 ? 4 : count);
    for (int i = 0; i < p.count; ++i) {
        p.points[i] = kxFixedVector3(points[i].x, points[i].y, z);
        p.uvs[i] = texture_point(b, points[i].x, points[i].y);
    }
}

void shadow_polygon_get_vertices(const kxCollisionShadowPolygon& p, kxCollisionShadowVertices& out) {
    out.count = p.count < 0 ? 0 : (p.count > 4 ? 4 : p.count);
    out.color = p.color;
    for (int i = 0; i < out.count; ++i) {
        const kxFixedVector2 v = p.points[i].get_view_xy();
        out.positions[i] = kxVector2(v.x.get_float(), v.y.get_float());
        out.ones[i] = 1.0f;
        out.uvs[i] = kxTexCoord();
        if (p.sprite)
            set_sprite_point(out.uvs[i], *p.sprite, kxVector2(p.uvs[i].x.get_float(), p.uvs[i].y.get_float()));
        out.depths[i] = p.points[i].z.get_float();
    }
}

kxFixedCube shadow_polygon_get_bounds(const kxCollisionShadowPolygon& p) {
    return kxFixedCube::create_bounds(p.points, p.count < 0 ? 0 : (p.count > 4 ? 4 : p.count));
}

kxFixedBox shadow_polygon_get_projected_bounds(const kxCollisionShadowPolygon& p) {
    return shadow_polygon_get_bounds(p).get_projected_box();
}

void shadow_polygon_draw_lit(const kxCollisionShadowPolygon& p, kxSimpleBatcher3d& batcher) {
    if (p.count < 3) return;
    kxVector3 v[4];
    const int n = p.count > 4 ? 4 : p.count;
    for (int i = 0; i < n; ++i) {
        v[i] = p.points[i].get_vector3();
        v[i].z -= 1.0f;
    }
    if (n == 4) batcher.add_quad(v[0], v[1], v[2], v[3], kxColor::black);
    else batcher.add_triangle(v[0], v[1], v[2], kxColor::black);
}

namespace {

// Two pieces of one isometric object's top that share an edge become one outline: the
// distinct points sorted by angle around their centre, points on a straight run dropped.
bool join_isometric(kxCollisionShadowPolygon& a, kxCollisionShadowPolygon& b) {
    int shared = 0;
    for (int i = 0; i < a.count; ++i)
        for (int j = 0; j < b.count; ++j)
            if (same_point(a.points[i], b.points[j])) {
                ++shared;
                break;
            }
    if (shared != 2) return false;
    kxFixedVector3 pts[8];
    kxFixedVector2 uvs[8];
    kxFixed angles[8];
    int n = 0;
    auto gather = [&](const kxCollisionShadowPolygon& p) {
        for (int i = 0; i < p.count && n < 6; ++i) {
            bool seen = false;
            for (int k = 0; k < n && !seen; ++k) seen = same_point(pts[k], p.points[i]);
            if (seen) continue;
            pts[n] = p.points[i];
            uvs[n] = p.uvs[i];
            ++n;
        }
    };
    gather(a);
    gather(b);
    int64_t sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        sx += pts[i].x.value;
        sy += pts[i].y.value;
    }
    const kxFixed cx = kxFixed::from_raw(static_cast<int32_t>(sx / n)), cy = kxFixed::from_raw(static_cast<int32_t>(sy / n));
    for (int i = 0; i < n; ++i) {
        angles[i] = kxFixedVector2(pts[i].x - cx, pts[i].y - cy).get_angle();
        if (angles[i] < kxFixed::zero) angles[i] += kxFixed::from_raw(6282);
    }
    // Largest angle first; stable.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && angles[j] > angles[j - 1]; --j) {
            std::swap(angles[j], angles[j - 1]);
            std::swap(pts[j], pts[j - 1]);
            std::swap(uvs[j], uvs[j - 1]);
        }
    if (n >= 5) {
        const int start = n;
        for (int step = 0, i = 0; step < start && n > 3; ++step) {
            const kxFixedVector3& p = pts[(i + n - 1) % n];
            const kxFixedVector3& q = pts[i];
            const kxFixedVector3& r = pts[(i + 1) % n];
            const kxFixed dx1 = q.x - p.x, dx2 = r.x - q.x;
            bool straight = false;
            if (dx1 == kxFixed::zero || dx2 == kxFixed::zero) straight = dx1 == kxFixed::zero && dx2 == kxFixed::zero;
            else straight = (q.y - p.y) / dx1 == (r.y - q.y) / dx2;
            if (straight) {
                for (int k = i; k + 1 < n; ++k) {
                    pts[k] = pts[k + 1];
                    uvs[k] = uvs[k + 1];
                }
                --n;
                if (i >= n) i = 0;
            } else {
                i = (i + 1) % n;
            }
        }
    }
    if (n != 4) return false;
    for (int i = 0; i < 4; ++i) {
        a.points[i] = pts[i];
        a.uvs[i] = uvs[i];
    }
    a.count = 4;
    b.count = 0;
    return true;
}

}  // namespace

bool shadow_polygon_join(kxCollisionShadowPolygon& a, kxCollisionShadowPolygon& b, bool join_flag) {
    if (a.receiver && a.receiver->is_isometric()) return a.receiver == b.receiver && join_isometric(a, b);
    if (!join_flag || a.count != 4 || b.count != 4 || !both_blocks(a, b)) return false;
    const kxFixedVector3* A = a.points;
    const kxFixedVector3* B = b.points;
    if (same_point(A[TL], B[BL]) && same_point(A[TR], B[BR])) {
        if (!near(A[TR].z, A[BR].z) || !near(A[BL].z, B[BL].z) || !near(A[TL].z, B[TL].z) || !near(A[TR].z, B[TR].z))
            return false;
        a.points[TL] = B[TL];
        a.points[TR] = B[TR];
        a.uvs[TL] = b.uvs[TL];
        a.uvs[TR] = b.uvs[TR];
        b.count = 0;
        return true;
    }
    if (same_point(A[BL], B[TL]) && same_point(A[BR], B[TR])) {
        if (!near(A[TL].z, B[TL].z) || !near(A[BL].z, B[BL].z) || !near(A[TR].z, A[BR].z) || !near(A[BR].z, B[BR].z))
            return false;
        a.points[BL] = B[BL];
        a.points[BR] = B[BR];
        a.uvs[BL] = b.uvs[BL];
        a.uvs[BR] = b.uvs[BR];
        b.count = 0;
        return true;
    }
    return false;
}

void kxCollisionShadowCaster::cast_box() {
    if (!world) return;
    const kxFixedBox s = cube.get_box_xy();
    // A caster box without width or height has no texture space.
    if (s.get_width() <= kxFixed::zero || s.get_height() <= kxFixed::zero) return;
    kxFixedCube k = cube;
    if (k.top_left.x < area.top_left.x) k.top_left.x = area.top_left.x;
    if (k.bottom_right.x > area.bottom_right.x) k.bottom_right.x = area.bottom_right.x;
    const bool kind_set = kind != 0;

    static CastScratch scratch_storage;  // one thread: reused by every cast, never allocated per frame
    CastScratch& sc = scratch_storage;
    kxCollisionShadowpartList& parts = sc.parts;
    parts.clear();

    // Blocks under the caster; the bodies and isometric objects registered in them are the
    // candidates (rather than both whole pools: the polygons are the same).
    kxFixedCube down = k;
    down.bottom_right.z = kxFixed::max;
    kxCollisionBlockContainer::ShadowBlockList blocks;
    world->container.collect_shadow_blocks(down, area, blocks);
    kxCollisionList<kxCollisionBody*, MAX_PARTS> bodies;
    kxCollisionList<kxCollisionIsometric*, MAX_PARTS> isometrics;
    for (const kxCollisionBlock* b : blocks)
        for (kxCollisionObject* o : b->get_objects()) {
            if (o->is_body()) {
                kxCollisionBody* body = static_cast<kxCollisionBody*>(o);
                if (world->static_bodies.get_index(body) >= 0) bodies.add_unique(body);
            } else if (o->is_isometric()) {
                isometrics.add_unique(static_cast<kxCollisionIsometric*>(o));
            }
        }

    for (kxCollisionBody* body : bodies) {
        if (parts.is_full()) break;
        const kxFixedCube& c = body->get_cube();
        if (!body->receives_shadow(kind_set) || !c.collides_xy(k) || c.top_left.z < k.bottom_right.z) continue;
        if (!c.get_projected_box().collides(area)) continue;
        kxCollisionShadowpart part;
        body->get_shadow_footprint(s, part);
        if (part.collides_area(area)) parts.add(part);
    }
    for (kxCollisionIsometric* iso : isometrics) {
        if (parts.is_full()) break;
        const kxFixedCube bounds = iso->iso_cube.get_bounds();
        if (!iso->receives_shadow(kind_set) || !bounds.collides_xy(k) || iso->iso_cube.top_left.z < k.bottom_right.z)
            continue;
        if (!bounds.get_projected_box().collides(area)) continue;
        kxCollisionShadowpartArray<64> footprints;
        iso->get_shadow_footprints(s, footprints);
        for (const kxCollisionShadowpart& part : footprints)
            if (part.collides_area(area) || (first && part.collides_area_iso(area, iso->iso_cube.size.z)))
                parts.add(part);
    }
    const kxFixed middle = k.bottom_right.z - kxFixed::from_raw(k.get_depth().value / 2);
    for (kxCollisionBlock* b : blocks) {
        const kxCollisionBlockBase* shape = b->get_shape();
        if (b->get_position().z + shape->get_lowest_top() < middle) continue;
        if (!shape->collides_box(b->to_local_box(k.get_box_xy()))) continue;
        kxCollisionShadowpartArray<3> cropped;
        b->make_shadow_part().crop_to_box(s, cropped);
        for (const kxCollisionShadowpart& part : cropped)
            if (part.collides_area(area)) parts.add(part);
    }

    // Slivers below one square unit are never shaded.
    int kept = 0;
    for (int i = 0; i < parts.get_count(); ++i)
        if (parts[i].get_area() >= kxFixed::one) parts[kept++] = parts[i];
    parts.clear();
    for (int i = 0; i < kept; ++i) parts.add(sc.parts.begin()[i]);
    kx_sort(parts.begin(), parts.get_count(), sc.sort_room, kx_sort_less<kxCollisionShadowpart>);

    // Hiding: each part loses what the higher visible pieces cover.
    kxCollisionShadowpartList& visible = sc.visible;
    visible.clear();
    if (parts.get_count() > 0) visible.add(parts[0]);
    for (int i = 1; i < parts.get_count(); ++i) {
        kxCollisionShadowpartList* w = &sc.work;
        kxCollisionShadowpartList* n = &sc.next;
        w->clear();
        w->add(parts[i]);
        const int applied = visible.get_count();
        for (int q = 0; q < applied && w->get_count() > 0; ++q) {
            n->clear();
            for (const kxCollisionShadowpart& x : *w) visible[q].subtract(x, *n);
            kxCollisionShadowpartList* t = w;
            w = n;
            n = t;
        }
        for (const kxCollisionShadowpart& x : *w) visible.add(x);
    }

    int polygon_count = 0;
    for (const kxCollisionShadowpart& piece : visible) {
        if (polygon_count >= MAX_POLYGONS) break;
        kxCollisionShadowPolygon& p = sc.polygons[polygon_count++];
        p.receiver = nullptr;
        p.sprite = nullptr;
        p.count = 0;
        p.kind = kind;
        if (piece.receiver) shadow_polygon_set_from_part(p, s, piece, sprite);
    }

    for (int pass = 0; pass < 2 && polygon_count >= 2; ++pass) {
        bool joined = false;
        for (int i = 0; i < polygon_count; ++i) {
            if (sc.polygons[i].count == 0) continue;
            for (int j = i + 1; j < polygon_count; ++j) {
                if (sc.polygons[j].count == 0) continue;
                if (shadow_polygon_join(sc.polygons[i], sc.polygons[j], join != 0)) {
                    joined = true;
                    break;
                }
            }
        }
        if (!joined) break;
        int m = 0;
        for (int i = 0; i < polygon_count; ++i)
            if (sc.polygons[i].count != 0) sc.polygons[m++] = sc.polygons[i];
        polygon_count = m;
    }

    for (int i = 0; i < polygon_count; ++i) {
        kxCollisionShadowPolygon& p = sc.polygons[i];
        p.first = first;
        p.color = color;
        kxCollisionShadowPolygon* out = world->add_shadow_polygon();
        if (!out) continue;
        *out = p;
        if (sprite && out->receiver && out->receiver->get_shadow_receiver())
            out->receiver->get_shadow_receiver()->add_polygon(out);
    }
}

void kxCollisionShadowCaster::cast_iso() {
    if (!world) return;
    const kxFixedBox s = cube.get_box_xy();
    if (s.get_width() <= kxFixed::zero || s.get_height() <= kxFixed::zero) return;
    kxFixedCube k = cube;
    if (k.top_left.x < area.top_left.x) k.top_left.x = area.top_left.x;
    if (k.bottom_right.x > area.bottom_right.x) k.bottom_right.x = area.bottom_right.x;
    const kxFixedBox k_box = k.get_box_xy();
    const bool kind_set = kind != 0;

    static kxCollisionShadowPolygon polygons[MAX_POLYGONS];  // one thread: reused by every cast
    int count = 0;
    auto next = [&]() -> kxCollisionShadowPolygon* {
        if (count >= MAX_POLYGONS) return nullptr;
        kxCollisionShadowPolygon* p = &polygons[count++];
        p->receiver = nullptr;
        p->count = 0;
        return p;
    };

    kxFixedCube down = k;
    down.bottom_right.z = kxFixed::max;
    kxCollisionBlockContainer::ShadowBlockList blocks;
    world->container.collect_shadow_blocks(down, area, blocks);
    kxCollisionList<kxCollisionBody*, MAX_PARTS> bodies;
    kxCollisionList<kxCollisionIsometric*, MAX_PARTS> isometrics;
    for (const kxCollisionBlock* b : blocks)
        for (kxCollisionObject* o : b->get_objects()) {
            if (o->is_body()) {
                kxCollisionBody* body = static_cast<kxCollisionBody*>(o);
                if (world->static_bodies.get_index(body) >= 0) bodies.add_unique(body);
            } else if (o->is_isometric()) {
                isometrics.add_unique(static_cast<kxCollisionIsometric*>(o));
            }
        }

    for (kxCollisionBody* body : bodies) {
        const kxFixedCube& c = body->get_cube();
        if (!body->receives_shadow(kind_set) || !c.collides_xy(k) || c.top_left.z < k.bottom_right.z) continue;
        if (!c.get_projected_box().collides(area)) continue;
        kxCollisionShadowpart part;
        body->get_shadow_footprint(s, part);
        if (!part.collides_area(area)) continue;
        if (kxCollisionShadowPolygon* p = next()) shadow_polygon_set_from_part(*p, s, part, sprite);
    }
    for (kxCollisionIsometric* iso : isometrics) {
        const kxFixedCube bounds = iso->iso_cube.get_bounds();
        if (!iso->receives_shadow(kind_set) || !bounds.collides_xy(k) || iso->iso_cube.top_left.z < k.bottom_right.z)
            continue;
        if (!bounds.get_projected_box().collides(area)) continue;
        kxFixedVector2 a[8], b[8];
        int na = 0, nb = 0;
        iso->iso_cube.get_iso_box().get_outline_in_box(k_box, a, na, b, nb);
        const kxFixedVector2* lists[2] = {a, b};
        const int counts[2] = {na, nb};
        for (int l = 0; l < 2; ++l) {
            if (counts[l] <= 0) continue;
            kxCollisionShadowPolygon* p = next();
            if (!p) break;
            shadow_polygon_set_from_points(*p, s, iso->iso_cube.top_left.z, lists[l], counts[l], iso, sprite);
        }
    }
    const kxFixed middle = k.bottom_right.z - kxFixed::from_raw(k.get_depth().value / 2);
    for (kxCollisionBlock* b : blocks) {
        const kxCollisionBlockBase* shape = b->get_shape();
        if (b->get_position().z + shape->get_lowest_top() < middle) continue;
        if (!shape->collides_box(b->to_local_box(k.get_box_xy()))) continue;
        kxCollisionShadowpartArray<3> cropped;
        b->make_shadow_part().crop_to_box(s, cropped);
        for (const kxCollisionShadowpart& part : cropped) {
            if (!part.collides_area(area)) continue;
            if (kxCollisionShadowPolygon* p = next()) shadow_polygon_set_from_part(*p, s, part, sprite);
        }
    }

    for (int i = 0; i < count; ++i) {
        kxCollisionShadowPolygon& p = polygons[i];
        if (!p.receiver || !p.receiver->get_shadow_receiver()) continue;
        p.first = first;
        p.color = color;
        p.kind = kind;
        kxCollisionShadowPolygon* out = world->add_shadow_polygon();
        if (!out) continue;
        *out = p;
        out->receiver->get_shadow_receiver()->add_polygon(out);
    }
}
