// The baker of the sample street: built from his tile object, wandering within two tiles of
// where he stands, always on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "collision/kxCollisionObject.h"
#include "support/kxWorldFixture.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldNpc.h"

namespace {

struct Street : kxtest::WorldFixture {
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> street = new_room();

    void SetUp() override { load_world(kxtest::source_dir() + "/Data/"); }
    // The street loaded from its map by day (time 1); what loading printed.
    std::string load_street() {
        world.progress.set_time(1);
        return kxtest::capture_stdout([&] {
            area->load_xml(&database->get_area_of_room(1));
            area->load_room(1, street.get());
        });
    }
};

TEST_F(Street, TheBakerWandersWithinTwoTilesOnTheFloor) {
    EXPECT_EQ("", load_street());
    kxWorldNpc* baker = dynamic_cast<kxWorldNpc*>(street->get_objects().get_object(12));
    ASSERT_NE(nullptr, baker);
    ASSERT_NE(nullptr, baker->get_body());
    EXPECT_STREQ("Baker", baker->get_data()->id_name.name.get_chars());
    // placed at (168, 240), on the centre of its 16-unit path cell
    const kxFixedVector3 start = baker->get_anchor_point(4, 2);
    EXPECT_EQ(kxFixedVector3(168, 248, 0), start);
    const kxFixedVector3 placed(168, 240, 0);
    EXPECT_EQ(2, baker->get_drawn_direction());
    EXPECT_EQ(kxWorldNpc::STATE_WANDER, baker->get_state());

    bool moved = false;
    float widest = 0.0f;
    kxtest::capture_stdout([&] {
        for (int frame = 0; frame < 600; ++frame) {
            street->update();
            const kxFixedVector3 p = baker->get_anchor_point(4, 2);
            widest = std::fmax(widest, std::fmax(std::fabs((p.x - placed.x).get_float()), std::fabs((p.y - placed.y).get_float())));
            if (p != start) moved = true;
            ASSERT_EQ(kxFixed::zero, p.z) << frame;  // never off the floor
        }
    });
    EXPECT_TRUE(moved);
    EXPECT_LE(widest, 96.0f + 8.0f);  // two tiles, plus half a path cell
}

}  // namespace

namespace {

// The girl walks across the street and the gardener up and down it; their paths cross at
// (312, 120) and follow the characters in the map. Each walks its own path end to end, and the
// two never stand in one another.
TEST_F(Street, TheGirlAndTheGardenerWalkPathsThatCross) {
    EXPECT_EQ("", load_street());
    kxWorldNpc* girl = dynamic_cast<kxWorldNpc*>(street->get_objects().get_object(14));
    kxWorldNpc* gardener = dynamic_cast<kxWorldNpc*>(street->get_objects().get_object(15));
    ASSERT_NE(nullptr, girl);
    ASSERT_NE(nullptr, gardener);
    EXPECT_STREQ("Girl", girl->get_data()->id_name.name.get_chars());
    EXPECT_STREQ("Gardener", gardener->get_data()->id_name.name.get_chars());
    for (kxWorldNpc* walker : {girl, gardener}) EXPECT_EQ(kxWorldNpc::STATE_PATH, walker->get_state());
    EXPECT_EQ("", kxtest::capture_stdout([&] { street->update(); }));
    for (kxWorldNpc* walker : {girl, gardener}) ASSERT_NE(nullptr, walker->get_path());
    EXPECT_EQ(16, girl->get_path()->get_id());
    EXPECT_EQ(17, gardener->get_path()->get_id());

    float girl_x[2] = {1e9f, -1e9f}, gardener_y[2] = {1e9f, -1e9f};
    float nearest = 1e9f;
    kxtest::capture_stdout([&] {
        for (int frame = 0; frame < 1500; ++frame) {
            street->update();
            const kxFixedVector3 g = girl->get_anchor_point(4, 2), d = gardener->get_anchor_point(4, 2);
            girl_x[0] = std::fmin(girl_x[0], g.x.get_float());
            girl_x[1] = std::fmax(girl_x[1], g.x.get_float());
            gardener_y[0] = std::fmin(gardener_y[0], d.y.get_float());
            gardener_y[1] = std::fmax(gardener_y[1], d.y.get_float());
            nearest = std::fmin(nearest, std::hypot((g.x - d.x).get_float(), (g.y - d.y).get_float()));
            ASSERT_FALSE(girl->get_body()->cube.collides(gardener->get_body()->cube)) << frame;
        }
    });
    // the girl's path runs from x 216 to 408 at y 120, the gardener's from y 72 to 184 at x 312
    EXPECT_LE(girl_x[0], 216.0f + 16.0f);
    EXPECT_GE(girl_x[1], 408.0f - 16.0f);
    EXPECT_LE(gardener_y[0], 72.0f + 16.0f);
    EXPECT_GE(gardener_y[1], 184.0f - 16.0f);
    EXPECT_LT(nearest, 48.0f);  // they met near the crossing
}

}  // namespace
