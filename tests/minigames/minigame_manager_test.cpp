// The minigame manager with recording games in place of the side-scroller and tennis, and the
// running world's side of a minigame (start, frames, return, screen size) with a recording host.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "world/kxMinigameList.h"
#include "minigames/layer/kxMinigameManager.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordingMinigame.h"
#include "support/kxTestUtil.h"

namespace {

using Lines = std::vector<std::string>;
using kxtest::minigame_log;

// A data root with a side-scroller file (id 0) and a tennis file (id 1), both recording kinds in
// place, and a manager at 320 x 180, scale 4.
class MinigameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.init();
        folders.set_base_folder((dir.path() + "/").c_str());
        std::filesystem::create_directories(dir.file("Bin"));
        kxtest::write_file(dir.file("side.xml"), "<sidescroller id=\"0\"/>");
        kxtest::write_file(dir.file("tennis.xml"), "<tennis/>");
        add_entry(0, "side.xml");
        add_entry(1, "tennis.xml");
        manager.reset(new kxMinigameManager());
        manager->init(kxPair(320, 180), 4, &list, false);
    }
    void TearDown() override { manager.reset(); }

    void add_entry(int id, const char* path) {
        list.entries[list.count].id = id;
        list.entries[list.count].path = path;
        ++list.count;
    }
    // What the calls logged, and the log emptied.
    Lines take_log() {
        Lines out = minigame_log().lines;
        minigame_log().lines.clear();
        return out;
    }
    std::string start(int index, bool binary = false) {
        manager->init(manager->get_size(), manager->get_scale(), &list, binary);
        return kxtest::capture_stdout([&] { manager->start(index, &input); });
    }
    void write_cache(const std::string& bytes) { kxtest::write_file(dir.file("Bin/minigame0.bin"), bytes); }

    kxFakeEngine engine;
    kxtest::TempDir dir;
    kxFolderControl folders;
    kxMinigameList list;
    kxInputState input;
    std::unique_ptr<kxMinigameManager> manager;
    kxtest::MinigameCreatorSwap side{kxMinigameManager::KIND_SIDESCROLL};
    kxtest::MinigameCreatorSwap tennis{kxMinigameManager::KIND_TENNIS};
};

TEST_F(MinigameManagerTest, SameKindIsReusedWithoutReadingAndAnotherKindReplacesIt) {
    EXPECT_TRUE(manager->is_finished());  // no game yet
    EXPECT_EQ(start(0), "");
    kxMinigameBase* first = manager->get_game();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->input, &input);
    EXPECT_EQ(take_log(), (Lines{"create 1 root sidescroller no cache 320 180 4", "game1 resize 320 180 4", "game1 restart"}));

    // the second start reads no file: a missing one would print
    std::filesystem::remove(dir.file("side.xml"));
    kxInputState other;
    manager->resize(kxPair(160, 90), 2);
    take_log();
    EXPECT_EQ(kxtest::capture_stdout([&] { manager->start(0, &other); }), "");
    EXPECT_EQ(manager->get_game(), first);
    EXPECT_EQ(first->input, &other);
    EXPECT_EQ(take_log(), (Lines{"game1 restart", "game1 resize 160 90 2"}));
    EXPECT_TRUE(manager->is_active());

    // tennis deletes the side-scroller before it is built
    EXPECT_EQ(start(1), "");
    EXPECT_EQ(manager->get_kind(), kxMinigameManager::KIND_TENNIS);
    EXPECT_EQ(take_log(), (Lines{"game1 delete", "create 2 root tennis no cache 160 90 2", "game2 resize 160 90 2", "game2 restart"}));

    // the side-scroller after that is built anew from its file
    kxtest::write_file(dir.file("side.xml"), "<sidescroller id=\"0\"/>");
    EXPECT_EQ(start(0), "");
    EXPECT_EQ(take_log(), (Lines{"game2 delete", "create 1 root sidescroller no cache 160 90 2", "game1 resize 160 90 2", "game1 restart"}));
    EXPECT_EQ(minigame_log().alive, 1);
}

TEST_F(MinigameManagerTest, KindByIndexPathById) {
    // index 7: the first entry's path is built, nothing starts
    EXPECT_EQ(start(7), "");
    EXPECT_EQ(manager->get_game(), nullptr);
    EXPECT_TRUE(take_log().empty());

    // index 1 without an entry of id 1: tennis on the first entry's file
    list.entries[1].id = 5;
    start(1);
    EXPECT_EQ(take_log()[0], "create 2 root sidescroller no cache 320 180 4");

    // ids in another order: the entry whose id is the index gives the file
    list.entries[0].id = 1;
    list.entries[1].id = 0;
    start(0);
    EXPECT_EQ(take_log()[1], "create 1 root tennis no cache 320 180 4");
}

