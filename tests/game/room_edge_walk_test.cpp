// The hero walks along every edge of the sample rooms, pressed against it, jumps at it, and runs
// at each door from beside it and through it: the hero stays on the room's floor or leaves
// through a portal. The rooms' characters keep walking on their floors.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxWorld.h"
#include "game/kxWorldRunner.h"
#include "support/kxGameDriver.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldRoom.h"

namespace {

struct Segment {
    std::vector<int> keys;  // held together for the segment's frames
    int frames;
};

struct Walk {
    std::string name;
    int x, y;  // the hero's bottom centre at the start
    std::vector<Segment> segments;
    bool must_enter = false;  // the hero's box lies within the door's span
    bool jumps = false;       // the hero's feet rise above one level on the way
};

// A door on one edge of the floor: its span along that edge.
struct Door {
    char edge;  // 'n', 'e', 's' or 'w'
    int a, b;
};

struct Room {
    int id;
    int w, h;  // the floor, in world units from (0, 0)
    std::vector<Door> doors;
};

constexpr int kHalf = 8;      // half the hero's footprint
constexpr int kMargin = 12;   // a start this far from an edge has the hero on the floor
constexpr int kApproach = 60;  // doors are approached from this far inside

int key_toward(char edge) {
    switch (edge) {
        case 'n': return SDLK_UP;
        case 's': return SDLK_DOWN;
        case 'w': return SDLK_LEFT;
        default: return SDLK_RIGHT;
    }
}

// Into the edge, then a jump and a double jump at its top while still pushing (s jumps).
Walk jump_walk(const char* name, int x, int y, int key) {
    return {name, x, y, {{{key}, kApproach}, {{key, SDLK_s}, 1}, {{key}, 12}, {{key, SDLK_s}, 1}, {{key}, 90}}, false, true};
}

// A quarter along the edge, or three quarters when a door takes the quarter: a jump there
// meets the wall, not a way out.
int beside_doors(const Room& r, char edge) {
    const int length = edge == 'n' || edge == 's' ? r.w : r.h;
    for (const Door& d : r.doors)
        if (d.edge == edge && length / 4 + kHalf > d.a && length / 4 - kHalf < d.b) return 3 * length / 4;
    return length / 4;
}

// Along each edge in both directions, pressed against it (corner to corner, passing its doors).
std::vector<Walk> edge_walks(const Room& r) {
    const int lo = kMargin, right = r.w - kMargin, bottom = r.h - kMargin;
    const int across = std::max(r.w, r.h) + 60;  // frames to cover the longer side with room to spare
    return {
        {"north, to the east", lo, lo, {{{SDLK_UP, SDLK_RIGHT}, across}}},
        {"north, to the west", right, lo, {{{SDLK_UP, SDLK_LEFT}, across}}},
        {"east, to the south", right, lo, {{{SDLK_RIGHT, SDLK_DOWN}, across}}},
        {"east, to the north", right, bottom, {{{SDLK_RIGHT, SDLK_UP}, across}}},
        {"south, to the east", lo, bottom, {{{SDLK_DOWN, SDLK_RIGHT}, across}}},
        {"south, to the west", right, bottom, {{{SDLK_DOWN, SDLK_LEFT}, across}}},
        {"west, to the south", lo, lo, {{{SDLK_LEFT, SDLK_DOWN}, across}}},
        {"west, to the north", lo, bottom, {{{SDLK_LEFT, SDLK_UP}, across}}},
        jump_walk("north, jumping", beside_doors(r, 'n'), kApproach, SDLK_UP),
        jump_walk("east, jumping", r.w - kApproach, beside_doors(r, 'e'), SDLK_RIGHT),
        jump_walk("south, jumping", beside_doors(r, 's'), r.h - kApproach, SDLK_DOWN),
        jump_walk("west, jumping", kApproach, beside_doors(r, 'w'), SDLK_LEFT),
    };
}

// Straight at the door's edge from beside the door, at its ends and through its middle, and
// slanting across its lower end as the player did who fell out. A door at a corner of the floor
// is walked from the floor's end (a start off the floor falls).
std::vector<Walk> door_walks(const Room& r, const Door& d) {
    std::vector<Walk> out;
    const int key = key_toward(d.edge);
    const int length = d.edge == 'n' || d.edge == 's' ? r.w : r.h;
    int last = -1;
    for (int along : {d.a - kMargin, d.a, d.a + kHalf, (d.a + d.b) / 2, d.b - kHalf, d.b, d.b + kMargin}) {
        const int at = std::clamp(along, kMargin, length - kMargin);
        if (at == last) continue;
        last = at;
        Walk w;
        w.name = std::string("door on ") + d.edge + " at " + std::to_string(at);
        const bool across_x = d.edge == 'n' || d.edge == 's';
        const int depth = d.edge == 'n' || d.edge == 'w' ? kApproach : (across_x ? r.h : r.w) - kApproach;
        w.x = across_x ? at : depth;
        w.y = across_x ? depth : at;
        w.segments = {{{key}, 2 * kApproach}};
        w.must_enter = at - kHalf >= d.a && at + kHalf <= d.b;
        out.push_back(w);
    }
    if (d.edge == 'e' || d.edge == 'w') {
        // left, down past the door's middle, then into the edge: the walk the player reported
        const int back = d.edge == 'e' ? SDLK_LEFT : SDLK_RIGHT;
        out.push_back({std::string("door on ") + d.edge + " from its middle, down and in", d.edge == 'e' ? r.w - 56 : 56,
                       (d.a + d.b) / 2, {{{back}, 18}, {{SDLK_DOWN}, 27}, {{key}, 110}}});
    }
    return out;
}

// One new game started in the room (its copy of the data spawns there); the walks run one after
// the other until one leaves through a portal, and the next game goes on with the next walk.
class RoomEdges : public testing::Test {
protected:
    void open(const Room& room) {
        const std::string world = dir.file("Data/world.xml");
        if (!std::filesystem::exists(world))
            std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        std::string text = kxtest::read_file(kxtest::source_dir() + "/Data/world.xml");
        const std::string spawn = "init_room=\"1\" init_script=\"1\" tile_pos_x=\"2\" tile_pos_y=\"3\"";
        const size_t at = text.find(spawn);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, spawn.size(),
                     "init_room=\"" + std::to_string(room.id) + "\" init_script=\"1\" tile_pos_x=\"1\" tile_pos_y=\"1\"");
        ASSERT_TRUE(kxtest::write_file(world, text));
        folders.set_base_folder((dir.file("Data") + "/").c_str());
    }

