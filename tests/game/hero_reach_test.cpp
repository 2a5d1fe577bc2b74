// The hero as a player steers him in a new game, played through the game driver: a direction key
// tapped within one frame turns him; the apple answers him on every row his body covers, and not
// the baker behind it, while out of his reach on other rows it leaves the baker ahead his prompt;
// in the shop the computer answers him from every place beside its desk and the whole red mat
// leads out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "game/kxScriptRequest.h"
#include "render/kxTextureAtlas.h"
#include "support/kxGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxActivationPrompts.h"
#include "world/kxStaticObjectData.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldStaticObject.h"

namespace {

// The cases that went wrong, for a failure message.
std::string listed(const std::vector<std::string>& wrong) {
    std::string all;
    for (const std::string& w : wrong) all += w + "; ";
    return all;
}

// A new game on a copy of the sample data; each_free_frame runs in every frame of free play
// from the first on (its count from 0), until it returns false.
class HeroReach : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    }
    void play(const std::function<bool(int)>& each_free_frame, int frames = 900) {
        int first = 0;
        bool going = true;
        game.on_poll = [&](int frame) {
            if (!going || game.new_game_until_running()) return;
            kxWorld* w = game.world();
            if (first == 0 && w->get_runner().is_free_play()) first = frame;
            if (first != 0) going = each_free_frame(frame - first);
        };
        ASSERT_TRUE(game.run(frames));
        ASSERT_NE(first, 0) << game.out.substr(0, 2000);
        EXPECT_FALSE(going);
    }
    // The new game starts in that room (its start tile's spot).
    void start_in(int room) {
        std::string text = kxtest::read_file(dir.file("Data/world.xml"));
        const std::string spawn = "init_room=\"1\"";
        const size_t at = text.find(spawn);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, spawn.size(), "init_room=\"" + std::to_string(room) + "\"");
        ASSERT_TRUE(kxtest::write_file(dir.file("Data/world.xml"), text));
    }
    kxWorldRunner& runner() { return game.world()->get_runner(); }
    kxWorldHero* hero() { return runner().get_first_hero(); }
    // What the prompt fades in over or shows on, null when nothing.
    kxWorldMarkerObject* prompted() {
        kxActivationPrompts* prompts = runner().get_activation_prompts();
        for (int k = 0; k < prompts->get_count(); ++k) {
            const kxActivationPrompts::Entry& e = prompts->get_live(k);
            if (e.state == kxActivationPrompts::FADING_IN || e.state == kxActivationPrompts::SHOWN) return e.target;
        }
        return nullptr;
    }
    // The street's apple (its one collectable), looked up once; null until the street is in play.
    kxWorldStaticObject* apple() {
        if (street_apple) return street_apple;
        kxWorldObjectContainer& objects = runner().get_current_room()->get_objects();
        for (int k = 0; k < objects.get_object_count(); ++k)
            if (objects.get_object_at(k)->get_type() == PLACEMENT_COLLECTABLE)
                street_apple = static_cast<kxWorldStaticObject*>(objects.get_object_at(k));
        return street_apple;
    }
    kxWorldNpc* baker() { return runner().get_current_room()->get_objects().get_npc(12); }
    // Which of the apple and the baker the prompt is on.
    enum Who { NONE, APPLE, BAKER };
    static constexpr const char* who_names[] = {"none", "apple", "baker"};
    Who prompted_of_apple_and_baker() {
        const kxWorldMarkerObject* target = prompted();
        if (!target) return NONE;
        if (target == static_cast<kxWorldMarkerObject*>(baker())) return BAKER;
        if (target == static_cast<kxWorldMarkerObject*>(apple())) return APPLE;
        return NONE;
    }

    kxWorldStaticObject* street_apple = nullptr;
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    kxtest::GameDriver game;
};

