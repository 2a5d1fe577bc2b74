/*
 * Tests kxFolderControl's path helpers, file and folder checks, folder listing, folder clearing
 * and web-address opening, mostly by table-driven cases. Constructing a kxFolderControl stores its
 * address in the global p_folder_control and destroying it clears that pointer again.
 * get_data_path and clear_folder consult that pointer, so tests that assert it is null depend on
 * every earlier folder control having gone out of scope. Printed messages are checked by calling
 * CaptureStdout before the call and captured() after it. The launcher is swapped for record_launch
 * so no program is started, and it is reset to null at the end of that test.
 */
#include "foundation/kxFolderControl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/kxTestUtil.h"

namespace {

// Copies the text into a kxString, simplifies it in place and returns a std::string, so EXPECT_EQ
// compares text rather than pointers.
std::string simplify(const char* path) {
    kxString s = path;
    kxFolderControl::simplify_path(s);
    return s.c_str();
}

// Copies only the first get_count() entries, so comparisons see the filled slots and not the
// list's spare capacity.
std::vector<std::string> names_of(const kxDataVector<kxString>& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.get_count(); ++i) out.emplace_back(list[i].c_str());
    return out;
}

// Flushes first so text still buffered in stdout reaches the capture; it must only be called after
// CaptureStdout has started one.
std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Records what would have been started.
std::vector<std::vector<std::string>> g_launched;
// The value record_launch reports back, which lets a test make the launch fail without starting
// anything.
bool g_launch_result = true;

// Copies each argument into a std::string up to the null entry that ends argv, then returns the
// preset result.
bool record_launch(const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; argv[i]; ++i) args.emplace_back(argv[i]);
    g_launched.push_back(args);
    return g_launch_result;
}

}  // namespace

// The folder control is put in an inner block so its destructor runs before the final check.
TEST(kxFolderControl, ConstructorSetsTheGlobalPointer) {
    {
        kxFolderControl fc;
        EXPECT_EQ(p_folder_control, &fc);
        EXPECT_STREQ(fc.get_base_folder().c_str(), "");
    }
    // Later tests assert this pointer is null, and they rely on this reset happening.
    EXPECT_EQ(p_folder_control, nullptr);
}

// A separator is added only when the text does not already end in '/' or '\\'; a trailing
// backslash is kept as is, and empty text becomes "/".
TEST(kxFolderControl, SetBaseFolderEndsInASeparator) {
    const struct {
        const char* text;
        const char* base;
    } cases[] = {{"D:/play/Data", "D:/play/Data/"}, {"Data/", "Data/"}, {"Data\\", "Data\\"}, {"", "/"}};
    for (const auto& c : cases) {
        kxFolderControl fc;
        fc.set_base_folder(c.text);
        EXPECT_STREQ(fc.get_base_folder().c_str(), c.base) << c.text;
    }
}

// The base is followed by the first part, and a '/' is inserted only when something follows it and
// it does not already end in a separator. The second and third parts are then appended, and null
// parts are skipped. For example, ("Bin", null, ".bin") still gets its '/' and gives "Bin/.bin".
TEST(kxFolderControl, GetPath) {
    kxFolderControl fc;
    fc.set_base_folder("D:/play/Data/");
    const struct {
        const char* first;
        const char* second;
        const char* third;
        const char* path;
    } cases[] = {
        {"Bin", "resources", ".bin", "D:/play/Data/Bin/resources.bin"},
        {"Maps/", "room", ".tmx", "D:/play/Data/Maps/room.tmx"},
        {"Maps\\", "room", ".tmx", "D:/play/Data/Maps\\room.tmx"},
        {"Savedata/save_3.bin", nullptr, nullptr, "D:/play/Data/Savedata/save_3.bin"},
        {"Bin", nullptr, ".bin", "D:/play/Data/Bin/.bin"},
        {"Sounds", "door", nullptr, "D:/play/Data/Sounds/door"},
    };
    for (const auto& c : cases) {
        // Starting from "old" shows that get_path replaces the output rather than appending to it.
        kxString out = "old";
        fc.get_path(out, c.first, c.second, c.third);
        EXPECT_STREQ(out.c_str(), c.path) << c.first;
    }
}

