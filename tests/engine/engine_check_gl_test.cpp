// The engine check under a real window (xvfb-run, SDL_AUDIODRIVER=dummy): the sample resources
// load, and sprites, font text, an animated sprite, debug shapes and a projected box show up
// on screen pixel for pixel. The picture goes to the build folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apps/kxEngineCheck.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace {

TEST(EngineCheck, SampleSceneDrawsAndReadsBack) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* build = std::getenv("WK_BUILD_DIR");
    kxtest::TempDir dir;
    const std::string png = build ? std::string(build) + "/engine_check_gl_test.png" : dir.file("engine_check.png");
    const std::string root = kxtest::source_dir() + "/Data/";

    ASSERT_TRUE(kxtest::GlContext::open_video());  // the engine's start-up ends the program without one
    kxEngineCheck* check = new kxEngineCheck();
    testing::internal::CaptureStdout();
    const int failed = check->run(root.c_str(), png.c_str(), 120);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, 0) << out;
    EXPECT_GE(check->results.size(), 20u);
    for (const kxEngineCheck::Result& r : check->results) EXPECT_TRUE(r.ok) << r.name << ": " << r.detail;
    EXPECT_TRUE(check->png_saved);
    // logged, not asserted: the limiter's pacing depends on the machine
    printf("mean frame time over %d frames: %.2f ms\n", check->timed_frames, check->mean_frame_ms);
    delete check;
}

}  // namespace
