// The side-scroller's harmless enemies: the rescuee, the merchant and the moving platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitMover.h"
#include "minigames/sidescroll/kxSidescrollMerchant.h"
#include "minigames/sidescroll/kxSidescrollMovingPlatform.h"
#include "minigames/sidescroll/kxSidescrollRescuee.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxSidescrollDriver.h"

#include "kxSidescrollEnemyTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_enemy_test;

namespace {

// ---- rescuee and merchant ----

void step_bystanders(World& w, int n = 1) {
    // Runs n frames, and in each frame updates every rescuee and then every merchant in the room.
    // Moving platforms and the hero are never stepped here, so the hero stays where the test puts
    // it.
    for (int f = 0; f < n; ++f) {
        for (int i = 0; i < w.r().rescuees.count; ++i) w.r().rescuees[i].update();
        for (int i = 0; i < w.r().merchants.count; ++i) w.r().merchants[i].update();
    }
}

// Each case builds a fresh world, so the state after three frames depends only on where the
// rescuee stands relative to the hero and the wall. Whichever state that is, the rescuee must
// still be rescuable, and the touch must produce exactly one event.
TEST_F(SidescrollRescueeTest, RescuedOnceWhileIdleOrWaving) {
    struct Case {
        const char* row;
        int state;
    } cases[] = {
        {"..H.......R.", kxSidescrollRescuee::STATE_IDLE},    // out of its view
        {"..H..R......", kxSidescrollRescuee::STATE_WAVING},  // in view: it waves
        {"..H.#R......", kxSidescrollRescuee::STATE_IDLE},    // in view behind a wall
    };
    for (const Case& c : cases) {
        // The picture is three rows of twelve cells. The hero sits at column 2 and the bottom row
        // is solid floor, so only the second row differs between cases.
        auto w = make_world({rescuee(1, 40, 120, 30)},
                            picture({"............", c.row, "############"}, {mark('H', "hero", 0), mark('R', "rescuee", 1)}));
        ASSERT_EQ(w->r().rescuees.count, 1);
        kxSidescrollRescuee& friend_ = w->r().rescuees[0];
        step_bystanders(*w, 3);
        EXPECT_EQ(friend_.get_state(), c.state) << c.row;
        EXPECT_TRUE(friend_.can_rescue());
        // Puts the hero at anchor point 7 of the rescuee's bounds, so the two overlap.
        w->put_hero(friend_.get_bounds().get_anchor_point(7));
        w->r().rescue_rescuees(&w->hero());
        // The second call in the same frame must add no event, because after the first call
        // can_rescue is false.
        w->r().rescue_rescuees(&w->hero());
        ASSERT_EQ(w->events.get_count(), 1) << c.row;
        EXPECT_EQ(w->events.get(0).type, kxSidescrollEvent::TYPE_RESCUED);
        EXPECT_EQ(w->events.get(0).other, &friend_);
        EXPECT_EQ(friend_.get_state(), kxSidescrollRescuee::STATE_RESCUED);
        EXPECT_FALSE(friend_.can_rescue());
    }
}

// Records each frame on which the state enters WAVING from another state. The 160-frame gap equals
// 40 + 120, the rescuee record's two middle values. With exactly three starts in 400 frames, the
// first start must fall on frame 0 to 79: for example, frames 10, 170 and 330, with a fourth at
// 490, past the loop.
TEST_F(SidescrollRescueeTest, WavesOnceEveryWavePlusCooldownFrames) {
    auto w = make_world({rescuee(1, 40, 120, 30)},
                        picture({"............", "..H..R......", "############"}, {mark('H', "hero", 0), mark('R', "rescuee", 1)}));
    kxSidescrollRescuee& friend_ = w->r().rescuees[0];
    std::vector<int> starts;
    int state = friend_.get_state();
    for (int f = 0; f < 400; ++f) {
        step_bystanders(*w);
        if (friend_.get_state() == kxSidescrollRescuee::STATE_WAVING && state != kxSidescrollRescuee::STATE_WAVING)
            starts.push_back(f);
        state = friend_.get_state();
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1] - starts[0], 160);
    EXPECT_EQ(starts[2] - starts[1], 160);
    // The hero is at column 2 and the rescuee at column 5, so the hero is on its left.
    EXPECT_TRUE(friend_.sprite.flip);  // turned to the hero on its left
}

