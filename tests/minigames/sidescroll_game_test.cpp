// The side-scroller game: the stone meter, the hero's play, the state machine, room slots,
// events, display values and drawing, played on the fake engine. Faulty data and the game
// through the world's play state are in sidescroll_game_test_<part>.cpp.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "foundation/kxConfig.h"
#include "game/kxScriptList.h"
#include "game/kxWorld.h"
#include "game/kxWorldRunner.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxStoneMeter.h"
#include "render/kxSpriteData.h"
#include "support/kxDesktopSteps.h"
#include "support/kxGameDriver.h"
#include "support/kxSidescrollDriver.h"
#include "support/kxSidescrollFixture.h"
#include "support/kxTestInput.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"

#include "kxSidescrollGameTest.h"

using namespace kxsidescroll_game_test;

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

// The sample started and played into room 1.
class SidescrollPlay : public ::testing::Test {
protected:
    void SetUp() override {
        d.start();
        ASSERT_TRUE(d.to_play());
    }
    SidescrollDriver d;
};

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

TEST_F(SidescrollPlay, HeroJumpsAttacksAndThrows) {
    kxSidescrollHero& hero = d.game()->hero;
    const int p = d.frame;

    // a jumps: state 3 with the jump sound in that frame
    d.press(p + 1, &kxInputState::a);
    d.run(1);
    EXPECT_EQ(d.records.back().hero_state, kxSidescrollHero::STATE_JUMP);
    EXPECT_EQ(joined(d.records.back().sounds), "play_sound jump 1.00|");
    d.run(60);
    ASSERT_EQ(hero.get_state(), kxSidescrollHero::STATE_IDLE);

    // x attacks; x again, buffered while the first runs, starts a new attack at its end: the
    // state does not change and the melee starts again
    int q = d.frame;
    d.press(q + 1, &kxInputState::x);
    d.press(q + 15, &kxInputState::x);
    std::string frames;
    for (int i = 0; i < 24; ++i) {
        d.run(1);
        EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_ATTACK) << i;
        frames += std::to_string(hero.melee.get_frame()) + " ";
    }
    EXPECT_EQ(frames, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 1 2 3 4 ");
    d.run(40);

    // b without ammunition does nothing; with it, one is taken at once and thrown on the
    // throw time's frame (6 on the sample) with the throw sound
    q = d.frame;
    d.press(q + 1, &kxInputState::b);
    d.run(2);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_IDLE);
    hero.add_ammo(2);
    q = d.frame;
    d.press(q + 1, &kxInputState::b);
    d.run(1);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_THROW);
    EXPECT_EQ(hero.get_ammo(), 1);
    int thrown_at = -1;
    for (int i = 0; i < 10 && thrown_at < 0; ++i) {
        d.run(1);
        if (d.game()->room->projectiles.get_count() > 0) thrown_at = i + 1;
    }
    EXPECT_EQ(thrown_at, 6);
    EXPECT_EQ(joined(d.records.back().sounds), "play_sound throw 1.00|");
    EXPECT_EQ(d.records.back().hud.substr(3, 7), " 0 1 2 ");  // ammunition 1 on the display
}

TEST_F(SidescrollPlay, CrouchedAttackTakesTheCrouchFramesAndMeleeAndAThrowTimeOfZeroThrowsAtOnce) {
    kxSidescrollGame& g = *d.game();
    kxSidescrollHero& hero = g.hero;
    kxSidescrollHeroData& record = g.data.heroes[0];
    auto shows = [&](const char* name) { return hero.sprite.sprite_data == g.data.sprites.get_sprite_data(name); };

    // down held: the crouch frames; x while crouched: the crouch attack's frame and melee; up
    // again within the attack: the main frame and melee, the attack running on
    const int p = d.frame;
    d.stick(p + 1, p + 8, 0, 1);
    d.press(p + 4, &kxInputState::x);
    d.run(3);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_CROUCH);
    EXPECT_TRUE(shows("hero_crouch_0"));
    d.run(1);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_ATTACK);
    EXPECT_TRUE(shows("hero_crouch_attack_0"));
    EXPECT_EQ(hero.melee.attack, &record.attack.crouch_melee);
    d.run(4);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_ATTACK);
    EXPECT_TRUE(shows("hero_attack_0"));
    EXPECT_EQ(hero.melee.attack, &record.attack.main_melee);
    EXPECT_EQ(hero.melee.get_frame(), 5);
    d.run(40);

    // a throw time of 0: the ammunition and the knife go in the throw's first frame
    record.throw_data.throw_time = 0;
    hero.add_ammo(1);
    const int q = d.frame;
    d.press(q + 1, &kxInputState::b);
    d.run(1);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_THROW);
    EXPECT_EQ(hero.get_ammo(), 0);
    EXPECT_EQ(g.room->projectiles.get_count(), 1);
    EXPECT_EQ(joined(d.records.back().sounds), "play_sound throw 1.00|");
}

