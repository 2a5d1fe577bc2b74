// The minigames' screen records: their XML keys, absent elements, capacities and binary forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/layer/kxCutscenePlayer.h"
#include "minigames/layer/kxMinigameData.h"
#include "minigames/layer/kxMinigameMenuScreens.h"
#include "render/kxBasicBatcher.h"
#include "minigames/layer/kxMinigameScreens.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"

namespace {

// Builds a text element named by tag whose colour, stats, offset and box_size children are all
// present. The test reads these back: offset (5, 6) stays on a cutscene frame after a bare read,
// and stats scale 2 becomes continue_text.scale. Extra is spliced in as raw attributes, as in the
// attach_picture case.
std::string text_xml(const char* tag, const char* value, const char* extra = "") {
    return std::string("<") + tag + " value=\"" + value + "\" place=\"4\"" + extra +
           "><color r=\"1\" g=\"2\" b=\"3\"/><stats align=\"1\" scale=\"2\"/><offset x=\"5\" y=\"6\"/>"
           "<box_size x=\"70\" y=\"8\"/></" + tag + ">";
}

std::string menu_text(int i) {
    return "<text value=\"T" + std::to_string(i) + "\" align=\"" + std::to_string(i) +
           "\"><margin left=\"1\" right=\"2\" top=\"3\" bottom=\"4\" line=\"5\"/><color r=\"9\" scale=\"3\"/></text>";
}

// A complete title record whose texts list holds the given number of menu_text entries. The fixed
// keys are what the title test checks: 320x180, logo at (10, 20), two logo frames with show time
// 8, total time 90, blink frequency 8 on text 1.
std::string title_xml(int texts) {
    std::string s = "<main_menu><default_size x=\"320\" y=\"180\"/><logo_position x=\"10\" y=\"20\"/>"
                    "<logo_animation show_time=\"8\"><frame name=\"logo_0\"/><frame name=\"logo_1\"/></logo_animation>"
                    "<background sprite=\"bg\" r=\"7\"/><start total_time=\"90\"><blink frequency=\"8\" text=\"1\"/>"
                    "<sound name=\"start\"/></start><texts>";
    for (int i = 0; i < texts; ++i) s += menu_text(i);
    return s + "</texts></main_menu>";
}

// Frame i carries show=i, so after a read frames[k].show tells which input frame landed in slot k.
std::string cutscene_xml(int frames) {
    std::string s = "<ending_menu><bg_color r=\"1\" sprite=\"blank\"/><music name=\"song\"/><cutscenes>";
    for (int i = 0; i < frames; ++i)
        s += "<cutscene><picture sprite=\"p\"/>" + text_xml("text", "x") +
             "<times fade_in=\"1\" show=\"" + std::to_string(i) + "\" fade_out=\"3\"/></cutscene>";
    return s + "</cutscenes></ending_menu>";
}

// %GO%, %CO% and %EN% are placeholders that game_over_text replaces with full text elements. The
// sounds attributes are listed end, continue, cursor, which differs from the binary order checked
// below.
const char* game_over_xml =
    "<gameover_menu><cursor_animation show_time=\"10\"><frame name=\"cursor_0\"/></cursor_animation>"
    "%GO%%CO%%EN%<cursor_picture sprite=\"cursor_0\" place=\"4\"/>"
    "<sounds end=\"snd_end\" continue=\"snd_continue\" cursor=\"snd_cursor\"/></gameover_menu>";

std::string game_over_text() {
    std::string s = game_over_xml;
    // Each placeholder is exactly 4 characters long, which is the length passed to replace. find
    // must succeed, because replace throws on npos.
    s.replace(s.find("%GO%"), 4, text_xml("game_over_text", "GAME OVER"));
    s.replace(s.find("%CO%"), 4, text_xml("continue_text", "CONTINUE"));
    s.replace(s.find("%EN%"), 4, text_xml("end_text", "END"));
    return s;
}

// Returns whatever the record's read_xml printed to stdout, so an empty string means the read
// logged no error.
template <class R>
std::string read_xml(R& record, const std::string& text) {
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    return kxtest::capture_stdout([&] { record.read_xml(doc.get_root()); });
}

// ---- XML ----

TEST(MinigameScreens, TitleReadsEveryKeyAndGrowsPastFourTexts) {
    // Six texts are more than the four the test name gives the list inline, so the list must move
    // out of inline storage; it ends with count 6 and room 8.
    std::unique_ptr<kxMinigameTitleData> t(new kxMinigameTitleData());
    EXPECT_EQ(read_xml(*t, title_xml(6)), "");
    EXPECT_EQ(t->default_size, kxPair(320, 180));
    EXPECT_EQ(t->logo_position, kxPair(10, 20));
    EXPECT_EQ(t->logo_animation.frame_count, 2);
    EXPECT_EQ(t->logo_animation.header.show_time, 8);
    EXPECT_STREQ(t->background_sprite.get_chars(), "bg");
    EXPECT_EQ(t->background_color.r, 7);
    EXPECT_EQ(t->background_color.g, 255);  // absent colours read 255
    EXPECT_EQ(t->total_time, 90);
    EXPECT_EQ(t->blink_frequency, 8);
    EXPECT_EQ(t->blink_text, 1);
    EXPECT_STREQ(t->start_sound.get_chars(), "start");
    ASSERT_EQ(t->texts.get_count(), 6);
    EXPECT_FALSE(t->texts.is_inline());
    EXPECT_EQ(t->texts.get_room(), 8);
    EXPECT_STREQ(t->texts[5].value.get_chars(), "T5");
    EXPECT_EQ(t->texts[5].align, 5);
    EXPECT_EQ(t->texts[5].margin.line, 5);
    EXPECT_EQ(t->texts[5].color.color.r, 9);
    EXPECT_EQ(t->texts[5].color.scale, 3);

    // read again: the list is emptied first
    read_xml(*t, title_xml(2));
    EXPECT_EQ(t->texts.get_count(), 2);
}

TEST(MinigameScreens, CutsceneKeepsSixteenFramesAndOptionalParts) {
    // 20 frames go in and only the first 16 are kept, in order; frames[15].show is 15, so frames
    // 16 to 19 were dropped. The absent alpha of bg_color reads 255.
    std::unique_ptr<kxCutsceneData> c(new kxCutsceneData());
    EXPECT_EQ(c->count, 0);
    EXPECT_EQ(read_xml(*c, cutscene_xml(20)), "");
    EXPECT_EQ(c->count, 16);
    EXPECT_EQ(c->frames[15].show, 15);
    EXPECT_STREQ(c->sprite.get_chars(), "blank");
    EXPECT_STREQ(c->music.get_chars(), "song");
    EXPECT_EQ(c->bg_color.r, 1);
    EXPECT_EQ(c->bg_color.a, 255);

    // a frame without picture, text or times keeps what the record held but the sprite, the value
    // and the durations
    kxCutsceneFrame& f = c->frames[0];
    f.attach_picture = true;
    f.picture.place = 6;
    const std::string bare = "<cutscene/>";
    EXPECT_EQ(read_xml(f, bare), "");
    EXPECT_STREQ(f.picture.sprite.get_chars(), "");
    EXPECT_EQ(f.picture.place, 6);
    EXPECT_STREQ(f.text.value.get_chars(), "");
    // These are the offset and box values left by the earlier cutscene_xml read, not defaults.
    EXPECT_EQ(f.text.offset, kxPair(5, 6));
    EXPECT_TRUE(f.attach_picture);
    EXPECT_EQ(f.fade_in + f.show + f.fade_out, 0);

    // attach_picture is an attribute of the text element
    read_xml(f, "<cutscene>" + text_xml("text", "hi", " attach_picture=\"false\"") + "</cutscene>");
    EXPECT_FALSE(f.attach_picture);
    EXPECT_STREQ(f.text.value.get_chars(), "hi");
}

TEST(MinigameScreens, PauseAndGameOver) {
    std::unique_ptr<kxMinigamePauseData> p(new kxMinigamePauseData());
    // The pause menu takes a menu_text element directly as its text child instead of a texts list.
    EXPECT_EQ(read_xml(*p, "<pause_menu><default_size x=\"3\" y=\"4\"/><sounds pause=\"a\" resume=\"b\"/>" + menu_text(2) +
                               "</pause_menu>"),
              "");
    EXPECT_EQ(p->default_size, kxPair(3, 4));
    EXPECT_STREQ(p->pause_sound.get_chars(), "a");
    EXPECT_STREQ(p->resume_sound.get_chars(), "b");
    EXPECT_STREQ(p->text.value.get_chars(), "T2");

    std::unique_ptr<kxMinigameGameOverData> g(new kxMinigameGameOverData());
    EXPECT_EQ(read_xml(*g, game_over_text()), "");
    EXPECT_STREQ(g->game_over_text.value.get_chars(), "GAME OVER");
    EXPECT_STREQ(g->end_text.value.get_chars(), "END");
    // Stats scale="2" from text_xml is stored as a fixed-point value, so the comparison goes
    // through from_int.
    EXPECT_EQ(g->continue_text.scale, kxFixed::from_int(2));
    EXPECT_STREQ(g->cursor_picture.sprite.get_chars(), "cursor_0");
    EXPECT_EQ(g->cursor_animation.frame_count, 1);
    EXPECT_STREQ(g->cursor_sound.get_chars(), "snd_cursor");
    EXPECT_STREQ(g->continue_sound.get_chars(), "snd_continue");
    EXPECT_STREQ(g->end_sound.get_chars(), "snd_end");
}

TEST(MinigameScreens, MissingRequiredElementsAreNamed) {
    std::unique_ptr<kxMinigamePauseData> p(new kxMinigamePauseData());
    // The errors come out in the order the reader asks for the elements: sounds, then text, then
    // default_size. Each missing element names both the record and its parent tag.
    EXPECT_EQ(read_xml(*p, "<pause_menu/>"),
              "ERROR kxMinigamePauseData: missing element sounds in pause_menu\n"
              "ERROR kxMinigamePauseData: missing element text in pause_menu\n"
              "ERROR kxMinigamePauseData: missing element default_size in pause_menu\n");
    kxMinigamePlacedText t;
    // Only color is absent, and it gets one error line. Position, box, place and align are still
    // read from the rest, and color.scale keeps its default of 1.
    EXPECT_EQ(read_xml(t, "<score value=\"0\" align=\"2\"><position x=\"1\" y=\"2\" w=\"3\" h=\"4\" place=\"8\"/></score>"),
              "ERROR kxMinigamePlacedText: missing element color in score\n");
    EXPECT_EQ(t.position, kxPair(1, 2));
    EXPECT_EQ(t.box, kxPair(3, 4));
    EXPECT_EQ(t.place, 8);
    EXPECT_EQ(t.align, 2);
    EXPECT_EQ(t.color.scale, 1);
}

// ---- binary ----

template <class R>
void expect_round_trip(const std::string& xml) {
    // Each record is read from XML into a, then passed through kxtest::round_trip into b. The
    // bytes b writes must equal the bytes returned, so every stored field survives a write and a
    // read.
    std::unique_ptr<R> a(new R()), b(new R());
    read_xml(*a, xml);
    const std::string bytes = kxtest::round_trip(*a, *b);
    EXPECT_EQ(kxtest::written(*b), bytes);
}

TEST(MinigameScreens, EveryRecordRoundTrips) {
    expect_round_trip<kxMinigameTitleData>(title_xml(6));
    expect_round_trip<kxMinigamePauseData>("<pause_menu><default_size x=\"3\" y=\"4\"/><sounds pause=\"a\" resume=\"b\"/>" +
                                           menu_text(2) + "</pause_menu>");
    expect_round_trip<kxMinigameGameOverData>(game_over_text());
    expect_round_trip<kxCutsceneData>(cutscene_xml(3));
    expect_round_trip<kxMinigamePlacedText>(
        "<t value=\"v\" align=\"1\"><position x=\"1\" y=\"2\" w=\"3\" h=\"4\" place=\"5\"/><color r=\"6\" br=\"1\"/></t>");
}

TEST(MinigameScreens, GameOverSoundsAreStoredCursorContinueEnd) {
    std::unique_ptr<kxMinigameGameOverData> g(new kxMinigameGameOverData());
    read_xml(*g, game_over_text());
    const std::string bytes = kxtest::written(*g);
    // The binary order is cursor, continue, end, whatever the order of the XML attributes.
    const size_t cursor = bytes.find("snd_cursor"), cont = bytes.find("snd_continue"), end = bytes.find("snd_end");
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(cursor, cont);
    EXPECT_LT(cont, end);
    // "snd_end" is 7 characters and finishes at the last byte, so the end sound is the final field
    // of the record.
    EXPECT_EQ(end + 7, bytes.size());
}

TEST(MinigameScreens, CachedCutsceneKeepsSixteenAndStaysInStep) {
    // 20 stored frames, then an int that follows the cutscene
    std::unique_ptr<kxCutsceneData> c(new kxCutsceneData());
    read_xml(*c, cutscene_xml(16));
    // Writing the record with count 15 drops exactly one frame. The size difference is therefore
    // the byte size of one frame, and frames must have a fixed size for this to hold.
    std::string bytes = kxtest::written(*c);
    c->count = 15;
    const size_t frame_size = bytes.size() - kxtest::written(*c).size();
    // The 16 frames close the record, so the 4-byte count sits 16 frames plus 4 bytes before the
    // end.
    const size_t count_at = bytes.size() - 16 * frame_size - 4;
    const int twenty = 20;
    bytes.replace(count_at, 4, reinterpret_cast<const char*>(&twenty), 4);
    // Appends copies of frames 0 to 3 so the file really holds 20 frames after the count of 20,
    // followed by the tail int.
    bytes += bytes.substr(count_at + 4, 4 * frame_size);
    const int tail = 12345;
    bytes.append(reinterpret_cast<const char*>(&tail), 4);

    std::unique_ptr<kxCutsceneData> d(new kxCutsceneData());
    int next = 0;
    EXPECT_TRUE(kxtest::read_whole(bytes, [&](kxBinaryFile& f) {
        d->serialize(f);
        f.serialize_int(next);
    }));
    // Only 16 frames are kept. Reading 12345 as the next int proves the reader still consumed all
    // 20 frames' bytes and stayed aligned.
    EXPECT_EQ(d->count, 16);
    EXPECT_EQ(d->frames[15].show, 15);
    EXPECT_EQ(next, 12345);
}

TEST(MinigameScreens, BadTitleTextCountStopsTheFileAndKeepsTheTexts) {
    std::unique_ptr<kxMinigameTitleData> t(new kxMinigameTitleData());
    read_xml(*t, title_xml(3));
    const std::string bytes = kxtest::written(*t);
    // without texts the count is followed by three ints and the start sound "start"
    std::unique_ptr<kxMinigameTitleData> none(new kxMinigameTitleData());
    read_xml(*none, title_xml(0));
    // The count's offset is measured on the record with no texts. The texts follow the count, so
    // the offset is the same in the 3-text bytes. Worked: size minus 12 for three ints, minus 9
    // for the length and "start", minus 4 for the count itself.
    const size_t count_at = kxtest::written(*none).size() - 3 * 4 - (4 + 5) - 4;

    // A count of -1 and a count of INT_MAX must both be refused before any text is read.
    for (int bad : {-1, INT_MAX}) {
        SCOPED_TRACE(bad);
        std::string cut = bytes;
        cut.replace(count_at, 4, reinterpret_cast<const char*>(&bad), 4);
        std::unique_ptr<kxMinigameTitleData> r(new kxMinigameTitleData());
        // r is preloaded with two texts and total_time 7 so the checks can see that a refused
        // count changes neither.
        read_xml(*r, title_xml(2));
        r->total_time = 7;
        bool error = false;
        const std::string out = kxtest::capture_stdout([&] {
            kxtest::read_whole(cut, [&](kxBinaryFile& f) {
                r->serialize(f);
                error = f.has_error();
            });
        });
        EXPECT_NE(out, "");
        // The first newline is the last character, so exactly one error line was printed.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        EXPECT_TRUE(error);
        // The texts list is left as it was before the read rather than cleared, and the fields
        // after the count are never reached.
        EXPECT_EQ(r->texts.get_count(), 2);
        EXPECT_STREQ(r->texts[1].value.get_chars(), "T1");
        EXPECT_EQ(r->total_time, 7);  // the file stopped before it
    }
}

}  // namespace

