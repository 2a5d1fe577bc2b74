// The static half of a physics space: a grid of tile shapes, turned once per room by finish
// into few, long, linked edges, merged ladders and cables.
#pragma once

#include "foundation/kxDataVector.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxPair.h"
#include "minigames/physics/kxHitCable.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitLadder.h"
#include "minigames/physics/kxHitTileShape.h"

class kxSimpleBatcher;

class kxHitTileGeometry {
public:
    static constexpr int MAX_LADDERS = 256;
    static constexpr int MAX_CABLES = 128;
    // the largest map the Tiled reader accepts
    static constexpr int MAX_CELLS = 1048576;

    kxHitTileGeometry() = default;
    ~kxHitTileGeometry();
    // Edges point at each other: a geometry is never copied.
    kxHitTileGeometry(const kxHitTileGeometry&) = delete;
    kxHitTileGeometry& operator=(const kxHitTileGeometry&) = delete;

    // A grid of "none" shapes and room for 4 edges a tile. Sizes below 1, more cells than a map
    // may have or a room wider than a fixed value holds print one line and leave it empty.
    bool init(const kxPair& grid_size, const kxPair& tile_pixels);
    // Frees the grid and the edges; ladders and cables are forgotten.
    void clear();

    // Cells off the grid print one line and write nothing. A bad text writes "none".
    bool set_shape(const kxPair& cell, const kxHitTileShape& shape);
    bool set_shape_text(const kxPair& cell, const char* text);
    bool clear_shape(const kxPair& cell);
    bool is_inside(const kxPair& cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < width && cell.y < height; }
    // Off the grid: a full solid tile.
    kxHitTileShape get_shape(const kxPair& cell) const;

    // Builds the edges, ladders and cables from the shapes.
    void finish();
    // One edge appended as it is, for geometry not made of tiles (a court's walls); none when
    // the list is full.
    kxHitEdge* add_free_edge(const kxFixedVector2& from, const kxFixedVector2& to);

    // The first passable edge on which the ladder's top-centre lies exactly.
    kxHitEdge* find_passable_top(const kxHitLadder& ladder);

    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;

    int get_width() const { return width; }
    int get_height() const { return height; }
    kxPair get_tile_pixels() const { return kxPair(tile_w, tile_h); }
    const kxFixedVector2& get_tile_size() const { return tile_size; }
    int get_edge_count() const { return edges.get_count(); }
    int get_edge_capacity() const { return edges.get_capacity(); }
    kxHitEdge& get_edge(int i) { return edges[i]; }
    const kxHitEdge& get_edge(int i) const { return edges[i]; }
    // Calls visit(edge) for every edge that may overlap box on the x axis, each once and in index
    // order, until visit returns false. After finish only the edges of the tile columns the box
    // spans are visited; before it, after add_free_edge or for a box over many columns, all of
    // them. Edges moved by hand after finish must be followed by another finish.
    template <class Visit>
    void visit_edges_near(const kxFixedBox& box, Visit visit);
    int get_ladder_count() const { return ladder_count; }
    kxHitLadder& get_ladder(int i) { return ladders[i]; }
    const kxHitLadder& get_ladder(int i) const { return ladders[i]; }
    int get_cable_count() const { return cable_count; }
    kxHitCable& get_cable(int i) { return cables[i]; }
    const kxHitCable& get_cable(int i) const { return cables[i]; }

    // The passes of finish over an edge list, in their order. Each gives the result of testing
    // every pair in index order, found through indexes of the end points.
    // Collapses each edge with its first later reverse.
    static void eliminate_reverse_pairs(kxDataVector<kxHitEdge>& list);
    // One merge pass, then the collapsed edges are deleted; true when something merged.
    static bool merge_pass(kxDataVector<kxHitEdge>& list);
    // Previous and next of every floor and ceiling.
    static void link_edges(kxDataVector<kxHitEdge>& list);
    // Deletes the degenerate edges, keeping the order.
    static void remove_degenerate_edges(kxDataVector<kxHitEdge>& list);

private:
    kxHitTileShape* shapes = nullptr;
    int width = 0;
    int height = 0;
    kxDataVector<kxHitEdge> edges;
    kxHitLadder ladders[MAX_LADDERS];
    int ladder_count = 0;
    kxHitCable cables[MAX_CABLES];
    int cable_count = 0;
    int tile_w = 0;
    int tile_h = 0;
    kxFixedVector2 tile_size;
    // Edge indexes by tile column (an edge in every column its x range reaches, each column in
    // index order), so that a moving body looks at the edges near it and not at the whole room.
    kxDataVector<int> column_first;  // width + 1 offsets into column_edges
    kxDataVector<int> column_edges;
    bool columns_ready = false;
    static constexpr int MAX_VISITED_COLUMNS = 8;

    bool check_cell(const kxPair& cell) const;
    kxFixedBox get_tile_box(int column, int row) const;
    void add_edge(const kxFixedVector2& from, const kxFixedVector2& to, bool passable);
    void add_tile(int column, int row, const kxHitTileShape& shape);
    void finish_ladders();
    void finish_cables();
    void finish_edges();
    void index_columns();
    // The tile column of a raw x, clamped to the grid.
    int column_of(int32_t raw_x) const {
        if (raw_x < 0) return 0;
        const int64_t c = raw_x / (static_cast<int64_t>(tile_w) * 1000);
        return c >= width ? width - 1 : static_cast<int>(c);
    }
};

template <class Visit>
void kxHitTileGeometry::visit_edges_near(const kxFixedBox& box, Visit visit) {
    const int first = columns_ready ? column_of(box.top_left.x.value) : 0;
    const int last = columns_ready ? column_of(box.bottom_right.x.value) : 0;
    if (!columns_ready || last - first >= MAX_VISITED_COLUMNS) {
        for (int i = 0; i < edges.get_count(); ++i)
            if (!visit(edges[i])) return;
        return;
    }
    // Merge the columns' ascending lists, each index once.
    int at[MAX_VISITED_COLUMNS], end[MAX_VISITED_COLUMNS];
    const int n = last - first + 1;
    for (int k = 0; k < n; ++k) {
        at[k] = column_first[first + k];
        end[k] = column_first[first + k + 1];
    }
    for (;;) {
        int next = -1;
        for (int k = 0; k < n; ++k)
            if (at[k] < end[k] && (next < 0 || column_edges[at[k]] < next)) next = column_edges[at[k]];
        if (next < 0) return;
        for (int k = 0; k < n; ++k)
            if (at[k] < end[k] && column_edges[at[k]] == next) ++at[k];
        if (!visit(edges[next])) return;
    }
}
