#include "collision/kxCollisionShadowCaster.h"

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionShadowReceiver.h"
#include "collision/kxCollisionShadowpart.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxSortPredicates.h"
#include "render/kxSimpleBatcher3d.h"
#include "render/kxSpriteData.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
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

// The texture coordinate along one axis of the caster box for each distinct edge value of a
// cast: the pieces of one cast share few x and y values, and each takes a 64-bit division.
class TextureAxisMemo {
public:
    // A new cast: every slot is stale.
    void reset(kxFixed origin, kxFixed extent) {
        o = origin;
        e = extent;
        ++stamp;
    }
    kxFixed get(kxFixed v) {
        const uint32_t k = static_cast<uint32_t>(v.value);
        const int i = static_cast<int>((k * 2654435761u) >> 26);  // the top 6 bits of a multiplicative hash
        if (stamps[i] == stamp && keys[i] == v.value) return kxFixed::from_raw(values[i]);
        const kxFixed r = (v - o) / e;
        stamps[i] = stamp;
        keys[i] = v.value;
        values[i] = r.value;
        return r;
    }

private:
    enum { N = 64 };  // the hash keeps 6 bits
    kxFixed o, e;
    uint32_t stamp = 0;
    uint32_t stamps[N] = {};
    int32_t keys[N] = {};
    int32_t values[N] = {};
};

// Scratch of one cast: the parts, the hiding lists and the polygons, all fixed arrays.
struct CastScratch {
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> parts;
    kxCollisionShadowpart sort_room[kxCollisionShadowCaster::MAX_PARTS];
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> visible;
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> work;
    kxCollisionShadowpartArray<kxCollisionShadowCaster::MAX_PARTS> next;
    kxCollisionShadowpartArray<64> footprints;
    // the visible pieces left of each part, [start, end), and that part's box around them
    struct Group {
        kxFixedBox box;
        int start, end;
    } groups[kxCollisionShadowCaster::MAX_PARTS];
    TextureAxisMemo u_memo, v_memo;
    kxCollisionShadowPolygon polygons[kxCollisionShadowCaster::MAX_POLYGONS];
    // live polygons in list order, and what the joining pass compares of each
    int order[kxCollisionShadowCaster::MAX_POLYGONS];
    struct JoinInfo {
        const kxCollisionObject* receiver;
        int count;
        int cls;
        int32_t tl_x, tl_y, tr_x, bl_x, bl_y, br_x;
        int top_bucket, bottom_bucket;  // of the top-left and bottom-left points, kept with them
    } join_info[kxCollisionShadowCaster::MAX_POLYGONS];
    // Block pieces by the point of their top-left and of their bottom-left corner: a piece can
    // only join one whose bottom-left is its top-left or whose top-left is its bottom-left.
    enum { BUCKETS = 512 };
    int bucket_stamp[BUCKETS];
    int by_top[BUCKETS];
    int by_bottom[BUCKETS];
    int next_top[kxCollisionShadowCaster::MAX_POLYGONS];
    int next_bottom[kxCollisionShadowCaster::MAX_POLYGONS];
    int position[kxCollisionShadowCaster::MAX_POLYGONS];
    int grew_in[kxCollisionShadowCaster::MAX_POLYGONS];  // the joining pass + 1 that last grew a polygon
    int stamp;
    kxCollisionBlockContainer::ShadowBlockList blocks;
    kxCollisionList<kxCollisionBody*, kxCollisionShadowCaster::MAX_PARTS> bodies;
    kxCollisionList<kxCollisionIsometric*, kxCollisionShadowCaster::MAX_PARTS> isometrics;
};

CastScratch& cast_scratch() {
    static CastScratch scratch;  // one thread: reused by every cast, never allocated per frame
    return scratch;
}

// Which polygons can join at all: isometric pieces of one object, or four-point pieces on
// blocks of the same thinness.
enum { JOIN_NONE = 0, JOIN_ISOMETRIC = 1, JOIN_BLOCK = 2, JOIN_THIN_BLOCK = 3 };

// What a cast needs to know of a receiver, found once for the run of pieces on it.
struct ReceiverFacts {
    const kxCollisionObject* receiver = nullptr;
    const kxCollisionBlock* block = nullptr;  // the receiver when it is a block
    bool flat = true;                         // a top of one height
    kxFixed block_height;                     // that height, for a flat block
    int cls = JOIN_NONE;                      // for a block: when its piece has four points
};

