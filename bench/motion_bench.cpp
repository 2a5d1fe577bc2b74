// One frame of moves and a room of robots.
// Frame: 100 bodies of 14 x 14 x 40 (96 characters and 4 heroes) spread over a 40 x 40 room so
// that none touches another, 512 dynamic bodies in use, each moved by the mover, against a plain
// axis-by-axis box sweep over the same candidate cubes (end positions checked equal first).
// Robots: 96 robots file path queries (two tiles right and two down, over an open floor) and the
// planner serves them with its updates alone, against a plain A* (binary heap, best g per cell,
// same successor rule) over the same start and goal pairs: the same searches on both sides.
// Filing the queries is left out of the timing. Apart from that, the whole room: the robots
// are updated with the planner until every query is served, so that they also walk; its
// counters give the time of a frame and the planner's share of it.
#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionRobot.h"
#include "collision/kxCollisionWorld.h"
#include "kxPlainAstar.h"
#include "kxQuietStdout.h"

namespace {

constexpr int k_tile = 48;
constexpr int k_room = 40;

struct Room {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world{new kxCollisionWorld};
    Room() {
        bases.create_bases(k_tile);
        world->container.set_shapes(&bases);
        world->set_tile_size(k_tile);
        world->gravity = kxFixed::one;
        world->container.create_floor(kxPair(k_room, k_room));
    }
    kxCollisionBody* body(int x, int y, int z, int type) {
        kxCollisionBody* b = world->dynamic_bodies.alloc();
        b->reset();
        b->set_mass(kxFixed::from_int(80));
        b->set_type(type);
        b->set_all_flags(COLLISION_FLAGS_DEFAULT_BODY);
        b->clear_ignored();
        b->set_step_threshold(kxFixed::from_int(8));
        b->cube = kxFixedCube(kxFixedVector3(x - 7, y - 7, z - 40), kxFixedVector3(x + 7, y + 7, z));
        return b;
    }
};

// ---- one frame of moves -------------------------------------------------------------------------

struct Frame : Room {
    std::vector<kxCollisionBody*> movers;
    Frame() {
        for (int i = 0; i < 100; ++i) {
            const int x = (i % 10) * 4 * k_tile + 72, y = (i / 10) * 4 * k_tile + 72;
            kxCollisionBody* b = body(x, y, 0, i < 96 ? COLLISION_TYPE_CHARACTER : 4);
            b->set_carrier(world->container.find_block(kxIntVector3(x / k_tile, y / k_tile, 0)));
            movers.push_back(b);
        }
        // the rest of the pool in use, well above the floor
        for (int i = 100; i < 512; ++i) body((i % 40) * k_tile + 24, (i / 40) * k_tile + 24, -4000, 4);
    }
    static kxFixedVector3 step(int i, int frame) {
        const int s = (frame & 1) ? -1 : 1;
        return kxFixedVector3(s * (2 + i % 3), s * (1 + i % 2), 0);
    }
    void move_all(int frame) {
        static kxCollisionMover mover;
        for (size_t i = 0; i < movers.size(); ++i) {
            mover.init(movers[i], world.get(), step(static_cast<int>(i), frame));
            mover.move();
        }
    }
    // The same displacements by a plain sweep: candidates are the used bodies overlapping the
    // mover's swept cube; x, then y, each cut by every candidate.
    void sweep_all(int frame) {
        for (size_t i = 0; i < movers.size(); ++i) {
            kxCollisionBody* b = movers[i];
            const kxFixedVector3 d = step(static_cast<int>(i), frame);
            const kxFixed margin = d.x.get_abs() + d.y.get_abs() + kxCollisionMover::SWEEP_MARGIN;
            kxFixedCube swept = b->cube;
            swept.top_left -= kxFixedVector3(margin, margin, margin);
            swept.bottom_right += kxFixedVector3(margin, margin, margin);
            const kxFixedCube* candidates[64];
            int count = 0;
            for (kxCollisionBody& other : world->dynamic_bodies)
                if (&other != b && other.cube.collides(swept) && count < 64) candidates[count++] = &other.cube;
            for (int axis = 0; axis < 2; ++axis) {
                kxFixed m = axis == 0 ? d.x : d.y;
                for (int k = 0; k < count; ++k) candidates[k]->clip_move_on_axis(axis, b->cube, m);
                b->cube.move_on_axis(axis, m);
            }
        }
    }
};

Frame& frame_room() {
    static std::unique_ptr<Frame> room;
    if (!room) {
        room.reset(new Frame);
        std::vector<kxFixedCube> start;
        for (kxCollisionBody* b : room->movers) start.push_back(b->cube);
        room->move_all(0);
        std::vector<kxFixedCube> moved;
        for (size_t i = 0; i < room->movers.size(); ++i) {
            moved.push_back(room->movers[i]->cube);
            room->movers[i]->cube = start[i];
        }
        room->sweep_all(0);
        for (size_t i = 0; i < room->movers.size(); ++i)
            if (room->movers[i]->cube != moved[i]) {
                fprintf(stderr, "mover and sweep end apart for body %d\n", static_cast<int>(i));
                std::abort();
            }
        room->sweep_all(1);  // back where they started
    }
    return *room;
}

void BM_FrameOfMoves(benchmark::State& state) {
    Frame& f = frame_room();
    int frame = 0;
    for (auto _ : state) f.move_all(frame++);
    if (frame & 1) f.move_all(frame);
}

void BM_FrameOfSweepsReference(benchmark::State& state) {
    Frame& f = frame_room();
    int frame = 0;
    for (auto _ : state) f.sweep_all(frame++);
    if (frame & 1) f.sweep_all(frame);
}

// ---- 96 robots ----------------------------------------------------------------------------------

using kxbench::plain_astar;

struct Robots : Room {
    std::unique_ptr<kxCollisionPathPlanner> planner{new kxCollisionPathPlanner};
    std::vector<std::unique_ptr<kxCollisionRobot>> robots;
    std::vector<kxFixedVector3> starts, goals;
    int frames = 0;
    int64_t planner_ns = 0;
    Robots() {
        planner->init(world.get(), kxFixedVector3(14, 14, 40), 100);
        for (int i = 0; i < 96; ++i) {
            const int tx = 1 + (i % 12) * 3, ty = 1 + (i / 12) * 4;
            const int x = tx * k_tile + 24, y = ty * k_tile + 24;
            kxCollisionBody* b = body(x, y, 0, COLLISION_TYPE_CHARACTER);
            robots.emplace_back(new kxCollisionRobot);
            robots.back()->init(world.get(), planner.get(), b, kxFixed::from_int(2), world->gravity);
            starts.push_back(kxFixedVector3(x, y, 0));
            goals.push_back(kxFixedVector3(x + 2 * k_tile, y + 2 * k_tile, 0));
        }
    }
    kxCollisionSpot spot(const kxFixedVector3& p) const {
        return planner->find_spot(kxFixedCube(p - kxFixedVector3(7, 7, 40), p + kxFixedVector3(7, 7, 0)));
    }
    // Places every robot and files every query.
    void file_all() {
        for (size_t i = 0; i < robots.size(); ++i) {
            robots[i]->stop();
            robots[i]->place_at(starts[i]);
        }
        for (size_t i = 0; i < robots.size(); ++i) robots[i]->request_path(goals[i]);
    }
    // Files the queries of robots first .. last - 1 (the planner's ring holds 64).
    void file_queries(size_t first, size_t last) {
        for (size_t i = first; i < last && i < robots.size(); ++i) robots[i]->request_path(goals[i]);
    }
    // Planner updates until every filed query is answered; the updates used.
    int serve_queries() {
        int n = 0;
        for (; n < 10000; ++n) {
            if (planner->get_pending_count() == 0 && planner->get_state() == kxCollisionPathPlanner::STATE_PICK) break;
            planner->update();
        }
        return n;
    }
    // Updates until no robot is waiting; the frames used. Robots whose query failed file it
    // again, so a failure that persists shows as 10000 frames. The planner's time is added to
    // planner_ns.
    int serve_all() {
        int n = 0;
        for (; n < 10000; ++n) {
            bool waiting = false;
            for (size_t i = 0; i < robots.size(); ++i) {
                // the planner's ring holds 64 queries: a refused one is filed again
                if (robots[i]->is_failed()) robots[i]->request_path(goals[i]);
                waiting |= robots[i]->get_state() == kxCollisionRobot::STATE_REQUEST_PATH;
            }
            if (!waiting) break;
            const auto before = std::chrono::steady_clock::now();
            planner->update();
            planner_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before).count();
            for (auto& r : robots) r->update();
        }
        return n;
    }
};

