// One drawable run of the collision blocks of a single column: blocks that follow each other on
// screen without a gap, drawn as a strip of tile images, one per screen row (grid y + z), from
// back to front. The tile container builds and owns the slices; shadows cast onto a slice's
// blocks land on the slice, which is their shadow receiver.
#pragma once

#include "collision/kxCollisionShadowReceiver.h"
#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxIntVector3.h"
#include "render/kxSprite.h"
#include "render/kxSubSprite.h"

class kxBinaryFile;
class kxCollisionBlock;
class kxCollisionBlockContainer;
class kxSpriteData;
class kxSpriteDataContainer;
class kxTexture;
class kxTileGeometry;
class kxTilePolygonList;
class kxWaterMotion;

class kxWorldTileSlice : public kxCollisionShadowReceiver {
public:
    enum { MAX_BLOCKS = 128, MAX_ROWS = 128, MAX_GROUPS = 8, MAX_SEE_THROUGH = 4 };

    struct Row {
        int code = -1;
        const kxSpriteData* sprite = nullptr;
        int shape_code = 0;
        int group = -1;
        kxFixed z;
    };

    kxWorldTileSlice();

    // ---- building ----
    void reset(int tile_size, int column);
    void clear();
    bool can_add(const kxCollisionBlock* b) const;
    bool connects(const kxWorldTileSlice& other) const;
    void add_block(kxCollisionBlock* b);
    void merge(kxWorldTileSlice& other);
    void finish(const kxCollisionBlockContainer& container, bool graphics, bool fade);
    // Whether block b continues block a inside one slice.
    static bool blocks_join(const kxCollisionBlock* a, const kxCollisionBlock* b);

    // ---- map data ----
    void set_sprite(int row, const kxSpriteData* sprite);
    void set_transparent(int row, int shape_code, int group);
    int get_code(int row) const;

    // ---- queries ----
    int get_column() const { return column; }
    int get_first_row() const { return first_row; }
    int get_last_row() const { return last_row; }
    int get_row_count() const { return row_count; }
    const Row& get_row(int index) const { return rows[index]; }
    int get_block_count() const { return block_count; }
    kxCollisionBlock* get_block(int i) const { return blocks[i]; }
    const kxIntVector3& get_first_block_position() const { return first_block; }
    const kxIntVector3& get_last_block_position() const { return last_block; }
    const kxFixedCube& get_world_cube() const { return world_cube; }
    const kxFixedBox& get_screen_rect() const { return screen_rect; }
    kxCollisionBlock* get_block_for_row(int row) const;
    kxCollisionBlock* get_wall_block_for_row(int row) const;
    kxIntVector3 get_world_tile_pos(int row) const;
    kxCollisionBlock* get_block_in_row(int grid_y) const;
    bool has_block(const kxCollisionBlock* b) const;
    bool has_block_at(const kxIntVector3& grid) const;
    bool has_groups() const { return group_count > 0; }
    int get_group_count() const { return group_count; }
    int get_group(int i) const { return groups[i]; }

    // ---- per frame ----
    void set_light_color(const kxColor& c) { light_color = c; }
    const kxColor& get_light_color() const { return light_color; }
    void set_texture(kxTexture* t) { texture = t; }
    kxTexture* get_texture() const { return texture; }
    void set_water_motion(kxWaterMotion* m) { water_motion = m; }
    kxWaterMotion* get_water_motion() const { return water_motion; }
    // Row indices [begin, end) that a view from top to bottom (screen y) shows.
    void get_rows_in_view(float top, float bottom, int& begin, int& end) const;
    void get_groups_in_view(float top, float bottom, int* out, int& count, int capacity) const;
    void set_see_through_groups(const int* list, int count);
    bool is_see_through() const { return see_through_count > 0; }
    bool is_group_see_through(int group) const;
    // The end of the frame's drawing: no group is see-through any more.
    void clear_see_through() { see_through_count = 0; }
    // The working sprite's alpha for a row of a see-through group: 160 for a whole tile (shape
    // code 0, or one above 6), 255 for the cut shapes 1 to 6, whose cut is not applied.
    void set_see_through_shape(int shape_code);
    // The lit quads of one row (sub value 1, the light colour) as handed to the render state;
    // nothing for a row without a sprite. With fade, a row of a see-through group takes the
    // alpha of its shape.
    void build_row_quads(const kxTileGeometry& geometry, int row, kxTilePolygonList& out, bool fade = false);
    // Cuts a convex outline of `count` corners into the pieces drawn: at most two, each a list
    // of 3 or 4 corner indices. Returns the piece count (0 for any count but 3 to 6).
    static int cut_fan(int count, int pieces[2][4], int sizes[2]);

    // ---- order ----
    // True when this slice is drawn before the other.
    bool is_drawn_before(const kxWorldTileSlice& other) const;
    bool compare_slices(const kxWorldTileSlice& other) const;
    // The tile-slice case of the render order: true when the other is drawn first.
    bool is_behind_slice(const kxWorldTileSlice& other) const;
    // True when the slice is drawn before an object with that world cube.
    bool is_behind_cube(const kxFixedCube& k) const;
    // The same for an isometric object: its bounds, its floor's corners and its floor outline
    // against the blocks' tops, the nearest block first.
    bool is_behind_iso(const kxFixedIsoCube& iso) const;

    // The cache form of the rows and groups: the row and block counts come from building the
    // slice again from the same blocks, so they are not stored. Reading looks the sprite names
    // up in the container; an empty name is no sprite.
    void serialize(kxSpriteDataContainer& sprites, kxBinaryFile& file);
    void dump() const;

private:
    // What the order against an object needs of it.
    struct OrderProbe {
        kxFixedCube bounds;
        kxFixedVector3 corner;  // floor anchor 8
        kxFixed side_y;         // y of floor anchor 3
        kxFixed front_y;        // compared with the slice's y when nothing else decides
        const kxFixedIsoBox* iso = nullptr;
    };
    bool decide_order(const OrderProbe& o) const;
    // 1 true, 0 false, -1 undecided.
    int compare_block_rows(const kxCollisionBlock* first, const kxCollisionBlock* last) const;
    int row_index(int row) const { return row - first_row; }
    bool has_row(int row) const { return row_index(row) >= 0 && row_index(row) < row_count; }
    void put_code(int row, int code, kxFixed z, int offset, bool only_empty);

    kxColor light_color;
    int tile_size = 48;
    int column = 0;
    kxIntVector3 first_block;
    kxIntVector3 last_block;
    kxCollisionBlock* blocks[MAX_BLOCKS] = {};
    int block_count = 0;
    int first_row = 0;
    int last_row = -1;
    kxSprite sprite;
    int groups[MAX_GROUPS] = {};
    int group_count = 0;
    int see_through[MAX_SEE_THROUGH] = {};
    int see_through_count = 0;
    Row rows[MAX_ROWS];
    int row_count = 0;
    kxFixedCube world_cube;
    kxFixedBox screen_rect;
    kxTexture* texture = nullptr;
    kxWaterMotion* water_motion = nullptr;
};
