// Side-scroller test material without files in the source tree: a definition from short XML
// strings and named sprite sizes, and a room data drawn as an ASCII picture and read through the
// map reader as a real room is.
//
//   auto data = kxtest::make_sidescroll_data(
//       {"<objects><breakable id=\"1\"><animation><frame name=\"crate\"/></animation>...</breakable></objects>"},
//       {{"crate", 16, 16}});
//   kxtest::SidescrollPicture picture;
//   picture.rows = {"..........",
//                   "..H....B..",
//                   "####~~####"};
//   picture.marks = {{'H', "hero"}, {'B', "breakable", 1}};
//   auto room_data = kxtest::make_room_data(picture);
//
// Both are large: they come on the heap. Free of the test framework, so benchmarks use it too.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "world/kxTiledMap.h"

namespace kxtest {

struct SidescrollSprite {
    std::string name;
    int w = 16;
    int h = 16;
};

// The sprites (untrimmed sizes as given) replace the container's list, through an atlas file
// written to the temporary folder and removed once read.
inline void set_sidescroll_sprites(kxSpriteDataContainer& sprites, const std::vector<SidescrollSprite>& list) {
    std::string text = "<TextureAtlas imagePath=\"fixture.png\" width=\"1024\" height=\"1024\">";
    int x = 0;
    for (const SidescrollSprite& s : list) {
        const std::string w = std::to_string(s.w), h = std::to_string(s.h);
        text += "<sprite n=\"" + s.name + "\" x=\"" + std::to_string(x % 1024) + "\" y=\"0\" w=\"" + w + "\" h=\"" + h +
                "\" oX=\"0\" oY=\"0\" oW=\"" + w + "\" oH=\"" + h + "\"/>";
        x += s.w;
    }
    text += "</TextureAtlas>";
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wk_sidescroll_atlas_" + std::to_string(getpid()) + ".xml");
    {
        std::ofstream out(path);
        out << text;
    }
    sprites.load(path.string().c_str());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Parses the text and hands its root element to the record's one-argument reader, load_xml(node)
// (a particle, a throw, an enemy record, ...). A reader that also takes the name its lines give the
// record, as a projectile's does, is called directly.
template <class Record>
void read_xml_record(Record& record, const std::string& text) {
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    record.load_xml(doc.get_root());
}

// A definition from object-file roots (each like "<objects>...</objects>"), with the sprites and
// a 320 x 180 logic view.
inline std::unique_ptr<kxSidescrollData> make_sidescroll_data(const std::vector<std::string>& object_roots,
                                                              const std::vector<SidescrollSprite>& sprites = {}) {
    std::unique_ptr<kxSidescrollData> data(new kxSidescrollData());
    data->logic_view = kxFixedVector2(320, 180);
    if (!sprites.empty()) set_sidescroll_sprites(data->sprites, sprites);
    for (const std::string& root : object_roots) {
        kxXmlDocument doc;
        doc.read_text(root.c_str(), root.size());
        data->load_object_root(doc.get_root());
    }
    return data;
}

// A letter of the picture that places an object, or a portal (type "portal", sub the target
// room). Its box is w x h pixels with its bottom-left on the cell's bottom-left; collectable is
// a breakable's drop (-1 none).
struct SidescrollMark {
    char letter = 0;
    std::string type;
    int sub = 0;
    int w = 16;
    int h = 16;
    int collectable = -1;
    bool flip = false;
};

// One character a tile: '#' a solid "102" tile (sprite "tile_solid"), '/' a slope rising right
// "162" ("tile_slope"), '~' water ("tile_water"), '=' a solid tile on the second layer; '.' and
// ' ' nothing; a letter of marks an object on an empty cell. Rows may differ in length: the
// longest gives the width.
struct SidescrollPicture {
    std::vector<std::string> rows;
    std::vector<SidescrollMark> marks;
    int tile = 16;
    int id = 1;
    std::string name = "ROOM";
    int borders[4] = {0, 0, 0, 0};  // left, up, right, down
};

inline std::string sidescroll_map_text(const SidescrollPicture& p) {
    int w = 0;
    for (const std::string& row : p.rows) w = std::max<int>(w, static_cast<int>(row.size()));
    const int h = static_cast<int>(p.rows.size());
    const std::string t = std::to_string(p.tile);
    auto prop = [](const std::string& name, const std::string& value) {
        return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
    };
    std::string s = "<map width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" + t +
                    "\" tileheight=\"" + t + "\"><properties>" + prop("id", std::to_string(p.id)) + prop("name", p.name) +
                    prop("left_border", std::to_string(p.borders[0])) + prop("up_border", std::to_string(p.borders[1])) +
                    prop("right_border", std::to_string(p.borders[2])) +
                    prop("down_border", std::to_string(p.borders[3])) + "</properties>";
    s += "<tileset firstgid=\"1\" name=\"fixture\" tilewidth=\"" + t + "\" tileheight=\"" + t +
         "\" tilecount=\"256\" columns=\"16\">";
    s += "<tile id=\"0\"><properties>" + prop("sprite", "tile_solid") + prop("collision", "102") + "</properties></tile>";
    s += "<tile id=\"1\"><properties>" + prop("sprite", "tile_water") + prop("special", "water") + "</properties></tile>";
    s += "<tile id=\"2\"><properties>" + prop("sprite", "tile_slope") + prop("collision", "162") + "</properties></tile>";
    for (size_t i = 0; i < p.marks.size(); ++i) {
        if (p.marks[i].type == "portal") continue;
        s += "<tile id=\"" + std::to_string(16 + i) + "\"><properties>" + prop("type", p.marks[i].type) +
             prop("sub", std::to_string(p.marks[i].sub)) + "</properties></tile>";
    }
    s += "</tileset>";

    auto layer = [&](const std::string& name, char solid_char, bool first) {
        std::string l = "<layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                        "\"><data>";
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const char c = x < static_cast<int>(p.rows[y].size()) ? p.rows[y][x] : '.';
                int gid = 0;
                if (c == solid_char) gid = 1;
                else if (first && c == '~') gid = 2;
                else if (first && c == '/') gid = 3;
                l += "<tile gid=\"" + std::to_string(gid) + "\"/>";
            }
        }
        return l + "</data></layer>";
    };
    s += layer("ground", '#', true);
    s += layer("front", '=', false);