    // "inside", "portal", or where the hero left the floor; the highest the hero's feet rose on
    // each walk goes into peaks.
    std::vector<std::string> run(const Room& room, const std::vector<Walk>& walks) {
        std::vector<std::string> results(walks.size(), "not walked");
        peaks.assign(walks.size(), 0);
        lows.assign(walks.size(), -1000);
        size_t next = 0;
        while (next < walks.size()) {
            kxtest::GameDriver game;
            for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);
            size_t i = next;
            int segment = -1, left = 0, rest = 0, still = 0;
            kxFixedVector3 last;
            std::vector<int> held;
            auto release = [&] {
                for (int k : held) game.queue_event(kxtest::key_event(SDL_KEYUP, k));
                held.clear();
            };
            game.on_poll = [&](int frame) {
                kxWorld* w = game.world();
                if (!w || i >= walks.size()) return;
                if (game.enter_until_running(frame)) return;
                kxWorldRunner& r = w->get_runner();
                kxWorldHero* hero = r.get_first_hero();
                const Walk& walk = walks[i];
                if (segment < 0) {
                    if (rest > 0) --rest;
                    if (rest > 0 || !r.is_free_play() || !r.get_current_room() || r.get_current_room()->get_id() != room.id)
                        return;
                    hero->get_motion().place(kxFixedVector3(kxFixed::from_int(walk.x), kxFixed::from_int(walk.y), kxFixed()), 2);
                    segment = 0;
                    left = 0;
                }
                if (r.get_mode() == kxWorldRunner::MODE_PORTAL) {
                    results[i] = "portal";
                    release();
                    game.quit();
                    next = i + 1;
                    i = walks.size();
                    return;
                }
                const kxFixedCube& c = hero->get_body()->cube;
                peaks[i] = std::min(peaks[i], c.bottom_right.z.get_int());
                lows[i] = std::max(lows[i], c.bottom_right.z.get_int());
                if (c.top_left.x < kxFixed() || c.top_left.y < kxFixed() || c.bottom_right.x > kxFixed::from_int(room.w) ||
                    c.bottom_right.y > kxFixed::from_int(room.h) || c.bottom_right.z > kxFixed::from_int(48)) {
                    const kxFixedVector3 p = c.get_anchor_point(4, 2);
                    results[i] = "left the floor at (" + std::to_string(p.x.get_float()) + ", " + std::to_string(p.y.get_float()) +
                                 ", " + std::to_string(p.z.get_float()) + ")";
                    left = 0;
                    segment = int(walk.segments.size());
                }
                // a hero that stands still in the last segment has reached a corner or a wall
                const kxFixedVector3 now = c.get_anchor_point(4, 2);
                still = now == last ? still + 1 : 0;
                last = now;
                if (segment == int(walk.segments.size()) && still >= 10) left = 0;
                if (left == 0) {
                    release();
                    if (segment == int(walk.segments.size())) {
                        if (results[i] == "not walked") results[i] = "inside";
                        segment = -1;
                        rest = 4;
                        next = ++i;
                        if (i == walks.size()) game.quit();
                        return;
                    }
                    for (int k : walk.segments[segment].keys) {
                        game.queue_event(kxtest::key_event(SDL_KEYDOWN, k));
                        held.push_back(k);
                    }
                    left = walk.segments[segment++].frames;
                    still = 0;
                }
                --left;
            };
            game.run(30000);
            if (next == i && i < walks.size()) next = i + 1;  // the frame limit ended the walk
        }
        return results;
    }

    void check(const Room& room) {
        open(room);
        std::vector<Walk> walks = edge_walks(room);
        for (const Door& d : room.doors) {
            const std::vector<Walk> more = door_walks(room, d);
            walks.insert(walks.end(), more.begin(), more.end());
        }
        const std::vector<std::string> results = run(room, walks);
        for (size_t i = 0; i < walks.size(); ++i) {
            if (walks[i].must_enter)
                EXPECT_EQ("portal", results[i]) << "room " << room.id << ", " << walks[i].name;
            else
                EXPECT_TRUE(results[i] == "inside" || results[i] == "portal")
                    << "room " << room.id << ", " << walks[i].name << ": " << results[i];
            if (walks[i].jumps) {
                EXPECT_LT(peaks[i], -48) << "room " << room.id << ", " << walks[i].name;
            }
        }
    }

    // A new game in the room, watched for `frames` frames of free play; the hero stands still,
    // first where it starts, then, when a character sets out on a walk, on the spot it walks to.
    // For each character of the room, the longest run of frames in which it did not move; a
    // character that leaves the floor fails the test.
    std::vector<int> watch_characters(const Room& room, int frames) {
        open(room);
        kxtest::GameDriver game;
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);
        std::vector<int> longest, still;
        std::vector<kxFixedVector3> last;
        int watched = -1;
        bool in_the_way = false;
        game.on_poll = [&](int frame) {
            kxWorld* w = game.world();
            if (!w) return;
            if (game.enter_until_running(frame)) return;
            kxWorldRunner& r = w->get_runner();
            kxWorldRoom* current = r.get_current_room();
            if (watched < 0 && (!r.is_free_play() || !current || current->get_id() != room.id)) return;
            std::vector<kxWorldNpc*> npcs;
            for (int i = 0; i < current->get_objects().get_object_count(); ++i)
                if (kxWorldNpc* n = dynamic_cast<kxWorldNpc*>(current->get_objects().get_object_at(i)))
                    if (n->get_body()) npcs.push_back(n);
            longest.resize(npcs.size(), 0);
            still.resize(npcs.size(), 0);
            last.resize(npcs.size());
            for (size_t k = 0; k < npcs.size(); ++k) {
                const kxFixedCube& c = npcs[k]->get_body()->cube;
                const kxFixedVector3 p = c.get_anchor_point(4, 2);
                EXPECT_TRUE(npcs[k]->get_body()->get_carrier_block() && c.top_left.x >= kxFixed() && c.top_left.y >= kxFixed() &&
                            c.bottom_right.x <= kxFixed::from_int(room.w) && c.bottom_right.y <= kxFixed::from_int(room.h))
                    << "room " << room.id << ", character " << npcs[k]->get_placement().id << " left the floor at ("
                    << p.x.get_float() << ", " << p.y.get_float() << ", " << p.z.get_float() << "), frame " << frame;
                still[k] = watched > 0 && p == last[k] ? still[k] + 1 : 0;
                longest[k] = std::max(longest[k], still[k]);
                last[k] = p;
                kxCollisionRobot& robot = npcs[k]->get_robot();
                if (!in_the_way && robot.get_state() == kxCollisionRobot::STATE_MOVE_PATH && robot.get_destination() != p) {
                    r.get_first_hero()->get_motion().place(robot.get_destination(), 2);
                    in_the_way = true;
                }
            }
            if (++watched >= frames) game.quit();
        };
        game.run(frames + 2000);
        EXPECT_GE(watched, frames) << "room " << room.id;
        return longest;
    }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    std::vector<int> peaks, lows;
};

