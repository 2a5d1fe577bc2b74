/*
 * Tests how atlas entries become sprite geometry, and the loading and lookup around that.
 * kxSpriteData::set_from_entry takes the atlas pixel size, one packed entry and a scale. It fills
 * vertices centred on the untrimmed picture, their mirror, a radius, texture coordinates and
 * unscaled fixed sizes. kxTextureAtlas reads entries from XML or from its binary record and leaves
 * out whatever fails its checks. kxSpriteDataContainer builds sprite data from atlases and finds
 * them by name through an index that must follow every change to its list, returning a shared
 * fallback on a miss.
 */
#include "render/kxSpriteData.h"

#include <gtest/gtest.h>
#include <functional>

#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxDataReport.h"
#include "support/kxTestUtil.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTextureAtlas.h"
#include "render/kxTexturePackerData.h"

namespace {

// Builds one packed entry from, in argument order: position and size in the atlas, the rotated
// flag, the trim offset and the untrimmed size.
kxTexturePackerData make_entry(const char* name, int x, int y, int w, int h, bool rotated, int ox, int oy, int ow,
                               int oh) {
    kxTexturePackerData e;
    e.set_name(name);
    e.position = kxPair(x, y);
    e.size = kxPair(w, h);
    e.rotated = rotated;
    e.offset = kxPair(ox, oy);
    e.untrimmed_size = kxPair(ow, oh);
    return e;
}

// Texture coordinate of atlas pixel (px, py) in a w by h atlas, as fractions; the expectations
// compare against these values.
kxTexCoord at(int px, int py, int w, int h) {
    kxTexCoord t;
    t.set_floats(static_cast<float>(px) / w, static_cast<float>(py) / h);
    return t;
}

// Three sprites: plain with no trim data, turned packed rotated, and trimmed cut from a 32 by 32
// picture. The other element is not a sprite and must be skipped.
const char* atlas_xml =
    "<?xml version=\"1.0\"?>\n"
    "<TextureAtlas imagePath=\"Sprites/test.png\" width=\"256\" height=\"128\">\n"
    "  <sprite n=\"plain\" x=\"10\" y=\"20\" w=\"30\" h=\"40\"/>\n"
    "  <sprite n=\"turned\" x=\"100\" y=\"0\" w=\"24\" h=\"48\" r=\"y\"/>\n"
    "  <sprite n=\"trimmed\" x=\"0\" y=\"64\" w=\"16\" h=\"8\" oX=\"4\" oY=\"20\" oW=\"32\" oH=\"32\"/>\n"
    "  <other n=\"stray\" x=\"1\"/>\n"
    "</TextureAtlas>\n";

}  // namespace

TEST(kxSpriteData, WorkedEntry) {
    kxSpriteData d;
    // A 30 by 40 cut from a 36 by 48 picture, 2 in from the left and 3 from the top, at scale 1.
    d.set_from_entry(kxPair(256, 256), make_entry("hero", 10, 20, 30, 40, false, 2, 3, 36, 48), 1.0f);
    EXPECT_STREQ(d.get_name(), "hero");
    EXPECT_EQ(d.size, kxVector2(30, 40));
    EXPECT_EQ(d.orig_size, kxVector2(36, 48));
    EXPECT_EQ(d.offset, kxVector2(2, 3));
    // x starts at -36/2 + 2 = -16 and runs 30 to 14; y starts at -48/2 + 3 = -21 and runs 40 to
    // 19. Corners go top-left, bottom-left, bottom-right, top-right.
    const kxVector2 verts[4] = {{-16, -21}, {-16, 19}, {14, 19}, {14, -21}};
    // The mirror negates x and swaps the sides, so 14 and -16 become -14 and 16; y is unchanged.
    const kxVector2 flipped[4] = {{-14, -21}, {-14, 19}, {16, 19}, {16, -21}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.verts[i], verts[i]) << i;
        EXPECT_EQ(d.flipped_verts[i], flipped[i]) << i;
    }
    // Half the untrimmed diagonal: the 36 by 48 picture has a diagonal of 60, giving 30.
    EXPECT_FLOAT_EQ(d.radius, 30.0f);
    // The coordinates follow the same corner order over atlas pixels 10..40 and 20..60, each
    // divided by 256.
    EXPECT_EQ(d.uvs[0], at(10, 20, 256, 256));
    EXPECT_EQ(d.uvs[1], at(10, 60, 256, 256));
    EXPECT_EQ(d.uvs[2], at(40, 60, 256, 256));
    EXPECT_EQ(d.uvs[3], at(40, 20, 256, 256));
    // Fixed sizes keep the entry's pixel sizes without the scale.
    EXPECT_EQ(d.fixed_size, kxFixedVector2(30, 40));
    EXPECT_EQ(d.fixed_orig_size, kxFixedVector2(36, 48));
}