// ---------------------------------------------------------------- the screens and the player


namespace {

// The sample minigame's atlas, font and records on the fake engine; sounds go to its log.
class MinigameScreenPlay : public ::testing::Test {
protected:
    // Loads the sample side.xml into data. Any stdout output from the load fails the setup, so
    // later tests start from a record that read without errors.
    void SetUp() override {
        engine.init();
        folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
        data.reset(new kxMinigameData());
        kxXmlDocument doc;
        const std::string out = kxtest::capture_stdout([&] {
            doc.read_file((kxtest::source_dir() + "/Data/Minigames/Side/side.xml").c_str());
            data->load_xml(doc.get_root());
        });
        ASSERT_EQ(out, "");
    }
    void TearDown() override { data.reset(); }

    // The input of one frame: every edge of the last one cleared first.
    kxInputState& next_input() {
        // menu_a.hold is carried over because it is a held level, not an edge. This is what lets a
        // test hold menu_a across several updates, while pressed and fired flags last one frame.
        kxInputState blank;
        blank.menu_a.hold = input.menu_a.hold;
        input = blank;
        return input;
    }
    // Reads the fake engine's log, which gets one "play_sound name volume" line per sound played.
    std::vector<std::string> sounds() const { return engine.sound_log(); }

    kxFakeEngine engine;
    kxFolderControl folders;
    std::unique_ptr<kxMinigameData> data;
    kxBasicBatcher batcher;
    kxInputState input;
};

kxCutsceneFrame& add_frame(kxCutsceneData& c, int fade_in, int show, int fade_out) {
    // Appends at count and bumps it. The caller must keep count below the 16-frame capacity.
    kxCutsceneFrame& f = c.frames[c.count++];
    f.picture.sprite = "picture_0";
    f.picture.place = 4;
    f.text.value = "HI";
    f.text.box_size = kxPair(60, 12);
    f.fade_in = fade_in;
    f.show = show;
    f.fade_out = fade_out;
    return f;
}

}  // namespace

