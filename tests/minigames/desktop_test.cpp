// The computer desktop headless: the theme, the file tree, the computer store, the widgets, the
// window, the cursor and the desktop engine on driven input records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxConfig.h"
#include "foundation/kxDataReport.h"
#include "game/kxWorld.h"
#include "game/kxWorldRunner.h"
#include "world/kxWorldPortal.h"
#include "world/kxWorldRoom.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRequest.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxSystemDialogue.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "render/kxBatcherData.h"
#include "render/kxSpriteData.h"
#include "engine/BaseResources.h"
#include "../../fuzz/kxComputerFuzzEntries.h"
#include "support/kxDesktopSteps.h"
#include "support/kxFakeEngine.h"
#include "support/kxGameDriver.h"
#include "support/kxFuzzReplay.h"
#include "support/kxTestUtil.h"

namespace {

namespace fs = std::filesystem;

// The store description the fixtures read: one common theme file and one user reference, id 3,
// naming Computers/home.xml. Both paths are relative to the base folder that SetUp points at the
// temporary copy of Data/Computers.
const char sample_computers[] =
    "<computer><common data=\"Computers/theme.xml\"/><users>"
    "<user name=\"home\" id=\"3\" file=\"Computers/home.xml\"/></users></computer>";

// A dialogue window that closes on its first update with a set answer.
class ScriptedDialogue : public kxSystemDialogue {
public:
    // Counts the line and keeps its text, then reopens the window. The engine sees it as open
    // until its next update call.
    void show_line(const kxScriptDialogueRequest& request, kxInputState*) override {
        ++lines;
        last_text = request.text.get_chars();
        closed = false;
    }
    // Keeps the positive option's text, not a question, so last_text after a selection is that
    // option.
    void open_choices(const kxScriptSelectionRequest& request, kxInputState*) override {
        ++choices;
        last_text = request.positive.get_chars();
        closed = false;
    }
    // Closing on the first update means each dialogue or selection request is served by exactly
    // one engine update. A test that wants a particular choice sets answer before that update.
    void update() override { closed = true; }
    void draw() override { ++draws; }
    bool is_closed() const override { return closed; }
    int get_choice() const override { return answer; }

    // With answer at -1, a selection left at its default gives the engine -1. Because closed
    // starts true, nothing looks open before the first request.
    int lines = 0, choices = 0, draws = 0, answer = -1;
    bool closed = true;
    std::string last_text;
};

// A data root holding a copy of the sample computer.
class DesktopTest : public ::testing::Test {
protected:
    // The engine is initialised before anything reads files. The base folder gets a trailing slash
    // because relative paths are appended to it directly. The sample computers are copied per
    // test, so a test may edit or delete its copy freely.
    void SetUp() override {
        engine.init();
        folders.set_base_folder((dir.path() + "/").c_str());
        fs::copy(kxtest::source_dir() + "/Data/Computers", dir.file("Computers"));
    }

    // Reads into the caller's document and returns its root. Each caller keeps its own document in
    // scope for as long as it uses the node.
    kxXmlNode parse(kxXmlDocument& doc, const std::string& text) {
        doc.read_text(text.c_str(), text.size());
        return doc.get_root();
    }
    // Reading the description records the theme and the references; no computer is loaded until
    // find_computer is called. After read_xml the store reports not binary, so lookups read the
    // XML files.
    std::unique_ptr<kxComputerStore> sample_store() {
        std::unique_ptr<kxComputerStore> store(new kxComputerStore());
        kxXmlDocument doc;
        store->read_xml(parse(doc, sample_computers));
        return store;
    }
    // What a serialiser writes.
    template <class F>
    std::string write_bytes(F&& f) {
        // Writes and reads both go through the engine's single binary file object, so the two
        // helpers must not be nested. The file is closed before its bytes are read back from disk,
        // so every write is on disk when they are.
        kxBinaryFile& file = engine.file();
        const std::string path = dir.file("out.bin");
        EXPECT_TRUE(file.open_write(path.c_str()));
        f(file);
        file.close();
        return kxtest::read_file(path);
    }
    // The serialiser reading those bytes; whether the file was still reading at the end.
    template <class F>
    bool read_bytes(const std::string& bytes, F&& f) {
        // Reading state and the error flag are sampled before close. A serialiser that ran out of
        // input or flagged an error gives false, even if it returned without complaint.
        kxBinaryFile& file = engine.file();
        const std::string path = dir.file("in.bin");
        kxtest::write_file(path, bytes);
        EXPECT_TRUE(file.open_read(path.c_str()));
        f(file);
        const bool ok = file.is_reading() && !file.has_error();
        file.close();
        return ok;
    }

    kxFakeEngine engine;
    kxtest::TempDir dir;
    kxFolderControl folders;
};

// An empty store has no references. Looking up an unknown id prints one line and gives null,
// unlike a store with references, which falls back to its first. Building caches with no
// references prints nothing.
TEST_F(DesktopTest, EmptyStoreFindsNothingAndTheEmptyDesktopOpensAndLeavesOnBack) {
    std::unique_ptr<kxComputerStore> store(new kxComputerStore());
    EXPECT_TRUE(store->is_binary());
    EXPECT_EQ(store->get_data().get_id(), -1);
    EXPECT_EQ(store->get_data().enter_script, -1);
    EXPECT_EQ(store->get_reference_count(), 0);
    store->set_binary(false);
    kxComputerData* found = nullptr;
    EXPECT_EQ(kxtest::capture_stdout([&] { found = store->find_computer(8); }),
              "ERROR, can't find computer refer data with id: 8\n");
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(store->get_data().get_id(), -1);
    EXPECT_EQ(kxtest::capture_stdout([&] { store->build_binary_caches(); }), "");

    std::unique_ptr<kxSystemEngine> desktop(new kxSystemEngine());
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::CLOSED);
    EXPECT_EQ(desktop->get_selected_minigame(), -1);
    EXPECT_FALSE(desktop->get_done_flag());
    // Before open, the engine is closed and draw queues nothing, even after init with a screen of
    // 640 x 360 at scale 1.
    desktop->init(kxPair(640, 360), 1, store.get());
    desktop->draw();  // closed: nothing queued
    EXPECT_TRUE(desktop->get_batcher().is_empty());

    kxInputState input;
    // The output of open is discarded: the empty store has no computer to show, and open may
    // report that. The desktop is still entered.
    kxtest::capture_stdout([&] { desktop->open(nullptr, &input); });
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
    EXPECT_EQ(desktop->get_input(), &input);
    desktop->update();
    desktop->draw();
    EXPECT_FALSE(desktop->get_done_flag());
    // Back on a desktop update only raises the done flag. The state stays DESKTOP until close(),
    // which also clears the selected computer to -1.
    input.back.pressed = true;
    desktop->update();
    EXPECT_TRUE(desktop->get_done_flag());
    desktop->close();
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::CLOSED);
    EXPECT_EQ(desktop->get_selected_computer(), -1);
}

// ---- theme ----

TEST_F(DesktopTest, SampleThemeSurvivesItsCacheWithTheToolbarSpritesFirstAndExLast) {
    // These values come from the copied sample theme.xml, so they change if that file does.
    auto store = sample_store();
    kxComputerTheme& theme = store->get_theme();
    EXPECT_EQ(theme.cursor.speed.value, 4000);
    ASSERT_EQ(theme.toolbar.buttons.get_count(), 2);
    EXPECT_STREQ(theme.toolbar.buttons[1].get_chars(), "Help");
    EXPECT_EQ(theme.frame.ex, 3);
    EXPECT_EQ(theme.frame.line, 2);
    EXPECT_EQ(theme.frame.close_position, kxPair(-4, 4));
    EXPECT_EQ(theme.icon.max_marks, 12);
    EXPECT_STREQ(theme.icon.browser.get_chars(), "icon_browser");
    EXPECT_EQ(theme.font.mark_count, 94);

    const std::string bytes = write_bytes([&](kxBinaryFile& f) { theme.serialize(f); });
    // cursor "pc_cursor" and its speed, then the toolbar's base before its colours
    ASSERT_GT(bytes.size(), 40u);
    // Strings in the cache are a 4-byte length followed by their characters, as the hand-built
    // caches below show. The 17 bytes are the length and nine characters of pc_cursor plus the
    // 4-byte speed. The next 4 bytes are the length of pc_bar.
    EXPECT_EQ(bytes.substr(17 + 4, 6), "pc_bar");
    int last = 0, line = 0;
    // The frame's line and ex values are the last two ints the theme writes, so they sit in the
    // final 8 bytes, ex last.
    memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    memcpy(&line, bytes.data() + bytes.size() - 8, 4);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(line, 2);

    // A fresh theme read from the bytes must write them back identically. That holds only while
    // serialize reads and writes the same fields in the same order.
    std::unique_ptr<kxComputerTheme> fresh(new kxComputerTheme());
    EXPECT_TRUE(read_bytes(bytes, [&](kxBinaryFile& f) { fresh->serialize(f); }));
    EXPECT_EQ(write_bytes([&](kxBinaryFile& f) { fresh->serialize(f); }), bytes);
    EXPECT_EQ(fresh->frame.ex, 3);
}

