/*
 * Keeps the bytes that each run of lit quads wrote to the pack's world, point light and spot
 * batchers, one table entry per run, found by hashing its owner. Tables and byte stores come in
 * two, one per frame, and now picks the one being filled. begin_frame flips now, and each run is
 * then begin_run, add_quad per quad and draw_run. draw_run probes the last frame's table for a
 * matching entry of the same owner and copies its vertices with fresh depths. Otherwise it draws
 * the quads and records what they wrote. Anything that cannot be kept leaves the entry with offset
 * -1, so that run is drawn anew next frame.
 */
#include "game/kxWorldLitQuadCache.h"

#include <cstdint>
#include <cstring>

#include "game/kxWorldLight.h"
#include "game/kxWorldRenderBatcherPack.h"
#include "game/kxWorldRenderState.h"
#include "render/kxTexCoord.h"

// Quads are stored and compared as raw bytes, so kxSubSprite's size is pinned here and any change
// to it has to be checked for padding.
static_assert(sizeof(kxSubSprite) == 88, "quads are compared as bytes: no padding");

namespace {

// Appends kept vertices with the depth in the u of their second coordinate.
template <class B>
void append(B& batcher, const unsigned char* bytes, int n, float depth) {
    // append_bytes reports how many vertices it took, and only those, counted back from the
    // batcher's end, get the depth.
    const int added = batcher.append_bytes(bytes, n);
    const uint16_t u = kxTexCoord::from_float(depth);
    typename B::Vertex* v = batcher.get_vertices() + batcher.get_count() - added;
    for (int k = 0; k < added; ++k) v[k].uv1.u = u;
}

// The colour's first four bytes as one word, so that sums compare bit for bit.
uint32_t color_bits(const kxColor& c) {
    uint32_t bits;
    memcpy(&bits, &c, sizeof(bits));
    return bits;
}

}  // namespace

void kxWorldLitQuadCache::init(int bytes_per_frame) {
    quads.create(MAX_QUADS);
    // Two tables of MAX_RUNS entries share one vector, frame 0 then frame 1, as entry() indexes
    // them.
    entries.create(2 * MAX_RUNS);
    for (kxDataVector<unsigned char>& s : stores) s.create(bytes_per_frame);
    now = 0;
}

void kxWorldLitQuadCache::begin_frame() {
    if (!is_ready()) return;
    // The table and store of the frame before stay as they are for matching; the ones about to be
    // filled are emptied.
    now = 1 - now;
    stores[now].clear();
    for (int i = 0; i < MAX_RUNS; ++i) entry(now, i).used = 0;
    kept_runs = copied = drawn = 0;
}

int kxWorldLitQuadCache::first_slot(const void* owner) {
    // Drops the address's low four bits, mixes the rest by the multiply and keeps the top ten
    // bits, a slot from 0 to 1023.
    const uint64_t h = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<int>(h >> 54);  // 10 bits: MAX_RUNS
}

kxWorldLitQuadCache::Entry* kxWorldLitQuadCache::new_entry(const void* owner) {
    // At most 768 of 1024 slots are taken, so this probe always reaches a free slot, and so does
    // the probe of the last frame's table in draw_run.
    if (kept_runs >= MAX_RUNS / 4 * 3) return nullptr;
    for (int i = first_slot(owner);; i = (i + 1) % MAX_RUNS) {
        Entry& e = entry(now, i);
        if (e.used) continue;
        ++kept_runs;
        // taken even when nothing is kept in it, so that lookups probe past it
        e.used = 1;
        e.owner = owner;
        // -1 marks an entry with nothing kept; matches rejects it.
        e.offset = -1;
        return &e;
    }
}

