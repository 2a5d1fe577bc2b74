// A copy of the sample data in a fresh folder, whose rooms' blocks files can gain blocks, as a
// designer adds a cube to a room by hand.
//
//   kxtest::SampleCopy data;
//   data.add_blocks("pond", kxtest::SampleCopy::block("cube", 3, 4, -1));
//   folders.set_base_folder(data.root().c_str());
#pragma once

#include <filesystem>
#include <string>

#include "support/kxTempDir.h"
#include "support/kxTestUtil.h"

namespace kxtest {

class SampleCopy {
public:
    SampleCopy() {
        std::filesystem::copy(source_dir() + "/Data", dir.path(), std::filesystem::copy_options::recursive);
    }
    // The copy's folder with a trailing '/', to be the data root.
    std::string root() const { return dir.path() + "/"; }
    std::string file(const std::string& name) const { return dir.file(name); }
    // The room's blocks file as shipped, with lines (blocks) added after its own blocks; false
    // when it could not be written.
    bool add_blocks(const std::string& room, const std::string& lines) const {
        std::string text = read_file(source_dir() + "/Data/" + blocks_name(room));
        const size_t end = text.rfind("</blocks>");
        if (end == std::string::npos) return false;
        text.insert(end, lines);
        return write_file(file(blocks_name(room)), text);
    }
    // The room's map as shipped with objects added at the end of its first object group.
    bool add_map_objects(const std::string& room, const std::string& objects) const {
        const std::string map = "Maps/" + room + "/" + room + ".tmx";
        std::string text = read_file(source_dir() + "/Data/" + map);
        const size_t end = text.find("</objectgroup>");
        if (end == std::string::npos) return false;
        text.insert(end, objects);
        return write_file(file(map), text);
    }
    // The room's map as shipped with an object group of those objects right after its tile layer
    // layer (such as "layer_1"): the group lies on that layer's level.
    bool add_map_group(const std::string& room, const std::string& layer, const std::string& objects) const {
        const std::string map = "Maps/" + room + "/" + room + ".tmx";
        std::string text = read_file(source_dir() + "/Data/" + map);
        const size_t at = text.find("<layer name=\"" + layer + "\"");
        if (at == std::string::npos) return false;
        const size_t end = text.find("</layer>", at);
        if (end == std::string::npos) return false;
        text.insert(end + 8, "\n <objectgroup name=\"added\">\n" + objects + " </objectgroup>");
        return write_file(file(map), text);
    }
    static std::string block(const std::string& type, int x, int y, int z) {
        return "\t<block type=\"" + type + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
               std::to_string(z) + "\"/>\n";
    }

private:
    static std::string blocks_name(const std::string& room) { return "Maps/" + room + "/" + room + "_blocks.xml"; }
    TempDir dir;
};

}  // namespace kxtest