// With only the toolbar's base sprite present, every other element is reported once, in the order
// load_xml visits them, and takes its default: opaque white colours, zero sizes and a zero speed.
TEST_F(DesktopTest, ThemeWithoutButtonsOrElementsTakesDefaultsAndNamesEachMissingElement) {
    kxXmlDocument doc;
    kxXmlNode root = parse(doc, "<theme><toolbar><sprites base=\"b\"/></toolbar></theme>");
    std::unique_ptr<kxComputerTheme> theme(new kxComputerTheme());
    // Preloading a button proves that load_xml clears existing button texts rather than appending
    // to them.
    theme->toolbar.buttons.push_back(kxString("old"));
    const std::string out = kxtest::capture_stdout([&] { theme->load_xml(root); });
    EXPECT_EQ(out,
              "ERROR kxComputerTheme: missing element theme/cursor\n"
              "ERROR kxComputerTheme: missing element toolbar/bg_color\n"
              "ERROR kxComputerTheme: missing element toolbar/fg_color\n"
              "ERROR kxComputerTheme: missing element toolbar/shadow_color\n"
              "ERROR kxComputerTheme: missing element toolbar/size\n"
              "ERROR kxComputerTheme: missing element toolbar/shadow_offset\n"
              "ERROR kxComputerTheme: missing element theme/desktop\n"
              "ERROR kxComputerTheme: missing element theme/frame\n"
              "ERROR kxComputerTheme: missing element theme/font\n"
              "ERROR kxComputerTheme: missing element theme/icon\n");
    EXPECT_STREQ(theme->toolbar.base.get_chars(), "b");
    EXPECT_EQ(theme->toolbar.buttons.get_count(), 0);
    EXPECT_EQ(theme->toolbar.bg_color, kxColor(255, 255, 255, 255));
    EXPECT_EQ(theme->frame.frame_color, kxColor(255, 255, 255, 255));
    EXPECT_EQ(theme->frame.frame_size, kxPair(0, 0));
    EXPECT_EQ(theme->cursor.speed.value, 0);
    // no button: a count of 0 after the toolbar's three ints
    const std::string bytes = write_bytes([&](kxBinaryFile& f) { theme->toolbar.serialize(f); });
    int count = -1;
    memcpy(&count, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(count, 0);
}

// ---- file tree ----

TEST_F(DesktopTest, FileTypesAreExactAndAScriptAttributeOfZeroIsKept) {
    // parse_type matches exact lowercase text. The empty string and a capitalised "Image" both
    // fall through to folder, type 2.
    const struct {
        const char* text;
        int type;
    } types[] = {{"image", 0}, {"text", 1}, {"folder", 2}, {"", 2}, {"Image", 2}, {"disk", 3}, {"trash", 4}, {"browser", 5}};
    for (const auto& t : types) EXPECT_EQ(kxComputerFile::parse_type(t.text), t.type) << t.text;

    std::unique_ptr<kxComputerData> data(new kxComputerData());
    kxXmlDocument doc;
    // The root record is created, with parent -1, before load_xml. load_xml fills it from the top
    // XML node and appends each child by index into the flat files list.
    data->root = data->new_file(-1);
    kxComputerFile::load_xml(parse(doc, "<file name=\"root\"><file name=\"a\" script=\"0\"><file name=\"b\" type=\"Image\" "
                                        "data=\"x\"/></file><file name=\"c\" type=\"text\"/></file>"),
                             *data, data->root);
    ASSERT_EQ(data->files.get_count(), 4);
    // Files live in one flat list that children refer to by index. Index 0 is the root because it
    // was created first.
    const kxComputerFile& root = data->files[0];
    const kxComputerFile& a = data->files[root.children[0]];
    const kxComputerFile& b = data->files[a.children[0]];
    // A script attribute of 0 is kept as 0, while a file with no script attribute gets -1. Zero is
    // therefore a real script id here.
    EXPECT_EQ(a.script_id, 0);
    EXPECT_EQ(b.script_id, -1);
    EXPECT_EQ(b.type, 2);
    kxString title;
    // Paths leave out the root's name for anything below it: b under a under root gives "a/b". The
    // root alone gives its own name.
    b.get_path(title, *data);
    EXPECT_STREQ(title.get_chars(), "a/b");
    a.get_path(title, *data);
    EXPECT_STREQ(title.get_chars(), "a");
    root.get_path(title, *data);
    EXPECT_STREQ(title.get_chars(), "root");
    // print indents two spaces per level, starting from the level it is given, and recurses into
    // children one level deeper. Level 1 gives two spaces for a and four for b.
    const std::string printed = kxtest::capture_stdout([&] { a.print(1, *data); });
    EXPECT_EQ(printed,
              "  name: a\n  data: \n  type: 2\n  data id: 0\n  script id: 0\n"
              "    name: b\n    data: x\n    type: 2\n    data id: 0\n    script id: -1\n");
}

TEST_F(DesktopTest, FileTreeSurvivesItsCacheWithDataIdsAndShape) {
    std::unique_ptr<kxComputerData> data(new kxComputerData());
    kxXmlDocument doc;
    data->root = data->new_file(-1);
    kxComputerFile::load_xml(parse(doc, "<file name=\"r\"><file name=\"p\" type=\"image\" data=\"pc_photo\" script=\"4\"/>"
                                        "<file name=\"f\"><file name=\"t\" type=\"text\" data=\"hi\"/><file name=\"d\" "
                                        "type=\"disk\"/></file></file>"),
                             *data, data->root);
    // In document order the indices are r 0, p 1, f 2, t 3 and d 4, so index 3 is the text file t.
    // XML never sets data ids, so one is set here by hand to prove that the cache carries it.
    data->files[3].data_id = 77;
    const std::string bytes = write_bytes([&](kxBinaryFile& f) { kxComputerFile::serialize(f, *data, data->root); });
    std::unique_ptr<kxComputerData> back(new kxComputerData());
    // Reading a cache, like reading XML, needs the receiving root created first.
    back->root = back->new_file(-1);
    EXPECT_TRUE(read_bytes(bytes, [&](kxBinaryFile& f) { EXPECT_TRUE(kxComputerFile::serialize(f, *back, back->root)); }));
    ASSERT_EQ(back->files.get_count(), 5);
    // The trees are compared index by index. The cache reader must therefore hand out indices in
    // the same depth-first order as the XML reader, or the parent and child indices would not
    // match.
    for (int i = 0; i < 5; ++i) {
        const kxComputerFile &x = data->files[i], &y = back->files[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.data, y.data);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.script_id, y.script_id);
        EXPECT_EQ(x.data_id, y.data_id);
        EXPECT_EQ(x.parent, y.parent);
        ASSERT_EQ(x.children.get_count(), y.children.get_count());
        for (int c = 0; c < x.children.get_count(); ++c) EXPECT_EQ(x.children[c], y.children[c]);
    }
}

// Every child's parent is the file that lists it, and every file but the root is listed once.
void expect_linked(const kxComputerData& data) {
    // listed counts how many files name each index as a child. Every file but the root must be
    // named exactly once. An ASSERT failing here returns from this helper only, not from the
    // calling test.
    std::vector<int> listed(data.files.get_count(), 0);
    for (int i = 0; i < data.files.get_count(); ++i)
        for (int c : data.files[i].children) {
            ASSERT_GE(c, 0);
            ASSERT_LT(c, data.files.get_count());
            EXPECT_EQ(data.files[c].parent, i);
            ++listed[c];
        }
    for (int i = 0; i < data.files.get_count(); ++i) EXPECT_EQ(listed[i], i == data.root ? 0 : 1) << i;
}

// One root plus 30 folders, each with 9 files, makes 1 + 30 × 10 = 301 files.
TEST_F(DesktopTest, ATreeOf300FilesThenASecondComputerOf3KeepEveryLink) {
    std::string xml = "<computer id=\"1\"><file name=\"root\">";
    for (int i = 0; i < 30; ++i) {
        xml += "<file name=\"f" + std::to_string(i) + "\">";
        for (int j = 0; j < 9; ++j) xml += "<file name=\"f" + std::to_string(i) + "_" + std::to_string(j) + "\"/>";
        xml += "</file>";
    }
    xml += "</file></computer>";
    std::unique_ptr<kxComputerData> data(new kxComputerData());
    kxXmlDocument doc;
    // The loader's output is discarded, since the XML has no theme or data files and may report
    // them.
    kxtest::capture_stdout([&] { data->load_xml(parse(doc, xml)); });
    ASSERT_EQ(data->files.get_count(), 301);
    expect_linked(*data);
    // The root's 30th child is f29, and its 9th child is f29_8. Its path leaves out the root's
    // name.
    const kxComputerFile* deep = data->get_file(data->files[data->files[data->root].children[29]].children[8]);
    kxString title;
    deep->get_path(title, *data);
    EXPECT_STREQ(title.get_chars(), "f29/f29_8");

    // A second load_xml on the same data replaces the tree: the count drops from 301 to 3, and the
    // id becomes 2.
    kxXmlDocument second;
    kxtest::capture_stdout([&] {
        data->load_xml(parse(second, "<computer id=\"2\"><file name=\"r\"><file name=\"a\"/><file name=\"b\"/></file></computer>"));
    });
    ASSERT_EQ(data->files.get_count(), 3);
    expect_linked(*data);
    EXPECT_EQ(data->get_root_folder()->children.get_count(), 2);
    EXPECT_EQ(data->get_id(), 2);
}

TEST_F(DesktopTest, ATreeDeeperThan32IsCutInXmlAndRefusedAsACache) {
    std::string xml;
    // Builds 41 nested files, d0 to d40, with d0 as the top node at level 0.
    for (int i = 0; i <= 40; ++i) xml += "<file name=\"d" + std::to_string(i) + "\">";
    for (int i = 0; i <= 40; ++i) xml += "</file>";
    std::unique_ptr<kxComputerData> data(new kxComputerData());
    kxXmlDocument doc;
    data->root = data->new_file(-1);
    // Levels 0 to 32 are kept, which is 33 files. d33 is the first one skipped, and its whole
    // subtree goes with it, so only one line is printed.
    EXPECT_EQ(kxtest::capture_stdout([&] { kxComputerFile::load_xml(parse(doc, xml), *data, data->root); }),
              "ERROR kxComputerFile: deeper than 32 levels, skipped: d33\n");
    ASSERT_EQ(data->files.get_count(), 33);
    kxString title;
    // The path of the deepest kept file runs d1/…/d32, because the root d0's name is left out.
    data->files[32].get_path(title, *data);
    EXPECT_EQ(std::string(title.get_chars()).substr(0, 6), "d1/d2/");
    EXPECT_EQ(std::string(title.get_chars()).substr(title.get_length() - 7), "d31/d32");

    // a 40-deep cache written by hand: name, data, type, data id, script id, child count
    std::string bytes;
    // Each record is a name of length 1 ("x"), empty data, type 2, data id 0, script -1 and a
    // child count. The count is 1 for every record but the last, so the 41 records nest one per
    // level.
    auto put_int = [&](int v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    for (int i = 0; i <= 40; ++i) {
        put_int(1);
        bytes += 'x';
        put_int(0);
        put_int(2);
        put_int(0);
        put_int(-1);
        put_int(i < 40 ? 1 : 0);
    }
    std::unique_ptr<kxComputerData> back(new kxComputerData());
    back->root = back->new_file(-1);
    bool ok = true;
    // read_bytes' own result is ignored here. What counts is serialize returning false once the
    // nesting passes 32 levels.
    EXPECT_EQ(kxtest::capture_stdout([&] {
                  read_bytes(bytes, [&](kxBinaryFile& f) { ok = kxComputerFile::serialize(f, *back, back->root); });
              }),
              "ERROR kxComputerFile: cache deeper than 32 levels\n");
    EXPECT_FALSE(ok);
}

// ---- store ----

TEST_F(DesktopTest, SampleComputerLoadsFromXmlOnceByItsId) {
    // After sample_store, lookups read XML. Id 3 is found with no output, and the data returned is
    // the store's single current computer.
    auto store = sample_store();
    EXPECT_FALSE(store->is_binary());
    ASSERT_EQ(store->get_reference_count(), 1);
    kxComputerData* data = nullptr;
    EXPECT_EQ(kxtest::capture_stdout([&] { data = store->find_computer(3); }), "");
    ASSERT_EQ(data, &store->get_data());
    EXPECT_EQ(data->get_id(), 3);
    EXPECT_STREQ(data->id_name.name.get_chars(), "home");
    EXPECT_EQ(data->enter_script, 1);
    EXPECT_EQ(data->get_root_folder()->children.get_count(), 5);
    EXPECT_TRUE(data->background.stretch);
    EXPECT_FALSE(data->background.tile);
    EXPECT_STREQ(data->background.sprite.get_chars(), "pc_wallpaper");
    EXPECT_NE(data->scripts.get_script(4), nullptr);
    EXPECT_GT(data->sprites.get_count(), 100);
    // loaded already: nothing read, nothing printed
    data->enter_script = 42;
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_EQ(store->find_computer(3), data); }), "");
    EXPECT_EQ(data->enter_script, 42);
}

