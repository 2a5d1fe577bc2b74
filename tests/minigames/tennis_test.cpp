// The tennis court headless on the fake engine: its boxes, walls and net to the thousandth, the
// view, the lines it queues (read back from the line batcher), the players' walking and swing
// timing, the game through the manager and the driver and from a world script in the running
// game, the scoring record and the shot path.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/layer/kxMinigameDriver.h"
#include "world/kxMinigameList.h"
#include "minigames/layer/kxMinigameManager.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/tennis/kxTennisGame.h"
#include "minigames/tennis/kxTennisScore.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "game/kxScriptList.h"
#include "game/kxWorld.h"
#include "game/kxWorldRunner.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxGameDriver.h"
#include "support/kxRecordingMinigame.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

const kxColor white(255, 255, 255, 255), green(0, 255, 0, 255), grey(127, 127, 127, 255), black(0, 0, 0, 255),
    yellow(255, 255, 0, 255), red(255, 0, 0, 255);

// A fake engine whose line batcher keeps its vertices, and a game created at a screen size.
class TennisTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.init();
        // the fake engine's line batcher reserves nothing: give it room to read the lines back
        engine.get_resources().find_batcher_data("line_batcher")->init_count = 4096;
    }
    kxTennisGame& make(int w = 640, int h = 360, kxInputState* in = nullptr) {
        game.reset(new kxTennisGame());
        game->set_input(in ? in : &input);
        EXPECT_EQ(kxtest::capture_stdout([&] { game->create(w, h, 2, kxXmlNode()); }), "");
        return *game;
    }
    // One frame: the game updates, then the input's presses are over.
    void frame() {
        game->update();
        for (kxButtonState* b : {&input.a, &input.back, &input.right, &input.left, &input.up, &input.down}) b->pressed = false;
    }
    // A line batcher of the sample's kind with the game's view.
    std::unique_ptr<kxSimpleBatcher> expected_batcher() {
        std::unique_ptr<kxSimpleBatcher> b(new kxSimpleBatcher());
        b->set_data(*engine.get_resources().find_batcher_data("line_batcher"));
        b->set_view(game->view.get_box().get_rect());
        return b;
    }
    static void expect_same_lines(const kxSimpleBatcher& got, const kxSimpleBatcher& want) {
        ASSERT_EQ(got.get_count(), want.get_count());
        for (int i = 0; i < got.get_count(); ++i) {
            const kxSimpleVertex& g = got.get_vertices()[i];
            const kxSimpleVertex& w = want.get_vertices()[i];
            EXPECT_NEAR(g.position.x, w.position.x, 1e-3f) << "vertex " << i;
            EXPECT_NEAR(g.position.y, w.position.y, 1e-3f) << "vertex " << i;
            EXPECT_EQ(g.color, w.color) << "vertex " << i;
        }
    }
    kxTennisField& field() { return game->field; }
    // The rest after a point: for a second a swing meets no ball and the far player stands.
    void between_points() {
        field().rally = kxTennisField::RALLY_OVER;
        field().rally_frames = 0;
    }
    kxTennisPlayer& near_player() { return game->field.near_player; }

    kxFakeEngine engine;
    kxInputState input;
    std::unique_ptr<kxTennisGame> game;
};

// ---- court, net, view ----

TEST_F(TennisTest, CourtBoxesRangesAndWalls) {
    const kxTennisCourt& c = make().field.court;
    struct Case {
        const char* name;
        kxFixedBox got;
        kxFixedBox want;
    } cases[] = {
        {"area", c.get_area(), boxf("0", "0", "640", "640")},
        {"outer", c.outer, boxf("224", "160", "416", "480")},
        {"far half", c.get_far_half(), boxf("280", "240", "360", "320")},
        {"near half", c.get_near_half(), boxf("280", "320", "360", "400")},
        {"far doubles", c.get_far_doubles(), boxf("264", "240", "376", "320")},
        {"near doubles", c.get_near_doubles(), boxf("264", "320", "376", "400")},
        {"far-left", c.far_left, boxf("280", "276.924", "320", "320")},
        {"far-right", c.far_right, boxf("320", "276.924", "360", "320")},
        {"near-left", c.near_left, boxf("280", "320", "320", "363.076")},
        {"near-right", c.near_right, boxf("320", "320", "360", "363.076")},
        {"far range", c.get_far_range(), boxf("0", "0", "640", "320")},
        {"near range", c.get_near_range(), boxf("0", "320", "640", "640")},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.name;

    ASSERT_EQ(c.edge_count, 4);
    const kxHitTileGeometry& g = field().space.get_geometry();
    ASSERT_EQ(g.get_edge_count(), 4);
    const kxFixedVector2 p[5] = {kxFixedVector2(224, 480), kxFixedVector2(416, 480), kxFixedVector2(416, 160),
                                 kxFixedVector2(224, 160), kxFixedVector2(224, 480)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.edges[i], &g.get_edge(i));
        EXPECT_EQ(c.edges[i]->get_start(), p[i]) << i;
        EXPECT_EQ(c.edges[i]->get_end(), p[i + 1]) << i;
    }
    EXPECT_TRUE(c.edges[0]->is_floor());
    EXPECT_TRUE(c.edges[1]->is_right_wall());
    EXPECT_TRUE(c.edges[2]->is_ceiling());
    EXPECT_TRUE(c.edges[3]->is_left_wall());
    EXPECT_EQ(field().space.get_bounds(), boxf("0", "0", "1024", "1024"));
}

