// The side-scroller's data: tile cells and grid, tile table, parallax, room data, areas, HUD,
// tally, events, melee data and the definition file with its caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxTileCell.h"
#include "minigames/sidescroll/kxMeleeAttackData.h"
#include "minigames/sidescroll/kxMinigameTileTable.h"
#include "minigames/sidescroll/kxParallaxBackground.h"
#include "minigames/sidescroll/kxScoreTally.h"
#include "minigames/sidescroll/kxSidescrollArea.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHud.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "minigames/sidescroll/kxTileCellGrid.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxAtlasColor.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"

using namespace kxtest::fixed;

namespace {

const kxSpriteData* fake_sprite(int n) { return reinterpret_cast<const kxSpriteData*>(0x1000 + 16 * n); }


void expect_box(const kxFixedBox& b, float l, float t, float r, float bottom) {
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

std::string le_int(int v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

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

std::string prop(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}
std::string tile(int id, const std::string& props) { return "<tile id=\"" + std::to_string(id) + "\"><properties>" + props + "</properties></tile>"; }
// A layer of w x h cells, gids given by cell index (others 0).
std::string layer(int w, int h, const std::vector<std::pair<int, int>>& cells) {
    std::vector<int> gids(w * h, 0);
    for (auto& c : cells) gids[c.first] = c.second;
    std::string s = "<layer name=\"l\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"><data>";
    for (int g : gids) s += "<tile gid=\"" + std::to_string(g) + "\"/>";
    return s + "</data></layer>";
}

void load_map(kxTiledMap& map, const std::string& text) { map.load_text(text.c_str(), text.size(), "room.tmx"); }

class SidescrollTest : public ::testing::Test {
protected:
    void SetUp() override { engine.init(); }
    kxFakeEngine engine;
    kxtest::TempDir dir;
};

}  // namespace

// ---------------------------------------------------------------- tile cell and grid

TEST(TileCell, OccupiedWhileAnySlotIsSet) {
    kxTileCell cell;
    EXPECT_FALSE(cell.is_occupied());
    cell.set(2, fake_sprite(1));
    EXPECT_TRUE(cell.is_occupied());
    EXPECT_EQ(cell.get(2), fake_sprite(1));
    cell.remove(2);
    EXPECT_FALSE(cell.is_occupied());

    cell.set(1, fake_sprite(1));
    cell.set(3, fake_sprite(2));
    cell.remove(1);
    EXPECT_TRUE(cell.is_occupied());
    cell.set(3, nullptr);
    EXPECT_FALSE(cell.is_occupied());

    cell.set(0, fake_sprite(3));
    cell.clear();
    EXPECT_FALSE(cell.is_occupied());
    for (int i = 0; i < kxTileCell::SLOT_COUNT; ++i) EXPECT_EQ(cell.get(i), nullptr);
}

TEST(TileCellGrid, PlayAreaCellsAndRefusals) {
    kxTileCellGrid grid;
    grid.init(kxPair(40, 12), kxPair(16, 16));
    grid.set_borders(1, 0, 2, 1);
    expect_box(grid.get_play_area(), 16, 0, 608, 176);  // (40 - 2) x 16
    EXPECT_EQ(grid.cell_point(kxPair(2, 1), 0), kxFixedVector2(32, 16));
    EXPECT_EQ(grid.cell_point(kxPair(2, 1), 8), kxFixedVector2(48, 32));
    EXPECT_EQ(grid.cell_of(kxFixedVector2(kxFixed("31.9"), kxFixed("16"))), kxPair(1, 1));
    EXPECT_EQ(grid.cell_of(kxFixedVector2(kxFixed("-5"), kxFixed("-17"))), kxPair(0, -1));  // toward 0

    // a fifth layer or a spot off the map costs a line, never a write outside the grid
    const std::string lines = kxtest::capture_stdout([&] {
        grid.set_slot(kxPair(0, 0), 4, fake_sprite(1));
        grid.set_slot(kxPair(40, 0), 0, fake_sprite(1));
        grid.clear_slot(kxPair(0, -1), 0);
        grid.clear_cell(kxPair(0, 12));
    });
    EXPECT_EQ(lines,
              "kxTileCellGrid set_slot: cell (0, 0) slot 4 outside the grid\n"
              "kxTileCellGrid set_slot: cell (40, 0) slot 0 outside the grid\n"
              "kxTileCellGrid clear_slot: cell (0, -1) slot 0 outside the grid\n"
              "kxTileCellGrid clear_cell: cell (0, 12) slot 0 outside the grid\n");
    EXPECT_FALSE(grid.get_cell(kxPair(0, 0))->is_occupied());

    // sizes below 1 keep an empty grid, which draws and answers without dividing
    kxTileCellGrid empty;
    empty.init(kxPair(10, 10), kxPair(0, 16));
    EXPECT_EQ(empty.get_cell(kxPair(0, 0)), nullptr);
    EXPECT_EQ(empty.cell_of(kxFixedVector2(100, 100)), kxPair(0, 0));
    QuadBatcher q;
    empty.draw(box(0, 0, 100, 100), q.batcher);
    EXPECT_EQ(q.sprites(), 0);
}

TEST(TileCellGrid, DrawsTheCellsInViewSlotBySlot) {
    kxSpriteData a, b;
    a.set_whole_image("a", 16, 16, 1);
    b.set_whole_image("b", 16, 16, 1);
    kxTileCellGrid grid;
    grid.init(kxPair(10, 4), kxPair(16, 16));
    grid.set_slot(kxPair(0, 0), 3, &b);
    grid.set_slot(kxPair(0, 0), 0, &a);
    grid.set_slot(kxPair(4, 1), 2, &a);  // only slot 2
    grid.set_slot(kxPair(5, 1), 0, &a);

    struct Case {
        kxFixedBox view;
        int sprites;
    };
    const Case cases[] = {
        {box(-50, -50, 16, 16), 2},  // from column 0; the right edge on a border still takes column 1
        {box(-50, -50, 15, 15), 2},
        {box(16, 0, 64, 64), 1},     // (4, 1) on the border column 64 / 16 + 1
        {box(17, 0, 63, 64), 0},     // empty cells draw nothing
        {box(0, 0, 160, 64), 4},
    };
    for (const Case& c : cases) {
        QuadBatcher q;
        grid.draw(c.view, q.batcher);
        EXPECT_EQ(q.sprites(), c.sprites);
    }
    QuadBatcher q;
    grid.draw(box(0, 0, 32, 32), q.batcher);
    ASSERT_EQ(q.sprites(), 2);
    EXPECT_FLOAT_EQ(q.centre(0).x, 8);  // slot 0 first, then slot 3 over it
    EXPECT_FLOAT_EQ(q.centre(0).y, 8);
    EXPECT_EQ(q.batcher.get_vertices()[0].uv.u, q.batcher.get_vertices()[4].uv.u);
}

// ---------------------------------------------------------------- tile table

TEST_F(SidescrollTest, TileTableInfosSpotsAndCache) {
    kxTiledTile ground, water, plain;
    ground.add_property("sprite", "ground");
    ground.add_property("collision", "102");
    water.add_property("special", "water");
    plain.add_property("special", "Water");

    std::unique_ptr<kxMinigameTileTable> table(new kxMinigameTileTable());
    table->reserve(200);
    for (int i = 0; i < 100; ++i) table->add_tile(0, kxPair(i % 10, i / 10), 1, ground);
    table->add_tile(1, kxPair(3, 4), 2, water);
    table->add_tile(1, kxPair(5, 4), 3, plain);
    EXPECT_EQ(table->get_spot_count(), 102);
    ASSERT_EQ(table->get_info_count(), 3);
    EXPECT_EQ(table->find_info(1)->sprite, "ground");
    EXPECT_EQ(table->find_info(1)->collision, kxHitTileShape(1, 0, 2));
    EXPECT_TRUE(table->find_info(2)->water);
    EXPECT_EQ(table->find_info(2)->collision.kind, 0);
    EXPECT_FALSE(table->find_info(3)->water);  // exact case
    EXPECT_EQ(table->find_info(4), nullptr);

    // the 513th distinct gid moves the infos out of the table, contents intact
    for (int gid = 4; gid <= 512; ++gid) table->add_tile(2, kxPair(0, 0), gid, ground);
    EXPECT_TRUE(table->are_infos_inline());
    table->add_tile(2, kxPair(0, 0), 513, water);
    EXPECT_FALSE(table->are_infos_inline());
    EXPECT_EQ(table->get_info_count(), 513);
    EXPECT_EQ(table->find_info(1)->sprite, "ground");
    EXPECT_TRUE(table->find_info(2)->water);
    EXPECT_TRUE(table->find_info(513)->water);

    std::unique_ptr<kxMinigameTileTable> back(new kxMinigameTileTable());
    kxtest::round_trip_by([&](kxBinaryFile& f) { table->serialize(f); }, [&](kxBinaryFile& f) { back->serialize(f); });
    ASSERT_EQ(back->get_spot_count(), table->get_spot_count());
    ASSERT_EQ(back->get_info_count(), table->get_info_count());
    for (int i = 0; i < table->get_spot_count(); ++i) EXPECT_EQ(back->get_spot(i), table->get_spot(i));
    for (int i = 0; i < table->get_info_count(); ++i) EXPECT_EQ(back->get_info(i), table->get_info(i));

    // a bad count stops the file with one line and keeps what the table had
    const std::string path = dir.file("bad.bin");
    kxtest::write_file(path, le_int(-1));
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(path.c_str());
    const std::string line = kxtest::capture_stdout([&] { back->serialize(*f); });
    f->close();
    EXPECT_NE(line.find("count -1"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_EQ(back->get_spot_count(), 612);
}

TEST_F(SidescrollTest, TileTableGrowsPastItsReserveWithItsLine) {
    kxTiledTile ground;
    ground.add_property("sprite", "ground");
    std::unique_ptr<kxMinigameTileTable> table(new kxMinigameTileTable());
    table->reserve(4);
    const std::string lines = kxtest::capture_stdout([&] {
        for (int layer = 0; layer < 2; ++layer)
            for (int i = 0; i < 4; ++i) table->add_tile(layer, kxPair(i, 0), 1, ground);
    });
    EXPECT_EQ(lines, "resizing for kxDataVector 18kxMinigameTileSpot\n");
    EXPECT_EQ(table->get_spot_count(), 8);
}

// ---------------------------------------------------------------- events and melee

TEST(SidescrollEvents, KeptInOrderAndTheHeapBlockIsReused) {
    kxSidescrollEventQueue queue;
    auto object = [](int i) { return reinterpret_cast<kxSidescrollObject*>(0x100 + 8 * i); };
    for (int i = 0; i < 40; ++i) {
        if (i == 32) {
            EXPECT_TRUE(queue.is_inline());
        }
        kxSidescrollEvent& e = i % 2 ? queue.post_collected(object(i), object(i + 1)) : queue.post_dead(object(i));
        EXPECT_EQ(e.type, i % 2 ? 3 : 2);
    }
    EXPECT_FALSE(queue.is_inline());
    ASSERT_EQ(queue.get_count(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(queue.get(i).object, object(i));
        EXPECT_EQ(queue.get(i).other, i % 2 ? object(i + 1) : nullptr);
    }
    const kxSidescrollEvent* first = &queue.get(0);
    queue.clear();
    queue.post_hit(object(1), object(2));
    queue.post_rescued(object(1), object(3));
    queue.post_merchant_met(object(1), object(4));
    EXPECT_EQ(&queue.get(0), first);
    EXPECT_FALSE(queue.is_inline());
    EXPECT_EQ(queue.get(0).type, 1);
    EXPECT_EQ(queue.get(1).type, 4);
    EXPECT_EQ(queue.get(2).type, 5);
}

TEST_F(SidescrollTest, MeleeBoxesXmlAndCache) {
    const std::string text =
        "<r><attack type=\"stab\"><stats damage=\"1.5\"/><times begin=\"5\" end=\"15\"/>"
        "<stab_begin x=\"10\" y=\"-20\" w=\"30\" h=\"8\"/><stab_end x=\"40\" y=\"-20\" w=\"30\" h=\"8\"/></attack>"
        "<attack type=\"slash\"><stats damage=\"2\"/><times begin=\"0\" end=\"10\"/><slash direction=\"1\" radius=\"12\"/>"
        "<slash_begin x=\"0\" y=\"0\" d=\"1\" s=\"2\"/><slash_end x=\"20\" y=\"-10\" d=\"3\" s=\"4\"/></attack>"
        "<attack type=\"Slash\"><times begin=\"3\" end=\"3\"/><stab_begin x=\"1\" y=\"2\" w=\"3\" h=\"4\"/>"
        "<stab_end x=\"9\" y=\"9\" w=\"9\" h=\"9\"/></attack></r>";
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    kxMeleeAttackData stab, slash, odd;
    kxXmlNode node = doc.get_root().get_child("attack");
    EXPECT_EQ(kxtest::capture_stdout([&] { stab.load_xml(node); }), "");
    slash.load_xml(node = node.get_next("attack"));
    const std::string missing = kxtest::capture_stdout([&] { odd.load_xml(node.get_next("attack")); });
    EXPECT_EQ(missing, "ERROR kxMeleeAttackData: missing element stats in attack\n");
    EXPECT_TRUE(stab.is_stab());
    EXPECT_TRUE(slash.is_slash());
    EXPECT_TRUE(odd.is_stab());  // any type but "slash"

    struct Case {
        const kxMeleeAttackData* data;
        int x, y, time, facing;
        float l, t, r, b;
    };
    const Case cases[] = {
        {&stab, 0, 0, 10, 0, 25, -20, 55, -12},
        {&stab, 0, 0, 10, 2, -55, -20, -25, -12},
        {&stab, 0, 0, 10, 1, 25, -20, 55, -12},  // any facing but 2 faces right
        {&stab, 100, 50, 5, 0, 110, 30, 140, 38},
        {&stab, 0, 0, 20, 0, 55, -20, 85, -12},  // past the window it goes on along the line
        {&slash, 0, 0, 5, 0, -2, -17, 22, 7},    // 24 x 24 around (10, -5)
        {&odd, 0, 0, 7, 0, 1, 2, 4, 6},          // a window of no length: the start shape
    };
    for (const Case& c : cases) {
        kxMeleeAttacker a;
        a.position = kxFixedVector2(c.x, c.y);
        a.time = c.time;
        a.facing = c.facing;
        expect_box(c.data->get_box(a), c.l, c.t, c.r, c.b);
    }

    // the yellow outline of a stab only
    kxBatcherData d;
    d.vertex_type = 3;
    d.primitive = PRIMITIVE_LINE;
    d.init_count = 64;
    kxSimpleBatcher lines;
    lines.set_data(d);
    lines.set_view(kxRect(-100, -100, 200, 200));
    lines.set_viewport(kxRect(-100, -100, 200, 200));
    kxMeleeAttacker a;
    a.time = 10;
    slash.draw_debug(box(-100, -100, 100, 100), lines, a);
    EXPECT_EQ(lines.get_count(), 0);
    stab.draw_debug(box(55, -100, 100, 100), lines, a);  // touching only
    EXPECT_EQ(lines.get_count(), 0);
    stab.draw_debug(box(-100, -100, 100, 100), lines, a);
    ASSERT_EQ(lines.get_count(), 8);
    EXPECT_EQ(lines.get_vertices()[0].color, kxColor(255, 255, 0, 255));

    kxMeleeAttackData back;
    const std::string bytes =
        kxtest::round_trip_by([&](kxBinaryFile& f) { slash.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_TRUE(back == slash);
    ASSERT_EQ(bytes.size(), 1u + 4 * 5 + 4 * 8);
    EXPECT_EQ(bytes[0], 'h');
    EXPECT_EQ(bytes.substr(1, 8), le_int(0) + le_int(10));
    EXPECT_EQ(bytes.substr(17, 4), le_int(12000));  // radius after damage and direction
}

// ---------------------------------------------------------------- parallax

namespace {

// A sprite container of named whole images (an atlas file in the folder).
void load_atlas(kxSpriteDataContainer& sprites, const kxtest::TempDir& dir,
                const std::vector<std::pair<std::string, kxPair>>& entries) {
    std::string text = "<TextureAtlas imagePath=\"a.png\" width=\"512\" height=\"512\">";
    int x = 0;
    for (auto& e : entries) {
        text += "<sprite n=\"" + e.first + "\" x=\"" + std::to_string(x) + "\" y=\"0\" w=\"" + std::to_string(e.second.x) +
                "\" h=\"" + std::to_string(e.second.y) + "\"/>";
        x += e.second.x;
    }
    kxtest::write_file(dir.file("atlas.xml"), text + "</TextureAtlas>");
    sprites.load(dir.file("atlas.xml").c_str());
}

std::string image_layer(const std::string& props, int w, int h, int x, int y) {
    return "<imagelayer name=\"i\" offsetx=\"" + std::to_string(x) + "\" offsety=\"" + std::to_string(y) +
           "\"><image source=\"p.png\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\"/><properties>" + props + "</properties></imagelayer>";
}

}  // namespace

TEST_F(SidescrollTest, ParallaxDataFromImageLayers) {
    MapText m;
    for (int i = 0; i < 7; ++i) m.body += image_layer(prop("sprite", "s" + std::to_string(i)), 128, 64, 10, 20);
    m.body += image_layer(prop("speed_x", "0.5") + prop("speed_y", "0.25"), 129, 63, 10, 21);
    kxTiledMap map;
    load_map(map, m.text());
    kxParallaxData data;
    int index = 0;
    std::string lines = kxtest::capture_stdout([&] {
        while (kxTiledImageLayer* l = map.next_image_layer(index)) data.add_image_layer(*l);
    });
    EXPECT_EQ(lines, "Parallax: more than 6 image layers, i ignored\nParallax: more than 6 image layers, i ignored\n");
    ASSERT_EQ(data.layer_count, 6);
    const kxParallaxLayerData& l = data.layers[0];
    EXPECT_EQ(l.size, kxFixedVector2(128, 64));
    EXPECT_EQ(l.centre, kxFixedVector2(74, 52));
    EXPECT_EQ(l.speed, kxFixedVector2());
    ASSERT_EQ(l.sprite_count, 1);
    EXPECT_EQ(l.sprites[0].transform.position, kxFixedVector2(64, 32));
    EXPECT_EQ(l.sprites[0].sprite, "s0");

    // no sprite: the line once, and the slot's previous name stays
    data.clear();
    index = 7;
    lines = kxtest::capture_stdout([&] { data.add_image_layer(*map.next_image_layer(index)); });
    EXPECT_EQ(lines, "Error: No sprite set for Parallax layer.\n");
    EXPECT_EQ(data.layers[0].sprites[0].sprite, "s0");
    EXPECT_EQ(data.layers[0].speed, kxFixedVector2(kxFixed("0.5"), kxFixed("0.25")));
    EXPECT_EQ(data.layers[0].centre, kxFixedVector2(kxFixed("74.5"), kxFixed("52.5")));

    // a cache with 7 layers, the first with 17 sprites, keeps 6 and 16 and reads on in step
    kxParallaxLayerData full;
    full.sprite_count = 16;
    for (int i = 0; i < 16; ++i) full.sprites[i].sprite = "x";
    kxParallaxLayerData back_layer;
    const std::string layer_bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { full.serialize(f); },
                                               [&](kxBinaryFile& f) { back_layer.serialize(f); });
    EXPECT_TRUE(back_layer == full);
    const std::string one_sprite = layer_bytes.substr(28, (layer_bytes.size() - 28) / 16);
    const std::string seventeen = layer_bytes.substr(0, 24) + le_int(17) + layer_bytes.substr(28) + one_sprite;
    std::string bytes = le_int(7) + seventeen;
    for (int i = 0; i < 6; ++i) bytes += layer_bytes;
    bytes += le_int(12345);
    kxtest::write_file(dir.file("parallax.bin"), bytes);
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(dir.file("parallax.bin").c_str());
    data.serialize(*f);
    int next = 0;
    f->serialize_int(next);
    EXPECT_FALSE(f->has_error());
    f->close();
    EXPECT_EQ(data.layer_count, 6);
    EXPECT_EQ(data.layers[0].sprite_count, 16);
    EXPECT_EQ(next, 12345);
}

TEST_F(SidescrollTest, ParallaxDrawsTheNearestTilesAtTheirSpeed) {
    kxSpriteDataContainer sprites;
    load_atlas(sprites, dir, {{"sky", kxPair(64, 64)}});
    kxParallaxData data;
    data.layer_count = 2;
    for (kxParallaxLayerData& l : data.layers) {
        l.size = kxFixedVector2(64, 64);
        l.centre = kxFixedVector2(100, 60);
        l.sprite_count = 1;
        l.sprites[0].sprite = "sky";
        l.sprites[0].transform.position = kxFixedVector2(32, 32);
    }
    data.layers[1].size = kxFixedVector2(0, 64);  // no size: not built
    kxParallaxBackground background;
    EXPECT_EQ(kxtest::capture_stdout([&] { background.build(sprites, data); }), "Parallax: layer 1 has no size, not built\n");
    ASSERT_EQ(background.get_layer_count(), 1);
    data.layer_count = 1;

    // a view centred on the layer draws its tile at its place in the map, whatever the speed
    for (const char* speed : {"0", "0.5", "1", "0.3"}) {
        data.layers[0].speed = kxFixedVector2(kxFixed(speed), kxFixed(speed));
        background.build(sprites, data);
        QuadBatcher q;
        background.draw(box(90, 50, 110, 70), q.batcher);
        ASSERT_EQ(q.sprites(), 1) << speed;
        EXPECT_FLOAT_EQ(q.centre(0).x, 100) << speed;
        EXPECT_FLOAT_EQ(q.centre(0).y, 60) << speed;
    }
    // speed (1, 1): moving the camera leaves the tile in the same place on screen
    data.layers[0].speed = kxFixedVector2(1, 1);
    background.build(sprites, data);
    QuadBatcher q;
    background.draw(box(290, 137, 310, 157), q.batcher);
    ASSERT_EQ(q.sprites(), 1);
    EXPECT_FLOAT_EQ(q.centre(0).x, 300);
    EXPECT_FLOAT_EQ(q.centre(0).y, 147);

    // a view as wide as two tiles is covered; the tiles come i outer, k inner
    data.layers[0].speed = kxFixedVector2();
    background.build(sprites, data);
    QuadBatcher wide;
    background.draw(box(36, -4, 164, 124), wide.batcher);
    ASSERT_EQ(wide.sprites(), 9);
    EXPECT_FLOAT_EQ(wide.centre(0).x, 36);
    EXPECT_FLOAT_EQ(wide.centre(0).y, -4);
    EXPECT_FLOAT_EQ(wide.centre(1).x, 36);
    EXPECT_FLOAT_EQ(wide.centre(1).y, 60);
}

// ---------------------------------------------------------------- room data

namespace {

// Tiles: 1 hero, 2 breakable 1, 3 moving platform 1, 4 ground, 5 no type.
MapText room_map() {
    MapText m;
    m.properties = prop("name", "MEADOW") + prop("music", "song") + prop("left_border", "1") + prop("down_border", "2");
    m.tiles = tile(0, prop("type", "hero")) + tile(1, prop("type", "breakable") + prop("sub", "1")) +
              tile(2, prop("type", "moving_platform") + prop("sub", "1")) +
              tile(3, prop("sprite", "ground") + prop("collision", "102")) + tile(4, prop("sprite", "odd"));
    m.body = layer(8, 4, {{24, 4}, {25, 4}, {31, 4}}) + layer(8, 4, {{0, 4}, {1, 99}}) + image_layer(prop("sprite", "sky"), 64, 64, 0, 0) +
             "<objectgroup name=\"o\">"
             "<object id=\"1\" gid=\"1\" x=\"100\" y=\"200\" width=\"32\" height=\"48\"/>"
             "<object id=\"2\" gid=\"2147483650\" x=\"0\" y=\"16\" width=\"16\" height=\"16\"/>"
             "<object id=\"3\" gid=\"2\" x=\"0\" y=\"16\" width=\"16\" height=\"16\"><properties>" + prop("collectable", "5") +
             "</properties></object>"
             "<object id=\"4\" x=\"40\" y=\"41\"/><object id=\"7\" x=\"70\" y=\"71\"/>";
    const char* beacons[] = {"(4, 7)", "4,7", "4 7", "4,7,9", "4,99"};
    int id = 20;
    for (const char* b : beacons)
        m.body += "<object id=\"" + std::to_string(id++) + "\" gid=\"3\" x=\"0\" y=\"16\" width=\"32\" height=\"16\"><properties>" +
                  prop("beacons", b) + "</properties></object>";
    m.body += "<object id=\"8\" gid=\"5\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"/>"
              "<object id=\"9\" x=\"100\" y=\"200\" width=\"32\" height=\"48\"><properties>" + prop("type", "portal") +
              prop("target_room", "2") + prop("direction", "right") + "</properties></object>"
              "<object id=\"10\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"><properties>" + prop("type", "portal") +
              prop("direction", "up") + "</properties></object>"
              "<object id=\"11\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"><properties>" + prop("type", "portal") +
              prop("direction", "left") + "</properties></object>"
              "<object id=\"12\" x=\"5\" y=\"6\"><properties>" + prop("type", "path") +
              "</properties><polyline points=\"0,0 10,5 20,-3\"/></object>"
              "<object id=\"13\" x=\"5\" y=\"6\"><properties>" + prop("type", "water") + "</properties></object>"
              "</objectgroup>";
    return m;
}

}  // namespace

TEST_F(SidescrollTest, RoomDataFromAMapAndItsCache) {
    kxTiledMap map;
    load_map(map, room_map().text());
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    std::string lines;
    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(room->load_tiled(map)); });
    EXPECT_EQ(lines, "Side-scroller room 999: object 8 has no tile type, skipped\n");
    EXPECT_EQ(room->id, 999);
    EXPECT_EQ(room->name, "MEADOW");
    EXPECT_EQ(room->music, "song");
    EXPECT_EQ(room->left_border, 1);
    EXPECT_EQ(room->down_border, 2);
    EXPECT_EQ(room->map_size, kxPair(8, 4));
    EXPECT_EQ(room->tile_size, kxPair(16, 16));
    EXPECT_EQ(room->parallax.layer_count, 1);
    // the spot of gid 99 has no tile record and is skipped
    EXPECT_EQ(room->tiles.get_spot_count(), 4);
    EXPECT_EQ(room->tiles.get_spot(3), (kxMinigameTileSpot{0, 0, 1, 4}));
    EXPECT_EQ(room->tiles.get_spot(2), (kxMinigameTileSpot{7, 3, 0, 4}));

    ASSERT_EQ(room->placements.get_count(), 8);
    const kxSidescrollPlacement& hero = room->placements[0];
    EXPECT_EQ(hero.type, "hero");
    expect_box(hero.bounds, 100, 152, 132, 200);
    EXPECT_EQ(hero.get_direction(), 1);
    const kxSidescrollPlacement& flipped = room->placements[1];
    EXPECT_EQ(flipped.type, "breakable");
    EXPECT_TRUE(flipped.flip);
    EXPECT_EQ(flipped.get_direction(), -1);
    EXPECT_EQ(flipped.sub, 1);
    EXPECT_EQ(flipped.parameters[0], -1);
    EXPECT_EQ(room->placements[2].parameters[0], 5);
    const int beacons[5][4] = {{40, 41, 70, 71}, {40, 41, 70, 71}, {40, 41, 70, 71}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        const kxSidescrollPlacement& p = room->placements[3 + i];
        EXPECT_EQ(p.type, "moving_platform");
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p.parameters[k], beacons[i][k]) << i;
    }

    ASSERT_EQ(room->portals.get_count(), 3);
    expect_box(room->portals[0].bounds, 100, 200, 132, 248);
    EXPECT_EQ(room->portals[0].target_room, 2);
    EXPECT_EQ(room->portals[0].direction, 1);
    EXPECT_EQ(room->portals[0].target_portal, -1);
    EXPECT_EQ(room->portals[1].direction, 1);
    EXPECT_EQ(room->portals[1].target_room, -1);
    EXPECT_EQ(room->portals[2].direction, -1);
    EXPECT_EQ(room->portals[0].room, nullptr);
    ASSERT_EQ(room->paths.get_count(), 1);
    EXPECT_EQ(room->paths[0].id, 12);
    ASSERT_EQ(room->paths[0].count, 3);
    EXPECT_EQ(room->paths[0].points[2], kxFixedVector2(20, -3));

    // map to cache to a fresh room data gives the same lists
    std::unique_ptr<kxSidescrollRoomData> back(new kxSidescrollRoomData());
    kxtest::round_trip_by([&](kxBinaryFile& f) { room->serialize(f); }, [&](kxBinaryFile& f) { back->serialize(f); });
    EXPECT_EQ(back->id, 999);
    EXPECT_EQ(back->name, "MEADOW");
    EXPECT_EQ(back->music, "song");
    EXPECT_EQ(back->down_border, 2);
    EXPECT_EQ(back->map_size, kxPair(8, 4));
    EXPECT_TRUE(back->parallax == room->parallax);
    ASSERT_EQ(back->tiles.get_spot_count(), 4);
    ASSERT_EQ(back->placements.get_count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(back->placements[i] == room->placements[i]) << i;
    ASSERT_EQ(back->portals.get_count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(back->portals[i] == room->portals[i]) << i;
    ASSERT_EQ(back->paths.get_count(), 1);
    EXPECT_TRUE(back->paths[0] == room->paths[0]);

    // a path of 20 points keeps 16 and the next field reads right
    kxSidescrollPath path;
    path.id = 3;
    path.count = 16;
    const std::string path_bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { path.serialize(f); }, [&](kxBinaryFile& f) { path.serialize(f); });
    std::string twenty = le_int(3) + le_int(20) + path_bytes.substr(8) + std::string(32, '\0') + le_int(777);
    kxtest::write_file(dir.file("path.bin"), twenty);
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(dir.file("path.bin").c_str());
    path.serialize(*f);
    int next = 0;
    f->serialize_int(next);
    f->close();
    EXPECT_EQ(path.count, 16);
    EXPECT_EQ(next, 777);

    // a map without sizes (one that could not be read) leaves an empty room
    kxTiledMap empty;
    lines = kxtest::capture_stdout([&] { empty.load(dir.file("missing.tmx").c_str()); });
    EXPECT_FALSE(room->load_tiled(empty));
    EXPECT_TRUE(room->is_empty());
    EXPECT_EQ(room->placements.get_count(), 0);
    EXPECT_EQ(room->tiles.get_spot_count(), 0);
}

// ---------------------------------------------------------------- areas

namespace {

std::string area_xml(const std::string& stats, const std::string& rooms) {
    return "<area id=\"1\" name=\"FIELDS\"><begin><bg_color r=\"1\" g=\"2\" b=\"3\" a=\"4\" sprite=\"s\"/><music name=\"\"/>"
           "<cutscenes/></begin><stats " + stats + "/><end><bg_color r=\"1\" g=\"2\" b=\"3\" a=\"4\" sprite=\"e\"/>"
           "<music name=\"\"/><cutscenes/></end><rooms>" + rooms + "</rooms></area>";
}

std::string room_entry(int id, const std::string& file) {
    return "<room id=\"" + std::to_string(id) + "\" file=\"" + file + "\"/>";
}

void load_area(kxSidescrollArea& area, const std::string& text, const char* path = "Side/") {
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    area.load_xml(path, doc.get_root());
}

}  // namespace

TEST_F(SidescrollTest, AreasXmlCacheAndRoomFiles) {
    kxSidescrollArea area;
    load_area(area, area_xml("time=\"120\"", ""));
    EXPECT_EQ(area.next_area, -1);
    EXPECT_EQ(area.time, 120);
    EXPECT_EQ(area.get_first_room_id(), -1);
    std::string rooms;
    for (int i = 0; i < 17; ++i) rooms += room_entry(i + 1, "Rooms/room" + std::to_string(i + 1) + ".tmx");
    load_area(area, area_xml("time=\"5\" next_area=\"0\"", rooms));
    EXPECT_EQ(area.next_area, 0);
    EXPECT_EQ(area.id, 1);
    EXPECT_EQ(area.name, "FIELDS");
    EXPECT_EQ(area.room_count, 16);
    EXPECT_EQ(area.get_first_room_id(), 1);
    EXPECT_EQ(area.rooms[15].file, "Side/Rooms/room16.tmx");
    EXPECT_EQ(area.begin.sprite, "s");
    EXPECT_EQ(area.end.sprite, "e");

    EXPECT_EQ(kxSidescrollArea::get_cache_name(0, 7), "minigame0_7.bin");
    EXPECT_EQ(kxSidescrollArea::get_cache_name(3, 12), "minigame3_12.bin");

    kxSidescrollArea back;
    kxtest::round_trip_by([&](kxBinaryFile& f) { area.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_EQ(back.id, 1);
    EXPECT_EQ(back.name, "FIELDS");
    EXPECT_EQ(back.time, 5);
    EXPECT_EQ(back.next_area, 0);
    EXPECT_EQ(back.end.sprite, "e");
    ASSERT_EQ(back.room_count, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(back.rooms[i].id, area.rooms[i].id);
        EXPECT_EQ(back.rooms[i].file, area.rooms[i].file);
    }

    // a missing required element is one line naming it, and reads as absent
    kxSidescrollArea broken;
    const std::string lines = kxtest::capture_stdout([&] { load_area(broken, "<area id=\"4\"><rooms/></area>"); });
    EXPECT_EQ(lines,
              "ERROR kxSidescrollArea: missing element begin in area\n"
              "ERROR kxSidescrollArea: missing element stats in area\n"
              "ERROR kxSidescrollArea: missing element end in area\n");
    EXPECT_EQ(broken.id, 4);
}

TEST_F(SidescrollTest, RoomsFromTheirMapsOrCaches) {
    kxFolderControl folders;
    folders.set_base_folder((dir.path() + "/").c_str());
    MapText a = room_map(), b = room_map();
    a.properties += prop("id", "5");
    b.properties += prop("id", "6");
    kxtest::write_file(dir.file("a.tmx"), a.text());
    kxtest::write_file(dir.file("b.tmx"), b.text());
    kxSidescrollArea area, other;
    // room 5 twice (the first wins), room 6, and a room whose map is missing
    load_area(area, area_xml("", room_entry(5, "a.tmx") + room_entry(5, "b.tmx") + room_entry(6, "b.tmx") +
                                     room_entry(8, "none.tmx")), "");
    load_area(other, area_xml("", room_entry(6, "a.tmx")), "");

    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    std::string lines = kxtest::capture_stdout([&] { EXPECT_TRUE(area.load_room(5, 0, false, *room)); });
    EXPECT_EQ(room->id, 5);
    EXPECT_FALSE(area.load_room(7, 0, false, *room));  // no entry: nothing happens
    EXPECT_EQ(room->id, 5);

    // each room id is written once, the first met; a map without a room writes nothing
    int written[16];
    int count = 0;
    lines = kxtest::capture_stdout([&] {
        EXPECT_FALSE(area.build_room_caches(0, written, count, 16));
        EXPECT_TRUE(other.build_room_caches(0, written, count, 16));
    });
    const std::string missing = dir.path() + "/none.tmx";
    EXPECT_EQ(lines, "Side-scroller room 5: object 8 has no tile type, skipped\n"
                     "Side-scroller room 5 is listed again in area 1, its cache is written once\n"
                     "Side-scroller room 6: object 8 has no tile type, skipped\n"
                     "ERROR xml: Can't read file: " + missing + "|\nCan't read tiled file: " + missing + "\n" +
                         "Side-scroller room 8: no room in none.tmx, no cache written\n" +
                         "Side-scroller room 6 is listed again in area 1, its cache is written once\n");
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("Bin/minigame0_5.bin").c_str()));
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("Bin/minigame0_6.bin").c_str()));
    EXPECT_FALSE(kxFolderControl::file_exists(dir.file("Bin/minigame0_8.bin").c_str()));
    lines = kxtest::capture_stdout([&] { EXPECT_FALSE(area.load_room(8, 0, false, *room)); });
    EXPECT_TRUE(room->is_empty());

    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(area.load_room(6, 0, true, *room)); });
    EXPECT_EQ(lines, "loading room from binary\n");
    EXPECT_EQ(room->id, 6);
    EXPECT_EQ(room->placements.get_count(), 8);
    // a missing cache keeps the room data as it was
    lines = kxtest::capture_stdout([&] { EXPECT_FALSE(area.load_room(8, 0, true, *room)); });
    EXPECT_EQ(lines, "loading room from binary\nerror, cant read : " + dir.path() + "/Bin/minigame0_8.bin\n");
    EXPECT_EQ(room->id, 6);
    EXPECT_EQ(room->placements.get_count(), 8);
}

