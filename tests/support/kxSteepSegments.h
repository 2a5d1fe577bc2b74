// Steep segments against slanted edges, and where two segments cross in doubles: the reference
// that the fixed-point crossings of lines, hit rays and block outlines are held to.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/kxFixedVector2.h"

namespace kxtest {

// x offsets (thousandths) of a steep segment's far end: upright, one step, then steeper to flatter,
// both ways.
constexpr int steep_dx_raw[] = {0, 1, 10, 40, 500, -1, -40};
// Places along x, near the origin and far from it (a side-scroller room of 2,048 cells of 16).
constexpr int steep_x[] = {24, 488, 4808, 32488};

// The crossing of a0-a1 with b0-b1 from the raw values in doubles: every product there stays
// far below 2^53, so the tests of the ends are exact.
struct kxExactCrossing {
    bool strict = false;     // strictly inside both segments
    bool inclusive = false;  // inside both, their ends included
    double x = 0, y = 0;     // raw (thousandths)
};

inline kxExactCrossing exact_crossing(const kxFixedVector2& a0, const kxFixedVector2& a1, const kxFixedVector2& b0,
                                      const kxFixedVector2& b1) {
    const double ax = a0.x.value, ay = a0.y.value;
    const double d1x = static_cast<double>(a1.x.value) - ax, d1y = static_cast<double>(a1.y.value) - ay;
    const double d2x = static_cast<double>(b1.x.value) - b0.x.value, d2y = static_cast<double>(b1.y.value) - b0.y.value;
    const double ex = b0.x.value - ax, ey = b0.y.value - ay;
    kxExactCrossing r;
    double den = d1x * d2y - d1y * d2x;
    if (den == 0) return r;
    double s = ex * d2y - ey * d2x;  // along a, over den
    double u = ex * d1y - ey * d1x;  // along b, over den
    if (den < 0) den = -den, s = -s, u = -u;
    r.strict = 0 < s && s < den && 0 < u && u < den;
    r.inclusive = 0 <= s && s <= den && 0 <= u && u <= den;
    r.x = ax + d1x * s / den;
    r.y = ay + d1y * s / den;
    return r;
}

// A crossing found (or not) as the exact one says, within 0.01 unit of it.
inline void expect_crossing(bool found, const kxFixedVector2& at, bool exact_found, const kxExactCrossing& exact) {
    EXPECT_EQ(found, exact_found);
    if (!found || !exact_found) return;
    EXPECT_NEAR(at.x.value, exact.x, 10);
    EXPECT_NEAR(at.y.value, exact.y, 10);
}

}  // namespace kxtest
