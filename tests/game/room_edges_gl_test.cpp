// The sample rooms as the player sees them (run under xvfb-run), the hero on the front row of
// the floor, right behind the edge blocks in front of it: the edge behind and beside each floor
// is drawn as its walls, the edge in front has no tiles, so it shows nowhere, neither as a hole
// in the floor nor over the hero. Each room is kept as room_edges_<room>.png in the build folder.
#include <gtest/gtest.h>

#include <string>

#include "support/kxGlGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"

namespace {

struct SampleRoom {
    int id;
    const char* name;
    int w, h;  // the floor, in world units from (0, 0)
};

class RoomEdgesGl : public kxtest::GlGameTest, public ::testing::WithParamInterface<SampleRoom> {
protected:
    RoomEdgesGl() : GlGameTest(640, 360) {}
};

TEST_P(RoomEdgesGl, TheEdgeInFrontOfTheFloorShowsNowhere) {
    const SampleRoom& room = GetParam();
    const std::string world_file = dir.file("Data/world.xml");
    std::string text = kxtest::read_file(world_file);
    const std::string spawn = "init_room=\"1\"";
    const size_t at = text.find(spawn);
    ASSERT_NE(std::string::npos, at);
    text.replace(at, spawn.size(), "init_room=\"" + std::to_string(room.id) + "\"");
    ASSERT_TRUE(kxtest::write_file(world_file, text));

    const kxFixedVector3 front_row(kxFixed::from_int(room.w / 2), kxFixed::from_int(room.h - 12), kxFixed());
    int placed = 0;
    kxtest::GlFrame shot;
    kxFixedBox view;
    kxVector2 hero_at;
    game->on_poll = [&](int frame) {
        if (placed != 0 || !started() || !free_play() || runner().get_current_room()->get_id() != room.id) return;
        runner().get_first_hero()->get_motion().place(front_row, 2);
        placed = frame;
    };
    game->on_drawn = [&](int frame) {
        if (placed == 0 || frame < placed + 10) return;
        shot = this->frame();
        view = runner().get_camera().get_rect();
        hero_at = runner().get_first_hero()->get_anchor_point(4, 2).get_view_xy().get_vector2();
        game->quit();
    };
    game->run(1200);
    ASSERT_GT(shot.get_width(), 0) << "room " << room.name << " never in free play";
    EXPECT_TRUE(shot.keep_png(std::string("room_edges_") + room.name + ".png"));
    ASSERT_EQ(view.get_width(), kxFixed::from_int(W));  // one pixel per world unit

    // Every cell of the floor, its front row included, is drawn over the background (probed at
    // its centre and near its corners), the front row on the screen; the window's corner lies
    // outside the room.
    const kxColor background = shot.at(1, H - 2);
    const int x0 = -view.top_left.x.get_int(), y0 = -view.top_left.y.get_int();
    ASSERT_GT(x0, 1);
    ASSERT_LE(y0 + room.h + 48, H);
    for (int cy = 0; cy <= room.h / 48; ++cy)
        for (int cx = 0; cx < room.w / 48; ++cx)
            for (const kxPair& d : {kxPair(24, 24), kxPair(6, 6), kxPair(42, 6), kxPair(6, 42), kxPair(42, 42)}) {
                const kxColor c = shot.at(x0 + cx * 48 + d.x, y0 + cy * 48 + d.y);
                EXPECT_FALSE(kxtest::near_color(c, background)) << room.name << ": cell " << cx << ", " << cy;
            }
    // The hero stands drawn on the front row: most of his blue shirt (some 80 pixels of his
    // 16 x 48 frame) shows in his box.
    const int hx = static_cast<int>(hero_at.x) + x0, hy = static_cast<int>(hero_at.y) + y0;
    int blue = 0;
    for (int y = hy - 48; y < hy; ++y)
        for (int x = hx - 8; x < hx + 8; ++x) {
            const kxColor c = shot.at(x, y);
            if (c.b > c.r + 40 && c.b > c.g + 30) ++blue;
        }
    EXPECT_GT(blue, 50) << room.name;
}

INSTANTIATE_TEST_SUITE_P(SampleRooms, RoomEdgesGl,
                         ::testing::Values(SampleRoom{1, "street", 480, 288}, SampleRoom{2, "shop", 288, 240},
                                           SampleRoom{3, "pond", 384, 288}),
                         [](const ::testing::TestParamInfo<SampleRoom>& p) { return std::string(p.param.name); });

}  // namespace
