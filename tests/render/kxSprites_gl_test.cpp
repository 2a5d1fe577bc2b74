// Sprites of the sample atlas drawn through the sample resources on a real GL context (run under
// Xvfb) and read back pixel by pixel: colour, position, mirroring, rotation and clipping.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace {

// These are the colours the probes expect; black is what the window shows where nothing was drawn.
const kxColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0), black(0, 0, 0),
    cyan(0, 255, 255), magenta(255, 0, 255);

// This is the window side in pixels; the default view below maps one world unit to one pixel.
const int size = kxtest::GlContext::default_width;  // 128 x 128 window

// Each test gets a fresh GL context, engine, sample resources and atlas texture, and draws through
// the gui_batcher data's kxBasicBatcher.
class SpriteGlTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        // The atlas image path is resolved against this base folder below, so it must be set
        // first.
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        engine.reset(new kxtest::GlTestEngine());
        log = engine->load_sample_resources({"gui_batcher"});
        resources = &engine->get_resources();
        // Output from adding atlases and loading the texture goes into log, which the asserts
        // print if setup fails.
        log += kxtest::capture_stdout([&] {
            sprites.reserve(1024);
            for (int i = 0; i < resources->get_atlas_count(); ++i) sprites.add_atlas(resources->get_atlas(i));
            kxString path;
            folders.get_path(path, resources->get_atlas(0).get_image_path().get_chars());
            atlas_texture.load(path.get_chars());
        });
        // set_sprite looks names up through this static pointer, so it must be set before any test
        // calls make.
        kxSprite::p_container = &sprites;
        ASSERT_NE(atlas_texture.get_handle(), 0u) << log;
        gui.set_data(*resources->find_batcher_data("gui_batcher"));
        // A batcher without a program stops the test here, with the captured log.
        ASSERT_NE(gui.get_program(), nullptr) << log;
        gui.set_texture(&atlas_texture, 0);
        // A 0 .. 128 view over the whole 128-pixel window makes one world unit one pixel.
        gui.set_view(kxRect(0, 0, size, size));
    }
    void TearDown() override {
        // Cleared because sprites, which it points to, is destroyed with the fixture.
        kxSprite::p_container = nullptr;
        atlas_texture.release();
        engine.reset();
    }

    kxSprite make(const char* name, float x, float y) {
        kxSprite s;
        s.set_sprite(name);
        s.transform.position = kxVector2(x, y);
        return s;
    }
    // Queues, draws and presents one sprite; the tests read pixels only after this.
    void draw_one(const kxSprite& s) {
        gui.add_sprite(s);
        gui.draw();
        engine->present();
    }
    static kxColor pixel(int x, int y) {
        kxColor c = kxtest::GlContext::read_color(x, y);
        c.a = 255;  // the probes compare colours only
        return c;
    }
    // Expected colours at pixel centres.
    struct Probe {
        int x, y;
        kxColor color;
    };
    static void expect_pixels(std::initializer_list<Probe> probes) {
        for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
    }

    kxFolderControl folders;
    std::unique_ptr<kxtest::GlTestEngine> engine;
    BaseResources* resources = nullptr;
    kxSpriteDataContainer sprites;
    kxTexture atlas_texture;
    kxBasicBatcher gui;
    std::string log;
};

}  // namespace

TEST_F(SpriteGlTest, QuartersLandWhereTheSpriteIs) {
    // 32 x 32 centred on (64, 64): pixels 48 .. 79
    draw_one(make("quad_colors", 64, 64));
    // (63, 63) and (64, 64) are the pixels either side of the centre, in the red and yellow
    // quarters; each black probe lies one pixel outside an edge.
    expect_pixels({{49, 49, red},
                   {78, 49, green},
                   {49, 78, blue},
                   {78, 78, yellow},
                   {63, 63, red},
                   {64, 64, yellow},
                   {47, 60, black},
                   {80, 60, black},
                   {60, 47, black},
                   {60, 80, black}});
}

