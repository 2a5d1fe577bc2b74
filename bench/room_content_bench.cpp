// Room content:
// - one frame of a full room's objects: 2,048 static objects (lamps with projections and
//   swaying bushes) updated, their draw decisions and casters taken and brushed by 4 movers,
//   and 256 live particles falling onto the floor, against a plain loop written here over the
//   same cubes and particles doing only what no version can skip (one box overlap test per
//   object and mover, one gravity step and one floor look-up per particle). Goal: within 5x;
//   the counter "frame_share" gives the share of a 16.7 ms frame (aim: at most 10 %);
// - placing a generated map's 2,000 tile objects (the objects step of the room build) against
//   a bare rapidxml parse of the same map text (the limit); the counter gives the time per object;
// - the render budget that placing keeps (what the room's static parts would ask of a frame's
//   ordering), alone: a full room of 2,500 objects of 8 parts each in rows, every part meeting
//   its neighbours', all kept; and 2,500 objects on one spot, nearly all refused. Goal: the
//   budget adds at most a tenth to BM_PlaceMapObjects, and a full room's stays within a few
//   milliseconds.
#include <benchmark/benchmark.h>

#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/kxFakeEngine.cpp"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxFolderControl.h"
#include "kxBenchFiles.h"
#include "support/kxFixedShorthands.h"
#include "world/kxParticleData.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldRenderBudget.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRunnerLink.h"
#include "world/kxWorldStaticObject.h"

using namespace kxtest::fixed;

