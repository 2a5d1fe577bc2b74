// A room's tile slices: every column of collision blocks cut into runs that connect on screen.
// Carries the map's tile sprites and see-through groups onto the slice that draws each cell,
// and tells the room builder where a point of the map lies on the blocks.
//
// Holds 256 slices in place: keep it on the heap or inside its owner.
//
//   auto* tiles = new kxWorldTileContainer;
//   tiles->build(&world->container, nullptr, true, false);
//   tiles->set_sprite(kxPair(3, 4), 0, floor_sprite);      // level 0 of cell (3, 4)
#pragma once

#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxIntVector3.h"
#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"
#include "world/kxWorldTileSlice.h"

class kxBinaryFile;
class kxCollisionBlock;
class kxCollisionBlockContainer;
class kxSpriteData;
class kxSpriteDataContainer;
class kxStoreSizes;
class kxTexture;
class kxWaterMotion;

class kxWorldTileContainer {
public:
    enum { MAX_SLICES = 256, MAX_OPEN_SLICES = 16, MAX_LEVELS = 8, MAX_OUTLINE = 256 };

    // The slices covering one cell in draw order: index n is the cell's level n.
    struct SliceList {
        kxWorldTileSlice* items[MAX_LEVELS] = {};
        int count = 0;
    };

    kxWorldTileContainer() = default;
    kxWorldTileContainer(const kxWorldTileContainer&) = delete;
    kxWorldTileContainer& operator=(const kxWorldTileContainer&) = delete;

    void clear();
    // The slices built (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);
    // A null water motion is valid: it only matters where a slice meets a water surface.
    void build(const kxCollisionBlockContainer* blocks, kxWaterMotion* water_motion, bool graphics, bool fade);
    void build_column(int x, bool graphics, bool fade);

    int get_tile_size() const { return tile_size; }
    const kxFixedBox& get_bounds() const { return bounds; }
    kxPairBox get_grid_bounds() const;
    kxFixedVector3 get_tile_anchor_point(const kxIntVector3& grid, int anchor, int depth_anchor) const;
    void get_slices_at(const kxPair& cell, SliceList& out) const;
    bool has_slices_at(const kxPair& cell) const;
    // The codes of the cell's levels (-1 passed over), at most 8.
    int get_codes_at(const kxPair& cell, int* out) const;
    void set_sprite(const kxPair& cell, int level, const kxSpriteData* sprite);
    void set_transparent(const kxPair& cell, int level, int shape_code, int group);
    kxIntVector3 get_block_position(const kxPair& cell, int level) const;
    kxFixedVector3 get_world_position(const kxFixedVector2& p, int level) const;
    kxFixedVector3 get_wall_position(const kxFixedVector2& p, int level) const;
    // Where a thing placed from one map point stands (a tile object, a door's or yard's corner,
    // a beacon). footprint: the thing's box in world x and y around that point (zero for a
    // point). On level 1 and up, the level's own surface (get_world_position, with wall
    // get_wall_position) where it holds the whole footprint, every cell under it having its top
    // there. Otherwise, and on level 0, the tops the view point lies on (hidden ones behind a
    // block in front included) that hold the whole footprint, counted from back to front: the
    // level picks one of them, the last when it lies beyond them. So a thing on level 0 keeps the
    // top furthest back when a block in front shows its top there, and a block under a thing
    // lifts it. Where no top holds all of it (it spans cells of different heights),
    // get_world_position decides. With wall, the blocks' front faces: a face holds the footprint
    // where it goes on at the same y under all its width; one with a whole block against it
    // counts only where no open face holds it and its own stack rises above the one against it
    // (a wall a block was set against); one inside the ground never. get_wall_position decides
    // where none does. Prints what those print.
    kxFixedVector3 get_placed_position(const kxFixedVector2& p, int level, const kxFixedBox& footprint, bool wall) const;
    // Settles the points of one map outline (a wall line, path or water): points[i] is a map
    // point (view x, y) and found[i] its get_world_position. Where a point lies on a cell's edge
    // or corner, the tops of the cells around it meet there and the query took one of them (on
    // a level above the cells' own, the highest), so a block standing beside the outline lifts
    // the point onto its top. Such a point may lie at any height that another point was found
    // at, where a block's top there holds it (a covered top along its edge, at the foot of the
    // block on it); it takes the height at which most of the other points can lie so, then at
    // which most were found; a tie keeps the one found. Points past MAX_OUTLINE stay as found.
    // Prints nothing.
    void settle_outline(const kxFixedVector2* points, kxFixedVector3* found, int count) const;
    void reset_shadows();
    // Every slice's cache form in pool order, nothing else: reading needs the slices built
    // first from the same blocks.
    void serialize(kxSpriteDataContainer& sprites, kxBinaryFile& file);
    void dump() const;

    void set_texture(kxTexture* t) { texture = t; }
    int get_slice_count() const { return slices.get_count(); }
    const kxDataListFixed<kxWorldTileSlice, MAX_SLICES>& get_slice_pool() const { return slices; }
    kxDataListFixed<kxWorldTileSlice, MAX_SLICES>& get_slice_pool() { return slices; }

private:
    // a footprint over more cells a side is no thing's: the plain query places it
    enum { MAX_CANDIDATES = 4, MAX_SPAN = 16, MAX_HELD = 16 };
    static_assert(static_cast<int>(MAX_LEVELS) <= static_cast<int>(MAX_HELD), "a level past the held surfaces would pick a dropped one");
    // A surface that a map point may lie on: level index, position and how far the point is from
    // the surface's drawn top.
    struct Candidate {
        int i = 0;
        kxFixed x, y, z, distance;
    };
    // One candidate for each cell around p that has a surface for it (its own cell, and the cells
    // left of and above it when p lies on their edge), in that order.
    int find_candidates(const kxFixedVector2& p, int level, bool wall, Candidate* found) const;
    kxFixedVector3 find_position(const kxFixedVector2& p, int level, bool wall) const;
    // The query's choice among the candidates of one point (found_count > 0).
    static Candidate pick_candidate(const Candidate* found, int found_count, int level, bool wall);
    // Surfaces that hold a thing, from back to front by y, the MAX_HELD furthest back kept.
    struct Held {
        kxFixedVector3 items[MAX_HELD];
        int count = 0;
        bool has(const kxFixedVector3& w) const;
        void add(const kxFixedVector3& w);
    };
    // Where view point p lies on block b's top (with wall, its back face), and how far p lies
    // from that surface's drawn span; i is left 0.
    Candidate measure(const kxCollisionBlock* b, const kxFixedVector2& p, bool wall) const;
    // Whether the footprint around world point w lies whole on surfaces at w's height; with wall,
    // inside tells whether a face it hangs on has a whole block against it.
    bool holds_footprint(const kxFixedVector3& w, const kxFixedBox& footprint, bool wall, bool& inside) const;
    // Whether a block's top at height z holds the world point that view point p shows there
    // (x, p.y - z), edges included, as that point (out).
    bool find_top_at(const kxFixedVector2& p, kxFixed z, kxFixedVector3& out) const;

    kxTexture* texture = nullptr;
    const kxCollisionBlockContainer* block_container = nullptr;
    int tile_size = 48;
    kxFixedBox bounds;
    kxDataListFixed<kxWorldTileSlice, MAX_SLICES> slices;
};
