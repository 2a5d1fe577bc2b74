// Everything that takes part in collision: blocks, moving bodies, isometric objects, rays and
// the unused cylinder share one base with a kind, a collision type and flags, a mass and the
// carrier relation (an object standing on another is its rider). The block editor's placement
// piece, kxCollisionCompound, is a plain record beside them.
//
// Two objects collide only when each one's type meets the other's flags.
#pragma once

#include "collision/kxCollisionShadowpart.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxIntVector3.h"

class kxCollisionBlock;
class kxCollisionBlockBase;
class kxCollisionBlockContainer;
class kxCollisionBodyStats;
class kxCollisionBody;
class kxCollisionIsometric;
class kxCollisionShadowReceiver;
class kxRenderer3d;
class kxSimpleBatcher;
class kxSimpleBatcher3d;

// Kinds and the collision bits the collision code reads itself.
enum {
    COLLISION_KIND_NONE = 0,
    COLLISION_KIND_BLOCK = 1,
    COLLISION_KIND_BODY = 2,
    COLLISION_KIND_ISOMETRIC = 3,
    COLLISION_KIND_RAY = 5
};
enum {
    COLLISION_TYPE_BLOCK = 1,
    COLLISION_TYPE_CHARACTER = 2,
    COLLISION_TYPE_ISOMETRIC = 16,
    COLLISION_TYPE_RAY = 128,
    COLLISION_TYPE_PREVIEW = 256
};
enum {
    COLLISION_FLAG_BLOCKS = 1,
    COLLISION_FLAG_ISOMETRIC = 16,
    COLLISION_FLAG_SHADOW_SET = 32,
    COLLISION_FLAG_SHADOW_CLEAR = 64,
    COLLISION_FLAG_RAY_TARGET = 128,
    COLLISION_FLAGS_STATIC = 166,  // blocks and isometric objects
    COLLISION_FLAGS_DEFAULT_BODY = 151
};

class kxCollisionObject {
public:
    // Rider trees deeper than this are cut off (a loop would otherwise never end).
    enum { MAX_RIDER_DEPTH = 64 };

    kxCollisionObject() = default;
    virtual ~kxCollisionObject() = default;
    // Pools assign elements; the riders list copies its entries.
    kxCollisionObject(const kxCollisionObject&) = default;
    kxCollisionObject& operator=(const kxCollisionObject&) = default;

    virtual void add_to_container(kxCollisionBlockContainer&) {}
    virtual void remove_from_container(kxCollisionBlockContainer&) {}

    int get_kind() const { return kind; }
    int get_type() const { return collision_type; }
    int get_flags() const { return collision_flags; }
    void set_type(int type) { collision_type = type; }
    void set_flags(int bits) { collision_flags |= bits; }
    void clear_flags(int bits) { collision_flags &= ~bits; }
    void set_all_flags(int flags) { collision_flags = flags; }
    kxFixed get_mass() const { return mass; }
    void set_mass(kxFixed m) { mass = m; }

    bool collides_with_blocks() const { return (collision_flags & COLLISION_FLAG_BLOCKS) != 0; }
    bool collides_with_isometric() const { return (collision_flags & COLLISION_FLAG_ISOMETRIC) != 0; }
    bool is_ray_target() const { return (collision_flags & COLLISION_FLAG_RAY_TARGET) != 0; }
    bool receives_shadow(bool kind_set) const {
        return (collision_flags & (kind_set ? COLLISION_FLAG_SHADOW_SET : COLLISION_FLAG_SHADOW_CLEAR)) != 0;
    }

    bool is_block() const { return kind == COLLISION_KIND_BLOCK; }
    bool is_body() const { return kind == COLLISION_KIND_BODY; }
    bool is_isometric() const { return kind == COLLISION_KIND_ISOMETRIC; }
    bool is_ray() const { return kind == COLLISION_KIND_RAY; }
    bool is_movable() const { return mass > kxFixed::zero; }
    bool is_immovable() const { return mass == kxFixed::zero; }

