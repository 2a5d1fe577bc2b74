// Upright elliptic cylinder in fixed point: a kxFixedEllipse cross-section from z0 (top) to z1
// (bottom), z growing downward. One of the round light-area shapes.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxFixedVector3.h"

class kxFixedIsoCube;

class kxFixedCylinder {
public:
    kxFixedEllipse ellipse;  // cross-section
    kxFixed z0;              // top
    kxFixed z1;              // bottom

    kxFixedCylinder() = default;
    kxFixedCylinder(const kxFixedEllipse& ellipse_, kxFixed top, kxFixed bottom) : ellipse(ellipse_), z0(top), z1(bottom) {}
    explicit kxFixedCylinder(const kxFixedCube& cube) { set_from_cube(cube); }

    // The ellipse of the cube's x-y box, over the cube's z range.
    void set_from_cube(const kxFixedCube& cube);
    kxFixedCube get_bounds() const {
        const kxFixedBox box = ellipse.get_box();
        return kxFixedCube(kxFixedVector3(box.top_left.x, box.top_left.y, z0),
                           kxFixedVector3(box.bottom_right.x, box.bottom_right.y, z1));
    }
    kxFixed get_depth() const { return z1 - z0; }
    // strict on z and in the ellipse
    bool contains_point(const kxFixedVector3& p) const {
        return z0.value < p.z.value && p.z.value < z1.value && ellipse.contains_point(p.get_xy());
    }

    // ---- share of the other shape's volume inside this cylinder, 0 to 1.000 ----
    kxFixed get_fraction_of_cube(const kxFixedCube& cube) const;
    kxFixed get_fraction_of_iso_cube(const kxFixedIsoCube& iso, int n) const;
    kxFixed get_fraction_of_cylinder(const kxFixedCylinder& o, int n) const;
};
