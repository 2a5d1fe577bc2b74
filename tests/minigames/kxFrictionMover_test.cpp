// The second solver (corner tests, shares, massless movers) and the friction mover that drives
// the tennis players with it: speeds, diagonals, actions and bounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/physics/kxFrictionMover.h"
#include "minigames/physics/kxHitSimpleMover.h"
#include "minigames/physics/kxHitSpace.h"
#include "support/kxFixedShorthands.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;
using kxtest::add_hit_body;
using kxtest::make_hit_space;

// The body moves down by 20. The tested corner meets the slope after 10 pixels, so the bottom
// stops at 40 and has_hit(0) reports the stop.
TEST(kxHitSimpleMover, CornersSharesAndMasslessMovers) {
    // a floor falling to the right: the simple mover tests the bottom-left corner
    std::unique_ptr<kxHitSpace> s = make_hit_space({{kxPair(1, 1), "108"}});
    kxHitBody* b = add_hit_body(*s, box(40, 20, 50, 30), 1);  // bottom-left (40, 30): the slope is at 40 there
    kxHitSimpleMover fall(b, s.get(), kxFixedVector2(raw(0), fx(20)));
    fall.solve();
    EXPECT_EQ(b->box.bottom(), fx(40));
    EXPECT_TRUE(fall.has_hit(0));

    struct Row {
        int mover_mass, other_mass;
        int mover_after, other_after;  // raw left edges after pushing 10 to the right
        bool pushed;
    };
    // The mover's right edge starts at 100 and the other's at 110, and the mover asks for 10. With
    // equal masses 1 and 1, each moves 5. With masses 1 and 3, both move 10 × 1/4 = 2.5. A
    // massless mover pushes the other the full 10, while a massless body in the way stops the
    // mover as a wall would.
    const Row rows[] = {{1, 1, 105000, 115000, true}, {1, 3, 102500, 112500, true}, {0, 1, 110000, 120000, true}, {1, 0, 100000, 110000, false}};
    for (const Row& r : rows) {
        std::unique_ptr<kxHitSpace> empty = make_hit_space({});
        kxHitBody* mover = add_hit_body(*empty, box(90, 200, 100, 210), r.mover_mass);
        kxHitBody* other = add_hit_body(*empty, box(100, 200, 110, 210), r.other_mass);
        kxHitSimpleMover m(mover, empty.get(), kxFixedVector2(fx(10), raw(0)));
        m.solve();
        EXPECT_EQ(mover->box.right().value, r.mover_after) << r.mover_mass << " " << r.other_mass;
        EXPECT_EQ(other->box.right().value, r.other_after) << r.mover_mass << " " << r.other_mass;
        // In these rows has_hit(1) marks a push into a body, and has_hit(0) marks a stop with
        // nothing pushed.
        EXPECT_EQ(m.has_hit(1), r.pushed);
        EXPECT_EQ(m.has_hit(0), !r.pushed);
    }

    // This body sits at x 100 to 110, right of the sloped tile at x 32 to 64. Moving 10 to the
    // right is free, while moving 60 to the left would end at x 40, inside the tile.
    kxHitBody* wall_side = add_hit_body(*s, box(100, 40, 110, 50), 1);
    kxHitSimpleMover probe(wall_side, s.get(), kxFixedVector2(fx(10), raw(0)));
    EXPECT_TRUE(probe.can_move(0));
    kxHitSimpleMover into(wall_side, s.get(), kxFixedVector2(fx(-60), raw(0)));
    EXPECT_FALSE(into.can_move(0));
    // can_move only tests the move: the refused one leaves the box at 100.
    EXPECT_EQ(wall_side->box.left(), fx(100));
}

