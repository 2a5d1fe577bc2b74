// Four movement scenarios side by side after 120 frames, drawn through the physics debug view
// with each body's path (run under Xvfb): a ball bouncing down a slope, a platform carrying a
// box, a walker stopped at its floor's end and a hero after a jump onto a one-way platform.
// The frame is kept as physics_scenarios.png in the build folder for a person to look at.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "minigames/physics/kxControllers.h"
#include "minigames/physics/kxHeroController.h"
#include "minigames/physics/kxHitSpace.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxGlTestContext.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxTestUtil.h"

namespace {

const int W = 640;
const int H = 360;

bool has_near(float x, float y, const kxColor& c) {
    return kxtest::GlContext::has_color_near(static_cast<int>(x), static_cast<int>(y), c, H);
}

kxHitBody* add(kxHitSpace& s, int l, int t, int w, int h, int mass) {
    kxHitBody* b = s.add_body(kxtest::hit_body_stats(w, h, mass));
    b->box = kxFixedBox(kxFixedVector2(l, t), kxFixedVector2(l + w, t + h));
    return b;
}

}  // namespace

TEST(PhysicsScenarios, FourScenesAfter120Frames) {
    ASSERT_TRUE(kxtest::GlContext::open(W, H));
    std::unique_ptr<kxtest::GlTestEngine> engine(new kxtest::GlTestEngine(W, H));
    ASSERT_TRUE(engine->load_sample_programs({"simple"}, {"simple"})[0]);
    engine->set_clear_color(kxColor(0, 0, 0, 255));

    // 40 x 22 tiles of 16 pixels, one scene in each quarter of the width
    std::unique_ptr<kxHitSpace> space(new kxHitSpace());
    ASSERT_TRUE(space->init(kxPair(40, 22), kxPair(16, 16)));
    kxHitTileGeometry& g = space->get_geometry();
    for (int x = 0; x < 40; ++x) g.set_shape_text(kxPair(x, 20), "102");
    for (int y = 8; y < 20; ++y) g.set_shape_text(kxPair(0, y), "102");             // a wall on the left
    for (int i = 0; i < 6; ++i)
        for (int y = 19 - i; y < 20; ++y) g.set_shape_text(kxPair(3 + i, y), y == 19 - i ? "162" : "102");  // a slope up to the right
    for (int x = 21; x < 25; ++x) g.set_shape_text(kxPair(x, 14), "102");          // the walker's floor
    for (int x = 33; x < 37; ++x) g.set_shape_text(kxPair(x, 16), "302");          // a one-way platform
    kxtest::capture_stdout([&] { g.finish(); });

    // the ball
    kxHitBody* ball = add(*space, 110, 60, 8, 8, 1);
    kxHitPhysicsParams params;
    params.bounce_threshold = kxFixed::from_int(1);
    params.bounce_factor = kxFixed::from_raw(600);
    kxHitPhysicsController ball_control;
    ball_control.bind(space.get(), ball, params);
    // the platform and its box
    kxHitBody* platform = add(*space, 180, 240, 48, 8, 0);
    kxPlatformPath path;
    path.add_point(180, 240);
    path.add_point(270, 240);
    path.speed = kxFixed::from_int(2);
    kxPlatformController platform_control;
    platform_control.start(space.get(), platform, path);
    kxHitBody* crate = add(*space, 190, 228, 12, 12, 1);
    crate->attach_body(platform);
    // the walker
    kxHitBody* walker = add(*space, 340, 200, 10, 16, 1);
    kxWalkController walk(space.get(), walker, kxFixed::from_int(1), kxFixed::from_int(1));
    walk.place(kxFixedVector2(345, 224), 1);
    walk.walk_right();
    // the hero
    kxHitBody* hero_body = add(*space, 500, 288, 12, 32, 1);
    kxCharacterStats stats;
    stats.crouch_height = kxFixed::from_int(16);
    stats.stand_height = kxFixed::from_int(32);
    stats.jump_power = kxFixed::from_int(-9);
    stats.walk_speed = kxFixed::from_int(2);
    stats.acceleration = kxFixed::from_raw(500);
    stats.ground_friction = kxFixed::from_raw(800);
    stats.air_friction = kxFixed::from_raw(900);
    stats.gravity = kxFixed::from_raw(500);
    stats.land_threshold = kxFixed::from_int(20);
    kxHeroController hero;
    hero.bind(hero_body, space.get(), stats);
    hero.place(kxFixedVector2(520, 320), 1);

    kxHitBody* tracked[4] = {ball, crate, walker, hero_body};
    std::vector<kxVector2> paths[4];
    for (int frame = 0; frame < 120; ++frame) {
        ball_control.update();
        platform_control.update();
        walk.update();
        if (frame == 10) hero.press_jump();
        hero.set_input(kxPair(frame >= 10 && frame < 40 ? 1 : 0, 0));
        hero.update();
        for (int i = 0; i < 4; ++i) paths[i].push_back(tracked[i]->box.get_anchor_point(4).get_vector2());
    }

    // where the scenarios leave them
    EXPECT_TRUE(crate->get_attached_body() == platform) << "the box still rides";
    EXPECT_EQ(walker->box.right(), kxFixed::from_int(400)) << "the walker stops at its floor's end";
    ASSERT_NE(hero_body->get_attached_edge(), nullptr);
    EXPECT_TRUE(hero_body->get_attached_edge()->is_passable()) << "the hero stands on the one-way platform";
    EXPECT_EQ(hero_body->box.bottom(), kxFixed::from_int(256));
    EXPECT_LT(ball->box.left().value, 110000) << "the ball went down the slope to the left";

    kxSimpleBatcher lines;
    kxBatcherData d;
    d.name = "scenario_lines";
    d.primitive = PRIMITIVE_LINE;
    d.init_count = 4096;
    d.program = "simple_program";
    d.blend_mode = 1;
    lines.set_data(d);
    lines.set_view(kxRect(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H)));
    space->draw_debug(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(W, H)), lines);
    const kxColor green(0, 255, 0, 255);
    for (const auto& p : paths)
        for (size_t i = 1; i < p.size(); ++i)
            if (p[i] != p[i - 1]) lines.add_line(p[i - 1], p[i], green);
    lines.draw();
    const std::string out = kxtest::capture_stdout([&] { engine->present(); });
    EXPECT_EQ(out, "");
    kxtest::GlContext::keep_png("physics_scenarios.png", W, H);

    for (kxHitBody* b : tracked) {
        const kxFixedBox& box = b->box;
        const float mid_y = kxFixedBox::get_half_sum(box.top(), box.bottom()).get_float();
        EXPECT_TRUE(has_near(box.left().get_float(), mid_y, kxColor::red)) << box;
        EXPECT_TRUE(has_near(box.right().get_float(), mid_y, kxColor::red)) << box;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
