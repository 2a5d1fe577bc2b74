// Block shape heights: get_height_at and get_height_at_clamped over random local points of all
// thirteen shapes, against a plain double-precision bilinear evaluation of the same corners.
#include "collision/kxCollisionBlockBases.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Each timed pass asks 4,096 points, and SetItemsProcessed counts every one of them, so the three
// benchmarks report comparable rates.
constexpr size_t k_count = 4096;

// The vectors run in parallel: index i ties together a shape, its fixed-point coordinates, the
// same coordinates as doubles, and four corner heights stored from corners[4 * i].
struct Points {
    kxCollisionBlockBases bases;
    std::vector<const kxCollisionBlockBase*> shapes;  // the shape each point is asked of
    std::vector<kxFixedVector2> fixed;
    std::vector<double> x, y;
    std::vector<double> corners;  // four per point
    double size = 48.0;

    Points() {
        bases.create_bases(48);
        // The fixed seed gives every run the same points.
        std::mt19937 rng(2024);
        // mostly inside the box, some a little outside it
        std::uniform_int_distribution<int32_t> coordinate(-6000, 54000);
        for (size_t i = 0; i < k_count; ++i) {
            // The index modulo the base count makes the shapes take turns, so the load spreads
            // evenly over every base.
            const kxCollisionBlockBase* s = bases.get_base_at(static_cast<int>(i % bases.get_count()));
            shapes.push_back(s);
            const kxFixed px = kxFixed::from_raw(coordinate(rng)), py = kxFixed::from_raw(coordinate(rng));
            fixed.push_back(kxFixedVector2(px, py));
            x.push_back(px.get_float());
            y.push_back(py.get_float());
            // Corner heights are copied as doubles so the reference loop reads no shape data.
            for (int c = 0; c < 4; ++c) corners.push_back(s->get_corner_height(c).get_float());
        }
    }
};

// A function-local static builds the points once, on first use. All three benchmarks share them,
// and the setup stays out of the timing.
const Points& points() {
    static const Points p;
    return p;
}

void BM_Double_Bilinear(benchmark::State& state) {
    const Points& p = points();
    const double w = p.size, h = p.size;
    for (auto _ : state) {
        double sum = 0.0;
        for (size_t i = 0; i < k_count; ++i) {
            const double* c = &p.corners[4 * i];
            const double x = p.x[i], y = p.y[i];
            // Linear along x between corners 0 and 1 at the top, and 3 and 2 at the bottom. For
            // example, with x = 12 and w = 48, top = (36 c0 + 12 c1) / 48 = 0.75 c0 + 0.25 c1.
            const double top = ((w - x) * c[0] + x * c[1]) / w;
            const double bottom = ((w - x) * c[3] + x * c[2]) / w;
            sum += ((h - y) * top + y * bottom) / h;
        }
        // Keeps the sum alive so the loop is not optimised away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Double_Bilinear);

void BM_Shape_HeightAt(benchmark::State& state) {
    const Points& p = points();
    for (auto _ : state) {
        int32_t sum = 0;
        // The raw fixed value is summed, so no conversion to float enters the timing.
        for (size_t i = 0; i < k_count; ++i) sum += p.shapes[i]->get_height_at(p.fixed[i]).value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Shape_HeightAt);

void BM_Shape_HeightAtClamped(benchmark::State& state) {
    const Points& p = points();
    for (auto _ : state) {
        int32_t sum = 0;
        // These are the same points as the unclamped run, including the ones outside the box, so
        // the two times compare directly.
        for (size_t i = 0; i < k_count; ++i) sum += p.shapes[i]->get_height_at_clamped(p.fixed[i]).value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Shape_HeightAtClamped);

}  // namespace

BENCHMARK_MAIN();
