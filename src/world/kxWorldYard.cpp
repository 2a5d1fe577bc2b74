/*
 * Tracks which of up to 16 listed pickables rest inside a yard's cube. Ids come from set_up and
 * add_pickable, or from serialize. attach binds the room and, through reset, reads the stored
 * active flag from the player's progress. The first active update resolves the ids into the room's
 * objects. Each active update then moves resting pickables in or out of the inside list and
 * reports a change as a yard event. Once the inside list holds as many entries as there are ids,
 * the yard switches off in progress and queues its script.
 */
#include "world/kxWorldYard.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoCube.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "render/kxSimpleBatcher.h"
#include "world/kxWorldObjectPool.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRunnerLink.h"
#include "world/kxWorldStaticObject.h"

void kxWorldYard::set_up(int yard_id, const kxFixedCube& volume, bool iso, int script, bool initially) {
    id = yard_id;
    cube = volume;
    isometric = iso;
    script_id = script;
    initially_active = initially;
    id_count = inside_count = pickable_count = 0;
    resolved = false;
    active = initially;
}

void kxWorldYard::add_pickable(int pickable_id) {
    // Ids past capacity are dropped silently, so id_count never exceeds 16.
    if (id_count < capacity) ids[id_count++] = pickable_id;
}

void kxWorldYard::attach(kxWorldRoom* owner) {
    room = owner;
    pickable_count = 0;
    resolved = false;
    active = true;
    reset();
}

void kxWorldYard::reset() {
    inside_count = 0;
    kxGameProgress* progress = room ? room->get_progress() : nullptr;
    const int stored = progress ? progress->get_active(room->get_id(), id) : -1;
    // Progress stores 0 or 1; any other value, including -1 when there is no room or progress,
    // keeps the initial flag.
    active = stored == 0 ? false : stored == 1 ? true : initially_active;
}

void kxWorldYard::resolve() {
    pickable_count = 0;
    for (int i = 0; i < id_count; ++i) {
        // Ids not found are reported and skipped, so pickable_count can end below id_count.
        kxWorldPickable* p = room ? find_pickable(room->get_objects(), ids[i]) : nullptr;
        if (!p) {
            kxDataReport::print("ERROR yard: Can't find pickable with id: %d\n", ids[i]);
            continue;
        }
        if (pickable_count < capacity) pickables[pickable_count++] = p;
    }
    resolved = true;
}

int kxWorldYard::find_inside(int pickable_id) const {
    for (int i = 0; i < inside_count; ++i)
        if (inside[i] == pickable_id) return i;
    return -1;
}

void kxWorldYard::update() {
    if (!active) return;
    if (!resolved) resolve();
    // Entries add one and removals subtract one, so an entry and a removal in the same frame
    // cancel and send no event.
    int changes = 0;
    for (int i = 0; i < pickable_count; ++i) {
        const kxWorldPickable* p = pickables[i];
        // A pickable that is not resting keeps its place, in the list or out of it.
        if (!p->is_resting()) continue;
        const int at = find_inside(p->get_id());
        if (p->get_body_cube().collides(cube)) {
            if (at < 0 && inside_count < capacity) {
                inside[inside_count++] = p->get_id();
                ++changes;
            }
        } else if (at >= 0) {
            // Later entries shift down, keeping the list packed and in the order of arrival.
            for (int k = at; k + 1 < inside_count; ++k) inside[k] = inside[k + 1];
            --inside_count;
            --changes;
        }
    }
    const int room_id = room ? room->get_id() : -1;
    if (changes != 0 && room && room->get_world_events()) room->get_world_events()->add_yard_event(room_id, id, inside_count);
    // Completion compares with id_count, the number of ids listed, not with the pickables found.
    if (inside_count != id_count) return;
    active = false;
    // Stored as 0, so reset keeps the yard off after the room is set up again.
    if (room && room->get_progress()) room->get_progress()->set_active(room_id, id, 0);
    kxScript* script = room && script_id != -1 ? room->get_scripts().get_script(script_id) : nullptr;
    kxWorldRunnerLink* runner = room ? room->get_world() : nullptr;
    // The request is queued only when the script id is set and both the script and the room's
    // runner exist.
    if (script && runner) runner->add_action_request(0, script, nullptr, nullptr, nullptr);
}

void kxWorldYard::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    // Drawn only when the cube's projected box meets the view.
    if (!cube.get_projected_box().collides(view)) return;
    const kxColor color(131, 41, 53, 255);
    if (isometric) {
        batcher.add_iso_cube_edges(cube.get_iso_cube(), color);
    } else {
        batcher.add_cube(cube, color);
    }
}

void kxWorldYard::serialize(kxBinaryFile& file) {
    // The same call reads or writes, so the field order here is the file's layout.
    file.serialize_fields(id, cube.top_left.x, cube.top_left.y, cube.top_left.z, cube.bottom_right.x,
                          cube.bottom_right.y, cube.bottom_right.z, isometric, script_id, initially_active);
    int n = id_count;
    // When serialize_count reports false, nothing more is read or written.
    if (!file.serialize_count(n, 4)) return;
    if (file.is_reading()) {
        // Reading clears the run state and drops the room, so attach must follow; ids pass through
        // add_pickable, which keeps at most 16.
        id_count = inside_count = pickable_count = 0;
        resolved = false;
        active = initially_active;
        room = nullptr;
        for (int i = 0; i < n && !file.has_error(); ++i) {
            int v = 0;
            file.serialize_int(v);
            if (!file.has_error()) add_pickable(v);
        }
    } else {
        for (int i = 0; i < id_count; ++i) file.serialize_int(ids[i]);
    }
}
