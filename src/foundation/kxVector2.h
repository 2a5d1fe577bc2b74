// Float 2-D vector: drawing positions, GUI coordinates, the batchers' position vertex.
#pragma once

#include <cmath>
#include <iosfwd>

class kxPair;
class kxFixedVector2;

class kxVector2 {
public:
    float x, y;

    static const kxVector2 zero;  // (0, 0)
    static const kxVector2 one;   // (1, 1)

    constexpr kxVector2() : x(0.0f), y(0.0f) {}
    constexpr kxVector2(float x_, float y_) : x(x_), y(y_) {}

    // (cos a, sin a)
    static kxVector2 from_angle(float a) { return kxVector2(std::cos(a), std::sin(a)); }

    // Conversions: ints truncate toward zero, fixed values are the float times 1000.
    kxPair get_pair() const;
    kxFixedVector2 get_fixed() const;
    void set_pair(const kxPair& p);
    void set_fixed(const kxFixedVector2& f);

    float get_length() const { return std::sqrt(x * x + y * y); }
    float get_length_squared() const { return x * x + y * y; }
    float get_distance(const kxVector2& o) const { return (*this - o).get_length(); }
    float get_distance_squared(const kxVector2& o) const { return (*this - o).get_length_squared(); }
    // atan2(y, x), in -pi..pi
    float get_angle() const { return std::atan2(y, x); }
    // Keeps the length, turns to angle a.
    void set_angle(float a) {
        const float l = get_length();
        x = l * std::cos(a);
        y = l * std::sin(a);
    }
    float get_area() const { return x * y; }

    // Rounding halves away from zero; round_to(n) goes to the nearest multiple of 1/n.
    void round();
    void round_to(float n);
    void set_rounded(const kxVector2& v, float n) {
        *this = v;
        round_to(n);
    }

    // Returns the length; a zero vector stays zero.
    float normalize() {
        const float l = get_length();
        if (l != 0.0f) {
            x /= l;
            y /= l;
        }
        return l;
    }
    float get_dot(const kxVector2& o) const { return x * o.x + y * o.y; }
    kxVector2 get_abs() const { return kxVector2(std::fabs(x), std::fabs(y)); }
    // The point of the line through a and b at height y_.
    void set_at_y(const kxVector2& a, const kxVector2& b, float y_) {
        const float t = (y_ - a.y) / (b.y - a.y);
        x = (1.0f - t) * a.x + t * b.x;
        y = y_;
    }

    kxVector2 operator-() const { return kxVector2(-x, -y); }
    kxVector2& operator+=(const kxVector2& o) { x += o.x; y += o.y; return *this; }
    kxVector2& operator-=(const kxVector2& o) { x -= o.x; y -= o.y; return *this; }
    kxVector2& operator*=(float f) { x *= f; y *= f; return *this; }
    kxVector2& operator/=(float f) { x /= f; y /= f; return *this; }
    friend kxVector2 operator+(kxVector2 a, const kxVector2& b) { return a += b; }
    friend kxVector2 operator-(kxVector2 a, const kxVector2& b) { return a -= b; }
    friend kxVector2 operator*(kxVector2 a, float f) { return a *= f; }
    friend kxVector2 operator*(float f, kxVector2 a) { return a *= f; }
    friend kxVector2 operator/(kxVector2 a, float f) { return a /= f; }
    friend bool operator==(const kxVector2& a, const kxVector2& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const kxVector2& a, const kxVector2& b) { return !(a == b); }
};

// "(x, y)"
std::ostream& operator<<(std::ostream& out, const kxVector2& v);