// The data path joins its parts as get_path does, under the folder control's base when there is
// one and under the current folder when there is none.
TEST(kxFolderControl, GetDataPathJoinsOneWayWithOrWithoutAFolderControl) {
    const struct {
        const char* first;
        const char* second;
        const char* third;
        const char* path;
    } cases[] = {
        {"Bin", "computer_1", ".bin", "Bin/computer_1.bin"},
        {"Maps/", "room.tmx", nullptr, "Maps/room.tmx"},
        {"Maps\\", "room.tmx", nullptr, "Maps\\room.tmx"},
        {"world.xml", nullptr, nullptr, "world.xml"},
        {nullptr, nullptr, nullptr, ""},
    };
    // With no folder control alive, this first loop covers the joining relative to the current
    // folder.
    ASSERT_EQ(p_folder_control, nullptr);
    for (const auto& c : cases) {
        kxString out = "old";
        kxFolderControl::get_data_path(out, c.first, c.second, c.third);
        EXPECT_STREQ(out.c_str(), c.path) << (c.first ? c.first : "(null)");
    }
    kxFolderControl fc;
    // "Data" has no separator, so set_base_folder adds one and every expected path gains "Data/".
    // The all-null case then yields just "Data/".
    fc.set_base_folder("Data");
    for (const auto& c : cases) {
        kxString out = "old";
        kxFolderControl::get_data_path(out, c.first, c.second, c.third);
        EXPECT_EQ(std::string(out.c_str()), std::string("Data/") + c.path) << (c.first ? c.first : "(null)");
    }
}

// Backslashes become '/', whitespace is trimmed at both ends and around each part, "." parts and
// doubled separators drop out, and a trailing separator is kept. A ".." removes the part before
// it, or stays when there is none left. For example, in "a/../../b" the first ".." removes "a" and
// the second has nothing to remove, so the result is "../b".
TEST(kxFolderControl, SimplifyPath) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a/./b/../c/", "a/c/"},
        {"/x//y", "/x/y"},
        {"a/../../b", "../b"},
        {"D:/game/bin/../../../../Data/", "../Data/"},  // "D:" counts as a part
        {"/", "//"},
        {"", ""},
        {" \t\n", ""},
        {"  a/b \r\n", "a/b"},
        {"a\\b\\..\\c\\", "a/c/"},
        {"../../../../Data/", "../../../../Data/"},
        {"a/ b /c", "a/b/c"},
        {"./", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(simplify(c.in), c.out) << "[" << c.in << "]";
}

// The folder is the text before the last separator of either kind, the name runs from there to the
// last '.', and the extension starts at that '.'. For "/x.png" the separator sits at the very
// start, so the folder is empty. For ".hidden" the dot is first, so the name is empty.
TEST(kxFolderControl, SplitPath) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"music/town.ogg", "music", "town", ".ogg"},
        {"town.ogg", "", "town", ".ogg"},
        {"a.b.c", "", "a.b", ".c"},
        {"readme", "", "", "readme"},  // no '.': the whole path is the extension
        {"music/readme", "", "", "music/readme"},
        {"", "", "", ""},
        {"/x.png", "", "x", ".png"},
        {"a/b\\c.d", "a/b", "c", ".d"},
        {".hidden", "", "", ".hidden"},
        {"Data/Maps/room.tmx", "Data/Maps", "room", ".tmx"},
    };
    for (const auto& c : cases) {
        // Each output starts as "x" to show it is overwritten even when the result is empty.
        kxString folder = "x", name = "x", extension = "x";
        kxFolderControl::split_path(c.path, folder, name, extension);
        EXPECT_STREQ(folder.c_str(), c.folder) << c.path;
        EXPECT_STREQ(name.c_str(), c.name) << c.path;
        EXPECT_STREQ(extension.c_str(), c.extension) << c.path;
    }
}