// A name a window lays out every frame is kept to 256 bytes as the computer is read, from its XML
// file or its cache, with one line each; a text's content is not a name and stays whole.
TEST_F(DesktopTest, NamesLongerThan256BytesAreCutAsTheComputerIsRead) {
    const std::string long_name(100000, 'n'), long_text(100000, 't');
    // a two-byte character across byte 256 goes whole
    const std::string accented = std::string(255, 'a') + "\xc3\xa9" + std::string(99000, 'b');
    std::string home = kxtest::read_file(dir.file("Computers/home.xml"));
    const struct Edit {
        std::string from, to;
    } edits[] = {{"<file name=\"home\">", "<file name=\"" + long_name + "\">"},
                 {"name=\"readme\"", "name=\"" + accented + "\""},
                 {"data=\"Hello from the home computer.", "data=\"" + long_text},
                 {"data=\"pc_photo\"", "data=\"" + long_name + "\""},
                 {"sprite=\"pc_wallpaper\"", "sprite=\"" + long_name + "\""},
                 {"<computer id=\"3\" name=\"home\"", "<computer id=\"3\" name=\"" + long_name + "\""}};
    // Each edit replaces the first occurrence of its text in the copy of home.xml. A missing text
    // stops the test instead of silently leaving the sample unedited.
    for (const Edit& e : edits) {
        const size_t at = home.find(e.from);
        ASSERT_NE(at, std::string::npos) << e.from;
        home.replace(at, e.from.size(), e.to);
    }
    ASSERT_TRUE(kxtest::write_file(dir.file("Computers/home.xml"), home));
    const std::string file = dir.path() + "/Computers/home.xml";
    // The lines follow the order in which the computer is read: computer name, root folder name,
    // readme's name, the photo's picture name, then the background picture. The long text content
    // produces no line.
    const std::string lines = "ERROR " + file + ": computer name of 100000 bytes cut at 256\n" +
                              "ERROR " + file + ": file name of 100000 bytes cut at 256\n" +
                              "ERROR " + file + ": file name of 99257 bytes cut at 256\n" +
                              "ERROR " + file + ": picture name of 100000 bytes cut at 256\n" +
                              "ERROR " + file + ": background picture of 100000 bytes cut at 256\n";

    // The readme's data is longer than long_text because only a prefix of the original text was
    // replaced, and the rest of it follows.
    const auto check = [&](const kxComputerData& data) {
        EXPECT_EQ(data.id_name.name.get_chars(), long_name.substr(0, 256));
        const kxComputerFile* root = data.get_root_folder();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name.get_chars(), long_name.substr(0, 256));
        const kxComputerFile* readme = data.get_file(root->children[0]);
        const kxComputerFile* photo = data.get_file(root->children[1]);
        ASSERT_TRUE(readme && photo);
        EXPECT_EQ(readme->name.get_chars(), std::string(255, 'a'));
        EXPECT_GT(readme->data.get_length(), static_cast<int>(long_text.size()));
        EXPECT_EQ(photo->data.get_chars(), long_name.substr(0, 256));
        EXPECT_EQ(data.background.sprite.get_chars(), long_name.substr(0, 256));
    };
    auto store = sample_store();
    kxComputerData* data = nullptr;
    EXPECT_EQ(kxtest::capture_stdout([&] { data = store->find_computer(3); }), lines);
    ASSERT_NE(data, nullptr);
    check(*data);

    // a cache written with the long names (as an older build would have) is cut as it is read
    data->id_name.name = long_name.c_str();
    data->files[data->root].name = long_name.c_str();
    data->files[data->get_root_folder()->children[0]].name = accented.c_str();
    data->files[data->get_root_folder()->children[1]].data = long_name.c_str();
    data->background.sprite = long_name.c_str();
    const std::string bytes = write_bytes([&](kxBinaryFile& f) { EXPECT_TRUE(data->serialize(f)); });
    std::unique_ptr<kxComputerData> back(new kxComputerData());
    std::string out;
    {
        // The scope names the XML file, so the cache reader's lines carry that path. The expected
        // lines can then be searched for in its output.
        kxDataScope scope(file.c_str());
        out = kxtest::capture_stdout([&] { EXPECT_TRUE(read_bytes(bytes, [&](kxBinaryFile& f) { back->serialize(f); })); });
    }
    // Reading the cache may print more than the cut lines, so the check looks for the block inside
    // the output rather than for the whole output.
    EXPECT_NE(out.find(lines), std::string::npos) << out;
    check(*back);
}

TEST_F(DesktopTest, WallpaperColourIsOpaqueWhiteWithoutAColourOrItsChannels) {
    const struct {
        const char* xml;
        kxColor color;
    } cases[] = {
        {"<background><picture sprite=\"w\" stretch=\"on\"/></background>", kxColor(255, 255, 255, 255)},
        {"<background><color/></background>", kxColor(255, 255, 255, 255)},
        {"<background><color r=\"10\" a=\"0\"/></background>", kxColor(10, 255, 255, 0)},
    };
    // Each case starts from a colour of 1, 2, 3, 4. That colour is replaced even when there is no
    // colour element, and any channel left out becomes 255.
    for (const auto& c : cases) {
        kxComputerBackgroundData bg;
        bg.color = kxColor(1, 2, 3, 4);
        kxXmlDocument doc;
        bg.load_xml(parse(doc, c.xml));
        EXPECT_EQ(bg.color, c.color) << c.xml;
    }
    // stretch and tile can both be set. How a picture with both is drawn is covered by the
    // wallpaper widget test.
    kxComputerBackgroundData bg;
    kxXmlDocument doc;
    bg.load_xml(parse(doc, "<background><picture sprite=\"w\" stretch=\"on\" tile=\"yes\"/></background>"));
    EXPECT_TRUE(bg.stretch);
    EXPECT_TRUE(bg.tile);
}

// An unknown id falls back to the first reference after one error line. The data returned carries
// that file's own id, 3, not the 8 that was asked for.
TEST_F(DesktopTest, AnUnknownIdReadsTheFirstReference) {
    auto store = sample_store();
    kxComputerData* data = nullptr;
    EXPECT_EQ(kxtest::capture_stdout([&] { data = store->find_computer(8); }),
              "ERROR, can't find computer refer data with id: 8\n");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->get_id(), 3);
}

TEST_F(DesktopTest, CachesAreNamedByTheReferenceAndTheRequestedIdIsWhatCountsAsLoaded) {
    // reference 7 names a file that says id 9; reference 9 is the sample (id 3)
    std::string seven = kxtest::read_file(dir.file("Computers/home.xml"));
    // The copy differs from home.xml only in its first id="3", which becomes id="9". Reference 7
    // then loads a file that calls itself 9.
    seven.replace(seven.find("id=\"3\""), 6, "id=\"9\"");
    kxtest::write_file(dir.file("Computers/seven.xml"), seven);
    auto store = sample_store();
    kxComputerReference r;
    r.name = "seven";
    r.id = 7;
    r.file = "Computers/seven.xml";
    store->add_reference(r);
    r.name = "nine";
    r.id = 9;
    r.file = "Computers/home.xml";
    store->add_reference(r);

    // Reference 7 loads data whose id is 9. A lookup of 9 still loads home.xml, because the store
    // records the requested reference id as loaded, not the id found in the file.
    EXPECT_EQ(store->find_computer(7)->get_id(), 9);
    // the file's id does not hide reference 9
    EXPECT_EQ(store->find_computer(9)->get_id(), 3);

    // Caches are named by reference id: computer_3, computer_7 and computer_9. After building them
    // the loaded id is 9, the reference built last.
    store->set_binary(true);
    kxtest::capture_stdout([&] { store->build_binary_caches(); });
    EXPECT_TRUE(store->is_binary());
    EXPECT_EQ(store->get_loaded_id(), 9);
    for (const char* name : {"Bin/computer_3.bin", "Bin/computer_7.bin", "Bin/computer_9.bin"})
        EXPECT_TRUE(fs::is_regular_file(dir.file(name))) << name;

    kxComputerData* data = nullptr;
    // the texture's own reader adds its line
    EXPECT_EQ(kxtest::capture_stdout([&] { data = store->find_computer(7); }),
              "reading file: " + dir.path() + "/Bin/computer_7.bin\nreading image: home.png size : (256, 256)\n");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->get_id(), 9);
    EXPECT_EQ(data->get_root_folder()->children.get_count(), 5);
    EXPECT_EQ(data->sprites.get_count(), store->get_data().sprites.get_count());
    EXPECT_NE(data->scripts.get_script(1), nullptr);
    EXPECT_EQ(data->texture.get_size(), kxPair(256, 256));
    // A second lookup of 7 from binary prints nothing, so the loaded cache was kept, not reread.
    EXPECT_EQ(kxtest::capture_stdout([&] { store->find_computer(7); }), "");
}

TEST_F(DesktopTest, AComputerThatCannotBeReadWholeIsNotFound) {
    auto store = sample_store();
    // A successful load of 3 comes first, so the later failure can be seen to discard it.
    ASSERT_NE(store->find_computer(3), nullptr);
    kxComputerReference r;
    r.id = 5;
    r.file = "Computers/missing.xml";
    store->add_reference(r);
    // After a failed read, the store's data is emptied to id -1 with no root folder, rather than
    // keeping the computer loaded before.
    kxComputerData* data = store->find_computer(3);
    EXPECT_EQ(kxtest::capture_stdout([&] { data = store->find_computer(5); }),
              "ERROR xml: Can't read file: " + dir.path() + "/Computers/missing.xml|\n");
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(store->get_data().get_id(), -1);
    EXPECT_EQ(store->get_data().get_root_folder(), nullptr);

    // binary: a missing cache, then a cut one
    store->set_binary(true);
    // In binary mode with no caches yet, the lookup gives null. The caches are built afterwards so
    // that one can be truncated.
    kxtest::capture_stdout([&] {
        EXPECT_EQ(store->find_computer(3), nullptr);
        store->build_binary_caches();
    });
    const std::string cache = kxtest::read_file(dir.file("Bin/computer_3.bin"));
    // Keeping only 40 bytes of the cache makes the reader hit the end of the file partway through.
    // The lookup gives null and empties the store's data again.
    kxtest::write_file(dir.file("Bin/computer_3.bin"), cache.substr(0, 40));
    std::string out = kxtest::capture_stdout([&] { data = store->find_computer(3); });
    EXPECT_NE(out.find("is cut short"), std::string::npos) << out;
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(store->get_data().get_id(), -1);

    // a world whose theme file is missing finds no computer
    auto broken = std::unique_ptr<kxComputerStore>(new kxComputerStore());
    kxXmlDocument doc;
    kxtest::capture_stdout([&] {
        broken->read_xml(parse(doc, "<computer><common data=\"Computers/none.xml\"/><users><user id=\"3\" "
                                    "file=\"Computers/home.xml\"/></users></computer>"));
    });
    EXPECT_EQ(broken->find_computer(3), nullptr);
}

