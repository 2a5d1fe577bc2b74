// The static solid of one room: blocks on an integer x/y/z tile grid grouped into slices (one
// per grid x), the walls that outline them in plan, and the water volumes of the water slices.
// Reads and writes the room's block file and the blocks' part of the room cache.
//
// Every pool is a kxDataListFixed: walks meet the newest element first. A cell (x, y, z) covers
// x ts .. (x + 1) ts on each axis; z grows downward.
//
//   auto* c = new kxCollisionBlockContainer;   // large: on the heap or inside its owner
//   c->set_shapes(&bases);
//   c->set_tile_size(48);
//   c->add_block_by_name(kxIntVector3(0, 0, 0), "cube");
#pragma once

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionWall.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxIntCube.h"
#include "foundation/kxIntVector3.h"
#include "foundation/kxPair.h"

class kxBinaryFile;
class kxStoreSizes;
class kxRenderer3d;
class kxSimpleBatcher;
class kxSimpleBatcher3d;
class kxXmlNode;

// A body of water.
class kxCollisionVolume {
public:
    kxFixedCube cube;
    kxFixed density = kxFixed::one;
    kxFixed drag = kxFixed::from_raw(900);
};

// A bounded output array with its count; a full one refuses further entries.
template <class T, int N>
class kxCollisionList {
public:
    enum { CAPACITY = N };
    bool add(T v) {
        if (count >= N) return false;
        items[count++] = v;
        return true;
    }
    bool add_unique(T v) {
        for (int i = 0; i < count; ++i)
            if (items[i] == v) return true;
        return add(v);
    }
    bool contains(T v) const {
        for (int i = 0; i < count; ++i)
            if (items[i] == v) return true;
        return false;
    }
    void clear() { count = 0; }
    int get_count() const { return count; }
    bool is_full() const { return count >= N; }
    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

private:
    T items[N] = {};
    int count = 0;
};

// One column of the grid: every block of one grid x, kept in drawing order.
class kxCollisionBlockSlice {
public:
    enum { MAX_BLOCKS = 256, MAX_VOLUMES = 16 };

    void clear() {
        count = 0;
        volume_count = 0;
        ++change_count;
    }
    // Grows with every change of any slice's blocks (kept lists of blocks compare it).
    static uint32_t get_change_count() { return change_count; }

    kxCollisionBlock* find_block(const kxIntVector3& p) const;
    kxCollisionBlock* find_block_of_kind(const kxIntVector3& p, int kind) const;
    // Among the blocks of row y at level >= z, the one with the smallest z (first on ties).
    kxCollisionBlock* find_first_below(int y, int level) const;
    kxPair get_block_kinds(const kxIntVector3& p) const;
    // Clears the above link pointing to b, unlinks b's sides, takes b out of the array.
    void remove_block(kxCollisionBlock* b);
    bool has_lower_block_in_front(const kxCollisionBlock* b) const;
    // Inserts b at its place in drawing order (after every block not drawn after it).
    bool insert_block(kxCollisionBlock* b);
    // [begin, end) of the blocks of rows y0 to y1: the drawing order keeps the rows in order
    // (an insertion never moves a block past one of a smaller y), so they lie together.
    void get_rows(int y0, int y1, int& begin, int& end) const;

    int get_x() const { return x; }
    int get_count() const { return count; }
    kxCollisionBlock* get_block(int i) const { return blocks[i]; }
    kxCollisionBlock* const* get_blocks() const { return blocks; }
    kxCollisionBlock** get_blocks() { return blocks; }
    bool is_full() const { return count >= MAX_BLOCKS; }
    int get_volume_count() const { return volume_count; }
    kxCollisionVolume* get_volume(int i) const { return volumes[i]; }

    int x = 0;
    kxIntCube grid_bounds;
    kxFixedCube world_bounds;

private:
    friend class kxCollisionBlockContainer;
    kxCollisionBlock* blocks[MAX_BLOCKS] = {};
    int count = 0;
    kxCollisionVolume* volumes[MAX_VOLUMES] = {};
    int volume_count = 0;
    static uint32_t change_count;
};