    // Own mass and every rider's, riders of riders included (down to MAX_RIDER_DEPTH).
    kxFixed get_total_mass() const { return get_total_mass_at(0); }
    // Horizontal and upward parts scaled by own mass / total mass; a fall is never slowed.
    kxFixedVector3 get_carried_velocity(const kxFixedVector3& velocity) const;

    bool has_riders() const { return riders.get_count() > 0; }
    int get_rider_count() const { return riders.get_count(); }
    kxCollisionObject* next_rider(int& index) const {
        if (index < 0 || index >= riders.get_count()) return nullptr;
        return riders[index++];
    }
    bool carries(const kxCollisionObject* object) const;
    void release_riders();

    bool has_carrier() const { return carrier != nullptr; }
    bool has_no_carrier() const { return carrier == nullptr; }
    kxCollisionObject* get_carrier() const { return carrier; }
    kxCollisionBlock* get_carrier_block() const;
    kxCollisionBody* get_carrier_body() const;
    kxCollisionIsometric* get_carrier_isometric() const;

    void detach_from_carrier();
    // Refuses (with a line) a rider that is this object or carries it, however far down: the
    // two would carry each other.
    bool attach_rider(kxCollisionObject* object);
    bool set_carrier(kxCollisionObject* new_carrier);

    kxCollisionShadowReceiver* get_shadow_receiver() const { return shadow_receiver; }
    void set_shadow_receiver(kxCollisionShadowReceiver* receiver) { shadow_receiver = receiver; }

protected:
    void clear_riders() { riders.clear(); }
    kxFixed get_total_mass_at(int depth) const;
    // Whether object is this one or lies in this one's rider tree.
    bool holds_in_tree(const kxCollisionObject* object, int depth) const;

    int kind = COLLISION_KIND_NONE;
    int collision_type = 0;
    int collision_flags = 0;
    kxFixed mass;
    kxDataListDynamic<kxCollisionObject*, 16> riders;
    kxCollisionObject* carrier = nullptr;
    kxCollisionShadowReceiver* shadow_receiver = nullptr;
};

// A box that moves.
class kxCollisionBody : public kxCollisionObject {
public:
    enum { MAX_IGNORED = 4 };

    kxCollisionBody();

    void set_stats(const kxCollisionBodyStats& stats);
    void reset();

    void add_to_container(kxCollisionBlockContainer& container) override;
    void remove_from_container(kxCollisionBlockContainer& container) override;
    bool is_registered() const { return registered != 0; }
    const kxFixedCube& get_registered_cube() const { return registered_cube; }

    // Isometric objects and rays are passed here too.
    bool can_collide(const kxCollisionObject* other) const;
    bool overlaps_xy(const kxCollisionBody& other) const { return cube.collides_xy(other.cube); }
    bool supports(const kxCollisionBody& other) const {
        return cube.collides_xy(other.cube) && other.cube.bottom_right.z == cube.top_left.z;
    }

    // Up to MAX_IGNORED; false when full.
    bool add_ignored(const kxCollisionObject* object);
    void clear_ignored() { ignored_count = 0; }
    bool ignores(const kxCollisionObject* object) const;

    kxFixed get_step_threshold() const { return step_threshold; }
    void set_step_threshold(kxFixed t) { step_threshold = t; }
    int get_collision_type() const { return collision_type; }
    int get_collision_flags() const { return collision_flags; }
    const kxColor& get_color() const { return color; }
    void set_color(const kxColor& c) { color = c; }

