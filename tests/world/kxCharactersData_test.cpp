/*
 * Tests how character data is read from outfit, character and emotion XML files and how it is
 * written to and read back from a binary cache section. The fixture writes three XML files into a
 * temporary folder and points the folder control at it. Each test then feeds a "characters"
 * element naming those files to load_xml, or calls the single-file loaders directly. The tests
 * check template inheritance, lookups by id, the emotions with fixed ids, cache round trips and
 * cut caches, and range clamping. They also check the single error line each damaged record or
 * undersized image produces. Two further tests load the shipped sample data from the source tree
 * instead of the temporary folder.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldDatabase.h"

namespace {

// Outfit 2 builds on outfit 1 as its template. Outfit 3 names template 42, which no outfit has.
// Hero outfit 3 shares its id with outfit 3, so the lookup tests can see which list wins.
const char* const outfits_xml = R"(<outfits>
  <outfit id="1" name="base">
    <idle_animation><right><frame name="idle_r_0"/></right></idle_animation>
    <walk_animation><right><frame name="walk_r_0"/><frame name="walk_r_1"/></right></walk_animation>
    <custom_animations><animation id="7"><down><frame name="wave_0"/></down></animation></custom_animations>
  </outfit>
  <outfit id="2" name="red" template="1">
    <custom_animations><animation id="8"><down><frame name="bow_0"/></down></animation></custom_animations>
  </outfit>
  <outfit id="3" name="plain" template="42">
    <walk_animation><down><frame name="p_0"/></down></walk_animation>
  </outfit>
  <hero_outfit id="5" name="kid">
    <walk_animation><right><frame name="kid_r_0"/></right></walk_animation>
    <dash_animation><right><frame name="kid_dash"/></right></dash_animation>
  </hero_outfit>
  <hero_outfit id="3" name="shadowed"/>
</outfits>)";

// Baker lists two shadows with the same id 0, and Twin lists slot 3 twice. Stray names template
// 77, which no npc has. The hero has no collision element, so its collision comes from elsewhere
// than this text.
const char* const characters_xml = R"(<characters>
  <npc id="1" name="Baker">
    <movement><stats speed="1.5"/></movement>
    <talk_bounds w="48" h="40" d="30"/>
    <body><stats mass="80" w="14" h="14" d="40" step_threshold="8"/><collision type="5" flags="3"/></body>
    <shadows><shadow id="0" w="20" h="10"/><shadow id="0" w="16" h="8"/></shadows>
    <graphics><sprite_offset x="2" y="-3"/></graphics>
    <sounds><walk_step name="step" max_dist="300" exp="2"/></sounds>
    <outfits><outfit slot="0" id="1"/><outfit slot="1" id="2"/><outfit slot="2" id="3"/></outfits>
  </npc>
  <npc id="2" name="Twin" template="1">
    <outfits><outfit slot="3" id="9"/><outfit slot="3" id="10"/></outfits>
  </npc>
  <npc id="3" name="Stray" template="77"/>
  <hero id="1" name="Kid">
    <movement><stats speed="1.5"/></movement>
    <body><stats w="16" h="16" d="48"/></body>
    <sounds><run_step name="step" max_dist="300"/><jump name="jump" max_dist="300"/></sounds>
    <control><speed walk="1.5" run="3"/><stats has_dash="true"/></control>
    <menu_icon name="Kid"><text_color r="10" g="20" b="30"/><main_sprite name="kid_avatar" scale="1.0"/>
      <animation><frame name="kid_avatar"/></animation></menu_icon>
  </hero>
</characters>)";

// The quest and active elements carry ids 4 and 5 here, but the tests expect other ids for them.
// Emotion 2 gives no main_time and no begin_animation, so the tests can check what absent values
// read as.
const char* const emotions_xml = R"(<emotions>
  <quest id="4" name="mark" main_time="7"><main_animation><frame name="quest_mark"/></main_animation></quest>
  <active id="5" name="button"><main_animation><frame name="prompt"/></main_animation></active>
  <emotion id="1" name="happy" main_time="120">
    <begin_animation><frame name="pop"/></begin_animation><main_animation><frame name="emote_happy"/></main_animation>
  </emotion>
  <emotion id="2" name="calm"><main_animation><frame name="calm"/></main_animation></emotion>
</emotions>)";

class CharactersData : public testing::Test {
protected:
    // engine.init runs first because the cache tests read and write through the engine's binary
    // file. The base folder is set last, after the three files exist under it.
    void SetUp() override {
        engine.init();
        write("outfits.xml", outfits_xml);
        write("characters.xml", characters_xml);
        write("emotions.xml", emotions_xml);
        folders.set_base_folder(dir.path().c_str());
    }

    void write(const std::string& name, const std::string& text) {
        // Creates the parent folders first, so a name that includes subfolders can still be
        // written.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        kxtest::write_file(dir.file(name), text);
    }

    // The fixture's files through a "characters" element.
    void load(kxCharactersData& data) {
        // The element also names missing.xml, which was never written. The outfit count of 3 in
        // the tests shows that this absent file adds no outfits and does not stop the files listed
        // after it from loading.
        kxXmlDocument doc;
        const std::string element = R"(<characters><outfit_datas><data name="outfits.xml"/><data name="missing.xml"/>
            </outfit_datas><object_datas><data name="characters.xml"/></object_datas>
            <emotion_data name="emotions.xml"/></characters>)";
        doc.read_text(element.c_str(), element.size());
        data.load_xml(doc.get_root());
    }

    // The data's cache section, written to a file and read back through the engine's file (it
    // carries the textures).
    std::string written(kxCharactersData& data) {
        // Serializes into a file through the engine's binary file and returns the resulting bytes,
        // so tests can search and patch them.
        return kxtest::written_through(*p_engine->get_binary_file(), [&](kxBinaryFile& f) { data.serialize(f); });
    }
    // Reads the bytes into data; what it printed.
    std::string read(kxCharactersData& data, const std::string& bytes) {
        // Both directions use data.serialize, so the direction is set by how the file was opened.
        // Capturing stdout lets tests match the range lines printed while reading.
        return kxtest::capture_stdout([&] {
            kxtest::read_through(*p_engine->get_binary_file(), bytes, [&](kxBinaryFile& f) { data.serialize(f); });
        });
    }

    // engine is declared before folders and dir, so it is constructed first and destroyed last.
    kxFakeEngine engine;
    kxFolderControl folders;
    kxtest::TempDir dir;
};

TEST_F(CharactersData, OutfitTemplatesPrefixFramesWithTheNewNameAndAppendCustomAnimations) {
    auto data = std::make_unique<kxCharactersData>();
    load(*data);
    // Only outfit elements are counted here. The two hero_outfit elements are kept in their own
    // list.
    ASSERT_EQ(3, data->get_outfit_count());
    const kxOutfitData& red = data->get_outfit_at(1);
    EXPECT_EQ(2, red.get_id());
    EXPECT_STREQ("red", red.id_name.name.get_chars());
    // The new outfit's name "red" is put in front of each frame name copied from the template, so
    // walk_r_0 becomes redwalk_r_0.
    EXPECT_STREQ("redwalk_r_0", red.walk_animation.frames[0][0].get_chars());
    EXPECT_STREQ("redwalk_r_1", red.walk_animation.frames[0][1].get_chars());
    // the mirrored direction took the template's frames and gets the prefix too
    EXPECT_STREQ("redwalk_r_0", red.walk_animation.frames[4][0].get_chars());
    EXPECT_STREQ("redidle_r_0", red.idle_animation.frames[0][0].get_chars());
    // the template keeps its own names
    EXPECT_STREQ("walk_r_0", data->get_outfit_at(0).walk_animation.frames[0][0].get_chars());
    ASSERT_EQ(2, red.custom_animations.get_count());
    // Custom animations are not prefixed. The template's id 7 comes first and the outfit's own id
    // 8 is appended after it. A "down" element lands at direction index 2.
    EXPECT_STREQ("wave_0", red.custom_animations[0].frames[2][0].get_chars());
    EXPECT_STREQ("bow_0", red.custom_animations[1].frames[2][0].get_chars());
    ASSERT_NE(nullptr, red.find_custom_animation(8));
    EXPECT_STREQ("bow_0", red.find_custom_animation(8)->frames[2][0].get_chars());
    // No custom animation has id 9, so the lookup returns null rather than a fallback.
    EXPECT_EQ(nullptr, red.find_custom_animation(9));

    // a template that names nothing: the element is read in full
    const kxOutfitData& plain = data->get_outfit_at(2);
    // Only the element's own walk "down" frame is present. Nothing comes from any other outfit.
    EXPECT_STREQ("p_0", plain.walk_animation.frames[2][0].get_chars());
    EXPECT_EQ(0, plain.idle_animation.frame_count[0]);
    EXPECT_EQ(0, plain.custom_animations.get_count());
}

TEST_F(CharactersData, OutfitLookUpsTakeOutfitsBeforeHeroOutfits) {
    auto data = std::make_unique<kxCharactersData>();
    load(*data);
    ASSERT_EQ(2, data->get_hero_outfit_count());
    // Id 3 exists both as the outfit "plain" and as the hero outfit "shadowed". Each lookup
    // returns the entry from its own list.
    ASSERT_NE(nullptr, data->find_outfit(3));
    EXPECT_STREQ("plain", data->find_outfit(3)->id_name.name.get_chars());
    ASSERT_NE(nullptr, data->find_hero_outfit(3));
    EXPECT_STREQ("shadowed", data->find_hero_outfit(3)->id_name.name.get_chars());
    // No plain outfit has id 5, so find_outfit falls through to the hero outfits and finds "kid".
    ASSERT_NE(nullptr, data->find_outfit(5));
    EXPECT_STREQ("kid_r_0", data->find_outfit(5)->walk_animation.frames[0][0].get_chars());
    EXPECT_STREQ("kid_dash", data->find_hero_outfit(5)->dash_animation.frames[0][0].get_chars());
    EXPECT_EQ(nullptr, data->find_outfit(6));
    // The fallback works only one way: find_hero_outfit does not search the plain outfits for id
    // 1.
    EXPECT_EQ(nullptr, data->find_hero_outfit(1));
}

TEST_F(CharactersData, CharacterTemplatesKeepEverythingButIdNameAndAppendedOutfits) {
    auto data = std::make_unique<kxCharactersData>();
    load(*data);
    // Counts the three npc records. The hero is counted separately by get_hero_count.
    ASSERT_EQ(3, data->get_character_count());
    const kxNpcData& baker = data->get_character(1);
    // a collision child does not change the characters' collision
    EXPECT_EQ(2, baker.body.collision_type);
    // The XML gave type 5 and flags 3, so these expected values come from somewhere other than
    // that child element.
    EXPECT_EQ(151, baker.body.collision_flags);
    EXPECT_EQ(kxFixed::from_int(40), baker.body.size.z);
    EXPECT_EQ(kxFixed::from_float(1.5f), baker.speed);
    EXPECT_EQ(kxFixed::from_int(30), baker.talk_bounds.z);
    // Both shadows with id 0 are kept in order, and the second one (w 16) sits at index 1.
    EXPECT_EQ(kxFixed::from_int(16), baker.shadows[1].size.x);
    EXPECT_EQ(kxFixed::from_int(-3), baker.sprite_offset.y);
    EXPECT_STREQ("step", baker.walk_step.name.get_chars());

    const kxNpcData& twin = data->get_character(2);
    EXPECT_STREQ("Twin", twin.id_name.name.get_chars());
    // Twin sets none of these fields, so each must equal Baker's value copied through the
    // template.
    EXPECT_EQ(baker.speed, twin.speed);
    EXPECT_EQ(baker.talk_bounds.x, twin.talk_bounds.x);
    EXPECT_EQ(baker.body.size.x, twin.body.size.x);
    EXPECT_EQ(baker.body.mass, twin.body.mass);
    EXPECT_EQ(baker.shadows[0].size.x, twin.shadows[0].size.x);
    EXPECT_EQ(baker.sprite_offset.x, twin.sprite_offset.x);
    EXPECT_EQ(baker.walk_step.max_dist, twin.walk_step.max_dist);
    // three copied, one appended, the fifth skipped
    ASSERT_EQ(4, twin.outfit_count);
    EXPECT_EQ(3, twin.outfits[2].id);
    EXPECT_EQ(3, twin.outfits[3].slot);
    // Of the two slot-3 entries, the first (id 9) is kept and the second (id 10) is dropped.
    EXPECT_EQ(9, twin.outfits[3].id);

    // an unknown template copies the first record
    const kxNpcData& stray = data->get_character(3);
    EXPECT_STREQ("Stray", stray.id_name.name.get_chars());
    EXPECT_EQ(baker.talk_bounds.y, stray.talk_bounds.y);
    // Stray copies Baker's three outfits and has none of its own to append.
    EXPECT_EQ(3, stray.outfit_count);
    // unknown ids give the first record
    EXPECT_EQ(1, data->get_character(99).get_id());

    ASSERT_EQ(1, data->get_hero_count());
    // No hero has id 7, so, as with npcs, the first hero is returned.
    const kxHeroData& kid = data->get_hero(7);
    EXPECT_STREQ("Kid", kid.id_name.name.get_chars());
    // The hero has no collision element but gets the same flags value as the npc.
    EXPECT_EQ(151, kid.body.collision_flags);
    EXPECT_EQ(kxFixed::from_int(3), kid.motion.run);
    EXPECT_TRUE(kid.motion.has_dash);
    EXPECT_STREQ("jump", kid.jump.name.get_chars());
    EXPECT_STREQ("kid_avatar", kid.menu_icon.main_sprite.get_chars());
    // A scale of 1.0 in the XML reads as kxFixed::one.
    EXPECT_EQ(kxFixed::one, kid.menu_icon.scale);
    EXPECT_EQ(20, kid.menu_icon.text_color.g);
    EXPECT_EQ(1, kid.menu_icon.animation.frame_count);
}

TEST_F(CharactersData, QuestMarkerAndPromptKeepTheirFixedIds) {
    auto data = std::make_unique<kxCharactersData>();
    load(*data);
    // The XML gave id 4 and name "mark", but the marker takes the fixed id 99999 and uses its
    // element name "quest" as its name. Its main_time of 7 is still read from the XML.
    EXPECT_EQ(99999, data->get_quest_marker().get_id());
    EXPECT_STREQ("quest", data->get_quest_marker().id_name.name.get_chars());
    EXPECT_EQ(7, data->get_quest_marker().main_time);
    // The prompt likewise takes the fixed id 999999 and the name "active" from its element.
    EXPECT_EQ(999999, data->get_prompt().get_id());
    EXPECT_STREQ("active", data->get_prompt().id_name.name.get_chars());
    EXPECT_STREQ("prompt", data->get_prompt().main_animation.frames[0].get_chars());
    // The quest and active elements are not counted among the emotions.
    ASSERT_EQ(2, data->get_emotion_count());
    EXPECT_TRUE(data->get_emotion(1).has_begin);
    EXPECT_EQ(120, data->get_emotion(1).main_time);
    EXPECT_FALSE(data->get_emotion(2).has_begin);
    // An absent main_time reads as 0.
    EXPECT_EQ(0, data->get_emotion(2).main_time);
    // Id 5 belongs to the prompt, not to an emotion, so the lookup falls back to the first
    // emotion, whose id is 1.
    EXPECT_EQ(1, data->get_emotion(5).get_id());
}

TEST_F(CharactersData, CacheSectionRoundTripsAndACutFileStopsCleanly) {
    auto data = std::make_unique<kxCharactersData>();
    load(*data);
    const std::string path = dir.file("chars.bin");
    // The same engine file object is reused for writing, reading and the cut reads below. Each use
    // opens it and then closes it.
    kxBinaryFile* file = p_engine->get_binary_file();
    ASSERT_TRUE(file->open_write(path.c_str()));
    data->serialize(*file);
    ASSERT_TRUE(file->close());

    auto back = std::make_unique<kxCharactersData>();
    ASSERT_TRUE(file->open_read(path.c_str()));
    back->serialize(*file);
    file->close();
    ASSERT_EQ(data->get_hero_count(), back->get_hero_count());
    ASSERT_EQ(data->get_character_count(), back->get_character_count());
    ASSERT_EQ(data->get_emotion_count(), back->get_emotion_count());
    ASSERT_EQ(data->get_outfit_count(), back->get_outfit_count());
    ASSERT_EQ(data->get_hero_outfit_count(), back->get_hero_outfit_count());
    // Only a sample of the fields is compared for each record. The checks that follow cover the
    // prefixed names, custom animations, the hero outfit and the fixed ids.
    for (int i = 0; i < data->get_character_count(); ++i) {
        EXPECT_EQ(data->get_character_at(i).get_id(), back->get_character_at(i).get_id());
        EXPECT_EQ(data->get_character_at(i).outfit_count, back->get_character_at(i).outfit_count);
        EXPECT_EQ(data->get_character_at(i).body.size.z, back->get_character_at(i).body.size.z);
    }
    for (int i = 0; i < data->get_outfit_count(); ++i) {
        EXPECT_EQ(data->get_outfit_at(i).id_name.name, back->get_outfit_at(i).id_name.name);
        EXPECT_EQ(data->get_outfit_at(i).custom_animations.get_count(), back->get_outfit_at(i).custom_animations.get_count());
    }
    EXPECT_STREQ("redwalk_r_1", back->get_outfit_at(1).walk_animation.frames[0][1].get_chars());
    EXPECT_STREQ("bow_0", back->get_outfit_at(1).custom_animations[1].frames[2][0].get_chars());
    EXPECT_STREQ("kid_dash", back->get_hero_outfit_at(0).dash_animation.frames[0][0].get_chars());
    EXPECT_EQ(data->get_hero_at(0).motion.run, back->get_hero_at(0).motion.run);
    EXPECT_STREQ("kid_avatar", back->get_hero_at(0).menu_icon.main_sprite.get_chars());
    EXPECT_EQ(99999, back->get_quest_marker().get_id());
    EXPECT_EQ(999999, back->get_prompt().get_id());
    EXPECT_TRUE(back->get_emotion_at(0).has_begin);

    // every cut of the section stops with at most a line, never past the bytes there
    const std::string bytes = kxtest::read_file(path);
    // Cuts at no bytes, at 9 bytes, at a third, at a half, and 3 short of the end. Each cut is
    // written over the same path.
    for (size_t cut : {size_t(0), size_t(9), bytes.size() / 3, bytes.size() / 2, bytes.size() - 3}) {
        kxtest::write_file(path, bytes.substr(0, cut));
        auto part = std::make_unique<kxCharactersData>();
        kxtest::capture_stdout([&] {
            // An empty or cut file may fail to open. In that case there is nothing to read and
            // part stays empty.
            if (!file->open_read(path.c_str())) return;
            part->serialize(*file);
            file->close();
        });
        // Only the bound is checked: a cut read never yields more outfits than the whole file
        // held.
        EXPECT_LE(part->get_outfit_count(), data->get_outfit_count()) << cut;
    }
}

// A cache cut inside the characters' list keeps the heroes read before the cut: they are held
// to their ranges as a whole file's are, so that what is written again reads back the same.
TEST_F(CharactersData, RecordsKeptFromACutCacheAreHeldToTheirRanges) {
    auto data = std::make_unique<kxCharactersData>();
    load(*data);
    // the hero's speed (after its id and name) far past the limit; the cut inside the baker's record
    std::string bytes = written(*data);
    // The pattern is a four-byte length of 3 followed by "Kid", the same id-then-name layout used
    // in the test below. The hero's record comes before Baker's, so the cut lands after the hero.
    const size_t kid = bytes.find(std::string("\x03\0\0\0Kid", 7));
    const size_t baker = bytes.find("Baker");
    ASSERT_NE(std::string::npos, kid);
    ASSERT_NE(std::string::npos, baker);
    ASSERT_LT(kid, baker);
    const int huge = 0x40000000;
    // Overwrites the four bytes right after the hero's name, which hold its speed, with
    // 0x40000000.
    bytes.replace(kid + 7, 4, reinterpret_cast<const char*>(&huge), 4);

    auto part = std::make_unique<kxCharactersData>();
    // Keeps two bytes of "Baker", so the read stops inside the character list after the hero is
    // complete.
    const std::string out = read(*part, bytes.substr(0, baker + 2));
    ASSERT_EQ(1, part->get_hero_count());
    // The out-of-range speed is clamped to the limit even though the read as a whole stopped
    // early.
    EXPECT_EQ(kxFixed::from_int(kxWorldLimits::max_speed), part->get_hero_at(0).speed);
    EXPECT_NE(std::string::npos, out.find("hero 1 speed")) << out;

    const std::string kept = written(*part);
    auto again = std::make_unique<kxCharactersData>();
    read(*again, kept);
    // Writing the kept data, reading it back and writing it again gives the same bytes. This shows
    // the clamped values are stable across another round trip.
    EXPECT_EQ(kept, written(*again));
}

// A character's number is held as its record reads it, also when the file stops right after it.
TEST_F(CharactersData, ACharactersNumberIsHeldAsItIsRead) {
    auto hero = std::make_unique<kxHeroData>();
    hero->id_name.id = 2;
    hero->speed = kxFixed::from_int(50);
    const std::string bytes = kxtest::written(*hero);
    // 12 bytes: a four-byte id, a four-byte length of 0 for the empty name, then the four-byte
    // speed.
    const size_t speed_end = 4 + 4 + 4;  // id, empty name, speed
    // The first pass uses the whole record. The second uses a cut right after the speed, so the
    // clamp must also happen when nothing follows the speed.
    for (const std::string& cut : {bytes, bytes.substr(0, speed_end)}) {
        SCOPED_TRACE(cut.size());
        auto back = std::make_unique<kxHeroData>();
        const std::string out = kxtest::capture_stdout([&] { kxtest::read_record(cut, *back); });
        // A speed of 50 is outside the 0 to 32 range, so 32 is used and the line names the hero
        // id, the value and the range.
        EXPECT_NE(out.find("hero 2 speed 50 lies outside 0 to 32, 32 used\n"), std::string::npos) << out;
        EXPECT_EQ(back->speed, kxFixed::from_int(32));
    }
}

TEST_F(CharactersData, WorldDatabaseReadsTheCharactersElementAndCachesIt) {
    // world.xml is written into the same temporary folder and wraps the same characters element
    // inside a world element.
    write("world.xml", R"(<world><characters><outfit_datas><data name="outfits.xml"/></outfit_datas>
        <object_datas><data name="characters.xml"/></object_datas><emotion_data name="emotions.xml"/>
        </characters></world>)");
    auto db = std::make_unique<kxWorldDatabase>();
    // The database's output during load is captured and not checked; only the counts that follow
    // are.
    kxtest::capture_stdout([&] { db->load_xml(); });
    EXPECT_EQ(3, db->get_characters().get_character_count());
    EXPECT_EQ(1, db->get_characters().get_hero_count());

    const std::string path = dir.file("base.bin");
    kxBinaryFile* file = p_engine->get_binary_file();
    ASSERT_TRUE(file->open_write(path.c_str()));
    db->serialize(*file);
    ASSERT_TRUE(file->close());
    auto back = std::make_unique<kxWorldDatabase>();
    ASSERT_TRUE(file->open_read(path.c_str()));
    back->serialize(*file);
    file->close();
    EXPECT_EQ(3, back->get_characters().get_character_count());
    // The outfits and emotions pass through the database's cache as well as the characters.
    EXPECT_EQ(3, back->get_characters().get_outfit_count());
    EXPECT_EQ(2, back->get_characters().get_emotion_count());
}

}  // namespace

namespace {

TEST(SampleCharacters, TheKidAndTheBakerLoadWithEveryFrameInTheAtlas) {
    kxFakeEngine engine;
    engine.init();
    kxFolderControl folders;
    // Reads the data shipped under the source tree instead of the fixture's temporary files.
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    auto db = std::make_unique<kxWorldDatabase>();
    kxtest::capture_stdout([&] { db->load_xml(); });
    const kxCharactersData& c = db->get_characters();
    ASSERT_EQ(1, c.get_hero_count());
    const kxHeroData& kid = c.get_hero(1);
    EXPECT_STREQ("Kid", kid.id_name.name.get_chars());
    EXPECT_EQ(kxFixed::from_int(3), kid.motion.run);
    EXPECT_TRUE(kid.motion.has_double_jump);
    EXPECT_EQ(kxFixed::from_int(300), kid.jump.max_dist);
    // body, clothes, hair and backpack, each a hero outfit
    ASSERT_EQ(4, kid.outfit_count);
    for (int i = 0; i < kid.outfit_count; ++i) {
        // Each hero outfit sits in the slot matching its position, 0 to 3, and its id names an
        // existing hero outfit.
        EXPECT_EQ(i, kid.outfits[i].slot);
        EXPECT_NE(nullptr, c.find_hero_outfit(kid.outfits[i].id)) << i;
    }
    const kxNpcData& baker = c.get_character(10);
    EXPECT_STREQ("Baker", baker.id_name.name.get_chars());
    EXPECT_LT(baker.body.size.x, kxFixed::from_int(16));  // below one path cell
    EXPECT_EQ(120, c.get_emotion(1).main_time);
    EXPECT_STREQ("prompt", c.get_prompt().main_animation.frames[0].get_chars());

    // every frame named by the outfits and emotions is in the atlas
    kxSpriteDataContainer& sprites = db->get_characters().get_sprites();
    // Looks up every frame of every one of the eight directions, up to that direction's frame
    // count.
    const auto look_up = [&](const kxAnimationEightWayData& a) {
        for (int d = 0; d < 8; ++d)
            for (int f = 0; f < a.frame_count[d]; ++f) sprites.get_sprite_data(a.frames[d][f].get_chars());
    };
    // The check relies on a failed sprite lookup printing to stdout, so the empty capture expected
    // afterwards means every name was found.
    const std::string out = kxtest::capture_stdout([&] {
        for (int i = 0; i < c.get_outfit_count(); ++i) {
            look_up(c.get_outfit_at(i).idle_animation);
            look_up(c.get_outfit_at(i).walk_animation);
        }
        for (int i = 0; i < c.get_hero_outfit_count(); ++i) {
            const kxHeroOutfitData& h = c.get_hero_outfit_at(i);
            for (const kxAnimationEightWayData* a : {&h.idle_animation, &h.walk_animation, &h.run_animation,
                                                     &h.jump_animation, &h.fall_animation, &h.dash_animation})
                look_up(*a);
        }
        sprites.get_sprite_data(c.get_quest_marker().main_animation.frames[0].get_chars());
        sprites.get_sprite_data(kid.menu_icon.main_sprite.get_chars());
    });
    EXPECT_EQ("", out);
    // every direction drawn (lit from the top-left), none a mirror of another; four steps a walk
    for (int d = 0; d < 8; ++d) {
        // Only the first outfit's walk is checked here: four frames in each direction and no
        // direction flipped.
        EXPECT_EQ(4, c.get_outfit_at(0).walk_animation.frame_count[d]) << d;
        EXPECT_FALSE(c.get_outfit_at(0).walk_animation.flip[d]) << d;
    }
}

}  // namespace

// The characters' atlas over an image smaller than its sprites (a 1 x 1 picture in place of
// chars.png): one line at load naming both, and the sprites stay as the atlas gives them.
TEST_F(CharactersData, AnImageSmallerThanItsAtlasCostsALine) {
    std::filesystem::copy_file(kxtest::source_dir() + "/Data/Characters/chars.xml", dir.file("chars.xml"));
    // A 1 x 1 RGBA image is saved under the texture name, in place of the real atlas image, so it
    // is smaller than the sprites need.
    SDL_Surface* tiny = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(tiny, nullptr);
    ASSERT_EQ(IMG_SavePNG(tiny, dir.file("chars.png").c_str()), 0);
    SDL_FreeSurface(tiny);
    kxXmlDocument doc;
    const std::string element = R"(<characters><graphics texture="chars.png" sprite="chars.xml"/></characters>)";
    doc.read_text(element.c_str(), element.size());
    std::unique_ptr<kxCharactersData> data(new kxCharactersData());
    const std::string out = kxtest::capture_stdout([&] { data->load_xml(doc.get_root()); });
    // the reach is the furthest sprite's edge of the generated atlas
    const std::string head = "ERROR kxSpriteDataContainer: the image " + dir.file("chars.png") + " is 1 x 1, smaller than the ";
    const std::string tail = " the sprites of " + dir.file("chars.xml") + " reach\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    // std::min keeps the substr start from going below zero when the output is shorter than the
    // expected tail.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), tail.size())), tail) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // The sprites are still loaded even though the image is too small for them.
    EXPECT_GT(data->get_sprites().get_count(), 0);

    // the sample's own image holds every sprite
    std::filesystem::copy_file(kxtest::source_dir() + "/Data/Characters/chars.png", dir.file("chars.png"),
                               std::filesystem::copy_options::overwrite_existing);
    // A fresh object loads again, now over the real image, and this time nothing is printed.
    data.reset(new kxCharactersData());
    EXPECT_EQ(kxtest::capture_stdout([&] { data->load_xml(doc.get_root()); }), "");
}

// Records of the character files that the game could not find or draw: one line each naming the
// file, and the record left out (an id below 0, a slot that is no layer) or read with its
// fallback (a template that names nothing).
TEST_F(CharactersData, DamagedRecordsCostOneLineEach) {
    // Each case holds the XML text, the part of the error line before " in <path>", and the part
    // after it.
    struct Case {
        const char* text;
        std::string line;  // before " in <path>..."
        std::string rest;
    } cases[] = {
        {"<o><outfit id=\"-1\"/></o>", "ERROR kxCharactersData: outfit id -1", " is below 0, left out"},
        {"<o><hero_outfit id=\"-2\"/></o>", "ERROR kxCharactersData: hero_outfit id -2", " is below 0, left out"},
        {"<o><outfit id=\"1\"/><outfit id=\"2\" template=\"42\"/></o>", "ERROR kxCharactersData: outfit 2",
         " names template 42, which no outfit has"},
        {"<c><npc id=\"1\" name=\"a\"/><npc id=\"3\" name=\"b\" template=\"77\"/></c>", "ERROR kxCharactersData: npc 3",
         " names template 77, which no npc has"},
        {"<c><npc id=\"1\" name=\"Baker\"><outfits><outfit slot=\"4\" id=\"1\"/><outfit slot=\"0\" id=\"2\"/></outfits>"
         "</npc></c>",
         "ERROR kxCharactersData: outfit slot 4 of Baker", " is not 0 to 3, left out"},
        {"<c><hero id=\"-1\" name=\"k\"/></c>", "ERROR kxCharactersData: hero id -1", " is below 0, left out"},
        {"<e><emotion id=\"-3\"/></e>", "ERROR kxCharactersData: emotion id -3", " is below 0, left out"},
    };
    const std::string path = dir.file("records.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("records.xml", c.text);
        auto data = std::make_unique<kxCharactersData>();
        const std::string out = kxtest::capture_stdout([&] {
            // All three loaders read the same file. Only one of them recognises each case's root
            // element, so the output is expected to be exactly one line.
            data->load_outfit_file(path.c_str());
            data->load_character_file(path.c_str());
            data->load_emotion_file(path.c_str());
        });
        EXPECT_EQ(out, c.line + " in " + path + c.rest + "\n");
        // The loops confirm that whatever was kept stays within range: every id is at least 0.
        for (int i = 0; i < data->get_outfit_count(); ++i) EXPECT_GE(data->get_outfit_at(i).get_id(), 0);
        for (int i = 0; i < data->get_hero_count(); ++i) EXPECT_GE(data->get_hero_at(i).get_id(), 0);
        for (int i = 0; i < data->get_emotion_count(); ++i) EXPECT_GE(data->get_emotion_at(i).get_id(), 0);
        for (int i = 0; i < data->get_character_count(); ++i) {
            const kxNpcData& npc = data->get_character_at(i);
            // Casting to unsigned turns a negative slot into a large value, so one comparison
            // rejects slots below 0 as well as slots above 3.
            for (int k = 0; k < npc.outfit_count; ++k) EXPECT_LT(static_cast<unsigned>(npc.outfits[k].slot), 4u);
        }
    }
}
