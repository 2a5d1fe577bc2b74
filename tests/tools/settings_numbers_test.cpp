// The numbers of the tools' settings files (block_editor.xml, sprite_cutter.xml and
// object_editor.xml) through their readers: every key against whole numbers at and past the int
// range, decimals past any range, and text that is no number. A number the reader cannot use
// is one line naming the file, the key, the text and what is used instead; the sprite cutter, a
// tool that writes files, refuses to cut instead.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/kxDataReport.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"
#include "tools/asset_tools/kxSpriteCutter.h"
#include "tools/block_editor/kxBlockEditorSettings.h"
#include "tools/object_editor/kxObjectEditorState.h"

namespace {

// What one read of a settings text gave: its lines, the key's value and whether it was taken.
struct Read {
    // Everything the reader printed while loading, compared whole against the one line expected,
    // or against "" when the text is taken.
    std::string printed;
    // The key's value as read back after the load, widened to double so whole and decimal keys
    // compare the same way; it stays 0 when the cutter refuses.
    double value = 0;
    // Set only by the sprite cutter reader, from load_config; the other readers leave it true.
    bool ok = true;
};

// Picks which column of Text is the expected number, and the wording of the rejection: "is not a
// whole number" for whole keys, "is not a number" for decimal keys.
enum class Kind { whole, decimal };
// What a bad number becomes. bound: a number out of range is held at the nearer end, and that end
// is named. fallback: out of range gives the fallback. Both use the fallback for text that is no
// number. refuse: the load fails and the line ends "nothing cut".
enum class Mend { bound, fallback, refuse };

// One key: the settings text with '@' where its text goes, the name its lines give, its range
// as the lines write it, and what replaces a number it cannot use.
struct Key {
    // Printed after "ERROR " at the head of each line, and given to the data scope the read runs
    // in.
    const char* file;
    // Only the first '@' is replaced, so each text names the one attribute under test and leaves
    // the rest valid.
    std::string xml;
    const char* name;
    Kind kind;
    // Compared against the parsed number; a value equal to either end is in range.
    double lo, hi;
    const char* lo_text;
    const char* hi_text;
    // Unused for refuse keys, which carry 0 and "" here.
    double fallback;
    const char* fallback_text;
    Mend mend;
    // Parses one settings text and reports what the tool's own reader made of it.
    std::function<Read(const std::string& xml)> read;
    // texts whose outcome the key's own later checks decide
    std::map<std::string, Read> overrides = {};
};

// Parses the text, then runs the given read with a data scope opened for the file. Both run inside
// the stdout capture, so every line the load prints lands in Read::printed.
template <class Load>
Read load(const char* file, const std::string& xml, Load&& f) {
    kxXmlDocument doc;
    doc.read_text(xml.data(), xml.size());
    // Starts with ok true and value 0, which the refuse checks rely on when the cutter gives up.
    Read r;
    r.printed = kxtest::capture_stdout([&] {
        kxDataScope scope(file);
        f(doc.get_root(), r);
    });
    return r;
}

// A fresh settings object per call, so no value carries over from one text to the next.
std::function<Read(const std::string&)> block(double (*get)(const kxBlockEditorSettings&)) {
    return [get](const std::string& xml) {
        return load("block_editor.xml", xml, [&](const kxXmlNode& root, Read& r) {
            kxBlockEditorSettings s;
            s.load_xml(root);
            r.value = get(s);
        });
    };
}

std::function<Read(const std::string&)> cutter(double (*get)(const kxSpriteCutter&)) {
    return [get](const std::string& xml) {
        return load("sprite_cutter.xml", xml, [&](const kxXmlNode& root, Read& r) {
            std::unique_ptr<kxSpriteCutter> c(new kxSpriteCutter());
            // A refused load skips the getter, so value stays 0 and only ok and printed are
            // checked.
            r.ok = c->load_config(root);
            if (r.ok) r.value = get(*c);
        });
    };
}

// Each call builds its own editor settings, released when the read ends.
std::function<Read(const std::string&)> object(double (*get)(const kxObjectEditorSettings&)) {
    return [get](const std::string& xml) {
        return load("object_editor.xml", xml, [&](const kxXmlNode& root, Read& r) {
            std::unique_ptr<kxObjectEditorSettings> s(new kxObjectEditorSettings());
            s->load_xml(root);
            r.value = get(*s);
        });
    };
}

// The remaining block_editor.xml elements, present but empty, so the plane and stats keys are the
// only ones that carry numbers.
const char* const block_tail =
    "<file path=\"Maps\" name=\"a\"/><main_set/><object_set/><template_set/><transparent_set/><sets/></r>";
// Empty plane or stats strings give elements with no attributes, which the absent-key test uses to
// reach the defaults.
std::string block_xml(const std::string& plane, const std::string& stats) {
    return "<r><plane " + plane + "/><stats " + stats + "/>" + block_tail;
}

// The process's model_id and the models' contents are spliced in as they are; the other process
// attributes stay fixed.
std::string cutter_xml(const std::string& process_id, const std::string& model) {
    return "<r><process base_name=\"b\" image_path=\"s.png\" result_path=\"Out\" model_id=\"" + process_id +
           "\"/><models>" + model + "</models></r>";
}

// The window's parts go inside light_window, the pack follows result, and the plane colour
// attributes go on plane_color.
std::string object_xml(const std::string& window, const std::string& pack, const std::string& plane_color) {
    return "<r><path name=\"Maps\"/><objects xml_file=\"o.xml\" texture=\"t.png\" sprite=\"t.xml\"/>"
           "<result name=\"out.xml\"/>" +
           pack + "<plane_color " + plane_color + "/><light_window>" + window + "</light_window></r>";
}

// The light window with one of its parts given.
std::string window(const std::string& size, const std::string& header, const std::string& radius) {
    // Only size, header_color and radius_range take attributes; the other parts stay empty.
    return "<slider/><size " + size + "/><sprites/><header_color " + header +
           "/><background_color/><text_color/><checkbox_background_color/><radius_range " + radius + "/>";
}

const std::string sizes = "text=\"80\" slider=\"120\" number=\"40\" direction=\"80\" height=\"20\"";
const std::string radius = "min_value=\"10\" max_value=\"410\" exp=\"2\"";
// One pack with id 3 and one lighting entry. So once the id is valid, the lines name the entry
// "lighting_pack 3 lighting #1", while the id key itself is named by position, "lighting_pack #1
// id".
const std::string pack = "<lighting_pack id=\"3\" name=\"p\"><lighting time=\"1\"><sun_color/><ambient_color/>"
                         "<shadow_color/></lighting></lighting_pack>";

// Replaces the first match only. In the cutter model, "x=\"8\"" hits the sprite size and "x=\"1\""
// hits the rectangle, because id="1" holds no x= before it.
std::string replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Kept as doubles so texts past the int range, such as 4294967328, compare exactly against the
// ends.
const double int_max = 2147483647.0, int_min = -2147483648.0;

std::vector<Key> keys() {
    // The valid values for the keys not under test. The stats values equal the fallbacks the stats
    // keys use.
    const std::string plane = "w=\"8\" h=\"6\"";
    const std::string stats = "mouse_speed=\"-3\" move_speed=\"25\" tile_size=\"48\" min_z=\"-6\" max_z=\"11\"";
    const std::string model = "<model id=\"1\"><sprite_size x=\"8\" y=\"8\"/><rectangle name=\"s\" x=\"1\" gy=\"0\"/></model>";
    // a rectangle's place is held within 2^30 of the sheet's corner (cells times sizes too)
    const std::map<std::string, Read> placed = {{"2147483647", {"", 1 << 30, true}}, {"-2147483648", {"", -(1 << 30), true}}};
    const std::string o_window = window(sizes, "", radius);
    // For example, plane w "0" gives "ERROR block_editor.xml: plane w 0 lies outside 1 to 256, 4
    // used" and value 4, while header_color g "300" gives "... 300 lies outside 0 to 255, 255
    // used" and value 255.
    return {
        // a plane side within the columns (w) and the blocks of a column (h) the blocks hold
        {"block_editor.xml", block_xml("w=\"@\" h=\"6\"", stats), "plane w", Kind::whole, 1, 256, "1", "256", 4, "4",
         Mend::fallback, block([](const kxBlockEditorSettings& s) { return double(s.plane_w); })},
        {"block_editor.xml", block_xml("w=\"8\" h=\"@\"", stats), "plane h", Kind::whole, 1, 256, "1", "256", 2, "2",
         Mend::fallback, block([](const kxBlockEditorSettings& s) { return double(s.plane_h); })},
        {"block_editor.xml", block_xml(plane, replace(stats, "tile_size=\"48\"", "tile_size=\"@\"")), "stats tile_size",
         Kind::whole, 1, 4096, "1", "4096", 48, "48", Mend::fallback,
         block([](const kxBlockEditorSettings& s) { return double(s.tile_size); })},
        {"block_editor.xml", block_xml(plane, replace(stats, "min_z=\"-6\"", "min_z=\"@\"")), "stats min_z", Kind::whole,
         -20832, 20832, "-20832", "20832", -6, "-6", Mend::fallback,
         block([](const kxBlockEditorSettings& s) { return double(s.min_z); })},
        {"block_editor.xml", block_xml(plane, replace(stats, "max_z=\"11\"", "max_z=\"@\"")), "stats max_z", Kind::whole,
         -20832, 20832, "-20832", "20832", 11, "11", Mend::fallback,
         block([](const kxBlockEditorSettings& s) { return double(s.max_z); })},
        {"block_editor.xml", block_xml(plane, replace(stats, "move_speed=\"25\"", "move_speed=\"@\"")), "stats move_speed",
         Kind::decimal, 0.001, 10000, "0.001", "10000", 25, "25", Mend::fallback,
         block([](const kxBlockEditorSettings& s) { return double(s.move_speed); })},
        {"block_editor.xml", block_xml(plane, replace(stats, "mouse_speed=\"-3\"", "mouse_speed=\"@\"")),
         "stats mouse_speed", Kind::decimal, -100, 100, "-100", "100", -3, "-3", Mend::fallback,
         block([](const kxBlockEditorSettings& s) { return double(s.mouse_speed); })},

        {"sprite_cutter.xml", cutter_xml("@", model), "process model_id", Kind::whole, 0, int_max, "0", "2147483647", 0,
         "", Mend::refuse, cutter([](const kxSpriteCutter& c) { return double(c.model_id); })},
        {"sprite_cutter.xml", cutter_xml("1", replace(model, "id=\"1\"", "id=\"@\"")), "model #1 id", Kind::whole, 0,
         int_max, "0", "2147483647", 0, "", Mend::refuse, cutter([](const kxSpriteCutter& c) { return double(c.models[0].id); })},
        {"sprite_cutter.xml", cutter_xml("1", replace(model, "x=\"8\"", "x=\"@\"")), "model #1 sprite_size x", Kind::whole,
         int_min, int_max, "-2147483648", "2147483647", 0, "", Mend::refuse,
         cutter([](const kxSpriteCutter& c) { return double(c.models[0].sprite_size.x); })},
        {"sprite_cutter.xml", cutter_xml("1", replace(model, "y=\"8\"", "y=\"@\"")), "model #1 sprite_size y", Kind::whole,
         int_min, int_max, "-2147483648", "2147483647", 0, "", Mend::refuse,
         cutter([](const kxSpriteCutter& c) { return double(c.models[0].sprite_size.y); })},
        {"sprite_cutter.xml", cutter_xml("1", replace(model, "x=\"1\"", "x=\"@\"")), "model #1 rectangle #1 x", Kind::whole,
         int_min, int_max, "-2147483648", "2147483647", 0, "", Mend::refuse,
         cutter([](const kxSpriteCutter& c) { return double(c.models[0].rects[0].position.x); }), placed},
        {"sprite_cutter.xml", cutter_xml("1", replace(replace(model, "y=\"8\"", "y=\"1\""), "gy=\"0\"", "gy=\"@\"")),
         "model #1 rectangle #1 gy", Kind::whole, int_min, int_max, "-2147483648", "2147483647", 0, "", Mend::refuse,
         cutter([](const kxSpriteCutter& c) { return double(c.models[0].rects[0].position.y); }), placed},

        {"object_editor.xml", object_xml(window(replace(sizes, "text=\"80\"", "text=\"@\""), "", radius), pack, ""),
         "light_window size text", Kind::whole, 0, 4000, "0", "4000", 0, "0", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.light_window_style.text_width); })},
        {"object_editor.xml", object_xml(window(replace(sizes, "height=\"20\"", "height=\"@\""), "", radius), pack, ""),
         "light_window size height", Kind::whole, 0, 4000, "0", "4000", 0, "0", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.light_window_style.row_height); })},
        {"object_editor.xml", object_xml(window(sizes, "", replace(radius, "min_value=\"10\"", "min_value=\"@\"")), pack, ""),
         "light_window radius_range min_value", Kind::decimal, 0, 8192, "0", "8192", 0, "0", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.light_window_style.radius_min.get_float()); })},
        {"object_editor.xml", object_xml(window(sizes, "", replace(radius, "max_value=\"410\"", "max_value=\"@\"")), pack, ""),
         "light_window radius_range max_value", Kind::decimal, 0, 8192, "0", "8192", 0, "0", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.light_window_style.radius_max.get_float()); })},
        {"object_editor.xml", object_xml(window(sizes, "", replace(radius, "exp=\"2\"", "exp=\"@\"")), pack, ""),
         "light_window radius_range exp", Kind::decimal, 0.01, 100, "0.01", "100", 1, "1", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.light_window_style.radius_exp.get_float()); })},
        {"object_editor.xml", object_xml(window(sizes, "g=\"@\"", radius), pack, ""), "light_window header_color g",
         Kind::whole, 0, 255, "0", "255", 255, "255", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.light_window_style.header_color.g); })},
        {"object_editor.xml", object_xml(o_window, pack, "a=\"@\""), "plane_color a", Kind::whole, 0, 255, "0", "255", 255,
         "255", Mend::bound, object([](const kxObjectEditorSettings& s) { return double(s.plane_color.a); })},
        {"object_editor.xml", object_xml(o_window, replace(pack, "id=\"3\"", "id=\"@\""), ""), "lighting_pack #1 id",
         Kind::whole, 0, int_max, "0", "2147483647", 0, "0", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.lighting_pack.id); })},
        {"object_editor.xml", object_xml(o_window, replace(pack, "time=\"1\"", "time=\"@\""), ""),
         "lighting_pack 3 lighting #1 time", Kind::whole, 0, 9, "0", "9", 0, "0", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.lighting_pack.entries[0].time); })},
        {"object_editor.xml", object_xml(o_window, replace(pack, "<sun_color/>", "<sun_color r=\"@\"/>"), ""),
         "lighting_pack 3 lighting #1 sun_color r", Kind::whole, 0, 255, "0", "255", 255, "255", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.lighting_pack.entries[0].sun.r); })},
        {"object_editor.xml", object_xml(o_window, replace(pack, "<shadow_color/>", "<shadow_color b=\"@\"/>"), ""),
         "lighting_pack 3 lighting #1 shadow_color b", Kind::whole, 0, 255, "0", "255", 255, "255", Mend::bound,
         object([](const kxObjectEditorSettings& s) { return double(s.lighting_pack.entries[0].shadow.b); })},
    };
}

