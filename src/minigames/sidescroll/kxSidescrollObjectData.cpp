/*
 * Reads each side-scroller object record from XML and carries it through a binary file. Each class
 * pairs a load_xml with a serialize. Their field orders often differ, and serialize's order is the
 * binary layout. Derived enemy records first run their base class's reader and serializer, then
 * add their own fields. Required children are looked up through a kxXmlNodeNeed bound to the
 * record's name, while optional parts use plain get_child. The loot table's pick turns one random
 * draw into a collectable id.
 */
#include "minigames/sidescroll/kxSidescrollObjectData.h"

#include <cstring>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxRandom.h"
#include "foundation/kxXmlNode.h"
#include "minigames/sidescroll/kxSidescrollXml.h"

using kxSidescrollRecord::read_vector;
using kxSidescrollRecord::serialize_box;
using kxSidescrollRecord::serialize_vector;

namespace {
// Bodies of heroes and enemies collide as type 2 with the static edges only.
void set_character_collision(kxHitBodyStats& body) {
    body.type = 2;
    body.flags = 1;
}
}  // namespace

// ---- hero ----

void kxStoneMeterData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxStoneMeterData"};
    const kxXmlNode sprites = need("sprites");
    left = sprites.get_string("left");
    middle = sprites.get_string("middle");
    right = sprites.get_string("right");
    const kxXmlNode stats = need("stats");
    move_time = stats.get_int("move_time");
    range = stats.get_int("range");
    const kxXmlNode s = need("sound");
    sound = s.get_string("name");
    delay = s.get_int("delay");
}

void kxStoneMeterData::serialize(kxBinaryFile& file) {
    file.serialize_string(left);
    file.serialize_string(middle);
    file.serialize_string(right);
    // move_time and range go out as one call, between the three sprite names and the sound.
    file.serialize_fields(move_time, range);
    file.serialize_string(sound);
    file.serialize_int(delay);
}

void kxSidescrollHeroData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollHeroData"};
    // The id and name come from the node itself, before any child is read.
    kxIdName::load_xml(node);
    const kxXmlNode body_node = need("body");
    // A missing body leaves the previous stats in place, but the next line still forces the
    // collision type and flags.
    if (body_node.is_valid()) body.read_xml(body_node);
    set_character_collision(body);
    const kxXmlNode controller_node = need("controller");
    if (controller_node.is_valid()) controller.read_xml(controller_node);
    attack.load_xml(need("attack"));
    throw_data.load_xml(need("throw"));
    // The label uses the id read just above, so kxIdName::load_xml must run first. For example, id
    // 3 gives "hero 3 projectile".
    projectile.load_xml(need("projectile"), "hero " + std::to_string(id) + " projectile");
    stoned.load_xml(need("stoned"));
    hp = need("combat").get_fixed("hp");
    const kxXmlNode graphics = need("graphics");
    // A second need is bound to the graphics node, so sprite_offset and all nine animations are
    // found inside graphics, not directly under the hero.
    const kxXmlNodeNeed need_graphics{graphics, "kxSidescrollHeroData"};
    const kxXmlNode offset = need_graphics("sprite_offset");
    // The hero's offset is read as integers, while enemies read theirs as a fixed vector.
    sprite_offset = kxPair(offset.get_int("x"), offset.get_int("y"));
    const kxXmlNode sounds = need("sounds");
    const kxXmlNodeNeed need_sounds{sounds, "kxSidescrollHeroData"};
    jump_sound = need_sounds("jump").get_string("name");
    land_sound = need_sounds("land").get_string("name");
    struck_sound = need_sounds("struck").get_string("name");
    die_sound = need_sounds("die").get_string("name");
    idle_animation.load_xml(need_graphics("idle_animation"));
    walk_animation.load_xml(need_graphics("walk_animation"));
    crouch_animation.load_xml(need_graphics("crouch_animation"));
    jump_animation.load_xml(need_graphics("jump_animation"));
    fall_animation.load_xml(need_graphics("fall_animation"));
    land_animation.load_xml(need_graphics("land_animation"));
    struck_animation.load_xml(need_graphics("struck_animation"));
    die_animation.load_xml(need_graphics("die_animation"));
    death_animation.load_xml(need_graphics("death_animation"));
}