TEST_F(SidescrollRescueeTest, FadeOfNoLengthAndAFallOutOfTheRoom) {
    // E5: a fade of 0 frames: alpha 0 and gone on its first fading frame.
    auto w = make_world({rescuee(1, 40, 120, 0), merchant(1, 0, 0)},
                        picture({"............", "..H.R..S....", "############"},
                                {mark('H', "hero", 0), mark('R', "rescuee", 1), mark('S', "merchant", 1)}));
    // The rescuee record ends in 0, and the merchant record is all zeros after its first value.
    // Both are set going by direct calls rather than by a touch, so no hero placement is needed.
    kxSidescrollRescuee& friend_ = w->r().rescuees[0];
    kxSidescrollMerchant& seller = w->r().merchants[0];
    friend_.rescue(&w->hero());
    seller.meet(&w->hero());
    step_bystanders(*w, 20);  // the rescue animation's time
    // After 20 frames the merchant has already passed through fading to GONE with alpha 0, while
    // the rescuee has only just reached FADING.
    EXPECT_EQ(friend_.get_state(), kxSidescrollRescuee::STATE_FADING);
    EXPECT_EQ(seller.get_state(), kxSidescrollMerchant::STATE_GONE);
    EXPECT_EQ(seller.sprite.color.a, 0);
    step_bystanders(*w);
    EXPECT_EQ(friend_.get_state(), kxSidescrollRescuee::STATE_GONE);
    EXPECT_EQ(friend_.sprite.color.a, 0);

    // E6: placed over a pit, they fall out of the room and stop there until the next reset.
    auto pit = make_world({rescuee(1, 40, 120, 30), merchant(1, 60, 30)},
                          picture({"............", "..H.R..S....", "###......###"},
                                  {mark('H', "hero", 0), mark('R', "rescuee", 1), mark('S', "merchant", 1)}));
    // Held through the base type so that one loop checks both kinds through their bodies.
    kxSidescrollObject* objects[] = {&pit->r().rescuees[0], &pit->r().merchants[0]};
    step_bystanders(*pit, 120);
    for (kxSidescrollObject* o : objects) {
        const kxFixedVector2 stopped = o->body->get_box().top_left;
        // After 120 frames each object must lie below y 228. Ten more frames must leave its box
        // exactly where it was.
        EXPECT_GT(stopped.y, kxFixed::from_int(48 + 180));
        step_bystanders(*pit, 10);
        EXPECT_EQ(o->body->get_box().top_left, stopped);
    }
    // restart must put both objects back near their placements and clear the lost flag each had
    // set while stopped below the room.
    pit->r().restart();
    EXPECT_LT(pit->r().rescuees[0].body->get_box().bottom(), kxFixed::from_int(33));  // back, one step fallen
    EXPECT_FALSE(pit->r().rescuees[0].lost);
    EXPECT_FALSE(pit->r().merchants[0].lost);
}

