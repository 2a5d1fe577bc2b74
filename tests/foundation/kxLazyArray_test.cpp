#include "foundation/kxLazyArray.h"

#include <gtest/gtest.h>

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
