/*
 * Orders the render objects of a pass back to front and, in a small container, also draws them.
 * build_links tests every pair whose rectangles collide (and, for iso blocks, whose iso shapes
 * overlap), lets is_behind choose which entry links to the other, makes viewer-hiding objects
 * see-through or collects tile groups for them, then break_cycles drops one link from each
 * three-object cycle. build_order sorts entries by layer and link count and walks depth first,
 * writing each object after every entry it links to. Links sit in 8-slot records chained from a
 * shared pool, so a group must be cleared and refilled and the pool emptied before reuse.
 */
#include "game/kxWorldRenderGroup.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxSortPredicates.h"
#include "game/kxWorldRenderObject.h"
#include "game/kxWorldRenderObjectIso.h"
#include "render/kxBasicBatcher.h"

namespace {
// Overlap area of two objects' rectangles in raw units (no fixed-point wrap).
int64_t overlap_area(const kxWorldRenderObject* a, const kxWorldRenderObject* b) {
    // Raw values are multiplied in 64 bits so two large extents do not overflow; a non-positive
    // side gives 0.
    const kxFixedBox r = kxFixedBox::get_intersection(a->get_rect(), b->get_rect());
    const int64_t w = r.get_width().value, h = r.get_height().value;
    return w <= 0 || h <= 0 ? 0 : w * h;
}

// Removes the first occurrence of target and shifts the later pointers of that record down;
// emptied records stay chained, and link_count is not lowered, so sorting uses the counts from
// building.
bool remove_link(kxWorldRenderEntry& entry, const kxWorldRenderEntry* target) {
    for (kxWorldRenderLink* r = &entry.first; r; r = r->next) {
        for (int i = 0; i < r->count; ++i) {
            if (r->entries[i] != target) continue;
            for (int k = i + 1; k < r->count; ++k) r->entries[k - 1] = r->entries[k];
            --r->count;
            return true;
        }
    }
    return false;
}

// Sort key for the walk's starting points: lower layer first, then fewer links.
bool entry_before(const kxWorldRenderEntry* a, const kxWorldRenderEntry* b) {
    if (a->layer != b->layer) return a->layer < b->layer;
    return a->link_count < b->link_count;
}

// A full group or pool fails the same way every frame: its line at most once a second.
kxMessageLimit objects_limit, packs_limit, spare_limit;
}  // namespace

void kxWorldRenderGroup::add_object(kxWorldRenderObject* object, int layer) {
    // A dropped object is not ordered or drawn by this group.
    if (count >= MAX_ENTRIES) {
        kxDataReport::print_limited(objects_limit, "Error kxWorldRenderGroup: no room in objects.\n");
        return;
    }
    kxWorldRenderEntry& e = entries[count++];
    e.object = object;
    // Resetting the first record also cuts any chain left from the previous fill.
    e.first = kxWorldRenderLink();
    e.visited = 0;
    e.layer = layer;
    e.link_count = 0;
}

void kxWorldRenderGroup::clear() {
    count = 0;
    tile_group_count = 0;
}

// Duplicate ids are ignored and ids past the eighth are dropped without a message.
void kxWorldRenderGroup::add_tile_group(int id) {
    for (int i = 0; i < tile_group_count; ++i)
        if (tile_groups[i] == id) return;
    if (tile_group_count < MAX_TILE_GROUPS) tile_groups[tile_group_count++] = id;
}

// Appends to the last record; a full one gets a new record from the pool, and with no pool or an
// empty one the link is lost.
void kxWorldRenderGroup::add_behind_link(kxWorldRenderEntry& entry, kxWorldRenderEntry* before) {
    kxWorldRenderLink* r = &entry.first;
    while (r->next) r = r->next;
    if (r->count >= kxWorldRenderLink::CAPACITY) {
        kxWorldRenderLink* more = pool ? pool->take() : nullptr;
        if (!more) {
            kxDataReport::print_limited(packs_limit, "not enough packs\n");
            return;
        }
        r->next = more;
        r = more;
    }
    r->entries[r->count++] = before;
    // Counted only for links actually stored.
    ++entry.link_count;
}

