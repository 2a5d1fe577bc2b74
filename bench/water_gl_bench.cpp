// The sample pond room (640 x 360) drawn through the room's draw, the world renderer, the real
// programs and the render device on a GL context, each frame ending with the buffer swap and
// glFinish: with its water, against the same room with the water drained (goal: at most 1.5x).
// Run under Xvfb from the source folder (or with WK_SOURCE_DIR set):
//   xvfb-run -a -s "-screen 0 1280x720x24" bench_water_gl_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "kxBenchFiles.h"
#include "../tests/support/kxFakeEngine.cpp"
#include "../tests/support/kxGlTestContext.h"
#include "../tests/world/kxPondScene.h"
#include "foundation/kxFolderControl.h"

namespace {

struct Setup {
    bool ready = false;
    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxWorldRenderer> renderer = std::make_unique<kxWorldRenderer>();
    std::unique_ptr<kxscene::Pond> pond;
    kxFolderControl folders;

    Setup() {
        if (!kxtest::GlContext::open()) return;
        kxtest::GlContext::resize(kxscene::Pond::W, kxscene::Pond::H);
        engine.reset(new kxtest::GlTestEngine());
        engine->set_window_size(kxPair(kxscene::Pond::W, kxscene::Pond::H));
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        engine->load_resources((data + "resources.xml").c_str());
    }
    // A fresh pond, wet or drained, its water settled for 100 frames.
    bool load(bool wet) {
        renderer = std::make_unique<kxWorldRenderer>();
        pond = std::make_unique<kxscene::Pond>();
        if (!pond->load(*renderer)) return false;
        if (!wet) pond->drain();
        for (int i = 0; i < 100; ++i) pond->step();
        return true;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void pond_frames(benchmark::State& state, bool wet) {
    Setup& s = setup();
    if (!s.engine || !s.load(wet)) {
        state.SkipWithError("no GL context or no sample pond");
        return;
    }
    for (auto _ : state) {
        s.pond->step();
        s.pond->draw(*s.renderer);
        s.engine->present();
        SDL_GL_SwapWindow(kxtest::GlContext::get_window());
        glFinish();
    }
    state.counters["ripples"] = s.renderer->get_water_pack().get_ripple_count();
}

void BM_PondFrame(benchmark::State& state) { pond_frames(state, true); }
void BM_PondFrameDrained(benchmark::State& state) { pond_frames(state, false); }
BENCHMARK(BM_PondFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PondFrameDrained)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
