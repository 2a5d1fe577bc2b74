// The GUI sample data of Data/Gui: every sprite the layout names is in the atlas, and pictures
// a player tells apart look apart.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/kxXmlDocument.h"
#include "gui/kxDebugConsole.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "support/kxAtlasColor.h"
#include "support/kxTestUtil.h"

namespace {

TEST(GuiSampleData, LayoutSpritesAreInTheAtlas) {
    const std::string root = kxtest::source_dir() + "/Data/Gui/";
    kxSpriteDataContainer atlas;
    kxXmlDocument layout;
    kxSpriteFont font;
    kxGuiConsoleData console;
    const std::string out = kxtest::capture_stdout([&] {
        atlas.load((root + "gui_atlas.xml").c_str());
        ASSERT_TRUE(layout.read_file((root + "layout_base.xml").c_str()));
        const kxXmlNode gui = layout.get_root("gui_layout");
        // looking up every mark, its background, the unknown key and the cursor
        font.load_xml(gui.get_child("font"), atlas);
        console.read_xml(gui.get_child("console"));
        atlas.get_sprite_data(console.sprite.get_chars());
        const char* widgets[] = {"gui_white", "slider_bar", "slider_fill", "slider_handle", "slider_handle_on",
                                 "frame_tl", "frame_tm", "frame_tr", "frame_ml", "frame_mm", "frame_mr", "frame_bl",
                                 "frame_bm", "frame_br", "panel_tl", "panel_br", "button_l", "button_m", "button_r",
                                 "box_tl", "box_tm", "box_tr", "box_ml", "box_mr", "box_bl", "box_bm", "box_br",
                                 "box_bg", "box_arrow", "arrow_up", "arrow_down"};
        for (const char* name : widgets) atlas.get_sprite_data(name);
    });
    EXPECT_EQ(out, "");
    EXPECT_STREQ(font.get_name().get_chars(), "gui_font");
    EXPECT_EQ(font.get_glyph_count(), 126 - 32 + 1);  // the blank's empty cell first
    EXPECT_EQ(font.get_mark_offset(), 1);
    // a blank advances as far as one glyph cell, so words stay apart
    EXPECT_EQ(font.get_space_size(), kxVector2(6, 9));
    EXPECT_EQ(font.get_color(1), kxColor(255, 214, 64, 255));
    EXPECT_EQ(font.get_color(2), kxColor(120, 200, 255, 255));
    EXPECT_FALSE(font.has_glyph(static_cast<int8_t>(0x80)));
    EXPECT_EQ(font.get_glyph('a')->orig_size, kxVector2(6, 9));
    EXPECT_EQ(font.get_cursor()->orig_size, kxVector2(1, 9));
    EXPECT_STREQ(console.sprite.get_chars(), "gui_white");
    EXPECT_EQ(console.text_scale, kxFixed::from_int(1));
    EXPECT_GT(console.input_height, 0);
}

// The credits' logo is a picture, not a plain box; the S key's glyph is told from the 5's at a
// glance: a round top (no ink in the label's top-left corner) where the 5 has a square one.
TEST(GuiSampleData, TheLogoIsAPictureAndTheSKeyIsNotAFive) {
    const std::string root = kxtest::source_dir() + "/Data/Gui/";
    kxSpriteDataContainer atlas;
    kxtest::capture_stdout([&] { atlas.load((root + "gui_atlas.xml").c_str()); });
    const kxSpriteData* logo = atlas.get_sprite_data("credits_logo");
    ASSERT_NE(logo, nullptr);
    std::set<uint32_t> colours;
    for (const kxColor& c : kxtest::atlas_pixels(root + "gui.png", *logo))
        colours.insert(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
    EXPECT_GE(colours.size(), 3u);
    const kxColor ink(20, 20, 20, 255);
    const kxSpriteData* s = atlas.get_sprite_data("key_s");
    const kxSpriteData* five = atlas.get_sprite_data("key_5");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(five, nullptr);
    // a 5 x 7 label centred in the 12 x 12 glyph: its top-left at (3, 2)
    EXPECT_NE(kxtest::atlas_texel(root + "gui.png", *s, 3, 2), ink);
    EXPECT_EQ(kxtest::atlas_texel(root + "gui.png", *five, 3, 2), ink);
    // and a slanting spine: one pixel of ink in each of its middle rows, each right of the last,
    // where the 5 has a bar
    std::vector<int> spine;
    for (int y = 4; y <= 6; ++y) {
        std::vector<int> inked;
        for (int x = 3; x < 8; ++x)
            if (kxtest::atlas_texel(root + "gui.png", *s, x, y) == ink) inked.push_back(x);
        EXPECT_EQ(inked.size(), 1u) << "row " << y;
        if (!inked.empty()) spine.push_back(inked[0]);
    }
    EXPECT_TRUE(spine.size() == 3 && spine[0] < spine[1] && spine[1] < spine[2]);
}

}  // namespace
