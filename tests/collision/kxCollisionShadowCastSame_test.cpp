// The box cast against a copy of the path it had before its per-cast work was trimmed: every
// output polygon must match bit for bit, on sample-like rooms and on random casters and blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxCollisionShadowReceiver.h"
#include "collision/kxCollisionShadowpart.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxSortPredicates.h"
#include "render/kxSpriteData.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

// The former cast, kept as it was.
namespace old_path {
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
        const int i = static_cast<int>((k ^ (k >> 6) ^ (k >> 12)) & (N - 1));
        if (stamps[i] == stamp && keys[i] == v.value) return kxFixed::from_raw(values[i]);
        const kxFixed r = (v - o) / e;
        stamps[i] = stamp;
        keys[i] = v.value;
        values[i] = r.value;
        return r;
    }

private:
    enum { N = 64 };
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
    TextureAxisMemo u_memo, v_memo;
    kxCollisionShadowPolygon polygons[kxCollisionShadowCaster::MAX_POLYGONS];
    // live polygons in list order, and what the joining pass compares of each
    int order[kxCollisionShadowCaster::MAX_POLYGONS];
    struct JoinInfo {
        const kxCollisionObject* receiver;
        int count;
        int cls;
        int32_t tl_x, tl_y, tr_x, bl_x, bl_y, br_x;
        int top_bucket, bottom_bucket;  // of the top-left and bottom-left points, while indexed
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
void set_join_points(CastScratch::JoinInfo& info, const kxCollisionShadowPolygon& p) {
    info.count = p.count;
    info.tl_x = p.points[0].x.value;
    info.tl_y = p.points[0].y.value;
    info.bl_x = p.points[1].x.value;
    info.bl_y = p.points[1].y.value;
    info.br_x = p.points[2].x.value;
    info.tr_x = p.points[3].x.value;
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

int bucket_of(CastScratch& sc, int32_t x, int32_t y) {
    const uint32_t h = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u * 65537u);
    const int b = static_cast<int>(h >> 23);  // 9 bits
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
        const int t = bucket_of(sc, info.tl_x, info.tl_y);
        sc.next_top[j] = sc.by_top[t];
        sc.by_top[t] = j;
        const int b = bucket_of(sc, info.bl_x, info.bl_y);
        sc.next_bottom[j] = sc.by_bottom[b];
        sc.by_bottom[b] = j;
        sc.join_info[j].top_bucket = t;
        sc.join_info[j].bottom_bucket = b;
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
    for (int i = 0; i < p.count; ++i) {
        out.points[i] = p.points[i];
        out.uvs[i] = p.uvs[i];
    }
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


void cast_box(kxCollisionShadowCaster& caster) {
    enum { MAX_PARTS = kxCollisionShadowCaster::MAX_PARTS, MAX_POLYGONS = kxCollisionShadowCaster::MAX_POLYGONS };
    kxCollisionWorld* world = caster.world;
    const kxFixedCube& cube = caster.cube;
    const kxFixedBox& area = caster.area;
    const kxSpriteData* sprite = caster.sprite;
    const unsigned char first = caster.first, kind = caster.kind, join = caster.join;
    const kxColor color = caster.color;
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
        if (part.get_area() >= kxFixed::one) parts.add(part);
    };

    for (kxCollisionBody* body : sc.bodies) {
        if (gathered >= MAX_PARTS) break;
        const kxFixedCube& c = body->get_cube();
        if (!body->receives_shadow(kind_set) || !c.collides_xy(k) || c.top_left.z < k.bottom_right.z) continue;
        if (!c.get_projected_box().collides(area)) continue;
        kxCollisionShadowpart part;
        body->get_shadow_footprint(s, part);
        if (part.collides_area(area)) take(part);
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
        kxCollisionShadowpartArray<3> cropped;
        b->make_shadow_part().crop_to_box(s, cropped);
        for (const kxCollisionShadowpart& part : cropped)
            if (part.collides_area(area)) take(part);
    }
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
        const kxFixedBox& pb = parts[i].box;
        const int applied = visible.get_count();
        for (int q = 0; q < applied && w->get_count() > 0; ++q) {
            // a visible piece apart from the whole part leaves every piece of it as it is
            const kxFixedBox& qb = visible[q].box;
            if (qb.bottom_right.x <= pb.top_left.x || pb.bottom_right.x <= qb.top_left.x ||
                qb.bottom_right.y <= pb.top_left.y || pb.bottom_right.y <= qb.top_left.y)
                continue;
            n->clear();
            for (const kxCollisionShadowpart& x : *w) visible[q].subtract(x, *n);
            kxCollisionShadowpartList* t = w;
            w = n;
            n = t;
        }
        for (const kxCollisionShadowpart& x : *w) visible.add(x);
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
        set_join_info(sc.join_info[polygon_count], p, facts);
        ++polygon_count;
    }

    // Joining: the classes leave out the pairs that cannot join before the points are compared.
    int live = polygon_count;
    for (int pass = 0; pass < 2 && live >= 2; ++pass) {
        bool joined = false;
        // b joined into a (b's record emptied)
        auto try_join = [&](int i, int j) {
            if (!shadow_polygon_join(sc.polygons[i], sc.polygons[j], join != 0)) return false;
            set_join_points(sc.join_info[i], sc.polygons[i]);
            sc.join_info[j].count = 0;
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
        for (int oi = 0; oi < live; ++oi) {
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
        for (int oi = 0; oi < live; ++oi)
            if (sc.join_info[sc.order[oi]].count != 0) sc.order[m++] = sc.order[oi];
        live = m;
    }

    for (int oi = 0; oi < live; ++oi) {
        kxCollisionShadowPolygon& p = sc.polygons[sc.order[oi]];
        p.first = first;
        p.color = color;
        kxCollisionShadowPolygon* out = world->add_shadow_polygon();
        if (!out) break;  // the list stays full for the rest of the frame
        copy_polygon(*out, p);
        if (sprite && out->receiver && out->receiver->get_shadow_receiver())
            out->receiver->get_shadow_receiver()->add_polygon(out);
    }
}

}  // namespace old_path

namespace {

const char* const shapes[] = {"cube",       "slope_left",  "slope_right", "slope_up",   "slope_up_a",     "slope_up_b",
                              "triangle_2", "triangle_0", "left_hill_2", "left_hill_0", "thin_cube", "thin_triangle_2"};

struct Scene {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world{new kxCollisionWorld};
    kxSpriteData sprite;
    std::vector<std::unique_ptr<kxCollisionShadowReceiver>> receivers;

    Scene() {
        bases.create_bases(48);
        world->container.set_shapes(&bases);
        world->set_tile_size(48);
    }
    void block(int x, int y, int z, const char* shape) {
        kxCollisionBlock* b = world->container.add_block_by_name(kxIntVector3(x, y, z), shape);
        if (!b) return;
        receivers.emplace_back(new kxCollisionShadowReceiver);
        b->set_shadow_receiver(receivers.back().get());
    }
    void body(const kxFixedCube& c) {
        kxCollisionBody* b = world->static_bodies.alloc();
        *b = kxCollisionBody();
        b->set_cube(c);
        b->set_flags(COLLISION_FLAG_SHADOW_CLEAR);
        b->add_to_container(world->container);
    }
    void isometric(const kxFixedVector3& p) {
        kxCollisionIsometric* o = world->isometrics.alloc();
        *o = kxCollisionIsometric();
        o->iso_cube = kxFixedIsoCube(p, v3(24, 16, 16));
        o->set_flags(COLLISION_FLAG_SHADOW_CLEAR);
        o->add_to_container(world->container);
    }
};

struct Cast {
    kxFixedCube cube;
    kxFixedBox area;
    unsigned char first = 0, kind = 0, join = 1;
};

// Every field a receiver or the renderer reads, point by point.
void expect_same_polygons(const std::vector<kxCollisionShadowPolygon>& a, const std::vector<kxCollisionShadowPolygon>& b,
                          int cast_index) {
    ASSERT_EQ(a.size(), b.size()) << "cast " << cast_index;
    for (size_t i = 0; i < a.size(); ++i) {
        const kxCollisionShadowPolygon& p = a[i];
        const kxCollisionShadowPolygon& q = b[i];
        ASSERT_EQ(p.receiver, q.receiver) << "cast " << cast_index << " polygon " << i;
        ASSERT_EQ(p.count, q.count) << "cast " << cast_index << " polygon " << i;
        EXPECT_TRUE(p.sprite == q.sprite && p.first == q.first && p.kind == q.kind &&
                    std::memcmp(&p.color, &q.color, sizeof p.color) == 0)
            << "cast " << cast_index << " polygon " << i;
        for (int k = 0; k < p.count; ++k) {
            EXPECT_TRUE(p.points[k].x == q.points[k].x && p.points[k].y == q.points[k].y && p.points[k].z == q.points[k].z &&
                        p.uvs[k].x == q.uvs[k].x && p.uvs[k].y == q.uvs[k].y)
                << "cast " << cast_index << " polygon " << i << " point " << k;
        }
    }
}

std::vector<kxCollisionShadowPolygon> take_polygons(kxCollisionWorld& w) {
    std::vector<kxCollisionShadowPolygon> out;
    for (int i = 0; i < w.get_shadow_polygon_count(); ++i) out.push_back(w.get_shadow_polygon(i));
    w.clear_shadow_polygons();
    return out;
}

// Each cast alone on an empty list, then all of them in a row so that the list fills up.
void expect_same_casts(Scene& s, const std::vector<Cast>& casts) {
    auto run = [&](const Cast& c, bool old) {
        kxCollisionShadowCaster k;
        k.init();
        k.world = s.world.get();
        k.sprite = &s.sprite;
        k.cube = c.cube;
        k.area = c.area;
        k.first = c.first;
        k.kind = c.kind;
        k.join = c.join;
        if (old) old_path::cast_box(k);
        else k.cast_box();
    };
    s.world->clear_shadow_polygons();
    int total = 0;
    for (size_t i = 0; i < casts.size(); ++i) {
        run(casts[i], true);
        const std::vector<kxCollisionShadowPolygon> want = take_polygons(*s.world);
        run(casts[i], false);
        const std::vector<kxCollisionShadowPolygon> got = take_polygons(*s.world);
        total += static_cast<int>(want.size());
        expect_same_polygons(got, want, static_cast<int>(i));
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_GT(total, 0);
    for (const Cast& c : casts) run(c, true);
    const std::vector<kxCollisionShadowPolygon> want = take_polygons(*s.world);
    for (const Cast& c : casts) run(c, false);
    expect_same_polygons(take_polygons(*s.world), want, -1);
}

const kxFixedBox everywhere(kxFixedVector2(fx(-100000), fx(-100000)), kxFixedVector2(fx(100000), fx(100000)));

TEST(ShadowCastSameAsBefore, SmallSceneOfCubesAndBodies) {
    Scene s;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) s.block(x, y, 0, "cube");
    const int spots[5][2] = {{10, 10}, {60, 20}, {100, 100}, {20, 110}, {70, 70}};
    for (const auto& p : spots) s.body(kxFixedCube(v3(p[0], p[1], -20), v3(p[0] + 16, p[1] + 16, 0)));
    std::vector<Cast> casts;
    for (unsigned char join = 0; join < 2; ++join) {
        Cast c;
        c.cube = kxFixedCube(v3(4, 4, -80), v3(140, 140, -60));
        c.area = everywhere;
        c.join = join;
        casts.push_back(c);
        c.area = kxFixedBox(kxFixedVector2(fx(30), fx(-1000)), kxFixedVector2(fx(90), fx(1000)));
        casts.push_back(c);
    }
    expect_same_casts(s, casts);
}

// Terraces of every shape with bodies and isometric objects on them, and random casters of
// the sizes a room throws (characters, projections, particles), some cut by the view's edges.
TEST(ShadowCastSameAsBefore, RandomRoomsOfEveryShape) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        Scene s;
        std::mt19937 rng(seed);
        const int cells = 12;
        std::uniform_int_distribution<int> shape(0, static_cast<int>(sizeof shapes / sizeof shapes[0]) - 1);
        std::uniform_int_distribution<int> chance(0, 9);
        for (int x = 0; x < cells; ++x)
            for (int y = 0; y < cells; ++y) {
                const int top = ((x / 4) + (y / 4)) % 3;
                for (int z = 0; z < top; ++z) s.block(x, y, -z, "cube");
                s.block(x, y, -top, chance(rng) < 6 ? "cube" : shapes[shape(rng)]);
            }
        std::uniform_int_distribution<int> pos(0, cells * 48 - 40);
        for (int i = 0; i < 60; ++i) {
            const int x = pos(rng), y = pos(rng);
            s.body(kxFixedCube(v3(x, y, -150), v3(x + 20, y + 20, -134)));
        }
        for (int i = 0; i < 30; ++i) s.isometric(v3(pos(rng), pos(rng), -170));
        std::vector<Cast> casts;
        std::uniform_int_distribution<int> size(4, 140), edge(-50, cells * 48);
        for (int i = 0; i < 120; ++i) {
            Cast c;
            const int x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
            c.cube = kxFixedCube(v3(x, y, -200), v3(x + w, y + h, -180 + chance(rng) * 30));
            if (chance(rng) < 3) {
                const int l = edge(rng);
                c.area = kxFixedBox(kxFixedVector2(fx(l), fx(-1000)), kxFixedVector2(fx(l + 200), fx(1000)));
            } else {
                c.area = everywhere;
            }
            c.join = chance(rng) != 0;
            c.first = chance(rng) == 0;
            c.kind = chance(rng) == 0;
            casts.push_back(c);
        }
        expect_same_casts(s, casts);
    }
}

}  // namespace
