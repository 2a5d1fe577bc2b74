// Block codes: the tile picture (0..32) a block shows at its own level and at the levels just
// above and below it, derived from the shapes around it. The tile slices ask for them per block.
//
//   kxCollisionBlockNeighbours n;
//   kx_get_neighbour_shapes(container, block, n);
//   kxCollisionBlockBases::derive_codes(n);     // n.code, n.height, n.upper_code, ...
#pragma once

#include "collision/kxCollisionBlockBase.h"
#include "foundation/kxFixed.h"

class kxCollisionBlock;
class kxCollisionBlockContainer;

// At most two shapes of one cell.
class kxCollisionShapePair {
public:
    void clear() { count = 0; }
    void add(const kxCollisionBlockBase* shape) {
        if (count < 2 && shape) shapes[count++] = shape;
    }
    bool contains_name(const char* name) const;
    bool is_not_empty() const { return count > 0; }
    bool is_empty() const { return count == 0; }
    bool has_two() const { return count == 2; }
    bool has_one() const { return count == 1; }
    bool has_thin() const;
    bool has_thin_front_facing() const;
    bool has_thin_back_facing() const;
    bool has_thin_matching(int direction) const;
    bool has_rising() const;
    int get_common_direction() const;
    int get_single_thin_direction() const;
    int get_single_solid_direction() const;
    void print_names() const;

    int get_count() const { return count; }
    const kxCollisionBlockBase* get(int i) const { return shapes[i]; }

private:
    const kxCollisionBlockBase* shapes[2] = {};
    int count = 0;
};

class kxCollisionBlockNeighbours {
public:
    kxCollisionBlockNeighbours() { reset(); }
    void reset();
    void print() const;
    bool is_block_named(const char* name) const;
    bool lower_face_visible() const;
    bool matches_above() const;

    const kxCollisionBlock* block = nullptr;
    kxCollisionShapePair middle;
    kxCollisionShapePair behind;
    kxCollisionShapePair front;
    kxCollisionShapePair above;
    kxCollisionShapePair below;
    kxCollisionShapePair behind_above;
    kxCollisionShapePair front_below;
    int upper_code = -1;
    int code = -1;
    int lower_code = -1;
    kxFixed upper_height;
    kxFixed height;
    kxFixed lower_height;
    unsigned char enabled = 1;
};

// Fills the record from the blocks of the block's column: the block's own shape first in
// middle, then every other block of the column by its cell relative to the block.
// "Error: no slice in blockcontainer\n" when the column has no slice.
void kx_get_neighbour_shapes(const kxCollisionBlockContainer& container, const kxCollisionBlock* block,
                             kxCollisionBlockNeighbours& out);
