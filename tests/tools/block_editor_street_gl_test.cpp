// A street edited as the block editor's Shift+S edits it, then played through the game and
// drawn by GL (run under xvfb-run): the room loads its rewritten map, every tile the designer
// drew is still drawn, and the new cubes' tiles have gids that a tileset of the map covers and
// draw as the cubes' template tiles, which the town atlas carries. The street is kept as
// street_edited.png in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxBlockSet.h"
#include "support/kxGlGameDriver.h"
#include "support/kxRoomSlices.h"
#include "support/kxTestUtil.h"
#include "tools/block_editor/kxBlockEditorFiles.h"
#include "tools/block_editor/kxBlockEditorSettings.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldTileContainer.h"

namespace {

class EditedStreet : public kxtest::GlGameTest {
protected:
    EditedStreet() : GlGameTest(640, 360) {}

    void write_template_tileset() const {
        ASSERT_TRUE(kxtest::write_file(dir.file("Data/Maps/template_tiles.tsx"), kxtest::template_tileset_text()));
    }
    // The sample street with three cubes on its floor at (4, 2..4, -1), saved as Shift+S saves.
    void edit_street() {
        kxBlockEditorSettings settings;
        settings.path = "Maps";
        settings.name = "street";
        settings.folder = "Maps/street";
        settings.template_set = "template_tiles.tsx";
        bases.create_bases(48);
        std::unique_ptr<kxCollisionBlockContainer> blocks(new kxCollisionBlockContainer());
        blocks->set_shapes(&bases);
        blocks->set_neighbour_shaping(false);  // as the editor holds them
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(dir.file("Data/Maps/street/street_blocks.xml").c_str()));
        ASSERT_TRUE(blocks->load_xml(doc.get_root()));
        for (int y = 2; y <= 4; ++y) blocks->add_block(kxIntVector3(4, y, -1), 0);
        const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(kxBlockEditorFiles::save_map(settings, *blocks, bases)); });
        EXPECT_EQ(out, "rewrote tiled xml!\nsaved blocks xml!\n");
    }

    kxCollisionBlockBases bases;
};

TEST_F(EditedStreet, DrawsEveryTileItHadAndTheNewCubes) {
    write_template_tileset();
    edit_street();
    kxTiledMap map;
    kxtest::capture_stdout([&] { map.load(dir.file("Data/Maps/street/street.tmx").c_str()); });

    kxtest::GlFrame shot;
    kxPair screen;  // the world point at the frame's top-left
    int shown = 0;
    game->on_poll = [&](int) { started(); };
    game->on_drawn = [&](int frame) {
        if (!world() || !world()->is_game_running() || !free_play()) return;
        if (shown == 0) shown = frame;
        if (frame != shown + 60) return;  // faded in
        shot = this->frame();
        shot.keep_png("street_edited.png");
        const kxFixedBox camera = runner().get_renderer().get_camera_rect();
        screen = kxPair(camera.left().get_int(), camera.top().get_int());
        EXPECT_EQ(camera.get_width().get_int(), W);
    };
    ASSERT_TRUE(game->run(600));
    ASSERT_GT(shot.get_width(), 0) << game->out.substr(0, 3000);
    for (const char* line : {"no tileset covers", "names sprite", "Can't find sprite data"})
        EXPECT_EQ(game->out.find(line), std::string::npos) << line << "\n" << game->out.substr(0, 3000);

    // What each cell shows, by the hue most of its inner pixels have: the cubes' template tiles
    // (ground green on top, wall red on the front), the crate's brown and the floor's grey.
    const auto kind_at = [&](int column, int row) {
        int counts[5] = {};
        const int x0 = column * 48 - screen.x, y0 = row * 48 - screen.y;
        for (int y = y0 + 8; y < y0 + 40; ++y)
            for (int x = x0 + 8; x < x0 + 40; ++x) {
                const kxColor c = shot.at(x, y);
                const int r = c.r, g = c.g, b = c.b;
                if (g > 2 * r && g > 2 * b) ++counts[0];
                else if (r > 2 * g && 2 * r > 3 * b) ++counts[1];
                else if (5 * r > 6 * g && 10 * g > 13 * b) ++counts[2];
                else if (r >= g && 5 * r < 6 * g && b < g) ++counts[3];
                else ++counts[4];
            }
        const char* names[5] = {"cube top", "cube front", "crate", "floor", "other"};
        return std::string(names[std::max_element(counts, counts + 5) - counts]);
    };
    // the street's cells (the map's -1, -2 is the top-left): the cubes stand on column 4 at
    // y 2 to 4, one level up, so their tops show in rows 1 to 3 and the front one's face in row 4
    const struct {
        int column, row;
        const char* kind;
    } cells[] = {
        {4, 1, "cube top"}, {4, 2, "cube top"}, {4, 3, "cube top"}, {4, 4, "cube front"},
        {5, 0, "crate"}, {5, 1, "crate"},  // its top and its front, beside the cubes
        {4, 0, "floor"}, {3, 1, "floor"}, {3, 2, "floor"}, {3, 3, "floor"}, {3, 4, "floor"},
        {5, 2, "floor"}, {5, 3, "floor"}, {5, 4, "floor"}, {6, 1, "floor"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(kind_at(c.column, c.row), c.kind) << c.column << ", " << c.row;

    // Every tile of the map's layers is drawn on its level: the designer's with the sprite their
    // tile names, the new cubes' template tiles with the template sprites of the town atlas.
    kxWorldRoom* room = runner().get_current_room();
    ASSERT_NE(room, nullptr);
    int designers = 0, templates = 0;
    for (int level = 0; level < 2; ++level) {
        kxTiledLayer* layer = map.get_layer(("layer_" + std::to_string(level)).c_str());
        ASSERT_NE(layer, nullptr);
        int index = 0;
        while (kxTiledCell* cell = layer->next_cell(index)) {
            SCOPED_TRACE(std::to_string(cell->x) + ", " + std::to_string(cell->y) + " on " + std::to_string(level));
            kxTiledTile* tile = map.get_tile(cell->gid);
            ASSERT_NE(tile, nullptr) << cell->gid;
            const kxSpriteData* sprite = kxtest::slice_sprite_at(*room, cell->x, cell->y, level);
            ASSERT_NE(sprite, nullptr);
            EXPECT_STREQ(sprite->get_name(), tile->get_property("sprite")->value.get_chars());
            ++(cell->gid < 38 ? designers : templates);
        }
    }
    // The street had 123 tiles: 60 floor tops (the crate's and the low wall's fronts among them),
    // 10 floor fronts, the tops of the crate and the wall, and the 50 of its walls (three rows
    // behind the floor, ten beside it on each side). The cubes change level 0 of three cells of
    // their column and add a level 1 to a fourth: four template tiles, and every other tile the
    // designer drew.
    EXPECT_EQ(designers, 123 - 3);
    EXPECT_EQ(templates, 4);
}

}  // namespace
