// The block set of a room: every block as one "type x y z" line, sorted, so that two block files
// (or a file and a container) compare equal when they hold the same blocks in any order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "support/kxTestUtil.h"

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

// The sample rooms' block files, as "<folder>/<room>" under Data/Maps (each "..._blocks.xml").
inline const std::vector<std::string>& sample_block_rooms() {
    static const std::vector<std::string> rooms = {"street/street", "shop/shop", "pond/pond", "workshop/workshop"};
    return rooms;
}

// Loads a sample room's block file into c (see sample_block_rooms).
inline bool load_sample_blocks(kxCollisionBlockContainer& c, const std::string& room) {
    const std::string path = source_dir() + "/Data/Maps/" + room + "_blocks.xml";
    kxXmlDocument doc;
    return doc.read_file(path.c_str()) && c.load_xml(doc.get_root(), path.c_str());
}

// The template tileset as Shift+X writes it: 2304 tiles of 48 pixels, each naming its sprite
// "template_tiles_<id>" (the town atlas carries them).
inline std::string template_tileset_text() {
    std::string tsx = "<tileset name=\"template_tiles\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"2304\" "
                      "columns=\"48\"><image source=\"template_tiles.png\" width=\"2304\" height=\"2304\"/>";
    for (int i = 0; i < 2304; ++i)
        tsx += "<tile id=\"" + std::to_string(i) + "\"><properties><property name=\"sprite\" value=\"template_tiles_" +
               std::to_string(i) + "\"/></properties></tile>";
    return tsx + "</tileset>";
}

}  // namespace kxtest