class kxCollisionBlockContainer {
public:
    enum { MAX_BLOCKS = 16192, MAX_VOLUMES = 512, MAX_SLICES = 256, MAX_WALLS = 1024 };
    // Blocks live in heap chunks made as a room's blocks reach them and kept for the next room:
    // a container takes memory by the most blocks it has held, not by the limit.
    enum { BLOCK_CHUNK = 128 };
    using BlockPool = kxDataListChunked<kxCollisionBlock, MAX_BLOCKS, BLOCK_CHUNK>;

    using BlockList = kxCollisionList<kxCollisionBlock*, 64>;
    using ShadowBlockList = kxCollisionList<kxCollisionBlock*, 256>;
    using BodyList = kxCollisionList<kxCollisionBody*, 64>;
    using IsometricList = kxCollisionList<kxCollisionIsometric*, 64>;
    using WallList = kxCollisionList<kxCollisionWall*, 16>;
    using VolumeList = kxCollisionList<kxCollisionVolume*, 16>;
    using FloorIsometricList = kxCollisionList<kxCollisionIsometric*, 16>;

    kxCollisionBlockContainer() = default;
    // Cleared so that blocks a mover kept from this container are never taken for those of a
    // later one made at the same address.
    ~kxCollisionBlockContainer() { clear(); }
    kxCollisionBlockContainer(const kxCollisionBlockContainer&) = delete;
    kxCollisionBlockContainer& operator=(const kxCollisionBlockContainer&) = delete;

    void set_shapes(const kxCollisionBlockBases* table) { shapes = table; }
    // On (the default, as rooms are played): a cube under a single half or ramp becomes the
    // half beside it, and a sloped block turns the cube under it into that half. Off (an
    // editor's grid): every block keeps the shape it was placed with and no placement reshapes
    // another cell; the two halves of one cell still merge. Kept by clear.
    void set_neighbour_shaping(bool on) { neighbour_shaping = on; }
    bool get_neighbour_shaping() const { return neighbour_shaping; }
    const kxCollisionBlockBases* get_shapes() const { return shapes; }
    void set_tile_size(int ts);
    int get_tile_size() const { return tile_size; }
    void clear();
    // The blocks, volumes, slices and walls built (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);

    // ---- blocks ----
    kxCollisionBlock* add_block(const kxIntVector3& p, int kind);
    kxCollisionBlock* add_block_by_name(const kxIntVector3& p, const char* name);
    bool remove_block(const kxIntVector3& p, int kind, bool keep_slice);
    bool remove_block(kxCollisionBlock* block, bool keep_slice);
    bool remove_blocks_at(const kxIntVector3& p, bool keep_slice);
    void create_floor(const kxPair& size);
    kxPair get_block_types(const kxIntVector3& p) const;
    kxCollisionBlock* find_block(const kxIntVector3& p) const;
    kxCollisionBlockSlice* get_slice(int x) const;
    kxCollisionBlock* const* get_slice_blocks(int x) const;
    kxIntCube get_slice_bounds() const;
    kxFixedCube get_bounds() const;
    int get_column_direction(int x, int y, const kxCollisionBlock* excluded) const;
    kxFixedBox get_cell_box(int x, int y) const;
    int get_block_count() const { return blocks.get_count(); }
    int get_slice_count() const { return slices.get_count(); }
    const BlockPool& get_block_pool() const { return blocks; }
    const kxDataListFixed<kxCollisionBlockSlice, MAX_SLICES>& get_slice_pool() const { return slices; }

    // ---- collision objects ----
    void add_body(kxCollisionBody* body);
    void add_isometric(kxCollisionIsometric* object);
    void remove_object(kxCollisionObject* object, const kxFixedBox& box);
    void remove_isometric(kxCollisionIsometric* object, const kxFixedIsoBox& box);

    // ---- volumes ----
    kxCollisionVolume* add_volume(int x, const kxFixedCube& cube, kxFixed density, kxFixed drag);
    void remove_volume(int x, kxCollisionVolume* volume);
    kxDataListFixed<kxCollisionVolume, MAX_VOLUMES>& get_volume_pool() { return volumes; }

