// The world console on the sample street: typed lines reach the current room's objects, and a
// console told the room is gone answers the room commands without touching the old room.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/kxWorldConsole.h"
#include "support/kxWorldFixture.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldStaticObject.h"

namespace {

struct ConsoleOnTheStreet : kxtest::WorldFixture {
    void SetUp() override { load_world(kxtest::source_dir() + "/Data/"); }
};

TEST_F(ConsoleOnTheStreet, TypedLinesActOnTheCurrentRoom) {
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    kxtest::capture_stdout([&] {
        area->load_xml(&database->get_area_of_room(1));
        area->load_room(1, street.get());
    });
    auto* lamp = static_cast<kxWorldStaticObject*>(street->get_objects().get_object(10));
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(lamp->is_enabled());

    std::unique_ptr<kxWorldConsole> console(new kxWorldConsole());
    kxDebugConsole& log = console->get_console();
    log.register_log();
    console->set_progress(&world.progress);
    console->set_room(street.get());
    auto last = [&] { return std::string(log.get_line(log.get_line_count() - 1).get_chars()); };

    console->run_line("print(get_visible(10))");
    EXPECT_EQ(last(), "1");
    console->run_line("set_visible(10, 0)");
    EXPECT_FALSE(lamp->is_enabled());
    console->run_line("print(get_visible(10))");
    EXPECT_EQ(last(), "0");

    // the hero left the room: the next line finds no room and the old one keeps its state
    console->set_room(nullptr);
    console->run_line("set_visible(10, 1)");
    EXPECT_EQ(last(), "ERROR script: no room for set_visible");
    EXPECT_FALSE(lamp->is_enabled());
}

}  // namespace
