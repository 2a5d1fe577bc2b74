// Puts the render objects of one pass into a back-to-front order: every overlapping pair asks
// its objects which lies behind and records a link, objects hiding the hero turn see-through,
// three-object cycles lose their weakest link, and a depth-first walk gives the order. Links
// live in records of 8 chained from a pool the renderer shares between its groups.
#pragma once

#include <cstdint>

#include "foundation/kxFixedBox.h"
#include "foundation/kxRect.h"

class kxBasicBatcher;
class kxWorldRenderObject;

struct kxWorldRenderEntry;

struct kxWorldRenderLink {
    enum { CAPACITY = 8 };
    kxWorldRenderEntry* entries[CAPACITY] = {};
    int count = 0;
    kxWorldRenderLink* next = nullptr;
};

struct kxWorldRenderEntry {
    kxWorldRenderObject* object = nullptr;
    kxWorldRenderLink first;
    uint8_t visited = 0;
    int layer = 0;
    int link_count = 0;
};

// The renderer's shared records; emptied after each group is drawn.
struct kxWorldRenderLinkPool {
    enum { CAPACITY = 512 };
    kxWorldRenderLink records[CAPACITY];
    int count = 0;
    kxWorldRenderLink* take() {
        if (count >= CAPACITY) return nullptr;
        kxWorldRenderLink* r = &records[count++];
        *r = kxWorldRenderLink();
        return r;
    }
};

class kxWorldRenderGroup {
public:
    enum { MAX_ENTRIES = 512, MAX_TILE_GROUPS = 8 };

    void set_camera(const kxRect& camera_rect, const kxRect& viewport_rect) {
        camera = camera_rect;
        viewport = viewport_rect;
    }
    // A full group prints one line and drops the object.
    void add_object(kxWorldRenderObject* object, int layer);
    int get_count() const { return count; }
    kxWorldRenderEntry& get_entry(int i) { return entries[i]; }
    void clear();
    void build_links(kxWorldRenderLinkPool& pool);
    // Fills order (room for 512) back to front; returns how many objects it holds.
    int build_order(kxWorldRenderObject** order);
    void add_behind_link(kxWorldRenderEntry& entry, kxWorldRenderEntry* before);
    int get_tile_group_count() const { return tile_group_count; }
    int get_tile_group(int i) const { return tile_groups[i]; }

private:
    void break_cycles();
    void visit(kxWorldRenderEntry& entry);
    void visit_entry(kxWorldRenderEntry& entry);
    void add_tile_group(int id);

    kxRect camera;
    kxRect viewport;
    kxWorldRenderEntry entries[MAX_ENTRIES];
    int count = 0;
    kxWorldRenderLinkPool* pool = nullptr;
    kxWorldRenderObject** order = nullptr;
    int order_count = 0;
    int tile_groups[MAX_TILE_GROUPS] = {};
    int tile_group_count = 0;
    // sort keys and the merge buffer: ordering a frame allocates nothing
    kxWorldRenderEntry* sorted[MAX_ENTRIES] = {};
    kxWorldRenderEntry* scratch[MAX_ENTRIES] = {};
    kxFixedBox rects[MAX_ENTRIES];
};

// A stand-alone list of 64 objects ordered the same way and drawn through one batcher.
class kxWorldRenderContainer {
public:
    enum { MAX_ENTRIES = 64, MAX_SPARE_LINKS = 8 };

    kxWorldRenderContainer() { clear(); }
    void clear();
    void set_batcher(kxBasicBatcher* b) { batcher = b; }
    void begin(const kxFixedBox& camera_rect, const kxRect& viewport_rect) {
        camera = camera_rect;
        viewport = viewport_rect;
    }
    void add_object(kxWorldRenderObject* object);
    int get_count() const { return count; }
    void flush();

private:
    void link(kxWorldRenderEntry& entry, kxWorldRenderEntry* before);
    void visit(kxWorldRenderEntry& entry);

    kxFixedBox camera;
    kxRect viewport;
    int unused = 0;
    kxWorldRenderEntry entries[MAX_ENTRIES];
    int count = 0;
    kxWorldRenderLink spare[MAX_SPARE_LINKS];
    int spare_count = 0;
    kxBasicBatcher* batcher = nullptr;
};
