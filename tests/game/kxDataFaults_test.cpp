// One row per reader of the game's data, each given the kinds of damage that reach it: an empty
// file, a zeroed one, one cut short, a number at INT_MAX, INT_MIN or -1 where a range applies, an
// id no record may have and a count beyond what the reader holds. Each damaged file costs one line
// naming it, and the reader ends with what the game can use (nothing, or what it held before).
//
// An XML file cut short breaks the document's syntax, which the XML layer answers before any
// reader sees it (kxXml_test), so "cut" is a row of the binary readers only.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/BaseResources.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "render/kxTextureAtlas.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"
#include "world/kxDynamicData.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldAreaObjects.h"
#include "world/kxWorldDatabase.h"

namespace {

// One kind of damage: the label that goes into the failure trace, and the exact bytes written in
// place of the reader's file.
struct Damage {
    const char* kind;
    std::string bytes;
};

// One reader under test. For each of its damages the loop calls reset, writes the bytes, calls
// read while stdout is captured, then asks neutral whether what is left is usable.
struct Row {
    const char* reader;
    std::function<void()> reset;                   // a fresh reader
    std::function<void(const std::string&)> read;  // reads the file at the path
    std::function<bool()> neutral;                 // what the reader kept is usable
    std::vector<Damage> damages;
    // Only the save row sets this, because load_game takes a slot number, not a path, so its
    // damaged bytes must land where save_game(1) put the good file.
    std::string file = {};  // where the damaged bytes go, when not the common path
};

// Overwrites four bytes at `at` with the int in the host's byte order. A file shorter than at + 4
// comes back unchanged, so on a tiny file that damage is a copy of the good one.
std::string with_int(std::string bytes, size_t at, int value) {
    if (at + 4 <= bytes.size()) memcpy(&bytes[at], &value, 4);
    return bytes;
}

// The damages every binary file can take, from a good file and where its first count lies.
std::vector<Damage> binary_damages(const std::string& good, size_t count_at) {
    // Seven damages from one good file. "zeroed" keeps the length, and "cut" keeps the first half
    // (a 40-byte file keeps 20). The last four put a value over the first count: INT_MAX, INT_MIN,
    // -1, or 1 << 24 = 16,777,216.
    return {{"empty", ""},
            {"zeroed", std::string(good.size(), '\0')},
            {"cut", good.substr(0, good.size() / 2)},
            {"INT_MAX", with_int(good, count_at, INT_MAX)},
            {"INT_MIN", with_int(good, count_at, INT_MIN)},
            {"-1", with_int(good, count_at, -1)},
            {"huge count", with_int(good, count_at, 1 << 24)}};
}

// Writes a record's binary form.
template <class F>
std::string written(const std::string& path, F&& serialize) {
    // Both the good binaries and the damaged files use the same path, so each good file's bytes
    // are kept in a string before the next one is written there. A failed EXPECT does not stop the
    // function.
    kxBinaryFileStd file;
    EXPECT_TRUE(file.open_write(path.c_str()));
    serialize(file);
    EXPECT_TRUE(file.close());
    return kxtest::read_file(path);
}

// Reads a binary file whole, as the game's loaders do: the end is checked after a read that
// went through (serialize returns whether it did, or nothing when the file tells).
template <class F>
void read_binary(const std::string& path, F&& serialize) {
    // A file that cannot be opened is left unread. The if constexpr picks by the callback's return
    // type: a bool result decides whether the end is checked, and a void callback is always
    // followed by the end check.
    kxBinaryFileStd file;
    if (!file.open_read(path.c_str())) return;
    bool whole = true;
    if constexpr (std::is_same<decltype(serialize(file)), bool>::value)
        whole = serialize(file);
    else
        serialize(file);
    if (whole) file.check_end();
    file.close();
}

// n empty elements with ids from 1 to n; many("item", 2) gives <item id="1"/><item id="2"/>.
std::string many(const char* element, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<" + std::string(element) + " id=\"" + std::to_string(i + 1) + "\"/>";
    return s;
}

std::string n(int v) { return std::to_string(v); }

// Each test gets its own temporary folder, so files left by one test cannot reach another.
class DataFaults : public testing::Test {
protected:
    kxtest::TempDir dir;
};

}  // namespace

