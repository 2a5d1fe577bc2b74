// The minigame definition of the sample side-scroller (definition file, menu file, atlas, font,
// sounds; the PNG decode) from XML against the same definition read from the cache it wrote
// (goal: the cache at least 3x faster). Headless on the tests' fake engine, as the tests load it,
// with audio open on SDL's dummy device so that the sounds decode as in the game. The set-up
// writes the cache from the XML and checks that both give every sprite and sound.
// Run from the repository root (or set WK_SOURCE_DIR).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "../tests/support/kxFakeEngine.cpp"
#include "engine/kxMixer.h"
#include "engine/kxSoundSDL.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "minigames/layer/kxMinigameData.h"

namespace {

struct Setup {
    kxBenchFolder folder;
    std::string root = folder.path();
    std::string cache;
    kxFolderControl folders;
    kxFakeEngine engine;
    kxXmlDocument doc;
    int sprite_count = 0, sound_count = 0;  // from the XML
    Setup() {
        cache = root + "/minigame0.bin";
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        engine.init();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        kx_bench_check(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && kxMixer::get().open_audio(44100, AUDIO_S16SYS, 2, 1024) >= 0,
                       "no audio to decode the sounds with");
        kx_bench_check(doc.read_file((data + "Minigames/Side/side.xml").c_str()), "cannot read side.xml");
        // the cache every cache benchmark reads, written here so that each runs alone
        auto minigame = std::make_unique<kxMinigameData>();
        minigame->load_xml(doc.get_root());
        sprite_count = minigame->sprites.get_count();
        sound_count = minigame->sounds.get_count();
        kx_bench_check(sprite_count > 0 && sound_count > 0 && all_decoded(*minigame), "the side-scroller's data did not load");
        kxBinaryFile& file = *p_engine->get_binary_file();
        kx_bench_check(file.open_write(cache.c_str()), "cannot write " + cache);
        minigame->serialize(file);
        kx_bench_check(file.close(), "cannot write " + cache);
    }
    // Every sound of the data holds its decoded samples.
    static bool all_decoded(const kxMinigameData& minigame) {
        for (int i = 0; i < minigame.sounds.get_count(); ++i) {
            const kxSoundSDL* sound = dynamic_cast<const kxSoundSDL*>(minigame.sounds.get_sound(i));
            if (!sound || !sound->is_loaded()) return false;
        }
        return true;
    }
    // What a load gave against the XML's first.
    bool same(const kxMinigameData& minigame) const {
        return minigame.sprites.get_count() == sprite_count && minigame.sounds.get_count() == sound_count && all_decoded(minigame);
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
    if (!s.same(*data)) state.SkipWithError("the XML gave other data");
}
BENCHMARK(BM_MinigameDataFromXml)->Unit(benchmark::kMillisecond);

void BM_MinigameDataFromCache(benchmark::State& state) {
    Setup& s = setup();
    auto data = std::make_unique<kxMinigameData>();
    kxBinaryFile& file = *p_engine->get_binary_file();
    // each read names the atlas's image, as the game's does
    kxQuietStdout quiet;
    for (auto _ : state) {
        if (!file.open_read(s.cache.c_str())) {
            state.SkipWithError("cannot read the cache");
            break;
        }
        data->serialize(file);
        const bool whole = file.is_reading() && !file.has_error() && file.get_bytes_left() == 0;
        file.close();
        if (!whole || !s.same(*data)) {
            state.SkipWithError("the cache did not read whole");
            break;
        }
        benchmark::DoNotOptimize(data->sprites.get_count());
    }
}
BENCHMARK(BM_MinigameDataFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
