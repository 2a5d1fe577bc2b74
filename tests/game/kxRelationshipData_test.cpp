/*
 * Checks the relationship table: its XML load with defaults and name lookups, and its binary form,
 * which keeps at most 32 entries yet reads past every stored one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxXmlDocument.h"
#include "game/kxRelationshipData.h"
#include "support/kxRecordRoundTrip.h"

namespace {

void load(kxRelationshipData& data, const std::string& xml) {
    kxXmlDocument doc;
    doc.read_text(xml.data(), xml.size());
    data.load_xml(doc.get_root());
}

}  // namespace

TEST(RelationshipData, XmlDefaultsAndLookups) {
    std::unique_ptr<kxRelationshipData> data(new kxRelationshipData());
    // Before any load the range defaults to -100 to 100, and a file without smiley_limits leaves
    // both limits at 0.
    EXPECT_EQ(data->min_value, -100);
    EXPECT_EQ(data->max_value, 100);
    load(*data, "<relationships><stats min_value='-50' max_value='60'/><npcs>"
                "<npc name='Baker' init_value='4' type='b'/><npc name='Smith' type='a' init_visible='false' special='true'/>"
                "<npc name='Baker' init_value='9' type='B'/></npcs></relationships>");
    EXPECT_EQ(data->min_value, -50);
    EXPECT_EQ(data->max_value, 60);
    EXPECT_EQ(data->bad_limit, 0);  // no smiley_limits
    EXPECT_EQ(data->good_limit, 0);
    ASSERT_EQ(data->entry_count, 3);
    EXPECT_TRUE(data->entries[0].init_visible);
    // type is 1 only for the exact text "b"; "a" or "B" give 0, init_visible defaults to true and
    // special to false.
    EXPECT_EQ(data->entries[0].type, 1);
    EXPECT_FALSE(data->entries[0].special);
    EXPECT_FALSE(data->entries[1].init_visible);
    EXPECT_EQ(data->entries[1].type, 0);
    EXPECT_TRUE(data->entries[1].special);
    EXPECT_EQ(data->entries[2].type, 0);  // only "b" exactly
    // Lookups return the first entry with the name; an unknown or null name gives 0.
    EXPECT_EQ(data->get_init_value("Baker"), 4);  // the first of a doubled name
    EXPECT_EQ(data->get_init_value("Miller"), 0);
    EXPECT_EQ(data->get_init_value(nullptr), 0);
}

TEST(RelationshipData, ThirtyThirdEntryIsDroppedAndTheBinaryFormRoundTrips) {
    std::string xml = "<relationships><stats min_value='-10' max_value='10'/><smiley_limits bad='-3' good='3'/><npcs>";
    for (int i = 0; i < 33; ++i) xml += "<npc name='n" + std::to_string(i) + "' init_value='" + std::to_string(i) + "'/>";
    xml += "</npcs></relationships>";
    std::unique_ptr<kxRelationshipData> data(new kxRelationshipData());
    load(*data, xml);
    // The 33rd entry is dropped, so its name looks up as 0.
    EXPECT_EQ(data->entry_count, 32);
    EXPECT_EQ(data->get_init_value("n32"), 0);

    const std::string bytes = kxtest::written(*data);
    std::unique_ptr<kxRelationshipData> again(new kxRelationshipData());
    ASSERT_TRUE(kxtest::read_record(bytes, *again));
    EXPECT_EQ(kxtest::written(*again), bytes);
    EXPECT_EQ(again->good_limit, 3);

    // a cache of 40 entries keeps 32 and the field after it reads right
    std::string forty = bytes.substr(0, 16);
    // The first 16 bytes stay as written and the count is replaced by 40; entries begin at byte
    // 20, and n0 spans 16 bytes.
    const int n = 40;
    forty.append(reinterpret_cast<const char*>(&n), 4);
    const std::string one_entry = bytes.substr(20, 4 + 2 + 4 + 1 + 4 + 1);  // "n0"
    for (int i = 0; i < 40; ++i) forty += one_entry;
    const int next = 1234;
    forty.append(reinterpret_cast<const char*>(&next), 4);
    std::unique_ptr<kxRelationshipData> cut(new kxRelationshipData());
    int after = 0;
    // The int after the entries reads 1234 only if serialize consumed all 40 stored entries while
    // keeping 32.
    EXPECT_TRUE(kxtest::read_whole(forty, [&](kxBinaryFile& f) {
        cut->serialize(f);
        f.serialize_int(after);
    }));
    EXPECT_EQ(cut->entry_count, 32);
    EXPECT_EQ(after, 1234);
}
