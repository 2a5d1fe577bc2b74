// The side-scroller's sample definition: what it names exists, its pictures, rooms and HUD, and the
// caches the minigame manager writes from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/layer/kxMinigameManager.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "world/kxMinigameList.h"
#include "minigames/sidescroll/kxSidescrollArea.h"
#include "minigames/sidescroll/kxSidescrollHud.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxAtlasColor.h"
#include "support/kxSidescrollFixture.h"

#include "kxSidescrollDataTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_data_test;

namespace {

// The sample data ships under the source tree's Data/ folder.
std::string data_root() { return kxtest::source_dir() + "/Data/"; }

// Loads the sample definition from XML with the data root set; returns what it printed.
std::string load_sample(kxSidescrollData& data) {
    kxXmlDocument doc;
    return kxtest::capture_stdout([&] {
        doc.read_file((data_root() + "Minigames/Side/side.xml").c_str());
        data.load_xml(doc.get_root());
    });
}

// Setting the base folder to the data root lets the room paths in side.xml and the cache folder
// resolve against the sample.
class SidescrollSample : public SidescrollTest {
protected:
    void SetUp() override {
        SidescrollTest::SetUp();
        folders.set_base_folder(data_root().c_str());
    }
    kxFolderControl folders;
};

}  // namespace

// Loads the sample and checks how many of each kind it defines.
TEST_F(SidescrollSample, LoadsFromXml) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    // An empty result means load_xml printed no error or warning for the sample.
    EXPECT_EQ(load_sample(*d), "");
    EXPECT_EQ(d->heroes.count, 1);
    EXPECT_EQ(d->walkers.count, 1);
    EXPECT_EQ(d->knights.count, 1);
    EXPECT_EQ(d->throwers.count, 1);
    EXPECT_EQ(d->mages.count, 1);
    EXPECT_EQ(d->fliers.count, 1);
    EXPECT_EQ(d->collectables.count, 7);
    EXPECT_EQ(d->breakables.count, 1);
    EXPECT_EQ(d->rescuees.count, 1);
    EXPECT_EQ(d->merchants.count, 1);
    EXPECT_EQ(d->moving_platforms.count, 1);
    EXPECT_EQ(d->areas.count, 2);
    EXPECT_EQ(d->logic_view, kxFixedVector2(320, 180));
}

