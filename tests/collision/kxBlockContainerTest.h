// The block container tests' fixture: an empty container of the standard block shapes, 64-pixel
// tiles unless made again, with blocks added by shape name and its walls listed as text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "support/kxTileWorld.h"

namespace kxcollision_test {

class BlockContainerTest : public testing::Test {
protected:
    void SetUp() override { make(64); }
    void make(int ts) { kxtest::make_tile_container(bases, c, ts); }
    kxCollisionBlock* add(int x, int y, int z, const char* name) {
        return c->add_block_by_name(kxIntVector3(x, y, z), name);
    }
    // Walls as "x0,y0-x1,y1:type", sorted.
    std::vector<std::string> walls() const {
        std::vector<std::string> out;
        for (const kxCollisionWall& w : c->get_wall_pool()) {
            const kxFixedBox& b = w.get_box();
            out.push_back(std::to_string(b.top_left.x.get_int()) + "," + std::to_string(b.top_left.y.get_int()) + "-" +
                          std::to_string(b.bottom_right.x.get_int()) + "," +
                          std::to_string(b.bottom_right.y.get_int()) + ":" + std::to_string(w.get_type()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> c;
};

}  // namespace kxcollision_test
