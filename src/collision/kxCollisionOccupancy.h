// The robots' occupants by grid cell: each occupant enters the cells its union (every box of
// its walk) covers. The first conflict of one occupant with all the others then tries only
// those that share a cell with its own union, instead of every occupant of the pool; two
// occupants whose unions are apart have no conflict, so the answer is the one the whole pool
// gives. Occupants tell the table of their changes (kxCollisionOccupant::watch) and are
// indexed again before the next look-up. Robots publish every update, so an entry is cheap
// to make: the union is kept by the occupant, and the ticks of its walk are left to the exact
// test of the few occupants found. Fixed memory: keep it inside its owner.
#pragma once

#include <cstdint>

#include "collision/kxCollisionSpots.h"

class kxCollisionOccupancy {
public:
    enum { MAX_SLOTS = 128, MAX_ENTRIES = 4096, BUCKETS = 1024, MAX_CELLS = 32 };

    kxCollisionOccupancy();
    kxCollisionOccupancy(const kxCollisionOccupancy&) = delete;
    kxCollisionOccupancy& operator=(const kxCollisionOccupancy&) = delete;

    // No occupants.
    void clear();
    // The side of a cell; not above 0: every occupant is tried.
    void set_cell_size(kxFixed side);
    // Indexes the occupant under its slot (its place in the owner's pool) and watches it.
    void add(kxCollisionOccupant* occupant, int slot);
    void remove(int slot);
    void mark_changed(int slot);

    // The smallest kxCollisionOccupant::get_conflict_time of own with every other occupant of
    // the table; -1 when there is none.
    int get_first_conflict(const kxCollisionOccupant& own);
    // Occupants tried by the last look-up.
    int get_tried_count() const { return tried; }

private:
    struct Entry {
        int32_t cx = 0, cy = 0;
        int16_t slot = -1;
        int16_t next = -1, prev = -1;  // in the bucket (next: in the free list)
        int16_t next_of_slot = -1;
    };
    struct CellRange {
        int32_t x0, y0, x1, y1;
    };

    void update(const kxCollisionOccupant* own);
    void index(int slot);
    void unindex(int slot);
    void add_loose(int slot);
    CellRange get_cells(const kxFixedBox& box) const;
    static int bucket_of(int32_t cx, int32_t cy);
    int try_slot(const kxCollisionOccupant& own, int slot, int best);

    kxFixed cell;
    kxCollisionOccupant* occupants[MAX_SLOTS] = {};
    int16_t first_entry[MAX_SLOTS];
    uint8_t changed[MAX_SLOTS] = {};
    uint8_t loose[MAX_SLOTS] = {};  // not indexed: tried on every look-up
    uint8_t changed_list[MAX_SLOTS] = {};
    int changed_count = 0;
    uint8_t loose_list[MAX_SLOTS] = {};
    int loose_count = 0;
    uint32_t seen[MAX_SLOTS] = {};
    uint32_t stamp = 0;
    int tried = 0;
    int16_t buckets[BUCKETS];
    Entry entries[MAX_ENTRIES];
    int16_t free_head = -1;
};
