// Layout records and the kxGuiData aggregate: XML readers, binary order quirks, the layout
// files and the whole aggregate written, read and written again.
#include "gui/kxGuiData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/kxBinaryFileSDL.h"
#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"

namespace {

// Reads a 4-byte int at the offset in host byte order through memcpy, so the offset need not be
// aligned. It returns 0 when fewer than 4 bytes remain, so a bad offset fails the comparison
// instead of reading past the end.
int int_at(const std::string& bytes, size_t offset) {
    int v = 0;
    if (offset + 4 <= bytes.size()) memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Builds the expected encoding of a string: a 4-byte length followed by the characters, with no
// terminator. For example, "time_bg" becomes 4 + 7 = 11 bytes, which is the length compared at
// offset 12 below.
std::string string_bytes(const char* s) {
    const int n = int(strlen(s));
    return std::string(reinterpret_cast<const char*>(&n), 4) + s;
}

// XML -> record -> bytes -> fresh record -> bytes: the two byte strings are equal.
template <class R>
std::unique_ptr<R> round_trip(const std::string& xml, const char* root) {
    // The XML is read into a, a's bytes are read into b, and b is written again. Comparing those
    // bytes with a's shows that the binary reader and writer agree field for field.
    kxtest::XmlText doc(xml);
    auto a = std::make_unique<R>();
    a->read_xml(doc.root(root));
    auto b = std::make_unique<R>();
    const std::string first = kxtest::round_trip(*a, *b);
    // The root name is streamed into the failure message so that a mismatch names the record.
    EXPECT_EQ(kxtest::written(*b), first) << root;
    // The record rebuilt from bytes is returned, so the callers' value checks go through the
    // binary reader as well as the XML reader.
    return b;
}

// Every arrow, day and time slot gets its own value, so reading a name into the wrong index shows
// up. The time box, dispatch and load tests all reuse this text.
const char* time_box_xml =
    "<time><position x=\"-8\" y=\"6\" place=\"2\"/><sprites background=\"time_bg\" arrow_0=\"a0\" arrow_1=\"a1\" "
    "arrow_2=\"a2\" arrow_3=\"a3\"/><day_text value=\"d\"><box_size x=\"40\" y=\"9\"/><offset x=\"1\" y=\"2\"/>"
    "<color r=\"1\"/><stats align=\"1\"/></day_text><time_text value=\"t\"><box_size x=\"50\" y=\"9\"/>"
    "<offset x=\"3\" y=\"4\"/><color g=\"2\"/><stats/></time_text><time_names time_0=\"Morning\" time_1=\"Day\" "
    "time_2=\"Evening\" time_3=\"Night\"/><day_names day_0=\"Mon\" day_1=\"Tue\" day_2=\"Wed\" day_3=\"Thu\" "
    "day_4=\"Fri\" day_5=\"Sat\" day_6=\"Sun\"/></time>";

// A small tile box with only the required children, spliced in as the info box's first child.
const char* tile_box_xml =
    "<tile_box><size x=\"20\" y=\"10\"/><frame><top left=\"tl\"/><middle/><bottom/></frame>"
    "<background sprite=\"bg\"><top_left/><bottom_right/><color/></background></tile_box>";

// The records below write some fields in a different order from the XML, so each block checks byte
// offsets in the written form as well as the values read back.
TEST(GuiLayoutRecords, BinaryOrderQuirks) {
    // the time box: position, place, background first
    {
        // Position x and y, then place, take the first 12 bytes, and the background string starts
        // right after them.
        auto r = round_trip<kxGuiTimeBoxData>(time_box_xml, "time");
        const std::string b = kxtest::written(*r);
        EXPECT_EQ(int_at(b, 0), -8);
        EXPECT_EQ(int_at(b, 4), 6);
        EXPECT_EQ(int_at(b, 8), 2);
        EXPECT_EQ(b.substr(12, 11), string_bytes("time_bg"));
        EXPECT_STREQ(r->day_names[6].get_chars(), "Sun");
        EXPECT_STREQ(r->time_names[2].get_chars(), "Evening");
        EXPECT_STREQ(r->arrows[3].get_chars(), "a3");
        EXPECT_EQ(r->time_text.offset, kxPair(3, 4));
        // the names are last: Sun closes the record
        EXPECT_EQ(b.substr(b.size() - 7), string_bytes("Sun"));
    }
    // info box item margins: left, top, right, bottom
    {
        // The margin attributes are given as left, right, top, bottom with the values 1, 2, 3, 4,
        // so the written order shows up as the sequence 1, 3, 2, 4.
        const std::string xml = std::string("<info_box>") + tile_box_xml +
                                "<frame><text_color/><item color_id=\"3\"/><margin left=\"1\" right=\"2\" top=\"3\" "
                                "bottom=\"4\"/></frame><object_offset x=\"5\" y=\"6\"/><selection y_margin=\"9\">"
                                "<button first=\"b1\" second=\"b2\"/><key first=\"k1\" second=\"k2\"/></selection>"
                                "</info_box>";
        auto r = round_trip<kxGuiInfoBoxData>(xml, "info_box");
        kxGuiTileBoxData frame = r->frame;
        kxGuiTextColor color = r->text_color;
        // The frame and text colour vary in size, so their lengths are measured by writing copies
        // of them. Twelve more fixed bytes then come before the margins.
        const size_t skip = kxtest::written(frame).size() + kxtest::written(color).size() + 4 + 8;
        const std::string b = kxtest::written(*r);
        EXPECT_EQ(int_at(b, skip), 1);
        EXPECT_EQ(int_at(b, skip + 4), 3);
        EXPECT_EQ(int_at(b, skip + 8), 2);
        EXPECT_EQ(int_at(b, skip + 12), 4);
        // The selection element's y_margin ends up in answer_spacing, and item color_id ends up in
        // item_color_id.
        EXPECT_STREQ(r->second_key.get_chars(), "k2");
        EXPECT_EQ(r->answer_spacing, 9);
        EXPECT_EQ(r->item_color_id, 3);
    }
    // options rows: label position, control position, text
    {
        std::string xml = "<options><default_size w=\"300\" h=\"200\"/><background sprite=\"bg\"/>"
                          "<selection sprite=\"sel\" w=\"1\" h=\"2\"/><slider bg=\"a\" fg=\"b\" active=\"c\" "
                          "inactive=\"d\"/>";
        const char* rows[5][2] = {{"sound", "sound_slider"},
                                  {"music", "music_slider"},
                                  {"screen", "screen_cycler"},
                                  {"resolution", "resolution_cycler"},
                                  {"controls", "controls_cycler"}};
        // Row i puts its label at x = i*10, y = 1, with its own name as text, and its control at x
        // = i*10 + 5, y = 2. For the resolution row (i = 3) that gives the label (30, 1) and the
        // control (35, 2).
        for (int i = 0; i < 5; ++i) {
            xml += "<" + std::string(rows[i][0]) + " x=\"" + std::to_string(i * 10) + "\" y=\"1\" text=\"" +
                   rows[i][0] + "\"/>";
            xml += "<" + std::string(rows[i][1]) + " x=\"" + std::to_string(i * 10 + 5) + "\" y=\"2\"/>";
        }
        xml += "<edit_controls x=\"7\" y=\"8\" keyboard_text=\"kb\" gamepad_text=\"gp\"/><back text=\"Back\" x=\"3\" "
               "y=\"4\"/><text_color/><cursor_pattern velocity=\"1\"><step x=\"0\" y=\"0\"/></cursor_pattern>"
               "</options>";
        auto r = round_trip<kxGuiOptionsData>(xml, "options");
        EXPECT_EQ(r->rows[kxGuiOptionsData::RESOLUTION].label_position, kxPair(30, 1));
        EXPECT_EQ(r->rows[kxGuiOptionsData::RESOLUTION].control_position, kxPair(35, 2));
        EXPECT_STREQ(r->rows[kxGuiOptionsData::CONTROLS].text.get_chars(), "controls");
        EXPECT_EQ(r->back_position, kxPair(3, 4));
        EXPECT_EQ(r->cursor_pattern.get_count(), 1);
        // size (8), colour (4), two strings, selection size (8), four slider strings: then row 0
        const std::string b = kxtest::written(*r);
        // 8 + 4, then "bg" (4 + 2 = 6), then "sel" (4 + 3 = 7), then 8, then four one-letter
        // strings of 5 bytes each, which adds up to 53. Row 0 then holds the label x of 0, the
        // control x of 5 at +8, and the text at +16.
        const size_t row0 = 8 + 4 + 6 + 7 + 8 + 4 * 5;
        EXPECT_EQ(int_at(b, row0), 0);
        EXPECT_EQ(int_at(b, row0 + 8), 5);
        EXPECT_EQ(b.substr(row0 + 16, 9), string_bytes("sound"));
    }
    // relationship header sprites: left, right, middle into the same fields
    {
        // The header sprites are given in the order middle, left, right, while the record stores
        // and writes them as left, right, middle.
        const std::string xml =
            "<relationship_frame><frames><grid_size x=\"2\" y=\"3\"/><top/><middle/><bottom/></frames>"
            "<character_frame><meter background=\"mb\" cursor=\"mc\" x=\"1\" y=\"2\" left_offset=\"3\" "
            "right_offset=\"4\"/><sprites a=\"sa\" b=\"sb\"/><position x=\"5\" y=\"6\" offset=\"7\"/>"
            "<name x=\"8\" y=\"9\"/><name_text/><smiley_icons good=\"g\" neutral=\"n\" bad=\"b\" special=\"s\"/>"
            "<smiley_position/></character_frame><arrows><up sprite=\"up\" x=\"1\"/><down sprite=\"dn\" y=\"2\"/>"
            "</arrows><header text=\"Friends\"><sprites middle=\"hm\" left=\"hl\" right=\"hr\"/>"
            "<header_position x=\"1\" y=\"2\" total_width=\"99\"/><header_text_position/><header_text/></header>"
            "<cut top=\"11\" bottom=\"12\"/></relationship_frame>";
        auto r = round_trip<kxGuiRelationshipData>(xml, "relationship_frame");
        EXPECT_STREQ(r->header_left.get_chars(), "hl");
        EXPECT_STREQ(r->header_right.get_chars(), "hr");
        EXPECT_STREQ(r->header_middle.get_chars(), "hm");
        EXPECT_EQ(r->header_total_width, 99);
        EXPECT_EQ(r->cut_bottom, 12);
        const std::string b = kxtest::written(*r);
        // The three header strings must appear next to each other in that field order somewhere in
        // the bytes.
        EXPECT_NE(b.find(string_bytes("hl") + string_bytes("hr") + string_bytes("hm")), std::string::npos);
    }
}

// Two text items, one sprite and one picture. Only the third item has its own colour. The default
// text colour comes last in the element.
const char* credits_xml =
    "<credits><items><item type=\"text\"><stats text=\"Made by\" space_below=\"4\"/></item>"
    "<item type=\"sprite\"><stats sprite=\"logo\" space_below=\"8\"/></item>"
    "<item type=\"text\"><stats text=\"own\"/><color r=\"1\" g=\"2\" b=\"3\"/></item>"
    "<item type=\"picture\"><stats sprite=\"x\" text=\"t\"/></item></items>"
    "<default_size x=\"400\" y=\"300\"/><background r=\"0\" g=\"0\" b=\"0\" sprite=\"cbg\"/>"
    "<stats move_speed=\"1\" press_speed=\"3\"/>"
    "<default_text_color r=\"200\" g=\"100\" b=\"50\" ba=\"7\"/></credits>";

TEST(GuiLayoutRecords, CreditsItemsAndCounts) {
    auto r = round_trip<kxGuiCreditsData>(credits_xml, "credits");
    // Every item element is counted, whatever its type.
    ASSERT_EQ(r->item_count, 4);
    // read before the items although it comes last in the element
    EXPECT_EQ(r->items[0].color.color, kxColor(200, 100, 50, 255));
    // Giving only ba in default_text_color is enough to switch on a background whose RGB stays at
    // 255.
    EXPECT_TRUE(r->items[0].color.has_background);
    EXPECT_EQ(r->items[0].color.background_color, kxColor(255, 255, 255, 7));
    EXPECT_TRUE(r->items[0].is_text);
    EXPECT_STREQ(r->items[1].value.get_chars(), "logo");
    EXPECT_FALSE(r->items[1].is_text);
    // An item with its own colour element ignores the default colour and gets no background,
    // because it has no ba.
    EXPECT_EQ(r->items[2].color.color, kxColor(1, 2, 3, 255));
    EXPECT_FALSE(r->items[2].color.has_background);
    // A picture item takes its value from sprite even though text is also given, and it is not
    // treated as text.
    EXPECT_STREQ(r->items[3].value.get_chars(), "x");
    EXPECT_FALSE(r->items[3].is_text);
    EXPECT_EQ(r->move_speed, kxFixed::from_int(1));
    // count then the items
    const std::string b = kxtest::written(*r);
    // The item count comes first, so the first item's value "Made by" (4 + 7 bytes) starts at
    // offset 4.
    EXPECT_EQ(int_at(b, 0), 4);
    EXPECT_EQ(b.substr(4, 11), string_bytes("Made by"));

    // 129 items keep 128
    std::string many = "<credits><items>";
    // Each sprite is named by its index, so the last item kept must be s127.
    for (int i = 0; i < 129; ++i) many += "<item type=\"sprite\"><stats sprite=\"s" + std::to_string(i) + "\"/></item>";
    many += "</items><default_size/><background/><stats/><default_text_color/></credits>";
    auto m = round_trip<kxGuiCreditsData>(many, "credits");
    EXPECT_EQ(m->item_count, 128);
    EXPECT_STREQ(m->items[127].value.get_chars(), "s127");

    // stored counts 200 and -5: the members after the items still read right
    kxGuiCreditsItem item;
    item.value = "v";
    const std::string one = kxtest::written(item);
    kxGuiCreditsData empty;
    empty.window_size = kxPair(640, 480);
    empty.move_speed = kxFixed::from_int(2);
    const std::string rest = kxtest::written(empty).substr(4);  // after the count 0
    struct Case {
        int count;
        int items_stored;
        int kept;
    } cases[] = {{200, 200, 128}, {-5, 0, 0}};
    for (const Case& c : cases) {
        std::string bytes(reinterpret_cast<const char*>(&c.count), 4);
        for (int i = 0; i < c.items_stored; ++i) bytes += one;
        bytes += rest;
        auto back = std::make_unique<kxGuiCreditsData>();
        EXPECT_TRUE(kxtest::read_whole(bytes, [&](kxBinaryFile& f) { back->serialize(f); })) << c.count;
        EXPECT_EQ(back->item_count, c.kept) << c.count;
        EXPECT_EQ(back->window_size, kxPair(640, 480)) << c.count;
        EXPECT_EQ(back->move_speed, kxFixed::from_int(2)) << c.count;
    }
}

TEST(GuiLayoutRecords, TextColorAndMarginDefaults) {
    // only_ba sets nothing but the background alpha. plain sets only red and the scale.
    kxtest::XmlText doc("<r><only_ba ba=\"9\"/><plain r=\"1\" scale=\"2\"/><margin left=\"3\" right=\"4\"/></r>");
    const kxXmlNode root = doc.root("r");
    kxGuiTextColor ba;
    ba.read_xml(root.get_child("only_ba"));
    // ba alone turns on the background, and the unset colour and scale channels keep their
    // defaults of 255 and 1.
    EXPECT_TRUE(ba.has_background);
    EXPECT_EQ(ba.background_color, kxColor(255, 255, 255, 9));
    EXPECT_EQ(ba.scale, 1);
    kxGuiTextColor plain;
    // A non-default background is set first, to show that read_xml overwrites it even when no ba
    // is present.
    plain.background_color = kxColor(1, 1, 1, 1);
    plain.read_xml(root.get_child("plain"));
    EXPECT_FALSE(plain.has_background);
    // read whatever the flag
    EXPECT_EQ(plain.background_color, kxColor(255, 255, 255, 255));
    EXPECT_EQ(plain.scale, 2);
    kxGuiTextStyle style;
    // The style takes the colour with red 1 and the other channels at 255, the scale as a float,
    // and the background flag.
    plain.apply_to_style(style);
    EXPECT_EQ(style.color, kxColor(1, 255, 255, 255));
    EXPECT_FLOAT_EQ(style.scale, 2.0f);
    EXPECT_FALSE(style.has_background);

    kxGuiMargins m;
    m.read_xml(root.get_child("margin"));
    // Margins that are not given default to 0.
    EXPECT_EQ(m.top, 0);
    EXPECT_EQ(m.bottom, 0);
    // The inner size subtracts left + right and top + bottom: 20 - (3 + 4) = 13 and 10 - 0 = 10.
    // The top-left is (left, top).
    EXPECT_EQ(m.get_inner_size(kxVector2(20, 10)), kxVector2(13, 10));
    EXPECT_EQ(m.get_top_left(), kxVector2(3, 0));
}

TEST(GuiLayoutRecords, StatusFrameReservedStringsAreEmpty) {
    const std::string xml =
        "<status_frame><header_position x=\"1\" y=\"2\"/><header width=\"10\"><sprites/><text><box_size/><offset/>"
        "<color/><stats/></text></header><stat_box_position/><stat_box><size/><top/><middle/><bottom/></stat_box>"
        "<grid_box><size x=\"2\" y=\"2\"/><top/><middle/><bottom/></grid_box><boxes item=\"ib\" avatar=\"ab\"/>"
        "<karma_icons bad=\"kb\" neutral=\"kn\" good=\"kg\"/><clothes_position/><tool_position/>"
        "<accessory_position/><avatar_box_position x=\"4\"/><stats_margin/><charisma_text_color/>"
        "<strength_text_color/><intelligence_text_color/><agility_text_color/><karma_text_color/>"
        "<karma_negative_color/><karma_neutral_color/><karma_positive_color r=\"0\"/>"
        "<karma_thresholds bad=\"-10\" good=\"10\"/></status_frame>";
    kxtest::XmlText doc(xml);
    kxGuiStatusFrameData r;
    // Every named child is present, so the reader must print nothing.
    const std::string out = kxtest::capture_stdout([&] { r.read_xml(doc.root("status_frame")); });
    EXPECT_EQ(out, "");
    const std::string b = kxtest::written(r);
    // A record holding only the leading members is filled, so that their written sizes can be
    // measured.
    kxGuiStatusFrameData front;
    front.header_position = r.header_position;
    front.header = r.header;
    front.stat_box_position = r.stat_box_position;
    front.stat_box = r.stat_box;
    front.grid_box = r.grid_box;
    // The 16 bytes stand for the two positions, header_position and stat_box_position. The next
    // two ints are the lengths of the two reserved strings, and 0 means that they are empty. The
    // box item string "ib" comes after them.
    const size_t at = kxtest::written(front.header).size() + 16 + kxtest::written(front.stat_box).size() +
                      kxtest::written(front.grid_box).size();
    EXPECT_EQ(int_at(b, at), 0);
    EXPECT_EQ(int_at(b, at + 4), 0);
    EXPECT_EQ(b.substr(at + 8, 6), string_bytes("ib"));
    EXPECT_EQ(r.karma_bad_threshold, -10);
    // The avatar box position is the fourth entry of positions, after the clothes, tool and
    // accessory positions.
    EXPECT_EQ(r.positions[3], kxPair(4, 0));
}

// Layout documents handed to read_node: repeats, unknown and missing elements.
TEST(GuiData, ReadNodeDispatch) {
    auto data = std::make_unique<kxGuiData>();
    const std::string xml =
        std::string("<gui_layout><unknown_thing a=\"1\"/><cursor sprite=\"mouse\"/><hud>") + time_box_xml +
        "</hud><status_view><overlay_color r=\"1\" g=\"2\" b=\"3\" a=\"4\"/></status_view>"
        "<page_arrow sprite=\"pa\"><shake velocity=\"2\"><step x=\"1\" y=\"0\"/><step x=\"-1\" y=\"0\"/></shake>"
        "</page_arrow><under_construction><sprite main=\"m\" place=\"4\" background=\"b\"/>"
        "<background_color a=\"10\"/><sound name=\"beep\"/></under_construction>"
        "<under_construction><sprite main=\"m2\"/><background_color/><sound/></under_construction>"
        "<keyboard><key name=\"Escape\" sprite=\"key_escape\"/></keyboard></gui_layout>";
    kxtest::XmlText doc(xml);
    const std::string out = kxtest::capture_stdout([&] {
        // Each top-level child goes to read_node on its own, into the same aggregate. The unknown
        // element produces no output.
        for (kxXmlNode n = doc.root("gui_layout").get_child(); n.is_valid(); n = n.get_next()) data->read_node(n);
    });
    EXPECT_EQ(out, "");
    EXPECT_STREQ(data->cursor_sprite.get_chars(), "mouse");
    EXPECT_STREQ(data->time_box.day_names[0].get_chars(), "Mon");
    EXPECT_EQ(data->status_view.overlay_color, kxColor(1, 2, 3, 4));
    EXPECT_EQ(data->page_arrow.shake.get_count(), 2);
    // the last occurrence wins and its absent attributes reset
    EXPECT_STREQ(data->notice.main_sprite.get_chars(), "m2");
    EXPECT_EQ(data->notice.main_place, 0);
    EXPECT_STREQ(data->notice.sound_name.get_chars(), "");
    EXPECT_EQ(data->notice.background_color, kxColor(255, 255, 255, 255));
    // The keyboard element yields one key glyph.
    EXPECT_EQ(data->key_glyphs.count, 1);

    // a record element without its named children: one line per missing element, defaults read
    kxtest::XmlText bare("<gui_layout><overlay_box/><hud/></gui_layout>");
    // The same aggregate is used again, so the checks after this show that a bare element resets
    // values that were read earlier.
    const std::string missing = kxtest::capture_stdout([&] {
        for (kxXmlNode n = bare.root("gui_layout").get_child(); n.is_valid(); n = n.get_next()) data->read_node(n);
    });
    EXPECT_EQ(missing,
              "ERROR kxGuiOverlayBoxData: missing element sprites in overlay_box\n"
              "ERROR kxGuiOverlayBoxData: missing element times in overlay_box\n"
              "ERROR kxGuiOverlayBoxData: missing element text in overlay_box\n"
              "ERROR kxGuiData: missing element time in hud\n"
              // the text records' own readers report their children
              "ERROR kxGuiTextData: missing element box_size in \n"
              "ERROR kxGuiTextData: missing element offset in \n"
              "ERROR kxGuiTextData: missing element color in \n"
              "ERROR kxGuiTextData: missing element stats in \n"
              "ERROR kxGuiTextData: missing element box_size in \n"
              "ERROR kxGuiTextData: missing element offset in \n"
              "ERROR kxGuiTextData: missing element color in \n"
              "ERROR kxGuiTextData: missing element stats in \n");
    // After the missing-element errors the defaults are still read, so the text colour scale is 1
    // and the day name "Mon" from the first document becomes empty.
    EXPECT_EQ(data->overlay_box.text_color.scale, 1);
    EXPECT_STREQ(data->time_box.day_names[0].get_chars(), "");
}

// The gui element with files on disk, through the fake engine: empty lists, an unreadable file,
// and the whole aggregate written, read and written again.
TEST(GuiData, LoadFilesAndCacheTheAggregate) {
    kxFakeEngine engine;
    engine.init();
    kxtest::TempDir dir;
    // The atlas, the texture and the sample layout are read from the source tree's Data/Gui
    // folder.
    const std::string root = kxtest::source_dir() + "/Data/Gui/";
    ASSERT_TRUE(kxtest::write_file(dir.file("a.xml"), std::string("<gui_layout><hud>") + time_box_xml +
                                                          "</hud><cursor sprite=\"first\"/></gui_layout>"));
    ASSERT_TRUE(kxtest::write_file(dir.file("b.xml"), "<gui_layout><cursor sprite=\"second\"/></gui_layout>"));
    const std::string graphics = "<graphics batcher=\"gui_batcher\" sprite=\"" + root + "gui_atlas.xml\" texture=\"" +
                                 root + "gui.png\"/>";
    {
        // With no layout files the graphics still load and the records stay at their defaults,
        // without any output.
        kxtest::XmlText doc("<gui>" + graphics + "<gui_datas/></gui>");
        auto data = std::make_unique<kxGuiData>();
        const std::string out = kxtest::capture_stdout([&] { data->load(doc.root("gui")); });
        EXPECT_EQ(out, "");
        EXPECT_STREQ(data->batcher_name.get_chars(), "gui_batcher");
        EXPECT_GT(data->sprites.get_count(), 0);
        EXPECT_STREQ(data->time_box.background.get_chars(), "");
    }
    // the sample file first: its hud and cursor are replaced by the later files'
    kxtest::XmlText doc("<gui>" + graphics + "<gui_datas><data name=\"" + root + "layout_base.xml\"/><data name=\"" +
                        dir.file("a.xml") + "\"/><data name=\"" + dir.file("nope.xml") + "\"/><data name=\"" +
                        dir.file("b.xml") + "\"/></gui_datas></gui>");
    auto data = std::make_unique<kxGuiData>();
    const std::string out = kxtest::capture_stdout([&] { data->load(doc.root("gui")); });
    // The missing file causes one error line, and loading goes on with the next file.
    EXPECT_EQ(out, "ERROR xml: Can't read file: " + dir.file("nope.xml") + "|\n");
    // Later files overwrite earlier ones: a.xml sets the cursor to "first" and then b.xml sets it
    // to "second". The hud from a.xml survives because b.xml has none.
    EXPECT_STREQ(data->cursor_sprite.get_chars(), "second");
    EXPECT_STREQ(data->time_box.time_names[3].get_chars(), "Night");
    EXPECT_GT(data->font.get_glyph_count(), 0);
    // Neither a.xml nor b.xml has a console, so this value comes from the sample file.
    EXPECT_STREQ(data->console.sprite.get_chars(), "gui_white");

    // the engine's file, which carries the images
    kxBinaryFileSDL file;
    // The same SDL-backed binary file is used for writing, reading and writing again.
    const std::string first = kxtest::written_through(file, [&](kxBinaryFile& f) { data->serialize(f); });
    auto back = std::make_unique<kxGuiData>();
    EXPECT_TRUE(kxtest::read_through(file, first, [&](kxBinaryFile& f) { back->serialize(f); }));
    // the graphics are written from their source files, so the records are compared as bytes
    // and the graphics entry by entry
    struct Records {
        kxGuiData* d;
        void serialize(kxBinaryFile& f) { d->serialize_records(f); }
    } a{data.get()}, b{back.get()};
    EXPECT_EQ(kxtest::written_through(file, [&](kxBinaryFile& f) { b.serialize(f); }),
              kxtest::written_through(file, [&](kxBinaryFile& f) { a.serialize(f); }));
    ASSERT_EQ(back->sprites.get_count(), data->sprites.get_count());
    for (int i = 0; i < data->sprites.get_count(); ++i) {
        EXPECT_STREQ(back->sprites[i].get_name(), data->sprites[i].get_name());
        EXPECT_EQ(back->sprites[i].orig_size, data->sprites[i].orig_size);
    }
    EXPECT_EQ(back->font.get_glyph_count(), data->font.get_glyph_count());
    // Glyph 'a' must exist in both fonts, because the pointer is dereferenced without a check.
    EXPECT_EQ(back->font.get_glyph('a')->orig_size, data->font.get_glyph('a')->orig_size);
    EXPECT_EQ(back->texture.get_size(), data->texture.get_size());
    EXPECT_STREQ(back->time_box.day_names[4].get_chars(), "Fri");
}

}  // namespace
