// CPU cost of the drawing extras per frame: the software projector on rows of touching boxes
// (the opposite-face search grows with the square of the faces) and the debug wireframes of
// cylinders, cones and arcs. No GL is needed.
#include <benchmark/benchmark.h>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxGeometry.h"
#include "render/kxBatcherData.h"
#include "render/kxCamera3d.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

void setup(kxSimpleBatcher& b, int primitive, int init_count) {
    kxBatcherData d;
    d.name = "bench";
    d.primitive = primitive;
    d.init_count = init_count;
    b.set_data(d);
    b.set_view(kxRect(0.0f, 0.0f, 1280.0f, 720.0f));
}

// n cubes of 200 in a row along x, each touching the next, 2000 units in front of the camera;
// with subdivision each face is cut into 2 x 2 cells.
void BM_ProjectorRowOfBoxes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool subdivide = state.range(1) != 0;
    kxCamera3d camera;
    camera.set_projection(25.0f, 25000.0f, kx_pi / 2, 16.0f / 9.0f, true);
    camera.set_position(kxVector3(0.0f, -300.0f, 2000.0f));
    kxRenderer3d projector;
    // room for a shape per face, or per cell of a subdivided face: no timed frame grows the lists
    projector.create_quads(6 * n * (subdivide ? 4 : 1));
    if (!subdivide) projector.clear_subdivision();
    kxSimpleBatcher batcher;
    setup(batcher, PRIMITIVE_QUAD, 64 * 1024);
    for (auto _ : state) {
        projector.begin(camera);
        for (int i = 0; i < n; ++i) {
            const int x = (i - n / 2) * 200;
            projector.add_box(kxFixedCube(v3(x, -100, -200), v3(x + 200, 100, 0)), kxColor(200, 120, 40, 255));
        }
        projector.draw(batcher);
        benchmark::DoNotOptimize(batcher.get_vertices());
        batcher.clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["shapes"] = projector.get_shapes().get_count();
}
BENCHMARK(BM_ProjectorRowOfBoxes)->ArgsProduct({{16, 64, 256}, {0, 1}});

void BM_DebugWireframes(benchmark::State& state) {
    kxSimpleBatcher lines;
    setup(lines, PRIMITIVE_LINE, 64 * 1024);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const int x = 20 + (i % 10) * 120, y = 20 + (i / 10) * 60;
            const kxFixedCube cube(v3(x, y, 0), v3(x + 60, y + 30, 20));
            lines.add_cylinder(kxFixedCylinder(cube), kxColor(0, 255, 0, 255));
            lines.add_cone(kxFixedCone(cube), kxColor(0, 255, 0, 255));
            lines.add_arc(kxVector2(static_cast<float>(x), static_cast<float>(y)), 20.0f, 0.0f, 4.0f, 16, kxColor());
        }
        benchmark::DoNotOptimize(lines.get_vertices());
        lines.clear();
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_DebugWireframes);

}  // namespace
BENCHMARK_MAIN();
