// The side-scroller game on a copy of the sample with one file changed: areas, rooms, spawns, portals
// and songs that are missing or wrong, and the game played from the binary caches.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/kxTestUtil.h"
#include "support/kxUnreadablePaths.h"

#include "kxSidescrollGameTest.h"

using namespace kxsidescroll_game_test;

// ---------------------------------------------------------------- faulty data


namespace {

// The sample copied under a fresh data root, one file's text changed by a regex.
struct SampleCopy {
    kxtest::TempDir dir;
    SampleCopy() {
        std::filesystem::create_directories(dir.file("Minigames"));
        // Copies the whole Side tree recursively, so relative paths such as Rooms/room1.tmx
        // resolve under the new root just as they do under the source data; each SampleCopy has
        // its own temporary root, so cases in a loop never see each other's edits.
        std::filesystem::copy(kxtest::source_dir() + "/Data/Minigames/Side", dir.file("Minigames/Side"),
                              std::filesystem::copy_options::recursive);
    }
    void edit(const std::string& file, const std::string& pattern, const std::string& replacement) {
        const std::string path = dir.file("Minigames/Side/" + file);
        const std::string text = kxtest::read_file(path);
        // regex_replace rewrites every match, not only the first, so each pattern must be specific
        // enough to hit just the element meant to change.
        const std::string changed = std::regex_replace(text, std::regex(pattern), replacement);
        // If a pattern stops matching the sample, this fails here instead of quietly testing
        // unedited data; being an ASSERT inside a void helper, it returns only from edit, and the
        // test body goes on.
        ASSERT_NE(text, changed) << pattern;
        kxtest::write_file(path, changed);
    }
    std::string root() const { return dir.path() + "/"; }
};

}  // namespace

TEST(SidescrollGameFaults, AreasThatNameEachOtherLeaveNoFirstArea) {
    SampleCopy sample;
    // Every stats element gains next_area 1, so each area is named as some area's successor and
    // none is left to start from.
    sample.edit("objects.xml", "<stats time=\"60\"/>", "<stats time=\"60\" next_area=\"1\"/>");
    SidescrollDriver d(sample.root());
    EXPECT_EQ(d.start(), "ERROR kxSidescrollGame: no first area\n");
    ASSERT_NE(d.game(), nullptr);
    EXPECT_TRUE(d.manager.is_finished());
    // The manager already finished at start, so pressing start changes nothing: the game stays on
    // the title with no frames counted and no sound on the first record.
    d.press(1, &kxInputState::start);
    d.run(2);
    EXPECT_EQ(d.game()->state, kxSidescrollGame::STATE_TITLE);
    EXPECT_EQ(d.game()->frame_counter, 0);
    EXPECT_EQ(d.records[0].sounds.size(), 0u);
}

