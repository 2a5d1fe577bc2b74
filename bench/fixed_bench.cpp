// kxFixed multiply, divide and square root against the bare int64 operations they are built on.
#include "foundation/kxFixed.h"
#include "support/kxReferenceRoot.h"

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
        // A fixed seed gives every run the same operands, so timings from different runs compare.
        std::mt19937 rng(12345);
        // The widest product is 40000 * 40000 = 1.6e9, which divided by 1000 is 1.6e6, so the raw
        // multiply's result fits in int32.
        std::uniform_int_distribution<int32_t> operand(-40000, 40000);
        std::uniform_int_distribution<int32_t> below_one(1, 1000);
        std::uniform_int_distribution<int32_t> above_one(1001, 2000000000);
        for (size_t i = 0; i < k_count; ++i) {
            a.push_back(operand(rng));
            int32_t d = operand(rng);
            // A zero divisor is replaced by 1, so neither divide loop ever divides by zero.
            b.push_back(d == 0 ? 1 : d);
            small.push_back(below_one(rng));
            // Raw values from 1001 up to 2e9 make the raw root's operand up to 2e12, whose square
            // root is about 1.41e6, which still fits in int32.
            large.push_back(above_one(rng));
        }
    }
};

const Operands& operands() {
    // Built on the first call and shared by every benchmark here, so the 4 x 4096 random draws
    // happen once and outside any timed loop.
    static const Operands o;
    return o;
}

void BM_Raw_MulDiv(benchmark::State& state) {
    const Operands& o = operands();
    for (auto _ : state) {
        // The sum is restarted each iteration, and DoNotOptimize on it keeps the compiler from
        // dropping the inner loop whose results are otherwise unused.
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i)
            sum += static_cast<int32_t>(static_cast<int64_t>(o.a[i]) * o.b[i] / 1000);
        benchmark::DoNotOptimize(sum);
    }
    // Each iteration does k_count operations, so the reported rate is per single operation rather
    // than per batch.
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

// The bit-by-bit root the hardware one replaced, for the before and after in one run.
void BM_Fixed_SqrtBitwise_AboveOne(benchmark::State& state) {
    const std::vector<int32_t>& values = operands().large;
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < k_count; ++i) sum += kxtest::sqrt_bitwise(kxFixed::from_raw(values[i])).value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * k_count);
}
BENCHMARK(BM_Fixed_SqrtBitwise_AboveOne);

// Once: the two roots agree on every 19th raw value from 0 to INT_MAX (113 million values).
void BM_Fixed_Sqrt_AgreesWithBitwise(benchmark::State& state) {
    int64_t checked = 0, differing = 0;
    for (auto _ : state) {
        // The loop counter is int64, so adding 19 near INT32_MAX cannot wrap and the loop ends;
        // this gives INT32_MAX / 19 + 1, about 113 million, values.
        for (int64_t v = 0; v <= INT32_MAX; v += 19) {
            const kxFixed x = kxFixed::from_raw(static_cast<int32_t>(v));
            differing += x.get_sqrt().value != kxtest::sqrt_bitwise(x).value;
            ++checked;
        }
    }
    state.counters["values"] = static_cast<double>(checked);
    state.counters["differing"] = static_cast<double>(differing);
    // A single differing value is enough to mark the run as an error, while the counters still
    // report how many were checked.
    if (differing != 0) state.SkipWithError("the roots differ");
}
// One iteration and one repetition make the check run exactly once, because each pass covers the
// whole range.
BENCHMARK(BM_Fixed_Sqrt_AgreesWithBitwise)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
