// Axis-aligned 3-D box in fixed point: collision blocks, bodies, object extents, light areas
// and the order of drawing. The x-y extent is a kxFixedBox; z grows downward (z0 is the top
// face, z1 the bottom). collides is strict, touches and contains_on_axis are inclusive.
#pragma once

#include <iosfwd>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

class kxFixedIsoCube;
class kxFixedCylinder;
class kxVector3;

class kxFixedCube {
public:
    kxFixedVector3 top_left;      // x0 left, y0 back, z0 top
    kxFixedVector3 bottom_right;  // x1 right, y1 front, z1 bottom

    kxFixedCube() = default;
    kxFixedCube(const kxFixedVector3& top_left_point, const kxFixedVector3& bottom_right_point)
        : top_left(top_left_point), bottom_right(bottom_right_point) {}
    // (0, 0, 0) to size
    explicit kxFixedCube(const kxFixedVector3& size) : bottom_right(size) {}

    // Smallest cube holding the points; n < 1 reports and gives the zero cube.
    static kxFixedCube create_bounds(const kxFixedVector3* points, int n);
    // From the smallest to the largest fixed value on every axis.
    void set_infinite();

    // ---- size and movement ----
    kxFixedVector3 get_size() const { return kxFixedVector3(get_width(), get_height(), get_depth()); }
    kxFixed get_width() const { return bottom_right.x - top_left.x; }
    kxFixed get_height() const { return bottom_right.y - top_left.y; }
    kxFixed get_depth() const { return bottom_right.z - top_left.z; }

    void move(const kxFixedVector3& offset) {
        top_left += offset;
        bottom_right += offset;
    }
    // axis 0 = x, 1 = y, anything else = z
    void move_on_axis(int axis, kxFixed delta) {
        get_axis(top_left, axis) += delta;
        get_axis(bottom_right, axis) += delta;
    }
    void move_x(kxFixed delta) { move_on_axis(0, delta); }
    void move_y(kxFixed delta) { move_on_axis(1, delta); }
    void move_z(kxFixed delta) { move_on_axis(2, delta); }
    // Puts the bottom face at z, keeping the depth.
    void set_bottom_z(kxFixed z) {
        const kxFixed depth = get_depth();
        bottom_right.z = z;
        top_left.z = z - depth;
    }
    kxFixedCube& operator+=(const kxFixedVector3& offset) {
        move(offset);
        return *this;
    }
    kxFixedCube operator+(const kxFixedVector3& offset) const {
        kxFixedCube moved = *this;
        moved.move(offset);
        return moved;
    }
    kxFixedCube operator-(const kxFixedVector3& offset) const {
        kxFixedCube moved = *this;
        moved.top_left -= offset;
        moved.bottom_right -= offset;
        return moved;
    }

    // ---- anchors and views ----
    // x-y anchor as kxFixedBox; z at z0 + depth * z_anchor / 2 (0 top, 1 middle, 2 bottom).
    kxFixedVector3 get_anchor_point(int anchor, int z_anchor) const;
    void set_anchored_position(const kxFixedVector3& point, int anchor, int z_anchor);
    kxFixedBox get_box_xy() const { return kxFixedBox(top_left.get_xy(), bottom_right.get_xy()); }
    void set_box_xy(const kxFixedBox& box) {
        top_left.set_xy(box.top_left);
        bottom_right.set_xy(box.bottom_right);
    }
    // The screen rectangle the two corners span: (x0, y0 + z0)-(x1, y1 + z1).
    kxFixedBox get_projected_box() const { return kxFixedBox(top_left.get_view_xy(), bottom_right.get_view_xy()); }
    kxFixedIsoCube get_iso_cube() const;
    kxFixedCylinder get_cylinder() const;
    // Six faces of four corners each (back, front, left, right, top, bottom), as floats.
    void get_face_corners(kxVector3* out) const;
    // (anchor code, z anchor) of those 24 corners
    static const int face_corner_anchors[24][2];

