// The world renderer's hot paths under the fake engine with Data/resources.xml:
// - add_lit_quad of a 48 x 48 quad reached by 0, 1, 4 and 8 point lights, against a loop that
//   computes the same light vectors and writes the same vertices into a reserved array;
// - one 640 x 360 frame (begin_frame to draw) of about 2,000 quads: tile rows, 150 sprites,
//   50 blocks carrying 100 shadow parts, 20 bodies asking their colour under 32 areas, lit by
//   6 point and 2 spot lights, against the same frame unlit; the counter "batchers" is what
//   the frame hands the engine; the lit frame again with the camera a unit further every frame,
//   so that no object draws as in the frame before and none copies its kept vertices;
// - build_links + build_order of 128, 256 and 512 entries, spread (at most 8 overlaps each) and
//   all overlapping, against the bare pair walk with the strict rectangle test;
// - the lit frame with two waters, 128 sparkles and 40 objects standing through the surface
//   (96 ripples), against the same frame with the waters drained (goal: adds under 0.5 ms);
// - a crossing sprite's under-water pass per queued polygon against its dry pass (goal: 2x).
// Run from the source folder or with WK_SOURCE_DIR set.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kxBenchFiles.h"
#include "kxQuietStdout.h"
#include "../tests/support/kxFakeEngine.cpp"
#include "engine/BaseResources.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldLightArea.h"
#include "game/kxWorldLighting.h"
#include "game/kxWorldRenderer.h"
#include "render/kxShortSprite.h"
#include "render/kxSpriteData.h"
#include "render/kxVertexTypes.h"
#include "collision/kxCollisionWorld.h"
#include "world/kxLightData.h"
#include "world/kxWaterData.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldWater.h"