TEST_F(TennisTest, NetBoxesAndSaggingTop) {
    const kxTennisNet& n = make().field.net;
    EXPECT_EQ(n.box, kxFixedCube(kxFixedVector3(fx("258"), fx("319.5"), fx("-8")), kxFixedVector3(fx("382"), fx("320.5"), fx("0"))));
    EXPECT_EQ(n.left_post.top_left.x, fx("258"));
    EXPECT_EQ(n.left_post.bottom_right.x, fx("268.666"));
    EXPECT_EQ(n.right_post.top_left.x, fx("371.334"));
    EXPECT_EQ(n.right_post.bottom_right.x, fx("382"));
    EXPECT_EQ(n.mesh.top_left.x, fx("268.666"));
    EXPECT_EQ(n.mesh.bottom_right.x, fx("371.334"));
    for (const kxFixedCube* c : {&n.left_post, &n.right_post, &n.mesh}) {
        EXPECT_EQ(c->top_left.y, fx("319.5"));
        EXPECT_EQ(c->bottom_right.z, fx("0"));
    }

    // -8 at and beyond the posts, -6.8 in the middle, symmetric and rising toward the posts
    for (const char* x : {"0", "258", "268.665", "371.335", "382", "640"}) EXPECT_EQ(n.get_top_z(fx(x)), fx("-8")) << x;
    EXPECT_NEAR(n.get_top_z(fx("268.666")).get_float(), -8.0f, 0.002f);
    EXPECT_NEAR(n.get_top_z(fx("371.334")).get_float(), -8.0f, 0.002f);
    EXPECT_NEAR(n.get_top_z(fx("320")).get_float(), -6.8f, 0.0011f);
    kxFixed last = n.get_top_z(fx("268.666"));
    for (int d = 51; d >= 1; d -= 5) {
        const kxFixed left = n.get_top_z(fx("320") - kxFixed::from_int(d));
        const kxFixed right = n.get_top_z(fx("320") + kxFixed::from_int(d));
        EXPECT_LE(std::abs(left.value - right.value), 1) << d;
        EXPECT_GE(left.value, last.value) << d;  // sagging lower toward the middle
        last = left;
    }
}

