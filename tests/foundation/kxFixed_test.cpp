/*
 * Checks kxFixed, a signed fixed-point number stored as a 32-bit raw value with 1000 raw units per
 * 1.0. The tests cover conversion from fractions, ints, floats and text, as well as formatting,
 * rounding, clamping, products, quotients, 64-bit scaled helpers, roots, powers and trigonometry.
 * Plain + and - wrap silently. Overflowing *, / and their assignments print a line but still
 * return the wrapped value, while division by zero prints a line and returns a saturated or zero
 * value. captured checks that text exactly. Repeated lines pass through kxMessageLimit, whose
 * clock can be replaced to test the once-a-second limit.
 */
#include "foundation/kxFixed.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/kxMessageLimit.h"
#include "support/kxFixedShorthands.h"
#include "support/kxReferenceRoot.h"

using namespace kxtest::fixed;

namespace {

// Runs f and returns everything it wrote to stdout; each overflow line prints afresh (they
// are held to one a second).
template <class F>
std::string captured(F f) {
    // forget_all clears what kxMessageLimit remembers, so a line already printed by an earlier row
    // or test is not held back here.
    kxMessageLimit::forget_all();
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Goes through operator<<, which the tests expect to write three fraction digits.
std::string streamed(kxFixed x) {
    std::ostringstream out;
    out << x;
    return out.str();
}

// get_text writes at most count fraction digits into buffer. The std::string is built from its
// result before buffer goes out of scope.
std::string text(kxFixed x, int count) {
    char buffer[16];
    return x.get_text(buffer, count);
}

}  // namespace

// With a scale of 1000, one is raw 1000 and epsilon is the smallest step, 0.001. pi and half_pi
// are truncated to three digits.
TEST(kxFixed, ConstantsAndDefault) {
    EXPECT_EQ(kxFixed().value, 0);
    EXPECT_EQ(kxFixed::zero.value, 0);
    EXPECT_EQ(kxFixed::one.value, 1000);
    EXPECT_EQ(kxFixed::max.value, INT_MAX);
    EXPECT_EQ(kxFixed::min.value, INT_MIN);
    EXPECT_EQ(kxFixed::epsilon.value, 1);
    EXPECT_EQ(kxFixed::pi.value, 3141);
    EXPECT_EQ(kxFixed::half_pi.value, 1570);
}

// A fraction n / d becomes n x 1000 / d truncated toward zero, so 1/3 is 333 and -1/3 is -333. The
// mixed form adds the fraction to the whole part, so (-2, 1, 4) is -2 + 0.25 = -1.75, not -2.25.
TEST(kxFixed, Conversions) {
    EXPECT_EQ(kxFixed(1, 3).value, 333);
    EXPECT_EQ(kxFixed(-1, 3).value, -333);
    EXPECT_EQ(kxFixed(43, 100).value, 430);
    EXPECT_EQ(kxFixed(2000000, 1000).value, 2000000);  // the product needs 64 bits
    EXPECT_EQ(kxFixed(2, 1, 4).value, 2250);
    EXPECT_EQ(kxFixed(-2, 1, 4).value, -1750);
    kxFixed f;
    f.set_fraction(7, -2);
    EXPECT_EQ(f.value, -3500);
    f.set_mixed(1, 1, 3);
    EXPECT_EQ(f.value, 1333);

    // get_int truncates toward zero: raw -1900 gives -1 and raw 1999 gives 1.
    EXPECT_EQ(kxFixed::from_int(-12).value, -12000);
    f.set_int(5);
    EXPECT_EQ(f.value, 5000);
    EXPECT_EQ(raw(-1900).get_int(), -1);
    EXPECT_EQ(raw(1999).get_int(), 1);

    // from_float truncates, so 1.2345f gives 1234 with either sign. Values beyond range saturate
    // to INT_MAX or INT_MIN, and NaN gives 0.
    EXPECT_EQ(kxFixed::from_float(1.2345f).value, 1234);
    EXPECT_EQ(kxFixed::from_float(-1.2345f).value, -1234);
    f.set_float(0.1f);
    EXPECT_EQ(f.value, 100);  // 0.1f x 1000 in double precision is just above 100
    EXPECT_FLOAT_EQ(raw(-2500).get_float(), -2.5f);
    // Out of range stays defined.
    EXPECT_EQ(kxFixed::from_float(1e12f).value, INT_MAX);
    EXPECT_EQ(kxFixed::from_float(-1e12f).value, INT_MIN);
    EXPECT_EQ(kxFixed::from_float(NAN).value, 0);
}

// The accepted form is an optional leading '-', then digits with an optional point, so '+', a
// space or a letter at the start gives 0. Reading stops at the first character that does not fit,
// so "1.2.3" reads as 1.2 and "1e3" as 1. Fraction digits past the third are dropped, and an
// eight-digit integer part is expected to keep only its first seven digits.
TEST(kxFixed, ParseText) {
    struct Case {
        const char* text;
        int32_t raw;
    };
    const Case cases[] = {
        {"3.14159", 3141}, {"-0.5", -500},      {".5", 500},   {"5.", 5000}, {"12345678", 1234567000},
        {"1.2.3", 1200},   {"1e3", 1000},       {"+5", 0},     {" 5", 0},    {"abc", 0},
        {"-", 0},          {"", 0},             {"0.999", 999}, {"-.05", -50}, {"-2147483.648", INT_MIN},
        {"2147483.647", INT_MAX},
        // integer parts above 2147483 wrap in 32 bits
        {"2147484", static_cast<int32_t>(2147484000u)},
    };
    for (const Case& c : cases) {
        kxFixed f(c.text);
        EXPECT_EQ(f.value, c.raw) << '"' << c.text << '"';
        // g starts at one, so an input that yields 0 shows that set_text replaced the old value.
        kxFixed g = kxFixed::one;
        g.set_text(c.text);
        EXPECT_EQ(g.value, c.raw) << '"' << c.text << '"';
    }
    // A null pointer gives 0 instead of keeping the previous value.
    kxFixed n = kxFixed::one;
    n.parse_text(nullptr);
    EXPECT_EQ(n.value, 0);
}

// A whole value prints a single zero digit ("5.0", "0.0"). Other values print min(count, 3)
// fraction digits, truncated rather than rounded, so 1999 with count 1 gives "1.9" and 1234 with
// count 7 gives "1.234". Count 0 prints no point, and -500 then prints "-0", keeping its sign.
TEST(kxFixed, GetTextAndStream) {
    struct Case {
        int32_t raw;
        int count;
        const char* text;
    };
    const Case cases[] = {
        {5000, 3, "5.0"},    {1005, 3, "1.005"},   {1999, 1, "1.9"},    {1005, 1, "1.0"},
        {-250, 3, "-0.250"}, {-1500, 3, "-1.500"}, {-500, 0, "-0"},     {2000, 3, "2.0"},
        {1234, 2, "1.23"},   {1234, 7, "1.234"},   {-5, 3, "-0.005"},   {0, 3, "0.0"},
        {INT_MIN, 3, "-2147483.648"},              {INT_MAX, 3, "2147483.647"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(raw(c.raw), c.count), c.text) << c.raw << " count " << c.count;

    // The stream always writes three fraction digits.
    EXPECT_EQ(streamed(raw(2000)), "2.000");
    EXPECT_EQ(streamed(raw(5000)), "5.000");
    EXPECT_EQ(streamed(raw(-5)), "-0.005");
    EXPECT_EQ(streamed(raw(-1500)), "-1.500");
    EXPECT_EQ(streamed(raw(0)), "0.000");
}

// get_abs of min stays INT_MIN because +2147483.648 does not fit in 32 bits.
TEST(kxFixed, TestsAndPlainArithmetic) {
    EXPECT_EQ(raw(-3).get_sign(), -1);
    EXPECT_EQ(raw(0).get_sign(), 0);
    EXPECT_EQ(raw(7).get_sign(), 1);
    EXPECT_TRUE(raw(0).is_zero());
    EXPECT_TRUE(raw(1).is_nonzero());
    EXPECT_TRUE(raw(-1).is_negative());
    EXPECT_TRUE(raw(1).is_positive());
    EXPECT_FALSE(raw(0).is_positive());
    kxFixed z = raw(5);
    z.set_zero();
    EXPECT_EQ(z.value, 0);
    EXPECT_EQ(raw(-1500).get_abs().value, 1500);
    EXPECT_EQ(kxFixed::min.get_abs().value, INT_MIN);

    // Plain arithmetic wraps at 32 bits and never reports.
    const std::string out = captured([] {
        EXPECT_EQ((kxFixed::max + kxFixed::epsilon).value, INT_MIN);
        EXPECT_EQ((kxFixed::min - kxFixed::epsilon).value, INT_MAX);
        EXPECT_EQ((-kxFixed::min).value, INT_MIN);
        kxFixed a = kxFixed::max;
        a += raw(2);
        EXPECT_EQ(a.value, INT_MIN + 1);
        a -= raw(2);
        EXPECT_EQ(a.value, INT_MAX);
        EXPECT_EQ((raw(1500) - raw(2500)).value, -1000);
    });
    EXPECT_EQ(out, "");

    EXPECT_TRUE(raw(1) < raw(2));
    EXPECT_TRUE(raw(2) <= raw(2));
    EXPECT_TRUE(raw(-1) > raw(-2));
    EXPECT_TRUE(raw(3) >= raw(3));
    EXPECT_TRUE(raw(3) == raw(3));
    EXPECT_TRUE(raw(3) != raw(4));
}

// clamp_to keeps a value within [lo, hi] inclusive, and clamp_fraction within [0, 1.0]. So raw
// 1001 gives 1000 from clamp_fraction, and raw -501 gives -500 from clamp_to.
TEST(kxFixed, ClampToAndClampFraction) {
    const kxFixed lo = kxFixed::from_raw(-500), hi = kxFixed::from_raw(2000);
    const struct {
        int32_t v, held, fraction;
    } cases[] = {{-501, -500, 0}, {-500, -500, 0}, {-1, -1, 0}, {0, 0, 0}, {999, 999, 999},
                 {1000, 1000, 1000}, {1001, 1001, 1000}, {2000, 2000, 1000}, {2001, 2000, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(clamp_to(kxFixed::from_raw(c.v), lo, hi).value, c.held) << c.v;
        EXPECT_EQ(clamp_fraction(kxFixed::from_raw(c.v)).value, c.fraction) << c.v;
    }
}

// Rounding goes half away from zero: 2.5 rounds to 3 and -2.5 to -3, while 2.499 and -2.499 round
// to 2 and -2. Floor and ceil follow the number line, so -1.9 floors to -2 and ceils to -1. The
// kxFixed forms equal the int forms times 1000.
TEST(kxFixed, Rounding) {
    struct Case {
        int32_t raw;
        int floor, ceil, round;
    };
    const Case cases[] = {
        {2500, 2, 3, 3},   {-2500, -3, -2, -3}, {2499, 2, 3, 2},   {-2499, -3, -2, -2},
        {-1, -1, 0, 0},    {1, 0, 1, 0},        {3000, 3, 3, 3},   {-3000, -3, -3, -3},
        {0, 0, 0, 0},      {-1900, -2, -1, -2},
    };
    for (const Case& c : cases) {
        const kxFixed f = raw(c.raw);
        EXPECT_EQ(f.get_floor_int(), c.floor) << c.raw;
        EXPECT_EQ(f.get_ceil_int(), c.ceil) << c.raw;
        EXPECT_EQ(f.get_round_int(), c.round) << c.raw;
        EXPECT_EQ(f.get_floor().value, c.floor * 1000) << c.raw;
        EXPECT_EQ(f.get_ceil().value, c.ceil * 1000) << c.raw;
        EXPECT_EQ(f.get_round().value, c.round * 1000) << c.raw;
    }
    // get_round_to(n) rounds to the nearest multiple of 1/n in the same way: 1.234 becomes 1.25 in
    // quarters, and -0.1 becomes 0.
    EXPECT_EQ(raw(1234).get_round_to(4).value, 1250);
    EXPECT_EQ(raw(-1234).get_round_to(4).value, -1250);
    EXPECT_EQ(raw(-100).get_round_to(4).value, 0);
    EXPECT_EQ(raw(1234).get_round_to(1).value, 1000);
    EXPECT_EQ(raw(1333).get_round_to(3).value, 1333);
}

TEST(kxFixed, ProductsAndQuotients) {
    struct Case {
        int32_t a, b, product, quotient;
    };
    const Case cases[] = {
        {-1, 500, 0, -2},           {1000, 3000, 3000, 333},      {-1000, 3000, -3000, -333},
        {2500, -2500, -6250, -1000}, {-1500, -1500, 2250, 1000},  {1, 1, 0, 1000},
        {0, 1234, 0, 0},            {999, 1000, 999, 999},
    };
    const std::string out = captured([&] {
        for (const Case& c : cases) {
            EXPECT_EQ((raw(c.a) * raw(c.b)).value, c.product) << c.a << " * " << c.b;
            EXPECT_EQ((raw(c.a) / raw(c.b)).value, c.quotient) << c.a << " / " << c.b;
            kxFixed m = raw(c.a);
            m *= raw(c.b);
            EXPECT_EQ(m.value, c.product);
            kxFixed d = raw(c.a);
            d /= raw(c.b);
            EXPECT_EQ(d.value, c.quotient);
        }
        EXPECT_EQ(raw(3000).get_square().value, 9000);
    });
    EXPECT_EQ(out, "");  // truncation, not overflow: no message
}

// 3000.0 x 1000.0 = 3000000.0 needs raw 3e9, which wraps to 3e9 - 2^32 = -1294967296. A report
// appears when the wrapped sign differs from the true result's sign. The expected line text also
// follows the true sign: rows with a positive true result expect one spelling, and negative ones
// the other.
TEST(kxFixed, OverflowMessages) {
    const kxFixed big = kxFixed::from_int(3000);
    const kxFixed thousand = kxFixed::from_int(1000);
    struct Case {
        const char* what;
        kxFixed (*op)(kxFixed, kxFixed);
        kxFixed a, b;
        int32_t raw;
        const char* message;
    };
    // Lambdas with no captures convert to the plain function pointer stored in Case. The
    // assignment forms return a after it is updated.
    auto mul = [](kxFixed a, kxFixed b) { return a * b; };
    auto div = [](kxFixed a, kxFixed b) { return a / b; };
    auto mul_assign = [](kxFixed a, kxFixed b) { return a *= b; };
    auto div_assign = [](kxFixed a, kxFixed b) { return a /= b; };
    const Case cases[] = {
        {"*", mul, big, thousand, -1294967296, "Overflow *\n"},
        {"*", mul, -big, thousand, 1294967296, "OVerflow *\n"},
        {"*=", mul_assign, big, thousand, -1294967296, "Overflow *=\n"},
        {"*=", mul_assign, big, -thousand, 1294967296, "OVerflow *=\n"},
        // 3000.0 / 0.001 = 3000000.0 does not fit: raw 3e9 wraps
        {"/", div, big, raw(1), -1294967296, "Overflow /\n"},
        {"/", div, big, raw(-1), 1294967296, "OVerflow /\n"},
        {"/=", div_assign, -big, raw(-1), -1294967296, "Overflow /=\n"},
        {"/=", div_assign, -big, raw(1), 1294967296, "OVerflow /=\n"},
    };
    for (const Case& c : cases) {
        kxFixed r;
        const std::string out = captured([&] { r = c.op(c.a, c.b); });
        EXPECT_EQ(r.value, c.raw) << c.what;
        EXPECT_EQ(out, c.message) << c.what;
    }
    // A product that wraps to the right sign passes silently.
    kxFixed r;
    // The raw product 65536000 x 65536000 / 1000 is 1000 x 2^32, which wraps to exactly 0, so no
    // change of sign is seen.
    EXPECT_EQ(captured([&] { r = kxFixed::from_int(65536) * kxFixed::from_int(65536); }), "");
    EXPECT_EQ(r.value, 0);
    // The extremes themselves are not overflows.
    EXPECT_EQ(captured([&] { r = kxFixed::min * kxFixed::one; }), "");
    EXPECT_EQ(r.value, INT_MIN);
    EXPECT_EQ(captured([&] { r = kxFixed::min / kxFixed::one; }), "");
    EXPECT_EQ(r.value, INT_MIN);
    // A quotient that wraps to the right sign passes too: 4294.968 / 0.001 is raw 2^32 + 704.
    EXPECT_EQ(captured([&] { r = raw(4294968) / raw(1); }), "");
    EXPECT_EQ(r.value, 704);
    // get_square reports as the product.
    EXPECT_EQ(captured([&] { r = kxFixed::from_int(2000).get_square(); }), "Overflow *\n");
}

// A product that overflows every frame (a number from data) prints its line once a second,
// then how many times it was held back.
int64_t now_ms = 0;
// Returns now_ms, which the frame loop below advances, so the once-a-second limit runs on
// simulated time.
int64_t test_clock() { return now_ms; }

// now_ms = frame x 1000 / 60 steps 60 frames per second, so frame 60 is the first at 1000 ms. Each
// of the three distinct lines prints at frame 0. At frame 60 each prints again, followed by its
// own count of the 59 held back in frames 1 to 59. Frames 61 to 119 stay under 2000 ms, so their
// repeats are never reported.
TEST(kxFixed, AnOverflowOrARootBelowZeroRepeatedEveryFramePrintsOnceASecond) {
    kxMessageLimit::set_clock(test_clock);
    const kxFixed big = kxFixed::from_int(3000), thousand = kxFixed::from_int(1000);
    kxFixed r, root;
    const std::string out = captured([&] {
        for (int frame = 0; frame < 120; ++frame) {
            now_ms = frame * 1000 / 60;
            r = big * thousand;
            // A negative argument prints the root error and returns 0.
            root = (-big).get_sqrt();
            // Unary minus binds first, so this is (-3000.0) x 1000.0, which wraps to positive and
            // prints the other overflow line.
            r = -big * thousand;
        }
    });
    kxMessageLimit::set_clock(nullptr);
    EXPECT_EQ(r.value, 1294967296);  // the wrapped value is kept
    EXPECT_EQ(root.value, 0);
    // frames 0 and 60 print; the second print counts the 59 held back between (each line its own)
    const std::string root_line = "ERROR: kxFixed::get_sqrt, calling below zero\n";
    const std::string again = "(repeats of the line above not printed: 59)\n";
    EXPECT_EQ(out, "Overflow *\n" + root_line + "OVerflow *\n" + "Overflow *\n" + again + root_line + again +
                       "OVerflow *\n" + again);
}

// Division by zero prints the operation's name and returns INT_MAX for a positive dividend,
// INT_MIN for a negative one, and 0 for zero.
TEST(kxFixed, DivisionByZeroIsReportedNotTrapped) {
    struct Case {
        int32_t a;
        int32_t raw;
    };
    const Case cases[] = {{5, INT_MAX}, {-5, INT_MIN}, {0, 0}};
    for (const Case& c : cases) {
        kxFixed r;
        EXPECT_EQ(captured([&] { r = raw(c.a) / kxFixed::zero; }), "Error kxFixed::operator/():, divide by zero.\n");
        EXPECT_EQ(r.value, c.raw);
        r = raw(c.a);
        EXPECT_EQ(captured([&] { r /= kxFixed::zero; }), "Error kxFixed::operator/=():, divide by zero.\n");
        EXPECT_EQ(r.value, c.raw);
    }
    kxFixed r;
    EXPECT_EQ(captured([&] { r.set_fraction(3, 0); }), "Error kxFixed::set_fraction():, divide by zero.\n");
    EXPECT_EQ(r.value, INT_MAX);
    EXPECT_EQ(captured([&] { r.set_mixed(1, -3, 0); }), "Error kxFixed::set_mixed():, divide by zero.\n");
    EXPECT_EQ(r.value, 1000 + INT_MIN);  // the whole part is added to the extreme fraction, wrapping
    EXPECT_EQ(captured([&] { r = raw(5).get_mul_div(raw(2), raw(0)); }),
              "Error kxFixed::get_mul_div():, divide by zero.\n");
    EXPECT_EQ(r.value, INT_MAX);
    EXPECT_EQ(captured([&] { r = raw(-5).get_mul_div_int(2, 0); }),
              "Error kxFixed::get_mul_div_int():, divide by zero.\n");
    EXPECT_EQ(r.value, INT_MIN);
    EXPECT_EQ(captured([&] { r = raw(5).get_mul_div_twice(raw(2), raw(1), raw(3), raw(0)); }),
              "Error kxFixed::get_mul_div_twice():, divide by zero.\n");
    EXPECT_EQ(r.value, INT_MAX);
    EXPECT_EQ(captured([&] { r = raw(1234).get_round_to(0); }), "Error kxFixed::get_round_to():, divide by zero.\n");
    EXPECT_EQ(r.value, 0);
    // A negative exponent divides, so zero to the power -1 reports through operator/.
    EXPECT_EQ(captured([&] { r = kxFixed::zero.get_pow(-1); }), "Error kxFixed::operator/():, divide by zero.\n");
    EXPECT_EQ(r.value, INT_MAX);
    // Quotients that would trap in 32 bits stay defined.
    EXPECT_EQ(captured([&] { r = kxFixed::min.get_mul_div_int(1, -1); }), "");
    // INT_MIN x 1 / -1 is 2^31 in 64 bits, and the test expects INT_MIN back after narrowing to 32
    // bits.
    EXPECT_EQ(r.value, INT_MIN);
}

// get_mul_div computes raw a x b / c with a 64-bit intermediate, so the scale cancels: 3.0 x 2.0 /
// 4.0 gives 1.5. get_mul_div_int does the same with int factors. Both truncate toward zero, so
// -3.5 raw becomes -3.
TEST(kxFixed, ScaledArithmetic) {
    EXPECT_EQ(raw(3000).get_mul_div(raw(2000), raw(4000)).value, 1500);
    EXPECT_EQ(raw(2000000000).get_mul_div(raw(2000000000), raw(2000000000)).value, 2000000000);
    EXPECT_EQ(raw(-7).get_mul_div(raw(1), raw(2)).value, -3);
    EXPECT_EQ(raw(1000).get_mul_div_int(1, 3).value, 333);
    EXPECT_EQ(raw(-1000).get_mul_div_int(1, 3).value, -333);
    EXPECT_EQ(raw(2000000000).get_mul_div_int(3, 4).value, 1500000000);
    // The first quotient keeps 64 bits: 2e9 x 2e9 / 1e6 = 4e12, then x 1000 / 2e6 = 2e9.
    EXPECT_EQ(raw(2000000000).get_mul_div_twice(raw(2000000000), raw(1000000), raw(1000), raw(2000000)).value,
              2000000000);
    // The first quotient is truncated before the second step: 10 x 1 / 3 = 3, then 3 x 3 / 1 = 9,
    // not 10.
    EXPECT_EQ(raw(10).get_mul_div_twice(raw(1), raw(3), raw(3), raw(1)).value, 9);  // truncated in between
    // get_lerp(b, t) moves from the value toward b by the fraction t: 1.0 + (3.0 - 1.0) x 0.25 =
    // 1.5. Between max and max it stays at max.
    EXPECT_EQ(raw(1000).get_lerp(raw(3000), raw(0)).value, 1000);
    EXPECT_EQ(raw(1000).get_lerp(raw(3000), raw(1000)).value, 3000);
    EXPECT_EQ(raw(1000).get_lerp(raw(3000), raw(250)).value, 1500);
    EXPECT_EQ(raw(0).get_lerp(raw(-1), raw(500)).value, 0);  // -0.5 raw truncates toward zero
    EXPECT_EQ(kxFixed::max.get_lerp(kxFixed::max, raw(500)).value, INT_MAX);
}

// The root is taken of the value, not the raw number: raw 4000 (4.0) gives 2000, and raw 250
// (0.25) gives 501.
TEST(kxFixed, Sqrt) {
    struct Case {
        int32_t in, out;
    };
    const Case cases[] = {{4000, 2000}, {2000, 1414}, {1000, 1000}, {250, 501}, {10, 102},
                          {1, 38},      {0, 0},       {1001, 1000}, {9000, 3000}, {INT_MAX, 1465429}};
    for (const Case& c : cases) EXPECT_EQ(raw(c.in).get_sqrt().value, c.out) << c.in;

    kxFixed r = raw(5);
    EXPECT_EQ(captured([&] { r = raw(-1000).get_sqrt(); }), "ERROR: kxFixed::get_sqrt, calling below zero\n");
    EXPECT_EQ(r.value, 0);

    // Against the plain bisections the root is defined by, over the whole range up to 1.0 and a
    // spread of values above it.
    auto bisect_small = [](int32_t v) {
        // For values up to 1.0 the search runs over [v, 1000]. It accepts a mid whose truncated
        // square and that of mid - 1 bracket v. When two roots both bracket v, the one expected is
        // the one this probing order reaches first.
        int32_t lo = v, hi = 1000;
        while (lo <= hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            const int32_t s = mid * mid / 1000, s1 = (mid - 1) * (mid - 1) / 1000;
            if (s1 <= v && v <= s) return mid;
            if (v < s) hi = mid - 1;
            else lo = mid + 1;
        }
        return -1;
    };
    auto bisect_large = [](int64_t v) {
        // Above 1.0 the expected root is the r with r x r / 1000 <= v < (r + 1) x (r + 1) / 1000,
        // found in 64 bits over [0, v].
        int64_t lo = 0, hi = v;
        while (lo <= hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            const int64_t s = mid * mid / 1000;
            if (s <= v && v < (mid + 1) * (mid + 1) / 1000) return mid;
            if (v < s) hi = mid - 1;
            else lo = mid + 1;
        }
        return int64_t{-1};
    };
    for (int32_t v = 1; v <= 1000; ++v) ASSERT_EQ(raw(v).get_sqrt().value, bisect_small(v)) << v;
    // The step 1 + v / 1000 grows with v, spreading the samples up to INT_MAX.
    for (int64_t v = 1001; v <= INT_MAX; v += 1 + v / 1000) ASSERT_EQ(raw(static_cast<int32_t>(v)).get_sqrt().value, bisect_large(v)) << v;
    for (int64_t r = 32; r < 1465430; r += 97) {
        // around the points where the root steps up
        for (int64_t v = r * r / 1000 - 1; v <= r * r / 1000 + 1; ++v) {
            // Values at or below 1.0 are covered by the first loop, and values past INT_MAX are
            // not raw values.
            if (v <= 1000 || v > INT_MAX) continue;
            ASSERT_EQ(raw(static_cast<int32_t>(v)).get_sqrt().value, bisect_large(v)) << v;
        }
    }
}

// The root from the hardware square root against the bit-by-bit one it replaced: every raw
// value below 10^6, both sides of every power of two, and 10^6 values spread over the range.
TEST(kxFixed, SqrtMatchesBitwiseRoot) {
    auto check = [](int64_t v) {
        const kxFixed x = raw(static_cast<int32_t>(v));
        return x.get_sqrt().value == kxtest::sqrt_bitwise(x).value;
    };
    for (int64_t v = 0; v < 1000000; ++v) ASSERT_TRUE(check(v)) << v;
    for (int k = 0; k <= 31; ++k) {
        const int64_t p = int64_t{1} << k;
        for (int64_t v = p - 1; v <= p + 1 && v <= INT_MAX; ++v) ASSERT_TRUE(check(v)) << v;
    }
    const int64_t step = (int64_t{INT_MAX} - 1000000) / 1000000;
    for (int64_t i = 0; i <= 1000000; ++i) {
        const int64_t v = int64_t{INT_MAX} - i * step - (i % 7);  // not all on one residue
        ASSERT_TRUE(check(v)) << v;
    }
}

// get_inv is 1.0 / value, truncated, so 1/3 gives 333. Zero prints get_inv's own message and
// returns INT_MAX.
TEST(kxFixed, InverseAndPower) {
    EXPECT_EQ(raw(2000).get_inv().value, 500);
    EXPECT_EQ(raw(3000).get_inv().value, 333);
    EXPECT_EQ(raw(-4000).get_inv().value, -250);
    kxFixed r;
    EXPECT_EQ(captured([&] { r = kxFixed::zero.get_inv(); }), "Error kxFixed::get_inv():, divide by zero.\n");
    EXPECT_EQ(r.value, INT_MAX);

    // Negative powers invert, so 2.0^-2 is 0.25. Any value to the power 0 is 1.0, zero included.
    // The overflow line names *=, so get_pow multiplies through it.
    EXPECT_EQ(raw(2000).get_pow(-2).value, 250);
    EXPECT_EQ(raw(2000).get_pow(3).value, 8000);
    EXPECT_EQ(raw(-1500).get_pow(2).value, 2250);
    EXPECT_EQ(raw(1234).get_pow(0).value, 1000);
    EXPECT_EQ(raw(0).get_pow(0).value, 1000);
    EXPECT_EQ(captured([&] { r = kxFixed::from_int(2000).get_pow(2); }), "Overflow *=\n");
}

// Rows call member functions through pointers. get_sin gives 0.535 at 0.5 where get_sin_precise
// gives 0.479, and both sine forms reach 1.002 at their peak. Inputs a whole turn (6282 raw) apart
// give equal results. tan differs by sign in its last digits (0.995 against -1.000), and atan
// levels off at ±1.570.
TEST(kxFixed, Trigonometry) {
    struct Case {
        const char* what;
        kxFixed (kxFixed::*f)() const;
        int32_t in, out;
    };
    const Case cases[] = {
        {"sin", &kxFixed::get_sin, 0, 0},
        {"sin", &kxFixed::get_sin, 500, 535},
        {"sin", &kxFixed::get_sin, 1570, 1002},
        {"sin", &kxFixed::get_sin, 3141, 3},
        {"sin", &kxFixed::get_sin, -500, -535},
        {"sin", &kxFixed::get_sin, 500 + 6282, 535},
        {"sin", &kxFixed::get_sin, 500 - 3 * 6282, 535},
        {"cos", &kxFixed::get_cos, 0, 1002},
        {"sin_precise", &kxFixed::get_sin_precise, 500, 479},
        {"cos_precise", &kxFixed::get_cos_precise, 0, 1002},
        {"cos_precise", &kxFixed::get_cos_precise, 3141, -1000},
        {"tan", &kxFixed::get_tan, 785, 995},
        {"tan", &kxFixed::get_tan, -785, -1000},
        {"tan", &kxFixed::get_tan, 0, 0},
        {"atan", &kxFixed::get_atan, 500, 461},
        {"atan", &kxFixed::get_atan, 1000, 785},
        {"atan", &kxFixed::get_atan, 2000, 1109},
        {"atan", &kxFixed::get_atan, -2000, -1109},
        {"atan", &kxFixed::get_atan, 1500000, 1570},
        {"atan", &kxFixed::get_atan, -1500000, -1570},
        {"atan", &kxFixed::get_atan, 0, 0},
    };
    const std::string out = captured([&] {
        for (const Case& c : cases) EXPECT_EQ((raw(c.in).*c.f)().value, c.out) << c.what << "(" << c.in << ")";
    });
    EXPECT_EQ(out, "");
}

TEST(kxFixed, SineReducesByWholeTurns) {
    // The reduction must match subtracting or adding one turn at a time.
    auto reference = [](int32_t b) {
        while (b > 3141) b -= 6282;
        while (b < -3141) b += 6282;
        return b;
    };
    // Steps of 9876543 sample the whole 32-bit range. The int64_t counter keeps v from overflowing
    // at the loop's end.
    for (int64_t v = INT_MIN; v <= INT_MAX; v += 9876543) {
        const int32_t x = static_cast<int32_t>(v);
        EXPECT_EQ(raw(x).get_sin().value, raw(reference(x)).get_sin().value) << x;
    }
    // These values sit on and just past ±pi and ±3pi, where one turn more or less would be taken,
    // plus the two extremes.
    for (int32_t x : {3141, 3142, -3141, -3142, 9423, 9424, -9423, -9424, INT_MAX, INT_MIN})
        EXPECT_EQ(raw(x).get_sin().value, raw(reference(x)).get_sin().value) << x;
}

// get_tan reports a zero divisor exactly where get_cos_precise is 0. It prints without a line end
// and returns INT_MAX or INT_MIN by the sign of get_sin_precise, or 0 if that is zero too. The
// final check ensures the scan found at least one such angle.
TEST(kxFixed, TanWithZeroCosine) {
    // Find angles whose precise cosine is exactly 0, on both sides.
    int found = 0;
    for (int32_t x = -4000; x <= 4000; ++x) {
        if (raw(x).get_cos_precise().value != 0) continue;
        const int32_t s = raw(x).get_sin_precise().value;
        kxFixed r;
        const std::string out = captured([&] { r = raw(x).get_tan(); });
        EXPECT_EQ(out, "Error kxFixed::get_tan: divide by zero.");  // no line end
        EXPECT_EQ(r.value, s > 0 ? INT_MAX : (s < 0 ? INT_MIN : 0));
        ++found;
    }
    EXPECT_GT(found, 0);
}

// get_atan2(y, x) returns the angle of the point (x, y), from -pi to pi in raw units, so (0, -1)
// gives 3141. When both arguments are zero it prints an error and returns 0.
TEST(kxFixed, Atan2) {
    struct Case {
        int32_t y, x, out;
    };
    const Case cases[] = {{1000, 1000, 785},     {1000, -1000, 2356}, {-1000, -1000, -2356}, {0, -1000, 3141},
                          {1000, 0, 1570},       {-1000, 0, -1570},   {0, 1000, 0},          {-1000, 1000, -785}};
    for (const Case& c : cases) EXPECT_EQ(kxFixed::get_atan2(raw(c.y), raw(c.x)).value, c.out) << c.y << "," << c.x;
    kxFixed r = raw(5);
    EXPECT_EQ(captured([&] { r = kxFixed::get_atan2(kxFixed::zero, kxFixed::zero); }),
              "ERROR kxFixed::get_atan2: both y and x are ZERO.\n");
    EXPECT_EQ(r.value, 0);
}
