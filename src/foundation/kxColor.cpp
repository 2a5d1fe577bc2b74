/*
 * Defines the named colours and the float, byte and intensity conversions. Float channels pass
 * through one rounding helper that keeps the low byte, so 1.0 gives 255 but values past the 0..1
 * range wrap instead of clamping.
 */
#include "foundation/kxColor.h"

#include "foundation/kxXmlNode.h"

#include <cstdio>
#include <ostream>

#include "foundation/kxGeometry.h"

const kxColor kxColor::white(255, 255, 255, 255);
const kxColor kxColor::black(0, 0, 0, 255);
const kxColor kxColor::blue(0, 0, 255, 255);
const kxColor kxColor::green(0, 255, 0, 255);
const kxColor kxColor::red(255, 0, 0, 255);
const kxColor kxColor::yellow(255, 255, 0, 255);
const kxColor kxColor::magenta(255, 0, 255, 255);
const kxColor kxColor::cyan(0, 255, 255, 255);
const kxColor kxColor::grey(127, 127, 127, 255);
const kxColor kxColor::fuchsia(255, 0, 255, 255);
const kxColor kxColor::dark_red(131, 41, 53, 255);
const kxColor kxColor::pink(255, 192, 203, 255);
const kxColor kxColor::olive(128, 128, 0, 255);
const kxColor kxColor::transparent(0, 0, 0, 0);

namespace {
inline uint8_t to_channel(float f) {
    const float v = round_float(f * 255.0f);
    // Far outside 0..1 (or NaN) the int conversion itself would be undefined; such a value has
    // no meaningful low byte, so it becomes 0.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    // Low byte of the rounded value: 1.5 gives round(382.5) = 383, stored as 127; -0.1 gives -25.5
    // rounded to -26, stored as 230.
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int>(v)) & 0xFFu);
}
}  // namespace

void kxColor::set_floats(float r_, float g_, float b_, float a_) {
    r = to_channel(r_);
    g = to_channel(g_);
    b = to_channel(b_);
    a = to_channel(a_);
}

void kxColor::set_chars(const unsigned char* bytes, int count) {
    if (count > 4) {
        std::fputs("Error kxColor::set_chars.\n", stdout);
        return;
    }
    // Pointers in channel order let one loop fill the first count channels.
    uint8_t* channels[4] = {&r, &g, &b, &a};
    for (int i = 0; i < count; ++i) *channels[i] = bytes[i];
    // With fewer than four bytes alpha is never copied, so it is made opaque.
    if (count < 4) a = 255;
}

float kxColor::get_intensity(int n) const {
    if (n < 0 || n > 4) {
        std::fputs("Error kxColor :: get_intensity.\n", stdout);
        return 0.0f;
    }
    // Returns before the division, which would otherwise be by zero.
    if (n == 0) return 0.0f;
    const uint8_t channels[4] = {r, g, b, a};
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += channels[i];
    // Example: n = 3 on (255, 0, 0, x) sums to 255, giving 255 / 3 / 255 = 0.333.
    return static_cast<float>(sum) / n / 255.0f;
}

std::ostream& operator<<(std::ostream& out, const kxColor& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// Replaces all four channels with the node's colour.
void kxColor::load_xml(const kxXmlNode& node) { *this = node.get_color(); }