namespace {

// Every sprite a definition names, for the atlas check.
void named_sprites(kxSidescrollData& d, std::vector<std::string>& out) {
    // Every frame name is added, repeats included, and the stoned pieces and HUD sprites are added
    // even when empty.
    auto add_anim = [&](const kxAnimationData& a) {
        for (int i = 0; i < a.frame_count; ++i) out.push_back(a.frames[i].get_chars());
    };
    auto add_projectile = [&](const kxSidescrollProjectileData& p) {
        add_anim(p.animation);
        add_anim(p.destroy_animation);
    };
    for (int i = 0; i < d.heroes.count; ++i) {
        kxSidescrollHeroData& h = d.heroes[i];
        for (const kxAnimationData* a : {&h.idle_animation, &h.walk_animation, &h.crouch_animation, &h.jump_animation,
                                         &h.fall_animation, &h.land_animation, &h.struck_animation, &h.die_animation,
                                         &h.death_animation, &h.attack.main_animation, &h.attack.crouch_animation,
                                         &h.throw_data.animation})
            add_anim(*a);
        add_projectile(h.projectile);
        for (const kxString* s : {&h.stoned.left, &h.stoned.middle, &h.stoned.right}) out.push_back(s->get_chars());
    }
    // Knights and throwers are passed as walker data, so their walker animations are gathered here
    // and only their own extras are added after.
    auto add_walker = [&](kxSidescrollWalkerData& w) {
        for (const kxAnimationData* a : {&w.idle_animation, &w.wake_animation, &w.walk_animation, &w.death_animation,
                                         &w.struck_animation, &w.spawn_animation})
            add_anim(*a);
    };
    for (int i = 0; i < d.walkers.count; ++i) add_walker(d.walkers[i]);
    for (int i = 0; i < d.knights.count; ++i) {
        add_walker(d.knights[i]);
        add_anim(d.knights[i].attack_animation);
    }
    for (int i = 0; i < d.throwers.count; ++i) {
        add_walker(d.throwers[i]);
        add_anim(d.throwers[i].throw_data.animation);
        for (int k = 0; k < d.throwers[i].projectile_count; ++k) add_projectile(d.throwers[i].projectiles[k]);
    }
    for (int i = 0; i < d.mages.count; ++i) {
        kxSidescrollMageData& m = d.mages[i];
        for (const kxAnimationData* a : {&m.idle_animation, &m.teleport_in_animation, &m.teleport_out_animation,
                                         &m.death_animation, &m.struck_animation, &m.throw_data.animation, &m.summon.animation})
            add_anim(*a);
        add_projectile(m.projectile);
    }
    for (int i = 0; i < d.fliers.count; ++i)
        for (const kxAnimationData* a : {&d.fliers[i].fly_animation, &d.fliers[i].death_animation, &d.fliers[i].struck_animation})
            add_anim(*a);
    for (int i = 0; i < d.breakables.count; ++i) add_anim(d.breakables[i].animation);
    for (int i = 0; i < d.collectables.count; ++i) add_anim(d.collectables[i].animation);
    for (int i = 0; i < d.rescuees.count; ++i)
        for (const kxAnimationData* a : {&d.rescuees[i].idle_animation, &d.rescuees[i].rescue_animation, &d.rescuees[i].wave_animation})
            add_anim(*a);
    for (int i = 0; i < d.merchants.count; ++i) {
        add_anim(d.merchants[i].idle_animation);
        add_anim(d.merchants[i].done_animation);
    }
    for (int i = 0; i < d.moving_platforms.count; ++i)
        for (int k = 0; k < d.moving_platforms[i].animation_count; ++k) add_anim(d.moving_platforms[i].animations[k]);
    add_anim(d.water_particle.animation);
    for (const kxString* s : {&d.hud.background_sprite, &d.hud.heart_picture.sprite, &d.hud.collectable_picture.sprite,
                              &d.hud.weapon.picture.sprite, &d.hud.lives.picture.sprite})
        out.push_back(s->get_chars());
}

// Gathers every sound name the definition uses. Empty names are skipped because a sound may be
// left out, while an empty sprite name in named_sprites is added and would fail the lookup.
void named_sounds(kxSidescrollData& d, std::vector<std::string>& out) {
    auto add = [&](const kxString& s) {
        if (!s.is_empty()) out.push_back(s.get_chars());
    };
    for (int i = 0; i < d.heroes.count; ++i) {
        kxSidescrollHeroData& h = d.heroes[i];
        for (const kxString* s : {&h.jump_sound, &h.land_sound, &h.struck_sound, &h.die_sound, &h.attack.sound,
                                  &h.throw_data.sound, &h.stoned.sound})
            add(*s);
    }
    // Walkers, knights, throwers, mages and fliers all pass through here, since each is taken as
    // enemy data.
    auto add_enemy = [&](kxSidescrollEnemyData& e) {
        add(e.die_sound);
        add(e.struck_sound);
    };
    // The comma operator runs both adds inside the single-statement loop body.
    for (int i = 0; i < d.walkers.count; ++i) add_enemy(d.walkers[i]), add(d.walkers[i].wake_sound);
    for (int i = 0; i < d.knights.count; ++i) add_enemy(d.knights[i]), add(d.knights[i].attack_sound);
    for (int i = 0; i < d.throwers.count; ++i) add_enemy(d.throwers[i]), add(d.throwers[i].throw_data.sound);
    for (int i = 0; i < d.mages.count; ++i) {
        add_enemy(d.mages[i]);
        for (const kxString* s : {&d.mages[i].teleport_in_sound, &d.mages[i].teleport_out_sound, &d.mages[i].throw_data.sound,
                                  &d.mages[i].summon.sound})
            add(*s);
    }
    for (int i = 0; i < d.fliers.count; ++i) add_enemy(d.fliers[i]);
    for (int i = 0; i < d.breakables.count; ++i) add(d.breakables[i].struck_sound), add(d.breakables[i].destroy_sound);
    for (int i = 0; i < d.collectables.count; ++i) add(d.collectables[i].collect_sound);
    for (int i = 0; i < d.rescuees.count; ++i) add(d.rescuees[i].rescue_sound);
    for (int i = 0; i < d.merchants.count; ++i) add(d.merchants[i].enter_sound), add(d.merchants[i].done_sound);
    add(d.splash_sound);
    for (const kxScoreCountCategory* c : {&d.score_count.time, &d.score_count.weapon, &d.score_count.heart}) add(c->sound);
}

}  // namespace