// Down and up in one poll: the hero never sees the key held, yet he turns to it and stays put.
TEST_F(HeroReach, AKeyTappedWithinOneFrameTurnsTheHero) {
    const struct {
        int key, direction;
    } taps[] = {{SDLK_LEFT, 4}, {SDLK_UP, 6}, {SDLK_RIGHT, 0}, {SDLK_DOWN, 2}};
    std::vector<int> turned;
    kxFixedVector3 start;
    play([&](int t) {
        const int i = t / 20, step = t % 20;
        if (i == 4) {
            turned.push_back(hero()->get_drawn_direction());
            return false;
        }
        if (t == 0) start = hero()->get_anchor_point(4, 2);
        if (i > 0 && step == 0) turned.push_back(hero()->get_drawn_direction());
        if (step == 0) {
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, taps[i].key));
            game.queue_event(kxtest::key_event(SDL_KEYUP, taps[i].key));
        }
        return true;
    });
    EXPECT_EQ(turned, (std::vector<int>{4, 6, 0, 2}));
    const kxFixedVector3 end = hero()->get_anchor_point(4, 2);
    EXPECT_LE((end - start).get_xy().get_length().get_int(), 1);
}

// The hero walks past the apple, left to right and back, his feet from half a row behind its
// base to two rows in front: on every row where his picture (three rows high) overlaps the
// apple's, facing it, the apple is his to collect; from further in front it is not.
TEST_F(HeroReach, TheAppleAnswersAHeroWalkingPastOnEveryRowHisBodyCovers) {
    const struct {
        int rows;  // the hero's feet in front of the apple's base (behind when negative), in pixels
        bool reached;
    } walks[] = {{-24, true}, {-12, true}, {0, true}, {8, true}, {16, true}, {24, true}, {32, true}, {56, false}};
    std::vector<std::string> wrong;
    size_t i = 0;
    kxFixedCube apple;
    bool seen = false;
    play([&](int t) {
        kxWorldObjectContainer& objects = runner().get_current_room()->get_objects();
        if (t == 0) {
            for (int k = 0; k < objects.get_object_count(); ++k) {
                kxWorldObject* o = objects.get_object_at(k);
                if (o && o->get_type() == PLACEMENT_COLLECTABLE) apple = static_cast<kxWorldStaticObject*>(o)->get_part(0).render.cube;
            }
        }
        if (i == 2 * std::size(walks)) return false;
        const int step = t % 100, rows = walks[i / 2].rows;
        const bool rightwards = i % 2 == 0;
        kxWorldHero* h = hero();
        if (step == 0) {
            seen = false;
            const kxFixed x = rightwards ? apple.top_left.x - kxFixed::from_int(40) : apple.bottom_right.x + kxFixed::from_int(40);
            const kxFixed y = apple.bottom_right.y - kxFixedBox::get_half(h->get_body()->cube.get_height()) + kxFixed::from_int(rows);
            h->get_motion().place(kxFixedVector3(x, y, apple.bottom_right.z), rightwards ? 0 : 4);
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, rightwards ? SDLK_RIGHT : SDLK_LEFT));
        } else if (step == 40) {
            game.queue_event(kxtest::key_event(SDL_KEYUP, rightwards ? SDLK_RIGHT : SDLK_LEFT));
        } else if (step < 40) {
            if (find_collectable_at(objects, h->get_body()->cube, h->get_drawn_direction())) seen = true;
        } else if (step == 60) {
            if (seen != walks[i / 2].reached) wrong.push_back(std::to_string(rows) + (rightwards ? " rightwards" : " leftwards"));
            ++i;
        }
        return true;
    }, 2000);
    EXPECT_TRUE(wrong.empty()) << listed(wrong);
}

