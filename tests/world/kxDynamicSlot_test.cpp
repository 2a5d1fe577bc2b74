/*
 * Checks dynamic sets from end to end. Records are read from set XML into a kxDynamicList, and
 * caches are built from each record's atlas and image into Bin/dynamicN.bin. A kxDynamicSlot then
 * fills its texture and sprites either from a record's files or from that record's cache. The
 * fixture writes each set as a PNG plus an atlas XML in a temporary folder, then feeds record XML
 * to the list along with the folder those files live in. load_binary can only fill a slot after
 * build_caches has written the cache, and the slot keeps track of which record it holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/kxImage.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxTextureAtlas.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxDynamicData.h"
#include "world/kxDynamicSlot.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, fake engine and empty list, so cache numbering in a
// test starts from an empty list.
class Dynamics : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        // The base folder is the temporary one, which is where the tests later look for
        // Bin/dynamicN.bin.
        folders.set_base_folder(dir.path().c_str());
    }
    // A set "name" in folder: a size x size image and an atlas with one sprite name + "_normal".
    void make_set(const std::string& folder, const std::string& name, int size) {
        fs::create_directories(dir.file(folder));
        kxImage* image = engine.new_image();
        image->create(size, size, 4);
        const unsigned char c[4] = {10, 20, 30, 255};
        image->fill(c);
        ASSERT_EQ(image->save_png(dir.file(folder + "/" + name + ".png").c_str()), 0);
        // The image goes back to the engine; NoFreeImageWritesNoCache shows that images left taken
        // make cache building fail.
        image->release();
        // One sprite covers the whole image: make_set("Two", "e", 12) gives Two/e.png at 12 x 12
        // and Two/e.xml with sprite "e_normal" at (0, 0, 12, 12).
        kxtest::write_file(dir.file(folder + "/" + name + ".xml"),
                           "<TextureAtlas imagePath=\"" + name + ".png\" width=\"" + std::to_string(size) + "\" height=\"" +
                               std::to_string(size) + "\"><sprite n=\"" + name + "_normal\" x=\"0\" y=\"0\" w=\"" +
                               std::to_string(size) + "\" h=\"" + std::to_string(size) + "\"/></TextureAtlas>");
    }
    void load_list(const std::string& folder, const std::string& xml) {
        kxXmlDocument doc;
        doc.read_text(xml.c_str(), xml.size());
        // Records are added to what the list already holds, so two calls give one list numbered
        // across both folders.
        list.load_xml(doc.get_root(), folder.c_str());
    }
    // The tag name is free: the first test uses "set", "face" and "x", and every such element
    // still counts as a record.
    std::string set_xml(const std::string& tag, int id, const std::string& name) {
        return "<" + tag + " id=\"" + std::to_string(id) + "\" name=\"" + name + "\"><graphics texture=\"" + name +
               ".png\" sprite=\"" + name + ".xml\"/></" + tag + ">";
    }

    kxtest::TempDir dir;
    kxFakeEngine engine;
    kxFolderControl folders;
    kxDynamicList list;
};

// Cache files follow list order across both loads: a, b and c are 0 to 2, and d and e are 3 and 4,
// so "e" is dynamic4.bin.
TEST_F(Dynamics, CachesOfTwoFilesAreNumberedByListIndexAndHoldTheAtlasThenTheImage) {
    const char* names[] = {"a", "b", "c", "d", "e"};
    // Sizes run 8 + i, so "e" (i = 4) is 12 x 12, as the slot's texture later shows.
    for (int i = 0; i < 5; ++i) make_set(i < 3 ? "One" : "Two", names[i], 8 + i);
    load_list("One", "<sets>" + set_xml("set", 1, "a") + set_xml("face", 2, "b") + set_xml("x", 3, "c") + "</sets>");
    load_list("Two", "<sets>" + set_xml("set", 1, "d") + set_xml("set", 2, "e") + "</sets>");
    ASSERT_EQ(list.get_count(), 5);
    kxtest::capture_stdout([&] { EXPECT_TRUE(list.build_caches()); });
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(dir.file("Bin/dynamic" + std::to_string(i) + ".bin"))) << i;
    EXPECT_FALSE(fs::exists(dir.file("Bin/dynamic5.bin")));

    // The same two things written by hand give the same bytes: no header, nothing else.
    kxBinaryFile* file = engine.get_binary_file();
    const std::string by_hand = dir.file("by_hand.bin");
    ASSERT_TRUE(file->open_write(by_hand.c_str()));
    kxTextureAtlas atlas;
    atlas.load_xml(dir.file("Two/e.xml").c_str());
    atlas.serialize(*file);
    kxImage* image = engine.new_image();
    image->load(dir.file("Two/e.png").c_str());
    file->serialize_image(*image);
    image->release();
    ASSERT_TRUE(file->close());
    // The hand-written atlas-then-image bytes must equal dynamic4.bin exactly.
    EXPECT_EQ(kxtest::read_file(by_hand), kxtest::read_file(dir.file("Bin/dynamic4.bin")));

    kxDynamicSlot slot;
    slot.load_binary(list.find_by_name("e"));
    EXPECT_EQ(slot.get_record(), list.find_by_name("e"));
    EXPECT_EQ(slot.get_texture().get_size(), kxPair(12, 12));
    // An unknown sprite name yields the shared fallback, so a different pointer means "e_normal"
    // came from the cache.
    EXPECT_NE(slot.get_sprite_data("e_normal"), kxSpriteDataContainer::get_fallback());
}

TEST_F(Dynamics, ASlotLoadsOnlyWhatItDoesNotHoldAndStaysEmptyOnFailure) {
    make_set("P", "a", 16);
    make_set("P", "b", 32);
    // "missing" is listed, but make_set never wrote its files.
    load_list("P", "<sets>" + set_xml("set", 1, "a") + set_xml("set", 2, "b") + set_xml("set", 3, "missing") + "</sets>");
    kxDynamicSlot slot;
    slot.load_xml(nullptr);  // an unknown name: nothing happens
    EXPECT_FALSE(slot.is_loaded());
    const kxDynamicData* a = list.find_by_name("a");
    slot.load_xml(a);
    ASSERT_EQ(slot.get_record(), a);
    EXPECT_EQ(slot.get_texture().get_size(), kxPair(16, 16));

    // The same record again reads no file: its files are gone and nothing is said.
    fs::remove(dir.file("P/a.png"));
    fs::remove(dir.file("P/a.xml"));
    // With both files deleted, an unchanged texture and no printed line show that the second call
    // for the same record read nothing.
    EXPECT_EQ(kxtest::capture_stdout([&] { slot.load_xml(a); }), "");
    EXPECT_EQ(slot.get_record(), a);
    EXPECT_EQ(slot.get_texture().get_size(), kxPair(16, 16));

    // A different record replaces what the slot holds.
    slot.load_xml(list.find_by_name("b"));
    EXPECT_EQ(slot.get_record(), list.find_by_name("b"));
    EXPECT_EQ(slot.get_texture().get_size(), kxPair(32, 32));
    EXPECT_NE(slot.get_sprite_data("b_normal"), kxSpriteDataContainer::get_fallback());

    // Files that cannot be read leave the slot empty, and a missing cache too.
    const std::string out = kxtest::capture_stdout([&] { slot.load_xml(list.find_by_name("missing")); });
    // A printed error is expected, and the slot is emptied rather than keeping "b".
    EXPECT_FALSE(out.empty());
    EXPECT_FALSE(slot.is_loaded());
    // No caches were built in this test, so "a" has none to read.
    kxtest::capture_stdout([&] { slot.load_binary(a); });
    EXPECT_FALSE(slot.is_loaded());
    slot.load_xml(list.find_by_name("b"));
    // release empties a loaded slot.
    slot.release();
    EXPECT_FALSE(slot.is_loaded());
}

// Eight images taken and never released leave the fake engine none for build_caches, which then
// returns false, prints the engine's error and writes no cache.
TEST_F(Dynamics, NoFreeImageWritesNoCache) {
    make_set("P", "a", 8);
    load_list("P", "<sets>" + set_xml("set", 1, "a") + "</sets>");
    for (int i = 0; i < 8; ++i) engine.new_image();
    std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(list.build_caches()); });
    EXPECT_EQ(out, "Error kxEngineSDL: Can't get free image\n");
    EXPECT_FALSE(fs::exists(dir.file("Bin/dynamic0.bin")));
}

TEST_F(Dynamics, TheSamplePortraitSetRoundTripsThroughItsCache) {
    // The sample portraits are copied from the source tree so the cache is written inside the
    // temporary folder.
    fs::copy(kxtest::source_dir() + "/Data/Portraits", dir.file("Portraits"));
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file(dir.file("Portraits/portraits.xml").c_str()));
    list.load_xml(doc.get_root(), "Portraits");
    ASSERT_EQ(list.get_count(), 5);  // the baker, the kid, the shopkeeper, the girl and the gardener
    kxtest::capture_stdout([&] { EXPECT_TRUE(list.build_caches()); });
    ASSERT_TRUE(fs::exists(dir.file("Bin/dynamic0.bin")));
    kxDynamicSlot slot;
    // Loading from the cache still prints the image's name and size once.
    EXPECT_EQ(kxtest::capture_stdout([&] { slot.load_binary(list.find_by_name("baker")); }),
              "reading image: baker.png size : (256, 64)\n");
    ASSERT_TRUE(slot.is_loaded());
    EXPECT_EQ(slot.get_texture().get_size(), kxPair(256, 64));
    // Each of the four emotion sprites must come back from the cache, not as the fallback.
    for (const char* emotion : {"normal", "happy", "sad", "surprised"})
        EXPECT_NE(slot.get_sprite_data((std::string("baker_") + emotion).c_str()), kxSpriteDataContainer::get_fallback())
            << emotion;
}

}  // namespace