    // The blocks of the cells a move's cube spans, kept by the mover between its moves: a
    // robot walks within the same cells for many updates, and the blocks there change only
    // with the slices.
    struct MoveCells {
        enum { MAX_BLOCKS = 32 };
        const kxCollisionBlockContainer* container = nullptr;
        uint32_t changes = 0;
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        int count = -1;  // -1: nothing kept
        kxCollisionBlock* blocks[MAX_BLOCKS] = {};
    };

    // ---- queries ----
    // cells: kept between calls to skip the walk over the columns while they do not change.
    void collect_for_move(const kxCollisionBody* mover, const kxFixedCube& cube, BlockList& out_blocks,
                          BodyList& out_bodies, IsometricList& out_isometrics, WallList& out_walls,
                          MoveCells* cells = nullptr) const;
    void collect_blocks(const kxFixedCube& cube, BlockList& out) const;
    void collect_shadow_blocks(const kxFixedCube& cube, const kxFixedBox& area, ShadowBlockList& out) const;
    void collect_volumes(const kxFixedCube& cube, VolumeList& out) const;
    void collect_volumes_iso(const kxFixedIsoCube& cube, VolumeList& out) const;
    kxCollisionBlock* find_floor_block(const kxFixedCube& cube) const;
    kxCollisionBlock* find_floor_block_and_isometrics(const kxFixedCube& cube, FloorIsometricList& out) const;
    kxCollisionBlock* find_floor_block_at(const kxFixedBox& box, kxFixed z) const;
    bool find_surface_block(const kxIntVector3& p, kxIntVector3& out) const;
    bool has_shape_above(const kxCollisionBlock* block) const;
    bool test_front_and_above(const kxCollisionBlock* block) const;
    // The same with the block's slice at hand.
    bool test_front_and_above(const kxCollisionBlock* block, const kxCollisionBlockSlice* slice) const;

    // ---- walls ----
    kxCollisionWall* add_wall(const kxFixedVector2& p, const kxFixedVector2& q);
    void remove_wall(kxCollisionWall* wall);
    void register_wall(kxCollisionWall* wall, bool remove);
    void register_all_walls();
    void add_wall_segment(const kxFixedVector2& p, const kxFixedVector2& q);
    void remove_wall_segment(const kxFixedVector2& p, const kxFixedVector2& q);
    void update_walls(kxCollisionBlock* block, bool adding);
    int get_wall_count() const { return walls.get_count(); }
    const kxDataListFixed<kxCollisionWall, MAX_WALLS>& get_wall_pool() const { return walls; }
    void add_walls_to_batcher3d(kxSimpleBatcher3d& batcher) const;
    void draw_walls_debug(kxRenderer3d& renderer) const;

    // ---- block file and binary form ----
    // False (with a line naming the source) when the file has no positive tile size.
    bool load_xml(const kxXmlNode& root, const char* source = "");
    // The blocks in the order they were read and placed, so that a file read and written again
    // keeps its bytes.
    void write_xml(const kxXmlNode& root) const;
    bool serialize(kxBinaryFile& file);