// Checks that each sprite the definition names is in its sprite list, that each room tile and
// parallax sprite is found, and that each sound has a .wav file.
TEST_F(SidescrollSample, NamesOnlySpritesAndSoundsThatExist) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    ASSERT_EQ(load_sample(*d), "");
    std::vector<std::string> sprites, sounds;
    named_sprites(*d, sprites);
    named_sounds(*d, sounds);
    // The lower bound keeps the check from passing on a nearly empty list.
    EXPECT_GT(sprites.size(), 60u);
    for (const std::string& s : sprites) {
        bool found = false;
        // Names are compared against each sprite's own name in a linear search.
        for (int i = 0; i < d->sprites.get_count() && !found; ++i) found = s == d->sprites[i].get_name();
        EXPECT_TRUE(found) << s;
    }
    // the rooms' tile and parallax sprites
    for (int room = 1; room <= 2; ++room) {
        std::unique_ptr<kxSidescrollRoomData> data(new kxSidescrollRoomData());
        ASSERT_TRUE(d->areas[0].load_room(room, 0, false, *data));
        for (int i = 0; i < data->tiles.get_info_count(); ++i) {
            const std::string name = data->tiles.get_info(i).sprite.get_chars();
            if (name.empty()) continue;
            // get_sprite_data returns the shared fallback for an unknown name, so differing from
            // it means the name was found.
            EXPECT_NE(d->sprites.get_sprite_data(name.c_str()), kxSpriteDataContainer::get_fallback()) << name;
        }
        for (int i = 0; i < data->parallax.layer_count; ++i)
            EXPECT_NE(d->sprites.get_sprite_data(data->parallax.layers[i].sprites[0].sprite.get_chars()),
                      kxSpriteDataContainer::get_fallback());
    }
    EXPECT_GT(sounds.size(), 20u);
    for (const std::string& s : sounds)
        EXPECT_TRUE(kxFolderControl::file_exists((data_root() + "Minigames/Side/Sounds/" + s + ".wav").c_str())) << s;

    // the map reader keeps 4 properties a tile: the tileset gives no more
    kxXmlDocument tileset;
    ASSERT_TRUE(tileset.read_file((data_root() + "Minigames/Side/Rooms/side_tiles.tsx").c_str()));
    int tiles = 0;
    for (kxXmlNode t = tileset.get_root().get_child("tile"); t.is_valid(); t = t.get_next("tile"), ++tiles)
        EXPECT_LE(t.get_child("properties").get_child_count("property"), 4) << t.get_int("id");
    // The lower bound shows the loop really walked the tileset's tile nodes.
    EXPECT_GT(tiles, 10);
}

// The sample's characters move: the hero's run and stab, each ground enemy's walk and the bat's
// flight each show at least three different pictures.
TEST_F(SidescrollSample, CyclesShowDifferentPictures) {
    // Counts the distinct pixel blocks each cycle's frames show in the atlas. Frames that reuse a
    // picture count once, and at least three distinct pictures are required.
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    ASSERT_EQ(load_sample(*d), "");
    const std::string atlas = data_root() + "Minigames/Side/side.png";
    const std::pair<const char*, const kxAnimationData*> cycles[] = {
        {"hero walk", &d->heroes[0].walk_animation},     {"hero stab", &d->heroes[0].attack.main_animation},
        {"walker walk", &d->walkers[0].walk_animation},  {"knight walk", &d->knights[0].walk_animation},
        {"thrower walk", &d->throwers[0].walk_animation}, {"flier", &d->fliers[0].fly_animation}};
    for (const auto& cycle : cycles) {
        std::vector<std::vector<kxColor>> pictures;
        for (int i = 0; i < cycle.second->frame_count; ++i) {
            const kxSpriteData* sprite = d->sprites.get_sprite_data(cycle.second->frames[i].get_chars());
            ASSERT_NE(sprite, kxSpriteDataContainer::get_fallback()) << cycle.first;
            const std::vector<kxColor> pixels = kxtest::atlas_pixels(atlas, *sprite);
            ASSERT_FALSE(pixels.empty()) << cycle.first;
            // std::find compares whole pixel vectors, so two frames match only when every pixel
            // matches.
            if (std::find(pictures.begin(), pictures.end(), pixels) == pictures.end()) pictures.push_back(pixels);
        }
        EXPECT_GE(pictures.size(), 3u) << cycle.first;
    }
}

