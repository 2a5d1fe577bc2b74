/*
 * Checks that kx_sort, given a scratch buffer the caller supplies, orders exactly as
 * std::stable_sort does. Each item keeps its original index, so comparing whole vectors also
 * checks that equal keys keep their order. The keys (i * 7919) % 13 repeat often. The lengths
 * include 0 and 1 and values on both sides of 32 and 256.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/kxSortPredicates.h"

namespace {

using Item = std::pair<int, int>;  // key, original place
// Compares keys only, so items with equal keys stay unordered and stability is what decides their
// order.
bool by_key(const Item& a, const Item& b) { return a.first < b.first; }

TEST(SortScratch, MatchesAStableSortAtEveryLength) {
    for (int n : {0, 1, 17, 32, 33, 100, 256, 257}) {
        // The scratch buffer is sized to n, one slot per element being sorted.
        std::vector<Item> data, scratch(n);
        for (int i = 0; i < n; ++i) data.emplace_back((i * 7919) % 13, i);
        std::vector<Item> expected = data;
        std::stable_sort(expected.begin(), expected.end(), by_key);
        kx_sort(data.data(), n, scratch.data(), by_key);
        EXPECT_EQ(data, expected) << n;
    }
}

}  // namespace