TEST_F(MinigameScreenPlay, CutsceneFadesShowsAndChainsItsFrames) {
    std::unique_ptr<kxCutsceneData> c(new kxCutsceneData());
    add_frame(*c, 0, 3, 0);
    add_frame(*c, 4, 2, 4);
    kxCutscenePlayer player;
    // The cutscene is handed over at start rather than open, which is why open gets nullptr here.
    player.open(kxPair(320, 180), 2, nullptr, &data->font, &data->sprites, &batcher);
    player.start(c.get(), &input);
    // Before the first update the root is black, so the first frame starts from dark even when its
    // fade-in is zero.
    EXPECT_EQ(player.get_root().get_color().r, 0);

    // state, frame and the root's grey after each update; zero fades switch at once
    struct Step {
        int state, frame, grey;
    };
    // In this table state 0 is fade-in, 1 is fade-out, 2 is show and 3 is done. Frame 0 has zero
    // fades: three updates of show, one update in state 1 at full grey, then frame 1 at 0. Frame
    // 1's fade-in of 4 gives 255*1/4=63.75 shown as 64, then 127.5 shown as 128, then 191. Its
    // fade-out of 4 runs the same values back down.
    const Step steps[] = {{2, 0, 255}, {2, 0, 255}, {2, 0, 255}, {1, 0, 255}, {0, 1, 0},  // 1st frame
                          {0, 1, 64},  {0, 1, 128}, {0, 1, 191}, {2, 1, 255}, {2, 1, 255}, {1, 1, 255},
                          {1, 1, 191}, {1, 1, 128}, {1, 1, 64},  {3, -1, 0}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        next_input();
        player.update();
        EXPECT_EQ(player.get_state(), s.state);
        EXPECT_EQ(player.get_frame_index(), s.frame);
        EXPECT_EQ(player.get_root().get_color().r, s.grey);
        // The picture is a child of the root, and its green channel follows the root's grey.
        EXPECT_EQ(player.get_picture().get_color().g, s.grey);  // the tint reaches the children
    }
    EXPECT_TRUE(player.is_done());

    // no frames: done at the start
    std::unique_ptr<kxCutsceneData> empty(new kxCutsceneData());
    // A cutscene with count 0 has nothing to show, so start alone makes the player done.
    player.start(empty.get(), &input);
    EXPECT_TRUE(player.is_done());
}

