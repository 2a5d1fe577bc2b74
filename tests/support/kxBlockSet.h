// The block set of a room: every block as one "type x y z" line, sorted, so that two block files
// (or a file and a container) compare equal when they hold the same blocks in any order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

namespace kxtest {

inline std::string block_line(const char* type, int x, int y, int z) {
    return std::string(type) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
}

// Empty when the file cannot be read.
inline std::vector<std::string> read_block_set(const std::string& path) {
    std::vector<std::string> set;
    kxXmlDocument doc;
    if (!doc.read_file(path.c_str())) return set;
    for (kxXmlNode n = doc.get_root().get_child("block"); n.is_valid(); n = n.get_next("block"))
        set.push_back(block_line(n.get_string("type"), n.get_int("x"), n.get_int("y"), n.get_int("z")));
    std::sort(set.begin(), set.end());
    return set;
}

inline std::vector<std::string> block_set_of(const kxCollisionBlockContainer& blocks) {
    std::vector<std::string> set;
    for (const kxCollisionBlock& b : blocks.get_block_pool()) {
        const kxIntVector3& g = b.get_grid_position();
        set.push_back(block_line(b.get_shape()->get_name().c_str(), g.x, g.y, g.z));
    }
    std::sort(set.begin(), set.end());
    return set;
}

}  // namespace kxtest
