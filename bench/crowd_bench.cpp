// Crowds: a street of open floor (16 x 6 tiles) with 3 or 48 walkers, each walking from its end
// of the street to a place at the other end and back, on crossing paths (the lanes swap
// sides). One frame is the planner's update and every robot's update; the time is given per
// character ("per_character" counter). Goal: the per-character cost with 48 at most 2x the
// cost with 3. The iterations are fixed (after 200 frames of warm-up), so that an instruction
// count of Crowd::frame under callgrind compares runs:
//   valgrind --tool=callgrind --toggle-collect='*Crowd::frame*' bench_crowd_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionPathPlanner.h"
#include "collision/kxCollisionRobot.h"
#include "collision/kxCollisionWorld.h"
#include "kxQuietStdout.h"
#include "support/kxCrowdAgents.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

constexpr int k_tile = 48;
constexpr int k_long = 16, k_wide = 6;

struct Crowd {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world{new kxCollisionWorld};
    std::unique_ptr<kxCollisionPathPlanner> planner{new kxCollisionPathPlanner};
    std::vector<std::unique_ptr<kxCollisionRobot>> robots;
    std::vector<kxFixedVector3> ends[2];
    std::vector<int> leg;

    explicit Crowd(int n) {
        bases.create_bases(k_tile);
        world->container.set_shapes(&bases);
        world->set_tile_size(k_tile);
        world->gravity = fx(1);
        world->container.create_floor(kxPair(k_long, k_wide));
        planner->init(world.get(), kxFixedVector3(14, 14, 30), 100);
        // half start at the left end, half at the right; lane k swaps to lane 5 - k
        for (int i = 0; i < n; ++i) {
            const bool left = i % 2 == 0;
            const int row = (i / 2) % k_wide, depth = (i / 2) / k_wide;
            const int x0 = left ? 24 + 32 * depth : k_long * k_tile - 24 - 32 * depth;
            const int x1 = k_long * k_tile - x0;
            const int y0 = 24 + k_tile * row, y1 = 24 + k_tile * (k_wide - 1 - row);
            add(x0, y0);
            ends[0].push_back(kxFixedVector3(x0, y0, 0));
            ends[1].push_back(kxFixedVector3(x1, y1, 0));
            leg.push_back(1);
            robots.back()->request_path(ends[1].back());
        }
    }
    void add(int x, int y) {
        kxCollisionBody* b = kxtest::add_agent_body(*world, x, y);
        robots.emplace_back(new kxCollisionRobot);
        robots.back()->init(world.get(), planner.get(), b, fx(2), world->gravity);
        robots.back()->place_at(kxFixedVector3(x, y, 0));
    }
    __attribute__((noinline)) void frame() {
        planner->update();
        for (size_t i = 0; i < robots.size(); ++i) {
            kxCollisionRobot& r = *robots[i];
            r.update();
            if (r.is_teleporting()) r.place_at(r.get_destination());
            if (r.is_idle() || r.is_failed()) {
                leg[i] ^= 1;
                r.request_path(ends[leg[i]][i]);
            }
        }
    }
};

void BM_CrowdFrame(benchmark::State& state) {
    kxQuietStdout quiet;
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Crowd> crowd(new Crowd(n));
    for (int i = 0; i < 200; ++i) crowd->frame();
    for (auto _ : state) crowd->frame();
    state.counters["per_character"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)->Arg(3)->Arg(48)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
