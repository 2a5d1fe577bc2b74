// The game state in which the game is played: it creates the running world when entered and
// deletes it when exited. Each frame it fills the first input record from the keyboard or the
// active game controller and from the mouse, tracks whether the mouse is in use, then steps
// the world once. Without world data (world.xml, or its cache in binary mode) there is no game:
// the state stops the program with a failure status.
#pragma once

#include "engine/kxGameState.h"
#include "engine/kxInputState.h"

class kxGameStateManager;
class kxKeyboard;
class kxMouse;
class kxWorld;

class PlayState : public kxGameState {
public:
    static const int input_count = 4;

    PlayState();
    // The world is deleted by exit, not here: at shutdown the state goes without its exit.
    ~PlayState() override = default;
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    void init(kxGameStateManager* manager_);
    void enter() override;
    void exit() override;
    void update() override;
    void draw() override;

    kxWorld* get_world() const { return world; }
    kxInputState& get_input(int i) { return inputs[i]; }
    bool is_mouse_in_use() const { return mouse_in_use; }
    bool is_keyboard_last() const { return keyboard_last; }

private:
    void read_mouse();

    kxGameStateManager* manager = nullptr;
    kxKeyboard* keyboard = nullptr;
    kxMouse* mouse = nullptr;
    kxWorld* world = nullptr;
    kxInputState inputs[input_count];
    bool mouse_in_use = false;
    bool keyboard_last = true;
    int world_ticks = 1;
};
