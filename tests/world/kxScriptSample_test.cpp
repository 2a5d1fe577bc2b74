// The sample world's scripts run as the game runs them: the new game script from the database,
// the baker's quest talk in the street room loaded from its map, and the girl's greeting for
// the gardener, who offers to wait for the night.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game/kxGameProgress.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRunner.h"
#include "game/kxWorldEventList.h"
#include "foundation/kxMessageLimit.h"
#include "gui/kxDebugConsole.h"
#include "support/kxWorldFixture.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldRoomScript.h"
#include "world/kxWorldStaticObject.h"

namespace {

// Loads the sample world from the source tree's Data folder and attaches its progress to the
// database and an event list. The console registers as the log, so get_line_count counts any error
// line a script produces.
struct SampleScripts : kxtest::WorldFixture {
    kxWorldEventList events;
    std::unique_ptr<kxDebugConsole> console{new kxDebugConsole()};
    std::unique_ptr<kxScriptRunner> runner{new kxScriptRunner()};

    void SetUp() override {
        load_world(kxtest::source_dir() + "/Data/");
        world.progress.attach(database.get(), &events);
        console->register_log();
    }
    // One frame of the progress: the events posted so far reach the quests.
    void frame() {
        // Events are cleared after the update so each one reaches the quests only once.
        world.progress.update();
        events.clear();
    }
};

TEST_F(SampleScripts, NewGameAndTheBakersQuest) {
    kxGameProgress& p = world.progress;
    // new_game runs without a room link. Its first step runs up to the first request, a fade in of
    // 60 frames, and has already set money to 20.
    runner->start(&p, nullptr, database->get_scripts().get_script_by_name("new_game"));
    kxScriptRequest* r = runner->step(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, kxScriptRequest::FADE_IN);
    EXPECT_EQ(static_cast<kxScriptPlainRequest*>(r)->third, 60);
    EXPECT_EQ(p.get_money(), 20);
    // A null request means the script has ended.
    EXPECT_EQ(runner->step(0), nullptr);

    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    // Loading room 1 must print nothing; any output would be a load error.
    const std::string loaded = kxtest::capture_stdout([&] {
        area->load_xml(&database->get_area_of_room(1));
        area->load_room(1, street.get());
    });
    EXPECT_EQ(loaded, "");
    ASSERT_EQ(street->get_id(), 1);
    // the baker's talk comes from the street's own scripts file
    kxScriptList* baker = &street->get_scripts();
    ASSERT_NE(baker->get_script(2), nullptr);
    // The link gives scripts the street's objects, so room commands such as get_visible act on its
    // lamp.
    kxWorldRoomScript link(street.get());

    // the lamp (object 10): its placement answers until a value is stored; it hides at once,
    // while the delayed value waits for its next load
    auto* lamp = static_cast<kxWorldStaticObject*>(street->get_objects().get_object(10));
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(lamp->is_enabled());
    std::unique_ptr<kxScriptList> lines(new kxScriptList);
    const std::string text =
        "script lamp 1 {\nint v = get_visible(10)\nint pos = get_position(10)\nint other = get_visible(3, 10)\n"
        "set_visible(10, 0)\nint hidden = get_visible(10)\nset_visible_delay(10, 1)\nint later = get_visible(10)\n"
        "set_light(10, 0)\n};\n";
    lines->load_text(text.data(), text.size());
    runner->start(&p, link.get(), lines->get_script(1));
    // After the run the script's variables hold what each call returned. The lamp reads visible
    // (1) and has no position (-1). Querying it in room 3 gives -1. After hiding it reads 0, and
    // after the delayed show it reads 1 although the lamp stays disabled. No error line is logged.
    EXPECT_EQ(runner->step(0), nullptr);
    kxScriptScope* s = runner->get_current_scope();
    EXPECT_EQ(s->get_int_value("v"), 1);
    EXPECT_EQ(s->get_int_value("pos"), -1);
    EXPECT_EQ(s->get_int_value("other"), -1);
    EXPECT_EQ(s->get_int_value("hidden"), 0);
    EXPECT_EQ(s->get_int_value("later"), 1);
    EXPECT_FALSE(lamp->is_enabled());
    EXPECT_FALSE(lamp->is_light_on());
    EXPECT_EQ(console->get_line_count(), 0);
    // Loading the lamp's state applies the delayed visibility, so the lamp turns enabled.
    lamp->load_state();
    EXPECT_TRUE(lamp->is_enabled());

    // offered and taken: dialogue, selection answered 0, one waited turn of the baker
    runner->start(&p, link.get(), baker->get_script(2));
    r = runner->step(0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->kind, kxScriptRequest::DIALOGUE);
    const auto* line = static_cast<kxScriptDialogueRequest*>(r);
    EXPECT_EQ(line->name, "Baker");
    // A name_position of -1 is what the baker's line yields.
    EXPECT_EQ(line->name_position, -1);
    EXPECT_EQ(line->text, "Could you bring me an apple?");
    r = runner->step(0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->kind, kxScriptRequest::SELECTION);
    EXPECT_EQ(static_cast<kxScriptSelectionRequest*>(r)->positive, "Yes");
    // This step answers the selection with 0, which takes the offer and leads on to the baker's
    // turn.
    r = runner->step(0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->kind, kxScriptRequest::MOVEMENT);
    const auto* move = static_cast<kxScriptMovementRequest*>(r);
    ASSERT_EQ(move->mover_count, 1);
    EXPECT_EQ(move->movers[0].object_id, 12);
    EXPECT_EQ(move->movers[0].type, kxScriptMover::TURN);
    EXPECT_EQ(move->movers[0].direction, 2);
    EXPECT_TRUE(move->movers[0].wait);
    EXPECT_EQ(runner->step(0), nullptr);
    // Taking the quest sets quest 1 to stage 1 and the baker's relationship to 5.
    EXPECT_EQ(p.get_quest(1), 1);
    EXPECT_EQ(p.get_relationship("Baker"), 5);
    EXPECT_EQ(console->get_line_count(), 0);

    // with the apple held, status 2 is open and the second branch completes it
    p.add_item(1, 1);
    // Holding the apple opens status 2 only after a frame delivers the item event to the quest.
    frame();
    ASSERT_EQ(p.get_quest_status(1, 2), 1);
    runner->start(&p, link.get(), baker->get_script(2));
    r = runner->step(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<kxScriptDialogueRequest*>(r)->text, "An apple! Thank you so much.");
    EXPECT_EQ(runner->step(0), nullptr);
    // Completing the branch takes the apple (count 0), closes status 2 and adds 10 to the
    // relationship, from 5 to 15. The quest moves to stage 2 only after the next frame.
    EXPECT_EQ(p.get_item(1), 0);
    EXPECT_EQ(p.get_quest_status(1, 2), 2);
    EXPECT_EQ(p.get_relationship("Baker"), 15);
    frame();
    EXPECT_EQ(p.get_quest(1), 2);

    // afterwards he offers bread: a yes opens his shop
    for (int answer : {1, 0}) {
        runner->start(&p, link.get(), baker->get_script(2));
        r = runner->step(0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(static_cast<kxScriptDialogueRequest*>(r)->text, "Some bread?");
        r = runner->step(0);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->kind, kxScriptRequest::SELECTION);
        r = runner->step(answer);
        if (answer == 1) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->kind, kxScriptRequest::SHOP);
        EXPECT_EQ(static_cast<kxScriptPlainRequest*>(r)->first, 1);
        EXPECT_EQ(runner->step(0), nullptr);
    }
}

