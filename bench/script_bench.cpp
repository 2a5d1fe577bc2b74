// The script runner against the same progress calls made directly in C++:
// - a loop (while(get_variable(i) < 20000), {, add_variable(i), }) against a plain loop of
//   get_variable and add_variable (goal: within 25x; script lines per second reported);
// - a flat script of 10,000 lines of set_variable, Object key assignments and get_ words
//   against the same calls (goal: within 25x).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/kxGameProgress.h"
#include "kxBenchFiles.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRunner.h"
#include "game/kxScriptScope.h"

namespace {

// Upper bound of the loop script's counter. Both the script text and BM_PlainLoop use it, and the
// setup check requires the counter to end exactly here.
const int loop_limit = 20000;
// Number of body lines in the flat script. They cycle through four patterns, so each pattern
// appears 2,500 times.
const int flat_lines = 10000;

// Builds both scripts once from generated text, then runs each to its end before any timing.
// kx_bench_check rejects a failed load or an unexpected result.
struct Setup {
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
    std::unique_ptr<kxScriptRunner> runner{new kxScriptRunner()};
    std::unique_ptr<kxScriptList> list{new kxScriptList};
    Setup() {
        // The loop script gets id 1 and the flat script id 2; get_script looks them up by these
        // numbers.
        std::string text = "script loop 1 {\nwhile(get_variable(i) < " + std::to_string(loop_limit) + ")\n{\nadd_variable(i)\n}\n};\n";
        text += "script flat 2 {\nObject o\n";
        const char* pattern[] = {"set_variable(a, 5)", "o.text = \"hello\"", "int x = get_money()", "o.count = get_variable(a)"};
        for (int i = 0; i < flat_lines; ++i) text += std::string(pattern[i % 4]) + "\n";
        text += "};\n";
        list->load_text(text.data(), text.size());
        // each script once, to its end, with the progress it leaves
        const kxScript* loop = list->get_script(1);
        const kxScript* flat = list->get_script(2);
        kx_bench_check(loop && flat, "the scripts did not load");
        // i must start at 0 because the loop runs until get_variable(i) reaches loop_limit, so a
        // leftover value would change the work done.
        progress->set_variable("i", 0);
        runner->start(progress.get(), nullptr, loop);
        // step(0) returning false, together with i equal to 20,000, is taken as the whole loop
        // having run.
        kx_bench_check(!runner->step(0) && progress->get_variable("i") == loop_limit, "the loop script did not run");
        progress->set_variable("a", 0);
        runner->start(progress.get(), nullptr, flat);
        // a equal to 5 shows that the flat script's set_variable lines took effect.
        kx_bench_check(!runner->step(0) && progress->get_variable("a") == 5, "the flat script did not run");
    }
};

// The function-local static makes the costly setup run once, on first use by any benchmark. Every
// benchmark then shares the same progress, runner and list.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_ScriptLoop(benchmark::State& state) {
    Setup& s = setup();
    const kxScript* script = s.list->get_script(1);
    for (auto _ : state) {
        // Reset on each pass so every pass repeats the full 20,000 increments.
        s.progress->set_variable("i", 0);
        s.runner->start(s.progress.get(), nullptr, script);
        benchmark::DoNotOptimize(s.runner->step(0));
    }
    // while, {, add_variable, } per pass and the last while line
    const double lines = 4.0 * loop_limit + 1;
    // With loop_limit 20,000, lines is 80,001 per pass. kIsRate divides the total over all
    // iterations by the elapsed time.
    state.counters["lines_per_second"] = benchmark::Counter(lines * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state) {
    Setup& s = setup();
    kxGameProgress& p = *s.progress;
    for (auto _ : state) {
        p.set_variable("i", 0);
        while (p.get_variable("i") < loop_limit) p.add_variable("i", 1);
        benchmark::DoNotOptimize(p.get_variable("i"));
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptFlat(benchmark::State& state) {
    Setup& s = setup();
    const kxScript* script = s.list->get_script(2);
    for (auto _ : state) {
        s.runner->start(s.progress.get(), nullptr, script);
        benchmark::DoNotOptimize(s.runner->step(0));
    }
    // flat_lines + 1 counts the 10,000 pattern lines plus the Object o declaration on each pass.
    state.counters["lines_per_second"] = benchmark::Counter(double(flat_lines + 1) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptFlat)->Unit(benchmark::kMillisecond);

void BM_PlainFlat(benchmark::State& state) {
    Setup& s = setup();
    kxGameProgress& p = *s.progress;
    std::unique_ptr<kxScriptObject> o(new kxScriptObject());
    for (auto _ : state) {
        // Reset on each pass so every pass starts from the same object state.
        o->reset("o");
        int x = 0;
        for (int i = 0; i < flat_lines; ++i) {
            // Makes the same calls in the same order as the flat script's four pattern lines.
            switch (i % 4) {
                case 0: p.set_variable("a", 5); break;
                case 1: o->set_string("text", "hello"); break;
                case 2: x = p.get_money(); break;
                default: o->set_int("count", p.get_variable("a")); break;
            }
        }
        // Keeps x and the object observable so the compiler cannot drop the calls as unused.
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(o.get());
    }
}
BENCHMARK(BM_PlainFlat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
