// Start-up, a new game, room changes and resident memory, each in a fresh process as the
// player meets them:
// - start-up to the first title frame (main() up to the first presented frame: the engine's
//   start, the state manager's open, the intro's first frame), from the XML files and from the
//   binary caches (goal: at most 50 M instructions on the fake engine);
// - title to the first free-play frame of a new game, from the caches: the intro skipped, the
//   play state entered (the world loaded), its title menu, new game, the start script's fade
//   (goal: at most 25 M instructions on the fake engine); under GL also with an empty and with a
//   kept shader cache of the driver, whose state decides most of the figure;
// - room changes through portals from the caches: street to shop, shop to street, street to
//   pond; the loading frame's CPU and page faults (goal: 16 ms of CPU under Xvfb, at most 100
//   page faults);
// - resident memory (VmHWM) after walking street, shop and pond (goal: 47 MB on the fake
//   engine), and under Xvfb the same walk with the share the GL driver holds.
//
// Each benchmark runs this program again with --scenario (below) for every iteration and reads
// the figures the child prints at its marks: the process's CPU time and page faults of each
// stretch, the game thread's CPU time, VmHWM. The instruction counts come from running the same
// scenarios under callgrind: bench/startup_figures.sh does both. The "fake" scenarios use the
// tests' fake engine (no window, no GL, no audio device); the "gl" ones the real engine, so
// they need an X display (xvfb-run -a -s "-screen 0 1280x720x24").
//
//   build/bench_startup                         (the benchmarks; gl ones skip without a display)
//   build/bench_startup --prepare DIR           (a copy of Data/ with its caches under DIR)
//   build/bench_startup --scenario NAME ENGINE FORM DATA_ROOT
//       NAME: title | new_game | portals | walk; ENGINE: fake | gl; FORM: xml | binary
//
// Run from the repository root (or set WK_SOURCE_DIR).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define WK_CALLGRIND_MARK(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define WK_CALLGRIND_MARK(name) ((void)(name))
#endif

#include "kxBenchFiles.h"
#include "../tests/support/kxFakeEngine.cpp"
#include "kxQuietStdout.h"
#include "engine/kxDebugText.h"
#include "engine/kxEngineSDL.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/PlayState.h"
#include "game/kxGameStateManager.h"
#include "game/kxMainMenuState.h"
#include "game/kxWorld.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"

namespace {

namespace fs = std::filesystem;

// ---- the child: one scenario, figures at its marks ----

double cpu_ms(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long status_kb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    return 0;
}

// Resident kilobytes of the GL driver's own mappings (the Mesa driver, LLVM and the GL
// dispatch libraries); the driver's heap blocks cannot be told apart from the game's.
long gl_driver_kb() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    long kb = 0;
    bool driver = false;
    static const char* const names[] = {"_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libglapi", "libEGL_mesa",
                                        "libdrm", "libvulkan"};
    while (std::getline(smaps, line)) {
        if (!line.empty() && (isdigit(static_cast<unsigned char>(line[0])) || (line[0] >= 'a' && line[0] <= 'f')) &&
            line.find('-') != std::string::npos && line.find(' ') > line.find('-')) {
            driver = false;
            for (const char* name : names)
                if (line.find(name) != std::string::npos) driver = true;
        } else if (driver && line.compare(0, 4, "Rss:") == 0) {
            kb += std::atol(line.c_str() + 4);
        }
    }
    return kb;
}

// Each mark prints one line to standard error with the stretch since the previous mark:
// "mark <name> cpu_ms <process> thread_ms <this thread> minflt <faults> hwm_kb <VmHWM>".
struct Marks {
    double cpu = 0, thread = 0;
    long faults = 0;

    void mark(const char* name) {
        WK_CALLGRIND_MARK(name);
        rusage u;
        getrusage(RUSAGE_SELF, &u);
        const double c = cpu_ms(CLOCK_PROCESS_CPUTIME_ID), t = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
        fprintf(stderr, "mark %s cpu_ms %.3f thread_ms %.3f minflt %ld hwm_kb %ld\n", name, c - cpu, t - thread,
                u.ru_minflt - faults, status_kb("VmHWM:"));
        cpu = c;
        thread = t;
        faults = u.ru_minflt;
    }
};

// The game as main() runs it, one frame at a time, on either engine.
class Game {
public:
    Game(bool gl, bool binary, const std::string& root) : gl(gl) {
        folders = new kxFolderControl();
        config = new kxConfig();
        config->binary = binary;
        config->vsync = false;
        folders->set_base_folder(root.c_str());
        if (gl) {
            kxEngineSDL* e = new kxEngineSDL();
            e->init();
            engine = e;
        } else {
            fake = new kxFakeEngine();
            fake->init();
            engine = fake;
        }
        manager = new kxGameStateManager();
    }

