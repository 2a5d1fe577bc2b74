/*
 * Makes a static object follow an isometric collision cube that can be pushed and can fall. build
 * finds the pushable's data through the owner's area, takes the first isometric collision among
 * the built parts as the pushed cube, and ties the fall motion to it. update runs the fall,
 * splashes into water when the fall enters it, and re-adds the cube to the world's container. draw
 * first moves the object after the cube, keeping the offset measured at build, then draws it as a
 * static object.
 */
#include "world/kxWorldStaticObject.h"

#include <cstdio>

#include "collision/kxCollisionWorld.h"
#include "game/kxWorldRenderer.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldWater.h"

void kxWorldPushable::build() {
    part_count = projection_count = light_count = 0;
    pushed = nullptr;
    const kxWorldArea* area = owner ? owner->get_area() : nullptr;
    pushable = area ? area->get_objects().get_pushable(placement.sub) : nullptr;
    data = pushable;
    // Without pushable data the object is disabled and no parts are built, so pushed stays null
    // and update and follow_pushed do nothing.
    if (!data) {
        enabled = 0;
        return;
    }
    build_parts();
    // The loop stops at the first part whose collision is isometric; any later isometric parts are
    // not followed.
    for (int i = 0; i < part_count && !pushed; ++i)
        if (parts[i].collision && parts[i].collision->is_isometric())
            pushed = static_cast<kxCollisionIsometric*>(parts[i].collision);
    if (pushed) {
        pushed->set_mass(pushable->mass);
        // Offset from the cube's anchor to the object's position, added back in follow_pushed so
        // the object keeps the same place relative to the cube.
        offset = position - pushed->iso_cube.get_anchor_point(0, 0);
        fall.init(pushed, get_world(), pushable->density);
    } else {
        fall.clear();
    }
    load_state();
}

void kxWorldPushable::load_state() {
    kxWorldStaticObject::load_state();
    fall.stop();
    // Taking the cube's current anchor means the next follow_pushed moves the object only once the
    // cube has moved from its loaded place.
    if (pushed) last_position = pushed->iso_cube.get_anchor_point(0, 0);
}

void kxWorldPushable::update() {
    kxWorldStaticObject::update();
    if (!pushed) return;
    fall.update();
    // Water is looked up only on the update in which the fall reports entering it, and only when
    // there is an owner room.
    kxWorldWater* water = fall.entered_water() && owner ? owner->find_water(pushed->iso_cube.get_bounds()) : nullptr;
    if (water) {
        kxWaterDroplet droplets[kxWorldWater::splash_droplets];
        const int n = water->splash_iso(pushed->iso_cube, fall.get_velocity(), pushable->density, owner->get_random(),
                                        droplets);
        owner->add_droplets(droplets, n);
    }
    kxCollisionWorld* w = get_world();
    if (w && pushed->get_type() != 0) pushed->add_to_container(w->container);
}

void kxWorldPushable::follow_pushed(int n) {
    if (!pushed) return;
    const kxFixedVector3 at = pushed->iso_cube.get_anchor_point(0, 0);
    // The parts' moved flags are set only on draws where the anchor changed since the last one and
    // cleared otherwise.
    if (at != last_position) {
        last_position = at;
        move_to(at + offset, true, n);
        for (int i = 0; i < part_count; ++i) parts[i].render.moved = true;
    } else {
        for (int i = 0; i < part_count; ++i) parts[i].render.moved = false;
    }
}

void kxWorldPushable::draw(kxWorldRenderer* renderer) {
    follow_pushed(1);
    kxWorldStaticObject::draw(renderer);
}
