/*
 * Converts a float segment's ends to fixed point, adding the converted direction to the converted
 * begin.
 */
#include "foundation/kxLineSegment3.h"

#include "foundation/kxFixedVector3.h"

void kxLineSegment3::get_fixed_points(kxFixedVector3& first, kxFixedVector3& second) const {
    first.set_vector3(begin);
    kxFixedVector3 step;
    step.set_vector3(direction);
    second = first + step;
}