TEST_F(MinigameManagerTest, KindWithoutCreatorStartsNothingAndIsFinished) {
    kxMinigameManager::set_creator(kxMinigameManager::KIND_TENNIS, nullptr);
    start(1);
    EXPECT_EQ(manager->get_game(), nullptr);
    EXPECT_EQ(manager->get_kind(), kxMinigameManager::KIND_NONE);
    EXPECT_TRUE(manager->is_finished());
    EXPECT_TRUE(take_log().empty());
}

TEST_F(MinigameManagerTest, StopKeepsUpdatingButNotDrawing) {
    start(0);
    manager->update();
    manager->draw();
    take_log();
    input.back.pressed = true;
    manager->update();
    EXPECT_TRUE(manager->is_finished());
    manager->stop();
    manager->update();
    manager->draw();
    EXPECT_EQ(take_log(), (Lines{"game1 update", "game1 update"}));
    EXPECT_NE(manager->get_game(), nullptr);  // the finished game stays
}

TEST_F(MinigameManagerTest, ResizeBeforeTheFirstStartIsUsedByIt) {
    manager->resize(kxPair(200, 100), 3);
    EXPECT_TRUE(take_log().empty());
    start(0);
    EXPECT_EQ(take_log()[0], "create 1 root sidescroller no cache 200 100 3");
}

TEST_F(MinigameManagerTest, DestroyTwiceAndStartAfter) {
    start(0);
    manager->destroy_game();
    manager->destroy_game();
    EXPECT_EQ(manager->get_game(), nullptr);
    EXPECT_EQ(manager->get_kind(), kxMinigameManager::KIND_NONE);
    take_log();
    start(0);
    EXPECT_EQ(take_log()[0], "create 1 root sidescroller no cache 320 180 4");
    EXPECT_EQ(minigame_log().alive, 1);
}

// ---- files that are missing, cut or refused ----

TEST_F(MinigameManagerTest, MissingFileInXmlModeStartsNothing) {
    std::filesystem::remove(dir.file("side.xml"));
    EXPECT_EQ(start(0), "ERROR xml: Can't read file: " + dir.file("side.xml") + "|\n");
    EXPECT_EQ(manager->get_game(), nullptr);
    EXPECT_FALSE(manager->is_active());
    EXPECT_TRUE(manager->is_finished());
    EXPECT_TRUE(take_log().empty());

    // tennis is handed its root as it is
    std::filesystem::remove(dir.file("tennis.xml"));
    start(1);
    EXPECT_EQ(take_log()[0], "create 2 root none no cache 320 180 4");
}

TEST_F(MinigameManagerTest, BinaryModeBuildsFromTheCache) {
    write_cache(std::string(4, '\0'));
    EXPECT_EQ(start(0, true), "");
    EXPECT_EQ(take_log()[0], "create 1 root sidescroller cache 320 180 4");
    manager->destroy_game();

    // the XML file missing costs only its line
    std::filesystem::remove(dir.file("side.xml"));
    take_log();
    EXPECT_EQ(start(0, true), "ERROR xml: Can't read file: " + dir.file("side.xml") + "|\n");
    EXPECT_EQ(take_log()[0], "create 1 root none cache 320 180 4");
    EXPECT_NE(manager->get_game(), nullptr);
    EXPECT_EQ(engine.file().get_mode(), kxBinaryFile::MODE_CLOSED);

    // tennis opens no cache in binary mode
    take_log();
    start(1, true);
    EXPECT_EQ(take_log()[1], "create 2 root tennis no cache 320 180 4");
}

TEST_F(MinigameManagerTest, MissingOrCutCacheStartsNothing) {
    const std::string cache = dir.file("Bin/minigame0.bin");
    EXPECT_EQ(start(0, true), "error, cant read : " + cache + "\n");
    EXPECT_EQ(manager->get_game(), nullptr);
    EXPECT_TRUE(take_log().empty());  // no creator called

    // two bytes where the game reads four: the game it made is deleted
    write_cache("ab");
    const std::string out = start(0, true);
    EXPECT_NE(out, "");
    EXPECT_EQ(manager->get_game(), nullptr);
    EXPECT_EQ(manager->get_kind(), kxMinigameManager::KIND_NONE);
    EXPECT_TRUE(manager->is_finished());
    EXPECT_EQ(take_log().back(), "game1 delete");
    EXPECT_EQ(minigame_log().alive, 0);
    EXPECT_EQ(engine.file().get_mode(), kxBinaryFile::MODE_CLOSED);
}

// ---- the running world's side ----

