// Side-scroller shots: one hit-test pass over 128 hostile breakable shots (half thrown by each
// side) against a plain all-pairs loop testing the same hit boxes for overlap (goal: within 2x).
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/kxPair.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollProjectile.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

namespace {

constexpr int SHOTS = 128;

struct Volley {
    std::unique_ptr<kxSidescrollData> data{new kxSidescrollData()};
    std::unique_ptr<kxSidescrollRoom> room{new kxSidescrollRoom()};
    kxSidescrollProjectileData record;
    kxFixedBox boxes[SHOTS];

    // A 16 x 8 grid 20 px apart with 8 x 8 hit boxes: neighbours never touch, so every pair is
    // tested and none is destroyed.
    Volley() {
        room->data = data.get();
        room->space.init(kxPair(40, 20), kxPair(16, 16));
        record.width = record.height = kxFixed::from_int(4);
        record.mass = kxFixed::one;
        record.hit_bounds = kxFixedVector2(8, 8);
        record.friction = kxFixed::one;
        record.destructible = true;
        for (int i = 0; i < SHOTS; ++i) {
            const bool heroes = i % 2 == 0;
            room->spawn_projectile(heroes, !heroes, kxFixedVector2(20 + (i % 16) * 20, 20 + (i / 16) * 20), 1, nullptr,
                                   record);
        }
        int i = 0;
        for (const kxSidescrollProjectile& p : room->projectiles) boxes[i++] = p.get_hit_box();
    }
};

void BM_ShotAgainstShot(benchmark::State& state) {
    Volley v;
    if (v.room->projectiles.get_count() != SHOTS) state.SkipWithError("the pool did not fill");
    for (auto _ : state) {
        int destroyed = 0;
        for (kxSidescrollProjectile& p : v.room->projectiles) destroyed += p.hit_test();
        benchmark::DoNotOptimize(destroyed);
    }
    state.SetItemsProcessed(state.iterations() * SHOTS);
}
BENCHMARK(BM_ShotAgainstShot);

void BM_ShotAgainstShotLimit(benchmark::State& state) {
    Volley v;
    for (auto _ : state) {
        int overlaps = 0;
        for (int i = 0; i < SHOTS; ++i)
            for (int j = 0; j < SHOTS; ++j) overlaps += i != j && v.boxes[i].collides(v.boxes[j]);
        benchmark::DoNotOptimize(overlaps);
    }
    state.SetItemsProcessed(state.iterations() * SHOTS);
}
BENCHMARK(BM_ShotAgainstShotLimit);

}  // namespace

BENCHMARK_MAIN();
