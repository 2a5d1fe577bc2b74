// Side-scroller enemies, on a 100 x 30 room of 16-px tiles: a floor with a plateau at its right
// end, reached by a run of slopes; the hero stands on the plateau, where the enemies on the floor
// cannot see it. 144 placed enemies (32 idle walkers and idle knights casting their sight ray
// every frame, 32 throwers, 16 mages, 32 fliers), 50 summoned walkers and 32 platforms, all in
// spawn range.
// - Worst frame: kxSidescrollRoom::update against a plain loop making the same work on the same
//   space: one kxHitMover solve for each body a controller moves (enemies on foot, summoned
//   walkers, platforms, the hero) and one kxHitRay cast from each idle enemy to the hero (goal:
//   within 1.5x; also read against the 16.7 ms of a frame). Every 240 frames, outside the
//   timing, the room restarts and the walkers are summoned again, so the counts hold.
// - Hero search: find_hero with same ground, line of sight and vertical overlap for the 144
//   placed enemies against the same box tests and a direct ray cast for each (goal: within 1.2x).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitMover.h"
#include "minigames/physics/kxHitRay.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "../tests/support/kxSidescrollEnemyRecords.h"
#include "kxBenchFiles.h"
#include "kxQuietStdout.h"

namespace {

using namespace kxtest::records;

constexpr int PLACED = 144;
constexpr int SUMMONS = 50;
constexpr int FRAMES_PER_RESTART = 240;
const kxFixed search_range = kxFixed::from_int(60);

std::string objects() {
    EnemyStats s;
    s.spawn_range = "200";
    s.walk = " walk_speed=\"1\" wake_range=\"60\"";
    return "<objects>" + std::string(hero_record) + collectable_record + walker(1, true, false, s) +
           knight(2, true, false, s) +
           thrower(4, 2, "throw_range=\"10\" target_range=\"5\" move_range=\"1\" visibility=\"true\" cooldown=\"60\"", s) +
           flier(6, "radius=\"1\" cycle_time=\"60\"", s) + mage(7, "<enemy id=\"1\"/>", s) +
           platform(1, "top=\"true\"", 1) + "</objects>";
}

kxtest::SidescrollPicture room_picture() {
    kxtest::SidescrollPicture p;
    std::vector<std::string> rows(30, std::string(100, '.'));
    rows[29] = std::string(100, '#');
    for (int y = 26; y < 29; ++y)
        for (int x = 80; x < 100; ++x) rows[y][x] = '#';
    rows[28][77] = '/';
    rows[27][78] = '/', rows[28][78] = '#';
    rows[26][79] = '/', rows[27][79] = '#', rows[28][79] = '#';
    rows[25][90] = 'H';
    // the placed enemies on the floor, the fliers and the platforms in the air
    const char letters[] = "WKTM";
    const int counts[] = {32, 32, 32, 16};
    int n = 0;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < counts[k]; ++i, ++n) rows[28 - n / 72][2 + n % 72] = letters[k];
    for (int i = 0; i < 32; ++i) rows[10 + i % 4][2 + i * 2] = 'F';
    for (int i = 0; i < 32; ++i) rows[3 + i % 3][2 + i * 3] = 'P';
    p.rows = rows;
    auto mark = [](char letter, const char* type, int sub) {
        kxtest::SidescrollMark m;
        m.letter = letter;
        m.type = type;
        m.sub = sub;
        return m;
    };
    p.marks = {mark('H', "hero", 0),   mark('W', "walker", 1), mark('K', "knight", 2),
               mark('T', "thrower", 4), mark('F', "flier", 6),  mark('M', "mage", 7),
               mark('P', "moving_platform", 1)};
    return p;
}

struct Crowd {
    std::unique_ptr<kxSidescrollData> data = kxtest::make_sidescroll_data({objects()}, sprites());
    std::unique_ptr<kxSidescrollRoom> room{new kxSidescrollRoom()};
    std::unique_ptr<kxSidescrollRoomData> room_data;
    kxSidescrollHero hero;
    int frames = 0;

    Crowd() {
        room_data = kxtest::make_room_data(room_picture());
        room->data = data.get();
        kxQuietStdout quiet;
        room->build(*room_data);
        hero.set_data(0, *data);
        hero.enter_room(room.get(), room->spawn_positions[0].get_foot_point(), false);
        room->add_hero(&hero);
        start();
    }
    ~Crowd() { room->clear(); }