TEST_F(TennisTest, ViewByScreenSize) {
    struct Case {
        int w, h;
        kxFixedBox want;
    } cases[] = {
        {640, 360, boxf("0", "140", "640", "500")},
        {640, 640, boxf("0", "0", "640", "640")},
        {320, 180, boxf("160", "230", "480", "410")},
        {800, 800, boxf("-80", "-80", "720", "720")},
    };
    for (const Case& c : cases) {
        make(c.w, c.h);
        EXPECT_EQ(game->view.get_box(), c.want) << c.w << "x" << c.h;
        EXPECT_EQ(game->line_batcher.get_view(), c.want.get_rect()) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(game->draw_lines);
    EXPECT_EQ(game->batcher.get_render_layer(), 49);
    EXPECT_EQ(game->line_batcher.get_primitive(), PRIMITIVE_LINE);
}

// ---- drawing ----

TEST_F(TennisTest, FrameDrawsBallCourtNetRacketAndSpaceInOrder) {
    make();
    between_points();
    input.a.press();
    frame();
    frame();  // racket at 2 pi / 30
    game->draw();
    EXPECT_EQ(game->batcher.get_count(), 0);
    ASSERT_EQ(engine.batchers.size(), 1u);
    EXPECT_EQ(engine.batchers[0], &game->line_batcher);

    std::unique_ptr<kxSimpleBatcher> want = expected_batcher();
    // ball: footprint, projected cube, top-front edge
    want->add_rect_outline(boxf("359.5", "399.5", "360.5", "400.5").get_rect(), black);
    want->add_rect_outline(boxf("359.5", "390.5", "360.5", "392.5").get_rect(), yellow);
    want->add_line(kxVector2(359.5f, 391.5f), kxVector2(360.5f, 391.5f), yellow);
    // court
    for (const kxFixedBox& b : {boxf("280", "240", "360", "320"), boxf("280", "320", "360", "400"),
                                boxf("280", "276.924", "320", "320"), boxf("280", "320", "320", "363.076"),
                                boxf("320", "276.924", "360", "320"), boxf("320", "320", "360", "363.076"),
                                boxf("264", "240", "376", "320"), boxf("264", "320", "376", "400")})
        want->add_rect_outline(b.get_rect(), white);
    want->add_rect_outline(boxf("224", "160", "416", "480").get_rect(), green);
    want->add_rect_outline(boxf("0", "0", "640", "640").get_rect(), green);
    // net
    const kxTennisNet& n = field().net;
    want->add_cube(n.left_post, grey);
    want->add_cube(n.right_post, grey);
    want->add_line(kxVector2(268.666f, 319.5f), kxVector2(268.666f, 320.5f), grey);
    want->add_line(kxVector2(371.334f, 319.5f), kxVector2(371.334f, 320.5f), grey);
    for (float y : {319.5f, 320.5f})
        for (int i = 0; i < 16; ++i) {
            const kxFixed x0 = fx("268.666") + fx("102.668").get_mul_div_int(i, 16);
            const kxFixed x1 = fx("268.666") + fx("102.668").get_mul_div_int(i + 1, 16);
            want->add_line(kxVector2(x0.get_float(), y + n.get_top_z(x0).get_float()),
                           kxVector2(x1.get_float(), y + n.get_top_z(x1).get_float()), grey);
        }
    // the near player's racket from its middle-right point (360, 396)
    const float a = 2.0f / 30.0f * 3.14159265f;
    want->add_line(kxVector2(360, 396), kxVector2(360 + 12 * std::sin(a), 396 + 12 * std::cos(a)), red);
    // the space: the walls, then the bodies newest first
    field().space.get_geometry().draw_debug(game->view.get_box(), *want);
    for (const kxFixedBox& b : {boxf("359.5", "399.5", "360.5", "400.5"), boxf("352", "392", "360", "400"),
                                boxf("280", "240", "288", "248")})
        want->add_rect_outline(b.get_rect(), red);
    expect_same_lines(game->line_batcher, *want);
}

TEST_F(TennisTest, ViewsOffTheCourtOrTheNetDrawNeitherButTheFootprint) {
    make();
    struct Case {
        const char* name;
        kxFixedBox view;
        bool court, net, cube;
    } cases[] = {
        {"off the area", boxf("700", "700", "900", "900"), false, false, false},
        {"touching the area", boxf("640", "0", "700", "640"), false, false, false},
        {"off the net", boxf("340", "380", "400", "420"), true, false, true},
        {"below the ball", boxf("0", "400", "640", "640"), true, false, false},
        {"over the net only", boxf("300", "300", "340", "330"), true, true, false},
    };
    for (const Case& c : cases) {
        kxSimpleBatcher court, net, ball;
        for (kxSimpleBatcher* b : {&court, &net, &ball}) {
            b->set_data(*engine.get_resources().find_batcher_data("line_batcher"));
            b->set_view(kxFixedBox(kxFixedVector2(-2000, -2000), kxFixedVector2(2000, 2000)).get_rect());
        }
        field().court.draw(c.view, court);
        field().net.draw(c.view, net);
        field().ball.draw(c.view, ball);
        EXPECT_EQ(court.get_count(), c.court ? 10 * 8 : 0) << c.name;
        EXPECT_EQ(net.get_count() > 0, c.net) << c.name;
        EXPECT_EQ(ball.get_count(), c.cube ? 8 + 8 + 2 : 8) << c.name;
        EXPECT_EQ(ball.get_vertices()[0].color, black) << c.name;
    }
}

// ---- players ----

TEST_F(TennisTest, PlacementsAndWalking) {
    make();
    EXPECT_EQ(near_player().body->get_box(), boxf("352", "392", "360", "400"));
    EXPECT_EQ(field().far_player.body->get_box(), boxf("280", "240", "288", "248"));
    EXPECT_EQ(field().ball.get_cube(), kxFixedCube(kxFixedVector3(fx("359.5"), fx("399.5"), fx("-9")),
                                                   kxFixedVector3(fx("360.5"), fx("400.5"), fx("-8"))));
    // bodies and masks: players meet each other and the walls, never the ball
    EXPECT_EQ(near_player().body->get_mass(), kxFixed::from_int(80));
    EXPECT_EQ(field().ball.body->get_mass(), fx("0.06"));
    EXPECT_EQ(near_player().body->get_flags(), 3);
    EXPECT_EQ(field().ball.body->get_flags(), 1);

    // from the middle of the half so that nothing stops it
    near_player().place(kxFixedVector2(300, 360), 4);
    input.right.hold = true;
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) {
        frame();
        got.push_back(std::to_string(near_player().mover.get_velocity().x.value));
    }
    input.right.hold = false;
    for (int i = 0; i < 12; ++i) {
        frame();
        got.push_back(std::to_string(near_player().mover.get_velocity().x.value));
    }
    const std::vector<std::string> want = {"250", "500", "750", "1000", "1000", "800", "640", "512", "409", "327",
                                           "261", "208", "166", "132", "105", "0", "0"};
    EXPECT_EQ(got, want);
    EXPECT_EQ(field().far_player.body->get_box(), boxf("280", "240", "288", "248"));
}

TEST_F(TennisTest, NearPlayerStaysInItsHalfAndInsideTheWalls) {
    make();
    input.up.hold = true;
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(near_player().body->get_box().top(), kxFixed::from_int(320));
    input.up.hold = false;
    input.down.hold = input.right.hold = true;
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_EQ(near_player().body->get_box().right(), kxFixed::from_int(416));
    EXPECT_EQ(near_player().body->get_box().bottom(), kxFixed::from_int(480));
    EXPECT_EQ(field().far_player.body->get_box(), boxf("280", "240", "288", "248"));
}

TEST_F(TennisTest, ReleasedBallLeavesTheSpaceOnce) {
    make();
    ASSERT_EQ(field().space.get_body_count(), 3);
    field().ball.release();
    field().ball.release();
    EXPECT_EQ(field().ball.body, nullptr);
    EXPECT_EQ(field().space.get_body_count(), 2);
    // without a body the ball still draws its cube
    game->draw();
    EXPECT_GT(game->line_batcher.get_count(), 0);
    EXPECT_NE(game->line_batcher.get_vertices()[0].color, black);
}

