/*
 * Gathers cells into 4-connected groups that share one key. add_cell puts a cell into the first
 * group of its key that touches it, or starts a new group from the fixed pool. Merge passes then
 * join any groups that the new cell connected, and repeat until no two groups of one key touch.
 * Each group keeps the bounding box of its cells, which rules out far pairs before the
 * cell-by-cell test. Groups emptied by a merge are removed, and get_group counts places along the
 * list.
 */
#include "world/kxTileTransparentGroups.h"

#include <cstdio>

// Only orthogonal neighbours count: a diagonal offset such as (1,1) and the same cell (0,0) are
// both not adjacent.
bool cells_adjacent(const kxPair& a, const kxPair& b) {
    const int dx = a.x - b.x, dy = a.y - b.y;
    return ((dx == 1 || dx == -1) && dy == 0) || ((dy == 1 || dy == -1) && dx == 0);
}

// The bounds start as the single cell, so add_cell only ever widens them.
void kxTileTransparentGroup::init(const kxPair& cell, int k, int level, int shape) {
    cells.clear();
    key = k;
    bounds = kxPairBox(cell.x, cell.y, cell.x, cell.y);
    add_cell(cell, level, shape);
}

// The cell is appended without a check for duplicates.
void kxTileTransparentGroup::add_cell(const kxPair& cell, int level, int shape) {
    cells.push_back({cell.x, cell.y, level, shape});
    if (cell.x < bounds.top_left.x) bounds.top_left.x = cell.x;
    if (cell.y < bounds.top_left.y) bounds.top_left.y = cell.y;
    if (cell.x > bounds.bottom_right.x) bounds.bottom_right.x = cell.x;
    if (cell.y > bounds.bottom_right.y) bounds.bottom_right.y = cell.y;
}

// The other group's cells are moved here and it is left empty, so purge_empty can drop it later.
void kxTileTransparentGroup::absorb(kxTileTransparentGroup& other) {
    if (other.bounds.top_left.x < bounds.top_left.x) bounds.top_left.x = other.bounds.top_left.x;
    if (other.bounds.top_left.y < bounds.top_left.y) bounds.top_left.y = other.bounds.top_left.y;
    if (other.bounds.bottom_right.x > bounds.bottom_right.x) bounds.bottom_right.x = other.bounds.bottom_right.x;
    if (other.bounds.bottom_right.y > bounds.bottom_right.y) bounds.bottom_right.y = other.bounds.bottom_right.y;
    for (const kxTileTransparentCell& c : other.cells) cells.push_back(c);
    other.cells.clear();
}

bool kxTileTransparentGroup::touches_cell(const kxPair& cell) const {
    for (const kxTileTransparentCell& c : cells)
        if (cells_adjacent(kxPair(c.x, c.y), cell)) return true;
    return false;
}

bool kxTileTransparentGroup::touches_group(const kxTileTransparentGroup& o) const {
    // Boxes grown by one reject pairs that cannot hold an adjacent cell. For example, bounds x
    // 0..2 against another group starting at x 4 give 4-1=3>2, so the result is false without the
    // pairwise loop.
    if (o.bounds.top_left.x - 1 > bounds.bottom_right.x || o.bounds.bottom_right.x + 1 < bounds.top_left.x ||
        o.bounds.top_left.y - 1 > bounds.bottom_right.y || o.bounds.bottom_right.y + 1 < bounds.top_left.y)
        return false;
    for (const kxTileTransparentCell& a : cells)
        for (const kxTileTransparentCell& b : o.cells)
            if (cells_adjacent(kxPair(a.x, a.y), kxPair(b.x, b.y))) return true;
    return false;
}

void kxTileTransparentGroups::add_cell(const kxPair& cell, int level, int key, int shape) {
    bool taken = false;
    // Only the first touching group of the key takes the cell. A cell that bridges two groups
    // lands in one of them, and merge_pass joins the other.
    for (kxTileTransparentGroup& g : groups)
        if (g.key == key && g.touches_cell(cell)) {
            g.add_cell(cell, level, shape);
            taken = true;
            break;
        }
    if (!taken) {
        kxTileTransparentGroup* g = groups.alloc();
        if (!g) {
            printf("out of groups in tile transparent.\n");
            return;
        }
        g->init(cell, key, level, shape);
    }
    // A merge can create new contacts, so passes repeat until one merges nothing.
    while (merge_pass()) {
    }
}

bool kxTileTransparentGroups::merge_pass() {
    bool merged = false;
    for (kxTileTransparentGroup& a : groups) {
        if (a.is_empty()) continue;
        // Only groups after a are paired with it, so each pair is tried once per pass. A b that
        // was absorbed stays in the list, empty, until purge_empty runs.
        for (const kxTileTransparentGroup* p = groups.get_next(&a); p; p = groups.get_next(p)) {
            kxTileTransparentGroup& b = const_cast<kxTileTransparentGroup&>(*p);
            if (b.is_empty() || b.key != a.key || !a.touches_group(b)) continue;
            a.absorb(b);
            merged = true;
        }
    }
    if (merged) purge_empty();
    return merged;
}

void kxTileTransparentGroups::purge_empty() {
    kxTileTransparentGroup* g = groups.get_first();
    while (g) g = g->is_empty() ? groups.remove(g) : groups.get_next(g);
}

const kxTileTransparentGroup* kxTileTransparentGroups::get_group(int index) const {
    // The index counts places in iteration order, so each lookup walks up to index groups.
    int i = 0;
    for (const kxTileTransparentGroup& g : groups)
        if (i++ == index) return &g;
    return nullptr;
}
