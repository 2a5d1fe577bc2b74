// Block shapes: the shared, read-only solid of one tile that every collision block points to.
// A shape is a footprint in x-y (the whole square, or the right triangle that lacks one corner)
// with a top surface over it (flat, or sloped through four corner heights) and a flat bottom.
// Everything is in the block's local coordinates: the box always starts at the origin and the
// block adds its own position.
//
// Corners: 0 (x0, y0), 1 (x1, y0), 2 (x1, y1), 3 (x0, y1); box anchors 0, 2, 8, 6.
// Sides:   0 x = x1 (+x), 1 y = y1 (+y), 2 x = x0 (-x), 3 y = y0 (-y).
// Direction: -1 the whole square; d = 0..3 the right triangle that lacks corner d, its right
// angle at corner (d + 2) % 4, its hypotenuse a diagonal. z grows downward: the top surface
// has the smaller z, and a "higher" corner has a more negative height.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxString.h"
#include "foundation/kxVector3.h"

class kxFixedIsoBox;
class kxFixedIsoCube;
class kxRenderer3d;
class kxSimpleBatcher;
class kxSimpleBatcher3d;

// Kind numbers of the thirteen shapes (the table holds them in another order).
enum kxBlockShapeKind {
    BLOCK_SHAPE_CUBE = 0,
    BLOCK_SHAPE_SLOPE_UP_A = 1,
    BLOCK_SHAPE_SLOPE_UP = 2,
    BLOCK_SHAPE_SLOPE_UP_B = 3,
    BLOCK_SHAPE_SLOPE_RIGHT = 4,
    BLOCK_SHAPE_SLOPE_LEFT = 5,
    BLOCK_SHAPE_TRIANGLE_2 = 6,
    BLOCK_SHAPE_TRIANGLE_0 = 7,
    BLOCK_SHAPE_LEFT_HILL_2 = 8,
    BLOCK_SHAPE_LEFT_HILL_0 = 9,
    BLOCK_SHAPE_THIN_CUBE = 10,
    BLOCK_SHAPE_THIN_TRIANGLE_2 = 11,
    BLOCK_SHAPE_THIN_TRIANGLE_0 = 12,
    BLOCK_SHAPE_KIND_COUNT = 13
};

// Thin plates are the kinds above 9.
inline bool is_thin_shape(int kind) { return kind > 9; }

// One walk along a shape's surface: the mover fills the inputs, move_on_surface the outputs.
class kxCollisionSlopeStep {
public:
    kxFixedVector3 position;  // reference point in shape coordinates, z its current height
    kxFixed movement;         // wanted, signed, along the axis
    bool flat = false;        // when set the slope factor is not applied
    kxFixed applied;          // out: movement made along the axis
    kxFixed z_change;         // out: change of z that keeps the point on the surface
    kxFixed remaining;        // out: movement left for the next block, unscaled
};

class kxCollisionBlockBase {
public:
    // Edge factor slots, in this order.
    enum { EDGE_TOP = 0, EDGE_LEFT = 1, EDGE_BOTTOM = 2, EDGE_RIGHT = 3 };

    kxCollisionBlockBase();

    // ---- construction ----
    // Whole units; converts to kxFixed and calls set_corners.
    void create(int size, int depth, const int corners[4]);
    // Direction -1; box (0, 0, min corner) to (size, size, depth); then set_slopes.
    void set_corners(kxFixed size, kxFixed depth, const kxFixed corners[4]);
    void set_kind(int kind_number, const char* kind_name) {
        kind = kind_number;
        name = kind_name;
    }
    void set_slope_direction(int d) { direction = d; }
    // A triangle whose right-angle corner has one height and whose diagonal another.
    void set_triangle_slope(kxFixed size, kxFixed depth, kxFixed corner_height, kxFixed diagonal_height, int d);
    void create_triangle_slope(int size, int depth, int corner_height, int diagonal_height, int d);
    // Signs, edge factors and (for a sloped shape) the plane terms from the corners.
    void set_slopes();

