// Colour of four bytes r, g, b, a (255 opaque), with float, packed-word and byte conversions
// and a set of named colours.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "foundation/kxVector3.h"
#include "foundation/kxVector4.h"

class kxXmlNode;

class kxColor {
public:
    // "r", "g", "b", "a", 255 when missing; the low 8 bits of each int
    void load_xml(const kxXmlNode& node);
    uint8_t r, g, b, a;

    static const kxColor white;
    static const kxColor black;
    static const kxColor blue;
    static const kxColor green;
    static const kxColor red;
    static const kxColor yellow;
    static const kxColor magenta;  // same value as fuchsia
    static const kxColor cyan;
    static const kxColor grey;     // 127, not 128
    static const kxColor fuchsia;
    static const kxColor dark_red;
    static const kxColor pink;
    static const kxColor olive;
    static const kxColor transparent;

    constexpr kxColor() : r(255), g(255), b(255), a(255) {}
    constexpr kxColor(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

    // Channels / 255.
    kxVector3 get_vector3() const { return kxVector3(r / 255.0f, g / 255.0f, b / 255.0f); }
    kxVector4 get_vector4() const { return kxVector4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
    // Each channel f x 255 rounded halves away from zero; the channel keeps the low 8 bits.
    void set_floats(float r_, float g_, float b_, float a_);
    // Alpha 255.
    void set_vector3(const kxVector3& v) { set_floats(v.x, v.y, v.z, 1.0f); }
    void set_vector4(const kxVector4& v) { set_floats(v.x, v.y, v.z, v.w); }
    // 0xRRGGBBAA
    void set_hex(uint32_t word) {
        r = static_cast<uint8_t>(word >> 24);
        g = static_cast<uint8_t>(word >> 16);
        b = static_cast<uint8_t>(word >> 8);
        a = static_cast<uint8_t>(word);
    }
    uint32_t get_hex() const {
        return (static_cast<uint32_t>(r) << 24) | (static_cast<uint32_t>(g) << 16) | (static_cast<uint32_t>(b) << 8) | a;
    }
    // Copies count bytes into r, g, b, a in that order; fewer than 4 make alpha 255 and leave
    // the other channels beyond count as they were. More than 4 report and change nothing.
    void set_chars(const unsigned char* bytes, int count);
    // Mean of the first n channels / 255; n = 0 gives 0, n outside 0..4 reports and gives 0.
    float get_intensity(int n) const;

    friend bool operator==(const kxColor& x, const kxColor& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend bool operator!=(const kxColor& x, const kxColor& y) { return !(x == y); }
};

// "(r, g, b, a)"
std::ostream& operator<<(std::ostream& out, const kxColor& c);
