/*
 * Implements the fixed-point transform: combine folds a parent into this one (scales multiply,
 * rotations add, and the position is rotated and scaled by the parent, then moved by its
 * position), apply sends a point through scale, rotation and translation, and the stream operator
 * prints the three fields.
 */
#include "foundation/kxFixedTransform.h"

#include <ostream>

const kxFixedTransform kxFixedTransform::identity;

void kxFixedTransform::combine(const kxFixedTransform& parent) {
    scale.x = scale.x * parent.scale.x;
    scale.y = scale.y * parent.scale.y;
    rotation += parent.rotation;
    // The position turns by the parent's angle only; the summed rotation on the line above plays
    // no part in it.
    const kxFixed c = parent.rotation.get_cos_precise();
    const kxFixed s = parent.rotation.get_sin_precise();
    const kxFixed x = position.x;
    const kxFixed y = position.y;
    position.x = (x * c - y * s) * parent.scale.x + parent.position.x;
    position.y = (x * s + y * c) * parent.scale.y + parent.position.y;
}

void kxFixedTransform::apply(kxFixedVector2& p) const {
    const kxFixed c = rotation.get_cos_precise();
    const kxFixed s = rotation.get_sin_precise();
    const kxFixed x = scale.x * p.x;
    const kxFixed y = scale.y * p.y;
    p.x = c * x - s * y + position.x;
    p.y = s * x + c * y + position.y;
}

std::ostream& operator<<(std::ostream& out, const kxFixedTransform& t) {
    return out << "Pos(" << t.position.x << ", " << t.position.y << ") Rot(" << t.rotation << ") Scale(" << t.scale.x
               << ", " << t.scale.y << ")";
}
