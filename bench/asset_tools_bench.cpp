// Asset tools against plain versions of the same work written here:
// - get_region_bounds on solid patches against a bitmap flood fill (goal: within 2x);
// - bake_view of a 10,000-triangle sphere into 512 x 512 maps against a plain rasteriser with
//   one 4-byte map plus five PNG saves of 512 x 512 (goal: within 1.5x);
// - kxPlyData::read of a 100,000-vertex file against a strtof loop over its numbers (goal:
//   within 2x);
// - slice_tiles of a 1024 x 1024 sheet of 32 x 32 tiles (reported).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/kxEngineSDL.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxGeometry.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "tools/asset_tools/kxImageSlicing.h"
#include "tools/asset_tools/kxPlyData.h"
#include "tools/asset_tools/kxProjectionModel.h"

namespace {

// One temporary data root and a headless engine for the whole run.
struct Setup {
    // Declared before root, so the folder already exists when root copies its path: members are
    // built in declaration order.
    kxBenchFolder folder;
    std::string root = folder.path();
    kxFolderControl folders;
    kxEngineSDL* engine = nullptr;
    Setup() {
        folders.set_base_folder((root + "/").c_str());
        // slice_tiles writes relative to the working folder
        if (chdir(root.c_str()) != 0) perror("chdir");
        // Every benchmark except the two region ones reaches setup() before its timed loop, so the
        // engine is initialised before any model, PLY or image work.
        engine = new kxEngineSDL();
        engine->init_headless();
    }
    ~Setup() {
        // Runs at program exit, when the function-local static is destroyed; the members, folder
        // included, are destroyed after this body.
        delete engine;
    }
};

Setup& setup() {
    // Built on the first call only; later calls return the same object, so the folder, the
    // working-folder change and the engine exist once per run.
    static Setup s;
    return s;
}

// ---- region bounds ----

// A solid n x n patch in the middle of a (n + 16)-square image on black.
std::vector<unsigned char> patch_image(int n, int& side) {
    // Eight pixels of margin on each side: for n = 64 the image is 80 x 80 and the patch covers
    // columns and rows 8 to 71.
    side = n + 16;
    // Every byte starts at 0; the next loop sets alpha to 255, so the background equals black
    // below in all four bytes.
    std::vector<unsigned char> px(static_cast<size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) px[(static_cast<size_t>(y) * side + x) * 4 + 3] = 255;
    for (int y = 8; y < 8 + n; ++y)
        for (int x = 8; x < 8 + n; ++x) px[(static_cast<size_t>(y) * side + x) * 4] = 200;
    return px;
}

// Depth-first fill from start over 4-connected pixels whose four bytes differ from bg, returning
// the box around every pixel reached. start itself is taken without a colour or bounds check, so
// it must lie inside the image.
kxPairBox plain_fill(const unsigned char* bg, const unsigned char* px, int w, int h, kxPair start) {
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<kxPair> stack{start};
    // Pixels are marked when pushed, not when popped, so each one enters the stack at most once.
    seen[static_cast<size_t>(start.y) * w + start.x] = 1;
    kxPairBox box(start, start);
    while (!stack.empty()) {
        const kxPair p = stack.back();
        stack.pop_back();
        box.include_point(p);
        const kxPair next[4] = {{p.x, p.y - 1}, {p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y + 1}};
        for (const kxPair& q : next) {
            if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) continue;
            const size_t i = static_cast<size_t>(q.y) * w + q.x;
            // memcmp covers all four bytes, so a pixel stops the fill only when its alpha also
            // matches bg.
            if (seen[i] || memcmp(px + i * 4, bg, 4) == 0) continue;
            seen[i] = 1;
            stack.push_back(q);
        }
    }
    return box;
}

const unsigned char black[4] = {0, 0, 0, 255};

