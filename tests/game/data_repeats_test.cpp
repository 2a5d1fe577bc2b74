// A bad value in the game's data that play would meet every frame, played through the whole game
// on the fake engine at 60 frames a second (the line limits' clock follows the frames): the value
// is checked once as its file is read, with one line, and play goes on with a neutral stand-in
// (the first lighting pack, a clamped number, the blank fallback sprite) without the line again.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/kxSpriteDataContainer.h"
#include "support/kxDamagedGame.h"
#include "world/kxCharactersData.h"
#include "world/kxLayeredAnimation.h"
#include "world/kxWorldDatabase.h"

namespace {

using kxtest::DamagedGame;
using kxtest::Edit;

kxWorldRoom* current_room(DamagedGame& g) {
    kxWorld* w = g.game.world();
    return w ? w->get_runner().get_current_room() : nullptr;
}

// Replaces the first run of these 32-bit words in the file; false when none is there.
bool replace_words(const std::string& path, const std::vector<int32_t>& from, const std::vector<int32_t>& to) {
    std::string bytes = kxtest::read_file(path);
    const std::string pattern(reinterpret_cast<const char*>(from.data()), from.size() * 4);
    const size_t at = bytes.find(pattern);
    if (at == std::string::npos) return false;
    memcpy(&bytes[at], to.data(), to.size() * 4);
    return kxtest::write_file(path, bytes);
}

}  // namespace

TEST(DataRepeats, ARoomsUnknownLightingPackIsNamedOnceAsTheRoomIsReadAndTheFirstPackLightsIt) {
    const std::string line = "ERROR can't find lighting pack with id :77 returning first one.";
    const struct Case {
        const char* what;
        std::vector<Edit> edits;
        bool caches;
        std::string line;
    } cases[] = {
        {"the map's property", {{"Maps/street/street.tmx", "name=\"lighting\" value=\"0\"", "name=\"lighting\" value=\"77\""}},
         false, line},
        {"the room cache", {{"Maps/street/street.tmx", "name=\"lighting\" value=\"0\"", "name=\"lighting\" value=\"77\""}},
         true, line},
        // the town's only pack has another id: every room's 0 names nothing
        {"lighting.xml", {{"Quest/lighting.xml", "<lighting_pack id=\"0\"", "<lighting_pack id=\"5\""}}, false,
         "ERROR can't find lighting pack with id :0 returning first one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedGame g(c.edits);
        if (c.caches) g.use_caches();
        g.play(120, 0);
        EXPECT_EQ(g.count(c.line), 1) << g.game.out;
        kxWorldRoom* room = current_room(g);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->get_id(), 1);
        EXPECT_EQ(room->lighting_index, 0);
    }
}

TEST(DataRepeats, AHugeNumberOfTheCharactersOrTheAreaCacheIsClampedAtLoadAndNoProductOverflowsInPlay) {
    const std::string max = "2000000", min = "-2000000";
    const struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::function<void(DamagedGame&)> damage_caches;  // null: the XML files are read
        std::string line;                                 // after "ERROR " and the root
        std::function<bool(const kxWorldDatabase&)> neutral;
    } cases[] = {
        // the body's depth is squared as it moves
        {"body depth",
         {{"Characters/characters.xml", "(<hero id=\"1\"[\\s\\S]*?<body><stats [^>]*?) d=\"[0-9]+\"", "$1 d=\"" + max + "\""}},
         nullptr, "Characters/characters.xml: hero 1 body d 2000000 lies outside 0 to 1024, 1024 used",
         [](const kxWorldDatabase& db) { return db.get_characters().get_hero(1).body.size.z == kxFixed::from_int(1024); }},
        // a speed below zero has no root of its square
        {"walking speed",
         {{"Characters/characters.xml", "(<npc id=\"12\"[\\s\\S]*?<stats) speed=\"[0-9.]+\"", "$1 speed=\"" + min + "\""}},
         nullptr, "Characters/characters.xml: npc 12 speed -2000000 lies outside 0 to 32, 0 used",
         [](const kxWorldDatabase& db) { return db.get_characters().get_character(12).speed == kxFixed::zero; }},
        // gravity pulls up and the fall speed grows without end
        {"gravity", {{"Characters/characters.xml", "gravity=\"[0-9.]+\"", "gravity=\"" + min + "\""}}, nullptr,
         "Characters/characters.xml: hero 1 gravity -2000000 lies outside 0 to 32, 0 used",
         [](const kxWorldDatabase& db) { return db.get_characters().get_hero(1).motion.gravity == kxFixed::zero; }},
        // the bush's dark area (a cylinder from -8, -8, -40 to 40, 24, 0) some 8000 units wide:
        // a receiver's share of it multiplies two of its lengths
        {"dark area",
         {},
         [](DamagedGame& g) {
             EXPECT_TRUE(replace_words(g.path("Bin/area1.bin"), {2, -8000, -8000, -40000, 40000, 24000, 0},
                                       {2, -8000, -8000, -40000, 8388607}));
         },
         "Bin/area1.bin: object 3 dark_area right 8388.607 lies outside -512 to 512, 512 used", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedGame g(c.edits);
        if (c.damage_caches) g.use_caches([&](const std::string&) { c.damage_caches(g); });
        g.play(140);
        EXPECT_EQ(g.count("ERROR " + g.root() + c.line), 1) << g.game.out;
        for (const char* overflow : {"Overflow *", "OVerflow *", "Overflow *=", "Overflow /", "OVerflow /"})
            EXPECT_EQ(g.count(overflow), 0) << overflow << "\n" << g.game.out;
        ASSERT_NE(current_room(g), nullptr);
        if (c.neutral) {
            EXPECT_TRUE(c.neutral(g.game.world()->get_database()));
        }
    }
}

