// Axis-aligned ellipse in the x-y plane, in fixed point: the cross-section of the round light
// areas, rims for particles, and measures for water and the minigames.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxFixedIsoBox;

class kxFixedEllipse {
public:
    kxFixedVector2 centre;  // cx, cy
    kxFixedVector2 radius;  // rx, ry: half extents along x and y

    kxFixedEllipse() = default;
    kxFixedEllipse(const kxFixedVector2& centre_, const kxFixedVector2& radius_) : centre(centre_), radius(radius_) {}
    explicit kxFixedEllipse(const kxFixedBox& box) { set_from_box(box); }

    // Centre at the box's anchor 4, radii half the width and height (truncating).
    void set_from_box(const kxFixedBox& box);
    // The circle through three points (computed in float).
    void set_circle_through(const kxFixedVector2& a, const kxFixedVector2& b, const kxFixedVector2& c);
    kxFixedBox get_box() const {
        return kxFixedBox(kxFixedVector2(centre.x - radius.x, centre.y - radius.y),
                          kxFixedVector2(centre.x + radius.x, centre.y + radius.y));
    }
    // (pi * rx) * ry
    kxFixed get_area() const { return (kxFixed::pi * radius.x) * radius.y; }
    // strictly inside; a zero radius reports and gives false
    bool contains_point(const kxFixedVector2& p) const;
    // Half the height of the ellipse at dx from the centre column (|dx| <= rx); a zero rx
    // reports and gives 0.
    kxFixed get_half_height_at(kxFixed dx) const;
    // Half the width at dy from the centre row (|dy| <= ry); a zero ry reports and gives 0.
    kxFixed get_half_width_at(kxFixed dy) const;
    // the lower rim at column x (y grows downward)
    kxFixed get_bottom_y_at(kxFixed x) const { return centre.y + get_half_height_at(x - centre.x); }
    // Distance of p from the centre over the rim's distance in that direction: 0 at the centre,
    // 1 on the rim.
    float get_relative_distance(const kxFixedVector2& p) const;
    // The rim point in the direction of the angle (radians, 0 to 2 pi).
    kxFixedVector2 get_rim_point(kxFixed angle) const;
    // overlap with positive area
    bool collides_box(const kxFixedBox& box) const;
    // Exact overlap area, in closed form.
    kxFixed get_overlap_area_box(const kxFixedBox& box) const;
    // Overlap areas summed over n vertical strips.
    kxFixed get_overlap_area_ellipse(const kxFixedEllipse& o, int n) const;
    kxFixed get_overlap_area_iso_box(const kxFixedIsoBox& iso, int n) const;

    // Square roots taken by the overlap measures since start-up; read by the benchmarks.
    static unsigned long long root_count;
};
