/*
 * Evaluates and loads a speed curve: get_speed blends from begin_speed toward end_speed by the
 * step fraction t/(n-1) raised to the exponent, and serialize and load_xml fill the three fields.
 */
#include "foundation/kxSpeedCurve.h"

#include "foundation/kxXmlNode.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"

void kxSpeedCurve::serialize(kxBinaryFile& file) {
    file.serialize_fields(exponent, begin_speed, end_speed);
}

kxFixed kxSpeedCurve::get_speed(int t, int n) const {
    if (t == 0) return begin_speed;
    if (n == 1) {
        // A one-step curve has no steps after the first: it is already at its end.
        std::fputs("Error kxSpeedCurve::get_speed():, divide by zero.\n", stdout);
        return end_speed;
    }
    kxFixed f;
    // Example: step 1 of 3 gives the fraction 1/2, and exponent 2 turns it into 1/4 of the way to
    // the end speed.
    f.set_fraction(t, n - 1);
    const kxFixed p = f.get_pow(exponent);
    return begin_speed - p * (begin_speed - end_speed);
}

void kxSpeedCurve::load_xml(const kxXmlNode& node) {
    node.read_fixed("begin_speed", begin_speed);
    node.read_int("exp", exponent);
    node.read_fixed("end_speed", end_speed);
}
