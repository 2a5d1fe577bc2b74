// Groundwork of melee combat in rooms: enemy, attack, combo and hit records, the geometry of
// stab and slash hits turned to a facing, running attacks, sight cones, and the pools a room
// keeps them in. Nothing starts an attack or a sight cone yet; the records and computations
// are here so that combat can be completed on top of them.
//
//   kxHitData hit;
//   hit.load_xml(attack_node.get_child("combat_data"));
//   const int facing = hit.find_hit_facing(attacker_position, target_cube);   // -1: out of reach
#pragma once

#include <cstdint>

#include "collision/kxCollisionBodyStats.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxSpeedCurve.h"
#include "foundation/kxString.h"

class kxCollisionObject;
class kxXmlNode;
class kxWorldRoom;

class kxHitData {
public:
    enum { SLASH = 0, STAB = 1 };

    uint8_t type = SLASH;
    int total_time = 0;
    kxSpeedCurve move;
    bool mirror_left = true;
    kxFixedCube stab_begin;
    kxFixedCube stab_end;
    // begin angle, end angle (radians)
    kxFixed slash_begin[2];
    kxFixed slash_end[2];
    bool clockwise = true;
    kxFixed radius;
    kxFixed min_z;
    kxFixed max_z;
    kxFixed base_damage;
    bool knockback = false;
    bool stun = false;
    int stun_time = 0;
    kxSpeedCurve stun_curve;

    // A "combat_data" element; only the fields of its type are read.
    void load_xml(const kxXmlNode& node);

    // The cube relative to an attacker facing 0 (right), turned to the facing (0 to 3).
    kxFixedCube get_stab_cube(int facing, const kxFixedCube& cube) const;
    // Begin and end angles of both ends, turned to the facing: out = begin.from, begin.to,
    // end.from, end.to, each in 0..2 pi; clockwise_out is the sense after turning.
    void get_slash_angles(int facing, kxFixed out[4], bool& clockwise_out) const;
    // The facing from which an attack at position reaches the target cube best; -1 for none.
    int find_hit_facing(const kxFixedVector3& position, const kxFixedCube& target) const;
};

class kxAttackData {
public:
    int id = 0;
    kxString name;
    bool tap = false;
    int start_time = 0;
    int after_time = 0;
    kxHitData hit;

    void load_xml(const kxXmlNode& node);
};

class kxComboData {
public:
    static const int max_moves = 8;

    int id = 0;
    int moves[max_moves] = {};
    int move_count = 0;

    // Moves past the eighth are dropped.
    void load_xml(const kxXmlNode& node);
};

class kxEnemyData {
public:
    int id = 0;
    kxString name;
    int sprite_offset_x = 0;
    int sprite_offset_y = 0;
    kxFixed speed;
    kxFixed gravity;
    kxCollisionBodyStats body;
    int moving_bounds[4] = {};  // x_0, y_0, x_1, y_1
    kxFixed health;
    kxAttackData melee;

    void load_xml(const kxXmlNode& node);
};

// The combat side of a world object: health and the hit reactions. The world object the room
// lists as a hero gives its cube through get_combat_cube.
class kxWorldCombatObject {
public:
    virtual ~kxWorldCombatObject() = default;

    kxFixed health = kxFixed::one;
    kxFixed max_health = kxFixed::one;
    uint8_t flags[2] = {1, 1};

    // Slot 0: true keeps the object out of every hit.
    virtual bool is_hit_immune() const { return false; }
    // Slot 1.
    virtual void update_combat() {}
    // Slots 2 to 4: a plain hit, a hit that stuns, a hit that knocks back along direction.
    virtual void on_hit(const kxHitData&) {}
    virtual void on_hit_stun(const kxHitData&) {}
    virtual void on_hit_knockback(const kxHitData&, const kxFixedVector3&) {}
    virtual kxFixedCube get_combat_cube() const { return kxFixedCube(); }

    bool is_alive() const { return health > kxFixed::zero; }
    void reset_health() { health = max_health; }
};