TEST_F(SidescrollTest, RoomSizesAndBordersStayWithinWhatARoomHolds) {
    kxFolderControl folders;
    folders.set_base_folder((dir.path() + "/").c_str());
    MapText plain;  // 8 x 4 cells of 16
    plain.properties = prop("id", "6");
    MapText huge = plain;
    huge.w = huge.h = 65536;
    kxtest::write_file(dir.file("plain.tmx"), plain.text());
    kxtest::write_file(dir.file("huge.tmx"), huge.text());
    kxSidescrollArea area, cached;
    load_area(area, area_xml("", room_entry(5, "huge.tmx")), "");
    load_area(cached, area_xml("", room_entry(6, "plain.tmx")), "");

    // a map of 65536 x 65536 cells is more than a layer holds: no room, one line
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    bool loaded = true;
    std::string lines = kxtest::capture_stdout([&] { loaded = area.load_room(5, 0, false, *room); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(lines, "ERROR " + dir.file("huge.tmx") +
                         ": map cells (width x height) 4294967296 lies outside 0 to 1048576, skipped\n");
    EXPECT_TRUE(room->is_empty());

    // a cache's sizes and borders: each out of range gives its line and the nearest value
    int written[4];
    int count = 0;
    lines = kxtest::capture_stdout([&] { loaded = cached.build_room_caches(0, written, count, 4); });
    ASSERT_TRUE(loaded) << lines;
    const std::string cache = dir.file("Bin/minigame0_6.bin");
    const std::string good = kxtest::read_file(cache);
    ASSERT_GT(good.size(), 20u);
    const size_t sizes_at = 4 + 16 + 4;  // after the id, the borders and the name ""
    struct Case {
        size_t at;
        int value;
        std::string line;
        kxFixedBox bounds;  // of the room built from it
    } cases[] = {
        {4, INT_MAX, "side-scroller left_border 2147483647 lies outside 0 to 8, 8 used", box(128, 0, 128, 64)},
        {8, INT_MIN, "side-scroller up_border -2147483648 lies outside 0 to 4, 0 used", box(0, 0, 128, 64)},
        {16, -5, "side-scroller down_border -5 lies outside 0 to 4, 0 used", box(0, 0, 128, 64)},
        {sizes_at + 8, INT_MAX, "side-scroller tile width 2147483647 lies outside 1 to 4096, 4096 used",
         box(0, 0, 32768, 64)},
    };
    std::unique_ptr<kxSidescrollData> definition = kxtest::make_sidescroll_data({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string bytes = good;
        bytes.replace(c.at, 4, le_int(c.value));
        kxtest::write_file(cache, bytes);
        lines = kxtest::capture_stdout([&] { loaded = cached.load_room(6, 0, true, *room); });
        EXPECT_TRUE(loaded);
        EXPECT_EQ(lines, "loading room from binary\nERROR " + cache + ": " + c.line + "\n");
        std::unique_ptr<kxSidescrollRoom> built(new kxSidescrollRoom());
        built->data = definition.get();
        bool ok = false;
        const std::string printed = kxtest::capture_stdout([&] { ok = built->build(*room); });
        EXPECT_TRUE(ok) << printed;
        const kxFixedBox b = built->get_bounds();
        expect_box(b, c.bounds.left().get_float(), c.bounds.top().get_float(), c.bounds.right().get_float(),
                   c.bounds.bottom().get_float());
    }
}

// ---------------------------------------------------------------- tally

namespace {

struct TallyFixture {
    TallyFixture() {
        data.category_delay = 30;
        data.time = category(10, 5, "tick");
        data.weapon = category(50, 10, "coin");
        data.heart = category(100, 15, "coin");
        hud.open(kxPair(320, 180), 1, &hud_data, nullptr, nullptr, nullptr);
        tally.bind(&data, &hud);
    }
    static kxScoreCountCategory category(int score, int frequency, const char* sound) {
        kxScoreCountCategory c;
        c.score = score;
        c.frequency = frequency;
        c.sound = sound;
        return c;
    }
    int hearts_shown() const {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += hud.get_heart(i).is_hidden() ? 0 : 1;
        return n;
    }
    kxScoreCountData data;
    kxSidescrollHudData hud_data;
    kxSidescrollHud hud;
    kxScoreTally tally;
};

}  // namespace

TEST_F(SidescrollTest, TallyCountsTimeWeaponsAndHearts) {
    TallyFixture t;
    t.tally.start(100, 3, 0, 0);
    struct Frame {
        int frame, score, time, state;
        std::vector<std::string> sounds;  // what this frame asked of the sound engine
    };
    const Frame table[] = {
        {1, 110, 2, 0, {"play_looped_sound tick 1.00"}},
        {2, 110, 2, 0, {}},
        {6, 120, 1, 0, {"play_looped_sound tick 1.00"}},
        {11, 130, 0, 0, {"play_looped_sound tick 1.00"}},
        {15, 130, 0, 0, {}},
        {16, 130, 0, 3, {"stop_looped_sound tick"}},
        {46, 130, 0, 1, {}},
        {47, 130, 0, 3, {}},
        {77, 130, 0, 2, {}},
        {78, 130, 0, 3, {}},
        {107, 130, 0, 3, {}},
        {108, 130, 0, 4, {}},
        {200, 130, 0, 4, {}},
    };
    int frame = 0;
    for (const Frame& f : table) {
        size_t logged = 0;
        while (frame < f.frame) {
            logged = engine.sound_log().size();
            t.tally.update();
            ++frame;
        }
        EXPECT_EQ(t.tally.get_score(), f.score) << frame;
        EXPECT_EQ(t.tally.get_time_left(), f.time) << frame;
        EXPECT_EQ(t.tally.get_state(), f.state) << frame;
        const std::vector<std::string> sounds(engine.sound_log().begin() + logged, engine.sound_log().end());
        EXPECT_EQ(sounds, f.sounds) << frame;
    }
    EXPECT_TRUE(t.tally.is_done());
    EXPECT_EQ(t.hud.get_time_value().get_char_count(), 0);  // no font: nothing laid out

    // frequency 1: a unit every frame; hearts shown as they go, each sound once
    t.data.weapon.frequency = 1;
    t.data.category_delay = 0;
    t.tally.start(0, 0, 3, 2);
    t.hud.set_hearts(2);
    engine.get_fake_sound_engine().log.clear();
    std::vector<int> scores, hearts;
    for (int i = 0; i < 40 && !t.tally.is_done(); ++i) {
        t.tally.update();
        scores.push_back(t.tally.get_score());
        hearts.push_back(t.hearts_shown());
    }
    const std::vector<int> want_scores = {0, 0, 50, 100, 150, 150, 150, 250};
    EXPECT_EQ(std::vector<int>(scores.begin(), scores.begin() + 8), want_scores);
    EXPECT_EQ(hearts[7], 1);
    EXPECT_EQ(hearts.back(), 0);
    EXPECT_EQ(scores.back(), 350);
    EXPECT_EQ(std::count(engine.sound_log().begin(), engine.sound_log().end(), "play_sound coin 1.00"), 5);
    // stop_sound stops the time sound only while time is counted
    t.tally.stop_sound();
    t.tally.start(0, 1, 0, 0);
    t.tally.stop_sound();
    EXPECT_EQ(engine.sound_log().back(), "stop_looped_sound tick");
}

TEST_F(SidescrollTest, ScoreCountRecordReadsEveryFrequencyAsAtLeastOne) {
    const std::string text =
        "<score_count><stats category_delay=\"-4\"/><time score=\"10\" frequency=\"0\" sound=\"tick\"/>"
        "<weapon score=\"50\" frequency=\"10\" sound=\"coin\"/><heart score=\"100\" frequency=\"-3\"/></score_count>";
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    kxScoreCountData data;
    data.load_xml(doc.get_root());
    EXPECT_EQ(data.category_delay, 0);
    EXPECT_EQ(data.time.frequency, 1);
    EXPECT_EQ(data.weapon.frequency, 10);
    EXPECT_EQ(data.heart.frequency, 1);
    EXPECT_EQ(data.heart.sound, "");

    // the same in a cache
    kxScoreCountData back;
    std::string bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { data.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_EQ(back.weapon.sound, "coin");
    EXPECT_EQ(back.weapon.score, 50);
    bytes.replace(0, 4, le_int(-9));
    bytes.replace(8, 4, le_int(0));  // time's frequency
    kxtest::write_file(dir.file("count.bin"), bytes);
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(dir.file("count.bin").c_str());
    back.serialize(*f);
    f->close();
    EXPECT_EQ(back.category_delay, 0);
    EXPECT_EQ(back.time.frequency, 1);
}

// ---------------------------------------------------------------- definition

#include "minigames/layer/kxMinigameManager.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "world/kxMinigameList.h"

namespace {

std::string data_root() { return kxtest::source_dir() + "/Data/"; }

// Loads the sample definition from XML with the data root set; returns what it printed.
std::string load_sample(kxSidescrollData& data) {
    kxXmlDocument doc;
    return kxtest::capture_stdout([&] {
        doc.read_file((data_root() + "Minigames/Side/side.xml").c_str());
        data.load_xml(doc.get_root());
    });
}

class SidescrollSample : public SidescrollTest {
protected:
    void SetUp() override {
        SidescrollTest::SetUp();
        folders.set_base_folder(data_root().c_str());
    }
    kxFolderControl folders;
};

}  // namespace

TEST_F(SidescrollSample, LoadsFromXml) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    EXPECT_EQ(load_sample(*d), "");
    EXPECT_EQ(d->heroes.count, 1);
    EXPECT_EQ(d->walkers.count, 1);
    EXPECT_EQ(d->knights.count, 1);
    EXPECT_EQ(d->throwers.count, 1);
    EXPECT_EQ(d->mages.count, 1);
    EXPECT_EQ(d->fliers.count, 1);
    EXPECT_EQ(d->collectables.count, 7);
    EXPECT_EQ(d->breakables.count, 1);
    EXPECT_EQ(d->rescuees.count, 1);
    EXPECT_EQ(d->merchants.count, 1);
    EXPECT_EQ(d->moving_platforms.count, 1);
    EXPECT_EQ(d->areas.count, 2);
    EXPECT_EQ(d->logic_view, kxFixedVector2(320, 180));
}

namespace {

// Reads an object file's text into the definition's lists; returns what it printed.
std::string load_objects_text(kxSidescrollData& data, const std::string& text) {
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    return kxtest::capture_stdout([&] { data.load_object_root(doc.get_root()); });
}

std::string anim_xml(const char* tag) { return std::string("<") + tag + "><frame name=\"f\"/></" + tag + ">"; }

std::string enemy_xml(const std::string& tag, int id, const std::string& extra, const std::string& sounds = "") {
    return "<" + tag + " id=\"" + std::to_string(id) + "\"><stats hp=\"2\"/><sprite_offset/>"
           "<body w=\"12\" h=\"14\" mass=\"3\"><stats w=\"99\"/><collision type=\"7\" flags=\"7\"/></body>"
           "<hit_bounds w=\"1\" h=\"2\" o_x=\"3\" o_y=\"4\"/><sounds><die name=\"d\"/><struck name=\"s\"/>" + sounds +
           "</sounds>" + extra + "</" + tag + ">";
}

std::string walker_anims() {
    return anim_xml("walk_animation") + anim_xml("death_animation") + anim_xml("struck_animation") + anim_xml("spawn_animation");
}

std::string projectile_xml(const std::string& inner) {
    return "<projectile><stats/><body w=\"1\" h=\"1\" mass=\"5\"/><hit_bounds/><forces/>" + anim_xml("animation") +
           "<sprite_offset x=\"3\" y=\"4\"/>" + inner + "</projectile>";
}

std::string throw_xml() { return "<throw><position/><times/>" + anim_xml("animation") + "</throw>"; }

}  // namespace

TEST_F(SidescrollTest, DefinitionRecordsFromXml) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    std::string text = "<o>";
    for (int i = 0; i < 20; ++i) text += enemy_xml("walker", i, walker_anims());
    text += enemy_xml("walker", 40, walker_anims() + anim_xml("idle_animation"));
    text += "<unknown/>" + enemy_xml("thrower", 3, walker_anims() + anim_xml("wake_animation") + throw_xml() +
                                                        "<throw_stats/>" + projectile_xml("<direction x=\"3\" y=\"4\"/>") +
                                                        projectile_xml("<direction/>"));
    text += enemy_xml("mage", 4, "<stats/>" + anim_xml("idle_animation") + anim_xml("teleport_in_animation") +
                                     anim_xml("teleport_out_animation") + anim_xml("death_animation") +
                                     anim_xml("struck_animation") +
                                     throw_xml() + projectile_xml("<direction/>") + "<throw_stats/>" +
                                     "<summon>" + anim_xml("animation") +
                                     "<times total=\"40\" spawn=\"20\" max_summons=\"2\" range=\"4\"/><times total=\"1\" spawn=\"1\"/>"
                                     "<sound name=\"x\"/><enemies><enemy id=\"1\"/><enemy id=\"2\"/></enemies></summon>",
                         "<teleport in_name=\"i\"/>");
    text += "<collectable id=\"1\"><animation/><bounds x=\"1\" y=\"2\" w=\"3\" h=\"4\"/><stats/><data type=\"clear\"/><sounds/></collectable>"
            "<collectable id=\"2\"><animation/><bounds/><stats/><data type=\"Clear\"/><sounds/></collectable>"
            "<collectable id=\"3\"><animation/><bounds/><stats/><data type=\"ammo\"/><sounds/></collectable>";
    text += "<moving_platform id=\"1\"><bounds/><stats speed=\"1\"/><animations>";
    for (int i = 0; i < 5; ++i) text += anim_xml("animation");
    text += "</animations><edges top=\"on\" left=\"yes\" right=\"no\"/></moving_platform></o>";
    EXPECT_EQ(load_objects_text(*d, text), "");

    EXPECT_EQ(d->walkers.count, 16);  // the 17th and later are skipped
    EXPECT_EQ(d->walkers[15].id, 15);
    const kxSidescrollWalkerData& w = d->walkers[0];
    EXPECT_FALSE(w.has_idle);
    EXPECT_FALSE(w.has_wake);
    EXPECT_EQ(w.body.w, kxFixed::from_int(12));  // attributes of the element itself
    EXPECT_EQ(w.body.mass, kxFixed::from_int(3));
    EXPECT_EQ(w.body.type, 2);
    EXPECT_EQ(w.body.flags, 1);
    EXPECT_EQ(w.hit_offset, kxFixedVector2(3, 4));

    kxSidescrollThrowerData* t = nullptr;
    EXPECT_EQ(kxtest::capture_stdout([&] { t = d->find_thrower(3); }), "thrower data count: 1thrower id: 3\n");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->has_wake);
    EXPECT_FALSE(t->has_idle);
    EXPECT_EQ(t->throw_count, 1);
    ASSERT_EQ(t->projectile_count, 2);
    EXPECT_EQ(t->projectiles[0].direction, kxFixedVector2(kxFixed("0.6"), kxFixed("0.8")));
    EXPECT_EQ(t->projectiles[1].direction, kxFixedVector2());
    EXPECT_EQ(t->projectiles[0].mass, kxFixed());  // on "body", not on the element
    EXPECT_EQ(t->projectiles[0].destroy_sprite_offset, kxFixedVector2(3, 4));
    EXPECT_EQ(t->projectiles[0].fly_time, 0);
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_EQ(d->find_thrower(9), nullptr); }), "thrower data count: 1thrower id: 3\n");

    const kxSidescrollMageData* m = d->find_mage(4);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->has_summon);
    EXPECT_EQ(m->summon.total_time, 40);  // the first "times" gives every value
    EXPECT_EQ(m->summon.spawn_time, 20);
    EXPECT_EQ(m->summon.enemy_count, 2);
    EXPECT_EQ(m->teleport_in_sound, "i");

    EXPECT_EQ(d->find_collectable(1)->kind, kxSidescrollCollectableData::KIND_CLEAR);
    EXPECT_EQ(d->find_collectable(2)->kind, kxSidescrollCollectableData::KIND_HP);  // unknown name keeps the kind
    EXPECT_EQ(d->find_collectable(3)->kind, kxSidescrollCollectableData::KIND_AMMO);
    expect_box(d->find_collectable(1)->bounds, 1, 2, 4, 6);
    const kxSidescrollMovingPlatformData* p = d->find_moving_platform(1);
    EXPECT_EQ(p->animation_count, 4);
    EXPECT_TRUE(p->edges[3] && p->edges[2] && !p->edges[0] && !p->edges[1]);
    EXPECT_EQ(d->find_walker(99), nullptr);

    // hero: collision forced as for enemies; a missing element is one line naming it
    std::unique_ptr<kxSidescrollData> h(new kxSidescrollData());
    const std::string lines = load_objects_text(*h, "<o><hero id=\"7\"><body><stats w=\"1\" h=\"2\"/><collision type=\"5\" flags=\"9\"/></body></hero></o>");
    EXPECT_NE(lines.find("ERROR kxSidescrollHeroData: missing element controller in hero\n"), std::string::npos) << lines;
    ASSERT_EQ(h->heroes.count, 1);
    EXPECT_EQ(h->heroes[0].body.type, 2);
    EXPECT_EQ(h->heroes[0].body.flags, 1);
    EXPECT_EQ(h->heroes[0].body.h, kxFixed::from_int(2));
}

