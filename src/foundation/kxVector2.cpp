/*
 * Out-of-line members of the float 2-D vector: its constants, conversions to int pairs and fixed
 * vectors, rounding and printing, plus the fixed vector's own float conversions.
 */
#include "foundation/kxVector2.h"

#include <ostream>

#include "foundation/kxFixedVector2.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxPair.h"

const kxVector2 kxVector2::zero(0.0f, 0.0f);
const kxVector2 kxVector2::one(1.0f, 1.0f);

// static_cast truncates toward zero, so -1.7 becomes -1.
kxPair kxVector2::get_pair() const { return kxPair(static_cast<int>(x), static_cast<int>(y)); }

kxFixedVector2 kxVector2::get_fixed() const { return kxFixedVector2(kxFixed::from_float(x), kxFixed::from_float(y)); }

void kxVector2::set_pair(const kxPair& p) {
    x = static_cast<float>(p.x);
    y = static_cast<float>(p.y);
}

void kxVector2::set_fixed(const kxFixedVector2& f) {
    x = f.x.get_float();
    y = f.y.get_float();
}

void kxVector2::round() {
    x = round_float(x);
    y = round_float(y);
}

void kxVector2::round_to(float n) {
    // Scales up, rounds to a whole number, scales back: round_to(4) turns 1.3 into 5.2, then 5,
    // then 1.25.
    x = round_float(x * n) / n;
    y = round_float(y * n) / n;
}

std::ostream& operator<<(std::ostream& out, const kxVector2& v) { return out << "(" << v.x << ", " << v.y << ")"; }

// The fixed vector's conversions to and from floats live with the float type.
void kxFixedVector2::set_vector2(const kxVector2& v) {
    x.set_float(v.x);
    y.set_float(v.y);
}

kxVector2 kxFixedVector2::get_vector2() const { return kxVector2(x.get_float(), y.get_float()); }