TEST(kxSpriteData, RotatedEntrySwapsSizeAndTurnsTheCoordinates) {
    kxSpriteData d;
    // A 24 by 48 cut in the atlas holds a picture 48 wide and 24 high; the scale is 2.
    d.set_from_entry(kxPair(256, 128), make_entry("turned", 100, 0, 24, 48, true, 0, 0, 48, 24), 2.0f);
    EXPECT_TRUE(d.rotated);
    EXPECT_EQ(d.size, kxVector2(96, 48));  // (h, w) x scale
    // The untrimmed size is already in picture orientation, so it is only scaled: 48 by 24 times
    // 2.
    EXPECT_EQ(d.orig_size, kxVector2(96, 48));
    EXPECT_EQ(d.fixed_size, kxFixedVector2(24, 48));  // neither scaled nor swapped
    // The picture's top-left corner lies at the atlas rectangle's top-right, x = 100 + 24 = 124.
    // Going round, the picture corners map to (124,0), (100,0), (100,48) and (124,48).
    EXPECT_EQ(d.uvs[0], at(124, 0, 256, 128));
    EXPECT_EQ(d.uvs[1], at(100, 0, 256, 128));
    EXPECT_EQ(d.uvs[2], at(100, 48, 256, 128));
    EXPECT_EQ(d.uvs[3], at(124, 48, 256, 128));
}

TEST(kxSpriteData, UntrimmedSpriteIsCentredAndFlipsInPlace) {
    kxSpriteData d;
    // With no trim and the cut covering the whole picture, the box is centred at ±5 by ±3, so its
    // mirror is the same box.
    d.set_from_entry(kxPair(64, 64), make_entry("box", 0, 0, 10, 6, false, 0, 0, 10, 6), 1.0f);
    EXPECT_EQ(d.verts[0], kxVector2(-5, -3));
    EXPECT_EQ(d.verts[2], kxVector2(5, 3));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.flipped_verts[i], d.verts[i]);
}

TEST(kxSpriteData, AtlasWithoutSizeGivesZeroCoordinates) {
    kxSpriteData d;
    // A 0 by 0 atlas gives nothing to divide by, so the coordinates come out zero while the pixel
    // size is still kept.
    d.set_from_entry(kxPair(0, 0), make_entry("x", 4, 4, 8, 8, false, 0, 0, 8, 8), 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.uvs[i], kxTexCoord(0, 0));
    EXPECT_EQ(d.size, kxVector2(8, 8));
}

TEST(kxSpriteData, SpritePointFollowsTheTurn) {
    kxSpriteData plain, turned;
    // The same 128 by 64 picture, stored plainly in plain and turned in turned, where it is 64
    // wide and 128 high in the atlas.
    plain.set_from_entry(kxPair(256, 256), make_entry("p", 0, 0, 128, 64, false, 0, 0, 128, 64), 1.0f);
    turned.set_from_entry(kxPair(256, 256), make_entry("t", 0, 0, 64, 128, true, 0, 0, 128, 64), 1.0f);
    kxTexCoord t;
    // set_sprite_point maps a fraction of the picture to an atlas coordinate: (0.5, 1) of 128 by
    // 64 is pixel (64, 64).
    set_sprite_point(t, plain, kxVector2(0.5f, 1.0f));
    EXPECT_EQ(t, at(64, 64, 256, 256));
    // a quarter turn clockwise: across the picture runs down the atlas, down runs leftwards
    set_sprite_point(t, turned, kxVector2(0.5f, 0.0f));
    // In turned, picture x 0.5 becomes atlas y 64, and picture y 0 becomes the right edge at x 64.
    EXPECT_EQ(t, at(64, 64, 256, 256));
    set_sprite_point(t, turned, kxVector2(0.0f, 1.0f));
    // Picture y 1 reaches the left edge at x 0, and picture x 0 the top edge.
    EXPECT_EQ(t, kxTexCoord(0, 0));
}