TEST(SidescrollGameFaults, AnAreaWithoutARoomToEnterEndsTheGame) {
    struct Case {
        const char* file;
        const char* pattern;
        const char* replacement;
        const char* lines;
    };
    const char* const cannot_enter = "ERROR kxSidescrollGame: can't enter room 1\n"
                                     "ERROR kxSidescrollGame: area 1 has no room to enter\n";
    // Removing all three rooms gives only the area line; pointing room 1 at a missing file, or
    // giving its map a zero tile width or zero height, first fails entering room 1 and then
    // reports the area.
    const Case cases[] = {
        {"objects.xml",
         "<room id=\"1\" file=\"Rooms/room1.tmx\"/>\\s*<room id=\"2\" file=\"Rooms/room2.tmx\"/>\\s*"
         "<room id=\"3\" file=\"Rooms/room3.tmx\"/>",
         "", "ERROR kxSidescrollGame: area 1 has no room to enter\n"},
        {"objects.xml", "Rooms/room1.tmx", "Rooms/missing.tmx", cannot_enter},
        // maps that read but hold no cell
        {"Rooms/room1.tmx", "tilewidth=\"16\" tileheight=\"16\" infinite", "tilewidth=\"0\" tileheight=\"16\" infinite",
         cannot_enter},
        {"Rooms/room1.tmx", "width=\"48\" height=\"12\" tilewidth", "width=\"48\" height=\"0\" tilewidth", cannot_enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        SampleCopy sample;
        sample.edit(c.file, c.pattern, c.replacement);
        SidescrollDriver d(sample.root());
        d.start();
        // After the failed entry the game is finished without a room, and the last record holds
        // both the error lines and the halt of the music.
        d.to_first_room();
        EXPECT_TRUE(d.manager.is_finished());
        EXPECT_EQ(d.game()->room, nullptr);
        EXPECT_EQ(d.game()->frame_counter, 3);
        const std::string out = d.records.back().out;
        // A substring search, because the same frame may print other lines around the expected
        // ones.
        EXPECT_NE(out.find(c.lines), std::string::npos) << out;
        EXPECT_EQ(joined(d.records.back().sounds), "halt_music|");
    }
}

TEST(SidescrollGameFaults, TheHeroEntersOnTheFirstSpawnWithItsFlipOrAtTheCentreWithoutOne) {
    struct Case {
        const char* pattern;
        const char* replacement;
        bool spawn;
        int facing;
    };
    // Deleting object 1 leaves room 1 without a hero spawn, so the hero stands at anchor 4 of the
    // room bounds facing 1. In the second case, 2147483656 is 2^31 + 8, the same gid 8 with the
    // top bit set, so the hero faces -1 and its sprite is flipped.
    const Case cases[] = {
        {"<object id=\"1\" gid=\"\\d+\" x=\"32\" y=\"160\" width=\"16\" height=\"16\"/>", "", false, 1},
        // Tiled's horizontal flip is the gid's top bit
        {"<object id=\"1\" gid=\"8\"", "<object id=\"1\" gid=\"2147483656\"", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawn);
        SampleCopy sample;
        sample.edit("Rooms/room1.tmx", c.pattern, c.replacement);
        SidescrollDriver d(sample.root());
        d.start();
        d.to_first_room();
        kxSidescrollGame& g = *d.game();
        ASSERT_NE(g.room, nullptr);
        const kxFixedVector2 feet = d.records.back().hero_feet;
        if (c.spawn) {
            EXPECT_EQ(feet, g.room->spawn_positions[0].get_foot_point());
            // With a valid spawn, no frame so far may have printed any error.
            EXPECT_EQ(d.all_out().find("ERROR"), std::string::npos) << d.all_out();
        } else {
            EXPECT_NE(d.records.back().out.find("ERROR kxSidescrollGame: room 1 has no hero spawn\n"), std::string::npos);
            const kxFixedVector2 centre = g.room->get_bounds().get_anchor_point(4);
            EXPECT_EQ(feet.x, centre.x);
            EXPECT_NEAR(feet.y.get_float(), centre.y.get_float(), 1.0f);
        }
        EXPECT_EQ(g.hero.controller.get_facing(), c.facing);
        EXPECT_EQ(g.hero.sprite.flip, c.facing != 1);
        EXPECT_EQ(g.state, kxSidescrollGame::STATE_FADE_IN);
    }
}

TEST(SidescrollGameFaults, APortalToARoomThatCannotBeEnteredFadesBack) {
    SampleCopy sample;
    // With room 3 gone from objects.xml, the portal in room 2 leads to a room that can't be
    // entered.
    sample.edit("objects.xml", "<room id=\"3\" file=\"Rooms/room3.tmx\"/>", "");
    SidescrollDriver d(sample.root());
    d.start();
    ASSERT_TRUE(d.to_play());
    kxSidescrollGame& g = *d.game();
    take_portal(d, 0);
    ASSERT_EQ(g.room->id, 2);
    // Taken before the change, so the hero's x after the failed entry can be compared with the
    // portal's.
    const kxFixedVector2 portal_feet = g.room->portals[0].bounds.get_anchor_point(7) - kxFixedVector2(0, 4);
    std::vector<SidescrollRecord> change = take_portal(d, 0);
    // The attempt sits at index 30, the middle of the 61 records, and the fade back into room 2
    // runs from there.
    ASSERT_EQ(change.size(), 61u);
    EXPECT_EQ(change[30].out, "ERROR kxSidescrollGame: can't enter room 3\n");
    EXPECT_EQ(change[30].state, kxSidescrollGame::STATE_FADE_IN);
    EXPECT_EQ(change[30].room_id, 2);
    EXPECT_EQ(change[30].slot_ids[0], 1);
    EXPECT_EQ(change[30].slot_ids[1], 2);
    // not restarted: the hero stays in the portal, which is ignored while it is touched
    EXPECT_EQ(change[30].hero_feet.x, portal_feet.x);
    // Three frames later play resumes, yet the hero still touches the portal, and that does not
    // trigger it again.
    d.run(3);
    EXPECT_EQ(d.records.back().state, kxSidescrollGame::STATE_PLAY);
    EXPECT_NE(g.hero.get_touched_portal(), nullptr);
    // out of it and back in: tried again
    g.hero.controller.place(kxFixedVector2(100, 160), 1);
    d.run(1);
    EXPECT_EQ(g.hero.get_touched_portal(), nullptr);
    change = take_portal(d, 0);
    EXPECT_EQ(change[30].out, "ERROR kxSidescrollGame: can't enter room 3\n");
}

TEST(SidescrollGameFaults, ARoomsSongLoopsFromTheFirstFadeInFrame) {
    SampleCopy sample;
    // Adds a music property next to the room name, so room 1 names the song theme.
    sample.edit("Rooms/room1.tmx", "<property name=\"name\" value=\"MEADOW\"/>",
                "<property name=\"name\" value=\"MEADOW\"/><property name=\"music\" value=\"theme\"/>");
    SidescrollDriver d(sample.root());
    d.start();
    ASSERT_TRUE(d.to_play());
    std::vector<std::string> songs;
    // Collects every song sound with the state of its record, to show the song starts just once
    // and only in state 2, with loop count -1.
    for (const SidescrollRecord& r : d.records)
        for (const std::string& s : r.sounds)
            if (s.find("song") != std::string::npos) songs.push_back(std::to_string(r.state) + " " + s);
    EXPECT_EQ(joined(songs), "2 play_song theme -1|");
    // Record 3 enters the room but plays nothing; the song starts on record 4, the first fade-in
    // frame.
    EXPECT_EQ(d.records[3].sounds.size(), 0u);  // the entry frame
    EXPECT_EQ(joined(d.records[4].sounds), "play_song theme -1|");
}

TEST(SidescrollGameFaults, BinaryModePlaysFromTheCaches) {
    SampleCopy sample;
    // The third argument turns on binary mode; the caches are built first, with stdout captured so
    // any error line it prints fails the test.
    SidescrollDriver d(sample.root(), "Minigames/Side/side.xml", true);
    ASSERT_TRUE(kxtest::capture_stdout([&] { EXPECT_TRUE(d.manager.build_binary_cache()); }).find("ERROR") ==
                std::string::npos);
    EXPECT_EQ(d.start().find("ERROR"), std::string::npos);
    ASSERT_TRUE(d.to_play());
    EXPECT_EQ(d.game()->room->id, 1);
    EXPECT_EQ(d.game()->room->name, "MEADOW");
    // Proves room 1 came from the cache and not from its map file.
    EXPECT_NE(d.all_out().find("loading room from binary\n"), std::string::npos);
    EXPECT_EQ(d.all_out().find("ERROR"), std::string::npos);
}

// Without its atlas every tile of a room misses its sprite: each entry that builds a room prints
// 20 of those lines and one count under the room's file.
TEST(SidescrollGameFaults, AnUnreadableAtlasCostsEachRoomBuild20LinesAndACount) {
    SampleCopy sample;
    const std::string atlas = sample.dir.file("Minigames/Side/side_atlas.xml");
    std::filesystem::remove(atlas);
    // The atlas file is replaced by a folder of the same name with mode 0, so the path exists but
    // can't be read as the atlas.
    ASSERT_TRUE(kxtest::make_path(kxtest::FOLDER, atlas, 0));
    SidescrollDriver d(sample.root());
    d.start();
    ASSERT_TRUE(d.to_play());
    for (int i = 0; i < 3; ++i) take_portal(d, 0);  // rooms 2 and 3, then room 1 built again

    // per frame that built a room: its lines of missing sprites, the rooms named by counts
    const std::regex count_line("Rooms/room([1-3])\\.tmx: [0-9]+ more lines like "
                                "\"Error kxSpriteDataContainer: Can't find sprite data: [a-z_]+\" not shown");
    std::string builds;
    for (const SidescrollRecord& r : d.records) {
        // Only frames that printed "after create" built a room; others are skipped.
        if (r.out.find("after create") == std::string::npos) continue;
        int missing = 0;
        std::string counted;
        std::istringstream in(r.out);
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            // rfind with position 0 is a prefix test, counting each missing-sprite line printed in
            // full.
            if (line.rfind("Error kxSpriteDataContainer: Can't find sprite data: ", 0) == 0) ++missing;
            else if (std::regex_search(line, m, count_line)) counted += m[1].str();
        }
        builds += std::to_string(missing) + " " + counted + "|";
    }
    // Four builds, each with 20 missing-sprite lines and the count of its own room: 1, 2, 3, then
    // 1 again.
    EXPECT_EQ(builds, "20 1|20 2|20 3|20 1|");
}
