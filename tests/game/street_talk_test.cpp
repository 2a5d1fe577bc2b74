// The sample's characters played as a player would: walk up to one, and when its prompt shows,
// press c a moment later. Each of them, walking its usual rounds, answers within a few
// seconds; the shopkeeper too; and the two quests of the street play through to their end.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "game/kxWorld.h"
#include "game/kxWorldRunner.h"
#include "support/kxGameDriver.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldRoom.h"
#include "world/kxObjectPlacement.h"

namespace {

constexpr int kReaction = 20;  // frames from the prompt showing to the press of c
constexpr int kNear = 10;      // the walk toward a character stops on an axis this close

// A player: arrow keys held toward a goal, c pressed a moment after a character's prompt
// showed.
class Player {
public:
    explicit Player(kxtest::GameDriver& g) : game(g) {}

    // Holds exactly the keys given (the others are let go).
    void hold(std::initializer_list<int> keys) {
        for (int k : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}) {
            const bool want = std::find(keys.begin(), keys.end(), k) != keys.end();
            if (want != is_held(k)) game.queue_event(kxtest::key_event(want ? SDL_KEYDOWN : SDL_KEYUP, k));
            set_held(k, want);
        }
    }
    void tap_c() {
        game.queue_event(kxtest::key_event(SDL_KEYDOWN, SDLK_c));
        c_up = true;
    }
    // An arrow down and up within one frame: the hero turns to it without a step.
    void tap(int key) {
        hold({});
        game.queue_event(kxtest::key_event(SDL_KEYDOWN, key));
        game.queue_event(kxtest::key_event(SDL_KEYUP, key));
    }
    // Once a frame before the player decides: lets c go a frame after it went down.
    void begin_frame() {
        if (c_up) {
            game.queue_event(kxtest::key_event(SDL_KEYUP, SDLK_c));
            c_up = false;
        }
    }
    // Walks toward the point, on both axes at once until each is within kNear.
    void walk_toward(const kxFixedVector3& from, const kxFixedVector3& to) {
        const int dx = (to.x - from.x).get_int(), dy = (to.y - from.y).get_int();
        const int h = dx > kNear ? SDLK_RIGHT : dx < -kNear ? SDLK_LEFT : 0;
        const int v = dy > kNear ? SDLK_DOWN : dy < -kNear ? SDLK_UP : 0;
        if (h && v) hold({h, v});
        else if (h) hold({h});
        else if (v) hold({v});
        else {
            // beside it: face it along the longer axis (a push against it turns the hero)
            if (std::abs(dx) >= std::abs(dy)) hold({dx > 0 ? SDLK_RIGHT : SDLK_LEFT});
            else hold({dy > 0 ? SDLK_DOWN : SDLK_UP});
        }
    }
    // One frame of going to talk to the character: walk toward it; when the hero may talk to
    // it, press c kReaction frames later (the prompt may be gone by then).
    void chase(kxWorldHero& hero, kxWorldNpc& npc) {
        const bool prompt = npc.can_talk(hero.get_body()->cube, hero.get_drawn_direction());
        if (prompt && shown < 0) shown = 0;
        // the player steers toward where the character was a moment ago
        seen[frame % kReaction] = npc.get_anchor_point(4, 2);
        ++frame;
        if (shown < 0) walk_toward(hero.get_anchor_point(4, 2), frame < kReaction ? seen[0] : seen[frame % kReaction]);
        else hold({});  // the prompt showed: the player stops and reaches for c
        if (shown >= 0 && ++shown > kReaction) {
            tap_c();
            shown = -1;
        }
    }
    void stop() {
        hold({});
        shown = -1;
    }

private:
    bool is_held(int k) const { return held & bit(k); }
    void set_held(int k, bool on) { held = on ? held | bit(k) : held & ~bit(k); }
    static unsigned bit(int k) { return k == SDLK_UP ? 1u : k == SDLK_DOWN ? 2u : k == SDLK_LEFT ? 4u : 8u; }