TEST_F(MinigameScreenPlay, CutsceneFastAndSkip) {
    std::unique_ptr<kxCutsceneData> c(new kxCutsceneData());
    add_frame(*c, 0, 60, 0);
    add_frame(*c, 10, 60, 0);
    kxCutscenePlayer player;
    // Here the data is given at open, so the one-argument start replays it.
    player.open(kxPair(320, 180), 2, c.get(), &data->font, &data->sprites, &batcher);
    player.start(&input);

    // menu_a held: the 60-frame show lasts 15 updates
    next_input().menu_a.hold = true;
    player.update();  // fade in
    int updates = 0;
    while (player.get_state() == kxCutscenePlayer::STATE_SHOW && updates < 100) {
        next_input();
        player.update();
        ++updates;
    }
    // With menu_a held, the show timer advances four per update, so the 60-frame show ends after
    // 60/4 = 15 updates.
    EXPECT_EQ(updates, 15);
    input.menu_a.hold = false;

    // skip in the middle: the next frame with one fade-in step done
    player.start(&input);
    // start skips the rest of frame 0. The skip update also performs frame 1's first fade-in step.
    next_input().start.pressed = true;
    player.update();
    EXPECT_EQ(player.get_frame_index(), 1);
    EXPECT_EQ(player.get_state(), kxCutscenePlayer::STATE_FADE_IN);
    EXPECT_EQ(player.get_timer(), 1);
    // Worked: fade-in 10 with timer 1 gives 255/10 = 25.5, rounded to 26.
    EXPECT_EQ(player.get_root().get_color().r, 26);  // 1/10 of 255, rounded
    // skip on the last frame: done in that update
    next_input().start.pressed = true;
    // Skipping on the last frame has no next frame to enter, so the player is done within the same
    // update.
    player.update();
    EXPECT_TRUE(player.is_done());
    EXPECT_EQ(player.get_timer(), 1);
}

