// The block container's column scans as they were before a column's rows were searched: a
// placed block found its place by the walk from the back of its column, and every look-up
// walked the whole column. Kept for the tests that hold the row searches to them.
//
//   EXPECT_EQ(kxtest::column_scan_faults(container), "");
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"

namespace kxtest {

using BlockOrder = std::vector<const kxCollisionBlock*>;

// Puts b into a column's drawing order by the walk from the back: past every block it is drawn
// before.
inline void insert_walking_from_back(BlockOrder& order, const kxCollisionBlock* b) {
    size_t j = order.size();
    order.push_back(b);
    while (j > 0 && b->is_drawn_before(*order[j - 1])) {
        order[j] = order[j - 1];
        --j;
    }
    order[j] = b;
}

inline void erase_block(BlockOrder& order, const kxCollisionBlock* b) {
    order.erase(std::remove(order.begin(), order.end(), b), order.end());
}

inline BlockOrder order_of(const kxCollisionBlockSlice& s) {
    return BlockOrder(s.get_blocks(), s.get_blocks() + s.get_count());
}

inline std::string cell_text(const kxCollisionBlock* b) {
    if (!b) return "-";
    const kxIntVector3& g = b->get_grid_position();
    return std::to_string(g.x) + "," + std::to_string(g.y) + "," + std::to_string(g.z) + "/" +
           std::to_string(b->get_shape_kind());
}

inline std::string order_text(const BlockOrder& order) {
    std::string out;
    for (const kxCollisionBlock* b : order) out += " " + cell_text(b);
    return out;
}

// ---- whole-column look-ups, over a slice's whole block list ----

inline const kxCollisionBlock* whole_find_block(const kxCollisionBlockSlice& s, const kxIntVector3& p) {
    for (const kxCollisionBlock* b : order_of(s))
        if (b->get_grid_position() == p) return b;
    return nullptr;
}

inline const kxCollisionBlock* whole_find_block_of_kind(const kxCollisionBlockSlice& s, const kxIntVector3& p,
                                                        int kind) {
    for (const kxCollisionBlock* b : order_of(s))
        if (b->get_grid_position() == p && b->get_shape_kind() == kind) return b;
    return nullptr;
}

// The blocks of cell p in column order.
inline BlockOrder whole_cell(const kxCollisionBlockSlice& s, const kxIntVector3& p) {
    BlockOrder out;
    for (const kxCollisionBlock* b : order_of(s))
        if (b->get_grid_position() == p) out.push_back(b);
    return out;
}

inline kxPair whole_block_kinds(const kxCollisionBlockSlice& s, const kxIntVector3& p) {
    const BlockOrder cell = whole_cell(s, p);
    return kxPair(cell.size() > 0 ? cell[0]->get_shape_kind() : -1, cell.size() > 1 ? cell[1]->get_shape_kind() : -1);
}

// Of the blocks of row y whose level passes `take`, the first of the smallest level.
template <class Take>
const kxCollisionBlock* whole_highest_of_row(const kxCollisionBlockSlice& s, int y, Take take) {
    const kxCollisionBlock* best = nullptr;
    for (const kxCollisionBlock* b : order_of(s)) {
        const kxIntVector3& g = b->get_grid_position();
        if (g.y == y && take(b) && (!best || g.z < best->get_grid_position().z)) best = b;
    }
    return best;
}

inline const kxCollisionBlock* whole_first_below(const kxCollisionBlockSlice& s, int y, int level) {
    return whole_highest_of_row(s, y, [level](const kxCollisionBlock* b) { return b->get_grid_position().z >= level; });
}

// The cell of the highest block below level p.z in p's row with nothing linked above it.
inline const kxCollisionBlock* whole_surface_block(const kxCollisionBlockSlice& s, const kxIntVector3& p) {
    return whole_highest_of_row(
        s, p.y, [&p](const kxCollisionBlock* b) { return b->get_grid_position().z > p.z && !b->get_above(); });
}

// -2: no block in row y (but `excluded`); -1: a block without a slope or two directions; else
// the one direction.
inline int whole_column_direction(const kxCollisionBlockSlice* s, int y, const kxCollisionBlock* excluded) {
    if (!s) return -2;
    int result = -2;
    for (const kxCollisionBlock* b : order_of(*s)) {
        if (b == excluded || b->get_grid_position().y != y) continue;
        const int d = b->get_slope_direction();
        if (d == -1 || (result != -2 && result != d)) return -1;
        result = d;
    }
    return result;
}

// Whether the cell above b holds two solid blocks, or one flat or sloped as b.
inline bool whole_shape_above(const kxCollisionBlockSlice& s, const kxCollisionBlock* b) {
    const kxIntVector3& g = b->get_grid_position();
    BlockOrder solid;
    for (const kxCollisionBlock* o : whole_cell(s, kxIntVector3(g.x, g.y, g.z - 1)))
        if (!o->is_thin()) solid.push_back(o);
    if (solid.empty()) return false;
    if (solid.size() >= 2) return true;
    const int d = solid[0]->get_slope_direction();
    return d == -1 || d == b->get_slope_direction();
}

// Whether a block of the next row lies lower than b, or (in the slice's last row) another of
// b's row does.
inline bool whole_lower_block_in_front(const kxCollisionBlockSlice& s, const kxCollisionBlock* b) {
    const kxIntVector3& g = b->get_grid_position();
    const bool last_row = g.y == s.grid_bounds.bottom_right.y;
    for (const kxCollisionBlock* o : order_of(s)) {
        const kxIntVector3& q = o->get_grid_position();
        if (q.z <= g.z) continue;
        if (q.y == g.y + 1 || (last_row && o != b && q.y == g.y)) return true;
    }
    return false;
}

// ---- the checks ----

// Where a row range of a slice does not hold exactly the blocks of those rows.
inline std::string row_range_faults(const kxCollisionBlockContainer& c) {
    std::string out;
    for (const kxCollisionBlockSlice& s : c.get_slice_pool()) {
        const int y0 = s.grid_bounds.top_left.y - 1, y1 = s.grid_bounds.bottom_right.y + 1;
        for (int a = y0; a <= y1; ++a)
            for (int b = a; b <= a + 2; ++b) {
                int begin = 0, end = 0;
                s.get_rows(a, b, begin, end);
                for (int i = 0; i < s.get_count(); ++i) {
                    const int y = s.get_block(i)->get_grid_position().y;
                    if ((y >= a && y <= b) != (i >= begin && i < end))
                        out += "slice " + std::to_string(s.get_x()) + " rows " + std::to_string(a) + ".." +
                               std::to_string(b) + " block " + std::to_string(i) + "\n";
                }
            }
    }
    return out;
}

// Where a slice's order is not the one the walk from the back gives its blocks. A cell holds at
// most two blocks, sloping opposite ways, so that order does not hang on the order the blocks
// came in: they go in as they were made (the pool's walk meets the newest first), and the other
// way round must give the same.
inline std::string slice_order_faults(const kxCollisionBlockContainer& c) {
    std::string out;
    for (const kxCollisionBlockSlice& s : c.get_slice_pool()) {
        BlockOrder made;
        for (const kxCollisionBlock& b : c.get_block_pool())
            if (b.get_grid_position().x == s.get_x()) made.push_back(&b);
        BlockOrder oldest_first, newest_first;
        for (auto it = made.rbegin(); it != made.rend(); ++it) insert_walking_from_back(oldest_first, *it);
        for (const kxCollisionBlock* b : made) insert_walking_from_back(newest_first, b);
        const std::string has = order_text(order_of(s)), walked = order_text(oldest_first);
        if (has != walked) out += "slice " + std::to_string(s.get_x()) + ":" + has + " walked:" + walked + "\n";
        if (order_text(newest_first) != walked)
            out += "slice " + std::to_string(s.get_x()) + " walked the other way:" + order_text(newest_first) + "\n";
    }
    return out;
}

// Where a look-up of the container or its slices answers otherwise than a walk of the whole
// column, for every cell in and around the slices and every block.
inline std::string lookup_faults(const kxCollisionBlockContainer& c) {
    std::string out;
    auto fault = [&out](const std::string& what, const kxIntVector3& p) {
        out += what + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "\n";
    };
    const kxIntCube bounds = c.get_slice_bounds();
    const kxCollisionBlockSlice none;
    for (int x = bounds.top_left.x - 1; x <= bounds.bottom_right.x + 1; ++x) {
        const kxCollisionBlockSlice* s = c.get_slice(x);
        const kxCollisionBlockSlice& column = s ? *s : none;
        for (int y = bounds.top_left.y - 2; y <= bounds.bottom_right.y + 2; ++y) {
            if (c.get_column_direction(x, y, nullptr) != whole_column_direction(s, y, nullptr))
                fault("column direction", kxIntVector3(x, y, 0));
            for (int z = bounds.top_left.z - 2; z <= bounds.bottom_right.z + 2; ++z) {
                const kxIntVector3 p(x, y, z);
                if (c.find_block(p) != whole_find_block(column, p)) fault("find_block", p);
                if (c.get_block_types(p) != whole_block_kinds(column, p)) fault("get_block_types", p);
                if (s && s->find_first_below(y, z) != whole_first_below(*s, y, z)) fault("find_first_below", p);
                for (int k = 0; s && k < BLOCK_SHAPE_KIND_COUNT; ++k)
                    if (s->find_block_of_kind(p, k) != whole_find_block_of_kind(*s, p, k))
                        fault("find_block_of_kind " + std::to_string(k), p);
                kxIntVector3 surface(0, 0, 0);
                const bool found = c.find_surface_block(p, surface);
                const kxCollisionBlock* whole = whole_surface_block(column, p);
                if (found != (whole != nullptr) || (whole && surface != whole->get_grid_position()))
                    fault("find_surface_block", p);
            }
        }
    }
    for (const kxCollisionBlock& b : c.get_block_pool()) {
        const kxIntVector3& g = b.get_grid_position();
        const kxCollisionBlockSlice* s = c.get_slice(g.x);
        if (!s) {
            fault("slice of block", g);
            continue;
        }
        if (c.get_column_direction(g.x, g.y, &b) != whole_column_direction(s, g.y, &b))
            fault("column direction without " + cell_text(&b), g);
        if (c.has_shape_above(&b) != whole_shape_above(*s, &b)) fault("has_shape_above " + cell_text(&b), g);
        if (s->has_lower_block_in_front(&b) != whole_lower_block_in_front(*s, &b))
            fault("has_lower_block_in_front " + cell_text(&b), g);
    }
    return out;
}

// Row ranges, slice orders and look-ups against the whole-column scans.
inline std::string column_scan_faults(const kxCollisionBlockContainer& c) {
    return row_range_faults(c) + slice_order_faults(c) + lookup_faults(c);
}

}  // namespace kxtest
