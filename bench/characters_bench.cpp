// Characters and heroes:
// - one frame of a 40 x 40 room with 96 characters (half wandering, half walking looping paths)
//   and 4 heroes walking under held keys (robots and path planner, movement, animations, the
//   activation prompts), against the same 100 bodies moved by the mover alone with the
//   displacements one such frame gave them (recorded, then replayed forth and back). Goal:
//   within 2x; the counter "frame_share" gives the share of a 16.7 ms frame (aim: at most 10 %);
// - kxWorldHero::update per call in that room against one mover move of the hero's body with
//   the displacement the update gave it (the limit: the mover is the hero's main cost).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionMover.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionWorld.h"
#include "engine/kxInputState.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "kxBenchFiles.h"
#include "support/kxFixedShorthands.h"
#include "world/kxActivationPrompts.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldHeroPack.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldPath.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldRunnerLink.h"

using namespace kxtest::fixed;

namespace {

constexpr int k_tile = 48;
constexpr int k_room = 40;

// Four directions of two frames each for the character and the hero outfits; every other
// direction comes from a mirror.
std::string frames(const char* who) {
    std::string s;
    for (const char* d : {"right", "down", "up"}) {
        const std::string k = std::string(who) + "_" + d[0] + "_";
        s += std::string("<") + d + "><frame name=\"" + k + "0\"/><frame name=\"" + k + "1\"/></" + d + ">";
    }
    return s;
}

std::string animations(const char* who, const char* const* kinds, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string("<") + kinds[i] + "_animation show_time=\"8\">" + frames(who) + "</" + kinds[i] + "_animation>";
    return s;
}

std::string atlas() {
    std::string s = "<TextureAtlas imagePath=\"c.png\" width=\"256\" height=\"128\">";
    int x = 0;
    for (const char* who : {"kid", "baker"})
        for (const char* d : {"r", "d", "u"})
            for (int f = 0; f < 2; ++f, x += 16)
                s += std::string("<sprite n=\"") + who + "_" + d + "_" + std::to_string(f) + "\" x=\"" + std::to_string(x) +
                     "\" y=\"0\" w=\"16\" h=\"48\"/>";
    return s + "<sprite n=\"quest_mark\" x=\"0\" y=\"48\" w=\"8\" h=\"16\"/><sprite n=\"prompt\" x=\"8\" y=\"48\" w=\"16\" "
               "h=\"16\"/></TextureAtlas>";
}

const char characters_xml[] =
    "<characters><hero id=\"1\" name=\"Kid\"><movement><stats speed=\"1.5\"/></movement>"
    "<talk_bounds w=\"48\" h=\"48\" d=\"48\"/><body><stats mass=\"80\" w=\"14\" h=\"14\" d=\"40\" step_threshold=\"8\"/></body>"
    "<shadows><shadow id=\"0\" w=\"20\" h=\"10\"/><shadow id=\"0\" w=\"16\" h=\"8\"/></shadows>"
    "<outfits><outfit slot=\"0\" id=\"2\"/></outfits><control><speed walk=\"1.5\" run=\"3\" acceleration=\"0.5\"/>"
    "<frictions ground=\"0.5\" air=\"0.9\"/><jump gravity=\"0.4\" base_power=\"-5\" double_power=\"-4\"/>"
    "<dash begin_speed=\"4\" exp=\"2\" end_speed=\"0.25\" time=\"15\"/><stats has_dash=\"true\" has_double_jump=\"true\"/>"
    "</control></hero>"
    "<npc id=\"10\" name=\"Baker\"><movement><stats speed=\"1.0\"/></movement><talk_bounds w=\"48\" h=\"48\" d=\"48\"/>"
    "<body><stats mass=\"80\" w=\"14\" h=\"14\" d=\"40\" step_threshold=\"8\"/></body>"
    "<shadows><shadow id=\"0\" w=\"20\" h=\"10\"/><shadow id=\"0\" w=\"16\" h=\"8\"/></shadows>"
    "<outfits><outfit slot=\"0\" id=\"1\"/></outfits></npc></characters>";

const char emotions_xml[] =
    "<emotions><quest main_time=\"0\"><main_animation><frame name=\"quest_mark\"/></main_animation></quest>"
    "<active main_time=\"0\"><main_animation><frame name=\"prompt\"/></main_animation></active></emotions>";

struct BenchWorld : kxWorldRunnerLink {
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    kxGameProgress progress;
    kxWorldEventList events;
    kxActivationPrompts prompts;
    kxWorldDatabase* get_database() override { return database.get(); }
    kxGameProgress* get_progress() override { return &progress; }
    kxWorldEventList* get_world_events() override { return &events; }
    kxActivationPrompts* get_activation_prompts() override { return &prompts; }
};

// 96 characters on a grid of the 40 x 40 floor (even ones wander within two tiles, odd ones walk
// a looping square path of their own) and 4 heroes between them.
struct CharacterRoom {
    kxCollisionBlockBases bases;
    BenchWorld world;
    std::unique_ptr<kxWorldRoom> room{new kxWorldRoom()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    kxWorldHeroPack pack;
    kxInputState inputs[4];
    std::vector<kxCollisionBody*> bodies;
    int frame_count = 0;

    CharacterRoom() {
        kxBenchFolder folder;
        const std::string root = folder.path() + "/";
        const char* const hero_kinds[] = {"idle", "walk", "run", "jump", "fall", "dash"};
        write_text(root + "chars.xml", atlas());
        write_text(root + "outfits.xml", "<outfits><outfit id=\"1\" name=\"baker\">" + animations("baker", hero_kinds, 2) +
                                             "</outfit><hero_outfit id=\"2\" name=\"kid\">" +
                                             animations("kid", hero_kinds, 6) + "</hero_outfit></outfits>");
        write_text(root + "characters.xml", characters_xml);
        write_text(root + "emotions.xml", emotions_xml);
        write_text(root + "world.xml", "<characters><graphics sprite=\"" + root + "chars.xml\"/><outfit_datas><data name=\"" +
                                           root + "outfits.xml\"/></outfit_datas><object_datas><data name=\"" + root +
                                           "characters.xml\"/></object_datas><emotion_data name=\"" + root +
                                           "emotions.xml\"/></characters>");
        kxXmlDocument doc;
        if (!doc.read_file((root + "world.xml").c_str())) abort();
        kxCharactersData& characters = world.database->get_characters();
        characters.load_xml(doc.get_root());
        kx_bench_check(characters.get_hero_count() == 1 && characters.get_character_count() == 1,
                       "the characters file was not read");
        world.progress.set_time(1);
        world.prompts.init(characters, nullptr, nullptr);

        bases.create_bases(k_tile);
        room->set_world(&world);
        room->set_area(area.get());
        room->set_id_name(1, "bench");
        kxCollisionWorld& cw = room->get_collision_world();
        cw.container.set_shapes(&bases);
        cw.set_tile_size(k_tile);
        cw.gravity = kxFixed::from_raw(400);
        cw.container.create_floor(kxPair(k_room, k_room));
        room->get_planner().init(&cw, v3(14, 14, 30), 100);
        room->set_view_box(kxFixedBox(kxFixedVector2(fx(0), fx(0)), kxFixedVector2(fx(k_room * k_tile), fx(k_room * k_tile))));

        for (int i = 0; i < 96; ++i) {
            const int x = (1 + (i % 12) * 3) * k_tile + 24, y = (1 + (i / 12) * 5) * k_tile + 24;
            kxObjectPlacement p;
            p.reset();
            p.type = PLACEMENT_NPC;
            p.sub = 10;
            p.id = 100 + i;
            p.time = all_times;
            p.position = v3(x, y, 0);
            p.direction = 2;
            if (i % 2 == 0) {
                p.movement = MOVEMENT_WANDER;
                p.radius = 2;
            } else {
                kxWorldPath* path = room->add_path();
                if (!path) abort();
                path->reset(i);
                for (const kxFixedVector3& d : {v3(0, 0, 0), v3(96, 0, 0), v3(96, 96, 0), v3(0, 96, 0)})
                    path->add_node(p.position + d);
                p.movement = MOVEMENT_PATH;
                p.path_id = i;
            }
            auto* npc = dynamic_cast<kxWorldNpc*>(room->get_objects().create_object(p));
            if (!npc || !npc->get_body()) abort();
            bodies.push_back(npc->get_body());
        }
        for (int n = 0; n < 4; ++n) pack.enable_hero(n, 1);
        pack.set_input(inputs);
        for (int n = 0; n < 4; ++n) {
            room->get_objects().add_hero(&pack.get_hero(n), v3((4 + n * 9) * k_tile, 3 * k_tile, 0), 0);
            if (!pack.get_hero(n).get_body()) abort();
            bodies.push_back(pack.get_hero(n).get_body());
        }
        for (int i = 0; i < 120; ++i) frame();  // every robot has asked for its first path
    }

    // The heroes walk right and left in turns of 60 frames, the first two running.
    void steer() {
        const bool right = (frame_count / 60) % 2 == 0;
        for (int n = 0; n < 4; ++n) {
            kxInputState& in = inputs[n];
            in.right.pressed = right && !in.right.hold;
            in.right.hold = right;
            in.left.pressed = !right && !in.left.hold;
            in.left.hold = !right;
            in.x.hold = n < 2;
        }
    }
    void frame() {
        steer();
        room->update();
        world.prompts.update();
        ++frame_count;
    }
};

CharacterRoom& character_room() {
    static CharacterRoom* r = new CharacterRoom();  // lives to the end of the program
    return *r;
}

void BM_CharactersFrame(benchmark::State& state) {
    CharacterRoom& r = character_room();
    for (auto _ : state) r.frame();
    state.counters["frame_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharactersFrame)->Unit(benchmark::kMicrosecond);

// The displacements of one frame of the room, replayed by the mover alone, forth and back.
void BM_CharactersFrameMoverReference(benchmark::State& state) {
    CharacterRoom& r = character_room();
    std::vector<kxFixedVector3> before;
    for (kxCollisionBody* b : r.bodies) before.push_back(b->cube.top_left);
    r.frame();
    std::vector<kxFixedVector3> moves;
    int moving = 0;
    for (size_t i = 0; i < r.bodies.size(); ++i) {
        moves.push_back(r.bodies[i]->cube.top_left - before[i]);
        moving += moves.back() != kxFixedVector3::zero;
    }
    kxCollisionMover mover;
    kxCollisionWorld* w = &r.room->get_collision_world();
    int sign = 1;
    for (auto _ : state) {
        for (size_t i = 0; i < r.bodies.size(); ++i) {
            mover.init(r.bodies[i], w, sign > 0 ? moves[i] : -moves[i]);
            mover.move();
        }
        sign = -sign;
    }
    state.counters["moving_bodies"] = moving;
}
BENCHMARK(BM_CharactersFrameMoverReference)->Unit(benchmark::kMicrosecond);

void BM_HeroUpdate(benchmark::State& state) {
    CharacterRoom& r = character_room();
    kxWorldHero& hero = r.pack.get_hero(0);
    for (auto _ : state) {
        r.steer();
        hero.update();
        ++r.frame_count;
    }
}
BENCHMARK(BM_HeroUpdate);

// One mover move of the hero's body with the displacement a walking update gives it.
void BM_HeroMoverReference(benchmark::State& state) {
    CharacterRoom& r = character_room();
    kxWorldHero& hero = r.pack.get_hero(0);
    // the hero may stand against a wall or at a turn when this runs alone or after the others:
    // walk on until a frame moves it (two turns at most)
    kxFixedVector3 move = kxFixedVector3::zero;
    for (int i = 0; i < 240 && move == kxFixedVector3::zero; ++i) {
        const kxFixedVector3 before = hero.get_body()->cube.top_left;
        r.steer();
        hero.update();
        ++r.frame_count;
        move = hero.get_body()->cube.top_left - before;
    }
    if (move == kxFixedVector3::zero) abort();
    kxCollisionMover mover;
    kxCollisionWorld* w = &r.room->get_collision_world();
    int sign = 1;
    for (auto _ : state) {
        mover.init(hero.get_body(), w, sign > 0 ? move : -move);
        mover.move();
        sign = -sign;
    }
}
BENCHMARK(BM_HeroMoverReference);

}  // namespace

BENCHMARK_MAIN();
