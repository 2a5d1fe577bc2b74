// The running world on the tests' fake engine, on a copy of the sample data:
// - a free-play frame on the street (the play state's update and draw) against the street's own
//   update and draw with the renderer's passes called directly on the same room (the limit;
//   goal: within 1.25x and under 2 ms a frame);
// - a new game up to its first free-play frame, world load included, from the XML files and from
//   the binary caches (goal: the caches at least 3x faster); making the empty world, which both
//   include, is timed on its own to show what part of either it is;
// - a frame of the sample shop (update, draw, the renderer's passes) with the hero and the keeper
//   standing in front of its wall mirror, against the same frame with the glass's reflective
//   flag off (goal: at most 1.2x); the counter "images" is what the glass shows;
// - the sizes of the world's big parts and the resident memory in play, against 47 MB (goal: at
//   most 1.0x); reported as counters. The resident memory is read in a process forked before
//   anything else is loaded, so that what the other benchmarks leave behind does not count: the
//   whole process in free play on the street, and the part the world added to it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "../tests/support/kxFakeEngine.cpp"
#include "../tests/support/kxRecordingWorld.h"
#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/PlayState.h"
#include "game/kxMainMenuState.h"
#include "game/kxWorld.h"
#include "world/kxStaticObjectData.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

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

// A copy of the sample data, the engine's resources loaded; with its caches built unless asked not to.
struct Sample {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxConfig config;
    std::string root;

    explicit Sample(bool caches = true) {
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
            if (!caches) return;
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

// The frame's end as the real render device has it: every batcher drawn is emptied for the next
// frame (the fake engine only forgets them).
void present(kxFakeEngine& engine) {
    for (kxBaseBatcher* b : engine.batchers) b->clear();
    engine.present();
}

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

// Megabytes resident: the whole process in free play on the street, and before the world was made.
struct Resident {
    double in_play = 0;
    double before_world = 0;
};
Resident resident;

// A child process from a fresh start plays a new game up to free play and reports.
void measure_resident() {
    int fds[2];
    if (pipe(fds) != 0) return;
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Resident r;
        {
            Sample s(false);
            PlayState play;
            play.init(nullptr);
            r.before_world = resident_kb() / 1024.0;
            quiet([&] {
                play.enter();
                play.get_world()->begin_new_game();
                for (int i = 0; i < 121; ++i) {
                    play.update();
                    play.draw();
                    present(s.engine);
                }
            });
            r.in_play = resident_kb() / 1024.0;
            play.exit();
        }
        if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (child > 0) {
        Resident r;
        if (read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) resident = r;
        waitpid(child, nullptr, 0);
    }
    close(fds[0]);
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
            present(s.engine);
        }
    });
    if (!play.get_world()->get_runner().is_free_play()) state.SkipWithError("not in free play");
    for (auto _ : state) {
        play.update();
        play.draw();
        present(s.engine);
    }
    state.counters["sizeof_world_MB"] = sizeof(kxWorld) / 1048576.0;
    state.counters["sizeof_runner_MB"] = sizeof(kxWorldRunner) / 1048576.0;
    state.counters["sizeof_gui_MB"] = sizeof(kxGameGui) / 1048576.0;
    state.counters["sizeof_script_runner_MB"] = sizeof(kxScriptRunner) / 1048576.0;
    state.counters["sizeof_progress_MB"] = sizeof(kxGameProgress) / 1048576.0;
    state.counters["resident_MB"] = resident.in_play;
    state.counters["resident_vs_47MB"] = resident.in_play / 47.0;
    state.counters["world_resident_MB"] = resident.in_play - resident.before_world;
    state.counters["world_resident_vs_47MB"] = (resident.in_play - resident.before_world) / 47.0;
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
        present(s.engine);
    }
}
BENCHMARK(BM_FreePlayFrame_RoomLimit)->Unit(benchmark::kMillisecond);

// The shop with the hero beside the keeper in front of the mirror; reflective or not.
void BM_ShopMirrorFrame(benchmark::State& state) {
    Sample& s = sample();
    std::unique_ptr<kxWorldDatabase> database(new kxWorldDatabase());
    kxRecordingWorld world(database.get());
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    std::unique_ptr<kxWorldRoom> shop(new kxWorldRoom());
    std::unique_ptr<kxWorldRenderer> renderer(new kxWorldRenderer());
    kxWorldHeroPack pack;
    kxInputState inputs[4];
    world.progress.set_time(1);
    shop->set_world(&world);
    quiet([&] {
        database->load_xml();
        renderer->init(nullptr, kxVector2(640, 360));
        area->load_xml(&database->get_area_of_room(2));
        area->load_room(2, shop.get());
    });
    auto* mirror = dynamic_cast<kxWorldStaticObject*>(shop->get_objects().get_object(21));
    kxWorldNpc* keeper = shop->get_objects().get_npc(22);
    if (!mirror || mirror->get_part_count() == 0 || !mirror->get_part(0).overlays[0].data || !keeper) {
        state.SkipWithError("no mirror or keeper in the shop");
        return;
    }
    const kxFixedVector3 foot = keeper->get_anchor_point(4, 2);
    quiet([&] {
        pack.enable_hero(0, 1);
        pack.set_input(inputs);
        pack.place_at_tile(shop.get(), kxIntVector3(foot.x.get_int() / 48, foot.y.get_int() / 48, -1));
        pack.get_hero(0).get_motion().place(foot - kxFixedVector3(32, 0, 0), 6);
    });
    auto* glass = const_cast<kxStaticObjectOverlayData*>(mirror->get_part(0).overlays[0].data);
    glass->reflective = state.range(0) != 0;
    const kxFixedVector2 corner = mirror->get_bounds().top_left.get_xy() - kxFixedVector2(144, 152);
    const kxFixedBox camera(corner, corner + kxFixedVector2(640, 360));
    int images = 0;
    for (auto _ : state) {
        shop->update();
        shop->begin_draw(camera);
        shop->draw(*renderer, kxRect(0, 0, 1, 1));
        const kxWorldReflection* r = mirror->get_part(0).overlays[0].layer.reflection;
        images = r ? r->get_count() : 0;
        renderer->draw();
        present(s.engine);
    }
    state.counters["images"] = images;
    glass->reflective = true;
    pack.remove_all();
}
BENCHMARK(BM_ShopMirrorFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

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

void BM_NewGame_EmptyWorldOnly(benchmark::State& state) {
    sample();
    for (auto _ : state) {
        std::unique_ptr<kxWorld> w(new kxWorld());
        benchmark::DoNotOptimize(w.get());
    }
}
BENCHMARK(BM_NewGame_EmptyWorldOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    measure_resident();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