    s += "<objectgroup name=\"objects\">";
    int object_id = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < static_cast<int>(p.rows[y].size()); ++x) {
            for (size_t i = 0; i < p.marks.size(); ++i) {
                const SidescrollMark& m = p.marks[i];
                if (m.letter != p.rows[y][x]) continue;
                const int left = x * p.tile, bottom = (y + 1) * p.tile;
                const std::string id = std::to_string(object_id++);
                if (m.type == "portal") {
                    s += "<object id=\"" + id + "\" x=\"" + std::to_string(left) + "\" y=\"" +
                         std::to_string(bottom - m.h) + "\" width=\"" + std::to_string(m.w) + "\" height=\"" +
                         std::to_string(m.h) + "\"><properties>" + prop("type", "portal") +
                         prop("target_room", std::to_string(m.sub)) + "</properties></object>";
                    continue;
                }
                const unsigned gid = static_cast<unsigned>(17 + i) | (m.flip ? 0x80000000u : 0u);
                s += "<object id=\"" + id + "\" gid=\"" + std::to_string(gid) + "\" x=\"" + std::to_string(left) +
                     "\" y=\"" + std::to_string(bottom) + "\" width=\"" + std::to_string(m.w) + "\" height=\"" +
                     std::to_string(m.h) + "\"><properties>" + prop("collectable", std::to_string(m.collectable)) +
                     "</properties></object>";
            }
        }
    }
    return s + "</objectgroup></map>";
}

inline std::unique_ptr<kxSidescrollRoomData> make_room_data(const SidescrollPicture& picture) {
    std::unique_ptr<kxSidescrollRoomData> data(new kxSidescrollRoomData());
    const std::string text = sidescroll_map_text(picture);
    std::unique_ptr<kxTiledMap> map(new kxTiledMap());
    map->load_text(text.c_str(), text.size(), "fixture.tmx");
    data->load_tiled(*map);
    return data;
}

// The sprites a picture's tiles name, 16 x 16 unless given.
inline std::vector<SidescrollSprite> sidescroll_tile_sprites(int size = 16) {
    return {{"tile_solid", size, size}, {"tile_water", size, size}, {"tile_slope", size, size}};
}

// The sample definition, Data/Minigames/Side/side.xml under the data root (the folder
// control's base must be that root too). What it prints is the caller's to capture.
inline std::unique_ptr<kxSidescrollData> load_sample_sidescroll(const std::string& data_root) {
    std::unique_ptr<kxSidescrollData> data(new kxSidescrollData());
    kxXmlDocument doc;
    if (doc.read_file((data_root + "Minigames/Side/side.xml").c_str())) data->load_xml(doc.get_root());
    return data;
}

// The lines of printed text for which keep(line) holds, line ends kept.
template <class Keep>
std::string keep_lines(const std::string& printed, Keep keep) {
    std::string kept;
    size_t from = 0;
    while (from < printed.size()) {
        size_t end = printed.find('\n', from);
        end = end == std::string::npos ? printed.size() : end + 1;
        const std::string line = printed.substr(from, end - from);
        if (keep(line)) kept += line;
        from = end;
    }
    return kept;
}

// What a room build printed apart from the edge builder's progress lines ("finishing edges").
inline std::string without_edge_report(const std::string& printed) {
    return keep_lines(printed, [](const std::string& line) { return line.rfind("finishing edges", 0) != 0; });
}

// A quad batcher of room pixels for draw tests: sprites() counts what was queued.
struct SidescrollQuads {
    SidescrollQuads() {
        kxBatcherData d;
        d.vertex_type = 4;
        d.primitive = PRIMITIVE_QUAD;
        d.init_count = 4096;
        batcher.set_data(d);
        const kxRect view(-10000, -10000, 20000, 20000);
        batcher.set_view(view);
        batcher.set_viewport(view);
    }
    int sprites() const { return batcher.get_count() / 4; }
    kxBasicBatcher batcher;
};

// A line batcher for the debug draws.
struct SidescrollLines {
    explicit SidescrollLines(const kxRect& view = kxRect(-10000, -10000, 20000, 20000)) {
        kxBatcherData d;
        d.primitive = PRIMITIVE_LINE;
        d.init_count = 4096;
        batcher.set_data(d);
        batcher.set_view(view);
    }
    kxSimpleBatcher batcher;
};

}  // namespace kxtest