// A text and the number it is as a whole number and as a decimal (NAN: none).
struct Text {
    // The text as it is spliced between the attribute's quotes.
    const char* text;
    // NAN here means the reader must reject the text for a key of that kind.
    double whole;
    double decimal;
};

// "1e999" is no whole number but, as a decimal, overflows to HUGE_VAL and lands in the
// outside-range branch. "nan" and "inf" are rejected either way, and " 7 " is taken with its
// spaces.
const Text texts[] = {
    {"2147483647", 2147483647.0, 2147483647.0},
    {"-2147483648", -2147483648.0, -2147483648.0},
    {"-1", -1, -1},
    {"0", 0, 0},
    {"4294967328", 4294967328.0, 4294967328.0},
    {"abc", NAN, NAN},
    {"", NAN, NAN},
    {"12abc", NAN, NAN},
    {"1e999", NAN, HUGE_VAL},
    {"nan", NAN, NAN},
    {"inf", NAN, NAN},
    {"32.9", NAN, 32.9},
    {" 7 ", 7, 7},
};

}  // namespace

TEST(SettingsNumbers, EveryKeyTakesOneNumberWithinItsRangeAndNamesWhatItUsesInstead) {
    for (const Key& k : keys()) {
        for (const Text& t : texts) {
            SCOPED_TRACE(std::string(k.name) + " = \"" + t.text + "\"");
            const std::string xml = replace(k.xml, "@", t.text);
            const Read r = k.read(xml);
            // Overrides are checked first and replace all the general expectations for that text.
            const auto over = k.overrides.find(t.text);
            if (over != k.overrides.end()) {
                EXPECT_EQ(r.printed, over->second.printed);
                EXPECT_EQ(r.value, over->second.value);
                continue;
            }
            // For example, "32.9" is NAN for a whole key, so it is rejected as text, but 32.9 for
            // a decimal key.
            const double v = k.kind == Kind::whole ? t.whole : t.decimal;
            const std::string head = std::string("ERROR ") + k.file + ": " + k.name + " ";
            const std::string outcome = k.mend == Mend::refuse ? "nothing cut" : "";
            // Rejected text is quoted in the line. Bound keys also use the fallback here, since
            // there is no nearer end to hold at.
            if (std::isnan(v)) {
                const char* what = k.kind == Kind::whole ? "is not a whole number" : "is not a number";
                EXPECT_EQ(r.printed, head + "\"" + t.text + "\" " + what + ", " +
                                         (k.mend == Mend::refuse ? outcome : std::string(k.fallback_text) + " used") + "\n");
                // Only refuse keys report failure; the others load and use the replacement.
                EXPECT_EQ(r.ok, k.mend != Mend::refuse);
                if (r.ok) {
                    EXPECT_DOUBLE_EQ(r.value, k.fallback);
                }
            } else if (v < k.lo || v > k.hi) {
                // For example, sun_color r "-1" gives "0 used", held at lo, while stats tile_size
                // "-1" gives "48 used", the fallback.
                const char* used = k.mend == Mend::fallback ? k.fallback_text : v < k.lo ? k.lo_text : k.hi_text;
                EXPECT_EQ(r.printed, head + t.text + " lies outside " + k.lo_text + " to " + k.hi_text + ", " +
                                         (k.mend == Mend::refuse ? outcome : std::string(used) + " used") + "\n");
                EXPECT_EQ(r.ok, k.mend != Mend::refuse);
                const double expected = k.mend == Mend::fallback ? k.fallback : v < k.lo ? k.lo : k.hi;
                if (r.ok) {
                    // A relative tolerance for large ends like 2147483647, plus a tiny absolute
                    // term so an expected 0 still matches exactly.
                    EXPECT_NEAR(r.value, expected, 1e-6 * std::fabs(expected) + 1e-9);
                }
            } else {
                EXPECT_EQ(r.printed, "");
                EXPECT_TRUE(r.ok);
                // The value may pass through float or fixed point, so for example 32.9 is matched
                // within 1e-5 relative, and at least 1e-5 absolute.
                EXPECT_NEAR(r.value, v, 1e-5 * std::max(1.0, std::fabs(v)));
            }
        }
    }
}

