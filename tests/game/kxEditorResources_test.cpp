/*
 * Checks that the editor font, sprite list and texture come out the same when loaded from the
 * sample editor.xml and when loaded from the Bin/editor.bin cache that write() produces. It also
 * checks that a missing source prints one error line and leaves the results empty, and that an
 * out-of-range font mark offset is clamped with one error line. Each test gets a fresh temp folder
 * holding copies of the sample data, with the folder control based on it. Flipping the fixture's
 * config.binary between loads picks the source that load() reads.
 */
#include "game/kxEditorResources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "render/kxSpriteData.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

// The sample editor data copied into a data folder of the test's own.
class EditorResources : public ::testing::Test {
protected:
    // The data is copied rather than used in place, so tests that delete or rewrite editor.xml
    // leave the shared Data folder untouched.
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path data = fs::path(kxtest::source_dir()) / "Data";
        fs::copy_file(data / "editor.xml", fs::path(dir.file("editor.xml")));
        fs::copy(data / "Sprites", fs::path(dir.file("Sprites")));
        folders.set_base_folder(dir.path().c_str());
        engine.init();
    }
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    kxFakeEngine engine;
};

// Shared by both load paths. A glyph count of at least 36 is a lower bound, so the sample may
// grow. '~', which has no glyph of its own, is expected to map to the font_unknown sprite.
void expect_font(kxEditorResources& r) {
    kxSpriteFont& font = r.get_font();
    EXPECT_STREQ(font.get_name().get_chars(), "editor_font");
    EXPECT_EQ(font.get_mark_offset(), 2);
    EXPECT_GE(font.get_glyph_count(), 36);
    EXPECT_STREQ(font.get_glyph('A')->get_name(), "font_A");
    EXPECT_STREQ(font.get_glyph_background('A')->get_name(), "font_A_bg");
    EXPECT_STREQ(font.get_glyph('~')->get_name(), "font_unknown");
    EXPECT_STREQ(font.get_cursor()->get_name(), "font_cursor");
    EXPECT_EQ(font.get_color(1), kxColor(255, 220, 80, 255));
    EXPECT_GT(r.get_sprites().get_count(), 36);
    EXPECT_EQ(r.get_texture().get_size(), kxPair(256, 256));
}

TEST_F(EditorResources, LoadFromXmlThenFromTheCacheItWrote) {
    config.binary = false;
    kxEditorResources xml;
    std::string out = kxtest::capture_stdout([&] { xml.load(); });
    // Searching for "rror" matches both "Error" and "ERROR", so any error line fails the test and
    // is printed.
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    expect_font(xml);

    kxtest::capture_stdout([&] { xml.write(); });
    // This is an ASSERT because the cached load below is meaningless without the file.
    ASSERT_TRUE(std::filesystem::exists(dir.file("Bin/editor.bin")));

    config.binary = true;
    kxEditorResources cached;
    out = kxtest::capture_stdout([&] { cached.load(); });
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    expect_font(cached);
    // Counts are compared against the XML load, so the cache round trip must lose no sprite and no
    // glyph.
    EXPECT_EQ(cached.get_sprites().get_count(), xml.get_sprites().get_count());
    EXPECT_EQ(cached.get_font().get_glyph_count(), xml.get_font().get_glyph_count());
}

TEST_F(EditorResources, MissingFilesAreReportedAndLoadingGoesOn) {
    std::filesystem::remove(dir.file("editor.xml"));
    kxEditorResources r;
    std::string out = kxtest::capture_stdout([&] { r.load(); });
    // The whole output must be this single line, with the temp folder's path and the trailing "|".
    // Nothing is loaded.
    EXPECT_EQ(out, "ERROR xml: Can't read file: " + dir.path() + "/editor.xml|\n");
    EXPECT_EQ(r.get_sprites().get_count(), 0);

    // The same object is loaded again from the cache. No cache was ever written, so the error must
    // name Bin/editor.bin and the font stays empty.
    config.binary = true;
    out = kxtest::capture_stdout([&] { r.load(); });
    EXPECT_NE(out.find("Bin/editor.bin"), std::string::npos) << out;
    EXPECT_EQ(r.get_font().get_glyph_count(), 0);
}

// The editor font's mark advance out of range: one line naming editor.xml, and the nearest bound.
TEST_F(EditorResources, AMarkAdvanceOutOfRangeIsNamedAndClamped) {
    std::string text = kxtest::read_file(dir.file("editor.xml"));
    const struct {
        std::string from, to;
    } edits[] = {{"mark_offset=\"2\"", "mark_offset=\"2147483647\""}};
    for (const auto& e : edits) {
        const size_t at = text.find(e.from);
        ASSERT_NE(at, std::string::npos) << e.from;
        text.replace(at, e.from.size(), e.to);
    }
    ASSERT_TRUE(kxtest::write_file(dir.file("editor.xml"), text));
    kxEditorResources r;
    const std::string out = kxtest::capture_stdout([&] { r.load(); });
    const std::string file = "ERROR " + dir.path() + "/editor.xml: ";
    // 2147483647 is above the upper bound, so the nearest bound, 64, is kept and reported once.
    EXPECT_EQ(out, file + "font mark_offset 2147483647 lies outside -64 to 64, 64 used\n");
    EXPECT_EQ(r.get_font().get_mark_offset(), 64);
}

}  // namespace
