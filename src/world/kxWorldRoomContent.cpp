/*
 * Fills and keeps a room's lists of map content: portals, wall lines, yards and beacons, plus the
 * particle container. Each list is a fixed-capacity array with a count; the add methods hand out
 * the next slot or null when full, and the cache sections read and write the same lists through
 * serialize_records. load_room_content walks the Tiled map's object groups and sends each object
 * either to load_tile_object, which builds a placement for the room's object container, or to
 * load_shape_object, which fills these lists and the room's paths. After a cache read, attach_read
 * must run to rebuild the links that loading from the map makes directly.
 */
#include "world/kxWorldRoomContent.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxStoreSizes.h"
#include "foundation/kxWorldLimits.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

// The particle container gets the same owner, so it can reach the room the way this content does.
kxWorldRoomContent::kxWorldRoomContent(kxWorldRoom* owner) : room(owner) {
    particles.set_room(room);
}

// Only the counts drop; the records stay in their slots. add_portal, add_yard and add_beacon reset
// a slot as they hand it out.
void kxWorldRoomContent::clear() {
    portal_count = wall_count = yard_count = beacon_count = 0;
    particles.clear();
}

// Only the wall lines are a lazy store; the other lists are plain arrays with nothing to note.
void kxWorldRoomContent::store_sizes(kxStoreSizes& sizes) { sizes.lazy(walls); }

// Counts stay as they are: the loaded portals, walls, yards and beacons are kept, and only live
// particles and each yard's state go back.
void kxWorldRoomContent::reset_state() {
    particles.release_all();
    for (int i = 0; i < yard_count; ++i) yards[i].reset();
}

// The particle kinds are handed over on every step as the address of the database's first kind
// plus its count. Without a room, a database or any kinds, the container keeps whatever kinds it
// was last given.
void kxWorldRoomContent::update_particles() {
    kxWorldDatabase* db = room ? room->get_database() : nullptr;
    if (db && db->get_particle_count() > 0) particles.set_kinds(&db->get_particle(0), db->get_particle_count());
    particles.update();
}

// Inactive yards are skipped entirely, not stepped with a flag.
void kxWorldRoomContent::update_yards() {
    for (int i = 0; i < yard_count; ++i)
        if (yards[i].get_active()) yards[i].update();
}

// A null drawer or a switched-off collision view draws nothing.
void kxWorldRoomContent::draw_debug_walls(kxWorldDebugDrawer* drawer) const {
    if (!drawer || !drawer->is_on(kxWorldDebugDrawer::SWITCH_COLLISION)) return;
    for (int i = 0; i < wall_count; ++i) walls[i].draw_debug(drawer->camera_box, drawer->get_batcher());
}

void kxWorldRoomContent::draw_debug_boxes(kxWorldDebugDrawer* drawer) const {
    if (!drawer || !drawer->is_on(kxWorldDebugDrawer::SWITCH_BOUNDS)) return;
    for (int i = 0; i < portal_count; ++i) portals[i].draw_debug(drawer->camera_box, drawer->get_batcher());
    for (int i = 0; i < yard_count; ++i) yards[i].draw_debug(drawer->camera_box, drawer->get_batcher());
}

// The slot is reset to a default portal, then stamped with the owner's id (-1 without an owner). A
// slot reused after clear therefore carries nothing from the room before.
kxWorldPortal* kxWorldRoomContent::add_portal() {
    if (portal_count >= max_portals) return nullptr;
    kxWorldPortal* p = &portals[portal_count++];
    *p = kxWorldPortal();
    p->room_id = room ? room->get_id() : -1;
    return p;
}

// A new wall starts closed; load_shape_object then sets it from the object's "close" property.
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

// The finder takes a const array and returns a const pointer; the cast hands it back writable
// because the portals belong to this object.
kxWorldPortal* kxWorldRoomContent::get_portal(int id) {
    return const_cast<kxWorldPortal*>(find_portal_by_id(portals, portal_count, id));
}

