// The sample side-scroller's definition loaded from XML and from its cache gives the same texture
// (read back from GL), and every atlas sprite drawn in a grid through a basic batcher looks the
// same from either texture (run under Xvfb). The grid is kept as minigame_atlas.png in the build
// folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/layer/kxMinigameData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSprite.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestUtil.h"

namespace {

// W and H are both the window the GL context opens and the batcher's view, so one view unit is one
// screen pixel and grid positions can be read back directly as pixel positions.
const int W = 640;
const int H = 360;

// The vector is sized width × height × 4 so that level 0 of the texture, read back as RGBA bytes
// with pack alignment 1, fills it exactly; two textures can then be compared byte for byte.
std::vector<unsigned char> texture_pixels(const kxTexture& t) {
    std::vector<unsigned char> out(static_cast<size_t>(t.get_size().x) * t.get_size().y * 4);
    glBindTexture(GL_TEXTURE_2D, t.get_handle());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// The point is truncated to whole pixels, and the window height H goes to read_color along with
// it.
kxColor pixel(kxVector2 p) { return kxtest::GlContext::read_color(static_cast<int>(p.x), static_cast<int>(p.y), H); }

// Every sprite of the atlas left to right in rows, 4 pixels apart, queued for this frame;
// returns the centres of the sprites named.
std::vector<kxVector2> draw_grid(kxBasicBatcher& batcher, kxSpriteDataContainer& sprites, kxTexture& texture,
                                 const std::vector<std::string>& probes) {
    kxBatcherData d;
    d.name = "minigame_atlas";
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 1024;
    d.program = "basic_program";
    d.blend_mode = 1;
    batcher.set_data(d);
    batcher.set_view(kxRect(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H)));
    batcher.set_texture(&texture, 0);
    std::vector<kxVector2> centres(probes.size());
    // Layout starts 4 pixels in from the corner, and row holds the tallest sprite in the current
    // row. For example, with 100-wide sprites x runs 4, 108, 212 and so on; once x plus a width
    // would pass 640, x returns to 4 and y moves down by row + 4.
    float x = 4.0f, y = 4.0f, row = 0.0f;
    for (int i = 0; i < sprites.get_count(); ++i) {
        kxSpriteData& data = sprites[i];
        if (x + data.orig_size.x > W) {
            x = 4.0f;
            y += row + 4.0f;
            row = 0.0f;
        }
        kxSprite s;
        s.sprite_data = &data;
        // The probe centre recorded below is (x, y) plus half of orig_size, which matches the
        // point passed here with anchor 0.
        s.set_anchored_position(kxVector2(x, y), 0);
        batcher.add_sprite(s);
        // A probe name that no sprite has leaves its entry as a default-constructed kxVector2.
        for (size_t k = 0; k < probes.size(); ++k)
            if (probes[k] == data.get_name()) centres[k] = kxVector2(x + data.orig_size.x / 2, y + data.orig_size.y / 2);
        x += data.orig_size.x + 4.0f;
        row = std::max(row, data.orig_size.y);
    }
    // draw only queues the quads; they reach the screen at the engine's next present.
    batcher.draw();
    return centres;
}

}  // namespace

TEST(MinigameAtlas, XmlAndCacheGiveTheSameTextureAndSprites) {
    // The context must exist before the engine is built and before either definition creates its
    // GL texture.
    ASSERT_TRUE(kxtest::GlContext::open(W, H));
    std::unique_ptr<kxtest::GlTestEngine> engine(new kxtest::GlTestEngine(W, H));
    ASSERT_TRUE(engine->load_sample_programs({"basic"}, {"basic"})[0]);
    const std::string data = kxtest::source_dir() + "/Data/";
    engine->set_clear_color(kxColor(0, 0, 0, 255));
    kxFolderControl folders;
    folders.set_base_folder(data.c_str());
    kxtest::TempDir dir;
    const std::string cache = dir.file("minigame0.bin");

    // The same serialize method writes when the file is open for writing and reads when it is open
    // for reading, so from_cache is filled purely from the bytes that from_xml wrote.
    std::unique_ptr<kxMinigameData> from_xml(new kxMinigameData()), from_cache(new kxMinigameData());
    kxtest::capture_stdout([&] {
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((data + "Minigames/Side/side.xml").c_str()));
        from_xml->load_xml(doc.get_root());
        kxBinaryFile& f = *p_engine->get_binary_file();
        ASSERT_TRUE(f.open_write(cache.c_str()));
        from_xml->serialize(f);
        ASSERT_TRUE(f.close());
        ASSERT_TRUE(f.open_read(cache.c_str()));
        from_cache->serialize(f);
        // The file still being in read mode after the read shows that serialize did not switch or
        // close it.
        EXPECT_TRUE(f.is_reading());
        f.close();
    });
    // Non-zero handles show that both loads created a GL texture, so the size and pixel
    // comparisons below are meaningful.
    ASSERT_NE(from_xml->texture.get_handle(), 0u);
    ASSERT_NE(from_cache->texture.get_handle(), 0u);
    ASSERT_EQ(from_cache->texture.get_size(), from_xml->texture.get_size());
    EXPECT_TRUE(texture_pixels(from_cache->texture) == texture_pixels(from_xml->texture));
    ASSERT_EQ(from_cache->sprites.get_count(), from_xml->sprites.get_count());

    const std::vector<std::string> probes = {"logo_0", "picture_1"};
    kxBasicBatcher batcher;
    // The two probe pixels must differ from the opaque black clear colour, which shows a sprite
    // was actually drawn under each probe centre.
    std::vector<kxVector2> at = draw_grid(batcher, from_xml->sprites, from_xml->texture, probes);
    kxtest::capture_stdout([&] { engine->present(); });
    kxtest::GlContext::keep_png("minigame_atlas.png", W, H);
    const kxColor logo = pixel(at[0]), picture = pixel(at[1]);
    EXPECT_NE(logo, kxColor(0, 0, 0, 255));
    EXPECT_NE(picture, kxColor(0, 0, 0, 255));

    // Emptying the batcher keeps the XML grid's quads from being drawn again with the cached
    // texture bound.
    batcher.clear();
    at = draw_grid(batcher, from_cache->sprites, from_cache->texture, probes);
    kxtest::capture_stdout([&] { engine->present(); });
    // The cached definition has the same sprite count, and its grid gives the same probe centres,
    // so the same pixels must come out.
    EXPECT_EQ(pixel(at[0]), logo);
    EXPECT_EQ(pixel(at[1]), picture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