class MinigameDriverTest : public MinigameManagerTest {
protected:
    void SetUp() override {
        MinigameManagerTest::SetUp();
        driver.init(manager.get(), &host);
        take_log();
    }
    kxtest::RecordingMinigameHost host;
    kxMinigameDriver driver;
};

TEST_F(MinigameDriverTest, RequestRunsTheGameUntilBackThenReturns) {
    engine.set_clear_color(kxColor(10, 20, 30, 40));
    driver.start(0, &input);
    EXPECT_EQ(host.mode, 2);
    EXPECT_EQ(engine.clear_color.a, 255);
    EXPECT_EQ(engine.clear_color.r + engine.clear_color.g + engine.clear_color.b, 0);
    take_log();
    driver.update();
    driver.update();
    EXPECT_EQ(take_log(), (Lines{"game1 update", "game1 update"}));
    EXPECT_EQ(host.mode, 2);

    input.back.pressed = true;
    driver.update();
    EXPECT_EQ(take_log(), (Lines{"game1 update", "host left"}));  // left in the same frame
    EXPECT_EQ(host.mode, 4);
    EXPECT_FALSE(manager->is_active());
}

TEST_F(MinigameDriverTest, WithoutCreatorTheWorldGetsControlBackNextFrame) {
    kxMinigameManager::set_creator(kxMinigameManager::KIND_SIDESCROLL, nullptr);
    driver.start(0, &input);
    EXPECT_EQ(take_log(), (Lines{"host started"}));
    driver.update();
    EXPECT_EQ(take_log(), (Lines{"host left"}));
    EXPECT_EQ(host.mode, 4);
}

TEST_F(MinigameDriverTest, GrowingWindowResizesAtHalfSizeTwiceScale) {
    driver.start(0, &input);
    driver.check_screen();
    take_log();
    engine.set_window_size(kxPair(1280, 720));
    driver.check_screen();
    driver.check_screen();  // once per change
    EXPECT_EQ(take_log(), (Lines{"game1 resize 320 180 4"}));
    EXPECT_EQ(manager->get_size(), kxPair(320, 180));
    EXPECT_EQ(manager->get_scale(), 4);
    engine.set_window_size(kxPair(700, 400));
    driver.check_screen();
    EXPECT_EQ(take_log(), (Lines{"game1 resize 350 200 2"}));
}

}  // namespace

namespace {

TEST(MinigameList, SixteenEntriesAndTheFirstAsFallback) {
    std::string text = "<minigames>";
    for (int i = 0; i < 18; ++i)
        text += "<minigame id=\"" + std::to_string(i + 10) + "\" name=\"n" + std::to_string(i) + "\" path=\"p" +
                std::to_string(i) + "\"/>";
    text += "</minigames>";
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    kxMinigameList list;
    list.load_xml(doc.get_root());
    ASSERT_EQ(list.count, 16);
    EXPECT_STREQ(list.get_minigame(25).path.get_chars(), "p15");
    EXPECT_STREQ(list.get_minigame(26).path.get_chars(), "p0");  // dropped: the first entry
    EXPECT_STREQ(list.get_minigame(3).name.get_chars(), "n0");

    // stored past 16: read and dropped, what follows stays in step
    kxFakeEngine engine;
    engine.init();
    kxtest::TempDir dir;
    kxBinaryFile& f = engine.file();
    const std::string path = dir.file("list.bin");
    f.open_write(path.c_str());
    list.count = 16;
    int seventeen = 17;
    f.serialize_int(seventeen);
    for (int i = 0; i < 16; ++i) list.entries[i].serialize(f);
    list.entries[0].serialize(f);
    int tail = 99;
    f.serialize_int(tail);
    f.close();
    kxMinigameList back;
    f.open_read(path.c_str());
    back.serialize(f);
    int next = 0;
    f.serialize_int(next);
    f.close();
    EXPECT_EQ(back.count, 16);
    EXPECT_EQ(back.entries[15].id, 25);
    EXPECT_STREQ(back.entries[15].name.get_chars(), "n15");
    EXPECT_EQ(next, 99);
}

}  // namespace

// The sample world's list names both minigames by the ids scripts start them with, and every
// definition it names is there.
TEST(MinigameList, SampleWorldNamesBothMinigames) {
    kxXmlDocument doc;
    ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/world.xml").c_str()));
    kxMinigameList list;
    list.load_xml(doc.get_root().get_child("minigames"));
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.get_minigame(0).name.get_chars(), "Kid Dash");
    EXPECT_STREQ(list.get_minigame(1).name.get_chars(), "Tennis");
    for (int i = 0; i < list.count; ++i) {
        const std::string path = kxtest::source_dir() + "/Data/" + list.entries[i].path.get_chars();
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
}
