/*
 * Keeps a hashed grid that maps each cell an occupant's union covers to the occupant's slot, so a
 * conflict look-up asks only the occupants sharing a cell with the looking one. Changes are queued
 * through mark_changed and applied by update at the start of each get_first_conflict, except the
 * looking occupant's own change. An occupant goes on a loose list, tried on every look-up, when
 * there is no cell size, when its union is too wide, or when entries run out. Each entry sits in
 * two chains: a doubly linked bucket chain and a per-slot chain used to remove it.
 */
#include "collision/kxCollisionOccupancy.h"

#include <cstring>

#include "foundation/kxGeometry.h"

kxCollisionOccupancy::kxCollisionOccupancy() {
    for (int16_t& f : first_entry) f = -1;
    clear();
}

void kxCollisionOccupancy::clear() {
    for (int i = 0; i < MAX_SLOTS; ++i) {
        if (occupants[i]) occupants[i]->watch(nullptr, -1);
        occupants[i] = nullptr;
        first_entry[i] = -1;
        changed[i] = loose[i] = 0;
    }
    changed_count = loose_count = 0;
    for (int16_t& b : buckets) b = -1;
    // Chains every entry into the free list 0, 1, ..., MAX_ENTRIES - 1, then -1. The bucket link
    // next doubles as the free-list link.
    for (int i = 0; i < MAX_ENTRIES; ++i) entries[i].next = static_cast<int16_t>(i + 1 < MAX_ENTRIES ? i + 1 : -1);
    free_head = 0;
}

void kxCollisionOccupancy::set_cell_size(kxFixed side) {
    // A new side queues every occupant, so the next look-up files them again under the new cells.
    if (side == cell) return;
    cell = side;
    for (int i = 0; i < MAX_SLOTS; ++i)
        if (occupants[i]) mark_changed(i);
}

void kxCollisionOccupancy::add(kxCollisionOccupant* occupant, int slot) {
    if (!occupant || slot < 0 || slot >= MAX_SLOTS) return;
    // A slot already in use is emptied, unindexed and unwatched, before the new occupant takes it.
    if (occupants[slot]) remove(slot);
    occupants[slot] = occupant;
    occupant->watch(this, slot);
    // Indexing waits for the next update, like any other change.
    mark_changed(slot);
}

void kxCollisionOccupancy::remove(int slot) {
    if (slot < 0 || slot >= MAX_SLOTS || !occupants[slot]) return;
    unindex(slot);
    occupants[slot]->watch(nullptr, -1);
    occupants[slot] = nullptr;
    // a pending change of the slot finds no occupant and is dropped
}

void kxCollisionOccupancy::mark_changed(int slot) {
    // The flag keeps a slot on the list at most once, so changed_list never holds more than
    // MAX_SLOTS entries. Because remove leaves the flag set, re-adding a slot before the next
    // update reuses its queued entry.
    if (slot < 0 || slot >= MAX_SLOTS || changed[slot]) return;
    changed[slot] = 1;
    changed_list[changed_count++] = static_cast<uint8_t>(slot);
}

// ---- the index --------------------------------------------------------------------------------

int kxCollisionOccupancy::bucket_of(int32_t cx, int32_t cy) {
    // Negative cell coordinates wrap through the unsigned cast. The mask keeps the result within
    // 0..BUCKETS - 1, which needs BUCKETS to be a power of two.
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u;
    return static_cast<int>((h ^ (h >> 13)) & (BUCKETS - 1));
}

kxCollisionOccupancy::CellRange kxCollisionOccupancy::get_cells(const kxFixedBox& box) const {
    const int32_t d = cell.value;
    return CellRange{floor_div(box.top_left.x.value, d), floor_div(box.top_left.y.value, d),
                     floor_div(box.bottom_right.x.value, d), floor_div(box.bottom_right.y.value, d)};
}

void kxCollisionOccupancy::add_loose(int slot) {
    if (loose[slot]) return;
    loose[slot] = 1;
    loose_list[loose_count++] = static_cast<uint8_t>(slot);
}

void kxCollisionOccupancy::unindex(int slot) {
    for (int16_t e = first_entry[slot]; e >= 0;) {
        Entry& en = entries[e];
        // next_of_slot is read before the entry goes back to the free list, whose push overwrites
        // next.
        const int16_t after = en.next_of_slot;
        // An entry with no prev heads its bucket, so the bucket itself is pointed past it.
        if (en.prev >= 0) entries[en.prev].next = en.next;
        else buckets[bucket_of(en.cx, en.cy)] = en.next;
        if (en.next >= 0) entries[en.next].prev = en.prev;
        en.next = free_head;
        free_head = e;
        e = after;
    }
    first_entry[slot] = -1;
    if (!loose[slot]) return;
    loose[slot] = 0;
    for (int i = 0; i < loose_count; ++i) {
        if (loose_list[i] != slot) continue;
        // Removal swaps in the last element, so loose_list order is not kept.
        loose_list[i] = loose_list[--loose_count];
        break;
    }
}

