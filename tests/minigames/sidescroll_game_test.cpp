// The side-scroller game: the stone meter, the hero's play, the state machine, room slots,
// events, display values and drawing, played on the fake engine.
#include <gtest/gtest.h>

#include <string>

#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxStoneMeter.h"
#include "render/kxSpriteData.h"
#include "support/kxSidescrollDriver.h"

TEST(StoneMeter, RocksInsideItsRangeCountsChangesAndPacesTheSound) {
    kxStoneMeterData record;
    record.range = 6;
    record.move_time = 4;
    record.delay = 3;
    kxSpriteData left, middle, right;
    kxStoneMeter meter;
    meter.data = &record;
    meter.left = &left;
    meter.middle = &middle;
    meter.right = &right;
    meter.clear();

    // stick x, then value, moves, sound now and the image (left below -1, right above 1)
    struct Step {
        int dx, value, moves;
        bool sound;
        const kxSpriteData* image;
    };
    const Step steps[] = {{1, 1, 1, true, &middle},  {1, 2, 2, false, &right}, {1, 3, 3, false, &right},
                          {1, 3, 3, false, &right},  {0, 3, 3, false, &right}, {-1, 2, 4, true, &right},
                          {-1, 1, 5, false, &middle}, {-1, 0, 6, false, &middle}, {-1, -1, 7, true, &middle},
                          {-1, -2, 8, false, &left},  {-1, -3, 9, false, &left}, {-1, -3, 9, false, &left}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        meter.feed(s.dx);
        EXPECT_EQ(meter.value, s.value);
        EXPECT_EQ(meter.moves, s.moves);
        EXPECT_EQ(meter.sound_now, s.sound);
        EXPECT_EQ(meter.get_image(false), s.image);
        EXPECT_EQ(meter.get_image(true), s.image == &left ? &right : (s.image == &right ? &left : &middle));
        EXPECT_EQ(meter.is_free(), s.moves >= 4);
    }

    // odd ranges divide toward zero: range 5 gives -2..2 with thirds at -1 and 1
    record.range = 5;
    meter.clear();
    for (int i = 0; i < 4; ++i) meter.feed(-1);
    EXPECT_EQ(meter.value, -2);
    EXPECT_EQ(meter.get_image(false), &left);
    meter.feed(1);
    EXPECT_EQ(meter.get_image(false), &middle);
}

// ---------------------------------------------------------------- the game on the sample

namespace {

using kxtest::SidescrollDriver;
using kxtest::SidescrollRecord;

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "|";
    return s;
}

// The frames' values of one field, space-separated.
template <class F>
std::string column(const std::vector<SidescrollRecord>& records, size_t from, size_t to, F field) {
    std::string s;
    for (size_t i = from; i < to && i < records.size(); ++i) s += (s.empty() ? "" : " ") + std::to_string(field(records[i]));
    return s;
}

}  // namespace

TEST(SidescrollGame, TitleCutsceneAndFadeIntoTheFirstRoom) {
    SidescrollDriver d;
    EXPECT_EQ(d.start(), "");
    ASSERT_NE(d.game(), nullptr);
    d.run(3);
    // the title waits, its first frame halts the music
    EXPECT_EQ(d.records[0].state, 0);
    EXPECT_EQ(d.records[0].timer, 1);
    EXPECT_EQ(joined(d.records[0].sounds), "halt_music|");
    EXPECT_EQ(d.records[0].handed, "bl");
    EXPECT_EQ(d.game()->title.get_state(), kxMinigameTitleScreen::STATE_WAITING);

    // confirm starts the blinking, a second confirm ends it; the area's cutscene is skipped
    d.press(4, &kxInputState::start);
    d.press(5, &kxInputState::start);
    d.run(2);
    EXPECT_EQ(joined(d.records[4].sounds), "play_sound start 1.00|");
    EXPECT_EQ(d.records[4].state, 1);
    d.press(7, &kxInputState::start);
    d.run(2);
    const SidescrollRecord& entry = d.records[6];
    EXPECT_EQ(entry.state, 2);
    EXPECT_EQ(entry.alpha, 255);
    EXPECT_NE(entry.out.find("after create\n"), std::string::npos);
    EXPECT_EQ(entry.out.find("ERROR"), std::string::npos) << entry.out;
    EXPECT_EQ(entry.room_id, 1);
    EXPECT_EQ(entry.slot_ids[0], 1);
    // the display: time 120, score 0, no ammunition, 2 spare lives, the room's name
    EXPECT_EQ(entry.hud.substr(0, 17), "120 0 0 2 MEADOW ");
    // the hero on the spawn position's foot point
    EXPECT_EQ(entry.hero_feet, d.game()->room->spawn_positions[0].get_foot_point());
    EXPECT_EQ(entry.hero_state, 0);

    ASSERT_TRUE(d.run_until_state(kxSidescrollGame::STATE_PLAY));
    const size_t first = 7;
    EXPECT_EQ(d.records.size(), first + 30);  // play on the 30th frame of the fade
    EXPECT_EQ(column(d.records, first, first + 3, [](const SidescrollRecord& r) { return r.alpha; }), "246 238 229");
    EXPECT_EQ(column(d.records, first + 28, first + 30, [](const SidescrollRecord& r) { return r.alpha; }), "8 0");
    EXPECT_EQ(d.records[first].handed, "obl");
    EXPECT_EQ(d.records.back().handed, "bl");
    // one room loaded once; hearts shown from the first play frame
    int creates = 0;
    for (const SidescrollRecord& r : d.records) creates += r.out.find("after create") != std::string::npos ? 1 : 0;
    EXPECT_EQ(creates, 1);
    d.run(1);
    EXPECT_EQ(d.records.back().hud, "120 0 0 2 MEADOW 4 0");
}
