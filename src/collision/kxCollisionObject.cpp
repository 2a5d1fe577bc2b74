/*
 * Implements the carrier and rider links shared by all collision objects, along with the behaviour
 * of bodies, isometric objects and the editor's compound piece. A carrier lists its riders, and
 * each rider points back through carrier. attach_rider, detach_from_carrier and release_riders
 * update both sides together. Bodies and isometric objects remember the shape they were filed
 * under in a block container, so a move removes them under the old shape and adds them under the
 * new one. The draw methods only read state and feed the debug, 3D and lit batchers.
 */
#include "collision/kxCollisionObject.h"

#include <cstdio>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBase.h"
#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionBodyStats.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSimpleBatcher3d.h"

// ---- base ----------------------------------------------------------------------------------

kxFixed kxCollisionObject::get_total_mass_at(int depth) const {
    // Depth is counted from the object first asked. At MAX_RIDER_DEPTH the object's own mass still
    // counts but its riders are skipped, so a loop in the rider graph ends instead of recursing
    // forever.
    kxFixed total = mass;
    if (depth >= MAX_RIDER_DEPTH) return total;
    for (int i = 0; i < riders.get_count(); ++i) total += riders[i]->get_total_mass_at(depth + 1);
    return total;
}

// Example: an object of mass 2 carrying one rider of mass 6 has a total of 8, so an x of 16
// becomes 16 * 2 / 8 = 4.
kxFixedVector3 kxCollisionObject::get_carried_velocity(const kxFixedVector3& velocity) const {
    const kxFixed total = get_total_mass();
    // When the riders add no mass, the velocity is returned as given and no division is made.
    if (total == mass) return velocity;
    kxFixedVector3 v = velocity;
    if (v.x != kxFixed::zero) v.x = v.x.get_mul_div(mass, total);
    if (v.y != kxFixed::zero) v.y = v.y.get_mul_div(mass, total);
    // Only a negative z is scaled; a zero or positive z is returned unchanged.
    if (v.z < kxFixed::zero) v.z = v.z.get_mul_div(mass, total);
    return v;
}

bool kxCollisionObject::carries(const kxCollisionObject* object) const {
    for (int i = 0; i < riders.get_count(); ++i)
        if (riders[i] == object) return true;
    return false;
}

void kxCollisionObject::release_riders() {
    // Each rider's back pointer is cleared before the list is emptied, so no rider is left
    // pointing at a carrier that no longer lists it.
    for (int i = 0; i < riders.get_count(); ++i) riders[i]->carrier = nullptr;
    riders.clear();
}

kxCollisionBlock* kxCollisionObject::get_carrier_block() const {
    // The kind check is what makes the static_cast valid. A carrier of another kind, or no carrier
    // at all, gives nullptr.
    return carrier && carrier->is_block() ? static_cast<kxCollisionBlock*>(carrier) : nullptr;
}
kxCollisionBody* kxCollisionObject::get_carrier_body() const {
    return carrier && carrier->is_body() ? static_cast<kxCollisionBody*>(carrier) : nullptr;
}
kxCollisionIsometric* kxCollisionObject::get_carrier_isometric() const {
    return carrier && carrier->is_isometric() ? static_cast<kxCollisionIsometric*>(carrier) : nullptr;
}

void kxCollisionObject::detach_from_carrier() {
    // Removing this object from the old carrier's list keeps the two sides in step when carrier is
    // cleared.
    if (carrier) carrier->riders.remove(this);
    carrier = nullptr;
}

bool kxCollisionObject::holds_in_tree(const kxCollisionObject* object, int depth) const {
    if (object == this) return true;
    // Past MAX_RIDER_DEPTH the search stops and answers false.
    if (depth >= MAX_RIDER_DEPTH) return false;
    for (int i = 0; i < riders.get_count(); ++i)
        if (riders[i]->holds_in_tree(object, depth + 1)) return true;
    return false;
}

bool kxCollisionObject::attach_rider(kxCollisionObject* object) {
    if (!object) return false;
    // The check is true when object is this very object or when this lies anywhere below object;
    // accepting either would close a carrier loop.
    if (object->holds_in_tree(this, 0)) {
        kxDataReport::print("ERROR kxCollisionObject: a rider can't carry its own carrier.\n");
        return false;
    }
    // Detaching first removes an object that already rides this one before it is pushed again, so
    // it is never listed twice. An object riding elsewhere leaves that other list.
    object->detach_from_carrier();
    object->carrier = this;
    riders.push_back(object);
    return true;
}