    kxtest::GameDriver& game;
    unsigned held = 0;
    bool c_up = false;
    int shown = -1;
    int frame = 0;
    kxFixedVector3 seen[kReaction];
};

class StreetTalk : public testing::Test {
protected:
    // The sample's data; a new game starts in the room given (its start tile's spot).
    void SetUp() override { spawn_in(1); }
    void spawn_in(int room) {
        if (!std::filesystem::exists(dir.file("Data")))
            std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        std::string text = kxtest::read_file(kxtest::source_dir() + "/Data/world.xml");
        const std::string spawn = "init_room=\"1\"";
        const size_t at = text.find(spawn);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, spawn.size(), "init_room=\"" + std::to_string(room) + "\"");
        ASSERT_TRUE(kxtest::write_file(dir.file("Data/world.xml"), text));
        folders.set_base_folder((dir.file("Data") + "/").c_str());
    }

    // A new game; step(frame, runner) runs in each frame once the hero is in a room, and
    // returns false to end the game.
    void play(int frames, const std::function<bool(int, kxWorldRunner&)>& step) {
        kxtest::GameDriver game;
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);
        player = std::make_unique<Player>(game);
        game.on_poll = [&](int frame) {
            if (game.new_game_until_running()) return;
            kxWorld* w = game.world();
            player->begin_frame();
            kxWorldRunner& r = w->get_runner();
            if (!r.get_current_room() || !r.get_first_hero()) return;
            if (!step(frame, r)) game.quit();
        };
        game.run(frames);
        out = game.out;
    }

    // Frames of free play the player took, from `delay` frames after the game began, to open
    // the talk of character `id`; -1 when it never opened. Another character's talk that opens
    // on the way is answered with c.
    int time_to_talk(int id, int delay) {
        int start = -1, opened = -1;
        play(delay + 2000, [&](int frame, kxWorldRunner& r) {
            if (!r.is_free_play()) {
                if (start >= 0 && frame >= start && r.get_game_progress().get_source_id() == id) {
                    opened = frame - start;
                    return false;
                }
                if (frame % 15 == 0) player->tap_c();
                return true;
            }
            if (start < 0) start = frame + delay;
            if (frame < start) return true;
            kxWorldNpc* npc = r.get_current_room()->get_objects().get_npc(id);
            if (!npc) return false;
            player->chase(*r.get_first_hero(), *npc);
            return true;
        });
        return opened;
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    std::unique_ptr<Player> player;
    std::string out;  // the last game's standard output
};

size_t count_lines_starting(const std::string& text, const std::string& prefix) {
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, prefix.size(), prefix) == 0) ++n;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return n;
}

// The baker wandering, the girl and the gardener on their paths, met at moments spread over
// twenty-five seconds of their rounds: the player talks to each within five seconds. Before, a
// walker often went on out of reach between the prompt and the key.
TEST_F(StreetTalk, EachWalkerAnswersWithinAFewSeconds) {
    for (int id : {12, 14, 15})
        for (int delay = 0; delay < 1500; delay += 150) {
            const int opened = time_to_talk(id, delay);
            EXPECT_GE(opened, 0) << "character " << id << ", after " << delay << " frames";
            EXPECT_LT(opened, 300) << "character " << id << ", after " << delay << " frames";
        }
}

// The shopkeeper, standing by his mirror, greets the hero (he had no talk).
TEST_F(StreetTalk, TheShopkeeperGreets) {
    spawn_in(2);
    const int opened = time_to_talk(22, 0);
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, 300);
}