void BM_RegionBounds(benchmark::State& state) {
    int side = 0;
    const std::vector<unsigned char> px = patch_image(static_cast<int>(state.range(0)), side);
    // Built once, outside the timed loop; start (20, 20) lies inside the patch for every argument,
    // since the patch begins at 8 and is at least 64 wide.
    const kxPairBox expected = plain_fill(black, px.data(), side, side, kxPair(20, 20));
    for (auto _ : state) {
        // A box that differs from the plain fill marks the run with an error, so a time is only
        // reported for matching results.
        const kxPairBox box = get_region_bounds(black, px.data(), kxPair(side, side), 4, kxPair(20, 20));
        if (box != expected) state.SkipWithError("boxes differ");
        benchmark::DoNotOptimize(box);
    }
}
// Arguments 64, 128 and 256 give images of 80, 144 and 272 pixels a side.
BENCHMARK(BM_RegionBounds)->Arg(64)->Arg(128)->Arg(256);

void BM_RegionBoundsPlain(benchmark::State& state) {
    int side = 0;
    const std::vector<unsigned char> px = patch_image(static_cast<int>(state.range(0)), side);
    for (auto _ : state) benchmark::DoNotOptimize(plain_fill(black, px.data(), side, side, kxPair(20, 20)));
}
BENCHMARK(BM_RegionBoundsPlain)->Arg(64)->Arg(128)->Arg(256);

// ---- baking ----

// A sphere of radius 1 from 50 rings of 100 quads: 10,000 triangles.
void make_sphere(kxPlyData& mesh) {
    const int rings = 50, slices = 100;
    // Reserves 5,000 and 20,000, one per quad and four per quad.
    mesh.reserve(rings * slices, rings * slices * 4);
    auto point = [&](int r, int s) {
        // a runs from 0 to pi over the rings and b from 0 to 2 pi over the slices; r = rings and s
        // = slices reach the end values, so the last ring and slice close the sphere.
        const float a = static_cast<float>(M_PI) * r / rings, b = 2.0f * static_cast<float>(M_PI) * s / slices;
        return kxVector3(sinf(a) * cosf(b), sinf(a) * sinf(b), cosf(a));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < slices; ++s)
            mesh.add_quad(point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1));
}

// The sphere as a PLY file (white vertices, quads), read by the model as the tool reads one.
kxProjectionModel* sphere_model() {
    // Built and loaded on the first call and kept for the whole run; later calls return the same
    // model, including its last bake.
    static kxProjectionModel* model = nullptr;
    if (!model) {
        const std::string path = setup().root + "/sphere.ply";
        kxPlyData mesh;
        make_sphere(mesh);
        // The nine vertex properties are listed in the order the snprintf below writes them, and
        // each face as a uchar count followed by int indices.
        std::string text = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(mesh.get_vertex_count()) +
                           "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\n"
                           "property float ny\nproperty float nz\nproperty uchar red\nproperty uchar green\n"
                           "property uchar blue\nelement face " + std::to_string(mesh.get_face_count()) +
                           "\nproperty list uchar int vertex_indices\nend_header\n";
        char line[256];
        for (int i = 0; i < mesh.get_vertex_count(); ++i) {
            const kxPlyVertex& v = mesh.get_vertex(i);
            // nine digits: every float reads back as it was
            snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g %d %d %d\n", v.position.x, v.position.y,
                     v.position.z, v.normal.x, v.normal.y, v.normal.z, v.color.r, v.color.g, v.color.b);
            text += line;
        }
        for (int i = 0; i < mesh.get_face_count(); ++i) {
            const kxPlyFace& f = mesh.get_face(i);
            // Each face line starts with its corner count, 4.
            snprintf(line, sizeof line, "4 %d %d %d %d\n", f.indices[0], f.indices[1], f.indices[2], f.indices[3]);
            text += line;
        }
        write_text(path, text);
        model = new kxProjectionModel();
        // A failed load, or a mesh that does not come back with 10,000 triangles, stops the run
        // before any timing.
        kx_bench_check(model->load("", "sphere", nullptr), "cannot read " + path);
        kx_bench_check(model->get_mesh().get_triangle_count() == 10000, "the sphere did not read whole");
    }
    return model;
}