TEST_F(SidescrollTest, DefinitionAreasAndObjectFiles) {
    kxFolderControl folders;
    folders.set_base_folder((dir.path() + "/").c_str());
    auto area = [](int id, int next) {
        return "<area id=\"" + std::to_string(id) + "\"><begin/><stats" +
               (next >= 0 ? " next_area=\"" + std::to_string(next) + "\"" : std::string()) + "/><end/><rooms/></area>";
    };
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    load_objects_text(*d, "<o>" + area(2, 3) + area(3, -1) + area(1, 2) + "</o>");
    ASSERT_NE(d->get_first_area(), nullptr);
    EXPECT_EQ(d->get_first_area()->id, 1);
    std::unique_ptr<kxSidescrollData> loop(new kxSidescrollData());
    load_objects_text(*loop, "<o>" + area(1, 2) + area(2, 1) + "</o>");
    EXPECT_EQ(loop->get_first_area(), nullptr);
    std::unique_ptr<kxSidescrollData> none(new kxSidescrollData());
    EXPECT_EQ(none->get_first_area(), nullptr);

    // two data files fill the heroes in the order of the entries
    auto hero = [](int id) { return "<hero id=\"" + std::to_string(id) + "\"/>"; };
    kxtest::write_file(dir.file("a.xml"), "<o>" + hero(5) + hero(6) + "</o>");
    kxtest::write_file(dir.file("b.xml"), "<o>" + hero(7) + "</o>");
    const std::string root = "<s><path name=\"\"/><datas><data name=\"b.xml\"/><data name=\"a.xml\"/><data name=\"c.xml\"/></datas></s>";
    kxXmlDocument doc;
    doc.read_text(root.c_str(), root.size());
    std::unique_ptr<kxSidescrollData> heroes(new kxSidescrollData());
    const std::string lines = kxtest::capture_stdout([&] { heroes->load_xml(doc.get_root()); });
    EXPECT_NE(lines.find("ERROR xml: Can't read file: " + dir.path() + "/c.xml"), std::string::npos) << lines;
    EXPECT_NE(lines.find("ERROR kxSidescrollData: missing element hud in s\n"), std::string::npos) << lines;
    ASSERT_EQ(heroes->heroes.count, 3);
    EXPECT_EQ(heroes->heroes[0].id, 7);
    EXPECT_EQ(heroes->heroes[1].id, 5);
    EXPECT_EQ(heroes->heroes[2].id, 6);
}

