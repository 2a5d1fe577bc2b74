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
//   whole process in free play on the street, the part the world added to it, and the peak;
// - a room the size of a real game's, made here (big_room: 64 x 64 floor tiles, about 5,000
//   blocks, 200 static objects of which 16 lit lamps, 32 characters walking paths that cross,
//   a water body): its free-play frame (goal: at most 2 ms), its load from the map files and
//   from the room cache (goal: the cache at most 50 ms) and its resident memory, each beside
//   the street's (room 1, loaded the same way) to show how they grow. The counters "walked" and
//   "on_path" count the characters that moved during the timed frames and still follow a path.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
#include "kxBenchFiles.h"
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

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) abort();
    return text.replace(at, from.size(), to);
}

// A room the size of a real game's, room 4 of the town, written into a data root: a floor of
// 64 x 64 cubes walled at the back and the sides, sixteen houses of 4 x 3 x 3 cubes with a
// stack of crates beside each, a pond of 5 x 4 cells one cube lower under a water body, four
// streets each way between the houses, 32 characters walking there and back along them (16
// each way, so that their paths cross at the 16 crossings), a lit lamp beside every crossing
// and 184 more static objects (bushes, terminals and unlit lamps) between the streets.
namespace big_room {

const int size = 64;
const int house_at[4] = {5, 20, 35, 50};  // the houses' first x and first y
const int streets[4] = {13, 28, 43, 58};   // the streets' x and y
const int pond_x = 44, pond_y = 15, pond_w = 5, pond_h = 4;
const int spawn_x = 31, spawn_y = 31;
// The map's origin: the grid bounds' top-left (the back wall's top lies at row -1 - 2).
const int origin_x = -1, origin_y = -3;

bool in_house(int x, int y) {
    for (int hx : house_at)
        for (int hy : house_at)
            if (x >= hx - 1 && x < hx + 4 && y >= hy && y < hy + 3) return true;
    return false;
}
bool in_pond(int x, int y) { return x >= pond_x && x < pond_x + pond_w && y >= pond_y && y < pond_y + pond_h; }
bool on_street(int v) {
    for (int s : streets)
        if (v == s) return true;
    return false;
}

std::string block(int x, int y, int z) {
    return "\t<block type=\"cube\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
           std::to_string(z) + "\"/>\n";
}

std::string blocks_xml(int& count) {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<blocks tile_size=\"48\">\n";
    count = 0;
    auto add = [&](int x, int y, int z) {
        s += block(x, y, z);
        ++count;
    };
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) add(x, y, in_pond(x, y) ? 1 : 0);
    for (int x = 0; x < size; ++x) {
        add(x, -1, -1);
        add(x, -1, -2);
    }
    for (int y = -1; y < size; ++y) {
        add(-1, y, -1);
        add(size, y, -1);
    }
    for (int hx : house_at)
        for (int hy : house_at) {
            for (int x = hx; x < hx + 4; ++x)
                for (int y = hy; y < hy + 3; ++y)
                    for (int z = -1; z >= -3; --z) add(x, y, z);
            for (int y = hy; y < hy + 3; ++y) add(hx - 1, y, -1);
        }
    return s + "</blocks>\n";
}

// A layer of width x height gids, one per map cell, from gid(map x, map y).
template <class F>
std::string layer(const char* name, int width, int height, F gid) {
    std::string s = " <layer name=\"" + std::string(name) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\">\n  <data>\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s += "   <tile gid=\"" + std::to_string(gid(x, y)) + "\"/>\n";
    return s + "  </data>\n </layer>\n";
}

std::string property(const char* name, const std::string& value) {
    return "    <property name=\"" + std::string(name) + "\" value=\"" + value + "\"/>\n";
}

// A tile object standing on the floor cell (x, y); gid 7 lamp, 10 bush, 11 terminal, 9 and 13
// the two walking characters.
std::string tile_object(int id, int gid, int x, int y, const std::string& properties) {
    std::string s = "  <object id=\"" + std::to_string(id) + "\" gid=\"" + std::to_string(gid) + "\" x=\"" +
                    std::to_string((x - origin_x) * 48) + "\" y=\"" + std::to_string((y - origin_y + 1) * 48) +
                    "\" width=\"48\" height=\"48\"";
    if (properties.empty()) return s + "/>\n";
    return s + ">\n   <properties>\n" + properties + "   </properties>\n  </object>\n";
}