TEST_F(DesktopTest, EverySpriteTheThemeAndTheSampleComputerNameIsInItsAtlas) {
    kxXmlDocument atlas, theme, home;
    ASSERT_TRUE(atlas.read_file(dir.file("Computers/home_atlas.xml").c_str()));
    ASSERT_TRUE(theme.read_file(dir.file("Computers/theme.xml").c_str()));
    ASSERT_TRUE(home.read_file(dir.file("Computers/home.xml").c_str()));
    std::set<std::string> sprites;
    // Every sprite name in the atlas is collected from the n attribute of its sprite elements.
    for (kxXmlNode n = atlas.get_root().get_child("sprite"); n.is_valid(); n = n.get_next("sprite"))
        sprites.insert(n.get_string("n"));
    std::vector<std::string> named;
    // every attribute naming a sprite, anywhere (the atlas file itself aside), and the pictures
    std::function<void(kxXmlNode)> walk = [&](kxXmlNode n) {
        // The data_files element's sprite attribute names the atlas file, not a sprite, so it is
        // skipped. Image files name their picture in their data attribute.
        if (n.has_attribute("sprite") && std::string(n.get_name()) != "data_files") named.push_back(n.get_string("sprite"));
        for (const char* key : {"base", "os", "unknown_key"})
            if (n.has_attribute(key)) named.push_back(n.get_string(key));
        if (std::string(n.get_string("type")) == "image") named.push_back(n.get_string("data"));
        for (kxXmlNode c = n.get_child(); c.is_valid(); c = c.get_next()) walk(c);
    };
    walk(theme.get_root());
    walk(home.get_root());
    EXPECT_GT(named.size(), 100u);
    // Each named sprite must be in the atlas. A set holds each name at most once, so the count is
    // 1 or 0.
    for (const std::string& name : named) EXPECT_EQ(sprites.count(name), 1u) << name;
}

// ---- bad input ----