// The gardener setting out from the lower end of his path, pushed a good stretch back down by
// the hero walking into him, walks his round again once the hero steps aside, and the line
// about a step he cannot take prints at most once a second. Before, he kept his step toward
// the waypoint he had been walking to, now out of reach, asked for a new path every time his
// search came back, and stood there for good printing the line in every frame.
TEST_F(StreetTalk, AWalkerPushedOffItsPathWalksItsRoundAgain) {
    int waited = 0, pushed = -1, back = -1, frames = 0;
    kxFixed lowest;
    play(4000, [&](int frame, kxWorldRunner& r) {
        if (!r.is_free_play()) return pushed < 0;  // the fade in; nothing else opens
        kxWorldNpc* gardener = r.get_current_room()->get_objects().get_npc(15);
        kxWorldHero& hero = *r.get_first_hero();
        if (!gardener) return false;
        const kxFixedVector3 at = gardener->get_anchor_point(4, 2);
        if (pushed < 0) {
            // he waits at the lower end, then walks up: the hero comes down onto him from above
            if (gardener->get_state() == kxWorldNpc::STATE_NODE_WAITS && at.y > kxFixed::from_int(180)) waited = 1;
            if (!waited || gardener->get_state() != kxWorldNpc::STATE_PATH || at.y > kxFixed::from_int(176)) return true;
            pushed = frame;
            hero.get_motion().place(kxFixedVector3(at.x, at.y - kxFixed::from_int(18), at.z), 2);
        }
        const int t = frame - pushed;
        if (t < 90) player->hold({SDLK_DOWN});
        else if (t < 130) player->hold({SDLK_RIGHT});  // and steps aside
        else player->hold({});
        if (t == 130) lowest = at.y;
        if (t > 130 && back < 0 && at.y < kxFixed::from_int(150)) back = t;
        frames = t;
        return t < 130 + 1500;
    });
    ASSERT_GE(pushed, 0) << "the gardener never set out from his path's lower end";
    EXPECT_GT(lowest, kxFixed::from_int(220)) << "the push moved him";
    EXPECT_GE(back, 0) << "he stood where he was pushed";
    const size_t lines = count_lines_starting(out, "can't move in can_move from: ");
    EXPECT_LE(lines, static_cast<size_t>(1 + frames / 60));
}

// The player says yes to the baker's quest where he meets him on his round, then walks off, or
// steps back a little, or only turns away: the baker turns to the street, glad, and walks his
// round again, as he walks past a hero near him before the talk. Before, he stood there turned
// for good, most often beside the apple that his round passes, so that his talk reached over
// it; and later, held by the hero's prompt after the talk, he kept facing the hero for as long
// as the hero stayed within his notice radius (two tiles), for minutes.
TEST_F(StreetTalk, TheBakerWalksOnAfterHisQuestBegins) {
    const struct {
        const char* name;
        int frames;  // frames the player walks away (0: a tap that only turns the hero)
        bool sideways;  // up or down, else straight back from the baker
    } leaves[] = {{"walks off", 40, true}, {"steps back", 12, false}, {"turns away", 0, false}};
    for (const auto& leave : leaves) {
        int yes = -1, moved = -1, away = 0, state = -1;
        kxFixed farthest;  // the hero's greatest distance from the baker until he moved
        kxFixedVector3 stood;
        play(3000, [&](int frame, kxWorldRunner& r) {
            kxWorldNpc* baker = r.get_current_room()->get_objects().get_npc(12);
            if (!baker) return false;
            const kxFixedVector3 hero_at = r.get_first_hero()->get_anchor_point(4, 2);
            if (yes < 0) {
                if (!r.is_free_play()) {
                    player->stop();
                    if (frame % 15 == 0) player->tap_c();
                } else if (r.get_game_progress().get_quest(1) != 0) {
                    yes = frame;
                    stood = baker->get_anchor_point(4, 2);
                    const kxFixedVector3 d = stood - hero_at;
                    if (leave.sideways) away = hero_at.y < stood.y ? SDLK_UP : SDLK_DOWN;
                    else if (d.x.get_abs() >= d.y.get_abs()) away = d.x > kxFixed::zero ? SDLK_LEFT : SDLK_RIGHT;
                    else away = d.y > kxFixed::zero ? SDLK_UP : SDLK_DOWN;
                    if (leave.frames == 0) player->tap(away);
                } else {
                    player->chase(*r.get_first_hero(), *baker);
                }
                return true;
            }
            if (frame - yes < leave.frames) player->hold({away});
            else player->stop();
            state = baker->get_state();
            const kxFixed apart = (hero_at - baker->get_anchor_point(4, 2)).get_xy().get_length();
            if (apart > farthest) farthest = apart;
            if ((baker->get_anchor_point(4, 2) - stood).get_xy().get_length() > kxFixed::from_int(24)) {
                moved = frame - yes;
                return false;
            }
            return frame - yes < 900;
        });
        ASSERT_GE(yes, 0) << leave.name << ": the quest never began";
        EXPECT_GE(moved, 0) << leave.name << ": the baker stood where he said yes for 15 seconds, the hero at most "
                            << farthest.get_int() << " away, in state " << state;
    }
}

