#include "foundation/kxNormalCoord.h"

#include <cmath>
#include <ostream>

int8_t kxNormalCoord::pack(float f) {
    float p;
    if (f > 0.0f)
        p = f * 127.0f;
    else if (f < 0.0f)
        p = f * 128.0f;
    else
        return 0;  // zero and NaN
    // Components are -1..1; beyond that the byte keeps the low 8 bits of the truncated value.
    if (p > 32767.0f) p = 32767.0f;
    if (p < -32768.0f) p = -32768.0f;
    const int n = static_cast<int>(p);
    return static_cast<int8_t>(static_cast<uint8_t>(n & 0xFF));
}

void kxNormalCoord::set_from_angle(float angle, bool flag_a, bool flag_b) {
    b0 = pack(std::cos(angle));
    b1 = pack(std::sin(-angle));
    b2 = flag_a ? 127 : -128;
    b3 = flag_b ? 127 : -128;
}

std::ostream& operator<<(std::ostream& out, const kxNormalCoord& n) {
    return out << "kxNormalCoord(" << int(n.b0) << ", " << int(n.b1) << ", " << int(n.b2) << ", " << int(n.b3) << ")";
}
