// A gallery of the GUI widgets drawn from the sample atlas and font into a 640 x 360 surface on
// a real GL context (run under Xvfb), probed pixel by pixel and kept as gui_widgets.png in the
// build folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "gui/kxDebugConsole.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiFrameData.h"
#include "gui/kxGuiFrames.h"
#include "gui/kxGuiSlider.h"
#include "gui/kxGuiText.h"
#include "gui/kxGuiTextField.h"
#include "gui/kxGuiTileBox.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "render/kxSurface.h"
#include "render/kxTexture.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "kxGuiTestFont.h"

namespace {

const int W = 640, H = 360;
// clear_color fills the surface and is expected wherever nothing was drawn; the other colours are
// what the checks expect at the probed pixels.
const kxColor clear_color(30, 60, 90, 255);
const kxColor font_color_1(255, 214, 64, 255);
const kxColor slider_bar(60, 64, 80, 255), slider_fill(90, 200, 120, 255);
const kxColor frame_fill(240, 220, 170, 255), panel_fill(200, 215, 240, 255), arrow_color(200, 40, 160, 255);

// Fixture that opens a GL context and loads the sample atlas, texture, layout and font from the
// Data folder. It points one batcher at an offscreen 640 x 360 surface, and root covers the whole
// surface so that children are placed in surface pixels.
class Gallery : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::GlContext::open());
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        engine.reset(new kxtest::GlTestEngine());
        // Everything printed while loading is kept in log, which the assertions below print when
        // they fail.
        log = engine->load_sample_resources({"gui_batcher"});
        log += kxtest::capture_stdout([&] {
            kxString path;
            folders.get_path(path, "Gui/gui_atlas.xml");
            sprites.load(path.get_chars());
            folders.get_path(path, "Gui/gui.png");
            texture.load(path.get_chars());
            folders.get_path(path, "Gui/layout_base.xml");
            layout.read_file(path.get_chars());
            font.load_xml(layout.get_root("gui_layout").get_child("font"), sprites);
            kxSurfaceFormat format;
            surface.create(kxPair(W, H), false, 1, &format, false);
        });
        surface.set_clear_color(clear_color);
        ASSERT_NE(texture.get_handle(), 0u) << log;
        // The batcher's data and program come from the loaded sample resources; without a program
        // nothing could draw, so SetUp stops there.
        batcher.set_data(*engine->get_resources().find_batcher_data("gui_batcher"));
        ASSERT_NE(batcher.get_program(), nullptr) << log;
        batcher.set_texture(&texture, 0);
        batcher.set_render_target(&surface);
        // The view covers the surface in pixels and the viewport spans the whole 0..1 range, so
        // pixel coordinates from the widgets read back unchanged from the frame.
        batcher.set_view(kxRect(0, 0, W, H));
        batcher.set_viewport(kxRect(0, 0, 1, 1));
        root.reset_to_size(kxVector2(W, H));
        // The root's position is its centre, so W/2, H/2 makes its box run from (0, 0) to (640,
        // 360).
        root.set_local_position(kxVector2(W / 2, H / 2));
    }
    void TearDown() override {
        // The surface and texture are released before the engine is reset.
        surface.release();
        texture.release();
        engine.reset();
    }

    // The surface's whole frame.
    void read_frame() { frame = kxtest::GlFrame(W, H, surface.get_handle()); }
    // Coordinates are truncated to ints, so callers add 0.5 to land on a pixel's centre.
    kxColor pixel(float x, float y) const { return frame.at(static_cast<int>(x), static_cast<int>(y)); }
    void keep_picture() { EXPECT_TRUE(frame.keep_png("gui_widgets.png")); }

    kxFolderControl folders;
    std::unique_ptr<kxtest::GlTestEngine> engine;
    kxSpriteDataContainer sprites;
    kxTexture texture;
    kxSurface surface;
    kxXmlDocument layout;
    kxSpriteFont font;
    kxBasicBatcher batcher;
    kxGuiElement root;
    kxtest::GlFrame frame;
    std::string log;
};

