// The physics debug view of a small room drawn through the real render device (run under Xvfb):
// edges white with their ticks, a ladder yellow, a cable blue, bodies red. The frame is kept as
// physics_debug.png in the build folder for a person to look at.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "minigames/physics/kxHitSpace.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxGlTestContext.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxTestUtil.h"

namespace {

const int W = 640;
const int H = 360;
const int SCALE = 2;

// The colour around the screen point of a room point.
bool has_near(float room_x, float room_y, const kxColor& c) {
    return kxtest::GlContext::has_color_near(static_cast<int>(room_x * SCALE), static_cast<int>(room_y * SCALE), c, H);
}

}  // namespace

TEST(PhysicsDebugView, RoomOfEdgesLadderCableAndBodies) {
    ASSERT_TRUE(kxtest::GlContext::open(W, H));
    std::unique_ptr<kxtest::GlTestEngine> engine(new kxtest::GlTestEngine(W, H));
    ASSERT_TRUE(engine->load_sample_programs({"simple"}, {"simple"})[0]);
    engine->set_clear_color(kxColor(0, 0, 0, 255));

    // 20 x 11 tiles of 16 pixels: a floor along the bottom, a slope, a one-way platform,
    // a ladder two tiles high and a cable two tiles long
    std::unique_ptr<kxHitSpace> space(new kxHitSpace());
    ASSERT_TRUE(space->init(kxPair(20, 11), kxPair(16, 16)));
    kxHitTileGeometry& g = space->get_geometry();
    for (int x = 0; x < 20; ++x) g.set_shape_text(kxPair(x, 10), "102");
    g.set_shape_text(kxPair(4, 9), "162");
    g.set_shape_text(kxPair(8, 6), "302");
    g.set_shape_text(kxPair(9, 6), "302");
    g.set_shape_text(kxPair(13, 8), "500");
    g.set_shape_text(kxPair(13, 9), "500");
    g.set_shape_text(kxPair(16, 5), "435");
    g.set_shape_text(kxPair(17, 5), "435");
    kxtest::capture_stdout([&] { g.finish(); });
    ASSERT_EQ(g.get_ladder_count(), 1);
    ASSERT_EQ(g.get_cable_count(), 1);
    const kxFixedVector2 corners[3][2] = {{kxFixedVector2(20, 40), kxFixedVector2(36, 56)},
                                          {kxFixedVector2(100, 60), kxFixedVector2(112, 80)},
                                          {kxFixedVector2(240, 20), kxFixedVector2(260, 40)}};
    for (const auto& c : corners) {
        kxHitBody* b = space->add_body(kxtest::hit_body_stats(1, 1, 1));
        ASSERT_NE(b, nullptr);
        b->box = kxFixedBox(c[0], c[1]);
    }

    kxSimpleBatcher lines;
    kxBatcherData d;
    d.name = "physics_lines";
    d.primitive = PRIMITIVE_LINE;
    d.render_layer = 0;
    d.init_count = 1024;
    d.program = "simple_program";
    d.blend_mode = 1;
    lines.set_data(d);
    lines.set_view(kxRect(0.0f, 0.0f, static_cast<float>(W / SCALE), static_cast<float>(H / SCALE)));
    space->draw_debug(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(W / SCALE, H / SCALE)), lines);
    lines.draw();
    const std::string out = kxtest::capture_stdout([&] { engine->present(); });
    EXPECT_EQ(out, "");
    kxtest::GlContext::keep_png("physics_debug.png", W, H);

    const kxColor white = kxColor::white, yellow = kxColor::yellow, blue = kxColor::blue, red = kxColor::red;
    // the floor right of the slope runs from 80 to 320 at y 160; its tick points down from 200
    EXPECT_TRUE(has_near(150.0f, 160.0f, white));
    EXPECT_TRUE(has_near(200.0f, 163.0f, white));
    EXPECT_FALSE(has_near(200.0f, 157.0f, white)) << "no tick on the open side";
    EXPECT_TRUE(has_near(72.0f, 152.0f, white));   // the slope's middle
    EXPECT_TRUE(has_near(144.0f, 96.0f, white));   // the one-way platform
    EXPECT_TRUE(has_near(208.0f, 145.0f, yellow));  // the ladder's left side
    EXPECT_TRUE(has_near(224.0f, 140.0f, yellow));
    EXPECT_TRUE(has_near(272.0f, 88.0f, blue));
    EXPECT_TRUE(has_near(20.0f, 48.0f, red));
    EXPECT_TRUE(has_near(106.0f, 80.0f, red));
    EXPECT_TRUE(has_near(250.0f, 20.0f, red));
    EXPECT_EQ(kxtest::GlContext::read_color(60, 60, H), kxColor(0, 0, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