// The game counts a rescue, and the HUD shows it, on the frame the hero touches the rescuee; a
// merchant met on the same frame changes nothing in the game.
TEST(SidescrollRescueeGame, CountedAtTheTouchNotAtTheFade) {
    // Runs the whole game through the test driver. The counts, HUD text, score and lives are read
    // from the per-frame records it appends.
    kxtest::SidescrollDriver d;
    d.start();
    ASSERT_TRUE(d.to_play());
    kxSidescrollGame* game = d.game();
    kxSidescrollRoom* room = game->room;
    ASSERT_NE(room, nullptr);
    // Both objects are placed at the hero's anchor point 7, so both are touched on the very next
    // frame.
    const kxFixedVector2 feet = game->hero.get_bounds().get_anchor_point(7);
    // Builds a 16 by 16 placement whose bottom centre is at. For example, at (100, 50) gives the
    // box (92, 34) to (108, 50). add_object may return null, so reset is called only on a real
    // object, which puts it at its placement.
    auto place = [&](const char* type, kxFixedVector2 at) {
        kxSidescrollPlacement p;
        p.type = type;
        p.sub = 1;
        p.bounds = kxFixedBox(at - pt(8, 16), at + pt(8, 0));
        kxSidescrollObject* o = room->add_object(p);
        if (o) o->reset();
        return o;
    };
    auto* friend_ = static_cast<kxSidescrollRescuee*>(place("rescuee", feet));
    auto* seller = static_cast<kxSidescrollMerchant*>(place("merchant", feet));
    ASSERT_TRUE(friend_ && seller);
    // Kept so that score and lives can be compared after the touch.
    const kxtest::SidescrollRecord before = d.records.back();
    EXPECT_EQ(before.rescued, 0);
    d.run(1);
    EXPECT_EQ(friend_->get_state(), kxSidescrollRescuee::STATE_RESCUED);
    EXPECT_EQ(seller->get_state(), kxSidescrollMerchant::STATE_DONE);
    EXPECT_EQ(d.records.back().rescued, 1);
    // The HUD string ends with the rescue count, so its last two characters are a space and the
    // digit.
    EXPECT_EQ(d.records.back().hud.substr(d.records.back().hud.size() - 2), " 1");
    // Meeting the merchant on the same frame must leave score and lives as they were.
    EXPECT_EQ(d.records.back().score, before.score);
    EXPECT_EQ(d.records.back().lives, before.lives);
    // After 80 more frames the rescuee has faded out, and the count is still 1: fading out does
    // not add a second rescue.
    d.run(80);  // rescued, faded and gone: still one
    EXPECT_EQ(friend_->get_state(), kxSidescrollRescuee::STATE_GONE);
    EXPECT_EQ(d.records.back().rescued, 1);
    EXPECT_EQ(d.records.back().hud.substr(d.records.back().hud.size() - 2), " 1");

    // a second one touched later: two
    auto* other = static_cast<kxSidescrollRescuee*>(place("rescuee", game->hero.get_bounds().get_anchor_point(7)));
    ASSERT_NE(other, nullptr);
    d.run(1);
    EXPECT_EQ(d.records.back().rescued, 2);
    EXPECT_EQ(d.records.back().hud.substr(d.records.back().hud.size() - 2), " 2");
}

// Two frames with the hero on the left leave the merchant unflipped. A touch then turns it, and
// the test follows it until it is gone, capped at 200 frames.
TEST_F(SidescrollMerchantTest, MetOnceTurnsToTheHeroFadesAndIsGone) {
    auto w = make_world({merchant(1, 60, 30)},
                        picture({"............", "..H..S......", "############"}, {mark('H', "hero", 0), mark('S', "merchant", 1)}));
    ASSERT_EQ(w->r().merchants.count, 1);
    kxSidescrollMerchant& seller = w->r().merchants[0];
    step_bystanders(*w, 2);
    EXPECT_FALSE(seller.sprite.flip);
    // touching from its left
    w->put_hero(seller.get_bounds().get_anchor_point(7) - pt(6, 0));
    w->r().meet_merchants(&w->hero());
    w->r().meet_merchants(&w->hero());
    ASSERT_EQ(w->events.get_count(), 1);
    EXPECT_EQ(w->events.get(0).type, kxSidescrollEvent::TYPE_MERCHANT_MET);
    EXPECT_FALSE(seller.can_meet());
    std::vector<int> alphas;
    int frames = 0;
    // 90 frames equals 60 + 30, the merchant record's last two values. The alphas hold 31 samples:
    // the first fading frame, unchanged, then 30 more ending at 0.
    while (seller.get_state() != kxSidescrollMerchant::STATE_GONE && frames < 200) {
        step_bystanders(*w);
        ++frames;
        if (seller.get_state() == kxSidescrollMerchant::STATE_DONE) {
            EXPECT_TRUE(seller.sprite.flip);
        }
        if (seller.get_state() == kxSidescrollMerchant::STATE_FADING || seller.get_state() == kxSidescrollMerchant::STATE_GONE)
            alphas.push_back(seller.sprite.color.a);
    }
    EXPECT_EQ(frames, 90);
    ASSERT_EQ(alphas.size(), 31u);  // the frame it starts fading shows no alpha change yet
    EXPECT_EQ(alphas[1], 246);
    EXPECT_EQ(alphas.back(), 0);
}

