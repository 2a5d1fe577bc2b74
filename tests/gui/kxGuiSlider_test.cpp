/*
 * Tests the slider: the value kept in 0..1, where the fill and handle go, pointer grabs and drags,
 * bars with no travel, and the three quads it draws with and without a clip. The fixture's 100 x 8
 * bar with a 10 x 14 handle is centred at (200, 100), so it spans x 150..250 and y 93..107.
 */
#include "gui/kxGuiSlider.h"

#include <gtest/gtest.h>

#include "gui/kxGuiCut.h"
#include "kxGuiTestFont.h"

namespace {

class Slider : public ::testing::Test {
protected:
    void SetUp() override {
        bar.set_whole_image("bar", 100, 8, 1.0f);
        fill.set_whole_image("fill", 100, 8, 1.0f);
        handle.set_whole_image("handle", 10, 14, 1.0f);
        handle_on.set_whole_image("handle_on", 10, 14, 1.0f);
        // The order is pressed handle, normal handle, bar, fill.
        s.set_sprite_datas(&handle_on, &handle, &bar, &fill);
        s.set_local_position(kxVector2(200, 100));
        s.update_transform();
    }
    kxSpriteData bar, fill, handle, handle_on;
    kxGuiSlider s;
};

TEST_F(Slider, FillReachesTheHandleCentre) {
    EXPECT_EQ(s.get_size(), kxVector2(100, 14));
    // Half the handle's width over the bar's: 5 / 100.
    EXPECT_FLOAT_EQ(s.get_handle_fraction(), 0.05f);
    // Values are clamped to 0..1 and the fill fraction is 0.05 + value x 0.9, so the handle centre
    // travels from 155 to 245. For example, 0.5 gives a fill of 0.5 and x 200, and 1.7 is stored
    // as 1.
    struct Case {
        float value, stored, fill, handle_x;
    } cases[] = {
        {0, 0, 0.05f, 155}, {1, 1, 0.95f, 245}, {0.5f, 0.5f, 0.5f, 200}, {1.7f, 1, 0.95f, 245}, {-2, 0, 0.05f, 155},
    };
    for (const Case& c : cases) {
        s.set_value(c.value);
        EXPECT_FLOAT_EQ(s.get_value(), c.stored) << c.value;
        EXPECT_FLOAT_EQ(s.get_fill_fraction(), c.fill) << c.value;
        EXPECT_FLOAT_EQ(s.get_handle().transform.position.x, c.handle_x) << c.value;
    }
    s.set_value(0.25f);
    s.add_value(0.5f);
    EXPECT_FLOAT_EQ(s.get_value(), 0.75f);
}

TEST_F(Slider, PointerGrabsOnTheBarAndDragsClamped) {
    s.handle_pointer(true, false, kxVector2(200, 150));  // below the bar: no grab
    EXPECT_FALSE(s.is_pressed());
    // Moving without a grab changes nothing: the value stays at its starting 0.5.
    s.handle_pointer(false, false, kxVector2(300, 104));
    EXPECT_FLOAT_EQ(s.get_value(), 0.5f);

    s.handle_pointer(true, false, kxVector2(150, 104));  // on the bar's left edge (included)
    EXPECT_TRUE(s.is_pressed());
    EXPECT_EQ(s.get_handle().sprite_data, &handle_on);
    EXPECT_FLOAT_EQ(s.get_value(), 0.5f);  // the press itself does not move the value
    // While the slider is held, the pointer's y is ignored. x 177.5 is 22.5 into the 90-pixel
    // travel that starts at 155, so the value is 0.25.
    s.handle_pointer(false, false, kxVector2(177.5f, 300));
    EXPECT_FLOAT_EQ(s.get_value(), 0.25f);
    s.handle_pointer(false, false, kxVector2(900, 300));  // beyond the bar: clamped
    EXPECT_FLOAT_EQ(s.get_value(), 1.0f);
    s.handle_pointer(false, true, kxVector2(160, 300));  // the release keeps the value
    EXPECT_FALSE(s.is_pressed());
    EXPECT_EQ(s.get_handle().sprite_data, &handle);
    EXPECT_FLOAT_EQ(s.get_value(), 1.0f);

    s.handle_pointer(true, true, kxVector2(200, 100));  // press and release in one frame
    EXPECT_FALSE(s.is_pressed());
}

TEST_F(Slider, DegenerateBarsKeepTheValue) {
    kxSpriteData none, wide;
    none.set_whole_image("none", 0, 8, 1.0f);
    wide.set_whole_image("wide", 100, 14, 1.0f);
    kxGuiSlider flat;
    flat.set_sprite_datas(&handle_on, &handle, &none, &fill);
    EXPECT_EQ(flat.get_handle_fraction(), 0.0f);
    kxGuiSlider full;  // a handle as wide as the bar: both ends meet
    // The pressed handle is the 100-wide sprite. Once grabbed, both ends of the travel meet, and
    // the drag to x 30 gives 0.5.
    full.set_sprite_datas(&wide, &handle, &bar, &fill);
    full.update_transform();
    full.handle_pointer(true, false, kxVector2(0, 0));
    ASSERT_TRUE(full.is_pressed());
    full.handle_pointer(false, false, kxVector2(30, 0));
    EXPECT_FLOAT_EQ(full.get_value(), 0.5f);
}

TEST_F(Slider, DrawsBarFillAndHandle) {
    kxBasicBatcher b;
    kxtest::init_gui_batcher(b);
    s.set_batcher(&b, false);
    s.set_value(0.25f);
    s.draw();
    // Three quads: bar, fill and handle.
    ASSERT_EQ(b.get_count(), 12);
    const kxBasicVertex* v = reinterpret_cast<const kxBasicVertex*>(b.get_vertex_bytes());
    // the fill quad (second) ends at the handle's centre: 150 + 0.05 x 100 + 0.25 x 90
    EXPECT_NEAR(v[4 + 2].position.x * 640, 177.5f, 1e-3);
    EXPECT_NEAR(v[4 + 0].position.x * 640, 150.0f, 1e-3);

    // through a clip that covers only the left part, nothing lands right of it
    b.clear();
    kxGuiCut cut;
    cut.set_size_and_screen_size(kxVector2(20, 40), kxVector2(640, 360));
    cut.set_local_position(kxVector2(160, 100));
    cut.update_transform();
    s.set_clip(&cut, false);
    s.draw();
    ASSERT_GT(b.get_count(), 0);
    // The cut is 20 wide and centred at x 160, so it ends at x 170.
    for (int i = 0; i < b.get_count(); ++i) EXPECT_LE(v[i].position.x * 640, 170 + 1e-3f) << i;
}

}  // namespace
