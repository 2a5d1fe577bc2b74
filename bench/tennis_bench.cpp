// The tennis minigame headless on the tests' fake engine.
// - A frame (update and draw with a swing running) against a plain loop that adds the same lines
//   to a line batcher (goal: within 1.5x).
// - A five-set match of point_won calls against a plain counter of the same points, games and
//   sets (goal: within 2x).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/kxFakeEngine.cpp"
#include "engine/kxInputState.h"
#include "foundation/kxXmlNode.h"
#include "minigames/tennis/kxTennisGame.h"
#include "minigames/tennis/kxTennisScore.h"
#include "render/kxBatcherData.h"

namespace {

struct Court {
    kxFakeEngine engine;
    kxInputState input;
    std::unique_ptr<kxTennisGame> game;
    int frame = 0;
    Court() {
        engine.init();
        engine.get_resources().find_batcher_data("line_batcher")->init_count = 4096;
        game.reset(new kxTennisGame());
        game->set_input(&input);
        game->create(640, 360, 2, kxXmlNode());
    }
    // A swing every 30 frames, walking right and left between them.
    void step() {
        input.a.pressed = frame % 30 == 0;
        input.right.hold = (frame / 60) % 2 == 0;
        input.left.hold = !input.right.hold;
        ++frame;
        game->update();
        game->draw();
        game->line_batcher.clear();
        engine.batchers.clear();
    }
};

void BM_TennisFrame(benchmark::State& state) {
    Court court;
    for (auto _ : state) court.step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TennisFrame);

// The lines of one mid-swing frame, added again by a bare loop.
void BM_TennisFrameLimit(benchmark::State& state) {
    Court court;
    for (int i = 0; i < 45; ++i) court.step();
    kxSimpleBatcher& lines = court.game->line_batcher;
    const kxRect view = lines.get_view();
    // the lines as the game hands them in, before they are cut to its view
    const kxRect everything(-4096.0f, -4096.0f, 8192.0f, 8192.0f);
    lines.set_view_and_viewport(everything, everything);
    court.game->field.draw(court.game->view.get_box(), lines);
    std::vector<kxSimpleVertex> ends(lines.get_vertices(), lines.get_vertices() + lines.get_count());
    if (ends.empty()) {
        state.SkipWithError("the court drew no lines");
        return;
    }
    kxSimpleBatcher plain;
    plain.set_data(*court.engine.get_resources().find_batcher_data("line_batcher"));
    plain.set_view(view);
    for (auto _ : state) {
        for (size_t i = 0; i + 1 < ends.size(); i += 2) plain.add_line(ends[i].position, ends[i + 1].position, ends[i].color);
        benchmark::DoNotOptimize(plain.get_vertices());
        plain.clear();
    }
    state.counters["lines"] = static_cast<double>(ends.size() / 2);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TennisFrameLimit);

// Deuces, a tie-break and five sets: player 1 takes every third game, every fifth point goes
// the other way.
std::vector<int> match_points() {
    std::vector<int> points;
    kxTennisScore s;
    s.start(5);
    int n = 0;
    while (!s.is_match_over()) {
        const int games = s.games[0] + s.games[1];
        int p = games % 3 == 2 ? 1 : 0;
        if (s.set_count % 2 == 1) p = 1 - p;
        if (n++ % 5 == 4) p = 1 - p;
        s.point_won(p);
        points.push_back(p);
    }
    return points;
}

void BM_TennisScoreMatch(benchmark::State& state) {
    const std::vector<int> points = match_points();
    for (auto _ : state) {
        kxTennisScore s;
        s.start(5);
        for (int p : points) s.point_won(p);
        benchmark::DoNotOptimize(s.set_count);
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_TennisScoreMatch);

void BM_TennisScoreCounter(benchmark::State& state) {
    const std::vector<int> points = match_points();
    for (auto _ : state) {
        int pts[2] = {0, 0}, games[2] = {0, 0}, sets[2] = {0, 0};
        for (int p : points) {
            const int o = 1 - p;
            ++pts[p];
            const bool tie = games[0] == 6 && games[1] == 6;
            if (pts[p] >= (tie ? 7 : 4) && pts[p] - pts[o] >= 2) {
                pts[0] = pts[1] = 0;
                ++games[p];
                if ((games[p] >= 6 && games[p] - games[o] >= 2) || games[p] == 7) {
                    games[0] = games[1] = 0;
                    ++sets[p];
                }
            }
        }
        benchmark::DoNotOptimize(sets);
    }
}
BENCHMARK(BM_TennisScoreCounter);

}  // namespace

BENCHMARK_MAIN();
