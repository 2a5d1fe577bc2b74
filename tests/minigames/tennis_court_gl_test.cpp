// The tennis court drawn through the real render device (run under Xvfb): the game created at
// 640 x 360 in a window of that size, the near player mid-swing, the ball served. One court unit
// is one pixel.
// The frame is kept as tennis_court.png in the build folder for a person to look at.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kxInputState.h"
#include "minigames/tennis/kxTennisGame.h"
#include "render/kxBatcherData.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace {

const int W = 640;
const int H = 360;

kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y, H); }

bool has_near(int x, int y, const kxColor& c) { return kxtest::GlContext::has_color_near(x, y, c, H); }

}  // namespace

TEST(TennisCourtView, CourtNetBallAndRacket) {
    ASSERT_TRUE(kxtest::GlContext::open(W, H));
    std::unique_ptr<kxtest::GlTestEngine> engine(new kxtest::GlTestEngine(W, H));
    ASSERT_TRUE(engine->load_sample_programs({"simple"}, {"simple"})[0]);
    // the fake engine's line batcher as the sample defines it
    kxBatcherData* lines = engine->get_resources().find_batcher_data("line_batcher");
    ASSERT_NE(lines, nullptr);
    lines->program = "simple_program";
    lines->init_count = 4096;
    lines->render_layer = 200;
    lines->blend_mode = 1;
    engine->set_clear_color(kxColor(0, 0, 0, 255));

    kxInputState input;
    std::unique_ptr<kxTennisGame> game(new kxTennisGame());
    game->set_input(&input);
    EXPECT_EQ(kxtest::capture_stdout([&] { game->create(W, H, 2, kxXmlNode()); }), "");
    input.a.press();
    for (int i = 0; i < 15; ++i) {  // counter 15: the racket points right, across the court
        game->update();
        input.a.pressed = false;
    }
    game->draw();
    const std::string out = kxtest::capture_stdout([&] { engine->present(); });
    EXPECT_EQ(out, "");
    kxtest::GlContext::keep_png("tennis_court.png", W, H);

    const kxColor white(255, 255, 255, 255), green(0, 255, 0, 255), grey(127, 127, 127, 255),
        yellow(255, 255, 0, 255), red(255, 0, 0, 255), black(0, 0, 0, 255);
    // court y 320.5 - 6.8 is screen y 173.7 below the view's top at 140
    EXPECT_TRUE(has_near(320, 173, grey));
    // the outer box's green sides lie under the white walls of the space's debug drawing, which
    // comes last; the area's sides are on the screen's border
    EXPECT_TRUE(has_near(224, 250, white));
    EXPECT_FALSE(has_near(224, 250, green));
    for (int y = 110; y <= 170; y += 20) EXPECT_TRUE(has_near(280, y, white)) << y;
    // the served ball on its way up toward the far half, drawn where its cube projects
    const kxFixedCube& ball = game->field.ball.get_cube();
    EXPECT_EQ(game->field.rally, kxTennisField::RALLY_SHOT);
    EXPECT_TRUE(has_near(ball.top_left.x.get_int(), (ball.bottom_right.y + ball.top_left.z).get_int() - 140, yellow));
    // the racket from the body's middle-right point (360, 396): screen (360, 256) to (372, 256)
    EXPECT_TRUE(has_near(367, 256, red));
    for (const kxPair& p : {kxPair(100, 300), kxPair(500, 60), kxPair(320, 220), kxPair(600, 340)})
        EXPECT_EQ(pixel(p.x, p.y), black) << p.x << "," << p.y;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
