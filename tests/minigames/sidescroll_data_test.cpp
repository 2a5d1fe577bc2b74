// The side-scroller's data: tile cells and grid, tile table, events, melee data, parallax and the
// tally. Rooms and areas, the definition file and the sample are in sidescroll_data_test_<part>.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxTileCell.h"
#include "minigames/sidescroll/kxMeleeAttackData.h"
#include "minigames/sidescroll/kxMinigameTileTable.h"
#include "minigames/sidescroll/kxParallaxBackground.h"
#include "minigames/sidescroll/kxScoreTally.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHud.h"
#include "minigames/sidescroll/kxTileCellGrid.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"

#include "kxSidescrollDataTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_data_test;

namespace {

// Each n gives its own address, 16 bytes from the next; these pointers are only stored in cells,
// read back and compared, never drawn.
const kxSpriteData* fake_sprite(int n) { return reinterpret_cast<const kxSpriteData*>(0x1000 + 16 * n); }

}  // namespace

// ---------------------------------------------------------------- tile cell and grid

TEST(TileCell, OccupiedWhileAnySlotIsSet) {
    // A default cell has every slot empty; is_occupied is true exactly while at least one slot
    // holds a sprite, which the steps below check by setting and emptying slots in different
    // orders.
    kxTileCell cell;
    EXPECT_FALSE(cell.is_occupied());
    cell.set(2, fake_sprite(1));
    EXPECT_TRUE(cell.is_occupied());
    EXPECT_EQ(cell.get(2), fake_sprite(1));
    // Removing the only set slot makes the cell unoccupied again, so occupancy is not a flag that
    // sticks once set.
    cell.remove(2);
    EXPECT_FALSE(cell.is_occupied());

    cell.set(1, fake_sprite(1));
    cell.set(3, fake_sprite(2));
    // Slot 3 still holds a sprite after slot 1 is removed, so the cell stays occupied; occupancy
    // looks at every slot, not the last one touched.
    cell.remove(1);
    EXPECT_TRUE(cell.is_occupied());
    // Storing nullptr through set empties a slot the same way remove does.
    cell.set(3, nullptr);
    EXPECT_FALSE(cell.is_occupied());

    cell.set(0, fake_sprite(3));
    // clear empties all slots at once, which the loop then checks up to SLOT_COUNT.
    cell.clear();
    EXPECT_FALSE(cell.is_occupied());
    for (int i = 0; i < kxTileCell::SLOT_COUNT; ++i) EXPECT_EQ(cell.get(i), nullptr);
}

