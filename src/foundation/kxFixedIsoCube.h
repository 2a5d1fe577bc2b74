// Slanted solid of the isometric world: a kxFixedIsoBox floor extruded along z (z grows
// downward, so the solid runs from z at the top to z + d at the bottom). Every test is strict.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

class kxFixedCylinder;
class kxVector3;

class kxFixedIsoCube {
public:
    kxFixedVector3 top_left;  // floor's top-left corner; z of the top face
    kxFixedVector3 size;      // w, h of the floor; d along z

    kxFixedIsoCube() = default;
    kxFixedIsoCube(const kxFixedVector3& top_left_point, const kxFixedVector3& size_)
        : top_left(top_left_point), size(size_) {}
    explicit kxFixedIsoCube(const kxFixedCube& cube) { set_from_cube(cube); }

    // The widest iso cube inside the cube.
    void set_from_cube(const kxFixedCube& cube);
    kxFixedIsoBox get_iso_box() const;
    // Floor anchor (codes above 8 act as 8); z at z + d * z_anchor / 2.
    kxFixedVector3 get_anchor_point(int anchor, int z_anchor) const;
    kxFixed get_bottom_z() const { return top_left.z + size.z; }
    // (x - h, y, z)-(x + w, y + h, z + d)
    kxFixedCube get_bounds() const {
        return kxFixedCube(kxFixedVector3(top_left.x - size.y, top_left.y, top_left.z),
                           kxFixedVector3(top_left.x + size.x, top_left.y + size.y, top_left.z + size.z));
    }
    // the slanted sides at row y
    kxFixed get_left_x_at(kxFixed y) const { return top_left.x + top_left.y - y; }
    kxFixed get_right_x_at(kxFixed y) const { return top_left.x + size.x + top_left.y - y; }
    // y of the right slanted side at column x
    kxFixed get_right_edge_y_at(kxFixed x) const { return top_left.x + size.x + top_left.y - x; }
    // Six faces of four corners each, in the order of kxFixedCube::get_face_corners.
    void get_face_corners(kxVector3* out) const;
    bool operator==(const kxFixedIsoCube& o) const { return top_left == o.top_left && size == o.size; }
    bool operator!=(const kxFixedIsoCube& o) const { return !(*this == o); }

    // ---- tests ----
    bool collides_cube(const kxFixedCube& k) const { return get_bounds().collides(k) && crosses_sides(k); }
    bool collides_cube_xy(const kxFixedCube& k) const { return get_bounds().collides_xy(k) && crosses_sides(k); }
    bool collides_cube_xz(const kxFixedCube& k) const { return get_bounds().collides_xz(k); }
    bool collides_cube_yz(const kxFixedCube& k) const { return get_bounds().collides_yz(k); }
    bool contains_strict(const kxFixedVector3& p) const {
        return get_bounds().contains_strict(p) && get_left_x_at(p.y).value < p.x.value &&
               p.x.value < get_right_x_at(p.y).value;
    }
    bool collides_iso_cube(const kxFixedIsoCube& o) const;

    // ---- movement, sliding, direction and order; this iso cube is the obstacle ----
    // axis 0 = x, 1 = y, anything else = z; true when the movement was cut
    bool clip_move_on_axis(int axis, const kxFixedCube& moving, kxFixed& movement) const;
    bool clip_iso_move_on_axis(int axis, const kxFixedIsoCube& moving, kxFixed& movement) const;
    // Shift (axis 0 along y, axis 1 along x) that takes the cube past this one, or 0.
    kxFixed get_slide_offset(int axis, int direction, const kxFixedCube& k, kxFixed limit) const;
    kxFixed get_iso_slide_offset(int axis, int direction, const kxFixedIsoCube& o, kxFixed limit) const;
    // Whether o lies beside this iso cube in direction 0..7 (0 left, 2 up, 4 right, 6 down).
    bool lies_in_direction(const kxFixedCube& o, int direction) const;
    // Drawing predicates: true when this one is drawn first. Not strict weak orders: sort with
    // a stable (merge) sort only.
    bool compare_draw_order_cube(const kxFixedCube& k) const;
    bool compare_draw_order(const kxFixedIsoCube& o) const;

    // ---- volume fractions, 0 to 1.000 ----
    // share of this iso cube's volume inside the shape
    kxFixed get_fraction_in_cube(const kxFixedCube& k) const;
    kxFixed get_fraction_in_iso_cube(const kxFixedIsoCube& o) const;
    // share of the cylinder's volume inside this iso cube, n strips
    kxFixed get_fraction_of_cylinder(const kxFixedCylinder& cylinder, int n) const;

private:
    // k's right edge lies right of the left side at k's front row, and its left edge left of
    // the right side at k's back row
    bool crosses_sides(const kxFixedCube& k) const {
        return get_left_x_at(k.bottom_right.y).value < k.bottom_right.x.value &&
               k.top_left.x.value < get_right_x_at(k.top_left.y).value;
    }
};