namespace {

struct Engine {
    kxFakeEngine engine;
    kxFolderControl folders;  // the resources name their shaders and atlases under the data root
    Engine() {
        engine.init();
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        kxXmlDocument doc;
        kx_bench_check(doc.read_file((data + "resources.xml").c_str()), "no resources.xml");
        engine.get_resources().load(doc.get_root());
        kx_bench_check(engine.get_resources().get_shader_count() > 0 && engine.get_resources().get_atlas_count() > 0,
                       "the engine's shaders and atlases");
    }
    // What presenting a frame does to the handed batchers, without drawing.
    int take_frame() {
        const int n = static_cast<int>(engine.batchers.size());
        for (kxBaseBatcher* b : engine.batchers) b->clear();
        engine.batchers.clear();
        return n;
    }
};

Engine& engine() {
    static Engine e;
    return e;
}

kxSubSprite quad48(float x, float y) {
    kxSubSprite s;
    const kxVector2 p[4] = {{x, y}, {x, y + 48}, {x + 48, y + 48}, {x + 48, y}};
    for (int i = 0; i < 4; ++i) s.positions[i] = p[i];
    s.set_z(0.0f);
    s.color = kxColor(120, 120, 120, 255);
    return s;
}

kxLightData point_data(int radius) {
    kxLightData d;
    d.type = kxLightData::TYPE_POINT;
    d.radius = kxFixed::from_int(radius);
    d.bounds = kxFixedCube(kxFixedVector3(-4, -4, -4), kxFixedVector3(4, 4, 4));
    d.color = kxColor(200, 180, 120, 255);
    return d;
}

// ---- add_lit_quad ----

struct LitQuad {
    std::unique_ptr<kxWorldRenderBatcherPackOpaque> pack = std::make_unique<kxWorldRenderBatcherPackOpaque>();
    kxLightData data = point_data(100);
    kxWorldLight lights[8];
    kxWorldRenderState state;
    kxSubSprite quad = quad48(100, 100);
    explicit LitQuad(int n) {
        engine();
        int counter = 0;
        pack->bind_batchers(counter);
        pack->begin(kxRect(0, 0, 640, 360), kxRect(0, 0, 1, 1), nullptr);
        for (int i = 0; i < 8; ++i) {
            lights[i].init(&data, nullptr);
            lights[i].place_at(kxFixedVector3(110 + 4 * i, 110, -20));
        }
        for (int i = 0; i < n; ++i) state.add_frame_light(&lights[i]);
        state.pack = pack.get();
        state.set_depths(0.5f, 0.4f, 0.3f);
        state.sum = kxColor(60, 60, 60, 255);
        state.select_lights(kxFixedCube(kxFixedVector3(100, 100, -1), kxFixedVector3(148, 148, 1)));
    }
};

void BM_AddLitQuad(benchmark::State& bs) {
    LitQuad s(static_cast<int>(bs.range(0)));
    for (auto _ : bs) {
        s.state.add_lit_quad(s.quad);
        s.pack->get_world_batcher().clear();
        s.pack->get_point_light_batcher().clear();
    }
}
BENCHMARK(BM_AddLitQuad)->Arg(0)->Arg(1)->Arg(4)->Arg(8);

// The limit: the light vectors of the four corners and the vertices, written into reserved arrays.
void BM_AddLitQuadLimit(benchmark::State& bs) {
    LitQuad s(static_cast<int>(bs.range(0)));
    const int n = static_cast<int>(bs.range(0));
    std::vector<kxShortVertex> lights;
    std::vector<kxDoubleVertex> world;
    lights.reserve(64);
    world.reserve(8);
    for (auto _ : bs) {
        for (int l = 0; l < n; ++l) {
            const kxVector3 c = s.lights[l].get_position().get_vector3();
            const float r = s.lights[l].get_radius();
            for (int i = 0; i < 4; ++i) {
                const kxVector3 p = s.quad.get_vector3(i);
                const kxVector3 v((p.x - c.x) / r, 2.0f * (p.y - c.y) / r, (p.z - c.z) / r);
                kxShortVertex out;
                out.set_position(kxVector2(s.quad.positions[i].x / 640.0f, s.quad.positions[i].y / 360.0f));
                out.set_uv(s.quad.uvs[i]);
                out.color = s.lights[l].get_color();
                out.set_normalized_shorts(v);
                lights.push_back(out);
            }
        }
        for (int i = 0; i < 4; ++i) {
            kxDoubleVertex out;
            out.set_position(kxVector2(s.quad.positions[i].x / 640.0f, s.quad.positions[i].y / 360.0f));
            out.set_uv(s.quad.uvs[i]);
            kxTexCoord t;
            t.set_floats(0.5f, s.quad.sub[i]);
            out.set_uv1(t);
            out.color = s.quad.color;
            world.push_back(out);
        }
        benchmark::DoNotOptimize(lights.data());
        benchmark::DoNotOptimize(world.data());
        lights.clear();
        world.clear();
    }
}
BENCHMARK(BM_AddLitQuadLimit)->Arg(0)->Arg(1)->Arg(4)->Arg(8);

// ---- one frame ----

// A column of tile rows: one quad per row, lit like the tile slices.
class TileColumn : public kxWorldRenderObject {
public:
    int rows = 0;
    void render(kxWorldRenderState& state) override {
        state.select_lights(get_bounds());
        const float x = get_rect().left().get_float();
        for (int r = 0; r < rows; ++r) {
            kxSubSprite q = quad48(x, static_cast<float>(r * 9));
            q.positions[1].y = q.positions[2].y = q.positions[0].y + 9.0f;
            q.positions[2].x = q.positions[3].x = x + 16.0f;
            state.add_lit_quad(q);
        }
    }
};

struct Frame {
    std::unique_ptr<kxWorldRenderer> renderer = std::make_unique<kxWorldRenderer>();
    std::unique_ptr<kxWorldLighting> lighting = std::make_unique<kxWorldLighting>();
    kxSpriteData sprite16, sprite48;
    std::vector<TileColumn> columns = std::vector<TileColumn>(40);
    std::vector<kxWorldRenderObjectBasic> sprites = std::vector<kxWorldRenderObjectBasic>(150);
    std::vector<kxWorldRenderObjectIso> blocks = std::vector<kxWorldRenderObjectIso>(50);
    std::vector<kxWorldRenderObjectMulti> bodies = std::vector<kxWorldRenderObjectMulti>(20);
    std::vector<kxCollisionShadowPolygon> shadows = std::vector<kxCollisionShadowPolygon>(100);
    kxLightData point = point_data(120), spot;
    kxLightAreaData area_data[32];
    kxWorldLightArea areas[32];
    int batchers = 0;
    int pan = 0;  // the camera's x

