// The side-scroller's data: tile cells and grid, tile table, parallax, room data, areas, HUD,
// tally, events, melee data and the definition file with its caches.
#include <gtest/gtest.h>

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
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "minigames/sidescroll/kxTileCellGrid.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"

namespace {

const kxSpriteData* fake_sprite(int n) { return reinterpret_cast<const kxSpriteData*>(0x1000 + 16 * n); }

kxFixedBox box(int l, int t, int r, int b) { return kxFixedBox(kxFixedVector2(l, t), kxFixedVector2(r, b)); }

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

// Writes and reads back one record through the engine's binary file.
template <class W, class R>
std::string round_trip(const kxtest::TempDir& dir, W&& write, R&& read) {
    kxBinaryFile* f = p_engine->get_binary_file();
    const std::string path = dir.file("record.bin");
    f->open_write(path.c_str());
    write(*f);
    f->close();
    const std::string bytes = kxtest::read_file(path);
    f->open_read(path.c_str());
    read(*f);
    f->close();
    return bytes;
}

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
    round_trip(dir, [&](kxBinaryFile& f) { table->serialize(f); }, [&](kxBinaryFile& f) { back->serialize(f); });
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
        if (i == 32) EXPECT_TRUE(queue.is_inline());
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
        round_trip(dir, [&](kxBinaryFile& f) { slash.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_TRUE(back == slash);
    ASSERT_EQ(bytes.size(), 1u + 4 * 5 + 4 * 8);
    EXPECT_EQ(bytes[0], 'h');
    EXPECT_EQ(bytes.substr(1, 8), le_int(0) + le_int(10));
    EXPECT_EQ(bytes.substr(17, 4), le_int(12000));  // radius after damage and direction
}
