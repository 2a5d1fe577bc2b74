// Texture coordinate of two unsigned 16-bit values, 65535 meaning 1.0. GL reads it normalised,
// so every textured vertex spends 4 bytes on it instead of 8.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "foundation/kxVector2.h"

class kxPair;

class kxTexCoord {
public:
    uint16_t u, v;

    constexpr kxTexCoord() : u(0), v(0) {}
    constexpr kxTexCoord(uint16_t u_, uint16_t v_) : u(u_), v(v_) {}

    void set(uint16_t u_, uint16_t v_) {
        u = u_;
        v = v_;
    }
    // Each value round(f x 65535), halves away from zero; f is clamped to 0..1 (NaN gives 0).
    void set_floats(float fu, float fv) {
        u = from_float(fu);
        v = from_float(fv);
    }
    void set_vector2(const kxVector2& f) { set_floats(f.x, f.y); }
    // (a / c, b / d); a zero divisor gives 0.
    void set_ratio(int a, int b, int c, int d);
    // point / size per axis; a zero size gives 0.
    void set_point_in_size(const kxPair& point, const kxPair& size);

    kxVector2 get_vector2() const { return kxVector2(u / 65535.0f, v / 65535.0f); }

    // From this value towards the other's by t (0..1), in unsigned 32-bit steps of 1/65535.
    uint16_t interpolate_u(const kxTexCoord& other, float t) const { return interpolate(u, other.u, t); }
    uint16_t interpolate_v(const kxTexCoord& other, float t) const { return interpolate(v, other.v, t); }
    // As interpolate, but equal values are copied as they are.
    uint16_t lerp_u(const kxTexCoord& other, float t) const { return u == other.u ? u : interpolate(u, other.u, t); }
    uint16_t lerp_v(const kxTexCoord& other, float t) const { return v == other.v ? v : interpolate(v, other.v, t); }
    void lerp(const kxTexCoord& a, const kxTexCoord& b, float t) {
        const uint16_t nu = a.lerp_u(b, t);
        const uint16_t nv = a.lerp_v(b, t);
        u = nu;
        v = nv;
    }

    static uint16_t from_float(float f) {
        // the conversion of an out-of-range float is undefined: clamp first (NaN fails both tests)
        if (!(f > 0.0f)) return 0;
        if (f >= 1.0f) return 65535;
        const float x = f * 65535.0f + 0.5f;  // positive: rounding half up is away from zero
        return static_cast<uint16_t>(x);
    }
    static uint16_t interpolate(uint16_t a, uint16_t b, float t) {
        const uint32_t x = from_float(t);
        if (b < a) return static_cast<uint16_t>(a - x * static_cast<uint32_t>(a - b) / 65535u);
        return static_cast<uint16_t>(a + x * static_cast<uint32_t>(b - a) / 65535u);
    }

    friend bool operator==(const kxTexCoord& x, const kxTexCoord& y) { return x.u == y.u && x.v == y.v; }
    friend bool operator!=(const kxTexCoord& x, const kxTexCoord& y) { return !(x == y); }
};

// "uv(u, v)" with u and v as floats 0..1
std::ostream& operator<<(std::ostream& out, const kxTexCoord& t);
