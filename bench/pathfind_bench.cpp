// The time-expanded A* in plain mode on generated floors (16, 40 and 64 tiles square, grid step
// a third of a tile), open and with a maze of raised walls, against a plain A* written here with
// a binary heap and a best-g table per cell whose successors come from the same successor rule
// (both pay the same geometry), and, where Boost's headers are found, against Boost.Graph's
// astar_search on the spot graph precomputed from the same blocks with the same costs. Path
// costs are checked equal before timing. Counters give the expansions per second of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionPathPlanner.h"
#include "collision/kxCollisionWorld.h"
#include "kxPlainAstar.h"

#if __has_include(<boost/graph/astar_search.hpp>)
#define WK_BOOST_GRAPH 1
// Boost's own iterators trip the optimiser's uninitialised-use check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#endif

namespace {

constexpr int k_tile = 48;

struct Floor {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world{new kxCollisionWorld};
    std::unique_ptr<kxCollisionPathPlanner> planner{new kxCollisionPathPlanner};
    kxCollisionSpot start, goal;

    Floor(int n, bool maze) {
        bases.create_bases(k_tile);
        world->container.set_shapes(&bases);
        world->set_tile_size(k_tile);
        world->container.create_floor(kxPair(n, n));
        if (maze) {
            // walls two blocks high on every fourth column of the searched 16 x 16 corner, open
            // at alternate ends (larger floors also leave a way round below them)
            const int rows = n < 16 ? n : 16;
            for (int x = 3; x < n - 1; x += 4)
                for (int y = 0; y < rows; ++y) {
                    const bool gap = ((x / 4) % 2 == 0) ? y == rows - 1 : y == 0;
                    if (gap) continue;
                    world->container.add_block(kxIntVector3(x, y, -1), BLOCK_SHAPE_CUBE);
                    world->container.add_block(kxIntVector3(x, y, -2), BLOCK_SHAPE_CUBE);
                }
        }
        planner->init(world.get(), kxFixedVector3(14, 14, 30), 100);
        start = spot(24, 24);
        // far enough to work the search, near enough for its 2048 nodes
        const int reach = n < 16 ? n : 16;
        goal = spot(reach * k_tile - 24, reach * k_tile - 24);
    }
    kxCollisionSpot spot(int x, int y) const {
        return planner->find_spot(kxFixedCube(kxFixedVector3(x - 7, y - 7, -30), kxFixedVector3(x + 7, y + 7, 0)));
    }
};

using kxbench::key_of;
using kxbench::plain_astar;
using Key = kxbench::SpotKey;
using KeyHash = kxbench::SpotKeyHash;

int run_search(Floor& f) {
    kxCollisionPathfindTimeAstar& s = f.planner->get_search();
    s.start(f.start, f.goal, f.planner->get_grid_step(), kxFixed::one);
    s.run(1 << 20);
    const int cost = s.has_succeeded() ? s.get_solution_end()->g : -1;
    s.free_nodes();
    return cost;
}

Floor& floor_for(int n, bool maze) {
    static std::unique_ptr<Floor> floors[3][2];
    const int i = n == 16 ? 0 : n == 40 ? 1 : 2;
    if (!floors[i][maze]) {
        floors[i][maze].reset(new Floor(n, maze));
        int e = 0;
        const int a = run_search(*floors[i][maze]);
        const int b = plain_astar(floors[i][maze]->start, floors[i][maze]->goal, floors[i][maze]->planner->get_grid_step(), &e);
        if (a != b || a < 0) {
            fprintf(stderr, "path costs differ on %d x %d (maze %d): %d against %d\n", n, n, maze ? 1 : 0, a, b);
            std::abort();
        }
    }
    return *floors[i][maze];
}

void BM_TimeAstarPlain(benchmark::State& state) {
    Floor& f = floor_for(static_cast<int>(state.range(0)), state.range(1) != 0);
    int64_t expansions = 0;
    int cost = 0;
    for (auto _ : state) {
        kxCollisionPathfindTimeAstar& s = f.planner->get_search();
        s.start(f.start, f.goal, f.planner->get_grid_step(), kxFixed::one);
        s.run(1 << 20);
        expansions += s.get_steps();
        cost = s.get_solution_end()->g;
        s.free_nodes();
    }
    state.counters["expansions_per_s"] = benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["cost"] = cost;
}

void BM_PlainAstarReference(benchmark::State& state) {
    Floor& f = floor_for(static_cast<int>(state.range(0)), state.range(1) != 0);
    int64_t expansions = 0;
    int cost = 0;
    for (auto _ : state) {
        int e = 0;
        cost = plain_astar(f.start, f.goal, f.planner->get_grid_step(), &e);
        expansions += e;
        benchmark::DoNotOptimize(cost);
    }
    state.counters["expansions_per_s"] = benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["cost"] = cost;
}

#ifdef WK_BOOST_GRAPH
// Every spot reachable from the start and its successors (the parent's cell is left out by the
// rule only to save work: going back never shortens a path), with the search's own costs:
// distances rounded up on the edges, rounded down for the estimate.
struct SpotGraph {
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, int>>;
    using Vertex = boost::graph_traits<Graph>::vertex_descriptor;
    Graph graph;
    std::vector<kxCollisionSpot> spots;
    Vertex start = 0, goal = 0;
    std::vector<int> distance;
    std::vector<Vertex> parent;