kxWorldLitQuadCache::Cut kxWorldLitQuadCache::get_cut(kxBaseBatcher& b) {
    Cut c;
    // Zeroed first so that padding bytes compare equal under memcmp; flags holds 1 for the map and
    // 2 for clamp.
    memset(static_cast<void*>(&c), 0, sizeof(c));
    const kxQuadClipper& q = b.get_clipper();
    c.clip = q.get_clip_rect();
    c.target = q.get_target_rect();
    c.per_primitive = q.get_vertices_per_primitive();
    c.flags = (q.get_map() ? 1 : 0) | (q.get_clamp() ? 2 : 0);
    return c;
}

kxWorldLitQuadCache::LightKey kxWorldLitQuadCache::get_key(const kxWorldRenderState& state, int i) {
    LightKey k;
    // Zeroed for the same reason, pad included.
    memset(static_cast<void*>(&k), 0, sizeof(k));
    const kxWorldLight::Reach& r = *state.selected_reach[i];
    k.light = r.light;
    k.low = r.low;
    k.high = r.high;
    k.position = r.position;
    k.radius = r.radius;
    k.radius_squared = r.radius_squared;
    k.point = r.point ? 1 : 0;
    memcpy(k.color, &r.color, sizeof(k.color));
    return k;
}

void kxWorldLitQuadCache::add_quad(kxWorldRenderState& state, const kxSubSprite& quad) {
    if (quad_count >= quads.get_capacity()) {
        // more than a slice can hold: drawn as they come
        draw_all(state);
        quad_count = 0;
        // An unkeepable run makes draw_run draw the rest of its quads without keeping them.
        keepable = false;
    }
    quads.get_data()[quad_count++] = quad;
}

void kxWorldLitQuadCache::draw_all(kxWorldRenderState& state) {
    const kxSubSprite* q = quads.get_data();
    for (int i = 0; i < quad_count; ++i) state.add_lit_quad(q[i]);
}

void kxWorldLitQuadCache::draw_run(kxWorldRenderState& state, const void* owner) {
    kxWorldRenderBatcherPack* pack = state.pack;
    // Without a pack nothing is drawn.
    if (!pack) return;
    kxWorldRenderBatcherPackOpaque* opaque = pack->get_opaque();
    const bool overlays = pack->has_overlays();
    // Keeping needs an unbroken run, a ready cache, the opaque part whenever overlays are on, and
    // a free table slot.
    Entry* kept = keepable && is_ready() && (!overlays || opaque) ? new_entry(owner) : nullptr;
    if (!kept) {
        draw_all(state);
        return;
    }
    // lit decides whether the point and spot batchers and the light keys take part in matching and
    // keeping.
    const bool lit = overlays && state.selected_count > 0;
    // the owner's runs of the last frame lie from its first slot to the next free one
    for (int i = first_slot(owner);; i = (i + 1) % MAX_RUNS) {
        const Entry& last = entry(1 - now, i);
        if (!last.used) break;
        if (last.owner != owner || !matches(last, state, lit)) continue;
        // A failed copy appended nothing, so the run is drawn anew below; a successful one also
        // carries its bytes into this frame's store.
        if (!copy(last, state, opaque)) break;
        keep_copy(last, kept);
        ++copied;
        return;
    }
    draw_and_keep(state, kept, opaque, lit);
    ++drawn;
}

bool kxWorldLitQuadCache::matches(const Entry& e, kxWorldRenderState& state, bool lit) const {
    // Counts and flags are checked first, then the batcher cuts, then the stored quads and light
    // keys byte for byte, in store order.
    if (e.offset < 0 || e.quads != quad_count || e.overlays != (state.pack->has_overlays() ? 1 : 0) ||
        e.lights != (lit ? state.selected_count : 0) || e.sum != color_bits(state.sum))
        return false;
    const Cut world_cut = get_cut(state.pack->get_world_batcher());
    if (memcmp(&e.world_cut, &world_cut, sizeof(Cut)) != 0) return false;
    if (lit) {
        const Cut point_cut = get_cut(state.pack->get_opaque()->get_point_light_batcher());
        if (memcmp(&e.point_cut, &point_cut, sizeof(Cut)) != 0) return false;
    }
    const unsigned char* b = stores[1 - now].get_data() + e.offset;
    if (memcmp(b, quads.get_data(), sizeof(kxSubSprite) * static_cast<size_t>(quad_count)) != 0) return false;
    b += sizeof(kxSubSprite) * static_cast<size_t>(quad_count);
    for (int i = 0; i < e.lights; ++i, b += sizeof(LightKey)) {
        const LightKey k = get_key(state, i);
        if (memcmp(b, &k, sizeof(LightKey)) != 0) return false;
    }
    return true;
}

