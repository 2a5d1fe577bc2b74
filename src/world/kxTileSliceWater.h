// A tile slice against a water slice of its column: whether it reaches under the surface, the
// quads seen through the water (waved, lifted a fifth of their depth, fading toward the floor
// level), the quads standing above it, and the ripple strip along the line where the slice
// meets the surface. The renderer's side (groups, packs) calls these.
#pragma once

#include "foundation/kxFixedBox.h"
#include "render/kxDoubleSprite.h"
#include "render/kxSubSprite.h"

class kxCollisionShadowPolygon;
class kxTilePolygonList;
class kxWaterMotion;
class kxWorldTileSlice;
class kxWorldWaterSlice;

class kxTileSliceWater {
public:
    // Up to four quads, each cut in at most three parts.
    enum { MAX_OUT = 12 };

    // The received shadows of one row, cut to the row's box: 3 or 4 corners each (fewer once a
    // height cut leaves nothing), with the caster's texture coordinates and heights.
    struct ShadowList {
        enum { MAX = 16 };
        kxSubSprite sprites[MAX];
        bool light[MAX] = {};
        int count = 0;
    };
    // Where the shadow pieces go: the pack's light-projection queue when light is set, else its
    // shadow queue.
    class ShadowSink {
    public:
        virtual ~ShadowSink() = default;
        virtual void add_piece(const kxDoubleSprite& piece, bool light) = 0;
    };

    // A block whose top lies below the level makes it true; above is set when some block before
    // it tops out at or above the level. No overlap in y, or the slanted last row of the water
    // over a flat first block: false, above unchanged.
    static bool reaches_into_water(const kxWorldTileSlice& slice, const kxWorldWaterSlice& water, bool& above);
    // The slice's screen rectangle widened by 2 on each side, its top lowered when the first
    // block's front edge lies wholly under the surface.
    static kxFixedBox get_draw_rect(const kxWorldTileSlice& slice, const kxWorldWaterSlice& water);
    // The slice's row index of the water's top row (may lie outside the slice).
    static int get_water_row(const kxWorldTileSlice& slice, const kxWorldWaterSlice& water);
    // The wave, then the lift.
    static void move(const kxWaterMotion* motion, kxSubSprite& polygon, float level);
    // The row's quads as seen through the water: sub from 1 at the level to 0 at the floor,
    // moved; parts above the level left out. Returns the count written.
    // With shadows, they are drawn on each faded part and follow its movement.
    static int build_under_water(const kxTilePolygonList& quads, float level, float floor, const kxWaterMotion* motion,
                                 kxSubSprite* out, const ShadowList* shadows = nullptr, ShadowSink* sink = nullptr);
    // The parts of the row's quads at or above the level; all_below is set when every quad lies
    // wholly at or below it. With shadows, they are drawn on every part kept.
    static int build_above_water(const kxTilePolygonList& quads, float level, kxSubSprite* out, bool& all_below,
                                 const ShadowList* shadows = nullptr, ShadowSink* sink = nullptr);

    // ---- received shadows at the surface ----
    // The screen box of row index `row`: the slice's column across, the row's tile down.
    static kxRect get_row_box(const kxWorldTileSlice& slice, int row);
    // Every received polygon whose projected bounds overlap the row's box strictly, clipped to
    // the box; a clipped outline of five or more corners gives its first four and, while there
    // is room, the triangle 0, 3, 4.
    static void get_row_shadows(const kxWorldTileSlice& slice, int row, ShadowList& out);
    // Each sprite reaching below the level keeps its part above it.
    static void cut_shadows_above(float level, ShadowList& list);
    // Each sprite reaching above the level keeps its part below it (kept whole when none, and
    // then not cut again), then each reaching below the floor keeps its part above the floor.
    static void cut_shadows_between(float level, float floor, ShadowList& list);
    // The sprites of 3 or more corners whose centre lies in the quad, mapped onto its image.
    static void draw_shadows_on(const kxSubSprite& quad, const ShadowList& list, ShadowSink& sink);
    // The same on a quad seen through the water: each corner takes the quad's sub value there and
    // the matching point of the moved copy.
    static void draw_shadows_moved(const kxSubSprite& quad, const kxSubSprite& moved, const ShadowList& list,
                                   ShadowSink& sink);
    // One received polygon on every row of the slice its projected box covers: clipped to the
    // row's tile, cut into a fan, mapped onto the tile's image.
    static void draw_shadow(const kxWorldTileSlice& slice, const kxCollisionShadowPolygon& polygon, ShadowSink& sink);
    // Whether the polygon's projected bounds begin above the top edge of row index w (those are
    // drawn whole above the surface).
    static bool begins_above_row(const kxWorldTileSlice& slice, const kxCollisionShadowPolygon& polygon, int w);
    // The ripple strip hanging 5 units from the surface line, textured with the row's tile
    // image; false when the line's row is not drawn (a, b: the rows in view).
    static bool build_edge(const kxWorldTileSlice& slice, const kxWorldWaterSlice& water, int a, int b,
                           kxDoubleSprite& out);
};