// A running attack. The header (up to the hit list) is all that two of the room's pools use.
class kxAttack {
public:
    static const int max_hits = 32;
    struct Hit {
        int frame = 0;
        const kxWorldCombatObject* target = nullptr;
    };

    int elapsed = 0;
    int total_time = 0;
    kxWorldRoom* room = nullptr;
    const kxWorldCombatObject* attacker = nullptr;
    Hit hits[max_hits];
    int hit_count = 0;
    bool hits_heroes = true;
    bool hits_others = false;

    int facing = 0;
    const kxHitData* data = nullptr;
    kxFixedCube stab_begin, stab_end;     // turned to the facing
    kxFixed angles[4];                    // begin from/to, end from/to
    bool clockwise = true;
    kxFixedCube shape;                    // this step's stab cube, or the slash's reach
    kxFixed from_angle, to_angle;         // this step's slash sector

    // The hit data turned to the facing; elapsed starts at 1.
    void start(const kxHitData& hit, int facing_, const kxWorldCombatObject* attacker_);
    // One frame: moves the shape, hits every target it meets once. True when the attack is done.
    bool step(const kxFixedVector3& position, kxWorldCombatObject* const* targets, int target_count);
    // The same against the room's lists: its heroes that have a combat side when hits_heroes
    // is set, then its combat targets when hits_others is set. Without a room nothing is hit.
    bool step(const kxFixedVector3& position);
    bool has_hit(const kxWorldCombatObject* target) const;
};

// What an enemy sees: a cone from the apex along a direction in the x-y plane. Started in a
// room, it also casts a ray along its axis through the room's collision world (blocks and
// characters), so that the axis's clear reach is known.
class kxSightCone {
public:
    kxWorldRoom* room = nullptr;
    kxFixed range = kxFixed::from_int(1280);
    kxFixed horizontal_half_angle;
    kxFixed vertical_half_angle;
    kxFixedVector3 apex;
    kxFixed direction;
    kxFixed from_angle, to_angle;
    kxFixedCube bounds;
    // The last start's ray: what it met first (null for nothing, or without a room) and how
    // far along the axis the view is clear (the range when nothing was met).
    kxCollisionObject* axis_hit = nullptr;
    kxFixed clear_range = kxFixed::from_int(1280);

    // Half-angles of 75 and 25 degrees.
    void init();
    // Places the cone; its bounds follow, then the ray is cast in the room.
    void start(const kxFixedVector3& apex_, kxFixed direction_);
    void update_bounds();
    bool contains(const kxFixedVector3& p) const;
};

// The room's combat elements. The pools point back to their room, which every element taken
// through start_attack or start_sight_cone gets.
class kxCombatPools {
public:
    enum { CAPACITY = 32 };

    explicit kxCombatPools(kxWorldRoom* owner = nullptr) : room(owner) {}
    kxCombatPools(const kxCombatPools&) = delete;
    kxCombatPools& operator=(const kxCombatPools&) = delete;
    kxWorldRoom* get_room() const { return room; }

    kxDataListFixed<kxSightCone, CAPACITY> sight_cones;
    kxDataListFixed<kxAttack, CAPACITY> headers_a;
    kxDataListFixed<kxAttack, CAPACITY> headers_b;
    kxDataListFixed<kxAttack, CAPACITY> attacks;

    // A running attack of the room, started; null when 32 are running.
    kxAttack* start_attack(const kxHitData& hit, int facing, const kxWorldCombatObject* attacker);
    // Back to the free list; false (and the pool's line) for one that is not running here.
    bool end_attack(kxAttack* attack);
    // A sight cone of the room, initialised and started; null when 32 are live. It lasts until
    // the next full update's sweep.
    kxSightCone* start_sight_cone(const kxFixedVector3& apex, kxFixed direction);

    // Every pool free again (the room's reset).
    void reset();
    // Every full room update: the sight cones and the header pools count as finished.
    void sweep();
    // Draws nothing.
    void draw() {}

private:
    kxWorldRoom* room = nullptr;
};
