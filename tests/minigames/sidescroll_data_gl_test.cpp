// The sample side-scroller's first room drawn from its data (run under Xvfb): the tile grid
// filled from the room's tile table, the parallax built from its image layers and the HUD opened
// from the sample's record, a 320 x 180 view at scale 2. Pixels are probed on a ground tile, the
// sky, a hill, a heart and a score digit; the frame is kept as sidescroll_data.png in the build
// folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/sidescroll/kxParallaxBackground.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "minigames/sidescroll/kxTileCellGrid.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "support/kxAtlasColor.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace {

const int W = 640;
const int H = 360;

kxColor pixel(int x, int y) {
    unsigned char rgba[4];
    kxtest::GlContext::read_pixel(x, y, rgba, H);
    return kxColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void setup(kxBasicBatcher& batcher, const char* name, kxTexture& texture) {
    kxBatcherData d;
    d.name = name;
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 8192;
    d.program = "basic_program";
    d.blend_mode = 1;
    batcher.set_data(d);
    batcher.set_view(kxRect(0.0f, 0.0f, 320.0f, 180.0f));
    batcher.set_texture(&texture, 0);
}

}  // namespace

TEST(SidescrollDataGl, RoomOneWithParallaxAndHud) {
    ASSERT_TRUE(kxtest::GlContext::open());
    kxtest::GlContext::resize(W, H);
    std::unique_ptr<kxtest::GlTestEngine> engine(new kxtest::GlTestEngine());
    engine->set_window_size(kxPair(W, H));
    const std::string root = kxtest::source_dir() + "/Data/";
    ASSERT_TRUE(engine->load_program(root + "Shaders/basic.shader", "basic_program", "basic_vs", "basic_fs"));
    engine->set_clear_color(kxColor(0, 0, 0, 255));
    kxFolderControl folders;
    folders.set_base_folder(root.c_str());

    std::unique_ptr<kxSidescrollData> data(new kxSidescrollData());
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  kxXmlDocument doc;
                  ASSERT_TRUE(doc.read_file((root + "Minigames/Side/side.xml").c_str()));
                  data->load_xml(doc.get_root());
                  ASSERT_TRUE(data->areas[0].load_room(1, 0, false, *room));
              }),
              "");

    // each spot's sprite in its cell and layer
    std::unique_ptr<kxTileCellGrid> grid(new kxTileCellGrid());
    grid->init(room->map_size, room->tile_size);
    grid->set_borders(room->left_border, room->up_border, room->right_border, room->down_border);
    for (int i = 0; i < room->tiles.get_spot_count(); ++i) {
        const kxMinigameTileSpot& spot = room->tiles.get_spot(i);
        const kxMinigameTileInfo* info = room->tiles.find_info(spot.id);
        if (info && !info->sprite.is_empty())
            grid->set_slot(kxPair(spot.x, spot.y), spot.layer, data->sprites.get_sprite_data(info->sprite.get_chars()));
    }
    std::unique_ptr<kxParallaxBackground> parallax(new kxParallaxBackground());
    parallax->build(data->sprites, room->parallax);

    kxBasicBatcher world, overlay;
    setup(world, "sidescroll_world", data->texture);
    setup(overlay, "sidescroll_hud", data->texture);
    const kxFixedBox view(kxFixedVector2(0, 0), kxFixedVector2(320, 180));
    parallax->draw(view, world);
    grid->draw(view, world);
    std::unique_ptr<kxSidescrollHud> hud(new kxSidescrollHud());
    hud->open(kxPair(320, 180), 2, &data->hud, &data->font, &data->sprites, &overlay);
    hud->set_score(8888);
    hud->set_hearts(4);
    hud->draw();
    world.draw();
    overlay.draw();
    kxtest::capture_stdout([&] { engine->present(); });
    kxtest::GlContext::keep_png("sidescroll_data.png", W, H);

    const std::string atlas = root + "Minigames/Side/side.png";
    auto texel = [&](const char* sprite, int x, int y) {
        return kxtest::atlas_texel(atlas, *data->sprites.get_sprite_data(sprite), x, y);
    };
    EXPECT_EQ(pixel(300, 340), texel("tile_ground", 6, 10));  // ground, row 10
    // the sky where no tile lies: its tile is centred on the view, its top-left at (64, -6)
    EXPECT_EQ(pixel(200, 60), texel("sky", 36, 36));
    // the meadow under the hills: the layer's tile at (32, 29) at this camera, the band 64 lower
    EXPECT_EQ(pixel(200, 290), texel("hills", 68, 52));
    EXPECT_EQ(pixel(68, 32), texel("hud_heart", 4, 4));  // the first heart, from (30, 12)
    int white = 0;  // the score's digits
    for (int y = 6; y < 22; ++y)
        for (int x = 80; x < 176; ++x) white += pixel(x, y) == kxColor(255, 255, 255, 255);
    EXPECT_GT(white, 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The hills are one picture repeated side by side at half the view's speed. With the view at a
// half pixel the copies meet on a pixel's centre, where a sample may land a hair outside the
// picture. The hills' layer alone over magenta: the rows it covers whole at a whole-pixel view
// stay covered at sixteen half-pixel views. The first is kept as sidescroll_hills.png.
TEST(SidescrollDataGl, HillsJoinWithoutASeamAtHalfPixelViews) {
    kxtest::SampleGlScene scene(W, H, {});
    ASSERT_TRUE(scene.opened);
    ASSERT_TRUE(scene.engine->load_program(scene.root + "Shaders/basic.shader", "basic_program", "basic_vs", "basic_fs"));
    const kxColor magenta(255, 0, 255, 255);
    scene.engine->set_clear_color(magenta);
    std::unique_ptr<kxSidescrollData> data(new kxSidescrollData());
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  kxXmlDocument doc;
                  ASSERT_TRUE(doc.read_file((scene.root + "Minigames/Side/side.xml").c_str()));
                  data->load_xml(doc.get_root());
                  ASSERT_TRUE(data->areas[0].load_room(1, 0, false, *room));
              }),
              "");
    std::unique_ptr<kxParallaxData> hills_only(new kxParallaxData());
    for (int i = 0; i < room->parallax.layer_count; ++i)
        if (room->parallax.layers[i].sprite_count > 0 && room->parallax.layers[i].sprites[0].sprite == "hills")
            hills_only->layers[hills_only->layer_count++] = room->parallax.layers[i];
    ASSERT_EQ(hills_only->layer_count, 1);
    std::unique_ptr<kxParallaxBackground> parallax(new kxParallaxBackground());
    parallax->build(data->sprites, *hills_only);
    kxBasicBatcher world;
    setup(world, "sidescroll_world", data->texture);
    auto draw_at = [&](kxFixed x) {
        world.set_view(kxRect(x.get_float(), 0.0f, 320.0f, 180.0f));
        parallax->draw(kxFixedBox(kxFixedVector2(x, kxFixed()), kxFixedVector2(x + kxFixed::from_int(320), kxFixed::from_int(180))),
                       world);
        world.draw();
        kxtest::capture_stdout([&] { scene.engine->present(); });
        return kxtest::GlFrame(W, H);
    };
    // the rows the hills cover from edge to edge
    std::vector<int> covered;
    const kxtest::GlFrame whole = draw_at(kxFixed::from_int(200));
    for (int y = 0; y < H; ++y)
        if (whole.count(kxtest::PixelBox{0, y, W, y + 1}, magenta, 0) == 0) covered.push_back(y);
    ASSERT_GE(covered.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const kxFixed x = kxFixed::from_raw(200500 + 1000 * k);
        const kxtest::GlFrame frame = draw_at(x);
        if (k == 0) frame.keep_png("sidescroll_hills.png");
        int gaps = 0;
        for (int y : covered) gaps += frame.count(kxtest::PixelBox{0, y, W, y + 1}, magenta, 0);
        EXPECT_EQ(gaps, 0) << "view at " << x.get_float();
    }
}
