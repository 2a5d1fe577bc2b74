// Placement of a 2-D element: position, scale and rotation (radians), applied as scale, rotate,
// translate.
#pragma once

#include <iosfwd>

#include "foundation/kxVector2.h"

class kxFixedTransform;

class kxTransform {
public:
    kxVector2 position;
    kxVector2 scale;
    float rotation;

    static const kxTransform identity;

    constexpr kxTransform() : position(0.0f, 0.0f), scale(1.0f, 1.0f), rotation(0.0f) {}
    constexpr kxTransform(const kxVector2& position_, float rotation_, const kxVector2& scale_)
        : position(position_), scale(scale_), rotation(rotation_) {}

    void set(const kxVector2& position_, float rotation_, const kxVector2& scale_) {
        position = position_;
        rotation = rotation_;
        scale = scale_;
    }
    void set_identity() { *this = kxTransform(); }
    // Places this transform inside the parent: the position is rotated, then scaled, by the parent.
    void combine(const kxTransform& parent);
    void set_combined(const kxTransform& child, const kxTransform& parent) {
        *this = child;
        combine(parent);
    }
    // Scales, rotates and translates p in place.
    void apply(kxVector2& p) const;
    void set_from_fixed(const kxFixedTransform& f);

    friend bool operator==(const kxTransform& a, const kxTransform& b) {
        return a.position == b.position && a.scale == b.scale && a.rotation == b.rotation;
    }
    friend bool operator!=(const kxTransform& a, const kxTransform& b) { return !(a == b); }
};

// "Pos(x, y) Rot(rotation) Scale(sx, sy)"
std::ostream& operator<<(std::ostream& out, const kxTransform& t);