bool kxCollisionObject::set_carrier(kxCollisionObject* new_carrier) {
    // A null carrier only detaches, which always succeeds. Otherwise the new carrier's
    // attach_rider runs the loop check.
    if (!new_carrier) {
        detach_from_carrier();
        return true;
    }
    return new_carrier->attach_rider(this);
}

// ---- body ----------------------------------------------------------------------------------

kxCollisionBody::kxCollisionBody() { kind = COLLISION_KIND_BODY; }

void kxCollisionBody::set_stats(const kxCollisionBodyStats& stats) {
    cube = kxFixedCube(kxFixedVector3(), stats.size);
    ghost_size = stats.ghost_size;
    mass = stats.mass;
    step_threshold = stats.step_threshold;
    collision_type = stats.collision_type;
    collision_flags = stats.collision_flags;
    color = kxColor::white;
    highlighted = false;
    registered = 0;
    // reset also drops the carrier, riders and ignore list, so a body given new stats keeps none
    // of its old links.
    reset();
}

void kxCollisionBody::reset() {
    detach_from_carrier();
    ignored_count = 0;
    release_riders();
}

void kxCollisionBody::add_to_container(kxCollisionBlockContainer& container) {
    if (registered) {
        // An unchanged cube keeps the current registration. A changed one is first removed under
        // the cube it was filed with.
        if (cube == registered_cube) return;
        remove_from_container(container);
    }
    // The cube is copied so a later removal uses the xy box the body was filed under, even after
    // cube has moved.
    registered_cube = cube;
    registered = 1;
    container.add_body(this);
}

void kxCollisionBody::remove_from_container(kxCollisionBlockContainer& container) {
    if (!registered) return;
    container.remove_object(this, registered_cube.get_box_xy());
    registered = 0;
}

bool kxCollisionBody::ignores(const kxCollisionObject* object) const {
    for (int i = 0; i < ignored_count; ++i)
        if (ignored[i] == object) return true;
    return false;
}

bool kxCollisionBody::add_ignored(const kxCollisionObject* object) {
    // The list is full at MAX_IGNORED (4) entries; a fifth object is refused and not stored.
    if (ignored_count >= MAX_IGNORED) return false;
    ignored[ignored_count++] = object;
    return true;
}

bool kxCollisionBody::can_collide(const kxCollisionObject* other) const {
    if (!other || other == this) return false;
    // Both directions must match. Example: a body of type COLLISION_TYPE_CHARACTER (2) with flags
    // COLLISION_FLAGS_DEFAULT_BODY (151), against an isometric object (type 16, flags 166): 2 &
    // 166 = 2 and 151 & 16 = 16, so both tests pass.
    if ((collision_type & other->get_flags()) == 0 || (collision_flags & other->get_type()) == 0) return false;
    // Ignoring is checked on both sides, so either body listing the other stops the collision.
    if (ignores(other)) return false;
    // isometric objects and rays share the body's layout here; only bodies keep ignore lists
    if (other->is_body() && static_cast<const kxCollisionBody*>(other)->ignores(this)) return false;
    return true;
}

kxFixedCube kxCollisionBody::get_ghost_cube() const {
    // Without a ghost size, the body's own cube serves as the ghost.
    if (!has_ghost()) return cube;
    // The ghost keeps the cube's depth and takes ghost_size for x and y. It is placed so its (4,
    // 1) anchor point lands on the cube's (4, 1) anchor point.
    kxFixedCube g(kxFixedVector3(ghost_size.x, ghost_size.y, cube.get_depth()));
    g.set_anchored_position(cube.get_anchor_point(4, 1), 4, 1);
    return g;
}

kxFixedCube kxCollisionBody::get_snapped_cube(const kxFixedVector2& size, int n) const {
    kxFixedVector3 bottom = cube.get_anchor_point(4, 2);
    // An n above 0 snaps x and y of the (4, 2) anchor to steps of 1/n; an n of 0 or less leaves
    // them as they are. Example: n = 2 and x = 1.3 gives 2.6, which rounds to 3, and 3 / 2 = 1.5.
    if (n > 0) {
        bottom.x = kxFixed::from_raw((bottom.x * kxFixed::from_int(n)).get_round().value / n);
        bottom.y = kxFixed::from_raw((bottom.y * kxFixed::from_int(n)).get_round().value / n);
    }
    // The result has size for its x and y sides and the body's depth, with its (4, 2) anchor on
    // the snapped point.
    kxFixedCube s(kxFixedVector3(size.x, size.y, cube.get_depth()));
    s.set_anchored_position(bottom, 4, 2);
    return s;
}