// Held input adds 1 a frame up to the cap of 4. Once released, the speed halves each frame, and
// instead of going to 62 raw it drops to 0.
TEST(kxFrictionMover, SpeedsOnOneAxisAndTheDiagonal) {
    std::unique_ptr<kxHitSpace> s = make_hit_space({});
    kxHitBody* b = add_hit_body(*s, box(100, 100, 110, 110), 1);
    kxFrictionMover m(s.get(), b, fx(1), raw(500), fx(4));
    const int held[] = {1000, 2000, 3000, 4000, 4000};
    for (int v : held) {
        m.set_input(kxPair(1, 0));
        m.update();
        EXPECT_EQ(m.get_velocity().x.value, v);
    }
    const int released[] = {2000, 1000, 500, 250, 125, 0};
    for (int v : released) {
        m.update();
        EXPECT_EQ(m.get_velocity().x.value, v);
    }
    // Each update moves the box by the speed it has after that frame's change, so the left edge
    // grows by the sum of all eleven non-zero speeds.
    EXPECT_EQ(b->box.left().value, 100000 + 1000 + 2000 + 3000 + 4000 + 4000 + 2000 + 1000 + 500 + 250 + 125);

    // The new mover reuses the body where the first one left it. On the diagonal the combined
    // speed is held to the cap of 4, so each axis tops out at 4 / √2 ≈ 2.828, and both axes stay
    // equal.
    kxFrictionMover diagonal(s.get(), b, fx(1), raw(500), fx(4));
    for (int i = 0; i < 10; ++i) {
        diagonal.set_input(kxPair(1, 1));
        diagonal.update();
        EXPECT_LE(diagonal.get_velocity().x.value, 2829);
        EXPECT_EQ(diagonal.get_velocity().x, diagonal.get_velocity().y);
    }
    EXPECT_NEAR(diagonal.get_velocity().x.value, 2828, 2);
    // The owner value reads 0 here, where none was set.
    EXPECT_EQ(diagonal.get_owner_value(), 0);
}

TEST(kxFrictionMover, ActionsHoldTheBodyAndFollowOn) {
    std::unique_ptr<kxHitSpace> s = make_hit_space({});
    kxHitBody* b = add_hit_body(*s, box(100, 100, 110, 110), 1);
    kxFrictionMover m(s.get(), b, fx(1), raw(500), fx(4));
    // request_action(7, 20) holds the body for 20 frames: input is ignored and the box does not
    // move.
    m.request_action(7, 20);
    int acting = 0;
    const kxFixedBox start = b->box;
    for (int frame = 0; frame < 30; ++frame) {
        m.set_input(kxPair(1, 0));  // ignored while acting
        m.update();
        if (m.get_state() == kxFrictionMover::STATE_ACTING) ++acting;
        if (frame < 20) {
            EXPECT_EQ(b->box, start) << "held on frame " << frame;
        }
    }
    EXPECT_NE(b->box, start) << "free again, it walks";
    // The state reads acting after only 19 of those updates, because the update on the twentieth
    // frame already ends the action. The remaining 10 frames walk.
    EXPECT_EQ(acting, 19) << "the last of its 20 frames ends the action";
    // The action value stays 7 after the action is over.
    EXPECT_EQ(m.get_action_value(), 7);

    // a request in the last 9 frames follows without a free frame
    kxFrictionMover chained(s.get(), b, fx(1), raw(500), fx(4));
    // The second request comes at frame 14 of the first action's 20, so it starts straight after
    // the first ends. None of the 30 updates sees the free state.
    chained.request_action(1, 20);
    int free_frames = 0;
    for (int frame = 0; frame < 30; ++frame) {
        if (frame == 14) chained.request_action(2, 20);
        chained.update();
        if (chained.get_state() == kxFrictionMover::STATE_FREE) ++free_frames;
    }
    EXPECT_EQ(free_frames, 0);
    EXPECT_EQ(chained.get_action_value(), 2);
}

TEST(kxFrictionMover, BoundsHoldTheBody) {
    std::unique_ptr<kxHitSpace> s = make_hit_space({});
    kxHitBody* b = add_hit_body(*s, box(100, 100, 110, 110), 1);
    kxFrictionMover m(s.get(), b, fx(3), raw(1000), fx(9));
    // set_bounds keeps the whole box inside x 50 to 150 and y 60 to 160 on every frame, whatever
    // the input. The last input, right and up, leaves the box pressed into the top-right corner.
    m.set_bounds(box(50, 60, 150, 160));
    const kxPair inputs[] = {kxPair(1, 1), kxPair(-1, -1), kxPair(1, -1)};
    for (const kxPair& in : inputs) {
        for (int frame = 0; frame < 40; ++frame) {
            m.set_input(in);
            m.update();
            EXPECT_GE(b->box.left().value, 50000);
            EXPECT_GE(b->box.top().value, 60000);
            EXPECT_LE(b->box.right().value, 150000);
            EXPECT_LE(b->box.bottom().value, 160000);
        }
    }
    EXPECT_EQ(b->box.right(), fx(150));
    EXPECT_EQ(b->box.top(), fx(60));
    // stop zeroes the velocity.
    m.stop();
    EXPECT_EQ(m.get_velocity(), kxFixedVector2());
}
