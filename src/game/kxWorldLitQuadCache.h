// The vertices each run of lit quads of the last frame (a tile slice's rows, an object's
// polygons) wrote into its pack, kept with everything they came from, so that a run drawn again
// unchanged copies them instead of lighting and cutting its quads once more. A run is copied
// only when its quads, the terms of the lights picked for it, the frame's sum colour, the pack's
// kind and its batchers' cuts are the same bit for bit as those of a run its owner drew in the
// last frame: then the vertices are the same but for the depths, which are written anew. The
// owner only finds the runs to compare. Two stores take turns, the last frame's read while this
// one's fill.
#pragma once

#include <cstdint>

#include "foundation/kxDataVector.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector3.h"
#include "render/kxSubSprite.h"

class kxBaseBatcher;
class kxWorldLight;
class kxWorldRenderBatcherPackOpaque;
class kxWorldRenderState;

class kxWorldLitQuadCache {
public:
    // Runs kept a frame (their owners' table is at most three quarters full). Quads: a
    // slice's rows (128) times the quads of a row (4); longer runs are drawn as they come.
    enum { MAX_RUNS = 1024, MAX_QUADS = 512 };

    kxWorldLitQuadCache() = default;
    kxWorldLitQuadCache(const kxWorldLitQuadCache&) = delete;
    kxWorldLitQuadCache& operator=(const kxWorldLitQuadCache&) = delete;

    // Two stores of bytes_per_frame (the system hands their pages over as they fill); until
    // then nothing is kept.
    void init(int bytes_per_frame);
    bool is_ready() const { return quads.get_capacity() > 0; }
    // This frame's entries become the ones to match; the new frame has none.
    void begin_frame();

    // One run: its quads in drawing order, then draw_run draws them as add_lit_quad does one
    // after another, or copies what the owner's run of the last frame wrote.
    void begin_run() {
        quad_count = 0;
        keepable = true;
    }
    void add_quad(kxWorldRenderState& state, const kxSubSprite& quad);
    void draw_run(kxWorldRenderState& state, const void* owner);

    // Runs copied and drawn anew since the last begin_frame.
    int get_copied() const { return copied; }
    int get_drawn() const { return drawn; }

private:
    // A batcher's clip and target rectangles and its clipper's switches.
    struct Cut {
        kxRect clip, target;
        int per_primitive, flags;
    };
    // What add_lit_quad takes of a selected light.
    struct LightKey {
        const kxWorldLight* light;
        kxVector3 low, high, position;
        float radius, radius_squared;
        int point;
        uint8_t color[4];
        int pad;
    };
    // One spot light's vertices in its own batcher.
    struct SpotRun {
        const kxWorldLight* light;
        int vertices, pad;
        Cut cut;
    };
    // Where a slot's bytes lie in a store: quads, light keys, world vertices, point light
    // vertices, spot runs, spot vertices.
    struct Entry {
        const void* owner;
        int used, offset, bytes;
        int quads, lights, world, points, runs, spot_vertices;
        int overlays;
        uint32_t sum;
        Cut world_cut, point_cut;
    };

    static Cut get_cut(kxBaseBatcher& b);
    static LightKey get_key(const kxWorldRenderState& state, int i);
    void draw_all(kxWorldRenderState& state);
    bool matches(const Entry& e, kxWorldRenderState& state, bool lit) const;
    // Appends the kept vertices; false (nothing appended) when the spots do not fit as kept.
    bool copy(const Entry& e, kxWorldRenderState& state, kxWorldRenderBatcherPackOpaque* opaque);
    void keep_copy(const Entry& e, Entry* kept);
    // Draws the quads and keeps what they wrote when it can be copied as it is.
    void draw_and_keep(kxWorldRenderState& state, Entry* kept, kxWorldRenderBatcherPackOpaque* opaque, bool lit);
    Entry& entry(int frame, int slot) { return entries.get_data()[frame * MAX_RUNS + slot]; }
    static int first_slot(const void* owner);
    // The free entry of this frame for the owner, or null when the table is full enough.
    Entry* new_entry(const void* owner);

    kxDataVector<kxSubSprite> quads;
    int quad_count = 0;
    bool keepable = true;
    kxDataVector<Entry> entries;
    kxDataVector<unsigned char> stores[2];
    int now = 0;
    int kept_runs = 0;
    int copied = 0;
    int drawn = 0;
};
