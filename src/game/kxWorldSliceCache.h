// The vertices each tile slice of the last frame wrote into its pack, kept with everything they
// came from, so that a slice drawn again unchanged copies them instead of lighting and cutting
// its quads once more. An entry is copied only when the slice's quads, the terms of the lights
// picked for it, the frame's sum colour, the pack's kind and its batchers' views and cuts are the
// same bit for bit: then the vertices are the same but for the depths, which are written anew.
// Entries are matched by the slot of the renderer's render object, which a still room hands the
// same slice every frame; two stores take turns, the last frame's read while this one's fill.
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

class kxWorldSliceCache {
public:
    // Slots: the renderer's tile slice render objects of a frame. Quads: a slice's rows (128)
    // times the quads of a row (4).
    enum { MAX_SLOTS = 256, MAX_QUADS = 512 };

    kxWorldSliceCache() = default;
    kxWorldSliceCache(const kxWorldSliceCache&) = delete;
    kxWorldSliceCache& operator=(const kxWorldSliceCache&) = delete;

    // Two stores of bytes_per_frame (the system hands their pages over as they fill); until
    // then nothing is kept.
    void init(int bytes_per_frame);
    bool is_ready() const { return quads.get_capacity() > 0; }
    // This frame's entries become the ones to match; the new frame has none.
    void begin_frame();

    // One slice: its quads in drawing order, then draw_slice draws them as add_lit_quad does
    // one after another, or copies the last frame's vertices of the slot.
    void begin_slice() {
        quad_count = 0;
        keepable = true;
    }
    void add_quad(kxWorldRenderState& state, const kxSubSprite& quad);
    void draw_slice(kxWorldRenderState& state, int slot);

    // Slices copied and drawn anew since the last begin_frame.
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
    void keep_copy(const Entry& e, int slot);
    // Draws the quads and keeps what they wrote when it can be copied as it is.
    void draw_and_keep(kxWorldRenderState& state, int slot, kxWorldRenderBatcherPackOpaque* opaque, bool lit);
    Entry& entry(int frame, int slot) { return entries.get_data()[frame * MAX_SLOTS + slot]; }

    kxDataVector<kxSubSprite> quads;
    int quad_count = 0;
    bool keepable = true;
    kxDataVector<Entry> entries;
    kxDataVector<unsigned char> stores[2];
    int now = 0;
    int copied = 0;
    int drawn = 0;
};