void learn_receiver(ReceiverFacts& f, const kxCollisionObject* r) {
    f.receiver = r;
    f.block = nullptr;
    f.flat = true;
    f.cls = JOIN_NONE;
    if (!r) return;
    if (r->is_isometric()) {
        f.cls = JOIN_ISOMETRIC;
    } else if (r->is_block()) {
        f.block = static_cast<const kxCollisionBlock*>(r);
        f.cls = f.block->is_thin() ? JOIN_THIN_BLOCK : JOIN_BLOCK;
        f.flat = !f.block->get_shape()->is_sloped();
        if (f.flat) f.block_height = f.block->get_floor_height(f.block->get_box_xy().top_left);
    }
}

// What the joining pass compares, kept apart from the polygons so that the pair loop stays
// in a small array.
// The bucket of a point in the joining index.
int bucket_of(int32_t x, int32_t y) {
    const uint32_t h = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u * 65537u);
    return static_cast<int>(h >> 23);  // 9 bits
}

// The buckets go with the points: a polygon's are found once, not again in every pass.
void set_join_points(CastScratch::JoinInfo& info, const kxCollisionShadowPolygon& p) {
    info.count = p.count;
    info.tl_x = p.points[0].x.value;
    info.tl_y = p.points[0].y.value;
    info.bl_x = p.points[1].x.value;
    info.bl_y = p.points[1].y.value;
    info.br_x = p.points[2].x.value;
    info.tr_x = p.points[3].x.value;
    info.top_bucket = bucket_of(info.tl_x, info.tl_y);
    info.bottom_bucket = bucket_of(info.bl_x, info.bl_y);
}

void set_join_info(CastScratch::JoinInfo& info, const kxCollisionShadowPolygon& p, const ReceiverFacts& f) {
    info.receiver = p.receiver;
    info.cls = (f.cls == JOIN_BLOCK || f.cls == JOIN_THIN_BLOCK) && p.count != 4 ? JOIN_NONE : f.cls;
    set_join_points(info, p);
}

// Whether shadow_polygon_join could join b into a: isometric pieces of one object; block
// pieces of four points on blocks of the same thinness sharing a row edge.
bool may_join(const CastScratch::JoinInfo& a, const CastScratch::JoinInfo& b) {
    if (b.count == 0) return false;
    if (a.cls == JOIN_ISOMETRIC) return b.receiver == a.receiver;
    return b.cls == a.cls && b.count == 4 &&
           ((a.tl_y == b.bl_y && a.tl_x == b.bl_x && a.tr_x == b.br_x) ||
            (a.bl_y == b.tl_y && a.bl_x == b.tl_x && a.br_x == b.tr_x));
}

// A bucket made current for this pass.
int claim_bucket(CastScratch& sc, int b) {
    if (sc.bucket_stamp[b] != sc.stamp) {
        sc.bucket_stamp[b] = sc.stamp;
        sc.by_top[b] = -1;
        sc.by_bottom[b] = -1;
    }
    return b;
}

// Indexes the live polygons of a joining pass; walked back to front so that every bucket's
// list runs in list order.
void index_for_joining(CastScratch& sc, int live) {
    ++sc.stamp;
    for (int oi = live - 1; oi >= 0; --oi) {
        const int j = sc.order[oi];
        sc.position[j] = oi;
        const CastScratch::JoinInfo& info = sc.join_info[j];
        if (info.count != 4 || (info.cls != JOIN_BLOCK && info.cls != JOIN_THIN_BLOCK)) continue;
        const int t = claim_bucket(sc, info.top_bucket);
        sc.next_top[j] = sc.by_top[t];
        sc.by_top[t] = j;
        const int b = claim_bucket(sc, info.bottom_bucket);
        sc.next_bottom[j] = sc.by_bottom[b];
        sc.by_bottom[b] = j;
    }
}

// Copies what a cast polygon uses: its points, not the whole outline capacity.
void copy_polygon(kxCollisionShadowPolygon& out, const kxCollisionShadowPolygon& p) {
    out.receiver = p.receiver;
    out.count = p.count;
    out.color = p.color;
    out.sprite = p.sprite;
    out.first = p.first;
    out.kind = p.kind;
    // A cast polygon has at most 4 points: a copy of fixed size stays inline, where a copy of
    // count points (the two may alias, as far as the compiler knows) became two calls.
    static_assert(std::is_trivially_copyable<kxFixedVector3>::value && std::is_trivially_copyable<kxFixedVector2>::value,
                  "points are copied as bytes");
    std::memcpy(out.points, p.points, 4 * sizeof p.points[0]);
    std::memcpy(out.uvs, p.uvs, 4 * sizeof p.uvs[0]);
}

