// Reading a 5 MB cache through kxBinaryFileStd (load the file, then decode every field with
// its checks) against one fread of the same file. Two kinds of cache: many small records
// (an id and name, a position, a colour, a flag, a short list) and tile layers (a few fields
// and a large int list each). The records are read twice: field by field as most records are
// written, and with their plain fields given to serialize_fields as one run (same file).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxFixed.h"
#include "foundation/kxIdName.h"
#include "foundation/kxString.h"
#include "kxBenchFiles.h"

namespace {

struct Entry {
    kxIdName head;
    kxFixed pos[3];
    kxColor colour;
    bool visible = false;
    int values[8] = {};
    int value_count = 0;
    void serialize(kxBinaryFile& f) {
        head.serialize(f);
        f.serialize_fixed3(pos);
        f.serialize_color(colour);
        f.serialize_bool(visible);
        f.serialize_list(values, value_count, 8);
    }
};

// The same record and layout, its position, colour and flag moved as one run.
struct EntryBulk : Entry {
    void serialize(kxBinaryFile& f) {
        head.serialize(f);
        f.serialize_fields(pos, colour, visible);
        f.serialize_list(values, value_count, 8);
    }
};

struct Records {
    kxDataVector<Entry> entries;
    void serialize(kxBinaryFile& f) { f.serialize_list(entries, 17); }
    void fill() {
        const int n = 5 * 1024 * 1024 / 64;
        entries.create(n);
        for (int i = 0; i < n; ++i) {
            Entry* e = entries.alloc();
            e->head.id = i;
            e->head.name = kxString(i * 7919);
            e->pos[0] = kxFixed::from_int(i);
            e->pos[1] = kxFixed::from_raw(-i);
            e->pos[2] = kxFixed::from_raw(i * 3);
            e->colour = kxColor(static_cast<uint8_t>(i), 1, 2, 255);
            e->visible = i % 3 == 0;
            e->value_count = i % 9;
            for (int k = 0; k < e->value_count; ++k) e->values[k] = i + k;
        }
    }
};

struct RecordsBulk {
    kxDataVector<EntryBulk> entries;
    void serialize(kxBinaryFile& f) { f.serialize_list(entries, 17); }
};

struct Layer {
    kxIdName head;
    int size[2] = {0, 0};
    kxDataVector<int> tiles;
    void serialize(kxBinaryFile& f) {
        head.serialize(f);
        f.serialize_int2(size);
        f.serialize_list(tiles);
    }
};

struct Layers {
    kxDataVector<Layer> layers;
    void serialize(kxBinaryFile& f) { f.serialize_list(layers, 16); }
    void fill() {
        const int n = 5 * 1024 * 1024 / (64 * 64 * 4);
        layers.create(n);
        for (int i = 0; i < n; ++i) {
            Layer* l = layers.alloc();
            l->head.id = i;
            l->head.name = "ground";
            l->size[0] = l->size[1] = 64;
            l->tiles.create(64 * 64);
            for (int k = 0; k < 64 * 64; ++k) l->tiles.push_back_resize((i * 31 + k) % 500);
        }
    }
};

// The sample files live in a temporary folder removed at exit.
const std::string& sample_folder() {
    static kxBenchFolder folder;
    return folder.path();
}

template <class Cache>
const std::string& sample_path(const char* name) {
    static std::string path;
    if (!path.empty()) return path;
    path = sample_folder() + "/" + name + ".bin";
    Cache cache;
    cache.fill();
    kxBinaryFileStd file;
    if (!file.open_write(path.c_str())) abort();
    cache.serialize(file);
    if (!file.close()) abort();
    return path;
}

size_t file_size(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    fseek(f, 0, SEEK_END);
    const long n = ftell(f);
    fclose(f);
    return static_cast<size_t>(n);
}

template <class Cache>
void read_through_file(benchmark::State& state, const char* name) {
    const std::string& path = sample_path<Cache>(name);
    kxBinaryFileStd file;  // one object for every cache, as the engine keeps one
    Cache cache;
    for (auto _ : state) {
        if (!file.open_read(path.c_str())) state.SkipWithError("open failed");
        cache.serialize(file);
        if (!file.is_reading() || file.get_bytes_left() != 0) state.SkipWithError("short read");
        file.close();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file_size(path)));
}

