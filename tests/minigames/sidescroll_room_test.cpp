// The side-scroller room's pieces: the object base, portals, particles and water. The room itself,
// built from pictures and the sample, is in sidescroll_room_test_rooms.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "minigames/sidescroll/kxSidescrollParticle.h"
#include "minigames/sidescroll/kxSidescrollWater.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

#include "kxSidescrollRoomTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_room_test;

namespace {

// A 10 x 10 space of 32-px tiles with a "102" floor on row 4 (its top at 128) and a wall at column 6.
std::unique_ptr<kxHitSpace> make_space() {
    // Each call builds a fresh space, so tests that count or use up its bodies never see another
    // test's bodies.
    std::unique_ptr<kxHitSpace> s(new kxHitSpace());
    // Ten by ten cells of 32 px make the space 320 px square, and the particle tests below place
    // everything inside it.
    s->init(kxPair(10, 10), kxPair(32, 32));
    // Row 4 spans y 128 to 160 across all ten columns, so a body falling anywhere in the space
    // lands at y 128.
    for (int x = 0; x < 10; ++x) s->get_geometry().set_shape_text(kxPair(x, 4), "102");
    // Column 6 covers x 192 to 224 from the top down to the floor's row, so a body moving right
    // above the floor meets it at x 192.
    for (int y = 0; y < 4; ++y) s->get_geometry().set_shape_text(kxPair(6, y), "102");
    // finish runs after every shape is set; what it prints is captured and dropped so it stays out
    // of the test output.
    kxtest::capture_stdout([&] { s->get_geometry().finish(); });
    return s;
}

// The room's side of a splash: a small particle pool and a sound log.
class FakeHost : public kxSidescrollWaterHost {
public:
    // Four free slots at most; pool_free only counts down as particles start, so each rig's host
    // can fill up once.
    static constexpr int POOL = 4;
    struct Started { kxFixedVector2 position, velocity; };
    // Each accepted spawn is logged in call order, and the splash tests compare this log against
    // the expected positions and velocities.
    std::vector<Started> started;
    std::vector<std::string> sounds;
    int pool_free = POOL;