    Frame() {
        engine();
        renderer->init(nullptr, kxVector2(640, 360));
        sprite16.set_whole_image("s16", 16, 24, 1.0f);
        sprite48.set_whole_image("s48", 48, 48, 1.0f);
        for (int i = 0; i < 40; ++i) {
            TileColumn& c = columns[i];
            c.rows = 40;
            c.set_kind(kxWorldRenderObject::KIND_SPRITE);
            c.set_bounds(kxFixedCube(kxFixedVector3(i * 16, 0, 0), kxFixedVector3(i * 16 + 16, 360, 0)));
            const kxFixedBox r(kxFixedVector2(i * 16, 0), kxFixedVector2(i * 16 + 16, 360));
            c.set_rect(r);
            c.set_cover_rect(r);
        }
        for (int i = 0; i < 150; ++i) {
            kxWorldRenderObjectBasic& s = sprites[i];
            const int x = (i * 37) % 620, y = 24 + (i * 53) % 320;
            s.get_sprite().sprite_data = &sprite16;
            s.set_bounds(kxFixedCube(kxFixedVector3(x, y - 8, -24), kxFixedVector3(x + 16, y, 0)));
            s.set_sprite_position(kxFixedVector2(x + 8, y), 7);
        }
        for (int i = 0; i < 50; ++i) {
            kxWorldRenderObjectIso& b = blocks[i];
            const int x = (i * 97) % 590, y = 40 + (i * 71) % 300;
            b.get_sprite().sprite_data = &sprite48;
            b.set_bounds(kxFixedCube(kxFixedVector3(x, y, -32), kxFixedVector3(x + 48, y + 16, 0)));
            b.set_sprite_position(kxFixedVector2(x, y + 16), 6);
            for (int k = 0; k < 2; ++k) {
                kxCollisionShadowPolygon& p = shadows[2 * i + k];
                p.count = 4;
                p.kind = static_cast<unsigned char>(k);
                p.points[0] = kxFixedVector3(x + 4, y, -32);
                p.points[1] = kxFixedVector3(x + 4, y + 16, -32);
                p.points[2] = kxFixedVector3(x + 30, y + 16, -32);
                p.points[3] = kxFixedVector3(x + 30, y, -32);
                p.color = kxColor(0, 0, 0, 100);
                b.add_polygon(&p);
            }
        }
        for (int i = 0; i < 20; ++i) {
            kxWorldRenderObjectMulti& m = bodies[i];
            const int x = 20 + (i * 131) % 600, y = 60 + (i * 29) % 280;
            m.get_layer(0).sprite_data = &sprite16;
            m.get_layer(1).sprite_data = &sprite16;
            m.set_layer_count(2);
            m.set_bounds(kxFixedCube(kxFixedVector3(x, y - 8, -24), kxFixedVector3(x + 16, y, 0)));
            m.set_sprite_position(kxFixedVector2(x + 8, y), 7);
        }
        spot = point_data(140);
        spot.type = kxLightData::TYPE_SPOT;
        spot.direction = kxFixedVector3(0, 1, 2);
        spot.inner = kxFixed::from_int(30);
        spot.outer = kxFixed::from_int(60);
        for (int i = 0; i < 32; ++i) {
            area_data[i].light = i % 2 == 0;
            area_data[i].type = i % 4;
            area_data[i].color = kxColor(30, 20, 10, 255);
            area_data[i].shape = kxFixedCube(kxFixedVector3(-40 + 20 * i, 20 + 5 * i, -60),
                                             kxFixedVector3(60 + 20 * i, 120 + 5 * i, 10));
            areas[i].init(&area_data[i]);
        }
    }

