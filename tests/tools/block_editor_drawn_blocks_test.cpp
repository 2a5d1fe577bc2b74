// The block editor's saves of a room map whose list of drawn blocks is there but lists nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxBlockSet.h"
#include "support/kxTempDataRoot.h"
#include "support/kxTestUtil.h"
#include "tools/block_editor/kxBlockEditorFiles.h"
#include "tools/block_editor/kxBlockEditorSettings.h"

namespace {

// The sample street's map, tilesets and blocks in a temporary data root (the template tiles a
// tileset of 2304 ids), its blocks in the editor's container as the editor reads them.
class StreetMapSaves : public testing::Test {
protected:
    void SetUp() override {
        settings.path = "Maps";
        settings.name = "street";
        settings.folder = "Maps/street";
        settings.main_set = "street_tiles.tsx";
        settings.object_set = "basic_objects.tsx";
        settings.template_set = "template_tiles.tsx";
        settings.transparent_set = "transparent_tiles.tsx";
        bases.create_bases(48);
    }
    // The room's files as shipped, the map's text given by edit, and the editor's blocks read
    // from them.
    void open(std::string (*edit)(const std::string&)) {
        namespace fs = std::filesystem;
        fs::remove_all(temp.file("Maps"));
        fs::create_directories(temp.file("Maps/street"));
        const std::string data = kxtest::source_dir() + "/Data/";
        for (const char* name : {"Maps/town_tiles.tsx", "Maps/town_tiles.png", "Maps/street/street_blocks.xml",
                                 "Maps/street/street_scripts.hpp"})
            fs::copy_file(data + name, temp.file(name));
        ASSERT_TRUE(kxtest::write_file(map_path(), edit(kxtest::read_file(data + "Maps/street/street.tmx"))));
        ASSERT_TRUE(kxtest::write_file(temp.file("Maps/template_tiles.tsx"),
                                       "<tileset name=\"template_tiles\" tilewidth=\"48\" tileheight=\"48\" "
                                       "tilecount=\"2304\" columns=\"48\"/>"));
        blocks.reset(new kxCollisionBlockContainer());
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        blocks->set_neighbour_shaping(false);
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(temp.file("Maps/street/street_blocks.xml").c_str()));
        blocks->load_xml(doc.get_root());
    }
    std::string map_path() const { return temp.file("Maps/street/street.tmx"); }

    kxtest::TempDataRoot temp;
    kxBlockEditorSettings settings;
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks;
};

// Every tile layer's gids by name, and the map's list of drawn blocks ("(none)" without one).
struct MapTiles {
    std::map<std::string, std::vector<int>> layers;
    std::string drawn = "(none)";
    explicit MapTiles(const std::string& path) {
        kxXmlDocument doc;
        if (!doc.read_file(path.c_str())) return;
        for (kxXmlNode l = doc.get_root().get_child("layer"); l.is_valid(); l = l.get_next("layer"))
            for (kxXmlNode t = l.get_child("data").get_child("tile"); t.is_valid(); t = t.get_next("tile"))
                layers[l.get_string("name")].push_back(t.get_int("gid"));
        for (kxXmlNode p = doc.get_root().get_child("properties").get_child("property"); p.is_valid();
             p = p.get_next("property"))
            if (std::string(p.get_string("name")) == "drawn_blocks") drawn = p.get_string("value");
    }
    // The layers whose tiles differ from other's, each with the count of its cells that do.
    std::string differences(const MapTiles& other) const {
        std::string out;
        for (const auto& layer : layers) {
            const auto found = other.layers.find(layer.first);
            const std::vector<int> none;
            const std::vector<int>& theirs = found == other.layers.end() ? none : found->second;
            int count = 0;
            for (size_t i = 0; i < layer.second.size(); ++i) count += i >= theirs.size() || theirs[i] != layer.second[i];
            if (count > 0 || theirs.size() != layer.second.size())
                out += layer.first + " " + std::to_string(count) + " of " + std::to_string(layer.second.size()) + "\n";
        }
        return out;
    }
};

std::string as_shipped(const std::string& map) { return map; }

// The map with the list's entries taken out, or its value attribute.
std::string with_empty_list(const std::string& map) {
    const std::string key = "<property name=\"drawn_blocks\" value=\"";
    const size_t at = map.find(key);
    if (at == std::string::npos) return "";
    return map.substr(0, at + key.size()) + map.substr(map.find('"', at + key.size()));
}
std::string with_list_without_value(const std::string& map) {
    const std::string key = "<property name=\"drawn_blocks\"";
    const size_t at = map.find(key);
    if (at == std::string::npos) return "";
    return map.substr(0, at + key.size()) + map.substr(map.find("/>", at));
}

// A map whose list of drawn blocks is empty, or has no value, was drawn for the blocks file as it
// was, as one without the list: Shift+S keeps its tiles, and Shift+B (with three cubes placed)
// gives it the list of the blocks it replaces, so that the Shift+S after it draws only the
// cubes. Each ends as the same steps end on the map as the editor saved it. Before, the empty
// list read as drawn for no blocks: Shift+S gave template tiles to every cell of layer_0, 33 of
// layer_1 and two of each see-through layer, and Shift+B left the list empty.
TEST_F(StreetMapSaves, AnEmptyListIsNoList) {
    const struct {
        const char* what;
        std::string (*edit)(const std::string&);
    } maps[] = {{"an empty list", with_empty_list}, {"a list without a value", with_list_without_value}};
    for (const bool cubes : {false, true}) {
        // the map after each save
        const auto save = [&] {
            std::vector<MapTiles> after;
            if (cubes) {
                for (int y = 2; y <= 4; ++y) blocks->add_block_by_name(kxIntVector3(4, y, -1), "cube");
                EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_blocks(settings, *blocks)); }),
                          "saved blocks xml!\n");
                after.emplace_back(map_path());
            }
            kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_map(settings, *blocks, bases)); });
            after.emplace_back(map_path());
            return after;
        };
        open(as_shipped);
        const std::vector<MapTiles> expected = save();
        for (const auto& m : maps) {
            SCOPED_TRACE(std::string(m.what) + (cubes ? ", three cubes, Shift+B, Shift+S" : ", Shift+S"));
            open(m.edit);
            const std::vector<MapTiles> got = save();
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].differences(expected[i]), "") << "save " << i + 1;
                EXPECT_EQ(got[i].drawn, expected[i].drawn) << "save " << i + 1;
            }
        }
    }
}

}  // namespace