    void spawn_particle(const kxSidescrollParticleData&, const kxFixedVector2& p, const kxFixedVector2& v) override {
        // A full pool drops the request and records nothing, so a splash can be checked to go on
        // with no free particle.
        if (pool_free == 0) return;
        --pool_free;
        started.push_back({p, v});
    }
    // Names are copied out as std::string so the tests compare text, not pointers.
    void play_sound(const kxString& name) override { sounds.push_back(name.c_str()); }
};

// ---- object base ----

TEST(SidescrollObject, SpawnPositionKeepsEveryDefault) {
    // A default spawn position has type spawn, hp 0 and no body, so it is never hittable or
    // active.
    kxSidescrollSpawnPosition spawn;
    EXPECT_STREQ(spawn.placement.type.c_str(), "spawn");
    EXPECT_EQ(spawn.get_hp().value, 0);
    EXPECT_FALSE(spawn.can_be_hit());
    EXPECT_FALSE(spawn.is_active());
    EXPECT_EQ(spawn.get_score(), 0);
    EXPECT_EQ(spawn.body, nullptr);

    kxSidescrollPlacement where;
    where.type = "hero";
    where.bounds = box(10, 20, 26, 52);
    where.flip = true;
    // The whole life cycle runs with a null room and no body; the checks after it show the
    // placement is kept as given and no body appears.
    spawn.place(nullptr, where);
    spawn.spawn();
    spawn.reset();
    spawn.update();
    spawn.release();  // no body: nothing to give back
    EXPECT_EQ(spawn.body, nullptr);
    EXPECT_EQ(spawn.placement.bounds, where.bounds);
    // A flipped placement faces left, giving direction -1.
    EXPECT_EQ(spawn.placement.get_direction(), -1);
    EXPECT_TRUE(spawn.get_flip());
    // The foot point is the bottom centre of the placement: x is (10 + 26) / 2 = 18 and y is 52.
    EXPECT_EQ(spawn.get_foot_point(), pt(18, 52));
    // get_bounds stays an empty box even though the placement has bounds, so for an object without
    // a body the two are not interchangeable.
    EXPECT_EQ(spawn.get_bounds(), kxFixedBox());
}

TEST(SidescrollObject, DamageLowersHpAndGatesHits) {
    kxSidescrollSpawnPosition target;
    // Setting hp above zero is enough to make the object hittable and active.
    target.hp = kxFixed::from_int(2);
    EXPECT_TRUE(target.can_be_hit());
    kxFixed one = kxFixed::one;
    // Damage of one takes one point whichever way it comes from: hp 2 becomes 1 and the object
    // stays active, then 1 becomes 0.
    target.take_damage(one, -1);
    EXPECT_TRUE(target.is_active());
    target.take_damage(one, 1);
    EXPECT_EQ(target.get_hp().value, 0);
    EXPECT_FALSE(target.can_be_hit());
    EXPECT_FALSE(target.is_active());
}

TEST(SidescrollObject, BoxesSharingAnEdgeNeitherHitNorTouch) {
    // Hits and touches are strict overlaps of get_bounds.
    struct Case { kxFixedBox other; bool hits; } cases[] = {
        {box(16, 0, 32, 16), false},  // shares the right edge
        {box(0, 16, 16, 32), false},  // shares the bottom edge
        {box(16, 16, 32, 32), false}, // shares a corner
        {box(15, 15, 32, 32), true},
    };
    kxSidescrollSpawnPosition object;
    object.bounds = box(0, 0, 16, 16);
    // Only the last case, which overlaps by one pixel each way, counts as a hit.
    for (const Case& c : cases) EXPECT_EQ(object.get_bounds().collides(c.other), c.hits);
}

TEST(SidescrollPortal, EnteredBySixTenthsOfTheBox) {
    kxSidescrollPortal portal;
    // A 32 x 64 portal; every case uses a box 10 px square, area 100, against its left or right
    // edge.
    portal.bounds = box(100, 0, 132, 64);
    struct Case { kxFixedBox b; bool entered; } cases[] = {
        {box(94, 10, 104, 20), false},   // 10 x 10 over it by 4 x 10
        {box(96, 10, 106, 20), true},    // by 6 x 10
        {box(95, 10, 105, 20), false},   // by 5 x 10
        {box(132, 10, 142, 20), false},  // touching only
        {box(110, 10, 110, 20), false},  // no area
    };
    // A box enters when the overlap reaches six tenths of its own area: 60 of 100 passes and 50
    // fails, and a zero-width box, having no area, never enters.
    for (const Case& c : cases) EXPECT_EQ(portal.is_entered_by(c.b), c.entered);
}

// ---- particles ----

struct ParticleRig {
    std::unique_ptr<kxHitSpace> space = make_space();
    kxSpriteDataContainer sprites;
    // drop_data comes from the shared room-test header, and tests change fields on this copy
    // before calling start.
    kxSidescrollParticleData data = drop_data();
    kxSidescrollParticle particle;
    bool start(const kxFixedVector2& at, const kxFixedVector2& v, const kxSidescrollWater* water = nullptr) {
        // The room is passed as null and only the space, sprites and optional water are given, so
        // these tests run the particle on its own.
        return particle.start(nullptr, space.get(), water, sprites, data, at, v);
    }
};

TEST(SidescrollParticle, StartsABodyFromItsData) {
    ParticleRig rig;
    ASSERT_TRUE(rig.start(pt(50, 50), pt(1, -2)));
    ASSERT_NE(rig.particle.body, nullptr);
    // The collision type, the flags and a 4 x 4 box centred on the start point, 48 to 52 each way,
    // all come from the particle data.
    EXPECT_EQ(rig.particle.body->get_collision_type(), 8);
    EXPECT_EQ(rig.particle.body->get_flags(), 5);
    EXPECT_EQ(rig.particle.body->get_box(), box(48, 48, 52, 52));
    EXPECT_EQ(rig.particle.controller.get_velocity(), pt(1, -2));
    // A new particle starts fully opaque.
    EXPECT_EQ(rig.particle.sprite.color.a, 255);
    rig.particle.release();
    rig.particle.release();  // twice is harmless
    // After both releases the space is empty again.
    EXPECT_EQ(rig.space->get_body_count(), 0);
}

TEST(SidescrollParticle, RestsAndFadesOnlyBelowATenthOfGravity) {
    // Lying on the floor (top 128), gravity 0.5: 0.04 fades at once, 0.06 flies max_time frames.
    struct Case { int speed_raw; int frames_flying; } cases[] = {{40, 1}, {60, 10}};
    for (const Case& c : cases) {
        ParticleRig rig;
        // At y 126 the 4 x 4 body's bottom sits at 128, the floor's top, so it starts out lying on
        // the floor and only the sideways speed decides what happens.
        ASSERT_TRUE(rig.start(pt(20, 126), raw_pt(c.speed_raw, 0)));
        int frames = 0;
        // The 100-frame cap keeps a particle that never stops flying from hanging the test; the
        // expected counts are 1 and 10.
        while (rig.particle.state == kxSidescrollParticle::STATE_FLYING && frames < 100) {
            rig.particle.update();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames_flying) << c.speed_raw;
        EXPECT_EQ(rig.particle.count, 0);
    }
}

TEST(SidescrollParticle, FadeTruncatesAlphaAndFinishesOnTheLastFrame) {
    ParticleRig rig;
    // With one frame of flight the particle starts fading after its first update, wherever it is.
    rig.data.max_time = 1;
    ASSERT_TRUE(rig.start(pt(20, 20), pt(0, 0)));
    rig.particle.update();  // max_time reached in the air
    ASSERT_EQ(rig.particle.state, kxSidescrollParticle::STATE_FADING);
    rig.particle.update();
    EXPECT_EQ(rig.particle.sprite.color.a, 246);  // (1 - 1/30) x 255 = 246.5
    // Updates 2 to 29 leave it unfinished; the 30th fade update, the last one of the fade, is the
    // one that finishes it.
    for (int i = 2; i < 30; ++i) rig.particle.update();
    EXPECT_FALSE(rig.particle.is_finished());
    rig.particle.update();
    EXPECT_TRUE(rig.particle.is_finished());

    ParticleRig instant;
    instant.data.max_time = 1;
    // With a fade time of zero the particle finishes on the update right after fading begins, with
    // no fading frames.
    instant.data.fade_time = 0;
    ASSERT_TRUE(instant.start(pt(20, 20), pt(0, 0)));
    instant.particle.update();
    instant.particle.update();
    EXPECT_TRUE(instant.particle.is_finished());
}

TEST(SidescrollParticle, AbsorbedByWaterWhileFlying) {
    ParticleRig rig;
    rig.data.absorb_water = true;
    rig.data.max_time = 1000;
    kxSidescrollWater water;
    water.init(nullptr, nullptr);
    // One pool 64 px wide, its surface at y 100 and its bottom at 128.
    water.add_rect(box(0, 100, 64, 128));
    // Thrown up from just above the surface, it falls back in.
    ASSERT_TRUE(rig.start(pt(20, 96), pt(0, -3), &water));
    int frames = 0;
    while (!rig.particle.is_finished() && frames < 100) {
        rig.particle.update();
        ++frames;
    }
    EXPECT_TRUE(rig.particle.is_finished());
    // More than two frames shows that it rose and fell back before it was absorbed, rather than
    // ending at once.
    EXPECT_GT(frames, 2);
    // Its top is still above the pool's bottom at 128 (raw 128000), so it ended inside the water
    // and did not fall through it.
    EXPECT_LT(rig.particle.body->get_box().top().value, 128000);
}

TEST(SidescrollParticle, WithoutWallsItPassesThroughThem) {
    // The wall is column 6 (192..224), rows 0..3; moving right at 4 px a frame with no gravity.
    for (bool walls : {true, false}) {
        ParticleRig rig;
        rig.data.collides_walls = walls;
        rig.data.gravity = kxFixed();
        rig.data.max_time = 1000;
        ASSERT_TRUE(rig.start(pt(180, 60), pt(4, 0)));
        // collides_walls alone switches the body's flags between 5 and 0.
        EXPECT_EQ(rig.particle.body->get_flags(), walls ? 5 : 0);
        // Twenty frames at 4 px would carry the right edge from 182 to 262, beyond the wall's far
        // side at 224.
        for (int i = 0; i < 20; ++i) rig.particle.update();
        const int right = rig.particle.body->get_box().right().get_int();
        // With walls the body stops at the wall's left face, 192.
        if (walls) EXPECT_LE(right, 192);
        else EXPECT_GT(right, 224);
    }
}

TEST(SidescrollParticle, DrawsOffsetAndSnappedInsideTheView) {
    kxBasicBatcher batcher;
    kxBatcherData d;
    d.vertex_type = 4;
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 64;
    batcher.set_data(d);
    // View and viewport are the same 320 x 180, so vertex positions come out in room pixels.
    const kxRect view(0, 0, 320, 180);
    batcher.set_view(view);
    batcher.set_viewport(view);
    kxSpriteData frame;
    // An 8 x 8 frame gives the drawn quad a known size; it replaces the particle's own animation
    // below.
    frame.set_whole_image("drop", 8, 8, 1.0f);

    // Centre (50, 50), offset (1.25, 0), frame 8 x 8: left 47.25, at scale 2 snapped to 47.5;
    // mirrored the offset turns: 44.75 snaps to 45.
    struct Case { bool flip; float left; } cases[] = {{false, 47.5f}, {true, 45.0f}};
    for (const Case& c : cases) {
        ParticleRig rig;
        rig.data.sprite_offset = raw_pt(1250, 0);
        ASSERT_TRUE(rig.start(pt(50, 50), pt(0, 0)));
        rig.particle.animation.clear_frames();
        rig.particle.animation.add_frame(&frame);
        // After the frames are swapped the sprite is reset so that it draws the 8 x 8 frame.
        rig.particle.animation.reset_sprite(rig.particle.sprite);
        rig.particle.sprite.flip = c.flip;
        batcher.clear();
        rig.particle.draw(box(0, 0, 320, 180), 2, batcher);
        // One sprite is one quad of four vertices.
        ASSERT_EQ(batcher.get_count(), 4);
        EXPECT_FLOAT_EQ(batcher.get_vertices()[0].position.x, c.left);
        // The top is 50 - 4 = 46; with no vertical offset it already lies on the half-pixel grid
        // of scale 2.
        EXPECT_FLOAT_EQ(batcher.get_vertices()[0].position.y, 46.0f);

        batcher.clear();
        // Moving 400 px right puts the body near x 450, well beyond the 320-wide view, so nothing
        // is drawn.
        rig.particle.body->move_x(kxFixed::from_int(400));  // out of view
        rig.particle.draw(box(0, 0, 320, 180), 2, batcher);
        EXPECT_EQ(batcher.get_count(), 0);
        rig.particle.body->move_x(kxFixed::from_int(-400));
        // Back inside the view, a finished particle still draws nothing.
        rig.particle.state = kxSidescrollParticle::STATE_FINISHED;
        rig.particle.draw(box(0, 0, 320, 180), 2, batcher);
        EXPECT_EQ(batcher.get_count(), 0);
    }
}

TEST(SidescrollParticle, NoFreeBodyStartsNothing) {
    ParticleRig rig;
    kxHitBodyStats st;
    // add_body is called until it fails, so the space has no free body left.
    while (rig.space->add_body(st)) {}
    EXPECT_FALSE(rig.start(pt(20, 20), pt(0, 0)));
    EXPECT_EQ(rig.particle.body, nullptr);
    // update and release also run on the particle that never started; the test only needs them to
    // return.
    rig.particle.update();
    rig.particle.release();
}

// ---- water ----

kxFixedBox tile(int cx, int cy) { return box(cx * 16, cy * 16, cx * 16 + 16, cy * 16 + 16); }

TEST(SidescrollWater, MergesTilesIntoRectangles) {
    // Tiles are 16-px cells added in the listed order. Two rectangles merge only when they share a
    // whole edge of the same length, so an L keeps its odd tile apart and a corner contact merges
    // nothing.
    struct Case { std::vector<std::pair<int, int>> cells; std::vector<kxFixedBox> rects; } cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}}, {box(0, 0, 48, 16)}},
        {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {box(0, 0, 48, 32)}},
        {{{0, 0}, {1, 1}}, {tile(0, 0), tile(1, 1)}},                   // corner contact
        {{{0, 0}, {1, 0}, {0, 1}}, {box(0, 0, 32, 16), tile(0, 1)}},    // an L
        {{{0, 1}, {1, 1}, {1, 0}}, {box(0, 16, 32, 32), tile(1, 0)}},
    };
    for (const Case& c : cases) {
        kxSidescrollWater water;
        water.init(nullptr, nullptr);
        for (const auto& cell : c.cells) water.add_rect(tile(cell.first, cell.second));
        // The count is checked first so the index loop below stays in range.
        ASSERT_EQ(water.get_count(), static_cast<int>(c.rects.size()));
        for (size_t i = 0; i < c.rects.size(); ++i) EXPECT_EQ(water.get_rect(static_cast<int>(i)), c.rects[i]) << i;
    }

    // Scattered tiles: the 257th is dropped.
    std::unique_ptr<kxSidescrollWater> many(new kxSidescrollWater());
    many->init(nullptr, nullptr);
    // Every tile lies two cells from its neighbours, 32 to a row, so no two share an edge and each
    // one needs its own rectangle.
    for (int i = 0; i < 257; ++i) many->add_rect(tile((i % 32) * 2, (i / 32) * 2));
    EXPECT_EQ(many->get_count(), 256);
    // The first tile still holds water; a box that only touches its right edge is not contained.
    EXPECT_TRUE(many->contains(box(1, 1, 2, 2)));
    EXPECT_FALSE(many->contains(box(16, 0, 32, 16)));  // touching only
}