// Checks rooms 1 and 2 of the sample as read from their maps.
TEST_F(SidescrollSample, RoomsOfTheSample) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    load_sample(*d);
    const kxSidescrollArea& area = d->areas[0];
    EXPECT_EQ(area.time, 120);
    EXPECT_EQ(area.get_first_room_id(), 1);
    // The first area is the one at index 0.
    EXPECT_EQ(d->get_first_area(), &d->areas[0]);
    std::unique_ptr<kxSidescrollRoomData> room(new kxSidescrollRoomData());
    // Room 1 must load from its map without printing anything.
    EXPECT_EQ(kxtest::capture_stdout([&] { ASSERT_TRUE(area.load_room(1, 0, false, *room)); }), "");
    EXPECT_EQ(room->id, 1);
    EXPECT_EQ(room->name, "MEADOW");
    EXPECT_EQ(room->map_size, kxPair(48, 12));
    ASSERT_EQ(room->parallax.layer_count, 2);
    EXPECT_EQ(room->parallax.layers[1].speed, kxFixedVector2(kxFixed("0.5"), kxFixed("0.5")));
    std::vector<std::string> types;
    for (const kxSidescrollPlacement& p : room->placements) types.push_back(p.type.get_chars());
    EXPECT_EQ(types, (std::vector<std::string>{"hero", "walker", "breakable", "collectable", "moving_platform",
                                               "collectable", "collectable", "collectable"}));
    // The breakable's first parameter is 1.
    EXPECT_EQ(room->placements[2].parameters[0], 1);
    // The platform's two beacons sit at (288, 144) and (384, 144).
    const int beacons[4] = {288, 144, 384, 144};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(room->placements[4].parameters[k], beacons[k]);
    ASSERT_EQ(room->portals.get_count(), 1);
    EXPECT_EQ(room->portals[0].target_room, 2);
    EXPECT_EQ(room->paths.get_count(), 1);
    int water = 0;
    // Sums the water flag of every spot's tile record, so at least one placed tile must be water.
    // find_info is given each spot's gid.
    for (int i = 0; i < room->tiles.get_spot_count(); ++i) water += room->tiles.find_info(room->tiles.get_spot(i).id)->water;
    EXPECT_GT(water, 0);

    // The same room data is loaded again, and its lists hold only room 2's objects.
    EXPECT_TRUE(area.load_room(2, 0, false, *room));
    types.clear();
    for (const kxSidescrollPlacement& p : room->placements) types.push_back(p.type.get_chars());
    EXPECT_EQ(types, (std::vector<std::string>{"hero", "knight", "thrower", "flier", "mage", "rescuee", "merchant",
                                               "collectable"}));
    // The collectable in room 2 is sub 7, and sub 7 is the collectable of the clear kind.
    EXPECT_EQ(room->placements[7].sub, 7);
    EXPECT_EQ(d->find_collectable(7)->kind, kxSidescrollCollectableData::KIND_CLEAR);
    ASSERT_EQ(room->portals.get_count(), 2);
    EXPECT_EQ(room->portals[0].target_room, 3);
    EXPECT_EQ(room->portals[1].target_room, 1);
    // The portal back to room 1 faces left (-1).
    EXPECT_EQ(room->portals[1].direction, -1);
}

