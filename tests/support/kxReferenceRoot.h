// The fixed-point square root worked out bit by bit in integers: the root kxFixed::get_sqrt
// replaced, kept for the tests and the benchmark that compare against it.
#pragma once

#include <cstdint>

#include "foundation/kxFixed.h"

namespace kxtest {

// floor(sqrt(n)) bit by bit, without branches in the loop.
inline uint64_t integer_root(uint64_t n) {
    uint64_t root = 0;
    uint64_t bit = 1ull << ((63 - __builtin_clzll(n)) & ~1);
    while (bit != 0) {
        const uint64_t trial = root + bit;
        const uint64_t take = 0ull - static_cast<uint64_t>(n >= trial);
        n -= trial & take;
        root = (root >> 1) + (bit & take);
        bit >>= 2;
    }
    return root;
}

// x.get_sqrt() by the bitwise root: at most 1.0 the two share their table.
inline kxFixed sqrt_bitwise(kxFixed x) {
    const int32_t v = x.value;
    if (v <= 1000) return x.get_sqrt();
    return kxFixed::from_raw(static_cast<int32_t>(integer_root(static_cast<uint64_t>(v) * 1000u + 999u)));
}

}  // namespace kxtest