template <class Cache>
void read_with_one_fread(benchmark::State& state, const char* name) {
    const std::string& path = sample_path<Cache>(name);
    const size_t n = file_size(path);
    std::unique_ptr<unsigned char[]> block(new unsigned char[n]);
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "rb");
        if (!f || fread(block.get(), 1, n, f) != n) state.SkipWithError("read failed");
        if (f) fclose(f);
        benchmark::DoNotOptimize(block[n - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The cache read and one fread of it in turn, each iteration, so that the machine's load falls
// on both alike: the counters give each side's mean and fastest time and the ratio of the
// fastest (fread's time over ours: the goal is 0.25 or more).
template <class Cache>
void read_in_turn_with_fread(benchmark::State& state, const char* name) {
    const std::string& path = sample_path<typename Cache::Written>(name);
    const size_t n = file_size(path);
    std::unique_ptr<unsigned char[]> block(new unsigned char[n]);
    kxBinaryFileStd file;
    Cache cache;
    double ours = 0.0, plain = 0.0, ours_best = 1e9, plain_best = 1e9;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        if (!file.open_read(path.c_str())) state.SkipWithError("open failed");
        cache.serialize(file);
        if (!file.is_reading() || file.get_bytes_left() != 0) state.SkipWithError("short read");
        file.close();
        benchmark::ClobberMemory();
        const auto b = std::chrono::steady_clock::now();
        FILE* f = fopen(path.c_str(), "rb");
        if (!f || fread(block.get(), 1, n, f) != n) state.SkipWithError("read failed");
        if (f) fclose(f);
        benchmark::DoNotOptimize(block[n - 1]);
        const auto c = std::chrono::steady_clock::now();
        const double t_ours = std::chrono::duration<double>(b - a).count();
        const double t_plain = std::chrono::duration<double>(c - b).count();
        ours += t_ours;
        plain += t_plain;
        ours_best = t_ours < ours_best ? t_ours : ours_best;
        plain_best = t_plain < plain_best ? t_plain : plain_best;
    }
    const double k = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours * 1000.0 / k;
    state.counters["fread_ms"] = plain * 1000.0 / k;
    state.counters["fread/ours"] = plain / ours;
    state.counters["fastest fread/ours"] = plain_best / ours_best;
}

void BM_BinaryFileStdRead_Records(benchmark::State& s) { read_through_file<Records>(s, "Records"); }
void BM_OneFread_Records(benchmark::State& s) { read_with_one_fread<Records>(s, "Records"); }
// Reads the file written for Records.
void BM_BinaryFileStdRead_RecordsBulk(benchmark::State& state) {
    const std::string& path = sample_path<Records>("Records");
    kxBinaryFileStd file;
    RecordsBulk cache;
    for (auto _ : state) {
        if (!file.open_read(path.c_str())) state.SkipWithError("open failed");
        cache.serialize(file);
        if (!file.is_reading() || file.get_bytes_left() != 0) state.SkipWithError("short read");
        file.close();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file_size(path)));
}
void BM_BinaryFileStdRead_TileLayers(benchmark::State& s) { read_through_file<Layers>(s, "Layers"); }
void BM_OneFread_TileLayers(benchmark::State& s) { read_with_one_fread<Layers>(s, "Layers"); }
struct RecordsRead : Records {
    using Written = Records;
};
struct RecordsBulkRead : RecordsBulk {
    using Written = Records;
};
struct LayersRead : Layers {
    using Written = Layers;
};
void BM_InTurn_Records(benchmark::State& s) { read_in_turn_with_fread<RecordsRead>(s, "Records"); }
void BM_InTurn_RecordsBulk(benchmark::State& s) { read_in_turn_with_fread<RecordsBulkRead>(s, "Records"); }
void BM_InTurn_TileLayers(benchmark::State& s) { read_in_turn_with_fread<LayersRead>(s, "Layers"); }
BENCHMARK(BM_InTurn_Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InTurn_RecordsBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InTurn_TileLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryFileStdRead_Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneFread_Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryFileStdRead_RecordsBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryFileStdRead_TileLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneFread_TileLayers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
