/*
 * Counts, as each object's parts are placed, how many link records the room's overlapping part
 * rectangles would need, and refuses an object that would push the total past record_budget.
 * Placed rectangles are bucketed in a grid of cells cell_raw wide, keyed by packed cell
 * coordinates; a rectangle over more than max_cells cells goes to the wide list instead. add tests
 * each new rectangle against the earlier objects' parts through visit_near and against the same
 * object's earlier parts directly. It gathers the new links in pending, then commits them or rolls
 * back the whole object.
 */
#include "world/kxWorldRenderBudget.h"

#include "foundation/kxStoreSizes.h"

namespace {
// 128 units: a part's sprite lies in one to four buckets
const int64_t cell_raw = 128 * 1000;
// a rectangle over more buckets than this goes to the wide list
const int64_t max_cells = 64;

// Floor division, so negative raw values fall in negative cells: -1 gives -((1 + 127999) / 128000)
// = -1, and -128000 also gives -1.
int64_t cell_of(int64_t v) {
    return v >= 0 ? v / cell_raw : -((-v + cell_raw - 1) / cell_raw);
}

int64_t cell_key(int64_t x, int64_t y) {
    // x fills the high 32 bits; y is cast to uint32 first, so a negative y cannot sign-extend over
    // x.
    return static_cast<int64_t>(static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y));
}

bool is_empty(const kxFixedBox& r) {
    return r.bottom_right.x.value <= r.top_left.x.value || r.bottom_right.y.value <= r.top_left.y.value;
}
}  // namespace

void kxWorldRenderBudget::clear() {
    parts.clear();
    cells.clear();
    wide.clear();
    touched.clear();
    records = 0;
}

void kxWorldRenderBudget::store_sizes(kxStoreSizes& sizes) {
    sizes.vector(parts);
    sizes.map(cells);
    sizes.vector(wide);
    sizes.vector(touched);
}

int kxWorldRenderBudget::records_for(int links) {
    const int n = kxWorldRenderLink::CAPACITY;
    // Rounds (links - 8) / 8 up when CAPACITY is 8: 9 and 16 links take 1 record, 17 take 2, and 8
    // or fewer take none.
    return links > n ? (links - n + n - 1) / n : 0;
}

bool kxWorldRenderBudget::cell_span(const kxFixedBox& rect, int& x0, int& y0, int& x1, int& y1) const {
    const int64_t a = cell_of(rect.top_left.x.value), b = cell_of(rect.top_left.y.value);
    // the right and bottom edges are outside the box: a box ending on a bucket's edge stays out
    const int64_t c = cell_of(int64_t{rect.bottom_right.x.value} - 1),
                  d = cell_of(int64_t{rect.bottom_right.y.value} - 1);
    x0 = static_cast<int>(a);
    y0 = static_cast<int>(b);
    x1 = static_cast<int>(c);
    y1 = static_cast<int>(d);
    // Example: a box from raw 0 to 256000 spans cells 0 and 1 (256000 - 1 lies in cell 1), so 2
    // cells wide. Cell indices are computed in 64 bits before the product is compared.
    return (c - a + 1) * (d - b + 1) <= max_cells;
}

template <class Visit>
void kxWorldRenderBudget::visit_near(const kxFixedBox& rect, Visit visit) {
    // A fresh stamp per call lets a part found in several buckets, or in both the wide list and a
    // bucket, be visited once.
    ++stamp;
    auto once = [&](int index) {
        Part& p = parts[index];
        if (p.seen == stamp) return;
        p.seen = stamp;
        visit(index);
    };
    for (int index : wide) once(index);
    int x0, y0, x1, y1;
    if (!cell_span(rect, x0, y0, x1, y1)) {
        // a wide rectangle: every part placed
        for (int index = 0; index < static_cast<int>(parts.size()); ++index) once(index);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            auto it = cells.find(cell_key(x, y));
            if (it == cells.end()) continue;
            for (int index : it->second) once(index);
        }
}

void kxWorldRenderBudget::insert(int index) {
    int x0, y0, x1, y1;
    // Only the new parts are inserted, and only after add has accepted them, so a refused object
    // leaves the grid untouched.
    if (!cell_span(parts[index].rect, x0, y0, x1, y1)) {
        wide.push_back(index);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) cells[cell_key(x, y)].push_back(index);
}

bool kxWorldRenderBudget::add(const kxFixedBox* rects, int n) {
    const int first = static_cast<int>(parts.size());
    touched.clear();
    auto meet = [&](int index) {
        // touched lists each part once, when its pending count first leaves zero.
        if (parts[index].pending++ == 0) touched.push_back(index);
    };
    for (int i = 0; i < n; ++i) {
        if (is_empty(rects[i])) continue;  // meets nothing
        // against the parts placed before, then against this object's parts before it
        const int self = static_cast<int>(parts.size());
        // self is not in the grid yet, so visit_near reaches it only for a wide rectangle, which
        // visits every part.
        parts.push_back(Part());
        parts[self].rect = rects[i];
        visit_near(rects[i], [&](int index) {
            // Parts from first on belong to this object and are tested in the loop below, which
            // also keeps a rectangle from meeting itself.
            if (index >= first || !parts[index].rect.collides(rects[i])) return;
            meet(index);
            meet(self);
        });
        for (int k = first; k < self; ++k) {
            if (!parts[k].rect.collides(rects[i])) continue;
            meet(k);
            meet(self);
        }
    }
    int after = records;
    for (int index : touched) {
        const Part& p = parts[index];
        // Only the change in each touched part's records is added: a part at 8 links gaining 1
        // goes from 0 to 1 record.
        after += records_for(p.links + p.pending) - records_for(p.links);
    }
    if (after > record_budget) {
        // Rollback clears pending and drops this object's parts, so records and links stay as
        // before the call.
        for (int index : touched) parts[index].pending = 0;
        parts.resize(first);
        return false;
    }
    for (int index : touched) {
        parts[index].links += parts[index].pending;
        parts[index].pending = 0;
    }
    for (int index = first; index < static_cast<int>(parts.size()); ++index) insert(index);
    records = after;
    return true;
}
