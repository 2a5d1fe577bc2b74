/*
 * Exercises the sprite font: the fixture writes an atlas of eight sprites to a temporary file and
 * loads it into a sprite data container. Each test then loads a font definition from XML text
 * against that container and resolves its mark names to sprites from it. The tests cover glyph
 * lookup by signed 8-bit key, with the unknown sprite as fallback for absent keys, and colours by
 * id with defaults. They also cover space size, glyph accumulation across loads, and a binary
 * round trip through one `serialize` call that writes or reads by file mode. Caps of 128 marks and
 * 32 colours are checked on both the XML and binary paths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "support/kxTestUtil.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"

namespace {

// Owns the parsed document, so any node from `root()` is only usable while this object lives.
struct XmlText {
    explicit XmlText(const std::string& text) { doc.read_text(text.c_str(), text.size()); }
    kxXmlNode root() const { return doc.get_root(); }
    kxXmlDocument doc;
};

class SpriteFontTest : public testing::Test {
protected:
    void SetUp() override {
        // A background is found by appending the font's `bg_ending` to a glyph's sprite name, so
        // each glyph sprite here has a matching "_bg" partner.
        const char* names[] = {"A", "A_bg", "B", "B_bg", "neg", "neg_bg", "unk", "cur"};
        std::string xml = "<TextureAtlas imagePath=\"font.png\" width=\"256\" height=\"256\">";
        int x = 0;
        for (const char* n : names) {
            // "neg" is 11 pixels wide: half of it rounds up to 6
            const int w = std::string(n) == "neg" ? 11 : 8;
            xml += std::string("<sprite n=\"") + n + "\" x=\"" + std::to_string(x) + "\" y=\"0\" w=\"" +
                   std::to_string(w) + "\" h=\"14\"/>";
            // A 16-pixel step keeps the 11-pixel "neg" frame from overlapping its neighbour.
            x += 16;
        }
        xml += "</TextureAtlas>";
        ASSERT_TRUE(kxtest::write_file(dir.file("font.xml"), xml));
        container.load(dir.file("font.xml").c_str());
        // All eight sprites must be present, or the lookups in later tests would hit the
        // container's fallback instead.
        ASSERT_EQ(container.get_count(), 8);
    }

    const kxSpriteData* sprite(const char* n) { return container.get_sprite_data(n); }

    kxtest::TempDir dir;
    kxSpriteDataContainer container;
};

// Mark keys cover both parse rules: "66" is a number ('B'), "A" is a single character, and "200"
// overflows the signed byte. Colour id 1 appears twice, and id 5 sets only green, so the remaining
// channels take defaults.
const char* const font_xml =
    "<font name=\"small\" unknown_key=\"unk\" cursor=\"cur\" bg_ending=\"_bg\" mark_offset=\"2\">"
    "<mark key=\"66\" sprite=\"B\"/><mark key=\"A\" sprite=\"A\"/><mark key=\"200\" sprite=\"neg\"/>"
    "<colors><color id=\"1\" r=\"10\" g=\"20\" b=\"30\" br=\"1\" bg=\"2\" bb=\"3\" ba=\"4\"/>"
    "<color id=\"1\" r=\"99\"/><color id=\"5\" g=\"0\"/></colors></font>";

TEST(kxSpriteFontData, KeyTextsOfTwoOrMoreCharactersAreNumbers) {
    const struct {
        const char* text;
        int key;
    } cases[] = {{"65", 65}, {"A", 65}, {"200", -56}, {"", 0}, {"7", 55}, {"-3", -3}, {"255", -1}, {"300", 44}};
    // Texts of two or more characters are read as numbers and wrapped to a signed byte: "200"
    // gives 200 - 256 = -56, "255" gives -1, and "300" gives 300 - 256 = 44. A single character
    // gives its own code, so "7" is 55, and the empty text gives 0.
    for (const auto& c : cases) EXPECT_EQ(kxSpriteFontData::parse_key(c.text), c.key) << c.text;
}

TEST_F(SpriteFontTest, GlyphsAreFoundBySignedKeys) {
    XmlText xml(font_xml);
    kxSpriteFont font;
    font.load_xml(xml.root(), container);
    EXPECT_STREQ(font.get_name().get_chars(), "small");
    EXPECT_EQ(font.get_mark_offset(), 2);
    // Glyphs are kept sorted by key, which puts the three marks in the order neg, A, B.
    ASSERT_EQ(font.get_glyph_count(), 3);
    // 200 is stored as -56 and sorts before the letters
    EXPECT_EQ(font.get_glyph_at(0).key, -56);
    EXPECT_EQ(font.get_glyph_at(1).key, 'A');
    EXPECT_EQ(font.get_glyph_at(2).key, 'B');
    EXPECT_EQ(font.get_glyph(static_cast<int8_t>(-56)), sprite("neg"));
    EXPECT_EQ(font.get_glyph('A'), sprite("A"));
    EXPECT_EQ(font.get_glyph('B'), sprite("B"));
    EXPECT_EQ(font.get_glyph_background('B'), sprite("B_bg"));
    EXPECT_TRUE(font.has_glyph('A'));
    EXPECT_FALSE(font.has_glyph('C'));
    // A key with no mark resolves to the `unknown_key` sprite rather than null, and its background
    // does the same.
    EXPECT_EQ(font.get_glyph('C'), sprite("unk"));
    EXPECT_EQ(font.get_glyph_background(static_cast<int8_t>(-1)), sprite("unk"));
    EXPECT_EQ(font.get_cursor(), sprite("cur"));
}

TEST_F(SpriteFontTest, ColoursByIdWithWhiteOnBlackDefaults) {
    XmlText xml(font_xml);
    kxSpriteFont font;
    font.load_xml(xml.root(), container);
    EXPECT_EQ(font.get_color(1), kxColor(10, 20, 30, 255));  // the first record with the id
    EXPECT_EQ(font.get_background_color(1), kxColor(1, 2, 3, 4));
    // A colour record missing some channels fills them with 255, so id 5 becomes (255, 0, 255)
    // with a white background. An id with no record at all gets white text on an opaque black
    // background.
    EXPECT_EQ(font.get_color(5), kxColor(255, 0, 255, 255));
    EXPECT_EQ(font.get_background_color(5), kxColor(255, 255, 255, 255));
    EXPECT_EQ(font.get_color(7), kxColor(255, 255, 255, 255));
    EXPECT_EQ(font.get_background_color(7), kxColor(0, 0, 0, 255));

    XmlText plain("<font unknown_key=\"unk\" cursor=\"cur\"><mark key=\"A\" sprite=\"A\"/></font>");
    kxSpriteFont bare;
    bare.load_xml(plain.root(), container);
    EXPECT_EQ(bare.get_color_count(), 0);
    EXPECT_EQ(bare.get_color(1), kxColor(255, 255, 255, 255));
    EXPECT_EQ(bare.get_background_color(0), kxColor(0, 0, 0, 255));
}

TEST_F(SpriteFontTest, SpaceSizeIsHalfTheFirstGlyphsFrameRounded) {
    kxSpriteFont font;
    EXPECT_EQ(font.get_space_size(), kxVector2(0.0f, 0.0f));
    XmlText xml(font_xml);
    font.load_xml(xml.root(), container);
    // The first glyph in key order is "neg", which is 11 by 14. Its width is halved to 5.5 and
    // rounded to 6, while the height stays at 14.
    EXPECT_EQ(font.get_space_size(), kxVector2(6.0f, 14.0f));  // 5.5 rounds away from zero
}

TEST_F(SpriteFontTest, GlyphsAccumulateUntilCleared) {
    std::string xml = "<font unknown_key=\"unk\" cursor=\"cur\" bg_ending=\"_bg\">";
    // These are keys 10 to 109, all pointing at sprite "A".
    for (int i = 0; i < 100; ++i) xml += "<mark key=\"" + std::to_string(i + 10) + "\" sprite=\"A\"/>";
    xml += "</font>";
    XmlText text(xml);
    kxSpriteFont font;
    font.load_xml(text.root(), container);
    EXPECT_EQ(font.get_glyph_count(), 100);
    font.load_xml(text.root(), container);
    // A second load adds to the list instead of replacing it, and growth stops at 128 glyphs
    // rather than reaching 200.
    EXPECT_EQ(font.get_glyph_count(), 128);
    // Duplicate keys are allowed, so the order checked is non-decreasing rather than strictly
    // increasing.
    for (int i = 1; i < 128; ++i) EXPECT_LE(font.get_glyph_at(i - 1).key, font.get_glyph_at(i).key);
    EXPECT_EQ(font.get_glyph(109), sprite("A"));

    font.clear_glyphs();
    // Once the glyphs are cleared, lookups return null instead of the unknown sprite.
    EXPECT_EQ(font.get_glyph(10), nullptr);
    EXPECT_EQ(font.get_glyph_background(10), nullptr);
    EXPECT_FALSE(font.has_glyph(10));
}

TEST_F(SpriteFontTest, MissingBackgroundReportsOncePerMark) {
    XmlText xml("<font unknown_key=\"unk\" cursor=\"cur\" bg_ending=\"_shadow\">"
                "<mark key=\"A\" sprite=\"A\"/><mark key=\"B\" sprite=\"B\"/></font>");
    kxSpriteFont font;
    // Each mark asks the container for its own background name, so a missing "_shadow" sprite
    // produces one error line per mark. The glyph then stores the container's fallback sprite.
    const std::string out = kxtest::capture_stdout([&] { font.load_xml(xml.root(), container); });
    EXPECT_EQ(out,
              "Error kxSpriteDataContainer: Can't find sprite data: A_shadow\n"
              "Error kxSpriteDataContainer: Can't find sprite data: B_shadow\n");
    EXPECT_EQ(font.get_glyph_background('A'), kxSpriteDataContainer::get_fallback());
}

TEST_F(SpriteFontTest, BinaryRoundTripRebuildsTheFont) {
    XmlText xml(font_xml);
    kxSpriteFont font;
    font.load_xml(xml.root(), container);
    const std::string path = dir.file("font.bin");
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        font.serialize(file, container);
        ASSERT_TRUE(file.close());
    }
    kxSpriteFont back;
    // `back` already holds three glyphs, but still ends with exactly three after reading, so
    // reading replaces the loaded state.
    back.load_xml(xml.root(), container);  // reading starts afresh
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    back.serialize(file, container);
    // No bytes left shows that reading consumed exactly what writing produced.
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    ASSERT_EQ(back.get_glyph_count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.get_glyph_at(i).key, font.get_glyph_at(i).key);
        EXPECT_EQ(back.get_glyph_at(i).sprite, font.get_glyph_at(i).sprite);
        EXPECT_EQ(back.get_glyph_at(i).background, font.get_glyph_at(i).background);
    }
    EXPECT_EQ(back.get_glyph('C'), sprite("unk"));
    EXPECT_EQ(back.get_cursor(), sprite("cur"));
    EXPECT_EQ(back.get_color(1), kxColor(10, 20, 30, 255));
    EXPECT_EQ(back.get_mark_offset(), 2);
    EXPECT_STREQ(back.get_bg_ending().get_chars(), "_bg");
}

TEST(kxSpriteFontData, StoredCountsPastTheListsAreReadAndDropped) {
    kxtest::TempDir dir;
    const std::string path = dir.file("def.bin");
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        kxString name("big"), empty;
        file.serialize_string(name);
        file.serialize_string(empty);
        file.serialize_string(empty);
        file.serialize_string(empty);
        // The counts exceed the caps of 32 colours and 128 marks. The marker after the lists
        // detects whether every stored record was read.
        int offset = 3, colors = 40, marks = 130, marker = 777;
        file.serialize_int(offset);
        file.serialize_int(colors);
        for (int i = 0; i < colors; ++i) {
            kxSpriteFontColor c;
            c.id = i;
            c.serialize(file);
        }
        file.serialize_int(marks);
        for (int i = 0; i < marks; ++i) {
            kxSpriteFontMark m;
            m.sprite = kxString(i);
            // For i of 128 and above, the cast wraps the key to a negative value.
            m.key = static_cast<int8_t>(i);
            m.serialize(file);
        }
        file.serialize_int(marker);
        ASSERT_TRUE(file.close());
    }
    auto data = std::make_unique<kxSpriteFontData>();
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    data->serialize(file);
    int marker = 0;
    file.serialize_int(marker);
    file.close();
    EXPECT_EQ(marker, 777);  // the extras were read, so later fields stay aligned
    EXPECT_EQ(data->color_count, 32);
    EXPECT_EQ(data->colors[31].id, 31);
    EXPECT_EQ(data->mark_count, 128);
    EXPECT_STREQ(data->marks[127].sprite.get_chars(), "127");
    EXPECT_EQ(data->mark_offset, 3);
}

TEST(kxSpriteFontData, XmlKeepsTheFirst128MarksAnd32Colours) {
    std::string xml = "<font>";
    for (int i = 0; i < 130; ++i) xml += "<mark key=\"" + std::to_string(i) + "0\" sprite=\"s\"/>";
    xml += "<colors>";
    for (int i = 0; i < 40; ++i) xml += "<color id=\"" + std::to_string(i) + "\"/>";
    xml += "</colors></font>";
    XmlText text(xml);
    auto data = std::make_unique<kxSpriteFontData>();
    // The root has no name or `mark_offset` attribute, so those fields stay empty and zero.
    data->load_xml(text.root());
    EXPECT_EQ(data->mark_count, 128);
    EXPECT_EQ(data->color_count, 32);
    EXPECT_EQ(data->colors[31].id, 31);
    EXPECT_TRUE(data->name.is_empty());
    EXPECT_EQ(data->mark_offset, 0);
}

}  // namespace