TEST_F(TennisTest, NullInputRunsTheMoverAlone) {
    make(640, 360, nullptr);
    game->set_input(nullptr);
    game->restart();
    near_player().mover.velocity = kxFixedVector2(1, 0);
    game->update();
    EXPECT_EQ(near_player().mover.get_velocity().x, fx("0.8"));
    EXPECT_FALSE(game->is_finished());
}

TEST_F(TennisTest, SwingTiming) {
    make();
    kxSimpleBatcher lines;
    lines.set_data(*engine.get_resources().find_batcher_data("line_batcher"));
    lines.set_view_and_viewport(kxRect(0, 0, 640, 640), kxRect(0, 0, 640, 640));  // court units out
    auto racket = [&](const kxTennisPlayer& p) {
        lines.clear();
        p.draw(game->view.get_box(), lines);
        return lines.get_count();
    };
    between_points();
    const kxFixedBox start = near_player().body->get_box();
    input.right.hold = true;  // ignored while swinging: the body stands
    input.a.press();
    for (int f = 0; f <= 30; ++f) {
        if (f == 5 || f == 29) input.a.press();  // pressed while swinging, or in the frame it ends
        frame();
        input.a.hold = true;
        if (f <= 28) {
            ASSERT_EQ(near_player().state, kxTennisPlayer::STATE_SWING) << f;
            ASSERT_EQ(racket(near_player()), 2) << f;
            const float a = (f + 1) / 30.0f * 3.14159265f;
            EXPECT_NEAR(lines.get_vertices()[1].position.x, 360 + 12 * std::sin(a), 1e-3f) << f;
            EXPECT_NEAR(lines.get_vertices()[1].position.y, 396 + 12 * std::cos(a), 1e-3f) << f;
            EXPECT_EQ(near_player().body->get_box(), start) << f;
        } else if (f == 29) {
            EXPECT_EQ(near_player().state, kxTennisPlayer::STATE_READY);
            EXPECT_EQ(racket(near_player()), 0);
        } else {
            // held, not pressed: no new swing, and walking again
            EXPECT_EQ(near_player().state, kxTennisPlayer::STATE_READY);
            EXPECT_NE(near_player().body->get_box(), start);
        }
    }
    input.a.press();
    frame();
    EXPECT_EQ(near_player().state, kxTennisPlayer::STATE_SWING);

    // the far player's racket swings the other way
    kxTennisPlayer& far = field().far_player;
    far.state = kxTennisPlayer::STATE_SWING;
    far.counter = 10;
    ASSERT_EQ(racket(far), 2);
    const float a = 10 / 30.0f * 3.14159265f;
    EXPECT_NEAR(lines.get_vertices()[1].position.y, 244 - 12 * std::cos(a), 1e-3f);
}

// ---- the rally ----

// The near player, played as a player would: it runs under a ball coming its way (to where
// the ball will be a few frames on) and swings with a when the ball is within reach.
void play_near(kxTennisField& t, kxInputState& in) {
    in.left.hold = in.right.hold = in.up.hold = in.down.hold = false;
    if ((t.rally != kxTennisField::RALLY_SHOT && t.rally != kxTennisField::RALLY_BOUNCE) || t.hitter != 1) return;
    const kxFixedVector3 goal = t.rally == kxTennisField::RALLY_SHOT ? t.ball.target : t.ball.get_shot_position(t.rally_frames + 6);
    const kxFixedVector2 at = t.near_player.get_anchor_point(4);
    const kxFixed dx = goal.x - at.x, dy = goal.y + kxFixed::from_int(6) - at.y, dead = kxFixed::from_int(2);
    in.right.hold = dx > dead;
    in.left.hold = dx < -dead;
    in.down.hold = dy > dead;
    in.up.hold = dy < -dead;
    const kxFixedVector3 ball = t.ball.get_cube().get_anchor_point(4, 2);
    if (kxFixedVector2(ball.x - at.x, ball.y - at.y).get_length() <= kxFixed::from_int(12) &&
        t.near_player.state == kxTennisPlayer::STATE_READY)
        in.a.press();
}

