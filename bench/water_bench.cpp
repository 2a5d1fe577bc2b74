// Water, each against a reference in the same run:
// - kxWorldWater::update at frequency 1 on a water of 256 slices (goal: under 0.2 ms), against
//   the update of a dry view (the sparkle box off the water);
// - the quads of a tile row seen through the water (cut at the level and the floor level,
//   waved, lifted) per queued polygon, against queuing the same quads dry (goal: within 2x);
// - the spring wave frames at the tools' defaults (128 frames of 480 x 5), in memory and
//   written as PNGs (reported).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kxEngineSDL.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxRandom.h"
#include "kxBenchFiles.h"
#include "support/kxFixedShorthands.h"
#include "world/kxTileGeometry.h"
#include "world/kxTileSliceWater.h"
#include "world/kxWaterMotion.h"
#include "world/kxWaveGenerator.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldWater.h"

using namespace kxtest::fixed;

namespace {

// Builds one headless engine and a water database from files written into a temporary bench
// folder. Members initialise in declaration order, so root reads the folder's path only after the
// folder exists.
struct Setup {
    kxBenchFolder folder;
    std::string root = folder.path();
    kxFolderControl folders;
    kxEngineSDL* engine = nullptr;
    std::unique_ptr<kxWorldDatabase> db;
    Setup() {
        folders.set_base_folder((root + "/").c_str());
        engine = new kxEngineSDL();
        engine->init_headless();
        // The 64 x 64 atlas holds two sprites. The check below requires exactly one water, both
        // sprites and that texture size, so any edit to these XML strings must keep those figures.
        write_png(root + "/Water/water.png", 64, 64);
        write_text(root + "/Water/water.xml",
            "<TextureAtlas imagePath=\"water.png\" width=\"64\" height=\"64\">"
               "<sprite n=\"blank_white\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"/>"
               "<sprite n=\"sparkle_0\" x=\"8\" y=\"0\" w=\"7\" h=\"7\"/></TextureAtlas>");
        write_text(root + "/Water/waters.xml",
            "<waters><graphics texture=\"Water/water.png\" sprite=\"Water/water.xml\"/><water id=\"0\" name=\"pond\">"
               "<surface sprite=\"blank_white\"/><wave_stats x=\"64\" y=\"5\"/><wave_animation/>"
               "<force density=\"1.0\" drag=\"0.3\"/><particles/><sparkles frequency=\"1\" dist_x=\"3\" dist_y=\"2\">"
               "<sparkle id=\"0\" odds=\"1.0\" alpha=\"220\"><animation show_time=\"5\" loop=\"false\">"
               "<frame name=\"sparkle_0\"/></animation><bounds w=\"7\" h=\"7\" d_y=\"2\"/></sparkle></sparkles>"
               "</water></waters>");
        db.reset(new kxWorldDatabase());
        db->load_water_file((root + "/Water/waters.xml").c_str());
        kx_bench_check(db->get_water_count() == 1 && db->get_water_sprites().get_count() == 2 &&
                           db->get_water_texture().get_size() == kxPair(64, 64),
                       "the water did not load");
    }
    // The database is released while the engine still exists; the engine is a raw pointer, so it
    // is deleted here by hand.
    ~Setup() {
        db.reset();
        delete engine;
    }
};

// A function-local static, built on the first call and shared by every benchmark in the run.
Setup& setup() {
    static Setup s;
    return s;
}

// 256 columns of 2 rows: one slice per column.
kxWorldWater* wide_water() {
    // The outline is 256 * 48 = 12288 wide and 96 deep. Building with a slice width of 48 gives
    // 12288 / 48 = 256 slices, which the check below enforces.
    kxWorldWater* w = new kxWorldWater();
    w->init(kxColor(40, 90, 160, 150), fx(12), fx(96), 0);
    for (auto p : {kxFixedVector3(fx(0), fx(0), fx(0)), kxFixedVector3(fx(256 * 48), fx(0), fx(0)),
                   kxFixedVector3(fx(256 * 48), fx(96), fx(0)), kxFixedVector3(fx(0), fx(96), fx(0))})
        w->add_outline_point(p);
    w->build(*setup().db, nullptr, fx(48));
    kx_bench_check(w->get_slice_count() == 256, "the water lacks slices");
    return w;
}

// Each benchmark gets its own water but keeps one random generator across iterations. The counters
// show the slice count and the sparkles alive after the last iteration.
void update_at(benchmark::State& state, const kxFixedVector2& centre) {
    std::unique_ptr<kxWorldWater> w(wide_water());
    kxRandom random;
    for (auto _ : state) {
        w->update(centre, setup().db->get_water_sprites(), random);
        benchmark::DoNotOptimize(w->get_sparkle_count());
    }
    state.counters["slices"] = w->get_slice_count();
    state.counters["alive"] = w->get_sparkle_count();
}

// The centre x is 128 * 48 = 6144, the middle of the 12288-wide water, and y = 60 lies within its
// 96 depth. The dry variant moves y to 5000, far past that depth.
void BM_WaterUpdate(benchmark::State& state) { update_at(state, kxFixedVector2(fx(128 * 48), fx(60))); }
void BM_WaterUpdateDryView(benchmark::State& state) { update_at(state, kxFixedVector2(fx(128 * 48), fx(5000))); }

// Four 48 x 48 quads, each 40 lower in y than the last. Their z ranges run from -20..30 (i = 0) to
// 100..150 (i = 3), so the first straddles 12 and the last two straddle 108, the two levels passed
// to build_under_water.
kxTilePolygonList crossing_quads() {
    kxTilePolygonList list;
    for (int i = 0; i < 4; ++i) {
        kxSubSprite& q = *list.append();
        const float y0 = 40.0f * i;
        const kxVector2 p[4] = {{0, y0}, {0, y0 + 48}, {48, y0 + 48}, {48, y0}};
        for (int k = 0; k < 4; ++k) q.positions[k] = p[k];
        q.set_z_top(-20.0f + 40.0f * i);
        q.set_z_bottom(30.0f + 40.0f * i);
    }
    return list;
}

void BM_RowUnderWater(benchmark::State& state) {
    const kxTilePolygonList list = crossing_quads();
    kxWaterMotion motion;
    kxSubSprite out[kxTileSliceWater::MAX_OUT];
    int queued = 0;
    for (auto _ : state) {
        // n is the number of polygons written to out; it is summed for the rate counter.
        const int n = kxTileSliceWater::build_under_water(list, 12.0f, 108.0f, &motion, out);
        benchmark::DoNotOptimize(out[0].positions[0].x);
        queued += n;
    }
    // kIsRate divides the total by the elapsed time, so the counter reads as polygons per second.
    state.counters["polygons"] = benchmark::Counter(queued, benchmark::Counter::kIsRate);
}

void BM_RowDry(benchmark::State& state) {
    const kxTilePolygonList list = crossing_quads();
    kxSubSprite out[kxTileSliceWater::MAX_OUT];
    int queued = 0;
    for (auto _ : state) {
        // The dry reference copies each of the four quads once into the same out array.
        for (int i = 0; i < list.get_count(); ++i) out[i] = list[i];
        benchmark::DoNotOptimize(out[0].positions[0].x);
        queued += list.get_count();
    }
    state.counters["polygons"] = benchmark::Counter(queued, benchmark::Counter::kIsRate);
}

void BM_SpringFramesInMemory(benchmark::State& state) {
    kxWaveSettings settings;
    std::unique_ptr<kxWaterSpring::Frame[]> frames(new kxWaterSpring::Frame[settings.frame_count + 15]);
    // One untimed call first, so a failure skips the benchmark instead of timing a failing call.
    if (!kxWaveGenerator::make_spring_frames(settings, frames.get())) {
        state.SkipWithError("no spring frames");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(kxWaveGenerator::make_spring_frames(settings, frames.get()));
}

void BM_SpringFramesWritten(benchmark::State& state) {
    // Makes sure the shared setup, with its base folder and headless engine, exists before the
    // frames are written.
    setup();
    kxWaveSettings settings;
    if (!kxWaveGenerator::generate_spring_frames(settings)) {
        state.SkipWithError("cannot write the spring frames");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(kxWaveGenerator::generate_spring_frames(settings));
}

}  // namespace

BENCHMARK(BM_WaterUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterUpdateDryView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowUnderWater);
BENCHMARK(BM_RowDry);
BENCHMARK(BM_SpringFramesInMemory)->Unit(benchmark::kMillisecond);
// Fixed at three iterations rather than a count chosen by the library.
BENCHMARK(BM_SpringFramesWritten)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