    // ---- accessors ----
    int get_kind() const { return kind; }
    const kxString& get_name() const { return name; }
    const kxFixedCube& get_box() const { return box; }
    kxFixedBox get_box_xy() const { return box.get_box_xy(); }
    int get_slope_direction() const { return direction; }
    bool is_triangle() const { return direction >= 0 && direction <= 3; }
    bool is_thin() const { return is_thin_shape(kind); }
    void get_slope_signs(int& out_x, int& out_y) const {
        out_x = x_sign;
        out_y = y_sign;
    }
    int get_x_sign() const { return x_sign; }
    int get_y_sign() const { return y_sign; }
    bool is_sloped() const { return sloped == 1; }
    // Whether the footprint's size is whole units: placed on a cell, its corners are then too.
    bool has_whole_footprint() const { return whole_footprint; }
    const kxFixed* get_corner_heights() const { return corners; }
    kxFixed get_corner_height(int i) const { return corners[i & 3]; }
    kxFixed get_edge_factor(int edge) const { return edge_factors[edge & 3]; }
    kxFixed get_top() const { return box.top_left.z; }        // z0, the smallest corner height
    kxFixed get_bottom() const { return box.bottom_right.z; }  // z1
    kxFixedVector3 get_top_corner(int i) const;
    kxFixedVector3 get_bottom_corner(int i) const;
    // Plane terms (valid for a sloped shape): z = k0 + kx x/W + ky y/H + kxy (x/W)(y/H).
    kxFixed get_k0() const { return k0; }
    kxFixed get_kx() const { return kx; }
    kxFixed get_ky() const { return ky; }
    kxFixed get_kxy() const { return kxy; }
    kxFixed get_plane_width() const { return plane_width; }
    kxFixed get_plane_height() const { return plane_height; }

    // ---- footprint ----
    // The hypotenuse: its y at x (axis 0) or its x at y (axis 1). Full squares and other axes
    // print and give 0.
    kxFixed get_slope(int axis, kxFixed v) const;
    kxFixed get_min_x_at(kxFixed y) const;
    kxFixed get_max_x_at(kxFixed y) const;
    kxFixed get_min_y_at(kxFixed x) const;
    kxFixed get_max_y_at(kxFixed x) const;
    // The footprint's extent along the axis at the other coordinate, held within the box.
    kxFixed get_near_extent(int axis, kxFixed cross) const;
    kxFixed get_far_extent(int axis, kxFixed cross) const;
    bool is_before_near_extent(int axis, const kxFixedVector2& p) const;
    bool is_beyond_far_extent(int axis, const kxFixedVector2& p) const;
    // Points on the hypotenuse are inside.
    bool contains_point(const kxFixedVector2& p) const;
    // Overlap with positive area; touching the hypotenuse is no collision.
    bool collides_box(const kxFixedBox& b) const;
    // For b within the box: -2 wholly empty, -1 wholly solid, the direction when crossed.
    int classify_box(const kxFixedBox& b) const;
    bool collides_cube(const kxFixedCube& c) const { return box.collides(c); }

    // ---- heights ----
    kxFixed get_bilinear_height(const kxFixedVector2& p) const;
    // The top surface at a local point (exact on the edges, bilinear inside).
    kxFixed get_height_at(const kxFixedVector2& p) const;
    // The same with the point held on the footprint.
    kxFixed get_height_at_clamped(const kxFixedVector2& p) const;
    // The lowest point of the top (largest z) over the footprint.
    kxFixed get_lowest_top() const;
    // Length factor of movement along the axis (0 x, 1 y) at the cross coordinate.
    kxFixed get_slope_factor(int axis, kxFixed cross) const;
    kxFixed get_inverse_slope_factor(int axis, kxFixed cross) const;
    // Where the surface reaches height z along column x (row y); false when it never does.
    bool get_y_at_height(kxFixed z, kxFixed x, kxFixed& out_y) const;
    bool get_x_at_height(kxFixed z, kxFixed y, kxFixed& out_x) const;
    // The footprint point from which the floor under a box is read; false when b misses it.
    bool get_nearest_top_point(const kxFixedBox& b, kxFixedVector2& out) const;

    // ---- sides ----
    // Whether a triangle of that direction keeps the full side (direction -1 keeps all).
    // Inline, as the next one: every block placement asks them for its sides.
    static bool has_side(int side, int d) {
        switch (side) {
            case 0: return d == -1 || d == 0 || d == 3;
            case 1: return d == -1 || d == 0 || d == 1;
            case 2: return d == -1 || d == 1 || d == 2;
            case 3: return d == -1 || d == 2 || d == 3;
            default: return false;
        }
    }
    // The two box anchors of the face shown toward the side (the hypotenuse where the side is
    // missing); a direction outside -1..3 leaves the outputs untouched. Always corners: 0, 2, 6
    // or 8.
    static void get_side_anchors(int side, int d, int& out_a, int& out_b) {
        // [side][direction + 1]
        static constexpr int anchors[4][5][2] = {
            {{2, 8}, {2, 8}, {0, 8}, {2, 6}, {2, 8}},
            {{6, 8}, {6, 8}, {6, 8}, {6, 2}, {0, 8}},
            {{6, 0}, {6, 2}, {6, 0}, {6, 0}, {0, 8}},
            {{0, 2}, {6, 2}, {0, 8}, {0, 2}, {0, 2}},
        };
        if (side < 0 || side > 3 || d < -1 || d > 3) return;
        out_a = anchors[side][d + 1][0];
        out_b = anchors[side][d + 1][1];
    }
    // Sides (0..3) on which this placed shape meets the other with matching top corners;
    // appended to out (room for 4), the count returned.
    int get_shared_sides(const kxFixedVector3& position, const kxCollisionBlockBase& other,
                         const kxFixedVector3& other_position, int* out_sides) const;
    // The footprint inside an area as up to 3 axis-aligned crops (type -1 whole, or the
    // direction for a half); out arrays hold at least 4. Returns the count.
    int get_crops_to_area(const kxFixedBox& area, kxFixedBox* out_boxes, int* out_types) const;

