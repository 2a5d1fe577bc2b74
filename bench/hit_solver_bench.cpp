// A frame of 256 falling or resting bodies, each moved by its physics controller through the
// solver, against the plain gathering loop alone (each body's sweep box against every edge box
// and every body box, no index).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "kxBenchFiles.h"
#include "minigames/physics/kxControllers.h"
#include "minigames/physics/kxHitSpace.h"

namespace {

// A 100x30-cell room of 32-pixel tiles, 3200 by 960 pixels, holding 256 bodies. The space must
// accept that many, or the set-up check stops the run.
const int kW = 100, kH = 30, kTile = 32, kBodies = 256;

struct Scene {
    std::unique_ptr<kxHitSpace> space{new kxHitSpace()};
    std::vector<kxHitBody*> bodies;
    std::vector<kxFixedBox> starts;
    std::unique_ptr<kxHitPhysicsController[]> controllers{new kxHitPhysicsController[kBodies]};

    Scene() {
        space->init(kxPair(kW, kH), kxPair(kTile, kTile));
        kxHitTileGeometry& g = space->get_geometry();
        // Every cell of the bottom row gets the same shape, as the floor.
        for (int x = 0; x < kW; ++x) g.set_shape_text(kxPair(x, kH - 1), "102");
        std::mt19937 rng(11);
        const char* shapes[] = {"102", "102", "162", "108", "302", "302"};
        // Platform rows sit at y = 8, 11, ..., 26, seven in all. Half the runs of 2 to 7 cells are
        // filled with one listed shape, the two repeated entries drawn twice as often, and one
        // empty cell follows each run.
        for (int y = 8; y < kH - 2; y += 3) {
            for (int x = 0; x < kW;) {
                const int run = 2 + static_cast<int>(rng() % 6);
                if (rng() % 2) {
                    const char* s = shapes[rng() % 6];
                    for (int i = 0; i < run && x + i < kW; ++i) g.set_shape_text(kxPair(x + i, y), s);
                }
                x += run + 1;
            }
        }
        // The builder's printing goes to /dev/null, as in the edge benchmarks, and stdout is
        // restored right after.
        FILE* saved = stdout;
        stdout = fopen("/dev/null", "w");
        g.finish();
        fclose(stdout);
        stdout = saved;
        kx_bench_check(g.get_edge_count() > 0, "the ground has no edges");
        kxHitBodyStats st;
        st.w = kxFixed::from_int(8);
        st.h = kxFixed::from_int(8);
        st.mass = kxFixed::one;
        st.type = 2;
        st.flags = 1;
        kxHitPhysicsParams p;
        p.bounce_threshold = kxFixed::from_int(2);
        p.bounce_factor = kxFixed::from_raw(500);
        p.air_friction = kxFixed::from_raw(990);
        p.ground_friction = kxFixed::from_raw(900);
        for (int i = 0; i < kBodies; ++i) {
            kxHitBody* b = space->add_body(st);
            kx_bench_check(b != nullptr, "the space holds fewer bodies than the scene");
            // 64 bodies per row, 49 pixels apart, in four rows 40 apart. Body 100 starts at
            // (16+36*49, 16+40) = (1780, 56), and every body starts above the first platform row
            // at pixel 256.
            const int x = 16 + (i % 64) * 49, y = 16 + (i / 64) * 40;
            b->box = kxFixedBox(kxFixedVector2(x, y), kxFixedVector2(x + 8, y + 8));
            // Horizontal start speed is raw -1500..1499 and vertical is zero. The draws continue
            // the platform generator, so the scene is the same on every run.
            p.initial_velocity = kxFixedVector2(kxFixed::from_raw(static_cast<int>(rng() % 3000) - 1500), kxFixed());
            controllers[i].bind(space.get(), b, p);
            bodies.push_back(b);
            starts.push_back(b->box);
        }
    }
    // Puts each body back at its start box, detached, with its first speed, so each timed
    // iteration of BM_FramesFalling replays the same 20 frames.
    void reset() {
        for (int i = 0; i < kBodies; ++i) {
            bodies[static_cast<size_t>(i)]->box = starts[static_cast<size_t>(i)];
            bodies[static_cast<size_t>(i)]->detach();
            controllers[i].set_velocity(controllers[i].get_initial_velocity());
        }
    }
    void frame() {
        for (int i = 0; i < kBodies; ++i) controllers[i].update();
    }
    // The gathering alone, as a plain loop.
    int plain_frame() const {
        const kxHitTileGeometry& g = space->get_geometry();
        int found = 0;
        for (int i = 0; i < kBodies; ++i) {
            const kxHitBody* b = bodies[static_cast<size_t>(i)];
            const kxFixedVector2 v = controllers[i].get_velocity();
            // Grows the box on every side by the larger speed component: a speed of (1.5, -3)
            // grows it by 3.
            const kxFixed grow = v.x.get_abs().value > v.y.get_abs().value ? v.x.get_abs() : v.y.get_abs();
            const kxFixedBox sweep(b->box.top_left - kxFixedVector2(grow, grow), b->box.bottom_right + kxFixedVector2(grow, grow));
            // Tests the sweep against every edge box and every other body box, 256 x (edges + 255)
            // tests a frame, and counts each overlap.
            for (int e = 0; e < g.get_edge_count(); ++e) found += g.get_edge(e).get_box().collides(sweep) ? 1 : 0;
            for (const kxHitBody* o : bodies) found += o != b && o->box.collides(sweep) ? 1 : 0;
        }
        return found;
    }
};

void BM_FramesFalling(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // Reset runs outside timing, so only the 20 controller frames are measured.
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
        for (int f = 0; f < 20; ++f) scene.frame();
    }
    state.counters["edges"] = scene.space->get_geometry().get_edge_count();
    state.SetLabel("20 frames an iteration");
}

void BM_FramesResting(benchmark::State& state) {
    Scene scene;
    // 600 untimed frames first, so the timed frames run on bodies that have had long to land.
    for (int f = 0; f < 600; ++f) scene.frame();
    for (auto _ : state) scene.frame();
}

void BM_PlainGatherFalling(benchmark::State& state) {
    Scene scene;
    scene.reset();
    // After ten frames, halfway through the falling window, the speeds have moved away from their
    // start values, so the sweeps are sized as in mid-fall.
    for (int f = 0; f < 10; ++f) scene.frame();
    int n = 0;
    // Summing the counts and passing the sum to DoNotOptimize keeps the loop from being optimised
    // away.
    for (auto _ : state) n += scene.plain_frame();
    benchmark::DoNotOptimize(n);
}

void BM_PlainGatherResting(benchmark::State& state) {
    Scene scene;
    for (int f = 0; f < 600; ++f) scene.frame();
    int n = 0;
    for (auto _ : state) n += scene.plain_frame();
    benchmark::DoNotOptimize(n);
}

BENCHMARK(BM_FramesFalling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGatherFalling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramesResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGatherResting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
