// Side-scroller game: what the game adds around its room.
// - Play frame in sample room 1: kxSidescrollGame::update plus draw in state 3 against
//   kxSidescrollRoom::update, draw_background and draw_objects called directly on the same room
//   (the limit). Goal: within 1.15x.
// - Room entry of a room not held (load, build, restart, HUD, hero entry) for a 100 x 30 room
//   with 200 placements, from its .tmx and from its cache, against the area's load_room plus
//   kxSidescrollRoom::build called directly. Goal: within 1.1x; one entry should fit a 16.7 ms
//   frame. The direct calls again with the room's restart show the entry's own share.
// - sizeof(kxSidescrollGame) and sizeof(kxSidescrollRoom) as counters of the first benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "../tests/support/kxFakeEngine.cpp"
#include "../tests/support/kxSidescrollFixture.h"
#include "engine/kxInputState.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "minigames/layer/kxMinigameManager.h"
#include "minigames/sidescroll/kxSidescrollGame.h"
#include "world/kxMinigameList.h"

namespace {

const int big_room = 50;

// A copy of the sample under a temporary root with a 100 x 30 room (id 50) of 200 placements
// listed in area 1 and written to its cache; the game started and played into room 1.
struct Setup {
    kxBenchFolder folder;
    std::string root = folder.path();
    kxFolderControl folders;
    kxFakeEngine engine;
    kxMinigameList list;
    kxMinigameManager manager;
    kxInputState input;
    kxSidescrollGame* game = nullptr;

    Setup() {
        namespace fs = std::filesystem;
        fs::create_directories(root + "/Minigames");
        fs::create_directories(root + "/Bin");
        std::error_code ec;
        fs::copy(kx_bench_data() + "Minigames/Side", root + "/Minigames/Side",
                 fs::copy_options::recursive, ec);
        write_big_room();
        folders.set_base_folder((root + "/").c_str());
        engine.init();
        list.count = 1;
        list.entries[0].path = "Minigames/Side/side.xml";
        manager.init(kxPair(320, 180), 2, &list, false);
        kxQuietStdout quiet;
        manager.start(0, &input);
        game = static_cast<kxSidescrollGame*>(manager.get_game());
        if (!game) return;
        kxSidescrollRoomEntry& entry = game->data.areas[0].rooms[game->data.areas[0].room_count++];
        entry.id = big_room;
        entry.file = "Minigames/Side/Rooms/big.tmx";
        std::unique_ptr<kxSidescrollRoomData> data(new kxSidescrollRoomData());
        if (game->data.areas[0].load_room(big_room, 0, false, *data)) {
            kxBinaryFile* file = engine.get_binary_file();
            const std::string cache = root + "/Bin/" + kxSidescrollArea::get_cache_name(0, big_room).get_chars();
            if (file->open_write(cache.c_str())) {
                data->serialize(*file);
                file->close();
            }
        }
        for (bool start : {true, true, false, true}) frame(start);
        for (int i = 0; i < 40 && game->state != kxSidescrollGame::STATE_PLAY; ++i) frame(false);
    }
    ~Setup() {
        {
            kxQuietStdout quiet;
            manager.destroy_game();
        }
    }

    void write_big_room() {
        kxtest::SidescrollPicture p;
        p.id = big_room;
        p.name = "BIG";
        // the room's lists hold 64 crates, 64 collectables, 32 walkers, 32 fliers and 8 rescuees
        p.marks = {{'H', "hero"},   {'C', "collectable", 1}, {'B', "breakable", 1},
                   {'W', "walker", 1}, {'F', "flier", 5},      {'R', "rescuee", 1}};
        for (int y = 0; y < 30; ++y) {
            std::string row(100, '.');
            if (y >= 27 || (y % 6 == 5 && y > 5)) row.assign(100, '#');
            if (y % 6 == 5 && y > 5)
                for (int x = 0; x < 100; x += 10) row[x] = '.';  // gaps to fall through
            p.rows.push_back(row);
        }
        const std::string kinds = std::string(64, 'B') + std::string(64, 'C') + std::string(32, 'W') +
                                  std::string(32, 'F') + std::string(8, 'R');
        size_t placed = 0;
        for (int y : {4, 10, 16, 22, 25})
            for (int x = 2; x < 98 && placed < kinds.size(); x += 2) p.rows[y][x] = kinds[placed++];
        p.rows[26][1] = 'H';
        std::ofstream(root + "/Minigames/Side/Rooms/big.tmx", std::ios::binary) << kxtest::sidescroll_map_text(p);
    }

    void frame(bool start) {
        input.start.pressed = start;
        manager.update();
        manager.draw();
        clear_batchers();
    }
    void clear_batchers() {
        for (kxBaseBatcher* b : engine.batchers) b->clear();
        engine.present();
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_GamePlayFrame(benchmark::State& state) {
    Setup& s = setup();
    kxSidescrollGame* g = s.game;
    if (!g || g->state != kxSidescrollGame::STATE_PLAY) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    for (auto _ : state) {
        g->time = 7200;
        g->update();
        g->draw();
        s.clear_batchers();
    }
    state.counters["sizeof_game"] = sizeof(kxSidescrollGame);
    state.counters["sizeof_room"] = sizeof(kxSidescrollRoom);
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

void BM_RoomFrameDirect(benchmark::State& state) {
    Setup& s = setup();
    kxSidescrollGame* g = s.game;
    if (!g || !g->room) {
        state.SkipWithError("no room");
        return;
    }
    kxSidescrollRoom& room = *g->room;
    for (auto _ : state) {
        room.update();
        const kxFixedBox view = g->camera.get_box();
        g->batcher.set_view(view.get_rect());
        room.draw_background(view, g->batcher);
        room.draw_objects(view, g->scale, g->batcher);
        g->batcher.clear();
    }
}
BENCHMARK(BM_RoomFrameDirect)->Unit(benchmark::kMicrosecond);

void BM_GameRoomEntry(benchmark::State& state) {
    Setup& s = setup();
    kxSidescrollGame* g = s.game;
    if (!g) {
        state.SkipWithError("no game");
        return;
    }
    g->binary = state.range(0) != 0;
    kxQuietStdout quiet;
    for (auto _ : state) {
        g->room_count = 0;  // not held: loaded again
        benchmark::DoNotOptimize(g->enter_room(big_room));
    }
    const kxSidescrollRoom* r = g->room;
    state.counters["placements"] =
        r ? r->collectables.count + r->breakables.count + r->walkers.count + r->fliers.count + r->rescuees.count : 0;
    g->binary = false;
}
BENCHMARK(BM_GameRoomEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arguments: from the cache; with the room's restart, which the entry also runs (every
// placement back to its start, enemies onto their floors), to show the entry's own share.
void BM_RoomLoadAndBuildDirect(benchmark::State& state) {
    Setup& s = setup();
    kxSidescrollGame* g = s.game;
    if (!g) {
        state.SkipWithError("no game");
        return;
    }
    const bool binary = state.range(0) != 0, restart = state.range(1) != 0;
    std::unique_ptr<kxSidescrollRoomData> data(new kxSidescrollRoomData());
    std::unique_ptr<kxSidescrollRoom> room(new kxSidescrollRoom());
    room->data = &g->data;
    kxQuietStdout quiet;
    for (auto _ : state) {
        data->clear();
        g->data.areas[0].load_room(big_room, 0, binary, *data);
        benchmark::DoNotOptimize(room->build(*data));
        if (restart) room->restart();
    }
}
BENCHMARK(BM_RoomLoadAndBuildDirect)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