std::string map_tmx(int& statics, int& lights, int& npcs) {
    const int width = size + 2, height = size + 4;
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
                    "renderorder=\"right-down\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" tilewidth=\"48\" tileheight=\"48\">\n <properties>\n";
    s += "  <property name=\"blocks\" value=\"big_blocks.xml\"/>\n  <property name=\"bg_color\" value=\"24, 24, 32\"/>\n"
         "  <property name=\"lighting\" value=\"0\"/>\n  <property name=\"left_border\" value=\"1\"/>\n"
         "  <property name=\"up_border\" value=\"3\"/>\n  <property name=\"right_border\" value=\"1\"/>\n"
         " </properties>\n <tileset firstgid=\"1\" source=\"../town_tiles.tsx\"/>\n";
    // level 0: the floor's tops (gid 1) and its front row (gid 2)
    s += layer("layer_0", width, height, [](int mx, int my) {
        const int x = mx + origin_x, row = my + origin_y;
        if (x < 0 || x >= size || row < 0) return 0;
        return row < size ? 1 : row == size ? 2 : 0;
    });
    s += " <objectgroup name=\"objects\">\n";
    int id = 1;
    statics = lights = npcs = 0;
    // a lit lamp beside each crossing
    for (int sx : streets)
        for (int sy : streets) {
            s += tile_object(id++, 7, sx + 1, sy + 1, property("light", "true"));
            ++statics;
            ++lights;
        }
    // the other statics on every third free cell off the streets
    static const int kinds[3] = {10, 11, 7};
    for (int y = 1; y < size - 1 && statics < 200; y += 3)
        for (int x = 2; x < size - 1 && statics < 200; x += 3) {
            if (in_house(x, y) || in_pond(x, y) || on_street(x) || on_street(y) || on_street(x - 1) ||
                on_street(y - 1) || (x == spawn_x && y == spawn_y))
                continue;
            s += tile_object(id++, kinds[statics % 3], x, y, "");
            ++statics;
        }
    // paths: four stretches along each street, overlapping, the same each way
    const int first_path = id;
    const int stretch[4][2] = {{2, 26}, {16, 40}, {30, 54}, {40, 61}};
    for (int dir = 0; dir < 2; ++dir)
        for (int street : streets)
            for (const auto& st : stretch) {
                auto point = [&](int along) {
                    const int x = dir == 0 ? along : street, y = dir == 0 ? street : along;
                    return std::to_string((x - origin_x) * 48 + 24) + "," + std::to_string((y - origin_y) * 48 + 24);
                };
                s += "  <object id=\"" + std::to_string(id++) + "\" x=\"0\" y=\"0\">\n   <properties>\n" +
                     property("type", "path") + "   </properties>\n   <polyline points=\"" + point(st[0]) + " " +
                     point(st[1]) + "\"/>\n  </object>\n";
            }
    // a character at the start of each path
    for (int dir = 0, p = 0; dir < 2; ++dir)
        for (int street : streets)
            for (const auto& st : stretch) {
                const int x = dir == 0 ? st[0] : street, y = dir == 0 ? street : st[0];
                s += tile_object(id++, npcs % 2 ? 13 : 9, x, y,
                                 property("movement", "path") + property("path_id", std::to_string(first_path + p)));
                ++p;
                ++npcs;
            }
    s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string((pond_x - origin_x) * 48) + "\" y=\"" +
         std::to_string((pond_y - origin_y) * 48) + "\">\n   <properties>\n" + property("type", "water") +
         property("color", "40, 90, 160, 150") + property("offset", "12") + property("translucency", "96") +
         property("water_type", "0") + "   </properties>\n   <polygon points=\"0,0 " + std::to_string(pond_w * 48) +
         ",0 " + std::to_string(pond_w * 48) + "," + std::to_string(pond_h * 48) + " 0," + std::to_string(pond_h * 48) +
         "\"/>\n  </object>\n";
    s += " </objectgroup>\n";
    // level 1: the houses' tops (gid 3) and fronts (gid 4)
    s += layer("layer_1", width, height, [](int mx, int my) {
        const int x = mx + origin_x, row = my + origin_y;
        for (int hx : house_at)
            for (int hy : house_at)
                if (x >= hx && x < hx + 4 && row >= hy - 3 && row < hy + 3) return row < hy ? 3 : 4;
        return 0;
    });
    return s + "</map>\n";
}

