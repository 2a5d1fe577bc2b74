// The shape table: the thirteen block shapes built once for a tile size. The world database
// owns one for the running game and the block editor one for editing; blocks point into it.
//
//   kxCollisionBlockBases bases;
//   bases.create_bases(48);
//   const kxCollisionBlockBase* cube = bases.get_base_by_name("cube");   // null when unknown
#pragma once

#include "collision/kxCollisionBlockBase.h"
#include "foundation/kxFixed.h"

class kxCollisionBlockNeighbours;

class kxCollisionBlockBases {
public:
    enum { CAPACITY = 32 };

    kxCollisionBlockBases();

    // Builds every shape for the tile size (whole units). A size of 0 or less, or past the
    // world's largest (kxWorldLimits::max_tile_size), reports and leaves the table empty.
    void create_bases(int tile_size);

    // The first shape of that kind number or exact name; null when there is none.
    const kxCollisionBlockBase* get_base(int kind) const;
    const kxCollisionBlockBase* get_base_by_name(const char* name) const;
    // Table order, 0 .. get_count() - 1; null outside.
    const kxCollisionBlockBase* get_base_at(int index) const;
    int get_count() const { return count; }

    int get_tile_size() const { return tile_size; }
    kxFixed get_tile_size_fixed() const { return tile_size_fixed; }

    // Block codes (kxCollisionBlockCodes.cpp): the code of a picture name (-1 and a line for
    // any other text), the three codes of a filled neighbour record, and the template-tile
    // offset of the shade row for a grid level.
    static int get_block_code(const char* name);
    static void derive_codes(kxCollisionBlockNeighbours& record);
    int get_shade_row_offset(int level) const;

    // Generated images (kxCollisionBlockImages.cpp), saved under the data root through an
    // engine image: white flares of size n, and the template tile set of one picture per
    // block code in 48 shades ("Maps/template_tiles.png", 48 s wide and high). False when
    // no image was free or the PNG could not be written (each prints its line).
    static bool write_spot_flare(int n, int inner_radius, int rings);
    static bool write_smooth_flare(int n);
    static bool write_smooth_flare_pow(int n, float exponent);
    static bool write_smooth_offset_flare(int n, int offset);
    static bool write_smooth_spot_flare(int n, float inner_degrees, float outer_degrees);
    static bool write_smooth_spot_flare_b(int n, float inner_degrees, float outer_degrees);
    // These keep s as the table's tile size.
    bool write_template_tiles(int s);
    bool write_transparent_tiles(int s);

    // Grid levels over which block colours fade and the shade rows of the block codes run;
    // the block editor sets its own pair after create_bases.
    int fade_from;
    int fade_to;

private:
    // Copies the shape in; a full table drops it silently.
    void append(const kxCollisionBlockBase& shape);

    int tile_size;
    kxFixed tile_size_fixed;
    kxCollisionBlockBase shapes[CAPACITY];
    int count;
};
