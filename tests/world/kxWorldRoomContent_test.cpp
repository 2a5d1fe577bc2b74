#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "collision/kxCollisionMover.h"
#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

namespace {

kxFixed fx(int v) { return kxFixed::from_int(v); }
kxFixedVector3 v3(int x, int y, int z) { return kxFixedVector3(fx(x), fx(y), fx(z)); }

// The sample town: the street holds a lit lamp, an apple, a bush and the door to the shop.
struct SampleRooms : ::testing::Test {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxtest::TempDir dir;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    kxRecordingWorld world{database.get()};

    void SetUp() override {
        engine.init();
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        kxtest::capture_stdout([&] { database->load_xml(); });
    }
    std::unique_ptr<kxWorldRoom> new_room() {
        std::unique_ptr<kxWorldRoom> r(new kxWorldRoom());
        r->set_world(&world);
        return r;
    }

    void expect_street(kxWorldRoom& street) {
        SCOPED_TRACE("street");
        kxWorldObjectContainer& objects = street.get_objects();
        const struct {
            int id, type, sub;
        } placed[] = {{10, PLACEMENT_STATIC, 1}, {11, PLACEMENT_COLLECTABLE, 2}, {13, PLACEMENT_STATIC, 3}};
        for (const auto& p : placed) {
            kxWorldObject* o = objects.get_object(p.id);
            ASSERT_NE(o, nullptr) << p.id;
            EXPECT_EQ(o->get_type(), p.type) << p.id;
            EXPECT_EQ(o->get_placement().sub, p.sub) << p.id;
        }
        EXPECT_TRUE(static_cast<kxWorldStaticObject*>(objects.get_object(10))->is_light_on());
        EXPECT_EQ(static_cast<kxWorldCollectable*>(objects.get_object(11))->get_item_id(), 1);
        EXPECT_TRUE(static_cast<kxWorldCollectable*>(objects.get_object(11))->is_enabled());

        kxWorldRoomContent& content = street.get_content();
        ASSERT_EQ(content.get_portal_count(), 1);
        kxWorldPortal* door = content.get_portal(5);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->volume, kxFixedCube(v3(432, 96, -48), v3(480, 192, 0)));
        EXPECT_EQ(door->target_room, 2);
        EXPECT_EQ(door->target_portal, 3);
        EXPECT_EQ(door->direction, 2);
        EXPECT_EQ(door->sound, "door");
        EXPECT_FALSE(door->activate);
        EXPECT_EQ(door->room_id, 1);
        kxFixedVector3 at[4];
        int facing = -1;
        ASSERT_EQ(door->get_arrival_points(1, at, facing, kxFixedVector2(fx(16), fx(16))), 1);
        EXPECT_EQ(at[0], v3(424, 144, 0));
        EXPECT_EQ(facing, 4);
    }

    void expect_shop(kxWorldRoom& shop) {
        SCOPED_TRACE("shop");
        ASSERT_EQ(shop.get_content().get_portal_count(), 1);
        kxWorldPortal* door = shop.get_content().get_portal(3);
        ASSERT_NE(door, nullptr);
        kxFixedVector3 at[4];
        int facing = -1;
        ASSERT_EQ(door->get_arrival_points(3, at, facing, kxFixedVector2(fx(16), fx(16))), 3);
        EXPECT_EQ(at[0], v3(56, 144, 0));
        EXPECT_EQ(at[1], v3(72, 144, 0));
        EXPECT_EQ(facing, 0);
    }

    // A 16 x 16 x 48 body walks right from (380, 144) into the door; the x of its right side
    // when the door first takes it.
    int walk_into_the_door(kxWorldRoom& street) {
        kxCollisionWorld& cw = street.get_collision_world();
        kxCollisionBody* body = cw.dynamic_bodies.alloc();
        kxCollisionBodyStats stats;
        stats.size = v3(16, 16, 48);
        stats.mass = fx(1);
        stats.set_default_collision();
        body->set_stats(stats);
        body->cube.set_anchored_position(v3(380, 144, 0), 4, 2);
        for (int i = 0; i < 200; ++i) {
            if (street.get_content().find_portal_at(body->cube, 0, false)) {
                const int x = body->cube.bottom_right.x.get_int();
                cw.dynamic_bodies.remove(body);
                return x;
            }
            kxCollisionMover mover;
            mover.init(body, &cw, v3(1, 0, 0));
            mover.move();
        }
        cw.dynamic_bodies.remove(body);
        return -1;
    }
};

TEST_F(SampleRooms, ObjectsAndPortalsFromTheMapsAndFromTheCaches) {
    const kxWorldAreaData* town = &database->get_area_of_room(1);
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    auto shop = new_room();
    kxtest::capture_stdout([&] {
        area->load_xml(town);
        area->load_room(1, street.get());
        area->load_room(2, shop.get());
    });
    expect_street(*street);
    expect_shop(*shop);
    // 60 % of 16 is 9.6: the door takes the body once its right side is 10 units in
    EXPECT_EQ(walk_into_the_door(*street), 442);
    const kxWorldPortal* target = shop->get_content().find_target_portal(*street->get_content().get_portal(5));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->id, 3);

    folders.set_base_folder(dir.path().c_str());
    kxtest::capture_stdout([&] {
        EXPECT_TRUE(area->save_cache());
        EXPECT_TRUE(area->save_room_cache(street.get()));
        EXPECT_TRUE(area->save_room_cache(shop.get()));
    });
    std::unique_ptr<kxWorldArea> cached(new kxWorldArea());
    auto street2 = new_room();
    auto shop2 = new_room();
    kxtest::capture_stdout([&] {
        cached->load_cache(town);
        EXPECT_TRUE(cached->load_room_cache(1, street2.get()));
        EXPECT_TRUE(cached->load_room_cache(2, shop2.get()));
    });
    expect_street(*street2);
    expect_shop(*shop2);
    EXPECT_EQ(walk_into_the_door(*street2), 442);
    EXPECT_EQ(shop2->get_content().find_target_portal(*street2->get_content().get_portal(5))->id, 3);
}

}  // namespace
