// The engine started without a display: the image pool and the binary file work, nothing of
// SDL is started.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/kxEngineSDL.h"
#include "engine/kxImage.h"
#include "foundation/kxBinaryFile.h"
#include "support/kxTestUtil.h"

// Starts the engine headless and checks that SDL stays uninitialised while its image pool and
// binary file still work. Eight pooled images are taken, and a ninth request is expected to fail
// with a printed error. A PNG round trip goes through two pooled images, then release_images is
// expected to free a slot. An int round trip through the engine's binary file follows. Finally
// p_engine is cleared by hand after the unique_ptr frees the engine, so later tests in the process
// never see a freed pointer.
TEST(EngineHeadless, PoolAndBinaryFileWorkWithoutSdl) {
    std::unique_ptr<kxEngineSDL> engine(new kxEngineSDL());
    engine->init_headless();
    EXPECT_EQ(p_engine, engine.get());
    // A zero mask from SDL_WasInit(0) means no SDL subsystem was started.
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(engine->get_window(), nullptr);
    EXPECT_TRUE(engine->is_running());

    kxtest::TempDir dir;
    kxImage* images[8];
    for (kxImage*& image : images) {
        image = engine->new_image();
        ASSERT_NE(image, nullptr);
    }
    kxImage* none = nullptr;
    // With all eight taken, the ninth call is expected to print this line and return null.
    EXPECT_EQ(kxtest::capture_stdout([&] { none = engine->new_image(); }), "Error kxEngineSDL: Can't get free image\n");
    EXPECT_EQ(none, nullptr);

    // an image made, saved and read back through SDL_image without video
    const unsigned char red[4] = {200, 10, 20, 255};
    images[0]->create(3, 2, 4);
    images[0]->set_pixel(red, 2, 1);
    ASSERT_EQ(images[0]->save_png(dir.file("a.png").c_str()), 0);
    images[1]->load(dir.file("a.png").c_str());
    unsigned char got[4] = {};
    ASSERT_TRUE(images[1]->get_pixel(got, 2, 1));
    EXPECT_EQ(memcmp(got, red, 4), 0);

    engine->release_images();
    EXPECT_NE(engine->new_image(), nullptr);

    kxBinaryFile* file = engine->get_binary_file();
    ASSERT_NE(file, nullptr);
    int value = 41;
    ASSERT_TRUE(file->open_write(dir.file("b.bin").c_str()));
    file->serialize_int(value);
    ASSERT_TRUE(file->close());
    // Zeroed first, so a 41 after the read can only come from the file.
    value = 0;
    ASSERT_TRUE(file->open_read(dir.file("b.bin").c_str()));
    file->serialize_int(value);
    file->close();
    EXPECT_EQ(value, 41);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    engine->release_images();
    engine.reset();
    p_engine = nullptr;
}
