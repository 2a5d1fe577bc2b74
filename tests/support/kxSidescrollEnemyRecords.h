// Side-scroller records for enemy tests and benchmarks, as XML text for the fixture's
// make_sidescroll_data: a hero, a score gem, every enemy kind, the rescuee, the merchant and the
// moving platform, with short one-frame animations that do not loop.
#pragma once

#include <string>
#include <vector>

#include "kxSidescrollFixture.h"

namespace kxtest {
namespace records {

// One frame shown for show frames; not looping, so it is done after frames x show updates.
inline std::string anim(const std::string& tag, const std::string& frame, int frames = 1, int show = 1) {
    // show_time and loop sit on the tag itself. Tag and frame are pasted in as given, so they must
    // not hold quotes or angle brackets.
    std::string s = "<" + tag + " show_time=\"" + std::to_string(show) + "\" loop=\"false\">";
    // Every frame repeats the same sprite, so frames only sets the length: frames = 3 appends
    // three identical frame elements.
    for (int i = 0; i < frames; ++i) s += "<frame name=\"" + frame + "\"/>";
    return s + "</" + tag + ">";
}

// Defaults for the "stats" element that every enemy kind shares, and for the parts around it. The
// string fields go into the XML exactly as written.
struct EnemyStats {
    std::string damage = "1";
    std::string hp = "3";
    std::string spawn_range = "20";
    // The one numeric field; enemy_head turns it into text.
    int struck_time = 5;
    bool stone_touch = false;
    std::string loot;
    std::string extra;  // more "stats" attributes of the kind
    // The sprite_offset attributes in full, pasted after "<sprite_offset ".
    std::string offset = "x=\"0\" y=\"0\"";
    // Only walker, knight and thrower append this to extra. flier and mage ignore it and add their
    // own attributes.
    std::string walk = " walk_speed=\"1\" wake_range=\"6\"";  // the ground kinds' "stats"
};

// Builds the opening of an enemy element and leaves it unclosed for the caller. It writes the
// kind's tag with the id and the name "E" + id, so id 7 is named "E7". Then comes a stats element
// with gravity 0.25 and score 100 fixed, the loot element only when loot is non-empty, and a fixed
// 12 x 14 body and hit bounds.
inline std::string enemy_head(const std::string& tag, int id, const EnemyStats& s) {
    return "<" + tag + " id=\"" + std::to_string(id) + "\" name=\"E" + std::to_string(id) + "\"><stats damage=\"" +
           s.damage + "\" hp=\"" + s.hp + "\" spawn_range=\"" + s.spawn_range + "\" gravity=\"0.25\" struck_time=\"" +
           std::to_string(s.struck_time) + "\" score=\"100\" stone_touch=\"" + (s.stone_touch ? "true" : "false") +
           "\"" + s.extra + "/>" + (s.loot.empty() ? "" : "<loot>" + s.loot + "</loot>") +
           "<sprite_offset " + s.offset + "/><body w=\"12\" h=\"14\" mass=\"1\"/>"
           "<hit_bounds w=\"12\" h=\"14\" o_x=\"0\" o_y=\"0\"/>";
}

// A walker or knight body: idle and wake only when asked; wake lasts 4 frames, death 3, spawn 6.
inline std::string walker_parts(bool idle, bool wake) {
    // All three sounds are listed even when no wake animation follows.
    std::string s = "<sounds><die name=\"die\"/><struck name=\"struck\"/><wake name=\"wake\"/></sounds>";
    if (idle) s += anim("idle_animation", "enemy", 1, 1);
    // Uses the enemy_wake sprite, not enemy.
    if (wake) s += anim("wake_animation", "enemy_wake", 4);
    // Walk and struck are one frame each. Death takes 3 frames and spawn takes 6 of enemy_spawn,
    // matching the comment above.
    return s + anim("walk_animation", "enemy") + anim("death_animation", "enemy", 3) + anim("struck_animation", "enemy") +
           anim("spawn_animation", "enemy_spawn", 6);
}

// s is taken by value, so appending the walk attributes leaves the caller's stats unchanged.
inline std::string walker(int id, bool idle, bool wake, EnemyStats s = {}) {
    // The walk attributes follow any caller extra and end up inside the stats element.
    s.extra += s.walk;
    return enemy_head("walker", id, s) + walker_parts(idle, wake) + "</walker>";
}

// The stab is active from frame 2 to frame 6. Its begin and end boxes are the same 10 x 8, so the
// hit box does not travel.
inline std::string melee_stab() {
    return "<melee type=\"stab\"><stats damage=\"1\"/><times begin=\"2\" end=\"6\"/>"
           "<stab_begin x=\"6\" y=\"-12\" w=\"10\" h=\"8\"/><stab_end x=\"6\" y=\"-12\" w=\"10\" h=\"8\"/></melee>";
}

// A walker body plus an attack: a one-frame animation, the stab, a slash sound, and then a follow
// range of 8.
inline std::string knight(int id, bool idle, bool wake, EnemyStats s = {}) {
    s.extra += s.walk;
    return enemy_head("knight", id, s) + walker_parts(idle, wake) + "<attack>" + anim("attack_animation", "enemy") +
           melee_stab() + "<sound name=\"slash\"/></attack><follow range=\"8\"/></knight>";
}

// frame names the projectile's sprite. Every such projectile flies right at speed 2 with no
// gravity or friction, and does not collide with walls.
inline std::string projectile(const std::string& frame) {
    return "<projectile mass=\"0.5\"><stats damage=\"1\" collide_walls=\"false\"/><body w=\"4\" h=\"4\"/>"
           "<hit_bounds w=\"4\" h=\"4\"/><direction x=\"1\" y=\"0\"/><forces speed=\"2\" gravity=\"0\" friction=\"0\"/>" +
           anim("animation", frame) + "<sprite_offset x=\"0\" y=\"0\"/></projectile>";
}

// total is the throw's length and at is the frame that releases the shot. thrower passes 4 and 1,
// mage passes 6 and 2.
inline std::string throw_record(int total, int at) {
    return "<throw><position x=\"8\" y=\"-8\"/><sound name=\"throw\"/><times total=\"" + std::to_string(total) +
           "\" throw=\"" + std::to_string(at) + "\"/>" + anim("animation", "enemy") + "</throw>";
}

// stats: the "throw_stats" attributes.
inline std::string thrower(int id, int projectiles, const std::string& stats, EnemyStats s = {}) {
    s.extra += s.walk;
    // A thrower never gets idle or wake animations.
    std::string r = enemy_head("thrower", id, s) + walker_parts(false, false) + throw_record(4, 1);
    // Each projectile gets its own sprite, shot_0, shot_1 and so on. sprites() sizes only shot_0
    // to shot_3.
    for (int i = 0; i < projectiles; ++i) r += projectile("shot_" + std::to_string(i));
    // throw_stats comes after the projectiles and closes the record.
    return r + "<throw_stats " + stats + "/></thrower>";
}

// fly holds the "fly" element's attributes, pasted as given.
inline std::string flier(int id, const std::string& fly, EnemyStats s = {}) {
    // A flier takes fly_speed in place of the walk attributes, and it has no wake, spawn or idle
    // animation.
    s.extra += " fly_speed=\"1\"";
    return enemy_head("flier", id, s) + "<sounds><die name=\"die\"/><struck name=\"struck\"/></sounds>" +
           anim("fly_animation", "enemy") + anim("death_animation", "enemy", 3) + anim("struck_animation", "enemy") +
           "<fly " + fly + "/></flier>";
}

// Teleports last 3 frames, a throw 6 (the shot on frame 2), a summon 6 (the walker on frame 2),
// the wait 10; summon: the "enemies" children, or no summon at all.
inline std::string mage(int id, const char* summon, EnemyStats s = {}) {
    // These mage movement attributes stand in for s.walk.
    s.extra += " walk_speed=\"1\" teleport_range=\"8\" teleport_target_range=\"3\"";
    std::string r = enemy_head("mage", id, s) +
                    "<sounds><die name=\"die\"/><struck name=\"struck\"/><teleport in_name=\"in\" out_name=\"out\"/>"
                    "</sounds>" +
                    anim("idle_animation", "enemy") + anim("teleport_in_animation", "enemy", 3) +
                    anim("teleport_out_animation", "enemy", 3) + anim("death_animation", "enemy", 3) +
                    anim("struck_animation", "enemy") + throw_record(6, 2) + projectile("spark");
    // A null summon leaves the summon element out entirely. Any non-null text, even an empty one,
    // adds a summon of up to 2 enemies in range 4.
    if (summon)
        r += "<summon>" + anim("animation", "enemy") +
             "<times total=\"6\" spawn=\"2\" max_summons=\"2\" range=\"4\"/><sound name=\"summon\"/><enemies>" + summon +
             "</enemies></summon>";
    // The cooldown of 10 is the wait named in the comment above.
    return r + "<throw_stats throw_range=\"10\" visibility=\"true\" cooldown=\"10\"/></mage>";
}

// A fixed hero: id 0, 20 hp, and a 12 x 24 body matching the "hero" sprite's size in sprites(),
// with a 16-high crouch. Its sound names are empty.
constexpr const char* hero_record = R"(<hero id="0" name="KID">
<body><stats w="12" h="24" mass="1"/></body>
<controller><stats crouch_height="16" stand_height="24" jump_power="-5" walk_speed="2" acceleration="0.25"/>
<forces ground_friction="0.3" air_friction="0.05" gravity="0.25" land_threshold="4" land_time="6" struck_jump_power="0" struck_move_speed="0"/>
<abilities has_crouch="true"/></controller>
<attack><stats total_time="20" modify_time="10"/><sound name="slash"/>
<main><animation show_time="6"><frame name="hero"/></animation><melee type="stab"><stats damage="1"/><times begin="4" end="10"/><stab_begin x="6" y="-16" w="10" h="6"/><stab_end x="12" y="-16" w="12" h="6"/></melee></main>
<crouch><animation show_time="6"><frame name="hero"/></animation><melee type="stab"><stats damage="1"/><times begin="4" end="10"/><stab_begin x="6" y="-8" w="10" h="6"/><stab_end x="12" y="-8" w="12" h="6"/></melee></crouch></attack>
<throw><position x="8" y="-14"/><times total="18" throw="6"/><animation show_time="6"><frame name="hero"/></animation></throw>
<projectile mass="0.5"><stats damage="1"/><body w="6" h="4"/><hit_bounds w="6" h="4"/><direction x="1" y="0"/><forces speed="3"/><animation show_time="6"><frame name="hero"/></animation><sprite_offset x="0" y="0"/></projectile>
<stoned><sprites left="hero" middle="hero" right="hero"/><stats move_time="8" range="12"/><sound name="" delay="10"/></stoned>
<combat hp="20"/>
<graphics><sprite_offset x="0" y="0"/>
<idle_animation show_time="6"><frame name="hero"/></idle_animation><walk_animation show_time="6"><frame name="hero"/></walk_animation>
<crouch_animation show_time="6"><frame name="hero"/></crouch_animation><jump_animation show_time="6"><frame name="hero"/></jump_animation>
<fall_animation show_time="6"><frame name="hero"/></fall_animation><land_animation show_time="6"><frame name="hero"/></land_animation>
<struck_animation show_time="6"><frame name="hero"/></struck_animation><die_animation show_time="6"><frame name="hero"/></die_animation>
<death_animation show_time="6"><frame name="hero"/></death_animation></graphics>
<sounds><jump name=""/><land name=""/><struck name=""/><die name=""/></sounds></hero>)";

// A gem with id 5 worth 500 points on pickup; its 8 x 8 bounds match the "gem" sprite.
constexpr const char* collectable_record = R"(<collectable id="5" name="GEM"><animation show_time="6"><frame name="gem"/></animation>
<bounds x="0" y="0" w="8" h="8"/><stats gravity="0.2" mass="0.5"/><data type="score" amount="500"/><sounds collect=""/></collectable>)";