TEST_F(SampleScripts, TheGirlsGreetingAndTheGardenersNight) {
    kxGameProgress& p = world.progress;
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    EXPECT_EQ("", kxtest::capture_stdout([&] {
                  area->load_xml(&database->get_area_of_room(1));
                  area->load_room(1, street.get());
              }));
    kxScriptList& scripts = street->get_scripts();
    const kxScript* girl = scripts.get_script_by_name("talk_girl");
    const kxScript* gardener = scripts.get_script_by_name("talk_gardener");
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(gardener, nullptr);
    kxWorldRoomScript link(street.get());
    // A talk's lines up to its end: the texts of its dialogues, each selection answered yes,
    // and "fade" for each fade.
    const auto talk = [&](const kxScript* script) {
        std::vector<std::string> said;
        runner->start(&p, link.get(), script);
        for (kxScriptRequest* r = runner->step(0); r; r = runner->step(0)) {
            if (r->kind == kxScriptRequest::DIALOGUE) said.push_back(static_cast<kxScriptDialogueRequest*>(r)->text.get_chars());
            else if (r->kind == kxScriptRequest::FADE_IN || r->kind == kxScriptRequest::FADE_OUT) said.push_back("fade");
            else EXPECT_EQ(r->kind, kxScriptRequest::SELECTION);
        }
        return said;
    };
    using Lines = std::vector<std::string>;

    // The first talk starts quest 2 and sets the girl's relationship to 5. Talking again gives the
    // hint line, and the gardener's reply opens status 2 after the next frame.
    EXPECT_EQ(talk(girl), Lines{"Hi! Will you say hello to the gardener for me?"});
    EXPECT_EQ(p.get_quest(2), 1);
    EXPECT_EQ(p.get_relationship("Girl"), 5);
    EXPECT_EQ(talk(girl), Lines{"He walks up and down by the crate."});
    EXPECT_EQ(talk(gardener), Lines{"Hello from the girl? Tell her I said hello back."});
    frame();
    EXPECT_EQ(p.get_quest_status(2, 2), 1);
    // Reporting back completes the quest on the next frame: stage 2, girl 15 and gardener 5.
    EXPECT_EQ(talk(girl), Lines{"He said hello back? Thank you!"});
    frame();
    EXPECT_EQ(p.get_quest(2), 2);
    EXPECT_EQ(p.get_relationship("Girl"), 15);
    EXPECT_EQ(p.get_relationship("Gardener"), 5);

    // afterwards the gardener offers to wait for the night, and at night for the morning
    p.set_time(1);
    EXPECT_EQ(talk(gardener), (Lines{"The lamps are lovely at night. Shall we wait for the night?", "fade", "fade"}));
    EXPECT_EQ(p.get_time(), 3);
    EXPECT_EQ(talk(gardener), (Lines{"The lamps are lit. Shall we wait for the morning?", "fade", "fade"}));
    EXPECT_EQ(p.get_time(), 0);
    EXPECT_EQ(talk(girl), Lines{"The street is lovely when the lamps are lit."});
    EXPECT_EQ(console->get_line_count(), 0);
}