// ---- the atlas file ----

TEST(kxTextureAtlas, ReadsEntriesFromXml) {
    // Attributes missing from an element fall back: no r means not rotated, and no oW and oH means
    // the untrimmed size is the cut size, as 30 by 40 for plain.
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    kxTextureAtlas atlas;
    atlas.load_xml(dir.file("a.xml").c_str());
    EXPECT_STREQ(atlas.get_image_path().get_chars(), "Sprites/test.png");
    EXPECT_EQ(atlas.get_size(), kxPair(256, 128));
    ASSERT_EQ(atlas.get_count(), 3);  // the stray element finds no room
    const kxDataVector<kxTexturePackerData>& e = atlas.get_entries();
    EXPECT_STREQ(e[1].get_name(), "turned");
    EXPECT_TRUE(e[1].rotated);
    EXPECT_EQ(e[1].untrimmed_size, kxPair(48, 24));
    EXPECT_EQ(e[2].offset, kxPair(4, 20));
    EXPECT_EQ(e[2].untrimmed_size, kxPair(32, 32));
    EXPECT_FALSE(e[0].rotated);
    EXPECT_EQ(e[0].untrimmed_size, kxPair(30, 40));

    // get_next_entry advances index and returns false once it passes the last entry, so three
    // steps leave index at 3.
    int index = 0;
    int visited = 0;
    while (atlas.get_next_entry(index)) ++visited;
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(index, 3);
}

// Each bad file prints exactly one line ending in its path, and leaves no entries and a 0 by 0
// size.
TEST(kxTextureAtlas, BadFilesLeaveAnEmptyAtlasWithOneLine) {
    kxtest::TempDir dir;
    struct Case {
        const char* name;
        const char* xml;
        const char* message;
    } cases[] = {
        {"no_atlas.xml", "<Atlas width=\"64\" height=\"64\"><sprite n=\"a\"/></Atlas>",
         "ERROR kxTextureAtlas: no TextureAtlas element in "},
        {"no_size.xml", "<TextureAtlas imagePath=\"x.png\"><sprite n=\"a\" w=\"4\" h=\"4\"/></TextureAtlas>",
         "ERROR kxTextureAtlas: image size (0, 0) is not usable in "},
        {"negative.xml", "<TextureAtlas width=\"-5\" height=\"64\"><sprite n=\"a\"/></TextureAtlas>",
         "ERROR kxTextureAtlas: image size (-5, 64) is not usable in "},
    };
    // SCOPED_TRACE tags any failure with the case's file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(kxtest::write_file(path, c.xml));
        kxTextureAtlas atlas;
        const std::string out = kxtest::capture_stdout([&] { atlas.load_xml(path.c_str()); });
        EXPECT_EQ(out, std::string(c.message) + path + "\n");
        EXPECT_EQ(atlas.get_count(), 0);
        EXPECT_EQ(atlas.get_size(), kxPair(0, 0));
    }
}

// A sprite must lie within the image it is cut from: the first outside is named, the rest are
// counted in one more line, and every one of them is left out.
TEST(kxTextureAtlas, SpritesOutsideTheImageAreLeftOut) {
    // Trace: wide ends at 60 + 8 = 68, past 64, and is named. ok ends exactly at 64 and 32 and
    // stays. far's x plus its width passes the int range and neg has width -1; both go into the
    // count line.
    kxtest::TempDir dir;
    const std::string path = dir.file("a.xml");
    ASSERT_TRUE(kxtest::write_file(path, "<TextureAtlas width=\"64\" height=\"32\">"
                                         "<sprite n=\"wide\" x=\"60\" y=\"0\" w=\"8\" h=\"8\"/>"
                                         "<sprite n=\"ok\" x=\"56\" y=\"24\" w=\"8\" h=\"8\"/>"
                                         "<sprite n=\"far\" x=\"2147483647\" y=\"0\" w=\"1\" h=\"1\"/>"
                                         "<sprite n=\"neg\" x=\"0\" y=\"0\" w=\"-1\" h=\"1\"/></TextureAtlas>"));
    kxTextureAtlas atlas;
    EXPECT_EQ(kxtest::capture_stdout([&] { atlas.load_xml(path.c_str()); }),
              "ERROR kxTextureAtlas: sprite wide (60, 0, 8, 8) lies outside the image (64, 32) in " + path +
                  ", left out\nERROR kxTextureAtlas: 2 more sprites outside the image in " + path + ", left out\n");
    ASSERT_EQ(atlas.get_count(), 1);
    EXPECT_STREQ(atlas.get_entries()[0].get_name(), "ok");
}

