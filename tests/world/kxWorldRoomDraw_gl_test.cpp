// The sample street room drawn through the room's draw and the world renderer on a real GL
// context (run under Xvfb), saved for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    ASSERT_TRUE(kxtest::GlContext::open());
    kxtest::GlContext::resize(W, H);
    auto engine = std::make_unique<kxtest::GlTestEngine>();
    engine->set_window_size(kxPair(W, H));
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
    const char* build = std::getenv("WK_BUILD_DIR");
    kxtest::TempDir temp;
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
        std::filesystem::create_directories(temp.path());
        kxtest::GlContext::save_png(temp.file(name).c_str(), W, H);
        if (build) {
            std::filesystem::create_directories(std::string(build) + "/screenshots");
            kxtest::GlContext::save_png((std::string(build) + "/screenshots/" + name).c_str(), W, H);
        }
        // the street covers the screen with more than the clear colour: many pixels differ
        unsigned char rgba[4];
        int lit = 0;
        for (int y = 10; y < H; y += 20)
            for (int x = 10; x < W; x += 20) {
                kxtest::GlContext::read_pixel(x, y, rgba, H);
                lit += rgba[0] + rgba[1] + rgba[2] > 30;
                sums[k] += rgba[0] + rgba[1] + rgba[2];
            }
        EXPECT_GT(lit, 100) << name;
        ++k;
    }
    EXPECT_GT(sums[0], sums[1]);  // the day is brighter than the night
    kxSprite::p_container = nullptr;
}

}  // namespace