    bool open() { return manager->open(engine); }

    void frame() {
        engine->start_frame_timer();
        for (const SDL_Event& e : pending) {
            if (fake) {
                fake->queue_event(e);
            } else {
                SDL_Event copy = e;
                SDL_PushEvent(&copy);
            }
        }
        pending.clear();
        engine->poll_events();
        manager->update_states();
        engine->update_sound();
        kxDebugText::get_instance()->flush();
        manager->draw_states();
        if (fake)
            for (kxBaseBatcher* b : fake->batchers) b->clear();  // as the render device does
        engine->present();
        ++frames;
    }

    void key(Uint32 type, int sym) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = type;
        e.key.keysym.sym = sym;
        if (type == SDL_KEYDOWN) e.key.state = SDL_PRESSED;
        pending.push_back(e);
    }

    kxWorld* world() const { return manager->get_play_state()->get_world(); }
    bool on_title_menu() const {
        kxWorld* w = world();
        return w && !w->is_game_running() && w->get_mode() == kxWorld::MODE_MAIN_MENU;
    }
    bool in_free_play() const {
        kxWorld* w = world();
        return w && w->is_game_running() && w->get_runner().is_free_play();
    }
    int room_id() const {
        kxWorld* w = world();
        kxWorldRoom* r = w && w->is_game_running() ? w->get_runner().get_current_room() : nullptr;
        return r ? r->get_id() : -1;
    }

    // Up to the limit, frame by frame, until done() holds after a frame; false at the limit.
    template <class F>
    bool run_until(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }

    // The intro cut short with space, then Enter on the title menu until a new game runs.
    bool to_title_menu() {
        int n = 0;
        return run_until(
            [&] {
                ++n;
                if (!world()) key(n % 2 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_SPACE);
                return on_title_menu();
            },
            600);
    }
    bool new_game_to_free_play() {
        int n = 0;
        return run_until(
            [&] {
                ++n;
                if (!world()->is_game_running()) key(n % 2 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_RETURN);
                return in_free_play();
            },
            600);
    }

    // The hero is sent through the current room's portal of that id (as when walking into it);
    // the frames of the walk, the loading frame (the one that changes the room) and the frames
    // up to free play in the new room are marked apart.
    bool portal(Marks& marks, int portal_id, int target_room, const char* name) {
        kxWorldRunner& runner = world()->get_runner();
        kxWorldRoom* room = runner.get_current_room();
        kxWorldPortal* p = room ? room->get_content().get_portal(portal_id) : nullptr;
        kxWorldHero* hero = runner.get_first_hero();
        if (!p || !hero) return false;
        runner.add_action_request(kxScriptContext::KIND_PORTAL, nullptr, hero, nullptr, p);
        const std::string n = name;
        const bool walked = run_until(
            [&] {
                return runner.get_mode() == kxWorldRunner::MODE_PORTAL &&
                       runner.get_counter() == kxWorldRunner::fade_frames - 1;
            },
            200);
        if (!walked) return false;
        marks.mark((n + "_walk").c_str());
        frame();
        marks.mark((n + "_loading_frame").c_str());
        if (room_id() != target_room) return false;
        // a speech bubble on arrival (the baker's welcome) is closed with c (menu a)
        int taps = 0;
        const bool settled = run_until(
            [&] {
                if (runner.get_mode() == kxWorldRunner::MODE_SPEECH_BUBBLE) key(++taps % 2 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_c);
                return in_free_play();
            },
            400);
        marks.mark((n + "_to_free_play").c_str());
        return settled;
    }

    // No destructors: the process ends after its last mark.
    bool gl;
    kxFolderControl* folders = nullptr;
    kxConfig* config = nullptr;
    kxEngine* engine = nullptr;
    kxFakeEngine* fake = nullptr;
    kxGameStateManager* manager = nullptr;
    std::vector<SDL_Event> pending;
    int frames = 0;
};

int run_scenario(const std::string& name, bool gl, bool binary, const std::string& root) {
    // the game's own lines are not part of the figures
    if (!freopen("/dev/null", "w", stdout)) return 2;
    Marks marks;
    Game game(gl, binary, root);
    if (!game.open()) return 3;
    game.frame();
    marks.mark("title_frame");
    if (name == "title") return 0;
    if (!game.to_title_menu()) return 4;
    marks.mark("title_menu");
    if (!game.new_game_to_free_play()) return 5;
    marks.mark("free_play");
    if (name == "new_game") return 0;
    // street (1) to shop (2) through portal 5, back through the shop's portal 3, then to the
    // pond (3) through the street's portal 6
    if (!game.portal(marks, 5, 2, "street_to_shop")) return 6;
    if (!game.portal(marks, 3, 1, "shop_to_street")) return 7;
    if (!game.portal(marks, 6, 3, "street_to_pond")) return 8;
    if (name == "portals") return 0;
    // walk: the pond played for a second more
    game.run_until([] { return false; }, 60);
    marks.mark("pond_played");
    fprintf(stderr, "gl_driver_kb %ld\n", gl ? gl_driver_kb() : 0L);
    return name == "walk" ? 0 : 9;
}