TEST_F(Gallery, WidgetsFromTheSampleAtlas) {
    // a centred paragraph with a coloured word
    kxGuiText paragraph;
    root.add_child(&paragraph);
    kxGuiTextStyle style;
    style.font = &font;
    style.align = 4;
    style.box = kxVector2(300, 40);
    style.has_background = true;
    style.background_color = kxColor(20, 24, 40, 255);
    style.line_offset = 2;
    // \C[1] colours 'lll' with the font's colour 1, and the check below finds that word by
    // comparing each glyph's colour to font_color_1.
    paragraph.set_text_with_style("Every window is built from these widgets: the \\C[1]lll\\C word is gold.", style);
    paragraph.place_in_parent_xy(1, 0, 10);

    kxGuiSlider slider;
    root.add_child(&slider);
    slider.set_sprite_container(&sprites, false);
    slider.set_sprites("slider_handle_on", "slider_handle", "slider_bar", "slider_fill");
    slider.place_in_parent_xy(0, 20, 70);

    kxGuiTileFrameData frame_data;
    frame_data.size = kxPair(4, 3);
    const char* nine[] = {"tl", "tm", "tr", "ml", "mm", "mr", "bl", "bm", "br"};
    // Nine names in row order, from top-left to bottom-right, for the 4 x 3 tile frame.
    for (int i = 0; i < 9; ++i) frame_data.sprites.names[i] = (std::string("frame_") + nine[i]).c_str();
    kxGuiTileFrame tile_frame;
    tile_frame.init(frame_data, &sprites);
    root.add_child(&tile_frame.get_root());
    tile_frame.get_root().place_in_parent_xy(0, 20, 110);

    kxGuiNineSliceData slice_data;
    for (int i = 0; i < 9; ++i) slice_data.sprites.names[i] = (std::string("panel_") + nine[i]).c_str();
    slice_data.size = kxFixedVector2(100, 40);
    kxGuiNineSlice slice;
    slice.init_from_data(slice_data, &sprites);
    root.add_child(&slice.get_root());
    slice.get_root().place_in_parent_xy(0, 90, 110);

    kxGuiButtonData button_data;
    button_data.left = "button_l";
    button_data.middle = "button_m";
    button_data.right = "button_r";
    button_data.width = kxFixed::from_int(60);
    button_data.text.value = "OK";
    button_data.text.place = 4;
    button_data.text.box_size = kxPair(60, 9);
    button_data.text.align = 4;
    kxGuiButton button;
    button.init(button_data, &sprites, &font);
    root.add_child(&button.get_root());
    button.get_root().place_in_parent_xy(0, 210, 110);

    kxGuiTileBoxData box_data;
    box_data.size = kxPair(88, 60);  // a background of 15 tiles: fractions show at most 16
    const char* eight[] = {"tl", "tm", "tr", "ml", "mr", "bl", "bm", "br"};
    // The eight border names leave out the centre, which the background sprite fills instead.
    for (int i = 0; i < 8; ++i) box_data.borders[i] = (std::string("box_") + eight[i]).c_str();
    box_data.background = "box_bg";
    box_data.top_left = kxPair(12, 12);
    box_data.bottom_right = kxPair(12, 12);
    box_data.arrow = "box_arrow";
    kxGuiTileBox box;
    box.init(box_data, &sprites);
    root.add_child(&box.get_root());
    box.get_root().place_in_parent_xy(0, 20, 180);
    box.place_arrow_at(0.3f);

    kxGuiTextField field;
    root.add_child(&field);
    field.set_sprite_container(&sprites, false);
    field.set_batcher(&batcher, false);
    kxGuiTextFieldStyle field_style;
    field_style.font = &font;
    field_style.align = 3;
    field_style.box = kxVector2(120, 12);
    field_style.background_sprite = "gui_white";
    field_style.background_color = kxColor(10, 12, 24, 255);
    field_style.max_length = 20;
    field_style.margin_left = field_style.margin_right = 3;
    field.init("typed here", field_style);
    field.place_in_parent_xy(0, 210, 150);

    root.set_batcher(&batcher, true);
    root.update_transform();
    slider.set_value(0.25f);
    field.activate();
    field.update(kxVector2(), false);  // the caret's first shown frame

    // the console at the bottom-right with five lines of 18 pixels in a 66-pixel log
    kxtest::XmlText console_doc(
        "<console><sprite name=\"gui_white\"/><text r=\"230\" g=\"235\" b=\"240\" scale=\"2\" margin=\"4\"/>"
        "<margin left=\"340\" top=\"260\" right=\"20\" bottom=\"20\"/><input height=\"14\"/><scroll width=\"6\"/>"
        "<input_color r=\"30\" g=\"36\" b=\"60\"/><scroll_color r=\"90\" g=\"100\" b=\"140\"/>"
        "<window_color r=\"10\" g=\"12\" b=\"24\"/></console>");
    // Five lines of 18 pixels need 90, more than the 66-pixel log shows, and the scrollable
    // assertion below depends on that.
    kxGuiConsoleData console_data;
    console_data.read_xml(console_doc.root("console"));
    kxGuiContext context;
    context.batcher = &batcher;
    context.sprite_container = &sprites;
    context.font = &font;
    context.screen_size = kxVector2(W, H);
    std::unique_ptr<kxDebugConsole> console(new kxDebugConsole());
    console->init(console_data, context, &font);
    for (int i = 1; i <= 5; ++i) console->print_int("console line ", i);
    kxInputState input;
    console->show(&input);
    console->update();
    ASSERT_TRUE(console->get_scroll().is_scrollable());

    // root and console only queue quads. batcher.draw renders them to the surface, and present
    // completes the frame before it is read back and saved.
    batcher.set_view(kxRect(0, 0, W, H));
    root.draw();
    console->draw();
    batcher.draw();
    engine->present();
    read_frame();
    keep_picture();

    // the coloured word's first glyph: its design sets the pixel (2, 2) of its cell
    int gold = -1;
    // The first glyph in font_color_1 is the first letter of the \C[1] span.
    for (int i = 0; i < paragraph.get_char_count(); ++i)
        if (paragraph.get_glyph(i).color == font_color_1) {
            gold = i;
            break;
        }
    ASSERT_GE(gold, 0);
    const kxVector2 tl = paragraph.get_glyph(gold).sprite.get_anchor(0);
    // Anchor 0 gives the glyph's top-left corner; adding 2.5 lands on the centre of pixel (2, 2)
    // in its cell.
    EXPECT_EQ(pixel(tl.x + 2.5f, tl.y + 2.5f), font_color_1);
    const kxColor outline = pixel(tl.x + 0.5f, tl.y + 0.5f);  // its dark outline around it
    // A channel sum below 60 asks only for a dark pixel, not for an exact colour.
    EXPECT_LT(outline.r + outline.g + outline.b, 60) << outline;

    // the fill reaches the handle's centre: fill just left of the handle, bar just right of it
    const kxRect handle = slider.get_handle().get_bounds();
    // (the handle's corner is snapped to whole pixels, the fill is not)
    EXPECT_NEAR(handle.x + handle.w / 2, slider.get_bar_box().x + 100 * slider.get_fill_fraction(), 0.5f);
    // The probes sit 1.5 pixels outside the handle on each side and 7 below its top.
    EXPECT_EQ(pixel(handle.x - 1.5f, handle.y + 7), slider_fill);
    EXPECT_EQ(pixel(handle.get_right() + 1.5f, handle.y + 7), slider_bar);

    // tile frame and nine-slice centres
    const kxRect frame_box = tile_frame.get_root().get_box(true);
    // The tile frame built from 4 x 3 tiles comes out 48 x 32, and its centre pixel is the frame's
    // fill.
    EXPECT_EQ(frame_box.get_size(), kxVector2(48, 32));
    EXPECT_EQ(pixel(frame_box.x + 24, frame_box.y + 16), frame_fill);
    const kxRect slice_box = slice.get_root().get_box(true);
    EXPECT_EQ(pixel(slice_box.x + 50, slice_box.y + 20), panel_fill);

    // the arrow's bottom row lies on the box's bottom edge, nothing of it below
    const kxRect box_rect = box.get_root().get_box(true);
    const kxRect arrow = box.get_arrow().get_box(true);
    // The arrow placed at 0.3 along the box keeps its bottom on the box's bottom edge. The pixel
    // half a row above is the arrow's colour and the pixel half a row below is the cleared
    // surface.
    EXPECT_FLOAT_EQ(arrow.get_bottom(), box_rect.get_bottom());
    EXPECT_EQ(pixel(arrow.x + 8, box_rect.get_bottom() - 0.5f), arrow_color);
    EXPECT_EQ(pixel(arrow.x + 8, box_rect.get_bottom() + 0.5f), clear_color);

    // nothing of the console's older lines lands above its clip
    const kxRect clip = console->get_clip().get_clip_box();
    // Every pixel in the 40 rows just above the clip box, across its full width, must still be the
    // clear colour, so scrolled-off lines are cut at the clip.
    for (int y = static_cast<int>(clip.y) - 40; y < static_cast<int>(clip.y); ++y)
        for (int x = static_cast<int>(clip.x); x < static_cast<int>(clip.get_right()); ++x)
            ASSERT_EQ(pixel(x + 0.5f, y + 0.5f), clear_color) << "at (" << x << ", " << y << ")";
    // the newest line is drawn inside it
    const kxRect newest = console->get_line_text(0).get_box(true);
    bool text_seen = false;
    // Scans up to 100 columns of the newest line's box for the text colour set in the console XML,
    // 230, 235, 240.
    for (int x = static_cast<int>(newest.x); x < static_cast<int>(newest.x) + 100 && !text_seen; ++x)
        for (int y = static_cast<int>(newest.y); y < static_cast<int>(newest.get_bottom()) && !text_seen; ++y)
            text_seen = pixel(x + 0.5f, y + 0.5f) == kxColor(230, 235, 240, 255);
    EXPECT_TRUE(text_seen);
    // the scroll handle is shown at the track's bottom
    EXPECT_FALSE(console->get_scroll().get_handle().is_hidden());
    // The console is destroyed inside the test, before TearDown releases the surface and resets
    // the engine.
    console.reset();
}

}  // namespace
