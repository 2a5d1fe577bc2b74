/*
 * Builds the table of block shapes for one tile size and looks shapes up in it. create_bases
 * empties the table and rejects a size out of range. It then reshapes one working record step by
 * step and appends a copy after each step, so a shape made by changing only the kind and slope
 * direction keeps the previous shape's terms. Lookups walk the filled part of the table by kind,
 * name or index, so they return null until a create_bases call has succeeded.
 */
#include "collision/kxCollisionBlockBases.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxDataReport.h"
#include "foundation/kxWorldLimits.h"

// Until create_bases succeeds, a count of 0 makes every lookup return null. The fade pair starts
// at -5 and 10 until a caller sets its own.
kxCollisionBlockBases::kxCollisionBlockBases() : fade_from(-5), fade_to(10), tile_size(0), count(0) {}

void kxCollisionBlockBases::append(const kxCollisionBlockBase& shape) {
    // CAPACITY is 32 and create_bases appends thirteen shapes, so the drop only matters if more
    // shapes are added.
    if (count >= CAPACITY) return;
    shapes[count++] = shape;
}

void kxCollisionBlockBases::create_bases(int size) {
    // The table is emptied before the checks, so a rejected size also discards shapes built for an
    // earlier size.
    count = 0;
    if (size <= 0) {
        // every height query divides by the tile size
        kxDataReport::print("ERROR kxCollisionBlockBases: create_bases() needs a tile size above 0, got %d\n", size);
        return;
    }
    if (size > kxWorldLimits::max_tile_size) {
        // the shapes' corners, a few tile sizes in kxFixed, would leave its range
        kxDataReport::print("ERROR kxCollisionBlockBases: create_bases() needs a tile size of at most %d, got %d\n",
                            kxWorldLimits::max_tile_size, size);
        return;
    }
    tile_size = size;
    tile_size_fixed = kxFixed::from_int(size);
    const int s = size;
    // Thin shapes are an eighth of a tile high by integer division: a size of 48 gives 6.
    const int thin = s / 8;
    const int flat[4] = {0, 0, 0, 0};

    // One working record: the halves of a shape are the record before them with a new kind and
    // direction, so they share its slopes, and a flat shape keeps the terms it held.
    kxCollisionBlockBase w;
    w.create(s, s, flat);
    w.set_kind(BLOCK_SHAPE_CUBE, "cube");
    append(w);

    const int slope_left[4] = {-s, 0, 0, -s};
    w.create(s, s, slope_left);
    w.set_kind(BLOCK_SHAPE_SLOPE_LEFT, "slope_left");
    append(w);

    const int slope_right[4] = {0, -s, -s, 0};
    w.create(s, s, slope_right);
    w.set_kind(BLOCK_SHAPE_SLOPE_RIGHT, "slope_right");
    append(w);

    const int slope_up[4] = {-s, -s, 0, 0};
    w.create(s, s, slope_up);
    w.set_kind(BLOCK_SHAPE_SLOPE_UP, "slope_up");
    append(w);
    // slope_up_a and slope_up_b are slope_up's record with only the kind and direction changed, so
    // all three share slope_up's terms. The direction set here stays on w until a later call sets
    // it again.
    w.set_kind(BLOCK_SHAPE_SLOPE_UP_A, "slope_up_a");
    w.set_slope_direction(0);
    append(w);
    w.set_kind(BLOCK_SHAPE_SLOPE_UP_B, "slope_up_b");
    w.set_slope_direction(2);
    append(w);

    // The record is rebuilt flat so the triangles drop slope_up's terms; triangle_2 takes
    // direction 2 and triangle_0 takes direction 0.
    w.create(s, s, flat);
    w.set_kind(BLOCK_SHAPE_TRIANGLE_2, "triangle_2");
    w.set_slope_direction(2);
    append(w);
    w.set_kind(BLOCK_SHAPE_TRIANGLE_0, "triangle_0");
    w.set_slope_direction(0);
    append(w);

    const int left_hill_2[4] = {-s, 0, s, 0};
    w.create(s, s, left_hill_2);
    w.set_kind(BLOCK_SHAPE_LEFT_HILL_2, "left_hill_2");
    w.set_slope_direction(2);
    append(w);

    const int left_hill_0[4] = {-2 * s, -s, 0, -s};
    w.create(s, s, left_hill_0);
    w.set_kind(BLOCK_SHAPE_LEFT_HILL_0, "left_hill_0");
    w.set_slope_direction(0);
    append(w);

    w.create(s, thin, flat);
    w.set_kind(BLOCK_SHAPE_THIN_CUBE, "thin_cube");
    append(w);

    w.create(s, thin, flat);
    w.set_kind(BLOCK_SHAPE_THIN_TRIANGLE_2, "thin_triangle_2");
    w.set_slope_direction(2);
    append(w);
    w.set_kind(BLOCK_SHAPE_THIN_TRIANGLE_0, "thin_triangle_0");
    w.set_slope_direction(0);
    append(w);
}

const kxCollisionBlockBase* kxCollisionBlockBases::get_base(int kind) const {
    for (int i = 0; i < count; ++i)
        if (shapes[i].get_kind() == kind) return &shapes[i];
    return nullptr;
}

const kxCollisionBlockBase* kxCollisionBlockBases::get_base_by_name(const char* name) const {
    // The name is checked first because the loop compares each shape's name against this text.
    if (!name) return nullptr;
    for (int i = 0; i < count; ++i)
        if (shapes[i].get_name() == name) return &shapes[i];
    return nullptr;
}

const kxCollisionBlockBase* kxCollisionBlockBases::get_base_at(int index) const {
    if (index < 0 || index >= count) return nullptr;
    return &shapes[index];
}