// The baker standing beside the apple, the hero facing the apple from its other side a few
// pixels away: the apple's prompt, or none where the apple is out of reach, never the baker's
// over it (his talk box reached past the apple, so C offered bread instead of the apple). With
// the baker between the hero and the apple, it is the baker's.
TEST_F(HeroReach, TheObjectTheHeroFacesGetsThePromptNotTheOneBehindIt) {
    const struct {
        int baker_side;  // -1: the baker left of the apple, +1 right of it
        int hero_side;   // the side the hero stands on, facing the apple
        int gap;         // pixels between the hero and what is next to him
        Who expected;
    } cases[] = {
        {-1, +1, 0, APPLE}, {-1, +1, 6, APPLE}, {-1, +1, 8, NONE}, {-1, +1, 10, NONE},
        {+1, -1, 0, APPLE}, {+1, -1, 6, APPLE}, {+1, -1, 8, NONE}, {+1, -1, 10, NONE},
        {+1, +1, 4, BAKER},  // the baker between them
    };
    std::vector<std::string> wrong;
    size_t i = 0;
    play([&](int t) {
        kxWorldNpc* baker = this->baker();
        if (!apple() || !baker || i == std::size(cases)) return false;
        const auto& c = cases[i];
        const kxFixedCube body = apple()->get_part(0).render.cube;
        const kxFixed mid_y = kxFixedBox::get_half(body.top_left.y + body.bottom_right.y);
        const kxFixed ground = body.bottom_right.z;
        const int step = t % 10;
        if (step == 0) {
            // the baker stands still flush beside the apple, the hero c.gap from the nearer of them
            const kxFixed baker_x = c.baker_side < 0 ? body.top_left.x - kxFixed::from_int(8) : body.bottom_right.x + kxFixed::from_int(8);
            baker->get_robot().place_at(kxFixedVector3(baker_x, mid_y, ground));
            kxScriptMover stand;
            stand.direction = 2;
            baker->apply_mover(stand);
            const kxFixedCube b = baker->get_body()->cube;
            kxFixed edge = c.hero_side > 0 ? body.bottom_right.x : body.top_left.x;
            if (c.baker_side == c.hero_side) edge = c.hero_side > 0 ? b.bottom_right.x : b.top_left.x;
            const kxFixed hero_x = edge + kxFixed::from_int(c.hero_side * (c.gap + 8));
            hero()->get_motion().place(kxFixedVector3(hero_x, mid_y, ground), c.hero_side > 0 ? 4 : 0);
        } else if (step == 9) {
            const Who shown = prompted_of_apple_and_baker();
            if (shown != c.expected)
                wrong.push_back("baker " + std::to_string(c.baker_side) + ", hero " + std::to_string(c.hero_side) + ", gap " +
                                std::to_string(c.gap) + ": " + who_names[shown]);
            ++i;
        }
        return true;
    });
    EXPECT_TRUE(wrong.empty()) << listed(wrong);
}

// The hero facing right, the baker straight ahead within talk range, the apple ahead on other
// rows, out of the hero's reach: the baker's prompt, however near the apple lies. With the apple
// between them on the hero's rows, it answers as before: its own prompt within reach, else none.
// Before, an apple a little nearer than the baker but below the hero's rows took his prompt away
// and showed none of its own.
TEST_F(HeroReach, OnlyAnObjectTheHeroCouldUseOrThatLiesInHisWaySilencesACharacter) {
    const struct {
        int hero_x, hero_y;    // the hero's box's top-left corner, from the apple's
        int baker_x, baker_y;  // the baker's, the same way
        Who expected;
    } cases[] = {
        {-26, -20, 1, -15, BAKER},  // the apple diagonally ahead, below the hero's rows
        {-26, -24, 1, -15, BAKER},  // the hero 4 higher
        {-26, -28, 1, -15, BAKER},  // 8 higher
        {-46, -20, -19, -15, BAKER},  // the apple 30 ahead
        {-20, 0, 17, 1, APPLE},      // the apple between them, in reach
        {-24, 0, 17, 1, NONE},       // between them, out of reach
    };
    std::vector<std::string> wrong;
    size_t i = 0;
    play([&](int t) {
        kxWorldNpc* baker = this->baker();
        if (!apple() || !baker || i == std::size(cases)) return false;
        const auto& c = cases[i];
        const kxFixedCube body = apple()->get_part(0).render.cube;
        const kxFixed ground = body.bottom_right.z;
        // a box's bottom centre with its top-left corner at (x, y) from the apple's
        const auto centre = [&](int x, int y, const kxFixedCube& box) {
            return kxFixedVector3(body.top_left.x + kxFixed::from_int(x) + kxFixedBox::get_half(box.get_width()),
                                  body.top_left.y + kxFixed::from_int(y) + kxFixedBox::get_half(box.get_height()), ground);
        };
        const int step = t % 10;
        if (step == 0) {
            baker->get_robot().place_at(centre(c.baker_x, c.baker_y, baker->get_body()->cube));
            kxScriptMover stand;
            stand.direction = 2;
            baker->apply_mover(stand);
            hero()->get_motion().place(centre(c.hero_x, c.hero_y, hero()->get_body()->cube), 0);
        } else if (step == 9) {
            const Who shown = prompted_of_apple_and_baker();
            const kxFixedCube box = hero()->get_body()->cube;
            if (shown != c.expected || !baker->can_talk(box, 0))
                wrong.push_back("hero (" + std::to_string(c.hero_x) + ", " + std::to_string(c.hero_y) + "), baker (" +
                                std::to_string(c.baker_x) + ", " + std::to_string(c.baker_y) + "): " + who_names[shown] +
                                (baker->can_talk(box, 0) ? "" : ", the baker out of talk range"));
            ++i;
        }
        return true;
    });
    EXPECT_EQ(i, std::size(cases));
    EXPECT_TRUE(wrong.empty()) << listed(wrong);
}

