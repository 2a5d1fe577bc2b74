/*
 * Tests the world debug drawer against the fake engine. Each test binds a drawer and reads its
 * switches with is_on, while the F1 and F4 key events take effect only after poll_events and then
 * update; drawing submits the drawer's batcher to the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/kxFakeEngine.h"
#include "support/kxTestInput.h"
#include "world/kxWorldDebugDrawer.h"

namespace {

TEST(WorldDebugDrawer, SwitchesStartOffAndAnEmptyBatcherIsSubmitted) {
    kxFakeEngine engine;
    engine.init();
    kxWorldDebugDrawer drawer;
    drawer.bind();
    for (int i = 0; i < kxWorldDebugDrawer::SWITCH_COUNT; ++i) EXPECT_FALSE(drawer.is_on(i));
    drawer.update();
    drawer.draw();
    // Exactly one entry, so the batcher is neither missing nor submitted twice by a single draw.
    ASSERT_EQ(std::count(engine.batchers.begin(), engine.batchers.end(), &drawer.get_batcher()), 1);
    EXPECT_EQ(drawer.get_batcher().get_count(), 0);
}

TEST(WorldDebugDrawer, FunctionKeysFlipTheirSwitchResetClears) {
    kxFakeEngine engine;
    engine.init();
    kxtest::InputDriver input(engine);
    kxWorldDebugDrawer drawer;
    drawer.bind();
    input.key_down(SDLK_F1);
    input.key_down(SDLK_F4);
    engine.poll_events();
    drawer.update();
    EXPECT_TRUE(drawer.is_on(kxWorldDebugDrawer::SWITCH_BLOCKS));
    EXPECT_TRUE(drawer.is_on(kxWorldDebugDrawer::SWITCH_LIGHTS));
    EXPECT_FALSE(drawer.is_on(kxWorldDebugDrawer::SWITCH_COLLISION));
    input.key_up(SDLK_F1);
    input.key_up(SDLK_F4);
    engine.poll_events();
    // F1 is released and pressed again so it is newly down; the second press flips blocks back
    // off.
    input.key_down(SDLK_F1);
    engine.poll_events();
    drawer.update();
    EXPECT_FALSE(drawer.is_on(kxWorldDebugDrawer::SWITCH_BLOCKS));
    // Lights was on, so reset clears it without any update.
    drawer.reset();
    EXPECT_FALSE(drawer.is_on(kxWorldDebugDrawer::SWITCH_LIGHTS));
}

}  // namespace