// A load that cannot read its file changes nothing, so the three entries from the first load
// remain.
TEST(kxTextureAtlas, UnreadableFileKeepsTheAtlas) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    kxTextureAtlas atlas;
    atlas.load_xml(dir.file("a.xml").c_str());
    kxtest::capture_stdout([&] { atlas.load_xml(dir.file("missing.xml").c_str()); });
    EXPECT_EQ(atlas.get_count(), 3);
}

// serialize both writes and reads, depending on how the file was opened, and prints the image path
// and size either way.
TEST(kxTextureAtlas, BinaryRoundTripAndLogLine) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    kxTextureAtlas atlas;
    atlas.load_xml(dir.file("a.xml").c_str());
    const std::string bin = dir.file("a.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    EXPECT_EQ(kxtest::capture_stdout([&] { atlas.serialize(file); }), "writing image: Sprites/test.png size : (256, 128)\n");
    ASSERT_TRUE(file.close());

    kxTextureAtlas back;
    ASSERT_TRUE(file.open_read(bin.c_str()));
    EXPECT_EQ(kxtest::capture_stdout([&] { back.serialize(file); }), "reading image: Sprites/test.png size : (256, 128)\n");
    EXPECT_FALSE(file.has_error());
    file.close();
    ASSERT_EQ(back.get_count(), 3);
    // Reading sizes the entry list exactly to the stored count.
    EXPECT_EQ(back.get_entries().get_capacity(), 3);
    for (int i = 0; i < 3; ++i) {
        const kxTexturePackerData& a = atlas.get_entries()[i];
        const kxTexturePackerData& b = back.get_entries()[i];
        EXPECT_STREQ(a.get_name(), b.get_name());
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.untrimmed_size, b.untrimmed_size);
        EXPECT_EQ(a.rotated, b.rotated);
    }
}

// A header claiming 1,000,000 entries with no bytes after it. The count is checked against the
// bytes left before anything is allocated, so the file reports an error and the atlas stays empty
// with no capacity.
TEST(kxTextureAtlas, StoredEntryCountIsCheckedAgainstTheBytesLeft) {
    kxtest::TempDir dir;
    const std::string bin = dir.file("bad.bin");
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(bin.c_str()));
        kxString path("x.png");
        int w = 64, h = 64, n = 1000000;
        file.serialize_string(path);
        file.serialize_int(w);
        file.serialize_int(h);
        file.serialize_int(n);
        ASSERT_TRUE(file.close());
    }
    kxTextureAtlas atlas;
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(bin.c_str()));
    kxtest::capture_stdout([&] { atlas.serialize(file); });
    EXPECT_TRUE(file.has_error());
    EXPECT_EQ(atlas.get_count(), 0);
    EXPECT_EQ(atlas.get_entries().get_capacity(), 0);  // nothing allocated for the bogus count
}