struct WaterRig {
    std::unique_ptr<kxSidescrollData> data{new kxSidescrollData()};
    FakeHost host;
    kxSidescrollWater water;
    WaterRig() {
        // A 4 x 6 drop: half of 4 and 6 match the 2 px inset and 3 px lift of the expected drop
        // positions below.
        data->water_particle.width = kxFixed::from_int(4);
        data->water_particle.height = kxFixed::from_int(6);
        data->splash_sound = "splash";
        water.init(&host, data.get());
        water.add_rect(box(0, 100, 200, 140));  // a pool, its surface at 100
    }
};

TEST(SidescrollWater, SplashDropsOnlyWhereTheBoxCrossesTheSurface) {
    // The expected x values follow the crossed span clipped to the pool's 0 to 200. 20..36 gives
    // 22, 28, 34; -6..10 clips to 0..10 and gives 2 and 8; 196..212 clips to 196..200 and gives
    // 198. The drops are 6 apart, all at y 97.
    struct Case { kxFixedBox body; bool crossed; std::vector<kxFixedVector2> at; } cases[] = {
        {box(20, 104, 36, 120), false, {}},                             // wholly under the surface
        {box(20, 60, 36, 90), false, {}},                               // wholly above
        {box(20, 90, 36, 110), true, {pt(22, 97), pt(28, 97), pt(34, 97)}},
        {box(-6, 90, 10, 110), true, {pt(2, 97), pt(8, 97)}},           // past the left edge
        {box(196, 90, 212, 110), true, {pt(198, 97)}},                  // past the right edge
    };
    for (const Case& c : cases) {
        WaterRig rig;
        // splash reports whether the box crossed the surface; each crossing plays the sound once,
        // and a miss plays nothing.
        EXPECT_EQ(rig.water.splash(c.body, pt(3, 6)), c.crossed);
        ASSERT_EQ(rig.host.started.size(), c.at.size());
        for (size_t i = 0; i < c.at.size(); ++i) EXPECT_EQ(rig.host.started[i].position, c.at[i]) << i;
        EXPECT_EQ(rig.host.sounds.size(), c.crossed ? 1u : 0u);
    }
}