namespace {

const char atlas[] =
    "<TextureAtlas imagePath=\"a.png\" width=\"256\" height=\"256\">"
    "<sprite n=\"floor\" x=\"0\" y=\"0\" w=\"48\" h=\"48\"/><sprite n=\"lamp\" x=\"48\" y=\"0\" w=\"16\" h=\"48\"/>"
    "<sprite n=\"bush\" x=\"64\" y=\"0\" w=\"32\" h=\"32\"/><sprite n=\"shadow\" x=\"96\" y=\"0\" w=\"32\" h=\"16\"/>"
    "</TextureAtlas>";

const char kinds[] =
    "<area_objects>"
    "<static id=\"1\" name=\"lamp\"><body type=\"isometric\" sprite=\"lamp\" x=\"0\" y=\"0\" z=\"0\" w=\"16\" h=\"16\" "
    "d=\"48\"/><shadow_projection sprite=\"shadow\"/><light_projection sprite=\"shadow\"><color r=\"90\" g=\"80\" "
    "b=\"40\" a=\"255\"/></light_projection></static>"
    "<static id=\"3\" name=\"bush\"><body type=\"cube\" sprite=\"bush\" x=\"0\" y=\"16\" z=\"0\" w=\"32\" h=\"16\" "
    "d=\"32\" particle=\"0\"/></static>"
    "</area_objects>";

struct BenchWorld : kxWorldRunnerLink {
    kxWorldDatabase* database = nullptr;  // its block shapes for rooms read from files
    kxWorldDatabase* get_database() override { return database; }
    kxGameProgress* get_progress() override { return nullptr; }
    kxWorldEventList* get_world_events() override { return nullptr; }
};

// A 64 x 64 floor with 2,048 statics on a grid (every other one a bush) and 4 movers.
struct FullRoom {
    kxCollisionBlockBases bases;
    BenchWorld world;
    std::unique_ptr<kxWorldRoom> room{new kxWorldRoom()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    kxParticleData leaf;
    std::vector<kxWorldStaticObject*> statics;
    kxFixedCube movers[4];
    kxFixedVector3 mover_velocity = v3(2, 0, 0);
    kxRandom rng{7};

    FullRoom() {
        bases.create_bases(48);
        room->set_world(&world);
        room->set_area(area.get());
        room->set_id_name(1, "bench");
        kxCollisionWorld& cw = room->get_collision_world();
        cw.container.set_shapes(&bases);
        cw.set_tile_size(48);
        cw.gravity = kxFixed::from_raw(400);
        cw.container.create_floor(kxPair(64, 64));
        room->set_view_box(kxFixedBox(kxFixedVector2(fx(-100000), fx(-100000)), kxFixedVector2(fx(100000), fx(100000))));
        kxBenchFolder folder;
        const std::string root = folder.path() + "/";
        write_text(root + "a.xml", atlas);
        write_text(root + "o.xml", kinds);
        area->get_sprites().load((root + "a.xml").c_str());
        area->get_objects().load_xml((root + "o.xml").c_str());
        leaf.sprite = "shadow";
        leaf.body_w = leaf.body_h = leaf.body_d = fx(4);
        leaf.mass = fx(1);
        leaf.density = kxFixed::from_raw(500);
        leaf.friction = leaf.drag = kxFixed::from_raw(900);
        room->get_content().get_particles().set_kinds(&leaf, 1);
        for (int i = 0; i < 2048; ++i) {
            kxObjectPlacement p;
            p.reset();
            p.type = PLACEMENT_STATIC;
            p.sub = i % 2 ? 3 : 1;
            p.id = i;
            p.time = p.light_time = all_times;
            p.light = true;
            p.position = v3(24 + (i % 64) * 48, 60 + (i / 64) * 96, 0);
            auto* o = static_cast<kxWorldStaticObject*>(room->get_objects().create_object(p));
            if (!o) abort();
            statics.push_back(o);
        }
        for (int m = 0; m < 4; ++m) {
            const kxFixedVector3 at = statics[m * 600 + 1]->get_part(0).render.cube.top_left;
            movers[m] = kxFixedCube(at + v3(4, 2, 0), at + v3(20, 14, 32));
        }
    }

    void refill_particles() {
        kxParticleContainer& particles = room->get_content().get_particles();
        while (particles.get_count() < 256) {
            const kxFixedVector3 p(fx(100) + rng.get_fixed_max(fx(2800)), fx(100) + rng.get_fixed_max(fx(2800)), fx(-300));
            particles.spawn(0, p, kxFixedVector3::zero, false, 4, 1);
        }
    }

    // One frame: particles, statics, brushing, draw decisions and casters.
    int frame() {
        room->get_content().update_particles();
        room->get_objects().update();
        int n = 0;
        const kxFixedBox view = room->get_view_box();
        kxStaticCaster casters[2];
        for (kxWorldStaticObject* s : statics) {
            for (const kxFixedCube& m : movers) s->brush(m, mover_velocity);
            for (int i = 0; i < s->get_part_count(); ++i) n += s->get_part_layer(i, view);
            n += s->get_casters(casters, 2, kxColor(0, 0, 0, 100), kxColor(90, 90, 90, 255));
        }
        return n;
    }
};

FullRoom& full_room() {
    static FullRoom* r = new FullRoom();  // lives to the end of the program
    return *r;
}

void BM_ContentFrame(benchmark::State& state) {
    FullRoom& r = full_room();
    for (auto _ : state) {
        state.PauseTiming();
        r.refill_particles();
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.frame());
    }
    state.counters["particles"] = r.room->get_content().get_particles().get_count();
    state.counters["frame_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContentFrame)->Unit(benchmark::kMicrosecond);

// The plain loop: one overlap test per object and mover, one gravity step and floor look-up
// per particle, over the same cubes.
void BM_ContentFramePlain(benchmark::State& state) {
    FullRoom& r = full_room();
    std::vector<kxFixedCube> cubes;
    for (kxWorldStaticObject* s : r.statics) cubes.push_back(s->get_bounds());
    std::vector<kxFixedCube> particles(256);
    std::vector<kxFixed> speed(256);
    kxRandom rng(7);
    for (kxFixedCube& c : particles) {
        const kxFixedVector3 p(fx(100) + rng.get_fixed_max(fx(2800)), fx(100) + rng.get_fixed_max(fx(2800)), fx(-300));
        c = kxFixedCube(p, p + v3(4, 4, 4));
    }
    const kxCollisionBlockContainer& blocks = r.room->get_collision_world().container;
    const kxFixed g = r.room->get_collision_world().gravity;
    for (auto _ : state) {
        int hits = 0;
        for (const kxFixedCube& c : cubes)
            for (const kxFixedCube& m : r.movers) hits += c.collides(m);
        for (int i = 0; i < 256; ++i) {
            speed[i] += g;
            particles[i].move_z(speed[i]);
            const kxCollisionBlock* floor = blocks.find_floor_block(particles[i]);
            if (floor && particles[i].bottom_right.z > kxFixed::zero) {
                particles[i].set_bottom_z(kxFixed::zero);
                speed[i] = kxFixed::zero;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ContentFramePlain)->Unit(benchmark::kMicrosecond);

// ---- placing a map's objects ----

std::string object_map(int objects) {
    std::string s =
        "<map width=\"50\" height=\"44\" tilewidth=\"48\" tileheight=\"48\"><properties>"
        "<property name=\"blocks\" value=\"blocks.xml\"/></properties>"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"3\" columns=\"3\">"
        "<tile id=\"0\"><properties><property name=\"sprite\" value=\"floor\"/></properties></tile>"
        "<tile id=\"1\"><properties><property name=\"type\" value=\"static\"/><property name=\"sub\" value=\"1\"/>"
        "</properties></tile>"
        "<tile id=\"2\"><properties><property name=\"type\" value=\"static\"/><property name=\"sub\" value=\"3\"/>"
        "</properties></tile></tileset>"
        "<layer name=\"layer_0\" width=\"50\" height=\"44\"><data>";
    for (int i = 0; i < 50 * 44; ++i) s += "<tile gid=\"1\"/>";
    s += "</data></layer><objectgroup name=\"objects\">";
    for (int i = 0; i < objects; ++i)
        s += "<object id=\"" + std::to_string(100 + i) + "\" gid=\"" + std::to_string(2 + i % 2) + "\" x=\"" +
             std::to_string((i % 50) * 48) + "\" y=\"" + std::to_string((i / 50 + 2) * 48) +
             "\" width=\"48\" height=\"48\"><properties><property name=\"light\" value=\"true\"/></properties></object>";
    return s + "</objectgroup></map>";
}

// A 50 x 44 room of cube blocks with a floor tile on each, read from its files as a room is
// built, and a map of 2,000 statics to place in it. A set-up whose room lacks a block, its tiles
// or an object stops the run. The engine is the test double, which loads the area's picture as
// the game does without a window.
struct MapObjects {
    kxFakeEngine engine;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    std::unique_ptr<kxWorldAreaData> data{new kxWorldAreaData()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> room{new kxWorldRoom()};
    std::unique_ptr<kxTiledMap> map{new kxTiledMap()};
    BenchWorld world;
    std::string text = object_map(2000);
    kxTiledLayer* layers[1] = {nullptr};
    kxPair origin;

    MapObjects() {
        engine.init();
        kxBenchFolder folder;
        const std::string root = folder.path() + "/";
        folders.set_base_folder(root.c_str());
        write_text(root + "world.xml", "<world><base><stats tile_size=\"48\" gravity=\"0.4\"/></base></world>");
        write_text(root + "Maps/a.xml", atlas);
        write_png(root + "Maps/a.png", 256, 256);
        write_text(root + "Maps/o.xml", kinds);
        write_text(root + "Maps/r/r.tmx", object_map(0));
        std::string blocks = "<blocks tile_size=\"48\">";
        for (int x = 0; x < 50; ++x)
            for (int y = 0; y < 44; ++y)
                blocks += "<block type=\"cube\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"0\"/>";
        write_text(root + "Maps/r/blocks.xml", blocks + "</blocks>");
        data->id_name.id = 1;
        data->path = "Maps";
        data->diffuse = "a.png";
        data->sprite = "a.xml";
        data->objects_data = "o.xml";
        data->rooms[0].id_name.id = 1;
        data->rooms[0].id_name.name = "r";
        data->rooms[0].file = "r/r.tmx";
        data->room_count = 1;
        database->load_xml();
        world.database = database.get();
        area->load_xml(data.get());
        kx_bench_check(area->get_texture().get_size() == kxPair(256, 256), "the area's picture did not load");
        room->set_world(&world);
        area->load_room(1, room.get());  // blocks and tiles; no objects yet
        kx_bench_check(room->get_collision_world().container.get_block_count() == 50 * 44, "the room lacks blocks");
        kx_bench_check(room->get_tiles().get_slice_count() > 0, "the room has no tiles");
        map->load_text(text.data(), text.size());
        layers[0] = map->get_layer("layer_0");
        origin = room->get_tiles().get_grid_bounds().top_left;
        kx_bench_check(layers[0] != nullptr, "the map has no layer_0");
        place();
        kx_bench_check(room->get_objects().get_object_count() == 2000, "objects missing");
    }
    void place() { load_room_content(*area, room.get(), *map, origin, layers, 1); }
    void empty_objects() {
        kxWorldObjectContainer& objects = room->get_objects();
        for (int i = 0; i < objects.get_object_count(); ++i) objects.get_object_at(i)->release();
        objects.clear();
    }
};

void BM_PlaceMapObjects(benchmark::State& state) {
    static MapObjects* m = new MapObjects();
    for (auto _ : state) {
        state.PauseTiming();
        m->empty_objects();
        state.ResumeTiming();
        m->place();
    }
    if (m->room->get_objects().get_object_count() != 2000) state.SkipWithError("objects missing");
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2000, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaceMapObjects)->Unit(benchmark::kMicrosecond);

void BM_PlaceMapObjectsParseOnly(benchmark::State& state) {
    const std::string text = object_map(2000);
    std::vector<char> work(text.size() + 1);
    for (auto _ : state) {
        std::copy(text.begin(), text.end(), work.begin());
        work[text.size()] = '\0';
        rapidxml::xml_document<> doc;
        doc.parse<rapidxml::parse_no_data_nodes>(work.data());
        benchmark::DoNotOptimize(doc.first_node());
    }
}
BENCHMARK(BM_PlaceMapObjectsParseOnly)->Unit(benchmark::kMicrosecond);

// range 0: 50 x 50 objects, each a row of 8 parts of 24 x 48 set 16 apart, the rows 40
// apart: a part meets the 2 beside it and 4 of the rows above and below; range 1: every object
// on one spot.
void BM_RenderBudget(benchmark::State& state) {
    const bool pile = state.range(0) == 1;
    auto budget = std::make_unique<kxWorldRenderBudget>();
    int kept = 0;
    for (auto _ : state) {
        budget->clear();
        kept = 0;
        for (int i = 0; i < 2500; ++i) {
            const int x = pile ? 0 : (i % 50) * 128, y = pile ? 0 : (i / 50) * 40;
            kxFixedBox parts[8];
            for (int k = 0; k < 8; ++k)
                parts[k] = kxFixedBox(kxFixedVector2(x + k * 16, y), kxFixedVector2(x + k * 16 + 24, y + 48));
            kept += budget->add(parts, 8);
        }
    }
    state.counters["kept"] = kept;
}
BENCHMARK(BM_RenderBudget)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