// A damaged copy of the street's scripts, run on the sample world: every fault gives one line
// naming the file and the script, and play goes on with a neutral value (a bound, or the
// command skipped). The loader leaves out a script with a line no window could use.
TEST_F(SampleScripts, DamagedScriptsNameTheirFileOnceAndTakeANeutralValue) {
    kxGameProgress& p = world.progress;
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    kxtest::capture_stdout([&] {
        area->load_xml(&database->get_area_of_room(1));
        area->load_room(1, street.get());
    });
    kxWorldRoomScript link(street.get());
    // The street's real script file is the base; each case adds a script damaged 9 after it and
    // writes the result into the fixture's folder.
    const std::string sample = kxtest::read_file(kxtest::source_dir() + "/Data/Maps/street/street_scripts.hpp");
    const std::string file = dir.file("street_scripts.hpp");
    // Every error from running script damaged 9 starts with this prefix, naming the written file
    // and the script.
    const std::string at = "ERROR " + file + ": script damaged 9: ";
    using Requests = std::vector<kxScriptRequest*>;
    const std::string long_text(200000, 'x'), long_name(16000, 'n');
    // a 1 MB condition that opens a block
    std::string long_if = "if(a==1";
    while (long_if.size() < 1000000) long_if += " && a==1";
    // The condition is built past 1,000,000 bytes and opens a block, so the line on its own is
    // over the loader's limit.
    long_if += ") {";
    // check runs on the requests the script produced. A null check marks the case that gives every
    // script the same id.
    const struct Case {
        const char* what;
        std::string body;  // of script damaged 9, appended to the street's scripts
        std::vector<std::string> lines;
        std::function<void(const Requests&)> check;
    } cases[] = {
        // money may be owed; only a sum past an int is held, at its end
        {"money and a fade", "set_money(-5);\nint a = get_money();\nadd_money(2147483647);\nadd_money(10);\ndo_fade_out(-1);",
         {at + "add_money money 2147483652 lies outside -2147483648 to 2147483647, 2147483647 used",
          at + "do_fade_out frames -1 lies outside 0 to 3600, 0 used"},
         [&](const Requests& r) {
             EXPECT_EQ(runner->get_current_scope()->get_int_value("a"), -5);
             EXPECT_EQ(p.get_money(), 2147483647);
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(static_cast<kxScriptPlainRequest*>(r[0])->third, 0);
         }},
        // any day, time of day (the sample's packs light times up to 9) and stat is kept
        {"days, time and stats",
         "set_day(-1);\nadd_day(-2147483647);\nadd_day(-1);\nset_time(9);\nset_strength(2147483647);\n"
         "add_karma(-2147483647);\nadd_karma(-2);",
         {at + "add_day day -2147483649 lies outside -2147483648 to 2147483647, -2147483648 used",
          at + "add_karma karma -2147483649 lies outside -2147483648 to 2147483647, -2147483648 used"},
         [&](const Requests&) {
             EXPECT_EQ(p.get_day(), -2147483647 - 1);
             EXPECT_EQ(p.get_time(), 9);
             EXPECT_EQ(p.strength, 2147483647);
             EXPECT_EQ(p.karma, -2147483647 - 1);
         }},
        // the inventory keeps any (item id, count); a quest or a shop must exist
        {"ids of nothing",
         "set_item(99999, 1);\nadd_item(-1);\nint i = get_item(99999);\nint j = get_item(-1);\nbegin_quest(99999);\n"
         "complete_quest_status(-1, 2);\ndo_shop(99999);",
         {at + "begin_quest quest 99999 is none of the game's quests, skipped",
          at + "complete_quest_status quest -1 is none of the game's quests, skipped",
          at + "do_shop shop 99999 is none of the game's shops, the first used"},
         [&](const Requests& r) {
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(r[0]->kind, kxScriptRequest::SHOP);
             EXPECT_EQ(static_cast<kxScriptPlainRequest*>(r[0])->first, 99999);
             EXPECT_EQ(runner->get_current_scope()->get_int_value("i"), 1);
             EXPECT_EQ(runner->get_current_scope()->get_int_value("j"), 1);
             EXPECT_EQ(p.get_inventory_count(), 2);
             EXPECT_EQ(p.get_quest_state_count(), 0);
         }},
        {"a fade", "do_fade_in(2147483647);", {at + "do_fade_in frames 2147483647 lies outside 0 to 3600, 3600 used"},
         [&](const Requests& r) {
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(static_cast<kxScriptPlainRequest*>(r[0])->third, 3600);
         }},
        {"indices", "Object d;\nd.text = \"x\";\nd.dynamic[99999].name = \"baker\";\nd.dynamic[0].name = \"baker\";\n"
                    "d.dynamic[0].sprite[-1].name = \"baker_normal\";\ndo_dialogue(d);\nObject m;\nm.mover[8].type = \"turn\";\n"
                    "do_movement(m);",
         {at + "do_dialogue dynamic index 99999 lies outside 0 to 7, skipped",
          at + "do_dialogue sprite index -1 lies outside 0 to 7, skipped",
          at + "do_movement mover index 8 lies outside 0 to 7, skipped"},
         [&](const Requests& r) {
             ASSERT_EQ(r.size(), 2u);
             EXPECT_EQ(static_cast<kxScriptDialogueRequest*>(r[0])->group_count, 1);
             EXPECT_EQ(static_cast<kxScriptDialogueRequest*>(r[0])->groups[0].sprite_count, 0);
             EXPECT_EQ(static_cast<kxScriptMovementRequest*>(r[1])->mover_count, 0);
         }},
        // a window lays its names out every frame: each is held to 256 bytes
        {"long names", "Object d;\nd.name = \"" + long_name + "\";\nd.text = \"x\";\nd.dynamic[0].name = \"" + long_name +
                           "\";\nd.dynamic[0].sprite[0].name = \"" + long_name + "\";\ndo_dialogue(d);\nObject s;\ns.positive = \"" +
                           long_name + "\";\ns.negative = \"no\";\ndo_selection(s);",
         {at + "do_dialogue name of 16000 bytes cut at 256", at + "do_dialogue set name of 16000 bytes cut at 256",
          at + "do_dialogue sprite name of 16000 bytes cut at 256", at + "do_selection answer of 16000 bytes cut at 256"},
         [&](const Requests& r) {
             ASSERT_EQ(r.size(), 2u);
             const auto* d = static_cast<kxScriptDialogueRequest*>(r[0]);
             EXPECT_STREQ(d->name.get_chars(), long_name.substr(0, 256).c_str());
             ASSERT_EQ(d->group_count, 1);
             EXPECT_STREQ(d->groups[0].set_name.get_chars(), long_name.substr(0, 256).c_str());
             EXPECT_STREQ(d->groups[0].sprites[0].name.get_chars(), long_name.substr(0, 256).c_str());
             EXPECT_STREQ(static_cast<kxScriptSelectionRequest*>(r[1])->positive.get_chars(), long_name.substr(0, 256).c_str());
         }},
        {"reads of nothing",
         "int a = get_item(-1);\nint b = get_quest_status(1, 99999);\nint c = get_quest_status(99999, 1);\n"
         "int r = get_random(5, 1);",
         {at + "get_quest_status status 99999 is none of quest 1's statuses, skipped",
          at + "get_quest_status quest 99999 is none of the game's quests, skipped"},
         [&](const Requests&) {
             kxScriptScope* s = runner->get_current_scope();
             EXPECT_EQ(s->get_int_value("a") + s->get_int_value("b") + s->get_int_value("c"), 0);
             EXPECT_GE(s->get_int_value("r"), 1);  // a reversed range lies between its ends
             EXPECT_LE(s->get_int_value("r"), 5);
         }},
        {"room commands on nothing",
         "set_emotion(12, 99999);\nset_emotion(99, 1);\nset_lighting(3, 99999);\nset_base_movement(99999);\n"
         "set_visible(99999, 1, 0);\nint v = get_visible(99999, 1);\nint l = get_lighting(3);",
         {at + "set_emotion emotion 99999 is none of the game's emotions, 1 used",
          at + "set_emotion character 99 is none of the room's characters, skipped",
          at + "set_lighting room light 99999 is none of the game's room lights, 1 used",
          at + "set_base_movement character 99999 is none of the room's characters, the first hero used"},
         [&](const Requests&) {
             // another room's state is stored and read back, whichever room it names
             EXPECT_EQ(runner->get_current_scope()->get_int_value("v"), 0);
             EXPECT_EQ(runner->get_current_scope()->get_int_value("l"), 1);  // the first light
         }},
        {"requests of nothing", "do_minigame(99999);\ndo_computer(-1);",
         {at + "do_minigame minigame 99999 is none of the game's minigames, nothing started",
          at + "do_computer computer -1 is none of the game's computers, the first used"},
         [&](const Requests& r) { EXPECT_EQ(r.size(), 2u); }},
        {"bubbles, boxes and movers of nothing",
         "Object b;\nb.id = 99999;\nb.text = \"x\";\ndo_speech_bubble(b);\nObject i;\ni.id = 99998;\n"
         "i.text = \"x\";\ndo_info_box(i);\nObject m;\nm.npc_id = 99997;\nm.type = \"fly\";\ndo_movement(m);",
         {at + "do_speech_bubble object 99999 is none of the room's objects, the actor used",
          at + "do_info_box object 99998 is none of the room's objects, the actor used",
          at + "do_movement character 99997 is none of the room's characters, the actor used",
          at + "do_movement type fly is none of the mover types, skipped"},
         [&](const Requests& r) { EXPECT_EQ(r.size(), 3u); }},
        {"a 1 MB line", "int a = 1;\n" + long_if + "\nset_money(7);\n}\nset_money(7);",
         {"ERROR " + file + ": script damaged 9 holds a line of " + std::to_string(long_if.size()) +
          " bytes, more than 16384, left out"},
         [&](const Requests&) { EXPECT_EQ(p.get_money(), 0); }},
        {"200 KB strings", "Object d;\nd.name = \"" + long_text + "\";\nd.text = \"" + long_text + "\";\ndo_dialogue(d);",
         {"ERROR " + file + ": script damaged 9 holds a line of " + std::to_string(long_text.size() + 12) +
          " bytes, more than 16384, left out"},
         [&](const Requests& r) { EXPECT_TRUE(r.empty()); }},
        {"every id 2147483647", "",
         {"ERROR " + file + ": script talk_baker 2147483647 has the id of script enter, which answers for it",
          "ERROR " + file + ": script talk_girl 2147483647 has the id of script enter, which answers for it",
          "ERROR " + file + ": script talk_gardener 2147483647 has the id of script enter, which answers for it",
          "ERROR script: script talk_gardener 2147483647 in " + file + " calls do_script(5), which is no script of its list",
          "ERROR " + file + ": script wait_for_hour 2147483647 has the id of script enter, which answers for it",
          "ERROR " + file + ": script damaged 2147483647 has the id of script enter, which answers for it"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = sample + "\nscript damaged 9 {\n" + c.body + "\n};\n";
        // Only the case without check rewrites the headers; the pattern turns each script name N {
        // into script name 2147483647 {.
        if (!c.check) text = std::regex_replace(text, std::regex("(script \\w+) [0-9]+ \\{"), "$1 2147483647 {");
        ASSERT_TRUE(kxtest::write_file(file, text));
        // Progress is reset for each case, so money, days, stats, items and quests start from the
        // same state.
        p.reset();
        // Clears the record of messages already shown, so each case prints its own lines even
        // where an earlier case printed the same text.
        kxMessageLimit::forget_all();
        std::unique_ptr<kxScriptList> list(new kxScriptList);
        Requests requests;
        // Loading and running are captured together, so load errors and run errors must come out
        // in the listed order and nothing else may be printed.
        const std::string out = kxtest::capture_stdout([&] {
            list->load_file(file.c_str());
            runner->start(&p, link.get(), list->get_script(9));
            for (kxScriptRequest* r = runner->step(0); r; r = runner->step(0)) requests.push_back(r);
        });
        std::string expected;
        for (const std::string& l : c.lines) expected += l + "\n";
        EXPECT_EQ(out, expected);
        if (c.check) c.check(requests);
    }
}

}  // namespace