// The other half of that rule: in the shop, the hero beside the computer's desk on a row behind
// its body, facing it, where he can use it; the shopkeeper straight ahead on the hero's rows,
// a little further off than the desk: the desk answers, not the shopkeeper.
TEST_F(HeroReach, AnObjectTheHeroCanUseSilencesACharacterBeyondIt) {
    start_in(2);
    kxWorldStaticObject* desk = nullptr;
    kxWorldNpc* keeper = nullptr;
    bool talks = false;
    const kxWorldMarkerObject* shown = nullptr;
    play([&](int t) {
        kxWorldObjectContainer& objects = runner().get_current_room()->get_objects();
        if (t == 0) {
            for (int k = 0; k < objects.get_object_count(); ++k) {
                kxWorldObject* o = objects.get_object_at(k);
                if (o && o->get_type() == PLACEMENT_STATIC && static_cast<kxWorldStaticObject*>(o)->is_activatable())
                    desk = static_cast<kxWorldStaticObject*>(o);
            }
            keeper = objects.get_npc(22);
            if (!desk || !keeper) return false;
            const kxFixedCube body = desk->get_part(0).render.cube;
            const kxFixedCube hero_box = hero()->get_body()->cube;
            // the hero's right side on the desk's left, his front row behind its back
            const kxFixed y = body.top_left.y - kxFixed::from_int(1) - kxFixedBox::get_half(hero_box.get_height());
            hero()->get_motion().place(
                kxFixedVector3(body.top_left.x - kxFixedBox::get_half(hero_box.get_width()), y, body.bottom_right.z), 0);
            keeper->get_robot().place_at(kxFixedVector3(
                body.top_left.x + kxFixed::from_int(12) + kxFixedBox::get_half(keeper->get_body()->cube.get_width()), y,
                body.bottom_right.z));
            kxScriptMover stand;
            stand.direction = 2;
            keeper->apply_mover(stand);
        } else if (t == 9) {
            talks = keeper->can_talk(hero()->get_body()->cube, 0);
            shown = prompted();
            return false;
        }
        return true;
    });
    ASSERT_NE(desk, nullptr);
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(talks) << "the shopkeeper out of talk range";
    EXPECT_TRUE(desk->can_activate(hero()->get_body()->cube, 0)) << "the desk out of reach";
    EXPECT_EQ(shown, static_cast<kxWorldMarkerObject*>(desk));
}