// Linear search by id. A missing id still returns slot 0, which exists because the array has a
// fixed size, even when no beacon is held.
kxWorldBeacon* kxWorldRoomContent::get_beacon(int id) {
    for (int i = 0; i < beacon_count; ++i)
        if (beacons[i].id == id) return &beacons[i];
    kxDataReport::print("ERROR: can't find beacon id: %d\n", id);
    return &beacons[0];
}

// Linear search by the yard's own id; a miss returns null and prints nothing.
kxWorldYard* kxWorldRoomContent::get_yard(int id) {
    for (int i = 0; i < yard_count; ++i)
        if (yards[i].get_id() == id) return &yards[i];
    return nullptr;
}

// Portals are tested in list order, so where two overlap, the one read first from the map or cache
// wins.
kxWorldPortal* kxWorldRoomContent::find_portal_at(const kxFixedCube& box, int direction, bool pressed) {
    for (int i = 0; i < portal_count; ++i)
        if (portals[i].enter_test(box, direction, pressed)) return &portals[i];
    return nullptr;
}

// Only portals flagged to activate are tested, and always as if the button were pressed.
kxWorldPortal* kxWorldRoomContent::find_activation_portal_at(const kxFixedCube& box, int direction) {
    for (int i = 0; i < portal_count; ++i)
        if (portals[i].activate && portals[i].enter_test(box, direction, true)) return &portals[i];
    return nullptr;
}


// Each list goes through serialize_records with its own capacity, its count and a size figure that
// is passed straight to the file's count check.
bool kxWorldRoomContent::serialize_portals(kxBinaryFile& file) { return serialize_records(file, portals, max_portals, portal_count, 54); }
bool kxWorldRoomContent::serialize_walls(kxBinaryFile& file) { return serialize_records(file, walls, max_walls, wall_count, 5); }
bool kxWorldRoomContent::serialize_yards(kxBinaryFile& file) { return serialize_records(file, yards, max_yards, yard_count, 38); }
bool kxWorldRoomContent::serialize_beacons(kxBinaryFile& file) {
    return serialize_records(file, beacons, max_beacons, beacon_count, 16);
}

// Uses whatever id the room holds at this point, so the room's id must be set before this runs.
// Walls are attached to the room's collision world here, the same step load_shape_object takes
// when building from the map.
void kxWorldRoomContent::attach_read() {
    const int id = room ? room->get_id() : -1;
    for (int i = 0; i < portal_count; ++i) portals[i].room_id = id;
    for (int i = 0; i < wall_count; ++i) walls[i].attach(room ? &room->get_collision_world() : nullptr);
    for (int i = 0; i < yard_count; ++i) yards[i].attach(room);
}

// ---- building from the map ----

kxPair get_tile_object_point(kxWorldArea& area, const kxTiledTile& tile, const kxTiledObject& object, int type, int sub,
                             bool place_wall, kxPair& q) {
    // With "bottom_left" set, the object's corner is used as it is: no tile offset, no centring
    // and no static offset.
    if (object.get_property("bottom_left")) {
        q = kxPair(0, 0);
        return kxPair(object.x, object.y);
    }
    int px = object.x, py = object.y;
    // Characters stand on their centre. For example, an offset of "3,-8" with a width of 32 gives
    // px = x + 3 + 16 and py = y - 8. A list with one value moves x only.
    if (type == PLACEMENT_HERO || type == PLACEMENT_NPC) {
        int dx = 0, dy = 0;
        const kxTiledProperty* offset = tile.get_property("offset");
        if (offset) {
            kxTiledIntList list;
            offset->get_int_list(list);
            // within the world, so that the sums below stay in range
            const int reach = kxWorldLimits::max_units;
            // Clamped to plus or minus the world's largest unit count, so adding it to the
            // object's coordinates cannot overflow an int.
            if (list.count >= 1) dx = static_cast<int>(kxDataReport::clamp("object offset x", list.values[0], -reach, reach));
            if (list.count >= 2) dy = static_cast<int>(kxDataReport::clamp("object offset y", list.values[1], -reach, reach));
        }
        px += dx + object.width / 2;
        py += dy;
    }
    // q stays (0, 0) for every type except statics, and for a static kind the area does not know.
    q = kxPair(0, 0);
    if (type == PLACEMENT_STATIC) {
        const kxStaticObjectData* kind = area.get_objects().get_static(sub);
        // A static placed against a wall takes the kind's isometric placement offset; any other
        // static takes the plain one.
        if (kind) q = place_wall ? kind->get_placement_offset_iso(area.get_sprites()) : kind->get_placement_offset(area.get_sprites());
        px += q.x;
        py += q.y;
    }
    return kxPair(px, py);
}

