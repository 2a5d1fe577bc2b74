/*
 * Runs script text through a kxWorldRoomScript bound to one room and checks what each call
 * reaches: the room's own scripts, its objects' visibility, animation and position, the lighting,
 * and its NPCs. A fake engine and a debug console with logging registered are set up first, so
 * script errors land as console lines the test can count. Objects are listed in or created by the
 * room before any script runs. Each runner is started on the link and must finish in a single
 * step.
 */
#include "world/kxWorldRoomScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/kxGameProgress.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRunner.h"
#include "gui/kxDebugConsole.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldRoom.h"

namespace {

// Counts load_state calls, so the test can see that set_visible reloads the object's state once;
// the anchor point is stubbed to the origin.
struct Lamp : kxWorldObject {
    int loads = 0;
    void load_state() override { ++loads; }
    kxFixedVector3 get_anchor_point(int, int) const override { return kxFixedVector3(); }
};

void load_script(kxScriptList& list, const std::string& text) { list.load_text(text.data(), text.size()); }

TEST(WorldRoomScript, ScriptsReachTheRoomsScriptsObjectsAndLighting) {
    kxFakeEngine engine;
    engine.init();
    std::unique_ptr<kxDebugConsole> console(new kxDebugConsole());
    console->register_log();
    Lamp lamp;
    std::unique_ptr<kxWorldRoom> room(new kxWorldRoom());
    room->set_id_name(3, "street");
    // The room's own script 2, reached from main through do_script(2): it reads visibility while
    // the placement still says hidden, so "seen" ends as 0.
    load_script(room->get_scripts(), "script sub 2 {\nset_variable(seen, get_visible(10))\n};\n");
    kxObjectPlacement p;
    p.type = PLACEMENT_NONE;  // not a static: nothing to switch
    p.id = 10;
    p.visible = false;
    p.animation = 4;
    lamp.set_placement(room.get(), p);
    ASSERT_TRUE(room->get_objects().list_object(&lamp));

    std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
    std::unique_ptr<kxScriptList> list(new kxScriptList);
    load_script(*list, "script main 1 {\ndo_script(2)\nint a = get_animation(10)\nset_visible(10, 1)\nint p = get_position(10)\n"
                       "set_lighting(1, -1)\nint l = get_lighting(1)\nint y = get_active(40)\n};\n");
    kxWorldRoomScript link(room.get());
    std::unique_ptr<kxScriptRunner> runner(new kxScriptRunner());
    runner->start(progress.get(), link.get(), list->get_script(1));
    // A null return from step(0) is taken as the script having run to its end.
    EXPECT_EQ(runner->step(0), nullptr);

    EXPECT_EQ(progress->get_variable("seen"), 0);
    kxScriptScope* s = runner->get_current_scope();
    EXPECT_EQ(s->get_int_value("a"), 4);
    EXPECT_EQ(s->get_int_value("p"), -1);
    EXPECT_EQ(s->get_int_value("l"), -1);
    EXPECT_EQ(s->get_int_value("y"), -1);
    EXPECT_EQ(lamp.loads, 1);
    // Visibility is kept in the game progress under the room id (3) and the object id (10).
    EXPECT_EQ(progress->get_visible(3, 10), 1);
    // Only the unknown id 40 is logged: get_position and get_lighting gave -1 here without a
    // console line.
    ASSERT_EQ(console->get_line_count(), 1);
    EXPECT_STREQ(console->get_line(0).get_chars(), "ERROR script: Can't find object with id: 40");

    // a character of the room's NPCs: dressed, moved back to its placement's movement; a lamp is
    // no character
    kxObjectPlacement bp;
    bp.type = PLACEMENT_NPC;
    bp.id = 12;
    bp.movement = MOVEMENT_WANDER;
    // The cast relies on create_object building a kxWorldNpc for PLACEMENT_NPC.
    auto* baker = static_cast<kxWorldNpc*>(room->get_objects().create_object(bp));
    ASSERT_NE(baker, nullptr);
    load_script(*list, "script npc 3 {\nset_emotion(12, -1)\nset_outfit(12, 5, 1)\nset_base_movement(12)\nset_emotion(10, 1)\n};\n");
    runner->start(progress.get(), link.get(), list->get_script(3));
    EXPECT_EQ(runner->step(0), nullptr);
    EXPECT_EQ(baker->get_state(), kxWorldNpc::STATE_WANDER);
    ASSERT_EQ(console->get_line_count(), 2);
    EXPECT_STREQ(console->get_line(1).get_chars(),
                 "ERROR the text: script npc 3: set_emotion character 10 is none of the room's characters, skipped");

    room->get_objects().remove_object(baker);
    room->get_objects().remove_object(&lamp);
    // A link built without a room hands out no script interface.
    EXPECT_EQ(kxWorldRoomScript().get(), nullptr);
}

}  // namespace