TEST_F(SidescrollPlay, ThreeDeathsGameOverContinueAndEnd) {
    kxSidescrollGame& g = *d.game();
    std::string spare_lives;
    for (int death = 0; death < 3; ++death) {
        SCOPED_TRACE(death);
        d.run(2);
        spare_lives += d.records.back().hud.substr(d.records.back().hud.find(' ', 8) - 1, 1);
        // time runs out: the hero dies once
        g.time = 1;
        d.run(1);
        EXPECT_EQ(d.records.back().time, 0);
        EXPECT_EQ(d.records.back().state, kxSidescrollGame::STATE_DYING);
        EXPECT_EQ(d.records.back().hero_state, kxSidescrollHero::STATE_DEATH);
        d.run(1);
        EXPECT_EQ(d.records.back().lives, 2 - death);
        EXPECT_EQ(d.records.back().time, 0) << "time stands while dying";
        const int want = death < 2 ? kxSidescrollGame::STATE_PLAY : kxSidescrollGame::STATE_GAME_OVER;
        ASSERT_TRUE(d.run_until_state(want, 40));
        if (death < 2) {
            EXPECT_EQ(d.records.back().time, 120 * 60);
            EXPECT_EQ(d.records.back().hero_state, kxSidescrollHero::STATE_IDLE);
        }
    }
    EXPECT_EQ(spare_lives, "210");

    // continue: the same room with 3 lives, score 0 and the full time, played at once
    g.score = 50;
    d.press(d.frame + 1, &kxInputState::menu_a);
    d.run(1);
    const SidescrollRecord& cont = d.records.back();
    EXPECT_EQ(cont.state, kxSidescrollGame::STATE_PLAY);
    EXPECT_EQ(cont.lives, 3);
    EXPECT_EQ(cont.score, 0);
    EXPECT_EQ(cont.time, 120 * 60);
    EXPECT_EQ(cont.room_id, 1);
    EXPECT_EQ(cont.alpha, 0);
    EXPECT_EQ(joined(cont.sounds), "play_sound continue 1.00|");

    // three more deaths, then end: the title with score 0 and 3 lives
    for (int death = 0; death < 3; ++death) {
        g.time = 1;
        ASSERT_TRUE(d.run_until_state(death < 2 ? kxSidescrollGame::STATE_PLAY : kxSidescrollGame::STATE_GAME_OVER, 40));
    }
    g.score = 70;
    d.press(d.frame + 1, &kxInputState::down);
    d.press(d.frame + 2, &kxInputState::start);
    d.run(2);
    EXPECT_EQ(joined(d.records.back().sounds), "play_sound end 1.00|");
    EXPECT_EQ(d.records.back().state, kxSidescrollGame::STATE_TITLE);
    EXPECT_EQ(d.records.back().score, 0);
    EXPECT_EQ(d.records.back().lives, 3);
    EXPECT_EQ(d.all_out().find("ERROR"), std::string::npos);
}

