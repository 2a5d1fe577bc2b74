#include <gtest/gtest.h>

#include "tools/block_editor/kxBlockEditHistory.h"

namespace {

kxBlockEditRecord cell_record(int x) {
    kxBlockEditRecord r;
    r.x = x;
    r.y = 2;
    r.z = -1;
    r.before_first = 7;
    r.after_first = 0;
    return r;
}

TEST(BlockEditHistory, FullRingRefusesPushAndKeepsItsRecords) {
    kxBlockEditHistory h;
    for (int i = 0; i < kxBlockEditHistory::capacity; ++i) ASSERT_TRUE(h.push(cell_record(i)));
    EXPECT_TRUE(h.is_full());
    EXPECT_FALSE(h.push(cell_record(9999)));
    EXPECT_EQ(h.get_count(), 512);
    EXPECT_EQ(h.newest().x, 511);
    EXPECT_EQ(h.newest().before_first, 7);
    EXPECT_EQ(h.newest().after_first, 0);
}

// A placing tool drops the oldest before pushing the 513th record: 512 records remain, the
// newest first, and the ring index wraps past the end.
TEST(BlockEditHistory, DropOldestThenPushWrapsAndPopsInReverse) {
    kxBlockEditHistory h;
    for (int i = 0; i < 513; ++i) {
        if (h.is_full()) h.drop_oldest();
        ASSERT_TRUE(h.push(cell_record(i)));
    }
    EXPECT_EQ(h.get_count(), 512);
    EXPECT_EQ(h.get_start(), 1);
    for (int expected = 512; expected >= 1; --expected) {
        ASSERT_FALSE(h.is_empty());
        EXPECT_EQ(h.newest().x, expected);
        h.pop_newest();
    }
    EXPECT_TRUE(h.is_empty());
    EXPECT_EQ(h.get_start(), 0);  // an emptied ring starts over at the front
}

TEST(BlockEditHistory, ClearAndPopOnEmptyAreHarmless) {
    kxBlockEditHistory h;
    h.pop_newest();
    h.drop_oldest();
    EXPECT_EQ(h.get_count(), 0);
    h.push(cell_record(1));
    h.push(cell_record(2));
    h.pop_newest();
    EXPECT_EQ(h.newest().x, 1);
    h.clear();
    EXPECT_TRUE(h.is_empty());
    EXPECT_EQ(h.get_start(), 0);
    h.push(cell_record(3));
    EXPECT_EQ(h.newest().x, 3);
}

}  // namespace