TEST(DataRepeats, ACharacterFrameTheAtlasLacksIsNamedOnceAtLoadAndAtMostOnceASecondAsAnimationsChange) {
    const std::string line = "Error kxSpriteDataContainer: Can't find sprite data: kid_body_idle_d_0";
    const struct Case {
        const char* what;
        bool caches;
    } cases[] = {{"the atlas XML", false}, {"the world cache", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedGame g({{"Characters/chars.xml", "n=\"kid_body_idle_d_0\"", "n=\"lost_0\""}});
        if (c.caches) g.use_caches();
        // the hero is dressed again every fifth frame: each time its animations are set up anew
        int changes = 0;
        g.on_frame = [&](int frame) {
            kxWorldHero* hero = g.game.world() ? g.game.world()->get_runner().get_first_hero() : nullptr;
            if (frame % 5 != 0 || !hero || !hero->get_room()) return;
            hero->set_outfit(8, 0);
            ++changes;
        };
        const int frames = 120;
        g.play(frames, 0);
        EXPECT_GT(changes, 15);
        // once as outfits.xml (or the cache) is read, then at most once a second of play
        const int seconds = frames / 60 + 1;
        EXPECT_GE(g.count(line), 1) << g.game.out;
        EXPECT_LE(g.count(line), 1 + seconds) << g.game.out;
        EXPECT_LE(g.count_containing("Can't find sprite data"), 1 + seconds) << g.game.out;
        // the lost frame is the blank fallback; the others are found
        kxWorldHero* hero = g.game.world()->get_runner().get_first_hero();
        ASSERT_NE(hero, nullptr);
        kxAnimationEightWay& idle = hero->get_animations().get_animation(0, kxLayeredAnimationSet::KIND_IDLE);
        EXPECT_EQ(idle.get_frame(2, 0), kxSpriteDataContainer::get_fallback());
        EXPECT_NE(idle.get_frame(2, 1), kxSpriteDataContainer::get_fallback());
    }
}

// The runner reads the first room's area into every slot before the real load, to size the
// slots' stores: a damaged room cache is still named once, by the real load.
TEST(DataRepeats, ADamagedRoomCacheIsNamedOnceThoughTheSlotsAreFilledWithItFirst) {
    DamagedGame g({});
    g.use_caches([](const std::string& bin) {
        // the street's cache: its name, then the blocks' tile size
        std::string bytes = kxtest::read_file(bin + "room1.bin");
        const std::string tile(reinterpret_cast<const char*>(std::vector<int32_t>{48}.data()), 4);
        const size_t at = bytes.find("street" + tile);
        ASSERT_NE(at, std::string::npos);
        bytes[at + 6] = 24;
        ASSERT_TRUE(kxtest::write_file(bin + "room1.bin", bytes));
    });
    g.play(120, 0);
    EXPECT_EQ(g.count_containing("room1.bin has tile size 24 but the block shapes are 48; using 48."), 1) << g.game.out;
    kxWorldRoom* room = current_room(g);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->get_id(), 1);
}

