// The lighting's colour for a character (cylinder receiver) under 16 overlapping dark areas,
// against the same fraction functions called in a bare loop.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/kxFixedCylinder.h"
#include "game/kxWorldLightArea.h"
#include "game/kxWorldLighting.h"
#include "world/kxLightData.h"

namespace {

struct Scene {
    kxLightAreaData data[16];
    kxWorldLightArea areas[16];
    std::unique_ptr<kxWorldLighting> lighting{new kxWorldLighting()};
    kxFixedCube receiver{kxFixedVector3(0, 0, -64), kxFixedVector3(32, 24, 0)};

    Scene() {
        for (int i = 0; i < 16; ++i) {
            data[i].light = false;
            data[i].type = i % 4;  // iso, cube, cylinder, cone
            data[i].shape = kxFixedCube(kxFixedVector3(-20 + i, -20 + i, -80), kxFixedVector3(40 + i, 40 + 2 * i, 10));
            areas[i].init(&data[i]);
            lighting->add_dark_area(&areas[i]);
        }
    }
};

void BM_ColorAtCylinder(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.lighting->get_color_at_cylinder(scene.receiver, nullptr));
    }
}
BENCHMARK(BM_ColorAtCylinder);

// The limit: the same 16 fractions summed directly.
void BM_FractionLoop(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        const kxFixedCylinder cylinder(scene.receiver);
        float strength = 1.0f;
        for (int i = 0; i < 16; ++i) strength -= scene.areas[i].get_fraction_of_cylinder(cylinder);
        benchmark::DoNotOptimize(strength);
    }
}
BENCHMARK(BM_FractionLoop);

}  // namespace

BENCHMARK_MAIN();