// a serves the ball waiting at the near player's corner; the far player runs to it and
// returns it; the near player returns it once and lets the next go by: it bounces twice, the
// far player wins the point, and the ball waits at the serve spot again. Before, nothing
// served the ball and the far player stood.
TEST_F(TennisTest, APointIsServedAndPlayedWithTheKeys) {
    make();
    EXPECT_EQ(field().rally, kxTennisField::RALLY_WAIT);
    input.a.press();
    frame();
    ASSERT_EQ(field().rally, kxTennisField::RALLY_SHOT);
    EXPECT_EQ(field().hitter, 0);
    int most_shots = 0, frames = 0, crossings = 0;
    bool far_side = false;
    while (field().score.points[0] + field().score.points[1] == 0 && frames++ < 5000) {
        if (field().shots < 4) play_near(field(), input);  // one return, then the ball goes by
        else input.left.hold = input.right.hold = input.up.hold = input.down.hold = false;
        frame();
        most_shots = std::max(most_shots, field().shots);
        const bool now_far = field().ball.get_cube().get_anchor_point(4, 2).y < kxFixed::from_int(320);
        crossings += now_far != far_side ? 1 : 0;
        far_side = now_far;
        // the ball never passes below the net's top where it crosses
        if (field().rally == kxTennisField::RALLY_SHOT && std::abs(field().ball.get_cube().get_anchor_point(4, 2).y.get_float() - 320) < 1) {
            EXPECT_LT(field().ball.get_cube().bottom_right.z, kxFixed::from_int(-8));
        }
    }
    ASSERT_LT(frames, 5000) << "no point was won";
    EXPECT_EQ(most_shots, 4);  // the serve, the far player's return, the near player's and the far's
    EXPECT_GE(crossings, 4);
    EXPECT_EQ(field().score.points[1], 1);
    EXPECT_EQ(field().rally, kxTennisField::RALLY_OVER);
    for (int f = 0; f < kxTennisField::OVER_FRAMES; ++f) frame();
    EXPECT_EQ(field().rally, kxTennisField::RALLY_WAIT);
    EXPECT_EQ(field().ball.get_cube(), kxFixedCube(kxFixedVector3(fx("359.5"), fx("399.5"), fx("-9")),
                                                   kxFixedVector3(fx("360.5"), fx("400.5"), fx("-8"))));
    EXPECT_EQ(near_player().body->get_box(), boxf("352", "392", "360", "400"));
}

// Served and then left alone: the far player's return bounces twice on the near side, and the
// point is the far player's.
TEST_F(TennisTest, AReturnNotMetWinsThePointForTheFarPlayer) {
    make();
    input.a.press();
    frame();
    int frames = 0;
    while (field().rally != kxTennisField::RALLY_OVER && frames++ < 2000) frame();
    EXPECT_EQ(field().shots, 2);
    EXPECT_EQ(field().hitter, 1);
    EXPECT_EQ(field().score.points[0], 0);
    EXPECT_EQ(field().score.points[1], 1);
}

TEST_F(TennisTest, SwingStartUpdatesTheMoverTwice) {
    make();
    input.a.press();
    frame();
    EXPECT_EQ(near_player().counter, 1);
    EXPECT_EQ(near_player().mover.get_state(), kxFrictionMover::STATE_ACTING);
    EXPECT_EQ(near_player().mover.counter, 2);
    frame();
    EXPECT_EQ(near_player().mover.counter, 3);
}

TEST_F(TennisTest, BackFinishesAfterOneMoreUpdate) {
    make();
    near_player().place(kxFixedVector2(300, 360), 4);
    input.back.press();
    input.right.hold = true;
    frame();
    EXPECT_TRUE(game->is_finished());
    EXPECT_EQ(near_player().mover.get_velocity().x, fx("0.25"));
}

// ---- through the manager and the driver ----

class TennisManagerTest : public TennisTest {
protected:
    void SetUp() override {
        TennisTest::SetUp();
        folders.set_base_folder((dir.path() + "/").c_str());
        kxtest::write_file(dir.file("tennis.xml"), "<tennis/>");
        list.entries[0].id = 1;
        list.entries[0].path = "tennis.xml";
        list.count = 1;
        manager.reset(new kxMinigameManager());
        manager->init(kxPair(640, 360), 2, &list, false);
    }
    void TearDown() override { manager.reset(); }
    kxTennisGame* tennis() { return dynamic_cast<kxTennisGame*>(manager->get_game()); }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxMinigameList list;
    std::unique_ptr<kxMinigameManager> manager;
};

TEST_F(TennisManagerTest, StartAgainKeepsTheCourtAndTakesTheNewInput) {
    EXPECT_EQ(kxtest::capture_stdout([&] { manager->start(1, &input); }), "");
    kxTennisGame* first = tennis();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->get_kind(), kxMinigameManager::KIND_TENNIS);
    EXPECT_EQ(first->view.get_box(), boxf("0", "140", "640", "500"));
    first->field.near_player.place(kxFixedVector2(300, 360), 4);
    const kxFixedCube ball = first->field.ball.get_cube();

    // the desktop starts it again with its own input, at another screen size
    kxInputState other;
    manager->resize(kxPair(320, 180), 4);
    manager->start(1, &other);
    ASSERT_EQ(tennis(), first);
    EXPECT_EQ(first->view.get_box(), boxf("0", "140", "640", "500"));
    EXPECT_EQ(first->field.near_player.get_anchor_point(4), kxFixedVector2(300, 360));
    EXPECT_EQ(first->field.ball.get_cube(), ball);
    other.left.hold = true;
    input.right.hold = true;
    manager->update();
    EXPECT_EQ(first->field.near_player.mover.get_velocity().x, fx("-0.25"));

    // the side-scroller in its place (from a file without its areas, so it is finished at once)
    const std::string out = kxtest::capture_stdout([&] { manager->start(0, &input); });
    EXPECT_EQ(tennis(), nullptr);
    EXPECT_EQ(manager->get_kind(), kxMinigameManager::KIND_SIDESCROLL);
    EXPECT_NE(out.find("ERROR kxSidescrollGame: no first area\n"), std::string::npos) << out;
    EXPECT_TRUE(manager->is_finished());
}