// Each number is clamped with its line; what the clamped hero does in play (the widest body at the
// top speed, falling at the top gravity) must not take a root of a negative length.
TEST(DataRepeats, AHeroAtEveryLimitAtOnceTakesNoRootBelowZeroInPlay) {
    const std::string big = "2147483647";
    DamagedGame g({{"Characters/characters.xml", "(<hero id=\"1\"[\\s\\S]*?<body><stats [^>]*?) w=\"[0-9]+\"", "$1 w=\"" + big + "\""},
                   {"Characters/characters.xml", "(<hero id=\"1\"[\\s\\S]*?<speed) walk=\"[0-9.]+\"", "$1 walk=\"" + big + "\""},
                   {"Characters/characters.xml", "(<hero id=\"1\"[\\s\\S]*?<jump) gravity=\"[0-9.]+\"", "$1 gravity=\"" + big + "\""}});
    g.play(700);
    EXPECT_EQ(g.count("ERROR: kxFixed::get_sqrt, calling below zero"), 0) << g.game.out;
    for (const char* overflow : {"Overflow *", "OVerflow *", "Overflow *=", "Overflow /", "OVerflow /"})
        EXPECT_EQ(g.count(overflow), 0) << overflow;
    EXPECT_EQ(g.count_containing("hero 1 body w 2147483"), 1) << g.game.out;
    EXPECT_NE(current_room(g), nullptr);
}

// A number of an object kind that play multiplies or squares (a body's corner, a light's
// direction or radius), out of range in the area cache or in the XML file: one line naming the
// file as it is read, the nearest bound, and no overflow in play.
TEST(DataRepeats, AnObjectKindsBodyOrLightOutOfRangeIsClampedAtLoad) {
    const auto word_at = [](int32_t value) {
        return [value](DamagedGame& g) {
            std::string bytes = kxtest::read_file(g.path("Bin/area1.bin"));
            ASSERT_GT(bytes.size(), 68u);
            memcpy(&bytes[64], &value, 4);  // the lamp's first body: the top of its y, most of its z
            ASSERT_TRUE(kxtest::write_file(g.path("Bin/area1.bin"), bytes));
        };
    };
    const std::string big = "2147483";
    const struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::function<void(DamagedGame&)> damage_caches;  // null: the XML files are read
        std::vector<std::string> lines;                   // after "ERROR " and the root
    } cases[] = {
        {"a body's corner as the largest word",
         {},
         word_at(INT32_MAX),
         {"Bin/area1.bin: object 1 body y -16729.216 lies outside -512 to 512, -512 used",
          "Bin/area1.bin: object 1 body z -8388.609 lies outside -512 to 512, -512 used"}},
        {"a body's corner as -1",
         {},
         word_at(-1),
         {"Bin/area1.bin: object 1 body y -16729.216 lies outside -512 to 512, -512 used"}},
        {"a light's direction",
         {{"Maps/town_objects.xml", "<direction x=\"0\" y=\"1\" z=\"2\"/>",
           "<direction x=\"" + big + "\" y=\"" + big + "\" z=\"" + big + "\"/>"}},
         nullptr,
         {"Maps/town_objects.xml: object 1 light direction x 2147483 lies outside -100 to 100, 100 used",
          "Maps/town_objects.xml: object 1 light direction y 2147483 lies outside -100 to 100, 100 used",
          "Maps/town_objects.xml: object 1 light direction z 2147483 lies outside -100 to 100, 100 used"}},
        {"a light's radius and angles",
         {{"Maps/town_objects.xml", "<intensity radius=\"150\"/>", "<intensity radius=\"-" + big + "\"/>"},
          {"Maps/town_objects.xml", "<angle inner=\"30\" outer=\"60\"/>", "<angle inner=\"-1\" outer=\"2147483647\"/>"}},
         nullptr,
         {"Maps/town_objects.xml: object 1 light radius -2147483 lies outside 0 to 8192, 0 used",
          "Maps/town_objects.xml: object 1 light inner -1 lies outside 0 to 360, 0 used",
          "Maps/town_objects.xml: object 1 light outer 2147483647 lies outside 0 to 360, 360 used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedGame g(c.edits);
        if (c.damage_caches) g.use_caches([&](const std::string&) { c.damage_caches(g); });
        g.play(140);
        for (const std::string& line : c.lines) EXPECT_EQ(g.count("ERROR " + g.root() + line), 1) << line << "\n" << g.game.out;
        for (const char* overflow : {"Overflow *", "OVerflow *", "Overflow *=", "Overflow /", "OVerflow /"})
            EXPECT_EQ(g.count(overflow), 0) << overflow << "\n" << g.game.out;
        EXPECT_NE(current_room(g), nullptr);
    }
}

// A room cache read for a room keeps that room's id, whatever id its first word names.
TEST(DataRepeats, ARoomCacheNamingAnotherRoomIsReadAsTheRoomAskedFor) {
    for (int32_t word : {INT32_MAX, -1, 2}) {
        SCOPED_TRACE(word);
        DamagedGame g({});
        g.use_caches([&](const std::string& bin) {
            std::string bytes = kxtest::read_file(bin + "room1.bin");
            ASSERT_GE(bytes.size(), 4u);
            memcpy(&bytes[0], &word, 4);
            ASSERT_TRUE(kxtest::write_file(bin + "room1.bin", bytes));
        });
        g.play(120, 0);
        EXPECT_EQ(g.count("ERROR " + g.root() + "Bin/room1.bin: the cache names room " + std::to_string(word) +
                          " where room 1 was asked for; 1 used"),
                  1)
            << g.game.out;
        kxWorldRoom* room = current_room(g);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->get_id(), 1);
    }
}

