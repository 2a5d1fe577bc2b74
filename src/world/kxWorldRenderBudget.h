// What a room's static parts may ask of a frame's render group (kxWorldRenderGroup), counted
// as they are placed at load.
//
// The group links every overlapping pair of a frame's objects once, on one of the two entries.
// An entry holds 8 links itself; every 8 more take one record from the frame's pool of 512,
// which the group shares among all its entries. A part whose rectangle meets d other parts of
// the room may so need up to ceil((d - 8) / 8) records, whichever way its pairs are linked and
// however many of them a frame shows. The parts together may need at most half the pool: the
// other half is left for the tile slices, characters and particles that each frame adds, and the
// links they lay on the parts. Counting every pair on both its entries already reckons the
// parts' own links twice over, which leaves room too. Parts whose rectangles meet nothing, or
// few others, cost nothing, so a big room of close-set objects fits whole; a pile on one spot
// stops at about 49 parts.
//
// The placed rectangles are kept in a grid of buckets, so a part is tested only against the
// parts near it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/kxFixedBox.h"
#include "game/kxWorldRenderGroup.h"

class kxStoreSizes;

class kxWorldRenderBudget {
public:
    static constexpr int record_budget = kxWorldRenderLinkPool::CAPACITY / 2;

    void clear();
    // The lists' and the grid's room (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);
    // The rectangles of one object's parts: counted when the room's parts then need at most
    // record_budget records; otherwise false, and nothing is counted.
    bool add(const kxFixedBox* rects, int n);
    int get_records() const { return records; }

private:
    struct Part {
        kxFixedBox rect;
        int links = 0;
        int pending = 0;  // links the object being added would lay on it
        unsigned seen = 0;
    };
    static int records_for(int links);
    // The parts near a rectangle (each once), and whether it takes the buckets or the wide list.
    template <class Visit>
    void visit_near(const kxFixedBox& rect, Visit visit);
    bool cell_span(const kxFixedBox& rect, int& x0, int& y0, int& x1, int& y1) const;
    void insert(int index);

    std::vector<Part> parts;
    std::unordered_map<int64_t, std::vector<int>> cells;
    std::vector<int> wide;  // parts over too many buckets: tested against every new one
    std::vector<int> touched;
    unsigned stamp = 0;
    int records = 0;
};
