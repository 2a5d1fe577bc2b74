// Reading a generated 5 MB cache through the engine's binary file, against one fread of the
// same file (the limit: the bytes have to come in anyway). Two record shapes: objects with a
// name each (string-heavy) and collision blocks (numbers only); and the whole-file load alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/kxBinaryFileSDL.h"
#include "kxBenchFiles.h"
#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxString.h"

namespace {

// Shaped like the world's cached objects: id, name, position, flag, colour, values (69 bytes).
struct ObjectRecord {
    int id = 0;
    kxString name;
    kxFixed position[3];
    bool visible = false;
    kxColor color;
    int values[8] = {};

    void fill(int i) {
        id = i;
        name = ("object_" + std::to_string(i)).c_str();
        position[0] = kxFixed::from_int(i % 97);
        visible = i % 3 == 0;
        values[i % 8] = i;
    }
    void serialize(kxBinaryFile& f) {
        f.serialize_int(id);
        f.serialize_string(name);
        f.serialize_fixed3(position);
        f.serialize_bool(visible);
        f.serialize_color(color);
        f.serialize_int_array(values, 8);
    }
    bool operator==(const ObjectRecord& o) const {
        return id == o.id && name == o.name && std::equal(position, position + 3, o.position) && visible == o.visible &&
               color == o.color && std::equal(values, values + 8, o.values);
    }
};

// Shaped like a room's collision blocks: code, cube, slope values (77 bytes).
struct BlockRecord {
    int code = 0;
    kxFixed cube[6];
    int heights[12] = {};
    bool solid = false;

    void fill(int i) {
        code = i & 255;
        cube[0] = kxFixed::from_int(i % 64);
        heights[i % 12] = i;
        solid = i % 2 == 0;
    }
    void serialize(kxBinaryFile& f) {
        f.serialize_int(code);
        f.serialize_fixed6(cube);
        f.serialize_int_array(heights, 12);
        f.serialize_bool(solid);
    }
    bool operator==(const BlockRecord& o) const {
        return code == o.code && std::equal(cube, cube + 6, o.cube) && std::equal(heights, heights + 12, o.heights) &&
               solid == o.solid;
    }
};

const int object_count = 75000;  // about 5 MB each
const int block_count = 68000;

// The generated caches, in a temporary folder removed at exit. A cache that does not write, or
// read back whole with every record as written, stops the run.
struct TempCaches {
    kxBenchFolder dir;
    TempCaches() {
        write<ObjectRecord>(objects(), object_count);
        write<BlockRecord>(blocks(), block_count);
    }
    std::string objects() const { return dir.file("objects.bin"); }
    std::string blocks() const { return dir.file("blocks.bin"); }

    template <class R>
    static void write(const std::string& path, int count) {
        kxBinaryFileSDL file;
        kx_bench_check(file.open_write(path.c_str()), "cannot write " + path);
        file.serialize_int(count);
        R r;
        for (int i = 0; i < count; ++i) {
            r.fill(i);
            r.serialize(file);
        }
        kx_bench_check(file.close(), "cannot write " + path);
        kx_bench_check(file.open_read(path.c_str()), "cannot read " + path);
        int read_count = 0;
        file.serialize_int(read_count);
        R expected, got;
        bool same = read_count == count;
        for (int i = 0; same && i < count; ++i) {
            expected.fill(i);
            got.serialize(file);
            same = got == expected;
        }
        same = same && file.is_reading() && !file.has_error() && file.get_bytes_left() == 0;
        file.close();
        kx_bench_check(same, path + " does not read back as written");
    }
};

const TempCaches& caches() {
    static TempCaches c;
    return c;
}

long file_size(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    const long n = ftell(f);
    fclose(f);
    return n;
}

template <class R>
void read_cache(benchmark::State& state, const std::string& path, int capacity) {
    kxBinaryFileSDL file;
    std::vector<R> records(capacity);
    for (auto _ : state) {
        file.open_read(path.c_str());
        int count = 0;
        file.serialize_int(count);
        for (int i = 0; i < count && i < capacity; ++i) records[i].serialize(file);
        const bool whole = count == capacity && file.is_reading() && !file.has_error();
        file.close();
        if (!whole) {
            state.SkipWithError("the cache did not read whole");
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * file_size(path));
}

void BM_ReadObjectCache(benchmark::State& state) { read_cache<ObjectRecord>(state, caches().objects(), object_count); }
BENCHMARK(BM_ReadObjectCache)->Unit(benchmark::kMillisecond);

void BM_ReadBlockCache(benchmark::State& state) { read_cache<BlockRecord>(state, caches().blocks(), block_count); }
BENCHMARK(BM_ReadBlockCache)->Unit(benchmark::kMillisecond);

// open_read and close alone: the SDL stream moves the whole file in one read.
void BM_LoadWholeFileOnly(benchmark::State& state) {
    const std::string path = caches().objects();
    kxBinaryFileSDL file;
    for (auto _ : state) {
        file.open_read(path.c_str());
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * file_size(path));
}
BENCHMARK(BM_LoadWholeFileOnly)->Unit(benchmark::kMillisecond);

void BM_FreadWholeFile(benchmark::State& state) {
    const std::string path = caches().objects();
    std::vector<unsigned char> buffer(8 << 20);
    long size = 0;
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "rb");
        size = static_cast<long>(fread(buffer.data(), 1, buffer.size(), f));
        fclose(f);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_FreadWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
