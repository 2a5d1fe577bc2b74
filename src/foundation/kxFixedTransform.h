// Fixed-point twin of kxTransform: position, scale and rotation (radians, pi = 3.141), applied as
// scale, rotate, translate with kxFixed products and the precise sine and cosine.
#pragma once

#include <iosfwd>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"

class kxFixedTransform {
public:
    kxFixedVector2 position;
    kxFixedVector2 scale;
    kxFixed rotation;

    static const kxFixedTransform identity;

    constexpr kxFixedTransform() : position(0, 0), scale(1, 1), rotation() {}
    constexpr kxFixedTransform(const kxFixedVector2& position_, kxFixed rotation_, const kxFixedVector2& scale_)
        : position(position_), scale(scale_), rotation(rotation_) {}

    void set(const kxFixedVector2& position_, kxFixed rotation_, const kxFixedVector2& scale_) {
        position = position_;
        rotation = rotation_;
        scale = scale_;
    }
    void set_identity() { *this = kxFixedTransform(); }
    // Places this transform inside the parent: the position is rotated, then scaled, by the parent.
    void combine(const kxFixedTransform& parent);
    void set_combined(const kxFixedTransform& child, const kxFixedTransform& parent) {
        *this = child;
        combine(parent);
    }
    // Scales, rotates and translates p in place.
    void apply(kxFixedVector2& p) const;
};

// "Pos(x, y) Rot(rotation) Scale(sx, sy)", each value as a kxFixed
std::ostream& operator<<(std::ostream& out, const kxFixedTransform& t);