// wave, cooldown and fade set the times element. The rescue time stays 20 and the view 64.
inline std::string rescuee(int id, int wave, int cooldown, int fade) {
    return "<rescuee id=\"" + std::to_string(id) + "\" name=\"FRIEND\">" + anim("idle_animation", "friend") +
           anim("rescue_animation", "friend") + anim("wave_animation", "friend") +
           "<bounds x=\"2\" y=\"0\" w=\"12\" h=\"16\"/><stats gravity=\"0.25\" mass=\"1\" view=\"64\"/>"
           "<times rescue=\"20\" fade=\"" + std::to_string(fade) + "\" wave_cooldown=\"" + std::to_string(cooldown) +
           "\" wave=\"" + std::to_string(wave) + "\"/><sounds rescue=\"rescue\"/></rescuee>";
}

// done and fade set the merchant's times. The bounds are the same 12 x 16 box as the rescuee's.
inline std::string merchant(int id, int done, int fade) {
    return "<merchant id=\"" + std::to_string(id) + "\" name=\"SELLER\">" + anim("idle_animation", "friend") +
           anim("done_animation", "friend") + "<bounds x=\"2\" y=\"0\" w=\"12\" h=\"16\"/>"
           "<stats gravity=\"0.25\" mass=\"1\"/><times fade=\"" + std::to_string(fade) + "\" done=\"" +
           std::to_string(done) + "\"/><sounds enter=\"enter\" done=\"coin\"/></merchant>";
}