// An absent key reads as the value the file's format gives it, without a line.
TEST(SettingsNumbers, AbsentKeysTakeTheirDefaultsSilently) {
    kxBlockEditorSettings s;
    // Plane and stats with no attributes at all, so every block key falls back to its default.
    const std::string xml = block_xml("", "");
    kxXmlDocument doc;
    doc.read_text(xml.data(), xml.size());
    EXPECT_EQ(kxtest::capture_stdout([&] { s.load_xml(doc.get_root()); }), "");
    // The plane defaults 4 and 2 equal the fallbacks the plane keys use.
    EXPECT_EQ(s.plane_w, 4);
    EXPECT_EQ(s.plane_h, 2);
    EXPECT_EQ(s.tile_size, 48);
    EXPECT_EQ(s.min_z, -6);
    EXPECT_EQ(s.max_z, 11);
    EXPECT_FLOAT_EQ(s.move_speed, 25.0f);
    EXPECT_FLOAT_EQ(s.mouse_speed, -3.0f);

    std::unique_ptr<kxObjectEditorSettings> o(new kxObjectEditorSettings());
    // A pack with no id and an entry with no time, so those take their defaults too.
    const std::string object = object_xml(window("", "", ""), "<lighting_pack><lighting><sun_color/><ambient_color/>"
                                                              "<shadow_color/></lighting></lighting_pack>", "");
    doc.read_text(object.data(), object.size());
    EXPECT_EQ(kxtest::capture_stdout([&] { o->load_xml(doc.get_root()); }), "");
    EXPECT_EQ(o->light_window_style.text_width, 0);
    // The exponent default is compared as a fixed-point 1, not as a float.
    EXPECT_EQ(o->light_window_style.radius_exp, kxFixed::from_int(1));
    EXPECT_EQ(o->plane_color, kxColor(255, 255, 255, 255));
    EXPECT_EQ(o->lighting_pack.entries[0].sun, kxColor(255, 255, 255, 255));
}