TEST_F(SidescrollTest, DefinitionCacheOrderAndCapacities) {
    // a rescuee with distinct times and forces: rescue, wave, fade, wave_cooldown, mass, gravity, view
    kxSidescrollRescueeData r;
    r.rescue = 11;
    r.wave = 22;
    r.fade = 33;
    r.wave_cooldown = 44;
    r.mass = kxFixed::from_raw(55);
    r.gravity = kxFixed::from_raw(66);
    r.view = kxFixed::from_raw(77);
    r.wave_sound = "waving";
    std::string bytes = kxtest::written_by([&](kxBinaryFile& f) { r.serialize(f); });
    const size_t at = bytes.find(le_int(11));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.substr(at, 28), le_int(11) + le_int(22) + le_int(33) + le_int(44) + le_int(55) + le_int(66) + le_int(77));
    kxSidescrollRescueeData back;
    kxtest::round_trip_by([&](kxBinaryFile& f) { r.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_EQ(back.wave_sound, "waving");  // only a cache sets it

    // the HUD: the weapon's texts before its picture, the lives picture before its texts
    kxSidescrollHudData hud;
    hud.weapon.cross_text.value = "wc";
    hud.weapon.number_text.value = "wn";
    hud.weapon.picture.sprite = "wp";
    hud.lives.picture.sprite = "lp";
    hud.lives.cross_text.value = "lc";
    hud.lives.number_text.value = "ln";
    bytes = kxtest::written_by([&](kxBinaryFile& f) { hud.serialize(f); });
    EXPECT_LT(bytes.find("wc"), bytes.find("wn"));
    EXPECT_LT(bytes.find("wn"), bytes.find("wp"));
    EXPECT_LT(bytes.find("wp"), bytes.find("lp"));
    EXPECT_LT(bytes.find("lp"), bytes.find("lc"));
    EXPECT_LT(bytes.find("lc"), bytes.find("ln"));

    // the definition: breakables before collectables, areas before the single records
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    d->collectables.add()->name = "COLLECTABLE";
    d->breakables.add()->name = "BREAKABLE";
    d->areas.add()->name = "AREA";
    d->water_particle.animation.frames[0] = "PARTICLE";
    d->water_particle.animation.frame_count = 1;
    d->splash_sound = "SPLASH";
    // its shared part's texture goes through the engine's file
    kxBinaryFile& engine_file = *p_engine->get_binary_file();
    kxtest::capture_stdout([&] { bytes = kxtest::written_through(engine_file, [&](kxBinaryFile& f) { d->serialize(f); }); });
    EXPECT_LT(bytes.find("BREAKABLE"), bytes.find("COLLECTABLE"));
    EXPECT_LT(bytes.find("COLLECTABLE"), bytes.find("AREA"));
    EXPECT_LT(bytes.find("AREA"), bytes.find("PARTICLE"));
    EXPECT_LT(bytes.find("PARTICLE"), bytes.find("SPLASH"));

    // counts past a list's room: the first N kept, the rest read and dropped, the next field right
    kxSidescrollWalkerData walker;
    const std::string one_walker = kxtest::written_by([&](kxBinaryFile& f) { walker.serialize(f); });
    std::string walkers = le_int(20);
    for (int i = 0; i < 20; ++i) walkers += one_walker;
    kxSidescrollRecordList<kxSidescrollWalkerData, 16> list;
    kxSidescrollThrowerData thrower;
    thrower.projectile_count = 1;
    const std::string thrower_bytes = kxtest::written_by([&](kxBinaryFile& f) { thrower.serialize(f); });
    kxSidescrollProjectileData projectile;
    const std::string one_projectile = kxtest::written_by([&](kxBinaryFile& f) { projectile.serialize(f); });
    const std::string throw_part = kxtest::written_by([&](kxBinaryFile& f) {
        kxSidescrollWalkerData& base = thrower;
        base.serialize(f);
        thrower.throw_data.serialize(f);
    });
    std::string six = thrower_bytes.substr(0, throw_part.size()) + le_int(6);
    for (int i = 0; i < 6; ++i) six += one_projectile;
    six += thrower_bytes.substr(throw_part.size() + 4 + one_projectile.size());
    kxSidescrollSummonData summon;
    const std::string summon_head = kxtest::written_by([&](kxBinaryFile& f) {
        summon.animation.serialize(f);
        f.serialize_string(summon.sound);
        f.serialize_fields(summon.spawn_time, summon.total_time, summon.range, summon.max_summons);
    });
    std::string ten = summon_head + le_int(10);
    for (int i = 0; i < 10; ++i) ten += le_int(i);
    kxtest::write_file(dir.file("lists.bin"), walkers + six + ten + le_int(4242));
    kxBinaryFile* f = p_engine->get_binary_file();
    ASSERT_TRUE(f->open_read(dir.file("lists.bin").c_str()));
    f->serialize_list(list.items, list.count, 16, 8);
    kxSidescrollThrowerData thrower_back;
    thrower_back.serialize(*f);
    kxSidescrollSummonData summon_back;
    summon_back.serialize(*f);
    int next = 0;
    f->serialize_int(next);
    EXPECT_FALSE(f->has_error());
    f->close();
    EXPECT_EQ(list.count, 16);
    EXPECT_EQ(thrower_back.projectile_count, 4);
    EXPECT_EQ(thrower_back.throw_count, 1);
    EXPECT_EQ(summon_back.enemy_count, 8);
    EXPECT_EQ(summon_back.enemy_ids[7], 7);
    EXPECT_EQ(next, 4242);

    // a loot count of -1 stops the file with one line
    kxSidescrollEnemyData enemy;
    enemy.name = "E";
    bytes = kxtest::written_by([&](kxBinaryFile& file) { enemy.serialize(file); });
    bytes.replace(4 + 4 + 1, 4, le_int(-1));  // id, name "E", then the loot count
    kxtest::write_file(dir.file("loot.bin"), bytes);
    f->open_read(dir.file("loot.bin").c_str());
    const std::string line = kxtest::capture_stdout([&] { enemy.serialize(*f); });
    EXPECT_TRUE(f->has_error());
    f->close();
    EXPECT_NE(line.find("count -1"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

namespace {

// Every sprite a definition names, for the atlas check.
void named_sprites(kxSidescrollData& d, std::vector<std::string>& out) {
    auto add_anim = [&](const kxAnimationData& a) {
        for (int i = 0; i < a.frame_count; ++i) out.push_back(a.frames[i].get_chars());
    };
    auto add_projectile = [&](const kxSidescrollProjectileData& p) {
        add_anim(p.animation);
        add_anim(p.destroy_animation);
    };
    for (int i = 0; i < d.heroes.count; ++i) {
        kxSidescrollHeroData& h = d.heroes[i];
        for (const kxAnimationData* a : {&h.idle_animation, &h.walk_animation, &h.crouch_animation, &h.jump_animation,
                                         &h.fall_animation, &h.land_animation, &h.struck_animation, &h.die_animation,
                                         &h.death_animation, &h.attack.main_animation, &h.attack.crouch_animation,
                                         &h.throw_data.animation})
            add_anim(*a);
        add_projectile(h.projectile);
        for (const kxString* s : {&h.stoned.left, &h.stoned.middle, &h.stoned.right}) out.push_back(s->get_chars());
    }
    auto add_walker = [&](kxSidescrollWalkerData& w) {
        for (const kxAnimationData* a : {&w.idle_animation, &w.wake_animation, &w.walk_animation, &w.death_animation,
                                         &w.struck_animation, &w.spawn_animation})
            add_anim(*a);
    };
    for (int i = 0; i < d.walkers.count; ++i) add_walker(d.walkers[i]);
    for (int i = 0; i < d.knights.count; ++i) {
        add_walker(d.knights[i]);
        add_anim(d.knights[i].attack_animation);
    }
    for (int i = 0; i < d.throwers.count; ++i) {
        add_walker(d.throwers[i]);
        add_anim(d.throwers[i].throw_data.animation);
        for (int k = 0; k < d.throwers[i].projectile_count; ++k) add_projectile(d.throwers[i].projectiles[k]);
    }
    for (int i = 0; i < d.mages.count; ++i) {
        kxSidescrollMageData& m = d.mages[i];
        for (const kxAnimationData* a : {&m.idle_animation, &m.teleport_in_animation, &m.teleport_out_animation,
                                         &m.death_animation, &m.struck_animation, &m.throw_data.animation, &m.summon.animation})
            add_anim(*a);
        add_projectile(m.projectile);
    }
    for (int i = 0; i < d.fliers.count; ++i)
        for (const kxAnimationData* a : {&d.fliers[i].fly_animation, &d.fliers[i].death_animation, &d.fliers[i].struck_animation})
            add_anim(*a);
    for (int i = 0; i < d.breakables.count; ++i) add_anim(d.breakables[i].animation);
    for (int i = 0; i < d.collectables.count; ++i) add_anim(d.collectables[i].animation);
    for (int i = 0; i < d.rescuees.count; ++i)
        for (const kxAnimationData* a : {&d.rescuees[i].idle_animation, &d.rescuees[i].rescue_animation, &d.rescuees[i].wave_animation})
            add_anim(*a);
    for (int i = 0; i < d.merchants.count; ++i) {
        add_anim(d.merchants[i].idle_animation);
        add_anim(d.merchants[i].done_animation);
    }
    for (int i = 0; i < d.moving_platforms.count; ++i)
        for (int k = 0; k < d.moving_platforms[i].animation_count; ++k) add_anim(d.moving_platforms[i].animations[k]);
    add_anim(d.water_particle.animation);
    for (const kxString* s : {&d.hud.background_sprite, &d.hud.heart_picture.sprite, &d.hud.collectable_picture.sprite,
                              &d.hud.weapon.picture.sprite, &d.hud.lives.picture.sprite})
        out.push_back(s->get_chars());
}

void named_sounds(kxSidescrollData& d, std::vector<std::string>& out) {
    auto add = [&](const kxString& s) {
        if (!s.is_empty()) out.push_back(s.get_chars());
    };
    for (int i = 0; i < d.heroes.count; ++i) {
        kxSidescrollHeroData& h = d.heroes[i];
        for (const kxString* s : {&h.jump_sound, &h.land_sound, &h.struck_sound, &h.die_sound, &h.attack.sound,
                                  &h.throw_data.sound, &h.stoned.sound})
            add(*s);
    }
    auto add_enemy = [&](kxSidescrollEnemyData& e) {
        add(e.die_sound);
        add(e.struck_sound);
    };
    for (int i = 0; i < d.walkers.count; ++i) add_enemy(d.walkers[i]), add(d.walkers[i].wake_sound);
    for (int i = 0; i < d.knights.count; ++i) add_enemy(d.knights[i]), add(d.knights[i].attack_sound);
    for (int i = 0; i < d.throwers.count; ++i) add_enemy(d.throwers[i]), add(d.throwers[i].throw_data.sound);
    for (int i = 0; i < d.mages.count; ++i) {
        add_enemy(d.mages[i]);
        for (const kxString* s : {&d.mages[i].teleport_in_sound, &d.mages[i].teleport_out_sound, &d.mages[i].throw_data.sound,
                                  &d.mages[i].summon.sound})
            add(*s);
    }
    for (int i = 0; i < d.fliers.count; ++i) add_enemy(d.fliers[i]);
    for (int i = 0; i < d.breakables.count; ++i) add(d.breakables[i].struck_sound), add(d.breakables[i].destroy_sound);
    for (int i = 0; i < d.collectables.count; ++i) add(d.collectables[i].collect_sound);
    for (int i = 0; i < d.rescuees.count; ++i) add(d.rescuees[i].rescue_sound);
    for (int i = 0; i < d.merchants.count; ++i) add(d.merchants[i].enter_sound), add(d.merchants[i].done_sound);
    add(d.splash_sound);
    for (const kxScoreCountCategory* c : {&d.score_count.time, &d.score_count.weapon, &d.score_count.heart}) add(c->sound);
}

}  // namespace

TEST_F(SidescrollSample, NamesOnlySpritesAndSoundsThatExist) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    ASSERT_EQ(load_sample(*d), "");
    std::vector<std::string> sprites, sounds;
    named_sprites(*d, sprites);
    named_sounds(*d, sounds);
    EXPECT_GT(sprites.size(), 60u);
    for (const std::string& s : sprites) {
        bool found = false;
        for (int i = 0; i < d->sprites.get_count() && !found; ++i) found = s == d->sprites[i].get_name();
        EXPECT_TRUE(found) << s;
    }
    // the rooms' tile and parallax sprites
    for (int room = 1; room <= 2; ++room) {
        std::unique_ptr<kxSidescrollRoomData> data(new kxSidescrollRoomData());
        ASSERT_TRUE(d->areas[0].load_room(room, 0, false, *data));
        for (int i = 0; i < data->tiles.get_info_count(); ++i) {
            const std::string name = data->tiles.get_info(i).sprite.get_chars();
            if (name.empty()) continue;
            EXPECT_NE(d->sprites.get_sprite_data(name.c_str()), kxSpriteDataContainer::get_fallback()) << name;
        }
        for (int i = 0; i < data->parallax.layer_count; ++i)
            EXPECT_NE(d->sprites.get_sprite_data(data->parallax.layers[i].sprites[0].sprite.get_chars()),
                      kxSpriteDataContainer::get_fallback());
    }
    EXPECT_GT(sounds.size(), 20u);
    for (const std::string& s : sounds)
        EXPECT_TRUE(kxFolderControl::file_exists((data_root() + "Minigames/Side/Sounds/" + s + ".wav").c_str())) << s;

    // the map reader keeps 4 properties a tile: the tileset gives no more
    kxXmlDocument tileset;
    ASSERT_TRUE(tileset.read_file((data_root() + "Minigames/Side/Rooms/side_tiles.tsx").c_str()));
    int tiles = 0;
    for (kxXmlNode t = tileset.get_root().get_child("tile"); t.is_valid(); t = t.get_next("tile"), ++tiles)
        EXPECT_LE(t.get_child("properties").get_child_count("property"), 4) << t.get_int("id");
    EXPECT_GT(tiles, 10);
}

// The sample's characters move: the hero's run and stab, each ground enemy's walk and the bat's
// flight each show at least three different pictures.
TEST_F(SidescrollSample, CyclesShowDifferentPictures) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    ASSERT_EQ(load_sample(*d), "");
    const std::string atlas = data_root() + "Minigames/Side/side.png";
    const std::pair<const char*, const kxAnimationData*> cycles[] = {
        {"hero walk", &d->heroes[0].walk_animation},     {"hero stab", &d->heroes[0].attack.main_animation},
        {"walker walk", &d->walkers[0].walk_animation},  {"knight walk", &d->knights[0].walk_animation},
        {"thrower walk", &d->throwers[0].walk_animation}, {"flier", &d->fliers[0].fly_animation}};
    for (const auto& cycle : cycles) {
        std::vector<std::vector<kxColor>> pictures;
        for (int i = 0; i < cycle.second->frame_count; ++i) {
            const kxSpriteData* sprite = d->sprites.get_sprite_data(cycle.second->frames[i].get_chars());
            ASSERT_NE(sprite, kxSpriteDataContainer::get_fallback()) << cycle.first;
            const std::vector<kxColor> pixels = kxtest::atlas_pixels(atlas, *sprite);
            ASSERT_FALSE(pixels.empty()) << cycle.first;
            if (std::find(pictures.begin(), pictures.end(), pixels) == pictures.end()) pictures.push_back(pixels);
        }
        EXPECT_GE(pictures.size(), 3u) << cycle.first;
    }
}

TEST_F(SidescrollSample, RoomsOfTheSample) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    load_sample(*d);
    const kxSidescrollArea& area = d->areas[0];
    EXPECT_EQ(area.time, 120);
    EXPECT_EQ(area.get_first_room_id(), 1);
    EXPECT_EQ(d->get_first_area(), &d->areas[0]);
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    EXPECT_EQ(kxtest::capture_stdout([&] { ASSERT_TRUE(area.load_room(1, 0, false, *room)); }), "");
    EXPECT_EQ(room->id, 1);
    EXPECT_EQ(room->name, "MEADOW");
    EXPECT_EQ(room->map_size, kxPair(48, 12));
    ASSERT_EQ(room->parallax.layer_count, 2);
    EXPECT_EQ(room->parallax.layers[1].speed, kxFixedVector2(kxFixed("0.5"), kxFixed("0.5")));
    std::vector<std::string> types;
    for (const kxSidescrollPlacement& p : room->placements) types.push_back(p.type.get_chars());
    EXPECT_EQ(types, (std::vector<std::string>{"hero", "walker", "breakable", "collectable", "moving_platform",
                                               "collectable", "collectable", "collectable"}));
    EXPECT_EQ(room->placements[2].parameters[0], 1);
    const int beacons[4] = {288, 144, 384, 144};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(room->placements[4].parameters[k], beacons[k]);
    ASSERT_EQ(room->portals.get_count(), 1);
    EXPECT_EQ(room->portals[0].target_room, 2);
    EXPECT_EQ(room->paths.get_count(), 1);
    int water = 0;
    for (int i = 0; i < room->tiles.get_spot_count(); ++i) water += room->tiles.find_info(room->tiles.get_spot(i).id)->water;
    EXPECT_GT(water, 0);

    EXPECT_TRUE(area.load_room(2, 0, false, *room));
    types.clear();
    for (const kxSidescrollPlacement& p : room->placements) types.push_back(p.type.get_chars());
    EXPECT_EQ(types, (std::vector<std::string>{"hero", "knight", "thrower", "flier", "mage", "rescuee", "merchant",
                                               "collectable"}));
    EXPECT_EQ(room->placements[7].sub, 7);
    EXPECT_EQ(d->find_collectable(7)->kind, kxSidescrollCollectableData::KIND_CLEAR);
    ASSERT_EQ(room->portals.get_count(), 2);
    EXPECT_EQ(room->portals[0].target_room, 3);
    EXPECT_EQ(room->portals[1].target_room, 1);
    EXPECT_EQ(room->portals[1].direction, -1);
}

TEST_F(SidescrollSample, CachesWrittenByTheManager) {
    // a copy of the sample under a fresh data root
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("Minigames/Side"));
    fs::copy(data_root() + "Minigames/Side", dir.file("Minigames/Side"), fs::copy_options::recursive);
    folders.set_base_folder((dir.path() + "/").c_str());
    kxMinigameList list;
    list.count = 1;
    list.entries[0].path = "Minigames/Side/side.xml";
    kxMinigameManager manager;
    manager.init(kxPair(320, 180), 2, &list, false);
    std::string lines;
    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(manager.build_binary_cache()); });
    for (const char* name : {"minigame0.bin", "minigame0_1.bin", "minigame0_2.bin"})
        EXPECT_TRUE(fs::is_regular_file(dir.file(std::string("Bin/") + name))) << name;
    const std::string first = kxtest::read_file(dir.file("Bin/minigame0.bin"));
    const std::string room1 = kxtest::read_file(dir.file("Bin/minigame0_1.bin"));
    kxtest::capture_stdout([&] { EXPECT_TRUE(manager.build_binary_cache()); });
    EXPECT_TRUE(kxtest::read_file(dir.file("Bin/minigame0.bin")) == first);
    EXPECT_TRUE(kxtest::read_file(dir.file("Bin/minigame0_1.bin")) == room1);

    // read back, the definition writes the same bytes again
    std::unique_ptr<kxSidescrollData> back(new kxSidescrollData());
    kxBinaryFile* f = p_engine->get_binary_file();
    kxtest::capture_stdout([&] {
        ASSERT_TRUE(f->open_read(dir.file("Bin/minigame0.bin").c_str()));
        back->serialize(*f);
        EXPECT_TRUE(f->is_reading());
        EXPECT_EQ(f->get_bytes_left(), 0u);
        f->close();
        ASSERT_TRUE(f->open_write(dir.file("again.bin").c_str()));
        back->serialize(*f);
        f->close();
    });
    // the shared part's texture and atlas are stored as read, so compare what follows it
    std::string base_again, base_first;
    std::unique_ptr<kxSidescrollData> orig(new kxSidescrollData());
    kxtest::capture_stdout([&] {
        kxXmlDocument doc;
        doc.read_file(dir.file("Minigames/Side/side.xml").c_str());
        orig->load_xml(doc.get_root());
        kxBinaryFile& engine_file = *p_engine->get_binary_file();
        base_first = kxtest::written_through(engine_file, [&](kxBinaryFile& file) { orig->kxMinigameData::serialize(file); });
        base_again = kxtest::written_through(engine_file, [&](kxBinaryFile& file) { back->kxMinigameData::serialize(file); });
    });
    const std::string again = kxtest::read_file(dir.file("again.bin"));
    ASSERT_TRUE(first.compare(0, base_first.size(), base_first) == 0);
    EXPECT_TRUE(again.substr(base_again.size()) == first.substr(base_first.size()));
    EXPECT_EQ(back->heroes.count, 1);
    EXPECT_EQ(back->collectables.count, 7);
    EXPECT_EQ(back->areas[0].rooms[1].file, "Minigames/Side/Rooms/room2.tmx");
    EXPECT_EQ(back->hud.heart_picture.sprite, "hud_heart");
    EXPECT_EQ(back->score_count.heart.frequency, 15);

    // the room caches hold what the maps hold
    std::unique_ptr<kxSidescrollRoomData> from_map(new kxSidescrollRoomData()), from_cache(new kxSidescrollRoomData());
    back->areas[0].load_room(2, 0, false, *from_map);
    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(back->areas[0].load_room(2, 0, true, *from_cache)); });
    EXPECT_EQ(lines, "loading room from binary\n");
    ASSERT_EQ(from_cache->placements.get_count(), from_map->placements.get_count());
    for (int i = 0; i < from_map->placements.get_count(); ++i) EXPECT_TRUE(from_cache->placements[i] == from_map->placements[i]);
    EXPECT_EQ(from_cache->tiles.get_spot_count(), from_map->tiles.get_spot_count());

    // an unreadable minigame file writes nothing over a good cache
    fs::remove(dir.file("Minigames/Side/side.xml"));
    lines = kxtest::capture_stdout([&] { EXPECT_FALSE(manager.build_binary_cache()); });
    EXPECT_EQ(lines, "ERROR xml: Can't read file: " + dir.path() + "/Minigames/Side/side.xml|\n");
    EXPECT_TRUE(kxtest::read_file(dir.file("Bin/minigame0.bin")) == first);
}

