/*
 * Tests the water wave generator at three levels. The first is the spring surface it simulates,
 * which rests at height 2.5, carries splashes across its wrap-around seam and clamps its width.
 * The second is the two ways a column of heights is drawn into RGBA rows. The third is the PNG
 * frames it writes under Water/Waves, checked by count and size and compared byte for byte against
 * the sample atlas. The tests that write files point the folder control at a temporary directory,
 * so frames land there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxWaveGenerator.h"

TEST(WaveGenerator, SpringAtRestStaysAndSplashesWrap) {
    std::unique_ptr<kxWaterSpring> s(new kxWaterSpring());
    s->set_count(64);
    for (int i = 0; i < 50; ++i) s->step();
    for (int c = 0; c < 64; ++c) {
        EXPECT_FLOAT_EQ(s->get_height(c), 2.5f);
        EXPECT_FLOAT_EQ(s->get_speed(c), 0.0f);
    }
    // A splash at 63.5 straddles the seam between the last column and column 0, so both get the
    // full speed 2 and column 1 gets none.
    s->splash(63.5f, 2.0f);
    EXPECT_FLOAT_EQ(s->get_speed(63), 2.0f);
    EXPECT_FLOAT_EQ(s->get_speed(0), 2.0f);
    EXPECT_FLOAT_EQ(s->get_speed(1), 0.0f);
    s->step();
    // the surface is periodic: the push spreads to both neighbours across the seam
    EXPECT_GT(s->get_height(1), 2.5f);
    EXPECT_GT(s->get_height(62), 2.5f);

    // An out-of-range width prints exactly this one line and falls back to 1024.
    const std::string out = kxtest::capture_stdout([&] { s->set_count(5000); });
    EXPECT_EQ(out, "Error kxWaveGenerator: width 5000 is not 1 to 1024, using 1024\n");
    EXPECT_EQ(s->get_count(), 1024);
}

TEST(WaveGenerator, CrossFadeMakesTheLoopSeamless) {
    kxWaveSettings settings;
    settings.frame_count = 20;
    settings.width = 64;
    std::unique_ptr<kxWaterSpring::Frame[]> frames(new kxWaterSpring::Frame[35]);
    ASSERT_TRUE(kxWaveGenerator::make_spring_frames(settings, frames.get()));
    for (int c = 0; c < 64; ++c) {
        // Since frame 20 matches frame 0, frames 0 to 19 played in a loop have no jump when they
        // restart.
        EXPECT_FLOAT_EQ(frames[0].heights[c], frames[20].heights[c]);  // frame 0 is recorded frame n
    }
    EXPECT_NE(frames[1].heights[3], frames[2].heights[3]);  // it moves
}

TEST(WaveGenerator, FramesDrawTheCrestAndItsShades) {
    const struct {
        float height;
        int crest;
    } cases[] = {{0.0f, 0}, {-3.0f, 0}, {2.7f, 2}, {10.0f, 4}};
    for (auto& c : cases) {
        unsigned char px[5 * 4];
        // One column of five rows is drawn, four bytes per pixel. Rows above the crest have alpha
        // 40 and red 0. The crest and the two rows below it take shades 200, 128 and 64 at full
        // alpha, and rows further down are transparent.
        kxWaveGenerator::draw_frame(&c.height, 1, 5, false, px);
        for (int y = 0; y < 5; ++y) {
            const unsigned char* p = px + y * 4;
            if (y < c.crest) {
                EXPECT_EQ(p[3], 40) << c.height << " row " << y;
                EXPECT_EQ(p[0], 0);
            } else if (y <= c.crest + 2) {
                const int shade[3] = {200, 128, 64};
                EXPECT_EQ(p[0], shade[y - c.crest]) << c.height << " row " << y;
                EXPECT_EQ(p[3], 255);
            } else {
                EXPECT_EQ(p[3], 0) << c.height << " row " << y;
            }
        }
    }
    // With the sine flag set, height 1.2 on four rows gives a faint row 0, one opaque crest row at
    // row 1 and a transparent row 2, so no shade rows follow.
    const float h = 1.2f;
    unsigned char px[4 * 4];
    kxWaveGenerator::draw_frame(&h, 1, 4, true, px);
    EXPECT_EQ(px[3], 40);
    EXPECT_EQ(px[4], 255);  // the sine crest is white
    EXPECT_EQ(px[8 + 3], 0);
}

TEST(WaveGenerator, WritesTheFramesUnderWaterWaves) {
    kxFakeEngine engine;
    engine.init();
    kxtest::TempDir dir;
    kxFolderControl folders;
    folders.set_base_folder(dir.path().c_str());
    kxWaveSettings settings;  // 128 frames of 480 x 5
    ASSERT_TRUE(kxWaveGenerator::generate_spring_frames(settings));
    int files = 0;
    // One regular file per frame is expected, and nothing else may be written into that folder.
    for (auto& e : std::filesystem::directory_iterator(dir.file("Water/Waves"))) files += e.is_regular_file();
    EXPECT_EQ(files, 128);
    kxImage* image = p_engine->new_image();
    image->load(dir.file("Water/Waves/wave_127.png").c_str());
    EXPECT_EQ(image->get_size().x, 480);
    EXPECT_EQ(image->get_size().y, 5);
    image->release();

    settings.frame_count = 3;
    settings.width = 16;
    settings.components = 40;  // past the third: zero
    ASSERT_TRUE(kxWaveGenerator::generate_sine_frames(settings));
    // With a zero height no frame can be made, so the call returns false and prints a single error
    // line.
    settings.height = 0;
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(kxWaveGenerator::generate_sine_frames(settings)); }),
              "Error kxWaveGenerator: 3 frames of 16 x 0 can't be made\n");
}

TEST(WaveGenerator, TheSampleAtlasHoldsTheGeneratorsOwnFrames) {
    kxFakeEngine engine;
    engine.init();
    kxtest::TempDir dir;
    kxFolderControl folders;
    folders.set_base_folder(dir.path().c_str());
    kxWaveSettings settings;
    settings.frame_count = 16;
    settings.width = 64;
    ASSERT_TRUE(kxWaveGenerator::generate_spring_frames(settings));

    // the sample's water kind, its atlas and image
    const std::string data = kxtest::source_dir() + "/Data/";
    kxImage* atlas = p_engine->new_image();
    atlas->load((data + "Water/water.png").c_str());
    ASSERT_TRUE(atlas->is_created());
    const std::string xml = kxtest::read_file(data + "Water/water.xml");
    kxImage* frame = p_engine->new_image();
    for (int j = 0; j < 16; ++j) {
        // Each frame's place in the atlas is read from water.xml by finding this attribute text
        // and scanning the x and y that follow it.
        const std::string key = "n=\"wave_" + std::to_string(j) + "\" x=\"";
        const size_t at = xml.find(key);
        ASSERT_NE(at, std::string::npos) << j;
        int x = 0, y = 0;
        ASSERT_EQ(sscanf(xml.c_str() + at + key.size(), "%d\" y=\"%d", &x, &y), 2);
        frame->load(dir.file("Water/Waves/wave_" + std::to_string(j) + ".png").c_str());
        ASSERT_EQ(frame->get_size().x, 64);
        for (int py = 0; py < 5; ++py)
            for (int px = 0; px < 64; ++px) {
                unsigned char a[4], b[4];
                ASSERT_TRUE(frame->get_pixel(a, px, py));
                ASSERT_TRUE(atlas->get_pixel(b, x + px, y + py));
                // Every RGBA byte of the 64 x 5 frame must equal the atlas pixel at the same
                // offset from that frame's corner.
                ASSERT_EQ(0, memcmp(a, b, 4)) << "frame " << j << " at " << px << ", " << py;
            }
    }
    frame->release();
    atlas->release();
}
