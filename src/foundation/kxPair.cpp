/*
 * Holds the integer pair's constants, its binary form and its printing, plus the conversions both
 * ways between the pair and the fixed-point vector.
 */
#include "foundation/kxPair.h"

#include <ostream>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxFixedVector2.h"

const kxPair kxPair::zero(0, 0);
const kxPair kxPair::one(1, 1);

void kxPair::serialize(kxBinaryFile& file) { file.serialize_fields(x, y); }

kxFixedVector2 kxPair::get_fixed() const { return kxFixedVector2(x, y); }

void kxPair::set_fixed(const kxFixedVector2& f) {
    x = f.x.get_int();
    y = f.y.get_int();
}

std::ostream& operator<<(std::ostream& out, const kxPair& p) { return out << "(" << p.x << ", " << p.y << ")"; }

// The fixed vector's conversions to and from the integer point live with the point.
void kxFixedVector2::set_pair(const kxPair& p) {
    x.set_int(p.x);
    y.set_int(p.y);
}

kxPair kxFixedVector2::get_pair() const { return kxPair(x.get_int(), y.get_int()); }