TEST_F(SidescrollSample, HudLayoutAndValues) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    load_sample(*d);
    QuadBatcher q(kxRect(0, 0, 320, 180));
    std::unique_ptr<kxSidescrollHud> hud(new kxSidescrollHud());
    hud->open(kxPair(320, 180), 2, &d->hud, &d->font, &d->sprites, &q.batcher);

    auto glyphs = [](const kxGuiText& t) {
        std::string s;
        for (int i = 0; i < t.get_char_count(); ++i) {
            const kxSpriteData* g = t.get_glyph(i).sprite.sprite_data;
            s += g ? static_cast<char>(atoi(g->get_name() + strlen("side_font_"))) : ' ';
        }
        return s;
    };
    const std::pair<int, const char*> times[] = {{61, "2"}, {60, "1"}, {0, "0"}, {7199, "120"}};
    for (auto& t : times) {
        hud->set_time_frames(t.first);
        EXPECT_EQ(glyphs(hud->get_time_value()), t.second) << t.first;
    }
    hud->set_score(1230);
    hud->set_lives(3);
    hud->set_weapon_count(12);
    hud->set_stage_name("MEADOW");
    EXPECT_EQ(glyphs(hud->get_score_value()), "1230");
    EXPECT_EQ(glyphs(hud->get_lives_number()), "3");
    EXPECT_EQ(glyphs(hud->get_weapon_number()), "12");
    EXPECT_EQ(glyphs(hud->get_stage_value()), "MEADOW");
    EXPECT_EQ(glyphs(hud->get_heart_text()), "LIFE");

    // hearts and collectables: the first n shown, counts clamped to 0..4
    const std::pair<int, int> counts[] = {{0, 0}, {2, 2}, {4, 4}, {7, 4}, {-3, 0}};
    for (auto& c : counts) {
        hud->set_hearts(c.first);
        hud->set_collectables(c.first);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(hud->get_heart(i).is_hidden(), i >= c.second) << c.first;
            EXPECT_EQ(hud->get_collectable(i).is_hidden(), i >= c.second) << c.first;
        }
    }
    hud->set_hearts(4);
    q.batcher.clear();
    hud->draw();
    EXPECT_GT(q.sprites(), 20);

    // background (0, 0) fills the screen, (320, 0) the screen's height; 16-wide pictures 4 apart
    kxSidescrollHudData layout = d->hud;
    layout.background_size = kxPair(0, 0);
    layout.collectable_picture.sprite = "tile_ground";
    layout.collectable_picture.place = 0;
    layout.collectable_picture.position = kxPair(10, 20);
    layout.collectable_picture.o_x = 4;
    hud->open(kxPair(320, 180), 2, &layout, &d->font, &d->sprites, &q.batcher);
    EXPECT_EQ(hud->get_background().get_scaled_size(false), kxVector2(320, 180));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(hud->get_collectable(i).get_anchor_point(0, false).x, -160 + 10 + 20 * i);
        EXPECT_FLOAT_EQ(hud->get_collectable(i).get_anchor_point(0, false).y, -90 + 20);
    }
    layout.background_size = kxPair(320, 0);
    hud->resize(kxPair(640, 360), 2);
    hud->layout();
    EXPECT_EQ(hud->get_background().get_scaled_size(false), kxVector2(320, 360));

    // a missing element: its text empty at the screen's top-left
    kxXmlDocument doc;
    const std::string text = "<hud><time_text value=\"T\"><position x=\"5\" y=\"6\" place=\"4\"/><color/></time_text></hud>";
    doc.read_text(text.c_str(), text.size());
    kxSidescrollHudData sparse;
    EXPECT_EQ(kxtest::capture_stdout([&] { sparse.load_xml(doc.get_root()); }), "");
    std::unique_ptr<kxSidescrollHud> bare(new kxSidescrollHud());
    bare->open(kxPair(320, 180), 1, &sparse, &d->font, &d->sprites, &q.batcher);
    EXPECT_EQ(bare->get_score_value().get_char_count(), 0);
    EXPECT_EQ(bare->get_score_value().get_anchor_point(0, false), kxVector2(-160, -90));
}

// ---------------------------------------------------------------- fuzz seeds

#include "../../fuzz/kxSidescrollFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Sidescroll) {
    kxtest::replay_fuzz_corpus("sidescroll_fuzz", kxfuzz::sidescroll_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}
