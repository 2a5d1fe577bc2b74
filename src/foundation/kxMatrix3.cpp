/*
 * Defines the shared identity and zero matrices and prints all nine elements in storage order.
 */
#include "foundation/kxMatrix3.h"

#include <ostream>

const kxMatrix3 kxMatrix3::identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
const kxMatrix3 kxMatrix3::zero(0, 0, 0, 0, 0, 0, 0, 0, 0);

std::ostream& operator<<(std::ostream& out, const kxMatrix3& m) {
    out << "kxMatrix3(";
    for (int i = 0; i < 9; ++i) out << (i ? ", " : "") << m.m[i];
    return out << ")";
}