    void run(bool lit) {
        run(lit, [](kxWorldRenderer&) {});
    }
    // extra: what else joins the frame after the lights
    template <class Extra>
    void run(bool lit, Extra extra) {
        lighting->reset();
        if (lit) {
            for (int i = 0; i < 8; ++i) {
                kxWorldLight* l = lighting->new_light();
                l->init(i < 6 ? &point : &spot, nullptr);
                l->place_at(kxFixedVector3(60 + 100 * i % 600, 60 + 47 * i % 280, -40));
            }
        }
        for (int i = 0; i < 32; ++i) {
            if (areas[i].is_light())
                lighting->add_light_area(&areas[i]);
            else
                lighting->add_dark_area(&areas[i]);
        }
        for (kxWorldRenderObjectMulti& m : bodies) m.set_rgb(lighting->get_color_at_cylinder(m.get_bounds(), &m));
        renderer->begin_frame(kxFixedBox(kxFixedVector2(pan, 0), kxFixedVector2(pan + 640, 360)),
                              kxFixed::from_int(48), kxRect(0, 0, 1, 1));
        lighting->add_to_renderer(*renderer);
        for (TileColumn& c : columns) renderer->add_tile_slice(&c);
        for (kxWorldRenderObjectBasic& s : sprites) renderer->add_object(&s, 0);
        for (kxWorldRenderObjectIso& b : blocks) renderer->add_object(&b, 0);
        for (kxWorldRenderObjectMulti& m : bodies) renderer->add_object(&m, 0);
        extra(*renderer);
        renderer->draw();
        batchers = engine().take_frame();
    }
};

void frame_bench(benchmark::State& bs, bool lit) {
    auto f = std::make_unique<Frame>();
    for (auto _ : bs) f->run(lit);
    bs.counters["batchers"] = f->batchers;
    bs.counters["link_records_peak"] = f->renderer->get_links_in_use_peak();
}
void BM_FrameLit(benchmark::State& bs) { frame_bench(bs, true); }
void BM_FrameUnlit(benchmark::State& bs) { frame_bench(bs, false); }
BENCHMARK(BM_FrameLit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUnlit)->Unit(benchmark::kMicrosecond);

void BM_FrameLitPanning(benchmark::State& bs) {
    auto f = std::make_unique<Frame>();
    for (auto _ : bs) {
        f->pan = (f->pan + 1) % 8;
        f->run(true);
    }
}
BENCHMARK(BM_FrameLitPanning)->Unit(benchmark::kMicrosecond);

// ---- water in the frame ----

// The lit frame with two 8 x 4-tile waters (their surfaces, sparkles and lights) and 40 objects
// standing through the surface: 24 blocks (two ripples each) and 16 bodies of three layers
// (one ripple each), 96 ripples; against the same frame and objects with the waters drained.
struct WaterFrame {
    enum { SPARKLE_DIST_X = 5, SPARKLE_DIST_Y = 2 };
    Frame frame;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> db = std::make_unique<kxWorldDatabase>();
    std::unique_ptr<kxWorldWater> waters[2] = {std::make_unique<kxWorldWater>(), std::make_unique<kxWorldWater>()};
    kxWaterMotion motion;
    kxRandom random;
    kxSpriteData block_sprite, body_sprite;
    std::vector<kxWorldRenderObjectIso> blocks = std::vector<kxWorldRenderObjectIso>(24);
    std::vector<kxWorldRenderObjectMulti> bodies = std::vector<kxWorldRenderObjectMulti>(16);
    int ripples = 0;
    int sparkles = 0;