// Keeps everything up to and including the last '/' or '\\', and gives empty text when there is no
// separator.
TEST(kxFolderControl, GetFolderPart) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"Maps/area/room.tmx", "Maps/area/"}, {"Maps/", "Maps/"}, {"room.tmx", ""},
        {"a\\b", "a\\"}, {"", ""}, {"/room.tmx", "/"},
    };
    for (const auto& c : cases) {
        kxString out;
        kxFolderControl::get_folder_part(out, c.path);
        EXPECT_STREQ(out.c_str(), c.folder) << c.path;
    }
}

// file_exists also answers true for a folder, while folder_exists accepts a trailing backslash and
// rejects the empty string.
TEST(kxFolderControl, FileAndFolderTests) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.txt"), "x"));
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("a.txt").c_str()));
    EXPECT_FALSE(kxFolderControl::folder_exists(dir.file("a.txt").c_str()));
    EXPECT_TRUE(kxFolderControl::file_exists(dir.path().c_str()));  // a folder counts
    EXPECT_TRUE(kxFolderControl::folder_exists(dir.path().c_str()));
    EXPECT_TRUE(kxFolderControl::folder_exists((dir.path() + "\\").c_str()));
    EXPECT_FALSE(kxFolderControl::file_exists(dir.file("missing").c_str()));
    EXPECT_FALSE(kxFolderControl::folder_exists(dir.file("missing").c_str()));
    EXPECT_FALSE(kxFolderControl::folder_exists(""));
}

// Only one level is created, so asking for "a/b/c" without its parents leaves even "a" missing.
TEST(kxFolderControl, CreateFolderMakesTheLastLevelOnly) {
    kxtest::TempDir dir;
    kxFolderControl::create_folder(dir.file("Bin").c_str());
    EXPECT_TRUE(kxFolderControl::folder_exists(dir.file("Bin").c_str()));
    kxFolderControl::create_folder(dir.file("Bin").c_str());  // already there: nothing happens
    EXPECT_TRUE(kxFolderControl::folder_exists(dir.file("Bin").c_str()));
    kxFolderControl::create_folder(dir.file("a/b/c").c_str());
    EXPECT_FALSE(kxFolderControl::folder_exists(dir.file("a").c_str()));
    kxFolderControl::make_folder(dir.file("Maps").c_str());
    EXPECT_TRUE(kxFolderControl::folder_exists(dir.file("Maps").c_str()));
}

// 300 files are written in descending order, plus a subfolder and "B.png". The listing sorts by
// byte order, so capitals come before lower case. An empty list is given room for 256, so the 256
// kept are B.png and f000 to f254; folders are left out.
TEST(kxFolderControl, ListFilesIsSortedAndCappedAt256) {
    kxtest::TempDir dir;
    // created out of order; names sort by byte order
    for (int i = 299; i >= 0; --i) {
        char name[32];
        snprintf(name, sizeof name, "f%03d.png", i);
        ASSERT_TRUE(kxtest::write_file(dir.file(name), ""));
    }
    ASSERT_EQ(mkdir(dir.file("a_folder").c_str(), 0777), 0);
    ASSERT_TRUE(kxtest::write_file(dir.file("a_folder/inner.png"), ""));
    ASSERT_TRUE(kxtest::write_file(dir.file("B.png"), ""));

    kxDataVector<kxString> list;
    testing::internal::CaptureStdout();
    kxFolderControl::list_files(dir.path().c_str(), list);
    EXPECT_EQ(captured(), "");  // extras are dropped without a word
    ASSERT_EQ(list.get_capacity(), 256);
    ASSERT_EQ(list.get_count(), 256);
    const std::vector<std::string> names = names_of(list);
    EXPECT_EQ(names[0], "B.png");  // capitals sort first
    EXPECT_EQ(names[1], "f000.png");
    EXPECT_EQ(names[255], "f254.png");
    for (const std::string& n : names) EXPECT_NE(n, "a_folder");
}