void kxWorldRenderGroup::build_links(kxWorldRenderLinkPool& link_pool) {
    // Kept for the add_behind_link calls made during this build.
    pool = &link_pool;
    // the pair walk reads the rectangles from one array, not through every object
    for (int i = 0; i < count; ++i) rects[i] = entries[i].object->get_rect();
    for (int i = 0; i < count; ++i) {
        kxWorldRenderObject* a = entries[i].object;
        const kxFixedBox ra = rects[i];
        for (int j = i + 1; j < count; ++j) {
            // Box test first; the iso shape test runs only when an object is an iso block, and a's
            // shape is tested when a is one.
            if (!ra.collides(rects[j])) continue;
            kxWorldRenderObject* b = entries[j].object;
            if (a->is_iso_block()) {
                if (!static_cast<kxWorldRenderObjectIso*>(a)->overlaps_iso_shape(*b)) continue;
            } else if (b->is_iso_block()) {
                if (!static_cast<kxWorldRenderObjectIso*>(b)->overlaps_iso_shape(*a)) continue;
            }
            kxWorldRenderEntry* f = &entries[i];
            kxWorldRenderEntry* back = &entries[j];
            // f ends as the entry that receives the link: i when a->is_behind(b), else j; the walk
            // writes the linked entry before f.
            if (!a->is_behind(*b)) {
                f = &entries[j];
                back = &entries[i];
            }
            // A tile slice reports which of its groups should go see-through, at most eight; any
            // other object turns see-through itself.
            if (f->object->hides_viewer(*back->object)) {
                if (f->object->is_tile_slice()) {
                    int ids[MAX_TILE_GROUPS];
                    int n = 0;
                    f->object->get_see_through_groups(back->object->get_rect(), ids, n, MAX_TILE_GROUPS);
                    for (int k = 0; k < n; ++k) add_tile_group(ids[k]);
                } else {
                    f->object->set_see_through(true);
                }
            }
            add_behind_link(*f, back);
        }
    }
    // Runs once all links exist, since a cycle needs all three of its links.
    break_cycles();
    // Every tile slice gets the whole collected list, not just the ids it reported.
    for (int i = 0; i < count; ++i)
        if (entries[i].object->is_tile_slice()) entries[i].object->set_see_through_groups(tile_groups, tile_group_count);
}

// For each x, looks for x→y→z with z linking back to x and removes the link of the pair whose
// rectangles overlap least. Example: xy=100, yz=40, zx=60: yz<xy, zx<xy, zx<=yz is false, so y→z
// goes. With xy=10, yz=50, zx=30 the x→y link goes. When all three areas are equal no case matches
// and nothing is removed. Only three-object cycles are found.
void kxWorldRenderGroup::break_cycles() {
    for (int xi = 0; xi < count; ++xi) {
        kxWorldRenderEntry* x = &entries[xi];
    restart:
        for (kxWorldRenderLink* rx = &x->first; rx; rx = rx->next) {
            for (int a = 0; a < rx->count; ++a) {
                kxWorldRenderEntry* y = rx->entries[a];
                for (kxWorldRenderLink* ry = &y->first; ry; ry = ry->next) {
                    for (int b = 0; b < ry->count; ++b) {
                        kxWorldRenderEntry* z = ry->entries[b];
                        bool closes = false;
                        for (kxWorldRenderLink* rz = &z->first; rz && !closes; rz = rz->next)
                            for (int c = 0; c < rz->count; ++c) closes = closes || rz->entries[c] == x;
                        if (!closes) continue;
                        const int64_t xy = overlap_area(x->object, y->object);
                        const int64_t yz = overlap_area(y->object, z->object);
                        const int64_t zx = overlap_area(z->object, x->object);
                        kxWorldRenderEntry* from = nullptr;
                        kxWorldRenderEntry* to = nullptr;
                        auto pick = [&](kxWorldRenderEntry* f, kxWorldRenderEntry* t) {
                            from = f;
                            to = t;
                        };
                        if (yz < xy) {
                            if (zx < xy)
                                zx <= yz ? pick(z, x) : pick(y, z);
                            else if (zx > xy)
                                pick(y, z);
                        } else if (xy < yz) {
                            if (zx > yz)
                                pick(x, y);
                            else if (zx < yz)
                                xy < zx ? pick(x, y) : pick(z, x);
                        } else if (zx > xy) {
                            pick(y, z);
                        }
                        // After a removal the scan of x starts over, because remove_link shifted
                        // pointers in records being iterated.
                        if (from && remove_link(*from, to)) goto restart;
                    }
                }
            }
        }
    }
}

