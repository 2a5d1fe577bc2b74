/*
 * Reads and writes the records that several side-scroller object records embed: a particle, a
 * projectile, a throw, a summon and the hero's attack. Each load_xml pulls required children
 * through a kxXmlNodeNeed named after its type and fills fields from their attributes. Each
 * serialize hands the fields to kxBinaryFile in one fixed sequence that differs from the XML
 * order. The projectile's direction alone goes through a range check that keeps its heading and
 * reports values that lie past the world limit. The three free helpers are shared steps that the
 * object records also use.
 */
#include "minigames/sidescroll/kxSidescrollSharedData.h"

#include <algorithm>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxNumberText.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"
#include "minigames/sidescroll/kxSidescrollXml.h"

using kxSidescrollRecord::read_vector;
using kxSidescrollRecord::serialize_vector;

// Callers pick the attribute names; hit_bounds, for example, reads "w" and "h" in place of the
// default "x" and "y".
kxFixedVector2 kxSidescrollRecord::read_vector(const kxXmlNode& node, const char* x, const char* y) {
    return kxFixedVector2(node.get_fixed(x), node.get_fixed(y));
}

// Writes x and then y. The vector is taken by non-const reference because the same call also
// serves the reading direction.
void kxSidescrollRecord::serialize_vector(kxBinaryFile& file, kxFixedVector2& v) { file.serialize_fields(v.x, v.y); }

// Fixed order: top-left x and y, then bottom-right x and y. Reordering these fields changes the
// binary layout.
void kxSidescrollRecord::serialize_box(kxBinaryFile& file, kxFixedBox& box) {
    file.serialize_fields(box.top_left.x, box.top_left.y, box.bottom_right.x, box.bottom_right.y);
}

// ---- particle ----

void kxSidescrollParticleData::load_xml(const kxXmlNode& node) {
    // need(name) returns the named child and prints one line naming kxSidescrollParticleData when
    // that child is missing.
    const kxXmlNodeNeed need{node, "kxSidescrollParticleData"};
    const kxXmlNode body = need("body");
    width = body.get_fixed("w");
    height = body.get_fixed("h");
    mass = body.get_fixed("mass");
    sprite_offset = read_vector(need("sprite_offset"));
    const kxXmlNode stats = need("stats");
    collides_walls = stats.get_bool("collides_walls");
    absorb_water = stats.get_bool("absorb_water");
    bounce_threshold = stats.get_fixed("bounce_threshold");
    const kxXmlNode friction = need("friction");
    ground_friction = friction.get_fixed("ground");
    air_friction = friction.get_fixed("air");
    bounce = friction.get_fixed("bounce");
    gravity = friction.get_fixed("gravity");
    const kxXmlNode times = need("times");
    max_time = times.get_int("max");
    fade_time = times.get_int("fade");
    animation.load_xml(need("animation"));
}

// The animation comes first, then the fields in this order, which is not the XML order. Every
// stored file depends on this sequence, so a new field must go in the same place when reading and
// writing.
void kxSidescrollParticleData::serialize(kxBinaryFile& file) {
    animation.serialize(file);
    file.serialize_fields(sprite_offset.x, sprite_offset.y, width, height, mass, collides_walls, absorb_water, gravity,
                          bounce_threshold, bounce, ground_friction, air_friction, max_time, fade_time);
}

// ---- projectile ----