// Every reader is fed each of its damages in turn. Each must print exactly one line that starts
// with "ERROR " and names the file, and must be left holding a result its neutral check accepts.
TEST_F(DataFaults, EachReaderGivesOneLineAndANeutralResult) {
    // The common path for the good binaries while they are made and for every damaged file except
    // the save's.
    const std::string path = dir.file("data");
    // Held by pointer so that a row's reset can swap in a new reader before each damage.
    std::unique_ptr<kxWorldDatabase> db;
    std::unique_ptr<kxCharactersData> characters;
    std::unique_ptr<kxWorldAreaObjects> objects;
    std::unique_ptr<kxDynamicList> dynamics;
    std::unique_ptr<BaseResources> resources;
    std::unique_ptr<kxTextureAtlas> atlas;
    std::unique_ptr<kxGameProgress> progress;
    kxWorldEventList events;
    kxFolderControl folders;
    // The base folder is the temporary folder, so save_game(1) below writes under it, at
    // Savedata/save_1.bin.
    folders.set_base_folder((dir.path() + "/").c_str());

    auto fresh_db = [&] { db.reset(new kxWorldDatabase()); };
    auto fresh_characters = [&] { characters.reset(new kxCharactersData()); };
    auto fresh_objects = [&] { objects.reset(new kxWorldAreaObjects()); };
    auto fresh_dynamics = [&] { dynamics.reset(new kxDynamicList()); };

    // good binary files
    fresh_objects();
    // One static with id 1, so the good objects cache holds a count of 1, which its neutral check
    // (at most 1) allows.
    objects->statics[0].id_name.id = 1;
    objects->static_count = 1;
    // This cache's first count lies at offset 0, where binary_damages(objects_bin, 0) writes its
    // values.
    const std::string objects_bin = written(path, [&](kxBinaryFile& f) { objects->serialize(f); });
    fresh_dynamics();
    {
        kxXmlDocument doc;
        // Two dynamics, matching the neutral check of at most 2 for the dynamic sets cache.
        const std::string text = "<d>" + many("dynamic", 2) + "</d>";
        doc.read_text(text.data(), text.size());
        dynamics->load_xml(doc.get_root(), "A");
    }
    const std::string dynamics_bin = written(path, [&](kxBinaryFile& f) { dynamics->serialize(f); });
    fresh_characters();
    {
        // One npc and one hero. This cache's first count lies at offset 1, and the neutral check
        // allows at most one of each.
        kxtest::write_file(path, "<c><npc id=\"1\" name=\"a\"/><hero id=\"1\" name=\"k\"/></c>");
        characters->load_character_file(path.c_str());
    }
    const std::string characters_bin = written(path, [&](kxBinaryFile& f) { characters->serialize(f); });
    resources.reset(new BaseResources());
    {
        kxXmlDocument doc;
        // One program, matching the resources cache's neutral check of at most 1.
        const std::string text = "<resources><programs><program name=\"p\"/></programs></resources>";
        doc.read_text(text.data(), text.size());
        resources->load(doc.get_root());
    }
    const std::string resources_bin = written(path, [&](kxBinaryFile& f) { resources->serialize(f); });

    // The progress is attached to a fresh database and the event list before a variable is set and
    // the game saved.
    progress.reset(new kxGameProgress());
    fresh_db();
    progress->attach(db.get(), &events);
    progress->set_variable("door", 1);
    // The Savedata folder is made first so that save_game(1) has somewhere to write. Its output is
    // captured only to keep it out of the test log.
    std::filesystem::create_directories(dir.file("Savedata"));
    const std::string save_path = dir.file("Savedata/save_1.bin");
    kxtest::capture_stdout([&] { progress->save_game(1); });
    // In the save the first count the damages overwrite lies at offset 56.
    const std::string save_bin = kxtest::read_file(save_path);

    // shops sell what the item files hold, read before them
    const std::string items_path = dir.file("items.xml");
    // The item file holds item 1 only, so the shop damage that lists item 99 names an item that
    // does not exist.
    kxtest::write_file(items_path, "<items><item id=\"1\" name=\"Apple\"/></items>");
    // The shop rows reset to a fresh database that has already read the items, since shops sell
    // what the item files hold.
    auto shop_reset = [&] {
        fresh_db();
        db->load_item_file(items_path.c_str());
    };
    // The three colour elements given to each lighting entry.
    const std::string light = "<ambient_color/><sun_color/><shadow_color/>";
    // Twenty packs with ids 0 to 19, four more than the lighting row's neutral check of at most
    // 16.
    std::string lighting_packs;
    for (int i = 0; i < 20; ++i)
        lighting_packs += "<lighting_pack id=\"" + n(i) + "\"><lighting time=\"0\">" + light + "</lighting></lighting_pack>";

    // Each neutral check bounds what the reader may keep (at most its cap, or at most what the
    // good file held) rather than requiring it to be empty.
    std::vector<Row> rows = {
        {"save", [&] { progress->set_money(7); }, [&](const std::string&) { EXPECT_FALSE(progress->load_game(1)); },
         [&] { return progress->get_money() == 7; }, binary_damages(save_bin, 56), save_path},
        {"area objects cache", fresh_objects,
         [&](const std::string& p) { read_binary(p, [&](kxBinaryFile& f) { return objects->serialize(f); }); },
         [&] { return objects->static_count <= 1; }, binary_damages(objects_bin, 0)},
        {"dynamic sets cache", fresh_dynamics,
         [&](const std::string& p) { read_binary(p, [&](kxBinaryFile& f) { dynamics->serialize(f); }); },
         [&] { return dynamics->get_count() <= 2; }, binary_damages(dynamics_bin, 0)},
        {"characters cache", fresh_characters,
         [&](const std::string& p) { read_binary(p, [&](kxBinaryFile& f) { characters->serialize(f); }); },
         [&] { return characters->get_character_count() <= 1 && characters->get_hero_count() <= 1; },
         binary_damages(characters_bin, 1)},
        {"resources cache", [&] { resources.reset(new BaseResources()); },
         [&](const std::string& p) { read_binary(p, [&](kxBinaryFile& f) { resources->serialize(f); }); },
         [&] { return resources->get_program_count() <= 1; }, binary_damages(resources_bin, 0)},
        {"items", fresh_db, [&](const std::string& p) { db->load_item_file(p.c_str()); },
         [&] { return db->get_item_count() <= 256; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MIN", "<items><item id=\"1\"><price buy=\"" + n(INT_MIN) + "\"/></item></items>"},
          {"-1", "<items><item id=\"1\"><price sell=\"-1\"/></item></items>"},
          {"id out of range", "<items><item id=\"-7\"/></items>"},
          {"huge count", "<items>" + many("item", 300) + "</items>"}}},
        {"quests", fresh_db, [&](const std::string& p) { db->load_quest_file(p.c_str()); },
         [&] { return db->get_quest_count() <= 128; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MIN", "<q><quest id=\"1\"><statuses><status id=\"1\"><stats type=\"gather\" id=\"1\" count=\"" + n(INT_MIN) +
                          "\"/></status></statuses></quest></q>"},
          {"-1", "<q><quest id=\"1\"><rewards><item id=\"1\" count=\"-1\"/></rewards></quest></q>"},
          {"id out of range", "<q><quest id=\"-5\"/></q>"},
          {"huge count", "<q>" + many("quest", 200) + "</q>"}}},
        {"shops", shop_reset, [&](const std::string& p) { db->load_shop_file(p.c_str()); },
         [&] { return db->get_shop_count() <= 64; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MAX", "<s><shop id=\"1\"><buy_sounds><sound name=\"a\" volume=\"1\" odds=\"" + n(INT_MAX) +
                          "\"/></buy_sounds></shop></s>"},
          {"INT_MIN", "<s><shop id=\"1\"><buy_sounds><sound name=\"a\" volume=\"" + n(INT_MIN) +
                          "\" odds=\"1\"/></buy_sounds></shop></s>"},
          {"-1", "<s><shop id=\"-1\"/></s>"},
          {"id out of range", "<s><shop id=\"1\"><items><item id=\"99\"/></items></shop></s>"},
          {"huge count", "<s>" + many("shop", 100) + "</s>"}}},
        {"relationships", fresh_db, [&](const std::string& p) { db->load_relationship_file(p.c_str()); },
         [&] {
             // A usable relationship range keeps min below max and the bad limit at or below the
             // good limit; the "-1" damage sets bad 5 above good -1.
             const kxRelationshipData& r = db->get_relationship_data();
             return r.min_value < r.max_value && r.bad_limit <= r.good_limit;
         },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MAX", "<r><stats min_value=\"-10\" max_value=\"10\"/><npcs><npc name=\"a\" init_value=\"" + n(INT_MAX) +
                          "\"/></npcs></r>"},
          {"INT_MIN", "<r><stats min_value=\"-10\" max_value=\"10\"/><npcs><npc name=\"a\" init_value=\"" + n(INT_MIN) +
                          "\"/></npcs></r>"},
          {"-1", "<r><stats min_value=\"-10\" max_value=\"10\"/><smiley_limits bad=\"5\" good=\"-1\"/></r>"},
          {"id out of range", "<r><stats min_value=\"-1\" max_value=\"1\"/><npcs><npc/></npcs></r>"}}},
        {"lighting", fresh_db, [&](const std::string& p) { db->load_lighting_file(p.c_str()); },
         [&] { return db->get_lighting_pack_count() <= 16; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MAX", "<l><lighting_pack id=\"1\"><lighting time=\"0\"><ambient_color r=\"" + n(INT_MAX) +
                          "\"/><sun_color/><shadow_color/></lighting></lighting_pack></l>"},
          {"INT_MIN", "<l><lighting_pack id=\"1\"><lighting time=\"0\"><ambient_color/><sun_color/><shadow_color a=\"" +
                          n(INT_MIN) + "\"/></lighting></lighting_pack></l>"},
          {"-1", "<l><lighting_pack id=\"1\"><lighting time=\"0\">" + light + "</lighting><lighting time=\"-1\">" + light +
                     "</lighting></lighting_pack></l>"},
          {"id out of range", "<l><lighting_pack id=\"-3\"><lighting time=\"0\">" + light + "</lighting></lighting_pack></l>"},
          {"huge count", "<l>" + lighting_packs + "</l>"}}},
        {"outfits", fresh_characters, [&](const std::string& p) { characters->load_outfit_file(p.c_str()); },
         [&] { return characters->get_outfit_count() <= 256; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MAX", "<o><outfit id=\"1\" template=\"" + n(INT_MAX) + "\"/></o>"},
          {"INT_MIN", "<o><outfit id=\"" + n(INT_MIN) + "\"/></o>"},
          {"-1", "<o><outfit id=\"-1\"/></o>"},
          {"id out of range", "<o><outfit id=\"1\" template=\"42\"/></o>"},
          {"huge count", "<o>" + many("outfit", 300) + "</o>"}}},
        {"characters", fresh_characters, [&](const std::string& p) { characters->load_character_file(p.c_str()); },
         [&] { return characters->get_character_count() <= 128; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MAX", "<c><npc id=\"1\" name=\"a\"><outfits><outfit slot=\"" + n(INT_MAX) + "\" id=\"1\"/></outfits></npc></c>"},
          {"INT_MIN", "<c><npc id=\"1\" name=\"a\"><outfits><outfit slot=\"" + n(INT_MIN) + "\" id=\"1\"/></outfits></npc></c>"},
          {"-1", "<c><npc id=\"1\" name=\"a\"><outfits><outfit slot=\"-1\" id=\"1\"/></outfits></npc></c>"},
          {"id out of range", "<c><npc id=\"3\" name=\"a\" template=\"77\"/></c>"},
          {"huge count", "<c>" + many("npc", 200) + "</c>"}}},
        {"emotions", fresh_characters, [&](const std::string& p) { characters->load_emotion_file(p.c_str()); },
         [&] { return characters->get_emotion_count() <= 32; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MIN", "<e><emotion id=\"" + n(INT_MIN) + "\"/></e>"},
          {"-1", "<e><emotion id=\"-1\"/></e>"},
          {"huge count", "<e>" + many("emotion", 40) + "</e>"}}},
        {"area objects", fresh_objects, [&](const std::string& p) { objects->load_xml(p.c_str()); },
         [&] { return objects->static_count <= 512; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MIN", "<a><static id=\"" + n(INT_MIN) + "\"/></a>"},
          {"-1", "<a><static id=\"-1\"/></a>"},
          {"huge count", "<a>" + many("pushable", 40) + "</a>"}}},
        {"dynamics", fresh_db, [&](const std::string& p) { db->load_dynamics_file(p.c_str(), "A"); },
         [&] { return db->get_dynamics().get_count() <= 512; },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MIN", "<d><dynamic id=\"" + n(INT_MIN) + "\"/></d>"},
          {"-1", "<d><dynamic id=\"-1\"/></d>"},
          {"huge count", "<d>" + many("dynamic", 600) + "</d>"}}},
        {"texture atlas", [&] { atlas.reset(new kxTextureAtlas()); },
         [&](const std::string& p) { atlas->load_xml(p.c_str()); },
         [&] {
             // Each sprite must lie within the atlas width. The test is written as x > width - w
             // rather than x + w > width, so INT_MAX in x cannot overflow the sum; for example,
             // width 8 and w 4 reject any x above 4.
             for (const kxTexturePackerData& e : atlas->get_entries())
                 if (e.position.x < 0 || e.size.x < 0 || e.position.x > atlas->get_size().x - e.size.x) return false;
             return true;
         },
         {{"empty", ""},
          {"zeroed", std::string(64, '\0')},
          {"INT_MAX", "<TextureAtlas width=\"8\" height=\"8\"><sprite n=\"a\" x=\"" + n(INT_MAX) + "\" y=\"0\" w=\"4\" h=\"4\"/></TextureAtlas>"},
          {"INT_MIN", "<TextureAtlas width=\"" + n(INT_MIN) + "\" height=\"8\"/>"},
          {"-1", "<TextureAtlas width=\"8\" height=\"8\"><sprite n=\"a\" x=\"0\" y=\"0\" w=\"-1\" h=\"4\"/></TextureAtlas>"}}},
    };

    // The save row's file is the save slot; every other row reads from the common path.
    for (const Row& row : rows) {
        const std::string& file = row.file.empty() ? path : row.file;
        for (const Damage& d : row.damages) {
            SCOPED_TRACE(std::string(row.reader) + ", " + d.kind);
            // Resetting before writing means no damage sees what an earlier damage left in the
            // reader.
            row.reset();
            kxtest::write_file(file, d.bytes);
            const std::string out = kxtest::capture_stdout([&] { row.read(file); });
            // Exactly one newline means one line per damaged file; rfind(..., 0) == 0 checks that
            // "ERROR " is at the very start.
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
            EXPECT_EQ(out.rfind("ERROR ", 0), 0u) << out;
            // The line must carry the file's full path.
            EXPECT_NE(out.find(file), std::string::npos) << out;
            // The neutral check follows the read in every case, whatever was printed.
            EXPECT_TRUE(row.neutral());
        }
    }
}