void kxSidescrollHeroData::serialize(kxBinaryFile& file) {
    kxIdName::serialize(file);
    body.serialize(file);
    controller.serialize(file);
    attack.serialize(file);
    throw_data.serialize(file);
    projectile.serialize(file);
    stoned.serialize(file);
    // hp and both offset components are written together between stoned and the sounds, although
    // the XML reads them from separate elements.
    file.serialize_fields(hp, sprite_offset.x, sprite_offset.y);
    file.serialize_string(jump_sound);
    file.serialize_string(land_sound);
    file.serialize_string(struck_sound);
    file.serialize_string(die_sound);
    // The nine animations are written in this fixed order, and reordering the array changes the
    // binary layout.
    kxAnimationData* animations[] = {&idle_animation,   &walk_animation,   &crouch_animation,
                                     &jump_animation,   &fall_animation,   &land_animation,
                                     &struck_animation, &die_animation,    &death_animation};
    for (kxAnimationData* a : animations) a->serialize(file);
}

// ---- enemies ----

void kxLootEntry::serialize(kxBinaryFile& file) { file.serialize_fields(id, odds); }

void kxLootTable::load_xml(const kxXmlNode& node) {
    // Clearing first means a reload replaces the table instead of appending to it.
    entries.clear();
    for (kxXmlNode item = node.get_child("item"); item.is_valid(); item = item.get_next("item")) {
        kxLootEntry& e = *entries.alloc();
        e.id = item.get_int("id");
        e.odds = item.get_fixed("odds");
    }
}

void kxLootTable::serialize(kxBinaryFile& file) { file.serialize_list(entries, 8); }

int kxLootTable::pick(kxRandom& random) const {
    // For example, with odds 0.25 and 0.5 and a draw of 0.6, the sum is 0.25 after the first entry
    // and 0.75 after the second, so the second id is returned.
    const kxFixed r = random.get_fixed();
    kxFixed sum;
    for (int i = 0; i < entries.get_count(); ++i) {
        sum += entries[i].odds;
        // Because of >=, a draw exactly on a boundary goes to the earlier entry.
        if (sum >= r) return entries[i].id;
    }
    // This covers an empty table and any draw above the total of all odds.
    return -1;
}

void kxSidescrollEnemyData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollEnemyData"};
    kxIdName::load_xml(node);
    const kxXmlNode stats = need("stats");
    damage = stats.get_fixed("damage");
    hp = stats.get_fixed("hp");
    spawn_range = stats.get_fixed("spawn_range");
    gravity = stats.get_fixed("gravity");
    struck_time = stats.get_int("struck_time");
    score = stats.get_int("score");
    stone_touch = stats.get_bool("stone_touch");
    // Loot is read without need, so its absence is not reported.
    loot.load_xml(node.get_child("loot"));
    sprite_offset = read_vector(need("sprite_offset"));
    const kxXmlNode b = need("body");
    body.w = b.get_fixed("w");
    body.h = b.get_fixed("h");
    body.mass = b.get_fixed("mass");
    set_character_collision(body);
    const kxXmlNode hit = need("hit_bounds");
    // hit_bounds and hit_offset share one element and are read through separate attribute pairs.
    hit_bounds = read_vector(hit, "w", "h");
    hit_offset = read_vector(hit, "o_x", "o_y");
    const kxXmlNode sounds = need("sounds");
    const kxXmlNodeNeed need_sounds{sounds, "kxSidescrollEnemyData"};
    die_sound = need_sounds("die").get_string("name");
    struck_sound = need_sounds("struck").get_string("name");
}

void kxSidescrollEnemyData::serialize(kxBinaryFile& file) {
    kxIdName::serialize(file);
    // In the binary form the loot comes before the stats, whereas load_xml reads the stats first.
    loot.serialize(file);
    file.serialize_fields(damage, hp, spawn_range, gravity, struck_time, score, stone_touch, sprite_offset.x,
                          sprite_offset.y);
    body.serialize(file);
    file.serialize_fields(hit_bounds.x, hit_bounds.y, hit_offset.x, hit_offset.y);
    file.serialize_string(die_sound);
    file.serialize_string(struck_sound);
}

void kxSidescrollWalkerData::load_xml(const kxXmlNode& node) {
    // The base enemy fields come first in both reading and writing, so a walker's data begins with
    // a complete enemy record.
    kxSidescrollEnemyData::load_xml(node);
    const kxXmlNodeNeed need{node, "kxSidescrollWalkerData"};
    const kxXmlNode idle = node.get_child("idle_animation");
    const kxXmlNode wake = node.get_child("wake_animation");
    // The has_ flags record which optional animations exist; an absent one is not loaded.
    has_idle = idle.is_valid();
    has_wake = wake.is_valid();
    if (has_idle) idle_animation.load_xml(idle);
    if (has_wake) wake_animation.load_xml(wake);
    walk_animation.load_xml(need("walk_animation"));
    death_animation.load_xml(need("death_animation"));
    struck_animation.load_xml(need("struck_animation"));
    spawn_animation.load_xml(need("spawn_animation"));
    // stats and sounds are fetched with get_child because the base enemy reader already required
    // both.
    const kxXmlNode stats = node.get_child("stats");
    walk_speed = stats.get_fixed("walk_speed");
    wake_range = stats.get_fixed("wake_range");
    // The wake element is looked up without need, so a missing wake sound is not reported.
    wake_sound = node.get_child("sounds").get_child("wake").get_string("name");
}

