#include "world/kxWorldRoomContent.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldRoom.h"

kxWorldRoomContent::kxWorldRoomContent(kxWorldRoom* owner) : room(owner) {
    if (room) particles.set_world(&room->get_collision_world());
}

void kxWorldRoomContent::clear() {
    portal_count = wall_count = yard_count = beacon_count = 0;
    particles.clear();
}

void kxWorldRoomContent::reset_state() {
    particles.release_all();
    for (int i = 0; i < yard_count; ++i) yards[i].reset();
}

void kxWorldRoomContent::update_particles() {
    kxWorldDatabase* db = room ? room->get_database() : nullptr;
    if (db && db->get_particle_count() > 0) particles.set_kinds(&db->get_particle(0), db->get_particle_count());
    particles.update();
}

void kxWorldRoomContent::update_yards() {
    for (int i = 0; i < yard_count; ++i)
        if (yards[i].get_active()) yards[i].update();
}

void kxWorldRoomContent::draw_debug_walls(kxWorldDebugDrawer* drawer) const {
    if (!drawer || !drawer->is_on(kxWorldDebugDrawer::SWITCH_COLLISION)) return;
    for (int i = 0; i < wall_count; ++i) walls[i].draw_debug(drawer->camera_box, drawer->get_batcher());
}

void kxWorldRoomContent::draw_debug_boxes(kxWorldDebugDrawer* drawer) const {
    if (!drawer || !drawer->is_on(kxWorldDebugDrawer::SWITCH_BOUNDS)) return;
    for (int i = 0; i < portal_count; ++i) portals[i].draw_debug(drawer->camera_box, drawer->get_batcher());
    for (int i = 0; i < yard_count; ++i) yards[i].draw_debug(drawer->camera_box, drawer->get_batcher());
}

kxWorldPortal* kxWorldRoomContent::add_portal() {
    if (portal_count >= max_portals) return nullptr;
    kxWorldPortal* p = &portals[portal_count++];
    *p = kxWorldPortal();
    p->room_id = room ? room->get_id() : -1;
    return p;
}

kxWorldWall* kxWorldRoomContent::add_wall() {
    if (wall_count >= max_walls) return nullptr;
    kxWorldWall* w = &walls[wall_count++];
    w->set_closed(true);
    return w;
}

kxWorldYard* kxWorldRoomContent::add_yard() {
    if (yard_count >= max_yards) return nullptr;
    kxWorldYard* y = &yards[yard_count++];
    *y = kxWorldYard();
    return y;
}

kxWorldBeacon* kxWorldRoomContent::add_beacon() {
    if (beacon_count >= max_beacons) return nullptr;
    kxWorldBeacon* b = &beacons[beacon_count++];
    *b = kxWorldBeacon();
    return b;
}

kxWorldPortal* kxWorldRoomContent::get_portal(int id) {
    return const_cast<kxWorldPortal*>(find_portal_by_id(portals, portal_count, id));
}

kxWorldBeacon* kxWorldRoomContent::get_beacon(int id) {
    for (int i = 0; i < beacon_count; ++i)
        if (beacons[i].id == id) return &beacons[i];
    printf("ERROR: can't find beacon id: %d\n", id);
    return &beacons[0];
}

kxWorldYard* kxWorldRoomContent::get_yard(int id) {
    for (int i = 0; i < yard_count; ++i)
        if (yards[i].get_id() == id) return &yards[i];
    return nullptr;
}

kxWorldPortal* kxWorldRoomContent::find_portal_at(const kxFixedCube& box, int direction, bool pressed) {
    for (int i = 0; i < portal_count; ++i)
        if (portals[i].enter_test(box, direction, pressed)) return &portals[i];
    return nullptr;
}

kxWorldPortal* kxWorldRoomContent::find_activation_portal_at(const kxFixedCube& box, int direction) {
    for (int i = 0; i < portal_count; ++i)
        if (portals[i].activate && portals[i].enter_test(box, direction, true)) return &portals[i];
    return nullptr;
}

namespace {

// The count, then each record; records past the capacity are read into a scratch record.
template <class T, int N>
bool serialize_records(kxBinaryFile& file, T (&list)[N], int& count, int min_size) {
    int n = count;
    if (!file.serialize_count(n, min_size)) return false;
    if (file.is_reading()) {
        count = 0;
        T scratch;
        for (int i = 0; i < n && !file.has_error(); ++i) {
            T& record = i < N ? list[i] : scratch;
            if (i < N) record = T();
            record.serialize(file);
            if (!file.has_error() && i < N) count = i + 1;
        }
    } else {
        for (int i = 0; i < count; ++i) list[i].serialize(file);
    }
    return !file.has_error();
}

}  // namespace

bool kxWorldRoomContent::serialize_portals(kxBinaryFile& file) { return serialize_records(file, portals, portal_count, 54); }
bool kxWorldRoomContent::serialize_walls(kxBinaryFile& file) { return serialize_records(file, walls, wall_count, 5); }
bool kxWorldRoomContent::serialize_yards(kxBinaryFile& file) { return serialize_records(file, yards, yard_count, 38); }
bool kxWorldRoomContent::serialize_beacons(kxBinaryFile& file) {
    return serialize_records(file, beacons, beacon_count, 16);
}

void kxWorldRoomContent::attach_read() {
    const int id = room ? room->get_id() : -1;
    for (int i = 0; i < portal_count; ++i) portals[i].room_id = id;
    for (int i = 0; i < wall_count; ++i) walls[i].attach(room ? &room->get_collision_world() : nullptr);
    for (int i = 0; i < yard_count; ++i) yards[i].attach(room);
}