    void start() {
        kxQuietStdout quiet;
        room->restart();
        kxSidescrollPlacement p;
        p.type = "walker";
        p.sub = 1;
        p.id = 99999;
        for (int i = 0; i < SUMMONS; ++i) {
            p.bounds = kxFixedBox(kxFixedVector2(40 + i * 16, 448), kxFixedVector2(56 + i * 16, 464));
            room->summon_walker(p);
        }
        kx_bench_check(room->enemy_count == PLACED + SUMMONS, "the room lacks enemies");
        frames = 0;
    }
    kxSidescrollEnemy& enemy(int i) { return *static_cast<kxSidescrollEnemy*>(room->enemies[i]); }
};

Crowd& crowd() {
    static Crowd c;
    return c;
}

void BM_WorstFrameRoomUpdate(benchmark::State& state) {
    Crowd& c = crowd();
    c.start();
    for (auto _ : state) {
        c.room->update();
        if (++c.frames == FRAMES_PER_RESTART) {
            state.PauseTiming();
            c.start();
            state.ResumeTiming();
        }
    }
    state.counters["enemies"] = c.room->enemy_count;
    state.counters["bodies"] = c.room->space.get_body_count();
}
BENCHMARK(BM_WorstFrameRoomUpdate)->Unit(benchmark::kMicrosecond);

void BM_WorstFramePlainLoop(benchmark::State& state) {
    Crowd& c = crowd();
    c.start();
    kxHitSpace& space = c.room->space;
    const kxFixedVector2 fall(kxFixed(), kxFixed(1, 4));
    int rays = 0;
    for (auto _ : state) {
        rays = 0;
        const kxFixedVector2 target = c.hero.get_bounds().get_anchor_point(4);
        for (int i = 0; i < c.room->moving_platforms.count; ++i) {
            kxHitMover mover(c.room->moving_platforms[i].body, &space, kxFixedVector2());
            mover.solve();
        }
        kxHitMover hero_mover(c.hero.body, &space, fall);
        hero_mover.solve();
        for (int i = 0; i < c.room->enemy_count; ++i) {
            kxSidescrollEnemy& e = c.enemy(i);
            if (!e.body || dynamic_cast<kxSidescrollFlier*>(&e)) continue;
            kxHitMover mover(e.body, &space, fall);
            mover.solve();
            // the idle ones on foot look for the hero (a watching mage searches its zone, no ray)
            if (e.get_state() != kxSidescrollGroundEnemy::STATE_IDLE || !dynamic_cast<kxSidescrollGroundEnemy*>(&e)) continue;
            kxHitRay ray(e.get_bounds().get_anchor_point(4), target);
            benchmark::DoNotOptimize(ray.cast(space.get_geometry()));
            ++rays;
        }
    }
    state.counters["rays"] = rays;
}
BENCHMARK(BM_WorstFramePlainLoop)->Unit(benchmark::kMicrosecond);

void BM_FindHeroAllTests(benchmark::State& state) {
    Crowd& c = crowd();
    c.start();
    for (auto _ : state) {
        for (int i = 0; i < PLACED; ++i) benchmark::DoNotOptimize(c.enemy(i).find_hero(true, true, true, search_range));
    }
}
BENCHMARK(BM_FindHeroAllTests)->Unit(benchmark::kMicrosecond);

void BM_FindHeroPlainRays(benchmark::State& state) {
    Crowd& c = crowd();
    c.start();
    const kxHitSpace& space = c.room->space;
    const kxFixedVector2 tile = space.get_tile_size();
    const kxFixedVector2 reach(search_range * tile.x, search_range * tile.y);
    int rays = 0;
    for (auto _ : state) {
        rays = 0;
        const kxFixedBox hero = c.hero.get_bounds();
        const kxFixedVector2 target = hero.get_anchor_point(4);
        const kxHitEdge* hero_ground = c.hero.body->is_standing() ? c.hero.body->get_attached_edge() : nullptr;
        for (int i = 0; i < PLACED; ++i) {
            const kxSidescrollEnemy& e = c.enemy(i);
            const kxFixedBox own = e.get_bounds();
            const kxFixedVector2 from = own.get_anchor_point(4);
            const kxHitEdge* ground = e.body->is_standing() ? e.body->get_attached_edge() : nullptr;
            if (!ground || !hero.collides(kxFixedBox(from - reach, from + reach))) continue;
            benchmark::DoNotOptimize(target.get_distance_trig(from));
            if (!ground->is_on_chain(hero_ground)) continue;
            if (hero.overlaps_on_axis(0, own) && !(hero.top() <= own.bottom() && own.top() <= hero.bottom())) continue;
            kxHitRay ray(from, target);
            benchmark::DoNotOptimize(ray.cast(space.get_geometry()));
            ++rays;
        }
    }
    state.counters["rays"] = rays;
}
BENCHMARK(BM_FindHeroPlainRays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