bool kxWorldLitQuadCache::copy(const Entry& e, kxWorldRenderState& state, kxWorldRenderBatcherPackOpaque* opaque) {
    // Skips the quads and light keys to reach the vertex sections: 4 quads and no lights put the
    // world vertices 352 bytes past the offset.
    const unsigned char* b = stores[1 - now].get_data() + e.offset + sizeof(kxSubSprite) * e.quads +
                             sizeof(LightKey) * e.lights;
    const unsigned char* world = b;
    const unsigned char* points = world + sizeof(kxDoubleVertex) * e.world;
    const unsigned char* runs = points + sizeof(kxShortVertex) * e.points;
    const unsigned char* spots = runs + sizeof(SpotRun) * e.runs;
    // The spot slots in the order the lights first lit a quad, as drawing takes them; a slot
    // shared by two of them, or cut another way, is drawn anew (it finds the slots taken).
    int slots[kxWorldRenderState::MAX_LIGHTS];
    // Every check runs before any append, so a false return leaves nothing appended.
    for (int r = 0; r < e.runs; ++r) {
        SpotRun run;
        memcpy(&run, runs + sizeof(SpotRun) * r, sizeof(SpotRun));
        slots[r] = opaque->take_spot(*run.light);
        // A light that gets no slot has its vertices skipped, not appended.
        if (slots[r] < 0) continue;
        const Cut cut = get_cut(opaque->get_spot_batcher(slots[r]));
        if (memcmp(&cut, &run.cut, sizeof(Cut)) != 0) return false;
        for (int k = 0; k < r; ++k)
            if (slots[k] == slots[r]) return false;
    }
    append(state.pack->get_world_batcher(), world, e.world, state.depth0);
    if (e.points > 0) append(opaque->get_point_light_batcher(), points, e.points, state.depth1);
    for (int r = 0; r < e.runs; ++r) {
        SpotRun run;
        memcpy(&run, runs + sizeof(SpotRun) * r, sizeof(SpotRun));
        if (slots[r] >= 0) append(opaque->get_spot_batcher(slots[r]), spots, run.vertices, state.depth1);
        // The spot pointer advances for every run, skipped or not, to stay in step with the store.
        spots += sizeof(kxSpotVertex) * run.vertices;
    }
    return true;
}

void kxWorldLitQuadCache::keep_copy(const Entry& e, Entry* kept) {
    kxDataVector<unsigned char>& store = stores[now];
    const int top = store.get_count();
    // Without room, kept keeps offset -1, so this run is drawn anew next frame.
    if (e.bytes > store.get_capacity() - top) return;
    memcpy(store.get_data() + top, stores[1 - now].get_data() + e.offset, e.bytes);
    store.set_count(top + e.bytes);
    *kept = e;
    // Only the offset differs from the last frame's entry, since the bytes are laid out alike.
    kept->offset = top;
}

