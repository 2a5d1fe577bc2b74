// Running a built program as a person would, on an X display of the test's own: start it in a
// folder of its own with its output in a file, find its window, take screenshots (ImageMagick's
// import) until probe pixels show their colours, drive it with xdotool and wait for its exit
// status.
//
//   kxtest::XServer screen;                    // before the program: it outlives it
//   kxtest::ProgramRun game;
//   ASSERT_EQ(screen.start(dir.file("xvfb.txt")), "");
//   game.start(kxtest::build_dir() + "/wanderkid", {}, dir.path(), dir.file("out.txt"));
//   const std::string window = game.find_window();
//   EXPECT_EQ(kxtest::wait_for_probes(window, shot, probes, count), "");
//   kxtest::shift_key_until(window, "b", [&] { return saved(); }, std::chrono::seconds(60));
//   EXPECT_EQ(game.press_until_exit(window, "Escape", std::chrono::seconds(30)), 0);
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kxTestUtil.h"

namespace kxtest {

struct ToolResult {
    int status = -1;
    std::string out;
};

// Runs a program found on PATH with its arguments (no shell) and collects its stdout.
inline ToolResult run_tool(const std::vector<std::string>& args) {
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

inline bool has_tool(const char* name) { return run_tool({"which", name}).status == 0; }

// The build folder ctest names; "build" when run by hand from the source root.
inline std::string build_dir() {
    const char* b = std::getenv("WK_BUILD_DIR");
    return b ? b : "build";
}

// An X server of the test's own (Xvfb, one 1280 x 720 x 24 screen) that DISPLAY names while it
// runs, so that the programs and X tools the test starts meet nothing of other tests. On the
// display a parallel run shares, every program's window lies over the same pixels and takes the
// keyboard focus when it shows (SDL does so where no window manager runs): screenshots showed
// another test's window, and keys xdotool typed on the keyboard for the focused window reached
// another test's program (an Escape can end it under its test). The pointer is shared there too.
class XServer {
public:
    XServer() = default;
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server (its messages into log_path) and points DISPLAY at it; empty when it
    // takes connections, else what went wrong.
    std::string start(const std::string& log_path) {
        if (pid > 0) return "";
        int ready[2];
        if (pipe(ready) != 0) return "no pipe for Xvfb";
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a test that crashed
            close(ready[0]);
            const int fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
            // it picks a free display itself and writes its number to the pipe once it serves
            const std::string fd_text = std::to_string(ready[1]);
            // -noreset: a server that resets when its last client leaves refuses connections
            // meanwhile, and the program may come just after a search of ours
            execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   "-ac", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        if (pid > 0) number = read_display_number(ready[0]);
        close(ready[0]);
        if (number.empty()) {
            stop();
            return "Xvfb did not start (Debian package xvfb); it printed:\n" + read_file(log_path);
        }
        const char* old = std::getenv("DISPLAY");
        old_display = old ? old : "";
        had_display = old != nullptr;
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        return "";
    }

    // Ends the server and gives DISPLAY back its former value.
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);  // it removes its lock file then
        for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
        if (display.empty()) return;
        if (had_display) setenv("DISPLAY", old_display.c_str(), 1);
        else unsetenv("DISPLAY");
        display.clear();
    }

    const std::string& get_display() const { return display; }

private:
    // The digits the server writes once it serves; empty when it ended or 30 s passed first.
    static std::string read_display_number(int fd) {
        using Clock = std::chrono::steady_clock;
        std::string text;
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(fd, &c, 1) != 1) break;
            if (c == '\n') break;
            text += c;
        }
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return "";
        return text;
    }

    pid_t pid = -1;
    std::string display;
    std::string old_display;
    bool had_display = false;
};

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
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;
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

inline bool near(const Rgb& c, int r, int g, int b) {
    return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2;
}