// ---- the workspace: a copy of Data/ with its binary caches ----

fs::path source_dir() { return fs::path(kx_bench_tree()); }


// DIR/Data/ with every cache under Bin, written on the fake engine.
bool prepare(const fs::path& dir) {
    const fs::path data = dir / "Data";
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(dir);
    fs::copy(source_dir() / "Data", data, fs::copy_options::recursive);
    bool ok = false;
    [&] {
        kxQuietStdout quiet;
        kxFakeEngine engine;
        engine.init();
        kxFolderControl folders;
        kxConfig config;
        folders.set_base_folder((data.string() + "/").c_str());
        kxXmlDocument doc;
        if (!doc.read_file((data / "resources.xml").c_str())) return;
        engine.get_resources().load(doc.get_root());
        kxMainMenuState menu;
        menu.init(nullptr);
        ok = menu.build_caches();
    }();
    return ok;
}

struct Workspace {
    kxBenchFolder folder;
    fs::path dir = folder.path();
    bool ready = prepare(dir);
    std::string root() const { return (dir / "Data").string() + "/"; }
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

// ---- the parent: a child per iteration ----

struct Stretch {
    double cpu_ms = 0, thread_ms = 0;
    long minflt = 0, hwm_kb = 0;
};

struct ChildFigures {
    std::map<std::string, Stretch> marks;
    long gl_driver_kb = 0;
    int status = -1;
};

std::string self_path;

// The GL driver keeps the machine code of the shaders it built in a disk cache; a new game
// under GL costs several times more with an empty one (the first start after an install or a
// driver update). The child gets the driver's default cache, an empty one, or a kept one.
enum ShaderCache { CACHE_DEFAULT, CACHE_EMPTY, CACHE_KEPT };

ChildFigures run_child(const char* name, bool gl, bool binary, ShaderCache cache = CACHE_DEFAULT) {
    ChildFigures f;
    fs::path cache_dir;
    std::unique_ptr<kxBenchFolder> empty_cache;  // removed when the child is done
    if (cache == CACHE_KEPT) {
        cache_dir = workspace().dir / "shader_cache";
    } else if (cache == CACHE_EMPTY) {
        empty_cache.reset(new kxBenchFolder());
        cache_dir = empty_cache->path();
    }
    int fds[2];
    if (pipe(fds) != 0) return f;
    const std::string root = workspace().root();
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (!cache_dir.empty()) setenv("MESA_SHADER_CACHE_DIR", cache_dir.c_str(), 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execl(self_path.c_str(), self_path.c_str(), "--scenario", name, gl ? "gl" : "fake", binary ? "binary" : "xml",
              root.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, mark, k1, k2, k3, k4;
        words >> kind;
        if (kind == "mark") {
            Stretch s;
            words >> mark >> k1 >> s.cpu_ms >> k2 >> s.thread_ms >> k3 >> s.minflt >> k4 >> s.hwm_kb;
            f.marks[mark] = s;
        } else if (kind == "gl_driver_kb") {
            words >> f.gl_driver_kb;
        }
    }
    return f;
}

bool has_display() { return std::getenv("DISPLAY") != nullptr; }

// Each iteration one child; the time shown is the CPU time of the timed stretches (the game
// thread's under gl: the driver's own threads draw beside it), each of which also gets its CPU
// time and page faults as counters. VmHWM is the child's at its end.
struct Figures {
    const char* scenario;
    bool gl;
    bool binary;
    std::vector<std::string> timed;
    ShaderCache cache = CACHE_DEFAULT;
};

void run_figures(benchmark::State& state, const Figures& fig) {
    if (fig.gl && !has_display()) {
        state.SkipWithError("needs an X display");
        return;
    }
    if (!workspace().ready) {
        state.SkipWithError("workspace not built");
        return;
    }
    // a kept cache is filled by one run first
    if (fig.cache == CACHE_KEPT) run_child(fig.scenario, fig.gl, fig.binary, CACHE_KEPT);
    std::map<std::string, Stretch> sum;
    long hwm_kb = 0, driver_kb = 0;
    for (auto _ : state) {
        const ChildFigures f = run_child(fig.scenario, fig.gl, fig.binary, fig.cache);
        if (f.status != 0) {
            state.SkipWithError(("scenario ended with status " + std::to_string(f.status)).c_str());
            return;
        }
        double seconds = 0;
        for (const std::string& t : fig.timed) {
            auto it = f.marks.find(t);
            if (it == f.marks.end()) continue;
            seconds += (fig.gl ? it->second.thread_ms : it->second.cpu_ms) / 1e3;
            Stretch& s = sum[t];
            s.cpu_ms += fig.gl ? it->second.thread_ms : it->second.cpu_ms;
            s.minflt += it->second.minflt;
        }
        state.SetIterationTime(seconds);
        for (const auto& m : f.marks) hwm_kb = std::max(hwm_kb, m.second.hwm_kb);
        driver_kb = std::max(driver_kb, f.gl_driver_kb);
    }
    const double n = static_cast<double>(state.iterations());
    for (const auto& m : sum) {
        state.counters[m.first + "_ms"] = m.second.cpu_ms / n;
        state.counters[m.first + "_faults"] = static_cast<double>(m.second.minflt) / n;
    }
    state.counters["VmHWM_MB"] = hwm_kb / 1024.0;
    if (driver_kb > 0) {
        // the driver's share: its libraries' resident pages, and the walk's VmHWM over the
        // same walk on the fake engine (the driver's heap and the window's buffers included)
        state.counters["gl_driver_libs_MB"] = driver_kb / 1024.0;
        long fake_kb = 0;
        for (const auto& m : run_child(fig.scenario, false, fig.binary).marks) fake_kb = std::max(fake_kb, m.second.hwm_kb);
        state.counters["over_fake_engine_MB"] = (hwm_kb - fake_kb) / 1024.0;
    }
}

void BM_StartupToTitle_FakeXml(benchmark::State& s) { run_figures(s, {"title", false, false, {"title_frame"}}); }
void BM_StartupToTitle_FakeBinary(benchmark::State& s) { run_figures(s, {"title", false, true, {"title_frame"}}); }
void BM_StartupToTitle_GlXml(benchmark::State& s) { run_figures(s, {"title", true, false, {"title_frame"}}); }
void BM_StartupToTitle_GlBinary(benchmark::State& s) { run_figures(s, {"title", true, true, {"title_frame"}}); }
// title_menu: the intro cut short and the play state entered (the world loaded); free_play:
// the new game up to its first free-play frame
const std::vector<std::string> new_game = {"title_menu", "free_play"};
void BM_TitleToFreePlay_FakeBinary(benchmark::State& s) { run_figures(s, {"new_game", false, true, new_game}); }
void BM_TitleToFreePlay_GlBinary(benchmark::State& s) { run_figures(s, {"new_game", true, true, new_game}); }
void BM_TitleToFreePlay_GlBinaryEmptyShaderCache(benchmark::State& s) {
    run_figures(s, {"new_game", true, true, new_game, CACHE_EMPTY});
}
void BM_TitleToFreePlay_GlBinaryKeptShaderCache(benchmark::State& s) {
    run_figures(s, {"new_game", true, true, new_game, CACHE_KEPT});
}
// the time shown is the three loading frames' CPU
const std::vector<std::string> loading_frames = {"street_to_shop_loading_frame", "shop_to_street_loading_frame",
                                                 "street_to_pond_loading_frame"};
void BM_Portals_FakeBinary(benchmark::State& s) { run_figures(s, {"portals", false, true, loading_frames}); }
void BM_Portals_GlBinary(benchmark::State& s) { run_figures(s, {"portals", true, true, loading_frames}); }
void BM_WalkResident_FakeBinary(benchmark::State& s) { run_figures(s, {"walk", false, true, {}}); }
void BM_WalkResident_GlBinary(benchmark::State& s) { run_figures(s, {"walk", true, true, {}}); }

BENCHMARK(BM_StartupToTitle_FakeXml)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupToTitle_FakeBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupToTitle_GlXml)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupToTitle_GlBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TitleToFreePlay_FakeBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TitleToFreePlay_GlBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TitleToFreePlay_GlBinaryEmptyShaderCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TitleToFreePlay_GlBinaryKeptShaderCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Portals_FakeBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Portals_GlBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkResident_FakeBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkResident_GlBinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && strcmp(argv[1], "--scenario") == 0)
        return run_scenario(argv[2], strcmp(argv[3], "gl") == 0, strcmp(argv[4], "binary") == 0, argv[5]);
    if (argc == 3 && strcmp(argv[1], "--prepare") == 0) {
        if (prepare(argv[2])) return 0;
        fprintf(stderr, "could not write the caches under %s\n", argv[2]);
        return 1;
    }
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    self_path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