    // ---- tests (on raw values) ----
    // strict on all three axes: a shared face does not count
    bool collides(const kxFixedCube& o) const { return overlaps_x(o) && overlaps_y(o) && overlaps_z(o); }
    // inclusive on all three axes
    bool touches(const kxFixedCube& o) const {
        return top_left.x.value <= o.bottom_right.x.value && o.top_left.x.value <= bottom_right.x.value &&
               top_left.y.value <= o.bottom_right.y.value && o.top_left.y.value <= bottom_right.y.value &&
               top_left.z.value <= o.bottom_right.z.value && o.top_left.z.value <= bottom_right.z.value;
    }
    bool contains_strict(const kxFixedVector3& p) const {
        return top_left.x.value < p.x.value && p.x.value < bottom_right.x.value &&
               top_left.y.value < p.y.value && p.y.value < bottom_right.y.value &&
               top_left.z.value < p.z.value && p.z.value < bottom_right.z.value;
    }
    bool collides_box_xy(const kxFixedBox& box) const { return get_box_xy().collides(box); }
    bool touches_box_xy(const kxFixedBox& box) const { return get_box_xy().touches(box); }
    bool collides_xy(const kxFixedCube& o) const { return overlaps_x(o) && overlaps_y(o); }
    bool collides_xz(const kxFixedCube& o) const { return overlaps_x(o) && overlaps_z(o); }
    bool collides_yz(const kxFixedCube& o) const { return overlaps_y(o) && overlaps_z(o); }
    // strict, on one axis only
    bool overlaps_on_axis(int axis, const kxFixedCube& o) const {
        return get_axis(top_left, axis).value < get_axis(o.bottom_right, axis).value &&
               get_axis(o.top_left, axis).value < get_axis(bottom_right, axis).value;
    }
    // min <= value <= max on that axis
    bool contains_on_axis(int axis, kxFixed value) const {
        return get_axis(top_left, axis).value <= value.value && value.value <= get_axis(bottom_right, axis).value;
    }
    // inclusive on the two axes other than the given one
    bool contains_across_axis(int axis, const kxFixedVector3& p) const;
    // Whether o lies beside this cube in direction 0..7 (0 left, 2 up, 4 right, 6 down).
    bool lies_in_direction(const kxFixedCube& o, int direction) const;
    // How far apart two cubes lie in plan: the larger of their x and y gaps, 0 where they
    // overlap on both axes.
    static kxFixed get_gap_xy(const kxFixedCube& a, const kxFixedCube& b);
    bool operator==(const kxFixedCube& o) const { return top_left == o.top_left && bottom_right == o.bottom_right; }
    bool operator!=(const kxFixedCube& o) const { return !(*this == o); }

    // ---- combination and motion ----
    // Disjoint cubes give an inverted cube.
    static kxFixedCube get_intersection(const kxFixedCube& a, const kxFixedCube& b);
    void merge(const kxFixedCube& o);
    static kxFixedCube get_union(const kxFixedCube& a, const kxFixedCube& b);
    void add_point(const kxFixedVector3& p);
    // This cube is the obstacle: shortens the movement along the axis so that the moving cube
    // stops at it; true when cut. A cube flush against the obstacle gets 0 (and true).
    bool clip_move_on_axis(int axis, const kxFixedCube& moving, kxFixed& movement) const;
    // Shift across a movement (axis 0 shifts along y, axis 1 along x) that frees o, within
    // limit; 0 when neither side is in reach. The direction is not consulted.
    kxFixed get_slide_offset(int axis, int direction, const kxFixedCube& o, kxFixed limit) const;
    // Drawing predicate: true when this cube is drawn before o. Not a strict weak order:
    // sort with a stable (merge) sort only.
    bool compare_draw_order(const kxFixedCube& o) const {
        if (top_left.y.value < o.bottom_right.y.value && o.top_left.y.value < bottom_right.y.value) {
            if (top_left.z != o.top_left.z) return top_left.z < o.top_left.z;
            if (bottom_right.z != o.bottom_right.z) return bottom_right.z < o.bottom_right.z;
        }
        if (bottom_right.y != o.bottom_right.y) return o.bottom_right.y < bottom_right.y;
        return top_left.x > o.top_left.x;
    }

    // ---- volume fractions: share of this cube's volume inside the shape, 0 to 1.000 ----
    kxFixed get_fraction_in_cube(const kxFixedCube& o) const;
    kxFixed get_fraction_in_iso_cube(const kxFixedIsoCube& iso) const;
    kxFixed get_fraction_in_cylinder(const kxFixedCylinder& cylinder) const;

    // component of a vector by axis number: 0 = x, 1 = y, anything else = z
    static kxFixed& get_axis(kxFixedVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
    static const kxFixed& get_axis(const kxFixedVector3& v, int axis) {
        return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    }

private:
    bool overlaps_x(const kxFixedCube& o) const {
        return top_left.x.value < o.bottom_right.x.value && o.top_left.x.value < bottom_right.x.value;
    }
    bool overlaps_y(const kxFixedCube& o) const {
        return top_left.y.value < o.bottom_right.y.value && o.top_left.y.value < bottom_right.y.value;
    }
    bool overlaps_z(const kxFixedCube& o) const {
        return top_left.z.value < o.bottom_right.z.value && o.top_left.z.value < bottom_right.z.value;
    }
};

// "top_left: (x, y, z), bottom_right: (x, y, z)"
std::ostream& operator<<(std::ostream& out, const kxFixedCube& cube);