TEST(TileCellGrid, PlayAreaCellsAndRefusals) {
    kxTileCellGrid grid;
    // The grid is 40 columns by 12 rows of 16 by 16 cells, so the whole map spans 640 by 192.
    grid.init(kxPair(40, 12), kxPair(16, 16));
    // Taken as left, top, right and bottom widths in cells, these give a play area from column 1
    // (x 16) to column 38 (x 608) and from row 0 to row 11 (y 176), the box checked next.
    grid.set_borders(1, 0, 2, 1);
    expect_box(grid.get_play_area(), 16, 0, 608, 176);  // (40 - 2) x 16
    // With 0 the point is the cell's corner, (2 * 16, 1 * 16) = (32, 16); with 8 it lands one
    // whole cell further on both axes, at (48, 32).
    EXPECT_EQ(grid.cell_point(kxPair(2, 1), 0), kxFixedVector2(32, 16));
    EXPECT_EQ(grid.cell_point(kxPair(2, 1), 8), kxFixedVector2(48, 32));
    // 31.9 / 16 is about 1.99 and 16 / 16 is exactly 1, so the point falls in cell (1, 1).
    EXPECT_EQ(grid.cell_of(kxFixedVector2(kxFixed("31.9"), kxFixed("16"))), kxPair(1, 1));
    // -5 / 16 is about -0.31 and -17 / 16 about -1.06; dropping the fractions gives column 0 and
    // row -1, so cell_of can answer a cell outside the grid.
    EXPECT_EQ(grid.cell_of(kxFixedVector2(kxFixed("-5"), kxFixed("-17"))), kxPair(0, -1));  // toward 0

    // a fifth layer or a spot off the map costs a line, never a write outside the grid
    const std::string lines = kxtest::capture_stdout([&] {
        // Each of these four calls is refused and prints one line naming the method, the cell and
        // the slot, in call order.
        grid.set_slot(kxPair(0, 0), 4, fake_sprite(1));
        grid.set_slot(kxPair(40, 0), 0, fake_sprite(1));
        grid.clear_slot(kxPair(0, -1), 0);
        // clear_cell takes no slot, yet its line reports slot 0.
        grid.clear_cell(kxPair(0, 12));
    });
    EXPECT_EQ(lines,
              "kxTileCellGrid set_slot: cell (0, 0) slot 4 outside the grid\n"
              "kxTileCellGrid set_slot: cell (40, 0) slot 0 outside the grid\n"
              "kxTileCellGrid clear_slot: cell (0, -1) slot 0 outside the grid\n"
              "kxTileCellGrid clear_cell: cell (0, 12) slot 0 outside the grid\n");
    // The refused slot-4 write left cell (0, 0) empty.
    EXPECT_FALSE(grid.get_cell(kxPair(0, 0))->is_occupied());

    // sizes below 1 keep an empty grid, which draws and answers without dividing
    kxTileCellGrid empty;
    // A cell width of 0 leaves the grid with no cells although the map is 10 by 10.
    empty.init(kxPair(10, 10), kxPair(0, 16));
    EXPECT_EQ(empty.get_cell(kxPair(0, 0)), nullptr);
    // Without cells, cell_of answers (0, 0) for any point instead of dividing by the zero width.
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
    // Slot 3 is filled before slot 0 so the check below shows drawing follows slot number, not the
    // order of set_slot calls.
    grid.set_slot(kxPair(0, 0), 3, &b);
    grid.set_slot(kxPair(0, 0), 0, &a);
    grid.set_slot(kxPair(4, 1), 2, &a);  // only slot 2
    grid.set_slot(kxPair(5, 1), 0, &a);

    struct Case {
        kxFixedBox view;
        int sprites;
    };
    // Columns run from left / 16 up to, not including, right / 16 + 1, and rows likewise: box(-50,
    // -50, 16, 16) takes columns 0 and 1, where only (0, 0) is filled, with two slots; box(17, 0,
    // 63, 64) takes columns 1 to 3, which misses (4, 1); box(0, 0, 160, 64) reaches every filled
    // cell, 2 + 1 + 1 sprites.
    const Case cases[] = {
        {box(-50, -50, 16, 16), 2},  // from column 0; the right edge on a border still takes column 1
        {box(-50, -50, 15, 15), 2},
        {box(16, 0, 64, 64), 1},     // (4, 1) on the border column 64 / 16 + 1
        {box(17, 0, 63, 64), 0},     // empty cells draw nothing
        {box(0, 0, 160, 64), 4},
    };
    for (const Case& c : cases) {
        // Each view gets its own batcher so the sprite counts don't add up across cases.
        QuadBatcher q;
        grid.draw(c.view, q.batcher);
        EXPECT_EQ(q.sprites(), c.sprites);
    }
    QuadBatcher q;
    // The 32 by 32 view covers cell (0, 0) with its two slots; the first quad is centred on (8,
    // 8), the middle of that 16 by 16 cell.
    grid.draw(box(0, 0, 32, 32), q.batcher);
    ASSERT_EQ(q.sprites(), 2);
    EXPECT_FLOAT_EQ(q.centre(0).x, 8);  // slot 0 first, then slot 3 over it
    EXPECT_FLOAT_EQ(q.centre(0).y, 8);
    // Both images are whole-image sprites, so the first vertex of each of the two quads carries
    // the same u.
    EXPECT_EQ(q.batcher.get_vertices()[0].uv.u, q.batcher.get_vertices()[4].uv.u);
}

