/*
 * Exercises kxWorldRoom directly with no area or map. A kxFakeEngine carries a recording sound
 * engine so sound instances can be counted, and a looping fountain emitter gives the room
 * something to hear. RoomFixture installs that engine in SetUp and, in TearDown, destroys the room
 * before unsetting it. The tests cover what clear() resets or keeps, how stop, resume and freeze
 * act on sounds and object updates across room updates, path lookup and its slot limit, and how
 * the world pointer reaches progress, events and the database.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/kxFakeEngine.h"
#include "support/kxRecordingSound.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldRoom.h"

namespace {

struct RoomFixture : ::testing::Test {
    kxFakeEngine engine;
    kxRecordingSoundEngine sound;
    std::unique_ptr<kxWorldRoom> room{new kxWorldRoom()};
    kxSoundEmitterData fountain;

    void SetUp() override {
        engine.init();
        engine.set_sound_engine(&sound);
        fountain.name = "fountain";
        fountain.max_dist = kxFixed::from_int(100);
    }
    void TearDown() override {
        room.reset();
        engine.set_sound_engine(nullptr);
    }
    // A looping source heard once, so that it holds an instance.
    kxRecordingSoundInstance* playing_source() {
        // Looping keeps the source alive after the update. The listener at x 10 is inside max_dist
        // 100, so this one update starts one instance, which sound.last() returns.
        fountain.loop = true;
        room->get_sounds().add(&fountain, kxFixedVector3(0, 0, 0));
        room->get_sounds().add_listener(kxFixedVector3(10, 0, 0));
        room->get_sounds().update();
        return sound.last();
    }
};

TEST_F(RoomFixture, FreshAndClearedRoom) {
    EXPECT_EQ(room->get_id(), -1);
    EXPECT_EQ(room->enter_script, -1);
    EXPECT_EQ(room->get_update_mode(), kxWorldRoom::MODE_FULL);
    EXPECT_FALSE(room->are_sounds_settled());
    EXPECT_EQ(room->left_border, kxFixed());

    room->set_id_name(4, "mill");
    room->enter_script = 3;
    room->background = kxColor(10, 20, 30);
    room->lighting_pack = 2;
    room->up_border = kxFixed::from_int(96);
    room->freeze();
    ASSERT_NE(room->add_path(), nullptr);
    room->clear();
    EXPECT_EQ(room->get_id(), -1);
    EXPECT_EQ(room->get_path_count(), 0);
    EXPECT_EQ(room->up_border, kxFixed());
    // kept until the next load sets them
    EXPECT_EQ(room->enter_script, 3);
    EXPECT_EQ(room->background, kxColor(10, 20, 30));
    EXPECT_EQ(room->lighting_pack, 2);
    EXPECT_EQ(room->get_update_mode(), kxWorldRoom::MODE_FROZEN);
}

TEST_F(RoomFixture, StopPausesAtOnceAndOnceMoreOnTheFirstUpdate) {
    kxRecordingSoundInstance* s = playing_source();
    ASSERT_NE(s, nullptr);
    room->stop();
    EXPECT_EQ(s->pauses, 1);
    room->update();
    EXPECT_EQ(s->pauses, 2);
    room->update();
    room->update();
    EXPECT_EQ(s->pauses, 2);
    EXPECT_EQ(s->resumes, 0);
    room->resume();
    room->update();
    EXPECT_EQ(s->resumes, 1);
    room->update();
    EXPECT_EQ(s->resumes, 1);
}

struct Walker : kxWorldObject {
    // Counts its updates; its anchor point is its position, so the hero, the listener here, hears
    // from x 10.
    int updates = 0;
    explicit Walker(int x) { placement.position = kxFixedVector3(x, 0, 0); }
    void update() override { ++updates; }
    kxFixedVector3 get_anchor_point(int, int) const override { return placement.position; }
};

TEST_F(RoomFixture, FrozenRoomsOnlyHear) {
    fountain.loop = true;
    room->get_sounds().add(&fountain, kxFixedVector3(0, 0, 0));
    Walker thing(500), hero(0);
    ASSERT_TRUE(room->get_objects().list_object(&thing));
    ASSERT_TRUE(room->get_objects().add_hero(&hero, kxFixedVector3(10, 0, 0), 0));
    room->freeze();
    room->update();
    EXPECT_EQ(thing.updates, 0);
    EXPECT_EQ(hero.updates, 0);
    ASSERT_NE(sound.last(), nullptr);  // the hero was the listener
    EXPECT_TRUE(sound.last()->playing);
    room->resume();
    room->update();
    EXPECT_EQ(thing.updates, 1);
    EXPECT_EQ(hero.updates, 1);
    // Empties the container, which was given the addresses of the two stack walkers, before they
    // go out of scope.
    room->get_objects().clear();
}

TEST_F(RoomFixture, PathLookUpFallsBackToTheFirstSlot) {
    kxWorldPath* empty_first = nullptr;
    const std::string out = kxtest::capture_stdout([&] { empty_first = room->get_path(7); });
    EXPECT_EQ(out, "ERROR: can't find path with id: 7\n");
    EXPECT_EQ(empty_first, &room->get_path_at(0));
    room->add_path()->reset(3);
    room->add_path()->reset(9);
    EXPECT_EQ(room->get_path(9), &room->get_path_at(1));
    // Slots 0 and 1 are taken, so this fills the rest up to max_paths; one more add returns null.
    for (int i = 2; i < kxWorldRoom::max_paths; ++i) ASSERT_NE(room->add_path(), nullptr);
    EXPECT_EQ(room->add_path(), nullptr);
}

TEST_F(RoomFixture, WorldPointerReachesTheRunner) {
    EXPECT_EQ(room->get_progress(), nullptr);  // no world yet
    kxRecordingWorld world;
    room->set_world(&world);
    EXPECT_EQ(room->get_progress(), &world.progress);
    EXPECT_EQ(room->get_world_events(), &world.events);
    EXPECT_EQ(room->get_database(), nullptr);
    // get_database asked the world exactly once, and the recording world answers null.
    EXPECT_EQ(world.database_asks, 1);
}

}  // namespace