void kxWorldLitQuadCache::draw_and_keep(kxWorldRenderState& state, Entry* kept,
                                        kxWorldRenderBatcherPackOpaque* opaque, bool lit) {
    kxDoubleBatcher& world = state.pack->get_world_batcher();
    // Counts taken before drawing mark where this run's vertices start in each batcher.
    const int world_before = world.get_count();
    int points_before = 0;
    int spots_before[kxWorldRenderBatcherPackOpaque::MAX_SPOTS] = {};
    if (lit) {
        points_before = opaque->get_point_light_batcher().get_count();
        for (int i = 0; i < kxWorldRenderBatcherPackOpaque::MAX_SPOTS; ++i)
            spots_before[i] = opaque->get_spot_batcher(i).get_count();
    }
    // While noting_spots is set, the drawing fills noted_spots, which is read below as the spot
    // runs.
    state.noting_spots = lit;
    state.noted_spot_count = 0;
    draw_all(state);
    state.noting_spots = false;

    // what was dropped for want of a store, or went to a spot slot shared or taken, is drawn anew
    if (world.get_capacity() == 0) return;
    // Each early return below leaves kept with offset -1: the quads were drawn, only not kept.
    Entry e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    e.owner = kept->owner;
    e.quads = quad_count;
    e.lights = lit ? state.selected_count : 0;
    e.world = world.get_count() - world_before;
    e.overlays = state.pack->has_overlays() ? 1 : 0;
    e.sum = color_bits(state.sum);
    e.world_cut = get_cut(world);
    SpotRun runs[kxWorldRenderState::MAX_LIGHTS];
    int slots[kxWorldRenderState::MAX_LIGHTS];
    if (lit) {
        kxShortBatcher& point = opaque->get_point_light_batcher();
        if (point.get_capacity() == 0) return;
        e.points = point.get_count() - points_before;
        e.point_cut = get_cut(point);
        e.runs = state.noted_spot_count;
        for (int r = 0; r < e.runs; ++r) {
            slots[r] = opaque->find_spot(*state.noted_spots[r]);
            // A spot light without a slot, or two lights sharing one, cannot be copied back run by
            // run, so nothing is kept.
            if (slots[r] < 0) return;
            for (int k = 0; k < r; ++k)
                if (slots[k] == slots[r]) return;
            kxSpotBatcher& spot = opaque->get_spot_batcher(slots[r]);
            if (spot.get_capacity() == 0) return;
            memset(static_cast<void*>(&runs[r]), 0, sizeof(SpotRun));
            runs[r].light = state.noted_spots[r];
            runs[r].vertices = spot.get_count() - spots_before[slots[r]];
            runs[r].cut = get_cut(spot);
            e.spot_vertices += runs[r].vertices;
        }
    }
    // Store layout in order: quads, light keys, world vertices, point vertices, spot runs, spot
    // vertices; matches and copy read it the same way.
    const size_t bytes = sizeof(kxSubSprite) * e.quads + sizeof(LightKey) * e.lights +
                         sizeof(kxDoubleVertex) * e.world + sizeof(kxShortVertex) * e.points +
                         sizeof(SpotRun) * e.runs + sizeof(kxSpotVertex) * e.spot_vertices;
    kxDataVector<unsigned char>& store = stores[now];
    const int top = store.get_count();
    if (bytes > static_cast<size_t>(store.get_capacity() - top)) return;
    unsigned char* b = store.get_data() + top;
    auto put = [&b](const void* from, size_t n) {
        if (n > 0) memcpy(b, from, n);
        b += n;
    };
    put(quads.get_data(), sizeof(kxSubSprite) * e.quads);
    for (int i = 0; i < e.lights; ++i) {
        const LightKey k = get_key(state, i);
        put(&k, sizeof(k));
    }
    put(world.get_vertices() + world_before, sizeof(kxDoubleVertex) * e.world);
    // Unlit runs write no point vertices.
    if (lit) put(opaque->get_point_light_batcher().get_vertices() + points_before, sizeof(kxShortVertex) * e.points);
    for (int r = 0; r < e.runs; ++r) put(&runs[r], sizeof(SpotRun));
    for (int r = 0; r < e.runs; ++r)
        put(opaque->get_spot_batcher(slots[r]).get_vertices() + spots_before[slots[r]],
            sizeof(kxSpotVertex) * runs[r].vertices);
    e.used = 1;
    e.offset = top;
    e.bytes = static_cast<int>(bytes);
    store.set_count(top + e.bytes);
    *kept = e;
}
