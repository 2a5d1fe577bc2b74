// Yards: target zones of a room that wait for named pickables to rest inside them; once all
// do, the yard switches itself off for good (in the player's progress) and starts its script.
#pragma once

#include "foundation/kxFixedCube.h"

class kxBinaryFile;
class kxFixedBox;
class kxSimpleBatcher;
class kxWorldPickable;
class kxWorldRoom;

class kxWorldYard {
public:
    static constexpr int capacity = 16;

    kxWorldYard() = default;

    // Empties the lists; active as initially active, unresolved.
    void set_up(int yard_id, const kxFixedCube& volume, bool iso, int script, bool initially_active);
    // Ids past the 16th are dropped.
    void add_pickable(int pickable_id);
    // Unresolved and active, then reset.
    void attach(kxWorldRoom* owner);
    // Empties the inside list; active from the stored value (0 off, 1 on, else the initial flag).
    void reset();
    // Once per full frame while active.
    void update();
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    // id, cube, isometric, script, initially active, ids (16 kept)
    void serialize(kxBinaryFile& file);

    int get_id() const { return id; }
    bool get_active() const { return active; }
    bool get_initially_active() const { return initially_active; }
    bool is_resolved() const { return resolved; }
    bool is_isometric() const { return isometric; }
    int get_script() const { return script_id; }
    int get_inside_count() const { return inside_count; }
    int get_pickable_count() const { return id_count; }
    const kxFixedCube& get_cube() const { return cube; }

private:
    void resolve();
    int find_inside(int pickable_id) const;

    int id = -1;
    int ids[capacity] = {};
    int id_count = 0;
    int inside[capacity] = {};
    int inside_count = 0;
    kxWorldPickable* pickables[capacity] = {};
    int pickable_count = 0;
    bool resolved = false;
    bool active = true;
    bool initially_active = true;
    kxFixedCube cube;
    bool isometric = false;
    int script_id = -1;
    kxWorldRoom* room = nullptr;
};