    explicit WaterFrame(bool wet) {
        const std::string data = kx_bench_data();
        folders.set_base_folder(data.c_str());
        db->load_water_file((data + "Water/water_data.xml").c_str());
        motion.load(*db);
        // busier than the sample's surface: every covered cell near the view's centre tries
        kxWaterData& kind = const_cast<kxWaterData&>(db->get_water(0));
        kind.sparkle_frequency = 1;
        kind.sparkle_dist[0] = SPARKLE_DIST_X;
        kind.sparkle_dist[1] = SPARKLE_DIST_Y;
        block_sprite.set_whole_image("b", 48, 64, 1.0f);
        body_sprite.set_whole_image("m", 16, 48, 1.0f);
        // A: x 0..384, y 0..192; B: x 240..624, y 192..384; surfaces at z 12
        const int origin[2][2] = {{0, 0}, {240, 192}};
        for (int k = 0; k < 2; ++k) {
            kxWorldWater& w = *waters[k];
            w.init(kxColor(40, 90, 160, 150), kxFixed::from_int(12), kxFixed::from_int(96), 0);
            const int x = origin[k][0], y = origin[k][1];
            for (auto c : {kxFixedVector3(x, y, 0), kxFixedVector3(x + 384, y, 0), kxFixedVector3(x + 384, y + 192, 0),
                           kxFixedVector3(x, y + 192, 0)})
                w.add_outline_point(c);
            if (wet) w.build(*db, nullptr, kxFixed::from_int(48));
        }
        for (int i = 0; i < 24; ++i) {
            kxWorldRenderObjectIso& b = blocks[i];
            const int k = i % 2, x = origin[k][0] + 8 + (i / 2) % 6 * 60, y = origin[k][1] + 30 + (i / 12) * 80;
            b.get_sprite().sprite_data = &block_sprite;
            b.set_water_motion(&motion);
            b.set_bounds(kxFixedCube(kxFixedVector3(x, y, -20), kxFixedVector3(x + 48, y + 16, 40)));
            b.set_sprite_position(kxFixedVector2(x, y - 20), 0);
        }
        for (int i = 0; i < 16; ++i) {
            kxWorldRenderObjectMulti& m = bodies[i];
            const int k = i % 2, x = origin[k][0] + 30 + (i / 2) * 44, y = origin[k][1] + 150;
            for (int l = 0; l < 3; ++l) m.get_layer(l).sprite_data = &body_sprite;
            m.set_layer_count(3);
            m.set_water_motion(&motion);
            m.set_bounds(kxFixedCube(kxFixedVector3(x, y - 8, -20), kxFixedVector3(x + 16, y, 40)));
            m.set_sprite_position(kxFixedVector2(x + 8, y + 40), 7);
        }
        // the sparkles of a settled surface
        for (int i = 0; i < 400; ++i) step();
    }
    void step() {
        motion.tick();
        for (auto& w : waters) w->update(kxFixedVector2(320, 180), db->get_water_sprites(), random);
    }
    void run() {
        step();
        frame.run(true, [this](kxWorldRenderer& r) {
            for (auto& w : waters) w->draw(r);
            for (kxWorldRenderObjectIso& b : blocks) r.add_object(&b, 0);
            for (kxWorldRenderObjectMulti& m : bodies) r.add_object(&m, 0);
        });
        ripples = frame.renderer->get_water_pack().get_ripple_count();
        sparkles = waters[0]->get_sparkle_count() + waters[1]->get_sparkle_count();
    }
};

void water_frame_bench(benchmark::State& bs, bool wet) {
    auto f = std::make_unique<WaterFrame>(wet);
    {
        // the first frame grows the wave batchers past the sample's sizes (a line each), as a
        // game's first frame by such waters would: the timed frames are the ones after it
        kxQuietStdout quiet;
        f->run();
    }
    for (auto _ : bs) f->run();
    bs.counters["ripples"] = f->ripples;
    bs.counters["sparkles"] = f->sparkles;
    bs.counters["batchers"] = f->frame.batchers;
}
void BM_FrameLitWater(benchmark::State& bs) { water_frame_bench(bs, true); }
void BM_FrameLitWaterDrained(benchmark::State& bs) { water_frame_bench(bs, false); }
BENCHMARK(BM_FrameLitWater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLitWaterDrained)->Unit(benchmark::kMicrosecond);

// ---- a sprite under water ----

// A 20 x 100 sprite standing through a water (surface line 22, bottom line 118): its
// under-water pass (split, squash, bands, waves; no ripple pack) against the same sprite dry,
// per queued polygon.
void sprite_pass_bench(benchmark::State& bs, bool wet) {
    LitQuad s(0);
    kxWorldWater body;
    body.init(kxColor(40, 90, 160, 150), kxFixed::from_int(12), kxFixed::from_int(96), 0);
    kxWorldWaterSlice slice;
    slice.init(&body, 0, 0, 3, kxWorldWaterSlice::CODE_FULL, kxWorldWaterSlice::CODE_FULL, nullptr);
    slice.set_level(kxFixed::from_int(12));
    kxWaterMotion motion;
    kxSpriteData data;
    data.set_whole_image("s", 20, 100, 1.0f);
    kxWorldRenderObjectBasic o;
    o.get_sprite().sprite_data = &data;
    o.set_water_motion(&motion);
    o.set_bounds(kxFixedCube(kxFixedVector3(0, 0, -10), kxFixedVector3(20, 20, 90)));
    o.set_sprite_position(kxFixedVector2(0, 0), 0);
    int64_t polygons = 0;
    for (auto _ : bs) {
        if (wet) {
            o.set_water(&slice);
            o.set_reflected(true, true);
        }
        o.render(s.state);
        polygons += s.pack->get_world_batcher().get_count() / 4;
        s.pack->get_world_batcher().clear();
    }
    bs.counters["polygons"] = benchmark::Counter(static_cast<double>(polygons), benchmark::Counter::kIsRate);
}
void BM_SpriteUnderWater(benchmark::State& bs) { sprite_pass_bench(bs, true); }
void BM_SpriteDry(benchmark::State& bs) { sprite_pass_bench(bs, false); }
BENCHMARK(BM_SpriteUnderWater);
BENCHMARK(BM_SpriteDry);

// ---- ordering ----

class Box : public kxWorldRenderObject {
public:
    // behind when further up the screen, then further left
    bool is_behind(const kxWorldRenderObject& o) const override {
        if (o.get_rect().top() != get_rect().top()) return o.get_rect().top() < get_rect().top();
        return o.get_rect().left() < get_rect().left();
    }
};

struct Order {
    std::unique_ptr<kxWorldRenderGroup> group = std::make_unique<kxWorldRenderGroup>();
    std::unique_ptr<kxWorldRenderLinkPool> pool = std::make_unique<kxWorldRenderLinkPool>();
    std::vector<Box> boxes;
    kxWorldRenderObject* order[kxWorldRenderGroup::MAX_ENTRIES] = {};
    Order(int n, bool dense) : boxes(n) {
        for (int i = 0; i < n; ++i) {
            // spread: a grid of 20-unit cells with 30-unit boxes: the 3 x 3 neighbourhood overlaps
            const int x = dense ? i % 7 : (i % 32) * 20, y = dense ? i % 5 : (i / 32) * 20;
            const kxFixedBox r(kxFixedVector2(x, y), kxFixedVector2(x + 30, y + 30));
            boxes[i].set_rect(r);
            boxes[i].set_cover_rect(r);
        }
    }
};

// Dense groups run out of link records and print a line per lost link: kept off the output.
struct Quiet {
    int saved;
    Quiet() {
        fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~Quiet() {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

void order_bench(benchmark::State& bs, bool dense) {
    Order o(static_cast<int>(bs.range(0)), dense);
    Quiet quiet;
    int records = 0;
    for (auto _ : bs) {
        for (Box& b : o.boxes) o.group->add_object(&b, 0);
        o.pool->count = 0;
        o.group->build_links(*o.pool);
        benchmark::DoNotOptimize(o.group->build_order(o.order));
        records = o.pool->count;
        o.group->clear();
    }
    bs.counters["link_records"] = records;
}
void BM_BuildOrderSpread(benchmark::State& bs) { order_bench(bs, false); }
void BM_BuildOrderDense(benchmark::State& bs) { order_bench(bs, true); }
BENCHMARK(BM_BuildOrderSpread)->Arg(128)->Arg(256)->Arg(512);
BENCHMARK(BM_BuildOrderDense)->Arg(128)->Arg(256)->Arg(512);

// The limit: every pair once with the strict rectangle test.
void BM_PairWalk(benchmark::State& bs) {
    Order o(static_cast<int>(bs.range(0)), false);
    const int n = static_cast<int>(o.boxes.size());
    for (auto _ : bs) {
        int hits = 0;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) hits += o.boxes[i].get_rect().collides(o.boxes[j].get_rect()) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PairWalk)->Arg(128)->Arg(256)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
