// The computer desktop headless on the tests' fake engine, on a copy of the sample computer.
// - A frame with 16 open folder windows of 16 icons each (update and draw) against a plain loop
//   that adds the same quads, collected once from a drawn frame, to a kxBasicBatcher (goal:
//   within 3x).
// - Loading the sample computer from its cache against from its XML files (goal: the cache at
//   least 2x faster), and the texture decode both share.
// - Opening the desktop against one frame of it (reported), with sizeof(kxSystemEngine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "kxBenchFiles.h"
#include "../tests/support/kxFakeEngine.cpp"
#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "render/kxBatcherData.h"

namespace {

namespace fs = std::filesystem;

const char world_text[] = "<computer><common data=\"Computers/theme.xml\"/><users><user name=\"home\" id=\"3\" "
                          "file=\"Computers/home.xml\"/></users></computer>";

// A temporary data root holding the sample computer and its cache; a store and a desktop on it.
struct Desktop {
    kxFakeEngine engine;
    kxFolderControl folders;
    kxBenchFolder folder;
    std::string root = folder.path() + "/";
    std::unique_ptr<kxComputerStore> store{new kxComputerStore()};
    std::unique_ptr<kxSystemEngine> desktop{new kxSystemEngine()};
    kxInputState input;

    Desktop() {
        engine.init();
        for (const char* name : {"gui_batcher", "overlay_batcher"}) {
            kxBatcherData* d = engine.get_resources().find_batcher_data(name);
            d->primitive = PRIMITIVE_QUAD;
            d->init_count = 16384;
        }
        const fs::path source = fs::path(kx_bench_data()) / "Computers";
        fs::copy(source, root + "Computers");
        folders.set_base_folder(root.c_str());
        kxXmlDocument doc;
        doc.read_text(world_text, sizeof(world_text) - 1);
        kxComputerData* computer = nullptr;
        quiet([&] {
            store->read_xml(doc.get_root());
            store->build_binary_caches();
            computer = store->find_computer(3);
        });
        kx_bench_check(computer && fs::exists(root + "Bin/computer_3.bin"), "the sample computer and its cache");
        desktop->init(kxPair(640, 360), 1, store.get());
        input.mouse_active = true;
        input.mouse_position = kxFixedVector2(kxFixed(1, 2), kxFixed(1, 2));
    }
    // Library lines (the reader's path, a texture's size) kept off the benchmark's output.
    template <class F>
    static void quiet(F&& f) {
        fflush(stdout);
        FILE* saved = fdopen(dup(fileno(stdout)), "w");
        if (!freopen("/dev/null", "w", stdout)) return;
        f();
        fflush(stdout);
        dup2(fileno(saved), fileno(stdout));
        fclose(saved);
    }
    // 16 folders of 16 files each under the root, every folder open in a window.
    void open_sixteen_windows() {
        std::string xml = "<file name=\"root\">";
        for (int i = 0; i < 16; ++i) {
            xml += "<file name=\"folder" + std::to_string(i) + "\">";
            for (int j = 0; j < 16; ++j) xml += "<file name=\"file" + std::to_string(j) + "\" type=\"text\"/>";
            xml += "</file>";
        }
        xml += "</file>";
        kxXmlDocument doc;
        doc.read_text(xml.c_str(), xml.size());
        kxComputerData& data = store->get_data();
        data.files.clear();
        data.root = data.new_file(-1);
        kxComputerFile::load_xml(doc.get_root(), data, data.root);
        data.enter_script = -1;
        desktop->open(nullptr, &input);
        for (int child : data.get_root_folder()->children) desktop->open_file(data.get_file(child));
    }
    void frame() {
        desktop->update();
        desktop->draw();
        desktop->get_batcher().clear();
        desktop->get_fade_batcher().clear();
        engine.batchers.clear();
    }
};

void BM_DesktopFrame(benchmark::State& state) {
    Desktop d;
    d.open_sixteen_windows();
    for (auto _ : state) d.frame();
    state.counters["windows"] = d.desktop->get_window_count();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesktopFrame);

// The quads of one drawn frame, added again by a bare loop.
void BM_DesktopFrameLimit(benchmark::State& state) {
    Desktop d;
    d.open_sixteen_windows();
    d.desktop->update();
    d.desktop->draw();
    kxBasicBatcher& drawn = d.desktop->get_batcher();
    std::vector<kxBasicVertex> quads(drawn.get_vertices(), drawn.get_vertices() + drawn.get_count());
    drawn.clear();
    kxBasicBatcher plain;
    plain.set_data(*d.engine.get_resources().find_batcher_data("gui_batcher"));
    // the quads are already in viewport units
    plain.set_view(kxRect(0.0f, 0.0f, 1.0f, 1.0f));
    kxVector2 points[4];
    kxTexCoord uvs[4];
    for (auto _ : state) {
        for (size_t i = 0; i + 3 < quads.size(); i += 4) {
            for (int k = 0; k < 4; ++k) {
                points[k] = quads[i + k].position;
                uvs[k] = quads[i + k].uv;
            }
            plain.add_quad(points, uvs, quads[i].color);
        }
        benchmark::DoNotOptimize(plain.get_vertices());
        plain.clear();
    }
    state.counters["quads"] = static_cast<double>(quads.size() / 4);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesktopFrameLimit);

void BM_LoadComputerFromXml(benchmark::State& state) {
    Desktop d;
    kxString path;
    d.folders.get_path(path, "Computers/home.xml");
    Desktop::quiet([&] {
        for (auto _ : state) {
            kxXmlDocument doc;
            doc.read_file(path.get_chars());
            benchmark::DoNotOptimize(d.store->get_data().load_xml(doc.get_root()));
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadComputerFromXml);

// What load_computer does in binary mode, without its "reading file" line.
void BM_LoadComputerFromCache(benchmark::State& state) {
    Desktop d;
    kxString path;
    d.folders.get_path(path, "Bin", "computer_3", ".bin");
    kxBinaryFile* file = d.engine.get_binary_file();
    // the texture's reader prints its line at every load
    Desktop::quiet([&] {
        for (auto _ : state) {
            file->open_read(path.get_chars());
            benchmark::DoNotOptimize(d.store->get_data().serialize(*file));
            file->close();
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadComputerFromCache);

void BM_DesktopOpen(benchmark::State& state) {
    Desktop d;
    d.store->get_data().enter_script = -1;
    for (auto _ : state) d.desktop->open(nullptr, &d.input);
    state.counters["engine_bytes"] = sizeof(kxSystemEngine);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesktopOpen);

void BM_DesktopOpenFrame(benchmark::State& state) {
    Desktop d;
    d.store->get_data().enter_script = -1;
    d.desktop->open(nullptr, &d.input);
    for (auto _ : state) d.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesktopOpenFrame);

// The texture both loads decode from the same PNG: the share of either load that no cache saves.
void BM_ComputerTextureDecode(benchmark::State& state) {
    Desktop d;
    kxString path;
    d.folders.get_path(path, "Computers/home.png");
    kxTexture texture;
    for (auto _ : state) texture.load(path.get_chars());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputerTextureDecode);

}  // namespace

BENCHMARK_MAIN();
