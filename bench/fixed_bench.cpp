// kxFixed multiply, divide and square root against the bare int64 operations they are built on.
#include "foundation/kxFixed.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr size_t k_count = 4096;

// Operands in the range where products and quotients do not overflow (no messages in the loop).
struct Operands {
    std::vector<int32_t> a, b, small, large;
    Operands() {
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int32_t> operand(-40000, 40000);
        std::uniform_int_distribution<int32_t> below_one(1, 1000);
        std::uniform_int_distribution<int32_t> above_one(1001, 2000000000);
        for (size_t i = 0; i < k_count; ++i) {
            a.push_back(operand(rng));
            int32_t d = operand(rng);
            b.push_back(d == 0 ? 1 : d);
            small.push_back(below_one(rng));
            large.push_back(above_one(rng));
        }
    }
};

const Operands& operands() {
    static const Operands o;
    return o;
}

void BM_Raw_MulDiv(benchmark::State& state) {
    const Operands& o = operands();
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i)
            sum += static_cast<int32_t>(static_cast<int64_t>(o.a[i]) * o.b[i] / 1000);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Raw_MulDiv);

void BM_Fixed_Multiply(benchmark::State& state) {
    const Operands& o = operands();
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i)
            sum += (kxFixed::from_raw(o.a[i]) * kxFixed::from_raw(o.b[i])).value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Fixed_Multiply);

void BM_Raw_Divide(benchmark::State& state) {
    const Operands& o = operands();
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i)
            sum += static_cast<int32_t>(static_cast<int64_t>(o.a[i]) * 1000 / o.b[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Raw_Divide);

void BM_Fixed_Divide(benchmark::State& state) {
    const Operands& o = operands();
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i)
            sum += (kxFixed::from_raw(o.a[i]) / kxFixed::from_raw(o.b[i])).value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Fixed_Divide);

// The limit for the root: the hardware square root of the int64 value times 1000.
void raw_sqrt(benchmark::State& state, const std::vector<int32_t>& values) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i)
            sum += static_cast<int32_t>(std::sqrt(static_cast<double>(static_cast<int64_t>(values[i]) * 1000)));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}

void fixed_sqrt(benchmark::State& state, const std::vector<int32_t>& values) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i) sum += kxFixed::from_raw(values[i]).get_sqrt().value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}

void BM_Raw_Sqrt_BelowOne(benchmark::State& state) { raw_sqrt(state, operands().small); }
void BM_Fixed_Sqrt_BelowOne(benchmark::State& state) { fixed_sqrt(state, operands().small); }
void BM_Raw_Sqrt_AboveOne(benchmark::State& state) { raw_sqrt(state, operands().large); }
void BM_Fixed_Sqrt_AboveOne(benchmark::State& state) { fixed_sqrt(state, operands().large); }
BENCHMARK(BM_Raw_Sqrt_BelowOne);
BENCHMARK(BM_Fixed_Sqrt_BelowOne);
BENCHMARK(BM_Raw_Sqrt_AboveOne);
BENCHMARK(BM_Fixed_Sqrt_AboveOne);

}  // namespace

BENCHMARK_MAIN();
