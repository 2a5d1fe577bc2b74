#include "foundation/kxFixedCone.h"

#include <cstdint>

#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"

namespace {

// Share of a shape's volume inside the cone, by n slices from the bottom of the shared z range
// upward. The walk stops at the first slice without overlap: above it the cone only narrows.
// area_at gives the overlap of one section with the shape's cross-section.
template <class AreaAt>
kxFixed get_sliced_share(const kxFixedCone& cone, kxFixed top, kxFixed bottom, kxFixed cross_section, int n,
                         AreaAt area_at, const char* by_zero) {
    const kxFixed clipped_top = fixed_max(top, cone.apex.z);
    const kxFixed clipped_bottom = fixed_min(bottom, cone.apex.z + cone.size.z);
    const kxFixed d = clipped_bottom - clipped_top;
    // wholly above the apex or below the base
    if (d.value <= 0) return kxFixed::zero;
    const kxFixed depth = bottom - top;
    // the section area times n, as an integer product (wrapping like the other sums)
    const kxFixed all_slices = kxFixed::from_raw(
        kxFixed::wrap(static_cast<uint32_t>(cross_section.value) * static_cast<uint32_t>(n)));
    if (n <= 0 || all_slices.value == 0 || depth.value == 0) {
        kxFixed::report(by_zero);
        return kxFixed::zero;
    }
    const kxFixed step = kxFixed::from_raw(d.value / n);
    kxFixed z = clipped_bottom - kxFixed::from_raw(step.value / 2);
    kxFixed sum = kxFixed::zero;
    for (int i = 0; i < n; ++i) {
        const kxFixed area = area_at(cone.get_section_at(z));
        if (area.value == 0) break;
        sum += area;
        z -= step;
    }
    if (sum.value <= 0) return kxFixed::zero;
    const kxFixed f = ((sum / all_slices) * d) / depth;
    if (f.value < 0) return kxFixed::zero;
    if (f.value > 1000) return kxFixed::one;
    return f;
}

}  // namespace

void kxFixedCone::set_from_cube(const kxFixedCube& cube) {
    apex = cube.get_anchor_point(4, 0);
    size = kxFixedVector3(kxFixedBox::get_half(cube.get_width()), kxFixedBox::get_half(cube.get_height()),
                          cube.get_depth());
}

kxFixedEllipse kxFixedCone::get_section_at(kxFixed z) const {
    const kxFixedVector2 axis(apex.x, apex.y);
    if (z <= apex.z) return kxFixedEllipse(axis, kxFixedVector2::zero);
    if (z < apex.z + size.z) {
        const kxFixed f = (z - apex.z) / size.z;
        return kxFixedEllipse(axis, kxFixedVector2(f * size.x, f * size.y));
    }
    return kxFixedEllipse(axis, kxFixedVector2(size.x, size.y));
}

kxFixed kxFixedCone::get_fraction_of_cube(const kxFixedCube& cube, int n) const {
    const kxFixedBox box = cube.get_box_xy();
    return get_sliced_share(
        *this, cube.top_left.z, cube.bottom_right.z, box.get_area(), n,
        [&box](const kxFixedEllipse& section) { return section.get_overlap_area_box(box); },
        "Error kxFixedCone::get_fraction_of_cube():, divide by zero.\n");
}

kxFixed kxFixedCone::get_fraction_of_cylinder(const kxFixedCylinder& cylinder, int n) const {
    return get_sliced_share(
        *this, cylinder.z0, cylinder.z1, cylinder.ellipse.get_area(), n,
        [&cylinder, n](const kxFixedEllipse& section) { return section.get_overlap_area_ellipse(cylinder.ellipse, n); },
        "Error kxFixedCone::get_fraction_of_cylinder():, divide by zero.\n");
}

kxFixed kxFixedCone::get_fraction_of_iso_cube(const kxFixedIsoCube& iso, int n) const {
    const kxFixedIsoBox floor = iso.get_iso_box();
    return get_sliced_share(
        *this, iso.top_left.z, iso.get_bottom_z(), floor.get_area(), n,
        [&floor, n](const kxFixedEllipse& section) { return section.get_overlap_area_iso_box(floor, n); },
        "Error kxFixedCone::get_fraction_of_iso_cube():, divide by zero.\n");
}
