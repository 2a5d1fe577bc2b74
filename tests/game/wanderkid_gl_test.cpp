// The built game as a player meets it, under an X display: it starts with a CONFIG.txt of its
// own, shows the studio screen of the intro (a screenshot taken during the hold is checked
// pixel by pixel and kept as wanderkid_intro.png in the build folder), quits on Escape with
// status 0, and prints the start-up self-test. Needs xdotool and ImageMagick's import.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/kxTestUtil.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ToolResult {
    int status = -1;
    std::string out;
};

// Runs a program found on PATH with its arguments (no shell) and collects its stdout.
ToolResult run_tool(const std::vector<std::string>& args) {
    ToolResult r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) r.out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool has_tool(const char* name) { return run_tool({"which", name}).status == 0; }

// RGB of one pixel of a PNG, or (-1, -1, -1) when it cannot be read.
struct Rgb {
    int r = -1, g = -1, b = -1;
};

class Screenshot {
public:
    explicit Screenshot(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Screenshot() {
        if (surface) SDL_FreeSurface(surface);
    }
    bool ok() const { return surface != nullptr; }
    int width() const { return surface ? surface->w : 0; }
    int height() const { return surface ? surface->h : 0; }
    Rgb at(int x, int y) const {
        Rgb c;
        if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return c;
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        c.r = p[0];
        c.g = p[1];
        c.b = p[2];
        return c;
    }

private:
    SDL_Surface* surface = nullptr;
};

bool near(const Rgb& c, int r, int g, int b) {
    return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2;
}

std::string describe(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A screen point and the colour it must show.
struct Probe {
    int x, y, r, g, b;
};

class Wanderkid : public ::testing::Test {
protected:
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts the game in the temp folder, its stdout and stderr into out.txt there.
    void start() {
        const std::string program = build_dir() + "/wanderkid";
        ASSERT_EQ(access(program.c_str(), X_OK), 0) << "not built: " << program;
        const std::string out_path = dir.file("out.txt");
        // under the sanitizers: libdbus (which SDL loads) loses a block of its own while running
        const std::string lsan = "suppressions=" + kxtest::source_dir() + "/tests/game/wanderkid_lsan.supp";
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.path().c_str()) != 0) _exit(126);
            const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("LSAN_OPTIONS", lsan.c_str(), 0);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
    }

    // The exit status, or -1 when the process did not end in time (it is then killed).
    int wait_for_exit(std::chrono::seconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end) {
            int status = 0;
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    // Our own window (other programs of a parallel test run open windows of that name too);
    // empty when none showed within 30 s.
    std::string find_window() {
        std::string window;
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && window.empty();) {
            const ToolResult r = run_tool({"xdotool", "search", "--all", "--pid", std::to_string(pid), "--name",
                                           "^Wander Kid Journeys$"});
            if (r.status == 0 && !r.out.empty()) window = r.out.substr(0, r.out.find('\n'));
            else std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return window;
    }

    // Screenshots into shot until a 1280 x 720 one shows every probe's colour (windows of other
    // tests may cover ours a while); what the last one showed instead, empty when all matched.
    static std::string wait_for_probes(const std::string& window, const std::string& shot, const Probe* probes, size_t count) {
        std::string mismatches = "no screenshot";
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !mismatches.empty();) {
            run_tool({"xdotool", "windowraise", window});
            if (run_tool({"import", "-window", window, shot}).status == 0) {
                Screenshot s(shot);
                mismatches = s.width() == 1280 && s.height() == 720 ? "" : "size " + std::to_string(s.width()) + " x " + std::to_string(s.height());
                for (size_t i = 0; i < count; ++i) {
                    const Probe& p = probes[i];
                    if (!near(s.at(p.x, p.y), p.r, p.g, p.b))
                        mismatches += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is " + describe(s.at(p.x, p.y));
                }
            }
            if (!mismatches.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        return mismatches;
    }

    static std::string build_dir() {
        const char* b = std::getenv("WK_BUILD_DIR");
        return b ? b : "build";
    }

    kxtest::TempDir dir;
    pid_t pid = -1;
};

TEST_F(Wanderkid, ShowsTheIntroQuitsOnEscapeAndPrintsTheSelfTest) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(has_tool("xdotool") && has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + kxtest::source_dir() +
                                                             "/Data/\nwindow_w=1280\nwindow_h=720\nfullscreen=0\nvsync=false\n"));
    start();

    // the window
    const std::string window = find_window();
    ASSERT_FALSE(window.empty()) << "no window; the program printed:\n" << kxtest::read_file(dir.file("out.txt"));

    // The studio screen at full brightness (the hold). The 640 x 360 picture fills the
    // 1280 x 720 window, each picture pixel 2 x 2. Screenshots are taken until every probe shows
    // its colour: the fade in must be over, and windows of other tests may cover ours a while.
    const Probe probes[] = {
        {640, 140, 240, 190, 80},   // the emblem's ring, at picture (320, 70)
        {640, 240, 60, 110, 70},    // the stone, at picture (320, 120)
        {640, 305, 18, 24, 48},     // the dark band across the stone
        {240, 460, 235, 235, 240},  // the left stroke of the M of the studio name
        {5, 5, 18, 24, 48},         // background, top-left corner
        {1275, 715, 18, 24, 48},    // background, bottom-right corner
    };
    const std::string shot = dir.file("shot.png");
    EXPECT_EQ(wait_for_probes(window, shot, probes, sizeof probes / sizeof probes[0]), "");
    kxtest::write_file(build_dir() + "/wanderkid_intro.png", kxtest::read_file(shot));