void BM_BakeView(benchmark::State& state) {
    kxProjectionModel* model = sphere_model();
    // each bake says where the model's origin lies, as the tool does
    kxQuietStdout quiet;
    for (auto _ : state) {
        // The same model is baked again every iteration; a failed bake marks the run but the loop
        // goes on.
        if (!model->bake_view(512, 0.3f, 150.0f, 1.0f)) state.SkipWithError("bake failed");
    }
    // Checked once after the loop, so only the last bake's size is tested.
    if (model->get_width() != 512 || model->get_height() != 512) state.SkipWithError("not 512 x 512");
    const double n = static_cast<double>(state.iterations());
    const double triangles = model->get_mesh().get_triangle_count();
    // kIsRate divides by elapsed time: 10,000 triangles over 20 iterations in 2 seconds reads
    // 100,000 triangles/s.
    state.counters["triangles/s"] = benchmark::Counter(triangles * n, benchmark::Counter::kIsRate);
    // Each bake counts 512 x 512 = 262,144 pixels.
    state.counters["pixels/s"] = benchmark::Counter(512.0 * 512.0 * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BakeView)->Unit(benchmark::kMillisecond);

// The same triangles (kept and projected by one bake) through a bounding box, a barycentric
// test and a depth test into one 4-byte map, then five 512 x 512 PNG saves.
void BM_BakePlain(benchmark::State& state) {
    kxProjectionModel* model = sphere_model();
    {
        // One untimed bake fills the triangle list and eye that the plain loop reads; the inner
        // scope ends the silencing of stdout before timing starts.
        kxQuietStdout quiet;
        model->bake_view(512, 0.3f, 150.0f, 1.0f);
    }
    const auto& tris = model->get_triangles();
    const kxVector3 eye = model->get_eye();
    const int w = 512, h = 512;
    // Allocated once and refilled each iteration, so allocation is not timed.
    std::vector<float> depth(static_cast<size_t>(w) * h);
    kxImageSDL image;
    const std::string path = setup().root + "/plain.png";
    for (auto _ : state) {
        image.create(w, h, 4);
        unsigned char* px = image.get_pixels();
        // FLT_MAX lets the first triangle reaching a pixel always write it.
        std::fill(depth.begin(), depth.end(), FLT_MAX);
        for (const auto& t : tris) {
            const float xs[3] = {t.screen[0].x, t.screen[1].x, t.screen[2].x};
            const float ys[3] = {t.screen[0].y, t.screen[1].y, t.screen[2].y};
            // Bounding box of the three screen corners, floored and clamped to the image: corners
            // at x 10.7, 12.2 and 40.9 give columns 10 to 40.
            const int x0 = std::max(0, static_cast<int>(floorf(std::min({xs[0], xs[1], xs[2]}))));
            const int x1 = std::min(w - 1, static_cast<int>(floorf(std::max({xs[0], xs[1], xs[2]}))));
            const int y0 = std::max(0, static_cast<int>(floorf(std::min({ys[0], ys[1], ys[2]}))));
            const int y1 = std::min(h - 1, static_cast<int>(floorf(std::max({ys[0], ys[1], ys[2]}))));
            // Twice the signed area of the screen triangle; zero means the corners are collinear,
            // and the division below needs it non-zero.
            const float area = (xs[1] - xs[0]) * (ys[2] - ys[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0]);
            if (area == 0.0f) continue;
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float px_ = x + 0.5f, py = y + 0.5f;
                    // Dividing by the signed area makes the weights of corners 0 and 1 positive
                    // inside the triangle whichever way it winds; w2 is the rest.
                    const float w0 = ((xs[1] - px_) * (ys[2] - py) - (xs[2] - px_) * (ys[1] - py)) / area;
                    const float w1 = ((xs[2] - px_) * (ys[0] - py) - (xs[0] - px_) * (ys[2] - py)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    // A negative weight means the pixel centre lies outside the triangle.
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const kxVector3 p = t.positions[0] * w0 + t.positions[1] * w1 + t.positions[2] * w2;
                    // Squared distance from the eye to the interpolated point, compared without a
                    // square root.
                    const float d = p.get_distance_squared(eye);
                    float& s = depth[static_cast<size_t>(y) * w + x];
                    // Written this way, a NaN distance is also skipped, and on a tie the earlier
                    // triangle keeps the pixel.
                    if (!(d < s)) continue;
                    s = d;
                    memcpy(px + (static_cast<size_t>(y) * w + x) * 4, &t.shade, 4);
                }
            }
        }
        // All five saves write the same map to the same path inside the timed loop.
        for (int i = 0; i < 5; ++i) image.save_png(path.c_str());
    }
}
BENCHMARK(BM_BakePlain)->Unit(benchmark::kMillisecond);