    explicit SpotGraph(const Floor& f) {
        std::unordered_map<Key, int, KeyHash> index;
        spots.push_back(f.start);
        index[key_of(f.start.cube)] = 0;
        std::vector<std::pair<std::pair<int, int>, int>> edges;
        kxCollisionSpot next[9];
        for (size_t i = 0; i < spots.size(); ++i) {
            const kxCollisionSpot s = spots[i];
            const int n = kxCollisionSpot::get_neighbours(s, nullptr, f.planner->get_grid_step(), false, next, 9);
            for (int k = 0; k < n; ++k) {
                auto found = index.find(key_of(next[k].cube));
                int j;
                if (found == index.end()) {
                    j = static_cast<int>(spots.size());
                    index[key_of(next[k].cube)] = j;
                    spots.push_back(next[k]);
                } else {
                    j = found->second;
                }
                edges.push_back({{static_cast<int>(i), j}, s.cube.top_left.get_distance_trig(next[k].cube.top_left).get_ceil_int()});
            }
        }
        graph = Graph(spots.size());
        for (const auto& e : edges) boost::add_edge(e.first.first, e.first.second, e.second, graph);
        goal = index.at(key_of(f.goal.cube));
        distance.resize(spots.size());
        parent.resize(spots.size());
    }
};

struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(SpotGraph::Vertex g, int64_t* count) : goal(g), examined(count) {}
    void examine_vertex(SpotGraph::Vertex v, const SpotGraph::Graph&) {
        ++*examined;
        if (v == goal) throw FoundGoal();
    }

private:
    SpotGraph::Vertex goal;
    int64_t* examined;
};

class SpotEstimate : public boost::astar_heuristic<SpotGraph::Graph, int> {
public:
    explicit SpotEstimate(const SpotGraph& g) : graph(&g) {}
    int operator()(SpotGraph::Vertex v) const {
        return graph->spots[v].cube.top_left.get_distance_trig(graph->spots[graph->goal].cube.top_left).get_floor_int();
    }

private:
    const SpotGraph* graph;
};

int boost_astar(SpotGraph& g, int64_t& examined) {
    try {
        boost::astar_search(g.graph, g.start, SpotEstimate(g),
                            boost::visitor(GoalVisitor(g.goal, &examined))
                                .distance_map(boost::make_iterator_property_map(g.distance.begin(),
                                                                               boost::get(boost::vertex_index, g.graph)))
                                .predecessor_map(boost::make_iterator_property_map(
                                    g.parent.begin(), boost::get(boost::vertex_index, g.graph))));
    } catch (const FoundGoal&) {
        return g.distance[g.goal];
    }
    return -1;
}

void BM_BoostGraphAstarReference(benchmark::State& state) {
    Floor& f = floor_for(static_cast<int>(state.range(0)), state.range(1) != 0);
    SpotGraph g(f);
    int64_t examined = 0;
    const int own = run_search(f);
    if (boost_astar(g, examined) != own) {
        fprintf(stderr, "Boost.Graph's path cost differs from the search's on %d x %d\n", static_cast<int>(state.range(0)),
                static_cast<int>(state.range(0)));
        std::abort();
    }
    examined = 0;
    int cost = 0;
    for (auto _ : state) {
        cost = boost_astar(g, examined);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["expansions_per_s"] = benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kIsRate);
    state.counters["cost"] = cost;
    state.counters["graph_spots"] = static_cast<double>(g.spots.size());
}
#pragma GCC diagnostic pop
#endif

void floors(benchmark::internal::Benchmark* b) {
    for (int n : {16, 40, 64})
        for (int maze : {0, 1}) b->Args({n, maze});
}

BENCHMARK(BM_TimeAstarPlain)->Apply(floors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAstarReference)->Apply(floors)->Unit(benchmark::kMicrosecond);
#ifdef WK_BOOST_GRAPH
BENCHMARK(BM_BoostGraphAstarReference)->Apply(floors)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
