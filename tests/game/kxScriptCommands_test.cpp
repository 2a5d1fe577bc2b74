/*
 * Exercises the script interpreter's built-in words through the ScriptTest fixture. Each test runs
 * script text with run, then checks script variables through var, the shared progress state, the
 * test room and engine, the captured error log and, where run's return is used, what went to
 * standard output. Together the tests cover sums held at the ends of an int, fallbacks when an
 * object, character or room is missing, random values that replay a fresh kxRandom, lighting
 * overrides from a loaded world database, colour packing, dialogue sprite keys, printing and
 * sound, and auto-save.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxRandom.h"
#include "kxScriptTestSupport.h"
#include "world/kxWorldDatabase.h"

using kxtest::ScriptTest;
using Lines = std::vector<std::string>;

namespace {

class Commands : public ScriptTest {
protected:
    // Runs "int v = <expression>" and returns the script variable v; with_room passed as false
    // runs without a room, so words that need one log "no room for ..." instead of acting.
    int value_of(const std::string& expression, bool with_room = true) {
        run("int v = " + expression, with_room);
        return var("v");
    }
};

TEST_F(Commands, StatsMoneyTimeAndDay) {
    // Each stat starts at 0 on fresh progress, and set then add gives 4 + 2 = 6, so both words and
    // the getter agree on the same field.
    for (const char* stat : {"strength", "agility", "intelligence", "charisma", "karma"}) {
        SCOPED_TRACE(stat);
        const std::string s = stat;
        EXPECT_EQ(value_of("get_" + s + "()"), 0);
        run("set_" + s + "(4)\nadd_" + s + "(2)\nint v = get_" + s + "()");
        EXPECT_EQ(var("v"), 6);
    }
    // Money 50 - 5 = 45 and day 3 + 4 = 7; a weekday of 0 for day 7 shows the weekday is the day
    // taken modulo 7, and set_time keeps 99 unchanged.
    run("set_money(50)\nadd_money(-5)\nset_day(3)\nadd_day(4)\nset_time(99)\nint m = get_money()\nint d = get_day()\nint w = "
        "get_weekday()\nint t = get_time()");
    EXPECT_EQ(var("m"), 45);
    EXPECT_EQ(var("d"), 7);
    EXPECT_EQ(var("w"), 0);
    EXPECT_EQ(var("t"), 99);
    EXPECT_TRUE(log().empty());
    // every value an int holds is kept as it is: money owed, more than nine digits, any time,
    // a day before the first (whose weekday takes the day's sign), any stat
    run("set_money(-50)\nint a = get_money()\nadd_money(1999999999)\nint m = get_money()\nset_time(-3)\nint t = "
        "get_time()\nset_day(-1)\nint d = get_day()\nint w = get_weekday()\nset_strength(-2000000)\nadd_karma(2000000)");
    EXPECT_EQ(var("a"), -50);
    // -50 plus 1999999999 gives 1999999949, still inside an int, so no message is logged.
    EXPECT_EQ(var("m"), 1999999949);
    EXPECT_EQ(var("t"), -3);
    EXPECT_EQ(var("d"), -1);
    EXPECT_EQ(var("w"), -1);
    EXPECT_EQ(progress->strength, -2000000);
    EXPECT_EQ(progress->karma, 2000006);  // 6 from above
    EXPECT_TRUE(log().empty());
    // a sum past an int is held at its end rather than wrapping round, with a line
    run("set_money(2147483647)\nadd_money(1)\nint m = get_money()\nset_day(-2147483647)\nadd_day(-5)\n"
        "set_strength(2147483647)\nadd_strength(1)");
    EXPECT_EQ(var("m"), 2147483647);
    // -2147483647 - 5 would be -2147483652, which is held at INT_MIN; the log line below reports
    // the unheld sum and the value used.
    EXPECT_EQ(progress->get_day(), -2147483647 - 1);
    EXPECT_EQ(progress->strength, 2147483647);
    EXPECT_EQ(log(), Lines({"ERROR the text: script test 1: add_money money 2147483648 lies outside -2147483648 to 2147483647, "
                            "2147483647 used",
                            "ERROR the text: script test 1: add_day day -2147483652 lies outside -2147483648 to 2147483647, "
                            "-2147483648 used",
                            "ERROR the text: script test 1: add_strength strength 2147483648 lies outside -2147483648 to "
                            "2147483647, 2147483647 used"}));
}

TEST_F(Commands, VariablesRelationshipsItemsAndQuests) {
    // Quoted and bare names reach the same variable (5 + 5 = 10), set_variable and
    // set_relationship with no value store 1 (1 + 5 = 6), and add_item with no count adds one (1 +
    // 3 = 4).
    run("set_variable(quest_flag)\nadd_variable(\"count\", 5)\nadd_variable(count, 5)\nset_relationship(\"Baker\")\n"
        "add_relationship(Baker, 5)\nadd_item(7)\nadd_item(7, 3)\nadd_item(8)\nset_item(8, 0)\n"
        "int f = get_variable(\"quest_flag\")\nint c = get_variable(count)\nint r = get_relationship(Baker)\n"
        "set_item(10, 2)\nset_item(0, 3)\nint i = get_item(7)\nint j = get_item(get_variable(count))\n"
        "int k = get_item(get_item(8) + 10)");
    EXPECT_EQ(var("f"), 1);
    EXPECT_EQ(var("c"), 10);
    EXPECT_EQ(var("r"), 6);
    EXPECT_EQ(var("i"), 4);
    // get_variable(count) is 10, and set_item(10, 2) set item 10 to 2, so a nested call works as
    // an argument when its result is a plain number.
    EXPECT_EQ(var("j"), 2);  // item 10
    // the inner call's ")" ends the parentheses, so the spaces stay: six tokens, passed over
    EXPECT_FALSE(has_var("k"));
    EXPECT_EQ(progress->get_item(8), 0);
}

// The words that add to a variable, a relationship or an item count hold the sum at the ends of
// an int with the same line as add_money.
TEST_F(Commands, EveryAddingWordHoldsItsSum) {
    // Shared middle of every expected message; each case adds the name, the unheld sum and the
    // value used.
    const std::string range = " lies outside -2147483648 to 2147483647, ";
    const struct Case {
        const char* script;
        int held;
        std::string line;
    } cases[] = {
        {"add_variable(\"v\", 2147483647)\nadd_variable(\"v\", 2147483647)\nint x = get_variable(v)", 2147483647,
         "add_variable v 4294967294" + range + "2147483647 used"},
        {"set_relationship(r, 2147483647)\nadd_relationship(r, 2)\nint x = get_relationship(r)", 2147483647,
         "add_relationship r 2147483649" + range + "2147483647 used"},
        {"set_relationship(r, -2147483647)\nadd_relationship(r, -2)\nint x = get_relationship(r)", -2147483647 - 1,
         "add_relationship r -2147483649" + range + "-2147483648 used"},
        {"add_item(5)\nadd_item(5, 2147483647)\nint x = get_item(5)", 2147483647,
         "add_item item 5 count 2147483648" + range + "2147483647 used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case starts from fresh progress and an empty log, and kxMessageLimit forgets
        // earlier messages so this case's line is not held back as a repeat from standard output,
        // which run returns.
        progress->reset();
        clear_log();
        kxMessageLimit::forget_all();
        const std::string line = "ERROR the text: script test 1: " + c.line;
        EXPECT_EQ(run(c.script), line + "\n");
        // The stored value is the held end of the int, not a wrapped number.
        EXPECT_EQ(var("x"), c.held);
        EXPECT_EQ(log(), Lines({line}));
    }
}

TEST_F(Commands, RandomFollowsTheProgressGenerator) {
    // get_random() draws from 1 to 100 and get_random(6) from 1 to 6; a freshly built kxRandom
    // replays the same sequence as the progress generator, so its draws predict the script's
    // values.
    run("int a = get_random()\nint b = get_random(6)\nint c = get_random(3, 4)");
    kxRandom g;
    EXPECT_EQ(var("a"), g.get_int_range(1, 100));
    EXPECT_EQ(var("b"), g.get_int_range(1, 6));
    EXPECT_EQ(var("c"), g.get_int_range(3, 4));
    EXPECT_GE(var("a"), 1);
    EXPECT_LE(var("a"), 100);
    EXPECT_GE(var("b"), 1);
    EXPECT_LE(var("b"), 6);
    // a high end below the low one: a + round(v / 32767 x (b - a)), between them
    for (const auto& range : {std::pair<int, int>{5, 1}, {100, -100}, {2147483647, -2147483647}}) {
        const std::string low = std::to_string(range.first), high = std::to_string(range.second);
        SCOPED_TRACE(low + ", " + high);
        // Resetting the progress generator puts it back in step with the new kxRandom h, so both
        // start from the first draw again.
        progress->get_random_generator().reset();
        kxRandom h;
        run("int r = get_random(" + low + ", " + high + ")\nint s = get_random(" + low + ", " + high + ")");
        for (const char* name : {"r", "s"}) {
            // The order of the two ends is kept when calling get_int_range, so the expected values
            // come from the same reversed range the script passed.
            EXPECT_EQ(var(name), h.get_int_range(range.first, range.second));
            EXPECT_GE(var(name), range.second);
            EXPECT_LE(var(name), range.first);
        }
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(Commands, IdsOfTheRunningScript) {
    // Portal, source and activated object ids are read back by get_portal, get_id and get_patrol
    // respectively.
    progress->set_portal_id(5);
    progress->set_source_id(6);
    progress->set_activated_object_id(7);
    run("int p = get_portal()\nint i = get_id()\nint a = get_patrol()");
    EXPECT_EQ(var("p"), 5);
    EXPECT_EQ(var("i"), 6);
    EXPECT_EQ(var("a"), 7);
}

TEST_F(Commands, ObjectStatesReadTheStoreThenTheLiveObject) {
    room.objects[10];  // a lamp: visible, active
    // Object 40 exists only as a yard entry; after progress is reset, get_active(40) reads 1 from
    // it.
    room.yards[40] = 1;

    EXPECT_EQ(value_of("get_visible(10)"), 1);
    // set_visible stores the value and reloads the live object once; set_visible_delay below
    // stores without another reload, yet get_visible reads the stored 1.
    run("set_visible(10, 0)\nint v = get_visible(10)");
    EXPECT_EQ(var("v"), 0);
    EXPECT_EQ(room.objects[10].reloads, 1);
    run("set_visible_delay(10, 1)\nint v = get_visible(10)\nset_position(10, 4)");
    EXPECT_EQ(var("v"), 1);
    EXPECT_EQ(room.objects[10].reloads, 1);
    // The one-argument form stores under the key 1, which the two-argument progress getter reads
    // back.
    EXPECT_EQ(progress->get_position(1, 10), 4);
    run("set_light(10, 1)\nset_animation(10, 3)\nset_sound(10, 0)\nset_particle(10, 1)");
    // Each of the four light, animation, sound and particle words counts one switch on the object.
    EXPECT_EQ(room.objects[10].switches, 4);
    EXPECT_EQ(progress->get_animation(1, 10), 3);
    EXPECT_TRUE(log().empty());

    // With the store emptied, reads fall back to the live object: no position gives -1, while the
    // animation 3 set earlier is still on the lamp.
    progress->reset();
    EXPECT_EQ(value_of("get_position(10)"), -1);
    EXPECT_EQ(value_of("get_animation(10)"), 3);
    EXPECT_EQ(value_of("get_visible(3, 10)"), -1);
    EXPECT_EQ(value_of("get_active(40)"), 1);
    // Setting a yard inactive records a reset of that yard as well as the stored value 0.
    run("set_active(40, 0)");
    EXPECT_EQ(room.yard_resets, std::vector<int>({40}));
    EXPECT_EQ(progress->get_active(1, 40), 0);
    EXPECT_TRUE(log().empty());

    // Object 41 is in neither the room's objects nor its yards: get_active gives -1 and
    // get_animation gives -2, each with a "Can't find object" line, while set_visible still stores
    // both values.
    EXPECT_EQ(value_of("get_active(41)"), -1);
    EXPECT_EQ(value_of("get_animation(41)"), -2);
    run("set_visible(41, 1)\nset_visible(2, 41, 0)");
    EXPECT_EQ(progress->get_visible(1, 41), 1);
    EXPECT_EQ(progress->get_visible(2, 41), 0);
    EXPECT_EQ(log(), Lines({"ERROR script: Can't find object with id: 41", "ERROR script: Can't find object with id: 41",
                            "ERROR script: Can't find object with id: 41"}));
}

TEST_F(Commands, WordsThatNeedTheRoomWithoutOne) {
    progress->set_visible(1, 10, 0);
    // Without a room, forms that name the key explicitly still read and write the store quietly (b
    // is 0 and 1/11 is set), while every one-key or room-only word logs its own "no room" line and
    // reads fall back to -1 or -2.
    run("int a = get_visible(10)\nint b = get_visible(1, 10)\nset_visible(1, 11, 1)\nset_visible(12, 1)\n"
        "int c = get_animation(10)\nint d = get_lighting(2)\nset_lighting(2, 5)\nset_emotion(12, 1)\nset_outfit(12, 1)\n"
        "set_hero_outfit(1)\nset_base_movement(12)",
        false);
    EXPECT_EQ(var("a"), -1);
    EXPECT_EQ(var("b"), 0);
    EXPECT_EQ(var("c"), -2);
    EXPECT_EQ(var("d"), -1);
    EXPECT_EQ(progress->get_visible(1, 11), 1);
    EXPECT_EQ(log(), Lines({"ERROR script: no room for get_visible", "ERROR script: no room for set_visible",
                            "ERROR script: no room for get_animation", "ERROR script: no room for get_lighting",
                            "ERROR script: no room for set_lighting", "ERROR script: no room for set_emotion",
                            "ERROR script: no room for set_outfit", "ERROR script: no room for set_hero_outfit",
                            "ERROR script: no room for set_base_movement"}));
}

TEST_F(Commands, CharactersAndHero) {
    // Only character 12 is in the room, so 99 is skipped and set_base_movement(77) falls back to
    // the first hero, counted in hero_restored.
    room.npcs = {12};
    run("set_emotion(12, 1)\nset_emotion(99, 2)\nset_outfit(12, 3)\nset_hero_outfit(5, 1)\nset_base_movement(12)\n"
        "set_base_movement(77)");
    EXPECT_EQ(room.npc_emotions, (std::map<int, int>{{12, 1}}));
    // An outfit with one value gets 0 as its second, for characters and the hero alike.
    EXPECT_EQ(room.npc_outfits[12], std::make_pair(3, 0));
    EXPECT_EQ(room.hero_outfit, std::make_pair(5, 1));
    EXPECT_EQ(room.npc_restored, std::vector<int>({12}));
    EXPECT_EQ(room.hero_restored, 1);
    run("set_outfit(12, 4, 2)\nset_hero_outfit(6)");
    EXPECT_EQ(room.npc_outfits[12], std::make_pair(4, 2));
    EXPECT_EQ(room.hero_outfit, std::make_pair(6, 0));
    EXPECT_EQ(log(), Lines({"ERROR the text: script test 1: set_emotion character 99 is none of the room's characters, skipped",
                            "ERROR the text: script test 1: set_base_movement character 77 is none of the room's characters, "
                            "the first hero used"}));
}

TEST_F(Commands, LightingOverrides) {
    kxtest::TempDir dir;
    const std::string path = dir.file("lighting.xml");
    // Two lights, ids 1 and 5, are loaded so set_lighting can name a known light.
    std::ofstream(path) << "<l><room_light id=\"1\" name=\"a\"><ambient_color/><sun_color/><shadow_color/></room_light>"
                           "<room_light id=\"5\" name=\"b\"><ambient_color/><sun_color/><shadow_color/></room_light></l>";
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    db->load_lighting_file(path.c_str());
    progress->attach(db.get(), nullptr);
    room.lighting.reset(new kxWorldLighting());

    // Room 2 starts with no override (-1), takes light 5, and loses it again on -1; room 3 is
    // given the unknown light 9, which reads back as the first light, id 1, leaving one override
    // in all.
    run("int none = get_lighting(2)\nset_lighting(2, 5)\nset_lighting(3, 9)\nint set = get_lighting(2)\n"
        "int unknown = get_lighting(3)\nset_lighting(2, -1)\nint removed = get_lighting(2)");
    EXPECT_EQ(var("none"), -1);
    EXPECT_EQ(var("set"), 5);
    EXPECT_EQ(var("unknown"), 1);  // an unknown light gives the first
    EXPECT_EQ(var("removed"), -1);
    EXPECT_EQ(room.lighting->get_override_count(), 1);
    // Detaches the database before db is destroyed at the end of the test, so progress keeps no
    // pointer to freed memory.
    progress->attach(nullptr, nullptr);
}

TEST_F(Commands, ColorWords) {
    struct Case {
        const char* call;
        uint32_t word;
    };
    // Words pack red, green, blue and alpha high to low, alpha defaulting to 255: only the low
    // byte of each value is kept (256 gives red 0, -1 gives 255), a non-number gives 0, and a
    // fifth value is ignored.
    const Case cases[] = {
        {"Color(255,0,0)", 0xFF0000FFu}, {"Color()", 0xFFFFFFFFu},           {"Color(256)", 0x00FFFFFFu},
        {"Color(1,2,3,4,5)", 0x01020304u}, {"Color(-1,x,0)", 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(static_cast<uint32_t>(value_of(c.call)), c.word);
    }
}

TEST_F(Commands, SpritesFillsTheDialogueKeys) {
    // Sprites(d, 1, "a", "b", 6) writes a name and a place for each of the two sprites under
    // dynamic index 1, so four pairs, with the trailing number as the place of both.
    run("Object d\nSprites(d, 1, \"a\", \"b\", 6)\nObject e\nSprites(e, 2, 7)\nObject f\nSprites(f, 0, x, left)");
    kxScriptScope* s = runner->get_current_scope();
    const kxScriptObject* d = s->find_object("d");
    EXPECT_EQ(d->get_pair_count(), 4);
    EXPECT_EQ(d->get_string("dynamic[1].sprite[0].name"), "a");
    EXPECT_EQ(d->get_string("dynamic[1].sprite[1].name"), "b");
    EXPECT_EQ(d->get_string("dynamic[1].sprite[0].place"), "6");
    EXPECT_EQ(d->get_string("dynamic[1].sprite[1].place"), "6");
    EXPECT_FALSE(d->has("dynamic[1].name"));
    const kxScriptObject* e = s->find_object("e");
    EXPECT_EQ(e->get_pair_count(), 8);
    EXPECT_EQ(e->get_string("dynamic[2].sprite[7].place"), "7");
    const kxScriptObject* f = s->find_object("f");
    EXPECT_EQ(f->get_pair_count(), 2);
    EXPECT_EQ(f->get_string("dynamic[0].sprite[1].name"), "left");
    EXPECT_TRUE(log().empty());

    // The four calls fail in turn on too few values, an unknown object, and dynamic indexes 9 and
    // -1 outside the allowed range.
    const std::string out = run("Object d\nSprites(d, 1)\nSprites(nobody, 1, a)\nSprites(d, 9, \"a\")\nSprites(d, -1, a)");
    // standard output takes the script errors too, a repeated one once a second
    EXPECT_EQ(out, "ERROR script: Not enough parameters for Sprites-function.\n"
                   "Error script: can't find object with name: nobody\n"
                   "ERROR script: Can't find variable for settings Sprites.\n"
                   "ERROR script: dynamic value in Sprites out of bounds.\n");
    // The log holds both out-of-bounds lines, while the unknown-object line reaches standard
    // output only.
    EXPECT_EQ(log(), Lines({"ERROR script: Not enough parameters for Sprites-function.",
                            "ERROR script: Can't find variable for settings Sprites.",
                            "ERROR script: dynamic value in Sprites out of bounds.",
                            "ERROR script: dynamic value in Sprites out of bounds."}));
}

TEST_F(Commands, PrintAndSound) {
    // print logs the text of its argument, a number as its decimal form and no argument as "0";
    // each sound word maps to one engine call, with -1 or 1 as the default second value shown in
    // the sound log.
    run("print(\"hi\")\nset_money(20)\nprint(get_money())\nprint(\"a, b\")\nprint()\nplay_music(town)\nplay_tune(\"win\")\n"
        "play_sound(door)\nplay_loop(rain)\nstop_loop(rain)\nstop_music()");
    EXPECT_EQ(log(), Lines({"hi", "20", "a, b", "0"}));
    EXPECT_EQ(engine.sound_log(), Lines({"play_song town -1", "play_tune win 1", "play_sound door 1.00",
                                         "play_looped_sound rain 1.00", "stop_looped_sound rain", "halt_music"}));
}

TEST_F(Commands, AutoSaveWritesSlotZero) {
    kxtest::TempDir dir;
    kxFolderControl folders;
    // The global folder control is pointed at a temporary base folder, and the old pointer is
    // restored at the end so later tests keep theirs.
    folders.set_base_folder(dir.path().c_str());
    kxFolderControl* before = p_folder_control;
    p_folder_control = &folders;

    run("auto_save()");
    EXPECT_TRUE(progress->is_autosaved());
    // Slot zero is written as Savedata/save_0.bin below the base folder, and a successful write
    // sets the autosaved flag.
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("Savedata/save_0.bin").c_str()));

    // a data root that is a plain file: the write fails and the flag stays clear
    progress->set_autosaved(false);
    // A plain file as the base folder makes the Savedata path impossible to create.
    const std::string blocked = dir.file("blocked");
    std::ofstream(blocked) << "x";
    folders.set_base_folder(blocked.c_str());
    run("auto_save()");
    EXPECT_FALSE(progress->is_autosaved());
    p_folder_control = before;
}

}  // namespace