// What was written, for the counters.
struct Figures {
    int blocks = 0, statics = 0, lights = 0, npcs = 0;
};

// Writes the room into the data root, adds it to the town and makes it the new game's start.
Figures write(const std::string& root) {
    Figures f;
    write_text(root + "Maps/big/big_blocks.xml", blocks_xml(f.blocks));
    write_text(root + "Maps/big/big.tmx", map_tmx(f.statics, f.lights, f.npcs));
    std::ifstream in(root + "world.xml", std::ios::binary);
    std::string world((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    world = replaced(world, "<room id=\"3\" name=\"pond\" file=\"pond/pond.tmx\"/>",
                     "<room id=\"3\" name=\"pond\" file=\"pond/pond.tmx\"/>\n\t\t\t\t<room id=\"4\" name=\"big\" "
                     "file=\"big/big.tmx\"/>");
    world = replaced(world, "init_room=\"1\" init_script=\"1\" tile_pos_x=\"2\" tile_pos_y=\"3\"",
                         "init_room=\"4\" init_script=\"1\" tile_pos_x=\"" + std::to_string(spawn_x) +
                             "\" tile_pos_y=\"" + std::to_string(spawn_y) + "\"");
    write_text(root + "world.xml", world);
    return f;
}

}  // namespace big_room

// Two copies of the sample data, the engine's resources loaded once: the sample as it is, and
// one with the big room, where a new game starts there; each with its caches built unless asked
// not to. use picks the copy the world reads.
struct Sample {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxConfig config;
    kxBenchFolder bench_folder;
    std::string folder = bench_folder.path();
    std::string root;
    std::string big_root;
    big_room::Figures big;

    explicit Sample(bool caches = true) {
        engine.init();
        root = folder + "/Data/";
        big_root = folder + "/Big/";
        const fs::path data = fs::path(kx_bench_tree()) / "Data";
        fs::copy(data, root, fs::copy_options::recursive);
        fs::copy(data, big_root, fs::copy_options::recursive);
        big = big_room::write(big_root);
        folders.set_base_folder(root.c_str());
        kxXmlDocument doc;
        if (!doc.read_file((root + "resources.xml").c_str())) abort();
        quiet([&] {
            engine.get_resources().load(doc.get_root());
            if (!caches) return;
            for (bool b : {true, false}) {
                use(b);
                kxMainMenuState menu;
                menu.init(nullptr);
                if (!menu.build_caches()) abort();
            }
        });
    }
    void use(bool big_room) { folders.set_base_folder((big_room ? big_root : root).c_str()); }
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

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:").
long status_kb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    return 0;
}
long resident_kb() { return status_kb("VmRSS:"); }

// Megabytes resident: the whole process in free play, before the world was made, and the peak;
// on the street [0] and in the big room [1].
struct Resident {
    double in_play = 0;
    double before_world = 0;
    double peak = 0;
};
Resident resident[2];

// A child process from a fresh start plays a new game up to free play and reports.
void measure_resident(bool big) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Resident r;
        {
            Sample s(false);
            s.use(big);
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
            r.peak = status_kb("VmHWM:") / 1024.0;
            play.exit();
        }
        if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (child > 0) {
        Resident r;
        if (read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) resident[big] = r;
        waitpid(child, nullptr, 0);
    }
    close(fds[0]);
}