Robots& robot_room() {
    static std::unique_ptr<Robots> room;
    if (!room) {
        room.reset(new Robots);
        room->file_all();
        if (room->serve_all() >= 10000) {
            fprintf(stderr, "the robots' queries were not all served\n");
            std::abort();
        }
    }
    return *room;
}

// The searches alone: the 96 queries filed in two turns (64, then 32) and served.
void BM_RobotsSearches(benchmark::State& state) {
    Robots& r = robot_room();
    static bool checked = false;
    if (!checked) {
        checked = true;
        for (size_t i = 0; i < r.robots.size(); ++i) r.robots[i]->place_at(r.starts[i]);
        for (size_t first = 0; first < r.robots.size(); first += 64) {
            r.file_queries(first, first + 64);
            r.serve_queries();
        }
        for (size_t i = 0; i < r.robots.size(); ++i)
            if (!r.robots[i]->get_query().is_found()) {
                fprintf(stderr, "query %d was not served\n", static_cast<int>(i));
                std::abort();
            }
    }
    int64_t served = 0;
    int updates = 0;
    for (auto _ : state) {
        updates = 0;
        for (size_t first = 0; first < r.robots.size(); first += 64) {
            state.PauseTiming();
            for (size_t i = first; i < first + 64 && i < r.robots.size(); ++i) r.robots[i]->place_at(r.starts[i]);
            r.file_queries(first, first + 64);
            state.ResumeTiming();
            updates += r.serve_queries();
        }
        served += static_cast<int64_t>(r.robots.size());
    }
    state.counters["updates"] = updates;
    state.counters["served_per_s"] = benchmark::Counter(static_cast<double>(served), benchmark::Counter::kIsRate);
}

