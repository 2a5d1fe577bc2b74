#include "game/kxWorldLighting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "game/kxWorldLightArea.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxLightData.h"

using namespace kxtest::fixed;

namespace {

kxRoomLight room_light(int id, kxColor ambient, kxColor sun, kxColor shadow) {
    kxRoomLight l;
    l.id = id;
    l.entry.ambient = ambient;
    l.entry.sun = sun;
    l.entry.shadow = shadow;
    return l;
}


const kxColor kNone(0, 0, 0, 0);

TEST(WorldLighting, FreshColorsAndOverrides) {
    auto lighting = std::make_unique<kxWorldLighting>();
    EXPECT_EQ(lighting->get_light_color(), kxColor(50, 50, 150, 255));
    EXPECT_EQ(lighting->get_shadow_color(), kxColor(255, 255, 255, 40));

    const kxRoomLight red = room_light(7, kNone, kxColor(200, 0, 0, 0), kNone);
    const kxRoomLight green = room_light(8, kxColor(0, 10, 0, 0), kNone, kNone);
    const kxRoomLight blue = room_light(9, kNone, kNone, kxColor(0, 0, 5, 0));
    lighting->set_override(1, &red);
    lighting->set_override(2, &red);
    EXPECT_EQ(lighting->get_current().sun, kxColor(255, 20, 50, 255));  // saturates
    lighting->set_override(2, &green);                                   // same key: replaced
    EXPECT_EQ(lighting->get_override_count(), 2);
    EXPECT_EQ(lighting->get_override(2), 8);
    EXPECT_EQ(lighting->get_current().sun, kxColor(220, 20, 50, 255));
    lighting->set_override(3, &blue);
    lighting->remove_override(1);
    ASSERT_EQ(lighting->get_override_count(), 2);
    EXPECT_EQ(lighting->get_override_at(0).key, 2);
    EXPECT_EQ(lighting->get_override_at(1).key, 3);
    EXPECT_EQ(lighting->get_current().sun, kxColor(20, 20, 50, 255));
    EXPECT_EQ(lighting->get_current().shadow, kxColor(255, 255, 255, 40));  // base shadow: 255 already
    EXPECT_EQ(lighting->get_override(1), -1);
    EXPECT_EQ(lighting->get_override(42), -1);
    lighting->remove_override(42);  // nothing
    for (int k = 10; k < 20; ++k) lighting->set_override(k, &green);
    EXPECT_EQ(lighting->get_override_count(), 8);
    lighting->set_lighting(2, nullptr, false);
    EXPECT_EQ(lighting->get_override(2), -1);

    lighting->reset();
    EXPECT_EQ(lighting->get_override_count(), 0);
    EXPECT_EQ(lighting->get_light_color(), kxColor(50, 50, 150, 255));
}

TEST(WorldLighting, DayColorsFromPack) {
    auto lighting = std::make_unique<kxWorldLighting>();
    kxLightingPack pack;
    EXPECT_EQ(pack.get_entry(0), nullptr);
    lighting->set_day_colors_from(pack, 3);  // empty pack: colours stay
    EXPECT_EQ(lighting->get_light_color(), kxColor(50, 50, 150, 255));
    pack.entry_count = 2;
    pack.entries[0].time = 5;
    pack.entries[0].ambient = kxColor(10, 10, 10, 255);
    pack.entries[1].time = 6;
    pack.entries[1].ambient = kxColor(20, 20, 20, 255);
    lighting->set_day_colors_from(pack, 6);
    EXPECT_EQ(lighting->get_current().ambient, kxColor(20, 20, 20, 255));
    lighting->set_day_colors_from(pack, 99);  // no entry for the time: the first
    EXPECT_EQ(lighting->get_current().ambient, kxColor(10, 10, 10, 255));
    lighting->add_ambient_color(kxColor(250, 1, 0, 0));
    EXPECT_EQ(lighting->get_current().ambient, kxColor(255, 11, 10, 255));
}

TEST(WorldLighting, ColorAtWithAreas) {
    auto lighting = std::make_unique<kxWorldLighting>();
    kxLightingEntry e;
    e.ambient = kxColor(10, 10, 10, 255);
    e.sun = kxColor(100, 200, 50, 255);
    lighting->set_day_colors(e);
    const kxFixedCube receiver = cube(0, 0, 0, 100, 40, 40);
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(lighting->get_color_at(receiver, mode, nullptr), kxColor(110, 210, 60, 255)) << mode;

    // a dark cube area over 70% of the receiver leaves strength 0.3
    kxLightAreaData dark;
    dark.light = false;
    dark.type = kxLightAreaData::TYPE_CUBE;
    dark.shape = cube(-10, -10, -10, 70, 50, 50);
    kxWorldLightArea area;
    area.init(&dark);
    const int owner = 0;
    area.owner = &owner;
    lighting->add_dark_area(&area);
    EXPECT_EQ(lighting->get_color_at_box(receiver, nullptr), kxColor(40, 70, 25, 255));
    EXPECT_EQ(lighting->get_color_at_box(receiver, &owner), kxColor(110, 210, 60, 255));  // its own area
    EXPECT_EQ(lighting->get_color_at_cylinder(receiver, &owner), kxColor(110, 210, 60, 255));
    // iso mode: find area edges that leave about 0.3 and 0.2 of the receiver's iso cube lit
    bool seen_high = false, seen_low = false;
    for (int x1 = 0; x1 <= 100; ++x1) {
        dark.shape = cube(-10, -10, -10, x1, 50, 50);
        area.init(&dark);
        const float left = 1.0f - area.get_fraction_of_iso_cube(kxFixedIsoCube(receiver));
        const kxColor iso = lighting->get_color_at_iso(receiver, nullptr);
        if (left > 0.27f && left < 0.33f) {
            seen_high = true;
            EXPECT_EQ(iso, kxColor(110, 210, 60, 255)) << x1;  // above 0.25: full sun
        } else if (left > 0.15f && left < 0.22f) {
            seen_low = true;
            EXPECT_EQ(iso, kxColor(10 + static_cast<int>(100 * left), 10 + static_cast<int>(200 * left),
                                   10 + static_cast<int>(50 * left), 255)) << x1;
        }
    }
    EXPECT_TRUE(seen_high && seen_low);

    kxLightAreaData light;
    light.type = kxLightAreaData::TYPE_CUBE;
    light.shape = cube(50, 0, 0, 100, 40, 40);
    light.color = kxColor(100, 100, 100, 0);
    kxWorldLightArea glow;
    glow.init(&light);
    lighting->clear_areas();
    lighting->add_light_area(&glow);
    EXPECT_EQ(lighting->get_color_at_box(receiver, nullptr), kxColor(160, 255, 110, 255));
    lighting->clear_areas();
    EXPECT_EQ(lighting->get_light_area_count(), 0);
}

TEST(WorldLighting, LightPool) {
    auto lighting = std::make_unique<kxWorldLighting>();
    kxWorldLight* a = lighting->new_light();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(lighting->get_light_count(), 1);
    kxWorldLight stranger;
    const std::string out = kxtest::capture_stdout([&] { lighting->free_light(&stranger); });
    EXPECT_EQ(out, "ERROR in kxDataListFixed: Removing from wrong array!\n");
    EXPECT_EQ(lighting->get_light_count(), 1);
    lighting->free_light(a);
    EXPECT_EQ(lighting->get_light_count(), 0);
    for (int i = 0; i < kxWorldLighting::MAX_LIGHTS; ++i) ASSERT_NE(lighting->new_light(), nullptr);
    EXPECT_EQ(lighting->new_light(), nullptr);
    lighting->reset();
    EXPECT_EQ(lighting->get_light_count(), 0);
}

struct RecordingRenderer {
    kxColor ambient, sun;
    std::vector<const kxWorldLight*> lights;
    void set_light_colors(const kxColor& a, const kxColor& s) { ambient = a, sun = s; }
    void add_light(const kxWorldLight* l) { lights.push_back(l); }
};

TEST(WorldLighting, AddToRendererHandsColorsThenLightsNewestFirst) {
    auto lighting = std::make_unique<kxWorldLighting>();
    kxWorldLight* first = lighting->new_light();
    kxWorldLight* second = lighting->new_light();
    RecordingRenderer r;
    lighting->add_to_renderer(r);
    EXPECT_EQ(r.ambient, kxColor(30, 30, 100, 255));
    EXPECT_EQ(r.sun, kxColor(20, 20, 50, 255));
    ASSERT_EQ(r.lights.size(), 2u);
    EXPECT_EQ(r.lights[0], second);
    EXPECT_EQ(r.lights[1], first);
}

TEST(LightingData, XmlReadsPacksAndReportsMissingColors) {
    std::string text = "<lighting_pack id=\"3\" name=\"town\">";
    for (int i = 0; i < 11; ++i)
        text += "<lighting time=\"" + std::to_string(i) +
                "\"><ambient_color r=\"1\" g=\"2\" b=\"3\"/><sun_color r=\"4\" g=\"5\" b=\"6\" a=\"7\"/>"
                "<shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"90\"/></lighting>";
    text += "</lighting_pack>";
    kxXmlDocument doc;
    doc.read_text(text.data(), text.size());
    kxLightingPack pack;
    pack.load_xml(doc.get_root(), 1);
    EXPECT_EQ(pack.id, 3);
    EXPECT_STREQ(pack.name.c_str(), "town");
    ASSERT_EQ(pack.entry_count, 10);
    EXPECT_EQ(pack.entries[9].time, 9);
    EXPECT_EQ(pack.entries[2].ambient, kxColor(1, 2, 3, 255));
    EXPECT_EQ(pack.entries[2].sun, kxColor(4, 5, 6, 7));
    EXPECT_EQ(pack.entries[2].shadow, kxColor(0, 0, 0, 90));
    EXPECT_EQ(pack.get_entry(4), &pack.entries[4]);

    const std::string partial = "<room_light id=\"1\" name=\"alarm\"><ambient_color r=\"90\" g=\"0\" b=\"0\" a=\"0\"/>"
                                "<sun_color r=\"0\" g=\"0\" b=\"0\" a=\"0\"/></room_light>";
    doc.read_text(partial.data(), partial.size());
    kxRoomLight light;
    const std::string out = kxtest::capture_stdout([&] { light.load_xml(doc.get_root(), 1); });
    EXPECT_EQ(out, "Error: lighting entry without shadow_color\n");
    EXPECT_EQ(light.id, 1);
    EXPECT_EQ(light.entry.ambient, kxColor(90, 0, 0, 0));
    EXPECT_EQ(light.entry.shadow, kxColor(0, 0, 0, 40));  // the default, not opaque white
}

TEST(LightingData, BinaryRoundTrips) {
    kxLightingPack pack, back;
    pack.id = 4;
    pack.name = "dusk";
    pack.entry_count = 2;
    pack.entries[1].time = -3;
    pack.entries[1].sun = kxColor(1, 2, 3, 4);
    const std::string bytes = kxtest::round_trip(pack, back);
    EXPECT_EQ(bytes.size(), 4u + 4u + 4u + 4u + 2u * 16u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[16 + 16]), 1u);  // the second entry starts with its sun
    EXPECT_EQ(back.entry_count, 2);
    EXPECT_EQ(back.entries[1].time, -3);
    EXPECT_EQ(back.entries[1].sun, kxColor(1, 2, 3, 4));
    EXPECT_STREQ(back.name.c_str(), "dusk");

    kxRoomLight light = room_light(5, kxColor(9, 8, 7, 6), kNone, kxColor(1, 1, 1, 1)), light_back;
    light.name = "alarm";
    EXPECT_EQ(kxtest::round_trip(light, light_back).size(), 4u + 4u + 5u + 16u);
    EXPECT_EQ(light_back.id, 5);
    EXPECT_EQ(light_back.entry.ambient, kxColor(9, 8, 7, 6));

    // a written count of twelve: all read, ten kept
    kxtest::TempDir dir;
    const std::string path = dir.file("pack.bin");
    kxBinaryFileStd file;
    file.open_write(path.c_str());
    int id = 1, count = 12;
    kxString name("x");
    file.serialize_int(id);
    file.serialize_string(name);
    file.serialize_int(count);
    for (int i = 0; i < 12; ++i) {
        kxLightingEntry e;
        e.time = i;
        e.serialize(file);
    }
    file.close();
    file.open_read(path.c_str());
    kxLightingPack many;
    many.serialize(file);
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    EXPECT_EQ(many.entry_count, 10);
    EXPECT_EQ(many.entries[9].time, 9);
}

}  // namespace
