/*
 * Computes how much of a cube, iso cube or other cylinder lies inside this cylinder, as the share
 * of the other shape's cross-section covered by this ellipse times the share of its depth inside
 * z0..z1. Each method first finds the shared z range dz and returns zero when it is empty, then
 * hands the ellipse overlap area to get_share, which divides and bounds the result.
 */
#include "foundation/kxFixedCylinder.h"

#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"

namespace {

// (area / cross-section) * dz / depth, within 0 .. 1.000; a shape without area or depth
// reports and counts as not lit
kxFixed get_share(kxFixed area, kxFixed cross_section, kxFixed dz, kxFixed depth, const char* by_zero) {
    if (cross_section.value == 0 || depth.value == 0) {
        kxFixed::report(by_zero);
        return kxFixed::zero;
    }
    // Example: area 50 of cross-section 100, with dz 2 of depth 4, gives 0.5 * 2 / 4 = 0.25;
    // anything above 1.000 becomes kxFixed::one.
    const kxFixed f = (area / cross_section).get_mul_div(dz, depth);
    if (f.value < 0) return kxFixed::zero;
    if (f.value > 1000) return kxFixed::one;
    return f;
}

}  // namespace

void kxFixedCylinder::set_from_cube(const kxFixedCube& cube) {
    ellipse.set_from_box(cube.get_box_xy());
    z0 = cube.top_left.z;
    z1 = cube.bottom_right.z;
}

kxFixed kxFixedCylinder::get_fraction_of_cube(const kxFixedCube& cube) const {
    const kxFixed dz = fixed_min(z1, cube.bottom_right.z) - fixed_max(z0, cube.top_left.z);
    if (dz.value <= 0) return kxFixed::zero;
    const kxFixedBox box = cube.get_box_xy();
    return get_share(ellipse.get_overlap_area_box(box), box.get_area(), dz, cube.get_depth(),
                     "Error kxFixedCylinder::get_fraction_of_cube():, divide by zero.\n");
}

kxFixed kxFixedCylinder::get_fraction_of_iso_cube(const kxFixedIsoCube& iso, int n) const {
    const kxFixed dz = fixed_min(z1, iso.get_bottom_z()) - fixed_max(z0, iso.top_left.z);
    if (dz.value <= 0) return kxFixed::zero;
    const kxFixedIsoBox floor = iso.get_iso_box();
    return get_share(ellipse.get_overlap_area_iso_box(floor, n), floor.get_area(), dz, iso.size.z,
                     "Error kxFixedCylinder::get_fraction_of_iso_cube():, divide by zero.\n");
}

// The share is of o's volume, so o's ellipse area and depth are the divisors.
kxFixed kxFixedCylinder::get_fraction_of_cylinder(const kxFixedCylinder& o, int n) const {
    const kxFixed dz = fixed_min(z1, o.z1) - fixed_max(z0, o.z0);
    if (dz.value <= 0) return kxFixed::zero;
    return get_share(ellipse.get_overlap_area_ellipse(o.ellipse, n), o.ellipse.get_area(), dz, o.get_depth(),
                     "Error kxFixedCylinder::get_fraction_of_cylinder():, divide by zero.\n");
}