TEST(kxFolderControl, ListFilesAppendsWithinTheListsRoom) {
    kxtest::TempDir dir;
    for (const char* n : {"c.txt", "a.txt", "b.txt"}) ASSERT_TRUE(kxtest::write_file(dir.file(n), ""));
    kxDataVector<kxString> list;
    // The list already has room for 3 with one slot used, so list_files appends "a.txt" and
    // "b.txt" in sorted order and then stops, dropping "c.txt".
    list.create(3);
    *list.alloc() = "kept";
    kxFolderControl::list_files((dir.path() + "/").c_str(), list);
    EXPECT_EQ(names_of(list), (std::vector<std::string>{"kept", "a.txt", "b.txt"}));

    kxDataVector<kxString> none;
    testing::internal::CaptureStdout();
    // A missing folder adds nothing and prints nothing.
    kxFolderControl::list_files(dir.file("missing").c_str(), none);
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(none.get_count(), 0);
}

// clear_folder acts only on a folder strictly below the base folder. The root itself (with or
// without a trailing slash), paths that climb out through "..", relative names and "/" are all
// refused. The message echoes the folder exactly as given, and every file survives.
TEST(kxFolderControl, ClearFolderRefusesFoldersOutsideTheDataRoot) {
    kxtest::TempDir dir;
    mkdir(dir.file("Data").c_str(), 0777);
    mkdir(dir.file("Data/Tiles").c_str(), 0777);
    mkdir(dir.file("Other").c_str(), 0777);
    for (const char* f : {"Data/keep.xml", "Data/Tiles/t.png", "Other/o.png"}) {
        ASSERT_TRUE(kxtest::write_file(dir.file(f), "x"));
    }
    kxFolderControl fc;
    fc.set_base_folder((dir.path() + "/Data/").c_str());

    const std::string outside = "Error clear_folder: folder is outside the data root: ";
    const struct {
        std::string folder;
        std::string line;
    } cases[] = {
        {"", "Error clear_folder: no folder given\n"},
        {dir.file("Other"), outside + dir.file("Other") + "\n"},
        {dir.file("Data"), outside + dir.file("Data") + "\n"},  // the root itself
        {dir.file("Data/"), outside + dir.file("Data/") + "\n"},
        {dir.file("Data/Tiles/../../Other"), outside + dir.file("Data/Tiles/../../Other") + "\n"},
        {dir.file("Data/../Other"), outside + dir.file("Data/../Other") + "\n"},
        {"Tiles", outside + "Tiles\n"},  // relative: not under the root
        {"/", outside + "/\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        kxFolderControl::clear_folder(c.folder.c_str());
        EXPECT_EQ(captured(), c.line) << c.folder;
    }
    testing::internal::CaptureStdout();
    // A null folder is reported the same way as an empty one.
    kxFolderControl::clear_folder(nullptr);
    EXPECT_EQ(captured(), "Error clear_folder: no folder given\n");

    for (const char* f : {"Data/keep.xml", "Data/Tiles/t.png", "Other/o.png"}) {
        EXPECT_TRUE(kxFolderControl::file_exists(dir.file(f).c_str())) << f;
    }
}

// Without a folder control there is no data root, so any folder is refused and its files stay.
TEST(kxFolderControl, ClearFolderWithoutADataRootRefuses) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("a.png"), "x"));
    ASSERT_EQ(p_folder_control, nullptr);
    testing::internal::CaptureStdout();
    kxFolderControl::clear_folder(dir.path().c_str());
    EXPECT_EQ(captured(), "Error clear_folder: folder is outside the data root: " + dir.path() + "\n");
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("a.png").c_str()));
}

