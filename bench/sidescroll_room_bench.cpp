// Side-scroller room: a busy frame and a build.
// - Busy frame: a 100 x 30 room of 32-px tiles with slopes, 64 crates, 64 collectables falling,
//   64 shots and 64 drops in flight (the space's 256 bodies, all of them taken): one
//   kxSidescrollRoom::update against a plain loop making the same kxHitMover solves, one per
//   moving body, on the same space (goal: within 1.5x). Every 30 frames, outside the timing, the
//   room restarts and throws its shots and drops again, so the counts hold.
// - Build: kxSidescrollRoom::build of a 200 x 50 room (30 % solid tiles, 200 placements) against
//   the tile geometry taking the same shapes and finishing (goal: within 1.3x).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/kxRandom.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitMover.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "../tests/support/kxSidescrollFixture.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"

namespace {

// Defines the two object kinds used by both rooms: a solid crate with id 1 and a falling gem with
// id 5. These ids are the subs given to the 'B' and 'C' marks below.
const char* const objects =
    "<objects>"
    "<breakable id=\"1\" name=\"CRATE\"><animation><frame name=\"crate\"/></animation><bounds x=\"0\" y=\"0\" w=\"32\" h=\"32\"/>"
    "<stats hp=\"3\" solid=\"true\"/><sounds/></breakable>"
    "<collectable id=\"5\" name=\"GEM\"><animation><frame name=\"gem\"/></animation><bounds x=\"4\" y=\"4\" w=\"24\" h=\"24\"/>"
    "<stats gravity=\"0.5\" mass=\"1\"/><data type=\"score\" amount=\"100\"/><sounds/></collectable>"
    "</objects>";

// Tile sprites at 32 px, plus the frame names the objects use and the "shot" and "drop" frames
// assigned in BusyRoom.
std::vector<kxtest::SidescrollSprite> sprites() {
    std::vector<kxtest::SidescrollSprite> s = kxtest::sidescroll_tile_sprites(32);
    s.push_back({"crate", 32, 32});
    s.push_back({"gem", 32, 32});
    s.push_back({"shot", 8, 8});
    s.push_back({"drop", 4, 4});
    return s;
}

// Maps picture letters to placement types. Sub 1 and sub 5 select the crate and gem above, and the
// hero mark is two tiles tall.
std::vector<kxtest::SidescrollMark> marks() {
    std::vector<kxtest::SidescrollMark> m(4);
    m[0].letter = 'B', m[0].type = "breakable", m[0].sub = 1, m[0].w = m[0].h = 32;
    m[1].letter = 'C', m[1].type = "collectable", m[1].sub = 5, m[1].w = m[1].h = 32;
    m[2].letter = 'H', m[2].type = "hero", m[2].w = 32, m[2].h = 64;
    m[3].letter = 'W', m[3].type = "walker", m[3].w = m[3].h = 32;
    return m;
}

// ---- busy frame ----

constexpr int FRAMES_PER_THROW = 30;
// 64 shots and 64 drops, added to 64 crates and 64 collectables, make the 256 bodies that
// throw_again checks.
constexpr int SHOTS = 64;
constexpr int DROPS = 64;

// One room per benchmark run. throw_again, called outside the timing, restores it to the state
// both busy-frame benchmarks start from.
struct BusyRoom {
    std::unique_ptr<kxSidescrollData> data = kxtest::make_sidescroll_data({objects}, sprites());
    std::unique_ptr<kxSidescrollRoom> room{new kxSidescrollRoom()};
    std::unique_ptr<kxSidescrollRoomData> room_data;
    kxSidescrollProjectileData shot;
    kxSidescrollParticleData drop;