void kxWorldRenderGroup::visit(kxWorldRenderEntry& entry) {
    for (kxWorldRenderLink* r = &entry.first; r; r = r->next)
        for (int i = 0; i < r->count; ++i)
            if (!r->entries[i]->visited) visit_entry(*r->entries[i]);
}

// visited is set before recursing, so a link back to an entry already on the walk ends the
// recursion instead of looping.
void kxWorldRenderGroup::visit_entry(kxWorldRenderEntry& entry) {
    entry.visited = 1;
    visit(entry);
    // Output stops at 512 objects; the returned count covers only those written.
    if (order_count < MAX_ENTRIES) order[order_count++] = entry.object;
}

int kxWorldRenderGroup::build_order(kxWorldRenderObject** out) {
    // Visited flags are not cleared here; add_object resets them, so a group is ordered once per
    // fill.
    order = out;
    order_count = 0;
    for (int i = 0; i < count; ++i) sorted[i] = &entries[i];
    // Entries are started in sorted order: layers 0, 1, 0 with link counts 2, 0, 0 start from the
    // third entry, then the first.
    kx_sort(sorted, count, scratch, entry_before);
    for (int i = 0; i < count; ++i)
        if (!sorted[i]->visited) visit_entry(*sorted[i]);
    return order_count;
}

// ---- container ----

void kxWorldRenderContainer::clear() {
    // Links in the spare records become invalid here; add_object resets each entry as it is
    // reused.
    unused = 0;
    count = 0;
    spare_count = 0;
}

void kxWorldRenderContainer::add_object(kxWorldRenderObject* object) {
    // Objects outside the camera box and objects past 64 are skipped without a message.
    if (count >= MAX_ENTRIES || !object->overlaps_rect(camera)) return;
    kxWorldRenderEntry& e = entries[count++];
    e = kxWorldRenderEntry();
    e.object = object;
}

// Extra records come from this container's own eight spares, and no link count is kept.
void kxWorldRenderContainer::link(kxWorldRenderEntry& entry, kxWorldRenderEntry* before) {
    kxWorldRenderLink* r = &entry.first;
    while (r->next) r = r->next;
    if (r->count >= kxWorldRenderLink::CAPACITY) {
        if (spare_count >= MAX_SPARE_LINKS) {
            kxDataReport::print_limited(spare_limit, "not enough packs\nError kxWorldRenderContainer: out of packs.\n");
            return;
        }
        kxWorldRenderLink* more = &spare[spare_count++];
        *more = kxWorldRenderLink();
        r->next = more;
        r = more;
    }
    r->entries[r->count++] = before;
}

// An entry is drawn after every entry it links to; with no batcher only the walk runs.
void kxWorldRenderContainer::visit(kxWorldRenderEntry& entry) {
    entry.visited = 1;
    for (kxWorldRenderLink* r = &entry.first; r; r = r->next)
        for (int i = 0; i < r->count; ++i)
            if (!r->entries[i]->visited) visit(*r->entries[i]);
    if (batcher && entry.object->has_draw()) entry.object->draw(*this, *batcher);
}

// Pairs are tested only with overlaps and is_behind, with no iso, see-through or cycle step.
// Links, drawing and clearing all happen in one call, so objects must be added again before the
// next flush.
void kxWorldRenderContainer::flush() {
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (!entries[i].object->overlaps(*entries[j].object)) continue;
            if (entries[i].object->is_behind(*entries[j].object))
                link(entries[i], &entries[j]);
            else
                link(entries[j], &entries[i]);
        }
    }
    // Set before the walk so every draw call uses the camera's rectangle.
    if (batcher) batcher->set_view_and_viewport(camera.get_rect(), viewport);
    for (int i = 0; i < count; ++i)
        if (!entries[i].visited) visit(entries[i]);
    clear();
}
