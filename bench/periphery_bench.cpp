// Generated images and the Tiled map writer, each against a reference in the same run:
// the template tile set against saving its pixels as a PNG alone, and writing a map against
// reading it back.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "engine/kxEngineSDL.h"
#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "kxBenchFiles.h"
#include "world/kxTiledMap.h"
#include "world/kxTiledMapWriter.h"
#include "world/kxWorldTileContainer.h"

namespace {

struct Setup {
    kxBenchFolder folder;
    // Members initialise in declaration order, so folder must stay declared before root, which
    // reads its path.
    std::string root = folder.path();
    kxFolderControl folders;
    kxEngineSDL* engine = nullptr;
    Setup() {
        folders.set_base_folder((root + "/").c_str());
        engine = new kxEngineSDL();
        // The engine is headless and made once, so BM_SaveTemplatePixelsAsPng can create images
        // from it without a window.
        engine->init_headless();
        std::filesystem::create_directories(root + "/Maps/room");
        // The template set has 48 columns of 48-pixel tiles, 2304 tiles in all, which matches the
        // 2304-pixel-wide image checked in BM_SaveTemplatePixelsAsPng.
        write_text(root + "/Maps/template_tiles.tsx",
                   "<tileset name=\"template_tiles\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"2304\" columns=\"48\"/>");
        // The other three names in tilesets each get a small four-tile set, so every tileset the
        // writer names exists on disk.
        for (const char* name : {"a.tsx", "b.tsx", "c.tsx"})
            write_text(root + "/Maps/" + name,
                       "<tileset name=\"x\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"4\" columns=\"2\"/>");
    }
    ~Setup() {
        delete engine;
    }
};

// Built on the first call and shared by every benchmark here; it is destroyed at exit, which
// deletes the engine.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_WriteTemplateTiles(benchmark::State& state) {
    // Called only so the folder and base folder exist before the tiles are written.
    setup();
    kxCollisionBlockBases bases;
    // One untimed write first, so a failing writer skips the benchmark instead of timing failures.
    if (!bases.write_template_tiles(48)) {
        state.SkipWithError("cannot write the template tiles");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(bases.write_template_tiles(48));
}
BENCHMARK(BM_WriteTemplateTiles)->Unit(benchmark::kMillisecond);

// The limit: the same 2304 x 2304 pixels saved as PNG, nothing drawn.
void BM_SaveTemplatePixelsAsPng(benchmark::State& state) {
    Setup& s = setup();
    kxCollisionBlockBases bases;
    kxImage* image = s.engine->new_image();
    // Reads back the PNG the template writer made, so the timed save uses those same pixels; if
    // the write fails the image stays empty and the width check below skips.
    if (bases.write_template_tiles(48)) image->load((s.root + "/Maps/template_tiles.png").c_str());
    const std::string path = s.root + "/Maps/png_only.png";
    if (image->get_width() != 48 * 48 || image->save_png(path.c_str()) != 0) {
        state.SkipWithError("the template tiles did not read or write");
        // The skip path releases the image too, as the normal end does.
        image->release();
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(image->save_png(path.c_str()));
    image->release();
}
BENCHMARK(BM_SaveTemplatePixelsAsPng)->Unit(benchmark::kMillisecond);

// 64 x 64 cells, four levels each: four floors at falling heights whose tops share the rows.
struct Room {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks{new kxCollisionBlockContainer};
    std::unique_ptr<kxWorldTileContainer> tiles{new kxWorldTileContainer};
    Room() {
        bases.create_bases(48);
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        // Layer k covers rows 3k to 3k + 62 at height -3k, so row 10 lies under all four layers (k
        // = 0 to 3), and the count is 4 x 64 x 63 = 16,128 blocks.
        for (int k = 0; k < 4; ++k)
            for (int x = 0; x < 64; ++x)
                for (int y = 0; y < 63; ++y) blocks->add_block_by_name(kxIntVector3(x, y + 3 * k, -3 * k), "cube");
        tiles->build(blocks.get(), nullptr, true, false);
        // Stops the run if any block was lost or the build produced no slices.
        kx_bench_check(blocks->get_block_count() == 4 * 64 * 63 && tiles->get_slice_count() > 0, "the room lacks blocks or tiles");
    }
};

// Built once and shared by BM_WriteMap and BM_LoadWrittenMap, so both use the same tiles.
Room& room() {
    static Room r;
    return r;
}

const char* const tilesets[4] = {"template_tiles.tsx", "a.tsx", "b.tsx", "c.tsx"};

void BM_WriteMap(benchmark::State& state) {
    Setup& s = setup();
    Room& r = room();
    const std::string path = s.root + "/Maps/room/room.tmx";
    kxTiledMapWriter writer;
    // An untimed first write; a failure skips rather than timing failed writes.
    if (!writer.write_map(*r.tiles, path.c_str(), tilesets, nullptr, 0)) {
        state.SkipWithError("cannot write the map");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(writer.write_map(*r.tiles, path.c_str(), tilesets, nullptr, 0));
    int ids[8];
    // Cell (10,10) lies under all four layers; ids holds up to 8 codes.
    state.counters["levels"] = r.tiles->get_codes_at(kxPair(10, 10), ids);
    state.counters["slices"] = r.tiles->get_slice_count();
}
BENCHMARK(BM_WriteMap)->Unit(benchmark::kMillisecond);

// The reference: reading the written map.
void BM_LoadWrittenMap(benchmark::State& state) {
    Setup& s = setup();
    Room& r = room();
    const std::string path = s.root + "/Maps/room/room.tmx";
    kxTiledMapWriter writer;
    std::unique_ptr<kxTiledMap> written(new kxTiledMap);
    // Writes the map itself, so this benchmark does not depend on BM_WriteMap having run; it loads
    // only if the write succeeded.
    if (writer.write_map(*r.tiles, path.c_str(), tilesets, nullptr, 0)) written->load(path.c_str());
    if (written->get_layer_count() == 0) {
        state.SkipWithError("the written map does not read");
        return;
    }
    for (auto _ : state) {
        // A fresh map each iteration, so every load starts empty and freeing it is timed as well.
        std::unique_ptr<kxTiledMap> map(new kxTiledMap);
        map->load(path.c_str());
        benchmark::DoNotOptimize(map->get_layer_count());
    }
}
BENCHMARK(BM_LoadWrittenMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