kxFixedVector2 kxCollisionBody::get_view_position() const {
    const kxFixedVector3 b = cube.get_anchor_point(4, 2);
    const kxFixedVector2 v = b.get_view_xy();
    // Both view coordinates are rounded to whole units.
    return kxFixedVector2(v.x.get_round(), v.y.get_round());
}

void kxCollisionBody::get_shadow_footprint(const kxFixedBox& area, kxCollisionShadowpart& out) {
    // The footprint is the part of the cube's xy box that lies inside area, set at the cube's
    // top_left z, with -1 as its part type.
    out = kxCollisionShadowpart(kxFixedBox::get_intersection(cube.get_box_xy(), area), cube.top_left.z, -1, this);
}

void kxCollisionBody::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    // Type 0 objects are not drawn, and a body whose projected box misses the view is culled.
    if (collision_type == 0) return;
    const kxFixedBox projected = cube.get_projected_box();
    if (!projected.collides(view)) return;
    const kxVector2 a = projected.top_left.get_vector2();
    const kxVector2 b = projected.bottom_right.get_vector2();
    // After the projected outline come two diagonals from top_left's xy to bottom_right's xy: one
    // at top_left.z and one at bottom_right.z.
    batcher.add_quad_outline(a, kxVector2(b.x, a.y), b, kxVector2(a.x, b.y), color);
    const kxFixedVector3 t0 = cube.top_left;
    const kxFixedVector3 t1(cube.bottom_right.x, cube.bottom_right.y, cube.top_left.z);
    const kxFixedVector3 b0(cube.top_left.x, cube.top_left.y, cube.bottom_right.z);
    const kxFixedVector3 b1 = cube.bottom_right;
    batcher.add_line(t0.get_view_xy().get_vector2(), t1.get_view_xy().get_vector2(), color);
    batcher.add_line(b0.get_view_xy().get_vector2(), b1.get_view_xy().get_vector2(), color);
}

static kxColor body_color(bool highlighted, int type) {
    kxColor c = highlighted ? kxColor::yellow : kxColor::white;
    // Preview-type objects get alpha 100; every other type keeps the base colour's alpha.
    if (type == COLLISION_TYPE_PREVIEW) c.a = 100;
    return c;
}

void kxCollisionBody::draw_3d(kxRenderer3d& renderer) const { renderer.add_box(cube, body_color(highlighted, collision_type)); }

static void add_lit_cube(kxSimpleBatcher3d& batcher, const kxVector3* corners, const kxColor& color) {
    // corners in the face order of kxFixedCube::get_face_corners: six faces of four
    for (int f = 0; f < 6; ++f)
        batcher.add_lit_quad(corners[f * 4], corners[f * 4 + 1], corners[f * 4 + 2], corners[f * 4 + 3], color);
}

void kxCollisionBody::draw_lit(kxSimpleBatcher3d& batcher) const {
    kxVector3 corners[24];
    cube.get_face_corners(corners);
    add_lit_cube(batcher, corners, body_color(highlighted, collision_type));
}

// ---- isometric object ----------------------------------------------------------------------

kxCollisionIsometric::kxCollisionIsometric() {
    // A new isometric object has type COLLISION_TYPE_ISOMETRIC and the static flags.
    kind = COLLISION_KIND_ISOMETRIC;
    collision_type = COLLISION_TYPE_ISOMETRIC;
    collision_flags = COLLISION_FLAGS_STATIC;
}

// Drops every rider and the carrier, marks the object unregistered and sets its mass. A new_mass
// of zero makes it immovable.
void kxCollisionIsometric::reset(kxFixed new_mass) {
    release_riders();
    detach_from_carrier();
    registered = 0;
    mass = new_mass;
}

void kxCollisionIsometric::add_to_container(kxCollisionBlockContainer& container) {
    if (registered) {
        // Works like the body version but compares iso cubes. Removal uses the iso box of the cube
        // it was filed under.
        if (iso_cube == registered_iso_cube) return;
        remove_from_container(container);
    }
    registered_iso_cube = iso_cube;
    registered = 1;
    container.add_isometric(this);
}

void kxCollisionIsometric::remove_from_container(kxCollisionBlockContainer& container) {
    if (!registered) return;
    container.remove_isometric(this, registered_iso_cube.get_iso_box());
    registered = 0;
}

