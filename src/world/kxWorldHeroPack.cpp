/*
 * Holds a fixed set of hero slots, each enabled or not, and moves the enabled heroes together:
 * onto a start tile, a cell or a portal's arrival points. Each enabled hero gets the input record
 * of its slot, the pack reports which hero asks for the overlay or the menu, and the heroes'
 * camera points are combined into one camera position. place_at and enter_portal take each hero
 * out of its previous room before adding it to the new one; place_at_tile does not.
 */
#include "world/kxWorldHeroPack.h"

#include <algorithm>
#include <cstdio>

#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"

kxWorldHeroPack::kxWorldHeroPack() { remove_all(); }

// Out-of-range slots are ignored; the placement keeps only the hero type and the record index.
void kxWorldHeroPack::enable_hero(int n, int sub) {
    if (!is_slot(n)) return;
    kxObjectPlacement p;
    p.reset();
    p.type = PLACEMENT_HERO;
    p.sub = sub;
    // A null room: the hero belongs to no room until it is placed.
    heroes[n].set_placement(nullptr, p);
    enabled[n] = 1;
}

void kxWorldHeroPack::leave_room(kxWorldHero& hero) {
    kxWorldRoom* room = hero.get_room();
    if (!room) return;
    room->get_objects().remove_hero(&hero);
    // no pointer to a room the hero has left
    hero.set_placement(nullptr, hero.get_placement());
}

void kxWorldHeroPack::disable_hero(int n) {
    if (!is_slot(n)) return;
    leave_room(heroes[n]);
    enabled[n] = 0;
}

void kxWorldHeroPack::remove_all() {
    // The constructor calls this too, so every slot starts disabled.
    for (int n = 0; n < hero_count; ++n) disable_hero(n);
}

// inputs is indexed by slot, so slot n reads inputs[n] and the array must hold hero_count records.
void kxWorldHeroPack::set_input(kxInputState* inputs) {
    if (!inputs) return;
    for (int n = 0; n < hero_count; ++n)
        if (enabled[n]) heroes[n].set_input(&inputs[n]);
}

void kxWorldHeroPack::reset_actions() {
    for (int n = 0; n < hero_count; ++n)
        if (enabled[n]) heroes[n].reset_action();
}

// position is a cursor: start at 0 (a negative value counts as 0) and pass it back on each call;
// e.g. with slots 0 and 2 enabled, the calls give slot 0 (position 1), slot 2 (position 3), then
// null with position hero_count.
kxWorldHero* kxWorldHeroPack::next_hero(int& position) {
    if (position >= hero_count) return nullptr;
    for (int n = position < 0 ? 0 : position; n < hero_count; ++n) {
        if (!enabled[n]) continue;
        position = n + 1;
        return &heroes[n];
    }
    position = hero_count;
    return nullptr;
}

void kxWorldHeroPack::place_at_tile(kxWorldRoom* room, const kxIntVector3& tile) {
    if (!room) return;
    const kxFixedVector3 point = room->get_tiles().get_tile_anchor_point(tile, 4, 2);
    for (int n = 0; n < hero_count; ++n)
        if (enabled[n]) room->get_objects().add_hero(&heroes[n], point, 1);
}

void kxWorldHeroPack::place_at(kxWorldRoom* room, const kxIntVector3& cell) {
    if (!room) return;
    const kxFixedVector3 point = room->get_collision_world().get_tile_cube(cell, 4, 0);
    for (int n = 0; n < hero_count; ++n) {
        if (!enabled[n]) continue;
        leave_room(heroes[n]);
        // Heroes placed on a cell face direction 2.
        room->get_objects().add_hero(&heroes[n], point, 2);
    }
}

kxFixedVector2 kxWorldHeroPack::get_arrival_size(kxWorldRoom& room) const {
    // The first enabled hero decides; e.g. a built cube from (0, 0) to (12, 8) gives (12, 8).
    for (int n = 0; n < hero_count; ++n) {
        if (!enabled[n]) continue;
        if (const kxCollisionBody* body = heroes[n].get_body()) {
            const kxFixedCube& cube = body->cube;
            return kxFixedVector2(cube.bottom_right.x - cube.top_left.x, cube.bottom_right.y - cube.top_left.y);
        }
        // not built yet: the record it will be built from
        kxWorldDatabase* db = room.get_database();
        // With no hero records there is no size to give, so zero is returned.
        if (!db || db->get_characters().get_hero_count() == 0) return kxFixedVector2();
        const kxFixedVector3& size = db->get_characters().get_hero(heroes[n].get_placement().sub).body.size;
        return kxFixedVector2(size.x, size.y);
    }
    return kxFixedVector2();
}

