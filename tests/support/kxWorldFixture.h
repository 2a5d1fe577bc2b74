// A test fixture for room and area tests: the fake engine, a data root, a world database read
// from it (world.xml and the files it names; without them the defaults and the block shapes of
// tile size 48) and a recording world that hands the database out.
//
//   struct Street : kxtest::WorldFixture {
//       void SetUp() override { load_world(kxtest::source_dir() + "/Data/"); }
//   };
//   TEST_F(Street, Loads) { auto room = new_room(); ... }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordingWorld.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"

namespace kxtest {

struct WorldFixture : ::testing::Test {
    kxFakeEngine engine;
    kxFolderControl folders;
    TempDir dir;
    std::unique_ptr<kxWorldDatabase> database{new kxWorldDatabase()};
    kxRecordingWorld world{database.get()};

    // Becomes p_engine, takes the root as the data root and reads the database from it
    // (quietly: a root without world.xml is fine).
    void load_world(const std::string& root) {
        engine.init();
        folders.set_base_folder(root.c_str());
        capture_stdout([&] { database->load_xml(); });
    }
    // A room on the heap that reaches this world.
    std::unique_ptr<kxWorldRoom> new_room() {
        std::unique_ptr<kxWorldRoom> r(new kxWorldRoom());
        r->set_world(&world);
        return r;
    }
};

// The room load's line for a map of 48-unit cells whose blocks file moved its grid corner by
// (x, y) cells since its tiles were drawn.
inline std::string moved_corner_line(const std::string& map, int x, int y) {
    return "ERROR kxWorldArea: the blocks of the map " + map + " move its grid corner by x " + std::to_string(x) +
           ", y " + std::to_string(y) + " cells (x " + std::to_string(x * 48) + ", y " + std::to_string(y * 48) +
           " units) from where its tiles were drawn, and every door, object and character it places with it: "
           "open the room in the block editor and save the map with Shift+S, which moves the map's things to "
           "match, or bring the blocks file back to the blocks its tiles were drawn for\n";
}

}  // namespace kxtest
