/*
 * Checks that kxDataListLazy builds an element only the first time alloc reaches its slot, keeps
 * built elements with their values through clear, and destroys every built one when the list goes
 * away. It also checks growth past the inline room into doubled blocks, with values and lazy
 * building kept.
 */
#include "foundation/kxDataListLazy.h"

#include <gtest/gtest.h>

#include "foundation/kxString.h"

namespace {

// Counts the elements alive, to see which ones a list has built.
struct Counted {
    // Goes up on each construction or copy and down on each destruction, so it equals the number
    // of elements built and not yet destroyed.
    static int alive;
    int value = -1;
    Counted() { ++alive; }
    Counted(const Counted& o) : value(o.value) { ++alive; }
    Counted& operator=(const Counted& o) = default;
    ~Counted() { --alive; }
};
int Counted::alive = 0;

}  // namespace

TEST(kxDataListLazy, BuildsOnlyTheElementsItReaches) {
    {
        kxDataListLazy<Counted, 32> list;
        EXPECT_EQ(Counted::alive, 0);
        list.alloc()->value = 1;
        list.alloc()->value = 2;
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(list.get_built(), 2);
        // emptied and refilled: the built elements are handed back as they were
        list.clear();
        EXPECT_EQ(list.alloc()->value, 1);
        EXPECT_EQ(Counted::alive, 2);
        // a new element starts at its default
        list.alloc();
        // The third alloc reaches a slot never built before, so it returns a fresh element at
        // value -1 and alive rises to 3.
        EXPECT_EQ(list.alloc()->value, -1);
        EXPECT_EQ(Counted::alive, 3);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(kxDataListLazy, GrowsToDoubleBlocksKeepingValuesAndBuildingLazily) {
    {
        kxDataListLazy<kxString, 2> list;
        const char* words[] = {"a", "b", "a text longer than the inline room of a string, kept on its heap block", "d", "e"};
        for (const char* w : words) *list.alloc() = w;
        EXPECT_FALSE(list.is_inline());
        // The room goes from 2 to 4 to 8, because the fifth element does not fit in 4.
        EXPECT_EQ(list.get_room(), 8);
        EXPECT_EQ(list.get_built(), 5);
        ASSERT_EQ(list.get_count(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_STREQ(list[i].get_chars(), words[i]) << i;
        list.clear();
        EXPECT_STREQ(list.alloc()->get_chars(), "a");
        EXPECT_EQ(list.get_room(), 8);
    }
    {
        kxDataListLazy<Counted, 2> list;
        for (int i = 0; i < 3; ++i) list.alloc()->value = i;
        EXPECT_EQ(Counted::alive, 3);
        int n = 0;
        for (const Counted& c : list) EXPECT_EQ(c.value, n++);
        EXPECT_EQ(n, 3);
    }
    // Returning to 0 shows that ending the list destroys the heap-block elements it built.
    EXPECT_EQ(Counted::alive, 0);
}
