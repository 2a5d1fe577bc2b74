// The sample side-scroller's enemies and the other characters drawn (run under Xvfb): room 2
// (knight, thrower, flier, mage, merchant, rescuee) in the top half of a 640 x 720 window and
// room 1 with its platform halfway over the pit and the walker on the planks in the bottom
// half, each a 320 x 180 view at scale 2 through the sample's basic_batcher. Each of them is
// probed at its sprite's centre; the frame is kept as sidescroll_enemies.png in the build
// folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "support/kxAtlasColor.h"
#include "support/kxGlTestContext.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestUtil.h"

namespace {

const int W = 640;
const int H = 720;

struct Probe {
    const char* name;
    kxVector2 at;  // room point
    kxColor expected;
};

}  // namespace

TEST(SidescrollEnemiesGl, SampleRoomsWithEveryCharacter) {
    kxtest::SampleGlScene scene(W, H, {"basic_batcher"});
    ASSERT_TRUE(scene.opened);
    EXPECT_EQ(scene.resources.find("ERROR"), std::string::npos) << scene.resources;

    std::unique_ptr<kxSidescrollData> data;
    EXPECT_EQ(kxtest::capture_stdout([&] { data = kxtest::load_sample_sidescroll(scene.root); }), "");
    const kxBatcherData* basic = scene.engine->get_resources().find_batcher_data("basic_batcher");
    ASSERT_NE(basic, nullptr);
    const std::string atlas = scene.root + "Minigames/Side/side.png";
    std::unique_ptr<kxSidescrollRoom> room(new kxSidescrollRoom());
    room->data = data.get();
    room->view.set_box(kxFixedBox(kxFixedVector2(0, 0), data->logic_view));
    kxBasicBatcher batchers[2];
    std::vector<Probe> probes[2];
    // room 2 after 10 frames from (0, 0); room 1 after 48, its platform halfway, from (260, 0)
    const int rooms[2] = {2, 1}, frames[2] = {10, 48}, left[2] = {0, 260};
    for (int k = 0; k < 2; ++k) {
        std::unique_ptr<kxSidescrollRoomData> room_data(new kxSidescrollRoomData());
        ASSERT_TRUE(data->areas[0].load_room(rooms[k], 0, false, *room_data));
        kxtest::capture_stdout([&] {
            ASSERT_TRUE(room->build(*room_data));
            room->restart();
            for (int i = 0; i < frames[k]; ++i) room->update();
        });
        const kxFixedBox view(kxFixedVector2(left[k], 0), kxFixedVector2(left[k] + 320, 180));
        kxBasicBatcher& batcher = batchers[k];
        batcher.set_data(*basic);
        batcher.set_view(kxRect(static_cast<float>(left[k]), 0.0f, 320.0f, 180.0f));
        batcher.set_viewport(kxRect(0.0f, k * 0.5f, 1.0f, 0.5f));  // the window in 0..1
        batcher.set_texture(&data->texture, 0);
        room->draw_background(view, batcher);
        room->draw_objects(view, 2, batcher);
        batcher.draw();

        auto probe = [&](const char* name, const kxSprite& sprite) {
            ASSERT_NE(sprite.sprite_data, nullptr) << name;
            probes[k].push_back({name, sprite.transform.position, kxtest::atlas_color(atlas, *sprite.sprite_data, sprite.flip)});
        };
        if (k == 0) {
            ASSERT_EQ(room->knights.count + room->throwers.count + room->fliers.count + room->mages.count, 4);
            probe("knight", room->knights[0].sprite);
            probe("thrower", room->throwers[0].sprite);
            probe("flier", room->fliers[0].sprite);
            probe("mage", room->mages[0].sprite);
            probe("merchant", room->merchants[0].sprite);
            probe("rescuee", room->rescuees[0].sprite);
        } else {
            ASSERT_EQ(room->moving_platforms.count, 1);
            const kxSidescrollMovingPlatform& lift = room->moving_platforms[0];
            EXPECT_EQ(lift.body->get_box().left(), kxFixed::from_int(336));  // halfway from 288 to 384
            probe("platform", lift.layers[0].sprite);  // the glow layer over it lights only its lamps
            probe("walker", room->walkers[0].sprite);
        }
    }
    EXPECT_EQ(kxtest::capture_stdout([&] { scene.engine->present(); }), "");
    kxtest::GlFrame frame(W, H);
    frame.keep_png("sidescroll_enemies.png");

    for (int k = 0; k < 2; ++k) {
        for (const Probe& p : probes[k]) {
            const int x = static_cast<int>((p.at.x - left[k]) * 2), y = static_cast<int>(p.at.y * 2) + k * 360;
            const kxColor got = frame.at(x, y);
            EXPECT_TRUE(kxtest::near_color(got, p.expected))
                << p.name << " at " << x << ", " << y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b)
                << " for " << int(p.expected.r) << " " << int(p.expected.g) << " " << int(p.expected.b);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    room->clear();
}
