// The sample side-scroller's first room built and played as a room (run under Xvfb): its
// background and objects drawn through draw_background and draw_objects on the sample's
// basic_batcher, a 320 x 180 view at scale 2, a thrown knife in flight. Pixels are probed on the
// ground, a water tile, the crate, a collectable, the knife, and the sky and hills across the
// view; the frame is kept as sidescroll_room.png in the build folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxXmlDocument.h"
#include "minigames/physics/kxHitBody.h"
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
const int H = 360;

}  // namespace

TEST(SidescrollRoomGl, SampleRoomOneWithAKnifeInFlight) {
    kxtest::SampleGlScene scene(W, H, {"basic_batcher"});
    ASSERT_TRUE(scene.opened);
    EXPECT_EQ(scene.resources.find("ERROR"), std::string::npos) << scene.resources;

    std::unique_ptr<kxSidescrollData> data;
    std::unique_ptr<kxSidescrollRoomData> room_data(new kxSidescrollRoomData());
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  data = kxtest::load_sample_sidescroll(scene.root);
                  ASSERT_TRUE(data->areas[0].load_room(1, 0, false, *room_data));
              }),
              "");
    std::unique_ptr<kxSidescrollRoom> room(new kxSidescrollRoom());
    room->data = data.get();
    room->view.set_box(kxFixedBox(kxFixedVector2(0, 0), data->logic_view));
    kxSidescrollProjectile* knife = nullptr;
    const std::string printed = kxtest::without_edge_report(kxtest::capture_stdout([&] {
        ASSERT_TRUE(room->build(*room_data));
        room->restart();
        for (int i = 0; i < 40; ++i) room->update();  // the collectables come to rest
        knife = room->spawn_projectile(false, true, kxFixedVector2(440, 120), 1, nullptr, data->heroes[0].projectile);
        for (int i = 0; i < 5; ++i) room->update();
    }));
    EXPECT_EQ(printed, "");
    ASSERT_NE(knife, nullptr);
    ASSERT_FALSE(knife->is_finished());
    ASSERT_NE(knife->body, nullptr);

    // the view of 320 x 180 from (200, 12): the crate, the water, the collectables by it
    const kxFixedBox view(kxFixedVector2(200, 12), kxFixedVector2(520, 192));
    const kxBatcherData* basic = scene.engine->get_resources().find_batcher_data("basic_batcher");
    ASSERT_NE(basic, nullptr);
    kxBasicBatcher batcher;
    batcher.set_data(*basic);
    batcher.set_view(kxRect(200.0f, 12.0f, 320.0f, 180.0f));
    batcher.set_texture(&data->texture, 0);
    room->draw_background(view, batcher);
    room->draw_objects(view, 2, batcher);
    batcher.draw();
    EXPECT_EQ(kxtest::capture_stdout([&] { scene.engine->present(); }), "");
    kxtest::GlFrame frame(W, H);
    frame.keep_png("sidescroll_room.png");

    // room point to window pixel
    auto at = [&](float x, float y) { return frame.at(static_cast<int>((x - 200) * 2), static_cast<int>((y - 12) * 2)); };
    const std::string atlas = scene.root + "Minigames/Side/side.png";
    auto texel = [&](const char* sprite, int x, int y) {
        return kxtest::atlas_texel(atlas, *data->sprites.get_sprite_data(sprite), x, y);
    };
    EXPECT_TRUE(kxtest::near_color(at(300, 170), texel("tile_ground", 12, 10)));  // ground, row 10
    // the sky and the hills reach both edges of the view: the sky's row 16 (the tile centred on the
    // view, its top 6 above it) and the meadow at the foot of the hills (row 56 of the band, which
    // lies 99 below the room's top at this camera)
    for (float x : {212.0f, 350.0f, 519.0f}) {
        EXPECT_TRUE(kxtest::near_color(at(x, 22), texel("sky", 0, 16))) << "sky at " << x;
        EXPECT_TRUE(kxtest::near_color(at(x, 155), texel("hills", 0, 56))) << "hills at " << x;
    }
    const kxColor water = at(330, 168);  // a half-clear water tile over the parallax
    EXPECT_GT(water.b, 200);
    EXPECT_LT(water.r, 100);
    // the crate at (240, 144)
    EXPECT_TRUE(kxtest::near_color(at(246, 150), texel("crate_0", 6, 6)));
    // the knives (ammo) at x 400, resting on the ground at 160 with their sprite 2 px lower
    const kxSidescrollCollectable& knives = room->collectables[1];
    const kxFixedBox ammo = knives.get_bounds();
    EXPECT_EQ(ammo.bottom(), kxFixed::from_int(160));
    EXPECT_TRUE(kxtest::near_color(at(406, 156), kxtest::atlas_texel(atlas, *knives.sprite.sprite_data, 6, 6)));
    // the knife, 8 x 4 centred on its body
    const kxFixedVector2 centre = knife->body->get_anchor_point(4);
    EXPECT_GT(centre.y, kxFixed::from_int(120));  // falling
    EXPECT_TRUE(kxtest::near_color(at(centre.x.get_float(), centre.y.get_float()),
                                   kxtest::atlas_color(atlas, *knife->sprite.sprite_data, knife->sprite.flip)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
