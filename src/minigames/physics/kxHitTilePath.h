// Building blocks of a path search over a room's tile-shape grid: nodes, neighbour and cost
// rules, a result list and a sortable key. No search runs on them yet.
#pragma once

#include "minigames/physics/kxHitTileShape.h"

class kxHitTileGeometry;

class kxHitTileNode {
public:
    int x = 0;  // column
    int y = 0;  // row

    kxHitTileNode() = default;
    kxHitTileNode(int column, int row) : x(column), y(row) {}
    bool operator==(const kxHitTileNode& o) const { return x == o.x && y == o.y; }
    bool operator!=(const kxHitTileNode& o) const { return !(*this == o); }
    // "kxHitTileNode(x, y)"
    void print() const;

    // Directions as the box anchors: 0 up-left .. 8 down-right, 4 (or above 8) stays.
    static kxHitTileNode neighbour(const kxHitTileNode& node, int direction);
    // The shape of that neighbour; off the grid a full solid tile.
    static kxHitTileShape shape_at(const kxHitTileGeometry& geometry, const kxHitTileNode& node, int direction);
    static float distance(const kxHitTileNode& a, const kxHitTileNode& b);
    // 1.01 along a row or column, else 1.42.
    static float step_cost(const kxHitTileNode& a, const kxHitTileNode& b);
    static bool passable(const kxHitTileNode&) { return true; }
};

// A node with the direction it was reached from.
class kxHitTileNodeDir {
public:
    int x = 0;
    int y = 0;
    int direction = 4;

    kxHitTileNodeDir() = default;
    kxHitTileNodeDir(int column, int row, int dir) : x(column), y(row), direction(dir) {}
};

class kxHitTileResult {
public:
    static constexpr int MAX_NODES = 64;

    kxHitTileResult() { clear(); }
    void clear() {
        count = 0;
        index = 0;
        added = 0;
        cost = 0.0f;
    }
    // The cost grows by 1.0 along a row or column and 1.41 otherwise, also when the node no
    // longer fits.
    void add(const kxHitTileNode& node);
    // An empty result gives (-1, -1) from first, last and next.
    kxHitTileNode get_first() const;
    kxHitTileNode get_last() const;
    void rewind() { index = 0; }
    // The node at the read index, moving on; past the end the last node.
    kxHitTileNode get_next();
    float get_total_cost() const { return cost; }
    int get_count() const { return count; }
    void print() const;

private:
    kxHitTileNode nodes[MAX_NODES];
    kxHitTileNode last_added;  // the previous node offered, kept or not
    int count = 0;
    int index = 0;
    int added = 0;
    float cost = 0.0f;
};

// Larger y first; on equal y a key with flag a before one with flag b; else smaller x first.
class kxHitSortKey {
public:
    int x = 0;
    int y = 0;
    int a = 0;
    int b = 0;

    kxHitSortKey() = default;
    static kxHitSortKey with_a(int x_, int y_) { return kxHitSortKey(x_, y_, 1, 0); }
    static kxHitSortKey with_b(int x_, int y_) { return kxHitSortKey(x_, y_, 0, 1); }
    bool operator<(const kxHitSortKey& o) const;

private:
    kxHitSortKey(int x_, int y_, int a_, int b_) : x(x_), y(y_), a(a_), b(b_) {}
};
