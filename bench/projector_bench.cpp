// The 3-D projector's opposite-face search (the shared faces of touching cubes), found through
// a hash of corner cells against comparing every face with every later one, over rooms of 1
// (the one box of the engine check) to 4,096 unit cubes: a floor grid two cubes high, and 16 to
// 4,096 of the same cubes in a shuffled order.
// Each iteration shows every face again first (one byte a face, the same for both searches).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "foundation/kxFixedCube.h"
#include "render/kxRenderer3d.h"
#include "support/kxReferenceFaceHiding.h"

namespace {

using Raw = kxRenderer3d::kxRenderRaw;

std::vector<Raw> room_faces(int cubes, bool shuffled) {
    const int side = static_cast<int>(std::ceil(std::sqrt(cubes / 2.0)));
    std::vector<kxFixedCube> list;
    for (int i = 0; i < cubes; ++i) {
        const int x = i % side, y = (i / side) % side, z = i / (side * side);
        list.push_back(kxFixedCube(kxFixedVector3(kxFixed::from_int(x), kxFixed::from_int(y), kxFixed::from_int(z)),
                                   kxFixedVector3(kxFixed::from_int(x + 1), kxFixed::from_int(y + 1), kxFixed::from_int(z + 1))));
    }
    if (shuffled) std::shuffle(list.begin(), list.end(), std::mt19937(99));
    kxRenderer3d projector;
    projector.create_quads(cubes * 6);
    for (const kxFixedCube& c : list) projector.add_box(c, kxColor(200, 180, 160, 255));
    return std::vector<Raw>(projector.get_raws().begin(), projector.get_raws().end());
}

template <class Search>
void run_search(benchmark::State& state, bool shuffled, Search search) {
    std::vector<Raw> faces = room_faces(static_cast<int>(state.range(0)), shuffled);
    const int count = static_cast<int>(faces.size());
    int hidden = 0;
    for (auto _ : state) {
        for (Raw& f : faces) f.color.a = 255;
        search(faces.data(), count);
        benchmark::ClobberMemory();
    }
    for (const Raw& f : faces) hidden += f.is_hidden();
    state.SetComplexityN(state.range(0));
    state.counters["faces"] = count;
    state.counters["hidden"] = hidden;
}

void BM_OppositeFaces_Hashed(benchmark::State& state) {
    kxRenderer3d projector;
    run_search(state, false, [&](Raw* f, int n) { projector.hide_opposite_faces(f, n, 4); });
}
void BM_OppositeFaces_Pairwise(benchmark::State& state) {
    run_search(state, false, [](Raw* f, int n) { kxtest::hide_opposite_faces_pairwise(f, n, 4); });
}
void BM_OppositeFaces_Hashed_Shuffled(benchmark::State& state) {
    kxRenderer3d projector;
    run_search(state, true, [&](Raw* f, int n) { projector.hide_opposite_faces(f, n, 4); });
}
void BM_OppositeFaces_Pairwise_Shuffled(benchmark::State& state) {
    run_search(state, true, [](Raw* f, int n) { kxtest::hide_opposite_faces_pairwise(f, n, 4); });
}

BENCHMARK(BM_OppositeFaces_Hashed)->RangeMultiplier(4)->Range(1, 4096)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_OppositeFaces_Pairwise)->RangeMultiplier(4)->Range(1, 4096)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNSquared);
BENCHMARK(BM_OppositeFaces_Hashed_Shuffled)->RangeMultiplier(4)->Range(16, 4096)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_OppositeFaces_Pairwise_Shuffled)->RangeMultiplier(4)->Range(16, 4096)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
