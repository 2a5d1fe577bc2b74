#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxMessageLimit.h"
#include "support/kxTestUtil.h"
#include "game/kxWorldLighting.h"
#include "world/kxWorldDatabase.h"

namespace {

TEST(WorldDatabaseLighting, ReadsPacksAndRoomLightsWithFirstSlotLookups) {
    kxtest::TempDir dir;
    const std::string path = dir.file("lighting.xml");
    std::string text = "<lighting>";
    for (int i = 0; i < 18; ++i)
        text += "<lighting_pack id=\"" + std::to_string(10 + i) + "\" name=\"p\"><lighting time=\"1\">"
                "<ambient_color/><sun_color/><shadow_color a=\"9\"/></lighting></lighting_pack>";
    text += "<room_light id=\"1\" name=\"alarm\"><ambient_color r=\"90\" g=\"0\" b=\"0\" a=\"0\"/>"
            "<sun_color r=\"0\" g=\"0\" b=\"0\" a=\"0\"/><shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"0\"/></room_light>"
            "<room_light id=\"2\" name=\"b\"><ambient_color/><sun_color/><shadow_color/></room_light></lighting>";
    std::ofstream(path) << text;

    auto db = std::make_unique<kxWorldDatabase>();
    db->load_lighting_file(path.c_str());
    EXPECT_EQ(db->get_lighting_pack_count(), 16);
    EXPECT_EQ(db->get_room_light_count(), 2);
    EXPECT_EQ(db->get_lighting_pack(12).id, 12);
    EXPECT_EQ(db->get_lighting_pack(12).entries[0].shadow, kxColor(255, 255, 255, 9));
    const kxLightingPack* got = nullptr;
    kxMessageLimit::forget_all();
    EXPECT_EQ(kxtest::capture_stdout([&] { got = &db->get_lighting_pack(7); }),
              "ERROR can't find lighting pack with id :7 returning first one.\n");
    EXPECT_EQ(got->id, 10);
    // asked again every frame: held back within the second
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  for (int frame = 0; frame < 60; ++frame) got = &db->get_lighting_pack(7);
              }),
              "");
    EXPECT_EQ(got->id, 10);
    EXPECT_EQ(db->get_room_light(2).id, 2);
    EXPECT_EQ(db->get_room_light(99).id, 1);  // unknown: the first
    EXPECT_EQ(db->get_room_light(1).entry.ambient, kxColor(90, 0, 0, 0));
}

TEST(WorldDatabaseLighting, CacheKeepsLighting) {
    kxtest::TempDir dir;
    const std::string xml = dir.file("lighting.xml");
    std::ofstream(xml) << "<l><lighting_pack id=\"3\" name=\"town\"><lighting time=\"2\"><ambient_color r=\"1\"/>"
                          "<sun_color/><shadow_color/></lighting></lighting_pack>"
                          "<room_light id=\"4\" name=\"x\"><ambient_color/><sun_color g=\"5\"/><shadow_color/></room_light></l>";
    auto db = std::make_unique<kxWorldDatabase>();
    db->load_lighting_file(xml.c_str());
    const std::string bin = dir.file("base.bin");
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(bin.c_str()));
    db->serialize(file);
    file.close();
    auto back = std::make_unique<kxWorldDatabase>();
    ASSERT_TRUE(file.open_read(bin.c_str()));
    back->serialize(file);
    file.close();
    ASSERT_EQ(back->get_lighting_pack_count(), 1);
    EXPECT_EQ(back->get_lighting_pack(3).entries[0].time, 2);
    EXPECT_EQ(back->get_lighting_pack(3).entries[0].ambient.r, 1);
    ASSERT_EQ(back->get_room_light_count(), 1);
    EXPECT_EQ(back->get_room_light(4).entry.sun.g, 5);
}

TEST(WorldDatabaseLighting, SampleTownLighting) {
    auto db = std::make_unique<kxWorldDatabase>();
    db->load_lighting_file((kxtest::source_dir() + "/Data/Quest/lighting.xml").c_str());
    const kxLightingPack& town = db->get_lighting_pack(0);
    ASSERT_EQ(town.entry_count, 10);
    EXPECT_STREQ(town.name.c_str(), "town");
    EXPECT_EQ(town.get_entry(1)->sun, kxColor(130, 130, 120, 255));
    EXPECT_EQ(town.get_entry(7)->ambient, town.get_entry(3)->ambient);  // night past 3
    EXPECT_EQ(town.get_entry(0)->shadow, kxColor(20, 20, 40, 90));
    EXPECT_EQ(db->get_room_light(1).entry.ambient, kxColor(90, 0, 0, 0));
    EXPECT_STREQ(db->get_room_light(1).name.c_str(), "alarm");

    // the script words: set_lighting(1, 1), get_lighting(1), set_lighting(1, -1)
    auto lighting = std::make_unique<kxWorldLighting>();
    lighting->set_day_colors_from(town, 3);  // night: room for the red
    const kxColor day = lighting->get_light_color();
    lighting->set_script_lighting(1, 1, *db);
    EXPECT_EQ(lighting->get_script_lighting(1), 1);
    EXPECT_EQ(lighting->get_light_color().r, day.r + 90);  // the alarm's red
    EXPECT_EQ(lighting->get_light_color().g, day.g);
    lighting->set_script_lighting(1, -1, *db);
    EXPECT_EQ(lighting->get_script_lighting(1), -1);
    EXPECT_EQ(lighting->get_light_color(), day);
    lighting->set_script_lighting(2, 77, *db);  // unknown id: the first room light
    EXPECT_EQ(lighting->get_script_lighting(2), 1);
}

}  // namespace