// One damaged file that repeats a fault, or names something with a huge name, costs few short
// lines: 20 of a kind, then one line with the count of the rest; a name is cut at 256 bytes.
// Each file counts its own lines, also when world.xml names it.
TEST_F(DataFaults, ABurstFromOneFileGivesTwentyLinesAndACountOfShortLines) {
    // The fake engine is set up before any reader in this test runs.
    kxFakeEngine engine;
    engine.init();
    kxFolderControl folders;
    folders.set_base_folder((dir.path() + "/").c_str());
    const std::string path = dir.file("data.xml");
    // A 100 KiB name, far longer than the 256-byte cut the test expects.
    const std::string huge(100 * 1024, 'n');
    std::unique_ptr<kxWorldDatabase> db;
    std::unique_ptr<kxCharactersData> characters(new kxCharactersData());
    std::unique_ptr<kxWorldAreaObjects> objects(new kxWorldAreaObjects());
    std::unique_ptr<kxTiledMap> map(new kxTiledMap());

    auto repeat = [](const std::string& s, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += s;
        return out;
    };
    // Writes world.xml in the temporary folder; read_world calls load_xml with no path and reads
    // that file.
    auto world = [&](const std::string& body) {
        kxtest::write_file(dir.file("world.xml"), "<world>" + body + "</world>");
    };
    std::string priced;
    // 256 items, each with a buy price of -1, so 256 faults of one kind from one file: 20 lines
    // and a count line.
    for (int i = 1; i <= 256; ++i) priced += "<item id=\"" + n(i) + "\"><price buy=\"-1\"/></item>";
    // 120 areas, each listing 40 rooms, all with id 1.
    const std::string rooms = repeat("<room id=\"1\" name=\"r\"/>", 40);
    // Sixteen items with one id make 15 repeats in a file. Two such files give 30 lines, and no
    // count line, because each file counts its own faults and stays under 20.
    auto twice = [&](int id) { return "<items>" + repeat("<item id=\"" + n(id) + "\"/>", 16) + "</items>"; };

    struct Burst {
        const char* fault;
        std::function<void()> write;  // the damaged file(s)
        std::function<void()> read;
        // Expected lines: 21 when one kind passes 20, 1 for the single huge quest type, 30 for the
        // two item files.
        int shown;  // lines printed; 21 for 20 of a kind and the count line
    };
    // Both read functions use db, which the loop replaces before each burst. The characters,
    // objects and map readers are kept across bursts.
    auto read_world = [&] { db->load_xml(); };
    auto read_items = [&] { db->load_item_file(path.c_str()); };
    const std::vector<Burst> bursts = {
        {"areas past their rooms",
         [&] { world("<areas>" + repeat("<area id=\"1\"><rooms>" + rooms + "</rooms></area>", 120) + "</areas>"); },
         read_world, 21},
        {"item ids used twice",
         [&] { kxtest::write_file(path, "<items>" + repeat("<item id=\"1\"/>", 2000) + "</items>"); }, read_items, 21},
        {"item prices below 0", [&] { kxtest::write_file(path, "<items>" + priced + "</items>"); }, read_items, 21},
        {"outfit ids below 0", [&] { kxtest::write_file(path, "<o>" + repeat("<outfit id=\"-1\"/>", 2000) + "</o>"); },
         [&] { characters->load_outfit_file(path.c_str()); }, 21},
        {"area objects of ids below 0",
         [&] { kxtest::write_file(path, "<a>" + repeat("<static id=\"-1\"/>", 100) + "</a>"); },
         [&] { objects->load_xml(path.c_str()); }, 21},
        {"quest status of a huge type",
         [&] {
             // A single fault, so one line: the huge type is cut and no count line is added.
             kxtest::write_file(path, "<q><quest id=\"1\"><statuses><status id=\"1\"><stats type=\"" + huge +
                                          "\"/></status></statuses></quest></q>");
         },
         [&] { db->load_quest_file(path.c_str()); }, 1},
        {"relationship npc of a huge name listed again",
         [&] {
             kxtest::write_file(path, "<r><stats min_value=\"-10\" max_value=\"10\"/><npcs>" +
                                          repeat("<npc name=\"" + huge + "\"/>", 30) + "</npcs></r>");
         },
         [&] { db->load_relationship_file(path.c_str()); }, 21},
        {"item files of huge names",
         [&] {
             world("<quest path=\"Q\"><item_datas>" + repeat("<data name=\"" + huge + "\"/>", 25) +
                   "</item_datas></quest>");
         },
         read_world, 21},
        {"two item files of 15 faults each",
         [&] {
             kxtest::write_file(dir.file("a.xml"), twice(1));
             kxtest::write_file(dir.file("b.xml"), twice(2));
             world("<quest><item_datas><data name=\"a.xml\"/><data name=\"b.xml\"/></item_datas></quest>");
         },
         read_world, 30},
        {"map layers of no size",
         [&] {
             kxtest::write_file(path, "<map width=\"1\" height=\"1\"><layer name=\"" + huge + "\"/>" +
                                          repeat("<layer name=\"a\"/>", 500) + "</map>");
         },
         [&] { map->load(path.c_str()); }, 21},
    };
    // Each burst writes its files, reads them into a fresh database, then measures the captured
    // output line by line.
    for (const Burst& b : bursts) {
        SCOPED_TRACE(b.fault);
        b.write();
        db.reset(new kxWorldDatabase());
        const std::string out = kxtest::capture_stdout(b.read);
        // seen counts each distinct line. Because most starts empty, seen[most] first looks up the
        // empty string, which gives 0.
        std::map<std::string, int> seen;
        std::string most;  // the line seen most often
        int lines = 0;
        int counts = 0;
        size_t longest = 0;
        // A last line with no newline still counts. A trailing newline ends the loop with no empty
        // line added, since at then equals the output's size.
        for (size_t at = 0, end; at < out.size(); at = end + 1) {
            end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(at, end - at);
            ++lines;
            longest = std::max(longest, line.size());
            // A count line is recognised by its " more lines like \"" text, which quotes the first
            // line of its kind.
            if (line.find(" more lines like \"") != std::string::npos) ++counts;
            if (++seen[line] > seen[most]) most = line;
        }
        // No single line may be printed more than shown_per_kind times, however many times its
        // fault repeats.
        EXPECT_LE(seen[most], int(kxDataReport::shown_per_kind)) << most.substr(0, 300);
        EXPECT_EQ(lines, b.shown) << out.substr(0, 4000);
        // A count line appears exactly when the burst expects 21 lines, and never for the one-line
        // or 30-line cases.
        EXPECT_EQ(counts, b.shown == 21 ? 1 : 0) << out.substr(0, 4000);
        // a line holds at most one cut name and the short path of the test folder; a count line
        // also quotes the first line of its kind
        EXPECT_LE(longest, 2 * kxDataReport::name_max + 200) << out.substr(0, 4000);
    }
}
