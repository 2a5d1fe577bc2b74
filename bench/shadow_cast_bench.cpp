// Shadow casting against a plain clipping of each caster's box to the block tops and body tops
// under it (no hiding, no joining): the limit of what a cast can cost. Two scenes: one caster
// over 3 x 3 cubes with 5 bodies, and one frame of a full room (40 x 40 cells of 4 levels,
// 2,048 static bodies, 2,048 isometric objects, 552 casters).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxCollisionWorld.h"
#include "render/kxSpriteData.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

struct Scene {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world{new kxCollisionWorld};
    kxSpriteData sprite;
    std::vector<kxFixedCube> casters;
    kxFixedBox view;

    Scene() {
        bases.create_bases(48);
        world->container.set_shapes(&bases);
        world->set_tile_size(48);
    }
    void add_body(const kxFixedCube& c) {
        kxCollisionBody* b = world->static_bodies.alloc();
        *b = kxCollisionBody();
        b->set_cube(c);
        b->set_flags(COLLISION_FLAG_SHADOW_CLEAR);
        b->add_to_container(world->container);
    }
    void add_isometric(const kxFixedVector3& p) {
        kxCollisionIsometric* o = world->isometrics.alloc();
        *o = kxCollisionIsometric();
        o->iso_cube = kxFixedIsoCube(p, v3(24, 16, 16));
        o->set_flags(COLLISION_FLAG_SHADOW_CLEAR);
        o->add_to_container(world->container);
    }
};

// One caster over 3 x 3 cubes with 5 bodies standing on them.
Scene* small_scene() {
    static Scene* s = nullptr;
    if (s) return s;
    s = new Scene;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) s->world->container.add_block_by_name(kxIntVector3(x, y, 0), "cube");
    const int spots[5][2] = {{10, 10}, {60, 20}, {100, 100}, {20, 110}, {70, 70}};
    for (const auto& p : spots) s->add_body(kxFixedCube(v3(p[0], p[1], -20), v3(p[0] + 16, p[1] + 16, 0)));
    s->casters.push_back(kxFixedCube(v3(4, 4, -80), v3(140, 140, -60)));
    s->view = kxFixedBox(kxFixedVector2(fx(-1000), fx(-1000)), kxFixedVector2(fx(4000), fx(4000)));
    return s;
}

// A room of 40 x 40 cells: a floor with raised terraces up to 3 levels, crowded pools.
Scene* room_scene() {
    static Scene* s = nullptr;
    if (s) return s;
    s = new Scene;
    std::mt19937 rng(15);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) {
            const int top = ((x / 10) + (y / 10)) % 4;  // levels 0, -1, -2, -3
            for (int z = 0; z <= top; ++z) s->world->container.add_block_by_name(kxIntVector3(x, y, -z), "cube");
        }
    std::uniform_int_distribution<int> pos(0, 40 * 48 - 40);
    for (int i = 0; i < 2048; ++i) {
        const int x = pos(rng), y = pos(rng);
        s->add_body(kxFixedCube(v3(x, y, -200), v3(x + 20, y + 20, -184)));
    }
    for (int i = 0; i < 2048; ++i) s->add_isometric(v3(pos(rng), pos(rng), -220));
    const int counts[3] = {96, 200, 256};  // characters, static projections, particles
    const int sizes[3] = {32, 64, 12};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            const int x = pos(rng), y = pos(rng), w = sizes[k];
            s->casters.push_back(kxFixedCube(v3(x, y, -260), v3(x + w, y + w / 2, -240)));
        }
    s->view = kxFixedBox(kxFixedVector2(fx(0), fx(-300)), kxFixedVector2(fx(1920), fx(1920)));
    return s;
}

// every_cast: the world's list is emptied before each caster, so that no cast finds it full
// and each does its whole work.
void cast_all(Scene* s, bool every_cast = false) {
    s->world->clear_shadow_polygons();
    kxCollisionShadowCaster c;
    for (const kxFixedCube& cube : s->casters) {
        if (every_cast) s->world->clear_shadow_polygons();
        c.init();
        c.world = s->world.get();
        c.sprite = &s->sprite;
        c.area = s->view;
        c.cube = cube;
        c.cast();
    }
}

// The reference: each caster's box intersected with every block top and body top under it.
int plain_clip_all(Scene* s) {
    int pieces = 0;
    for (const kxFixedCube& cube : s->casters) {
        const kxFixedBox box = cube.get_box_xy();
        kxFixedCube down = cube;
        down.bottom_right.z = kxFixed::max;
        kxCollisionBlockContainer::ShadowBlockList blocks;
        s->world->container.collect_shadow_blocks(down, s->view, blocks);
        for (const kxCollisionBlock* b : blocks) {
            const kxFixedBox top = kxFixedBox::get_intersection(b->get_box_xy(), box);
            pieces += top.get_width() > kxFixed::zero && top.get_height() > kxFixed::zero;
        }
        for (const kxCollisionBody& body : s->world->static_bodies) {
            if (!body.get_cube().collides_xy(down)) continue;
            const kxFixedBox top = kxFixedBox::get_intersection(body.get_cube().get_box_xy(), box);
            pieces += top.get_width() > kxFixed::zero && top.get_height() > kxFixed::zero;
        }
    }
    return pieces;
}

void BM_CastSmall(benchmark::State& state) {
    Scene* s = small_scene();
    for (auto _ : state) {
        cast_all(s);
        benchmark::DoNotOptimize(s->world->get_shadow_polygon_count());
    }
    state.counters["polygons"] = s->world->get_shadow_polygon_count();
}
BENCHMARK(BM_CastSmall);

void BM_PlainClipSmall(benchmark::State& state) {
    Scene* s = small_scene();
    for (auto _ : state) benchmark::DoNotOptimize(plain_clip_all(s));
}
BENCHMARK(BM_PlainClipSmall);

void BM_CastRoomFrame(benchmark::State& state) {
    Scene* s = room_scene();
    for (auto _ : state) {
        cast_all(s);
        benchmark::DoNotOptimize(s->world->get_shadow_polygon_count());
    }
    state.counters["polygons"] = s->world->get_shadow_polygon_count();
}
BENCHMARK(BM_CastRoomFrame)->Unit(benchmark::kMillisecond);

// The same frame with no cast stopped by the full list of 1,024 polygons.
void BM_CastRoomFrameEveryCast(benchmark::State& state) {
    Scene* s = room_scene();
    for (auto _ : state) {
        cast_all(s, true);
        benchmark::DoNotOptimize(s->world->get_shadow_polygon_count());
    }
}
BENCHMARK(BM_CastRoomFrameEveryCast)->Unit(benchmark::kMillisecond);

void BM_PlainClipRoomFrame(benchmark::State& state) {
    Scene* s = room_scene();
    for (auto _ : state) benchmark::DoNotOptimize(plain_clip_all(s));
}
BENCHMARK(BM_PlainClipRoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
