/*
 * Checks how cells are gathered into transparent groups. A cell that shares an edge with a cell of
 * the same key (the third argument) joins that group. A cell of another key, or one touching only
 * at a corner, starts a new group, and a cell touching two groups merges them into the first
 * listed. New groups go to the front of the list, and once MAX_GROUPS exist a cell that fits no
 * group prints a line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/kxTestUtil.h"
#include "world/kxTileTransparentGroups.h"

namespace {

// Lists a group's cells in stored order, so a test can check which cells a merge appended and in
// what sequence.
std::vector<std::pair<int, int>> cells_of(const kxTileTransparentGroup* g) {
    std::vector<std::pair<int, int>> out;
    for (const kxTileTransparentCell& c : g->cells) out.emplace_back(c.x, c.y);
    return out;
}

TEST(TransparentGroups, NeighboursOfOneTypeGroupAndOthersStayApart) {
    std::unique_ptr<kxTileTransparentGroups> t(new kxTileTransparentGroups);
    t->add_cell(kxPair(3, 4), 0, 1, 0);
    t->add_cell(kxPair(4, 4), 0, 1, 0);
    ASSERT_EQ(t->get_count(), 1);
    // (4, 5) shares an edge with (4, 4) and has key 1, so it joins that group even though its
    // other arguments differ.
    t->add_cell(kxPair(4, 5), 1, 1, 2);
    ASSERT_EQ(t->get_count(), 1);
    EXPECT_EQ(t->get_group(0)->cells.get_count(), 3);
    t->add_cell(kxPair(5, 4), 0, 2, 0);  // another type
    ASSERT_EQ(t->get_count(), 2);
    EXPECT_EQ(t->get_group(0)->key, 2);  // the newest group comes first
    t->add_cell(kxPair(5, 6), 0, 1, 0);  // diagonal to (4, 5) only
    EXPECT_EQ(t->get_count(), 3);
    // The three groups take indexes 0 to 2, so index 3 gives null.
    EXPECT_EQ(t->get_group(3), nullptr);
}

TEST(TransparentGroups, ACellThatConnectsTwoGroupsMergesThem) {
    std::unique_ptr<kxTileTransparentGroups> t(new kxTileTransparentGroups);
    t->add_cell(kxPair(0, 0), 0, 1, 0);
    t->add_cell(kxPair(2, 0), 0, 1, 0);
    ASSERT_EQ(t->get_count(), 2);
    // (1, 0) joins the first in the list ((2, 0), the newest), which then absorbs (0, 0).
    t->add_cell(kxPair(1, 0), 0, 1, 0);
    ASSERT_EQ(t->get_count(), 1);
    EXPECT_EQ(cells_of(t->get_group(0)), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(t->get_group(0)->bounds.top_left.x, 0);
    EXPECT_EQ(t->get_group(0)->bounds.bottom_right.x, 2);
}

TEST(TransparentGroups, RunningOutOfGroups) {
    std::unique_ptr<kxTileTransparentGroups> t(new kxTileTransparentGroups);
    // Cells two apart on x never share an edge, so each one takes a new group until the list is
    // full.
    for (int i = 0; i < kxTileTransparentGroups::MAX_GROUPS; ++i) t->add_cell(kxPair(i * 2, 0), 0, 1, 0);
    EXPECT_EQ(kxtest::capture_stdout([&] { t->add_cell(kxPair(0, 10), 0, 1, 0); }),
              "out of groups in tile transparent.\n");
    EXPECT_EQ(kxtest::capture_stdout([&] { t->add_cell(kxPair(0, 1), 0, 1, 0); }), "");  // joins (0, 0)
}

TEST(TransparentGroups, Adjacency) {
    EXPECT_TRUE(cells_adjacent(kxPair(0, 0), kxPair(0, -1)));
    EXPECT_FALSE(cells_adjacent(kxPair(0, 0), kxPair(1, 1)));
    EXPECT_FALSE(cells_adjacent(kxPair(0, 0), kxPair(0, 0)));
}

}  // namespace
