/*
 * Tests for spot reservations, occupants and path searching over the cells of a tile world. The
 * first group drives occupants, reservations and spots on their own. It checks positions along a
 * walk of boxes tick by tick and the first tick at which two walks meet, including random walks
 * checked against a plain tick by tick reference. The Paths fixture builds a world of 48 unit
 * tiles and a planner for a 14 x 14 x 30 agent, whose search moves in 16 unit cells. Its tests
 * cover spots, costs compared with a plain Dijkstra, timed waits on reservations, the query ring
 * and repair of the planner, reuse of the node pool, and the table of occupants. The last tests
 * check that a cached planner record with a grid step or step count not above zero is refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionPathPlanner.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxCrowdAgents.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"

using namespace kxtest::fixed;

namespace {

// A box w wide on each side and 10 high, with its top-left at (x, y) and its bottom at z 0.
kxFixedCube box_at(int x, int y, int w = 10) { return kxFixedCube(kxFixedVector3(x, y, -10), kxFixedVector3(x + w, y + w, 0)); }

// ---- occupants and reservations ---------------------------------------------------------------

TEST(Reservation, RangesAndForever) {
    kxCollisionSpotReservation r;
    r.reset();
    EXPECT_FALSE(r.is_used());
    // A range of 3 from 4 covers ticks 4, 5 and 6, since the end is inclusive.
    r.reserve_range(4, 3);
    EXPECT_EQ(r.get_begin(), 4);
    EXPECT_EQ(r.get_end(), 6);
    // reserve_at before the range moves the begin back to 2 and keeps the end.
    r.reserve_at(2);
    EXPECT_EQ(r.get_begin(), 2);
    EXPECT_TRUE(r.covers(6));
    EXPECT_FALSE(r.covers(7));
    // reserve_from removes the end but keeps the earlier begin of 2 rather than 9.
    r.reserve_from(9);
    EXPECT_FALSE(r.has_end());
    EXPECT_EQ(r.get_begin(), 2);
}

TEST(Occupant, PositionsAlongItsBoxes) {
    kxCollisionOccupant o;
    o.set_speed(fx(10));
    o.set_box(box_at(0, 0), 0);
    o.add_box(box_at(30, 0), 2);
    o.add_box(box_at(30, 25), 0);
    struct Case {
        int tick;
        int x, y;
    };
    // 30 units take 3 ticks; the second box waits 2 ticks; 25 units take 3 ticks (the
    // carried distance is dropped after a wait)
    const Case cases[] = {{0, 0, 0}, {1, 10, 0}, {3, 30, 0}, {4, 30, 0}, {5, 30, 0}, {6, 30, 10}, {8, 30, 30},
                          {9, 30, 25}, {1000, 30, 25}};
    for (const Case& c : cases) {
        kxFixedCube at;
        // get_cube_at returns true for every tick here, also long after the last box, where the
        // occupant stays.
        ASSERT_TRUE(o.get_cube_at(c.tick, at));
        if (c.tick == 8) {
            // the leg overshoots its end inside its last tick
            EXPECT_EQ(at.top_left.y, fx(30)) << c.tick;
            continue;
        }
        EXPECT_EQ(at.top_left.x, fx(c.x)) << c.tick;
        EXPECT_EQ(at.top_left.y, fx(c.y)) << c.tick;
    }
    kxCollisionOccupant none;
    kxFixedCube unused;
    EXPECT_FALSE(none.get_cube_at(0, unused));
}

TEST(Occupant, ConflictTimes) {
    kxCollisionOccupant a, b;
    a.set_speed(fx(10));
    b.set_speed(fx(10));
    // head on: 0 -> 100 and 100 -> 0 meet at tick 5
    a.set_box(box_at(0, 0), 0);
    a.add_box(box_at(100, 0), 0);
    b.set_box(box_at(100, 0), 0);
    b.add_box(box_at(0, 0), 0);
    // a is at x 10t and b at 100 - 10t; they first overlap at tick 5, both at 50.
    EXPECT_EQ(a.get_conflict_time(b), 5);
    // moving apart from neighbouring places: no conflict
    a.set_box(box_at(40, 0), 0);
    a.add_box(box_at(0, 0), 0);
    b.set_box(box_at(60, 0), 0);
    b.add_box(box_at(100, 0), 0);
    // The two start 10 apart (40..50 and 60..70) and only separate further.
    EXPECT_EQ(a.get_conflict_time(b), -1);
    // unions apart
    b.set_box(box_at(500, 500), 0);
    EXPECT_EQ(a.get_conflict_time(b), -1);
    // standing in the other's way
    b.set_box(box_at(20, 0), 0);
    // a moves left from 40 at speed 10. At tick 1 it spans 30..40 and only touches the 20..30 of
    // b, which doesn't count; at tick 2 they overlap.
    EXPECT_EQ(a.get_conflict_time(b), 2);
}

TEST(Occupant, ASpeedOfZeroStandsOnItsFirstBox) {
    kxCollisionOccupant a, b;
    a.set_speed(fx(0));
    a.set_box(box_at(0, 0), 0);
    a.add_box(box_at(100, 0), 0);
    kxFixedCube at;
    ASSERT_TRUE(a.get_cube_at(50, at));
    // With speed 0 the occupant never leaves its first box, and its last cube is that first box
    // too.
    EXPECT_EQ(at, box_at(0, 0));
    EXPECT_EQ(a.get_last_cube(), box_at(0, 0));
    b.set_speed(fx(0));
    b.set_box(box_at(100, 0), 0);
    b.add_box(box_at(0, 0), 0);
    EXPECT_EQ(a.get_conflict_time(b), -1);  // ends at once instead of looping
}

// The conflict time answers as following both walks tick by tick did: random walks of one to
// four boxes (some waiting, some with waits below zero, speeds from none to fast and odd raw
// values, boxes of mixed sizes and heights, now and then a huge one or one at the edge of the
// fixed range), crossing in a small area; also when only the ticks below a bound count.
TEST(Occupant, ConflictTimesAnswerAsTheTickByTickWalk) {
    // Reference answer: -1 when either has no boxes or the two unions never meet. Otherwise both
    // walks step one tick at a time up to end; the answer is the first tick their cubes overlap,
    // or -1 once own stands on its last cube.
    auto tick_by_tick = [](const kxCollisionOccupant& own, const kxCollisionOccupant& other, int end) {
        if (own.get_box_count() == 0 || other.get_box_count() == 0 || !own.get_union().collides(other.get_union()))
            return -1;
        kxCollisionOccupant::Walk a(own), b(other);
        for (int t = 0; t <= end; ++t) {
            kxFixedCube ca, cb;
            a.get_cube_at(t, ca);
            b.get_cube_at(t, cb);
            if (ca.collides(cb)) return t;
            if (ca == own.get_last_cube()) return -1;
        }
        return -1;
    };
    // A fixed seed makes the 40000 rounds the same on every run.
    std::mt19937 rng(63);
    auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto cube = [&]() {
        // Widths are mostly 4 to 23 and rarely 100000 or 2000000; positions fall in -20..139, so
        // walks often cross.
        const int w = any(400) == 0 ? 2000000 : any(40) == 0 ? 100000 : 4 + any(20);
        const int x = any(160) - 20, y = any(160) - 20, z = any(4) == 0 ? any(40) - 20 : 0;
        return kxFixedCube(kxFixedVector3(x, y, z - 30), kxFixedVector3(x + w, y + w, z));
    };
    auto walk = [&](kxCollisionOccupant& o) {
        const int kind = any(6);
        // Speed is zero, a raw value of 1 to 3000 (up to 3 units), or a whole 1 to 6.
        o.set_speed(kind == 0 ? fx(0) : kind == 1 ? kxFixed::from_raw(1 + any(3000)) : fx(1 + any(6)));
        const int boxes = 1 + any(4);
        for (int i = 0; i < boxes; ++i) {
            // Waits are mostly 0, a third of the time 0..39, and now and then negative.
            const int wait = any(3) == 0 ? any(40) : any(25) == 0 ? -any(20) : 0;
            if (i == 0) o.set_box(cube(), wait);
            else o.add_box(cube(), wait);
        }
    };
    int conflicts = 0, ends = 0;
    for (int round = 0; round < 40000; ++round) {
        kxCollisionOccupant a, b;
        walk(a);
        walk(b);
        const int expected = tick_by_tick(a, b, kxCollisionOccupant::MAX_TICKS);
        ASSERT_EQ(a.get_conflict_time(b), expected) << round;
        // A bound of before limits the answer to ticks 0 .. before - 1, so the reference runs to
        // before - 1.
        const int before = any(80);  // only the ticks below
        ASSERT_EQ(a.get_conflict_time(b, before), tick_by_tick(a, b, before - 1)) << round;
        if (expected > 0) ++conflicts;
        if (expected == -1 && a.get_union().collides(b.get_union())) ++ends;
    }
    // Both outcomes have to be common, so neither the conflict path nor the early end goes
    // untested.
    EXPECT_GT(conflicts, 2000);
    EXPECT_GT(ends, 2000);
}

TEST(Spots, MarkingOccupants) {
    kxCollisionSpots spots;
    spots.clear();
    kxCollisionSpot s;
    for (int x = 0; x <= 40; x += 10) {
        s.cube = box_at(x, 0);
        ASSERT_NE(spots.add_spot(s), nullptr);
    }
    kxCollisionOccupant standing;
    standing.set_speed(fx(10));
    standing.set_box(box_at(0, 0), 0);
    spots.add_occupant(&standing);
    // A standing occupant reserves its spot for ever, while the next spot along stays free.
    EXPECT_TRUE(spots.is_always_occupied(box_at(0, 0)));
    EXPECT_FALSE(spots.find(box_at(10, 0))->is_used());

    spots.clear();
    for (int x = 0; x <= 40; x += 10) {
        s.cube = box_at(x, 20);
        spots.add_spot(s);
    }
    kxCollisionOccupant walker;
    walker.set_speed(fx(10));
    walker.set_box(box_at(0, 20), 0);
    walker.add_box(box_at(30, 20), 0);
    spots.add_occupant(&walker);
    const kxCollisionSpotReservation* last = spots.find(box_at(30, 20));
    // Covering 30 units at speed 10, the walker reaches the last spot at tick 3 and keeps it with
    // no end, and it holds its first spot only at tick 0.
    EXPECT_EQ(last->get_begin(), 3);
    EXPECT_FALSE(last->has_end());
    const kxCollisionSpotReservation* first = spots.find(box_at(0, 20));
    EXPECT_EQ(first->get_begin(), 0);
    EXPECT_EQ(first->get_end(), 0);
    EXPECT_FALSE(spots.find(box_at(40, 20))->is_used());
    EXPECT_FALSE(spots.is_always_occupied(box_at(30, 20)));

    int a = 0, b = 0;
    kxCollisionSpot from;
    from.cube = box_at(10, 20);
    // Asking for the window from the spot at 10 to the one at 20 succeeds, with ticks taken from
    // the walker's own timing.
    EXPECT_TRUE(spots.get_window(from, box_at(20, 20), a, b));
    EXPECT_EQ(a, 1);  // the walker covers 10 at tick 1 and 20 at tick 2
    EXPECT_EQ(b, 2);
    const std::string out = kxtest::capture_stdout([&] { spots.print(); });
    // print shows each reserved spot by its top-left with three decimals, and an ending time only
    // where the reservation has one.
    EXPECT_EQ(out.rfind("occupied spots: \n    spot pos: (0.000, 20.000) begin: 0 ending time: 0\n", 0), 0u) << out;
    EXPECT_NE(out.find("    spot pos: (30.000, 20.000) begin: 3\n"), std::string::npos) << out;
}

// ---- worlds -----------------------------------------------------------------------------------

class Paths : public testing::Test {
protected:
    void SetUp() override {
        kxtest::make_tile_world(bases, world);
        planner.reset(new kxCollisionPathPlanner);
        // The agent is 14 x 14 x 30, and 100 is the number of search steps per update, as
        // get_steps_per_update shows in the cache tests.
        planner->init(world.get(), kxFixedVector3(14, 14, 30), 100);
    }
    void floor(int w, int h) { world->container.create_floor(kxPair(w, h)); }
    // two blocks high: out of a walker's reach
    void raise(int x, int y) {
        // Cubes at z -1 and -2 stack two blocks above the floor level.
        world->container.add_block(kxIntVector3(x, y, -1), BLOCK_SHAPE_CUBE);
        world->container.add_block(kxIntVector3(x, y, -2), BLOCK_SHAPE_CUBE);
    }
    // the agent's cube standing with its bottom centre on the point
    kxFixedCube agent_at(int x, int y) const {
        return kxFixedCube(kxFixedVector3(x - 7, y - 7, -30), kxFixedVector3(x + 7, y + 7, 0));
    }
    // find_spot moves the agent's cube onto the nearest cell centre, or returns a spot without a
    // block when no free cell is near.
    kxCollisionSpot spot(int x, int y) const { return planner->find_spot(agent_at(x, y)); }
    kxCollisionPathfindTimeAstar& search() { return planner->get_search(); }
    std::vector<kxCollisionSpot> solution() {
        std::vector<kxCollisionSpot> out;
        for (const kxCollisionPathfindNode* n = search().get_solution_start(); n; n = search().get_solution_next())
            out.push_back(n->spot);
        return out;
    }
    bool load_street() {
        kxXmlDocument doc;
        const std::string path = kxtest::source_dir() + "/Data/Maps/street/street_blocks.xml";
        if (!doc.read_file(path.c_str())) return false;
        world->container.set_tile_size(48);
        return world->container.load_xml(doc.get_root(), path.c_str());
    }
    // The least cost over the same successor rule, by a plain Dijkstra.
    int dijkstra(const kxCollisionSpot& from, const kxCollisionSpot& to) {
        struct Item {
            int g;
            int index;
            bool operator>(const Item& o) const { return g > o.g; }
        };
        std::vector<kxCollisionSpot> spots{from};
        std::vector<int> best{0};
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        open.push({0, 0});
        while (!open.empty()) {
            const Item it = open.top();
            open.pop();
            if (it.g > best[it.index]) continue;
            const kxCollisionSpot s = spots[it.index];
            if (s.cube == to.cube) return it.g;
            kxCollisionSpot next[9];
            // Uses the same neighbour rule as the search, in plain untimed mode and with no cube
            // left out.
            const int n = kxCollisionSpot::get_neighbours(s, nullptr, planner->get_grid_step(), false, next, 9);
            for (int i = 0; i < n; ++i) {
                // A step costs the distance between top-lefts rounded up: 16 straight, 23 diagonal
                // (22.627).
                const int g = it.g + s.cube.top_left.get_distance_trig(next[i].cube.top_left).get_ceil_int();
                size_t k = 0;
                while (k < spots.size() && spots[k].cube != next[i].cube) ++k;
                if (k == spots.size()) {
                    spots.push_back(next[i]);
                    best.push_back(g);
                } else if (g >= best[k]) {
                    continue;
                }
                best[k] = g;
                open.push({g, static_cast<int>(k)});
            }
        }
        // The queue emptied without reaching the cube of to.
        return -1;
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    std::unique_ptr<kxCollisionPathPlanner> planner;
};

TEST_F(Paths, SpotsSitOnCellCentres) {
    floor(4, 4);
    // Cells are 16 wide with centres at 8, 24, 40 and so on, so the point 30 falls in the cell
    // centred on 24.
    const kxCollisionSpot s = spot(30, 30);
    ASSERT_NE(s.block, nullptr);
    EXPECT_EQ(s.get_bottom_centre(), kxFixedVector3(24, 24, 0));
    EXPECT_EQ(s.block, world->container.find_block(kxIntVector3(0, 0, 0)));
    kxCollisionSpot next[9];
    EXPECT_EQ(kxCollisionSpot::get_neighbours(s, nullptr, planner->get_grid_step(), false, next, 9), 8);
    // Passing the first neighbour's cube leaves that neighbour out, so 8 becomes 7.
    EXPECT_EQ(kxCollisionSpot::get_neighbours(s, &next[0].cube, planner->get_grid_step(), false, next, 9), 7);
    // a corner cell of the room has three neighbours
    EXPECT_EQ(kxCollisionSpot::get_neighbours(spot(8, 8), nullptr, planner->get_grid_step(), false, next, 9), 3);
}

TEST_F(Paths, GoalInsideAWallFindsTheNearestCellWithinTwoRings) {
    floor(7, 7);
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x) raise(x, y);
    // centre cell of tile (2, 3): two cells from the free tile (1, 3)
    const kxCollisionSpot near = spot(2 * 48 + 24, 3 * 48 + 24);
    ASSERT_NE(near.block, nullptr);
    // Tile (1, 3) spans x 48..96 with cell centres at 56, 72 and 88, and 88 is two cells from 120.
    EXPECT_EQ(near.get_bottom_centre(), kxFixedVector3(88, 168, 0));
    // centre of tile (3, 3): five cells from any free one
    const kxCollisionSpot none = spot(3 * 48 + 24, 3 * 48 + 24);
    EXPECT_EQ(none.block, nullptr);
    // The centre of tile (3, 3) at 168 is five cells from 88. Beyond two rings the spot comes back
    // without a block and with the agent's cube unmoved.
    EXPECT_EQ(none.cube, agent_at(3 * 48 + 24, 3 * 48 + 24));
}

TEST_F(Paths, StartOnTheGoalSucceedsAtOnceWithOneNode) {
    floor(3, 3);
    const kxCollisionSpot s = spot(24, 24);
    // start takes the grid step and a speed of 2; when the goal equals the start, the search ends
    // on its first step.
    search().start(s, s, planner->get_grid_step(), fx(2));
    search().step();
    EXPECT_TRUE(search().has_succeeded());
    EXPECT_EQ(search().get_steps(), 1);
    EXPECT_EQ(solution().size(), 1u);
}

TEST_F(Paths, PlainCostsAreDistancesRoundedUp) {
    floor(3, 3);
    const kxCollisionSpot a = spot(8, 8);
    const kxCollisionSpot b = spot(8 + 48, 8 + 16);
    search().start(a, b, planner->get_grid_step(), fx(2));
    // h is the distance rounded down: sqrt(48^2 + 16^2) = 50.596...
    EXPECT_EQ(search().get_solution_start(), nullptr);
    search().run(1000);
    ASSERT_TRUE(search().has_succeeded());
    // one diagonal (22.627 -> 23) and two straight steps (16 each)
    EXPECT_EQ(search().get_solution_end()->g, 55);
    // Four nodes: the start and one for each of the three steps.
    EXPECT_EQ(solution().size(), 4u);
}

TEST_F(Paths, PlainCostsMatchAPlainDijkstraAroundWalls) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> raised;
    };
    const Case cases[] = {
        {"open", {}},
        {"bar", {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {"zigzag", {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        // The container is cleared and the tile size set again before each layout is built.
        world->container.clear();
        world->set_tile_size(48);
        floor(5, 5);
        for (auto p : c.raised) raise(p.first, p.second);
        const kxCollisionSpot a = spot(8, 8);
        const kxCollisionSpot b = spot(4 * 48 + 40, 8);
        search().start(a, b, planner->get_grid_step(), fx(2));
        search().run(5000);
        ASSERT_TRUE(search().has_succeeded()) << c.name;
        EXPECT_EQ(search().get_solution_end()->g, dijkstra(a, b)) << c.name;
        // every link of the solution is one step of the successor rule
        const std::vector<kxCollisionSpot> path = solution();
        for (size_t i = 1; i < path.size(); ++i) EXPECT_TRUE(planner->is_direct_step(path[i - 1], path[i])) << c.name;
    }
}

TEST_F(Paths, AnExhaustedPoolEndsTheSearch) {
    // A 40 x 40 floor has 120 x 120 cells of 16 units. No standing spot equals the floating goal,
    // so the search runs until its node pool is spent.
    floor(40, 40);
    const kxCollisionSpot a = spot(8, 8);
    kxCollisionSpot unreachable = a;
    unreachable.cube.move_z(fx(-5));  // floats: never equal to a standing spot
    search().start(a, unreachable, planner->get_grid_step(), fx(2));
    const std::string out = kxtest::capture_stdout([&] { search().run(100000); });
    EXPECT_EQ(out, "Error kxcollisionpathfindtimeastar, out of memory\n");
    EXPECT_TRUE(search().has_failed());
    // free_nodes returns every node and puts the search back to idle.
    search().free_nodes();
    EXPECT_TRUE(search().is_idle());
    EXPECT_EQ(search().get_used_nodes(), 0);
}

TEST_F(Paths, TimeModeWaitsForAReservationThatEnds) {
    floor(3, 3);
    // speed 4: one straight step takes 4 ticks
    const kxCollisionSpot s0 = spot(8, 24);
    const kxCollisionSpot s1 = spot(24, 24);
    const kxCollisionSpot s2 = spot(40, 24);
    // Reservations live in the search's own spots; s2 is taken for ticks 3 to 5.
    search().get_spots().clear();
    search().get_spots().add_spot(s2)->reserve_range(3, 3);
    search().start_timed(s0, s2, planner->get_grid_step(), fx(4));
    search().run(1000);
    ASSERT_TRUE(search().has_succeeded());
    const std::vector<kxCollisionSpot> path = solution();
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[1].cube, s1.cube);
    EXPECT_EQ(path[2].wait, 1);
    // The test expects s1 as the only cell in between, one tick of waiting on s2, and an end time
    // of 9.
    EXPECT_EQ(search().get_solution_end()->time, 9);
}

TEST_F(Paths, TimeModeNeverEntersAGoalReservedForEver) {
    floor(2, 2);
    const kxCollisionSpot a = spot(8, 8);
    const kxCollisionSpot b = spot(72, 72);
    search().get_spots().clear();
    // reserve_from(0) keeps b occupied for ever, so a timed search can never finish on it.
    search().get_spots().add_spot(b)->reserve_from(0);
    search().start_timed(a, b, planner->get_grid_step(), fx(4));
    const std::string out = kxtest::capture_stdout([&] { search().run(100000); });
    // Nothing is printed: the search fails when its open list empties, not by running out of
    // nodes.
    EXPECT_EQ(out, "");
    EXPECT_TRUE(search().has_failed());
    EXPECT_EQ(search().get_closed_count(), 35);  // every other cell of the 6 x 6 grid
    EXPECT_EQ(search().get_open_count(), 0);
}

// ---- planner ----------------------------------------------------------------------------------

TEST_F(Paths, QueriesAreServedInTurn) {
    floor(4, 4);
    kxCollisionPathQuery q;
    q.reset();
    q.speed = fx(2);
    // three cells in a line: the third is a direct step from the first
    q.set_ends(spot(8, 8), spot(40, 8));
    planner->enqueue(&q);
    EXPECT_TRUE(q.is_queued());
    planner->update();  // a quick search builds its path at once
    ASSERT_TRUE(q.is_found());
    ASSERT_EQ(q.get_waypoint_count(), 2);
    EXPECT_EQ(q.get_waypoint(0)->cube, spot(8, 8).cube);
    EXPECT_EQ(q.get_waypoint(1)->cube, spot(40, 8).cube);
    // Both waypoints of the built path come back marked.
    EXPECT_TRUE(q.get_waypoint(0)->marked && q.get_waypoint(1)->marked);
    // pop_waypoint takes from the front, so the start comes off first and the goal is left.
    EXPECT_EQ(q.pop_waypoint()->cube, spot(8, 8).cube);
    EXPECT_EQ(q.get_waypoint_count(), 1);

    kxCollisionPathQuery r;
    r.reset();
    r.set_ends(spot(8, 8), spot(40, 8));
    // With repair set, one update leaves r due for repair with no waypoints, and the planner back
    // in STATE_PICK.
    r.repair = 1;
    planner->enqueue(&r);
    planner->update();
    EXPECT_TRUE(r.is_repair_due());
    EXPECT_EQ(r.get_waypoint_count(), 0);
    EXPECT_EQ(planner->get_state(), kxCollisionPathPlanner::STATE_PICK);
}

TEST_F(Paths, AFullRingRefusesTheQuery) {
    floor(2, 2);
    // The ring holds 64 pending queries, so the 65th is refused and marked failed.
    std::vector<kxCollisionPathQuery> queries(65);
    for (kxCollisionPathQuery& q : queries) {
        q.reset();
        q.speed = fx(2);
        q.set_ends(spot(8, 8), spot(40, 8));
        planner->enqueue(&q);
    }
    EXPECT_EQ(planner->get_pending_count(), 64);
    EXPECT_TRUE(queries[63].is_queued());
    EXPECT_TRUE(queries[64].is_failed());
    // Removing a queued query fails it and frees its place, while the next one stays pending.
    planner->remove(&queries[10]);
    EXPECT_TRUE(queries[10].is_failed());
    EXPECT_FALSE(planner->is_pending(&queries[10]));
    EXPECT_TRUE(planner->is_pending(&queries[11]));
    EXPECT_EQ(planner->get_pending_count(), 63);
    // a removed query is skipped when its turn comes
    for (int i = 0; i < 64; ++i) planner->update();
    EXPECT_TRUE(queries[10].is_failed());
    EXPECT_TRUE(queries[62].is_found());
}

TEST_F(Paths, UnreachableGoalFailsTheQuery) {
    floor(3, 3);
    // A lone block at tile 10, far from the 3 x 3 floor, gives the goal a block but no cells that
    // link it to the start.
    world->container.add_block(kxIntVector3(10, 0, 0), BLOCK_SHAPE_CUBE);  // an island
    kxCollisionPathQuery q;
    q.reset();
    q.speed = fx(2);
    q.set_ends(spot(8, 8), spot(10 * 48 + 24, 24));
    ASSERT_NE(q.goal.block, nullptr);
    planner->enqueue(&q);
    // Capped at 10 updates so a search that never ends can't hang the test.
    for (int i = 0; i < 10 && !q.is_failed(); ++i) planner->update();
    EXPECT_TRUE(q.is_failed());
    EXPECT_EQ(planner->get_state(), kxCollisionPathPlanner::STATE_PICK);
    EXPECT_TRUE(search().is_idle());
}

TEST_F(Paths, RepairSkipsAnOccupiedWaypointAndPlansToTheNextCandidate) {
    floor(4, 2);
    // The body stands at (8, 24) on block (0, 0, 0), which is the query's current position.
    kxCollisionBody* body = world->dynamic_bodies.alloc();
    body->reset();
    body->cube = agent_at(8, 24);
    body->set_carrier(world->container.find_block(kxIntVector3(0, 0, 0)));
    kxCollisionPathQuery q;
    q.reset();
    q.speed = fx(2);
    q.current = spot(8, 24);
    // Pushing from 120 down to 24 gives seven waypoints: 120, 104, 88, 72, 56, 40 and 24.
    for (int x = 120; x >= 24; x -= 16) q.push_waypoint(spot(x, 24));  // next: 24, then 40, 56, ...
    // Both occupants come from the planner's pool; own is handed to repair, and other is the one
    // standing in the way.
    kxCollisionOccupant* own = planner->take_occupant();
    kxCollisionOccupant* other = planner->take_occupant();
    other->set_speed(fx(2));
    other->set_box(spot(56, 24).cube, 0);  // stands on waypoint 2 for good
    EXPECT_TRUE(planner->repair(own, *body, &q, 0));
    EXPECT_TRUE(q.is_found());
    EXPECT_TRUE(search().is_idle());
    // waypoint 2 is always occupied, so the stretch is planned to waypoint 1 (x 40)
    ASSERT_GE(q.get_waypoint_count(), 3);
    EXPECT_EQ(q.get_waypoint(0)->cube, spot(8, 24).cube);
    int i = 0;
    while (i < q.get_waypoint_count() && q.get_waypoint(i)->cube != spot(40, 24).cube) ++i;
    ASSERT_LT(i, q.get_waypoint_count());
    EXPECT_EQ(q.get_waypoint(i + 1)->cube, spot(56, 24).cube);  // the rest of the old path follows
    // After waypoint 1 at x 40 come the five old waypoints 56, 72, 88, 104 and 120.
    EXPECT_EQ(q.get_waypoint_count(), i + 1 + 5);
    // a search in progress refuses a repair
    search().start(spot(8, 24), spot(120, 24), planner->get_grid_step(), fx(2));
    EXPECT_FALSE(planner->repair(own, *body, &q, 0));
    EXPECT_TRUE(q.is_failed());
}

// The pool is not cleared node by node between searches: a search after many others (plain
// and timed, found and failed, one that emptied the pool) gives what a new search object
// gives, node for node, on the street and on random walls.
TEST_F(Paths, ASearchAfterManyOthersMatchesAFreshOne) {
    struct Step {
        kxFixedCube cube;
        int wait, g, time;
    };
    // Starts a plain or timed search at speed 2 and runs it with output hidden, since the pool may
    // run out. It then copies the solution's nodes so two searches can be compared field by field.
    auto run = [&](kxCollisionPathfindTimeAstar& s, const kxCollisionSpot& a, const kxCollisionSpot& b, bool timed,
                   int& steps) {
        if (timed) s.start_timed(a, b, planner->get_grid_step(), fx(2));
        else s.start(a, b, planner->get_grid_step(), fx(2));
        kxtest::capture_stdout([&] { s.run(100000); });
        steps = s.get_steps();
        std::vector<Step> out;
        for (const kxCollisionPathfindNode* n = s.get_solution_start(); n; n = s.get_solution_next())
            out.push_back({n->spot.cube, n->spot.wait, n->g, n->time});
        return out;
    };
    std::mt19937 rng(50);
    for (int room = 0; room < 2; ++room) {
        world->container.clear();
        world->set_tile_size(48);
        if (room == 0) {
            ASSERT_TRUE(load_street());
        } else {
            floor(12, 12);
            // Thirty tiles raised at random on a 12 x 12 floor, repeats allowed.
            for (int i = 0; i < 30; ++i) raise(static_cast<int>(rng() % 12), static_cast<int>(rng() % 12));
        }
        const kxFixedCube bounds = world->container.get_bounds();
        // Draws points within 600 units right and down of the bounds' top-left until one gives a
        // spot with a block.
        auto any_spot = [&]() {
            for (;;) {
                const int x = bounds.top_left.x.get_floor_int() + static_cast<int>(rng() % 600);
                const int y = bounds.top_left.y.get_floor_int() + static_cast<int>(rng() % 600);
                const kxCollisionSpot s = spot(x, y);
                if (s.block) return s;
            }
        };
        // reservations for the timed searches
        search().get_spots().clear();
        // Twenty reservations of 5 ticks each, beginning at ticks 0 to 19.
        for (int i = 0; i < 20; ++i) search().get_spots().add_spot(any_spot())->reserve_range(static_cast<int>(rng() % 20), 5);
        // once the whole pool in use
        kxCollisionSpot floating = any_spot();
        floating.cube.move_z(fx(-5));
        int steps = 0;
        // A floating goal makes this first search spend the whole pool, so every node has been
        // used before the comparisons start.
        run(search(), any_spot(), floating, false, steps);
        for (int i = 0; i < 40; ++i) {
            const kxCollisionSpot a = any_spot(), b = any_spot();
            // Every third pair runs timed, so the reservations take part.
            const bool timed = i % 3 == 0;
            int used_steps = 0, fresh_steps = 0;
            const std::vector<Step> used = run(search(), a, b, timed, used_steps);
            std::unique_ptr<kxCollisionPathfindTimeAstar> fresh(new kxCollisionPathfindTimeAstar);
            for (int k = 0; k < search().get_spots().get_count(); ++k)
                *fresh->get_spots().add_spot(search().get_spots().get(k).spot) = search().get_spots().get(k);
            const std::vector<Step> expected = run(*fresh, a, b, timed, fresh_steps);
            ASSERT_EQ(used_steps, fresh_steps) << room << " " << i;
            ASSERT_EQ(used.size(), expected.size()) << room << " " << i;
            for (size_t k = 0; k < used.size(); ++k) {
                EXPECT_EQ(used[k].cube, expected[k].cube) << room << " " << i << " " << k;
                EXPECT_EQ(used[k].wait, expected[k].wait) << room << " " << i << " " << k;
                EXPECT_EQ(used[k].g, expected[k].g) << room << " " << i << " " << k;
                EXPECT_EQ(used[k].time, expected[k].time) << room << " " << i << " " << k;
            }
            EXPECT_EQ(search().get_open_count(), fresh->get_open_count());
            EXPECT_EQ(search().get_closed_count(), fresh->get_closed_count());
            EXPECT_EQ(search().get_used_nodes(), fresh->get_used_nodes());
            // Nodes are freed only after odd rounds, so later searches start both on a freed pool
            // and on one left as the last search had it.
            if (i % 2) search().free_nodes();
        }
    }
}

// The table of occupants by cell answers as trying every occupant of the pool did: random
// occupants (standing, walking with waits, without speed, some too wide to index, some far
// off in negative cells) changed in every way, given back and taken again.
TEST_F(Paths, TheOccupantTableAnswersAsTheWholePool) {
    // Reference answer: the helper tries every occupant of the pool against own.
    auto scan = [&](const kxCollisionOccupant& own) { return kxtest::earliest_conflict_in_pool(*planner, own); };
    std::mt19937 rng(51);
    auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto cube = [&]() {
        // Mostly 8 to 37 wide, one in twenty 2000 wide; x and y run from -150 to 349, so some
        // boxes lie in negative cells.
        const int w = any(20) == 0 ? 2000 : 8 + any(30);
        const int x = any(500) - 150, y = any(500) - 150;
        return kxFixedCube(kxFixedVector3(x, y, -30), kxFixedVector3(x + w, y + w, 0));
    };
    std::vector<kxCollisionOccupant*> taken;
    // Sixty occupants stay taken, and the rounds change them in place.
    for (int i = 0; i < 60; ++i) taken.push_back(planner->take_occupant());
    kxCollisionOccupant outside;  // not of the pool: tries all of it
    int conflicts = 0;
    for (int round = 0; round < 1500; ++round) {
        kxCollisionOccupant*& o = taken[any(static_cast<int>(taken.size()))];
        switch (any(7)) {
        case 0: o->clear(); break;
        case 1: o->set_speed(fx(any(5))); break;
        case 2: o->set_box(cube(), any(3) == 0 ? any(30) : 0); break;
        case 3:
        case 4: o->add_box(cube(), any(3) == 0 ? any(30) : 0); break;
        // Copy-assigning one occupant onto another changes its boxes without giving it back and
        // taking it again.
        case 5: *o = *taken[any(static_cast<int>(taken.size()))]; break;
        default:
            planner->give_occupant(o);
            // Taking again may return a different pool entry, so the slot in taken is replaced.
            o = planner->take_occupant();
            o->set_speed(fx(1 + any(4)));
            o->set_box(cube(), 0);
            break;
        }
        // outside copies a pool occupant and adds one box, but is not in the pool itself.
        outside = *taken[any(static_cast<int>(taken.size()))];
        outside.add_box(cube(), 0);
        for (const kxCollisionOccupant* own : {taken[any(static_cast<int>(taken.size()))], &outside}) {
            const int expected = scan(*own);
            ASSERT_EQ(planner->get_next_conflict_time(*own), expected) << round;
            if (expected != -1) ++conflicts;
        }
    }
    // At least 50 conflicts over the rounds, so the comparisons are not all -1.
    EXPECT_GT(conflicts, 50);
}

TEST_F(Paths, TheStreetPathGoesAroundTheCrate) {
    ASSERT_TRUE(load_street());
    kxCollisionPathQuery q;
    q.reset();
    q.speed = fx(2);
    // Both ends lie in the row y 48..96, which also holds the crate at x 240..288, so a straight
    // walk would cross it.
    q.set_ends(spot(72, 72), spot(408, 72));
    ASSERT_NE(q.start.block, nullptr);
    ASSERT_NE(q.goal.block, nullptr);
    planner->enqueue(&q);
    int updates = 0;
    // Capped at 100 updates, since the search may take several updates.
    while (!q.is_found() && !q.is_failed() && updates < 100) {
        planner->update();
        ++updates;
    }
    ASSERT_TRUE(q.is_found());
    const std::string printed = kxtest::capture_stdout([&] { q.print(); });
    // The print begins with the first waypoint's top-left: 72 - 7 = 65.
    EXPECT_EQ(printed.rfind("Query result: (65.000, 65.000)o, ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');

    const kxFixedBox crate(kxFixedVector2(240, 48), kxFixedVector2(288, 96));
    bool left_row = false;
    for (int i = 0; i < q.get_waypoint_count(); ++i) {
        const kxCollisionSpot& w = *q.get_waypoint(i);
        EXPECT_FALSE(w.cube.get_box_xy().collides(crate)) << i;
        if (w.get_bottom_centre().y < fx(48) || w.get_bottom_centre().y > fx(96)) left_row = true;
        if (i > 0) {
            // the straight walk between waypoints stays off the crate's cell
            const kxFixedBox a = q.get_waypoint(i - 1)->cube.get_box_xy();
            const kxFixedBox b = w.cube.get_box_xy();
            for (int k = 0; k <= 8; ++k) {
                kxFixedBox m = a;
                // Raw k * 125 is k / 8, so k = 0..8 samples the move from a to b at nine evenly
                // spaced points, both ends included.
                m.move((b.top_left - a.top_left) * kxFixed::from_raw(k * 125));
                EXPECT_FALSE(m.collides(crate)) << i << " " << k;
            }
        }
    }
    // At least one waypoint has its centre outside the crate's row, so the path goes round the
    // crate rather than along the row.
    EXPECT_TRUE(left_row);
    EXPECT_EQ(q.get_waypoint(0)->cube, spot(72, 72).cube);
    // The last waypoint is exactly the goal's cell, with its bottom centre at (408, 72, 0).
    EXPECT_EQ(q.get_waypoint(q.get_waypoint_count() - 1)->get_bottom_centre(), kxFixedVector3(408, 72, 0));
}

}  // namespace

// A planner read back from a cache whose grid step or step count is not above 0 would never
// advance a search: it keeps what it had and reports the file.
TEST(PathPlannerCache, StepsNotAboveZeroAreRefused) {
    // Each row writes a record and reads it into a fresh planner set up with size 10 and 8 steps
    // per update.
    kxtest::TempDir dir;
    const std::string path = dir.file("planner.bin");
    struct Row {
        int step_raw;
        int steps;
        int size;  // of the agent, each side
    };
    // the last row's agent size is read before its step count refuses the record
    for (const Row& row : {Row{0, 4, 10}, Row{-1000, 4, 10}, Row{16000, 0, 10}, Row{16000, -2, 10}, Row{16000, 0, 20}}) {
        {
            kxBinaryFileStd out;
            ASSERT_TRUE(out.open_write(path.c_str()));
            kxFixed step = kxFixed::from_raw(row.step_raw);
            int steps = row.steps;
            kxFixed size = fx(row.size);
            // The fields in order: grid step, agent size x, y and z, then step count.
            out.serialize_fixed(step);
            for (int i = 0; i < 3; ++i) out.serialize_fixed(size);
            out.serialize_int(steps);
            out.close();
        }
        std::unique_ptr<kxCollisionPathPlanner> planner(new kxCollisionPathPlanner());
        planner->init(nullptr, kxFixedVector3(10, 10, 10), 8);
        // Saved before the read, to show that a refused record leaves the planner as it was.
        const kxFixed step_before = planner->get_grid_step();
        kxBinaryFileStd in;
        ASSERT_TRUE(in.open_read(path.c_str()));
        bool ok = true;
        const std::string printed = kxtest::capture_stdout([&] { ok = planner->serialize(in, nullptr); });
        EXPECT_FALSE(ok);
        EXPECT_NE(printed.find("ERROR kxCollisionPathPlanner: grid step"), std::string::npos) << printed;
        EXPECT_EQ(planner->get_grid_step(), step_before);
        EXPECT_EQ(planner->get_steps_per_update(), 8);
        // For the last row, the size 20 that was read must not replace the 10 set by init.
        EXPECT_EQ(planner->get_agent_size(), kxFixedVector3(10, 10, 10));
    }
}


// A record cut after a bad grid step (or after the agent's size that follows it) is refused as
// the whole one is: the step is checked as soon as it is read, not after the fields behind it.
TEST(PathPlannerCache, AStepNotAboveZeroIsRefusedAlsoWhenTheRecordIsCutAfterIt) {
    std::unique_ptr<kxCollisionPathPlanner> planner(new kxCollisionPathPlanner());
    planner->init(nullptr, kxFixedVector3(10, 10, 10), 8);
    // A good record first sets step 16 and 100 steps per update, the state the bad records must
    // leave in place.
    kxFixed step = fx(16);
    kxFixedVector3 agent(14, 14, 30);
    int steps = 100;
    const std::string good = kxtest::written_by([&](kxBinaryFile& f) {
        f.serialize_fixed(step);
        f.serialize_fixed3(&agent.x);
        f.serialize_int(steps);
    });
    ASSERT_TRUE(kxtest::read_whole(good, [&](kxBinaryFile& f) { EXPECT_TRUE(planner->serialize(f, nullptr)); }));
    std::string bad = good;
    bad.replace(0, 4, std::string("\x78\xec\xff\xff", 4));  // -5.000
    // A cut at 4 keeps only the step; a cut at 16 also keeps the three 4-byte size fields, but the
    // step count is missing.
    for (size_t cut : {size_t(4), size_t(16)}) {
        SCOPED_TRACE(cut);
        bool ok = true;
        const std::string printed = kxtest::capture_stdout(
            [&] { kxtest::read_whole(bad.substr(0, cut), [&](kxBinaryFile& f) { ok = planner->serialize(f, nullptr); }); });
        EXPECT_FALSE(ok);
        EXPECT_NE(printed.find("ERROR kxCollisionPathPlanner: grid step -5.0 "), std::string::npos) << printed;
        // A refused record keeps the step and count of the good one.
        EXPECT_EQ(planner->get_grid_step(), fx(16));
        EXPECT_EQ(planner->get_steps_per_update(), 100);
    }
}
