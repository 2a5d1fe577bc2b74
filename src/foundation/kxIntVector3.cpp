/*
 * Defines the integer vector's constants, its stream output and XML loading, and both conversions
 * between it and kxFixedVector3, including the fixed vector's own set_int_vector3 and
 * get_int_vector3.
 */
#include "foundation/kxIntVector3.h"

#include "foundation/kxXmlNode.h"

#include <ostream>

#include "foundation/kxFixedVector3.h"

const kxIntVector3 kxIntVector3::zero(0, 0, 0);
const kxIntVector3 kxIntVector3::one(1, 1, 1);

// Each int becomes that many whole kxFixed units.
kxFixedVector3 kxIntVector3::get_fixed() const { return kxFixedVector3(x, y, z); }

// Each component takes the integer part that kxFixed::get_int gives.
void kxIntVector3::set_fixed(const kxFixedVector3& f) {
    x = f.x.get_int();
    y = f.y.get_int();
    z = f.z.get_int();
}

std::ostream& operator<<(std::ostream& out, const kxIntVector3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// The fixed vector's conversions to and from the integer vector live with the integer vector.
void kxFixedVector3::set_int_vector3(const kxIntVector3& v) {
    x.set_int(v.x);
    y.set_int(v.y);
    z.set_int(v.z);
}

kxIntVector3 kxFixedVector3::get_int_vector3() const { return kxIntVector3(x.get_int(), y.get_int(), z.get_int()); }

void kxIntVector3::load_xml(const kxXmlNode& node) {
    node.read_int("x", x);
    node.read_int("y", y);
    node.read_int("z", z);
}