// kxCollisionShadowpart::collides_area without its call and copy for a whole part, the common one.
bool part_meets_area(const kxCollisionShadowpart& part, const kxFixedBox& area) {
    if (!part.is_whole()) return part.collides_area(area);
    kxFixedBox seen = part.box;
    seen.move_y(part.z);
    return seen.collides(area);
}

// Candidates under K: the blocks, and the static bodies and isometric objects registered in
// them (rather than both whole pools: the polygons are the same).
void gather_candidates(kxCollisionWorld& world, const kxFixedCube& k, const kxFixedBox& area, CastScratch& sc) {
    kxFixedCube down = k;
    down.bottom_right.z = kxFixed::max;
    sc.blocks.clear();
    sc.bodies.clear();
    sc.isometrics.clear();
    world.container.collect_shadow_blocks(down, area, sc.blocks);
    for (const kxCollisionBlock* b : sc.blocks)
        for (kxCollisionObject* o : b->get_objects()) {
            if (o->is_body()) {
                kxCollisionBody* body = static_cast<kxCollisionBody*>(o);
                if (world.static_bodies.get_index(body) >= 0) sc.bodies.add_unique(body);
            } else if (o->is_isometric()) {
                sc.isometrics.add_unique(static_cast<kxCollisionIsometric*>(o));
            }
        }
}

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

namespace {

template <class U, class V>
void set_from_part_by(kxCollisionShadowPolygon& p, const kxCollisionShadowpart& part, const ReceiverFacts& f,
                      const kxSpriteData* sprite, U u_of, V v_of) {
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
    const kxCollisionBlock* block = f.block;
    // the corners share two x and two y values
    const kxFixed xs[2] = {part.box.top_left.x, part.box.bottom_right.x};
    const kxFixed ys[2] = {part.box.top_left.y, part.box.bottom_right.y};
    const kxFixed us[2] = {u_of(xs[0]), u_of(xs[1])};
    const kxFixed vs[2] = {v_of(ys[0]), v_of(ys[1])};
    static const int corner_x[4] = {0, 0, 1, 1};
    static const int corner_y[4] = {0, 1, 1, 0};
    // a flat top has one height for every corner
    const bool flat = !block || f.flat;
    const kxFixed flat_h = !block ? part.z : f.block_height;
    if (flat && missing < 0) {  // the common piece: a whole box at one height
        p.points[0] = kxFixedVector3(xs[0], ys[0], flat_h);
        p.points[1] = kxFixedVector3(xs[0], ys[1], flat_h);
        p.points[2] = kxFixedVector3(xs[1], ys[1], flat_h);
        p.points[3] = kxFixedVector3(xs[1], ys[0], flat_h);
        p.uvs[0] = kxFixedVector2(us[0], vs[0]);
        p.uvs[1] = kxFixedVector2(us[0], vs[1]);
        p.uvs[2] = kxFixedVector2(us[1], vs[1]);
        p.uvs[3] = kxFixedVector2(us[1], vs[0]);
        p.count = 4;
        return;
    }
    int n = 0;  // counted here: the point stores could alias p.count
    for (int i = 0; i < 4; ++i) {
        if (anchors[i] == missing) continue;
        const kxFixedVector2 q(xs[corner_x[i]], ys[corner_y[i]]);
        const kxFixed h = flat ? flat_h : block->get_floor_height(q);
        p.points[n] = kxFixedVector3(q.x, q.y, h);
        p.uvs[n] = kxFixedVector2(us[corner_x[i]], vs[corner_y[i]]);
        ++n;
    }
    p.count = n;
}

}  // namespace

