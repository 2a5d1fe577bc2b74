// The lit test street (640 x 360) drawn through the world renderer, the real programs and the
// render device on a GL context: with 8 lights (the lamp's two and six copies of its point
// light) against the unlit street, each frame ending with the buffer swap and glFinish.
// Run under Xvfb from the source folder (or with WK_SOURCE_DIR set):
//   xvfb-run -a -s "-screen 0 1280x720x24" bench_world_renderer_gl_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "kxBenchFiles.h"
#include "../tests/support/kxFakeEngine.cpp"
#include "../tests/support/kxGlTestContext.h"
#include "../tests/game/kxLitStreetScene.h"
#include "foundation/kxFolderControl.h"

namespace {

struct Setup {
    bool ready = false;
    std::unique_ptr<kxtest::GlTestEngine> engine;
    std::unique_ptr<kxWorldRenderer> renderer = std::make_unique<kxWorldRenderer>();
    std::unique_ptr<kxscene::LitStreet> street = std::make_unique<kxscene::LitStreet>();
    kxFolderControl folders;

    Setup() {
        if (!kxtest::GlContext::open()) return;
        kxtest::GlContext::resize(kxscene::LitStreet::W, kxscene::LitStreet::H);
        engine.reset(new kxtest::GlTestEngine());
        engine->set_window_size(kxPair(kxscene::LitStreet::W, kxscene::LitStreet::H));
        const std::string root = kx_bench_tree();
        folders.set_base_folder((root + "/Data/").c_str());
        engine->load_resources((root + "/Data/resources.xml").c_str());
        renderer->init(nullptr, kxVector2(kxscene::LitStreet::W, kxscene::LitStreet::H));
        ready = street->load(root);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void street_frames(benchmark::State& state, int lights) {
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("no GL context or no sample data");
        return;
    }
    for (auto _ : state) {
        s.street->draw(*s.renderer, 3, lights);
        s.engine->present();
        SDL_GL_SwapWindow(kxtest::GlContext::get_window());
        glFinish();
    }
}

void BM_StreetLit8(benchmark::State& state) { street_frames(state, 8); }
void BM_StreetUnlit(benchmark::State& state) { street_frames(state, 0); }
BENCHMARK(BM_StreetLit8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreetUnlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
