// The running world on the tests' fake engine, on a copy of the sample data:
// - a free-play frame on the street (the play state's update and draw) against the street's own
//   update and draw with the renderer's passes called directly on the same room (the limit;
//   goal: within 1.25x and under 2 ms a frame);
// - a new game up to its first free-play frame, world load included, from the XML files and from
//   the binary caches (goal: the caches at least 3x faster);
// - the sizes of the world's big parts and the resident memory in play, against 47 MB (goal: at
//   most 1.0x); reported as counters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "../tests/support/kxFakeEngine.cpp"
#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/PlayState.h"
#include "game/kxMainMenuState.h"
#include "game/kxWorld.h"
#include "world/kxWorldRoom.h"

namespace {

namespace fs = std::filesystem;

template <class F>
void quiet(F&& f) {
    fflush(stdout);
    const int saved = dup(1);
    FILE* null = fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    f();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    fclose(null);
}

// A copy of the sample data with its caches built, the engine's resources loaded.
struct Sample {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxConfig config;
    std::string root;

    Sample() {
        engine.init();
        char folder[] = "/tmp/wkj_world_bench_XXXXXX";
        if (!mkdtemp(folder)) abort();
        root = std::string(folder) + "/Data/";
        fs::copy(fs::path(__FILE__).parent_path().parent_path() / "Data", root, fs::copy_options::recursive);
        folders.set_base_folder(root.c_str());
        kxXmlDocument doc;
        if (!doc.read_file((root + "resources.xml").c_str())) abort();
        quiet([&] {
            engine.get_resources().load(doc.get_root());
            kxMainMenuState menu;
            menu.init(nullptr);
            if (!menu.build_caches()) abort();
        });
    }
    ~Sample() {
        std::error_code ec;
        fs::remove_all(fs::path(root).parent_path().parent_path(), ec);
    }
};

Sample& sample() {
    static Sample s;
    return s;
}

long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void BM_FreePlayFrame_PlayState(benchmark::State& state) {
    Sample& s = sample();
    PlayState play;
    play.init(nullptr);
    quiet([&] {
        play.enter();
        play.get_world()->begin_new_game();
        for (int i = 0; i < 61; ++i) {
            play.update();
            play.draw();
            s.engine.present();
        }
    });
    if (!play.get_world()->get_runner().is_free_play()) state.SkipWithError("not in free play");
    for (auto _ : state) {
        play.update();
        play.draw();
        s.engine.present();
    }
    kxWorld& w = *play.get_world();
    state.counters["sizeof_world_MB"] = sizeof(kxWorld) / 1048576.0;
    state.counters["sizeof_runner_MB"] = sizeof(kxWorldRunner) / 1048576.0;
    state.counters["sizeof_gui_MB"] = sizeof(kxGameGui) / 1048576.0;
    state.counters["sizeof_script_runner_MB"] = sizeof(kxScriptRunner) / 1048576.0;
    state.counters["sizeof_progress_MB"] = sizeof(kxGameProgress) / 1048576.0;
    state.counters["resident_MB"] = resident_kb() / 1024.0;
    state.counters["resident_vs_47MB"] = resident_kb() / 1024.0 / 47.0;
    (void)w;
    play.exit();
}
BENCHMARK(BM_FreePlayFrame_PlayState)->Unit(benchmark::kMillisecond);

void BM_FreePlayFrame_RoomLimit(benchmark::State& state) {
    Sample& s = sample();
    std::unique_ptr<kxWorld> w(new kxWorld());
    kxInputState inputs[4];
    quiet([&] {
        w->load_xml(640, 360, 1, 1, inputs);
        w->begin_new_game();
        for (int i = 0; i < 61; ++i) w->update();
    });
    kxWorldRunner& r = w->get_runner();
    kxWorldRoom* room = r.get_current_room();
    const kxFixedBox camera = r.get_camera().get_rect();
    for (auto _ : state) {
        room->update();
        room->begin_draw(camera);
        room->draw(r.get_renderer(), kxRect(0, 0, 1, 1));
        r.get_renderer().draw();
        s.engine.present();
    }
}
BENCHMARK(BM_FreePlayFrame_RoomLimit)->Unit(benchmark::kMillisecond);

void new_game(benchmark::State& state, bool binary) {
    sample();
    kxInputState inputs[4];
    for (auto _ : state) {
        std::unique_ptr<kxWorld> w(new kxWorld());
        quiet([&] {
            if (binary)
                w->load_binary(640, 360, 1, 1, inputs);
            else
                w->load_xml(640, 360, 1, 1, inputs);
            w->begin_new_game();
            for (int i = 0; i < 61 && !w->get_runner().is_free_play(); ++i) w->update();
        });
        if (!w->get_runner().is_free_play()) state.SkipWithError("not in free play");
    }
}
void BM_NewGame_Xml(benchmark::State& state) { new_game(state, false); }
void BM_NewGame_Binary(benchmark::State& state) { new_game(state, true); }
BENCHMARK(BM_NewGame_Xml)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NewGame_Binary)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