// Builds the caches from a copy of the sample, checks that rebuilding gives the same bytes, that
// reading and rewriting gives the same bytes after the shared part, and that a failed build keeps
// the old cache.
TEST_F(SidescrollSample, CachesWrittenByTheManager) {
    // a copy of the sample under a fresh data root
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("Minigames/Side"));
    // Working on a copy keeps the Bin/ output and the removal of side.xml below out of the source
    // tree.
    fs::copy(data_root() + "Minigames/Side", dir.file("Minigames/Side"), fs::copy_options::recursive);
    folders.set_base_folder((dir.path() + "/").c_str());
    // The single entry is minigame 0, which gives the minigame0 prefix in every cache name.
    kxMinigameList list;
    list.count = 1;
    list.entries[0].path = "Minigames/Side/side.xml";
    kxMinigameManager manager;
    manager.init(kxPair(320, 180), 2, &list, false);
    std::string lines;
    // One build writes the definition cache minigame0.bin and a cache for each of rooms 1 and 2.
    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(manager.build_binary_cache()); });
    for (const char* name : {"minigame0.bin", "minigame0_1.bin", "minigame0_2.bin"})
        EXPECT_TRUE(fs::is_regular_file(dir.file(std::string("Bin/") + name))) << name;
    const std::string first = kxtest::read_file(dir.file("Bin/minigame0.bin"));
    const std::string room1 = kxtest::read_file(dir.file("Bin/minigame0_1.bin"));
    // A second build must give identical bytes, so the build depends only on the data.
    kxtest::capture_stdout([&] { EXPECT_TRUE(manager.build_binary_cache()); });
    EXPECT_TRUE(kxtest::read_file(dir.file("Bin/minigame0.bin")) == first);
    EXPECT_TRUE(kxtest::read_file(dir.file("Bin/minigame0_1.bin")) == room1);

    // read back, the definition writes the same bytes again
    std::unique_ptr<kxSidescrollData> back(new kxSidescrollData());
    kxBinaryFile* f = p_engine->get_binary_file();
    // The whole file must be consumed, with no bytes left after reading, before the definition is
    // written again to again.bin.
    kxtest::capture_stdout([&] {
        ASSERT_TRUE(f->open_read(dir.file("Bin/minigame0.bin").c_str()));
        back->serialize(*f);
        EXPECT_TRUE(f->is_reading());
        EXPECT_EQ(f->get_bytes_left(), 0u);
        f->close();
        ASSERT_TRUE(f->open_write(dir.file("again.bin").c_str()));
        back->serialize(*f);
        f->close();
    });
    // the shared part's texture and atlas are stored as read, so compare what follows it
    std::string base_again, base_first;
    std::unique_ptr<kxSidescrollData> orig(new kxSidescrollData());
    kxtest::capture_stdout([&] {
        kxXmlDocument doc;
        doc.read_file(dir.file("Minigames/Side/side.xml").c_str());
        orig->load_xml(doc.get_root());
        kxBinaryFile& engine_file = *p_engine->get_binary_file();
        base_first = kxtest::written_through(engine_file, [&](kxBinaryFile& file) { orig->kxMinigameData::serialize(file); });
        base_again = kxtest::written_through(engine_file, [&](kxBinaryFile& file) { back->kxMinigameData::serialize(file); });
    });
    const std::string again = kxtest::read_file(dir.file("again.bin"));
    ASSERT_TRUE(first.compare(0, base_first.size(), base_first) == 0);
    EXPECT_TRUE(again.substr(base_again.size()) == first.substr(base_first.size()));
    EXPECT_EQ(back->heroes.count, 1);
    EXPECT_EQ(back->collectables.count, 7);
    // Room files read back with side.xml's folder in front.
    EXPECT_EQ(back->areas[0].rooms[1].file, "Minigames/Side/Rooms/room2.tmx");
    EXPECT_EQ(back->hud.heart_picture.sprite, "hud_heart");
    EXPECT_EQ(back->score_count.heart.frequency, 15);

    // the room caches hold what the maps hold
    std::unique_ptr<kxSidescrollRoomData> from_map(new kxSidescrollRoomData()), from_cache(new kxSidescrollRoomData());
    back->areas[0].load_room(2, 0, false, *from_map);
    lines = kxtest::capture_stdout([&] { EXPECT_TRUE(back->areas[0].load_room(2, 0, true, *from_cache)); });
    EXPECT_EQ(lines, "loading room from binary\n");
    ASSERT_EQ(from_cache->placements.get_count(), from_map->placements.get_count());
    for (int i = 0; i < from_map->placements.get_count(); ++i) EXPECT_TRUE(from_cache->placements[i] == from_map->placements[i]);
    EXPECT_EQ(from_cache->tiles.get_spot_count(), from_map->tiles.get_spot_count());

    // an unreadable minigame file writes nothing over a good cache
    fs::remove(dir.file("Minigames/Side/side.xml"));
    lines = kxtest::capture_stdout([&] { EXPECT_FALSE(manager.build_binary_cache()); });
    EXPECT_EQ(lines, "ERROR xml: Can't read file: " + dir.path() + "/Minigames/Side/side.xml|\n");
    EXPECT_TRUE(kxtest::read_file(dir.file("Bin/minigame0.bin")) == first);
}

