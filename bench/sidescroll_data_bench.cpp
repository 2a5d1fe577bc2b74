// The sample side-scroller's room 1 (48 x 12 tiles, two layers, two image layers, a dozen
// objects): read from its Tiled map into a room data against read from the cache it wrote (goal:
// the cache at least 5x faster); and a 320 x 180 view of it drawn through the tile grid and the
// parallax into a basic batcher against a plain loop adding the same sprites (goal: within
// 1.5x). Headless on the tests' fake engine. Run from the repository root (or set WK_SOURCE_DIR).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/kxFakeEngine.cpp"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "kxBenchFiles.h"
#include "minigames/sidescroll/kxParallaxBackground.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "minigames/sidescroll/kxTileCellGrid.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "world/kxTiledMap.h"

namespace {

// State shared by every benchmark in this file through setup(). The constructor loads side.xml and
// room 1 from its map, checks that the room has tiles and placements, and writes the room to the
// cache file. It then reads the cache back into a fresh room, so that a cache which fails to
// round-trip stops the run here instead of being timed.
struct Setup {
    kxBenchFolder folder;
    // Members initialise in declaration order, so folder must stay above root, and root above the
    // constructor's use of it.
    std::string root = folder.path();
    std::string map;
    std::string cache;
    kxFolderControl folders;
    kxFakeEngine engine;
    std::unique_ptr<kxSidescrollData> data{new kxSidescrollData()};
    std::unique_ptr<kxSidescrollRoomData> room{new kxSidescrollRoomData()};
    Setup() {
        // The cache goes under the bench's own folder, not under the sample data.
        cache = root + "/minigame0_1.bin";
        const std::string base = kx_bench_data();
        map = base + "Minigames/Side/Rooms/room1.tmx";
        folders.set_base_folder(base.c_str());
        engine.init();
        kxXmlDocument doc;
        kx_bench_check(doc.read_file((base + "Minigames/Side/side.xml").c_str()), "cannot read side.xml");
        data->load_xml(doc.get_root());
        // The false argument (the binary flag of load_room) takes the room from its map rather
        // than from a cache.
        kx_bench_check(data->areas[0].load_room(1, 0, false, *room), "room 1 did not load");
        kx_bench_check(room->map_size == kxPair(48, 12) && room->tiles.get_spot_count() > 0 && room->placements.get_count() > 0,
                       "room 1 lacks its tiles or objects");
        // This is the fake engine's binary file, the same object BM_RoomFromCache reads through.
        kxBinaryFile& file = *p_engine->get_binary_file();
        kx_bench_check(file.open_write(cache.c_str()), "cannot write " + cache);
        // serialize both writes and reads; the file's open mode picks the direction, so read_room
        // below reuses the same call.
        room->serialize(file);
        kx_bench_check(file.close(), "cannot write " + cache);
        std::unique_ptr<kxSidescrollRoomData> back(new kxSidescrollRoomData());
        // Comparing the placement and spot counts of the copy with the original catches a cache
        // that reads without error but short.
        kx_bench_check(read_room(file, cache, *back) && back->placements.get_count() == room->placements.get_count() &&
                           back->tiles.get_spot_count() == room->tiles.get_spot_count(),
                       "the room's cache does not read back whole");
    }
    // One read of the cache; false when it did not read whole.
    static bool read_room(kxBinaryFile& file, const std::string& path, kxSidescrollRoomData& room) {
        // A file that will not open returns before serialize touches the room.
        if (!file.open_read(path.c_str())) return false;
        room.serialize(file);
        // Whole means still in read mode, no error flag, and zero bytes left; leftover bytes mean
        // more was written than serialize reads back. The test runs before close.
        const bool whole = file.is_reading() && !file.has_error() && file.get_bytes_left() == 0;
        file.close();
        return whole;
    }
};

// The function-local static is built on the first call, which each benchmark makes before its
// timed loop, so the map load and cache write are never timed.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_RoomFromMap(benchmark::State& state) {
    Setup& s = setup();
    // One room is reused across passes; only the map object is rebuilt.
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    for (auto _ : state) {
        // A new map each pass keeps the .tmx parse inside the timing, the cost the cache is meant
        // to replace.
        std::unique_ptr<kxTiledMap> map(new kxTiledMap());
        map->load(s.map.c_str());
        if (!room->load_tiled(*map)) {
            state.SkipWithError("the map did not read");
            // Leaves the loop after the skip so no further passes run on a failed load.
            break;
        }
        benchmark::DoNotOptimize(room->placements.get_count());
    }
}
BENCHMARK(BM_RoomFromMap);

