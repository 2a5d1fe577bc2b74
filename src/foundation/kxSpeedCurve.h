// Easing of a short movement such as a dash: the speed goes from a begin value to an end value
// by a power law over the steps of the movement (exponent 1 linear, 2 keeps the begin speed
// longer, 0 jumps to the end speed at step 1).
#pragma once

#include "foundation/kxFixed.h"

class kxBinaryFile;

class kxXmlNode;

class kxSpeedCurve {
public:
    // "begin_speed", "exp", "end_speed"; missing attributes keep the fields as they are
    void load_xml(const kxXmlNode& node);
    int exponent;
    kxFixed begin_speed;
    kxFixed end_speed;

    kxSpeedCurve() : exponent(1), begin_speed(), end_speed() {}
    kxSpeedCurve(kxFixed begin, kxFixed end, int exponent_) : exponent(exponent_), begin_speed(begin), end_speed(end) {}

    // Exponent, begin speed, end speed: 12 bytes.
    void serialize(kxBinaryFile& file);
    // Speed at step t of n; step 0 gives the begin speed and step n - 1 the end speed.
    kxFixed get_speed(int t, int n) const;
};
