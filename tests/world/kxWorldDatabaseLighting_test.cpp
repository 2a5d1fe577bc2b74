/*
 * Checks how kxWorldDatabase reads lighting files. Lighting packs and room lights are loaded from
 * XML, looked up by id with a fallback to the first record, and each bad number is reported on one
 * line. Lighting must also survive a write and a read of base.bin through serialize. The sample
 * town file is compared number by number with its own XML. The last test drives kxWorldLighting's
 * script lighting with the loaded room lights, showing a room light's colour being added and taken
 * away.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"
#include "game/kxWorldLighting.h"
#include "world/kxWorldDatabase.h"

namespace {

TEST(WorldDatabaseLighting, ReadsPacksAndRoomLightsWithFirstSlotLookups) {
    kxtest::TempDir dir;
    const std::string path = dir.file("lighting.xml");
    std::string text = "<lighting>";
    // Eighteen packs with ids 10 to 27 are written, but only sixteen are kept.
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
    // Only the shadow's alpha is given, so its other channels read as 255.
    EXPECT_EQ(db->get_lighting_pack(12).entries[0].shadow, kxColor(255, 255, 255, 9));
    const kxLightingPack* got = nullptr;
    // Clears earlier limits so that the first missing-pack message does print.
    kxMessageLimit::forget_all();
    EXPECT_EQ(kxtest::capture_stdout([&] { got = &db->get_lighting_pack(7); }),
              "ERROR can't find lighting pack with id :7 returning first one.\n");
    // An unknown id returns the first stored pack, id 10.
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

// Every number of the lighting file is read once, whole, within what it names: a pack's or room
// light's id (found by it), an entry's time (the time of day that picks it), colour bytes. One line
// each, naming the file and the text as written; an id or a time the game cannot use leaves its
// record or entry out, a colour channel takes the nearest byte. A missing id is such an id, not 0:
// as 0, packs without one would push the real pack 0 out as used twice.
TEST(WorldDatabaseLighting, BadNumbersCostOneLineEachNamingTheFileAndTheText) {
    kxtest::TempDir dir;
    const std::string path = dir.file("lighting.xml");
    const std::string entry = "<ambient_color/><sun_color/><shadow_color/>";
    // Each record below carries one bad number: an id beyond the 32-bit int range, times that are
    // not whole or lie past 9, colour channels that are not whole or exceed a byte, and records
    // with no id at all.
    std::ofstream(path) << "<l><lighting_pack id=\"4294967296\" name=\"huge\"><lighting time=\"0\">" + entry +
                               "</lighting></lighting_pack>"
                               "<lighting_pack id=\"2\" name=\"bad\">"
                               "<lighting time=\"abc\">" + entry + "</lighting>"
                               "<lighting time=\"10\">" + entry + "</lighting>"
                               "<lighting time=\"12abc\">" + entry + "</lighting>"
                               "<lighting time=\"1\"><ambient_color r=\"12abc\" g=\"1\" b=\"2\" a=\"3\"/>"
                               "<sun_color g=\"300\"/><shadow_color b=\" 7 \"/></lighting></lighting_pack>"
                               "<lighting_pack name=\"no id\"><lighting time=\"5\"><ambient_color/><sun_color/>"
                               "<shadow_color a=\"256\"/></lighting></lighting_pack>"
                               "<lighting_pack name=\"no id either\"><lighting time=\"0\">" + entry +
                               "</lighting></lighting_pack>"
                               "<lighting_pack id=\"0\" name=\"town\"><lighting time=\"0\">" + entry +
                               "</lighting></lighting_pack>"
                               "<lighting_pack id=\"1\" name=\"indoor\"><lighting time=\"0\">" + entry +
                               "</lighting></lighting_pack>"
                               "<room_light id=\"x1\" name=\"r\">" + entry + "</room_light>"
                               "<room_light id=\"3\" name=\"s\" time=\"9\"><ambient_color a=\"-1\"/><sun_color/>"
                               "<shadow_color/></room_light>"
                               "<room_light id=\"5\" name=\"t\" time=\"11\">" + entry + "</room_light>"
                               "<room_light name=\"u\">" + entry + "</room_light></l>";
    auto db = std::make_unique<kxWorldDatabase>();
    const std::string out = kxtest::capture_stdout([&] { db->load_lighting_file(path.c_str()); });
    // Every line starts with ERROR and the file's path.
    const std::string at = "ERROR " + path + ": ";
    // each line names its record: by id, or by its place among its kind when the id is not
    // written as one (the designer finds "lighting_pack #3" by counting)
    EXPECT_EQ(out, at + "lighting_pack #1 id 4294967296 lies outside 0 to 2147483647, left out\n" +
                       at + "lighting_pack 2 lighting #1 time \"abc\" is not a whole number, left out\n" +
                       at + "lighting_pack 2 lighting #2 time 10 lies outside 0 to 9, left out\n" +
                       at + "lighting_pack 2 lighting #3 time \"12abc\" is not a whole number, left out\n" +
                       at + "lighting_pack 2 lighting #4 ambient_color r \"12abc\" is not a whole number, 255 used\n" +
                       at + "lighting_pack 2 lighting #4 sun_color g 300 lies outside 0 to 255, 255 used\n" +
                       at + "lighting_pack #3 id is missing, left out\n" +
                       at + "lighting_pack #4 id is missing, left out\n" +
                       at + "room_light #1 id \"x1\" is not a whole number, left out\n" +
                       at + "room_light 3 ambient_color a -1 lies outside 0 to 255, 0 used\n" +
                       at + "room_light 5 time 11 lies outside 0 to 9, left out\n" +
                       at + "room_light #4 id is missing, left out\n");
    // Three packs stay: id 2, town 0 and indoor 1. The huge id and both packs without an id are
    // dropped. The no-id pack's alpha 256 draws no line, because its record is already left out.
    ASSERT_EQ(db->get_lighting_pack_count(), 3);
    EXPECT_STREQ(db->get_lighting_pack(0).name.c_str(), "town");
    EXPECT_STREQ(db->get_lighting_pack(1).name.c_str(), "indoor");
    // get_lighting_pack_at counts in stored order, so slot 0 is pack 2, the first pack kept.
    const kxLightingPack& pack = db->get_lighting_pack_at(0);
    EXPECT_EQ(pack.id, 2);
    // Of pack 2's four entries only time 1 survives. Its bad colour channels became 255, and b " 7
    // ", padded with spaces, read as 7 without any line.
    ASSERT_EQ(pack.entry_count, 1);
    EXPECT_EQ(pack.entries[0].time, 1);
    EXPECT_EQ(pack.entries[0].ambient, kxColor(255, 1, 2, 3));
    EXPECT_EQ(pack.entries[0].sun, kxColor(255, 255, 255, 255));
    EXPECT_EQ(pack.entries[0].shadow, kxColor(255, 255, 7, 255));
    // Room lights x1, 5 and the one with no id are dropped; only 3 remains, with its alpha of -1
    // taken to 0.
    ASSERT_EQ(db->get_room_light_count(), 1);
    EXPECT_EQ(db->get_room_light(3).id, 3);
    EXPECT_EQ(db->get_room_light(3).entry.time, 9);
    EXPECT_EQ(db->get_room_light(3).entry.ambient, kxColor(255, 255, 255, 0));
}

TEST(WorldDatabaseLighting, CacheKeepsLighting) {
    kxtest::TempDir dir;
    const std::string xml = dir.file("lighting.xml");
    std::ofstream(xml) << "<l><lighting_pack id=\"3\" name=\"town\"><lighting time=\"2\"><ambient_color r=\"1\"/>"
                          "<sun_color/><shadow_color/></lighting></lighting_pack>"
                          "<room_light id=\"4\" name=\"x\"><ambient_color/><sun_color g=\"5\"/><shadow_color/></room_light></l>";
    // serialize both writes and reads; the direction follows how the file was opened.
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
    // The values read back equal those the XML gave.
    ASSERT_EQ(back->get_lighting_pack_count(), 1);
    EXPECT_EQ(back->get_lighting_pack(3).entries[0].time, 2);
    EXPECT_EQ(back->get_lighting_pack(3).entries[0].ambient.r, 1);
    ASSERT_EQ(back->get_room_light_count(), 1);
    EXPECT_EQ(back->get_room_light(4).entry.sun.g, 5);
}

TEST(WorldDatabaseLighting, SampleTownLighting) {
    auto db = std::make_unique<kxWorldDatabase>();
    const std::string sample = kxtest::source_dir() + "/Data/Quest/lighting.xml";
    // The sample file must load without printing anything.
    EXPECT_EQ(kxtest::capture_stdout([&] { db->load_lighting_file(sample.c_str()); }), "");
    // every number as the file writes it
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(sample.c_str()));
    int packs = 0;
    // Walks the packs in file order and expects each one stored in the same slot, with as many
    // entries as it has lighting children and every colour equal to what the node itself reads.
    for (kxXmlNode p = doc.get_root().get_child("lighting_pack"); p.is_valid(); p = p.get_next("lighting_pack"), ++packs) {
        ASSERT_LT(packs, db->get_lighting_pack_count());
        const kxLightingPack& pack = db->get_lighting_pack_at(packs);
        EXPECT_EQ(pack.id, p.get_int("id"));
        int i = 0;
        for (kxXmlNode e = p.get_child("lighting"); e.is_valid(); e = e.get_next("lighting"), ++i) {
            ASSERT_LT(i, pack.entry_count);
            EXPECT_EQ(pack.entries[i].time, e.get_int("time"));
            EXPECT_EQ(pack.entries[i].ambient, e.get_child("ambient_color").get_color());
            EXPECT_EQ(pack.entries[i].sun, e.get_child("sun_color").get_color());
            EXPECT_EQ(pack.entries[i].shadow, e.get_child("shadow_color").get_color());
        }
        EXPECT_EQ(i, pack.entry_count);
    }
    EXPECT_EQ(packs, db->get_lighting_pack_count());
    const kxLightingPack& town = db->get_lighting_pack(0);
    // Town has ten entries.
    ASSERT_EQ(town.entry_count, 10);
    EXPECT_STREQ(town.name.c_str(), "town");
    EXPECT_EQ(town.get_entry(1)->sun, kxColor(130, 130, 120, 255));
    EXPECT_EQ(town.get_entry(7)->ambient, town.get_entry(3)->ambient);  // night past 3
    EXPECT_EQ(town.get_entry(0)->shadow, kxColor(20, 20, 40, 90));
    EXPECT_EQ(db->get_room_light(1).entry.ambient, kxColor(90, 0, 0, 0));
    EXPECT_STREQ(db->get_room_light(1).name.c_str(), "alarm");

    // the script words: set_lighting(1, 1), get_lighting(1), set_lighting(1, -1)
    auto lighting = std::make_unique<kxWorldLighting>();
    // Takes the day colours from town at time 3, whose red leaves room for the alarm's 90.
    lighting->set_day_colors_from(town, 3);  // night: room for the red
    const kxColor day = lighting->get_light_color();
    // Slot 1 takes room light 1, whose ambient red of 90 is added to the light colour while green
    // stays the same.
    lighting->set_script_lighting(1, 1, *db);
    EXPECT_EQ(lighting->get_script_lighting(1), 1);
    EXPECT_EQ(lighting->get_light_color().r, day.r + 90);  // the alarm's red
    EXPECT_EQ(lighting->get_light_color().g, day.g);
    // -1 clears slot 1, and the light colour returns to the day colour.
    lighting->set_script_lighting(1, -1, *db);
    EXPECT_EQ(lighting->get_script_lighting(1), -1);
    EXPECT_EQ(lighting->get_light_color(), day);
    lighting->set_script_lighting(2, 77, *db);  // unknown id: the first room light
    // The unknown id 77 is stored as 1, the first room light's id.
    EXPECT_EQ(lighting->get_script_lighting(2), 1);
}

}  // namespace