// Clearing removes all 300 plain files even though a single listing holds only 256. The subfolder,
// its file and the file in the root stay. The base is given without a slash; set_base_folder adds
// one.
TEST(kxFolderControl, ClearFolderDeletesPlainFilesOnly) {
    kxtest::TempDir dir;
    mkdir(dir.file("Data").c_str(), 0777);
    mkdir(dir.file("Data/Tiles").c_str(), 0777);
    mkdir(dir.file("Data/Tiles/sub").c_str(), 0777);
    for (int i = 0; i < 300; ++i) {  // more than a listing holds: all of them go
        ASSERT_TRUE(kxtest::write_file(dir.file("Data/Tiles/t" + std::to_string(i) + ".png"), "x"));
    }
    ASSERT_TRUE(kxtest::write_file(dir.file("Data/Tiles/sub/s.png"), "x"));
    ASSERT_TRUE(kxtest::write_file(dir.file("Data/root.xml"), "x"));
    kxFolderControl fc;
    fc.set_base_folder((dir.path() + "/Data").c_str());

    const std::string folder = dir.file("Data/Tiles/");
    testing::internal::CaptureStdout();
    kxFolderControl::clear_folder(folder.c_str());
    EXPECT_EQ(captured(), "Clearing contents in folder " + folder + "\n");

    kxDataVector<kxString> left;
    kxFolderControl::list_files(folder.c_str(), left);
    EXPECT_EQ(left.get_count(), 0);
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("Data/Tiles/sub/s.png").c_str()));
    EXPECT_TRUE(kxFolderControl::file_exists(dir.file("Data/root.xml").c_str()));

    testing::internal::CaptureStdout();
    kxFolderControl::clear_folder(dir.file("Data/Missing").c_str());
    // A missing folder prints the system error number, here 2.
    EXPECT_EQ(captured(), "FindFirstFile failed (2)\n");  // ENOENT
}

TEST(kxFolderControl, OpenWithShellStartsTheOpenerForWebAddressesOnly) {
    kxFolderControl::set_launcher(record_launch);
    g_launched.clear();
    g_launch_result = true;
    const char* accepted[] = {"http://example.org/", "https://example.org/a b;rm -rf ~ $(x) `y`"};
    for (const char* a : accepted) {
        testing::internal::CaptureStdout();
        kxFolderControl::open_with_shell(a);
        EXPECT_EQ(captured(), "") << a;
    }
    ASSERT_EQ(g_launched.size(), 2u);
    EXPECT_EQ(g_launched[0], (std::vector<std::string>{"xdg-open", accepted[0]}));
    EXPECT_EQ(g_launched[1], (std::vector<std::string>{"xdg-open", accepted[1]}));  // one argument, as is

    const char* refused[] = {"", "ftp://example.org", "file:///etc/passwd", "HTTP://example.org",
                             "javascript:alert(1)", "-v", " https://example.org", "/usr/bin/xterm"};
    for (const char* a : refused) {
        testing::internal::CaptureStdout();
        kxFolderControl::open_with_shell(a);
        EXPECT_EQ(captured(),
                  std::string("Error open_with_shell: only http:// and https:// addresses are opened: ") + a + "\n");
    }
    testing::internal::CaptureStdout();
    kxFolderControl::open_with_shell(nullptr);
    EXPECT_EQ(captured(), "Error open_with_shell: only http:// and https:// addresses are opened: \n");
    // Still two: no refused address and no null was passed to the launcher.
    EXPECT_EQ(g_launched.size(), 2u);

    g_launch_result = false;
    testing::internal::CaptureStdout();
    kxFolderControl::open_with_shell("https://example.org/");
    EXPECT_EQ(captured(), "Error open_with_shell: can't start xdg-open for https://example.org/\n");

    // Resets the launcher so later code no longer records into g_launched.
    kxFolderControl::set_launcher(nullptr);
}
