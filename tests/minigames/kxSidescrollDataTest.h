// The side-scroller data tests' shared pieces: the fake engine and a temporary folder, boxes,
// quads, little-endian ints and Tiled map texts built in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/kxFixedBox.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"

namespace kxsidescroll_data_test {

inline void expect_box(const kxFixedBox& b, float l, float t, float r, float bottom) {
    EXPECT_FLOAT_EQ(b.left().get_float(), l);
    EXPECT_FLOAT_EQ(b.top().get_float(), t);
    EXPECT_FLOAT_EQ(b.right().get_float(), r);
    EXPECT_FLOAT_EQ(b.bottom().get_float(), bottom);
}

// A quad batcher viewing (0, 0) .. view.
struct QuadBatcher {
    explicit QuadBatcher(kxRect view = kxRect(-10000, -10000, 20000, 20000)) {
        kxBatcherData d;
        d.vertex_type = 4;
        d.primitive = PRIMITIVE_QUAD;
        d.init_count = 16384;
        batcher.set_data(d);
        batcher.set_view(view);
        batcher.set_viewport(view);
    }
    int sprites() const { return batcher.get_count() / 4; }
    // The centre of sprite i.
    kxVector2 centre(int i) const {
        const kxBasicVertex* v = batcher.get_vertices() + 4 * i;
        return kxVector2((v[0].position.x + v[2].position.x) / 2, (v[0].position.y + v[2].position.y) / 2);
    }
    kxBasicBatcher batcher;
};

inline std::string le_int(int v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A map of 16-pixel tiles with one inline tileset (first gid 1) whose tiles carry properties,
// the given layers and object groups.
struct MapText {
    int w = 8, h = 4;
    std::string properties, tiles, body;
    std::string text() const {
        return "<map width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
               "\" tilewidth=\"16\" tileheight=\"16\"><properties>" + properties +
               "</properties><tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"64\" columns=\"8\">" +
               tiles + "</tileset>" + body + "</map>";
    }
};

inline std::string prop(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}
inline std::string tile(int id, const std::string& props) { return "<tile id=\"" + std::to_string(id) + "\"><properties>" + props + "</properties></tile>"; }
// A layer of w x h cells, gids given by cell index (others 0).
inline std::string layer(int w, int h, const std::vector<std::pair<int, int>>& cells) {
    std::vector<int> gids(w * h, 0);
    for (auto& c : cells) gids[c.first] = c.second;
    std::string s = "<layer name=\"l\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"><data>";
    for (int g : gids) s += "<tile gid=\"" + std::to_string(g) + "\"/>";
    return s + "</data></layer>";
}

// An image layer of a w x h picture at (x, y).
inline std::string image_layer(const std::string& props, int w, int h, int x, int y) {
    return "<imagelayer name=\"i\" offsetx=\"" + std::to_string(x) + "\" offsety=\"" + std::to_string(y) +
           "\"><image source=\"p.png\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\"/><properties>" + props + "</properties></imagelayer>";
}

inline void load_map(kxTiledMap& map, const std::string& text) { map.load_text(text.c_str(), text.size(), "room.tmx"); }

class SidescrollTest : public ::testing::Test {
protected:
    void SetUp() override { engine.init(); }
    kxFakeEngine engine;
    kxtest::TempDir dir;
};

}  // namespace kxsidescroll_data_test
