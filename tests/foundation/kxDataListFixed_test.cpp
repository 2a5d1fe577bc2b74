#include "foundation/kxDataListFixed.h"
#include "foundation/kxLazyArray.h"

#include <gtest/gtest.h>

#include "support/kxTestUtil.h"

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/kxString.h"

namespace {

using kxtest::capture_stdout;

const char* const kWrongArray = "ERROR in kxDataListFixed: Removing from wrong array!\n";

template <class Pool>
std::vector<int> values(const Pool& pool) {
    std::vector<int> r;
    for (const int& v : pool) r.push_back(v);
    return r;
}

// Every behaviour holds alike for nodes inside the pool and for nodes in heap chunks (here of
// three nodes, so the tests cross chunk ends).
template <template <class, int> class P>
struct PoolKind {
    template <class T, int N>
    using Pool = P<T, N>;
};
template <class T, int N>
using Chunked3 = kxDataListChunked<T, N, 3>;

template <class K>
class kxDataListPools : public ::testing::Test {};
using PoolKinds = ::testing::Types<PoolKind<kxDataListFixed>, PoolKind<Chunked3>>;
TYPED_TEST_SUITE(kxDataListPools, PoolKinds);

#define POOL(T, N) typename TypeParam::template Pool<T, N>

}  // namespace

TYPED_TEST(kxDataListPools, HandsOutNodesInArrayOrderAndReusesLastRemoved) {
    POOL(int, 4) pool;
    int* n0 = pool.add(10);
    int* n1 = pool.add(11);
    int* n2 = pool.add(12);
    EXPECT_EQ(pool.get_index(n0), 0);
    EXPECT_EQ(pool.get_index(n1), 1);
    EXPECT_EQ(pool.get_index(n2), 2);
    EXPECT_EQ(pool.get_count(), 3);

    pool.remove(n1);
    EXPECT_EQ(pool.add(21), n1);  // the free head: removed last, reused first

    pool.remove(n0);
    pool.remove(n2);
    EXPECT_EQ(pool.add(1), n2);
    EXPECT_EQ(pool.add(2), n0);
    EXPECT_EQ(pool.get_index(pool.add(3)), 3);
    EXPECT_EQ(*n2, 1);
}