    // ---- clipping, walking and crossings (kxCollisionBlockBaseClip.cpp) ----
    // Each test shortens the movement to the gap and returns true on contact, else leaves it.
    bool clip_cube_move(int axis, const kxFixedCube& q, kxFixed& movement) const;
    bool clip_cube_move_x(const kxFixedCube& q, kxFixed& movement) const;
    bool clip_cube_move_y(const kxFixedCube& q, kxFixed& movement) const;
    bool clip_surface_move(int axis, const kxFixedCube& q, kxFixed& movement) const;
    bool clip_surface_move_x(const kxFixedCube& q, kxFixed& movement) const;
    bool clip_surface_move_y(const kxFixedCube& q, kxFixed& movement) const;
    bool clip_surface_move_down(const kxFixedCube& q, kxFixed& movement) const;
    bool clip_iso_surface_move(int axis, const kxFixedIsoCube& q, kxFixed& movement) const;
    bool clip_cube_move_up(const kxFixedCube& q, kxFixed& movement) const;
    bool clip_cube_move_up_axis(int axis, const kxFixedCube& q, kxFixed& movement) const;
    bool clip_iso_move_up(int axis, const kxFixedIsoCube& q, kxFixed& movement) const;
    bool clip_iso_move_side(int axis, const kxFixedIsoCube& q, kxFixed& movement) const;
    bool footprint_collides_iso_box(const kxFixedIsoBox& floor) const;
    // Offsets that slide a box past the hypotenuse.
    kxFixed get_diagonal_slide(int axis, int sign, const kxFixedBox& b) const;
    kxFixed get_iso_diagonal_slide(int sign, const kxFixedIsoBox& floor) const;
    // Walks the step along the axis over the surface and fills its outputs (the position is
    // left as given); returns the z change.
    kxFixed move_on_surface(int axis, kxCollisionSlopeStep& step) const;
    bool intersect_segment_outline(const kxFixedVector2& a, const kxFixedVector2& b, kxFixedVector2& out) const;
    bool intersect_ray_surface(const kxFixedVector3& origin, const kxFixedVector3& dir, kxFixed& out_t) const;

    // ---- debug drawing at a float position ----
    void add_to_renderer3d(const kxVector3& position, kxRenderer3d& renderer, bool highlight) const;
    void add_to_lit_batcher3d(const kxVector3& position, kxSimpleBatcher3d& batcher, bool highlight) const;
    void add_outline(const kxVector3& position, kxSimpleBatcher& batcher) const;

private:
    // (((L - d) ca) + (d cb)) / L in kxFixed arithmetic
    static kxFixed get_edge_height(kxFixed ca, kxFixed cb, kxFixed d, kxFixed length);
    // x of corner i (x0 for 0 and 3) and y (y0 for 0 and 1)
    kxFixed get_corner_x(int i) const { return (i == 0 || i == 3) ? box.top_left.x : box.bottom_right.x; }
    kxFixed get_corner_y(int i) const { return (i == 0 || i == 1) ? box.top_left.y : box.bottom_right.y; }
    // the corners of the footprint in drawing order (0, 3, 2, 1 without the missing one)
    int get_ring(int* out) const;
    void get_float_corners(const kxVector3& position, kxVector3* top, kxVector3* bottom) const;

    int kind;
    kxString name;
    kxFixedCube box;
    kxFixed corners[4];
    int sloped;
    bool whole_footprint = true;
    int direction;
    int x_sign;
    int y_sign;
    kxFixed edge_factors[4];
    kxFixed k0, kx, ky, kxy;
    kxFixed plane_width, plane_height;
};
