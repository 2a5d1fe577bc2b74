// The computer desktop headless: the theme, the file tree, the computer store, the widgets, the
// window, the cursor and the desktop engine on driven input records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.init();
        folders.set_base_folder((dir.path() + "/").c_str());
    }

    kxFakeEngine engine;
    kxtest::TempDir dir;
    kxFolderControl folders;
};

TEST_F(DesktopTest, EmptyStoreFindsNothingAndTheEmptyDesktopOpensAndLeavesOnBack) {
    std::unique_ptr<kxComputerStore> store(new kxComputerStore());
    EXPECT_TRUE(store->is_binary());
    EXPECT_EQ(store->get_data().get_id(), -1);
    EXPECT_EQ(store->get_data().enter_script, -1);
    EXPECT_EQ(store->get_reference_count(), 0);
    store->set_binary(false);
    kxComputerData* found = nullptr;
    EXPECT_EQ(kxtest::capture_stdout([&] { found = store->find_computer(8); }),
              "ERROR, can't find computer refer data with id: 8\n");
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(store->get_data().get_id(), -1);
    EXPECT_EQ(kxtest::capture_stdout([&] { store->build_binary_caches(); }), "");

    std::unique_ptr<kxSystemEngine> desktop(new kxSystemEngine());
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::CLOSED);
    EXPECT_EQ(desktop->get_selected_minigame(), -1);
    EXPECT_FALSE(desktop->get_done_flag());
    desktop->init(kxPair(640, 360), 1, store.get());
    desktop->draw();  // closed: nothing queued
    EXPECT_TRUE(desktop->get_batcher().is_empty());

    kxInputState input;
    std::string out = kxtest::capture_stdout([&] { desktop->open(nullptr, &input); });
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
    EXPECT_EQ(desktop->get_input(), &input);
    desktop->update();
    desktop->draw();
    EXPECT_FALSE(desktop->get_done_flag());
    input.back.pressed = true;
    desktop->update();
    EXPECT_TRUE(desktop->get_done_flag());
    desktop->close();
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::CLOSED);
    EXPECT_EQ(desktop->get_selected_computer(), -1);
}

}  // namespace
