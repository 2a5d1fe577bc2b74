/*
 * Checks how each blocking script command turns an Object's key/value pairs into its request: text
 * fields, words mapped to numbers, defaults for unset keys, and packing of indexed sub-entries
 * into dense arrays. The Requests fixture starts a body, steps the runner once with standard
 * output captured, checks the request's kind and hands it back cast to the type the test names.
 * Plain requests are checked across a run of commands, because a field a command does not write
 * keeps the value an earlier command gave it.
 */
#include "game/kxScriptRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "kxScriptTestSupport.h"

using kxtest::ScriptTest;

namespace {

class Requests : public ScriptTest {
protected:
    // Runs the body up to its first request, which must be of that kind.
    template <class R>
    R& request(const std::string& body, int kind) {
        start(body);
        kxScriptRequest* r = nullptr;
        kxtest::capture_stdout([&] { r = runner->step(0); });
        EXPECT_NE(r, nullptr);
        // A null step has already failed the expectation above; the runner's plain request is
        // returned only so the helper can still give back a reference.
        if (!r) return *static_cast<R*>(static_cast<kxScriptRequest*>(&runner->get_plain_request()));
        EXPECT_EQ(r->kind, kind);
        return *static_cast<R*>(r);
    }
};

TEST_F(Requests, DialogueLine) {
    // With only text set, the other fields show their defaults: empty name, name position and
    // alignment 0, opaque black frame, no shake and no groups.
    auto& d = request<kxScriptDialogueRequest>("Object d\nd.text = \"Hello\"\ndo_dialogue(d)", 0);
    EXPECT_EQ(d.text, "Hello");
    EXPECT_EQ(d.name, "");
    EXPECT_EQ(d.name_position, 0);
    EXPECT_EQ(d.text_align, 0);
    EXPECT_EQ(d.frame_color, kxColor(0, 0, 0, 255));
    EXPECT_FALSE(d.shake);
    EXPECT_EQ(d.group_count, 0);

    // Words become numbers: name_position "right" gives 1 and text_align "mid" gives 1, shake
    // "yes" reads as true, and a three-part Color gets alpha 255.
    auto& e = request<kxScriptDialogueRequest>(
        "Object d\nd.name = \"Baker\"\nd.name_position = \"right\"\nd.frame_color = Color(255, 0, 0)\nd.shake = \"yes\"\n"
        "d.text_align = \"mid\"\ndo_dialogue(d)",
        0);
    EXPECT_EQ(e.name, "Baker");
    EXPECT_EQ(e.name_position, 1);
    EXPECT_EQ(e.frame_color, kxColor(255, 0, 0, 255));
    EXPECT_TRUE(e.shake);
    EXPECT_EQ(e.text_align, 1);
}

TEST_F(Requests, DialogueGroupsArePackedInIndexOrder) {
    // Entries with an empty name are dropped and the rest packed in index order. dynamic[0] goes,
    // so "baker" (index 1) lands in groups[0] and "kid" (index 3) in groups[1]. The gap at index 2
    // ends nothing. Inside baker, sprite[0] is empty, so "smile" becomes sprites[0], with place 4
    // because none was set.
    auto& d = request<kxScriptDialogueRequest>(
        "Object d\nd.dynamic[0].name = \"\"\nd.dynamic[0].sprite[0].name = \"x\"\n"
        "d.dynamic[1].name = \"baker\"\nd.dynamic[1].sprite[0].name = \"\"\nd.dynamic[1].sprite[1].name = \"smile\"\n"
        "d.dynamic[1].sprite[1].x = 5\nd.dynamic[1].sprite[1].flip = \"on\"\n"
        "d.dynamic[3].name = \"kid\"\nd.dynamic[3].sprite[2].name = \"sad\"\nd.dynamic[3].sprite[2].place = 7\ndo_dialogue(d)",
        0);
    ASSERT_EQ(d.group_count, 2);
    EXPECT_EQ(d.groups[0].set_name, "baker");
    ASSERT_EQ(d.groups[0].sprite_count, 1);
    EXPECT_EQ(d.groups[0].sprites[0].name, "smile");
    EXPECT_EQ(d.groups[0].sprites[0].place, 4);
    EXPECT_EQ(d.groups[0].sprites[0].x, 5);
    EXPECT_TRUE(d.groups[0].sprites[0].flip);
    EXPECT_EQ(d.groups[1].set_name, "kid");
    ASSERT_EQ(d.groups[1].sprite_count, 1);
    EXPECT_EQ(d.groups[1].sprites[0].place, 7);

    // An entry only at index 3 is still found, so a missing index 0 does not end the scan.
    auto& alone = request<kxScriptDialogueRequest>("Object d\nd.dynamic[3].name = \"kid\"\ndo_dialogue(d)", 0);
    ASSERT_EQ(alone.group_count, 1);
    EXPECT_EQ(alone.groups[0].set_name, "kid");
    EXPECT_EQ(alone.groups[0].sprite_count, 0);
}

TEST_F(Requests, SelectionInfoBoxAndSpeechBubble) {
    auto& s = request<kxScriptSelectionRequest>("Object s\ns.positive = \"Yes!\"\ns.special = \"Run\"\ndo_selection(s)", 1);
    EXPECT_EQ(s.positive, "Yes!");
    // Choices that were never set come back as empty strings.
    EXPECT_EQ(s.negative, "");
    EXPECT_EQ(s.neutral, "");
    EXPECT_EQ(s.special, "Run");

    // Type "selection" makes a question whose two texts are the fixed "Yes" and "No". For an item,
    // the texts are the name and the sprite.
    auto& q = request<kxScriptInfoBoxRequest>("Object i\ni.type = \"selection\"\ni.text = \"Buy?\"\ni.id = 3\ndo_info_box(i)", 3);
    EXPECT_TRUE(q.is_question());
    EXPECT_EQ(q.get_first_text(), "Yes");
    EXPECT_EQ(q.get_second_text(), "No");
    EXPECT_EQ(q.object_id, 3);
    auto& it = request<kxScriptInfoBoxRequest>("Object i\ni.type = \"item\"\ni.name = \"Apple\"\ni.sprite = \"apple\"\ndo_info_box(i)", 3);
    EXPECT_TRUE(it.is_item());
    EXPECT_EQ(it.get_first_text(), "Apple");
    EXPECT_EQ(it.get_second_text(), "apple");
    // With no type set, the info box is a plain message.
    EXPECT_TRUE(request<kxScriptInfoBoxRequest>("Object i\ndo_info_box(i)", 3).is_message());

    struct Case {
        const char* align;
        int expected;
    };
    // A number is taken as given, "left" gives 0 and "right" gives 2. Both a missing align and an
    // unknown word such as "up" give 1.
    const Case cases[] = {{"b.align = \"5\"\n", 5}, {"b.align = \"left\"\n", 0}, {"b.align = \"right\"\n", 2}, {"", 1},
                          {"b.align = \"up\"\n", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        auto& b = request<kxScriptSpeechBubbleRequest>(std::string("Object b\nb.id = 12\nb.text = \"Hi\"\n") + c.align +
                                                           "do_speech_bubble(b)",
                                                       2);
        EXPECT_EQ(b.align, c.expected);
        EXPECT_EQ(b.object_id, 12);
        EXPECT_EQ(b.text, "Hi");
    }
}

TEST_F(Requests, Movers) {
    // The top-level fields form a mover of their own, placed before the indexed ones, which follow
    // in index order (0, then 7). mover[2] has no type and is not counted, so the count is 3.
    // Setting event to "no" or 0 clears wait. A read mover with no npc_id gets object_id 0.
    auto& m = request<kxScriptMovementRequest>(
        "Object m\nm.type = \"turn\"\nm.npc_id = 12\nm.direction = \"left_down\"\nm.mover[7].type = \"path\"\n"
        "m.mover[7].event = \"no\"\nm.mover[0].type = \"wander\"\nm.mover[0].event = 0\nm.mover[0].speed = 3\n"
        "m.mover[2].npc_id = 4\ndo_movement(m)",
        4);
    ASSERT_EQ(m.mover_count, 3);
    EXPECT_TRUE(m.movers[0].is_turn());
    EXPECT_EQ(m.movers[0].object_id, 12);
    EXPECT_EQ(m.movers[0].direction, 3);
    EXPECT_TRUE(m.movers[0].wait);
    EXPECT_TRUE(m.movers[1].is_wander());
    EXPECT_FALSE(m.movers[1].wait);
    EXPECT_EQ(m.movers[1].speed, 3);
    EXPECT_EQ(m.movers[1].direction, 2);
    EXPECT_EQ(m.movers[1].object_id, 0);
    EXPECT_TRUE(m.movers[2].is_path());
    EXPECT_FALSE(m.movers[2].wait);

    // Without a top-level type, and with no indexed mover that has a type, the count stays 0.
    auto& none = request<kxScriptMovementRequest>("Object m\nm.mover[2].npc_id = 4\ndo_movement(m)", 4);
    EXPECT_EQ(none.mover_count, 0);

    // constructed movers face right; read ones without a direction face down
    kxScriptMover fresh;
    EXPECT_EQ(fresh.direction, 0);
    EXPECT_EQ(fresh.object_id, -1);
    EXPECT_TRUE(fresh.wait);
    EXPECT_TRUE(fresh.is_none());
}

TEST_F(Requests, PlainRequestsWriteOnlyTheirFields) {
    // Each command writes only its own fields: teleport sets first (and second when given), fade
    // in and out set third, shop, minigame and computer set first, and quit and enter_portal set
    // none.
    start("do_teleport(4)\ndo_fade_in(30)\ndo_shop(get_money())\ndo_quit()\ndo_enter_portal()\ndo_fade_out(12)\n"
          "do_minigame(2)\ndo_computer(7)\ndo_teleport(1, 2)");
    struct Step {
        int kind, first, second, third;
    };
    // Money is set after start but before the first step, and get_money() is read when its line
    // runs, so shop sees 9.
    progress->set_money(9);
    // Worked trace: after teleport(4) first is 4. fade_in(30) sets third to 30 and leaves first at
    // 4. shop sets first to 9, which quit and enter_portal keep. fade_out(12) changes only third.
    const Step steps[] = {{5, 4, 0, 0},  {6, 4, 0, 30},  {11, 9, 0, 30}, {10, 9, 0, 30}, {12, 9, 0, 30},
                          {7, 9, 0, 12}, {8, 2, 0, 12},  {9, 7, 0, 12},  {5, 1, 2, 12}};
    for (const Step& s : steps) {
        kxScriptRequest* r = runner->step(0);
        ASSERT_NE(r, nullptr);
        const kxScriptPlainRequest& p = *static_cast<kxScriptPlainRequest*>(r);
        EXPECT_EQ(p.kind, s.kind);
        EXPECT_EQ(p.first, s.first);
        EXPECT_EQ(p.second, s.second);
        EXPECT_EQ(p.third, s.third);
    }
    // Once the last command has been handed out, the script has ended and the step returns null.
    EXPECT_EQ(runner->step(0), nullptr);
}

}  // namespace
