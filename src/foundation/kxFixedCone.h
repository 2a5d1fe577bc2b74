// Upright elliptic cone in fixed point, apex on top, widening downward to full radii at
// apex z + depth and staying full below. One of the round light-area shapes.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxFixedVector3.h"

class kxFixedCylinder;
class kxFixedIsoCube;

class kxFixedCone {
public:
    kxFixedVector3 apex;  // x, y of the axis; z of the apex
    kxFixedVector3 size;  // rx, ry at the base; depth

    kxFixedCone() = default;
    kxFixedCone(const kxFixedVector3& apex_, const kxFixedVector3& size_) : apex(apex_), size(size_) {}
    explicit kxFixedCone(const kxFixedCube& cube) { set_from_cube(cube); }

    // Apex at the centre of the cube's top face, base radii half its width and height.
    void set_from_cube(const kxFixedCube& cube);
    kxFixedCube get_bounds() const {
        return kxFixedCube(kxFixedVector3(apex.x - size.x, apex.y - size.y, apex.z),
                           kxFixedVector3(apex.x + size.x, apex.y + size.y, apex.z + size.z));
    }
    // The cross-section at height z.
    kxFixedEllipse get_section_at(kxFixed z) const;

    // ---- share of the other shape's volume inside this cone, 0 to 1.000, n slices ----
    kxFixed get_fraction_of_cube(const kxFixedCube& cube, int n) const;
    kxFixed get_fraction_of_cylinder(const kxFixedCylinder& cylinder, int n) const;
    kxFixed get_fraction_of_iso_cube(const kxFixedIsoCube& iso, int n) const;
};
