// The definition records of every side-scroller object kind (their data halves: the objects
// that play them come with their own code). Each record starts with its id and name, has one
// XML reader (a missing required element prints one line naming it) and one binary order.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxIdName.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "minigames/physics/kxHeroController.h"
#include "minigames/physics/kxHitBodyStats.h"
#include "minigames/sidescroll/kxMeleeAttackData.h"
#include "minigames/sidescroll/kxSidescrollSharedData.h"
#include "render/kxAnimationData.h"

class kxBinaryFile;
class kxRandom;
class kxXmlNode;

// ---- hero ----

class kxStoneMeterData {
public:
    kxString left;
    kxString middle;
    kxString right;
    int move_time = 0;  // meter changes that break the stone
    int range = 0;      // full width of the meter
    kxString sound;
    int delay = 0;  // frames between two meter sounds

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollHeroData : public kxIdName {
public:
    kxHitBodyStats body;
    kxCharacterStats controller;
    kxSidescrollAttackData attack;
    kxSidescrollThrowData throw_data;
    kxSidescrollProjectileData projectile;
    kxStoneMeterData stoned;
    kxFixed hp;
    kxPair sprite_offset;
    kxString jump_sound;
    kxString land_sound;
    kxString struck_sound;
    kxString die_sound;
    kxAnimationData idle_animation;
    kxAnimationData walk_animation;
    kxAnimationData crouch_animation;
    kxAnimationData jump_animation;
    kxAnimationData fall_animation;
    kxAnimationData land_animation;
    kxAnimationData struck_animation;
    kxAnimationData die_animation;
    kxAnimationData death_animation;

    // The body's collision is type 2, flags 1 whatever the file says.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// ---- enemies ----

class kxLootEntry {
public:
    int id = 0;  // a collectable's id
    kxFixed odds;

    void serialize(kxBinaryFile& file);
};

class kxLootTable {
public:
    kxDataListDynamic<kxLootEntry, 8> entries;

    void clear() { entries.clear(); }
    // One "item" (id, odds) per entry, after clearing.
    void load_xml(const kxXmlNode& node);
    // count, then id and odds per entry; a bad count stops the file with one line
    void serialize(kxBinaryFile& file);
    // One draw: the first entry whose running sum of odds reaches it; -1 when none does.
    int pick(kxRandom& random) const;
};

class kxSidescrollEnemyData : public kxIdName {
public:
    kxFixed damage;
    kxFixed hp;
    kxFixed spawn_range;  // tiles
    kxFixed gravity;
    int struck_time = 0;
    int score = 0;
    bool stone_touch = false;
    kxLootTable loot;
    kxFixedVector2 sprite_offset;
    kxHitBodyStats body;
    kxFixedVector2 hit_bounds;  // w, h
    kxFixedVector2 hit_offset;  // o_x, o_y from the body's centre
    kxString die_sound;
    kxString struck_sound;

    // The body's w, h and mass are attributes of "body" itself; collision type 2, flags 1.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollWalkerData : public kxSidescrollEnemyData {
public:
    kxAnimationData idle_animation;  // optional
    kxAnimationData wake_animation;  // optional
    kxAnimationData walk_animation;
    kxAnimationData death_animation;
    kxAnimationData struck_animation;
    kxAnimationData spawn_animation;
    kxFixed walk_speed;
    kxFixed wake_range;  // tiles
    kxString wake_sound;
    bool has_wake = false;
    bool has_idle = false;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollKnightData : public kxSidescrollWalkerData {
public:
    kxAnimationData attack_animation;
    kxMeleeAttackData melee;
    kxString attack_sound;
    kxFixed follow_range;  // tiles

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollThrowerData : public kxSidescrollWalkerData {
public:
    static const int max_projectiles = 4;

    kxSidescrollThrowData throw_data;
    kxSidescrollProjectileData projectiles[max_projectiles];
    int projectile_count = 0;
    kxFixed throw_range;   // tiles
    kxFixed target_range;  // tiles
    kxFixed move_range;    // tiles
    bool visibility = false;
    int cooldown = 0;
    int throw_count = 1;
    int throw_delay = 0;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollFlierData : public kxSidescrollEnemyData {
public:
    kxAnimationData fly_animation;
    kxAnimationData death_animation;
    kxAnimationData struck_animation;
    kxFixed fly_speed;
    kxFixed radius;  // tiles
    int cycle_time = 0;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollMageData : public kxSidescrollEnemyData {
public:
    kxAnimationData idle_animation;
    kxAnimationData teleport_in_animation;
    kxAnimationData teleport_out_animation;
    kxAnimationData death_animation;
    kxAnimationData struck_animation;
    kxFixed walk_speed;
    kxFixed teleport_range;         // tiles
    kxFixed teleport_target_range;  // tiles
    kxString teleport_in_sound;
    kxString teleport_out_sound;
    kxSidescrollThrowData throw_data;
    kxSidescrollProjectileData projectile;
    bool has_summon = false;
    kxSidescrollSummonData summon;
    kxFixed throw_range;      // stored, unused
    bool visibility = false;  // stored, unused
    int cooldown = 0;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// ---- passive objects ----

class kxSidescrollBreakableData : public kxIdName {
public:
    kxAnimationData animation;
    kxFixedBox bounds;  // the body's box from the sprite's top-left
    kxFixed hp;
    bool solid = false;
    kxString struck_sound;
    kxString destroy_sound;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollCollectableData : public kxIdName {
public:
    enum Kind { KIND_HP = 0, KIND_ITEM = 1, KIND_AMMO = 2, KIND_GEAR = 3, KIND_SCORE = 4, KIND_TIME = 5, KIND_CLEAR = 6 };

    kxAnimationData animation;
    kxFixedBox bounds;
    kxFixed gravity;
    kxFixed mass;
    int kind = KIND_HP;
    int sub = 0;
    kxFixed amount;
    kxString collect_sound;

    // "data" "type" by name; an unknown name keeps the kind.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollRescueeData : public kxIdName {
public:
    kxAnimationData idle_animation;
    kxAnimationData rescue_animation;
    kxAnimationData wave_animation;
    kxFixedBox bounds;
    int rescue = 0;
    int wave = 0;
    int wave_cooldown = 0;
    int fade = 0;
    kxFixed gravity;
    kxFixed mass;
    kxFixed view;
    kxString wave_sound;  // no XML key: only a cache sets it
    kxString rescue_sound;

    void load_xml(const kxXmlNode& node);
    // ..., rescue, wave, fade, wave_cooldown, then mass, gravity, view
    void serialize(kxBinaryFile& file);
};

class kxSidescrollMerchantData : public kxIdName {
public:
    kxAnimationData idle_animation;
    kxAnimationData done_animation;
    kxFixedBox bounds;
    int fade = 0;
    int done = 0;
    kxFixed gravity;
    kxFixed mass;
    kxString enter_sound;
    kxString done_sound;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxSidescrollMovingPlatformData : public kxIdName {
public:
    static const int max_animations = 4;

    kxAnimationData animations[max_animations];
    int animation_count = 0;
    kxFixed speed;
    kxFixedBox bounds;
    bool edges[4] = {false, false, false, false};  // right, bottom, left, top

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};
