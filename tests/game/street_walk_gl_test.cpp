// The sample street in the game's own window (1280 x 720: the 640 x 360 view drawn twice as
// large; run under xvfb-run): the hero walks right on the arrow key, stepping through his walk
// frames, with the baker on the street. The picture is kept as street_walk.png in the build
// folder.
#include <gtest/gtest.h>

#include "support/kxGlGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxLayeredAnimation.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldRoom.h"

namespace {

class StreetWalkGl : public kxtest::GlGameTest {
protected:
    StreetWalkGl() : GlGameTest(1280, 720) {}
};

TEST_F(StreetWalkGl, TheHeroWalksPastTheBaker) {
    int pressed = 0, last = 0;
    bool walked = false;
    int frames_seen[4] = {};
    kxtest::GlFrame shot;
    kxFixedBox view, hero_box, baker_box;
    game->on_poll = [&](int frame) {
        if (pressed != 0 || !started() || !free_play() || runner().get_current_room()->get_id() != 1) return;
        if (runner().get_fade_alpha() != 0) return;
        key(SDL_KEYDOWN, SDLK_RIGHT);
        pressed = frame;
    };
    game->on_drawn = [&](int frame) {
        if (pressed == 0 || frame <= pressed) return;
        kxWorldHero* hero = runner().get_first_hero();
        if (hero->get_state() == kxWorldHero::STATE_WALK) {
            walked = true;
            ++frames_seen[hero->get_animations().get_walk_frame().x & 3];
        }
        // mid-stride, a little way along
        if (frame == pressed + 30) {
            shot = this->frame();
            view = runner().get_camera().get_rect();
            hero_box = hero->get_body_render().get_rect();
            kxWorldNpc* baker = runner().get_current_room()->get_objects().get_npc(12);
            if (baker) baker_box = baker->get_body_render().get_rect();
            EXPECT_EQ(4, hero->get_body_render().get_layer_count());  // body, clothes, hair, backpack
        }
        if (frame == pressed + 40) {
            last = frame;
            key(SDL_KEYUP, SDLK_RIGHT);
            game->quit();
        }
    };
    game->run(1200);
    ASSERT_NE(0, last) << "the street never came into free play";
    EXPECT_TRUE(shot.keep_png("street_walk.png"));
    EXPECT_TRUE(walked);
    // the four steps of the walk came round in forty frames
    for (int k = 0; k < 4; ++k) EXPECT_GT(frames_seen[k], 0) << k;
    // both in view; the baker's picture is his three layers' 16 x 48, twice as large on screen
    EXPECT_TRUE(view.contains(hero_box.top_left) && view.contains(hero_box.bottom_right));
    EXPECT_TRUE(view.contains(baker_box.top_left) && view.contains(baker_box.bottom_right));
    EXPECT_EQ(kxFixed::from_int(16), baker_box.get_width());
    EXPECT_EQ(kxFixed::from_int(48), baker_box.get_height());
    // his shirt's blue in his box on the screen
    int blue = 0;
    const int x0 = (hero_box.left() - view.left()).get_int() * 2, y0 = (hero_box.top() - view.top()).get_int() * 2;
    for (int y = y0; y < y0 + 96; ++y)
        for (int x = x0; x < x0 + 32; ++x) {
            const kxColor c = shot.at(x, y);
            if (c.b > c.r + 40 && c.b > c.g + 30) ++blue;
        }
    EXPECT_GT(blue, 40);  // his shirt, seen from the side
}

}  // namespace