TEST_F(SpriteGlTest, ScaledAndMovedSprite) {
    kxSprite s = make("quad_colors", 30, 40);
    s.transform.scale = kxVector2(2, 0.5f);  // 64 x 16: pixels -2 .. 61 across, 32 .. 47 down
    draw_one(s);
    // x = 61 is the last drawn column (30 + 32 - 1), so (62, 40) lies past it.
    expect_pixels({{0, 33, red}, {60, 33, green}, {0, 46, blue}, {60, 46, yellow}, {62, 40, black}, {20, 31, black},
                   {20, 48, black}});
}

TEST_F(SpriteGlTest, MirroredSpriteSwapsLeftAndRight) {
    kxSprite s = make("quad_colors", 64, 64);
    s.flip = true;
    draw_one(s);
    // Only the columns swap: the top row reads green then red, the bottom yellow then blue.
    expect_pixels({{49, 49, green}, {78, 49, red}, {49, 78, yellow}, {78, 78, blue}});
}

TEST_F(SpriteGlTest, RotationTurnsClockwise) {
    kxSprite s = make("quad_colors", 64, 64);
    s.transform.rotation = kx_pi / 2.0f;
    draw_one(s);
    // A clockwise quarter turn moves the red top-left quarter to the top-right and the green one
    // to the bottom-right.
    expect_pixels({{78, 49, red}, {78, 78, green}, {49, 49, blue}, {49, 78, yellow}});
}

TEST_F(SpriteGlTest, QuarterTurnedAtlasEntryDrawsUpright) {
    // the picture is 48 x 24, stored turned in a 24 x 48 rectangle: pixels 40 .. 87 by 52 .. 75
    draw_one(make("quad_colors_rotated", 64, 64));
    // A 48 x 24 picture centred on (64, 64) covers 40 .. 87 across and 52 .. 75 down; the colours
    // must sit as in the unrotated quad.
    expect_pixels({{41, 53, red},
                   {86, 53, green},
                   {41, 74, blue},
                   {86, 74, yellow},
                   {63, 63, red},
                   {64, 64, yellow},
                   {39, 60, black},
                   {88, 60, black},
                   {60, 51, black},
                   {60, 76, black}});
}

TEST_F(SpriteGlTest, TrimmedSpriteKeepsItsPlaceInTheFrameAndMirrors) {
    // frame 48 .. 79; the 16 x 8 bar sits 4 from the left and 20 from the top: 52 .. 67 by 68 .. 75
    draw_one(make("trimmed_bar", 64, 64));
    // The probes hit the bar's first and last pixels and one pixel outside each side.
    expect_pixels({{52, 68, cyan}, {67, 75, cyan}, {51, 70, black}, {68, 70, black}, {60, 67, black}, {60, 76, black}});
    kxSprite s = make("trimmed_bar", 64, 64);
    s.flip = true;  // 4 from the right instead: 60 .. 75
    draw_one(s);
    // x 60 .. 75 ends 4 pixels in from the frame's right edge at 79.
    expect_pixels({{60, 70, cyan}, {75, 70, cyan}, {59, 70, black}, {76, 70, black}});
}

TEST_F(SpriteGlTest, SpriteColourTintsAndBlends) {
    kxSprite s = make("white", 20, 20);
    s.color = kxColor(255, 128, 0, 255);
    gui.add_sprite(s);
    s.transform.position = kxVector2(40, 20);
    s.color = kxColor(0, 0, 255, 128);  // half over black
    gui.add_sprite(s);
    gui.draw();
    engine->present();
    // At full alpha, the white texels take exactly the sprite colour.
    EXPECT_EQ(pixel(20, 20), kxColor(255, 128, 0));
    const kxColor half = pixel(40, 20);
    EXPECT_EQ(half.r, 0);
    // 128/255 of blue over black comes to about 128; the tolerance allows for rounding in
    // blending.
    EXPECT_NEAR(half.b, 128, 1);
}