TEST(kxTextureAtlas, StoredZeroSizeReadsTheEntriesAndEmptiesTheAtlas) {
    kxtest::TempDir dir;
    const std::string bin = dir.file("zero.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    kxString path("x.png");
    // A record with width 0 but one stored entry and a trailing 77.
    int w = 0, h = 64, n = 1;
    file.serialize_string(path);
    file.serialize_int(w);
    file.serialize_int(h);
    file.serialize_int(n);
    kxTexturePackerData e = make_entry("a", 0, 0, 4, 4, false, 0, 0, 4, 4);
    e.serialize(file);
    int after = 77;
    file.serialize_int(after);
    ASSERT_TRUE(file.close());

    kxTextureAtlas atlas;
    ASSERT_TRUE(file.open_read(bin.c_str()));
    const std::string out = kxtest::capture_stdout([&] { atlas.serialize(file); });
    // The size is refused after the header, but the entry is still read past, so the next int is
    // the 77 written after it and the atlas ends empty.
    EXPECT_NE(out.find("ERROR kxTextureAtlas: image size (0, 64) is not usable in " + bin + "\n"), std::string::npos);
    int next = 0;
    file.serialize_int(next);
    EXPECT_EQ(next, 77);  // still aligned
    EXPECT_EQ(atlas.get_count(), 0);
}

// ---- the container ----

TEST(kxSpriteDataContainer, LooksUpByNameFirstMatchWins) {
    kxTextureAtlas atlas;
    kxtest::TempDir dir;
    // Two sprites are named a; the first in the list, 4 by 4, is the one get_sprite_data returns.
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"),
                                   "<TextureAtlas width=\"64\" height=\"64\"><sprite n=\"a\" w=\"4\" h=\"4\"/>"
                                   "<sprite n=\"b\" w=\"8\" h=\"8\"/><sprite n=\"a\" w=\"16\" h=\"16\"/></TextureAtlas>"));
    kxSpriteDataContainer c;
    c.load(dir.file("a.xml").c_str());
    // The container takes the loaded file's path as its name.
    EXPECT_EQ(c.get_name(), dir.file("a.xml").c_str());
    ASSERT_EQ(c.get_count(), 3);
    EXPECT_EQ(c.get_sprite_data("a")->size, kxVector2(4, 4));
    // Look-ups return pointers into the list, here the element at index 1.
    EXPECT_EQ(c.get_sprite_data("b"), &c[1]);
}

TEST(kxSpriteDataContainer, MissingNameGivesTheFallbackEveryTime) {
    kxSpriteDataContainer c;
    kxSpriteData* first = nullptr;
    // An empty container misses every name: it prints one line per miss and returns one shared
    // fallback.
    const std::string out = kxtest::capture_stdout([&] { first = c.get_sprite_data("nope"); });
    EXPECT_EQ(out, "Error kxSpriteDataContainer: Can't find sprite data: nope\n");
    ASSERT_NE(first, nullptr);
    kxSpriteData* second = nullptr;
    kxtest::capture_stdout([&] { second = c.get_sprite_data("other"); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, kxSpriteDataContainer::get_fallback());
    EXPECT_STREQ(first->get_name(), "engine_error_sprite");
    // The fallback is 256 by 256 and centred, with texture coordinates 0..65535. Its radius is
    // half the diagonal, 256 × √2 / 2 ≈ 181.02.
    EXPECT_EQ(first->verts[0], kxVector2(-128, -128));
    EXPECT_EQ(first->verts[2], kxVector2(128, 128));
    EXPECT_EQ(first->uvs[0], kxTexCoord(0, 0));
    EXPECT_EQ(first->uvs[2], kxTexCoord(65535, 65535));
    EXPECT_NEAR(first->radius, 181.02f, 0.01f);
}

// Look-ups go through an index; they answer what a scan of the list in order answers: the
// first of equal names, exact case, the whole text.
TEST(kxSpriteDataContainer, LookUpsAnswerWhatAScanInOrderAnswers) {
    // 300 plain names, then at indices 300..306: dup, Dup, dup again, du, dupe, the empty name and
    // a second s7.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("s" + std::to_string(i));
    names.insert(names.end(), {"dup", "Dup", "dup", "du", "dupe", "", "s7"});
    std::string xml = "<TextureAtlas width=\"64\" height=\"64\">";
    // Widths i % 60 + 1 stay within 1..60, inside the 64-wide atlas, so no sprite is left out and
    // list indices equal indices in names.
    for (size_t i = 0; i < names.size(); ++i)
        xml += "<sprite n=\"" + names[i] + "\" w=\"" + std::to_string(i % 60 + 1) + "\" h=\"1\"/>";
    xml += "</TextureAtlas>";
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), xml));
    kxSpriteDataContainer c;
    c.load(dir.file("a.xml").c_str());
    const kxSpriteDataContainer& list = c;
    ASSERT_EQ(list.get_count(), static_cast<int>(names.size()));
    // The reference answer: the first exact match in list order, or the fallback.
    auto scan = [&](const char* n) -> const kxSpriteData* {
        for (int i = 0; i < list.get_count(); ++i)
            if (list[i].is_name(n)) return &list[i];
        return kxSpriteDataContainer::get_fallback();
    };
    std::vector<std::string> asked = names;
    // Extra misses that differ from a real name by case, a trailing space, an absent number, a
    // prefix or a suffix.
    asked.insert(asked.end(), {"DUP", "dup ", "s300", "s", "s70x"});
    for (const std::string& n : asked) {
        const kxSpriteData* expected = scan(n.c_str());
        const kxSpriteData* found = nullptr;
        const std::string out = kxtest::capture_stdout([&] { found = c.get_sprite_data(n.c_str()); });
        EXPECT_EQ(found, expected) << "'" << n << "'";
        // A line is printed exactly when the answer is the fallback.
        EXPECT_EQ(out.empty(), expected != kxSpriteDataContainer::get_fallback()) << "'" << n << "'";
    }
    // dup finds index 300, not 302, and s7 finds index 7, not 306.
    EXPECT_EQ(c.get_sprite_data("dup"), &list[300]);
    EXPECT_EQ(c.get_sprite_data("s7"), &list[7]);
    // A null name is looked up as the empty name, at index 305.
    EXPECT_EQ(c.get_sprite_data(nullptr), &list[305]);  // no name asks for the empty one
}

