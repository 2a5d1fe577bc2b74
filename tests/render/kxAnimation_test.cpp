/*
 * Tests frame-by-frame animation playback, the animation data records (XML load and save, binary
 * serialization) and the eight-way and four-way direction players. The AnimationTest fixture
 * writes a six-sprite atlas to a temporary folder and loads it into a sprite data container, so
 * names f0..f5 resolve to real sprite data. Players get a record through set_data with that
 * container, then reset and update once per tick. XML cases parse text through XmlText and compare
 * frame lists through names_of. Binary cases write with kxBinaryFileStd and read into a fresh
 * record, then check a trailing marker or the bytes left to prove the reader took exactly what was
 * written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "support/kxTestUtil.h"
#include "render/kxAnimation.h"
#include "render/kxAnimationData.h"
#include "render/kxAnimationEightWay.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"

namespace {

// A container with sprites f0 .. f5 (16 x 16) read from a small atlas file.
class AnimationTest : public testing::Test {
protected:
    // Builds atlas XML with six 16 x 16 sprites side by side on one row at x = 16 * i, e.g. f3 at
    // x = 48. The ASSERTs stop the test before load runs on a file that was never written, and
    // before any case that relies on all six names.
    void SetUp() override {
        std::string xml = "<TextureAtlas imagePath=\"a.png\" width=\"128\" height=\"128\">";
        for (int i = 0; i < 6; ++i)
            xml += "<sprite n=\"f" + std::to_string(i) + "\" x=\"" + std::to_string(16 * i) + "\" y=\"0\" w=\"16\" h=\"16\"/>";
        xml += "</TextureAtlas>";
        ASSERT_TRUE(kxtest::write_file(dir.file("atlas.xml"), xml));
        container.load(dir.file("atlas.xml").c_str());
        ASSERT_EQ(container.get_count(), 6);
    }

    // Fills the record with names f0 .. f(frames - 1), which match the fixture's atlas; callers
    // keep frames within the record's capacity, which is 16 for kxAnimationData, as the range test
    // further down shows.
    kxAnimationData data_of(int frames, int show_time, bool loop, bool reverse = false) {
        kxAnimationData data;
        data.header.show_time = show_time;
        data.header.loop = loop;
        data.header.reverse = reverse;
        for (int i = 0; i < frames; ++i) data.frames[data.frame_count++] = ("f" + std::to_string(i)).c_str();
        return data;
    }

    kxtest::TempDir dir;
    kxSpriteDataContainer container;
};

// Parses the text once into the owned document; root() asks that same document for its root on
// each call.
struct XmlText {
    explicit XmlText(const std::string& text) { doc.read_text(text.c_str(), text.size()); }
    kxXmlNode root() const { return doc.get_root(); }
    kxXmlDocument doc;
};

// Copies the names into std::string so gtest can compare whole lists and print both sides when
// they differ.
std::vector<std::string> names_of(const kxString* names, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(names[i].get_chars());
    return out;
}

// Three frames shown for 5 updates each give a duration of 15. After update n the index is (n - 1)
// / 5, so update 5 is still frame 0 and update 6 is frame 1. is_done turns true only on update 15.
TEST_F(AnimationTest, EachFrameStaysForTheShowTime) {
    kxAnimation anim;
    anim.set_data(data_of(3, 5, false), container);
    anim.reset();
    EXPECT_EQ(anim.get_duration(), 15);
    for (int update = 1; update <= 15; ++update) {
        anim.update();
        EXPECT_EQ(anim.get_current_index(), (update - 1) / 5) << "after update " << update;
        EXPECT_EQ(anim.is_done(), update == 15) << "after update " << update;
    }
    // the run is over: frame and timer stay
    for (int update = 0; update < 7; ++update) anim.update();
    // Updates after the end clamp rather than wrap: the index holds the last frame and the timer
    // holds the show time.
    EXPECT_EQ(anim.get_current_index(), 2);
    EXPECT_EQ(anim.get_timer(), 5);
    EXPECT_TRUE(anim.is_done());
    EXPECT_EQ(anim.get_current(), container.get_sprite_data("f2"));
}

// With show time 2 each index is seen on two updates; after frame 2 the run wraps to 0 and a
// looping run never reports done.
TEST_F(AnimationTest, LoopingWrapsAndIsNeverDone) {
    kxAnimation anim;
    anim.set_data(data_of(3, 2, true), container);
    anim.reset();
    std::vector<int> frames;
    for (int update = 0; update < 8; ++update) {
        anim.update();
        frames.push_back(anim.get_current_index());
        EXPECT_FALSE(anim.is_done());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 2, 2, 0, 0}));
}

// A reversed run starts on the last frame, so reset_sprite already shows f2. With show time 1 it
// steps 2, 1, 0 and then holds frame 0; the sprite follows the current frame.
TEST_F(AnimationTest, ReversedRunsBackwardsAndEndsOnTheFirstFrame) {
    kxAnimation anim;
    anim.set_data(data_of(3, 1, false, true), container);
    kxSprite sprite;
    anim.reset_sprite(sprite);
    EXPECT_EQ(sprite.sprite_data, container.get_sprite_data("f2"));
    std::vector<int> frames;
    for (int update = 0; update < 6; ++update) {
        anim.update_sprite(sprite);
        frames.push_back(anim.get_current_index());
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(anim.is_done());
    EXPECT_EQ(sprite.sprite_data, container.get_sprite_data("f0"));
}

// The show time comes from base 5 and the speed: 5 / 2 = 2.5 gives 3, 5 / 0.5 gives 10, a very
// high speed bottoms out at 1, and a zero or negative speed gives 500.
TEST_F(AnimationTest, SpeedDividesTheBaseShowTime) {
    const struct {
        float speed;
        int show_time;
    } cases[] = {{2.0f, 3}, {100.0f, 1}, {0.5f, 10}, {0.0f, 500}, {-3.0f, 500}, {1.0f, 5}};
    kxAnimation anim;
    anim.set_data(data_of(3, 5, true), container);
    for (const auto& c : cases) {
        anim.set_speed(c.speed);
        EXPECT_EQ(anim.get_show_time(), c.show_time) << "speed " << c.speed;
    }
    // reset drops the speed factor, so the show time is back to the base 5.
    anim.reset();
    EXPECT_EQ(anim.get_show_time(), 5);
}

// A player that never got data has no frames: updates leave the index at 0, and both the sprite
// and get_current give the container's fallback.
TEST_F(AnimationTest, WithoutFramesStaysOnFrameZeroAndShowsTheFallback) {
    kxAnimation anim;
    kxSprite sprite;
    for (int update = 0; update < 20; ++update) anim.update_sprite(sprite);
    EXPECT_EQ(anim.get_current_index(), 0);
    EXPECT_EQ(sprite.sprite_data, kxSpriteDataContainer::get_fallback());
    EXPECT_EQ(anim.get_current(), kxSpriteDataContainer::get_fallback());
}

// The unknown name prints one error line to stdout. The frame still takes its slot, holding the
// fallback, so the count stays 2 and later indices keep their positions.
TEST_F(AnimationTest, MissingNameReportsAndUsesTheFallback) {
    kxAnimationData data = data_of(2, 5, true);
    data.frames[1] = "nope";
    kxAnimation anim;
    const std::string out = kxtest::capture_stdout([&] { anim.set_data(data, container); });
    EXPECT_EQ(out, "Error kxSpriteDataContainer: Can't find sprite data: nope\n");
    EXPECT_EQ(anim.get_frame_count(), 2);
    EXPECT_EQ(anim.get_frame(1), kxSpriteDataContainer::get_fallback());
}

// Six updates at show time 1 put the index on 5; the new record has only two frames.
TEST_F(AnimationTest, ShorterFramesAfterSetDataAreReadSafely) {
    kxAnimation anim;
    anim.set_data(data_of(6, 1, true), container);
    anim.reset();
    for (int update = 0; update < 6; ++update) anim.update();
    ASSERT_EQ(anim.get_current_index(), 5);
    anim.set_data(data_of(2, 1, true), container);  // the current frame stays until reset
    // The stale index 5 is read inside the new two-frame list, giving its last frame, f1.
    EXPECT_EQ(anim.get_current(), container.get_sprite_data("f1"));
}

// Header attributes are read from the root element. Single frame children are taken first, in
// document order, and ranges come after them, wherever they sit. The short record stops after
// walk_1..walk_3, while the long record also counts the descending run range down as run_3, run_2,
// run_1.
TEST(kxAnimationData, FrameChildrenComeBeforeRanges) {
    XmlText xml(
        "<anim show_time=\"7\" loop=\"false\" name=\"walk\" id=\"4\">"
        "<frames base=\"walk_\" first=\"1\" last=\"3\"/><frame name=\"stand\"/>"
        "<frames base=\"run_\" first=\"3\" last=\"1\"/><frame name=\"jump\"/></anim>");
    kxAnimationData data;
    data.load_xml(xml.root());
    EXPECT_EQ(data.header.show_time, 7);
    EXPECT_FALSE(data.header.loop);
    EXPECT_FALSE(data.header.reverse);
    EXPECT_STREQ(data.header.name.get_chars(), "walk");
    EXPECT_EQ(data.header.id, 4);
    EXPECT_EQ(names_of(data.frames, data.frame_count),
              (std::vector<std::string>{"stand", "jump", "walk_1", "walk_2", "walk_3"}));

    kxLongAnimationData long_data;
    long_data.load_xml(xml.root());
    EXPECT_EQ(names_of(long_data.frames, long_data.frame_count),
              (std::vector<std::string>{"stand", "jump", "walk_1", "walk_2", "walk_3", "run_3", "run_2", "run_1"}));
}

// Missing attributes give show time 5, loop on, reverse off, an empty name and id -1.
TEST(kxAnimationData, HeaderDefaultsWhenAttributesAreMissing) {
    XmlText xml("<anim><frame name=\"a\"/></anim>");
    kxAnimationData data;
    data.load_xml(xml.root());
    EXPECT_EQ(data.header.show_time, 5);
    EXPECT_TRUE(data.header.loop);
    EXPECT_FALSE(data.header.reverse);
    EXPECT_TRUE(data.header.name.is_empty());
    EXPECT_EQ(data.header.id, -1);
}

// The first range could name two billion frames, but expansion stops once the list is full. The
// short record holds 16 (w0..w15) and the long one 512 (w0..w511), so the second range is never
// reached.
TEST(kxAnimationData, HugeRangesStopWhenTheListIsFull) {
    XmlText xml(
        "<anim><frames base=\"w\" first=\"0\" last=\"2000000000\"/>"
        "<frames base=\"v\" first=\"2147483647\" last=\"-2147483648\"/></anim>");
    kxAnimationData data;
    data.load_xml(xml.root());
    ASSERT_EQ(data.frame_count, 16);
    EXPECT_STREQ(data.frames[15].get_chars(), "w15");

    auto long_data = std::make_unique<kxLongAnimationData>();
    long_data->load_xml(xml.root());
    ASSERT_EQ(long_data->frame_count, 512);
    EXPECT_STREQ(long_data->frames[511].get_chars(), "w511");
}

// A range whose last value is the largest int yields exactly two names and ends, instead of
// stepping the counter past that value.
TEST(kxAnimationData, RangeEndingAtTheLargestIntStops) {
    XmlText xml("<anim><frames base=\"x\" first=\"2147483646\" last=\"2147483647\"/></anim>");
    kxAnimationData data;
    data.load_xml(xml.root());
    EXPECT_EQ(names_of(data.frames, data.frame_count), (std::vector<std::string>{"x2147483646", "x2147483647"}));
}

// The first save keeps the default name and id, so only show_time, loop and reverse are written.
// The second save has name and id set, and these follow reverse.
TEST(kxAnimationData, SaveWritesNameAndIdOnlyWhenSet) {
    kxXmlDocument doc;
    kxXmlNode root = doc.create("anims");
    kxAnimationData data;
    data.frames[data.frame_count++] = "a";
    data.save_xml(root.add_child("anim"));
    data.header.name = "n";
    data.header.id = 3;
    data.header.loop = false;
    data.save_xml(root.add_child("anim"));
    std::string text;
    doc.print_text(text);
    EXPECT_NE(text.find("<anim show_time=\"5\" loop=\"true\" reverse=\"false\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<anim show_time=\"5\" loop=\"false\" reverse=\"false\" name=\"n\" id=\"3\">"), std::string::npos)
        << text;

    kxAnimationData back;
    // Reads back the second anim element, the one carrying name and id.
    back.load_xml(root.get_child("anim").get_next("anim"));
    EXPECT_EQ(back.header.id, 3);
    EXPECT_FALSE(back.header.loop);
    EXPECT_EQ(names_of(back.frames, back.frame_count), (std::vector<std::string>{"a"}));
}

// A long record with 20 frames, named "0".."19" by kxString(i), is written and followed by a
// marker int. Reading it into the short record keeps the first 16 names. The other four are still
// read past, so the marker read afterwards equals 12345.
TEST(kxAnimationData, BinaryRoundTripAndExtraNamesSkipped) {
    kxtest::TempDir dir;
    const std::string path = dir.file("anim.bin");
    auto long_data = std::make_unique<kxLongAnimationData>();
    long_data->header.name = "long";
    long_data->header.id = 9;
    for (int i = 0; i < 20; ++i) long_data->frames[long_data->frame_count++] = kxString(i);
    int marker = 12345;
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        long_data->serialize(file);
        file.serialize_int(marker);
        ASSERT_TRUE(file.close());
    }
    kxAnimationData data;
    int read_marker = 0;
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_read(path.c_str()));
        data.serialize(file);
        file.serialize_int(read_marker);
        file.close();
    }
    EXPECT_EQ(data.frame_count, 16);
    EXPECT_STREQ(data.frames[15].get_chars(), "15");
    EXPECT_STREQ(data.header.name.get_chars(), "long");
    EXPECT_EQ(data.header.id, 9);
    EXPECT_EQ(read_marker, marker);
}

// With only right given, every direction gets right's two frames and its draw order 3. Directions
// 3, 4 and 7 are mirrored.
TEST(kxAnimationEightWayData, RightOnlyIsCompletedFromMirrorsAndNeighbours) {
    XmlText xml("<anim><right draw_order=\"3\"><frame name=\"r0\"/><frame name=\"r1\"/></right></anim>");
    kxAnimationEightWayData data;
    data.load_xml(xml.root());
    const bool flipped[8] = {false, false, false, true, true, false, false, true};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(names_of(data.frames[d], data.frame_count[d]), (std::vector<std::string>{"r0", "r1"})) << d;
        EXPECT_EQ(data.flip[d], flipped[d]) << d;
        EXPECT_EQ(data.draw_order[d], 3) << d;
    }
}

// With only left given, every direction gets its single frame. Directions 0, 3 and 7 come out
// mirrored, so right is a flipped copy of left.
TEST(kxAnimationEightWayData, LeftOnlyGivesRightFlippedAndRightDownUnflipped) {
    XmlText xml("<anim><left><frame name=\"l\"/></left></anim>");
    kxAnimationEightWayData data;
    data.load_xml(xml.root());
    const bool flipped[8] = {true, false, false, true, false, false, false, true};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(data.frame_count[d], 1) << d;
        EXPECT_EQ(data.flip[d], flipped[d]) << d;
    }
}

// Diagonal directions fill from down or up before falling back to right. Direction 7 keeps
// up_left's draw order of 2.
TEST(kxAnimationEightWayData, DiagonalsTakeDownAndUpBeforeAnyOther) {
    XmlText xml(
        "<anim><down><frame name=\"d\"/></down><up_left draw_order=\"2\"><frame name=\"u\"/></up_left>"
        "<right><frames base=\"r\" first=\"1\" last=\"2\"/></right></anim>");
    kxAnimationEightWayData data;
    data.load_xml(xml.root());
    const char* first[8] = {"r1", "d", "d", "d", "r1", "u", "r1", "u"};
    const bool flipped[8] = {false, false, false, true, true, false, false, true};
    for (int d = 0; d < 8; ++d) {
        ASSERT_GT(data.frame_count[d], 0) << d;
        EXPECT_STREQ(data.frames[d][0].get_chars(), first[d]) << d;
        EXPECT_EQ(data.flip[d], flipped[d]) << d;
    }
    EXPECT_EQ(data.draw_order[7], 2);
}

// add_prefix puts "hero_" in front of every frame name before saving. Zero bytes left after
// reading shows the reader used the whole file. Slot 6 holds up's frame, so it reads "hero_b".
TEST(kxAnimationEightWayData, PrefixAndBinaryRoundTrip) {
    XmlText xml("<anim show_time=\"3\"><down><frame name=\"a\"/></down><up><frame name=\"b\"/></up></anim>");
    kxAnimationEightWayData data;
    data.load_xml(xml.root());
    data.add_prefix("hero_");
    kxtest::TempDir dir;
    const std::string path = dir.file("eight.bin");
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        data.serialize(file);
        ASSERT_TRUE(file.close());
    }
    kxAnimationEightWayData back;
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    back.serialize(file);
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    EXPECT_EQ(back.header.show_time, 3);
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(names_of(back.frames[d], back.frame_count[d]), names_of(data.frames[d], data.frame_count[d])) << d;
        EXPECT_EQ(back.flip[d], data.flip[d]) << d;
    }
    EXPECT_STREQ(back.frames[6][0].get_chars(), "hero_b");
}

// Built over dirty memory without a zero-fill first (as new T and a list's inline room build
// them), the records still start at their defaults: every member has its initialiser.
template <class T>
struct DirtyBuilt {
    // The buffer is filled with a fixed non-zero byte before placement new, so any member without
    // an initialiser would show that pattern instead of its default.
    alignas(T) unsigned char room[sizeof(T)];
    T* record;
    DirtyBuilt() {
        memset(room, 0xA5, sizeof(room));
        record = new (room) T;
    }
    // The record lives inside room rather than in its own allocation, so its destructor has to be
    // called by hand.
    ~DirtyBuilt() { record->~T(); }
};

// Compares against a freshly built header, so the check follows whatever defaults the header
// declares; only the name is required to be empty.
void expect_default_header(const kxAnimationHeader& h) {
    const kxAnimationHeader fresh;
    EXPECT_EQ(h.show_time, fresh.show_time);
    EXPECT_EQ(h.loop, fresh.loop);
    EXPECT_EQ(h.reverse, fresh.reverse);
    EXPECT_EQ(h.id, fresh.id);
    EXPECT_STREQ(h.name.get_chars(), "");
}

// Checks every frame slot of the short record, and for each of the eight directions the flip,
// count, draw order and first frame name.
TEST(kxAnimationData, RecordsBuiltOverDirtyMemoryStartAtTheirDefaults) {
    DirtyBuilt<kxAnimationData> one;
    expect_default_header(one.record->header);
    EXPECT_EQ(one.record->frame_count, 0);
    for (const kxString& f : one.record->frames) EXPECT_STREQ(f.get_chars(), "");
    DirtyBuilt<kxLongAnimationData> long_one;
    expect_default_header(long_one.record->header);
    EXPECT_EQ(long_one.record->frame_count, 0);
    DirtyBuilt<kxAnimationEightWayData> eight;
    expect_default_header(eight.record->header);
    for (int d = 0; d < kxAnimationEightWayData::direction_count; ++d) {
        EXPECT_FALSE(eight.record->flip[d]) << d;
        EXPECT_EQ(eight.record->frame_count[d], 0) << d;
        EXPECT_EQ(eight.record->draw_order[d], 0) << d;
        EXPECT_STREQ(eight.record->frames[d][0].get_chars(), "") << d;
    }
}

// set_data leaves the player facing 2 (down).
TEST_F(AnimationTest, EightWaySpriteTakesTheDirectionsFlipAndFrame) {
    XmlText xml("<anim show_time=\"1\"><right><frame name=\"f0\"/><frame name=\"f1\"/></right>"
                "<down><frame name=\"f2\"/></down></anim>");
    kxAnimationEightWayData data;
    data.load_xml(xml.root());
    kxAnimationEightWay anim;
    anim.set_data(data, container);
    EXPECT_EQ(anim.get_direction(), 2);
    kxSprite sprite;
    // At show time 1, two updates step from f0 to f1, and get_count reports right's two frames.
    anim.reset_sprite(sprite, 4);  // left: right's frames, mirrored
    EXPECT_EQ(anim.get_direction(), 4);
    EXPECT_TRUE(sprite.flip);
    EXPECT_EQ(sprite.sprite_data, container.get_sprite_data("f0"));
    anim.update_sprite(sprite, 4);
    anim.update_sprite(sprite, 4);
    EXPECT_EQ(sprite.sprite_data, container.get_sprite_data("f1"));
    EXPECT_EQ(anim.get_count(), 2);

    // outside 0..7: nothing changes
    const kxSpriteData* before = sprite.sprite_data;
    // Direction 8 and direction -1 are both ignored, and get_draw_order(8) returns 0.
    anim.update_sprite(sprite, 8);
    anim.get_sprite(sprite, -1);
    EXPECT_EQ(anim.get_direction(), 4);
    EXPECT_EQ(sprite.sprite_data, before);
    EXPECT_EQ(anim.get_draw_order(8), 0);

    // The current index is 1, but down has a single frame, so the index is clamped and the sprite
    // shows f2 without mirroring.
    anim.get_sprite(sprite, 2);
    EXPECT_FALSE(sprite.flip);
    EXPECT_EQ(sprite.sprite_data, container.get_sprite_data("f2"));  // frame index kept inside down's one frame

    // Once the frames are cleared, the sprite falls back to the container's fallback sprite.
    anim.clear_frames();
    anim.get_sprite(sprite, 2);
    EXPECT_EQ(sprite.sprite_data, kxSpriteDataContainer::get_fallback());
}

// A four-way player starts facing 1 with no frames. Giving direction 1 two frames yields a
// duration of 10, that is 2 frames × 5.
TEST(kxAnimationFourWay, StartsFacingDown) {
    kxAnimationFourWay anim;
    EXPECT_EQ(anim.get_direction(), 1);
    EXPECT_EQ(anim.get_frame_count(), 0);
    anim.frame_count[1] = 2;
    EXPECT_EQ(anim.get_duration(), 10);
}

}  // namespace
