// Records that several side-scroller object records embed: a particle, a projectile, a throw, a
// summon and the hero's attack. Each has one XML reader and one binary order; absent keys read
// as 0, false or "", and a missing required element prints one line naming it.
#pragma once

#include <string>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxString.h"
#include "minigames/sidescroll/kxMeleeAttackData.h"
#include "render/kxAnimationData.h"

class kxBinaryFile;
class kxXmlNode;

class kxSidescrollParticleData {
public:
    kxAnimationData animation;
    kxFixedVector2 sprite_offset;
    kxFixed width;
    kxFixed height;
    kxFixed mass;
    bool collides_walls = false;
    bool absorb_water = false;
    kxFixed gravity;
    kxFixed bounce_threshold;
    kxFixed bounce;
    kxFixed ground_friction;
    kxFixed air_friction;
    int max_time = 0;
    int fade_time = 0;

    // Children body, sprite_offset, stats, friction, times, animation.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollProjectileData {
public:
    kxAnimationData animation;
    kxFixedVector2 sprite_offset;
    kxFixed width;
    kxFixed height;
    kxFixed mass;
    kxFixedVector2 hit_bounds;
    kxFixedVector2 direction;  // unit length or zero
    kxFixed friction;
    kxFixed gravity;
    kxFixed speed;
    kxFixed damage;
    kxAnimationData destroy_animation;
    kxFixedVector2 destroy_sprite_offset;
    int fly_time = 0;  // 0: no boomerang
    kxFixed offset;
    bool collide_walls = false;
    bool destructible = false;
    bool stone_touch = false;

    // The mass is an attribute of the element itself; boomerang, destroy_sprite_offset (else a
    // copy of sprite_offset) and destroy_animation are optional. record: the record's name, which
    // the lines about its direction's numbers begin with ("thrower 3 projectile #2 direction x ...");
    // a missing element's line names kxSidescrollProjectileData.
    void load_xml(const kxXmlNode& node, const std::string& record);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollThrowData {
public:
    kxAnimationData animation;
    int total_time = 0;
    int throw_time = 0;
    kxString sound;
    kxFixedVector2 position;

    // position, optional sound, times, animation
    void load_xml(const kxXmlNode& node);
    // position, sound, total, throw, animation
    void serialize(kxBinaryFile& file);
};

class kxSidescrollSummonData {
public:
    static const int max_enemies = 8;

    kxAnimationData animation;
    kxString sound;
    int spawn_time = 0;
    int total_time = 0;
    kxFixed range;
    int max_summons = 0;
    int enemy_ids[max_enemies] = {};
    int enemy_count = 0;

    // animation; the first "times" gives every time; sound; enemies (past 8 skipped).
    void load_xml(const kxXmlNode& node);
    // animation, sound, spawn, total, range, max_summons, ids (past 8 read and dropped)
    void serialize(kxBinaryFile& file);
};

class kxSidescrollAttackData {
public:
    kxAnimationData main_animation;
    kxAnimationData crouch_animation;
    int modify_time = 0;
    int total_time = 0;
    kxString sound;
    kxMeleeAttackData main_melee;
    kxMeleeAttackData crouch_melee;

    void load_xml(const kxXmlNode& node);
    // main and crouch animations, modify_time, total_time, sound, main and crouch melee
    void serialize(kxBinaryFile& file);
};

// Shared reading and writing steps of the object records.
namespace kxSidescrollRecord {
kxFixedVector2 read_vector(const kxXmlNode& node, const char* x = "x", const char* y = "y");
void serialize_vector(kxBinaryFile& file, kxFixedVector2& v);
void serialize_box(kxBinaryFile& file, kxFixedBox& box);
}  // namespace kxSidescrollRecord
