#include "foundation/kxFixed.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "foundation/kxMessageLimit.h"

namespace {

// Trigonometry coefficients (raw)
constexpr int32_t k_sin_a = 1273;     // 1.273
constexpr int32_t k_sin_b = 405;      // 0.405
constexpr int32_t k_precise = 225;    // 0.225
constexpr int32_t k_atan_a = 244;     // 0.244
constexpr int32_t k_atan_b = 66;      // 0.066
constexpr int32_t k_half_pi = 3141 / 2;     // 1570
constexpr int32_t k_quarter_pi = 3141 / 4;  // 785
constexpr int32_t k_two_pi = 2 * 3141;      // 6282

const char* const k_mul_same = "Overflow *\n";
const char* const k_mul_opposite = "OVerflow *\n";

inline kxFixed raw(int32_t v) { return kxFixed::from_raw(v); }

inline kxFixed product(int32_t a, int32_t b) { return raw(kxfixed_detail::mul(a, b, k_mul_same, k_mul_opposite)); }

// 64-bit quotient without the two traps of integer division; the low 32 bits are kept.
inline int32_t quotient32(int64_t n, int64_t d, const char* by_zero) {
    if (d == 0) return kxFixed::divide_by_zero(by_zero, n).value;
    if (d == -1) return kxFixed::wrap64(static_cast<int64_t>(0ull - static_cast<uint64_t>(n)));
    return kxFixed::wrap64(n / d);
}

// P(z) of the arctangent
kxFixed atan_poly(kxFixed z) {
    const kxFixed az = z.get_abs();
    const kxFixed m = product(k_atan_b, az.value);
    const kxFixed c = m + raw(k_atan_a);
    const kxFixed d = az - kxFixed::one;
    const kxFixed e = z * d;
    const kxFixed f = e * c;
    const kxFixed g = product(k_quarter_pi, z.value);
    return g - f;
}

}  // namespace

void kxFixed::report(const char* message) { fputs(message, stdout); }

namespace {
// A number from data that overflows a product overflows it again every frame: each overflow
// line prints at most once a second, with the count of those held back.
void report_overflow(const char* message) {
    struct Entry {
        const char* message;
        kxMessageLimit limit;
    };
    static const int capacity = 9;  // the two spellings of the four operators, and the root
    static Entry entries[capacity];
    static int count = 0;
    Entry* e = nullptr;
    for (int i = 0; i < count && !e; ++i)
        if (strcmp(entries[i].message, message) == 0) e = &entries[i];
    if (!e) {
        e = &entries[count < capacity ? count++ : capacity - 1];
        e->message = message;
    }
    if (!e->limit.allow()) return;
    fputs(message, stdout);
    e->limit.report_dropped();
}
}  // namespace

void kxFixed::report_wrap(int64_t q, int32_t r, const char* same, const char* opposite) {
    // A wrap that lands on the right sign (or on 0) passes silently.
    if (q > 0 && r < 0) report_overflow(same);
    else if (q < 0 && r > 0) report_overflow(opposite);
}

kxFixed kxFixed::divide_by_zero(const char* message, int64_t dividend) {
    fputs(message, stdout);
    if (dividend < 0) return min;
    if (dividend > 0) return max;
    return zero;
}

// ---- conversion -----------------------------------------------------------------------------

namespace {
int32_t float_to_raw(float f) {
    const double d = static_cast<double>(f) * 1000.0;
    // Out-of-range and NaN inputs are the caller's fault; keep them defined.
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(d);
}
}  // namespace

kxFixed kxFixed::from_float(float f) { return from_raw(float_to_raw(f)); }

void kxFixed::set_float(float f) { value = float_to_raw(f); }

void kxFixed::set_fraction(int numerator, int denominator) {
    value = quotient32(static_cast<int64_t>(numerator) * 1000, denominator,
                       "Error kxFixed::set_fraction():, divide by zero.\n");
}

void kxFixed::set_mixed(int whole, int numerator, int denominator) {
    const int32_t fraction = quotient32(static_cast<int64_t>(numerator) * 1000, denominator,
                                        "Error kxFixed::set_mixed():, divide by zero.\n");
    value = wrap(static_cast<uint32_t>(whole) * 1000u + static_cast<uint32_t>(fraction));
}

// ---- text -----------------------------------------------------------------------------------