TEST_F(DesktopTest, BadCachesStopWithOneLineAndNoFileLeftUnlinked) {
    // a cache of a root folder whose child count is the case's, then nothing or a little more
    auto cache = [](int count, const std::string& rest) {
        std::string b;
        auto put_int = [&](int v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        put_int(3);
        put_int(0);
        put_int(-1);
        put_int(0);  // root name, data
        put_int(0);
        put_int(2);
        put_int(0);
        put_int(-1);
        put_int(count);
        return b + rest;
    };
    // 24 zero bytes are exactly one child record: an empty name, empty data, type 0, data id 0,
    // script 0 and no children.
    const std::string child(24, '\0');
    // Every case fails the read with one line. Negative and oversized counts are refused at byte
    // 32, before any child is read. A count of 2 with only one record is refused as well. Cutting
    // the 36 bytes of a zero-count cache to 30 leaves 2 bytes where the int at byte 28 needs 4.
    const struct {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"negative count", cache(-1, ""), "ERROR binary file: bad count -1 at byte 32 of in.bin\n"},
        {"count of 2^31", cache(int(0x80000000u), child), "ERROR binary file: bad count -2147483648 at byte 32 of in.bin\n"},
        {"huge count", cache(1 << 30, child), "ERROR binary file: bad count 1073741824 at byte 32 of in.bin\n"},
        {"past the end", cache(2, child), "ERROR binary file: bad count 2 at byte 32 of in.bin\n"},
        {"cut", cache(0, "").substr(0, 30), "ERROR binary file: in.bin is cut short, 4 bytes needed at byte 28\n"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<kxComputerData> data(new kxComputerData());
        bool whole = true;
        std::string out = kxtest::capture_stdout([&] { read_bytes(c.bytes, [&](kxBinaryFile& f) { whole = data->serialize(f); }); });
        // the path of the file is the temporary one
        const std::string folder = dir.path() + "/";
        // The temporary folder is removed from every path in the output, so the expected lines can
        // name in.bin alone.
        for (size_t at; (at = out.find(folder)) != std::string::npos;) out.erase(at, folder.size());
        EXPECT_EQ(out, c.line) << c.what;
        EXPECT_FALSE(whole) << c.what;
        // Whatever the failed read left behind must still pass the fuzz entry's tree check.
        kxfuzz::check_tree(*data);
    }
}

// Replays each saved input from the computer_fuzz corpus through the computer fuzz entry.
TEST(FuzzCorpus, Computer) { kxtest::replay_fuzz_corpus("computer_fuzz", kxfuzz::computer_entry); }

// The fuzz entry writes and reads the tree back only from a cache that read whole.
TEST_F(DesktopTest, ASampleCacheGoesThroughTheFuzzEntryWhole) {
    auto store = sample_store();
    // A cache built from the sample is a known whole input, so the entry must report it read
    // whole.
    kxtest::capture_stdout([&] { store->build_binary_caches(); });
    const std::string cache = kxtest::read_file(dir.file("Bin/computer_3.bin"));
    bool whole = false;
    kxtest::capture_stdout([&] {
        whole = kxfuzz::computer_cache_entry(reinterpret_cast<const uint8_t*>(cache.data()), cache.size());
    });
    EXPECT_TRUE(whole);
}

// ---- widgets ----

// Widgets built on the sample theme and the sample computer's sprites at 640 x 360.
class DesktopWidgetTest : public DesktopTest {
protected:
    // An ASSERT failing in SetUp stops the test before its body. The context holds pointers to the
    // fixture's batcher, font and the store's sprites, which all outlive the widgets each test
    // makes. The root element is sized to the 640 x 360 screen.
    void SetUp() override {
        DesktopTest::SetUp();
        store = sample_store();
        ASSERT_NE(store->find_computer(3), nullptr);
        font.set_data(store->get_theme().font, store->get_data().sprites);
        context.batcher = &batcher;
        context.sprite_container = &store->get_data().sprites;
        context.font = &font;
        context.screen_size = kxVector2(640.0f, 360.0f);
        context.pixel_snap = 1;
        root.reset_to_size(context.screen_size);
    }
    kxComputerTheme& theme() { return store->get_theme(); }
    // A computer whose root folder holds n empty folders.
    kxComputerData& folder_of(int n) {
        std::string xml = "<file name=\"root\">";
        for (int i = 0; i < n; ++i) xml += "<file name=\"f" + std::to_string(i) + "\"/>";
        xml += "</file>";
        kxXmlDocument doc;
        kxComputerData& data = store->get_data();
        data.files.clear();
        data.root = data.new_file(-1);
        kxComputerFile::load_xml(parse(doc, xml), data, data.root);
        return data;
    }
    // Boxes are compared to within 0.01 pixels, since layout works in floats.
    void expect_box(const kxRect& box, float x, float y, float w, float h, const char* what) {
        EXPECT_NEAR(box.x, x, 0.01f) << what;
        EXPECT_NEAR(box.y, y, 0.01f) << what;
        EXPECT_NEAR(box.w, w, 0.01f) << what;
        EXPECT_NEAR(box.h, h, 0.01f) << what;
    }

    std::unique_ptr<kxComputerStore> store;
    kxSpriteFont font;
    kxBasicBatcher batcher;
    kxComputerGuiContext context;
    kxGuiElement root;
};

TEST_F(DesktopWidgetTest, WallpaperStretchesCentresOrTilesIntoAtMost128Pictures) {
    // The atlas holds three sprites, 100, 2 and 0 pixels square, to drive each wallpaper case.
    kxtest::write_file(dir.file("tiles.xml"),
                       "<TextureAtlas imagePath=\"t.png\" width=\"256\" height=\"256\">"
                       "<sprite n=\"t100\" x=\"0\" y=\"0\" w=\"100\" h=\"100\"/><sprite n=\"t2\" x=\"0\" y=\"0\" w=\"2\" h=\"2\"/>"
                       "<sprite n=\"t0\" x=\"0\" y=\"0\" w=\"0\" h=\"0\"/></TextureAtlas>");
    kxSpriteDataContainer tiles;
    tiles.load(dir.file("tiles.xml").c_str());
    context.sprite_container = &tiles;
    // Stretch takes precedence over tile and gives one full-screen picture. Centring gives (640 -
    // 100) / 2 = 270 and (360 - 100) / 2 = 130. Tiling 100-pixel pictures takes 7 columns and 4
    // rows, which is 28, the last at (600, 300). The 2-pixel tile wants 320 × 180 pictures, but
    // only 128 are made; the 128th is at column 127, x = 254, row 0. A zero-size sprite gives one
    // empty picture at the centre.
    const struct {
        const char* sprite;
        bool stretch, tile;
        int columns, rows, count;
        kxRect last;
        const char* out;
    } cases[] = {
        {"t100", true, true, 1, 1, 1, kxRect(0, 0, 640, 360), ""},
        {"t100", false, false, 1, 1, 1, kxRect(270, 130, 100, 100), ""},
        {"t100", false, true, 7, 4, 28, kxRect(600, 300, 100, 100), ""},
        {"t2", false, true, 320, 180, 128, kxRect(254, 0, 2, 2),
         "ERROR kxComputerBackground: more than 128 wallpaper pictures, the rest left empty\n"},
        {"t0", false, true, 1, 1, 1, kxRect(320, 180, 0, 0), ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<kxComputerBackground> bg(new kxComputerBackground());
        kxComputerBackgroundData data;
        data.sprite = c.sprite;
        data.stretch = c.stretch;
        data.tile = c.tile;
        data.color = kxColor(10, 20, 30, 255);
        // Each widget is added to the root, laid out, then removed before it is destroyed at the
        // end of the loop, so the root never keeps a child that no longer exists.
        root.add_child(&bg->get_element());
        EXPECT_EQ(kxtest::capture_stdout([&] { bg->set_data(&data, context); }), c.out) << c.sprite;
        bg->get_element().place_in_parent(4, kxVector2());
        root.update_transform();
        EXPECT_EQ(bg->get_columns(), c.columns) << c.sprite;
        EXPECT_EQ(bg->get_rows(), c.rows) << c.sprite;
        ASSERT_EQ(bg->get_picture_count(), c.count) << c.sprite;
        EXPECT_EQ(bg->get_element().get_child_count(), c.count);
        expect_box(bg->get_picture(c.count - 1).get_box(), c.last.x, c.last.y, c.last.w, c.last.h, c.sprite);
        // The pictures take the background data's colour, which here is 10, 20, 30, 255.
        EXPECT_EQ(bg->get_picture(0).get_picture_color(), data.color);
        bg->get_element().remove_from_parent();
    }
}

TEST_F(DesktopWidgetTest, ToolbarIsTheSystemButtonTextsAndAFillerThatAloneGrows) {
    std::unique_ptr<kxComputerToolbar> bar(new kxComputerToolbar());
    kxComputerToolbarTheme t = theme().toolbar;
    // With no button texts the toolbar still has two buttons: the system button and the filler.
    t.buttons.clear();
    root.add_child(&bar->get_element());
    bar->build(&t, context);
    bar->get_element().place_in_parent(0, kxVector2());
    root.update_transform();
    ASSERT_EQ(bar->get_count(), 2);
    // the symbol is 12 wide, 6 on each side; the border 2
    expect_box(bar->get_button(0).element.get_box(), 2, 2, 24, 16, "system");
    expect_box(bar->get_button(1).element.get_box(), 28, 2, 612, 16, "filler");
    expect_box(bar->get_shadow().get_box(), 0, 20, 640, 3, "shadow");
    // The hit test includes the button's right edge, 2 + 24 = 26, but not 27. contains also takes
    // the shadow's row at y 20.
    EXPECT_TRUE(bar->is_on_system_button(kxVector2(26, 18)));
    EXPECT_FALSE(bar->is_on_system_button(kxVector2(27, 10)));
    EXPECT_TRUE(bar->contains(kxVector2(639, 20)));

    // After a resize only the filler grows: 800 - 28 = 772. The system button keeps its box.
    root.reset_to_size(kxVector2(800, 360));
    bar->resize(kxVector2(800, 360));
    bar->get_element().place_in_parent(0, kxVector2());
    root.update_transform();
    expect_box(bar->get_button(0).element.get_box(), 2, 2, 24, 16, "system after");
    expect_box(bar->get_button(1).element.get_box(), 28, 2, 772, 16, "filler after");

    // Sixteen texts are too many. 14 are kept, plus the system button and the filler, so the count
    // is 16, and the element holds two children besides those buttons.
    for (int i = 0; i < 16; ++i) t.buttons.push_back(kxString("B"));
    EXPECT_EQ(kxtest::capture_stdout([&] { bar->build(&t, context); }),
              "ERROR kxComputerToolbar: 16 button texts, the first 14 kept\n");
    EXPECT_EQ(bar->get_count(), 16);
    EXPECT_EQ(bar->get_element().get_child_count(), 2 + 16);

    // The sample theme's two texts give four buttons. The first text's button starts where the
    // filler did, at 28. The last button still ends at the right edge, 640.
    bar->build(&theme().toolbar, context);
    bar->get_element().place_in_parent(0, kxVector2());
    root.update_transform();
    ASSERT_EQ(bar->get_count(), 4);
    const kxRect files = bar->get_button(1).element.get_box();
    EXPECT_NEAR(files.x, 28.0f, 0.01f);
    EXPECT_GT(files.w, 12.0f);
    EXPECT_EQ(bar->get_button(1).label.get_char_count(), 5);
    EXPECT_NEAR(bar->get_button(3).element.get_box().get_right(), 640.0f, 0.01f);
}

TEST_F(DesktopWidgetTest, DesktopIconsFillColumnsAndStopAt16) {
    std::unique_ptr<kxComputerDesktop> desktop(new kxComputerDesktop());
    desktop->init(&theme(), context);
    root.add_child(&desktop->get_element());
    desktop->get_element().place_in_parent(6, kxVector2());
    // Seventeen folders are shown, but the desktop keeps 16 icons.
    kxComputerData& data = folder_of(17);
    desktop->set_folder(data.get_root_folder(), data);
    root.update_transform();
    ASSERT_EQ(desktop->get_count(), 16);
    // 340 high, margins 8: five icons of 56 + 4 fit a column
    expect_box(desktop->get_icon(0).get_element().get_box(), 8, 28, 64, 56, "first");
    // The desktop sits below the 20-high toolbar, so its first icon is at 20 + 8 = 28. The fifth
    // is at 28 + 4 × 60 = 268. A sixth would end at 328 + 56 = 384, past the area, so it starts a
    // new column at 8 + 64 + 8 = 80.
    expect_box(desktop->get_icon(4).get_element().get_box(), 8, 268, 64, 56, "fifth");
    expect_box(desktop->get_icon(5).get_element().get_box(), 80, 28, 64, 56, "sixth");
    EXPECT_EQ(desktop->find_file_at(kxVector2(80, 28)), desktop->get_icon(5).get_file());
    EXPECT_STREQ(desktop->find_file_at(kxVector2(100, 50))->name.get_chars(), "f5");
    // x 75 lies in the 8-pixel gap between the first column (8 to 72) and the second (80 to 144),
    // so no file is hit.
    EXPECT_EQ(desktop->find_file_at(kxVector2(75, 50)), nullptr);
    EXPECT_EQ(desktop->get_icon(5).get_label().get_char_count(), 2);
}

TEST_F(DesktopWidgetTest, WindowSizesItsContentAndPlacesIconsInUnclippedRows) {
    std::unique_ptr<kxComputerWindow> w(new kxComputerWindow());
    w->init(&theme().frame, &theme().icon, context);
    root.add_child(&w->get_element());
    kxComputerData& data = *store->find_computer(3);
    const kxComputerFile* readme = data.get_file(data.get_root_folder()->children[0]);
    const kxComputerFile* photo = data.get_file(data.get_root_folder()->children[1]);

    // A picture's window fits its content, here 96 x 64. The frame adds 14 in width and 30 in
    // height. A text window keeps a fixed 320 x 200, with 306 x 170 inside.
    w->show_file(photo, &data);
    EXPECT_EQ(w->get_content().get_size(), kxVector2(96, 64));
    EXPECT_EQ(w->get_element().get_size(), kxVector2(96 + 14, 64 + 30));
    w->show_file(readme, &data);
    EXPECT_EQ(w->get_element().get_size(), kxVector2(320, 200));
    EXPECT_EQ(w->get_content().get_size(), kxVector2(306, 170));
    // the text wraps at the content width less twice the margin, and is the content's last child
    EXPECT_EQ(w->get_content_text().get_size().x, 306 - 12);
    EXPECT_EQ(w->get_content().get_child(w->get_content().get_child_count() - 1), &w->get_content_text());
    // The title's 6 characters are the readme's name.
    EXPECT_EQ(w->get_title().get_char_count(), 6);

    kxComputerData& many = folder_of(17);
    // Showing a folder detaches the text element, and keeps 16 of the 17 icons.
    w->show_file(many.get_root_folder(), &many);
    EXPECT_EQ(w->get_content_text().get_parent(), nullptr);
    ASSERT_EQ(w->get_icon_count(), 16);
    w->get_element().place_in_parent(0, kxVector2(100, 100));
    root.update_transform();
    // four to a row of 306 less the margins; the fourth row lies below the 170-high content
    expect_box(w->get_icon(3).get_element().get_box(), 100 + 4 + 224, 100 + 20 + 8, 64, 56, "fourth");
    expect_box(w->get_icon(15).get_element().get_box(), 100 + 4 + 224, 100 + 20 + 188, 64, 56, "last");
    EXPECT_EQ(w->find_file_at(kxVector2(120, 130)), w->get_icon(0).get_file());
    // x 110 is left of the first icon, which starts at 104 + 8 = 112.
    EXPECT_EQ(w->find_file_at(kxVector2(110, 130)), nullptr);

    // close button 10 x 10 at (-4, 4) from the top-right; ex 3 around it
    expect_box(w->get_close_button().get_box(), 406, 104, 10, 10, "close");
    EXPECT_TRUE(w->is_on_close_button(kxVector2(419, 101)));
    EXPECT_FALSE(w->is_on_close_button(kxVector2(420, 104)));
    // The title bar takes rows 100 to 120, bottom edge included.
    EXPECT_TRUE(w->is_on_title_bar(kxVector2(100, 120)));
    EXPECT_FALSE(w->is_on_title_bar(kxVector2(100, 121)));

    // a quarter of the width stays a quarter
    w->get_element().place_in_parent(0, kxVector2(160, 90));
    root.update_transform();
    root.reset_to_size(kxVector2(1280, 720));
    w->resize(kxVector2(1280, 720), 2);
    root.update_transform();
    expect_box(w->get_box(), 320, 180, 320, 200, "resized");
}

TEST_F(DesktopWidgetTest, WindowWithZeroInsetsIsAllContent) {
    kxComputerFrameTheme frame = theme().frame;
    // With every inset and the frame size at zero, the content fills the window. The strips along
    // the edges have zero size but still exist.
    frame.left = frame.top = frame.right = frame.bottom = frame.size = 0;
    std::unique_ptr<kxComputerWindow> w(new kxComputerWindow());
    w->init(&frame, &theme().icon, context);
    kxComputerData& data = folder_of(1);
    w->show_file(data.get_root_folder(), &data);
    EXPECT_EQ(w->get_content().get_size(), kxVector2(320, 200));
    EXPECT_EQ(w->get_element().get_size(), kxVector2(320, 200));
    EXPECT_FLOAT_EQ(w->get_part(kxComputerWindow::TOP_STRIP).get_box().h, 0.0f);
    EXPECT_FLOAT_EQ(w->get_part(kxComputerWindow::LEFT_STRIP).get_box().w, 0.0f);
}

// ---- cursor ----

TEST_F(DesktopWidgetTest, CursorMovesWithTheMouseUnclampedAndWithTheStickAtItsSpeed) {
    kxComputerCursorTheme t = theme().cursor;
    std::unique_ptr<kxComputerCursor> cursor(new kxComputerCursor());
    cursor->init(&t, context);
    kxInputState in;
    cursor->set_input(&in);
    // kxFixed(a, b) is used here as the fraction a / b, so one is a full stick deflection, and the
    // mouse positions below are fractions of the screen.
    const kxFixed one(1, 1);
    // At speed 4 with the stick full right, the cursor moves 4. Holding menu_x makes it 8, holding
    // menu_y makes it 2, and holding both makes it 4. Speed 0 does not move it. Starting at 638,
    // it stops at the screen edge, 640, after moving 2.
    const struct {
        int speed;
        bool x, y;
        float start_x, moved;
    } stick[] = {
        {0, false, false, 100, 0}, {4, false, false, 100, 4}, {4, true, false, 100, 8}, {4, false, true, 100, 2},
        {4, true, true, 100, 4},   {4, false, false, 638, 2},
    };
    for (const auto& c : stick) {
        t.speed = kxFixed(c.speed, 1);
        in = kxInputState();
        in.left_stick.x = one;
        in.menu_x.hold = c.x;
        in.menu_y.hold = c.y;
        cursor->set_position(kxVector2(c.start_x, 50));
        cursor->update();
        EXPECT_FLOAT_EQ(cursor->get_position().x, c.start_x + c.moved) << c.speed << c.x << c.y << c.start_x;
        EXPECT_FLOAT_EQ(cursor->get_movement().x, c.moved);
    }
    // the far edges are reached, not passed
    in.left_stick = kxFixedVector2(one, one);
    cursor->set_position(kxVector2(639, 359));
    cursor->update();
    cursor->update();
    EXPECT_EQ(cursor->get_position(), kxVector2(640, 360));

    // the mouse moves even a still cursor, and past the screen
    t.speed = kxFixed();
    in = kxInputState();
    in.mouse_active = true;
    // The mouse sets the position directly, even at speed 0 and off screen: 3/2 of 640 is 960, and
    // -1/4 of 360 is -90.
    in.mouse_position = kxFixedVector2(kxFixed(3, 2), kxFixed(-1, 4));
    in.mouse_left.pressed = in.mouse_left.hold = true;
    cursor->update();
    EXPECT_EQ(cursor->get_position(), kxVector2(960, -90));
    EXPECT_TRUE(cursor->is_pressed());
    EXPECT_TRUE(cursor->is_held());

    // set_input moves, then forgets the buttons
    in.mouse_position = kxFixedVector2(kxFixed(1, 2), kxFixed(1, 2));
    // set_input moves the cursor to the mouse at once, to half of 640 x 360. It also clears
    // pressed, held and released, so a press from the old input does not carry over.
    cursor->set_input(&in);
    EXPECT_EQ(cursor->get_position(), kxVector2(320, 180));
    EXPECT_FALSE(cursor->is_pressed() || cursor->is_held() || cursor->is_released());
    // A resize to 1280 x 720 scales the position from 320, 180 to 640, 360. The picture's first
    // anchor point follows it.
    cursor->resize(kxVector2(1280, 720), 2);
    EXPECT_EQ(cursor->get_position(), kxVector2(640, 360));
    EXPECT_EQ(cursor->get_picture().get_box().get_anchor_point(0), kxVector2(640, 360));
}

// ---- desktop engine ----

const char engine_scripts[] =
    "script fade_in 1 {\n\tdo_fade_in(4);\n};\n"
    "script fade_out 2 {\n\tdo_fade_out(4);\n};\n"
    "script short_fades 3 {\n\tdo_fade_in(0);\n\tdo_fade_out(1);\n};\n"
    "script minigame 4 {\n\tdo_minigame(1);\n\tObject d;\n\td.text = \"after\";\n\tdo_dialogue(d);\n};\n"
    "script quit 5 {\n\tdo_quit();\n};\n"
    "script ask 6 {\n\tObject s;\n\ts.positive = \"Yes\";\n\ts.negative = \"No\";\n\tint c = do_selection(s);\n"
    "\tif(c == 1) {\n\t\tObject d;\n\t\td.text = \"no\";\n\t\tdo_dialogue(d);\n\t}\n};\n"
    "script loop 7 {\n\twhile(1 == 1) {\n\t\tObject b;\n\t\tb.text = \"x\";\n\t\tdo_speech_bubble(b);\n\t}\n};\n";

// The sample theme and sprites with a tree of its own: folders a, b, c, the photo, a disk and a
// text running the quit script, and a folder of 17 files; the desktop at 640 x 360.
class DesktopEngineTest : public DesktopTest {
protected:
    // Each call writes its script file and a computer with id 1, taking the sample's texture and
    // atlas. The given enter_script runs on open. open_with may run more than once in a test; each
    // call replaces the store and the engine.
    void open_with(int enter_script) {
        std::string many;
        for (int i = 0; i < 17; ++i) many += "<file name=\"m" + std::to_string(i) + "\" type=\"text\"/>";
        kxtest::write_file(dir.file("Computers/engine_scripts.hpp"), engine_scripts);
        kxtest::write_file(
            dir.file("Computers/engine.xml"),
            "<computer id=\"1\" name=\"engine\"><stats enter_script=\"" + std::to_string(enter_script) +
                "\"/><data_files texture=\"Computers/home.png\" sprite=\"Computers/home_atlas.xml\" "
                "script=\"Computers/engine_scripts.hpp\"/><file name=\"root\"><file name=\"a\"/><file name=\"b\"/>"
                "<file name=\"c\"/><file name=\"photo\" type=\"image\" data=\"pc_photo\"/>"
                "<file name=\"disk\" type=\"disk\" script=\"5\"/><file name=\"quit\" type=\"text\" data=\"bye\" "
                "script=\"5\"/><file name=\"many\">" +
                many + "</file></file><background><picture sprite=\"pc_wallpaper\" stretch=\"on\"/></background></computer>");
        // quads, as the game's definitions draw
        for (const char* name : {"gui_batcher", "overlay_batcher"}) {
            kxBatcherData* d = engine.get_resources().find_batcher_data(name);
            d->primitive = PRIMITIVE_QUAD;
            d->init_count = 4096;
        }
        store.reset(new kxComputerStore());
        kxXmlDocument doc;
        store->read_xml(parse(doc, "<computer><common data=\"Computers/theme.xml\"/><users><user id=\"1\" "
                                   "file=\"Computers/engine.xml\"/></users></computer>"));
        ASSERT_NE(store->find_computer(1), nullptr);
        desktop.reset(new kxSystemEngine());
        desktop->init(kxPair(640, 360), 1, store.get());
        // The dialogue window is set before open, so an enter script's dialogue has somewhere to
        // go. What open prints is kept in out.
        desktop->set_dialogue_window(&dialogue);
        out = kxtest::capture_stdout([&] { desktop->open(nullptr, &input); });
    }
    // Finds the first file in the current computer with that name, by a linear search. The pointer
    // is into the store's data, so it is valid only until the next open_with.
    const kxComputerFile* file(const char* name) {
        const kxComputerData& data = store->get_data();
        for (const kxComputerFile& f : data.files)
            if (f.name == name) return &f;
        return nullptr;
    }
    // One frame with the mouse at (x, y).
    void frame(float x, float y, bool down, bool pressed = false, bool back = false) {
        input.mouse_active = true;
        input.mouse_position = kxFixedVector2(kxFixed(int(x * 1000.0f), 640000), kxFixed(int(y * 1000.0f), 360000));
        input.mouse_left.hold = down;
        input.mouse_left.pressed = pressed;
        input.back.pressed = back;
        desktop->update();
    }
    // Press and release at one point over two updates, so the second frame sees the button let go.
    void click(float x, float y) {
        frame(x, y, true, true);
        frame(x, y, false);
    }
    // The last window in the engine's list is the one on top.
    kxComputerWindow* top() { return desktop->get_window(desktop->get_window_count() - 1); }
    // Rounds the window box's corner to whole pixels, so positions can be compared as pairs.
    kxPair top_left(kxComputerWindow* w) {
        const kxRect b = w->get_box();
        return kxPair(int(std::lround(b.x)), int(std::lround(b.y)));
    }

    std::unique_ptr<kxComputerStore> store;
    std::unique_ptr<kxSystemEngine> desktop;
    ScriptedDialogue dialogue;
    kxInputState input;
    std::string out;
};

TEST_F(DesktopEngineTest, FadesStepTheirAlphaAndQueueTheCoverOnlyWhileFading) {
    // The GUI batcher's layer is set before open. The engine's own batcher takes 120, and its fade
    // cover takes one layer above, 121.
    engine.get_resources().find_batcher_data("gui_batcher")->render_layer = 120;
    open_with(1);
    EXPECT_EQ(out, "");
    // copies of the shared definitions under their own names, the cover one layer above
    EXPECT_EQ(desktop->get_batcher().get_render_layer(), 120);
    EXPECT_EQ(desktop->get_fade_batcher().get_render_layer(), 121);
    EXPECT_STREQ(desktop->get_fade_batcher().get_name(), "system_engine_fade_batcher");
    EXPECT_STREQ(engine.get_resources().find_batcher_data("gui_batcher")->name.get_chars(), "gui_batcher");
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::FADING_IN);
    EXPECT_FLOAT_EQ(desktop->get_fade_alpha(), 1.0f);
    // A 4-frame fade in steps the alpha down by 1/4 per update, from 1 to 0. The cover's alpha is
    // 0.75 × 255 = 191.25, which becomes 191.
    const float in_alphas[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        desktop->update();
        EXPECT_FLOAT_EQ(desktop->get_fade_alpha(), in_alphas[i]) << i;
        if (i == 0) {
            desktop->draw();
            ASSERT_FALSE(desktop->get_fade_batcher().is_empty());
            EXPECT_EQ(desktop->get_fade_batcher().get_vertices()[0].color, kxColor(0, 0, 0, 191));
            EXPECT_FALSE(desktop->get_batcher().is_empty());
            // The cover is checked after the first update only, then cleared by hand so the later
            // steps run with an empty fade batcher.
            desktop->get_fade_batcher().clear();
        }
    }
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);

    open_with(2);
    // The fade out steps up from 0 by 1/4 to 1. It then returns to DESKTOP and keeps alpha 1, but
    // draws no cover.
    const float out_alphas[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float a : out_alphas) {
        EXPECT_EQ(desktop->get_state(), kxSystemEngine::FADING_OUT);
        desktop->update();
        EXPECT_FLOAT_EQ(desktop->get_fade_alpha(), a);
    }
    // a finished fade out keeps its alpha, undrawn
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
    desktop->draw();
    EXPECT_TRUE(desktop->get_fade_batcher().is_empty());

    // fades of 0 and 1 frames end on their first update
    open_with(3);
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::FADING_IN);
    desktop->update();
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::FADING_OUT);
    desktop->update();
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
    EXPECT_FLOAT_EQ(desktop->get_fade_alpha(), 1.0f);
}