TEST_F(TennisManagerTest, DriverRunsTheCourtUntilBackAndAgain) {
    kxtest::RecordingMinigameHost host;
    kxMinigameDriver driver;
    driver.init(manager.get(), &host);
    for (int round = 0; round < 2; ++round) {
        kxtest::capture_stdout([&] { driver.start(1, &input); });
        ASSERT_NE(tennis(), nullptr);
        EXPECT_EQ(host.mode, 2) << round;
        for (int i = 0; i < 3; ++i) {
            engine.batchers.clear();
            driver.update();
            manager->draw();
            EXPECT_EQ(host.mode, 2) << round;
            ASSERT_EQ(engine.batchers.size(), 1u);
            EXPECT_GT(tennis()->line_batcher.get_count(), 0);
            tennis()->line_batcher.clear();
        }
        input.back.press();
        driver.update();
        input.back.pressed = false;
        EXPECT_EQ(host.mode, 4) << round;
        EXPECT_FALSE(manager->is_active());
    }
}

// ---- from a world script in the running game ----

// The whole game on a copy of the sample data, which lists minigame 1 as the court. Each frame
// records whether the court was drawn and how the near player stood.
class TennisWorldDriver : public kxtest::GameDriver {
public:
    struct Court {
        int frame = 0;
        bool drawn = false;
        kxFixedVector2 near;
        int state = -1;
    };
    std::vector<Court> courts;

    kxTennisGame* tennis() {
        kxWorld* w = world();
        return w ? dynamic_cast<kxTennisGame*>(w->get_minigames().get_game()) : nullptr;
    }
    void present() override {
        if (kxTennisGame* t = tennis()) {
            if (world()->get_mode() == kxWorld::MODE_MINIGAME) {
                Court c;
                c.frame = get_frame();
                for (kxBaseBatcher* b : batchers) c.drawn |= b == &t->line_batcher && t->line_batcher.get_count() > 0;
                c.near = t->field.near_player.get_anchor_point(4);
                c.state = t->field.near_player.state;
                courts.push_back(c);
            }
        }
        GameDriver::present();
    }
};

// A new game on a copy of the sample data; its frame script runs a world script once the hero
// is in free play.
class TennisWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    }
    void key(Uint32 type, int sym) {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = type;
        e.key.keysym.sym = sym;
        game.queue_event(e);
    }
    // Stage 0 begins the game, stage 1 sends the script in free play and moves to stage 2.
    bool begin(int& stage, const char* script) {
        kxWorld* w = game.world();
        if (!w) return false;
        kxWorldRunner& r = w->get_runner();
        if (stage == 0 && w->get_mode() == kxWorld::MODE_MAIN_MENU) {
            w->begin_new_game();
            stage = 1;
        } else if (stage == 1 && r.is_free_play()) {
            scripts.load_text(script, strlen(script));
            r.add_action_request(kxScriptContext::KIND_ACTIVATE, scripts.get_script(90), r.get_first_hero(), nullptr, nullptr);
            stage = 2;
        }
        return stage >= 2;
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    kxScriptList scripts;
    TennisWorldDriver game;
};

TEST_F(TennisWorld, AWorldScriptPlaysTheCourtAndBackReturnsToTheScript) {
    // in the court right held for 20 frames, then s (a) swings and escape (back) ends it
    int stage = 0, court_frame = 0, play_frame = 0;
    game.on_poll = [&](int frame) {
        if (!begin(stage, "script tennis 90 {\n\tdo_minigame(1);\n\tset_money(77);\n};\n")) return;
        kxWorld* w = game.world();
        if (stage == 2 && w->get_mode() == kxWorld::MODE_MINIGAME) {
            court_frame = frame;
            key(SDL_KEYDOWN, SDLK_RIGHT);
            stage = 3;
        } else if (stage == 3 && frame == court_frame + 20) {
            key(SDL_KEYUP, SDLK_RIGHT);
            key(SDL_KEYDOWN, SDLK_s);
        } else if (stage == 3 && frame == court_frame + 21) {
            key(SDL_KEYUP, SDLK_s);
        } else if (stage == 3 && frame == court_frame + 30) {
            key(SDL_KEYDOWN, SDLK_ESCAPE);
        } else if (stage == 3 && frame == court_frame + 31) {
            key(SDL_KEYUP, SDLK_ESCAPE);
            stage = 4;
        } else if (stage == 4 && w->get_mode() == kxWorld::MODE_PLAY && w->get_runner().is_free_play()) {
            play_frame = frame;
            stage = 5;
        }
    };
    ASSERT_TRUE(game.run(400));
    ASSERT_EQ(stage, 5) << game.out.substr(0, 3000);

    // the court in every frame from the request to back, the near player walking right from
    // its start and standing through the swing
    ASSERT_FALSE(game.courts.empty());
    for (const TennisWorldDriver::Court& c : game.courts) EXPECT_TRUE(c.drawn) << c.frame;
    EXPECT_EQ(game.courts.front().near, kxFixedVector2(356, 396));
    const TennisWorldDriver::Court* swing = nullptr;
    for (const TennisWorldDriver::Court& c : game.courts)
        if (!swing && c.state == kxTennisPlayer::STATE_SWING) swing = &c;
    ASSERT_NE(swing, nullptr);
    EXPECT_GT(swing->near.x, fx("356"));
    EXPECT_EQ(swing->near.y, fx("396"));
    EXPECT_GE(game.courts.back().frame, court_frame + 30);
    EXPECT_LE(game.courts.back().frame, court_frame + 32);

    // back in the world: the script went on past the minigame
    kxWorld* w = game.world();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->get_minigames().is_active());
    EXPECT_GT(play_frame, court_frame + 31);
    EXPECT_EQ(w->get_runner().get_game_progress().get_money(), 77);
    EXPECT_EQ(game.records.back().world_mode, kxWorld::MODE_PLAY);
}