void kxSidescrollWalkerData::serialize(kxBinaryFile& file) {
    kxSidescrollEnemyData::serialize(file);
    // The idle and wake animations are written whether or not they were present; the flags at the
    // end tell which of them were.
    idle_animation.serialize(file);
    wake_animation.serialize(file);
    walk_animation.serialize(file);
    death_animation.serialize(file);
    struck_animation.serialize(file);
    spawn_animation.serialize(file);
    file.serialize_fields(walk_speed, wake_range);
    file.serialize_string(wake_sound);
    // The two flags go out in the order wake, idle, the reverse of how load_xml sets them.
    file.serialize_fields(has_wake, has_idle);
}

void kxSidescrollKnightData::load_xml(const kxXmlNode& node) {
    // Knights build on the full walker reading, so every walker requirement applies to them too.
    kxSidescrollWalkerData::load_xml(node);
    const kxXmlNodeNeed need{node, "kxSidescrollKnightData"};
    const kxXmlNode attack = need("attack");
    // melee, the attack animation and the attack sound are all required children of attack.
    const kxXmlNodeNeed need_attack{attack, "kxSidescrollKnightData"};
    attack_animation.load_xml(need_attack("attack_animation"));
    melee.load_xml(need_attack("melee"));
    attack_sound = need_attack("sound").get_string("name");
    follow_range = need("follow").get_fixed("range");
}

void kxSidescrollKnightData::serialize(kxBinaryFile& file) {
    kxSidescrollWalkerData::serialize(file);
    attack_animation.serialize(file);
    melee.serialize(file);
    file.serialize_string(attack_sound);
    file.serialize_fixed(follow_range);
}

void kxSidescrollThrowerData::load_xml(const kxXmlNode& node) {
    kxSidescrollWalkerData::load_xml(node);
    const kxXmlNodeNeed need{node, "kxSidescrollThrowerData"};
    throw_data.load_xml(need("throw"));
    // The count restarts at zero, and the loop stops at max_projectiles, so any further projectile
    // elements are ignored.
    projectile_count = 0;
    for (kxXmlNode p = node.get_child("projectile"); p.is_valid() && projectile_count < max_projectiles;
         p = p.get_next("projectile")) {
        // The label is 1-based while the array index is 0-based. For example, thrower 7's second
        // projectile is labelled "thrower 7 projectile #2".
        const std::string record = "thrower " + std::to_string(id) + " projectile #" + std::to_string(projectile_count + 1);
        projectiles[projectile_count++].load_xml(p, record);
    }
    const kxXmlNode stats = need("throw_stats");
    throw_range = stats.get_fixed("throw_range");
    target_range = stats.get_fixed("target_range");
    move_range = stats.get_fixed("move_range");
    visibility = stats.get_bool("visibility");
    cooldown = stats.get_int("cooldown");
    // throw_count defaults to 1 when the attribute is absent; the other throw stats are read
    // without such a check.
    throw_count = stats.has_attribute("throw_count") ? stats.get_int("throw_count") : 1;
    throw_delay = stats.get_int("throw_delay");
}

void kxSidescrollThrowerData::serialize(kxBinaryFile& file) {
    kxSidescrollWalkerData::serialize(file);
    throw_data.serialize(file);
    // a projectile is at least its two animation headers and its fields
    file.serialize_list(projectiles, projectile_count, max_projectiles, 100);
    file.serialize_fields(throw_range, target_range, move_range, visibility, cooldown, throw_count, throw_delay);
}

void kxSidescrollFlierData::load_xml(const kxXmlNode& node) {
    // Fliers skip the walker layer and extend the enemy record directly.
    kxSidescrollEnemyData::load_xml(node);
    const kxXmlNodeNeed need{node, "kxSidescrollFlierData"};
    fly_animation.load_xml(need("fly_animation"));
    death_animation.load_xml(need("death_animation"));
    struck_animation.load_xml(need("struck_animation"));
    // fly_speed sits in the stats element that the base reader already required.
    fly_speed = node.get_child("stats").get_fixed("fly_speed");
    const kxXmlNode fly = need("fly");
    radius = fly.get_fixed("radius");
    cycle_time = fly.get_int("cycle_time");
}

