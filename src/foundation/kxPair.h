// Integer point, size or step (pixels, tiles, image sizes, directions).
#pragma once

#include <iosfwd>

#include "foundation/kxVector2.h"

class kxBinaryFile;
class kxFixedVector2;

class kxPair {
public:
    int x, y;

    static const kxPair zero;  // (0, 0)
    static const kxPair one;   // (1, 1)

    constexpr kxPair() : x(0), y(0) {}
    constexpr kxPair(int x_, int y_) : x(x_), y(y_) {}

    // Unit step of direction n: 0 +x, 1 +y, 2 -x, 3 -y; n taken modulo 4. A negative n that is
    // not a multiple of 4 leaves the pair as it was.
    void set_direction4(int n) {
        switch (n % 4) {
            case 0: x = 1; y = 0; break;
            case 1: x = 0; y = 1; break;
            case 2: x = -1; y = 0; break;
            case 3: x = 0; y = -1; break;
            default: break;
        }
    }
    // (0, 0) for a negative n that is not a multiple of 4.
    static kxPair from_direction4(int n) {
        kxPair p;
        p.set_direction4(n);
        return p;
    }
    // 0 +x, 1 +y, 2 -x, 3 -y; 0 for (0, 0) and for any pair off the axes.
    int get_direction4() const {
        if (y == 0) return x < 0 ? 2 : 0;
        if (x == 0) return y > 0 ? 1 : 3;
        return 0;
    }
    // Anchor code of the signs: (sign(y) + 1) * 3 + sign(x) + 1.
    int get_anchor() const { return ((y > 0) - (y < 0) + 1) * 3 + (x > 0) - (x < 0) + 1; }
    // Sign pair of an anchor code; codes outside 0..7 give (1, 1).
    void set_from_anchor(int code) {
        if (code < 0 || code > 7) code = 8;
        x = code % 3 - 1;
        y = code / 3 - 1;
    }

    // x then y, as two ints.
    void serialize(kxBinaryFile& file);

    kxVector2 get_vector2() const { return kxVector2(static_cast<float>(x), static_cast<float>(y)); }
    // (x, y) in whole units
    kxFixedVector2 get_fixed() const;
    // Truncated toward zero.
    void set_vector2(const kxVector2& v) {
        x = static_cast<int>(v.x);
        y = static_cast<int>(v.y);
    }
    // Integer parts, truncated toward zero.
    void set_fixed(const kxFixedVector2& f);
    int get_area() const { return x * y; }

    kxPair operator-() const { return kxPair(-x, -y); }
    kxPair& operator+=(const kxPair& o) { x += o.x; y += o.y; return *this; }
    kxPair& operator-=(const kxPair& o) { x -= o.x; y -= o.y; return *this; }
    kxPair& operator*=(int f) { x *= f; y *= f; return *this; }
    friend kxPair operator+(kxPair a, const kxPair& b) { return a += b; }
    friend kxPair operator-(kxPair a, const kxPair& b) { return a -= b; }
    friend kxPair operator*(kxPair a, int f) { return a *= f; }
    friend kxPair operator*(int f, kxPair a) { return a *= f; }
    friend bool operator==(const kxPair& a, const kxPair& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const kxPair& a, const kxPair& b) { return !(a == b); }
};

// "(x, y)"
std::ostream& operator<<(std::ostream& out, const kxPair& p);

// The pair as a vector, for drawing at whole pixels.
inline kxVector2 point_of(const kxPair& p) { return kxVector2(float(p.x), float(p.y)); }