// edges: the "edges" attributes; animations: that many layers.
inline std::string platform(int id, const std::string& edges, int animations) {
    // A 32 x 8 lift matching the "lift" sprite, at speed 1.
    std::string r = "<moving_platform id=\"" + std::to_string(id) +
                    "\" name=\"LIFT\"><bounds x=\"0\" y=\"0\" w=\"32\" h=\"8\"/><stats speed=\"1\"/><animations>";
    // Each layer is a one-frame lift animation; zero layers leaves the animations element empty.
    for (int i = 0; i < animations; ++i) r += anim("animation", "lift");
    return r + "</animations><edges " + edges + "/></moving_platform>";
}

// The sprites these records and the fixture's tiles name.
inline std::vector<SidescrollSprite> sprites() {
    // Starts from the three tile sprites, so rooms drawn with '#', '/' and '~' also find sizes.
    std::vector<SidescrollSprite> list = sidescroll_tile_sprites();
    // 16 x 20, larger than the 12 x 14 hit bounds that enemy_head gives.
    list.push_back({"enemy", 16, 20});
    list.push_back({"enemy_wake", 16, 20});
    list.push_back({"enemy_spawn", 16, 20});
    list.push_back({"spark", 4, 4});
    // Sizes for up to four thrower projectiles.
    for (int i = 0; i < 4; ++i) list.push_back({"shot_" + std::to_string(i), 4, 4});
    list.push_back({"hero", 12, 24});
    list.push_back({"friend", 16, 16});
    list.push_back({"lift", 32, 8});
    list.push_back({"gem", 8, 8});
    return list;
}

}  // namespace records
}  // namespace kxtest