// Every body of the street's objects draws a picture of its own, and the prompt stands on the
// object's top. Before, the apple had a second body only to reach further: its sprite took in
// the leaf's and the droplet's pixels, and, far above the apple, it drew the prompt out of sight.
TEST_F(HeroReach, EveryBodyDrawsItsOwnPictureAndThePromptStandsOnTheObject) {
    kxTextureAtlas atlas;
    atlas.load_xml(dir.file("Data/Maps/town.xml").c_str());
    const auto rect_of = [&](const std::string& name) -> const kxTexturePackerData* {
        for (const kxTexturePackerData& e : atlas.get_entries())
            if (name == e.get_name()) return &e;
        return nullptr;
    };
    std::vector<std::string> shared;
    int apples = 0;
    kxFixedVector3 marker, top;  // the apple's prompt place and its picture's top
    play([&](int) {
        kxWorldObjectContainer& objects = runner().get_current_room()->get_objects();
        for (int k = 0; k < objects.get_object_count(); ++k) {
            kxWorldObject* o = objects.get_object_at(k);
            if (o->get_type() != PLACEMENT_STATIC && o->get_type() != PLACEMENT_COLLECTABLE) continue;
            auto* object = static_cast<kxWorldStaticObject*>(o);
            for (int i = 0; i < object->get_part_count(); ++i) {
                const kxStaticObjectBodyData* body = object->get_part(i).body;
                const kxTexturePackerData* r = body ? rect_of(body->sprite.get_chars()) : nullptr;
                if (!r) continue;
                for (const kxTexturePackerData& e : atlas.get_entries()) {
                    const bool same = e.position == r->position && e.size == r->size;
                    if (!same && e.position.x < r->position.x + r->size.x && r->position.x < e.position.x + e.size.x &&
                        e.position.y < r->position.y + r->size.y && r->position.y < e.position.y + e.size.y)
                        shared.push_back(std::string(r->get_name()) + " with " + e.get_name());
                }
            }
            if (o->get_type() == PLACEMENT_COLLECTABLE) {
                ++apples;
                marker = object->get_marker_position();
                top = object->get_part(0).render.cube.get_anchor_point(4, 0);
            }
        }
        return false;
    });
    EXPECT_EQ(apples, 1);
    EXPECT_EQ(marker, top);
    EXPECT_TRUE(shared.empty()) << listed(shared);
}

// The shop's computer answers the hero at every place beside its desk, facing it: on either
// side, on every row where his picture overlaps the desk's (his feet from 48 rows behind its
// front edge to 48 in front), in front of it facing up and behind it facing down; from further
// off, it does not. Before, only the rows of the desk's body itself answered, a narrow spot.
TEST_F(HeroReach, TheComputerAnswersFromEveryPlaceBesideItsDesk) {
    start_in(2);
    struct Place {
        int x, y, direction;  // the hero's feet, from the desk's front-left corner
        bool answers;
    };
    std::vector<Place> places;
    for (int y = -44; y <= 44; y += 8) {
        places.push_back({-8, y, 0, true});  // left of the desk, facing right
        places.push_back({32 + 8, y, 4, true});  // right of it, facing left
    }
    for (int x : {-6, 16, 38}) {
        for (int y = 8; y <= 40; y += 16) places.push_back({x, y, 6, true});  // in front, facing up
        for (int y : {-40, -24}) places.push_back({x, y, 2, true});  // behind, facing down
    }
    places.push_back({-8 - 12, 0, 0, false});  // 12 from its side
    places.push_back({16, 64, 6, false});      // two rows in front
    std::vector<std::string> wrong;
    kxWorldStaticObject* desk = nullptr;
    size_t i = 0;
    play([&](int t) {
        kxWorldObjectContainer& objects = runner().get_current_room()->get_objects();
        if (t == 0) {
            for (int k = 0; k < objects.get_object_count(); ++k) {
                kxWorldObject* o = objects.get_object_at(k);
                if (o && o->get_type() == PLACEMENT_STATIC && static_cast<kxWorldStaticObject*>(o)->is_activatable())
                    desk = static_cast<kxWorldStaticObject*>(o);
            }
        }
        if (!desk || i == places.size()) return false;
        const Place& p = places[i];
        const kxFixedCube body = desk->get_part(0).render.cube;
        if (t % 4 == 0) {
            const kxFixedVector3 feet(body.top_left.x + kxFixed::from_int(p.x), body.bottom_right.y + kxFixed::from_int(p.y),
                                      body.bottom_right.z);
            hero()->get_motion().place(feet, p.direction);
        } else if (t % 4 == 3) {
            const bool shown = prompted() == static_cast<kxWorldMarkerObject*>(desk);
            if (shown != p.answers)
                wrong.push_back("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") facing " +
                                std::to_string(p.direction));
            ++i;
        }
        return true;
    });
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(i, places.size());
    EXPECT_EQ(desk->get_marker_position(), desk->get_part(0).render.cube.get_anchor_point(4, 0));  // the prompt's place
    EXPECT_TRUE(wrong.empty()) << listed(wrong);
}

