// The sample rooms' walls as their maps lay them out: a shelf of loaves belongs on the shop's
// wall behind the floor, not on the side walls' fronts at the floor's front row.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/kxTestUtil.h"

TEST(SampleWalls, TheShopsSideWallsCarryNoShelf) {
    const std::string map = kxtest::read_file(kxtest::source_dir() + "/Data/Maps/shop/shop.tmx");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(map, m, std::regex("<layer name=\"layer_0\" width=\"(\\d+)\" height=\"(\\d+)\">")));
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    const std::string layer = m.suffix().str().substr(0, m.suffix().str().find("</layer>"));
    std::vector<int> gids;
    const std::regex tile("<tile gid=\"(\\d+)\"/>");
    for (std::sregex_iterator i(layer.begin(), layer.end(), tile), end; i != end; ++i) gids.push_back(std::stoi((*i)[1]));
    ASSERT_EQ(int(gids.size()), w * h);
    // the wall behind the floor: its cap, then its upper front (the shelf), then its lower front
    const int shelf = gids[1 * w + 1];
    ASSERT_NE(shelf, 0);
    for (int y = 0; y < h; ++y)
        for (int x : {0, w - 1}) EXPECT_NE(gids[y * w + x], shelf) << "cell (" << x << ", " << y << ")";
}