TEST_F(SpriteGlTest, ErrorSpriteAndTheFallbackForMissingNames) {
    draw_one(make("engine_error_sprite", 64, 64));
    // The probes read magenta, black, magenta across the error sprite.
    expect_pixels({{49, 49, magenta}, {57, 49, black}, {57, 57, magenta}});

    kxSprite missing;
    const std::string out = kxtest::capture_stdout([&] { missing.set_sprite("no_such_sprite"); });
    EXPECT_EQ(out, "Error kxSpriteDataContainer: Can't find sprite data: no_such_sprite\n");
    ASSERT_NE(missing.sprite_data, nullptr);
    // the fallback shows the whole 256 x 256 atlas: at a quarter scale it spans 32 .. 95
    missing.transform.position = kxVector2(64, 64);
    missing.transform.scale = kxVector2(0.25f, 0.25f);
    draw_one(missing);
    // The probes run along the atlas's top texel row, four texels per window pixel at this scale.
    expect_pixels({{33, 33, magenta}, {35, 33, black}, {41, 33, red}, {45, 33, green}, {49, 33, blue}});
}

TEST_F(SpriteGlTest, ClippedSpriteMatchesTheUncutOneInsideTheView) {
    kxSprite s = make("quad_colors", 60, 64);
    s.transform.scale = kxVector2(2.5f, 2.5f);
    s.transform.rotation = 0.5f;
    draw_one(s);
    // A 128 x 128 snapshot of the uncut drawing, compared pixel by pixel below.
    kxColor whole[size][size];
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) whole[y][x] = pixel(x, y);

    // the same sprite seen through the left half only, at the same scale
    gui.set_view_and_viewport(kxRect(0, 0, 64, size), kxRect(0, 0, 0.5f, 1));
    draw_one(s);
    int differing = 0, drawn = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const kxColor c = pixel(x, y);
            if (x >= 64) {
                // Nothing may appear right of x = 64, outside the viewport.
                EXPECT_EQ(c, black) << "outside the view at (" << x << ", " << y << ")";
                continue;
            }
            if (c != black) ++drawn;
            if (c != whole[y][x]) ++differing;
        }
    }
    // Requiring over 1500 drawn pixels keeps the comparison from passing on a near-empty picture.
    EXPECT_GT(drawn, 1500);
    // the cut polygon is split into other triangles; only texel ties at the seams may differ
    EXPECT_LE(differing, drawn / 100);
}

TEST_F(SpriteGlTest, ClippedSpriteIsCutAtTheViewEdges) {
    // view 16 .. 79 across and 24 .. 103 down, shown 1:1 at the same place
    gui.set_view_and_viewport(kxRect(16, 24, 64, 80), kxRect(16.0f / size, 24.0f / size, 64.0f / size, 80.0f / size));
    kxSprite s = make("quad_colors", 16, 24);  // its bottom-right quarter alone lies in the view
    draw_one(s);
    // The sprite covers 0 .. 31 by 8 .. 39. (15, 25) and (17, 23) are cut by the view's left and
    // top edges, and (33, 30) lies right of the sprite.
    expect_pixels({{17, 25, yellow}, {31, 39, yellow}, {15, 25, black}, {17, 23, black}, {33, 30, black}});
}

TEST_F(SpriteGlTest, TriangleBatcherDrawsAQuadCutAtAllFourCorners) {
    kxBatcherData data = *resources->find_batcher_data("color_batcher");
    // This is a copy, so switching it to triangles leaves the stored color_batcher data as it was.
    data.primitive = PRIMITIVE_TRIANGLE;
    kxSimpleBatcher shapes;
    shapes.set_data(data);
    shapes.set_view(kxRect(32, 32, 64, 64));
    // A 64 x 64 view over the middle half of the 128-pixel window maps world units 1:1 onto pixels
    // 32 .. 95.
    shapes.set_viewport(kxRect(0.25f, 0.25f, 0.5f, 0.5f));
    // a diamond reaching past each side of the view: an octagon is left
    shapes.add_quad(kxVector2(64, 16), kxVector2(16, 64), kxVector2(64, 112), kxVector2(112, 64), green);
    // Cutting the diamond by the square leaves an eight-sided polygon, which is 6 triangles of 3
    // vertices.
    EXPECT_EQ(shapes.get_count(), 18);
    shapes.draw();
    engine->present();
    // (33, 33) and (94, 94) lie in cut-off corners; (30, 64) and (64, 97) lie outside the
    // viewport.
    expect_pixels({{64, 64, green}, {33, 64, green}, {94, 64, green}, {64, 33, green}, {33, 33, black}, {94, 94, black},
                   {30, 64, black}, {64, 97, black}});
}
