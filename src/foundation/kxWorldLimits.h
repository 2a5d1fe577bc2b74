// What the world can hold. Positions and lengths are kxFixed (the value times 1000 in 32 bits),
// so a coordinate or length in world units (pixels of a room, Tiled pixels) stays within
// max_units, which leaves room to add a few such lengths without leaving the type. A tile grid
// cell counts with the cells beside it. Readers check numbers from data against these before
// they enter arithmetic.
#pragma once

#include <cstdint>

class kxWorldLimits {
public:
    // Largest distance from the origin, in whole units.
    static const int max_units = 2000000;
    // Beyond this the block shapes' fixed-point corners (a few tile sizes, times 1000) overflow.
    static const int max_tile_size = 4096;
    // Cells of one Tiled layer (width x height).
    static const int max_map_cells = 1048576;
    // Lengths and offsets of a character's or an object's parts (body, bounds, shadows, light
    // and dark areas), in whole units: a product of two stays within kxFixed (1024 x 1024 is
    // below its 2147483), which areas and squared distances need.
    static const int max_part = 1024;
    // Speeds, accelerations, jump powers and gravity, in units a frame: below a tile (48 units)
    // a frame, so that a walker does not step past the block its path leads through (at a few
    // tiles a frame it stops and retries every frame), and a speed times a part length or a
    // speed squared stays well within kxFixed.
    static const int max_speed = 32;
    // A character's mass: mass times a speed (a splash, a push) stays within kxFixed.
    static const int max_mass = 1000;
    // A light's reach, in whole units: a few rooms across; its box around a position stays
    // within the world.
    static const int max_light_radius = 8192;

    // Largest |cell| of a grid of that tile size: the cell and the ones beside it stay within
    // max_units. Negative (no cell fits) for a tile size of 0 or less or a huge one.
    static int max_cell(int tile_size) { return tile_size > 0 ? max_units / tile_size - 2 : -1; }
    static bool holds_cell(int64_t v, int tile_size) { return v >= -max_cell(tile_size) && v <= max_cell(tile_size); }
    static bool holds_units(int64_t v) { return v >= -max_units && v <= max_units; }
};