void shadow_polygon_set_from_part(kxCollisionShadowPolygon& p, const kxFixedBox& b, const kxCollisionShadowpart& part,
                                  const kxSpriteData* sprite) {
    ReceiverFacts f;
    learn_receiver(f, part.receiver);
    set_from_part_by(
        p, part, f, sprite, [&](kxFixed x) { return (x - b.top_left.x) / b.get_width(); },
        [&](kxFixed y) { return (y - b.top_left.y) / b.get_height(); });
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
    // a full list takes nothing more this frame, and a cast has no other effect
    if (!world || world->get_shadow_polygon_count() >= kxCollisionWorld::MAX_SHADOW_POLYGONS) return;
    const kxFixedBox s = cube.get_box_xy();
    // A caster box without width or height has no texture space.
    if (s.get_width() <= kxFixed::zero || s.get_height() <= kxFixed::zero) return;
    kxFixedCube k = cube;
    if (k.top_left.x < area.top_left.x) k.top_left.x = area.top_left.x;
    if (k.bottom_right.x > area.bottom_right.x) k.bottom_right.x = area.bottom_right.x;
    const bool kind_set = kind != 0;

    CastScratch& sc = cast_scratch();
    gather_candidates(*world, k, area, sc);
    kxCollisionShadowpartList& parts = sc.parts;
    parts.clear();
    // Slivers below one square unit are never shaded; they still count against the limit.
    int gathered = 0;
    auto take = [&](const kxCollisionShadowpart& part) {
        if (gathered >= MAX_PARTS) return;
        ++gathered;
        if ((part.is_whole() ? part.box.get_area() : part.get_area()) >= kxFixed::one) parts.add(part);
    };

    for (kxCollisionBody* body : sc.bodies) {
        if (gathered >= MAX_PARTS) break;
        const kxFixedCube& c = body->get_cube();
        if (!body->receives_shadow(kind_set) || !c.collides_xy(k) || c.top_left.z < k.bottom_right.z) continue;
        if (!c.get_projected_box().collides(area)) continue;
        kxCollisionShadowpart part;
        body->get_shadow_footprint(s, part);
        if (part_meets_area(part, area)) take(part);
    }
    for (kxCollisionIsometric* iso : sc.isometrics) {
        if (gathered >= MAX_PARTS) break;
        if (!iso->receives_shadow(kind_set) || iso->iso_cube.top_left.z < k.bottom_right.z ||
            !iso->iso_cube.collides_cube_xy(k))
            continue;
        if (!iso->iso_cube.get_bounds().get_projected_box().collides(area)) continue;
        kxCollisionShadowpartList& footprints = sc.footprints;
        footprints.clear();
        iso->get_shadow_footprints(s, footprints);
        for (const kxCollisionShadowpart& part : footprints)
            if (part.collides_area(area) || (first && part.collides_area_iso(area, iso->iso_cube.size.z))) take(part);
    }
    const kxFixed middle = k.bottom_right.z - kxFixed::from_raw(k.get_depth().value / 2);
    const kxFixedBox k_box = k.get_box_xy();
    for (kxCollisionBlock* b : sc.blocks) {
        const kxCollisionBlockBase* shape = b->get_shape();
        if (b->get_position().z + shape->get_lowest_top() < middle) continue;
        if (!shape->collides_box(b->to_local_box(k_box))) continue;
        const kxCollisionShadowpart top = b->make_shadow_part();
        if (top.is_whole()) {  // crop_to_box of a whole part: its overlap with the caster box
            if (!top.box.collides(s)) continue;
            const kxCollisionShadowpart part(kxFixedBox::get_intersection(s, top.box), top.z, -1, top.receiver);
            if (part_meets_area(part, area)) take(part);
            continue;
        }
        kxCollisionShadowpartArray<3> cropped;
        top.crop_to_box(s, cropped);
        for (const kxCollisionShadowpart& part : cropped)
            if (part_meets_area(part, area)) take(part);
    }
    kx_sort(parts.begin(), parts.get_count(), sc.sort_room, kx_sort_less<kxCollisionShadowpart>);

    // Hiding: each part loses what the higher visible pieces cover.
    kxCollisionShadowpartList& visible = sc.visible;
    visible.clear();
    // a box apart from the whole part (touching counts as apart) leaves every piece of it as it is
    auto apart = [](const kxFixedBox& qb, const kxFixedBox& pb) {
        return qb.bottom_right.x <= pb.top_left.x || pb.bottom_right.x <= qb.top_left.x ||
               qb.bottom_right.y <= pb.top_left.y || pb.bottom_right.y <= qb.top_left.y;
    };
    int group_count = 0;
    if (parts.get_count() > 0) {
        visible.add(parts[0]);
        sc.groups[group_count++] = {parts[0].box, 0, 1};
    }
    for (int i = 1; i < parts.get_count(); ++i) {
        kxCollisionShadowpartList* w = &sc.work;
        kxCollisionShadowpartList* n = &sc.next;
        w->clear();
        w->add(parts[i]);
        const kxFixedBox& pb = parts[i].box;
        // A part's pieces lie inside its box: parts apart from this one are passed over whole,
        // and the pieces met stay in list order.
        bool covered = false;  // nothing left of the part
        for (int g = 0; g < group_count && !covered; ++g) {
            if (apart(sc.groups[g].box, pb)) continue;
            for (int q = sc.groups[g].start; q < sc.groups[g].end; ++q) {
                if (apart(visible[q].box, pb)) continue;
                n->clear();
                for (const kxCollisionShadowpart& x : *w) visible[q].subtract(x, *n);
                kxCollisionShadowpartList* t = w;
                w = n;
                n = t;
                if (w->get_count() == 0) {
                    covered = true;
                    break;
                }
            }
        }
        const int start = visible.get_count();
        for (const kxCollisionShadowpart& x : *w) visible.add(x);
        if (visible.get_count() > start) sc.groups[group_count++] = {pb, start, visible.get_count()};
    }

    int polygon_count = 0;
    sc.u_memo.reset(s.top_left.x, s.get_width());
    sc.v_memo.reset(s.top_left.y, s.get_height());
    ReceiverFacts facts;
    for (const kxCollisionShadowpart& piece : visible) {
        if (polygon_count >= MAX_POLYGONS) break;
        kxCollisionShadowPolygon& p = sc.polygons[polygon_count];
        p.receiver = nullptr;
        p.sprite = nullptr;
        p.count = 0;
        p.kind = kind;
        // the pieces of one part follow each other: their receiver is learnt once
        if (piece.receiver != facts.receiver) learn_receiver(facts, piece.receiver);
        if (piece.receiver)
            set_from_part_by(
                p, piece, facts, sprite, [&](kxFixed x) { return sc.u_memo.get(x); },
                [&](kxFixed y) { return sc.v_memo.get(y); });
        sc.order[polygon_count] = polygon_count;
        sc.grew_in[polygon_count] = 0;
        set_join_info(sc.join_info[polygon_count], p, facts);
        ++polygon_count;
    }

    // Joining: the classes leave out the pairs that cannot join before the points are compared.
    // A pass after the first only needs to offer the polygons up to the last one that grew in
    // the pass before: a join fails or succeeds on the two polygons alone, and a polygon changes
    // only when offered, so every later one, unchanged, was offered all its candidates as they
    // are now and took none.
    int live = polygon_count;
    int offered = live;
    for (int pass = 0; pass < 2 && live >= 2; ++pass) {
        bool joined = false;
        // b joined into a (b's record emptied)
        auto try_join = [&](int i, int j) {
            if (!shadow_polygon_join(sc.polygons[i], sc.polygons[j], join != 0)) return false;
            set_join_points(sc.join_info[i], sc.polygons[i]);
            sc.join_info[j].count = 0;
            sc.grew_in[i] = pass + 1;
            joined = true;
            return true;
        };
        // every later polygon in list order
        auto walk = [&](int oi) {
            const CastScratch::JoinInfo& ai = sc.join_info[sc.order[oi]];
            for (int oj = oi + 1; oj < live; ++oj)
                if (may_join(ai, sc.join_info[sc.order[oj]]) && try_join(sc.order[oi], sc.order[oj])) return;
        };
        // Block pieces find theirs through the index. A polygon is changed only when offered, and
        // its candidates come later in the list: the index made at the start of the pass holds
        // the keys of every polygon still to meet.
        index_for_joining(sc, live);
        for (int oi = 0; oi < offered; ++oi) {
            const int i = sc.order[oi];
            const CastScratch::JoinInfo& ai = sc.join_info[i];
            if (ai.count == 0 || ai.cls == JOIN_NONE) continue;
            if (ai.cls != JOIN_ISOMETRIC && (!join || ai.count != 4)) continue;
            if (ai.cls == JOIN_ISOMETRIC) {
                walk(oi);
                continue;
            }
            int candidates[16];
            int n = 0;
            bool overflow = false;
            // its own buckets: it was indexed at the start of the pass with the points it has now
            for (int j = sc.by_bottom[ai.top_bucket]; j >= 0 && !overflow; j = sc.next_bottom[j])
                if (sc.position[j] > oi && may_join(ai, sc.join_info[j])) {
                    if (n < 16) candidates[n++] = j;
                    else overflow = true;
                }
            for (int j = sc.by_top[ai.bottom_bucket]; j >= 0 && !overflow; j = sc.next_top[j])
                if (sc.position[j] > oi && may_join(ai, sc.join_info[j])) {
                    if (n < 16) candidates[n++] = j;
                    else overflow = true;
                }
            if (overflow) {
                walk(oi);
                continue;
            }
            for (int c = 1; c < n; ++c)
                for (int d = c; d > 0 && sc.position[candidates[d]] < sc.position[candidates[d - 1]]; --d)
                    std::swap(candidates[d], candidates[d - 1]);
            for (int c = 0; c < n; ++c)
                if ((c == 0 || candidates[c] != candidates[c - 1]) && try_join(i, candidates[c])) break;
        }
        if (!joined) break;
        int m = 0;
        offered = 0;
        for (int oi = 0; oi < live; ++oi) {
            const int j = sc.order[oi];
            if (sc.join_info[j].count == 0) continue;
            if (sc.grew_in[j] == pass + 1) offered = m + 1;
            sc.order[m++] = j;
        }
        live = m;
    }

    // as many as the list has room for: once full it stays full for the rest of the frame
    int room = 0;
    kxCollisionShadowPolygon* outs = world->add_shadow_polygons(live, room);
    for (int oi = 0; oi < room; ++oi) {
        kxCollisionShadowPolygon& p = sc.polygons[sc.order[oi]];
        p.first = first;
        p.color = color;
        kxCollisionShadowPolygon* out = outs + oi;
        copy_polygon(*out, p);
        if (sprite && out->receiver && out->receiver->get_shadow_receiver())
            out->receiver->get_shadow_receiver()->add_polygon(out);
    }
}