TEST_F(DesktopEngineTest, WindowsCascadeFromTheCentreAndAShownFileIsOnlyRaised) {
    open_with(-1);
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
    // The desktop shows the root's seven files as icons.
    EXPECT_EQ(desktop->get_desktop().get_count(), 7);
    desktop->open_file(file("a"));
    desktop->open_file(file("b"));
    desktop->open_file(file("c"));
    desktop->open_file(file("photo"));
    ASSERT_EQ(desktop->get_window_count(), 4);
    // Folder windows are 320 x 200 and start at the centre, (640 - 320) / 2 = 160 and (360 - 200)
    // / 2 = 80. Each next one is 10 further right and down. The photo's 110 x 94 window sits at
    // the centre itself: (640 - 110) / 2 = 265 and (360 - 94) / 2 = 133.
    EXPECT_EQ(top_left(desktop->get_window(0)), kxPair(160, 80));
    EXPECT_EQ(top_left(desktop->get_window(1)), kxPair(170, 90));
    EXPECT_EQ(top_left(desktop->get_window(2)), kxPair(180, 100));
    EXPECT_EQ(top_left(desktop->get_window(3)), kxPair(265, 133));
    kxComputerWindow* a = desktop->get_window(0);
    kxGuiElement& root = desktop->get_root();
    const int children = root.get_child_count();
    // Opening a file already shown makes no window. Its window becomes the root's last child and
    // the top of the list, in its old place.
    desktop->open_file(file("a"));
    EXPECT_EQ(desktop->get_window_count(), 4);
    EXPECT_EQ(top(), a);
    EXPECT_EQ(root.get_child(children - 1), &a->get_element());
    EXPECT_EQ(root.get_child_count(), children);
    EXPECT_EQ(top_left(a), kxPair(160, 80));

    // a disk opens nothing
    desktop->open_file(file("disk"));
    EXPECT_EQ(desktop->get_window_count(), 4);
    // the pool's own message for a window that is not the pool's
    std::unique_ptr<kxComputerWindow> foreign(new kxComputerWindow());
    // A window the engine never handed out is refused by the pool with the pool's own line.
    EXPECT_EQ(kxtest::capture_stdout([&] { desktop->close_window(foreign.get()); }),
              "ERROR in kxDataListFixed: Removing from wrong array!\n");
    // Closing a window detaches its element from the root.
    desktop->close_window(a);
    EXPECT_EQ(desktop->get_window_count(), 3);
    EXPECT_EQ(a->get_element().get_parent(), nullptr);
}

