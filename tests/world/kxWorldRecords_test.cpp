/*
 * Tests the world's record types: how each reads its XML element, which defaults it keeps when
 * attributes are missing, and what it writes back. The binary cache form is checked through
 * kxtest::round_trip, which returns the bytes written so layouts can be checked by offset.
 * Fixed-point values are compared by their raw value in thousandths, so 1000 is 1. Lists with a
 * fixed capacity are checked to stop at it with one printed line, both when reading XML and when a
 * cache claims more entries than fit. Some cache numbers are checked to be clamped to their range
 * as they are read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"
#include "world/kxDynamicData.h"
#include "world/kxItemData.h"
#include "world/kxLightData.h"
#include "world/kxParticleData.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldAreaObjects.h"
#include "world/kxWaterData.h"
#include "world/kxWorldDatabase.h"

namespace {

// Parses the text at construction, so a record can be loaded from an inline XML string in one
// expression.
struct Doc {
    kxXmlDocument doc;
    explicit Doc(const std::string& text) { doc.read_text(text.data(), text.size()); }
    kxXmlNode root() const { return doc.get_root(); }
};

// Reads a 4-byte int at a byte offset of a cache's bytes, in host byte order; memcpy avoids an
// unaligned read.
int int_at(const std::string& bytes, size_t at) {
    int v = 0;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

}  // namespace

TEST(LightData, ReadsItsElement) {
    kxLightData bare;
    // The type is set before the load to show that a light element without a type attribute leaves
    // it alone.
    bare.type = kxLightData::TYPE_POINT;
    bare.load_xml(Doc("<light/>").root());
    EXPECT_EQ(bare.radius.value, 0);
    EXPECT_EQ(bare.color, kxColor(255, 255, 255, 255));
    EXPECT_EQ(bare.bounds.get_width().value, 0);
    EXPECT_FALSE(bare.isometric);
    EXPECT_EQ(bare.direction.x.value, 1000);  // (1, 1, 1), not normalised
    EXPECT_EQ(bare.direction.z.value, 1000);
    EXPECT_EQ(bare.inner.value, 0);
    EXPECT_EQ(bare.outer.value, 0);
    EXPECT_EQ(bare.type, kxLightData::TYPE_POINT);  // kept

    kxLightData light;
    // The direction 3, 0, 4 is divided by its length 5 on reading, giving 600 and 800 below.
    // Missing b and a colour values default to 255. The inner angle 30.5 is read as 30, while the
    // radius keeps its fraction.
    light.load_xml(Doc("<light type=\"spot\"><intensity radius=\"300.5\"/><color r=\"10\" g=\"20\"/>"
                       "<bounds x=\"0\" y=\"48\" z=\"0\" w=\"48\" h=\"48\" d=\"24\" type=\"isometric\"/>"
                       "<direction x=\"3\" y=\"0\" z=\"4\"/><angle inner=\"30.5\" outer=\"45\"/></light>")
                       .root());
    EXPECT_EQ(light.type, kxLightData::TYPE_SPOT);
    EXPECT_EQ(light.radius.value, 300500);
    EXPECT_EQ(light.color, kxColor(10, 20, 255, 255));
    EXPECT_TRUE(light.isometric);
    EXPECT_EQ(light.bounds.get_width().get_int(), 48);
    EXPECT_EQ(light.direction.x.value, 600);
    EXPECT_EQ(light.direction.y.value, 0);
    EXPECT_EQ(light.direction.z.value, 800);
    EXPECT_EQ(light.inner.value, 30000);
    EXPECT_EQ(light.outer.value, 45000);

    // Bounds without a type, or of type cube, clear an isometric flag set earlier.
    for (const char* type : {"", " type=\"cube\""}) {
        kxLightData l;
        l.isometric = true;
        l.load_xml(Doc(std::string("<light><bounds w=\"1\"") + type + "/></light>").root());
        EXPECT_FALSE(l.isometric) << type;
    }

    // written and read back: whole angles survive, the type by name
    kxXmlDocument doc;
    kxXmlNode node = doc.create("light");
    light.type = kxLightData::TYPE_POINT;
    light.save_xml(node);
    kxLightData again;
    again.load_xml(node);
    EXPECT_EQ(again.type, kxLightData::TYPE_POINT);
    EXPECT_EQ(again.outer.value, 45000);
    EXPECT_EQ(again.inner.value, 30000);
    EXPECT_EQ(again.radius.value, 300500);
    EXPECT_EQ(again.color, light.color);
    EXPECT_TRUE(again.isometric);
    EXPECT_EQ(again.bounds.top_left.y, light.bounds.top_left.y);
    EXPECT_EQ(again.direction.z.value, 800);
}

namespace {

// The direction as save_xml writes it, "x y z".
std::string written_direction(const kxLightData& light) {
    kxXmlDocument doc;
    kxXmlNode node = doc.create("light");
    light.save_xml(node);
    const kxXmlNode d = node.get_child("direction");
    // Attributes come back as the saved text, so the comparison sees the two-decimal formatting.
    return std::string(d.get_string("x")) + " " + d.get_string("y") + " " + d.get_string("z");
}

// The light written and read back.
void reread(kxLightData& light) {
    kxXmlDocument doc;
    kxXmlNode node = doc.create("light");
    light.save_xml(node);
    // Loading the node just saved leaves the light as a later read of its file would see it.
    light.load_xml(node);
}

}  // namespace

TEST(LightData, DirectionAndAnglesSettleAtTheFirstSave) {
    struct Case {
        const char* element;
        const char* first;  // what the first save writes
    };
    // The last case shows the normalising on save: (-10, 0.1, 0.2) has length about 10.0025,
    // giving -0.9998, 0.009998 and 0.019995, which are written as -1.00 0.01 0.02.
    const Case cases[] = {
        {"", "0.58 0.58 0.58"},  // missing: (1, 1, 1), written normalised
        {"<direction x=\"3\" y=\"0\" z=\"4\"/>", "0.60 0.00 0.80"},
        {"<direction x=\"0\" y=\"0\" z=\"0\"/>", "0.00 0.00 0.00"},
        {"<direction x=\"0.17\" y=\"0\" z=\"-0.98\"/>", "0.17 0.00 -0.98"},  // unit to two decimals: kept
        {"<direction x=\"0.577\" y=\"-0.577\" z=\"0.578\"/>", "0.58 -0.58 0.58"},
        {"<direction x=\"-10\" y=\"0.1\" z=\"0.2\"/>", "-1.00 0.01 0.02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        kxLightData light;
        light.load_xml(Doc(std::string("<light>") + c.element + "</light>").root());
        EXPECT_EQ(written_direction(light), c.first);
        reread(light);
        // A second save, after reading the first back, writes the same text.
        EXPECT_EQ(written_direction(light), c.first);
    }
    // angles off whole degrees, as the panel's sliders leave them: the nearest whole degree,
    // which a read gives back
    kxLightData light;
    // Raw 20123 is 20.123 degrees, which rounds down to 20, and 44.987 rounds up to 45; both
    // rounds write the same whole degrees.
    light.inner = kxFixed::from_raw(20123);
    light.outer = kxFixed::from_raw(44987);
    for (int round = 0; round < 2; ++round) {
        kxXmlDocument doc;
        kxXmlNode node = doc.create("light");
        light.save_xml(node);
        EXPECT_STREQ(node.get_child("angle").get_string("inner"), "20.00");
        EXPECT_STREQ(node.get_child("angle").get_string("outer"), "45.00");
        light.load_xml(node);
    }

    // directions all round, as aiming leaves them: a saved file saves to the same bytes
    for (int yaw = 0; yaw < 360; yaw += 5) {
        for (int pitch = -90; pitch <= 90; pitch += 5) {
            kxLightData light;
            // 0.0174533 turns degrees into radians, so every 5 degrees of yaw and pitch is tried.
            light.set_direction(kxFixed::from_float(yaw * 0.0174533f), kxFixed::from_float(pitch * 0.0174533f));
            reread(light);
            const std::string first = written_direction(light);
            reread(light);
            // The first reread may change the text, but from then on a save and read must give it
            // back unchanged.
            ASSERT_EQ(written_direction(light), first) << yaw << " " << pitch;
        }
    }
}

TEST(LightData, ResetDirectionAndBinaryForm) {
    kxLightData light;
    light.bounds = kxFixedCube(kxFixedVector3(1, 2, 3), kxFixedVector3(4, 5, 6));
    light.type = kxLightData::TYPE_POINT;
    // reset sets the spot type, radius 1280, a z direction of 1000 and equal inner and outer
    // angles, but leaves the bounds.
    light.reset();
    EXPECT_EQ(light.outer.value, 6282);
    EXPECT_EQ(light.inner.value, 6282);
    EXPECT_EQ(light.radius.get_int(), 1280);
    EXPECT_EQ(light.direction.z.value, 1000);
    EXPECT_EQ(light.type, kxLightData::TYPE_SPOT);
    EXPECT_EQ(light.bounds.top_left.y.get_int(), 2);  // kept

    light.set_type("point");
    // An unknown name leaves the type as it was, here point.
    light.set_type("laser");
    EXPECT_EQ(light.type, kxLightData::TYPE_POINT);

    // Yaw 0 and pitch 0 point along x; a yaw of half pi turns toward y, and a pitch of half pi
    // turns toward z.
    light.set_direction(kxFixed(), kxFixed());
    EXPECT_EQ(light.direction.x.value, 1000);
    light.set_direction(kxFixed::half_pi, kxFixed());
    EXPECT_NEAR(light.direction.x.value, 0, 8);  // half pi is 1.570
    EXPECT_NEAR(light.direction.y.value, 1000, 2);
    light.set_direction(kxFixed(), kxFixed::half_pi);
    EXPECT_NEAR(light.direction.z.value, 1000, 2);

    kxLightData placed;
    // copy_placed moves the copied bounds by the given position, so x 1 and 4 become 11 and 14.
    placed.copy_placed(light, kxFixedVector3(10, 0, 0));
    EXPECT_EQ(placed.bounds.top_left.x.get_int(), 11);
    EXPECT_EQ(placed.bounds.bottom_right.x.get_int(), 14);

    light.color = kxColor(1, 2, 3, 4);
    light.isometric = true;
    light.inner = kxFixed::from_int(12);
    kxLightData back;
    const std::string bytes = kxtest::round_trip(light, back);
    // The record is 57 bytes and ends with the type, whose 4 bytes start at 53.
    EXPECT_EQ(bytes.size(), 57u);
    EXPECT_EQ(back.color, light.color);
    EXPECT_EQ(back.bounds.bottom_right.z, light.bounds.bottom_right.z);
    EXPECT_TRUE(back.isometric);
    EXPECT_EQ(back.inner, light.inner);
    EXPECT_EQ(back.outer, light.outer);
    EXPECT_EQ(back.radius, light.radius);
    EXPECT_EQ(back.type, light.type);
    EXPECT_EQ(back.direction.z, light.direction.z);
    EXPECT_EQ(int_at(bytes, 53), kxLightData::TYPE_POINT);
}

TEST(LightAreaData, ReadsWritesAndDropsADarkAreasColour) {
    kxLightAreaData dark;
    dark.load_xml(Doc("<dark_area type=\"cylinder\" x=\"0\" y=\"10\" z=\"0\" w=\"20\" h=\"10\" d=\"5\">"
                      "<color r=\"1\" g=\"2\" b=\"3\"/></dark_area>")
                      .root());
    // A dark_area element gives light false and, with no ambient child, a zero ambient colour and
    // radius.
    EXPECT_FALSE(dark.light);
    EXPECT_EQ(dark.color, kxColor(1, 2, 3, 255));
    EXPECT_EQ(dark.type, kxLightAreaData::TYPE_CYLINDER);
    EXPECT_EQ(dark.shape.get_width().get_int(), 20);
    EXPECT_EQ(dark.ambient_color, kxColor(0, 0, 0, 0));
    EXPECT_EQ(dark.ambient_radius.value, 0);

    kxXmlDocument doc;
    kxXmlNode node = doc.create("dark_area");
    dark.save_xml(node);
    // A dark area's save writes neither colour nor ambient, so its colour does not survive: read
    // back it is white.
    EXPECT_FALSE(node.get_child("color").is_valid());
    EXPECT_FALSE(node.get_child("ambient").is_valid());
    kxLightAreaData back;
    back.load_xml(node);
    EXPECT_EQ(back.color, kxColor(255, 255, 255, 255));
    EXPECT_EQ(back.type, kxLightAreaData::TYPE_CYLINDER);
    EXPECT_EQ(back.shape.get_depth(), dark.shape.get_depth());

    kxLightAreaData lit;
    lit.load_xml(Doc("<light_area type=\"isometric\" x=\"0\" y=\"0\" z=\"0\" w=\"48\" h=\"24\" d=\"10\">"
                     "<ambient radius=\"64\" r=\"9\"/></light_area>")
                     .root());
    EXPECT_TRUE(lit.light);
    EXPECT_EQ(lit.type, kxLightAreaData::TYPE_ISOMETRIC);
    EXPECT_EQ(lit.shape.get_width().get_int(), 72);  // the iso box's bounds: w + h
    EXPECT_EQ(lit.ambient_radius.get_int(), 64);
    EXPECT_EQ(lit.ambient_color, kxColor(9, 255, 255, 255));
    kxFixedCube before = lit.shape;
    // An unknown type makes the load leave the type and shape as they were.
    lit.load_xml(Doc("<light_area type=\"sphere\" w=\"5\"/>").root());
    EXPECT_EQ(lit.type, kxLightAreaData::TYPE_ISOMETRIC);
    EXPECT_EQ(lit.shape.get_width(), before.get_width());

    kxLightAreaData cube;
    cube.load_xml(Doc("<light_area type=\"cube\" w=\"5\" h=\"6\" d=\"7\"><ambient radius=\"2\"/></light_area>").root());
    kxXmlNode lit_node = doc.create("light_area");
    cube.save_xml(lit_node);
    // A lit area's save writes its type by name, a colour and the ambient radius.
    EXPECT_STREQ(lit_node.get_string("type"), "cube");
    EXPECT_TRUE(lit_node.get_child("color").is_valid());
    EXPECT_EQ(lit_node.get_child("ambient").get_int("radius"), 2);

    kxLightAreaData copy;
    cube.color = kxColor(5, 6, 7, 8);
    // The light area's cache form is 41 bytes, and type, colour, ambient and shape all read back.
    EXPECT_EQ(kxtest::round_trip(cube, copy).size(), 41u);
    EXPECT_EQ(copy.type, cube.type);
    EXPECT_EQ(copy.color, cube.color);
    EXPECT_EQ(copy.ambient_radius, cube.ambient_radius);
    EXPECT_EQ(copy.ambient_color, cube.ambient_color);
    EXPECT_EQ(copy.shape.bottom_right.y, cube.shape.bottom_right.y);
}

TEST(ParticleAndShadowData, ReadAndRoundTrip) {
    kxParticleData p;
    p.load_xml(Doc("<particle id=\"3\" name=\"leaf\"><sprite name=\"leaf_0\" x=\"1.5\" y=\"-2\"/>"
                   "<body w=\"4\" h=\"5\" d=\"6\" mass=\"0.25\"/><velocity density=\"0.1\" drag=\"0.2\" friction=\"0.3\"/>"
                   "<stats liquify=\"true\"/></particle>")
                   .root());
    EXPECT_EQ(p.get_id(), 3);
    // With no shadow attribute the shadow stays -1, while an explicit shadow of 0 is read as 0.
    EXPECT_EQ(p.shadow, -1);
    EXPECT_TRUE(p.liquify);
    EXPECT_EQ(p.sprite_x.value, 1500);
    EXPECT_EQ(p.mass.value, 250);
    EXPECT_EQ(p.friction.value, 300);
    kxParticleData zero;
    zero.load_xml(Doc("<particle><sprite shadow=\"0\"/></particle>").root());
    EXPECT_EQ(zero.shadow, 0);
    EXPECT_FALSE(zero.liquify);

    kxParticleData back;
    kxtest::round_trip(p, back);
    EXPECT_EQ(back.id_name.name, "leaf");
    EXPECT_EQ(back.sprite, "leaf_0");
    EXPECT_EQ(back.sprite_y, p.sprite_y);
    EXPECT_EQ(back.body_d, p.body_d);
    EXPECT_EQ(back.drag, p.drag);
    EXPECT_EQ(back.density, p.density);
    EXPECT_EQ(back.shadow, -1);
    EXPECT_TRUE(back.liquify);

    kxShadowData s;
    s.id = 5;
    // The shadow element carries no id, so the id set before loading stays 5.
    s.load_xml(Doc("<shadow sprite=\"round\"/>").root());
    EXPECT_EQ(s.id, 5);
    EXPECT_EQ(s.sprite, "round");
    kxShadowData s2;
    // The 13 bytes are two 4-byte values and the five characters of round.
    EXPECT_EQ(kxtest::round_trip(s, s2).size(), 4u + 4u + 5u);
    // A shadow record compares against an int: it equals 5 and is less than 6.
    EXPECT_TRUE(s2 == 5);
    EXPECT_TRUE(s2 < 6);
}

// A number of a particle or a water kind read from a cache is held to its range as it is read,
// also when the file stops after it.
TEST(ParticleAndWaterData, ACacheNumberIsHeldAsItIsReadAlsoWhenTheFileStopsAfterIt) {
    kxParticleData particle;
    particle.id_name.id = 3;
    particle.friction = kxFixed::from_int(2);
    kxWaterData water;
    water.id_name.id = 2;
    water.wave_stats[0] = water.wave_stats[1] = 8;
    water.particle_count = 1;
    water.particles[0].odds = kxFixed::from_int(2);
    water.sparkle_frequency = 5000;
    const std::string p = kxtest::written(particle), w = kxtest::written(water);
    // Friction and odds must lie in 0 to 1, and the sparkle frequency in 0 to 3600; a value
    // outside is replaced by the bound and reported.
    const char* const friction = "particle 3 friction 2 lies outside 0 to 1, 1 used\n";
    const char* const odds = "water 2 particle odds 2 lies outside 0 to 1, 1 used\n";
    const char* const frequency = "water 2 sparkle frequency 5000 lies outside 0 to 3600, 3600 used\n";
    struct Case {
        std::string bytes;
        bool is_water;
        std::vector<const char*> lines;
    } cases[] = {
        {p, false, {friction}},
        {p.substr(0, p.size() - 9), false, {friction}},  // drag, shadow and liquify missing
        {w, true, {odds, frequency}},
        {w.substr(0, w.size() - 8), true, {odds, frequency}},  // the sparkles' spread missing
        {w.substr(0, w.size() - 16), true, {odds}},           // the sparkles and their numbers missing
    };
    // Each shortened case still reports the clamped number, because the check happens as that
    // number is read rather than after the whole record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        kxParticleData particle_back;
        kxWaterData water_back;
        const std::string out = kxtest::capture_stdout([&] {
            if (c.is_water) kxtest::read_record(c.bytes, water_back);
            else kxtest::read_record(c.bytes, particle_back);
        });
        for (const char* line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << out;
        if (c.is_water) {
            EXPECT_EQ(water_back.particles[0].odds, kxFixed::one);
            // The frequency is only checked where its bytes were in the file.
            if (c.lines.size() == 2) {
                EXPECT_EQ(water_back.sparkle_frequency, 3600);
            }
        } else {
            EXPECT_EQ(particle_back.friction, kxFixed::one);
        }
    }
}

TEST(FrequencyRange, PulsesAroundTheBottomCentre) {
    kxFrequencyRange range;
    EXPECT_TRUE(range.is_neutral());
    // A min of 0.5 and a max of 1.5 make the range non-neutral.
    range.min = kxFixed(1, 2);
    range.max = kxFixed(3, 2);
    EXPECT_FALSE(range.is_neutral());
    struct Case {
        int t;
        int factor;
    } cases[] = {{0, 1000}, {15, 500}, {45, 1500}, {60, 1000}, {75, 500}};
    for (const Case& c : cases) EXPECT_NEAR(range.get_factor(c.t).value, c.factor, 3) << c.t;

    const kxFixedCube start(kxFixedVector3(0, 0, 0), kxFixedVector3(100, 40, 20));
    kxFixedCube cube = start;
    // At factor 1.5 the width 100 becomes 150 and the height 40 becomes 60. The depth and bottom z
    // stay, and the anchor point (4, 2) moves by at most 2 raw.
    range.apply(45, cube);
    EXPECT_NEAR(cube.get_width().value, 150000, 300);
    EXPECT_NEAR(cube.get_height().value, 60000, 300);
    EXPECT_EQ(cube.get_depth(), start.get_depth());
    EXPECT_NEAR(cube.get_anchor_point(4, 2).x.value, start.get_anchor_point(4, 2).x.value, 2);
    EXPECT_NEAR(cube.get_anchor_point(4, 2).y.value, start.get_anchor_point(4, 2).y.value, 2);
    EXPECT_EQ(cube.bottom_right.z, start.bottom_right.z);

    // A frequency of 0 or below makes apply leave the cube as it is.
    for (int frequency : {0, -4}) {
        range.frequency = frequency;
        kxFixedCube same = start;
        range.apply(7, same);
        EXPECT_EQ(same.bottom_right.x, start.bottom_right.x);
        EXPECT_EQ(same.top_left.y, start.top_left.y);
    }

    kxFrequencyRange read;
    // Missing min and frequency attributes read as 0.
    read.load_xml(Doc("<pulse max=\"2\"/>").root());
    EXPECT_EQ(read.frequency, 0);
    EXPECT_EQ(read.min.value, 0);
    EXPECT_EQ(read.max.value, 2000);
    kxFrequencyRange back;
    // The cache form is 12 bytes.
    EXPECT_EQ(kxtest::round_trip(read, back).size(), 12u);
    EXPECT_EQ(back.max, read.max);
}

TEST(ItemData, ReadsTypesScriptsAndPrices) {
    struct Case {
        const char* stats;
        int type;
        int script;
    } cases[] = {
        {"<stats type=\"Food\"/>", ITEM_FOOD, -1},       {"<stats type=\"fish\" script=\"0\"/>", ITEM_FOOD, 0},
        {"<stats type=\"gear\" script=\"12\"/>", ITEM_GEAR, 12}, {"<stats type=\"Weapon\"/>", ITEM_WEAPON, -1},
        {"<stats type=\"key\"/>", ITEM_MISC, -1},         {"<stats type=\"\"/>", ITEM_MISC, -1},
        {"", ITEM_MISC, -1},
    };
    for (const Case& c : cases) {
        kxItemData item;
        item.load_xml(Doc(std::string("<item id=\"1\" name=\"A\">") + c.stats + "</item>").root());
        EXPECT_EQ(item.type, c.type) << c.stats;
        EXPECT_EQ(item.script, c.script) << c.stats;
    }

    kxItemData kept;
    kept.buy = 9;
    kept.sell = 4;
    // An item without a price element keeps the buy and sell it already had.
    kept.load_xml(Doc("<item id=\"2\"/>").root());
    EXPECT_EQ(kept.buy, 9);
    EXPECT_EQ(kept.sell, 4);

    kxItemData apple;
    apple.load_xml(Doc("<item id=\"1\" name=\"Apple\"><description text=\"A red apple.\"/><sprite name=\"apple\"/>"
                       "<price buy=\"5\" sell=\"2\"/><stats type=\"Food\"/></item>")
                       .root());
    kxItemData back;
    const std::string bytes = kxtest::round_trip(apple, back);
    // id, name, buy, sell, description, sprite, type, script
    EXPECT_EQ(int_at(bytes, 0), 1);
    // Strings are a 4-byte length followed by their characters. Apple's text sits at 8, so buy
    // comes at 13 and sell at 17. The description's length is at 21 and its text at 25, the
    // sprite's length at 37 and its text at 41, then type at 46, script at 50 and the end at 54.
    EXPECT_EQ(bytes.substr(8, 5), "Apple");
    EXPECT_EQ(int_at(bytes, 13), 5);
    EXPECT_EQ(int_at(bytes, 17), 2);
    EXPECT_EQ(bytes.substr(25, 12), "A red apple.");
    EXPECT_EQ(bytes.substr(41, 5), "apple");
    EXPECT_EQ(int_at(bytes, 46), ITEM_FOOD);
    EXPECT_EQ(int_at(bytes, 50), -1);
    EXPECT_EQ(bytes.size(), 54u);
    EXPECT_EQ(back.get_name(), "Apple");
    EXPECT_EQ(back.description, "A red apple.");
    EXPECT_EQ(back.sprite, "apple");
    EXPECT_EQ(back.buy, 5);
    EXPECT_EQ(back.sell, 2);
    EXPECT_EQ(back.script, -1);
}

TEST(DynamicList, IndicesCountOverEveryFileAndSurviveTheCache) {
    std::unique_ptr<kxDynamicList> list(new kxDynamicList());
    list->load_xml(Doc("<dynamics><dynamic id=\"1\" name=\"kid\"><graphics texture=\"kid.png\" sprite=\"kid.xml\"/></dynamic>"
                       "<portrait id=\"2\" name=\"mum\"/><x id=\"3\" name=\"dad\"/></dynamics>")
                       .root(),
                   "Portraits");
    // A second file continues the indices, so cat gets 3 and dog gets 4, and its sets take its own
    // folder name.
    list->load_xml(Doc("<d><dynamic id=\"4\" name=\"cat\"/><dynamic id=\"5\" name=\"dog\"/></d>").root(), "More");
    ASSERT_EQ(list->get_count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*list)[i].index, i);
    EXPECT_EQ((*list)[2].folder, "Portraits");
    EXPECT_EQ((*list)[3].folder, "More");
    EXPECT_EQ(list->find(1)->texture, "kid.png");
    EXPECT_EQ(list->find_by_name("dog")->index, 4);
    // find_by_name matches case exactly.
    EXPECT_EQ(list->find_by_name("Dog"), nullptr);
    EXPECT_EQ(list->find(99), nullptr);

    std::string many = "<d>";
    for (int i = 0; i < 300; ++i) many += "<dynamic id=\"" + std::to_string(100 + i) + "\"/>";
    // Three hundred more sets take the count to 305, still under the list's 512.
    list->load_xml(Doc(many + "</d>").root(), "Many");
    ASSERT_EQ(list->get_count(), 305);

    std::unique_ptr<kxDynamicList> back(new kxDynamicList());
    // The cache keeps index, id, sprite and folder.
    kxtest::round_trip(*list, *back);
    ASSERT_EQ(back->get_count(), 305);
    EXPECT_EQ((*back)[304].index, 304);
    EXPECT_EQ((*back)[304].id_name.id, 399);
    EXPECT_EQ((*back)[0].sprite, "kid.xml");
    EXPECT_EQ((*back)[3].folder, "More");
}

TEST(WorldAreaData, RoomsLookUpsAndTheRoomLimit) {
    std::string rooms;
    // There are 33 rooms against a limit of 32, so the 33rd is dropped with one error line.
    for (int i = 1; i <= 33; ++i)
        rooms += "<room id=\"" + std::to_string(i) + "\" name=\"r" + std::to_string(i) + "\" file=\"r/r.tmx\"/>";
    Doc doc("<area id=\"1\" name=\"town\"><file path=\"Maps\"/><graphics diffuse=\"town.png\" sprite=\"town.xml\"/>"
            "<objects data=\"town_objects.xml\"/><rooms>" + rooms + "</rooms></area>");
    std::unique_ptr<kxWorldAreaData> area(new kxWorldAreaData());
    EXPECT_EQ(kxtest::capture_stdout([&] { area->load_xml(doc.root()); }),
              "ERROR kxWorldArea: Maximum number of rooms reached!\n");
    EXPECT_EQ(area->room_count, 32);
    EXPECT_EQ(area->path, "Maps");
    EXPECT_EQ(area->objects_data, "town_objects.xml");
    EXPECT_TRUE(area->has_room(32));
    // has_room and get_room_name look rooms up by id, so id 33 is absent.
    EXPECT_FALSE(area->has_room(33));
    EXPECT_EQ(*area->get_room_name(2), "r2");
    EXPECT_EQ(area->get_room_name(33), nullptr);

    std::unique_ptr<kxWorldAreaData> back(new kxWorldAreaData());
    kxtest::round_trip(*area, *back);
    EXPECT_EQ(back->room_count, 32);
    EXPECT_EQ(back->sprite, "town.xml");
    EXPECT_EQ(back->rooms[31].file, "r/r.tmx");
    EXPECT_EQ(back->id_name.name, "town");

    std::unique_ptr<kxWorldAreaData> bare(new kxWorldAreaData());
    // A bare room reads id 0, and an area with no graphics element leaves diffuse empty.
    bare->load_xml(Doc("<area><rooms><room/></rooms></area>").root());
    EXPECT_EQ(bare->rooms[0].id_name.id, 0);
    EXPECT_EQ(bare->diffuse, "");
}

// Every list a record file fills, given more elements than it holds: one line naming the file,
// whatever the number past the capacity, and the list full.
TEST(RecordLists, AFullListEndsItsFileWithOneLine) {
    kxtest::TempDir dir;
    const std::string path = dir.file("list.xml");
    auto many = [](const char* element, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "<" + std::string(element) + " id=\"" + std::to_string(i + 1) + "\"/>";
        return s;
    };
    auto characters = std::make_unique<kxCharactersData>();
    auto objects = std::make_unique<kxWorldAreaObjects>();
    struct Case {
        const char* who;
        const char* element;
        int capacity;
        std::function<void()> load;
        std::function<int()> count;
    } cases[] = {
        {"kxCharactersData", "outfit", 256, [&] { characters->load_outfit_file(path.c_str()); },
         [&] { return characters->get_outfit_count(); }},
        {"kxCharactersData", "hero_outfit", 16, [&] { characters->load_outfit_file(path.c_str()); },
         [&] { return characters->get_hero_outfit_count(); }},
        {"kxCharactersData", "npc", 128, [&] { characters->load_character_file(path.c_str()); },
         [&] { return characters->get_character_count(); }},
        {"kxCharactersData", "hero", 4, [&] { characters->load_character_file(path.c_str()); },
         [&] { return characters->get_hero_count(); }},
        {"kxCharactersData", "emotion", 32, [&] { characters->load_emotion_file(path.c_str()); },
         [&] { return characters->get_emotion_count(); }},
        {"kxWorldAreaObjects", "static", 512, [&] { objects->load_xml(path.c_str()); }, [&] { return objects->static_count; }},
        {"kxWorldAreaObjects", "pushable", 32, [&] { objects->load_xml(path.c_str()); },
         [&] { return objects->pushable_count; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Each case rewrites the same path with 40 elements past the capacity, and the single line
        // must name that path.
        kxtest::write_file(path, "<list>" + many(c.element, c.capacity + 40) + "</list>");
        EXPECT_EQ(kxtest::capture_stdout(c.load), "ERROR " + std::string(c.who) + ": no room for more than " +
                                                      std::to_string(c.capacity) + " " + c.element +
                                                      " elements, the rest of " + path + " is not read\n");
        // The list ends exactly full.
        EXPECT_EQ(c.count(), c.capacity);
    }
}

// The world's dynamic sets are a pool of 512 over every file: the file that finds it full gets
// one line, and a cache that claims more keeps the first 512 and stays aligned.
TEST(DynamicList, HoldsAtMost512Sets) {
    kxtest::TempDir dir;
    std::string text = "<d>";
    for (int i = 0; i < 300; ++i) text += "<dynamic id=\"" + std::to_string(i) + "\"/>";
    kxtest::write_file(dir.file("a.xml"), text + "</d>");
    kxtest::write_file(dir.file("b.xml"), text + "</d>");
    auto db = std::make_unique<kxWorldDatabase>();
    // The first file's 300 sets fit silently; the second adds only 212 before the pool of 512 is
    // full, then reports.
    EXPECT_EQ(kxtest::capture_stdout([&] { db->load_dynamics_file(dir.file("a.xml").c_str(), "A"); }), "");
    EXPECT_EQ(kxtest::capture_stdout([&] { db->load_dynamics_file(dir.file("b.xml").c_str(), "B"); }),
              "ERROR kxDynamicList: no room for more than 512 dynamic set elements, the rest of " + dir.file("b.xml") +
                  " is not read\n");
    ASSERT_EQ(db->get_dynamics().get_count(), 512);

    // a cache of 600 sets (written by hand: the list cannot hold them) and an int after them
    const std::string path = dir.file("dynamics.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(path.c_str()));
    // The count 600 is written first, then each set; the list's serialize must step over the 88
    // past 512 so that the later int is read where it was written.
    int n = 600;
    file.serialize_int(n);
    for (int i = 0; i < n; ++i) {
        kxDynamicData d;
        d.id_name.id = i;
        d.index = i;
        d.serialize(file);
    }
    int after = 77;
    file.serialize_int(after);
    ASSERT_TRUE(file.close());
    auto back = std::make_unique<kxDynamicList>();
    ASSERT_TRUE(file.open_read(path.c_str()));
    EXPECT_EQ(kxtest::capture_stdout([&] { back->serialize(file); }),
              "ERROR kxDynamicList: " + path + " holds 600 dynamic sets, the first 512 are kept\n");
    int read_after = 0;
    file.serialize_int(read_after);
    EXPECT_EQ(read_after, 77);
    file.close();
    ASSERT_EQ(back->get_count(), 512);
    // The kept sets are the first ones, ids 0 to 511.
    EXPECT_EQ((*back)[511].id_name.id, 511);
}
