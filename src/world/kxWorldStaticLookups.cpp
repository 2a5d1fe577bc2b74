/*
 * Search helpers over a room's object pools. find_in_pool walks one kind's pool in pool order and
 * returns the first entry its test accepts. Lookups by id or by a box and direction stop at that
 * first hit. Per-frame passes such as brushing, area lights and area registration give a test that
 * always returns false, so every entry is visited and the work is done as a side effect. Each
 * entry is cast without a check to the requested class, so callers must name a pool whose objects
 * are of that class.
 */
#include "world/kxWorldStaticObject.h"

#include <cstdio>

#include "collision/kxCollisionWorld.h"
#include "game/kxWorldLighting.h"
#include "world/kxWorldObjectPool.h"

namespace {

// The first used entry of a kind's pool that passes the test.
template <class T, class Test>
T* find_in_pool(kxWorldObjectContainer& objects, int type, Test test) {
    // A kind with no pool gives a null walk, and the search returns null.
    kxWorldObjectPoolBase* pool = objects.get_pool(type);
    for (kxWorldObject* o = pool ? pool->get_first() : nullptr; o; o = pool->get_next(o)) {
        T* t = static_cast<T*>(o);
        if (test(*t)) return t;
    }
    return nullptr;
}

}  // namespace

kxWorldPickable* find_pickable(kxWorldObjectContainer& objects, int id) {
    return find_in_pool<kxWorldPickable>(objects, PLACEMENT_PICKABLE, [id](kxWorldPickable& p) { return p.get_id() == id; });
}

kxWorldPushable* find_pushable(kxWorldObjectContainer& objects, int id) {
    return find_in_pool<kxWorldPushable>(objects, PLACEMENT_PUSHABLE, [id](kxWorldPushable& p) { return p.get_id() == id; });
}

// Pools are tried in order static, pickable, pushable, so a static with the same id wins over a
// pickable or pushable one.
kxWorldStaticObject* find_static_kind(kxWorldObjectContainer& objects, int id) {
    const auto same = [id](kxWorldStaticObject& s) { return s.get_id() == id; };
    kxWorldStaticObject* s = find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_STATIC, same);
    if (!s) s = find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_PICKABLE, same);
    if (!s) s = find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_PUSHABLE, same);
    return s;
}

kxWorldCollectable* find_collectable_at(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction) {
    return find_in_pool<kxWorldCollectable>(objects, PLACEMENT_COLLECTABLE,
                                            [&](kxWorldCollectable& c) { return c.can_collect(box, direction); });
}

kxWorldPickable* find_pickable_at(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction) {
    return find_in_pool<kxWorldPickable>(objects, PLACEMENT_PICKABLE,
                                         [&](kxWorldPickable& p) { return p.can_pick_up(box, direction); });
}

// Only activatable statics are tested, and the first in pool order that accepts wins, not the
// nearest.
kxWorldStaticObject* find_static_at(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction) {
    return find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_STATIC, [&](kxWorldStaticObject& s) {
        return s.is_activatable() && s.can_activate(box, direction);
    });
}

void brush_statics(kxWorldObjectContainer& objects, const kxFixedCube& box, const kxFixedVector3& velocity) {
    find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_STATIC, [&](kxWorldStaticObject& s) {
        s.brush(box, velocity);
        return false;
    });
}

// The walk stops at the first static on the layer whose height at the point is nonzero. Statics on
// other layers and zero heights do not stop it, and 0 comes back when nothing matches. Example: B
// (same layer, height 0), then C (same layer, 12) gives 12.
kxFixed get_static_height_at(kxWorldObjectContainer& objects, int layer, const kxFixedVector2& point) {
    kxFixed height = kxFixed::zero;
    find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_STATIC, [&](kxWorldStaticObject& s) {
        if (s.get_layer() == layer) height = s.get_height_at(point);
        return height != kxFixed::zero;
    });
    return height;
}

kxColor get_static_light_color(kxWorldObjectContainer& objects, const kxFixedBox& box) {
    // Starts at opaque black; each enabled, lit static adds its light areas' ambient at the point
    // taken from the box's anchor 4.
    kxColor color(0, 0, 0, 255);
    const kxVector2 centre = box.get_anchor_point(4).get_vector2();
    find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_STATIC, [&](kxWorldStaticObject& s) {
        s.add_area_light(centre, color);
        return false;
    });
    return color;
}

void add_static_areas(kxWorldObjectContainer& objects, kxWorldLighting& lighting) {
    find_in_pool<kxWorldStaticObject>(objects, PLACEMENT_STATIC, [&](kxWorldStaticObject& s) {
        s.add_areas(lighting);
        return false;
    });
}

void cast_static_shadows(kxWorldObjectContainer& objects, kxCollisionWorld& world, const kxFixedBox& area,
                         const kxColor& shadow_color, const kxColor& light_color) {
    const auto cast = [&](kxWorldStaticObject& s) {
        // The buffer holds one object's casters; each one is copied into a collision caster, given
        // the world and area, and cast at once.
        kxStaticCaster casters[kxWorldStaticObject::projection_capacity];
        const int n = s.get_casters(casters, kxWorldStaticObject::projection_capacity, shadow_color, light_color);
        for (int i = 0; i < n; ++i) {
            kxCollisionShadowCaster c;
            casters[i].fill(c);
            c.world = &world;
            c.area = area;
            c.cast();
        }
        return false;
    };
    // Unlike the other passes, which visit only PLACEMENT_STATIC, shadows come from all four kinds
    // built on the static object.
    for (int type : {PLACEMENT_STATIC, PLACEMENT_COLLECTABLE, PLACEMENT_PICKABLE, PLACEMENT_PUSHABLE})
        find_in_pool<kxWorldStaticObject>(objects, type, cast);
}

// Starts at the point with z 0, which comes back unchanged when no static on the layer has an
// isometric part under it.
kxFixedVector3 get_static_surface_at(kxWorldObjectContainer& objects, int layer, const kxFixedVector2& point, bool flag) {
    kxFixedVector3 kept(point.x, point.y, kxFixed::zero);
    bool found = false;
    kxWorldObjectPoolBase* pool = objects.get_pool(PLACEMENT_STATIC);
    for (kxWorldObject* o = pool ? pool->get_first() : nullptr; o; o = pool->get_next(o)) {
        if (o->get_layer() != layer) continue;
        kxFixedVector3 p;
        if (!static_cast<kxWorldStaticObject*>(o)->get_point_at(point, flag, p)) continue;
        // Without flag the hit with the greatest y is kept, and >= lets a later tie win; with flag
        // the smallest z is kept, and an earlier tie stays. Example without flag: hits with y 5
        // then y 9 give the y 9 point.
        if (!found || (!flag && p.y >= kept.y) || (flag && p.z < kept.z)) kept = p;
        found = true;
    }
    return kept;
}