// The pages open in play with a GUI file missing, empty or damaged, their category switched
// every few frames: a sprite the file lacks is named when the window first needs it, not again
// at every update (the page arrows' key glyphs) or at every switch (the page frame's pieces).
TEST(DataRepeats, ThePagesNameASpriteTheirGuiFilesLackOnceNotAtEveryUpdateOrSwitch) {
    const std::string missing = "Error kxSpriteDataContainer: Can't find sprite data: ";
    const struct Case {
        const char* what;
        std::vector<Edit> edits;
        const char* file;  // null: none; else removed or left empty
        bool removed;
        bool glyphs_lost;  // the arrows' key_z and key_v are not in the atlas
    } cases[] = {
        {"the GUI atlas missing", {}, "Gui/gui_atlas.xml", true, true},
        {"the GUI atlas empty", {}, "Gui/gui_atlas.xml", false, true},
        {"the GUI atlas without the arrows' keys and a frame corner",
         {{"Gui/gui_atlas.xml", "n=\"key_z\"", "n=\"lost_z\""},
          {"Gui/gui_atlas.xml", "n=\"key_v\"", "n=\"lost_v\""},
          {"Gui/gui_atlas.xml", "n=\"pframe_tl\"", "n=\"lost_tl\""}},
         nullptr,
         false,
         true},
        {"the page layout empty", {}, "Gui/layout_pages.xml", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedGame g(c.edits);
        if (c.file && c.removed) g.remove(c.file);
        if (c.file && !c.removed) {
            ASSERT_TRUE(kxtest::write_file(g.path(c.file), ""));
        }
        bool asked = false;
        int opened = 0, switches = 0;
        const auto key = [&](int type, int k) { g.game.queue_event(kxtest::key_event(type, k)); };
        g.on_frame = [&](int frame) {
            kxWorld* w = g.game.world();
            if (!w || !w->is_game_running()) return;
            if (w->get_mode() != kxWorld::MODE_PAGES) {
                // Enter opens the pages in free play
                if (opened || !w->get_runner().is_free_play()) return;
                if (!asked) printf("-- pages asked for\n");
                asked = true;
                key(frame % 8 == 0 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_RETURN);
                return;
            }
            if (!opened) opened = frame;
            const int k = frame - opened;
            // the window's set-up and first updates are over: from here on nothing is new
            if (k == 20) printf("-- pages open\n");
            // up into the category row, then right and left by turns
            if (k == 24) key(SDL_KEYDOWN, SDLK_UP);
            if (k == 25) key(SDL_KEYUP, SDLK_UP);
            if (k > 24 && k % 12 == 0) {
                key(SDL_KEYDOWN, (k / 12) % 2 ? SDLK_RIGHT : SDLK_LEFT);
                ++switches;
            }
            if (k > 24 && k % 12 == 1) {
                key(SDL_KEYUP, SDLK_RIGHT);
                key(SDL_KEYUP, SDLK_LEFT);
            }
        };
        g.play(400, 0);
        ASSERT_GT(opened, 0);
        EXPECT_GT(switches, 20);
        EXPECT_EQ(g.game.world()->get_mode(), kxWorld::MODE_PAGES);
        const size_t asked_at = g.game.out.find("-- pages asked for\n"), open_at = g.game.out.find("-- pages open\n");
        ASSERT_NE(asked_at, std::string::npos);
        ASSERT_NE(open_at, std::string::npos);
        const std::string opening = g.game.out.substr(asked_at, open_at - asked_at), after = g.game.out.substr(open_at);
        EXPECT_EQ(after.find(missing), std::string::npos) << after.substr(0, 2000);
        // the arrows' glyphs are named as the window first shows them
        for (const char* glyph : {"key_z", "key_v"}) {
            const std::string line = "\n" + missing + glyph + "\n";
            int n = 0;
            for (size_t at = opening.find(line); at != std::string::npos; at = opening.find(line, at + 1)) ++n;
            EXPECT_EQ(n, c.glyphs_lost ? 1 : 0) << glyph << "\n" << opening.substr(0, 4000);
        }
    }
}

// The pages opened again and again, the inventory and the relationship window each time: the
// windows set their pictures (the avatar and its animation, the karma icon, the smileys) up at
// every opening, and a sprite the GUI files lack is named once, not at every opening.
TEST(DataRepeats, ThePagesNameASpriteTheirGuiFilesLackOnceNotAtEveryOpening) {
    const std::string missing = "Error kxSpriteDataContainer: Can't find sprite data: ";
    const struct Case {
        const char* what;
        std::vector<Edit> edits;
        const char* file;  // null: none; else removed or left empty
        bool removed;
    } cases[] = {
        {"the GUI atlas missing", {}, "Gui/gui_atlas.xml", true},
        {"the GUI atlas empty", {}, "Gui/gui_atlas.xml", false},
        {"the GUI atlas without the avatar and the neutral smiley (the karma icon's too)",
         {{"Gui/gui_atlas.xml", "n=\"kid_avatar\"", "n=\"lost_avatar\""},
          {"Gui/gui_atlas.xml", "n=\"smiley_neutral\"", "n=\"lost_smiley\""}},
         nullptr,
         false},
        {"the page layout empty", {}, "Gui/layout_pages.xml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedGame g(c.edits);
        if (c.file && c.removed) g.remove(c.file);
        if (c.file && !c.removed) {
            ASSERT_TRUE(kxtest::write_file(g.path(c.file), ""));
        }
        int openings = 0, opened = 0, closed = 0;
        const auto key = [&](int type, int k) { g.game.queue_event(kxtest::key_event(type, k)); };
        g.on_frame = [&](int frame) {
            kxWorld* w = g.game.world();
            if (!w || !w->is_game_running()) return;
            if (w->get_mode() != kxWorld::MODE_PAGES) {
                if (opened) {
                    opened = 0;
                    closed = frame;
                }
                // Enter opens the pages in free play, two seconds after they closed
                if (!w->get_runner().is_free_play() || (closed && frame - closed < 120)) return;
                if (!openings && !closed && frame % 8 == 0) printf("-- pages asked for\n");
                if (frame % 8 == 0 || frame % 8 == 4) key(frame % 8 == 0 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_RETURN);
                return;
            }
            if (!opened) {
                opened = frame;
                ++openings;
                key(SDL_KEYUP, SDLK_RETURN);
            }
            // the inventory's l and the relationships' r turn to the other; Enter closes
            const int k = frame - opened;
            const int turn = openings % 2 ? SDLK_z : SDLK_v;
            if (k == 30) key(SDL_KEYDOWN, turn);
            if (k == 31) key(SDL_KEYUP, turn);
            if (k == 60 && openings == 1) printf("-- first opening over\n");
            if (k == 90) key(SDL_KEYDOWN, SDLK_RETURN);
            if (k == 91) key(SDL_KEYUP, SDLK_RETURN);
        };
        g.play(1400, 0);
        EXPECT_GE(openings, 5);
        const size_t asked_at = g.game.out.find("-- pages asked for\n"), over_at = g.game.out.find("-- first opening over\n");
        ASSERT_NE(asked_at, std::string::npos);
        ASSERT_NE(over_at, std::string::npos);
        const std::string pages = g.game.out.substr(asked_at), after = g.game.out.substr(over_at);
        EXPECT_EQ(after.find(missing), std::string::npos) << after.substr(0, 3000);
        // at the first opening once, though several pictures show it (the rows' smileys, the
        // avatar and its animation, every piece of an empty layout)
        for (const char* name : {"kid_avatar", "smiley_neutral", ""}) {
            const std::string line = "\n" + missing + name + "\n";
            int n = 0;
            for (size_t at = pages.find(line); at != std::string::npos; at = pages.find(line, at + 1)) ++n;
            EXPECT_LE(n, 1) << name << "\n" << pages.substr(0, 4000);
        }
    }
}