TEST_F(DesktopEngineTest, TheSeventeenthOpenReusesTheBottomMostWindow) {
    open_with(-1);
    const kxComputerFile* many = file("many");
    ASSERT_EQ(many->children.get_count(), 17);
    const kxComputerData& data = store->get_data();
    // Sixteen windows fill the pool. The seventeenth file takes over window 0, the bottom one: it
    // moves to the top with the new file, the first file loses its window, and the root's child
    // count stays the same.
    for (int i = 0; i < 16; ++i) desktop->open_file(data.get_file(many->children[i]));
    ASSERT_EQ(desktop->get_window_count(), 16);
    kxComputerWindow* bottom = desktop->get_window(0);
    const int children = desktop->get_root().get_child_count();
    desktop->open_file(data.get_file(many->children[16]));
    EXPECT_EQ(desktop->get_window_count(), 16);
    EXPECT_EQ(top(), bottom);
    EXPECT_EQ(bottom->get_file(), data.get_file(many->children[16]));
    EXPECT_EQ(desktop->find_window(data.get_file(many->children[0])), nullptr);
    EXPECT_EQ(desktop->get_root().get_child_count(), children);
}

TEST_F(DesktopEngineTest, PressesGoToTheUppermostWindowUnderThePointerAndDragsFollowIt) {
    open_with(-1);
    desktop->open_file(file("a"));
    desktop->open_file(file("b"));
    // a is at (160, 80) and b at (170, 90), both 320 x 200, with b on top.
    kxComputerWindow* a = desktop->get_window(0);
    kxComputerWindow* b = desktop->get_window(1);
    // a's visible strip left of b
    click(164, 150);
    EXPECT_EQ(top(), a);
    EXPECT_FALSE(desktop->is_dragging());
    // where both lie, only the upper one takes it: below a's title, on b's
    click(300, 105);
    EXPECT_EQ(top(), a);
    EXPECT_FALSE(desktop->is_dragging());

    // b's title strip beside a and below b's close button: raised and dragged, even past its box
    frame(400, 288, false);
    frame(488, 108, true, true);
    EXPECT_EQ(top(), b);
    EXPECT_TRUE(desktop->is_dragging());
    // The drag moves b by the pointer's motion: (600 - 488, 306 - 108) = (112, 198).
    frame(600, 306, true);
    EXPECT_EQ(top_left(b), kxPair(170 + 112, 90 + 198));
    // Back during a drag raises the done flag, and the frame's motion of -590 is still applied.
    frame(10, 306, true, false, true);  // back while dragging
    EXPECT_TRUE(desktop->get_done_flag());
    EXPECT_EQ(top_left(b), kxPair(170 + 112 - 590, 90 + 198));
    frame(300, 9, false);  // released: this frame ends the drag and moves nothing
    EXPECT_FALSE(desktop->is_dragging());
    EXPECT_EQ(top_left(b), kxPair(170 + 112 - 590, 90 + 198));

    // a's close button, within ex of its picture
    click(478, 81);
    EXPECT_EQ(desktop->get_window_count(), 1);
    EXPECT_EQ(top(), b);
}

TEST_F(DesktopEngineTest, DesktopIconsOpenAndRunTheirScriptsAndTheSystemButtonEndsTheDesktop) {
    open_with(-1);
    // icon "photo" (fourth of the first column) opens its window
    click(40, 20 + 8 + 3 * 60 + 20);
    ASSERT_EQ(desktop->get_window_count(), 1);
    EXPECT_EQ(top()->get_file(), file("photo"));
    // the disk opens nothing and runs its script
    click(40, 20 + 8 + 4 * 60 + 20);
    EXPECT_EQ(desktop->get_window_count(), 1);
    EXPECT_TRUE(desktop->get_done_flag());

    open_with(-1);
    // A press on the toolbar away from the system button does nothing. A press on the system
    // button ends the desktop.
    click(100, 10);  // the toolbar beside the system button
    EXPECT_FALSE(desktop->get_done_flag());
    click(14, 10);
    EXPECT_TRUE(desktop->get_done_flag());

    // back is not looked at while a fade runs
    open_with(1);
    frame(300, 300, false, false, true);
    EXPECT_FALSE(desktop->get_done_flag());
}

TEST_F(DesktopEngineTest, AStartScriptsMinigameIsSeenAtOnceAndItsScriptGoesOnAfterIt) {
    // The enter script's minigame request is seen as soon as open returns, with the state still
    // DESKTOP.
    open_with(4);
    EXPECT_EQ(desktop->get_selected_minigame(), 1);
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
    desktop->close();
    desktop->draw();
    EXPECT_TRUE(desktop->get_batcher().is_empty());
    // reset_selection clears the minigame and lets the script go on to its dialogue. While the
    // dialogue is open, draw hands it one draw, and the next update closes it and returns to
    // DESKTOP.
    desktop->reset_selection();
    EXPECT_EQ(desktop->get_selected_minigame(), -1);
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DIALOGUE);
    EXPECT_EQ(dialogue.last_text, "after");
    desktop->draw();
    EXPECT_EQ(dialogue.draws, 1);
    desktop->update();
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
}

TEST_F(DesktopEngineTest, ScriptsGetTheChosenAnswerAndUnservedOrMissingScriptsStop) {
    open_with(-1);
    // The file exists only in the test. Just its script id is needed to run the script.
    kxComputerFile ask;
    ask.script_id = 6;
    desktop->run_file_script(&ask);
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DIALOGUE);
    EXPECT_EQ(desktop->get_timer(), 1);
    EXPECT_EQ(dialogue.choices, 1);
    // The answer is set before the update in which the window closes. The engine reads 1 and the
    // script goes on to its "no" dialogue within that same update.
    dialogue.answer = 1;
    desktop->update();
    EXPECT_EQ(dialogue.lines, 1);
    EXPECT_EQ(dialogue.last_text, "no");

    kxComputerFile loop;
    loop.script_id = 7;
    // A script that never stops asking is cut off after too many unserved requests, and the engine
    // stays on the desktop.
    EXPECT_EQ(kxtest::capture_stdout([&] { desktop->run_file_script(&loop); }),
              "ERROR kxSystemEngine: too many unserved script requests\n");
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
    kxComputerFile missing;
    missing.script_id = 99;
    EXPECT_EQ(kxtest::capture_stdout([&] { desktop->run_file_script(&missing); }),
              "ERROR kxSystemEngine: can't find script with id: 99\n");
    EXPECT_EQ(desktop->get_state(), kxSystemEngine::DESKTOP);
}

TEST_F(DesktopEngineTest, AResizeKeepsWindowsInPlaceAndGrowsTheToolbarsFiller) {
    open_with(-1);
    desktop->open_file(file("a"));
    // At scale 2 the window's corner doubles from (160, 80) to (320, 160). The filler stretches to
    // the new right edge. The desktop area is still 20 below the top, 1280 x 700.
    desktop->resize(kxPair(1280, 720), 2);
    EXPECT_EQ(top_left(top()), kxPair(320, 160));
    const kxComputerToolbar& bar = desktop->get_toolbar();
    EXPECT_NEAR(bar.get_button(bar.get_count() - 1).element.get_box().get_right(), 1280.0f, 0.01f);
    EXPECT_EQ(desktop->get_batcher().get_view(), kxRect(0, 0, 1280, 720));
    EXPECT_EQ(desktop->get_desktop().get_element().get_box(), kxRect(0, 20, 1280, 700));
}

// ---- the desktop in the running world ----

// The running world on a copy of the sample data; the hero's input is inputs[0].
class DesktopWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a recursive copy of all of Data, so edits and caches stay in the
        // temporary folder. Resources are loaded after the engine is initialised and the base
        // folder is set.
        fs::copy(kxtest::source_dir() + "/Data", dir.file("Data"), fs::copy_options::recursive);
        engine.init();
        folders.set_base_folder((dir.file("Data") + "/").c_str());
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(dir.file("Data/resources.xml").c_str()));
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
    }
    // Each frame is an update then a draw. The pressed flags are cleared after every frame so a
    // press lasts one frame, while hold stays as the test left it.
    std::string step(int n = 1) {
        return kxtest::capture_stdout([&] {
            for (int i = 0; i < n; ++i) {
                world->update();
                world->draw();
                inputs[0].mouse_left.pressed = inputs[0].menu_a.pressed = inputs[0].back.pressed = false;
            }
        });
    }
    // The same fraction-of-screen position as the engine tests, pressed on one frame and let go on
    // the next.
    void click(float x, float y) {
        kxInputState& in = inputs[0];
        in.mouse_active = true;
        in.mouse_position = kxFixedVector2(kxFixed(int(x * 1000.0f), 640000), kxFixed(int(y * 1000.0f), 360000));
        in.mouse_left.pressed = in.mouse_left.hold = true;
        step();
        in.mouse_left.hold = false;
        step();
    }
    // A new game walked into the shop, in free play there.
    void into_the_shop() {
        // Both waits are bounded, 200 frames for free play and 300 for arrival, so a run that
        // never gets there fails at the ASSERTs instead of looping forever. Portal 5 of the
        // starting room is the one the test expects to lead to room 2.
        kxtest::capture_stdout([&] { world->begin_new_game(); });
        kxWorldRunner& runner = world->get_runner();
        for (int i = 0; i < 200 && runner.get_mode() != kxWorldRunner::MODE_FREE_PLAY; ++i) step();
        kxWorldPortal* portal = runner.get_current_room()->get_content().get_portal(5);
        ASSERT_NE(portal, nullptr);
        runner.add_action_request(kxScriptContext::KIND_PORTAL, nullptr, runner.get_first_hero(), nullptr, portal);
        step();
        for (int i = 0; i < 300 && !(runner.get_current_room()->get_id() == 2 && runner.get_mode() == kxWorldRunner::MODE_FREE_PLAY); ++i)
            step();
        ASSERT_EQ(runner.get_current_room()->get_id(), 2);
        ASSERT_EQ(runner.get_mode(), kxWorldRunner::MODE_FREE_PLAY);
    }
    // The hero uses the terminal: its object's script from the shop's scripts, as the hero's
    // activation hands it to the runner; what that frame printed.
    std::string use_terminal() {
        kxWorldRunner& runner = world->get_runner();
        // The use_computer script is taken from the current room's scripts and queued as an
        // activation by the first hero. The output of that one frame is returned.
        kxScript* script = runner.get_current_room()->get_scripts().get_script_by_name("use_computer");
        EXPECT_NE(script, nullptr);
        runner.add_action_request(kxScriptContext::KIND_ACTIVATE, script, runner.get_first_hero(), nullptr, nullptr);
        return step();
    }

    kxtest::TempDir dir;
    kxFakeEngine engine;
    kxFolderControl folders;
    kxConfig config;
    kxInputState inputs[4];
    std::unique_ptr<kxWorld> world;
};