void kxFixed::parse_text(const char* text, bool hold_at_ends) {
    value = 0;
    if (!text) return;
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    uint32_t whole = 0;
    uint32_t fraction = 0;
    int whole_digits = 0;
    int fraction_digits = 0;
    bool in_fraction = false;
    static const uint32_t k_place[3] = {100, 10, 1};
    for (; *p; ++p) {
        const char c = *p;
        if (c == '.' && !in_fraction) {
            in_fraction = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        if (in_fraction) {
            if (fraction_digits == 3) break;
            fraction += static_cast<uint32_t>(c - '0') * k_place[fraction_digits++];
        } else {
            if (whole_digits == 7) break;
            whole = whole * 10u + static_cast<uint32_t>(c - '0');
            ++whole_digits;
        }
    }
    const uint64_t thousandths = static_cast<uint64_t>(whole) * 1000u + fraction;
    if (hold_at_ends && thousandths > (negative ? uint64_t(1) << 31 : uint64_t(INT32_MAX))) {
        value = negative ? min.value : max.value;
        return;
    }
    // Integer parts above 2147483 wrap in 32 bits.
    uint32_t u = whole * 1000u + fraction;
    if (negative) u = 0u - u;
    value = wrap(u);
}

char* kxFixed::get_text(char* buffer, int count) const {
    const int t = value / 1000;
    const int f = value % 1000 < 0 ? -(value % 1000) : value % 1000;
    char* p = buffer;
    if (t == 0 && value < 0) *p++ = '-';
    p += sprintf(p, "%d", t);
    if (count <= 0) return buffer;
    *p++ = '.';
    if (f == 0) {
        *p++ = '0';
        *p = '\0';
        return buffer;
    }
    const char digits[3] = {static_cast<char>('0' + f / 100), static_cast<char>('0' + f / 10 % 10),
                            static_cast<char>('0' + f % 10)};
    const int n = count > 3 ? 3 : count;
    for (int i = 0; i < n; ++i) *p++ = digits[i];
    *p = '\0';
    return buffer;
}

const char* kxFixed::get_decimal_text(char* buffer) const {
    const int t = value / 1000;
    const int f = value % 1000 < 0 ? -(value % 1000) : value % 1000;
    snprintf(buffer, 16, "%s%d.%03d", (t == 0 && value < 0) ? "-" : "", t, f);
    return buffer;
}

std::ostream& operator<<(std::ostream& out, kxFixed x) {
    char buffer[16];
    return out << x.get_decimal_text(buffer);
}

// ---- rounding and scaled arithmetic ---------------------------------------------------------

kxFixed kxFixed::get_round_to(int n) const {
    const int32_t m = wrap(static_cast<uint32_t>(value) * static_cast<uint32_t>(n));
    const int32_t b = wrap(static_cast<uint32_t>(m / 1000) * 1000u);
    const int32_t s = m % 1000;
    int32_t top = b;
    if (s >= 500) top = wrap(static_cast<uint32_t>(b) + 1000u);
    else if (s <= -500) top = wrap(static_cast<uint32_t>(b) - 1000u);
    return from_raw(quotient32(top, n, "Error kxFixed::get_round_to():, divide by zero.\n"));
}

kxFixed kxFixed::get_mul_div(kxFixed b, kxFixed c) const {
    return from_raw(quotient32(static_cast<int64_t>(value) * b.value, c.value,
                               "Error kxFixed::get_mul_div():, divide by zero.\n"));
}

kxFixed kxFixed::get_mul_div_int(int n, int d) const {
    return from_raw(quotient32(static_cast<int64_t>(value) * n, d,
                               "Error kxFixed::get_mul_div_int():, divide by zero.\n"));
}

kxFixed kxFixed::get_mul_div_twice(kxFixed b, kxFixed c, kxFixed d, kxFixed e) const {
    static const char* const by_zero = "Error kxFixed::get_mul_div_twice():, divide by zero.\n";
    if (c.value == 0) return divide_by_zero(by_zero, static_cast<int64_t>(value) * b.value);
    const int64_t first = static_cast<int64_t>(value) * b.value / c.value;
    // The second product may leave 64 bits: it wraps there instead of being undefined.
    const int64_t second = static_cast<int64_t>(static_cast<uint64_t>(first) * static_cast<uint64_t>(static_cast<int64_t>(d.value)));
    return from_raw(quotient32(second, e.value, by_zero));
}

kxFixed kxFixed::get_lerp(kxFixed b, kxFixed t) const {
    // Each product fits 64 bits; their sum is added unsigned so that extreme t cannot overflow it.
    const int64_t from = static_cast<int64_t>(value) * (1000 - static_cast<int64_t>(t.value));
    const int64_t to = static_cast<int64_t>(b.value) * t.value;
    const int64_t sum = static_cast<int64_t>(static_cast<uint64_t>(from) + static_cast<uint64_t>(to));
    return from_raw(wrap64(sum / 1000));
}

// ---- roots and powers -----------------------------------------------------------------------

namespace {

// Root of raw v in 1 .. 1000 by bisection over lo = v, hi = 1000, taking the first midpoint
// whose square bracket holds v; that answer may lie a few thousandths above the true root.
constexpr int16_t bisect_small_root(int32_t v) {
    int32_t lo = v;
    int32_t hi = 1000;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t s = mid * mid / 1000;
        const int32_t s1 = (mid - 1) * (mid - 1) / 1000;
        if (s1 <= v && v <= s) return static_cast<int16_t>(mid);
        if (v < s) hi = mid - 1;
        else lo = mid + 1;
    }
    return 0;  // not reached: every v in range is found
}

struct SmallRoots {
    int16_t root[1001];
    constexpr SmallRoots() : root() {
        for (int32_t v = 1; v <= 1000; ++v) root[v] = bisect_small_root(v);
    }
};

// The bisection's answers for every raw value up to 1.0, worked out at compile time.
constexpr SmallRoots k_small_roots;

// floor(sqrt(n)) from the hardware root: n < 2^42 is exact in a double and the rounded root
// is at most one away from the floor, which the integer test puts right.
inline uint64_t hardware_root(uint64_t n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    if (r * r > n) --r;
    else if ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

}  // namespace

kxFixed kxFixed::get_sqrt() const {
    const int32_t v = value;
    if (v <= 1000) {
        if (v > 0) return from_raw(k_small_roots.root[v]);
        if (v < 0) report_overflow("ERROR: kxFixed::get_sqrt, calling below zero\n");
        return zero;
    }
    // The largest r with r x r / 1000 <= v, i.e. r x r <= 1000 v + 999.
    return from_raw(static_cast<int32_t>(hardware_root(static_cast<uint64_t>(v) * 1000u + 999u)));
}

kxFixed kxFixed::get_inv() const {
    if (value == 0) {
        fputs("Error kxFixed::get_inv():, divide by zero.\n", stdout);
        return max;
    }
    return one / *this;
}

kxFixed kxFixed::get_pow(int n) const {
    kxFixed result = one;
    const uint32_t count = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    for (uint32_t i = 0; i < count; ++i) result *= *this;
    if (n < 0) result = one / result;
    return result;
}

// ---- trigonometry ---------------------------------------------------------------------------

kxFixed kxFixed::get_sin() const {
    // Bring the angle into -pi .. pi by whole turns (the same as subtracting one turn at a time).
    int64_t turned = value;
    if (turned > 3141) turned -= k_two_pi * ((turned - 3141 + k_two_pi - 1) / k_two_pi);
    else if (turned < -3141) turned += k_two_pi * ((-turned - 3141 + k_two_pi - 1) / k_two_pi);
    const int32_t b = static_cast<int32_t>(turned);
    const kxFixed u = product(k_sin_b, b);
    const kxFixed w = product(u.value, b);
    const kxFixed s = product(k_sin_a, b);
    return b >= 0 ? s - w : s + w;
}

kxFixed kxFixed::get_cos() const { return (*this + raw(k_half_pi)).get_sin(); }

kxFixed kxFixed::get_sin_precise() const {
    const kxFixed y = get_sin();
    const kxFixed p = y * y.get_abs();
    const kxFixed q = p - y;
    const kxFixed r = product(k_precise, q.value);
    return y + r;
}

kxFixed kxFixed::get_cos_precise() const { return (*this + raw(k_half_pi)).get_sin_precise(); }

kxFixed kxFixed::get_tan() const {
    const kxFixed c = (*this + raw(k_half_pi)).get_sin_precise();
    const kxFixed s = get_sin_precise();
    if (c.value != 0) return s / c;
    fputs("Error kxFixed::get_tan: divide by zero.", stdout);
    if (s.value < 0) return min;
    if (s.value > 0) return max;
    return zero;
}

kxFixed kxFixed::get_atan() const {
    if (value >= -1000 && value <= 1000) return atan_poly(*this);
    const kxFixed r = one / *this;
    return (value > 0 ? raw(k_half_pi) : raw(-k_half_pi)) - atan_poly(r);
}

kxFixed kxFixed::get_atan2(kxFixed y, kxFixed x) {
    if (x.value == 0) {
        if (y.value > 0) return raw(k_half_pi);
        if (y.value < 0) return raw(-k_half_pi);
        fputs("ERROR kxFixed::get_atan2: both y and x are ZERO.\n", stdout);
        return zero;
    }
    const kxFixed a = (y / x).get_atan();
    if (x.value > 0) return a;
    return y.value >= 0 ? a + pi : a - pi;
}