kxFixedBox get_tile_object_footprint(kxWorldArea& area, kxWorldRoom* room, const kxObjectPlacement& placement,
                                     const kxPair& q) {
    const kxWorldAreaObjects& kinds = area.get_objects();
    const kxStaticObjectData* data = nullptr;
    // Heroes and any type without a listed kind fall to the default case and get an empty box.
    switch (placement.type) {
        case PLACEMENT_STATIC: data = kinds.get_static(placement.sub); break;
        case PLACEMENT_COLLECTABLE: data = kinds.get_collectable(placement.sub); break;
        case PLACEMENT_PUSHABLE: data = kinds.get_pushable(placement.sub); break;
        case PLACEMENT_PICKABLE: data = kinds.get_pickable(placement.sub); break;
        case PLACEMENT_NPC: {
            kxWorldDatabase* db = room->get_database();
            // Without a database, the NPC case breaks out with no data and returns the empty box
            // below.
            if (!db) break;
            // the body stands centred on the point
            const kxFixedVector3 size = db->get_characters().get_character(placement.sub).body.size;
            kxFixedBox body(kxFixedVector2(), size.get_xy());
            body.set_anchored_position(kxFixedVector2(), 4);
            return body;
        }
        default: break;
    }
    kxFixedBox box;
    // A kind that has no footprint also yields the empty box, so it is placed as a point.
    if (!data || !data->get_footprint(box)) return kxFixedBox();
    // the object's position lies that far from the point, north by its picture's height (a
    // missing picture is named when the object is built)
    const kxFixed lift = data->get_position_lift(area.get_sprites(), true);
    // For example, q = (10, 4) and a lift of 20 shift the footprint by (-10, -24).
    const kxFixedVector2 shift(-kxFixed::from_int(q.x), -kxFixed::from_int(q.y) - lift);
    return kxFixedBox(box.top_left + shift, box.bottom_right + shift);
}