void kxSidescrollFlierData::serialize(kxBinaryFile& file) {
    kxSidescrollEnemyData::serialize(file);
    fly_animation.serialize(file);
    death_animation.serialize(file);
    struck_animation.serialize(file);
    file.serialize_fields(fly_speed, radius, cycle_time);
}

void kxSidescrollMageData::load_xml(const kxXmlNode& node) {
    kxSidescrollEnemyData::load_xml(node);
    const kxXmlNodeNeed need{node, "kxSidescrollMageData"};
    idle_animation.load_xml(need("idle_animation"));
    teleport_in_animation.load_xml(need("teleport_in_animation"));
    teleport_out_animation.load_xml(need("teleport_out_animation"));
    death_animation.load_xml(need("death_animation"));
    struck_animation.load_xml(need("struck_animation"));
    const kxXmlNode stats = node.get_child("stats");
    walk_speed = stats.get_fixed("walk_speed");
    teleport_range = stats.get_fixed("teleport_range");
    teleport_target_range = stats.get_fixed("teleport_target_range");
    // The teleport element under sounds is required through kx_sidescroll_required rather than a
    // need bound to sounds; both of its sound names are attributes of that one element.
    const kxXmlNode teleport = kx_sidescroll_required(node.get_child("sounds"), "teleport", "kxSidescrollMageData");
    teleport_in_sound = teleport.get_string("in_name");
    teleport_out_sound = teleport.get_string("out_name");
    throw_data.load_xml(need("throw"));
    projectile.load_xml(need("projectile"), "mage " + std::to_string(id) + " projectile");
    const kxXmlNode summon_node = node.get_child("summon");
    // has_summon marks an optional summon element; without one, summon is not loaded.
    has_summon = summon_node.is_valid();
    if (has_summon) summon.load_xml(summon_node);
    const kxXmlNode throw_stats = need("throw_stats");
    throw_range = throw_stats.get_fixed("throw_range");
    visibility = throw_stats.get_bool("visibility");
    cooldown = throw_stats.get_int("cooldown");
}

void kxSidescrollMageData::serialize(kxBinaryFile& file) {
    kxSidescrollEnemyData::serialize(file);
    idle_animation.serialize(file);
    teleport_in_animation.serialize(file);
    teleport_out_animation.serialize(file);
    death_animation.serialize(file);
    struck_animation.serialize(file);
    file.serialize_fields(walk_speed, teleport_range, teleport_target_range);
    file.serialize_string(teleport_in_sound);
    file.serialize_string(teleport_out_sound);
    throw_data.serialize(file);
    projectile.serialize(file);
    // The flag comes before the summon data, which is written whether or not the flag is set.
    file.serialize_bool(has_summon);
    summon.serialize(file);
    file.serialize_fields(throw_range, visibility, cooldown);
}

// ---- passive objects ----

void kxSidescrollBreakableData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollBreakableData"};
    kxIdName::load_xml(node);
    animation.load_xml(need("animation"));
    bounds = need("bounds").get_fixed_rect();
    const kxXmlNode stats = need("stats");
    hp = stats.get_fixed("hp");
    solid = stats.get_bool("solid");
    const kxXmlNode sounds = need("sounds");
    struck_sound = sounds.get_string("struck");
    destroy_sound = sounds.get_string("destroy");
}

void kxSidescrollBreakableData::serialize(kxBinaryFile& file) {
    kxIdName::serialize(file);
    animation.serialize(file);
    // bounds goes between the animation and the stats, matching the reading order.
    serialize_box(file, bounds);
    file.serialize_fields(hp, solid);
    file.serialize_string(struck_sound);
    file.serialize_string(destroy_sound);
}

namespace {
// Each name's index is the Kind value it maps to: "hp" is KIND_HP (0), and so on up to "clear",
// which is KIND_CLEAR (6).
const char* const collectable_kinds[] = {"hp", "item", "ammo", "gear", "score", "time", "clear"};
}

