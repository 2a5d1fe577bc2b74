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
    void SetUp() override { load_world(kxtest::source_dir() + "/Data/"); }
};

TEST_F(Street, TheBakerWandersWithinTwoTilesOnTheFloor) {
    world.progress.set_time(1);
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    const std::string out = kxtest::capture_stdout([&] {
        area->load_xml(&database->get_area_of_room(1));
        area->load_room(1, street.get());
    });
    EXPECT_EQ("", out);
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