// ---- PLY reading ----

const std::string& ply_path() {
    static std::string path;
    // An empty path means the file has not been written yet; later calls skip straight to the
    // return.
    if (path.empty()) {
        path = setup().root + "/big.ply";
        FILE* f = fopen(path.c_str(), "w");
        fprintf(f, "ply\nformat ascii 1.0\nelement vertex 100000\nproperty float x\nproperty float y\n"
                   "property float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
                   "property float s\nproperty float t\nelement face 0\nend_header\n");
        for (int i = 0; i < 100000; ++i)
            fprintf(f, "%.4f %.4f %.4f %.5f %.5f %.5f %.4f %.4f\n", i * 0.01, i * -0.02, i * 0.003, 0.57735, 0.57735,
                    -0.57735, (i % 100) / 100.0, (i % 37) / 37.0);
        fclose(f);
    }
    return path;
}

void BM_PlyRead(benchmark::State& state) {
    const std::string& path = ply_path();
    kxPlyData mesh;
    for (auto _ : state) {
        // The same mesh object reads the file every iteration, and the count check runs inside the
        // timed loop.
        mesh.read(path.c_str());
        if (mesh.get_vertex_count() != 100000) state.SkipWithError("vertices missing");
    }
}
BENCHMARK(BM_PlyRead)->Unit(benchmark::kMillisecond);

// Reads the file and converts every number after the header with strtof.
void BM_PlyPlainStrtof(benchmark::State& state) {
    const std::string& path = ply_path();
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "rb");
        std::string text;
        char chunk[65536];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
        fclose(f);
        // 11 is the length of "end_header\n", so p starts at the first number.
        const char* p = strstr(text.c_str(), "end_header\n") + 11;
        const char* end = text.c_str() + text.size();
        float sum = 0;
        char* next = nullptr;
        while (p < end) {
            // strtof skips leading whitespace, newlines included; when it converts nothing, next
            // equals p, which ends the loop at the trailing newline.
            sum += strtof(p, &next);
            if (next == p) break;
            p = next;
        }
        // Keeping the sum stops the conversions from being dropped by the optimiser.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlyPlainStrtof)->Unit(benchmark::kMillisecond);

// ---- tile slicing ----

void BM_SliceTiles(benchmark::State& state) {
    Setup& s = setup();
    // The existence check uses the absolute path, while slice_tiles gets "Sheets" relative to the
    // working folder Setup moved into.
    const std::string sheet = s.root + "/Sheets/sheet.png";
    // The sheet is made once per run, and later runs of this benchmark reuse the PNG.
    if (!std::filesystem::exists(sheet)) {
        std::filesystem::create_directories(s.root + "/Sheets");
        kxImageSDL image;
        image.create(1024, 1024, 4);
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                // Tiles are numbered row by row over the 32 x 32 grid: pixel (70, 40) lies in tile
                // 1 * 32 + 2 = 34.
                const int tile = (y / 32) * 32 + x / 32;
                // Red is the tile index mod 200, and green and blue are the position inside the
                // tile, so neighbouring tiles always differ in red.
                const unsigned char c[4] = {static_cast<unsigned char>(tile % 200), static_cast<unsigned char>(x % 32),
                                            static_cast<unsigned char>(y % 32), 255};
                image.set_pixel(c, x, y);
            }
        }
        image.save_png(sheet.c_str());
    }
    for (auto _ : state) {
        if (!slice_tiles("Sheets", "sheet.png", kxPair(32, 32))) state.SkipWithError("slicing failed");
    }
    std::error_code ec;
    // The error_code overload reports a failure in ec instead of throwing, and ec is not read.
    std::filesystem::remove_all("Sheetssheet", ec);
}
// Fixed at two iterations, so the slicing runs exactly twice.
BENCHMARK(BM_SliceTiles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// Defines main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