TEST_F(TennisWorld, TheDesktopsTennisFileStartsTheCourtAndBackReturnsToTheDesktop) {
    // the sample computer: its welcome line confirmed with c (menu a), then the games folder's
    // "tennis" opened; escape ends the court, escape again the desktop
    int stage = 0, stage_frame = 0;
    game.on_poll = [&](int frame) {
        if (!begin(stage, "script home 90 {\n\tdo_computer(3);\n\tset_money(88);\n};\n")) return;
        kxWorld* w = game.world();
        kxSystemEngine& desktop = w->get_desktop();
        if (stage == 2 && w->get_mode() == kxWorld::MODE_DESKTOP) {
            if (desktop.get_state() == kxSystemEngine::DIALOGUE) key(frame % 2 ? SDL_KEYUP : SDL_KEYDOWN, SDLK_c);
            if (desktop.get_state() != kxSystemEngine::DESKTOP) return;
            key(SDL_KEYUP, SDLK_c);
            for (const kxComputerFile& f : desktop.get_computer()->files)
                if (f.name == "tennis") {
                    // as a click on its icon does
                    desktop.open_file(&f);
                    desktop.run_file_script(&f);
                }
            stage = 3;
        } else if (stage == 3 && w->get_mode() == kxWorld::MODE_MINIGAME) {
            stage_frame = frame;
            stage = 4;
        } else if ((stage == 4 || stage == 6) && frame == stage_frame + 10) {
            key(SDL_KEYDOWN, SDLK_ESCAPE);
        } else if ((stage == 4 || stage == 6) && frame == stage_frame + 11) {
            key(SDL_KEYUP, SDLK_ESCAPE);
            ++stage;
        } else if (stage == 5 && w->get_mode() == kxWorld::MODE_DESKTOP) {
            EXPECT_EQ(desktop.get_selected_minigame(), -1);
            stage_frame = frame;
            stage = 6;
        } else if (stage == 7 && w->get_mode() == kxWorld::MODE_PLAY && w->get_runner().is_free_play()) {
            stage = 8;
        }
    };
    ASSERT_TRUE(game.run(600));
    ASSERT_EQ(stage, 8) << game.out.substr(0, 3000);
    ASSERT_GE(game.courts.size(), 10u);
    for (const TennisWorldDriver::Court& c : game.courts) EXPECT_TRUE(c.drawn) << c.frame;
    EXPECT_EQ(game.world()->get_runner().get_game_progress().get_money(), 88);
}

// ---- scoring ----

struct ScoreCase {
    const char* name;
    int sets;
    const char* points;  // winners in order, '0' or '1'
    int p0, p1, g0, g1, set_count;
    bool over;
};

void play(kxTennisScore& s, const char* points) {
    for (const char* c = points; *c; ++c) s.point_won(*c - '0');
}
std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(TennisScore, PointsGamesAndSets) {
    const std::string game0 = "0000", game1 = "1111";
    const std::string set0 = repeat("0000", 6), set1 = repeat("1111", 6);
    const std::string deuce = "000111";
    const std::string s_adv = deuce + "0", s_back = deuce + "01", s_win = deuce + "00", s_back_win = deuce + "0111";
    const std::string s_6_6 = repeat("0000", 5) + repeat("1111", 5) + game0 + game1;
    const std::string m3 = set0 + set1 + set0, m5 = set0 + set1 + set0 + set1 + set1 + set0;
    const std::string after5 = repeat("0000", 6 * 3);
    ScoreCase cases[] = {
        {"deuce", 1, deuce.c_str(), 3, 3, 0, 0, 0, false},
        {"advantage", 1, s_adv.c_str(), 4, 3, 0, 0, 0, false},
        {"back to deuce", 1, s_back.c_str(), 3, 3, 0, 0, 0, false},
        {"advantage wins", 1, s_win.c_str(), 0, 0, 1, 0, 0, false},
        {"advantage for 1 wins", 1, s_back_win.c_str(), 0, 0, 0, 1, 0, false},
        {"40-30 wins at once", 1, "0001" "0", 0, 0, 1, 0, 0, false},
        {"6-6 starts a tie-break", 1, s_6_6.c_str(), 0, 0, 6, 6, 0, false},
        {"one set ends the match", 1, set1.c_str(), 0, 0, 0, 0, 1, true},
        {"three: one set is not enough", 3, set0.c_str(), 0, 0, 0, 0, 1, false},
        {"three: the second won set", 3, m3.c_str(), 0, 0, 0, 0, 3, true},
        {"five: the third won set, a sixth set not kept", 5, m5.c_str(), 0, 0, 0, 0, 5, true},
        {"seven plays as five", 7, after5.c_str(), 0, 0, 0, 0, 3, true},
    };
    for (const ScoreCase& c : cases) {
        kxTennisScore s;
        s.start(c.sets);
        play(s, c.points);
        EXPECT_EQ(s.points[0], c.p0) << c.name;
        EXPECT_EQ(s.points[1], c.p1) << c.name;
        EXPECT_EQ(s.games[0], c.g0) << c.name;
        EXPECT_EQ(s.games[1], c.g1) << c.name;
        EXPECT_EQ(s.set_count, c.set_count) << c.name;
        EXPECT_EQ(s.is_match_over(), c.over) << c.name;
        EXPECT_EQ(s.get_side(), std::string(c.points).size() % 2 == 1) << c.name;
    }
}