TEST_F(MinigameScreenPlay, CutsceneAttachesTheTextToThePicture) {
    std::unique_ptr<kxCutsceneData> c(new kxCutsceneData());
    kxCutscenePlayer player;
    player.open(kxPair(320, 180), 1, c.get(), &data->font, &data->sprites, &batcher);
    // picture anchor -> the text anchor placed on it
    const int table[][2] = {{0, 6}, {2, 8}, {6, 0}, {8, 2}, {1, 7}, {3, 5}, {4, 4}, {7, 1}};
    for (const auto& row : table) {
        SCOPED_TRACE(row[0]);
        c->count = 0;
        kxCutsceneFrame& f = add_frame(*c, 0, 0, 0);
        f.attach_picture = true;
        f.text.place = row[0];
        f.text.offset = kxPair(5, 5);  // not used when attached
        player.start(&input);
        const kxVector2 on_picture = player.get_picture().get_anchor_point(row[0]);
        const kxVector2 on_text = player.get_text().get_anchor_point(row[1]);
        EXPECT_NEAR(on_picture.x, on_text.x, 0.01f);
        EXPECT_NEAR(on_picture.y, on_text.y, 0.01f);
    }
    // no text but attached: no glyphs; no picture: hidden
    c->frames[0].text.value = "";
    c->frames[0].picture.sprite = "";
    player.start(&input);
    // An attached frame with an empty value builds no glyphs. An empty sprite hides the picture.
    EXPECT_EQ(player.get_text().get_char_count(), 0);
    EXPECT_TRUE(player.get_picture().is_hidden());
}