void kxSidescrollCollectableData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollCollectableData"};
    kxIdName::load_xml(node);
    animation.load_xml(need("animation"));
    bounds = need("bounds").get_fixed_rect();
    const kxXmlNode stats = need("stats");
    gravity = stats.get_fixed("gravity");
    mass = stats.get_fixed("mass");
    const kxXmlNode data = need("data");
    const char* type = data.get_string("type");
    // The loop checks all seven names without breaking early; since the names are distinct, at
    // most one matches. For example, "ammo" sets kind 2.
    for (int k = 0; k < 7; ++k)
        if (strcmp(type, collectable_kinds[k]) == 0) kind = k;
    sub = data.get_int("sub");
    amount = data.get_fixed("amount");
    collect_sound = need("sounds").get_string("collect");
}

void kxSidescrollCollectableData::serialize(kxBinaryFile& file) {
    kxIdName::serialize(file);
    animation.serialize(file);
    // gravity is written before bounds, the reverse of how load_xml reads them.
    file.serialize_fixed(gravity);
    serialize_box(file, bounds);
    file.serialize_fields(mass, kind, sub, amount);
    file.serialize_string(collect_sound);
}

void kxSidescrollRescueeData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollRescueeData"};
    kxIdName::load_xml(node);
    idle_animation.load_xml(need("idle_animation"));
    rescue_animation.load_xml(need("rescue_animation"));
    wave_animation.load_xml(need("wave_animation"));
    bounds = need("bounds").get_fixed_rect();
    const kxXmlNode stats = need("stats");
    gravity = stats.get_fixed("gravity");
    mass = stats.get_fixed("mass");
    view = stats.get_fixed("view");
    const kxXmlNode times = need("times");
    // The four times are read here in the order rescue, fade, wave_cooldown, wave, which differs
    // from the binary order.
    rescue = times.get_int("rescue");
    fade = times.get_int("fade");
    wave_cooldown = times.get_int("wave_cooldown");
    wave = times.get_int("wave");
    rescue_sound = need("sounds").get_string("rescue");
}

void kxSidescrollRescueeData::serialize(kxBinaryFile& file) {
    kxIdName::serialize(file);
    idle_animation.serialize(file);
    rescue_animation.serialize(file);
    wave_animation.serialize(file);
    serialize_box(file, bounds);
    file.serialize_fields(rescue, wave, fade, wave_cooldown, mass, gravity, view);
    file.serialize_string(wave_sound);
    file.serialize_string(rescue_sound);
}

void kxSidescrollMerchantData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollMerchantData"};
    kxIdName::load_xml(node);
    idle_animation.load_xml(need("idle_animation"));
    done_animation.load_xml(need("done_animation"));
    bounds = need("bounds").get_fixed_rect();
    const kxXmlNode stats = need("stats");
    gravity = stats.get_fixed("gravity");
    mass = stats.get_fixed("mass");
    const kxXmlNode times = need("times");
    fade = times.get_int("fade");
    done = times.get_int("done");
    const kxXmlNode sounds = need("sounds");
    enter_sound = sounds.get_string("enter");
    done_sound = sounds.get_string("done");
}

void kxSidescrollMerchantData::serialize(kxBinaryFile& file) {
    kxIdName::serialize(file);
    idle_animation.serialize(file);
    done_animation.serialize(file);
    serialize_box(file, bounds);
    // fade and done are written before gravity and mass, the opposite of their reading order.
    file.serialize_fields(fade, done, gravity, mass);
    file.serialize_string(enter_sound);
    file.serialize_string(done_sound);
}

void kxSidescrollMovingPlatformData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollMovingPlatformData"};
    kxIdName::load_xml(node);
    bounds = need("bounds").get_fixed_rect();
    speed = need("stats").get_fixed("speed");
    // The count restarts at zero, and only the first max_animations animation elements are read.
    animation_count = 0;
    for (kxXmlNode a = need("animations").get_child("animation"); a.is_valid() && animation_count < max_animations;
         a = a.get_next("animation"))
        animations[animation_count++].load_xml(a);
    const kxXmlNode e = need("edges");
    // The XML edges are named, and the array stores them as right, bottom, left, top; the
    // platform's spawn passes that order to its body as side indices 0 to 3.
    edges[0] = e.get_bool("right");
    edges[1] = e.get_bool("bottom");
    edges[2] = e.get_bool("left");
    edges[3] = e.get_bool("top");
}

void kxSidescrollMovingPlatformData::serialize(kxBinaryFile& file) {
    kxIdName::serialize(file);
    // speed is written before bounds and the animations, the reverse of the XML order.
    file.serialize_fixed(speed);
    serialize_box(file, bounds);
    // an animation is at least its header and frame count
    file.serialize_list(animations, animation_count, max_animations, 14);
    // The four edge flags go last, as one bool array in right, bottom, left, top order.
    file.serialize_bool_array(edges, 4);
}
