// The sample street in the game's own window (1280 x 720: the 640 x 360 view drawn twice as
// large; run under xvfb-run): the hero walks right on the arrow key, stepping through his walk
// frames, with the baker on the street; and at night, when the gardener's offer to wait for it
// is taken, the lamps light the street round them while the hero walks up toward the arch. The
// pictures are kept as street_walk.png and street_night.png in the build folder.
#include <gtest/gtest.h>

#include "support/kxGlGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxLayeredAnimation.h"
#include "game/kxGameProgress.h"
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

// The gardener's offer (the street's script 5, as his talk runs it) answered with c, the
// action key, on the dialogue and on its yes: the fade out, the night, the fade in. Then the
// hero walks up past the first lamp.
TEST_F(StreetWalkGl, TheLampsLightTheStreetAtNight) {
    int asked = 0, night = 0, pressed = 0, last = 0;
    bool walked = false;
    kxtest::GlFrame shot;
    kxFixedBox view;
    kxColor light;
    kxFixedVector3 lamp_foot, hero_start;
    game->on_poll = [&](int frame) {
        if (!started() || (!free_play() && asked == 0) || runner().get_current_room()->get_id() != 1) return;
        kxGameProgress& progress = runner().get_game_progress();
        if (asked == 0) {
            if (runner().get_fade_alpha() != 0) return;
            run_script("\tdo_script(5);\n");
            asked = frame;
        } else if (night == 0) {
            if (progress.get_time() == 3) night = frame;
            else if ((frame - asked) % 12 == 6) key(SDL_KEYDOWN, SDLK_c);
            else if ((frame - asked) % 12 == 7) key(SDL_KEYUP, SDLK_c);
        } else if (pressed == 0 && free_play() && runner().get_fade_alpha() == 0) {
            hero_start = runner().get_first_hero()->get_anchor_point(4, 2);
            key(SDL_KEYDOWN, SDLK_UP);
            pressed = frame;
        }
    };
    game->on_drawn = [&](int frame) {
        if (pressed == 0 || frame <= pressed) return;
        kxWorldHero* hero = runner().get_first_hero();
        if (hero->get_state() == kxWorldHero::STATE_WALK) walked = true;
        if (frame == pressed + 24) {
            shot = this->frame();
            view = runner().get_camera().get_rect();
            light = runner().get_current_room()->get_lighting().get_light_color();
            kxWorldObject* lamp = runner().get_current_room()->get_objects().get_object(10);
            if (lamp) lamp_foot = lamp->get_anchor_point(4, 2);
        }
        if (frame == pressed + 30) {
            last = frame;
            key(SDL_KEYUP, SDLK_UP);
            game->quit();
        }
    };
    game->run(1500);
    ASSERT_NE(0, night) << "the night never came";
    ASSERT_NE(0, last) << "the street never came back into free play";
    EXPECT_TRUE(shot.keep_png("street_night.png"));
    EXPECT_TRUE(walked);
    // the night's blue-dark colours
    EXPECT_LT(light.r, 60);
    EXPECT_GT(light.b, light.r);
    // the cobbles at the first lamp's foot are lit well above those far from both lamps, on
    // the floor's front row (the screen twice the view)
    const auto mean = [&](const kxFixedVector2& at) {
        const int x0 = (at.x - view.left()).get_int() * 2, y0 = (at.y - view.top()).get_int() * 2;
        int sum = 0;
        for (int y = y0 - 8; y < y0 + 8; ++y)
            for (int x = x0 - 8; x < x0 + 8; ++x) {
                const kxColor c = shot.at(x, y);
                sum += c.r + c.g + c.b;
            }
        return sum / 256;
    };
    ASSERT_NE(kxFixedVector3(), lamp_foot);
    const int lit = mean(lamp_foot.get_xy() + kxFixedVector2(24, 24));
    const int dark = mean(kxFixedVector2(264, 312));
    EXPECT_GT(lit, dark + 60) << lit << " " << dark;
    // he walked up
    EXPECT_LT(runner().get_first_hero()->get_anchor_point(4, 2).y, hero_start.y - kxFixed::from_int(24));
}

}  // namespace