// ---- moving platform ----

// A platform record 1 placed with its top-left at corner and beacons one and two.
kxSidescrollMovingPlatform* add_platform(World& w, kxFixedVector2 corner, kxPair one, kxPair two) {
    // The box is always 32 wide and 8 tall from corner. A null result from add_object stays null
    // through the cast, and callers check it.
    kxSidescrollPlacement p;
    p.type = "moving_platform";
    p.sub = 1;
    p.bounds = kxFixedBox(corner, corner + pt(32, 8));
    p.set_beacons(one, two);
    return static_cast<kxSidescrollMovingPlatform*>(w.r().add_object(p));
}

// An open room of 20 by 8 cells whose only solid row is the bottom one.
std::vector<std::string> open_room() {
    return {"....................", "....................", "....................", "....................",
            "....................", "....................", "....................", "####################"};
}

TEST_F(SidescrollMovingPlatformTest, TopEdgeCarriesFromAboveOnly) {
    // Both beacons sit at the corner (64, 64), so the platform has no distance to travel. Its top
    // edge stays at y 64 for every case.
    auto w = make_world({platform(1, "top=\"true\"", 1)}, picture(open_room(), {}), 0);
    kxSidescrollMovingPlatform* lift = add_platform(*w, pt(64, 64), kxPair(64, 64), kxPair(64, 64));
    ASSERT_NE(lift, nullptr);
    kxHitBody* thing = w->r().space.add_body(kxtest::hit_body_stats(8, 8, 1, 2, 1));
    struct Case {
        const char* name;
        kxFixedVector2 from, move;
        bool stopped;
    } cases[] = {
        {"from above", pt(76, 50), pt(0, 10), true},
        {"from below", pt(76, 74), pt(0, -20), false},
        {"from the left", pt(50, 64), pt(20, 0), false},
        {"from the right", pt(100, 64), pt(-20, 0), false},
    };
    for (const Case& c : cases) {
        // Each case starts from a detached body, so contact made in an earlier case cannot affect
        // this one.
        thing->detach();
        thing->set_anchored_position(c.from, 0);
        kxHitMover mover(thing, &w->r().space, c.move);
        mover.solve();
        const kxFixedVector2 to = c.from + c.move;
        // A body counts as stopped when the mover left it short of from plus move. Only the
        // downward approach may be cut, and then its bottom rests exactly on 64, the platform's
        // top.
        EXPECT_EQ(thing->get_box().top_left != to, c.stopped) << c.name;
        if (c.stopped) {
            EXPECT_EQ(thing->get_box().bottom(), kxFixed::from_int(64)) << c.name;
        }
    }
}

