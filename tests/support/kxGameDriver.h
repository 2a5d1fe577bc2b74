// The whole game on the fake engine: the real state manager's frame loop, fed by a frame script
// of input events and stopped at a frame limit, recording at each present what the player would
// see (world mode, runner mode and counter, fade, room, hero, money).
//
//   kxtest::GameDriver game;            // 640 x 360 window, data root already set
//   game.tap(3, SDLK_RETURN);           // Enter down in frame 3, up in frame 4
//   game.on_poll = [&](int frame) { if (frame == 2) game.world()->begin_new_game(); };
//   game.run(200);
//   EXPECT_EQ(game.records.back().money, 20);
#pragma once

#include <SDL.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/kxDebugText.h"
#include "foundation/kxFixedVector3.h"
#include "game/PlayState.h"
#include "game/kxGameStateManager.h"
#include "game/kxWorld.h"
#include "kxFakeEngine.h"
#include "kxTestInput.h"
#include "kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldRoom.h"

namespace kxtest {

// What one presented frame showed; -1 (and a zero point) where there is nothing yet.
struct GameRecord {
    int frame = 0;
    int world_mode = -1;
    int runner_mode = -1;
    int counter = 0;
    int fade_alpha = 0;
    int room_id = -1;
    kxFixedVector3 hero;
    int money = 0;
};

// On the fake engine (GameDriver), or on another engine double derived from it (GlGameDriver
// in kxGlGameDriver.h draws each frame through a real render device).
template <class Engine>
class GameDriverOn : public Engine {
public:
    using Engine::Engine;
    // The play state is deleted without its exit, as at the program's end; its world is freed
    // here so that leak checks see none.
    ~GameDriverOn() override {
        if (manager && world()) manager->get_play_state()->exit();
        delete manager;
    }

    // ---- the frame script (frames count from 1, the first poll) ----
    void at(int frame, const SDL_Event& e) { script[frame].push_back(e); }
    void key_down(int frame, int sdl_key) { at(frame, key_event(SDL_KEYDOWN, sdl_key)); }
    void key_up(int frame, int sdl_key) { at(frame, key_event(SDL_KEYUP, sdl_key)); }
    // Down in that frame, up in the next.
    void tap(int frame, int sdl_key) {
        key_down(frame, sdl_key);
        key_up(frame + 1, sdl_key);
    }
    // Held from the first frame up to (not including) the last.
    void hold(int first, int last, int sdl_key) {
        key_down(first, sdl_key);
        key_up(last, sdl_key);
    }
    // Runs after each poll, before the states update (scripted choices, placing the hero).
    std::function<void(int frame)> on_poll;

    // Opens a fresh manager on this engine and runs it until the engine stops or the frame
    // limit is reached (the limit's frame is updated, not drawn); stdout goes to out.
    bool run(int frame_limit) {
        limit = frame_limit;
        this->init();
        delete manager;
        manager = new kxGameStateManager();
        bool opened = false;
        out = capture_stdout([&] {
            opened = manager->open(this);
            if (opened) manager->run();
        });
        kxDebugText::destroy_instance();
        return opened;
    }

    kxWorld* world() const { return manager ? manager->get_play_state()->get_world() : nullptr; }
    // For an on_poll that starts from the title menu: while no game runs, Enter goes down and
    // up every 8 frames and the answer is true (the frame is the menu's, not the test's).
    bool enter_until_running(int frame) {
        kxWorld* w = world();
        if (!w || w->is_game_running()) return false;
        if (frame % 8 <= 1) this->queue_event(key_event(frame % 8 == 0 ? SDL_KEYDOWN : SDL_KEYUP, SDLK_RETURN));
        return true;
    }
    // Begins a new game once the title reaches the main menu: true until a game runs, so that
    // a frame's steps can wait for it.
    bool new_game_until_running() {
        kxWorld* w = world();
        if (!w) return true;
        if (w->is_game_running()) return false;
        if (w->get_mode() == kxWorld::MODE_MAIN_MENU) w->begin_new_game();
        return true;
    }
    int get_frame() const { return frame; }
    // The first record from that frame on in which the test holds, null when none does.
    const GameRecord* find(const std::function<bool(const GameRecord&)>& test, int from = 0) const {
        for (const GameRecord& r : records)
            if (r.frame >= from && test(r)) return &r;
        return nullptr;
    }

    std::vector<GameRecord> records;
    std::string out;
    kxGameStateManager* manager = nullptr;

    void poll_events() override {
        ++frame;
        auto it = script.find(frame);
        if (it != script.end())
            for (const SDL_Event& e : it->second) this->queue_event(e);
        Engine::poll_events();
        if (frame >= limit) this->quit();
        if (on_poll) on_poll(frame);
    }
    // Runs before each present, while the frame's batchers are still registered.
    std::function<void()> on_present;
    void present() override {
        if (on_present) on_present();
        Engine::present();
        GameRecord r;
        r.frame = frame;
        if (kxWorld* w = world()) {
            kxWorldRunner& runner = w->get_runner();
            r.world_mode = w->get_mode();
            if (w->is_game_running()) {
                r.runner_mode = runner.get_mode();
                r.counter = runner.get_counter();
                r.fade_alpha = runner.get_fade_alpha();
                r.money = runner.get_game_progress().get_money();
                if (kxWorldRoom* room = runner.get_current_room()) r.room_id = room->get_id();
                if (kxWorldHero* h = runner.get_first_hero())
                    if (h->get_room()) r.hero = h->get_anchor_point(4, 2);
            }
        }
        records.push_back(r);
    }

private:
    std::map<int, std::vector<SDL_Event>> script;
    int frame = 0;
    int limit = 0;
};

class GameDriver : public GameDriverOn<kxFakeEngine> {
public:
    using GameDriverOn<kxFakeEngine>::GameDriverOn;
};

}  // namespace kxtest