// A miss in a filled container prints its one line, the name cut at 256 bytes with "...", and
// gives the fallback.
TEST(kxSpriteDataContainer, AMissPrintsItsLineOnce) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    kxSpriteDataContainer c;
    c.load(dir.file("a.xml").c_str());
    ASSERT_EQ(c.get_count(), 3);
    const kxSpriteData* got = nullptr;
    // plainer begins with plain yet misses, because names match whole.
    EXPECT_EQ(kxtest::capture_stdout([&] { got = c.get_sprite_data("plainer"); }),
              "Error kxSpriteDataContainer: Can't find sprite data: plainer\n");
    EXPECT_EQ(got, kxSpriteDataContainer::get_fallback());
    EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data("plain"); }), "");
    // A name of 300 x's prints as its first 256 followed by "...".
    const std::string long_name(300, 'x');
    EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data(long_name.c_str()); }),
              "Error kxSpriteDataContainer: Can't find sprite data: " + std::string(256, 'x') + "...\n");
}

// A window's look-up names a missing sprite once, whoever asks for it again, until the list
// holds other sprites; a line kept quiet has named nothing, and past the names it keeps every
// miss is named.
TEST(kxSpriteDataContainer, AWindowsLookUpNamesAMissingSpriteOnceUntilTheListChanges) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    kxTextureAtlas atlas;
    atlas.load_xml(dir.file("a.xml").c_str());
    const std::string line = "Error kxSpriteDataContainer: Can't find sprite data: lost\n";
    // Each case changes the list in one of four ways, then checks that the remembered miss is
    // named again.
    const struct Case {
        const char* what;
        std::function<void(kxSpriteDataContainer&)> change;
    } cases[] = {
        {"read again", [&](kxSpriteDataContainer& c) { c.load(dir.file("a.xml").c_str()); }},
        {"refilled", [&](kxSpriteDataContainer& c) { c.set_from_atlas(atlas); }},
        {"added to", [&](kxSpriteDataContainer& c) { c.add_atlas(atlas); }},
        {"cleared", [](kxSpriteDataContainer& c) { c.clear(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        kxSpriteDataContainer c;
        c.load(dir.file("a.xml").c_str());
        const kxSpriteData* got = nullptr;
        // The first once-look-up of a missing name prints its line and returns the fallback.
        EXPECT_EQ(kxtest::capture_stdout([&] { got = c.get_sprite_data_once("lost"); }), line);
        EXPECT_EQ(got, kxSpriteDataContainer::get_fallback());
        // Three more asks print nothing, because the name is remembered.
        EXPECT_EQ(kxtest::capture_stdout([&] {
                      for (int i = 0; i < 3; ++i) c.get_sprite_data_once("lost");
                  }),
                  "");
        // A name that is present is found as usual.
        EXPECT_EQ(c.get_sprite_data_once("plain"), &c[0]);
        // the plain look-up still names it every time
        EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data("lost"); }), line);
        // Any output of the change itself is dropped, so the next check sees only the look-up's
        // line.
        kxtest::capture_stdout([&] { k.change(c); });
        EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data_once("lost"); }), line);
    }

    // A fresh container for the rules on quiet output and on how many names are kept.
    kxSpriteDataContainer c;
    {
        // Inside kxDataQuiet the miss prints nothing and is not remembered either, so it is named
        // once the scope ends.
        kxDataQuiet quiet;
        c.get_sprite_data_once("lost");
    }
    EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data_once("lost"); }), line);
    // lost plus the names 1 .. reported_capacity - 1 fill the record to reported_capacity names.
    kxtest::capture_stdout([&] {
        for (int i = 1; i < kxSpriteDataContainer::reported_capacity; ++i) c.get_sprite_data_once(std::to_string(i).c_str());
    });
    // past finds no room: it is named both times, while lost is still kept and stays silent.
    const std::string past = "Error kxSpriteDataContainer: Can't find sprite data: past\n";
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  c.get_sprite_data_once("past");
                  c.get_sprite_data_once("past");
                  c.get_sprite_data_once("lost");
              }),
              past + past);
}