void kxWorldHeroPack::enter_portal(kxWorldRoom* room, const kxWorldPortal& arrival) {
    if (!room) return;
    int count = 0;
    for (int n = 0; n < hero_count; ++n)
        if (enabled[n]) ++count;
    kxFixedVector3 points[kxWorldPortal::arrival_capacity];
    int direction = 0;
    // get_arrival_points may make fewer points than there are heroes; the heroes left over stay
    // where they are.
    const int made = arrival.get_arrival_points(count, points, direction, get_arrival_size(*room));
    int next = 0;
    for (int n = 0; n < hero_count && next < made; ++n) {
        if (!enabled[n]) continue;
        leave_room(heroes[n]);
        room->get_objects().add_hero(&heroes[n], points[next++], direction);
    }
}

void kxWorldHeroPack::place_at_spawn(kxWorldRoom* room, const kxWorldPortal* portal) {
    if (!room) return;
    if (portal) {
        enter_portal(room, *portal);
        return;
    }
    kxDataReport::print("Error kxWorldHeroPack: place_at_spawn without a portal, using the start tile\n");
    kxWorldDatabase* db = room->get_database();
    const int* tile = db ? db->get_tile_pos() : nullptr;
    // Without a start tile, tile (0, 0, 0) is used.
    place_at_tile(room, tile ? kxIntVector3(tile[0], tile[1], tile[2]) : kxIntVector3(0, 0, 0));
}

kxWorldHero* kxWorldHeroPack::get_hero_requesting_overlay() {
    for (int n = 0; n < hero_count; ++n)
        if (enabled[n] && heroes[n].get_input() && heroes[n].get_input()->start.pressed) return &heroes[n];
    return nullptr;
}

kxWorldHero* kxWorldHeroPack::get_hero_requesting_menu() {
    for (int n = 0; n < hero_count; ++n)
        if (enabled[n] && heroes[n].get_input() && heroes[n].get_input()->back.pressed) return &heroes[n];
    return nullptr;
}

kxFixedVector2 kxWorldHeroPack::get_camera_position(int pixel_snap) const {
    kxFixedBox span;
    int count = 0;
    for (int n = 0; n < hero_count; ++n) {
        if (!enabled[n]) continue;
        const kxFixedVector2 p = heroes[n].get_camera_point(pixel_snap);
        // The first point opens the span and later ones widen it.
        if (count++ == 0) {
            span = kxFixedBox(p, p);
            continue;
        }
        span.top_left = kxFixedVector2(std::min(span.top_left.x, p.x), std::min(span.top_left.y, p.y));
        span.bottom_right = kxFixedVector2(std::max(span.bottom_right.x, p.x), std::max(span.bottom_right.y, p.y));
    }
    if (count == 0) {
        kxDataReport::print("Error kxWorldHeroPack: get_camera_position. No heroes enabled.\n");
        return kxFixedVector2();
    }
    // A single hero is followed exactly; several give the span's anchor point.
    return count == 1 ? span.top_left : span.get_anchor_point(4);
}

kxFixedVector3 kxWorldHeroPack::get_camera_position() const {
    kxFixedCube span;
    int count = 0;
    for (int n = 0; n < hero_count; ++n) {
        if (!enabled[n]) continue;
        const kxFixedVector3 p = heroes[n].get_camera_point_3d();
        if (count++ == 0) {
            span = kxFixedCube(p, p);
            continue;
        }
        // The same span as the 2D version, widened on z as well.
        span.top_left = kxFixedVector3(std::min(span.top_left.x, p.x), std::min(span.top_left.y, p.y), std::min(span.top_left.z, p.z));
        span.bottom_right =
            kxFixedVector3(std::max(span.bottom_right.x, p.x), std::max(span.bottom_right.y, p.y), std::max(span.bottom_right.z, p.z));
    }
    if (count == 0) {
        kxDataReport::print("Error kxWorldHeroPack: get_camera_position. No heroes enabled.\n");
        return kxFixedVector3();
    }
    // With several heroes, the span's anchor point (4, 2) is used.
    return count == 1 ? span.top_left : span.get_anchor_point(4, 2);
}