namespace {
// Negates in unsigned arithmetic, so the most negative long long yields 2^63 without signed
// overflow. For example, -5 gives 5.
unsigned long long magnitude(long long v) { return v < 0 ? 0 - static_cast<unsigned long long>(v) : v; }

// Normalising squares the direction, so each part must lie within max_part. A part past it
// brings both down by one factor, the larger to the end of the range, so that the heading stays;
// each part past it prints one line naming the file, the text as written and the value kept.
// Text that is no number reads as 0 with its line.
kxFixedVector2 read_direction(const kxXmlNode& node, const std::string& record) {
    // Every line it prints begins with the record's name followed by " direction".
    const kxDataRange range(record + " direction");
    const kxFixed reach = kxFixed::from_int(kxWorldLimits::max_part);
    const char* const keys[2] = {"x", "y"};
    long long parts[2] = {0, 0};
    bool numbers[2] = {true, true};
    for (int i = 0; i < 2; ++i) {
        if (!node.has_attribute(keys[i])) continue;
        // A missing key keeps its part at 0 and counts as a number, so it prints no line.
        numbers[i] = kxNumberText::parse_thousandths(node.get_string(keys[i]), parts[i]);
        if (!numbers[i]) parts[i] = 0;
    }
    // in thousandths; both are brought within 2^43 first, so that a part times the reach stays
    // within 64 bits (and the larger part still comes to the reach exactly)
    const unsigned long long most = static_cast<unsigned long long>(reach.value);
    const unsigned long long larger = std::max(magnitude(parts[0]), magnitude(parts[1]));
    int shift = 0;
    while ((larger >> shift) >= (1ULL << 43)) ++shift;
    kxFixed kept[2];
    for (int i = 0; i < 2; ++i) {
        const unsigned long long m = magnitude(parts[i]);
        // Inside the limit the part stays as written. Otherwise each part is scaled by
        // most/larger. With limit M and parts (2M, -M), the x part becomes M and the y part
        // becomes -M/2, so the direction is unchanged.
        const unsigned long long held = larger <= most ? m : (m >> shift) * most / (larger >> shift);
        kept[i] = kxFixed::from_raw(static_cast<int32_t>(parts[i] < 0 ? -static_cast<long long>(held) : held));
        // Text that is not a number was already set to 0. The reader is run here only for the line
        // it prints, and its result is thrown away.
        if (!numbers[i]) {
            kxFixed zero;  // the reader's own line for text that is no number
            range.read_fixed(node, keys[i], zero, -reach, reach, kxFixed::zero);
        } else if (m > most) {
            // Reports the text as written together with the scaled value that was actually kept.
            range.report_fixed_outside(node, keys[i], -reach, reach, kept[i]);
        }
    }
    return kxFixedVector2(kept[0], kept[1]);
}
}  // namespace

void kxSidescrollProjectileData::load_xml(const kxXmlNode& node, const std::string& record) {
    const kxXmlNodeNeed need{node, "kxSidescrollProjectileData"};
    const kxXmlNode stats = need("stats");
    damage = stats.get_fixed("damage");
    collide_walls = stats.get_bool("collide_walls");
    destructible = stats.get_bool("destructible");
    stone_touch = stats.get_bool("stone_touch");
    const kxXmlNode body = need("body");
    width = body.get_fixed("w");
    height = body.get_fixed("h");
    // mass is read from the projectile element itself, not from body.
    mass = node.get_fixed("mass");
    hit_bounds = read_vector(need("hit_bounds"), "w", "h");
    direction = read_direction(need("direction"), record);
    // The result has unit length, or is zero when both parts are 0.
    direction.normalize();
    const kxXmlNode forces = need("forces");
    speed = forces.get_fixed("speed");
    gravity = forces.get_fixed("gravity");
    friction = forces.get_fixed("friction");
    animation.load_xml(need("animation"));
    sprite_offset = read_vector(need("sprite_offset"));
    const kxXmlNode boomerang = node.get_child("boomerang");
    // fly_time 0 means no boomerang, so it is cleared before the optional child is read.
    fly_time = 0;
    if (boomerang.is_valid()) {
        fly_time = boomerang.get_int("fly_time");
        offset = boomerang.get_fixed("offset");
    }
    const kxXmlNode destroy_offset = node.get_child("destroy_sprite_offset");
    // sprite_offset must already be loaded here, because it is the fallback.
    destroy_sprite_offset = destroy_offset.is_valid() ? read_vector(destroy_offset) : sprite_offset;
    const kxXmlNode destroy = node.get_child("destroy_animation");
    // The destroy animation is loaded only when its element exists.
    if (destroy.is_valid()) destroy_animation.load_xml(destroy);
}

