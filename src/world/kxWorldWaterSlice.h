// One strip of a water surface, one tile wide, with optional slanted ends, and the liquid
// volume under it in the room's collision blocks.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector2.h"
#include "game/kxWorldRenderObject.h"

class kxCollisionBlockContainer;
class kxCollisionVolume;
class kxDoubleBatcher;
class kxSpriteData;
class kxSubSprite;
class kxWorldWater;

class kxWorldWaterSlice : public kxWorldRenderObject {
public:
    // Cell codes: the whole cell, its lower-right half (slanted top), its upper-left half
    // (slanted bottom).
    enum { CODE_NONE = 0, CODE_FULL = 1, CODE_LOWER_RIGHT = 2, CODE_UPPER_LEFT = 3 };

    kxWorldWaterSlice() { kind = KIND_WATER_SLICE; }
    kxWorldWaterSlice(const kxWorldWaterSlice&) = delete;
    kxWorldWaterSlice& operator=(const kxWorldWaterSlice&) = delete;

    // Stores the strip, takes the water's level and registers a liquid volume from the level
    // down with the water's density and drag (when the water has blocks).
    void init(kxWorldWater* water, int column, int first_row, int last_row, int start_code, int end_code,
              const kxSpriteData* sprite);
    // Removes the liquid volume, when there is one.
    void release();

    int get_cell_code(int row) const;
    int get_column() const { return column; }
    int get_first_row() const { return first_row; }
    int get_last_row() const { return last_row; }
    int get_start_code() const { return start_code; }
    int get_end_code() const { return end_code; }
    kxFixed get_level() const { return level; }
    void set_level(kxFixed value) { level = value; }
    kxWorldWater* get_water() const { return water; }
    const kxColor& get_lit_color() const;
    const kxColor& get_base_color() const;
    // level + the water's translucency
    kxFixed get_bottom() const;
    const kxFixedCube& get_cube() const { return cube; }
    const kxFixedBox& get_view_box() const { return view_box; }
    const kxCollisionVolume* get_liquid() const { return liquid; }
    // The level in tiles plus the first row.
    int get_level_row() const;

    // 1 at or above the level, 0 at or below the bottom, linear between.
    float get_visibility(float z) const;
    // (z - level) / translucency within 0 .. 1
    float get_depth_fraction(float z) const;
    // 0 not in this water, 1 crossing the surface, 2 partly faded, 3 deeper than the fade.
    int get_relation(const kxFixedCube& object) const;
    // The world x-y box over this strip's water.
    bool overlaps_box(const kxFixedBox& box) const;
    // Area of the view box on this strip's water; 0 when it pokes past a slanted end.
    kxFixed get_covered_area(const kxFixedBox& box) const;
    // The strip's top edge on screen: the top-left and top-right corners, the left one lowered
    // by the width when the top is slanted.
    void get_surface_line(kxFixedVector2& left, kxFixedVector2& right) const;
    // The strip's outline in view space, 3 to 6 points clockwise from the top-left.
    int get_outline(kxFixedVector2* out) const;

    // Top triangle, bottom triangle and the quad left between, in that order (1 to 3 polygons);
    // every vertex has the colour, the sprite's matching corner and sub 1.
    int get_polygons(const kxColor& color, kxSubSprite* out) const;
    // Every polygon into the batcher.
    void render(kxDoubleBatcher& batcher, float depth) const;
    // Into the water pack's world batcher at depth 0.
    void render(kxWorldRenderState& state) override;
    // Drawn after a water slice of a higher level; before ripples and sparkles.
    bool is_behind(const kxWorldRenderObject& other) const override;

private:
    // y of the slanted edges at x (in view space)
    kxFixed get_top_edge(kxFixed x) const;
    kxFixed get_bottom_edge(kxFixed x) const;
    kxFixed get_tile() const;

    kxWorldWater* water = nullptr;
    const kxSpriteData* sprite = nullptr;
    kxCollisionVolume* liquid = nullptr;
    kxCollisionBlockContainer* liquid_owner = nullptr;
    int column = 0;
    int first_row = 0;
    int last_row = 0;
    kxFixed level;
    int start_code = CODE_FULL;
    int end_code = CODE_FULL;
    kxFixedCube cube;
    kxFixedBox view_box;
};