// The street's two quests played through by walking up to each character in turn and
// answering every box with c (yes): the baker's apple, picked up from the street, and the
// girl's hello, carried to the gardener and back.
TEST_F(StreetTalk, BothQuestsPlayToTheirEnd) {
    // who to go to next: a character's id, or 0 for the apple lying on the street, or -1 at the end
    const auto goal = [](const kxGameProgress& p) {
        if (p.get_quest(1) == 0) return 12;
        if (p.get_quest_status(1, 1) == 1) return 0;
        if (p.get_quest(1) == 1) return 12;
        if (p.get_quest(2) == 0) return 14;
        if (p.get_quest_status(2, 1) == 1) return 15;
        if (p.get_quest(2) == 1) return 14;
        return -1;
    };
    int done = -1, c_wait = 0, last_goal = -1, mode = -1, hero_at[2] = {}, money = 0;
    play(20000, [&](int frame, kxWorldRunner& r) {
        kxGameProgress& p = r.get_game_progress();
        mode = r.get_mode();
        hero_at[0] = r.get_first_hero()->get_anchor_point(4, 2).x.get_int();
        hero_at[1] = r.get_first_hero()->get_anchor_point(4, 2).y.get_int();
        if (!r.is_free_play()) {
            player->stop();
            if (frame % 15 == 0) player->tap_c();
            return true;
        }
        const int next = goal(p);
        last_goal = next;
        if (next < 0) {
            done = frame;
            money = p.get_money();
            return false;
        }
        kxWorldHero& hero = *r.get_first_hero();
        if (next == 0) {
            // the apple: walk up to its left side, turn to it, press c
            kxWorldObject* apple = nullptr;
            kxWorldObjectContainer& objects = r.get_current_room()->get_objects();
            for (int i = 0; i < objects.get_object_count() && !apple; ++i)
                if (objects.get_object_at(i)->get_type() == PLACEMENT_COLLECTABLE) apple = objects.get_object_at(i);
            if (!apple) return false;
            const kxFixedVector3 at = hero.get_anchor_point(4, 2);
            kxFixedVector3 beside = apple->get_anchor_point(4, 2);
            beside.x -= kxFixed::from_int(14);
            const bool there = std::abs((beside.x - at.x).get_int()) <= kNear && std::abs((beside.y - at.y).get_int()) <= 2;
            if (!there && c_wait == 0) {
                if (std::abs((beside.x - at.x).get_int()) <= kNear) player->hold({(beside.y > at.y) ? SDLK_DOWN : SDLK_UP});
                else player->walk_toward(at, beside);
            } else if (++c_wait <= 4) {
                player->hold({SDLK_RIGHT});
            } else {
                player->stop();
                player->tap_c();
                c_wait = 0;
            }
            return true;
        }
        kxWorldNpc* npc = r.get_current_room()->get_objects().get_npc(next);
        if (!npc) return false;
        player->chase(hero, *npc);
        return true;
    });
    EXPECT_GT(done, 0) << "still going to " << last_goal << ", mode " << mode << ", hero at " << hero_at[0] << ", "
                       << hero_at[1];
    EXPECT_EQ(20 + 10 + 5, money);  // the new game's 20 and both rewards
    EXPECT_LT(done, 6000) << "frames";
}

}  // namespace