// The shop's way out is the red mat drawn on its west wall's top, beside the floor's first two
// rows (the view's rows 0 to 96): the hero against that wall leaves on every row where his
// picture, 48 high, overlaps the mat, and no lower down, beside the panelling. Walked for real
// from beside the mat's upper half, he is out in the street. Before, only the rows below the
// mat led out, where his picture met its lower half alone.
TEST_F(HeroReach, TheWholeMatLeadsOutOfTheShop) {
    start_in(2);
    const struct {
        int feet;  // the hero's feet row
        bool out;
    } rows[] = {{8, true},    {24, true},   {40, true},   {56, true},   {72, true},  {88, true},
                {104, true}, {120, true}, {136, true}, {144, false}, {160, false}, {184, false}};
    std::vector<int> wrong;
    int room = 2;
    play([&](int t) {
        kxWorldRoom* shop = runner().get_current_room();
        if (t == 0) {
            for (const auto& r : rows) {
                kxFixedCube box = hero()->get_body()->cube;
                box.move(kxFixedVector3(-box.top_left.x, kxFixed::from_int(r.feet) - box.get_anchor_point(4, 2).y, kxFixed::zero));
                const kxWorldPortal* p = shop->get_content().find_portal_at(box, 4, false);
                if ((p && p->get_target_room() == 1) != r.out) wrong.push_back(r.feet);
            }
            // who comes in through the door stands on the floor, clear of the shopkeeper
            const kxWorldPortal& door = shop->get_content().get_portal_at(0);
            kxFixedVector3 at[1];
            int facing = -1;
            EXPECT_EQ(door.get_arrival_points(1, at, facing, kxFixedVector2(kxFixed::from_int(16), kxFixed::from_int(16))), 1);
            kxFixedCube arrival = hero()->get_body()->cube;
            arrival.set_anchored_position(at[0], 4, 2);
            EXPECT_TRUE(arrival.top_left.x >= kxFixed::zero && arrival.top_left.y >= kxFixed::zero &&
                        arrival.bottom_right.x <= kxFixed::from_int(288) && arrival.bottom_right.y <= kxFixed::from_int(240));
            kxWorldObjectContainer& objects = shop->get_objects();
            int characters = 0;
            for (int k = 0; k < objects.get_object_count(); ++k) {
                auto* n = dynamic_cast<kxWorldNpc*>(objects.get_object_at(k));
                if (!n || n == hero() || !n->get_body()) continue;
                ++characters;
                EXPECT_FALSE(n->get_body()->cube.get_box_xy().collides(arrival.get_box_xy()))
                            << "arrival (" << at[0].x.get_float() << ", " << at[0].y.get_float() << ") on character "
                            << n->get_placement().id << " at (" << n->get_body()->cube.top_left.x.get_float() << ", "
                            << n->get_body()->cube.top_left.y.get_float() << ")-(" << n->get_body()->cube.bottom_right.x.get_float()
                            << ", " << n->get_body()->cube.bottom_right.y.get_float() << ")";
            }
            EXPECT_EQ(characters, 1);  // the shopkeeper
            hero()->get_motion().place(kxFixedVector3(kxFixed::from_int(40), kxFixed::from_int(24), hero()->get_anchor_point(4, 2).z), 4);
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, SDLK_LEFT));
        }
        if (shop && shop->get_id() != 2) {
            room = shop->get_id();
            return false;
        }
        return t < 300;
    });
    EXPECT_TRUE(wrong.empty()) << [&] {
        std::vector<std::string> rows;
        for (int w : wrong) rows.push_back(std::to_string(w));
        return listed(rows);
    }();
    EXPECT_EQ(room, 1);
}

