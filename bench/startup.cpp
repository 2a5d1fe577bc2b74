// Start-up of the game as main() runs it, up to the first presented frame: engine init (SDL,
// window, GL context, GLEW, sound), the state manager's open (the engine's resources, the GPU
// objects, the editor resources, the states) and the first frame (the intro is entered and
// drawn). Once from the XML data, once from the binary caches Bin/resources.bin, Bin/editor.bin
// and Bin/intro.bin, written from that same data into a copy of Data/ first. Then the data
// loading alone, without the engine's start and the first frame, for each form.
//
// Needs an X display; run from the repository root (or set WK_SOURCE_DIR):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_startup
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/BaseResources.h"
#include "engine/kxDebugText.h"
#include "engine/kxEngineSDL.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxEditorResources.h"
#include "game/kxGameStateManager.h"
#include "game/kxIntroData.h"
#include "game/kxMainMenuState.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A copy of Data/ with the three caches written into its Bin folder, and CONFIG.txt files
// for both forms beside it.
struct Workspace {
    fs::path root;

    Workspace() {
        char pattern[] = "/tmp/wkj_startup_XXXXXX";
        root = mkdtemp(pattern);
        const char* source = std::getenv("WK_SOURCE_DIR");
        fs::copy(fs::path(source ? source : ".") / "Data", root / "Data", fs::copy_options::recursive);
        for (const char* form : {"xml", "binary"}) {
            fs::create_directories(root / form);
            FILE* f = fopen((root / form / "CONFIG.txt").c_str(), "w");
            fprintf(f, "root=../Data/\nbinary=%s\nvsync=false\n", form[0] == 'b' ? "true" : "false");
            fclose(f);
        }
        write_caches();
    }
    ~Workspace() {
        std::error_code ec;
        if (!std::getenv("WK_KEEP_WORKSPACE")) fs::remove_all(root, ec);
    }

    void write_caches() {
        // stdout of the engine start and the writers is not part of the figures
        kxFolderControl folders;
        kxConfig config;
        config.load((root / "xml" / "x").c_str());
        kxEngineSDL* engine = new kxEngineSDL();
        engine->init();
        kxString path;
        p_folder_control->get_path(path, "Bin");
        kxFolderControl::create_folder(path.get_chars());
        kxBinaryFile* file = engine->get_binary_file();

        BaseResources& resources = engine->get_resources();
        kxXmlDocument doc;
        p_folder_control->get_path(path, "resources.xml");
        doc.read_file(path.get_chars());
        resources.load(doc.get_root());
        p_folder_control->get_path(path, "Bin", "resources", ".bin");
        file->open_write(path.get_chars());
        resources.serialize(*file);
        file->close();

        kxIntroData intro;
        p_folder_control->get_path(path, "Intro", "intro_data.xml");
        doc.read_file(path.get_chars());
        intro.load_xml(doc.get_root());
        p_folder_control->get_path(path, "Bin", "intro", ".bin");
        file->open_write(path.get_chars());
        intro.serialize(*file);
        file->close();
        intro.release();

        kxEditorResources* editor = new kxEditorResources();
        editor->load();
        editor->write();
        delete editor;

        engine->shutdown();
        delete engine;
    }
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

// main() up to the first present, then taken down again.
void run_startup(benchmark::State& state, const char* form) {
    const std::string config_path = (workspace().root / form / "x").string();
    double init_ms = 0, open_ms = 0, frame_ms = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        kxFolderControl* folders = new kxFolderControl();
        kxConfig* config = new kxConfig();
        config->load(config_path.c_str());
        kxEngineSDL* engine = new kxEngineSDL();
        engine->init();
        init_ms += ms_since(start);

        Clock::time_point t = Clock::now();
        kxGameStateManager* manager = new kxGameStateManager();
        if (!manager->open(engine)) {
            state.SkipWithError("resources missing");
            break;
        }
        open_ms += ms_since(t);

        t = Clock::now();
        engine->start_frame_timer();
        engine->poll_events();
        manager->update_states();
        engine->update_sound();
        kxDebugText::get_instance()->flush();
        manager->draw_states();
        engine->present();
        frame_ms += ms_since(t);

        state.PauseTiming();
        delete manager;
        engine->shutdown();
        delete engine;
        delete config;
        delete folders;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["init_ms"] = init_ms / n;
    state.counters["open_ms"] = open_ms / n;
    state.counters["first_frame_ms"] = frame_ms / n;
}

void BM_StartupToFirstFrameXml(benchmark::State& state) { run_startup(state, "xml"); }
void BM_StartupToFirstFrameBinary(benchmark::State& state) { run_startup(state, "binary"); }
BENCHMARK(BM_StartupToFirstFrameXml)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrameBinary)->Iterations(10)->Unit(benchmark::kMillisecond);

// The data of start-up alone, with the engine already running: the engine's resource
// container, the editor resources, and the intro as the main-menu state's enter loads it.
void run_data(benchmark::State& state, const char* form) {
    const std::string config_path = (workspace().root / form / "x").string();
    kxFolderControl folders;
    kxConfig config;
    config.load(config_path.c_str());
    kxEngineSDL* engine = new kxEngineSDL();
    engine->init();
    kxGameStateManager* manager = new kxGameStateManager();
    manager->open(engine);  // the states are initialised once
    kxMainMenuState* intro = manager->get_main_menu_state();
    kxString path;
    double resources_ms = 0, editor_ms = 0, intro_ms = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        BaseResources* resources = new BaseResources();
        if (config.binary) {
            p_folder_control->get_path(path, "Bin", "resources", ".bin");
            engine->get_binary_file()->open_read(path.get_chars());
            resources->serialize(*engine->get_binary_file());
            engine->get_binary_file()->close();
        } else {
            kxXmlDocument doc;
            p_folder_control->get_path(path, "resources.xml");
            doc.read_file(path.get_chars());
            resources->load(doc.get_root());
        }
        resources_ms += ms_since(t);
        t = Clock::now();
        kxEditorResources* editor = new kxEditorResources();
        editor->load();
        editor_ms += ms_since(t);
        t = Clock::now();
        intro->enter();
        intro_ms += ms_since(t);
        benchmark::DoNotOptimize(resources->get_batcher_count());
        state.PauseTiming();
        intro->exit();
        delete editor;
        delete resources;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["resources_ms"] = resources_ms / n;
    state.counters["editor_ms"] = editor_ms / n;
    state.counters["intro_ms"] = intro_ms / n;
    delete manager;
    engine->shutdown();
    delete engine;
}

void BM_StartupDataXml(benchmark::State& state) { run_data(state, "xml"); }
void BM_StartupDataBinary(benchmark::State& state) { run_data(state, "binary"); }
BENCHMARK(BM_StartupDataXml)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupDataBinary)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
