// The sample street as the player sees it (run under xvfb-run): the hero steps right behind the
// low wall, whose cells the map puts in a see-through group, so the wall turns see-through over
// him and he shows through it; a step aside and it is solid again. The two pictures are kept as
// see_through_street.png and see_through_street_aside.png in the build folder.
#include <gtest/gtest.h>

#include "support/kxGlGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"

namespace {

class SeeThroughGl : public kxtest::GlGameTest {
protected:
    SeeThroughGl() : GlGameTest(640, 360) {}
};

// The mean colour of the wall's top face (x 336..432, y 144..192 on screen in the room) where
// the hero stands behind it, over his shirt (rows 26 to 33 of his 48 high frame standing on
// y 184, columns 3 to 12 of its 16).
kxVector3 wall_top(const kxtest::GlFrame& shot, const kxFixedBox& view) {
    const int x0 = -view.top_left.x.get_int(), y0 = -view.top_left.y.get_int();
    kxVector3 sum;
    int n = 0;
    for (int y = y0 + 162; y < y0 + 170; ++y)
        for (int x = x0 + 379; x < x0 + 389; ++x, ++n) {
            const kxColor c = shot.at(x, y);
            sum += kxVector3(c.r, c.g, c.b);
        }
    return sum / static_cast<float>(n);
}

TEST_F(SeeThroughGl, TheWallFadesOverTheHeroBehindItAndOnlyThen) {
    // right behind the wall on (7, 4) and (8, 4): its top face covers most of his height
    const kxFixedVector3 behind(kxFixed::from_int(384), kxFixed::from_int(184), kxFixed());
    const kxFixedVector3 aside(kxFixed::from_int(168), kxFixed::from_int(184), kxFixed());
    int placed = 0;
    kxtest::GlFrame before, hidden, clear;
    kxFixedBox view;
    game->on_poll = [&](int frame) {
        if (!started() || !free_play() || runner().get_current_room()->get_id() != 1) return;
        if (placed == 0 && before.get_width() > 0) {
            runner().get_first_hero()->get_motion().place(behind, 2);
            placed = frame;
        } else if (placed != 0 && frame == placed + 10) {
            runner().get_first_hero()->get_motion().place(aside, 2);
        }
    };
    game->on_drawn = [&](int frame) {
        if (!world() || !free_play() || runner().get_current_room()->get_id() != 1) return;
        if (placed == 0 && runner().get_fade_alpha() == 0) {
            before = this->frame();
            view = runner().get_camera().get_rect();
        } else if (placed != 0 && frame == placed + 8) {
            hidden = this->frame();
            EXPECT_EQ(view, runner().get_camera().get_rect());
        } else if (placed != 0 && frame == placed + 12) {
            clear = this->frame();
            game->quit();
        }
    };
    game->run(1200);
    ASSERT_GT(clear.get_width(), 0) << "the street never came into free play";
    EXPECT_TRUE(hidden.keep_png("see_through_street.png"));
    EXPECT_TRUE(clear.keep_png("see_through_street_aside.png"));
    const kxVector3 solid = wall_top(before, view), faded = wall_top(hidden, view), again = wall_top(clear, view);
    // the hero's blue through the faded wall (its grey stone cap holds blue already)
    EXPECT_GT(faded.z - solid.z, 4.0f) << solid.x << " " << solid.y << " " << solid.z << " / " << faded.x << " "
                                        << faded.y << " " << faded.z;
    EXPECT_LT(faded.x, solid.x - 15.0f);
    // solid again once he has stepped aside
    EXPECT_NEAR(again.x, solid.x, 3.0f);
    EXPECT_NEAR(again.y, solid.y, 3.0f);
    EXPECT_NEAR(again.z, solid.z, 3.0f);
}

}  // namespace