// The way out is the mat itself: a hero on one of its rows leaves against the west wall it is
// drawn on, and not from a step out on the floor. Who comes in stands clear of it: a step back
// towards it (0.06 s at the walking speed, 1.5 a frame: under 6 pixels) does not take him out,
// and two steps' room lie between him and the wall. He stands a body's width clear of the
// shopkeeper too: the two figures, each as wide as its body and 48 high above the middle of it,
// where the feet are drawn, are that far apart. Before, the way out began 48 pixels out on the
// floor, and the hero came in beside it with his feet drawn on the shopkeeper's head.
TEST_F(HeroReach, TheWayOutIsAtTheMatAndWhoComesInStandsAStepClearOfItAndOfTheKeeper) {
    start_in(2);
    const struct {
        int from_wall;  // the hero's body's left side, right of the wall; his feet on the mat's row 48
        bool out;
    } places[] = {{0, true}, {2, true}, {6, false}, {12, false}, {24, false}, {40, false}};
    std::vector<std::string> wrong;
    play([&](int t) {
        if (t != 0) return false;
        kxWorldRoom* shop = runner().get_current_room();
        const kxFixedCube body = hero()->get_body()->cube;
        const kxFixed width = body.get_size().x;  // how far apart the two figures stand
        for (const auto& p : places) {
            kxFixedCube box = body;
            box.move(kxFixedVector3(kxFixed::from_int(p.from_wall) - box.top_left.x,
                                    kxFixed::from_int(48) - box.get_anchor_point(4, 2).y, kxFixed::zero));
            const kxWorldPortal* portal = shop->get_content().find_portal_at(box, 4, false);
            if ((portal != nullptr) != p.out) wrong.push_back("way out at " + std::to_string(p.from_wall));
        }
        const kxWorldPortal& door = shop->get_content().get_portal_at(0);
        kxFixedVector3 at[1];
        int facing = -1;
        door.get_arrival_points(1, at, facing, body.get_size().get_xy());
        kxFixedCube arrival = body;
        arrival.set_anchored_position(at[0], 4, 2);
        // the figure as drawn: the body's width, 48 high, its feet on the middle of the body
        auto figure = [](const kxFixedCube& c) {
            const kxFixedVector3 feet = c.get_anchor_point(4, 2);
            return kxFixedBox(kxFixedVector2(c.top_left.x, feet.y - kxFixed::from_int(48)), kxFixedVector2(c.bottom_right.x, feet.y));
        };
        auto apart = [&](const kxFixedBox& a, const kxFixedBox& b) {
            return a.top_left.x - b.bottom_right.x >= width || b.top_left.x - a.bottom_right.x >= width ||
                   a.top_left.y - b.bottom_right.y >= width || b.top_left.y - a.bottom_right.y >= width;
        };
        const kxFixed walk_step = kxFixed::from_int(6);  // 0.06 s at 1.5 a frame, rounded up
        kxFixedCube back = arrival;
        back.move(kxFixedVector3(-walk_step, kxFixed::zero, kxFixed::zero));
        if (shop->get_content().find_portal_at(back, 4, false)) wrong.push_back("out a step back from the arrival");
        if (arrival.top_left.x < walk_step * kxFixed::from_int(2)) wrong.push_back("arrival within two steps of the wall");
        kxWorldObjectContainer& objects = shop->get_objects();
        for (int k = 0; k < objects.get_object_count(); ++k) {
            auto* n = dynamic_cast<kxWorldNpc*>(objects.get_object_at(k));
            if (!n || n == hero() || !n->get_body()) continue;
            const kxFixedBox a = figure(arrival), b = figure(n->get_body()->cube);
            auto text = [](const kxFixedBox& f) {
                return "(" + std::to_string(f.top_left.x.get_int()) + ", " + std::to_string(f.top_left.y.get_int()) + ")-(" +
                       std::to_string(f.bottom_right.x.get_int()) + ", " + std::to_string(f.bottom_right.y.get_int()) + ")";
            };
            if (!apart(a, b))
                wrong.push_back("arrival's figure " + text(a) + " by character " + std::to_string(n->get_placement().id) + "'s " + text(b));
        }
        return false;
    });
    EXPECT_TRUE(wrong.empty()) << listed(wrong);
}

}  // namespace