    BusyRoom() {
        // a floor with a run of slopes every 10 tiles, 64 crates on it, 64 collectables high up
        kxtest::SidescrollPicture picture;
        picture.tile = 32;
        picture.marks = marks();
        std::vector<std::string> rows(30, std::string(100, '.'));
        rows[29] = std::string(100, '#');
        // Each slope tile sits at x = 0, 10, ..., 90 on row 28, with a solid tile to its right.
        for (int x = 0; x < 100; x += 10) rows[28][x] = '/', rows[28][x + 1] = '#';
        // Crates fill row 27 from column 2 to 65. The gems use every third column from 2 to 95,
        // the first 32 in row 2 and the next 32 in row 3.
        for (int i = 0; i < 64; ++i) rows[27][2 + i] = 'B', rows[2 + i / 32][2 + (i % 32) * 3] = 'C';
        picture.rows = rows;
        room_data = kxtest::make_room_data(picture);
        room->data = data.get();
        // The view is set to 320 x 180 at the origin before the build runs.
        room->view.set_box(kxFixedBox(kxFixedVector2(0, 0), kxFixedVector2(320, 180)));
        {
            kxQuietStdout quiet;
            room->build(*room_data);
        }
        shot.width = shot.height = kxFixed::from_int(6);
        shot.mass = kxFixed::one;
        shot.hit_bounds = kxFixedVector2(6, 6);
        shot.direction = kxFixedVector2(1, 0);
        shot.speed = kxFixed::from_int(3);
        // A tenth per frame; gravity is added to the vertical velocity each frame, as
        // BM_BusyFramePlainSolves does.
        shot.gravity = kxFixed(1, 10);
        shot.friction = kxFixed::one;
        shot.collide_walls = true;
        shot.animation.frames[0] = "shot";
        shot.animation.frame_count = 1;
        drop.width = drop.height = kxFixed::from_int(4);
        drop.mass = kxFixed::one;
        drop.collides_walls = true;
        drop.gravity = kxFixed(1, 2);
        drop.bounce_threshold = kxFixed::max;
        drop.bounce = kxFixed(1, 2);
        drop.ground_friction = kxFixed::one;
        drop.air_friction = kxFixed::one;
        drop.max_time = 1000;
        drop.fade_time = 30;
        drop.animation.frames[0] = "drop";
        drop.animation.frame_count = 1;
    }
    // Everything back to its start, shots thrown across the upper rooms and drops splashed up.
    void throw_again() {
        // restart puts every placement back; shots and drops are then spawned fresh.
        room->restart();
        kxRandom random;
        // Even shots set the first flag and move right, odd shots set the second and move left.
        // Shot i starts at (40 + (i % 32) * 96, 300 + (i / 32) * 64), e.g. i = 33 starts at (136,
        // 364); the largest x, 3016, stays inside the 3200-px room.
        for (int i = 0; i < SHOTS; ++i)
            room->spawn_projectile(i % 2 == 0, i % 2 == 1, kxFixedVector2(40 + (i % 32) * 96, 300 + (i / 32) * 64),
                                   i % 2 == 0 ? 1 : -1, nullptr, shot);
        // Drop i starts at (60 + i * 48, 500) with a raw horizontal speed from -2000 to 1999 and a
        // vertical speed of -4.
        for (int i = 0; i < DROPS; ++i)
            room->spawn_particle(drop, kxFixedVector2(60 + i * 48, 500),
                                 kxFixedVector2(kxFixed::from_raw(static_cast<int>(random.step() % 4000) - 2000),
                                                kxFixed::from_int(-4)));
        // Both busy-frame benchmarks depend on this exact load, so a shortfall stops the run.
        kx_bench_check(room->projectiles.get_count() == SHOTS && room->particles.get_count() == DROPS &&
                           room->space.get_body_count() == 256,
                       "the room lacks shots, drops or bodies");
    }
};

void BM_BusyFrameRoomUpdate(benchmark::State& state) {
    BusyRoom busy;
    busy.throw_again();
    int frame = 0;
    for (auto _ : state) {
        // After 30 timed updates the room is reset with the timer paused, before the next update.
        if (frame == FRAMES_PER_THROW) {
            state.PauseTiming();
            busy.throw_again();
            frame = 0;
            state.ResumeTiming();
        }
        busy.room->update();
        ++frame;
    }
    state.counters["bodies"] = busy.room->space.get_body_count();
    state.counters["shots"] = busy.room->projectiles.get_count();
    state.counters["drops"] = busy.room->particles.get_count();
}

// The limit: each moving body (collectables, shots, drops) solved once a frame through its own
// kxHitMover with a velocity under gravity, as their controllers do, and nothing else.
void BM_BusyFramePlainSolves(benchmark::State& state) {
    BusyRoom busy;
    busy.throw_again();
    // Parallel lists, one entry per moving body at the same index; crates are not gathered.
    std::vector<kxHitBody*> moving;
    std::vector<kxFixedVector2> velocity;
    std::vector<kxFixed> gravity;
    auto gather = [&] {
        moving.clear();
        velocity.clear();
        gravity.clear();
        // Gems start at rest with gravity 1/2, their stats' 0.5.
        for (int i = 0; i < busy.room->collectables.count; ++i) {
            moving.push_back(busy.room->collectables[i].body);
            velocity.push_back(kxFixedVector2());
            gravity.push_back(kxFixed(1, 2));
        }
        for (kxSidescrollProjectile& p : busy.room->projectiles) {
            moving.push_back(p.body);
            // Velocity is copied once at gather time; after that the loop keeps its own copy.
            velocity.push_back(p.controller.get_velocity());
            gravity.push_back(busy.shot.gravity);
        }
        for (kxSidescrollParticle& p : busy.room->particles) {
            moving.push_back(p.body);
            velocity.push_back(p.controller.get_velocity());
            gravity.push_back(busy.drop.gravity);
        }
    };
    gather();
    int frame = 0;
    for (auto _ : state) {
        if (frame == FRAMES_PER_THROW) {
            state.PauseTiming();
            busy.throw_again();
            // Gathered again after the respawn so the lists hold the bodies now in the room.
            gather();
            frame = 0;
            state.ResumeTiming();
        }
        for (size_t i = 0; i < moving.size(); ++i) {
            // Gravity accumulates only while the body is airborne.
            if (!moving[i]->is_standing()) velocity[i].y += gravity[i];
            kxHitMover mover(moving[i], &busy.room->space, velocity[i]);
            mover.solve();
            // A floor hit zeroes the fall speed so a landed body does not keep gaining it.
            if (mover.has_hit(kxHitMover::HIT_FLOOR)) velocity[i].y.set_zero();
        }
        ++frame;
    }
    state.counters["bodies"] = busy.room->space.get_body_count();
    state.counters["moving"] = static_cast<double>(moving.size());
}

// ---- build ----

struct BigRoom {
    std::unique_ptr<kxSidescrollData> data = kxtest::make_sidescroll_data({objects}, sprites());
    std::unique_ptr<kxSidescrollRoomData> room_data;
    std::vector<kxPair> solid;