namespace {

// A missing property never matches.
bool has_text(const kxTiledProperty* p, const char* text) { return p && p->value == text; }

// "script": a number, or the name of a script of the room (none: -1); absent: fallback.
int read_script(const kxTiledObject& object, kxWorldRoom* room, int fallback) {
    const kxTiledProperty* p = object.get_property("script");
    if (!p) return fallback;
    // A numeric value is used as the script id without checking that the room has such a script.
    if (p->value.is_int()) return p->get_int();
    kxScript* s = room->get_scripts().get_script_by_name(p->value.get_chars());
    return s ? s->id : -1;
}

// The cube of a portal or yard: the shape's size, the collision tile size deep, its bottom-left
// corner on the map point's world position and its far z face there.
kxFixedCube read_shape_cube(kxWorldArea& area, kxWorldRoom* room, const kxTiledObject& object, const kxPair& origin,
                            int level, bool on_statics, bool& has_points) {
    // get_size reports through has_points whether the shape was drawn from points. Callers keep
    // that flag as the portal's or yard's isometric setting.
    const kxPair size = object.get_size(has_points);
    const kxFixed sx = kxFixed::from_int(size.x), sy = kxFixed::from_int(size.y);
    // The footprint reaches from the corner up to -sy in y and across to sx, so the shape sits
    // above its bottom-left point.
    const kxFixedBox footprint(kxFixedVector2(kxFixed::zero, -sy), kxFixedVector2(sx, kxFixed::zero));
    const kxFixedVector3 w =
        area.get_placed_position(object.get_bottom_left(), origin, room, level, on_statics, false, footprint);
    kxFixedCube cube(kxFixedVector3(sx, sy, room->get_collision_world().get_tile_size()));
    cube.set_anchored_position(w, 6, 2);
    return cube;
}

void load_tile_object(kxWorldArea& area, kxWorldRoom* room, kxTiledMap& map, const kxTiledObject& object,
                      const kxPair& origin, int level, bool on_statics) {
    const kxTiledProperty* wall_property = object.get_property("place_wall");
    const bool place_wall = wall_property && wall_property->get_bool();
    kxObjectPlacement placement;
    placement.reset();
    placement.layer = level;
    const kxTiledTile* tile = map.get_tile(object.gid);
    if (!tile) return;
    const kxTiledProperty* type = tile->get_property("type");
    if (!type) {
        kxDataReport::print("ERROR tiled: Found ghost object without 'type' property. Ignoring object.\n");
        return;
    }
    const kxTiledProperty* sub = tile->get_property("sub");
    if (!sub) {
        kxDataReport::print("ERROR tiled: object %d: its tile has no 'sub' property. Ignoring object.\n", object.id);
        return;
    }
    placement.type = parse_placement_type(type->value.get_chars());
    placement.sub = sub->get_int();
    placement.load_xml(object, tile, &room->get_scripts());
    // Reassigned after load_xml, so the placement always carries the group's level.
    placement.layer = level;
    // Movement is read only for characters.
    if (placement.type == PLACEMENT_HERO || placement.type == PLACEMENT_NPC) placement.load_movement(object);
    kxPair q;
    const kxPair pixel = get_tile_object_point(area, *tile, object, placement.type, placement.sub, place_wall, q);
    const int px = pixel.x, py = pixel.y;
    // The footprint passed here is measured around the point plus q, which is the same point
    // get_tile_object_point returned.
    const kxFixedVector3 w = area.get_placed_position(kxPair(px, py), origin, room, level, on_statics, place_wall,
                                                      get_tile_object_footprint(area, room, placement, q));
    // Only x and y lose q, so the stored position is the world point without the static's
    // placement offset; z stays as placed.
    placement.position = kxFixedVector3(w.x - kxFixed::from_int(q.x), w.y - kxFixed::from_int(q.y), w.z);
    room->get_objects().create_object(placement);
}

void load_shape_object(kxWorldArea& area, kxWorldRoom* room, const kxTiledObject& object, const kxPair& origin,
                       int level, bool on_statics) {
    const kxTiledProperty* type = object.get_property("type");
    if (!type) return;
    kxWorldRoomContent& content = room->get_content();
    if (has_text(type, "portal") || has_text(type, "activation")) {
        kxWorldPortal* portal = content.add_portal();
        if (!portal) return;
        portal->id = object.id;
        portal->kind = has_text(type, "portal") ? kxWorldPortal::KIND_PORTAL : kxWorldPortal::KIND_ACTIVATION;
        const kxTiledProperty* p = object.get_property("target_portal");
        // A property that is absent leaves the default that add_portal's reset put in the slot.
        if (p) portal->target_portal = p->get_int();
        p = object.get_property("target_room");
        if (p) portal->target_room = p->get_int();
        p = object.get_property("direction");
        if (p) portal->direction = parse_direction4(p->value.get_chars());
        p = object.get_property("sound");
        if (p) portal->sound = p->value.get_chars();
        p = object.get_property("activate");
        // Any value other than "yes", "true" or "1", or no property at all, leaves the portal
        // unable to activate.
        portal->activate = has_text(p, "yes") || has_text(p, "true") || has_text(p, "1");
        portal->script = read_script(object, room, -1);
        bool has_points = false;
        portal->volume = read_shape_cube(area, room, object, origin, level, on_statics, has_points);
        portal->isometric = has_points;
    } else if (has_text(type, "yard")) {
        kxWorldYard* yard = content.add_yard();
        if (!yard) return;
        bool has_points = false;
        const kxFixedCube cube = read_shape_cube(area, room, object, origin, level, on_statics, has_points);
        const kxTiledProperty* active = object.get_property("active");
        // A yard with no "active" property starts active.
        yard->set_up(object.id, cube, has_points, read_script(object, room, -1), active ? active->get_bool() : true);
        const kxTiledProperty* ids = object.get_property("objects");
        if (ids) {
            kxTiledIntList list;
            ids->get_int_list(list);
            for (int i = 0; i < list.count; ++i) yard->add_pickable(list.values[i]);
        }
        yard->attach(room);
    } else if (has_text(type, "path")) {
        // The count is checked here first because the path returned by add_path is used without a
        // null test.
        if (room->get_path_count() >= kxWorldRoom::max_paths) return;
        kxWorldPath* path = room->add_path();
        path->reset(object.id);
        kxFixedVector3 nodes[kxWorldPath::max_nodes];
        // Up to the path's node capacity; positions past that are not returned.
        const int count = area.get_outline_positions(object, origin, room, level, on_statics, nodes, kxWorldPath::max_nodes);
        for (int i = 0; i < count; ++i) path->add_node(nodes[i]);
        path->load_waits(object);
    } else if (has_text(type, "wall")) {
        if (object.point_count == 0) {
            // a rectangle or a point: no line to keep walkers behind
            kxDataReport::error("wall %d has no points, left out\n", object.id);
            return;
        }
        const kxTiledProperty* close = object.get_property("close");
        kxWorldWall scratch;
        kxWorldWall* wall = content.add_wall();
        // a full list still adds the walls to the collision world
        if (!wall) wall = &scratch;
        // Open unless "close" is present and true, which overrides the closed default of add_wall.
        wall->set_closed(close && close->get_bool());
        kxFixedVector3 points[kxWorldWall::capacity];
        const int count = area.get_outline_positions(object, origin, room, level, on_statics, points, kxWorldWall::capacity);
        for (int i = 0; i < count; ++i) wall->add_point(points[i]);
        wall->attach(&room->get_collision_world());
    } else if (has_text(type, "beacon")) {
        kxWorldBeacon* beacon = content.add_beacon();
        if (!beacon) return;
        beacon->id = object.id;
        // A beacon is a single point, placed with an empty footprint and not against a wall.
        beacon->position =
            area.get_placed_position(kxPair(object.x, object.y), origin, room, level, on_statics, false, kxFixedBox());
    }
}

}  // namespace

void load_room_content(kxWorldArea& area, kxWorldRoom* room, kxTiledMap& map, const kxPair& origin,
                       kxTiledLayer* const* layers, int layer_count) {
    int group_index = 0;
    while (kxTiledObjectGroup* group = map.next_object_group(group_index)) {
        // The level is the index of the last layer whose order does not exceed the group's. For
        // example, layer orders 0, 3 and 7 with a group order of 5 give level 1; a group before
        // every layer stays at 0.
        int level = 0;
        for (int j = 0; j < layer_count; ++j)
            if (layers[j]->order <= group->order) level = j;
        const char* name = group->get_name();
        const size_t length = strlen(name);
        // An empty group name never counts as ending in 'b'.
        const bool on_statics = length > 0 && name[length - 1] == 'b';
        int index = 0;
        while (kxTiledObject* object = group->next_object(index)) {
            // A gid of 0 marks a shape such as a rectangle, polyline or point; any other gid
            // refers to a tile.
            if (object->gid != 0) {
                load_tile_object(area, room, map, *object, origin, level, on_statics);
            } else {
                load_shape_object(area, room, *object, origin, level, on_statics);
            }
        }
    }
}