namespace {

int creates(const std::vector<SidescrollRecord>& records) {
    int n = 0;
    for (const SidescrollRecord& r : records) n += r.out.find("after create") != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(SidescrollPlay, RoomChangesUseTwoSlotsAndEvictTheOlder) {
    kxSidescrollGame& g = *d.game();
    g.hero.add_ammo(3);

    // 1 to 2: the overlay darkens over 30 frames, the entry comes on the 30th
    std::vector<SidescrollRecord> change = take_portal(d, 0);
    ASSERT_GE(change.size(), 31u);
    EXPECT_EQ(change[0].state, kxSidescrollGame::STATE_ROOM_CHANGE);
    EXPECT_EQ(change[0].room_id, 1);
    EXPECT_EQ(column(change, 1, 4, [](const SidescrollRecord& r) { return r.alpha; }), "8 17 25");
    EXPECT_EQ(change[1].handed, "obl");  // the fade's overlay, then the sprites and the lines
    EXPECT_EQ(column(change, 28, 31, [](const SidescrollRecord& r) { return r.alpha; }), "238 246 255");
    EXPECT_EQ(change[30].state, kxSidescrollGame::STATE_FADE_IN);
    EXPECT_EQ(change[30].room_id, 2);
    EXPECT_EQ(change[29].room_id, 1);
    EXPECT_EQ(creates(change), 1);
    // the display is set before the hero enters: its ammunition shows until the next play frame
    EXPECT_EQ(change[30].hud.substr(0, 16), "120 0 3 2 CAVE 4");
    EXPECT_EQ(change.back().slot_ids[0], 1);
    EXPECT_EQ(change.back().slot_ids[1], 2);
    // on the first spawn position's foot point, hit points restored, no ammunition
    EXPECT_EQ(change[30].hero_feet, g.room->spawn_positions[0].get_foot_point());
    EXPECT_EQ(g.hero.get_ammo(), 0);
    EXPECT_EQ(g.hero.get_hp(), kxFixed::from_int(4));

    // back to 1: found again, restarted, not reloaded
    change = take_portal(d, 1);
    EXPECT_EQ(change.back().room_id, 1);
    EXPECT_EQ(creates(change), 0);
    // to 2 again, then to 3: room 1 is the older slot and goes
    change = take_portal(d, 0);
    EXPECT_EQ(creates(change), 0);
    change = take_portal(d, 0);
    EXPECT_EQ(change.back().room_id, 3);
    EXPECT_EQ(creates(change), 1);
    EXPECT_EQ(change.back().slot_ids[0], 3);
    EXPECT_EQ(change.back().slot_ids[1], 2);
    // a return to 1 loads it again, in place of 2
    change = take_portal(d, 0);
    EXPECT_EQ(change.back().room_id, 1);
    EXPECT_EQ(creates(change), 1);
    EXPECT_EQ(change.back().slot_ids[0], 3);
    EXPECT_EQ(change.back().slot_ids[1], 1);

    // a portal touched in the frame of a death still changes rooms, and no life is lost
    g.time = 1;
    change = take_portal(d, 0);
    EXPECT_EQ(change[0].state, kxSidescrollGame::STATE_ROOM_CHANGE);
    EXPECT_EQ(change[0].hero_state, kxSidescrollHero::STATE_DEATH);
    EXPECT_EQ(change.back().room_id, 2);
    EXPECT_EQ(change.back().lives, 3);
    EXPECT_EQ(g.hero.get_hp(), kxFixed::from_int(4));
    EXPECT_EQ(d.all_out().find("ERROR"), std::string::npos) << d.all_out();
}

TEST_F(SidescrollPlay, PauseAndResume) {
    const int p = d.frame;
    d.press(p + 1, &kxInputState::start);
    d.press(p + 5, &kxInputState::start);
    d.run(6);
    EXPECT_EQ(d.records[p].state, kxSidescrollGame::STATE_PAUSED);
    EXPECT_EQ(joined(d.records[p].sounds), "play_sound pause 1.00|");
    EXPECT_EQ(joined(d.records[p + 1].sounds), "pause_music|");
    EXPECT_EQ(d.records[p + 2].sounds.size(), 0u);
    EXPECT_EQ(d.records[p + 3].time, d.records[p].time) << "time stands";
    EXPECT_EQ(joined(d.records[p + 4].sounds), "play_sound resume 1.00|resume_music|");
    EXPECT_EQ(d.records[p + 4].state, kxSidescrollGame::STATE_PLAY);
    EXPECT_EQ(d.records[p + 5].time, d.records[p].time - 1);
}

namespace {

class ScoredObject : public kxSidescrollObject {
public:
    int get_score() const override { return 100; }
};

}  // namespace

TEST_F(SidescrollPlay, EventsTurnIntoScoreTimeAmmunitionAndState) {
    kxSidescrollGame& g = *d.game();
    kxSidescrollRoom& room = *g.room;
    ASSERT_GE(room.collectables.count, 2);
    kxSidescrollCollectable* first = &room.collectables[0];
    kxSidescrollCollectable* second = &room.collectables[1];
    kxSidescrollCollectableData* record_a = g.data.find_collectable(first->get_data()->id);
    kxSidescrollCollectableData* record_b = g.data.find_collectable(second->get_data()->id);
    ASSERT_NE(record_a, record_b);
    ScoredObject victim;

    typedef kxSidescrollCollectableData C;
    struct Case {
        const char* name;
        int kind_a;
        const char* amount_a;
        int kind_b;  // -1: one event only
        const char* amount_b;
        int ammo, score, time, hp;  // changes, time besides the frame's own
    };
    const Case cases[] = {
        {"ammo 2.5", C::KIND_AMMO, "2.5", -1, "0", 3, 0, 0, 0},   {"ammo 2.4", C::KIND_AMMO, "2.4", -1, "0", 2, 0, 0, 0},
        {"time 1.5", C::KIND_TIME, "1.5", -1, "0", 0, 0, 90, 0},  {"two scores", C::KIND_SCORE, "7.4", C::KIND_SCORE, "7.5", 0, 15, 0, 0},
        {"item, gear", C::KIND_ITEM, "5", C::KIND_GEAR, "5", 0, 0, 0, 0},
        {"heal capped", C::KIND_HP, "1", C::KIND_HP, "9", 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.hero.hp = kxFixed::from_int(2);
        record_a->kind = c.kind_a;
        record_a->amount = kxFixed(c.amount_a);
        record_b->kind = c.kind_b < 0 ? C::KIND_ITEM : c.kind_b;
        record_b->amount = kxFixed(c.amount_b);
        const int ammo = g.hero.get_ammo(), score = g.score, time = g.time;
        d.before = [&](int) {
            g.events.post_collected(&g.hero, first);
            if (c.kind_b >= 0) g.events.post_collected(&g.hero, second);
        };
        d.run(1);
        EXPECT_EQ(g.hero.get_ammo() - ammo, c.ammo);
        EXPECT_EQ(g.score - score, c.score);
        EXPECT_EQ(g.time - (time - 1), c.time);
        EXPECT_EQ(g.hero.get_hp(), kxFixed::from_int(2 + c.hp));
        EXPECT_EQ(g.state, kxSidescrollGame::STATE_PLAY);
    }

    // hits count only when the hero is the attacker
    d.before = [&](int) {
        g.events.post_hit(&victim, &g.hero);
        g.events.post_hit(&g.hero, &victim);
    };
    int score = g.score;
    d.run(1);
    EXPECT_EQ(g.score - score, 100);

    // of a dead and a clear event in one frame the later wins; a clear and a hit do both
    record_a->kind = C::KIND_CLEAR;
    d.before = [&](int) {
        g.events.post_dead(&g.hero);
        g.events.post_collected(&g.hero, first);
    };
    d.run(1);
    EXPECT_EQ(g.state, kxSidescrollGame::STATE_TALLY);
    g.state = kxSidescrollGame::STATE_PLAY;
    d.before = [&](int) {
        g.events.post_collected(&g.hero, first);
        g.events.post_dead(&g.hero);
    };
    d.run(1);
    EXPECT_EQ(g.state, kxSidescrollGame::STATE_DYING);
    g.state = kxSidescrollGame::STATE_PLAY;
    score = g.score;
    d.before = [&](int) {
        g.events.post_collected(&g.hero, first);
        g.events.post_hit(&g.hero, &victim);
    };
    d.run(1);
    EXPECT_EQ(g.state, kxSidescrollGame::STATE_TALLY);
    EXPECT_EQ(g.score - score, 100);
    EXPECT_EQ(g.events.get_count(), 0);
    d.before = nullptr;
}

TEST(SidescrollGame, BackLeavesFromEveryState) {
    for (int state = kxSidescrollGame::STATE_TITLE; state <= kxSidescrollGame::STATE_ENDING; ++state) {
        SCOPED_TRACE(state);
        SidescrollDriver d;
        d.start();
        ASSERT_TRUE(d.to_play());
        kxSidescrollGame& g = *d.game();
        g.state = state;
        g.timer = state == kxSidescrollGame::STATE_TALLY ? 0 : 1;
        // the tally counts its seconds with a looped sound
        if (state == kxSidescrollGame::STATE_TALLY) d.run(1);
        const int frames = g.frame_counter;
        d.press(d.frame + 1, &kxInputState::back);
        d.run(1);
        EXPECT_TRUE(g.is_finished());
        EXPECT_TRUE(d.manager.is_finished());
        EXPECT_EQ(g.frame_counter, frames);
        EXPECT_EQ(g.state, state);
        EXPECT_EQ(joined(d.records.back().sounds),
                  state == kxSidescrollGame::STATE_TALLY ? "stop_looped_sound tick|halt_music|" : "halt_music|");
    }
}

namespace {

// The hero a little left of the point, then walking right until the game reaches the state.
bool walk_into(SidescrollDriver& d, const kxFixedVector2& point, int state) {
    const int at = d.frame + 1;
    d.before = [&d, at, point](int frame) {
        if (frame == at) d.game()->hero.controller.place(point - kxFixedVector2(30, 0), 1);
    };
    d.stick(at, at + 60, 1);
    const bool reached = d.run_until_state(state, 60);
    d.before = nullptr;
    return reached;
}

}  // namespace

TEST_F(SidescrollPlay, SamplePlaysFromTheTitleToTheEnding) {
    kxSidescrollGame& g = *d.game();
    ASSERT_TRUE(walk_into(d, g.room->portals[0].bounds.get_anchor_point(7), kxSidescrollGame::STATE_ROOM_CHANGE));
    ASSERT_TRUE(d.run_until_state(kxSidescrollGame::STATE_PLAY, 80));
    ASSERT_EQ(g.room->id, 2);
    // a short time left keeps the tally short
    g.time = 150;
    g.score = 5;
    g.hero.add_ammo(1);
    kxFixedVector2 clear = g.room->collectables[g.room->collectables.count - 1].get_foot_point();
    ASSERT_TRUE(walk_into(d, clear, kxSidescrollGame::STATE_TALLY));
    EXPECT_EQ(joined(d.records.back().sounds).find("halt_music|"), std::string::npos) << "the tally starts next frame";
    d.run(1);
    EXPECT_EQ(d.records.back().sounds[0], "halt_music");
    EXPECT_EQ(g.tally.get_time_left(), 2);  // 150 frames: 3 seconds rounded up, one counted at once
    ASSERT_TRUE(d.run_until_state(kxSidescrollGame::STATE_AREA_END, 300));
    // seconds 3 x 10, one knife 50, four hearts 4 x 100
    EXPECT_EQ(g.score, 5 + 30 + 50 + 400);
    const int left_over = g.time;

    // the end cutscene, area 2's begin, its room with the time left over
    d.press(d.frame + 1, &kxInputState::start);
    d.run(1);
    EXPECT_EQ(g.state, kxSidescrollGame::STATE_AREA_BEGIN);
    EXPECT_EQ(g.area->id, 2);
    d.press(d.frame + 1, &kxInputState::start);
    ASSERT_TRUE(d.run_until_state(kxSidescrollGame::STATE_PLAY, 40));
    EXPECT_EQ(g.room->id, 4);
    EXPECT_EQ(g.time, left_over);
    EXPECT_NE(d.records.back().hud.find(" TOWER "), std::string::npos);
    clear = g.room->collectables[0].get_foot_point();
    ASSERT_TRUE(walk_into(d, clear, kxSidescrollGame::STATE_TALLY));
    ASSERT_TRUE(d.run_until_state(kxSidescrollGame::STATE_AREA_END, 400));

    // no area follows: the ending, then the title
    d.press(d.frame + 1, &kxInputState::start);
    d.run(1);
    EXPECT_EQ(g.state, kxSidescrollGame::STATE_ENDING);
    d.press(d.frame + 1, &kxInputState::start);
    d.press(d.frame + 2, &kxInputState::start);
    d.run(2);
    EXPECT_EQ(g.state, kxSidescrollGame::STATE_TITLE);
    EXPECT_EQ(g.score, 0);
    EXPECT_LT(d.frame, 1000);
    EXPECT_EQ(d.all_out().find("ERROR"), std::string::npos) << d.all_out();
}

TEST_F(SidescrollPlay, HeroStonedSplashingAndFallingOut) {
    kxSidescrollGame& g = *d.game();
    kxSidescrollHero& hero = g.hero;

    // wading: a splash at once after the entry, then at most every 60 frames
    const int wade = d.frame;
    hero.controller.place(kxFixedVector2(328, 176), 1);
    d.run(125);
    std::string splashes;
    for (size_t i = wade; i < d.records.size(); ++i)
        for (const std::string& s : d.records[i].sounds)
            if (s == "play_sound splash 1.00") splashes += std::to_string(d.records[i].frame - wade) + " ";
    EXPECT_EQ(splashes, "1 61 121 ");

    // stoned (range 12, 8 changes, sound delay 10): only the meter moves
    hero.controller.place(kxFixedVector2(100, 160), 1);
    d.run(2);
    kxFixed one = kxFixed::from_int(1);
    hero.stone_hit(one, 1);
    ASSERT_EQ(hero.get_state(), kxSidescrollHero::STATE_STONED);
    EXPECT_FALSE(hero.can_be_hit());
    const int s = d.frame;
    d.stick(s + 1, s + 8, 1);
    d.stick(s + 8, s + 20, -1);
    std::string values, images;
    bool sounded = false;
    for (int i = 0; i < 20 && hero.get_state() == kxSidescrollHero::STATE_STONED; ++i) {
        d.run(1);
        values += std::to_string(hero.stone_meter.value) + " ";
        const kxSpriteData* shown = hero.sprite.sprite_data;
        images += shown == hero.stone_meter.right ? 'r' : (shown == hero.stone_meter.left ? 'l' : 'm');
        EXPECT_EQ(hero.get_touched_portal(), nullptr);
        for (const std::string& snd : d.records.back().sounds) sounded |= snd == "play_sound stone 1.00";
    }
    EXPECT_EQ(values, "1 2 3 4 5 6 6 5 4 ");
    EXPECT_EQ(images, "mmrrrrrrr");
    EXPECT_TRUE(sounded);
    EXPECT_EQ(hero.get_state(), kxSidescrollHero::STATE_IDLE);  // free after 8 changes
    EXPECT_EQ(hero.controller.input_blocked, 0);

    // below the room's bottom: dead at once without the die animation, one dead event
    const int lives = g.lives;
    hero.controller.place(kxFixedVector2(kxFixed::from_int(100), g.room->get_bounds().bottom() + kxFixed::from_int(40)), 1);
    d.run(1);
    EXPECT_EQ(d.records.back().hero_state, kxSidescrollHero::STATE_DEATH);
    EXPECT_EQ(d.records.back().state, kxSidescrollGame::STATE_DYING);
    d.run(1);
    EXPECT_EQ(g.lives, lives - 1);
}

TEST_F(SidescrollPlay, CameraFollowsTheHeroInsideTheRoomAndResizeGivesTheScreen) {
    kxSidescrollGame& g = *d.game();
    EXPECT_EQ(g.camera.get_limits(), g.room->get_bounds());
    g.hero.controller.place(kxFixedVector2(kxFixed("400.3"), kxFixed::from_int(160)), 1);
    d.run(1);
    // x on the hero's middle snapped to halves; y held inside the room (192 high, view 180)
    const kxFixedVector2 centre = g.camera.get_box().get_anchor_point(4);
    EXPECT_EQ(centre.x, g.hero.get_middle().x.get_round_to(2));
    EXPECT_EQ(centre.y, kxFixed::from_int(102));
    EXPECT_EQ(g.camera.get_box().get_size(), kxFixedVector2(320, 180));

    // a resize: the screen rectangle for box and limits, until the next room entry
    d.manager.resize(kxPair(200, 100), 3);
    const kxFixedBox screen(kxFixedVector2(200, 100));
    EXPECT_EQ(g.camera.get_box(), screen);
    EXPECT_EQ(g.camera.get_limits(), screen);
    d.run(1);
    EXPECT_EQ(g.camera.get_limits(), screen);
    EXPECT_EQ(g.camera.get_box(), screen);
    take_portal(d, 0);
    EXPECT_EQ(g.camera.get_limits(), g.room->get_bounds());

    // the same kind started again: the same game at its title, at the manager's size
    kxSidescrollGame* before = d.game();
    EXPECT_EQ(d.start(), "");
    EXPECT_EQ(d.game(), before);
    EXPECT_EQ(g.state, kxSidescrollGame::STATE_TITLE);
    EXPECT_EQ(g.size, kxPair(200, 100));
    EXPECT_FALSE(d.manager.is_finished());
    EXPECT_EQ(kxtest::capture_stdout([&] { d.manager.destroy_game(); }), "calling destroy\n");
}


TEST_F(SidescrollPlay, HeroDrawsByItsFeetWithTheOffsetMirroredAndSnapped) {
    kxSidescrollGame& g = *d.game();
    kxSidescrollHero& hero = g.hero;
    g.data.heroes[0].sprite_offset = kxPair(3, -2);
    const kxFixedBox view = g.camera.get_box();
    struct Case {
        int facing;
        float x;
    };
    for (const Case& c : {Case{1, 403.5f}, Case{-1, 397.5f}}) {
        SCOPED_TRACE(c.facing);
        hero.controller.place(kxFixedVector2(kxFixed("400.3"), kxFixed::from_int(160)), c.facing);
        hero.sprite.flip = c.facing != 1;
        kxtest::SidescrollQuads quads;
        hero.draw(kxFixedBox(kxFixedVector2(-1000, -1000), kxFixedVector2(2000, 2000)), 2, quads.batcher);
        EXPECT_EQ(quads.sprites(), 1);
        const kxVector2 feet = hero.sprite.get_anchor(7);
        EXPECT_FLOAT_EQ(feet.x, c.x);
        EXPECT_FLOAT_EQ(feet.y, 158.0f);
    }
    // out of view, and gone: nothing
    kxtest::SidescrollQuads quads;
    hero.draw(kxFixedBox(kxFixedVector2(2000, 0), kxFixedVector2(2100, 100)), 2, quads.batcher);
    hero.state = kxSidescrollHero::STATE_GONE;
    hero.draw(view, 2, quads.batcher);
    EXPECT_EQ(quads.sprites(), 0);
}

TEST_F(SidescrollPlay, AttacksBreakTheCrateAndItsDropTakesEffect) {
    kxSidescrollGame& g = *d.game();
    kxSidescrollBreakable& crate = g.room->breakables[0];
    const kxFixedVector2 crate_feet = crate.get_foot_point();
    g.hero.controller.place(crate_feet - kxFixedVector2(14, 0), 1);
    g.hero.hp = kxFixed::from_int(2);
    d.press(d.frame + 1, &kxInputState::x);
    d.press(d.frame + 25, &kxInputState::x);
    d.run(50);
    EXPECT_FALSE(crate.can_be_hit());
    ASSERT_EQ(g.room->dropped_collectables.get_count(), 1);
    const kxSidescrollCollectableData* drop = g.room->dropped_collectables.get_first()->get_data();
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(drop->kind, kxSidescrollCollectableData::KIND_HP);
    // walked into: collected, and healed by its amount
    const kxFixed amount = drop->amount;
    d.stick(d.frame + 1, d.frame + 30, 1);
    for (int i = 0; i < 30 && g.room->dropped_collectables.get_count() > 0; ++i) d.run(1);
    EXPECT_EQ(g.room->dropped_collectables.get_count(), 0);
    EXPECT_EQ(g.hero.get_hp(), kxFixed::from_int(2) + amount);
    EXPECT_EQ(d.all_out().find("ERROR"), std::string::npos);
}

TEST_F(SidescrollPlay, DefeatingTheWalkerScoresItsValueOnce) {
    kxSidescrollGame& g = *d.game();
    ASSERT_GE(g.room->walkers.count, 1);
    kxSidescrollWalker& walker = g.room->walkers[0];
    g.hero.controller.place(walker.get_foot_point() - kxFixedVector2(14, 0), 1);
    for (int i = 0; i < 4; ++i) d.press(d.frame + 1 + 22 * i, &kxInputState::x);
    d.run(100);
    EXPECT_FALSE(walker.can_be_hit());
    EXPECT_EQ(g.score, 100);  // the SLIME's score, at the blow that left it inactive
    EXPECT_EQ(d.all_out().find("ERROR"), std::string::npos);
}

namespace {

// The quads one drawing step queues into the game's batcher on its own.
std::vector<kxBasicVertex> queued(kxSidescrollGame& g, const std::function<void()>& step) {
    g.batcher.clear();
    step();
    const kxBasicVertex* v = g.batcher.get_vertices();
    std::vector<kxBasicVertex> out(v, v + g.batcher.get_count());
    g.batcher.clear();
    return out;
}

bool same(const std::vector<kxBasicVertex>& a, const std::vector<kxBasicVertex>& b) {
    return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(kxBasicVertex)) == 0);
}

}  // namespace

TEST_F(SidescrollPlay, RoomViewQueuesBackgroundThenHudThenObjectsAndThePauseScreenLast) {
    kxSidescrollGame& g = *d.game();
    for (int state : {kxSidescrollGame::STATE_PLAY, kxSidescrollGame::STATE_PAUSED}) {
        SCOPED_TRACE(state);
        g.state = state;
        g.place_camera();
        const kxFixedBox view = g.camera.get_box();
        const std::vector<kxBasicVertex> background = queued(g, [&] {
            g.batcher.set_view(view.get_rect());
            g.room->draw_background(view, g.batcher);
        });
        const std::vector<kxBasicVertex> hud = queued(g, [&] { g.hud.draw(); });
        const std::vector<kxBasicVertex> objects = queued(g, [&] {
            g.batcher.set_view(view.get_rect());
            g.room->draw_objects(view, g.scale, g.batcher);
        });
        const std::vector<kxBasicVertex> pause = queued(g, [&] { g.pause.draw(); });
        ASSERT_FALSE(background.empty());
        ASSERT_FALSE(hud.empty());
        ASSERT_FALSE(objects.empty());
        std::vector<kxBasicVertex> want = background;
        want.insert(want.end(), hud.begin(), hud.end());
        want.insert(want.end(), objects.begin(), objects.end());
        if (state == kxSidescrollGame::STATE_PAUSED) want.insert(want.end(), pause.begin(), pause.end());
        EXPECT_TRUE(same(queued(g, [&] { g.draw(); }), want));
        d.engine.batchers.clear();
    }
}

namespace {

// Shots, splash drops, dropped loot and summoned walkers at the hero, as a fight leaves them.
void fill_short_lived(kxSidescrollGame& g) {
    kxSidescrollRoom& r = *g.room;
    const kxFixedVector2 at = g.hero.get_middle();
    kxSidescrollPlacement walker;
    walker.type = "walker";
    walker.id = -1;
    walker.sub = 1;
    walker.bounds = g.hero.get_bounds();
    for (int i = 0; i < 3; ++i) {
        r.spawn_projectile(false, true, at, 1, &g.hero, g.hero.data->projectile);
        r.spawn_particle(g.data.water_particle, at, kxFixedVector2(kxFixed::one, -kxFixed::one));
        r.drop_collectable(at, 1);
        r.summon_walker(walker);
    }
    for (int held : {r.projectiles.get_count(), r.particles.get_count(), r.dropped_collectables.get_count(),
                     r.summoned_walkers.get_count()})
        EXPECT_EQ(held, 3);
}

}  // namespace

// Four stages over two slots: every entry builds one again into the slot of the stage played
// longest ago, which was left with all of the above in flight. Each build gives every body back
// once, and a stage holds as many bodies at each entry as at its first; a game over and a
// continue in between change nothing.
TEST_F(SidescrollPlay, EveryStageBuiltAgainAndAgainReleasesEachBodyOnce) {
    kxSidescrollGame& g = *d.game();
    const int stages[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}};  // room, its area
    int bodies_at_entry[5] = {-1, -1, -1, -1, -1};
    std::string out;
    auto tour = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            for (const auto& stage : stages) {
                SCOPED_TRACE("room " + std::to_string(stage[0]) + " round " + std::to_string(round));
                g.area = g.data.find_area(stage[1]);
                bool entered = false;
                out += kxtest::capture_stdout([&] { entered = g.enter_room(stage[0]); });
                ASSERT_TRUE(entered);
                int& first = bodies_at_entry[stage[0]];
                if (first < 0) first = g.room->space.get_body_count();
                EXPECT_EQ(g.room->space.get_body_count(), first);
                fill_short_lived(g);
                d.run(2);
            }
        }
    };
    tour(2);

    // game over and continue in the last stage, left in flight too
    for (int death = 0; death < 3; ++death) {
        g.time = 1;
        ASSERT_TRUE(d.run_until_state(death < 2 ? kxSidescrollGame::STATE_PLAY : kxSidescrollGame::STATE_GAME_OVER, 40));
    }
    d.press(d.frame + 1, &kxInputState::menu_a);
    d.run(1);
    ASSERT_EQ(g.state, kxSidescrollGame::STATE_PLAY);
    fill_short_lived(g);
    d.run(2);
    tour(2);
    out += d.all_out();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}
