/*
 * Tests kxDataListDynamic<T, N>, which keeps up to N elements in an inline array, then moves to a
 * heap block of 2N and doubles it whenever it is full, copying the elements over in order. clear
 * keeps the block; create makes a block of an exact size or returns to the inline array;
 * assignment creates the target to the source's count and copies each element.
 */
#include "foundation/kxDataListDynamic.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/kxString.h"

namespace {

// Copies the first get_count elements through operator[], so the list can be compared as a whole.
template <class List>
std::vector<int> values(const List& list) {
    std::vector<int> r;
    for (int i = 0; i < list.get_count(); ++i) r.push_back(list[i]);
    return r;
}

}  // namespace

TEST(kxDataListDynamic, MovesToDoubleBlocksInOrder) {
    kxDataListDynamic<int, 16> list;
    for (int i = 0; i < 16; ++i) *list.alloc() = i;
    EXPECT_TRUE(list.is_inline());
    EXPECT_EQ(list.get_room(), 16);
    int* inline_data = list.get_data();

    // The 17th element moves the list to a block of 32, and the 33rd to 64.
    list.push_back(16);
    EXPECT_EQ(list.get_capacity(), 32);
    EXPECT_NE(list.get_data(), inline_data);
    for (int i = 17; i < 33; ++i) list.push_back(i);
    EXPECT_EQ(list.get_capacity(), 64);
    ASSERT_EQ(list.get_count(), 33);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(list[i], i);

    // emptied, the list stays on its block
    int* block = list.get_data();
    list.clear();
    list.push_back(99);
    EXPECT_EQ(list.get_data(), block);
    EXPECT_EQ(list.get_capacity(), 64);
    EXPECT_EQ(list[0], 99);
}

// alloc hands back the next slot as it is, so the value left by an earlier push_back is still
// there.
TEST(kxDataListDynamic, AllocDoesNotResetTheSlot) {
    kxDataListDynamic<int, 4> list;
    list.push_back(7);
    list.clear();
    EXPECT_EQ(*list.alloc(), 7);
}

// Each pushed reference points into the list while it grows from 2 to 4 to 8, so the element must
// be copied before the old storage goes.
TEST(kxDataListDynamic, PushBackOfOwnElementAcrossGrowth) {
    kxDataListDynamic<kxString, 2> list;
    list.push_back(kxString("a"));
    list.push_back(kxString("b"));
    list.push_back(list[0]);
    list.push_back(list[2]);
    list.push_back(list[3]);
    ASSERT_EQ(list.get_count(), 5);
    EXPECT_STREQ(list[4].get_chars(), "a");
    EXPECT_EQ(list.get_capacity(), 8);
}

// remove drops only the first match and keeps the order of the rest; a value not in the list is
// ignored.
TEST(kxDataListDynamic, RemoveFirstEqual) {
    int a = 0, b = 0, c = 0, d = 0;
    kxDataListDynamic<int*, 8> list;
    list.push_back(&a);
    list.push_back(&b);
    list.push_back(&c);
    list.push_back(&b);
    list.remove(&b);
    ASSERT_EQ(list.get_count(), 3);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &c);
    EXPECT_EQ(list[2], &b);
    list.remove(&d);
    EXPECT_EQ(list.get_count(), 3);
    list.remove(&b);
    list.remove(&a);
    list.remove(&c);
    EXPECT_EQ(list.get_count(), 0);
}

TEST(kxDataListDynamic, CreateMakesExactBlockAndKeepsCount) {
    kxDataListDynamic<int, 4> list;
    list.push_back(1);
    list.push_back(2);
    // create(10) makes a block of exactly 10 and keeps the count of 2, but the elements are new;
    // set_count above the capacity is ignored.
    list.create(10);
    EXPECT_EQ(list.get_capacity(), 10);
    EXPECT_EQ(list.get_count(), 2);
    EXPECT_EQ(list[0], 0);  // fresh elements: the owner refills
    list.set_count(10);
    EXPECT_EQ(list.get_count(), 10);
    list.set_count(11);
    EXPECT_EQ(list.get_count(), 10);

    // nothing to hold: back to the inline array, count cut to its room
    list.create(0);
    EXPECT_TRUE(list.is_inline());
    EXPECT_EQ(list.get_count(), 4);
    list.push_back(0);  // the fifth element moves it to a block of 2N
    EXPECT_EQ(list.get_capacity(), 8);
    EXPECT_EQ(list[4], 0);
}

TEST(kxDataListDynamic, AssignmentCopiesElementsByAssignment) {
    kxDataListDynamic<kxString, 4> a;
    for (int i = 0; i < 6; ++i) a.push_back(kxString(i));
    kxDataListDynamic<kxString, 4> b;
    b.push_back(kxString("old"));
    b = a;
    // The target block has a capacity of 6, not a doubled size, and every kxString is a separate
    // copy, so no characters are shared.
    EXPECT_EQ(b.get_capacity(), 6);  // created to the other's count
    ASSERT_EQ(b.get_count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b[i].get_int(), i);
        EXPECT_TRUE(b[i].is_inline());
        EXPECT_NE(b[i].get_chars(), a[i].get_chars());
    }

    kxDataListDynamic<kxString, 4> small;
    small.push_back(kxString("x"));
    kxDataListDynamic<kxString, 4> c(small);  // fits inline
    EXPECT_TRUE(c.is_inline());
    EXPECT_STREQ(c[0].get_chars(), "x");
}

TEST(kxDataListDynamic, ReleaseHeapReturnsInline) {
    kxDataListDynamic<int, 2> list;
    for (int i = 0; i < 5; ++i) list.push_back(i);
    // release_heap goes back to the inline array with the count cut to N, keeping whatever the
    // inline slots held: here 0 and 1, written before the move.
    list.release_heap();
    EXPECT_TRUE(list.is_inline());
    EXPECT_EQ(list.get_count(), 2);
    EXPECT_EQ(values(list), (std::vector<int>{0, 1}));  // the inline elements were left as they were
}
