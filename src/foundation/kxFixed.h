// Decimal fixed-point number with three decimal places: the number type of the game's logic.
// One signed 32-bit field holding the value times 1000. Arithmetic truncates toward zero;
// products and quotients go through 64 bits and report a result whose sign came out wrong.
#pragma once

#include <cstdint>
#include <iosfwd>

class kxFixed {
public:
    // the number times 1000
    int32_t value;

    static const kxFixed zero;      // 0.0
    static const kxFixed one;       // 1.0
    static const kxFixed max;       // largest value; result of a failed inversion
    static const kxFixed min;       // smallest value
    static const kxFixed epsilon;   // 0.001
    static const kxFixed pi;        // 3.141
    static const kxFixed half_pi;   // 1.570

    // Zeroed, so that a forgotten initialisation is at least repeatable.
    constexpr kxFixed() : value(0) {}
    // numerator / denominator
    kxFixed(int numerator, int denominator) : value(0) { set_fraction(numerator, denominator); }
    // whole + numerator / denominator
    kxFixed(int whole, int numerator, int denominator) : value(0) { set_mixed(whole, numerator, denominator); }
    // decimal text, as parse_text
    explicit kxFixed(const char* text) : value(0) { parse_text(text); }

    // A number from its raw value (the number times 1000).
    static constexpr kxFixed from_raw(int32_t raw) {
        kxFixed f;
        f.value = raw;
        return f;
    }
    static constexpr kxFixed from_int(int n) { return from_raw(wrap(static_cast<uint32_t>(n) * 1000u)); }
    static kxFixed from_float(float f);
    // a x b as a number (a grid cell times a tile size, cells times a cell size), wrapping at 32
    // bits like the unchecked arithmetic; the product is taken in 64 unsigned bits, so no size
    // of a or b is undefined.
    static constexpr kxFixed from_product(int64_t a, int64_t b) {
        return from_raw(wrap(static_cast<uint32_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b) * 1000u)));
    }

    void set_fraction(int numerator, int denominator);
    void set_mixed(int whole, int numerator, int denominator);

    void set_int(int n) { value = wrap(static_cast<uint32_t>(n) * 1000u); }
    int get_int() const { return value / 1000; }
    void set_float(float f);
    float get_float() const { return static_cast<float>(value / 1000.0); }

    // Text: at most 7 integer and 3 fraction digits, an optional leading '-'. An integer part
    // above 2147483 wraps in 32 bits, or with hold_at_ends is held at max or min.
    void parse_text(const char* text, bool hold_at_ends = false);
    void set_text(const char* text) { parse_text(text); }
    // Writes the number with at most count fraction digits; buffer holds at least 13 chars.
    char* get_text(char* buffer, int count) const;
    // The number as a stream writes it, all three fraction digits ("-0.500"); buffer holds at
    // least 16 chars.
    const char* get_decimal_text(char* buffer) const;

    // Tests
    int get_sign() const { return (value > 0) - (value < 0); }
    bool is_zero() const { return value == 0; }
    bool is_nonzero() const { return value != 0; }
    bool is_negative() const { return value < 0; }
    bool is_positive() const { return value > 0; }
    void set_zero() { value = 0; }
    // The absolute of min is min itself.
    kxFixed get_abs() const { return from_raw(value < 0 ? wrap(0u - static_cast<uint32_t>(value)) : value); }

    // Rounding to whole numbers; get_round goes halves away from zero.
    int get_floor_int() const { return value / 1000 - (value % 1000 < 0 ? 1 : 0); }
    int get_ceil_int() const { return value / 1000 + (value % 1000 > 0 ? 1 : 0); }
    int get_round_int() const {
        const int r = value % 1000;
        return value / 1000 + (r >= 500 ? 1 : 0) - (r <= -500 ? 1 : 0);
    }
    kxFixed get_floor() const { return from_int(get_floor_int()); }
    kxFixed get_ceil() const { return from_int(get_ceil_int()); }
    kxFixed get_round() const { return from_int(get_round_int()); }
    // The nearest multiple of 1/n.
    kxFixed get_round_to(int n) const;

    // Checked arithmetic in place, with their own overflow messages.
    kxFixed& operator*=(kxFixed b);
    kxFixed& operator/=(kxFixed b);

    // Unchecked 32-bit wrapping arithmetic.
    kxFixed& operator+=(kxFixed b) { value = wrap(static_cast<uint32_t>(value) + static_cast<uint32_t>(b.value)); return *this; }
    kxFixed& operator-=(kxFixed b) { value = wrap(static_cast<uint32_t>(value) - static_cast<uint32_t>(b.value)); return *this; }

    // this x this, checked as operator*
    kxFixed get_square() const;
    // raw x raw(b) / raw(c) in 64 bits, no rescaling, no check
    kxFixed get_mul_div(kxFixed b, kxFixed c) const;
    // raw x n / d in 64 bits
    kxFixed get_mul_div_int(int n, int d) const;
    // ((raw x raw(b) / raw(c)) x raw(d)) / raw(e), the first quotient kept in 64 bits
    kxFixed get_mul_div_twice(kxFixed b, kxFixed c, kxFixed d, kxFixed e) const;
    // this at t = 0, b at t = 1
    kxFixed get_lerp(kxFixed b, kxFixed t) const;

    // Roots, powers, trigonometry (angles in radians, pi = 3.141)
    kxFixed get_sqrt() const;
    kxFixed get_inv() const;
    kxFixed get_pow(int n) const;
    kxFixed get_sin() const;
    kxFixed get_cos() const;
    kxFixed get_sin_precise() const;
    kxFixed get_cos_precise() const;
    kxFixed get_tan() const;
    kxFixed get_atan() const;
    static kxFixed get_atan2(kxFixed y, kxFixed x);

    // Low 32 bits of an unsigned result, as two's complement.
    static constexpr int32_t wrap(uint32_t u) { return static_cast<int32_t>(u); }
    static constexpr int32_t wrap64(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

    // Out-of-line reporting, kept off the hot paths.
    [[gnu::cold, gnu::noinline]] static void report(const char* message);
    // A product or quotient q left 32 bits and r was kept: reports when r's sign is wrong
    // (same when q > 0, that is operands of the same sign; opposite otherwise), each message at
    // most once a second (kxMessageLimit).
    [[gnu::cold, gnu::noinline]] static void report_wrap(int64_t q, int32_t r, const char* same, const char* opposite);
    // Message for a zero divisor; answers min, max or 0 by the sign of the dividend.
    static kxFixed divide_by_zero(const char* message, int64_t dividend);
};