// ---------------------------------------------------------------- tile table

TEST_F(SidescrollTest, TileTableInfosSpotsAndCache) {
    // The table turns tile properties into an info: sprite gives the name, collision the shape,
    // and special set to water the water flag.
    kxTiledTile ground, water, plain;
    ground.add_property("sprite", "ground");
    // Each digit of "102" becomes one field of the shape, giving kxHitTileShape(1, 0, 2) below.
    ground.add_property("collision", "102");
    water.add_property("special", "water");
    // "Water" differs from "water" only in case, and the check below shows it does not set the
    // water flag.
    plain.add_property("special", "Water");

    std::unique_ptr<kxMinigameTileTable> table(new kxMinigameTileTable());
    // 200 spots is room enough for the 102 placed here, so the resize line seen in the next test
    // is not printed.
    table->reserve(200);
    // A hundred placements of gid 1 make a hundred spots but one info: spots are kept per
    // placement, infos per distinct gid.
    for (int i = 0; i < 100; ++i) table->add_tile(0, kxPair(i % 10, i / 10), 1, ground);
    table->add_tile(1, kxPair(3, 4), 2, water);
    table->add_tile(1, kxPair(5, 4), 3, plain);
    // 100 ground spots plus the water and plain spots.
    EXPECT_EQ(table->get_spot_count(), 102);
    ASSERT_EQ(table->get_info_count(), 3);
    EXPECT_EQ(table->find_info(1)->sprite, "ground");
    EXPECT_EQ(table->find_info(1)->collision, kxHitTileShape(1, 0, 2));
    EXPECT_TRUE(table->find_info(2)->water);
    // With no collision property the shape's kind stays 0.
    EXPECT_EQ(table->find_info(2)->collision.kind, 0);
    EXPECT_FALSE(table->find_info(3)->water);  // exact case
    // Gid 4 was never added, so no info is found.
    EXPECT_EQ(table->find_info(4), nullptr);

    // the 513th distinct gid moves the infos out of the table, contents intact
    for (int gid = 4; gid <= 512; ++gid) table->add_tile(2, kxPair(0, 0), gid, ground);
    EXPECT_TRUE(table->are_infos_inline());
    // The 513th distinct gid is the one that moves the infos out of inline storage.
    table->add_tile(2, kxPair(0, 0), 513, water);
    EXPECT_FALSE(table->are_infos_inline());
    EXPECT_EQ(table->get_info_count(), 513);
    EXPECT_EQ(table->find_info(1)->sprite, "ground");
    EXPECT_TRUE(table->find_info(2)->water);
    EXPECT_TRUE(table->find_info(513)->water);

    std::unique_ptr<kxMinigameTileTable> back(new kxMinigameTileTable());
    // Writing the table and reading it into an empty one keeps every spot and info in the same
    // order, including the infos held outside inline storage.
    kxtest::round_trip_by([&](kxBinaryFile& f) { table->serialize(f); }, [&](kxBinaryFile& f) { back->serialize(f); });
    ASSERT_EQ(back->get_spot_count(), table->get_spot_count());
    ASSERT_EQ(back->get_info_count(), table->get_info_count());
    for (int i = 0; i < table->get_spot_count(); ++i) EXPECT_EQ(back->get_spot(i), table->get_spot(i));
    for (int i = 0; i < table->get_info_count(); ++i) EXPECT_EQ(back->get_info(i), table->get_info(i));

    // a bad count stops the file with one line and keeps what the table had
    const std::string path = dir.file("bad.bin");
    // The file holds nothing but a count of -1.
    kxtest::write_file(path, le_int(-1));
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(path.c_str());
    // The negative count ends the read with a single line that includes the count.
    const std::string line = kxtest::capture_stdout([&] { back->serialize(*f); });
    f->close();
    EXPECT_NE(line.find("count -1"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    // back keeps the 612 spots (102 + 509 + 1) it got from the round trip, so the failed read
    // neither cleared nor changed them.
    EXPECT_EQ(back->get_spot_count(), 612);
}

TEST_F(SidescrollTest, TileTableGrowsPastItsReserveWithItsLine) {
    kxTiledTile ground;
    ground.add_property("sprite", "ground");
    std::unique_ptr<kxMinigameTileTable> table(new kxMinigameTileTable());
    // Reserving 4 spots leaves room for the first layer's four placements only.
    table->reserve(4);
    const std::string lines = kxtest::capture_stdout([&] {
        for (int layer = 0; layer < 2; ++layer)
            for (int i = 0; i < 4; ++i) table->add_tile(layer, kxPair(i, 0), 1, ground);
    });
    // Eight spots into room for four prints the resize line once, so one growth step made room for
    // all the later spots.
    EXPECT_EQ(lines, "resizing for kxDataVector 18kxMinigameTileSpot\n");
    EXPECT_EQ(table->get_spot_count(), 8);
}

// ---------------------------------------------------------------- events and melee

TEST(SidescrollEvents, KeptInOrderAndTheHeapBlockIsReused) {
    kxSidescrollEventQueue queue;
    // Each i gives a distinct object address; the queue only stores these pointers and the test
    // only compares them.
    auto object = [](int i) { return reinterpret_cast<kxSidescrollObject*>(0x100 + 8 * i); };
    for (int i = 0; i < 40; ++i) {
        // After 32 posts the queue still holds its events inline; the post at i == 32 and those
        // after it move them to the heap, as the check after the loop shows.
        if (i == 32) {
            EXPECT_TRUE(queue.is_inline());
        }
        // Odd i post a collected event with a second object, even i a dead event with none; the
        // returned reference is the stored event.
        kxSidescrollEvent& e = i % 2 ? queue.post_collected(object(i), object(i + 1)) : queue.post_dead(object(i));
        // Collected events carry type 3 and dead events type 2.
        EXPECT_EQ(e.type, i % 2 ? 3 : 2);
    }
    EXPECT_FALSE(queue.is_inline());
    ASSERT_EQ(queue.get_count(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(queue.get(i).object, object(i));
        // A dead event's other object is null.
        EXPECT_EQ(queue.get(i).other, i % 2 ? object(i + 1) : nullptr);
    }
    // The address of the first event in the heap block, compared after clear.
    const kxSidescrollEvent* first = &queue.get(0);
    // clear drops the events but keeps the heap block: the next posts land at the same address and
    // the queue stays off its inline storage.
    queue.clear();
    queue.post_hit(object(1), object(2));
    queue.post_rescued(object(1), object(3));
    queue.post_merchant_met(object(1), object(4));
    EXPECT_EQ(&queue.get(0), first);
    EXPECT_FALSE(queue.is_inline());
    // hit gives type 1, rescued 4 and merchant_met 5.
    EXPECT_EQ(queue.get(0).type, 1);
    EXPECT_EQ(queue.get(1).type, 4);
    EXPECT_EQ(queue.get(2).type, 5);
}

TEST_F(SidescrollTest, MeleeBoxesXmlAndCache) {
    // Three attacks: a stab, a slash, and one typed "Slash" that has no stats element and a window
    // that begins and ends on frame 3.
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
    // The stab has every element it needs, so it loads without a line.
    EXPECT_EQ(kxtest::capture_stdout([&] { stab.load_xml(node); }), "");
    slash.load_xml(node = node.get_next("attack"));
    // The third attack lacks stats and prints one line, but its other elements are still read, as
    // its box below shows.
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
    // A stab's box moves from its begin box toward its end box by how far time is through begin to
    // end: at time 10 of 5 to 15 it is halfway, x = 10 + (40 - 10) / 2 = 25, giving 25 to 55 by
    // -20 to -12; facing 2 mirrors it to -55 to -25; at time 20 the fraction is 1.5, x = 10 + 30 *
    // 1.5 = 55; the slash at time 5 of 0 to 10 is centred halfway, at (10, -5), spanning twice its
    // radius 12.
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
    // Line primitives, so each segment of an outline takes two vertices.
    d.primitive = PRIMITIVE_LINE;
    d.init_count = 64;
    kxSimpleBatcher lines;
    lines.set_data(d);
    lines.set_view(kxRect(-100, -100, 200, 200));
    lines.set_viewport(kxRect(-100, -100, 200, 200));
    // The attacker stands at the origin at time 10, where the stab's box is 25 to 55 by -20 to
    // -12.
    kxMeleeAttacker a;
    a.time = 10;
    // A slash draws no outline even with its box in view.
    slash.draw_debug(box(-100, -100, 100, 100), lines, a);
    EXPECT_EQ(lines.get_count(), 0);
    // The view's left edge at 55 only meets the stab box's right edge, and that draws nothing.
    stab.draw_debug(box(55, -100, 100, 100), lines, a);  // touching only
    EXPECT_EQ(lines.get_count(), 0);
    stab.draw_debug(box(-100, -100, 100, 100), lines, a);
    // Eight vertices, two for each of the box's four sides.
    ASSERT_EQ(lines.get_count(), 8);
    EXPECT_EQ(lines.get_vertices()[0].color, kxColor(255, 255, 0, 255));

    kxMeleeAttackData back;
    const std::string bytes =
        kxtest::round_trip_by([&](kxBinaryFile& f) { slash.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_TRUE(back == slash);
    // One leading byte and thirteen 4-byte fields: 1 + 20 + 32 = 53 bytes.
    ASSERT_EQ(bytes.size(), 1u + 4 * 5 + 4 * 8);
    EXPECT_EQ(bytes[0], 'h');
    // Right after the leading byte come the window's begin and end, 0 and 10.
    EXPECT_EQ(bytes.substr(1, 8), le_int(0) + le_int(10));
    // The radius of 12 is written as the value 12000 at byte 17; bytes 9 to 16 hold the two fields
    // before it.
    EXPECT_EQ(bytes.substr(17, 4), le_int(12000));  // radius after damage and direction
}

// ---------------------------------------------------------------- parallax

namespace {

// A sprite container of named whole images (an atlas file in the folder).
void load_atlas(kxSpriteDataContainer& sprites, const kxtest::TempDir& dir,
                const std::vector<std::pair<std::string, kxPair>>& entries) {
    // Sprites sit side by side on row 0 of a 512 by 512 atlas, each starting where the one before
    // it ends, so the given sizes alone set their places.
    std::string text = "<TextureAtlas imagePath=\"a.png\" width=\"512\" height=\"512\">";
    int x = 0;
    for (auto& e : entries) {
        text += "<sprite n=\"" + e.first + "\" x=\"" + std::to_string(x) + "\" y=\"0\" w=\"" + std::to_string(e.second.x) +
                "\" h=\"" + std::to_string(e.second.y) + "\"/>";
        x += e.second.x;
    }
    kxtest::write_file(dir.file("atlas.xml"), text + "</TextureAtlas>");
    // The container reads the atlas from the file just written in the test's folder.
    sprites.load(dir.file("atlas.xml").c_str());
}

}  // namespace

TEST_F(SidescrollTest, ParallaxDataFromImageLayers) {
    MapText m;
    // Seven layers with a sprite each, 128 by 64 at offset (10, 20), then an eighth with speeds
    // but no sprite.
    for (int i = 0; i < 7; ++i) m.body += image_layer(prop("sprite", "s" + std::to_string(i)), 128, 64, 10, 20);
    m.body += image_layer(prop("speed_x", "0.5") + prop("speed_y", "0.25"), 129, 63, 10, 21);
    kxTiledMap map;
    load_map(map, m.text());
    kxParallaxData data;
    int index = 0;
    // add_image_layer is called on every image layer the map returns, in map order.
    std::string lines = kxtest::capture_stdout([&] {
        while (kxTiledImageLayer* l = map.next_image_layer(index)) data.add_image_layer(*l);
    });
    // Only 6 layers are kept; the seventh and eighth each print the same line.
    EXPECT_EQ(lines, "Parallax: more than 6 image layers, i ignored\nParallax: more than 6 image layers, i ignored\n");
    ASSERT_EQ(data.layer_count, 6);
    const kxParallaxLayerData& l = data.layers[0];
    EXPECT_EQ(l.size, kxFixedVector2(128, 64));
    // The centre is the offset plus half the size: (10 + 64, 20 + 32) = (74, 52).
    EXPECT_EQ(l.centre, kxFixedVector2(74, 52));
    EXPECT_EQ(l.speed, kxFixedVector2());
    ASSERT_EQ(l.sprite_count, 1);
    // The layer's one sprite sits at half the layer's size, (64, 32), relative to the layer.
    EXPECT_EQ(l.sprites[0].transform.position, kxFixedVector2(64, 32));
    EXPECT_EQ(l.sprites[0].sprite, "s0");

    // no sprite: the line once, and the slot's previous name stays
    data.clear();
    // Index 7 points next_image_layer at the eighth layer, the one without a sprite.
    index = 7;
    lines = kxtest::capture_stdout([&] { data.add_image_layer(*map.next_image_layer(index)); });
    EXPECT_EQ(lines, "Error: No sprite set for Parallax layer.\n");
    EXPECT_EQ(data.layers[0].sprites[0].sprite, "s0");
    EXPECT_EQ(data.layers[0].speed, kxFixedVector2(kxFixed("0.5"), kxFixed("0.25")));
    // Half of the odd sizes 129 by 63 gives a half-unit centre: (10 + 64.5, 21 + 31.5) = (74.5,
    // 52.5).
    EXPECT_EQ(data.layers[0].centre, kxFixedVector2(kxFixed("74.5"), kxFixed("52.5")));

    // a cache with 7 layers, the first with 17 sprites, keeps 6 and 16 and reads on in step
    kxParallaxLayerData full;
    // A layer filled to 16 sprites, whose written bytes are cut and spliced into a record with one
    // more layer and one more sprite than is kept.
    full.sprite_count = 16;
    for (int i = 0; i < 16; ++i) full.sprites[i].sprite = "x";
    kxParallaxLayerData back_layer;
    const std::string layer_bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { full.serialize(f); },
                                               [&](kxBinaryFile& f) { back_layer.serialize(f); });
    EXPECT_TRUE(back_layer == full);
    // The four bytes at 24 hold the sprite count, so the 16 sprites follow from byte 28 and each
    // takes a sixteenth of the rest.
    const std::string one_sprite = layer_bytes.substr(28, (layer_bytes.size() - 28) / 16);
    // The same layer with its count set to 17 and a seventeenth sprite appended.
    const std::string seventeen = layer_bytes.substr(0, 24) + le_int(17) + layer_bytes.substr(28) + one_sprite;
    // A layer count of 7: the seventeen-sprite layer, six full layers, then the marker 12345.
    std::string bytes = le_int(7) + seventeen;
    for (int i = 0; i < 6; ++i) bytes += layer_bytes;
    bytes += le_int(12345);
    kxtest::write_file(dir.file("parallax.bin"), bytes);
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(dir.file("parallax.bin").c_str());
    // Reading takes all 7 layers and all 17 sprites from the file while keeping only 6 and 16; the
    // marker read next shows nothing was left behind or overrun.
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
        // Both layers are centred on (100, 60) in the map, with their sprite at the layer's
        // middle.
        l.centre = kxFixedVector2(100, 60);
        l.sprite_count = 1;
        l.sprites[0].sprite = "sky";
        l.sprites[0].transform.position = kxFixedVector2(32, 32);
    }
    data.layers[1].size = kxFixedVector2(0, 64);  // no size: not built
    kxParallaxBackground background;
    // build skips layer 1, whose width is 0, prints one line naming its index and leaves one built
    // layer.
    EXPECT_EQ(kxtest::capture_stdout([&] { background.build(sprites, data); }), "Parallax: layer 1 has no size, not built\n");
    ASSERT_EQ(background.get_layer_count(), 1);
    // Only layer 0 is kept for the rebuilds below, so the skip line is not printed again.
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
    // The view is centred on (300, 147), 200 and 87 away from the layer centre; at speed 1 the
    // tile follows it there.
    background.draw(box(290, 137, 310, 157), q.batcher);
    ASSERT_EQ(q.sprites(), 1);
    EXPECT_FLOAT_EQ(q.centre(0).x, 300);
    EXPECT_FLOAT_EQ(q.centre(0).y, 147);

    // a view as wide as two tiles is covered; the tiles come i outer, k inner
    data.layers[0].speed = kxFixedVector2();
    background.build(sprites, data);
    QuadBatcher wide;
    // The view spans 128 by 128, twice the tile, so three tiles per axis are drawn, centred at 36,
    // 100 and 164 across and -4, 60 and 124 down.
    background.draw(box(36, -4, 164, 124), wide.batcher);
    ASSERT_EQ(wide.sprites(), 9);
    EXPECT_FLOAT_EQ(wide.centre(0).x, 36);
    EXPECT_FLOAT_EQ(wide.centre(0).y, -4);
    // The second tile keeps x 36 and moves 64 down, so the steps within one column come first.
    EXPECT_FLOAT_EQ(wide.centre(1).x, 36);
    EXPECT_FLOAT_EQ(wide.centre(1).y, 60);
}

// ---------------------------------------------------------------- tally

namespace {

struct TallyFixture {
    TallyFixture() {
        // Between categories the tally waits 30 frames; time gives 10 points each 5 frames, a
        // weapon 50 each 10 and a heart 100 each 15.
        data.category_delay = 30;
        data.time = category(10, 5, "tick");
        data.weapon = category(50, 10, "coin");
        data.heart = category(100, 15, "coin");
        // The HUD is opened with its data and bound to the tally before any test calls start.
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
    // Counts how many of the first four HUD hearts are not hidden.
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
    // A score of 100 and 3 time units, with no weapons or hearts.
    t.tally.start(100, 3, 0, 0);
    struct Frame {
        int frame, score, time, state;
        std::vector<std::string> sounds;  // what this frame asked of the sound engine
    };
    // Units land on frames 1, 6 and 11, each adding 10 to 100 and starting the looped tick again;
    // the tick stops on frame 16, five frames after the last unit. The empty weapon and heart
    // categories then take one frame each between 30-frame waits, and from frame 108 the tally
    // stays put.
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
            // logged is taken before the last update of each stretch, so only that frame's sound
            // calls are compared.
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
    // No time, 3 weapons and 2 hearts from a score of 0, with no wait between categories and a
    // weapon every frame.
    t.tally.start(0, 0, 3, 2);
    // Two hearts are shown so the tally can hide them one by one as it counts them.
    t.hud.set_hearts(2);
    // The log is cleared so the coin count below covers only this run.
    engine.get_fake_sound_engine().log.clear();
    std::vector<int> scores, hearts;
    for (int i = 0; i < 40 && !t.tally.is_done(); ++i) {
        t.tally.update();
        scores.push_back(t.tally.get_score());
        hearts.push_back(t.hearts_shown());
    }
    // The first two frames add nothing, frames 3 to 5 add a weapon each, two frames pass, and
    // frame 8 adds the first heart; the second heart brings 350 = 3 * 50 + 2 * 100.
    const std::vector<int> want_scores = {0, 0, 50, 100, 150, 150, 150, 250};
    EXPECT_EQ(std::vector<int>(scores.begin(), scores.begin() + 8), want_scores);
    // After the first heart one of the two hearts is still shown; at the end none are.
    EXPECT_EQ(hearts[7], 1);
    EXPECT_EQ(hearts.back(), 0);
    EXPECT_EQ(scores.back(), 350);
    // One coin for each weapon and each heart.
    EXPECT_EQ(std::count(engine.sound_log().begin(), engine.sound_log().end(), "play_sound coin 1.00"), 5);
    // stop_sound stops the time sound only while time is counted
    t.tally.stop_sound();
    // One time unit puts the tally back to counting time, so the next stop_sound reaches the
    // looped tick.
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
    // category_delay -4 is raised to 0 and frequencies 0 and -3 to 1; the heart has no sound
    // attribute and gets an empty name.
    data.load_xml(doc.get_root());
    EXPECT_EQ(data.category_delay, 0);
    EXPECT_EQ(data.time.frequency, 1);
    EXPECT_EQ(data.weapon.frequency, 10);
    EXPECT_EQ(data.heart.frequency, 1);
    EXPECT_EQ(data.heart.sound, "");

    // the same in a cache
    kxScoreCountData back;
    // A round trip keeps the category sounds and scores as read.
    std::string bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { data.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_EQ(back.weapon.sound, "coin");
    EXPECT_EQ(back.weapon.score, 50);
    // The first four bytes are category_delay; bytes 8 to 11 come after it and time's score.
    bytes.replace(0, 4, le_int(-9));
    bytes.replace(8, 4, le_int(0));  // time's frequency
    kxtest::write_file(dir.file("count.bin"), bytes);
    kxBinaryFile* f = p_engine->get_binary_file();
    f->open_read(dir.file("count.bin").c_str());
    // Reading the edited bytes applies the same floors, 0 and 1, as the XML reader.
    back.serialize(*f);
    f->close();
    EXPECT_EQ(back.category_delay, 0);
    EXPECT_EQ(back.time.frequency, 1);
}

// A cache cut inside a category's sound, after its frequency of 0 was read, still holds the
// frequency to 1: the tally would otherwise never finish.
TEST_F(SidescrollTest, ScoreCountFrequencyIsHeldAsItIsReadWhenTheSoundIsCut) {
    kxScoreCountData data;
    data.category_delay = 30;
    data.time.frequency = data.weapon.frequency = data.heart.frequency = 5;
    data.time.sound = data.weapon.sound = data.heart.sound = "tick";
    const std::string whole = kxtest::written(data);
    // delay 4 bytes, then each category 16: score, frequency, the sound's length and 4 bytes
    for (int category = 0; category < 3; ++category) {
        SCOPED_TRACE(category);
        // Start of this category's 16 bytes.
        const size_t at = 4 + 16 * static_cast<size_t>(category);
        // Keeping the first two bytes of the sound makes the read fail partway through it.
        std::string bytes = whole.substr(0, at + 12 + 2);  // two bytes of the sound
        // The frequency, four bytes after the score, is set to 0.
        bytes.replace(at + 4, 4, le_int(0));
        kxScoreCountData back;
        // The read reports failure, yet the frequency was already raised to 1 and its line
        // printed.
        const std::string printed = kxtest::capture_stdout([&] { EXPECT_FALSE(kxtest::read_record(bytes, back)); });
        const kxScoreCountCategory* read[] = {&back.time, &back.weapon, &back.heart};
        EXPECT_EQ(read[category]->frequency, 1);
        EXPECT_NE(printed.find(" frequency 0 lies outside 1 to "), std::string::npos) << printed;
    }
}

// ---------------------------------------------------------------- fuzz seeds

#include "../../fuzz/kxSidescrollFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(FuzzCorpus, Sidescroll) {
    // Every corpus entry under sidescroll_fuzz is passed to the side-scroller's fuzz entry.
    kxtest::replay_fuzz_corpus("sidescroll_fuzz", kxfuzz::sidescroll_entry);
    // The parse error handler is a process-wide setting, so it is cleared before the next test
    // runs.
    kxXmlDocument::set_parse_error_handler(nullptr);
}
