// The reference the path-finding benchmarks measure the planner's search against: a plain A*
// over the same spots (binary heap, best g per cell, lazy deletion), allocating as it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "collision/kxCollisionSpots.h"

namespace kxbench {

struct SpotKey {
    int32_t x, y, z;
    bool operator==(const SpotKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct SpotKeyHash {
    size_t operator()(const SpotKey& k) const {
        return (static_cast<size_t>(k.x) * 73856093u) ^ (static_cast<size_t>(k.y) * 19349663u) ^
               (static_cast<size_t>(k.z) * 83492791u);
    }
};
inline SpotKey key_of(const kxFixedCube& c) {
    return SpotKey{c.top_left.x.value, c.top_left.y.value, c.top_left.z.value};
}

// The path cost from one spot to the other, -1 when there is none; expansions, when given,
// counts the nodes taken from the heap.
inline int plain_astar(const kxCollisionSpot& from, const kxCollisionSpot& to, kxFixed step, int* expansions = nullptr) {
    struct Item {
        int f, g, index;
        bool operator>(const Item& o) const { return f > o.f; }
    };
    std::vector<kxCollisionSpot> spots{from};
    std::vector<int> parents{-1};
    std::unordered_map<SpotKey, int, SpotKeyHash> best;
    best[key_of(from.cube)] = 0;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    auto h = [&](const kxCollisionSpot& s) { return s.cube.top_left.get_distance_trig(to.cube.top_left).get_floor_int(); };
    open.push({h(from), 0, 0});
    if (expansions) *expansions = 0;
    kxCollisionSpot next[9];
    while (!open.empty()) {
        const Item it = open.top();
        open.pop();
        const kxCollisionSpot s = spots[it.index];
        if (best[key_of(s.cube)] < it.g) continue;
        if (expansions) ++*expansions;
        if (s.cube == to.cube) return it.g;
        const int p = parents[it.index];
        const int n = kxCollisionSpot::get_neighbours(s, p >= 0 ? &spots[p].cube : nullptr, step, false, next, 9);
        for (int i = 0; i < n; ++i) {
            const int g = it.g + s.cube.top_left.get_distance_trig(next[i].cube.top_left).get_ceil_int();
            auto found = best.find(key_of(next[i].cube));
            if (found != best.end() && found->second <= g) continue;
            best[key_of(next[i].cube)] = g;
            spots.push_back(next[i]);
            parents.push_back(it.index);
            open.push({g + h(next[i]), g, static_cast<int>(spots.size() - 1)});
        }
    }
    return -1;
}

}  // namespace kxbench