// The index follows the list: appended atlases (the list moves), a sprite data renamed through
// the container, a refill, a cache read and a clear.
TEST(kxSpriteDataContainer, LookUpsFollowChangesOfTheList) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    ASSERT_TRUE(kxtest::write_file(dir.file("b.xml"), "<TextureAtlas width=\"64\" height=\"64\">"
                                                      "<sprite n=\"extra\" w=\"4\" h=\"4\"/></TextureAtlas>"));
    kxTextureAtlas a, b;
    a.load_xml(dir.file("a.xml").c_str());
    b.load_xml(dir.file("b.xml").c_str());
    kxSpriteDataContainer c;
    // Room for 3, exactly atlas a's sprites.
    c.reserve(3);
    c.add_atlas(a);
    ASSERT_EQ(c.get_sprite_data("turned"), &c[1]);
    // b's sprite does not fit, so the list grows and may move; the index must still point at the
    // moved elements.
    kxtest::capture_stdout([&] { c.add_atlas(b); });  // grows: the list moves
    const kxSpriteDataContainer& list = c;
    EXPECT_EQ(c.get_sprite_data("turned"), &list[1]);
    EXPECT_EQ(c.get_sprite_data("extra"), &list[3]);

    // Renaming through non-const element access updates the index: the new name finds index 0 and
    // the old name misses.
    c[0].set_name("renamed");
    EXPECT_EQ(c.get_sprite_data("renamed"), &list[0]);
    EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data("plain"); }),
              "Error kxSpriteDataContainer: Can't find sprite data: plain\n");

    // A refill replaces the list with b's single sprite.
    c.set_from_atlas(b);
    EXPECT_EQ(c.get_sprite_data("extra"), &list[0]);
    EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data("turned"); }),
              "Error kxSpriteDataContainer: Can't find sprite data: turned\n");

    // source holds only a name. The test expects its written record to carry a.xml's three
    // sprites, which c then reads in place of its own list.
    kxSpriteDataContainer source;
    source.set_name(dir.file("a.xml").c_str());
    const std::string bin = dir.file("a.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    kxtest::capture_stdout([&] { source.serialize(file); });
    ASSERT_TRUE(file.close());
    ASSERT_TRUE(file.open_read(bin.c_str()));
    kxtest::capture_stdout([&] { c.serialize(file); });
    file.close();
    EXPECT_EQ(c.get_sprite_data("trimmed"), &list[2]);

    // After clear, every name misses.
    c.clear();
    EXPECT_EQ(kxtest::capture_stdout([&] { c.get_sprite_data("trimmed"); }),
              "Error kxSpriteDataContainer: Can't find sprite data: trimmed\n");
}