    // ---- drawing ----
    void draw_3d(kxRenderer3d& renderer) const;
    void add_to_batcher3d(kxSimpleBatcher3d& batcher) const;
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;

private:
    struct ColumnRange {
        int x0, x1, y0, y1, z0, z1;
    };
    // The tile size a block file or cache gives: 0 or less refuses the file; another size than
    // the shapes' is reported and theirs is used.
    bool take_file_tile_size(int ts, const char* source);
    // floor(v / ts) of the cube's corners; levels widened by `widen`.
    ColumnRange get_range(const kxFixedCube& cube, int widen) const;
    int to_grid(kxFixed v) const;
    int to_grid_ceil(kxFixed v) const;
    kxCollisionBlockSlice* new_slice(int x);
    void free_slice(kxCollisionBlockSlice* s);
    kxCollisionBlock* place_block(const kxIntVector3& p, const kxCollisionBlockBase* shape);
    // The columns of a block and beside it: its own, x - 1 and x + 1 (null where there is none).
    struct Columns {
        kxCollisionBlockSlice* own;
        const kxCollisionBlockSlice* left;
        const kxCollisionBlockSlice* right;
    };
    Columns get_columns(int x) const;
    // [begin, end) of the blocks around a block at row y: the own column's rows y - 1 to y + 1
    // and row y of the columns beside it, found once for its linking and its walls.
    struct RowRanges {
        int own_begin, own_end, left_begin, left_end, right_begin, right_end;
    };
    RowRanges row_ranges(const Columns& columns, int y) const;
    void link_block(kxCollisionBlock* b, const Columns& columns, const RowRanges& rows);
    void update_walls(kxCollisionBlock* block, bool adding, const Columns& columns, const RowRanges& rows);
    int column_direction(const kxCollisionBlockSlice* s, int y, const kxCollisionBlock* excluded) const;
    // column_direction over [begin, end) of the slice's blocks, row y among them.
    int column_direction(const kxCollisionBlockSlice* s, int begin, int end, int y,
                         const kxCollisionBlock* excluded) const;
    // column_direction of rows y - 1, y and y + 1 of a column, and of row y without `excluded`.
    struct RowDirections {
        int previous, with, without, next;
    };
    void row_directions(const kxCollisionBlockSlice* s, const RowRanges& rows, int y, const kxCollisionBlock* excluded,
                        RowDirections& out) const;
    void free_slice_if_empty(kxCollisionBlockSlice* slice, bool keep_slice);
    void remove_from_slice(kxCollisionBlock* b, kxCollisionBlockSlice* slice);
    void collect_block_for_move(kxCollisionBlock* b, const kxCollisionBody* mover, const kxFixedCube& cube,
                                bool take_iso, BlockList& out_blocks, BodyList& out_bodies,
                                IsometricList& out_isometrics, WallList& out_walls) const;
    // Candidate search of find_floor_block and its relatives.
    kxCollisionBlock* find_floor(const kxFixedCube& cube, kxFixed tolerance, bool reach_step,
                                 FloorIsometricList* isometrics) const;
    // whole: the box lies on whole units (no rounding of its corners).
    void add_segment_of(int side, int direction, const kxFixedBox& box, bool add, bool whole);
    // add_wall_segment and remove_wall_segment of a segment already made.
    void merge_in_segment(kxCollisionWall w);
    void cut_out_segment(const kxCollisionWall& w);
    // The wall pool through its line index: every wall is added and removed with these.
    kxCollisionWall* new_wall(const kxCollisionWall& value);
    kxCollisionWall* delete_wall(kxCollisionWall* wall);
    void clear_walls();
    // Of the walls of types 0 to 3 on w's line (and any sharing its bucket), the first in the
    // pool's list order (the newest) that `take` accepts, among those born before `before`.
    template <class Take>
    kxCollisionWall* first_on_line(const kxCollisionWall& w, uint32_t before, Take take);
    kxFixedBox get_wall_pool_box() const;

    const kxCollisionBlockBases* shapes = nullptr;
    BlockPool blocks;
    kxDataListFixed<kxCollisionVolume, MAX_VOLUMES> volumes;
    kxDataListFixed<kxCollisionBlockSlice, MAX_SLICES> slices;
    // The slices by x, ascending: a lookup is a binary search, not a walk of the pool.
    struct SliceEntry {
        int x;
        kxCollisionBlockSlice* slice;
    };
    SliceEntry slice_index[MAX_SLICES] = {};
    int slice_index_count = 0;
    // Grows whenever a slice is made or freed; get_columns keeps its last answer until it does.
    uint32_t slice_stamp = 0;
    mutable uint32_t kept_columns_stamp = ~0u;
    mutable int kept_columns_x = 0;
    mutable Columns kept_columns = {};
    kxDataListFixed<kxCollisionWall, MAX_WALLS> walls;
    // The walls of types 0 to 3 by their line (a merge or a cut only meets walls on its line):
    // chains of pool index + 1, 0 ending them. A wall's birth number orders it as
    // the pool's list does (a new wall goes first), so a look-up answers what a walk of the
    // whole list would.
    enum { WALL_BUCKETS = 1024 };
    int wall_bucket_head[WALL_BUCKETS] = {};
    int wall_bucket_next[MAX_WALLS] = {};
    uint32_t wall_born[MAX_WALLS] = {};
    uint32_t wall_births = 0;
    int diagonal_walls[2] = {0, 0};  // of types 2 and 3
    int tile_size = 0;
    bool neighbour_shaping = true;
};
