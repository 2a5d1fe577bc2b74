// The minigame definition file: the sample side-scroller's definition and menus, how paths are
// joined, menu files that share or replace screens, and the binary cache of the shared part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/kxSound.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/layer/kxMinigameData.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"

namespace {

namespace fs = std::filesystem;

// Each search restarts one character after the last match, so overlapping matches count; for
// example "aa" is found twice in "aaa". Counting opening tags gives the expected totals straight
// from the data files.
int count_in_file(const std::string& path, const std::string& what) {
    const std::string text = kxtest::read_file(path);
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Loads a definition's text with the data root set; returns what it printed.
std::string load(kxMinigameData& data, const std::string& text) {
    // Only what load_xml printed is returned; the parse itself gives no output to check.
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    return kxtest::capture_stdout([&] { data.load_xml(doc.get_root()); });
}

// The bytes of the four screen records.
std::string screen_bytes(kxMinigameData& data) {
    // The bytes from these four serialize calls let two definitions' screens be compared in a
    // single equality.
    return kxtest::written_by([&](kxBinaryFile& f) {
        data.title_screen.serialize(f);
        data.pause_screen.serialize(f);
        data.game_over_screen.serialize(f);
        data.ending.serialize(f);
    });
}

class MinigameDataTest : public ::testing::Test {
protected:
    // Relative paths inside side.xml resolve against this base folder, so it has to be set before
    // any load.
    void SetUp() override {
        engine.init();
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    }
    std::string side(const std::string& name) const { return kxtest::source_dir() + "/Data/Minigames/Side/" + name; }

    kxFakeEngine engine;
    kxFolderControl folders;
};

TEST_F(MinigameDataTest, SampleDefinition) {
    std::unique_ptr<kxMinigameData> d(new kxMinigameData());
    // Empty output means that every file the definition names was found.
    EXPECT_EQ(load(*d, kxtest::read_file(side("side.xml"))), "");
    EXPECT_EQ(d->id, 0);
    // path keeps its trailing slash, and music_folder is that path with "Music" appended.
    EXPECT_STREQ(d->path.get_chars(), "Minigames/Side/");
    EXPECT_STREQ(d->music_folder.get_chars(), "Minigames/Side/Music");
    EXPECT_EQ(d->sprites.get_count(), count_in_file(side("side_atlas.xml"), "<sprite "));
    EXPECT_EQ(std::string(d->texture.get_name()), side("side.png"));
    EXPECT_EQ(d->texture.get_size(), kxPair(512, 512));
    EXPECT_EQ(d->font.get_glyph_count(), count_in_file(side("side.xml"), "<mark "));
    EXPECT_STREQ(d->font.get_name().get_chars(), "side_font");
    // The source Music folder gives no songs; the cache test below adds one to show that songs are
    // listed from the folder.
    EXPECT_EQ(d->sounds.get_count(), 21);
    EXPECT_EQ(d->songs.get_count(), 0);

    const kxMinigameTitleData& t = d->title_screen;
    EXPECT_EQ(t.default_size, kxPair(320, 180));
    EXPECT_EQ(t.logo_animation.frame_count, 4);
    EXPECT_EQ(t.total_time, 90);
    EXPECT_EQ(t.blink_frequency, 8);
    EXPECT_EQ(t.blink_text, 1);
    EXPECT_STREQ(t.start_sound.get_chars(), "start");
    ASSERT_EQ(t.texts.get_count(), 2);
    EXPECT_STREQ(t.texts[0].value.get_chars(), "KID DASH");
    EXPECT_STREQ(t.texts[1].value.get_chars(), "PRESS START");
    EXPECT_STREQ(d->pause_screen.pause_sound.get_chars(), "pause");
    EXPECT_STREQ(d->pause_screen.resume_sound.get_chars(), "resume");
    EXPECT_STREQ(d->pause_screen.text.value.get_chars(), "PAUSE");
    const kxMinigameGameOverData& g = d->game_over_screen;
    EXPECT_STREQ(g.game_over_text.value.get_chars(), "GAME OVER");
    EXPECT_STREQ(g.continue_text.value.get_chars(), "CONTINUE");
    EXPECT_STREQ(g.end_text.value.get_chars(), "END");
    EXPECT_EQ(g.cursor_animation.frame_count, 2);
    EXPECT_STREQ(g.cursor_sound.get_chars(), "cursor");
    EXPECT_STREQ(g.continue_sound.get_chars(), "continue");
    EXPECT_STREQ(g.end_sound.get_chars(), "end");
    ASSERT_EQ(d->ending.count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(d->ending.frames[i].fade_in, 30);
        EXPECT_EQ(d->ending.frames[i].show, 120);
        EXPECT_EQ(d->ending.frames[i].fade_out, 30);
        EXPECT_TRUE(d->ending.frames[i].attach_picture);
    }
}

TEST_F(MinigameDataTest, EverySpriteAndSoundTheMenusNameExists) {
    std::unique_ptr<kxMinigameData> d(new kxMinigameData());
    load(*d, kxtest::read_file(side("side.xml")));
    // These are every sprite name the menu screens refer to, including each animation frame and
    // ending picture.
    std::vector<std::string> sprites = {d->title_screen.background_sprite.get_chars(),
                                        d->game_over_screen.cursor_picture.sprite.get_chars(), d->ending.sprite.get_chars()};
    for (int i = 0; i < d->title_screen.logo_animation.frame_count; ++i)
        sprites.push_back(d->title_screen.logo_animation.frames[i].get_chars());
    for (int i = 0; i < d->game_over_screen.cursor_animation.frame_count; ++i)
        sprites.push_back(d->game_over_screen.cursor_animation.frames[i].get_chars());
    for (int i = 0; i < d->ending.count; ++i) sprites.push_back(d->ending.frames[i].picture.sprite.get_chars());
    for (const std::string& name : sprites) {
        SCOPED_TRACE(name);
        // An unknown name returns the shared fallback sprite, so a different pointer means the
        // name was found in the atlas.
        EXPECT_NE(d->sprites.get_sprite_data(name.c_str()), kxSpriteDataContainer::get_fallback());
    }
    const char* sounds[] = {d->title_screen.start_sound.get_chars(), d->pause_screen.pause_sound.get_chars(),
                            d->pause_screen.resume_sound.get_chars(), d->game_over_screen.cursor_sound.get_chars(),
                            d->game_over_screen.continue_sound.get_chars(), d->game_over_screen.end_sound.get_chars()};
    for (const char* name : sounds) {
        SCOPED_TRACE(name);
        // Sound names are checked as .wav files in the Sounds folder on disk.
        EXPECT_TRUE(fs::is_regular_file(side("Sounds/" + std::string(name) + ".wav")));
    }
}

TEST_F(MinigameDataTest, PathWithoutSlashLooksUpWrongNamesButFindsTheMenus) {
    std::string text = kxtest::read_file(side("side.xml"));
    // 15 is the length of "Minigames/Side/", so only the first path loses its slash. Names are
    // then joined with no separator, giving "Minigames/Sideside_atlas.xml".
    text.replace(text.find("Minigames/Side/"), 15, "Minigames/Side");
    std::unique_ptr<kxMinigameData> d(new kxMinigameData());
    const std::string out = load(*d, text);
    EXPECT_NE(out.find("Minigames/Sideside_atlas.xml"), std::string::npos) << out;
    EXPECT_NE(out.find("Minigames/Sideside.png"), std::string::npos) << out;
    EXPECT_EQ(d->sprites.get_count(), 0);
    EXPECT_EQ(d->sounds.get_count(), 0);
    EXPECT_STREQ(d->music_folder.get_chars(), "Minigames/SideMusic");
    EXPECT_EQ(d->title_screen.texts.get_count(), 2);  // menus.xml was read
}

TEST_F(MinigameDataTest, MenuFilesShareAndReplaceScreens) {
    kxtest::TempDir dir;
    // The base folder moves to the temporary folder, so "m" below refers to the menu files written
    // here.
    folders.set_base_folder((dir.path() + "/").c_str());
    fs::create_directories(dir.file("m"));
    // The two title screens differ only in default_size, which shows which file was read last.
    const std::string title_a = "<main_menu><default_size x=\"1\" y=\"1\"/><logo_position/><start/><texts/></main_menu>";
    const std::string title_b = "<main_menu><default_size x=\"2\" y=\"2\"/><logo_position/><start/><texts/></main_menu>";
    const std::string game_over =
        "<gameover_menu><cursor_animation/><game_over_text/><continue_text/><end_text/><cursor_picture/>"
        "<sounds end=\"e\"/></gameover_menu>";
    // The unknown <other/> element sits between screens, so reading must skip it and still find
    // the game-over screen.
    kxtest::write_file(dir.file("m/a.xml"), "<menus>" + title_a + "<other/>" + game_over + "</menus>");
    kxtest::write_file(dir.file("m/b.xml"), "<menus>" + title_b + "</menus>");

    std::unique_ptr<kxMinigameData> d(new kxMinigameData());
    // This path has no trailing slash, yet a.xml is still found, as in the previous test.
    load(*d, "<x><path name=\"m\"/><menu_datas><data name=\"a.xml\"/></menu_datas></x>");
    EXPECT_EQ(d->title_screen.default_size, kxPair(1, 1));
    EXPECT_STREQ(d->game_over_screen.end_sound.get_chars(), "e");

    std::unique_ptr<kxMinigameData> both(new kxMinigameData());
    load(*both, "<x><path name=\"m/\"/><menu_datas><data name=\"a.xml\"/><data name=\"b.xml\"/></menu_datas></x>");
    // b.xml has no game-over screen, so the one read from a.xml is kept.
    EXPECT_EQ(both->title_screen.default_size, kxPair(2, 2));  // the last one read wins
    EXPECT_STREQ(both->game_over_screen.end_sound.get_chars(), "e");
    // no file names the pause screen or the ending
    EXPECT_EQ(both->pause_screen.default_size, kxPair(0, 0));
    EXPECT_STREQ(both->pause_screen.text.value.get_chars(), "");
    EXPECT_EQ(both->ending.count, 0);

    // an unreadable file: the XML line, no screen
    std::unique_ptr<kxMinigameData> missing(new kxMinigameData());
    const std::string out = load(*missing, "<x><path name=\"m/\"/><menu_datas><data name=\"gone.xml\"/></menu_datas></x>");
    // The error line names the joined full path and ends in "|" and a newline.
    EXPECT_NE(out.find("ERROR xml: Can't read file: " + dir.file("m/gone.xml") + "|\n"), std::string::npos) << out;
    EXPECT_EQ(missing->title_screen.default_size, kxPair(0, 0));
    EXPECT_EQ(missing->title_screen.texts.get_count(), 0);
}

TEST_F(MinigameDataTest, CacheRoundTripsAndListsSongsAgain) {
    kxtest::TempDir dir;
    // Working on a copy lets the test add a song file without touching the source data.
    fs::copy(kxtest::source_dir() + "/Data/Minigames", dir.file("Minigames"), fs::copy_options::recursive);
    folders.set_base_folder((dir.path() + "/").c_str());
    std::unique_ptr<kxMinigameData> d(new kxMinigameData());
    EXPECT_EQ(load(*d, kxtest::read_file(side("side.xml"))), "");

    const std::string cache = dir.file("minigame0.bin");
    kxBinaryFile& f = *p_engine->get_binary_file();
    kxtest::capture_stdout([&] {
        // ASSERT inside the lambda leaves only the lambda, so the test goes on after a failed
        // open.
        ASSERT_TRUE(f.open_write(cache.c_str()));
        d->serialize(f);
        EXPECT_TRUE(f.close());
    });
    // The song is written after the cache is made, so a song found on reading can only come from
    // listing the folder. Its bytes are never decoded.
    kxtest::write_file(dir.file("Minigames/Side/Music/tune.ogg"), "not decoded");

    std::unique_ptr<kxMinigameData> r(new kxMinigameData());
    kxtest::capture_stdout([&] {
        ASSERT_TRUE(f.open_read(cache.c_str()));
        r->serialize(f);
        EXPECT_TRUE(f.is_reading());
        // No bytes left means the reader consumed exactly what the writer wrote.
        EXPECT_EQ(f.get_bytes_left(), 0u);
        f.close();
    });
    EXPECT_EQ(r->id, d->id);
    EXPECT_EQ(r->texture.get_size(), kxPair(512, 512));
    EXPECT_EQ(r->sprites.get_count(), d->sprites.get_count());
    EXPECT_EQ(r->font.get_glyph_count(), d->font.get_glyph_count());
    ASSERT_EQ(r->sounds.get_count(), 21);
    EXPECT_STREQ(r->sounds.get_sound(0)->get_name(), d->sounds.get_sound(0)->get_name());
    EXPECT_STREQ(r->music_folder.get_chars(), "Minigames/Side/Music");
    EXPECT_STREQ(r->path.get_chars(), "Minigames/Side/");
    EXPECT_EQ(screen_bytes(*r), screen_bytes(*d));
    // songs are listed again from the folder
    ASSERT_EQ(r->songs.get_count(), 1);

    // both definitions give their sounds and songs back to the engine's pools
    d.reset();
    r.reset();
    // Both counts return to zero only if each definition gave back everything it took from the
    // engine's pools.
    EXPECT_EQ(engine.get_sounds_in_use(), 0);
    EXPECT_EQ(engine.get_songs_in_use(), 0);
}

TEST_F(MinigameDataTest, CutCacheStopsWithoutLeavingAnythingBehind) {
    kxtest::TempDir dir;
    std::unique_ptr<kxMinigameData> d(new kxMinigameData());
    load(*d, kxtest::read_file(side("side.xml")));
    const std::string cache = dir.file("minigame0.bin"), cut = dir.file("cut.bin");
    kxBinaryFile& f = *p_engine->get_binary_file();
    kxtest::capture_stdout([&] {
        f.open_write(cache.c_str());
        d->serialize(f);
        f.close();
    });
    d.reset();
    const std::string bytes = kxtest::read_file(cache);
    // The cut points run from nearly nothing to one byte short of the full file; every one must
    // leave the file reporting an error.
    for (size_t end : {size_t(2), size_t(40), bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4, bytes.size() - 1}) {
        SCOPED_TRACE(end);
        kxtest::write_file(cut, bytes.substr(0, end));
        std::unique_ptr<kxMinigameData> r(new kxMinigameData());
        kxtest::capture_stdout([&] {
            f.open_read(cut.c_str());
            r->serialize(f);
            EXPECT_TRUE(f.has_error());
            f.close();
        });
        // Destroying a definition that stopped partway must still return any sounds it had already
        // taken.
        r.reset();
        EXPECT_EQ(engine.get_sounds_in_use(), 0);
    }
}

}  // namespace