inline std::string describe(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A screen point and the colour it must show.
struct Probe {
    int x, y, r, g, b;
};

// A screenshot of the window into the PNG file. import holds the whole display while it reads,
// and may wait for ever on a window that went away: it gets a few seconds.
inline bool take_screenshot(const std::string& window, const std::string& shot) {
    return run_tool({"timeout", "10", "import", "-window", window, shot}).status == 0;
}

// Screenshots of the window into shot until a 1280 x 720 one shows every probe's colour or the
// limit passes; what the last one showed instead, empty when all matched.
inline std::string wait_for_probes(const std::string& window, const std::string& shot, const Probe* probes, size_t count,
                                   std::chrono::seconds limit = std::chrono::seconds(20)) {
    using Clock = std::chrono::steady_clock;
    std::string mismatches = "no screenshot";
    for (const Clock::time_point end = Clock::now() + limit; Clock::now() < end && !mismatches.empty();) {
        if (take_screenshot(window, shot)) {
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

// Screenshots of the window into shot until one shows more than one colour: the program has
// drawn a frame (a window shows one colour before its first), so its frame loop runs.
inline bool wait_for_drawing(const std::string& window, const std::string& shot,
                             std::chrono::seconds limit = std::chrono::seconds(30)) {
    using Clock = std::chrono::steady_clock;
    for (const Clock::time_point end = Clock::now() + limit; Clock::now() < end;) {
        if (take_screenshot(window, shot)) {
            Screenshot s(shot);
            const Rgb first = s.width() > 0 && s.height() > 0 ? s.at(0, 0) : Rgb{};
            for (int y = 0; y < s.height(); y += 4)
                for (int x = 0; x < s.width(); x += 4) {
                    const Rgb c = s.at(x, y);
                    if (c.r != first.r || c.g != first.g || c.b != first.b) return true;
                }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return false;
}

// On the test's own display the program's window holds the keyboard focus (SDL takes it when the
// window shows), so xdotool types the keys for it on the display's keyboard.

// Sends Shift+key to the window until done() holds; false when limit passed first. Frames can be
// slow under load, so the whole sequence is sent again, the shift held longer each time.
inline bool shift_key_until(const std::string& window, const std::string& key, const std::function<bool()>& done,
                            std::chrono::seconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + limit;
    for (int hold_ms = 200; Clock::now() < end; hold_ms = std::min(2 * hold_ms, 1600)) {
        run_tool({"xdotool", "keydown", "--window", window, "Shift_L"});
        std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
        run_tool({"xdotool", "key", "--window", window, key});
        std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
        run_tool({"xdotool", "keyup", "--window", window, "Shift_L"});
        for (const Clock::time_point wait = Clock::now() + std::chrono::seconds(3); Clock::now() < wait;) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return done();
}

// One started program; killed when still running at the end of the test.
class ProgramRun {
public:
    ProgramRun() = default;
    ~ProgramRun() { stop(); }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the program with its arguments in the folder, stdout and stderr into out_path.
    // False when it is not built.
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
               const std::string& out_path) {
        if (access(program.c_str(), X_OK) != 0) return false;
        // under the sanitizers: libdbus (which SDL loads) loses a block of its own while running
        const std::string lsan = "suppressions=" + source_dir() + "/tests/game/wanderkid_lsan.supp";
        end_status = -1;
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
            setenv("SDL_AUDIODRIVER", audio_driver.c_str(), 1);
            setenv("LSAN_OPTIONS", lsan.c_str(), 0);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        return pid > 0;
    }

    // The exit status, or -1 when the process did not end in time (it is then killed at the end)
    // or a signal ended it.
    int wait_for_exit(std::chrono::seconds limit) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + limit;
        while (!ended() && pid > 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ended() && WIFEXITED(end_status) ? WEXITSTATUS(end_status) : -1;
    }

    // True once the process ended (its status is then kept).
    bool ended() {
        if (pid <= 0) return end_status != -1;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        pid = -1;
        end_status = status;
        return true;
    }

    // For a failure message: whether the program still runs, else how it ended.
    std::string state() {
        if (!ended()) return pid > 0 ? "the program still runs" : "the program did not start";
        if (WIFSIGNALED(end_status)) return "the program was ended by signal " + std::to_string(WTERMSIG(end_status));
        return "the program ended with status " + std::to_string(WEXITSTATUS(end_status));
    }

    // Our window, once it is mapped; empty when none showed within 30 s or the program ended.
    std::string find_window() {
        using Clock = std::chrono::steady_clock;
        std::string window;
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
             Clock::now() < end && window.empty() && !ended() && pid > 0;) {
            const ToolResult r = run_tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid),
                                           "--name", "^Wander Kid Journeys$"});
            if (r.status == 0 && !r.out.empty()) window = r.out.substr(0, r.out.find('\n'));
            else std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return window;
    }

    // Presses the key until the program ends; its exit status, or -1 when it still ran at the
    // end of the limit. A press can come while a slow frame ignores it: it is made again.
    int press_until_exit(const std::string& window, const std::string& key, std::chrono::seconds limit) {
        using Clock = std::chrono::steady_clock;
        for (const Clock::time_point end = Clock::now() + limit; !ended() && pid > 0 && Clock::now() < end;) {
            run_tool({"xdotool", "key", "--window", window, key});
            wait_for_exit(std::chrono::seconds(3));
        }
        return wait_for_exit(std::chrono::seconds(0));
    }

    // Kills the program when it still runs.
    void stop() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        end_status = -1;
    }

    pid_t get_pid() const { return pid; }

    // SDL's audio driver for the programs started from now on: SDL_AUDIODRIVER.
    std::string audio_driver = "dummy";

private:
    pid_t pid = -1;
    int end_status = -1;  // the wait status once it ended
};

}  // namespace kxtest
