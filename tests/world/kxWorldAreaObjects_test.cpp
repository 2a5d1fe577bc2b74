/*
 * Tests the store of area object definitions, which keeps statics, collectables, pickables and
 * pushables in arrays with a count each. The store is filled from XML, searched by id and written
 * back as XML with statics sorted by id. It also round-trips through serialize, which writes to a
 * file opened for writing and reads from one opened for reading. Failing input must leave the
 * store as it was or report one line without crashing. The last test reads the sample town's
 * object file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldAreaObjects.h"

namespace {

// The statics appear out of id order so the saved file can show sorting. Collectable 4 has no
// stats, to check the defaults.
const char town_objects[] =
    "<area_objects>"
    "<static id=\"7\" name=\"c\"/><static id=\"3\" name=\"a\"/><static id=\"5\" name=\"b\"/>"
    "<collectable id=\"2\" name=\"apple\">"
    "<body type=\"cube\" collision=\"true\" sprite=\"apple\" x=\"0\" y=\"0\" z=\"-16\" w=\"16\" h=\"16\" d=\"16\"/>"
    "<activation_bounds type=\"cube\" x=\"-8\" y=\"-8\" z=\"-24\" w=\"32\" h=\"32\" d=\"32\"/>"
    "<stats data_id=\"1\" collect_sound=\"pick\"/></collectable>"
    "<collectable id=\"4\" name=\"bare\"/>"
    "<pickable id=\"6\" name=\"crate\"><stats density=\"1.5\" friction=\"0.25\" mass=\"2\"/></pickable>"
    "<pushable id=\"8\" name=\"block\"><stats density=\"3\" mass=\"4\"/></pushable>"
    "</area_objects>";

TEST(WorldAreaObjects, ReadLookUpWriteSorted) {
    kxtest::TempDir dir;
    const std::string path = dir.file("objects.xml");
    kxtest::write_file(path, town_objects);
    auto store = std::make_unique<kxWorldAreaObjects>();
    ASSERT_TRUE(store->load_xml(path.c_str()));
    EXPECT_EQ(store->static_count, 3);
    EXPECT_EQ(store->collectable_count, 2);
    EXPECT_EQ(store->get_collectable(2)->collect_sound, "pick");
    EXPECT_EQ(store->get_collectable(2)->data_id, 1);
    EXPECT_EQ(store->get_collectable(4)->collect_sound, "");  // no stats
    EXPECT_EQ(store->get_collectable(4)->data_id, 0);
    // An unknown id does not give null: the lookup returns the first collectable.
    EXPECT_EQ(store->get_collectable(99), &store->collectables[0]);  // unknown: the first
    EXPECT_EQ(store->get_pushable(8)->mass, kxFixed::from_int(4));
    // With the count at zero, id 8 is no longer found, so the lookup searches only within the
    // count. The count is set back before saving so the pushable is written.
    store->pushable_count = 0;
    EXPECT_EQ(store->get_pushable(8), nullptr);
    store->pushable_count = 1;

    const std::string out = dir.file("out.xml");
    ASSERT_TRUE(store->save_xml(out.c_str()));
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(out.c_str()));
    kxXmlNode s = doc.get_root().get_child("static");
    for (int id : {3, 5, 7}) {
        ASSERT_TRUE(s.is_valid());
        EXPECT_EQ(s.get_int("id"), id);
        s = s.get_next("static");
    }
    kxXmlNode stats = doc.get_root().get_child("pickable").get_child("stats");
    // Fixed-point stats are written with two decimals.
    EXPECT_STREQ(stats.get_string("density"), "1.50");
    EXPECT_STREQ(stats.get_string("friction"), "0.25");
    EXPECT_STREQ(stats.get_string("mass"), "2.00");
}

TEST(WorldAreaObjects, SixHundredStaticsKeep512AndAllAreWritten) {
    kxtest::TempDir dir;
    std::string text = "<area_objects>";
    // The statics are written in falling id order, from 600 down to 1.
    for (int i = 600; i > 0; --i) text += "<static id=\"" + std::to_string(i) + "\"/>";
    text += "</area_objects>";
    const std::string path = dir.file("many.xml");
    kxtest::write_file(path, text);
    auto store = std::make_unique<kxWorldAreaObjects>();
    ASSERT_TRUE(store->load_xml(path.c_str()));
    // Only the first 512 read are kept, which are ids 600 down to 89 (600 - 511). Saving sorts
    // them, so the first written id is 89.
    EXPECT_EQ(store->static_count, 512);
    ASSERT_TRUE(store->save_xml(path.c_str()));
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(path.c_str()));
    EXPECT_EQ(doc.get_root().get_child_count("static"), 512);
    EXPECT_EQ(doc.get_root().get_child("static").get_int("id"), 89);  // 600 down to 89, sorted
}

TEST(WorldAreaObjects, CacheRoundTripAndBadInput) {
    kxtest::TempDir dir;
    const std::string path = dir.file("objects.xml");
    kxtest::write_file(path, town_objects);
    auto store = std::make_unique<kxWorldAreaObjects>();
    ASSERT_TRUE(store->load_xml(path.c_str()));

    // an unreadable file changes nothing
    std::string printed = kxtest::capture_stdout([&] { EXPECT_FALSE(store->load_xml(dir.file("none.xml").c_str())); });
    EXPECT_NE(printed.find("none.xml"), std::string::npos);
    EXPECT_EQ(store->static_count, 3);
    EXPECT_EQ(store->get_collectable(2)->collect_sound, "pick");

    const std::string bin = dir.file("area.bin");
    kxBinaryFileStd file;
    file.open_write(bin.c_str());
    ASSERT_TRUE(store->serialize(file));
    file.close();
    auto back = std::make_unique<kxWorldAreaObjects>();
    file.open_read(bin.c_str());
    ASSERT_TRUE(back->serialize(file));
    // Reading must consume the whole file, so the read matches the write byte for byte.
    EXPECT_EQ(file.get_bytes_left(), 0u);
    file.close();
    EXPECT_EQ(back->static_count, 3);
    EXPECT_EQ(back->get_collectable(2)->bodies[0].sprite, "apple");
    EXPECT_EQ(back->get_pickable(6)->friction, kxFixed("0.25"));
    EXPECT_EQ(back->get_pushable(8)->density, kxFixed::from_int(3));

    // a pickable's stats close its record as mass, friction, density
    const std::string one = dir.file("pickable.bin");
    file.open_write(one.c_str());
    ASSERT_TRUE(store->pickables[0].serialize(file, store->pools));
    file.close();
    const std::string record = kxtest::read_file(one);
    int32_t raw[3];
    // The last 12 bytes are read as three 32-bit values in host order. Mass 2, friction 0.25 and
    // density 1.5 come out as 2000, 250 and 1500, so these stats are stored as thousandths.
    memcpy(raw, record.data() + record.size() - 12, 12);
    EXPECT_EQ(raw[0], 2000);
    EXPECT_EQ(raw[1], 250);
    EXPECT_EQ(raw[2], 1500);
    const std::string bytes = kxtest::read_file(bin);

    // a negative count and a cut section: one line, no crash
    std::string negative = bytes;
    // Byte 3 is the highest byte of the leading 32-bit count in little-endian order, so setting
    // 0x80 there makes the count negative.
    negative[3] = static_cast<char>(0x80);
    // The second bad input keeps only the first half of the file. Each bad input must make
    // serialize fail and print exactly one line.
    for (const std::string& bad : {negative, bytes.substr(0, bytes.size() / 2)}) {
        kxtest::write_file(bin, bad);
        auto broken = std::make_unique<kxWorldAreaObjects>();
        file.open_read(bin.c_str());
        printed = kxtest::capture_stdout([&] { EXPECT_FALSE(broken->serialize(file)); });
        file.close();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
}

TEST(WorldAreaObjects, SampleTownObjects) {
    auto store = std::make_unique<kxWorldAreaObjects>();
    // The relative path means the test must run from the folder that holds Data.
    ASSERT_TRUE(store->load_xml("Data/Maps/town_objects.xml"));
    // lamp, bush, the shop terminal, the editor's showcase lamp, the shop's mirror and counter
    ASSERT_EQ(store->static_count, 6);
    const kxStaticObjectData* mirror = store->get_static(6);
    EXPECT_EQ(mirror->id_name.name, "mirror");
    ASSERT_EQ(mirror->body_count, 1);
    ASSERT_EQ(mirror->bodies[0].overlay_count, 1);
    EXPECT_TRUE(mirror->bodies[0].overlays[0]->reflective);
    const kxStaticObjectData* lamp = store->get_static(1);
    EXPECT_EQ(lamp->id_name.name, "lamp");
    ASSERT_EQ(lamp->light_count, 2);
    EXPECT_EQ(lamp->lights[1]->type, kxLightData::TYPE_SPOT);
    EXPECT_EQ(lamp->lights[1]->outer, kxFixed::from_int(60));
    ASSERT_EQ(lamp->area_count, 1);
    EXPECT_TRUE(lamp->areas[0].light);
    EXPECT_EQ(lamp->areas[0].type, kxLightAreaData::TYPE_CONE);
    EXPECT_EQ(lamp->areas[0].ambient_radius, kxFixed::from_int(200));
    const kxStaticObjectData* bush = store->get_static(3);
    ASSERT_EQ(bush->area_count, 1);
    EXPECT_FALSE(bush->areas[0].light);
    EXPECT_EQ(bush->areas[0].type, kxLightAreaData::TYPE_CYLINDER);
    // The lamp has one projection and no activation.
    EXPECT_EQ(lamp->projection_count, 1);
    EXPECT_EQ(lamp->activation, kxStaticObjectData::ACTIVATION_NONE);
    ASSERT_EQ(store->collectable_count, 1);
    EXPECT_EQ(store->get_collectable(2)->collect_sound, "pick");
    EXPECT_TRUE(store->get_collectable(2)->bodies[0].collision);
}

}  // namespace