    const kxFixedCube& get_cube() const { return cube; }
    void set_cube(const kxFixedCube& c) { cube = c; }
    const kxFixedVector2& get_ghost_size() const { return ghost_size; }
    void set_ghost_size(const kxFixedVector2& s) { ghost_size = s; }
    bool has_ghost() const { return ghost_size.x != kxFixed::zero || ghost_size.y != kxFixed::zero; }
    kxFixedCube get_ghost_cube() const;
    kxFixedCube get_snapped_cube(const kxFixedVector2& size, int n) const;
    kxFixedVector2 get_view_position() const;
    void get_shadow_footprint(const kxFixedBox& area, kxCollisionShadowpart& out);

    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    void draw_3d(kxRenderer3d& renderer) const;
    void draw_lit(kxSimpleBatcher3d& batcher) const;

    kxFixedCube cube;
    bool highlighted = false;

private:
    friend class kxCollisionIsometric;
    kxFixedVector2 ghost_size;
    kxColor color = kxColor::white;
    kxFixed step_threshold;
    const kxCollisionObject* ignored[MAX_IGNORED] = {};
    int ignored_count = 0;
    int registered = 0;
    kxFixedCube registered_cube;
};

// A parallelogram footprint with 45-degree sides, extruded between z0 and z1.
class kxCollisionIsometric : public kxCollisionObject {
public:
    kxCollisionIsometric();

    void reset(kxFixed new_mass);

    void add_to_container(kxCollisionBlockContainer& container) override;
    void remove_from_container(kxCollisionBlockContainer& container) override;
    bool is_registered() const { return registered != 0; }

    const kxColor& get_color() const { return color; }
    void set_color(const kxColor& c) { color = c; }

    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    void draw_3d(kxRenderer3d& renderer) const;
    void draw_lit(kxSimpleBatcher3d& batcher) const;
    // Middle box, left triangle, right triangle of the footprint, clipped to the area.
    void get_shadow_footprints(const kxFixedBox& area, kxCollisionShadowpartList& out);

    kxFixedIsoCube iso_cube;
    bool highlighted = false;
    bool step = false;  // bodies climb it like a stair

private:
    kxColor color = kxColor::blue;
    int registered = 0;
    kxFixedIsoCube registered_iso_cube;
};

// The upright cylinder inside a cube; nothing creates one.
class kxCollisionCylinder : public kxCollisionObject {
public:
    kxCollisionCylinder() { kind = COLLISION_KIND_BODY; }
    kxFixedCube cube;
    bool highlighted = false;
    kxColor color = kxColor::white;
};

// The block editor's placement piece: up to 4 cubes (mode 0) or block shapes (mode 1).
class kxCollisionCompound {
public:
    enum { MAX_PARTS = 4 };

    void add_part(const kxCollisionBlockBase* shape);
    void set_cube(const kxFixedCube& cube);
    // Up to MAX_PARTS local cubes; a fifth is ignored.
    void add_cube(const kxFixedCube& cube);
    void update_bounds();

    void set_active(bool on) { active = on; }
    bool is_active() const { return active; }
    void set_grid_position(const kxIntVector3& grid, int tile_size);
    void set_position(const kxFixedVector3& p) { position = p; }
    const kxFixedVector3& get_position() const { return position; }
    kxFixedCube get_world_cube() const { return bounds + position; }
    int get_mode() const { return mode; }
    int get_shape_count() const { return shape_count; }
    const kxCollisionBlockBase* get_shape(int i) const { return i >= 0 && i < shape_count ? shapes[i] : nullptr; }
    int get_cube_count() const { return cube_count; }

    // Mode 1: each shape at the position; mode 0: each cube moved by it, in yellow.
    void draw_debug(kxSimpleBatcher& batcher) const;
    void draw_3d(kxRenderer3d& renderer) const;
    void draw_lit(kxSimpleBatcher3d& batcher) const;

private:
    bool active = false;
    kxFixedVector3 position;
    kxFixedCube bounds;
    int mode = 0;
    const kxCollisionBlockBase* shapes[MAX_PARTS] = {};
    int shape_count = 0;
    kxFixedCube cubes[MAX_PARTS];
    int cube_count = 0;
};
