/*
 * Tests the picture element: where its sprite lands after pixel snapping, how its colour combines
 * with the element tree's, how it finds sprites by name through a container, how data places it
 * inside its parent, and what it queues into a quad batcher when shown, hidden, off screen or
 * drawn through a clip element. The fixture's batcher maps a 640 x 360 view onto the unit
 * viewport, so a queued vertex x of 1/640 is one pixel.
 */
#include "gui/kxGuiPicture.h"

#include <gtest/gtest.h>

#include "gui/kxGuiCut.h"
#include "gui/kxGuiPictureData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxTestUtil.h"

namespace {

// Quad batcher data with an initial room of 64; the draw tests here queue at most two quads at a
// time.
kxBatcherData quad_batcher() {
    kxBatcherData d;
    d.name = "gui_batcher";
    d.vertex_type = 4;
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 64;
    return d;
}

class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        batcher.set_data(quad_batcher());
        batcher.set_view(kxRect(0, 0, 640, 360));
        batcher.set_viewport(kxRect(0, 0, 1, 1));
        sprite5.set_whole_image("five", 5, 5, 1.0f);
        sprite16.set_whole_image("sixteen", 16, 16, 1.0f);
    }
    kxBasicBatcher batcher;
    kxSpriteData sprite5;
    kxSpriteData sprite16;
};

// The sprite's position is its centre, so a 5 x 5 sprite's top-left is 2.5 pixels up and left of
// it. Snap 1 rounds that corner to whole pixels and snap 2 to halves, and the centre follows the
// rounded corner.
TEST_F(Picture, TopLeftSnapsToThePixelGrid) {
    struct Case {
        float x, y;
        int snap;
        float cx, cy;
    } cases[] = {
        {10.3f, 20.7f, 1, 10.5f, 20.5f},  // top-left (7.8, 18.2) goes to (8, 18)
        {10.1f, 20.6f, 2, 10.0f, 20.5f},  // top-left (7.6, 18.1) goes to (7.5, 18.0)
        {0.0f, 5.0f, 1, -0.5f, 5.5f},     // (-2.5, 2.5) to (-3, 3): halves away from zero
    };
    for (const Case& c : cases) {
        kxGuiPicture p;
        p.set_sprite_data(&sprite5);
        p.set_pixel_snap(c.snap, false);
        p.set_local_position(kxVector2(c.x, c.y));
        p.update_transform();
        EXPECT_NEAR(p.get_sprite().transform.position.x, c.cx, 1e-5) << c.x;
        EXPECT_NEAR(p.get_sprite().transform.position.y, c.cy, 1e-5) << c.y;
        // the element itself keeps its unsnapped place
        EXPECT_FLOAT_EQ(p.get_transform().position.x, c.x);
    }
}

TEST_F(Picture, SpriteColourIsTheTreeColourTimesThePictureColour) {
    kxGuiElement parent;
    kxGuiPicture p;
    parent.add_child(&p);
    p.set_sprite_data(&sprite5);
    p.set_picture_color(kxColor(255, 255, 255, 200));
    // While disabled, the sprite's alpha is half the picture's: 200 gives 100.
    p.set_enabled(false);
    parent.update_transform();
    EXPECT_EQ(p.get_sprite().color, kxColor(255, 255, 255, 100));

    parent.set_color(kxColor(100, 255, 255, 255));
    p.set_enabled(true);
    parent.update_transform();
    // Setting the picture colour updates the sprite at once, without another update_transform; red
    // is 100 x 200 / 255 = 78.4, kept as 78.
    p.set_picture_color(kxColor(200, 128, 255, 255));
    EXPECT_EQ(p.get_sprite().color, kxColor(78, 128, 255, 255));

    // A float alpha is scaled by 255 and cut to a byte, so 0.5 gives 127 and 7 is clamped to 255;
    // a negative byte alpha clamps to 0.
    p.set_alpha(0.5f);
    EXPECT_EQ(p.get_picture_color().a, 127);
    p.set_alpha(7.0f);
    EXPECT_EQ(p.get_picture_color().a, 255);
    p.set_alpha_byte(-3);
    EXPECT_EQ(p.get_sprite().color.a, 0);
}

TEST_F(Picture, SpriteByNameNeedsAContainer) {
    kxtest::TempDir dir;
    kxtest::write_file(dir.file("atlas.xml"),
                       "<TextureAtlas imagePath=\"a.png\" width=\"64\" height=\"64\">"
                       "<sprite n=\"icon\" x=\"0\" y=\"0\" w=\"12\" h=\"6\"/></TextureAtlas>");
    kxSpriteDataContainer container;
    container.load(dir.file("atlas.xml").c_str());

    kxGuiPicture p;
    // Without a container a name can't be looked up: the call gives nullptr and the picture stays
    // without a sprite.
    EXPECT_EQ(p.set_sprite("icon"), nullptr);
    EXPECT_FALSE(p.has_sprite());
    p.set_sprite_container(&container, false);
    const kxSpriteData* icon = p.set_sprite("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(p.get_size(), kxVector2(12, 6));
    // An unknown name prints an error and falls back to the container's fallback sprite, and the
    // picture takes that sprite's 256 x 256 size.
    const std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(p.set_sprite("nope"), kxSpriteDataContainer::get_fallback()); });
    EXPECT_EQ(out, "Error kxSpriteDataContainer: Can't find sprite data: nope\n");
    EXPECT_EQ(p.get_size(), kxVector2(256, 256));
}