TYPED_TEST(kxDataListPools, IteratesNewestFirstAndRemoveReturnsNext) {
    POOL(int, 8) pool;
    pool.add(1);  // a
    int* b = pool.add(2);
    pool.add(3);  // c
    EXPECT_EQ(values(pool), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(*pool.get_first(), 3);
    EXPECT_EQ(*pool.get_next(pool.get_first()), 2);

    int* next = pool.remove(b);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(*next, 1);
    EXPECT_EQ(pool.remove(next), nullptr);  // the last one has no follower
    EXPECT_EQ(values(pool), (std::vector<int>{3}));
}

TYPED_TEST(kxDataListPools, RemovingWhileWalking) {
    POOL(int, 16) pool;
    for (int i = 0; i < 10; ++i) pool.add(i);
    for (int* p = pool.get_first(); p;) p = (*p % 2) ? pool.remove(p) : pool.get_next(p);
    EXPECT_EQ(values(pool), (std::vector<int>{8, 6, 4, 2, 0}));
    EXPECT_EQ(pool.get_count(), 5);
    for (int* p = pool.get_first(); p;) p = pool.remove(p);
    EXPECT_EQ(pool.get_count(), 0);
    EXPECT_TRUE(pool.is_empty());
}

TYPED_TEST(kxDataListPools, FullPoolRefusesQuietly) {
    POOL(int, 2) pool;
    pool.add(1);
    pool.add(2);
    int* p = reinterpret_cast<int*>(1);
    EXPECT_EQ(capture_stdout([&] { p = pool.add(3); }), "");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(pool.get_count(), 2);
    EXPECT_TRUE(pool.is_full());
}

TYPED_TEST(kxDataListPools, ForeignPointersAreRefused) {
    POOL(int, 4) pool;
    POOL(int, 4) other;
    int* mine = pool.add(5);
    int* theirs = other.add(6);
    int local = 0;
    // one node past the last one
    const int* past_end = reinterpret_cast<const int*>(reinterpret_cast<const char*>(pool.get_at_index(3)) +
                                                       sizeof(POOL(int, 4)::Node));
    const int* cases[] = {theirs, &local, nullptr, past_end};
    for (const int* p : cases) {
        int* r = reinterpret_cast<int*>(1);
        EXPECT_EQ(capture_stdout([&] { r = pool.remove(p); }), kWrongArray);
        EXPECT_EQ(r, nullptr);
    }
    EXPECT_EQ(pool.get_count(), 1);
    EXPECT_EQ(*pool.get_first(), 5);
    EXPECT_EQ(pool.get_index(theirs), -1);
    EXPECT_EQ(pool.remove(mine), nullptr);
    EXPECT_EQ(pool.get_count(), 0);
}

TYPED_TEST(kxDataListPools, PointerIntoNodeMiddleCountsAsThatNode) {
    struct Big {
        int a, b, c;
    };
    POOL(Big, 3) pool;
    pool.add(Big{1, 2, 3});
    Big* second = pool.add(Big{4, 5, 6});
    pool.remove(reinterpret_cast<Big*>(&second->c));
    EXPECT_EQ(pool.get_count(), 1);
    EXPECT_EQ(pool.get_first()->a, 1);
}

TYPED_TEST(kxDataListPools, DoubleRemoveIsReported) {
    POOL(int, 4) pool;
    int* a = pool.add(1);
    pool.add(2);
    pool.remove(a);
    int* r = reinterpret_cast<int*>(1);
    EXPECT_EQ(capture_stdout([&] { r = pool.remove(a); }),
              "ERROR in kxDataListFixed: Removing a node that is already free!\n");
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(pool.get_count(), 1);
    EXPECT_EQ(values(pool), (std::vector<int>{2}));
    EXPECT_EQ(pool.add(3), a);  // the free list is intact
    EXPECT_EQ(pool.get_index(pool.add(4)), 2);
    // freed by clear, then handed out again: a node free twice over is still caught
    pool.clear();
    int* b = pool.add(5);
    pool.remove(b);
    EXPECT_EQ(capture_stdout([&] { pool.remove(b); }),
              "ERROR in kxDataListFixed: Removing a node that is already free!\n");
    EXPECT_EQ(pool.get_count(), 0);
}

// A node is its value and two links in every build: a program built with other flags than the
// libraries it links reads the same nodes.
TEST(kxDataListNode, LayoutIsTheValueAndTwoLinks) {
    EXPECT_EQ(sizeof(kxDataListNode<void*>), 3 * sizeof(void*));
    EXPECT_EQ(sizeof(kxDataListNode<char>), 3 * sizeof(void*));
}

TYPED_TEST(kxDataListPools, ClearRestoresArrayOrder) {
    POOL(kxString, 3) pool;
    kxString* a = pool.add(kxString("a"));
    pool.add(kxString("b"));
    pool.clear();
    EXPECT_EQ(pool.get_count(), 0);
    EXPECT_EQ(pool.get_first(), nullptr);
    EXPECT_EQ(pool.add(kxString("c")), a);
    EXPECT_STREQ(a->get_chars(), "c");
    EXPECT_TRUE(a->is_inline());
}

namespace {
struct Counted {
    static int built, destroyed;
    int value = 7;
    Counted() { ++built; }
    ~Counted() { ++destroyed; }
};
int Counted::built = 0;
int Counted::destroyed = 0;
}  // namespace

// Nodes are built on first use only, yet the pool hands them out as if all were built at once:
// a fresh node holds its default value, removed nodes come back first, clear restarts at 0.
TYPED_TEST(kxDataListPools, NodesAreBuiltOnFirstUseInArrayOrder) {
    Counted::built = Counted::destroyed = 0;
    {
        POOL(Counted, 1000) pool;
        EXPECT_EQ(Counted::built, 0);
        Counted* a = pool.alloc();
        Counted* b = pool.alloc();
        EXPECT_EQ(Counted::built, 2);
        EXPECT_EQ(b->value, 7);
        a->value = 1;
        pool.remove(a);
        EXPECT_EQ(pool.alloc(), a);
        EXPECT_EQ(a->value, 1);  // reused, not rebuilt
        EXPECT_EQ(pool.get_index(pool.alloc()), 2);
        EXPECT_EQ(Counted::built, 3);

        pool.clear();
        EXPECT_FALSE(pool.is_full());
        EXPECT_EQ(pool.alloc(), a);
        EXPECT_EQ(pool.get_index(pool.alloc()), 1);
        EXPECT_EQ(Counted::built, 3);
        // looking at a node by index builds the ones before it too
        EXPECT_EQ(pool.get_at_index(9)->value, 7);
        EXPECT_EQ(Counted::built, 10);
        EXPECT_EQ(pool.get_index(pool.alloc()), 2);
        // a node never handed out is not in use
        Counted* r = pool.get_at_index(5);
        capture_stdout([&] { r = pool.remove(r); });  // debug builds print the free node's line
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(pool.get_count(), 3);
    }
    EXPECT_EQ(Counted::destroyed, 10);
}

// An element is built when first reached, with every one before it, and stays where it is:
// reading it again builds nothing and gives back what was written.
TEST(kxLazyArray, ElementsAreBuiltInOrderWhenFirstReachedAndStay) {
    Counted::built = Counted::destroyed = 0;
    {
        kxLazyArray<Counted, 1000> a;
        EXPECT_EQ(Counted::built, 0);
        EXPECT_EQ(a.get_built(), 0);
        a[3].value = 1;
        EXPECT_EQ(Counted::built, 4);
        EXPECT_EQ(a[2].value, 7);
        Counted* third = &a[3];
        EXPECT_EQ(&a[3], third);
        EXPECT_EQ(a[3].value, 1);
        EXPECT_EQ(Counted::built, 4);
        // the first n, built, side by side
        Counted* first = a.get_first(6);
        EXPECT_EQ(a.get_built(), 6);
        EXPECT_EQ(first + 3, third);
        EXPECT_EQ(a.get_first(2), first);
        EXPECT_EQ(a.get_built(), 6);
        const kxLazyArray<Counted, 1000>& c = a;
        EXPECT_EQ(c[999].value, 7);
        EXPECT_EQ(Counted::built, 1000);
    }
    EXPECT_EQ(Counted::destroyed, 1000);
}

TYPED_TEST(kxDataListPools, FillsToCapacityAcrossBuiltAndUnbuiltNodes) {
    POOL(int, 3) pool;
    int* a = pool.add(1);
    pool.add(2);
    pool.remove(a);
    EXPECT_EQ(pool.add(3), a);
    EXPECT_EQ(pool.get_index(pool.add(4)), 2);
    EXPECT_TRUE(pool.is_full());
    EXPECT_EQ(pool.add(5), nullptr);
    EXPECT_EQ(values(pool), (std::vector<int>{4, 3, 2}));
}

// A chunked pool makes a chunk when it first reaches it and keeps it: after a clear the same
// nodes come back in the same order, and nothing more is made until the pool passes its most.
TEST(kxDataListChunked, ChunksAreMadeWhenReachedAndKeptForTheNextFill) {
    kxDataListChunked<int, 10, 4> pool;
    EXPECT_EQ(pool.get_chunks_made(), 0);
    std::vector<int*> first;
    for (int i = 0; i < 5; ++i) first.push_back(pool.add(i));
    EXPECT_EQ(pool.get_chunks_made(), 2);
    EXPECT_EQ(pool.get_index(first[3]), 3);
    EXPECT_EQ(pool.get_index(first[4]), 4);  // the first node of the second chunk

    pool.clear();
    EXPECT_EQ(pool.get_chunks_made(), 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pool.add(10 + i), first[i]);
    EXPECT_EQ(pool.get_chunks_made(), 2);

    for (int i = 5; i < 10; ++i) ASSERT_NE(pool.add(i), nullptr);
    EXPECT_EQ(pool.get_chunks_made(), 3);  // the last chunk holds the two nodes left
    EXPECT_TRUE(pool.is_full());
    EXPECT_EQ(pool.add(99), nullptr);
    EXPECT_EQ(pool.get_index(pool.get_first()), 9);
}