// Checks the HUD's texts, counts and layout as the sample defines them, then a layout changed in
// code and a HUD definition with most elements missing.
TEST_F(SidescrollSample, HudLayoutAndValues) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    load_sample(*d);
    QuadBatcher q(kxRect(0, 0, 320, 180));
    std::unique_ptr<kxSidescrollHud> hud(new kxSidescrollHud());
    hud->open(kxPair(320, 180), 2, &d->hud, &d->font, &d->sprites, &q.batcher);

    // Rebuilds a text from its glyphs: each glyph sprite is named side_font_ followed by a
    // character code, and a glyph without a sprite reads as a space.
    auto glyphs = [](const kxGuiText& t) {
        std::string s;
        for (int i = 0; i < t.get_char_count(); ++i) {
            const kxSpriteData* g = t.get_glyph(i).sprite.sprite_data;
            s += g ? static_cast<char>(atoi(g->get_name() + strlen("side_font_"))) : ' ';
        }
        return s;
    };
    // Time shows frames rounded up to whole units of 60: 61 gives 2, 60 gives 1 and 7199 gives
    // 120.
    const std::pair<int, const char*> times[] = {{61, "2"}, {60, "1"}, {0, "0"}, {7199, "120"}};
    for (auto& t : times) {
        hud->set_time_frames(t.first);
        EXPECT_EQ(glyphs(hud->get_time_value()), t.second) << t.first;
    }
    hud->set_score(1230);
    hud->set_lives(3);
    hud->set_weapon_count(12);
    hud->set_stage_name("MEADOW");
    EXPECT_EQ(glyphs(hud->get_score_value()), "1230");
    EXPECT_EQ(glyphs(hud->get_lives_number()), "3");
    EXPECT_EQ(glyphs(hud->get_weapon_number()), "12");
    EXPECT_EQ(glyphs(hud->get_stage_value()), "MEADOW");
    EXPECT_EQ(glyphs(hud->get_heart_text()), "LIFE");

    // hearts and collectables: the first n shown, counts clamped to 0..4
    const std::pair<int, int> counts[] = {{0, 0}, {2, 2}, {4, 4}, {7, 4}, {-3, 0}};
    for (auto& c : counts) {
        hud->set_hearts(c.first);
        hud->set_collectables(c.first);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(hud->get_heart(i).is_hidden(), i >= c.second) << c.first;
            EXPECT_EQ(hud->get_collectable(i).is_hidden(), i >= c.second) << c.first;
        }
    }
    hud->set_hearts(4);
    q.batcher.clear();
    hud->draw();
    // With 4 hearts set, one draw sends more than 20 sprites to the batcher.
    EXPECT_GT(q.sprites(), 20);

    // background (0, 0) fills the screen, (320, 0) the screen's height; 16-wide pictures 4 apart
    kxSidescrollHudData layout = d->hud;
    layout.background_size = kxPair(0, 0);
    layout.collectable_picture.sprite = "tile_ground";
    layout.collectable_picture.place = 0;
    layout.collectable_picture.position = kxPair(10, 20);
    layout.collectable_picture.o_x = 4;
    hud->open(kxPair(320, 180), 2, &layout, &d->font, &d->sprites, &q.batcher);
    EXPECT_EQ(hud->get_background().get_scaled_size(false), kxVector2(320, 180));
    for (int i = 0; i < 4; ++i) {
        // Positions are measured from the screen centre, so the left edge is -160. Each 16-wide
        // picture with o_x 4 adds 20: 10, 30, 50 and 70 from the edge.
        EXPECT_FLOAT_EQ(hud->get_collectable(i).get_anchor_point(0, false).x, -160 + 10 + 20 * i);
        EXPECT_FLOAT_EQ(hud->get_collectable(i).get_anchor_point(0, false).y, -90 + 20);
    }
    // A zero height fills the screen's height: after resizing to 640 x 360 the background is 320 x
    // 360.
    layout.background_size = kxPair(320, 0);
    hud->resize(kxPair(640, 360), 2);
    hud->layout();
    EXPECT_EQ(hud->get_background().get_scaled_size(false), kxVector2(320, 360));

    // a missing element: its text empty at the screen's top-left
    kxXmlDocument doc;
    // Only time_text is defined, and the other elements are left out.
    const std::string text = "<hud><time_text value=\"T\"><position x=\"5\" y=\"6\" place=\"4\"/><color/></time_text></hud>";
    doc.read_text(text.c_str(), text.size());
    kxSidescrollHudData sparse;
    EXPECT_EQ(kxtest::capture_stdout([&] { sparse.load_xml(doc.get_root()); }), "");
    std::unique_ptr<kxSidescrollHud> bare(new kxSidescrollHud());
    bare->open(kxPair(320, 180), 1, &sparse, &d->font, &d->sprites, &q.batcher);
    EXPECT_EQ(bare->get_score_value().get_char_count(), 0);
    // The empty score text sits at the screen's top-left, (-160, -90) from the centre.
    EXPECT_EQ(bare->get_score_value().get_anchor_point(0, false), kxVector2(-160, -90));
}