TEST_F(SidescrollMovingPlatformTest, DrawsOnlyWithAnimationsAndInsideTheView) {
    auto w = make_world({platform(1, "top=\"true\"", 2), platform(2, "top=\"true\"", 0)}, picture(open_room(), {}), 0);
    kxSidescrollMovingPlatform* lift = add_platform(*w, pt(64, 64), kxPair(64, 64), kxPair(64, 64));
    // A copy of the same placement with sub 2, so the two platforms differ only in their records.
    kxSidescrollPlacement bare = lift->placement;
    bare.sub = 2;
    auto* plain = static_cast<kxSidescrollMovingPlatform*>(w->r().add_object(bare));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(lift->visible_box, kxFixedBox(pt(64, 64), pt(96, 72)));
    // lift's visible box is its 32 by 8 placement box, while plain's has width 0.
    EXPECT_EQ(plain->visible_box.get_width().value, 0);

    kxtest::SidescrollQuads quads;
    kxBasicBatcher& batcher = quads.batcher;
    struct Case {
        kxFixedBox view;
        int quads;
    } cases[] = {
        {kxFixedBox(pt(0, 0), pt(320, 180)), 2},      // both layers
        {kxFixedBox(pt(96, 0), pt(416, 180)), 0},     // only touching its right side
        {kxFixedBox(pt(95, 0), pt(415, 180)), 2},
    };
    for (const Case& c : cases) {
        batcher.clear();
        lift->draw(c.view, 1, batcher);
        plain->draw(c.view, 1, batcher);
        // The batcher counts four entries per quad. A view whose left edge is 96, exactly lift's
        // right side, draws nothing, while 95 draws both quads, so a view must overlap the box
        // rather than just touch it.
        EXPECT_EQ(batcher.get_count(), c.quads * 4) << c.view.left().get_int();
    }
}

TEST_F(SidescrollMovingPlatformTest, TravelsBetweenBeaconsAndKeepsItsHeadingOverARestart) {
    struct Case {
        const char* name;
        kxPair one, two;
        int min_x, max_x;  // of the body's left side
    } cases[] = {
        {"aligned", kxPair(64, 40), kxPair(128, 40), 64, 128},
        {"off the corner", kxPair(60, 30), kxPair(124, 30), 60, 124},  // keeps its 10 below the path
        {"no beacons", kxPair(0, 0), kxPair(0, 0), 64, 64},
    };
    for (const Case& c : cases) {
        auto w = make_world({platform(1, "top=\"true\"", 1)}, picture(open_room(), {}), 0);
        kxSidescrollMovingPlatform* lift = add_platform(*w, pt(64, 40), c.one, c.two);
        // Sentinel bounds for the observed left x. last starts at 64, the placement's left, and
        // dir stays 0 until the first movement.
        int low = 1 << 30, high = -(1 << 30), returns = 0, last = 64, dir = 0;
        for (int f = 0; f < 200; ++f) {
            lift->update();
            const int x = lift->body->get_box().left().get_int();
            EXPECT_EQ(lift->body->get_box().top(), kxFixed::from_int(40)) << c.name;
            low = std::min(low, x);
            high = std::max(high, x);
            // A frame without movement keeps the previous direction, so a pause at a beacon
            // followed by a turn counts as one reversal.
            const int now = x > last ? 1 : (x < last ? -1 : dir);
            // A reversal is counted only after a direction has been set; the first movement is not
            // one.
            returns += now != dir && dir != 0;
            dir = now;
            last = x;
        }
        // Only the beacon x values bound the travel. The "off the corner" case ranges from 60 to
        // 124, while the top stays at 40 even though the beacons are at y 30.
        EXPECT_EQ(low, c.min_x) << c.name;
        EXPECT_EQ(high, c.max_x) << c.name;
        if (c.min_x != c.max_x) {
            EXPECT_GE(returns, 2) << c.name;
        }

        // a restart: back at the placement, still heading where it was
        for (int f = 0; f < 10; ++f) lift->update();
        const kxFixedVector2 target = lift->controller.target;
        w->r().restart();
        EXPECT_EQ(lift->body->get_box().top_left, pt(64, 40)) << c.name;
        EXPECT_EQ(lift->controller.target, target) << c.name;
    }
}

}  // namespace
