/*
 * Checks kxStoreSizes, which walks an owner's stores in two modes. Noting records the size each
 * store has reached into a list of ints. Reserving hands those sizes to a second owner's stores,
 * so they are built up front while their counts stay at zero. The owner's store_sizes method is
 * the one walk both modes share, so both visit the stores, nested lists included, in the same
 * order. Reserving with no noted sizes left takes nothing and builds nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxLazyArray.h"
#include "foundation/kxStoreSizes.h"

namespace {

struct Lines {
    kxDataListDynamic<int, 2> lines;
};

// A few stores of each kind, one with lists inside its elements.
struct Stores {
    kxDataListFixed<int, 64> fixed;
    kxDataListChunked<int, 300, 128> chunked;
    kxLazyArray<int, 32> lazy;
    kxDataListDynamic<Lines, 2> nested;
    std::vector<int> vector;
    std::unordered_map<int, int> map;

    void store_sizes(kxStoreSizes& s) {
        s.pool(fixed);
        s.pool(chunked);
        s.lazy(lazy);
        const int n = s.list(nested);
        // In both modes n covers the elements whose inner lists were noted. That is why, when
        // reserving, the loop still reaches element 3 although the empty list's count stays zero.
        for (int i = 0; i < n; ++i) s.list(nested.get_data()[i].lines);
        s.vector(vector);
        s.map(map);
    }
};

TEST(kxStoreSizes, AnEmptyOwnerReservedByTheNotedSizesBuildsWhatTheFilledOneBuiltAndKeepsItsCounts) {
    Stores full;
    for (int i = 0; i < 20; ++i) full.fixed.alloc();
    for (int i = 0; i < 130; ++i) full.chunked.alloc();  // into the second chunk
    full.lazy[6] = 1;
    for (int i = 0; i < 5; ++i) full.nested.alloc();
    for (int i = 0; i < 7; ++i) full.nested[3].lines.push_back(i);
    for (int i = 0; i < 40; ++i) full.vector.push_back(i);
    for (int i = 0; i < 50; ++i) full.map[i] = i;
    // The clears drop the counts but not what was built. The sizes noted next are therefore the
    // ones the stores reached, which is what the empty owner is expected to rebuild.
    full.fixed.clear();
    full.chunked.clear();
    full.nested.clear();
    full.vector.clear();
    full.map.clear();

    kxStoreSizes sizes;
    sizes.start_noting();
    full.store_sizes(sizes);
    const std::vector<int> noted = sizes.get_sizes();

    Stores empty;
    sizes.start_reserving();
    empty.store_sizes(sizes);
    EXPECT_EQ(20, empty.fixed.get_built());
    EXPECT_EQ(130, empty.chunked.get_built());
    // 130 elements fill the first chunk and spill into a second, hence two chunks made.
    EXPECT_EQ(2, empty.chunked.get_chunks_made());
    // Setting index 6 of the lazy array built indices 0 to 6, so seven.
    EXPECT_EQ(7, empty.lazy.get_built());
    EXPECT_EQ(full.nested.get_capacity(), empty.nested.get_capacity());
    EXPECT_EQ(full.nested[3].lines.get_capacity(), empty.nested.get_data()[3].lines.get_capacity());
    EXPECT_EQ(full.vector.capacity(), empty.vector.capacity());
    EXPECT_EQ(full.map.bucket_count(), empty.map.bucket_count());
    // counts stay at zero
    EXPECT_EQ(0, empty.fixed.get_count());
    EXPECT_EQ(0, empty.nested.get_count());
    EXPECT_TRUE(empty.vector.empty());

    // noted again, the reserved owner gives the same sizes; noting changes nothing
    sizes.start_noting();
    empty.store_sizes(sizes);
    EXPECT_EQ(noted, sizes.get_sizes());
    sizes.start_noting();
    full.store_sizes(sizes);
    EXPECT_EQ(noted, sizes.get_sizes());
}

TEST(kxStoreSizes, ReservingPastTheNotedSizesTakesNothingAndAListKeepsItsElements) {
    kxStoreSizes sizes;
    sizes.start_reserving();
    // With nothing noted, take answers 0 and pool leaves the pool unbuilt.
    EXPECT_EQ(0, sizes.take(5));
    kxDataListFixed<int, 8> pool;
    EXPECT_EQ(0, sizes.pool(pool));
    EXPECT_EQ(0, pool.get_built());

    kxDataListDynamic<std::string, 2> list;
    list.push_back("a");
    list.push_back("b");
    list.reserve(9);
    EXPECT_EQ(9, list.get_capacity());
    ASSERT_EQ(2, list.get_count());
    EXPECT_EQ("a", list[0]);
    EXPECT_EQ("b", list[1]);
    list.reserve(4);  // holds that many already
    EXPECT_EQ(9, list.get_capacity());
}

}  // namespace