// A free-play frame of a new game on the street or in the big room, 61 frames after it began.
void free_play_frame(benchmark::State& state, bool big) {
    Sample& s = sample();
    s.use(big);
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
    kxWorldObjectContainer& objects = play.get_world()->get_runner().get_current_room()->get_objects();
    // where each character stood before the timed frames, to count those that walked
    std::vector<kxFixedVector3> before;
    for (int i = 0; i < objects.get_object_count(); ++i)
        if (dynamic_cast<kxWorldNpc*>(objects.get_object_at(i)))
            before.push_back(objects.get_object_at(i)->get_anchor_point(4, 2));
    for (auto _ : state) {
        play.update();
        play.draw();
        present(s.engine);
    }
    int walked = 0, on_path = 0;
    for (int i = 0, n = 0; i < objects.get_object_count(); ++i)
        if (auto* npc = dynamic_cast<kxWorldNpc*>(objects.get_object_at(i))) {
            walked += !(npc->get_anchor_point(4, 2) == before[n++]);
            on_path += npc->get_state() == kxWorldNpc::STATE_PATH;
        }
    state.counters["walked"] = walked;
    state.counters["on_path"] = on_path;
    const Resident& r = resident[big];
    state.counters["resident_MB"] = r.in_play;
    state.counters["resident_vs_47MB"] = r.in_play / 47.0;
    state.counters["world_resident_MB"] = r.in_play - r.before_world;
    state.counters["world_resident_vs_47MB"] = (r.in_play - r.before_world) / 47.0;
    state.counters["peak_resident_MB"] = r.peak;
    if (big) {
        kxWorldRoom* room = play.get_world()->get_runner().get_current_room();
        state.counters["blocks"] = room->get_collision_world().container.get_block_count();
        state.counters["slices"] = room->get_tiles().get_slice_count();
        state.counters["objects"] = room->get_objects().get_object_count();
        state.counters["npcs"] = s.big.npcs;
        state.counters["lights"] = s.big.lights;
        state.counters["waters"] = room->get_water_count();
    }
    play.exit();
}

void BM_FreePlayFrame_PlayState(benchmark::State& state) {
    free_play_frame(state, false);
    state.counters["sizeof_world_MB"] = sizeof(kxWorld) / 1048576.0;
    state.counters["sizeof_runner_MB"] = sizeof(kxWorldRunner) / 1048576.0;
    state.counters["sizeof_gui_MB"] = sizeof(kxGameGui) / 1048576.0;
    state.counters["sizeof_script_runner_MB"] = sizeof(kxScriptRunner) / 1048576.0;
    state.counters["sizeof_progress_MB"] = sizeof(kxGameProgress) / 1048576.0;
}
BENCHMARK(BM_FreePlayFrame_PlayState)->Unit(benchmark::kMillisecond);

// The same in the big room (goal: at most 2 ms).
void BM_FreePlayFrame_BigRoom(benchmark::State& state) { free_play_frame(state, true); }
BENCHMARK(BM_FreePlayFrame_BigRoom)->Unit(benchmark::kMillisecond);

void BM_FreePlayFrame_RoomLimit(benchmark::State& state) {
    Sample& s = sample();
    s.use(false);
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
    s.use(false);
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
    sample().use(false);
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
    sample().use(false);
    for (auto _ : state) {
        std::unique_ptr<kxWorld> w(new kxWorld());
        benchmark::DoNotOptimize(w.get());
    }
}
BENCHMARK(BM_NewGame_EmptyWorldOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// One room loaded as the world loads it, into a room emptied first: from its map and block files
// or from its cache (goal for the big room: at most 50 ms). Room 1 is the street, room 4 the big
// room; both read from the copy that holds the big room.
void room_load(benchmark::State& state, bool cache) {
    Sample& s = sample();
    s.use(true);
    const int id = static_cast<int>(state.range(0));
    std::unique_ptr<kxWorldDatabase> database(new kxWorldDatabase());
    kxRecordingWorld world(database.get());
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_world(&world);
    quiet([&] {
        database->load_xml();
        area->load_xml(&database->get_area_of_room(id));
    });
    bool read = true;
    for (auto _ : state) {
        room->clear();
        if (cache)
            read = area->load_room_cache(id, room.get()) && read;
        else
            area->load_room(id, room.get());
    }
    if (!read || room->get_id() != id) state.SkipWithError("room not loaded");
    state.counters["blocks"] = room->get_collision_world().container.get_block_count();
    state.counters["slices"] = room->get_tiles().get_slice_count();
    state.counters["objects"] = room->get_objects().get_object_count();
    state.counters["paths"] = room->get_path_count();
}
void BM_RoomLoad_Xml(benchmark::State& state) { room_load(state, false); }
void BM_RoomLoad_Cache(benchmark::State& state) { room_load(state, true); }
BENCHMARK(BM_RoomLoad_Xml)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomLoad_Cache)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    measure_resident(false);
    measure_resident(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