void kxCollisionIsometric::draw_debug(const kxFixedBox&, kxSimpleBatcher& batcher) const {
    // Unlike bodies, type 0 objects are still drawn, in grey, and nothing is culled against the
    // view.
    batcher.add_iso_cube_edges(iso_cube, collision_type == 0 ? kxColor(127, 127, 127) : color);
}

void kxCollisionIsometric::draw_3d(kxRenderer3d& renderer) const {
    kxVector3 c[24];
    iso_cube.get_face_corners(c);
    const kxColor color = body_color(highlighted, collision_type);
    for (int f = 0; f < 6; ++f) renderer.add_quad(c[f * 4], c[f * 4 + 1], c[f * 4 + 2], c[f * 4 + 3], color);
}

void kxCollisionIsometric::draw_lit(kxSimpleBatcher3d& batcher) const {
    kxVector3 corners[24];
    iso_cube.get_face_corners(corners);
    add_lit_cube(batcher, corners, body_color(highlighted, collision_type));
}

void kxCollisionIsometric::get_shadow_footprints(const kxFixedBox& area, kxCollisionShadowpartList& out) {
    kxCollisionShadowpartArray<3> parts;
    // The iso box splits into up to three parts. Each part is set at the iso cube's top_left z,
    // keeps its own part type, is cropped to area in up to four pieces, and every piece is
    // appended to out.
    kxCollisionShadowpart::split_iso_box(iso_cube.get_iso_box(), parts);
    for (const kxCollisionShadowpart& p : parts) {
        kxCollisionShadowpartArray<4> cropped;
        kxCollisionShadowpart whole(p.box, iso_cube.top_left.z, p.type, this);
        whole.crop_to_box(area, cropped);
        for (const kxCollisionShadowpart& c : cropped) out.add(c);
    }
}

// ---- compound ------------------------------------------------------------------------------

void kxCollisionCompound::add_part(const kxCollisionBlockBase* shape) {
    if (!shape) return;
    // Any non-null shape switches the piece to mode 1. Shapes past MAX_PARTS are not stored.
    mode = 1;
    bounds = shape->get_box();
    if (shape_count < MAX_PARTS) shapes[shape_count++] = shape;
}

void kxCollisionCompound::set_cube(const kxFixedCube& cube) {
    // Switching back to mode 0 forgets the stored shapes; the cube list is left as it is.
    mode = 0;
    shape_count = 0;
    bounds = cube;
}

void kxCollisionCompound::add_cube(const kxFixedCube& cube) {
    if (cube_count < MAX_PARTS) cubes[cube_count++] = cube;
}

void kxCollisionCompound::update_bounds() {
    // With no cubes, bounds keeps its old value; otherwise it becomes the union of every cube.
    if (cube_count == 0) return;
    bounds = cubes[0];
    for (int i = 1; i < cube_count; ++i) bounds.merge(cubes[i]);
}

void kxCollisionCompound::set_grid_position(const kxIntVector3& grid, int tile_size) {
    // Each axis goes through kx_grid_to_world with the same tile size.
    position = kxFixedVector3(kx_grid_to_world(grid.x, tile_size), kx_grid_to_world(grid.y, tile_size),
                              kx_grid_to_world(grid.z, tile_size));
}

void kxCollisionCompound::draw_debug(kxSimpleBatcher& batcher) const {
    if (mode == 1) {
        for (int i = 0; i < shape_count; ++i) shapes[i]->add_outline(position.get_vector3(), batcher);
        return;
    }
    for (int i = 0; i < cube_count; ++i) batcher.add_cube(cubes[i] + position, kxColor::yellow);
}

void kxCollisionCompound::draw_3d(kxRenderer3d& renderer) const {
    if (mode == 1) {
        for (int i = 0; i < shape_count; ++i) shapes[i]->add_to_renderer3d(position.get_vector3(), renderer, false);
        return;
    }
    for (int i = 0; i < cube_count; ++i) renderer.add_box(cubes[i] + position, kxColor::yellow);
}

void kxCollisionCompound::draw_lit(kxSimpleBatcher3d& batcher) const {
    if (mode == 1) {
        for (int i = 0; i < shape_count; ++i) shapes[i]->add_to_lit_batcher3d(position.get_vector3(), batcher, false);
        return;
    }
    for (int i = 0; i < cube_count; ++i) {
        kxVector3 corners[24];
        (cubes[i] + position).get_face_corners(corners);
        add_lit_cube(batcher, corners, kxColor::yellow);
    }
}