    // Escape ends the program normally
    run_tool({"xdotool", "windowfocus", "--sync", window});
    run_tool({"xdotool", "key", "--window", window, "Escape"});
    EXPECT_EQ(wait_for_exit(std::chrono::seconds(15)), 0);

    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("\nview size: (1280, 720)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\ntop_left: (165.000, 1680.000), bottom_right: (180.000, 1692.000)\n"
                       "top_left: (144.500, 1698.000), bottom_right: (159.500, 1710.000)\n"
                       "collides? 0\nsecond test: 1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
}

// As a player: a key other than escape skips the intro, Enter starts a new game, and after
// the fade the street shows (kept as wanderkid_street.png); escape opens the pause menu, escape
// again selects quit and Enter ends the program.
TEST_F(Wanderkid, SkipsTheIntroStartsANewGameOnTheStreetAndQuitsFromThePauseMenu) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(has_tool("xdotool") && has_tool("import")) << "needs the Debian packages xdotool and imagemagick";
    // saves and caches would go into the data root: a copy
    std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"),
                                   "root=" + dir.file("Data") + "/\nwindow_w=1280\nwindow_h=720\nfullscreen=0\nvsync=false\n"));
    start();
    const std::string window = find_window();
    ASSERT_FALSE(window.empty()) << "no window; the program printed:\n" << kxtest::read_file(dir.file("out.txt"));
    run_tool({"xdotool", "windowfocus", "--sync", window});
    // the pointer away from the menu's entries, so that keys drive it
    run_tool({"xdotool", "mousemove", "--window", window, "1270", "10"});
    auto key = [&](const char* name, int pause_ms) {
        run_tool({"xdotool", "key", "--window", window, name});
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    };
    for (int i = 0; i < 6; ++i) key("space", 300);  // two intro sets, each cut in and out
    // Enter on the title menu until the black around the street shows
    const std::string title_shot = dir.file("title.png");
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
        if (run_tool({"import", "-window", window, title_shot}).status == 0 &&
            near(Screenshot(title_shot).at(40, 360), 17, 16, 22))
            break;
        key("Return", 400);
    }

    // The street at scale 2, the room smaller than the view and so centred: its floor, the
    // crate, the bush, the hero at the start tile, the apple, and the black around the room.
    const Probe probes[] = {
        {300, 450, 112, 99, 76},   // floor
        {690, 60, 127, 85, 41},    // the crate's top
        {690, 170, 89, 56, 28},    // the crate's front
        {860, 180, 37, 92, 35},    // the bush
        {400, 300, 35, 60, 107},   // the hero, at the edge of the lamp's glow
        {750, 488, 149, 28, 21},   // the apple
        {40, 360, 17, 16, 22},     // background left of the room
        {1200, 650, 17, 16, 22},   // background at the bottom right
    };
    const std::string shot = dir.file("street.png");
    EXPECT_EQ(wait_for_probes(window, shot, probes, sizeof probes / sizeof probes[0]), "");
    kxtest::write_file(build_dir() + "/wanderkid_street.png", kxtest::read_file(shot));

    key("Escape", 1000);  // the pause menu
    key("Escape", 800);   // quit selected
    key("Return", 0);
    EXPECT_EQ(wait_for_exit(std::chrono::seconds(15)), 0);
    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

TEST_F(Wanderkid, StopsWithAMessageWhenTheResourcesAreMissing) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    std::filesystem::create_directories(dir.file("Empty"));
    ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + dir.path() + "/Empty/\nvsync=false\n"));
    start();
    EXPECT_EQ(wait_for_exit(std::chrono::seconds(30)), 1);
    const std::string out = kxtest::read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("Can't open file: " + dir.path() + "/Empty/resources.xml. Going to crash.\n"), std::string::npos)
        << out;
}

// Start-up resources that cannot serve (a corrupt cache, a zeroed or an empty resources.xml, a
// cache without programs) end the game like a missing file: the line, and status 1, never 0.
TEST_F(Wanderkid, StopsWithAMessageWhenTheResourcesCannotServe) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    std::string corrupt(85, '\0');
    corrupt.replace(0, 4, "\xff\xff\xff\x7f", 4);  // a shader count far past the file's end
    struct Case {
        const char* what;
        bool binary;
        std::string bytes;
    } cases[] = {
        {"corrupt cache", true, corrupt},
        {"zeroed cache", true, std::string(85, '\0')},
        {"zeroed xml", false, std::string(4096, '\0')},
        {"empty xml", false, ""},
    };
    for (const Case& c : cases) {
        const std::string root = dir.file(c.binary ? "Cache" : "Xml") + "/";
        const std::string file = root + (c.binary ? "Bin/resources.bin" : "resources.xml");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(kxtest::write_file(file, c.bytes));
        ASSERT_TRUE(kxtest::write_file(dir.file("CONFIG.txt"), "root=" + root + "\nvsync=false\nbinary=" +
                                                                 (c.binary ? "1" : "0") + "\n"));
        start();
        const int status = wait_for_exit(std::chrono::seconds(30));
        EXPECT_EQ(status, 1) << c.what;
        if (pid > 0) {  // still running: stop it before the next case
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        const std::string out = kxtest::read_file(dir.file("out.txt"));
        EXPECT_NE(out.find("Can't open file: " + file + ". Going to crash.\n"), std::string::npos) << c.what << "\n" << out;
    }
}

}  // namespace