TEST_F(MinigameScreenPlay, TitleWaitsBlinksAndEnds) {
    kxMinigameTitleData& t = data->title_screen;
    // 30 updates of blinking after the start press, with the sample's blink frequency 8 on text 1.
    t.total_time = 30;  // frequency 8, blinking text 1 on the sample
    kxMinigameTitleScreen title;
    title.open(kxPair(320, 180), 2, &t, &data->font, &data->sprites, &batcher);
    title.enter(&input);
    ASSERT_EQ(title.get_text_count(), 2);
    ASSERT_EQ(title.get_blink(), &title.get_text(1));

    for (int i = 0; i < 9; ++i) {
        next_input();
        title.update();
    }
    // Nine updates against a show time of 8 have moved the logo animation to its second frame.
    EXPECT_EQ(title.get_logo_animation().get_current_index(), 1);  // show time 8
    next_input().start.pressed = true;
    title.update();
    EXPECT_EQ(title.get_state(), kxMinigameTitleScreen::STATE_BLINKING);

    std::string shown;
    int frames = 0;
    while (!title.is_done() && frames < 100) {
        next_input();
        title.update();
        ++frames;
        shown += title.get_blink()->get_shown_count() > 0 ? '1' : '0';
        // The logo timer stays frozen through all of the blinking.
        EXPECT_EQ(title.get_logo_animation().get_timer(), 2) << "the logo stands still";
    }
    EXPECT_EQ(frames, 30);
    // 7 off, 8 on, 8 off and 7 on make 30 updates, which is total_time. The blink sequence starts
    // off and leaves the blink text at its earlier visibility only at the end.
    EXPECT_EQ(shown, std::string(7, '0') + std::string(8, '1') + std::string(8, '0') + std::string(7, '1'));
    EXPECT_EQ(sounds(), std::vector<std::string>{"play_sound start 1.00"});

    // entered again, a confirm during the blinking ends it at once
    title.enter(&input);
    // Entering again shows the blink text in full.
    EXPECT_EQ(title.get_blink()->get_shown_count(), title.get_blink()->get_char_count());
    next_input().menu_a.pressed = true;
    title.update();
    next_input();
    title.update();
    // The first confirm starts the blinking and the following plain update counts timer 1. The
    // second confirm then ends it without waiting out total_time.
    EXPECT_EQ(title.get_timer(), 1);
    next_input().menu_a.pressed = true;
    title.update();
    EXPECT_TRUE(title.is_done());
}

