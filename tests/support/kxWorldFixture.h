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

}  // namespace kxtest