// The whole room: searches and walking.
void BM_RobotsServeAll(benchmark::State& state) {
    Robots& r = robot_room();
    int frames = 0;
    int64_t served = 0;
    r.planner_ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.file_all();
        state.ResumeTiming();
        frames = r.serve_all();
        served += 96;
    }
    // the planner's share: its updates alone, per served query
    state.counters["planner_us_per_query"] =
        static_cast<double>(r.planner_ns) / 1000.0 / static_cast<double>(served > 0 ? served : 1);
    state.counters["frames"] = frames;
    state.counters["per_frame_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["served_per_s"] = benchmark::Counter(static_cast<double>(served), benchmark::Counter::kIsRate);
}

void BM_RobotsPlainAstarReference(benchmark::State& state) {
    Robots& r = robot_room();
    std::vector<kxCollisionSpot> from, to;
    for (size_t i = 0; i < r.robots.size(); ++i) {
        from.push_back(r.spot(r.starts[i]));
        to.push_back(r.spot(r.goals[i]));
    }
    int64_t served = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < from.size(); ++i) benchmark::DoNotOptimize(plain_astar(from[i], to[i], r.planner->get_grid_step()));
        served += static_cast<int64_t>(from.size());
    }
    state.counters["served_per_s"] = benchmark::Counter(static_cast<double>(served), benchmark::Counter::kIsRate);
}

// A robot pushed two rows off its path asks for the refused step back (the update of a robot
// held where it cannot step); its line prints at most once a second, and the ones held back
// cost no formatting.
void BM_RobotRefusedStep(benchmark::State& state) {
    Room room;
    std::unique_ptr<kxCollisionPathPlanner> planner(new kxCollisionPathPlanner);
    planner->init(room.world.get(), kxFixedVector3(14, 14, 40), 100);
    kxCollisionBody* b = room.body(24, 24, 0, COLLISION_TYPE_CHARACTER);
    std::unique_ptr<kxCollisionRobot> robot(new kxCollisionRobot);
    robot->init(room.world.get(), planner.get(), b, kxFixed::from_int(2), room.world->gravity);
    robot->place_at(kxFixedVector3(24, 24, 0));
    robot->request_path(kxFixedVector3(232, 24, 0));
    for (int update = 0; update < 20; ++update) {
        planner->update();
        robot->update();
    }
    kxCollisionMover push;
    push.init(b, room.world.get(), kxFixedVector3(0, 96, 0));
    push.move();
    kxQuietStdout quiet;
    if (robot->can_move()) {
        fprintf(stderr, "the pushed robot was not refused its step\n");
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(robot->can_move());
}

}  // namespace

BENCHMARK(BM_RobotRefusedStep);
BENCHMARK(BM_FrameOfMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfSweepsReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RobotsSearches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RobotsServeAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RobotsPlainAstarReference)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