void BM_RoomFromCache(benchmark::State& state) {
    Setup& s = setup();
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    kxBinaryFile* file = p_engine->get_binary_file();
    for (auto _ : state) {
        // Each pass opens, deserializes and closes the file, so the open and close count too.
        if (!Setup::read_room(*file, s.cache, *room)) {
            state.SkipWithError("the cache did not read whole");
            break;
        }
        benchmark::DoNotOptimize(room->placements.get_count());
    }
}
BENCHMARK(BM_RoomFromCache);

// The room's grid and parallax, and a batcher viewing 320 x 180.
struct View {
    kxTileCellGrid grid;
    kxParallaxBackground parallax;
    kxBasicBatcher batcher;
    // The view box starts at the room's top-left corner.
    kxFixedBox box{kxFixedVector2(0, 0), kxFixedVector2(320, 180)};
    View() {
        Setup& s = setup();
        grid.init(s.room->map_size, s.room->tile_size);
        for (int i = 0; i < s.room->tiles.get_spot_count(); ++i) {
            const kxMinigameTileSpot& spot = s.room->tiles.get_spot(i);
            // A spot whose id has no tile info gets no slot in the grid.
            const kxMinigameTileInfo* info = s.room->tiles.find_info(spot.id);
            if (info) grid.set_slot(kxPair(spot.x, spot.y), spot.layer, s.data->sprites.get_sprite_data(info->sprite.get_chars()));
        }
        parallax.build(s.data->sprites, s.room->parallax);
        kxBatcherData d;
        // init_count is in vertices: get_count() / 4 gives sprites elsewhere, so 4 * 1024 makes
        // room for 1024 quads.
        d.vertex_type = 4;
        d.primitive = PRIMITIVE_QUAD;
        d.init_count = 4 * 1024;
        batcher.set_data(d);
        // A 320 x 180 view shown in a 640 x 360 viewport, a scale of 2.
        batcher.set_view(kxRect(0, 0, 320, 180));
        batcher.set_viewport(kxRect(0, 0, 640, 360));
        // BM_ViewPlainLoop reads each layer's first sprite, so at least one layer must exist.
        kx_bench_check(parallax.get_layer_count() > 0, "the room has no parallax");
    }
};

void BM_ViewThroughGridAndParallax(benchmark::State& state) {
    // The grid, parallax and batcher are built before the loop, outside the timing.
    View v;
    for (auto _ : state) {
        // Clearing each pass makes the count one frame's sprites, not an accumulation.
        v.batcher.clear();
        v.parallax.draw(v.box, v.batcher);
        v.grid.draw(v.box, v.batcher);
        benchmark::DoNotOptimize(v.batcher.get_count());
    }
    // Four vertices per sprite.
    state.counters["sprites"] = v.batcher.get_count() / 4;
}
BENCHMARK(BM_ViewThroughGridAndParallax);

// The same sprites, placed once, added in a plain loop.
void BM_ViewPlainLoop(benchmark::State& state) {
    View v;
    // One untimed draw, only to learn how many sprites the grid path emits.
    v.parallax.draw(v.box, v.batcher);
    v.grid.draw(v.box, v.batcher);
    const int n = v.batcher.get_count() / 4;
    std::vector<kxSprite> sprites;
    Setup& s = setup();
    // parallax sprites as drawn, then every tile in view
    for (int l = 0; l < v.parallax.get_layer_count(); ++l)
        for (int k = 0; k < 9; ++k) {
            // Each layer contributes nine copies of its first sprite.
            kxSprite sp = v.parallax.get_layer(l).sprites[0].sprite;
            sprites.push_back(sp);
        }
    for (int i = 0; i < s.room->tiles.get_spot_count(); ++i) {
        const kxMinigameTileSpot& spot = s.room->tiles.get_spot(i);
        // A 320 x 180 view over 16-px tiles reaches columns 0..20 (320 / 16 = 20) and rows 0..11
        // (180 / 16 = 11.25), so any spot past them is skipped.
        if (spot.x > 20 || spot.y > 11) continue;
        kxSprite sp;
        sp.sprite_data = s.data->sprites.get_sprite_data(s.room->tiles.find_info(spot.id)->sprite.get_chars());
        // Places the sprite at the tile's centre, e.g. spot (3, 2) gives (56, 40).
        sp.transform.position = kxVector2(spot.x * 16 + 8.0f, spot.y * 16 + 8.0f);
        sprites.push_back(sp);
    }
    // Truncates, or pads with default sprites, so the loop adds exactly as many sprites as the
    // grid path drew.
    sprites.resize(static_cast<size_t>(n));
    for (auto _ : state) {
        v.batcher.clear();
        // All placement was done above, so only add_sprite is timed here.
        for (const kxSprite& sp : sprites) v.batcher.add_sprite(sp);
        benchmark::DoNotOptimize(v.batcher.get_count());
    }
    state.counters["sprites"] = n;
}
BENCHMARK(BM_ViewPlainLoop);

}  // namespace

BENCHMARK_MAIN();