    BigRoom() {
        // 30 % solid tiles drawn at random; 64 crates, 64 collectables, 2 heroes and 70 walkers
        kxtest::SidescrollPicture picture;
        picture.tile = 32;
        picture.marks = marks();
        std::vector<std::string> rows(50, std::string(200, '.'));
        kxRandom random;
        // step() % 10 < 3 is true for 3 of the 10 residues, about 30 % of cells.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                if (random.step() % 10 < 3) rows[y][x] = '#';
        int placed = 0, crates = 0, gems = 0;
        // The first two placements are heroes. Of the remaining 198 (placed 2..199), residue 0 and
        // residue 1 each occur 66 times but are capped at 64 crates and 64 gems; the other 70
        // become walkers.
        while (placed < 200) {
            const int x = static_cast<int>(random.step() % 200), y = static_cast<int>(random.step() % 50);
            // Only empty cells are taken, so a placement never lands on a solid tile or on another
            // placement.
            if (rows[y][x] != '.') continue;
            char c = 'W';
            if (placed < 2) c = 'H';
            else if (placed % 3 == 0 && crates < 64) c = 'B', ++crates;
            else if (placed % 3 == 1 && gems < 64) c = 'C', ++gems;
            rows[y][x] = c;
            ++placed;
        }
        // This list feeds BM_BuildGeometryAlone, so both build benchmarks use the same solid
        // cells.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                if (rows[y][x] == '#') solid.push_back(kxPair(x, y));
        picture.rows = rows;
        room_data = kxtest::make_room_data(picture);
    }
};

void BM_BuildRoom(benchmark::State& state) {
    BigRoom big;
    // One room is rebuilt every pass.
    std::unique_ptr<kxSidescrollRoom> room(new kxSidescrollRoom());
    room->data = big.data.get();
    {
        kxQuietStdout quiet;
        for (auto _ : state) {
            room->build(*big.room_data);
            benchmark::DoNotOptimize(room->space.get_body_count());
        }
    }
    state.counters["bodies"] = room->space.get_body_count();
    state.counters["placements"] = big.room_data->placements.get_count();
    state.counters["solid"] = static_cast<double>(big.solid.size());
    state.counters["edges"] = room->space.get_geometry().get_edge_count();
}

void BM_BuildGeometryAlone(benchmark::State& state) {
    BigRoom big;
    std::unique_ptr<kxHitSpace> space(new kxHitSpace());
    // Every solid cell gets this one shape.
    const kxHitTileShape full(1, 0, 2);
    {
        kxQuietStdout quiet;
        for (auto _ : state) {
            // Clear then init, so each pass builds the geometry from empty at the picture's 200 x
            // 50 cells of 32 px.
            space->clear();
            space->init(kxPair(200, 50), kxPair(32, 32));
            for (const kxPair& cell : big.solid) space->get_geometry().set_shape(cell, full);
            // The edge count is read only after finish, once all shapes are in.
            space->get_geometry().finish();
            benchmark::DoNotOptimize(space->get_geometry().get_edge_count());
        }
    }
    state.counters["edges"] = space->get_geometry().get_edge_count();
}

}  // namespace

BENCHMARK(BM_BusyFrameRoomUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFramePlainSolves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGeometryAlone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
