// kxString against std::string on the operations records use most, at 20 characters
// (inline for kxString, heap for std::string) and 100 characters (heap for both).
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/kxString.h"

namespace {

const char* text_of_length(int n) {
    static const char* t20 = "abcdefghijklmnopqrst";
    static const char* t100 =
        "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01";
    return n == 20 ? t20 : t100;
}

// construct from text and destroy
template <class S>
void BM_Construct(benchmark::State& state) {
    const char* text = text_of_length(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        S s(text);
        benchmark::DoNotOptimize(s);
    }
}

// copy construct and destroy
template <class S>
void BM_Copy(benchmark::State& state) {
    const S src(text_of_length(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        S s(src);
        benchmark::DoNotOptimize(s);
    }
}

// assign one string to another that already holds a text of the same size
template <class S>
void BM_Assign(benchmark::State& state) {
    const char* text = text_of_length(static_cast<int>(state.range(0)));
    const S a(text), b(text);
    S s(text);
    bool flip = false;
    for (auto _ : state) {
        s = flip ? a : b;
        flip = !flip;
        benchmark::DoNotOptimize(s);
    }
}

// build the text by appending pieces of 10 characters to an empty string
template <class S>
void BM_Append(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const char* piece = "0123456789";
    for (auto _ : state) {
        S s;
        for (int i = 0; i < n; i += 10) s += piece;
        benchmark::DoNotOptimize(s);
    }
}

// equal texts: the comparison runs to the end
template <class S>
void BM_CompareEqual(benchmark::State& state) {
    const char* text = text_of_length(static_cast<int>(state.range(0)));
    const S a(text), b(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        bool eq = a == b;
        benchmark::DoNotOptimize(eq);
    }
}

template <class S>
void BM_CompareLess(benchmark::State& state) {
    const char* text = text_of_length(static_cast<int>(state.range(0)));
    const S a(text), b(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        bool lt = a < b;
        benchmark::DoNotOptimize(lt);
    }
}

}  // namespace

#define WK_STRING_BENCH(fn)                                 \
    BENCHMARK_TEMPLATE(fn, kxString)->Arg(20)->Arg(100);    \
    BENCHMARK_TEMPLATE(fn, std::string)->Arg(20)->Arg(100);

WK_STRING_BENCH(BM_Construct)
WK_STRING_BENCH(BM_Copy)
WK_STRING_BENCH(BM_Assign)
WK_STRING_BENCH(BM_Append)
WK_STRING_BENCH(BM_CompareEqual)
WK_STRING_BENCH(BM_CompareLess)

BENCHMARK_MAIN();