TEST(TennisScore, SetRecords) {
    kxTennisScore s;
    EXPECT_EQ(s.get_last_set_winner(), 0);
    s.start(5);
    // 5-5, 6-5, then 6-6 and a tie-break won 9-7 by player 1: recorded 6-7 with (7, 9)
    play(s, (repeat("0000", 5) + repeat("1111", 5) + "0000" + "1111").c_str());
    ASSERT_TRUE(s.is_tie_break());
    play(s, "010101010101" "1011");  // six all in points, then 6-7, 7-7, 7-8, 7-9
    ASSERT_EQ(s.set_count, 1);
    EXPECT_EQ(s.sets[0].games[0], 6);
    EXPECT_EQ(s.sets[0].games[1], 7);
    EXPECT_EQ(s.sets[0].tie_break[0], 7);
    EXPECT_EQ(s.sets[0].tie_break[1], 9);
    EXPECT_EQ(s.get_last_set_winner(), 1);
    EXPECT_EQ(s.games[0] + s.games[1] + s.points[0] + s.points[1], 0);

    // 6-4 and 4-6 without tie-break
    play(s, (repeat("0000", 4) + repeat("1111", 4) + "0000" "0000").c_str());
    EXPECT_EQ(s.sets[1].games[0], 6);
    EXPECT_EQ(s.sets[1].games[1], 4);
    EXPECT_EQ(s.sets[1].tie_break[0] + s.sets[1].tie_break[1], 0);
    EXPECT_EQ(s.get_last_set_winner(), 0);
    play(s, (repeat("0000", 4) + repeat("1111", 4) + "1111" "1111").c_str());
    EXPECT_EQ(s.get_last_set_winner(), 1);
    EXPECT_EQ(s.count_sets_won(1), 2);
    EXPECT_FALSE(s.is_match_over());

    // a tie-break for player 0 at 7-5 in points: 7-6 with (7, 5)
    play(s, (repeat("0000", 5) + repeat("1111", 5) + "0000" "1111").c_str());
    play(s, "010101010100" "00");
    EXPECT_EQ(s.sets[3].games[0], 7);
    EXPECT_EQ(s.sets[3].tie_break[0], 7);
    EXPECT_EQ(s.sets[3].tie_break[1], 5);

    // fifth and sixth sets: the sixth is not recorded, and points go on after the match
    play(s, repeat("1111", 6).c_str());
    EXPECT_TRUE(s.is_match_over());
    EXPECT_EQ(s.set_count, 5);
    play(s, repeat("0000", 6).c_str());
    EXPECT_EQ(s.set_count, 5);
    play(s, "00");
    EXPECT_EQ(s.points[0], 2);

    s.reset();
    EXPECT_EQ(s.sets_to_play, 1);
    EXPECT_EQ(s.set_count, 0);
    EXPECT_FALSE(s.get_side());
    EXPECT_EQ(kxTennisScore::get_leader(s.points), 1);
}

// ---- shot path ----

TEST(TennisShot, PathOverTheMiddlePoint) {
    kxTennisBall ball;
    ball.start = kxFixedVector3(30, 60, 0);
    ball.target = kxFixedVector3(330, 360, 0);
    ball.apex_height = kxFixed::from_int(-40);
    const kxFixedVector3 middle(230, 260, -40);
    const kxFixed d1 = middle.get_distance(ball.start);
    ball.speed = d1;
    EXPECT_EQ(ball.get_shot_position(0), ball.start);
    EXPECT_EQ(ball.get_shot_position(1), middle);
    EXPECT_EQ(ball.get_shot_position(3), ball.target);
    EXPECT_EQ(ball.get_shot_position(1000), ball.target);
    // half way along the second segment
    ball.speed = d1 + kxFixedBox::get_half(ball.target.get_distance(middle));
    const kxFixedVector3 on_second = ball.get_shot_position(1);
    EXPECT_NEAR(on_second.x.get_float(), 280.0f, 0.01f);
    EXPECT_NEAR(on_second.y.get_float(), 310.0f, 0.01f);
    EXPECT_NEAR(on_second.z.get_float(), -20.0f, 0.01f);

    // zero-length segments: a start on the middle point, and a target on it
    kxTennisBall still;
    still.speed = kxFixed::one;
    const std::string out = kxtest::capture_stdout([&] {
        EXPECT_EQ(still.get_shot_position(0), kxTennisBall::get_zero());
        EXPECT_EQ(still.get_shot_position(5), kxTennisBall::get_zero());
        still.start = kxFixedVector3(0, 0, 0);
        still.target = kxFixedVector3(3, 3, 0);
        still.apex_height = kxFixed();
        still.speed = kxFixed::from_int(100);
        EXPECT_EQ(still.get_shot_position(1), still.target);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(kxTennisBall::get_unit(), kxFixedVector3(1, 1, 1));
}

}  // namespace
