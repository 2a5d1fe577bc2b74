// The whole game on the fake engine over a copy of the sample data with some files damaged:
// text edits on the XML files, byte edits on the caches (built first, then loaded instead of
// the XML files), files removed. play() cuts the intro short, begins a new game and walks the
// hero right, with the once-a-second limits of repeated lines on a clock of 60 frames a second.
//
//   kxtest::DamagedGame g({{"world.xml", "tile_pos_x=\"[0-9]+\"", "tile_pos_x=\"9\""}});
//   g.play(200);
//   EXPECT_NE(g.game.out.find("..."), std::string::npos);
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxMainMenuState.h"
#include "support/kxGameDriver.h"
#include "support/kxTestUtil.h"

namespace kxtest {

struct Edit {
    const char* file;  // under Data/
    std::string from;  // a pattern, its first match replaced (so the sample's other numbers may change)
    std::string to;
};

struct DamagedGame {
    TempDir dir;
    kxFolderControl folders;
    kxConfig config;
    GameDriver game;

    explicit DamagedGame(const std::vector<Edit>& edits) {
        std::filesystem::copy(source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        for (const Edit& e : edits) {
            const std::string path = dir.file("Data/") + e.file;
            const std::string text = read_file(path);
            const std::regex pattern(e.from);
            EXPECT_TRUE(std::regex_search(text, pattern)) << e.file << ": " << e.from;
            write_file(path, std::regex_replace(text, pattern, e.to, std::regex_constants::format_first_only));
        }
        folders.set_base_folder((dir.file("Data") + "/").c_str());
    }
    std::string root() const { return dir.file("Data") + "/"; }
    std::string path(const std::string& file) const { return root() + file; }
    void remove(const std::string& file) { std::filesystem::remove(path(file)); }

    // Builds the caches under Bin from the (damaged) sample and has the game load them; edit
    // then changes the bytes of a cache before the game runs.
    void use_caches(const std::function<void(const std::string& bin)>& edit = nullptr) {
        game.init();
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file(path("resources.xml").c_str()));
        capture_stdout([&] { game.get_resources().load(doc.get_root()); });
        kxMainMenuState menu;
        bool built = false;
        const std::string out = capture_stdout([&] {
            menu.init(nullptr);
            built = menu.build_caches();
        });
        ASSERT_TRUE(built) << out;
        if (edit) edit(path("Bin/"));
        config.binary = true;
    }

    // The intro is cut short, a new game begins on frame 12, and from frame walk_from on (0:
    // never) the hero walks right (through the street's east portal into the shop). The limits
    // on repeated lines start afresh and count time by frames, 60 a second.
    void play(int frames, int walk_from = 80) {
        for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);
        game.on_poll = [this](int frame) {
            if (frame == 12 && game.world()) game.world()->begin_new_game();
            if (on_frame) on_frame(frame);
        };
        if (walk_from > 0) game.key_down(walk_from, SDLK_RIGHT);
        clocked = &game;
        kxMessageLimit::forget_all();
        kxMessageLimit::set_clock(frame_clock);
        const bool opened = game.run(frames);
        kxMessageLimit::set_clock(nullptr);
        clocked = nullptr;
        ASSERT_TRUE(opened);
    }
    // Runs after each poll, after the new game has begun on its frame.
    std::function<void(int frame)> on_frame;

    // How often line (a whole line) was printed.
    int count(const std::string& line) const {
        int n = 0;
        for (size_t at = game.out.find(line); at != std::string::npos; at = game.out.find(line, at + 1))
            if ((at == 0 || game.out[at - 1] == '\n') && game.out.compare(at + line.size(), 1, "\n") == 0) ++n;
        return n;
    }
    // How many printed lines hold the text.
    int count_containing(const std::string& text) const {
        int n = 0;
        for (size_t at = game.out.find(text); at != std::string::npos; ++n) {
            const size_t end = game.out.find('\n', at);
            at = end == std::string::npos ? end : game.out.find(text, end);
        }
        return n;
    }

private:
    static inline const GameDriver* clocked = nullptr;
    static int64_t frame_clock() { return clocked ? static_cast<int64_t>(clocked->get_frame()) * 1000 / 60 : 0; }
};

}  // namespace kxtest