TEST_F(DesktopWorldTest, TheShopsTerminalOpensTheSampleComputerAndItsMinigameComesBackToIt) {
    world.reset(new kxWorld());
    kxtest::capture_stdout([&] { world->load_xml(640, 360, 1, 1, inputs); });
    into_the_shop();
    use_terminal();
    ASSERT_EQ(world->get_mode(), kxWorld::MODE_DESKTOP);
    kxSystemEngine& desktop = world->get_desktop();
    EXPECT_EQ(desktop.get_state(), kxSystemEngine::FADING_IN);
    // The fade in lasts 30 frames: after 29 it is still running, and the 30th reaches the enter
    // script's dialogue.
    step(29);
    EXPECT_EQ(desktop.get_state(), kxSystemEngine::FADING_IN);
    step();
    EXPECT_EQ(desktop.get_state(), kxSystemEngine::DIALOGUE);
    // "Welcome home." closed with the menu button
    for (int i = 0; i < 200 && desktop.get_state() == kxSystemEngine::DIALOGUE; ++i) {
        inputs[0].menu_a.pressed = i % 2 == 0;
        step();
    }
    ASSERT_EQ(desktop.get_state(), kxSystemEngine::DESKTOP);

    click(40, 50);  // readme
    ASSERT_EQ(desktop.get_window_count(), 1);
    kxString title;
    desktop.get_window(0)->get_file()->get_path(title, *desktop.get_computer());
    EXPECT_STREQ(title.get_chars(), "readme");
    click(40, 170);  // games
    ASSERT_EQ(desktop.get_window_count(), 2);
    // platformer, in the games window at the centre plus the cascade step: a disk, it opens no
    // window, and its script asks for minigame 0 in the same frame
    inputs[0].mouse_position = kxFixedVector2(kxFixed(210, 640), kxFixed(140, 360));
    inputs[0].mouse_left.pressed = inputs[0].mouse_left.hold = true;
    step();
    inputs[0].mouse_left.hold = false;
    EXPECT_EQ(world->get_mode(), kxWorld::MODE_MINIGAME);
    EXPECT_EQ(desktop.get_state(), kxSystemEngine::CLOSED);
    EXPECT_EQ(desktop.get_selected_minigame(), 0);
    // the minigame ends on back; the desktop is back and its script has gone on to its end
    for (int i = 0; i < 20 && world->get_mode() == kxWorld::MODE_MINIGAME; ++i) {
        inputs[0].back.pressed = true;
        step();
    }
    ASSERT_EQ(world->get_mode(), kxWorld::MODE_DESKTOP);
    EXPECT_EQ(desktop.get_selected_minigame(), -1);
    EXPECT_EQ(desktop.get_state(), kxSystemEngine::DESKTOP);
    EXPECT_EQ(desktop.get_window_count(), 2);
    // back leaves the desktop; the terminal's script ends in free play
    inputs[0].back.pressed = true;
    step(2);
    EXPECT_EQ(world->get_mode(), kxWorld::MODE_PLAY);
    step(2);
    EXPECT_EQ(world->get_runner().get_mode(), kxWorldRunner::MODE_FREE_PLAY);
}

TEST_F(DesktopWorldTest, TheTerminalOpensTheComputerFromItsCacheInBinaryMode) {
    world.reset(new kxWorld());
    // Caches are written from the XML world first. A second world then loads in binary mode and
    // reads computer_3.bin when the terminal is used.
    kxtest::capture_stdout([&] {
        world->load_xml(640, 360, 1, 1, inputs);
        EXPECT_TRUE(world->write_caches());
    });
    EXPECT_TRUE(fs::is_regular_file(dir.file("Data/Bin/computer_3.bin")));
    world.reset(new kxWorld());
    kxtest::capture_stdout([&] { world->load_binary(640, 360, 1, 1, inputs); });
    into_the_shop();
    const std::string out = use_terminal();
    EXPECT_NE(out.find("reading file: " + dir.file("Data/Bin/computer_3.bin") + "\n"), std::string::npos) << out;
    ASSERT_EQ(world->get_mode(), kxWorld::MODE_DESKTOP);
    EXPECT_EQ(world->get_desktop().get_state(), kxSystemEngine::FADING_IN);
    EXPECT_EQ(world->get_desktop().get_computer()->get_root_folder()->children.get_count(), 5);
}

// Look-ups a window makes as it is set up in play (its sprites, its layout's names) go through
// the 20-then-count rule of a file's lines: a damaged file the window leans on gives at most 20
// identical lines and at most one count line for each set-up (a sprite the atlas lacks is named
// once, so a set-up that lacks few names needs no count).
TEST_F(DesktopWorldTest, AWindowSetUpWithADamagedFileGivesAtMostTwentyLinesOfAKindAndACount) {
    // Each case damages one file under Data, opens one window in play, counts the identical lines
    // in what it printed, and puts the file back.
    enum Window { SHOP, INVENTORY, DESKTOP };
    const struct Case {
        const char* what;
        const char* file;  // under Data/
        const char* from;  // "": the whole file
        const char* to;    // null: the file removed
        Window window;
    } cases[] = {
        {"the shop without the GUI atlas", "Gui/gui_atlas.xml", "", nullptr, SHOP},
        {"the shop with an empty page layout", "Gui/layout_pages.xml", "", "", SHOP},
        {"the inventory with an empty page layout", "Gui/layout_pages.xml", "", "", INVENTORY},
        {"the desktop with an empty theme", "Computers/theme.xml", "", "", DESKTOP},
        {"the desktop with the computer's atlas misnamed", "Computers/home.xml", "sprite=\"Computers/home_atlas.xml\"",
         "sprite=\"Computers/lost.xml\"", DESKTOP},
        {"the desktop without the folder's icon", "Computers/home_atlas.xml", "n=\"icon_folder\"", "n=\"lost\"", DESKTOP},
    };
    kxScriptList shop_script;
    const std::string shop_text = "script test 90 {\n\tdo_shop(1);\n};\n";
    shop_script.load_text(shop_text.c_str(), shop_text.size());
    // The file's old contents are kept so they can be written back at the end of each case. A
    // removed file is recreated by that write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("Data/") + c.file;
        const std::string kept = kxtest::read_file(path);
        if (!c.to) {
            fs::remove(path);
        } else if (!*c.from) {
            kxtest::write_file(path, c.to);
        } else {
            std::string text = kept;
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, strlen(c.from), c.to);
            kxtest::write_file(path, text);
        }
        world.reset(new kxWorld());
        kxtest::capture_stdout([&] { world->load_xml(640, 360, 1, 1, inputs); });
        into_the_shop();
        kxWorldRunner& runner = world->get_runner();
        std::string out;
        if (c.window == SHOP) {
            runner.add_action_request(kxScriptContext::KIND_ACTIVATE, shop_script.get_script(90), runner.get_first_hero(),
                                      nullptr, nullptr);
            out = step(10);
            EXPECT_EQ(world->get_mode(), kxWorld::MODE_PAGES);
        } else if (c.window == INVENTORY) {
            // Start is pressed for one frame to open the inventory, then nine more frames run.
            inputs[0].start.pressed = true;
            out = step();
            inputs[0].start.pressed = false;
            out += step(9);
            EXPECT_EQ(world->get_mode(), kxWorld::MODE_PAGES);
        } else {
            // The terminal frame plus 40 more covers the desktop's set-up.
            out = use_terminal() + step(40);
            EXPECT_EQ(world->get_mode(), kxWorld::MODE_DESKTOP);
        }
        std::map<std::string, int> lines;
        int counts = 0;
        // Each line is counted by its exact text. Lines holding the phrase ` more lines like "`
        // are the count lines.
        for (size_t at = 0; at < out.size();) {
            size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(at, end - at);
            ++lines[line];
            if (line.find(" more lines like \"") != std::string::npos) ++counts;
            at = end + 1;
        }
        int most = 0;
        std::string commonest;
        for (const auto& l : lines)
            if (l.second > most) {
                most = l.second;
                commonest = l.first;
            }
        EXPECT_LE(most, 20) << commonest << "\n" << out.substr(0, 4000);
        EXPECT_LE(counts, 1) << out.substr(0, 4000);
        kxtest::write_file(path, kept);
    }
}

// The whole game on the fake engine, its input read as the play state reads it: the terminal's
// desktop, its platformer started with the mouse and left with Escape, which puts the keys in use.
// Back on the desktop the pointer, which has not moved, is still on the platformer's icon: a
// double click there, with no motion, starts the game again.
TEST(DesktopPlayed, AfterEscapeAStillPointersDoubleClickStartsTheGameAgain) {
    kxtest::TempDir dir;
    kxFolderControl folders;
    fs::copy(kxtest::source_dir() + "/Data", dir.file("Data"), fs::copy_options::recursive);
    folders.set_base_folder((dir.file("Data") + "/").c_str());
    kxtest::GameDriver game;
    // Space is tapped on frames 2, 4, 6 and 8 to cut the intro short.
    for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    kxtest::InputDriver input(game);
    kxtest::DesktopToPlatformer to_platformer(input);
    kxScriptList script;
    const std::string text = "script test 90 {\n\tdo_computer(3);\n};\n";
    script.load_text(text.c_str(), text.size());
    enum { STREET, DESKTOP, PLATFORMER, BACK, CLICKS, DONE };
    int stage = STREET, since = 0, starts = 0;
    // Runs once per polled frame as a stage machine: in the street it queues do_computer(3); on
    // the desktop it lets the driver click through to the platformer; it waits for the minigame,
    // presses Escape 10 frames in, waits to be back on the desktop, then clicks twice without
    // moving.
    game.on_poll = [&](int frame) {
        // Nothing is done until the driver has a new game running.
        if (game.new_game_until_running()) return;
        kxWorld* w = game.world();
        kxWorldRunner& runner = w->get_runner();
        switch (stage) {
            case STREET:
                if (w->get_mode() == kxWorld::MODE_PLAY && runner.is_free_play()) {
                    runner.add_action_request(kxScriptContext::KIND_ACTIVATE, script.get_script(90),
                                              runner.get_first_hero(), nullptr, nullptr);
                    stage = DESKTOP;
                }
                break;
            case DESKTOP:
                if (w->get_mode() == kxWorld::MODE_DESKTOP && to_platformer.step(w->get_desktop(), frame)) stage = PLATFORMER;
                break;
            case PLATFORMER:
                if (w->get_mode() != kxWorld::MODE_MINIGAME) break;
                ++starts;
                since = frame;
                stage = BACK;
                break;
            case BACK:
                // Escape goes down 10 frames into the minigame and up on the next. The desktop is
                // awaited only after the key is up.
                if (frame == since + 10) input.key_down(SDLK_ESCAPE);
                if (frame == since + 11) input.key_up(SDLK_ESCAPE);
                if (frame > since + 11 && w->get_mode() == kxWorld::MODE_DESKTOP) {
                    since = frame;
                    stage = CLICKS;
                }
                break;
            case CLICKS: {
                // two quick clicks where the pointer stands, each pressed and let go between
                // two frames (as a touchpad's tap comes), no motion
                const int t = frame - since;
                // Clicks come at 10 and 14 frames after returning, each down and up within one
                // poll at (210, 140). After 40 frames the run gives up.
                if (t == 10 || t == 14) {
                    input.mouse_button(true, 210, 140);
                    input.mouse_button(false, 210, 140);
                }
                if (t > 40) stage = DONE;
                break;
            }
            default:
                break;
        }
        // Checked outside the switch, so a minigame that starts during the clicks counts as the
        // second start and ends the run.
        if (stage == CLICKS && w->get_mode() == kxWorld::MODE_MINIGAME) {
            ++starts;
            stage = DONE;
        }
    };
    // The run lasts 900 frames at most. The minigame must have started twice.
    ASSERT_TRUE(game.run(900));
    EXPECT_EQ(stage, DONE) << game.out.substr(0, 2000);
    EXPECT_EQ(starts, 2);
}

}  // namespace