void kxSidescrollProjectileData::serialize(kxBinaryFile& file) {
    animation.serialize(file);
    // The direction stored here is the normalised one, not the text as written.
    file.serialize_fields(sprite_offset.x, sprite_offset.y, width, height, mass, hit_bounds.x, hit_bounds.y, direction.x,
                          direction.y, friction, gravity, speed, damage);
    destroy_animation.serialize(file);
    // The optional parts follow the destroy animation, so they are always written, even when
    // absent from the XML.
    file.serialize_fields(destroy_sprite_offset.x, destroy_sprite_offset.y, fly_time, offset, collide_walls, destructible,
                          stone_touch);
}

// ---- throw ----

void kxSidescrollThrowData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollThrowData"};
    position = read_vector(need("position"));
    // sound is optional. It has no need() check, so a missing element prints nothing.
    sound = node.get_child("sound").get_string("name");
    const kxXmlNode times = need("times");
    total_time = times.get_int("total");
    throw_time = times.get_int("throw");
    animation.load_xml(need("animation"));
}

void kxSidescrollThrowData::serialize(kxBinaryFile& file) {
    serialize_vector(file, position);
    // The write order is position, sound, the two times and then the animation. This differs from
    // the read order.
    file.serialize_string(sound);
    file.serialize_fields(total_time, throw_time);
    animation.serialize(file);
}

// ---- summon ----

void kxSidescrollSummonData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollSummonData"};
    animation.load_xml(need("animation"));
    const kxXmlNode times = need("times");
    total_time = times.get_int("total");
    spawn_time = times.get_int("spawn");
    max_summons = times.get_int("max_summons");
    range = times.get_fixed("range");
    sound = need("sound").get_string("name");
    // Cleared first so that a reload does not append to earlier ids.
    enemy_count = 0;
    const kxXmlNode enemies = need("enemies");
    // Stops at max_enemies. With ten enemy elements, only the first eight ids are stored and
    // enemy_count is 8.
    for (kxXmlNode e = enemies.get_child("enemy"); e.is_valid() && enemy_count < max_enemies; e = e.get_next("enemy"))
        enemy_ids[enemy_count++] = e.get_int("id");
}

void kxSidescrollSummonData::serialize(kxBinaryFile& file) {
    animation.serialize(file);
    file.serialize_string(sound);
    file.serialize_fields(spawn_time, total_time, range, max_summons);
    // The list is stored with both its count and its capacity, so that no more than max_enemies
    // ids come back on reading.
    file.serialize_list(enemy_ids, enemy_count, max_enemies);
}

// ---- attack ----

void kxSidescrollAttackData::load_xml(const kxXmlNode& node) {
    const kxXmlNodeNeed need{node, "kxSidescrollAttackData"};
    const kxXmlNode stats = need("stats");
    total_time = stats.get_int("total_time");
    modify_time = stats.get_int("modify_time");
    sound = need("sound").get_string("name");
    const kxXmlNode main = need("main");
    // The main and crouch children each get their own need. A missing animation or melee inside
    // them is still reported under kxSidescrollAttackData.
    const kxXmlNodeNeed need_main{main, "kxSidescrollAttackData"};
    main_animation.load_xml(need_main("animation"));
    main_melee.load_xml(need_main("melee"));
    const kxXmlNode crouch = need("crouch");
    const kxXmlNodeNeed need_crouch{crouch, "kxSidescrollAttackData"};
    crouch_animation.load_xml(need_crouch("animation"));
    crouch_melee.load_xml(need_crouch("melee"));
}

void kxSidescrollAttackData::serialize(kxBinaryFile& file) {
    main_animation.serialize(file);
    crouch_animation.serialize(file);
    file.serialize_fields(modify_time, total_time);
    file.serialize_string(sound);
    main_melee.serialize(file);
    crouch_melee.serialize(file);
}
