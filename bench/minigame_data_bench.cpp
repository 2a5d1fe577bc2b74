// The minigame definition of the sample side-scroller (definition file, menu file, atlas, font,
// sounds; the PNG decode) from XML against the same definition read from the cache it wrote
// (goal: the cache at least 3x faster). Headless on the tests' fake engine, as the tests load it.
// Run from the repository root (or set WK_SOURCE_DIR).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/kxFakeEngine.cpp"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "kxBenchFiles.h"
#include "minigames/layer/kxMinigameData.h"

namespace {

struct Setup {
    kxBenchFolder folder;
    std::string root = folder.path();
    std::string cache;
    kxFolderControl folders;
    kxFakeEngine engine;
    kxXmlDocument doc;
    Setup() {
        cache = root + "/minigame0.bin";
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        engine.init();
        doc.read_file((data + "Minigames/Side/side.xml").c_str());
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_MinigameDataFromXml(benchmark::State& state) {
    Setup& s = setup();
    auto data = std::make_unique<kxMinigameData>();
    for (auto _ : state) {
        data->load_xml(s.doc.get_root());
        benchmark::DoNotOptimize(data->sprites.get_count());
    }
    kxBinaryFile* file = p_engine->get_binary_file();
    if (file->open_write(s.cache.c_str())) {
        data->serialize(*file);
        file->close();
    }
}
BENCHMARK(BM_MinigameDataFromXml)->Unit(benchmark::kMillisecond);

void BM_MinigameDataFromCache(benchmark::State& state) {
    Setup& s = setup();
    auto data = std::make_unique<kxMinigameData>();
    kxBinaryFile* file = p_engine->get_binary_file();
    for (auto _ : state) {
        if (!file->open_read(s.cache.c_str())) {
            state.SkipWithError("no cache (run the XML benchmark first)");
            break;
        }
        data->serialize(*file);
        file->close();
        benchmark::DoNotOptimize(data->sprites.get_count());
    }
}
BENCHMARK(BM_MinigameDataFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