TEST_F(MinigameScreenPlay, TitleShowsFourTextsAndToleratesBadBlinkSettings) {
    kxMinigameTitleData& t = data->title_screen;
    // The list now holds five texts, but the screen builds only four.
    for (int i = 0; i < 4; ++i) *t.texts.alloc() = t.texts[0];
    t.blink_frequency = 0;
    t.blink_text = 5;
    t.total_time = 4;
    kxMinigameTitleScreen title;
    title.open(kxPair(320, 180), 2, &t, &data->font, &data->sprites, &batcher);
    EXPECT_EQ(title.get_text_count(), 4);
    // A frequency of 0 and a blink index past the texts both leave the screen with no blink text.
    // It still counts down total_time and finishes.
    EXPECT_EQ(title.get_blink(), nullptr);
    title.enter(&input);
    next_input().start.pressed = true;
    title.update();
    for (int i = 0; i < 4; ++i) {
        next_input();
        title.update();
    }
    EXPECT_TRUE(title.is_done());

    // opened again with two texts: the others leave the panel
    t.texts.clear();
    *t.texts.alloc() = data->title_screen.texts[0];
    title.open(kxPair(320, 180), 2, &t, &data->font, &data->sprites, &batcher);
    EXPECT_EQ(title.get_text_count(), 1);
    // Text slot 3 was attached by the previous open. Reopening with fewer texts detaches it from
    // its parent.
    EXPECT_EQ(title.get_text(3).get_parent(), nullptr);
}