TEST_F(RoomEdges, TheStreetKeepsTheHeroOnItsFloor) {
    check({1, 480, 288, {{'e', 96, 192}, {'n', 192, 288}}});
}

TEST_F(RoomEdges, TheShopKeepsTheHeroOnItsFloor) { check({2, 288, 240, {{'w', 0, 144}}}); }

TEST_F(RoomEdges, ThePondKeepsTheHeroOnItsFloor) { check({3, 384, 288, {{'s', 144, 240}}}); }

// The pond's water lies in a basin a level below its rim, out of sight behind the rim's front
// row: the hero walks up to it and round it from every side, jumps at it, and takes the walk
// of the player who sank out of sight (up from the door into the water, left, down in steps),
// and his feet stay on the rim.
TEST_F(RoomEdges, ThePondKeepsTheHeroOutOfItsBasin) {
    const Room pond{3, 384, 288, {}};
    open(pond);
    std::vector<Walk> walks = {
        {"up from the front", 192, 230, {{{SDLK_UP}, 120}}},
        {"down from the back", 192, 40, {{{SDLK_DOWN}, 120}}},
        {"right from the left", 40, 144, {{{SDLK_RIGHT}, 120}}},
        {"left from the right", 340, 144, {{{SDLK_LEFT}, 120}}},
        {"up and left along the front", 300, 215, {{{SDLK_UP, SDLK_LEFT}, 200}}},
        {"down and right from the back corner", 70, 70, {{{SDLK_DOWN, SDLK_RIGHT}, 200}}},
        jump_walk("up from the front, jumping", 192, 230, SDLK_UP),
        jump_walk("left from the right, jumping", 340, 144, SDLK_LEFT),
        {"up from the door into the water, left, down in steps", 192, 232,
         {{{SDLK_UP}, 48}, {{SDLK_LEFT}, 60}, {{SDLK_DOWN}, 15}, {{}, 10}, {{SDLK_DOWN}, 15}, {{}, 10},
          {{SDLK_DOWN}, 15}, {{}, 10}, {{SDLK_DOWN}, 15}, {{}, 10}, {{SDLK_DOWN}, 15}, {{}, 10}, {{SDLK_UP}, 60}}},
    };
    const std::vector<std::string> results = run(pond, walks);
    for (size_t i = 0; i < walks.size(); ++i) {
        EXPECT_EQ("inside", results[i]) << walks[i].name;
        EXPECT_LE(lows[i], 0) << walks[i].name << ": the hero's feet went down into the basin";
    }
}

// The characters keep walking within the edge (the street's baker wandering, the girl and the
// gardener on their paths), also the one whose goal the hero holds: it waits
// short of the hero (240 failed repairs of its path at most), then picks another walk; before,
// it stood there for good. A wander pause lasts 132 frames at most. One placed to stand stays
// on the floor.
TEST_F(RoomEdges, TheCharactersKeepWalkingOnTheirFloors) {
    const struct {
        Room room;
        std::vector<bool> walking;  // the room's characters in creation order
    } rooms[] = {{{1, 480, 288, {}}, {true, true, true}}, {{2, 288, 240, {}}, {false}}, {{3, 384, 288, {}}, {}}};
    for (const auto& r : rooms) {
        const std::vector<int> longest = watch_characters(r.room, 4000);
        ASSERT_EQ(longest.size(), r.walking.size()) << "room " << r.room.id;
        for (size_t k = 0; k < longest.size(); ++k)
            if (r.walking[k]) {
                EXPECT_LT(longest[k], 700) << "room " << r.room.id << ", character " << k;
            }
    }
}

}  // namespace
