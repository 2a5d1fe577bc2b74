// Light-area fractions: the share of each object's volume that a light or dark area covers,
// computed for every object in every area each frame. One iteration measures 1,000
// object-area pairs (the frame budget is 2 ms for them); "roots/pair" counts the square roots
// one fraction takes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxFixedIsoCube.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

const int kPairs = 1000;
const int kSlices = 10;  // what the light areas pass

// The area: 8 x 6 units on the floor, 4 deep.
const kxFixedCube kArea(kxFixedVector3(raw(0), raw(0), raw(0)), kxFixedVector3(raw(8000), raw(6000), raw(4000)));

// Objects of 0.3 to 2 units that meet the area's bounds: inside, across the rim, across the
// apex level and across the bottom, so that every branch of the measures gets its share.
std::vector<kxFixedCube> make_objects() {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> size(300, 2000);
    std::uniform_int_distribution<int> x(-1500, 8000), y(-1500, 6000), z(-1500, 4000);
    std::vector<kxFixedCube> objects;
    while (static_cast<int>(objects.size()) < kPairs) {
        const int x0 = x(random), y0 = y(random), z0 = z(random);
        const kxFixedCube c(kxFixedVector3(raw(x0), raw(y0), raw(z0)),
                            kxFixedVector3(raw(x0 + size(random)), raw(y0 + size(random)), raw(z0 + size(random))));
        if (c.collides(kArea)) objects.push_back(c);
    }
    return objects;
}

const std::vector<kxFixedCube>& objects() {
    static const std::vector<kxFixedCube> list = make_objects();
    return list;
}

template <class Fraction>
void run_pairs(benchmark::State& state, Fraction fraction) {
    const std::vector<kxFixedCube>& list = objects();
    const unsigned long long roots_before = kxFixedEllipse::root_count;
    long long lit = 0;
    for (auto _ : state) {
        for (const kxFixedCube& object : list) lit += fraction(object).value;
        benchmark::DoNotOptimize(lit);
    }
    const double pairs = static_cast<double>(state.iterations()) * kPairs;
    state.SetItemsProcessed(static_cast<int64_t>(pairs));
    state.counters["roots/pair"] = static_cast<double>(kxFixedEllipse::root_count - roots_before) / pairs;
    state.counters["mean"] = static_cast<double>(lit) / pairs / 1000.0;
}

void BM_CubeArea(benchmark::State& state) {
    run_pairs(state, [](const kxFixedCube& o) { return o.get_fraction_in_cube(kArea); });
}
BENCHMARK(BM_CubeArea)->Unit(benchmark::kMicrosecond);

void BM_IsoCubeArea(benchmark::State& state) {
    const kxFixedIsoCube area(kArea);
    run_pairs(state, [&area](const kxFixedCube& o) { return o.get_fraction_in_iso_cube(area); });
}
BENCHMARK(BM_IsoCubeArea)->Unit(benchmark::kMicrosecond);

void BM_CylinderArea(benchmark::State& state) {
    const kxFixedCylinder area(kArea);
    run_pairs(state, [&area](const kxFixedCube& o) { return area.get_fraction_of_cube(o); });
}
BENCHMARK(BM_CylinderArea)->Unit(benchmark::kMicrosecond);

void BM_ConeArea(benchmark::State& state) {
    const kxFixedCone area(kArea);
    run_pairs(state, [&area](const kxFixedCube& o) { return area.get_fraction_of_cube(o, kSlices); });
}
BENCHMARK(BM_ConeArea)->Unit(benchmark::kMicrosecond);

// The same thousand objects spread evenly over the four kinds of area.
void BM_MixedAreas(benchmark::State& state) {
    const kxFixedIsoCube iso(kArea);
    const kxFixedCylinder cylinder(kArea);
    const kxFixedCone cone(kArea);
    int i = 0;
    run_pairs(state, [&](const kxFixedCube& o) {
        switch (i++ & 3) {
        case 0: return o.get_fraction_in_cube(kArea);
        case 1: return o.get_fraction_in_iso_cube(iso);
        case 2: return cylinder.get_fraction_of_cube(o);
        default: return cone.get_fraction_of_cube(o, kSlices);
        }
    });
}
BENCHMARK(BM_MixedAreas)->Unit(benchmark::kMicrosecond);

// A slanted object with the object's extents as its floor.
kxFixedIsoCube slanted(const kxFixedCube& o) {
    return kxFixedIsoCube(kxFixedVector3(o.top_left.x + o.get_height(), o.top_left.y, o.top_left.z), o.get_size());
}

// Slanted objects under the round areas go by strips: ten strips per section.
void BM_ConeAreaIsoObjects(benchmark::State& state) {
    const kxFixedCone area(kArea);
    run_pairs(state, [&area](const kxFixedCube& o) { return area.get_fraction_of_iso_cube(slanted(o), kSlices); });
}
BENCHMARK(BM_ConeAreaIsoObjects)->Unit(benchmark::kMicrosecond);

void BM_CylinderAreaIsoObjects(benchmark::State& state) {
    const kxFixedCylinder area(kArea);
    run_pairs(state, [&area](const kxFixedCube& o) { return area.get_fraction_of_iso_cube(slanted(o), kSlices); });
}
BENCHMARK(BM_CylinderAreaIsoObjects)->Unit(benchmark::kMicrosecond);

// One kxFixed square root, for scale.
void BM_FixedSqrt(benchmark::State& state) {
    kxFixed v = raw(1234567);
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(v.get_sqrt());
    }
}
BENCHMARK(BM_FixedSqrt);

}  // namespace

BENCHMARK_MAIN();