TEST(SidescrollWater, SplashVelocitiesHalveAndThirdRawValues) {
    WaterRig rig;
    // From (3, 6) the outer drops get half the x speed, mirrored on the left, and a third of y
    // upward; the middle drop gets a quarter of x and half of y. That gives left (-1.5, -2),
    // middle (0.75, -3) and right (1.5, -2).
    rig.water.splash(box(20, 90, 36, 110), pt(3, 6));
    ASSERT_EQ(rig.host.started.size(), 3u);
    EXPECT_EQ(rig.host.started[0].velocity, raw_pt(-1500, -2000));
    EXPECT_EQ(rig.host.started[1].velocity, raw_pt(750, -3000));
    EXPECT_EQ(rig.host.started[2].velocity, raw_pt(1500, -2000));

    WaterRig odd;  // truncation toward zero: -1 raw / 4 is 0, 7 raw / 3 is 2
    odd.water.splash(box(20, 90, 36, 110), raw_pt(-1, 7));
    ASSERT_EQ(odd.host.started.size(), 3u);
    // For the left drop, -(-1) / 2 truncates to 0 and -7 / 3 to -2; for the middle one, -7 / 2
    // truncates to -3.
    EXPECT_EQ(odd.host.started[0].velocity, raw_pt(0, -2));
    EXPECT_EQ(odd.host.started[1].velocity, raw_pt(0, -3));

    WaterRig full;  // no free particle: the sound still plays once
    full.host.pool_free = 0;
    // The splash still counts as crossed even though no drop started.
    EXPECT_TRUE(full.water.splash(box(20, 90, 36, 110), pt(3, 6)));
    EXPECT_TRUE(full.host.started.empty());
    ASSERT_EQ(full.host.sounds.size(), 1u);
    EXPECT_EQ(full.host.sounds[0], "splash");
}

}  // namespace