void kxCollisionOccupancy::index(int slot) {
    const kxCollisionOccupant& o = *occupants[slot];
    // An occupant with no boxes is neither indexed nor loose, so no look-up ever finds it.
    if (o.get_box_count() == 0) return;
    if (cell.value <= 0) {
        add_loose(slot);
        return;
    }
    const CellRange r = get_cells(o.get_union().get_box_xy());
    // The 64-bit product cannot overflow for very wide unions. Example: x cells 0..3 and y cells
    // 0..7 give 4 * 8 = 32 = MAX_CELLS and are indexed; a fifth column makes 40, and the slot goes
    // loose.
    const int64_t cells = (static_cast<int64_t>(r.x1) - r.x0 + 1) * (static_cast<int64_t>(r.y1) - r.y0 + 1);
    if (cells > MAX_CELLS) {
        add_loose(slot);  // too wide to index: tried every time
        return;
    }
    for (int32_t cy = r.y0; cy <= r.y1; ++cy)
        for (int32_t cx = r.x0; cx <= r.x1; ++cx) {
            // If the pool runs dry part-way, the entries already made for this slot are undone and
            // the slot goes loose, so it is never half-indexed.
            if (free_head < 0) {
                unindex(slot);
                add_loose(slot);
                return;
            }
            const int16_t e = free_head;
            Entry& en = entries[e];
            free_head = en.next;
            en.cx = cx;
            en.cy = cy;
            en.slot = static_cast<int16_t>(slot);
            const int b = bucket_of(cx, cy);
            en.prev = -1;
            // The new entry goes to the head of both its bucket chain and its slot chain.
            en.next = buckets[b];
            if (en.next >= 0) entries[en.next].prev = e;
            buckets[b] = e;
            en.next_of_slot = first_entry[slot];
            first_entry[slot] = e;
        }
}

// The looking occupant is never its own candidate: a change of its own waits for the next
// look-up (it usually moves on before that).
void kxCollisionOccupancy::update(const kxCollisionOccupant* own) {
    int kept = 0;
    for (int i = 0; i < changed_count; ++i) {
        const int slot = changed_list[i];
        // The looking occupant's slot stays queued with its flag set, compacted toward the front
        // of the list.
        if (occupants[slot] && occupants[slot] == own) {
            changed_list[kept++] = static_cast<uint8_t>(slot);
            continue;
        }
        changed[slot] = 0;
        unindex(slot);
        // For a slot emptied by remove, the only effect here is clearing its flag.
        if (occupants[slot]) index(slot);
    }
    changed_count = kept;
}

// ---- look-up ----------------------------------------------------------------------------------

int kxCollisionOccupancy::try_slot(const kxCollisionOccupant& own, int slot, int best) {
    // The stamp makes a slot reached through several cells, or through the loose list, get tried
    // once per look-up.
    if (seen[slot] == stamp) return best;
    seen[slot] = stamp;
    const kxCollisionOccupant* other = occupants[slot];
    if (!other || other == &own) return best;
    ++tried;
    // The best time so far is passed as the limit, or MAX_TICKS + 1 when there is none. A result
    // of -1, or one that is not smaller, leaves best unchanged.
    const int t = own.get_conflict_time(*other, best == -1 ? kxCollisionOccupant::MAX_TICKS + 1 : best);
    return t != -1 && (best == -1 || t < best) ? t : best;
}

int kxCollisionOccupancy::get_first_conflict(const kxCollisionOccupant& own) {
    update(&own);
    // When the stamp wraps to 0, the marks are zeroed and counting restarts at 1, so an old mark
    // cannot match.
    if (++stamp == 0) {
        memset(seen, 0, sizeof seen);
        stamp = 1;
    }
    tried = 0;
    int best = -1;
    if (own.get_box_count() == 0) return best;
    // With a cell size of 0 or less, every indexed occupant is loose, so this loop is the whole
    // search.
    for (int i = 0; i < loose_count; ++i) best = try_slot(own, loose_list[i], best);
    if (cell.value <= 0) return best;
    const CellRange r = get_cells(own.get_union().get_box_xy());
    if ((static_cast<int64_t>(r.x1) - r.x0 + 1) * (static_cast<int64_t>(r.y1) - r.y0 + 1) > 4 * MAX_CELLS) {
        // a walk that wide meets most of the table anyway
        for (int slot = 0; slot < MAX_SLOTS; ++slot)
            if (occupants[slot]) best = try_slot(own, slot, best);
        return best;
    }
    for (int32_t cy = r.y0; cy <= r.y1; ++cy)
        for (int32_t cx = r.x0; cx <= r.x1; ++cx)
            for (int16_t e = buckets[bucket_of(cx, cy)]; e >= 0; e = entries[e].next) {
                const Entry& en = entries[e];
                // Different cells can share a bucket, so only entries for exactly this cell are
                // tried.
                if (en.cx == cx && en.cy == cy) best = try_slot(own, en.slot, best);
            }
    return best;
}
