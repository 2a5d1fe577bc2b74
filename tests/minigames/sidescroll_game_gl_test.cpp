// The sample side-scroller through the real render device (run under Xvfb): the manager at
// 320 x 180, scale 2, in a 640 x 360 window with the sample's batchers; the title, then play in
// room 1, the hero's stab at the knight of room 2, then pause, then game over. The title, the play
// frame, the stab and the game-over screen are kept as sidescroll_title.png, sidescroll_play.png,
// sidescroll_attack.png and sidescroll_game_over.png in the build folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/kxInputState.h"
#include "minigames/layer/kxMinigameManager.h"
#include "minigames/sidescroll/kxSidescrollGame.h"
#include "support/kxAtlasColor.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"
#include "world/kxMinigameList.h"

namespace {

const int W = 640;
const int H = 360;

kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y, H); }

// Pixels of that colour in the window rectangle.
int count(int x0, int y0, int x1, int y1, const kxColor& c) {
    int n = 0;
    for (int y = y0; y < y1; y += 1)
        for (int x = x0; x < x1; x += 1) n += pixel(x, y) == c ? 1 : 0;
    return n;
}

}  // namespace

TEST(SidescrollGameGl, TitlePlayAndPause) {
    kxtest::SampleGlScene scene(W, H, {"basic_batcher", "overlay_batcher", "line_batcher"});
    ASSERT_TRUE(scene.opened);
    kxMinigameList list;
    list.count = 1;
    list.entries[0].path = "Minigames/Side/side.xml";
    std::unique_ptr<kxMinigameManager> manager(new kxMinigameManager());
    manager->init(kxPair(320, 180), 2, &list, false);
    kxInputState input;
    EXPECT_EQ(kxtest::capture_stdout([&] { manager->start(0, &input); }), "");
    kxSidescrollGame* game = static_cast<kxSidescrollGame*>(manager->get_game());
    ASSERT_NE(game, nullptr);

    auto frame = [&](bool start) {
        input.start.pressed = start;
        manager->update();
        manager->draw();
        return kxtest::capture_stdout([&] { scene.engine->present(); });
    };

    // the title: the logo (its panel's 112, 30 at scale 2) and "KID DASH" in its yellow
    EXPECT_EQ(frame(false), "");
    kxtest::GlContext::keep_png("sidescroll_title.png", W, H);
    EXPECT_GT(count(224, 60, 416, 124, kxColor(40, 60, 150, 255)), 100);
    EXPECT_GT(count(0, 150, W, 200, kxColor(255, 220, 80, 255)), 50);

    // into room 1: start twice on the title, once in the cutscene, then the fade in
    frame(true);
    frame(true);
    frame(false);
    frame(true);
    for (int i = 0; i < 31 && game->state != kxSidescrollGame::STATE_PLAY; ++i) frame(false);
    frame(false);
    ASSERT_EQ(game->state, kxSidescrollGame::STATE_PLAY);
    EXPECT_EQ(frame(false), "");
    kxtest::GlContext::keep_png("sidescroll_play.png", W, H);
    const std::string atlas = scene.root + "Minigames/Side/side.png";
    auto texel = [&](const char* sprite, int x, int y) {
        return kxtest::atlas_texel(atlas, *game->data.sprites.get_sprite_data(sprite), x, y);
    };
    EXPECT_EQ(pixel(300, 340), texel("tile_ground", 6, 6));  // ground, row 11, from the camera's top at 12
    EXPECT_GT(count(40, 20, 200, 50, texel("hud_heart", 4, 4)), 20);  // a HUD heart
    // the hero by its feet (40, 160); the camera's top is at 12
    const int hx = 80, hy = (160 - 12 - 6) * 2;
    const kxColor with_hero = pixel(hx, hy);
    game->hero.controller.place(kxFixedVector2(200, 160), 1);
    frame(false);
    EXPECT_NE(pixel(hx, hy), with_hero);

    // room 2: the hero on the knight's ledge stabs the knight; kept as sidescroll_attack.png with
    // the thrust (the sword, its swish and spark drawn into the frame) and the knight flashing white
    ASSERT_TRUE(game->enter_room(2));
    kxSidescrollKnight& knight = game->room->knights[0];
    game->hero.controller.place(kxFixedVector2(80, 144), 1);
    frame(false);
    input.x.pressed = true;
    frame(false);
    input.x.pressed = false;
    // the blow lands in the attack's 6th frame; two frames later the knight shows its flash
    for (int i = 0; i < 8; ++i) frame(false);
    kxtest::GlContext::keep_png("sidescroll_attack.png", W, H);
    EXPECT_EQ(game->hero.get_state(), kxSidescrollHero::STATE_ATTACK);
    EXPECT_EQ(game->hero.sprite.sprite_data, game->data.sprites.get_sprite_data("hero_attack_1"));
    EXPECT_EQ(knight.get_state(), kxSidescrollGroundEnemy::STATE_STRUCK);
    EXPECT_EQ(knight.get_hp(), kxFixed::from_int(1));
    EXPECT_EQ(knight.sprite.sprite_data, game->data.sprites.get_sprite_data("knight_struck_1"));
    // the blade, 12 right of the thrust frame's centre (48 x 24, the blade on its rows 13 and 14)
    const kxFixedBox view = game->camera.get_box();
    const kxVector2 centre = game->hero.sprite.transform.position;
    const int bx = static_cast<int>((centre.x - view.left().get_float() + 12) * 2);
    const int by = static_cast<int>((centre.y - view.top().get_float() + 1) * 2);
    EXPECT_EQ(pixel(bx, by), texel("hero_attack_1", 36, 13));

    // pause: the text in the middle, over the room
    frame(true);
    EXPECT_EQ(game->state, kxSidescrollGame::STATE_PAUSED);
    EXPECT_GT(count(W / 2 - 60, H / 2 - 20, W / 2 + 60, H / 2 + 20, kxColor(255, 255, 255, 255)), 50);

    // game over after the last life: the cursor on the line of "CONTINUE" (centre 100), left of it
    frame(true);
    game->lives = 1;
    game->time = 1;
    for (int i = 0; i < 120 && game->state != kxSidescrollGame::STATE_GAME_OVER; ++i) frame(false);
    ASSERT_EQ(game->state, kxSidescrollGame::STATE_GAME_OVER);
    frame(false);
    kxtest::GlContext::keep_png("sidescroll_game_over.png", W, H);
    const kxColor cursor(240, 80, 60, 255);
    EXPECT_GT(count(220, 192, 260, 208, cursor), 20);
    EXPECT_EQ(count(220, 230, 260, 250, cursor), 0) << "nothing on the line of END";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    kxtest::capture_stdout([&] { manager->destroy_game(); });
}
