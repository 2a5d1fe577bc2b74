/*
 * Implements the float 2D transform: combine composes a child transform with its parent, apply
 * maps a point by scale, then rotation, then translation, and set_from_fixed converts a
 * fixed-point transform field by field.
 */
#include "foundation/kxTransform.h"

#include <cmath>
#include <ostream>

#include "foundation/kxFixedTransform.h"

const kxTransform kxTransform::identity;

void kxTransform::combine(const kxTransform& parent) {
    scale.x *= parent.scale.x;
    scale.y *= parent.scale.y;
    rotation += parent.rotation;
    // Rotate, then scale: differs from apply when the parent's scale is not uniform.
    const float c = std::cos(parent.rotation);
    const float s = std::sin(parent.rotation);
    const float x = position.x;
    const float y = position.y;
    // Example: child position (1, 0) under a parent with rotation pi/2, scale (2, 3) and position
    // (5, 5): rotating gives (0, 1), scaling gives (0, 3), and the result is (5, 8).
    position.x = (x * c - y * s) * parent.scale.x + parent.position.x;
    position.y = (x * s + y * c) * parent.scale.y + parent.position.y;
}

void kxTransform::apply(kxVector2& p) const {
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    // Scaling before rotating makes a non-uniform scale act along the transform's own axes.
    const float x = scale.x * p.x;
    const float y = scale.y * p.y;
    p.x = c * x - s * y + position.x;
    p.y = s * x + c * y + position.y;
}

void kxTransform::set_from_fixed(const kxFixedTransform& f) {
    position = kxVector2(f.position.x.get_float(), f.position.y.get_float());
    scale = kxVector2(f.scale.x.get_float(), f.scale.y.get_float());
    rotation = f.rotation.get_float();
}

std::ostream& operator<<(std::ostream& out, const kxTransform& t) {
    return out << "Pos(" << t.position.x << ", " << t.position.y << ") Rot(" << t.rotation << ") Scale(" << t.scale.x
               << ", " << t.scale.y << ")";
}
