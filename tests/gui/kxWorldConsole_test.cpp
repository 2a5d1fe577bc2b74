/*
 * Tests that lines typed into the world console run as scripts against the game progress it is
 * handed. Before any progress is set, a line is refused with a message on the console's log. Once
 * progress is set, scripts change money and print their results to the log. A missing object is
 * reported only on stdout, while a missing room is reported both on stdout and on the log.
 */
#include "gui/kxWorldConsole.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/kxGameProgress.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

TEST(WorldConsole, TypedLinesRunAsScripts) {
    kxFakeEngine engine;
    engine.init();
    std::unique_ptr<kxWorldConsole> world(new kxWorldConsole());
    kxDebugConsole& console = world->get_console();
    console.register_log();
    world->run_line("set_money(10)");
    EXPECT_EQ(console.get_line(0), "console: no game running");

    std::unique_ptr<kxGameProgress> progress(new kxGameProgress());
    world->set_progress(progress.get());
    std::string out = kxtest::capture_stdout([&] {
        world->run_line("set_money(10) // test");
        world->run_line("print(get_money())");
        world->run_line("int a = 5");
        world->run_line("print(a)");
        world->run_line("Object d");
        world->run_line("do_dialogue(d)");
        world->run_line("if(get_money() > 5) print(get_money())");
        world->run_line("if(get_money() > 50) print(1)");
        world->run_line("set_visible(10, 0)");
    });
    EXPECT_EQ(progress->get_money(), 10);
    std::vector<std::string> lines;
    // Starts at 1 so the "no game running" line written before the progress was set is left out.
    for (int i = 1; i < console.get_line_count(); ++i) lines.push_back(console.get_line(i).get_chars());
    // The second if prints nothing, since 10 money is not above 50.
    EXPECT_EQ(lines, std::vector<std::string>({"10", "0", "10", "ERROR script: no room for set_visible"}));
    EXPECT_EQ(out, "Error script: can't find object with name: d\nERROR script: no room for set_visible\n");
}

}  // namespace