TEST(kxSpriteDataContainer, AddAtlasAppendsAndGrows) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    kxTextureAtlas atlas;
    atlas.load_xml(dir.file("a.xml").c_str());
    kxSpriteDataContainer c;
    // Room for 4; the second atlas needs 6 in all and grows the list.
    c.reserve(4);
    c.add_atlas(atlas);
    kxtest::capture_stdout([&] { c.add_atlas(atlas); });  // grows past its room
    EXPECT_EQ(c.get_count(), 6);
    // set_from_atlas starts over, giving 3 rather than 9.
    c.set_from_atlas(atlas);
    EXPECT_EQ(c.get_count(), 3);

    // A container with no storage reserved cannot take an atlas: the resize reports an error and
    // the count stays 0.
    kxSpriteDataContainer none;
    const std::string out = kxtest::capture_stdout([&] { none.add_atlas(atlas); });
    EXPECT_EQ(none.get_count(), 0);
    EXPECT_EQ(out.substr(0, 45), "ERROR kxDataVector alloc_resize: data not cre");
}

// Writing and reading the cache keeps names, coordinates and vertices for every sprite.
TEST(kxSpriteDataContainer, CacheHoldsTheAtlas) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), atlas_xml));
    kxSpriteDataContainer c;
    c.load(dir.file("a.xml").c_str());
    const std::string bin = dir.file("c.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    kxtest::capture_stdout([&] { c.serialize(file); });
    ASSERT_TRUE(file.close());

    kxSpriteDataContainer back;
    ASSERT_TRUE(file.open_read(bin.c_str()));
    kxtest::capture_stdout([&] { back.serialize(file); });
    file.close();
    ASSERT_EQ(back.get_count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(back[i].get_name(), c[i].get_name());
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(back[i].uvs[k], c[i].uvs[k]);
            EXPECT_EQ(back[i].verts[k], c[i].verts[k]);
        }
    }
}

TEST(kxSpriteDataContainer, EmptyAtlasRecordGivesAnEmptyContainer) {
    kxtest::TempDir dir;
    const std::string bin = dir.file("e.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    kxString path("x.png");
    // A valid 16 by 16 header with zero entries reads as an empty container.
    int w = 16, h = 16, n = 0;
    file.serialize_string(path);
    file.serialize_int(w);
    file.serialize_int(h);
    file.serialize_int(n);
    ASSERT_TRUE(file.close());
    kxSpriteDataContainer c;
    ASSERT_TRUE(file.open_read(bin.c_str()));
    kxtest::capture_stdout([&] { c.serialize(file); });
    EXPECT_EQ(c.get_count(), 0);
}

// A container no file filled (a world without a water file) writes the empty atlas without
// looking for a file, and that record reads back empty with nothing but the log lines.
TEST(kxSpriteDataContainer, OneNeverLoadedWritesAnEmptyAtlasThatReadsBackWithoutAFault) {
    kxtest::TempDir dir;
    const std::string bin = dir.file("c.bin");
    kxSpriteDataContainer never_loaded;
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    // A container with no name and no load writes no image path, a size of 0 by 0 and no entries.
    EXPECT_EQ(kxtest::capture_stdout([&] { never_loaded.serialize(file); }), "writing image:  size : (0, 0)\n");
    ASSERT_TRUE(file.close());

    kxSpriteDataContainer back;
    ASSERT_TRUE(file.open_read(bin.c_str()));
    // Reading it back prints the same line, sets no error and consumes every byte that was
    // written.
    EXPECT_EQ(kxtest::capture_stdout([&] { back.serialize(file); }), "reading image:  size : (0, 0)\n");
    EXPECT_FALSE(file.has_error());
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    EXPECT_EQ(back.get_count(), 0);
}

TEST(kxSpriteDataContainer, SampleEngineAtlasHasItsSprites) {
    const std::string path = kxtest::source_dir() + "/Data/Sprites/engine.xml";
    kxSpriteDataContainer c;
    c.load(path.c_str());
    const std::string out = kxtest::capture_stdout([&] {
        // Each name the engine asks for must be in its sample atlas; no miss lines means all of
        // them were found.
        for (const char* n : {"engine_error_sprite", "quad_colors", "quad_colors_rotated", "trimmed_bar", "white", "font_A",
                              "font_A_bg", "font_0", "font_unknown", "font_cursor"})
            c.get_sprite_data(n);
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(c.get_sprite_data("quad_colors_rotated")->rotated);
    EXPECT_EQ(c.get_sprite_data("trimmed_bar")->orig_size, kxVector2(32, 32));
}