TEST_F(MinigameScreenPlay, PauseResumesOnStart) {
    kxMinigamePauseScreen pause;
    pause.open(kxPair(320, 180), 2, &data->pause_screen, &data->font, &data->sprites, &batcher);
    // A screen that was opened but never entered reports resumed. Entering clears that flag and
    // plays the pause sound.
    EXPECT_TRUE(pause.is_resumed());  // opened, not entered
    pause.enter(&input);
    EXPECT_FALSE(pause.is_resumed());
    next_input().menu_a.pressed = true;
    pause.update();
    // menu_a does not resume; only start does.
    EXPECT_FALSE(pause.is_resumed());
    next_input().start.pressed = true;
    pause.update();
    EXPECT_TRUE(pause.is_resumed());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play_sound pause 1.00", "play_sound resume 1.00"}));
}

TEST_F(MinigameScreenPlay, GameOverCursorAndChoice) {
    kxMinigameGameOverScreen over;
    over.open(kxPair(320, 180), 2, &data->game_over_screen, &data->font, &data->sprites, &batcher);
    over.enter(&input);
    // Option 0 is continue and option 1 is end, and the cursor is reparented onto the selected
    // option.
    EXPECT_EQ(over.get_cursor().get_parent(), &over.get_option(0));

    next_input().down_repeat.fired = true;
    over.update();
    EXPECT_EQ(over.get_selection(), 1);
    EXPECT_EQ(over.get_cursor().get_parent(), &over.get_option(1));
    next_input().up_repeat.fired = true;
    over.update();
    EXPECT_EQ(over.get_selection(), 0);
    next_input().right_repeat.fired = true;  // sideways does nothing
    over.update();
    // Sideways input neither moves the selection nor plays a sound. The log shows three cursor
    // sounds for the three vertical moves.
    EXPECT_EQ(over.get_selection(), 0);
    next_input().down_repeat.fired = true;
    over.update();
    EXPECT_FALSE(over.is_end());
    next_input().menu_a.pressed = true;
    over.update();
    EXPECT_TRUE(over.is_end());
    EXPECT_FALSE(over.is_continue());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play_sound cursor 1.00", "play_sound cursor 1.00",
                                                  "play_sound cursor 1.00", "play_sound end 1.00"}));

    // entered again: continue, nothing chosen; confirm picks continue
    over.enter(&input);
    EXPECT_FALSE(over.is_end());
    // Entering again resets the selection to option 0 and clears the earlier end choice.
    EXPECT_EQ(over.get_cursor().get_parent(), &over.get_option(0));
    next_input().start.pressed = true;
    // start confirms as well as menu_a, choosing continue and playing its sound.
    over.update();
    EXPECT_TRUE(over.is_continue());
    EXPECT_EQ(sounds().back(), "play_sound continue 1.00");
}