TEST_F(Picture, InitFromDataPlacesScalesAndTints) {
    kxtest::TempDir dir;
    kxtest::write_file(dir.file("atlas.xml"),
                       "<TextureAtlas imagePath=\"a.png\" width=\"64\" height=\"64\">"
                       "<sprite n=\"icon\" x=\"0\" y=\"0\" w=\"10\" h=\"4\"/></TextureAtlas>");
    kxSpriteDataContainer container;
    container.load(dir.file("atlas.xml").c_str());
    kxGuiElement parent;
    parent.reset_to_size(kxVector2(100, 40));
    kxGuiPicture p;
    parent.add_child(&p);
    p.set_sprite_container(&container, false);
    kxGuiPictureData data;
    data.sprite = "icon";
    // Place 8 puts the picture at the parent's bottom-right corner. The offset (-1, -2) moves it 1
    // left and 2 up, and the scale doubles the 10-pixel width, giving the box (79, 34, 20, 4).
    data.place = 8;
    data.offset = kxPair(-1, -2);
    data.scale = kxFixedVector2(2, 1);
    data.color = kxColor(1, 2, 3, 4);
    p.init_from_data(data);
    parent.update_transform();
    EXPECT_EQ(p.get_picture_color(), kxColor(1, 2, 3, 4));
    EXPECT_EQ(p.get_box(), kxRect(100 - 20 - 1, 40 - 4 - 2, 20, 4));
    EXPECT_EQ(p.get_sprite().transform.scale, kxVector2(2, 1));
}

TEST_F(Picture, DrawQueuesWhatCanBeSeenAndHiddenPicturesOnlyTheirChildren) {
    kxGuiPicture parent, child;
    parent.add_child(&child);
    parent.set_batcher(&batcher, true);
    parent.set_sprite_data(&sprite16);
    child.set_sprite_data(&sprite5);
    parent.set_local_position(kxVector2(100, 100));
    parent.update_transform();
    parent.draw();
    // Two quads of four vertices each: the parent's and the child's.
    EXPECT_EQ(batcher.get_count(), 8);
    batcher.clear();

    parent.set_hidden(true);
    parent.draw();
    ASSERT_EQ(batcher.get_count(), 4);
    // the child sits at the parent's position: its 5 x 5 quad, not the 16 x 16 one
    const kxBasicVertex* v = batcher.get_vertices();
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 5.0f / 640.0f, 1e-6);
    batcher.clear();

    // wholly outside the view: nothing
    parent.set_hidden(false);
    // At x -100 the 16 x 16 sprite spans -108..-92, left of the 0..640 view. The child sits at the
    // same spot and is skipped too.
    parent.set_local_position(kxVector2(-100, 100));
    parent.update_transform();
    parent.draw();
    EXPECT_EQ(batcher.get_count(), 0);
}

TEST_F(Picture, DrawingThroughAClipElement) {
    kxGuiElement root;
    kxGuiCut cut;
    kxGuiPicture p;
    root.add_child(&cut);
    root.add_child(&p);
    // The cut's position is its centre, so 20 x 20 at (110, 110) gives the clip box (100, 100, 20,
    // 20). Its normalized box divides that by the 640 x 360 screen.
    cut.set_size_and_screen_size(kxVector2(20, 20), kxVector2(640, 360));
    cut.set_local_position(kxVector2(110, 110));
    p.set_sprite_data(&sprite16);
    p.set_batcher(&batcher, false);
    p.set_clip(&cut, false);
    p.set_local_position(kxVector2(100, 100));
    root.update_transform();
    EXPECT_EQ(cut.get_clip_box(), kxRect(100, 100, 20, 20));
    EXPECT_EQ(cut.get_normalized_clip_box(), kxRect(100 / 640.0f, 100 / 360.0f, 20 / 640.0f, 20 / 360.0f));

    // the quad keeps only its part inside the clip box; view and viewport are restored
    p.draw();
    ASSERT_EQ(batcher.get_count(), 4);
    // The sprite spans 92..108 across. Clipped to the box starting at 100, it keeps 100..108.
    float min_x = 1, max_x = 0;
    for (int i = 0; i < 4; ++i) {
        min_x = std::min(min_x, batcher.get_vertices()[i].position.x);
        max_x = std::max(max_x, batcher.get_vertices()[i].position.x);
    }
    EXPECT_NEAR(min_x, 100 / 640.0f, 1e-5);
    EXPECT_NEAR(max_x, 108 / 640.0f, 1e-5);
    EXPECT_EQ(batcher.get_view(), kxRect(0, 0, 640, 360));
    EXPECT_EQ(batcher.get_viewport(), kxRect(0, 0, 1, 1));
    batcher.clear();

    // a clip box that does not touch the sprite's radius square queues nothing
    cut.set_local_position(kxVector2(300, 300));
    root.update_transform();
    EXPECT_FALSE(cut.overlaps(p.get_box()));
    p.draw();
    EXPECT_EQ(batcher.get_count(), 0);
    EXPECT_EQ(batcher.get_view(), kxRect(0, 0, 640, 360));
}

}  // namespace
