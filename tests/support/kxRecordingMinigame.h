// Doubles around the minigame manager: a minigame that logs every call, creators that build it
// in place of a kind's real game, and a host that records how the running world is switched.
// Every line goes to one shared log in call order.
//
//   kxtest::MinigameCreatorSwap swap(kxMinigameManager::KIND_SIDESCROLL);   // restored at scope end
//   manager.start(0, &input);
//   EXPECT_EQ(kxtest::minigame_log().lines[0], "create 1 root sidescroller no cache 320 180 4");
//
// A game sets finished when the back action was pressed in the frame it updates. A creator
// handed a cache reads cache_ints ints from it, as a game reads its data.
#pragma once

#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxBinaryFile.h"
#include "minigames/layer/kxMinigameBase.h"
#include "minigames/layer/kxMinigameDriver.h"
#include "minigames/layer/kxMinigameManager.h"

namespace kxtest {

struct MinigameLog {
    std::vector<std::string> lines;
    int alive = 0;             // recording games not yet deleted
    int cache_ints = 1;        // ints a creator reads from a cache
    bool create_none = false;  // creators return null

    void clear() {
        lines.clear();
        cache_ints = 1;
        create_none = false;
    }
    void add(const std::string& line) { lines.push_back(line); }
};

inline MinigameLog& minigame_log() {
    static MinigameLog log;
    return log;
}

class RecordingMinigame : public kxMinigameBase {
public:
    explicit RecordingMinigame(int kind) : tag("game" + std::to_string(kind)) { ++minigame_log().alive; }
    ~RecordingMinigame() override {
        --minigame_log().alive;
        minigame_log().add(tag + " delete");
    }
    void restart() override {
        finished = false;
        minigame_log().add(tag + " restart");
    }
    void update() override {
        ++frame_counter;
        if (input && input->back.pressed) finished = true;
        minigame_log().add(tag + " update");
    }
    void draw() override { minigame_log().add(tag + " draw"); }
    void resize(kxPair s, int sc) override {
        size = s;
        scale = sc;
        minigame_log().add(tag + " resize " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(sc));
    }

    std::string tag;
};

template <int Kind>
kxMinigameBase* create_recording_minigame(const kxMinigameStart& s) {
    MinigameLog& log = minigame_log();
    log.add("create " + std::to_string(Kind) + " root " + (s.root.is_valid() ? s.root.get_name() : "none") +
            (s.cache ? " cache " : " no cache ") + std::to_string(s.size.x) + " " + std::to_string(s.size.y) + " " +
            std::to_string(s.scale));
    if (s.cache)
        for (int i = 0; i < log.cache_ints; ++i) {
            int v = 0;
            s.cache->serialize_int(v);
        }
    if (log.create_none) return nullptr;
    RecordingMinigame* game = new RecordingMinigame(Kind);
    game->set_input(s.input);
    game->resize(s.size, s.scale);
    game->restart();
    return game;
}

// Puts the recording creator in place of a kind's for the scope and clears the log.
class MinigameCreatorSwap {
public:
    explicit MinigameCreatorSwap(int kind)
        : kind_(kind),
          old_(kxMinigameManager::set_creator(kind, kind == kxMinigameManager::KIND_TENNIS
                                                         ? create_recording_minigame<kxMinigameManager::KIND_TENNIS>
                                                         : create_recording_minigame<kxMinigameManager::KIND_SIDESCROLL>)) {
        minigame_log().clear();
    }
    ~MinigameCreatorSwap() { kxMinigameManager::set_creator(kind_, old_); }
    MinigameCreatorSwap(const MinigameCreatorSwap&) = delete;
    MinigameCreatorSwap& operator=(const MinigameCreatorSwap&) = delete;

private:
    int kind_;
    kxMinigameCreator old_;
};

// The running world's modes around a minigame: 4 playing, 2 minigame.
class RecordingMinigameHost : public kxMinigameHost {
public:
    int mode = 4;
    void on_minigame_started() override {
        mode = 2;
        minigame_log().add("host started");
    }
    void on_minigame_left() override {
        mode = 4;
        minigame_log().add("host left");
    }
};

}  // namespace kxtest