void kxCollisionShadowCaster::cast_iso() {
    if (!world || world->get_shadow_polygon_count() >= kxCollisionWorld::MAX_SHADOW_POLYGONS) return;
    const kxFixedBox s = cube.get_box_xy();
    if (s.get_width() <= kxFixed::zero || s.get_height() <= kxFixed::zero) return;
    kxFixedCube k = cube;
    if (k.top_left.x < area.top_left.x) k.top_left.x = area.top_left.x;
    if (k.bottom_right.x > area.bottom_right.x) k.bottom_right.x = area.bottom_right.x;
    const kxFixedBox k_box = k.get_box_xy();
    const bool kind_set = kind != 0;

    CastScratch& sc = cast_scratch();
    kxCollisionShadowPolygon* polygons = sc.polygons;
    int count = 0;
    auto next = [&]() -> kxCollisionShadowPolygon* {
        if (count >= MAX_POLYGONS) return nullptr;
        kxCollisionShadowPolygon* p = &polygons[count++];
        p->receiver = nullptr;
        p->count = 0;
        return p;
    };

    gather_candidates(*world, k, area, sc);

    for (kxCollisionBody* body : sc.bodies) {
        const kxFixedCube& c = body->get_cube();
        if (!body->receives_shadow(kind_set) || !c.collides_xy(k) || c.top_left.z < k.bottom_right.z) continue;
        if (!c.get_projected_box().collides(area)) continue;
        kxCollisionShadowpart part;
        body->get_shadow_footprint(s, part);
        if (!part.collides_area(area)) continue;
        if (kxCollisionShadowPolygon* p = next()) shadow_polygon_set_from_part(*p, s, part, sprite);
    }
    for (kxCollisionIsometric* iso : sc.isometrics) {
        if (!iso->receives_shadow(kind_set) || iso->iso_cube.top_left.z < k.bottom_right.z ||
            !iso->iso_cube.collides_cube_xy(k))
            continue;
        if (!iso->iso_cube.get_bounds().get_projected_box().collides(area)) continue;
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
    for (kxCollisionBlock* b : sc.blocks) {
        const kxCollisionBlockBase* shape = b->get_shape();
        if (b->get_position().z + shape->get_lowest_top() < middle) continue;
        if (!shape->collides_box(b->to_local_box(k_box))) continue;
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
        if (!out) break;
        copy_polygon(*out, p);
        out->receiver->get_shadow_receiver()->add_polygon(out);
    }
}