inline constexpr kxFixed kxFixed::zero = kxFixed::from_raw(0);
inline constexpr kxFixed kxFixed::one = kxFixed::from_raw(1000);
inline constexpr kxFixed kxFixed::max = kxFixed::from_raw(2147483647);
inline constexpr kxFixed kxFixed::min = kxFixed::from_raw(-2147483647 - 1);
inline constexpr kxFixed kxFixed::epsilon = kxFixed::from_raw(1);
inline constexpr kxFixed kxFixed::pi = kxFixed::from_raw(3141);
inline constexpr kxFixed kxFixed::half_pi = kxFixed::from_raw(1570);

// ---- plain arithmetic and comparisons -------------------------------------------------------

inline kxFixed operator+(kxFixed a, kxFixed b) { return a += b; }
inline kxFixed operator-(kxFixed a, kxFixed b) { return a -= b; }
inline kxFixed operator-(kxFixed a) { return kxFixed::from_raw(kxFixed::wrap(0u - static_cast<uint32_t>(a.value))); }
inline kxFixed operator+(kxFixed a) { return a; }
inline kxFixed fixed_min(kxFixed a, kxFixed b) { return a.value < b.value ? a : b; }
inline kxFixed fixed_max(kxFixed a, kxFixed b) { return a.value > b.value ? a : b; }

inline bool operator==(kxFixed a, kxFixed b) { return a.value == b.value; }
inline bool operator!=(kxFixed a, kxFixed b) { return a.value != b.value; }
inline bool operator<(kxFixed a, kxFixed b) { return a.value < b.value; }
inline bool operator<=(kxFixed a, kxFixed b) { return a.value <= b.value; }
inline bool operator>(kxFixed a, kxFixed b) { return a.value > b.value; }
inline bool operator>=(kxFixed a, kxFixed b) { return a.value >= b.value; }

// v held to lo .. hi (lo wins when lo > hi)
inline kxFixed clamp_to(kxFixed v, kxFixed lo, kxFixed hi) { return v.value < lo.value ? lo : (v.value > hi.value ? hi : v); }
// A share (a light fraction, a volume share) held to 0 .. 1.000 whatever the rounding did.
inline kxFixed clamp_fraction(kxFixed f) {
    if (f.value < 0) return kxFixed::zero;
    if (f.value > 1000) return kxFixed::one;
    return f;
}

// ---- checked product and quotient ------------------------------------------------------------

namespace kxfixed_detail {
// r is the low 32 bits of the exact 64-bit result q. Only a q outside 32 bits can come out with
// the wrong sign, so the fast path is one compare; the sign test runs on the rare wrap.
inline int32_t checked(int64_t q, const char* same, const char* opposite) {
    const int32_t r = kxFixed::wrap64(q);
    if (__builtin_expect(q != r, 0)) kxFixed::report_wrap(q, r, same, opposite);
    return r;
}
inline int32_t mul(int32_t a, int32_t b, const char* same, const char* opposite) {
    return checked(static_cast<int64_t>(a) * b / 1000, same, opposite);
}
inline int32_t div(int32_t a, int32_t b, const char* same, const char* opposite, const char* by_zero) {
    if (__builtin_expect(b == 0, 0)) return kxFixed::divide_by_zero(by_zero, a).value;
    return checked(static_cast<int64_t>(a) * 1000 / b, same, opposite);
}
}  // namespace kxfixed_detail

inline kxFixed operator*(kxFixed a, kxFixed b) {
    return kxFixed::from_raw(kxfixed_detail::mul(a.value, b.value, "Overflow *\n", "OVerflow *\n"));
}
inline kxFixed operator/(kxFixed a, kxFixed b) {
    return kxFixed::from_raw(kxfixed_detail::div(a.value, b.value, "Overflow /\n", "OVerflow /\n",
                                                 "Error kxFixed::operator/():, divide by zero.\n"));
}
inline kxFixed& kxFixed::operator*=(kxFixed b) {
    value = kxfixed_detail::mul(value, b.value, "Overflow *=\n", "OVerflow *=\n");
    return *this;
}
inline kxFixed& kxFixed::operator/=(kxFixed b) {
    value = kxfixed_detail::div(value, b.value, "Overflow /=\n", "OVerflow /=\n",
                                "Error kxFixed::operator/=():, divide by zero.\n");
    return *this;
}
inline kxFixed kxFixed::get_square() const { return *this * *this; }

// Writes the number with exactly three fraction digits ("2.000").
std::ostream& operator<<(std::ostream& out, kxFixed f);
