// The GUI layout data and the GUI manager, with their references in the same run:
// - kxGuiData from the sample's gui element (four layout files, the atlas XML, the PNG decode)
//   against the same aggregate read from the base.bin section it wrote (goal: the cache at
//   least 5x faster). The cache embeds the atlas image as its PNG file, so both paths decode
//   the same PNG; the pair "WithoutImage" measures the same two paths without the texture
//   (records, atlas, font), which is all the cache can spare;
// - the resize fan-out: one size change laying every window built so far out again (goal:
//   within 2 ms), against the same call with an unchanged size.
// The engine is the test double: the windows' batchers ask for programs, which only a GL engine
// makes. The set-up writes the cache from the XML and checks that both give the same sprites.
// Run from the repository root (or set WK_SOURCE_DIR).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../tests/support/kxFakeEngine.cpp"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "gui/kxGameGui.h"
#include "gui/kxGuiData.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "world/kxDynamicData.h"

namespace {

struct Setup {
    kxBenchFolder folder;
    std::string root = folder.path();
    std::string cache;
    kxFolderControl folders;
    kxFakeEngine engine;
    kxXmlDocument gui_doc;
    int sprite_count = 0;  // the atlas's, from the XML
    Setup() {
        cache = root + "/gui.bin";
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        engine.init();
        kxXmlDocument resources;
        kx_bench_check(resources.read_file((data + "resources.xml").c_str()), "no resources.xml");
        engine.get_resources().load(resources.get_root());
        const char* text = "<gui><graphics batcher=\"gui_batcher\" sprite=\"Gui/gui_atlas.xml\" texture=\"Gui/gui.png\"/>"
                           "<gui_datas><data name=\"Gui/layout_base.xml\"/><data name=\"Gui/layout_windows.xml\"/>"
                           "<data name=\"Gui/layout_menus.xml\"/><data name=\"Gui/layout_pages.xml\"/></gui_datas></gui>";
        gui_doc.read_text(text, strlen(text));
        // the cache every cache benchmark reads, written here so that each runs alone
        auto gui = std::make_unique<kxGuiData>();
        gui->load(gui_doc.get_root());
        sprite_count = gui->sprites.get_count();
        kx_bench_check(sprite_count > 0, "the GUI atlas has no sprites");
        kxBinaryFile& file = engine.file();
        kx_bench_check(file.open_write(cache.c_str()), "cannot write " + cache);
        gui->serialize(file);
        kx_bench_check(file.close(), "cannot write " + cache);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_GuiDataFromXml(benchmark::State& state) {
    Setup& s = setup();
    auto data = std::make_unique<kxGuiData>();
    for (auto _ : state) {
        data->load(s.gui_doc.get_root());
        benchmark::DoNotOptimize(data->sprites.get_count());
    }
    if (data->sprites.get_count() != s.sprite_count) state.SkipWithError("the XML gave other sprites");
}
BENCHMARK(BM_GuiDataFromXml)->Unit(benchmark::kMillisecond);

// Reads the set-up's cache once per iteration, with the given reader; a read that fails or
// gives other sprites than the XML stops the benchmark.
template <class Read>
void read_cache(benchmark::State& state, Read read) {
    Setup& s = setup();
    auto data = std::make_unique<kxGuiData>();
    kxBinaryFile& file = s.engine.file();
    // each read names the atlas's image, as the game's does
    kxQuietStdout quiet;
    for (auto _ : state) {
        if (!file.open_read(s.cache.c_str())) {
            state.SkipWithError("cannot read the cache");
            break;
        }
        read(*data, file);
        const bool whole = file.is_reading() && !file.has_error();
        file.close();
        if (!whole || data->sprites.get_count() != s.sprite_count) {
            state.SkipWithError("the cache did not read whole");
            break;
        }
        benchmark::DoNotOptimize(data->sprites.get_count());
    }
}

void BM_GuiDataFromCache(benchmark::State& state) {
    read_cache(state, [](kxGuiData& data, kxBinaryFile& file) { data.serialize(file); });
}
BENCHMARK(BM_GuiDataFromCache)->Unit(benchmark::kMillisecond);

// kxGuiData::load without the texture: the atlas XML, then every layout file's elements.
void load_without_image(kxGuiData& data, const kxXmlNode& gui) {
    kxString path;
    p_folder_control->get_path(path, gui.get_child("graphics").get_string("sprite"));
    data.sprites.load(path.get_chars());
    data.font.clear_glyphs();
    for (kxXmlNode d = gui.get_child("gui_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
        p_folder_control->get_path(path, d.get_string("name"));
        kxXmlDocument doc;
        if (!doc.read_file(path.get_chars())) continue;
        for (kxXmlNode n = doc.get_root().get_child(); n.is_valid(); n = n.get_next()) data.read_node(n);
    }
}

void BM_GuiDataFromXmlWithoutImage(benchmark::State& state) {
    Setup& s = setup();
    auto data = std::make_unique<kxGuiData>();
    for (auto _ : state) {
        load_without_image(*data, s.gui_doc.get_root());
        benchmark::DoNotOptimize(data->sprites.get_count());
    }
}
BENCHMARK(BM_GuiDataFromXmlWithoutImage)->Unit(benchmark::kMillisecond);

// The cache's bytes up to the embedded image: records, flag, atlas, font.
void BM_GuiDataFromCacheWithoutImage(benchmark::State& state) {
    read_cache(state, [](kxGuiData& data, kxBinaryFile& file) {
        data.serialize_records(file);
        bool graphics = false;
        file.serialize_bool(graphics);
        data.sprites.serialize(file);
        data.font.serialize(file, data.sprites);
    });
}
BENCHMARK(BM_GuiDataFromCacheWithoutImage)->Unit(benchmark::kMillisecond);

struct Manager {
    std::unique_ptr<kxGuiData> data = std::make_unique<kxGuiData>();
    std::unique_ptr<kxGameGui> gui = std::make_unique<kxGameGui>();
    kxDynamicList dynamics;
    Manager() {
        data->load(setup().gui_doc.get_root());
        kx_bench_check(data->sprites.get_count() == setup().sprite_count, "the GUI data did not load");
        gui->init(640, 360, 2, data.get(), &dynamics);
        gui->build_windows();  // as in a game whose every window has been opened
    }
};

void BM_ResizeFanOut(benchmark::State& state) {
    Manager m;
    bool wide = false;
    // the line is part of the work, as in the game
    kxQuietStdout quiet;
    for (auto _ : state) {
        wide = !wide;
        m.gui->set_size(wide ? 1000 : 640, wide ? 300 : 360, wide ? 1 : 2);
    }
}
BENCHMARK(BM_ResizeFanOut)->Unit(benchmark::kMicrosecond);

void BM_ResizeUnchanged(benchmark::State& state) {
    Manager m;
    for (auto _ : state) m.gui->set_size(640, 360, 2);
}
BENCHMARK(BM_ResizeUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
