// The sample street room drawn through the room's draw and the world renderer on a real GL
// context (run under Xvfb), kept as screenshots/room_street_t1.png and _t3.png in the build
// folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/kxFolderControl.h"
#include "game/kxWorldRenderer.h"
#include "support/kxGlTestContext.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"

namespace {

const int W = 640;
const int H = 360;

TEST(RoomDrawGl, TheSampleStreetAtDayAndNight) {
    ASSERT_TRUE(kxtest::GlContext::open(W, H));
    auto engine = std::make_unique<kxtest::GlTestEngine>(W, H);
    kxFolderControl folders;
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    auto database = std::make_unique<kxWorldDatabase>();
    kxRecordingWorld world(database.get());
    auto renderer = std::make_unique<kxWorldRenderer>();
    auto area = std::make_unique<kxWorldArea>();
    auto street = std::make_unique<kxWorldRoom>();
    street->set_world(&world);
    kxtest::capture_stdout([&] {
        engine->load_resources((kxtest::source_dir() + "/Data/resources.xml").c_str());
        database->load_xml();
        renderer->init(nullptr, kxVector2(W, H));
        area->load_xml(&database->get_area_of_room(1));
        area->load_room(1, street.get());
    });
    ASSERT_GT(street->get_tiles().get_slice_count(), 0);
    long sums[2] = {};
    int k = 0;
    for (int time : {1, 3}) {
        world.progress.set_time(time);
        street->begin_draw(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(W, H)));
        street->draw(*renderer, kxRect(0, 0, 1, 1));
        const std::string out = kxtest::capture_stdout([&] {
            renderer->draw();
            engine->present();
        });
        EXPECT_EQ("", out);
        const std::string name = time == 1 ? "room_street_t1.png" : "room_street_t3.png";
        kxtest::GlContext::keep_png("screenshots/" + name, W, H);
        // the street covers the screen with more than the clear colour: many pixels differ
        int lit = 0;
        for (int y = 10; y < H; y += 20)
            for (int x = 10; x < W; x += 20) {
                const kxColor c = kxtest::GlContext::read_color(x, y, H);
                lit += c.r + c.g + c.b > 30;
                sums[k] += c.r + c.g + c.b;
            }
        EXPECT_GT(lit, 100) << name;
        ++k;
    }
    EXPECT_GT(sums[0], sums[1]);  // the day is brighter than the night
    kxSprite::p_container = nullptr;
}

}  // namespace
