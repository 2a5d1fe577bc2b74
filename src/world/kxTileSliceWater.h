// A tile slice against a water slice of its column: whether it reaches under the surface, the
// quads seen through the water (waved, lifted a fifth of their depth, fading toward the floor
// level), the quads standing above it, and the ripple strip along the line where the slice
// meets the surface. The renderer's side (groups, packs) calls these.
#pragma once

#include "foundation/kxFixedBox.h"
#include "render/kxSubSprite.h"

class kxDoubleSprite;
class kxTilePolygonList;
class kxWaterMotion;
class kxWorldTileSlice;
class kxWorldWaterSlice;

class kxTileSliceWater {
public:
    // Up to four quads, each cut in at most three parts.
    enum { MAX_OUT = 12 };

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
    static int build_under_water(const kxTilePolygonList& quads, float level, float floor, const kxWaterMotion* motion,
                                 kxSubSprite* out);
    // The parts of the row's quads at or above the level; all_below is set when every quad lies
    // wholly at or below it.
    static int build_above_water(const kxTilePolygonList& quads, float level, kxSubSprite* out, bool& all_below);
    // The ripple strip hanging 5 units from the surface line, textured with the row's tile
    // image; false when the line's row is not drawn (a, b: the rows in view).
    static bool build_edge(const kxWorldTileSlice& slice, const kxWorldWaterSlice& water, int a, int b,
                           kxDoubleSprite& out);
};
