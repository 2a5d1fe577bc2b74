// The running world's side of a minigame: a "do_minigame" request (or the desktop's selection)
// starts it and hands it the screen; each frame of minigame mode steps it, and once it reports
// finished it is stopped and control goes back in the same frame. The running world implements
// kxMinigameHost to switch its modes.
#pragma once

#include "foundation/kxPair.h"

class kxInputState;
class kxMinigameManager;

class kxMinigameHost {
public:
    virtual ~kxMinigameHost() = default;
    // The minigame has the screen from now on (minigame mode).
    virtual void on_minigame_started() = 0;
    // The minigame was left: back to the desktop when it started it, else to the world, whose
    // script goes on after its request.
    virtual void on_minigame_left() = 0;
};

class kxMinigameDriver {
public:
    // The height the world's scaled screen size is asked for.
    static const int requested_height = 360;

    // The manager and host are not owned; the present scaled screen is remembered (the world
    // initialises the manager with get_minigame_size and get_minigame_scale of it).
    void init(kxMinigameManager* minigames, kxMinigameHost* world);
    // Once a frame: when the engine's scaled size or scale changed, the manager is resized to
    // half the size at twice the scale.
    void check_screen();
    // Starts minigame index with that input, clears the screen to opaque black from now on and
    // tells the host.
    void start(int index, kxInputState* input);
    // One frame of minigame mode: the game steps; once finished it is stopped and the host
    // told, in the same frame.
    void update();

    // The minigame's size and scale for a scaled screen size and scale.
    static kxPair get_minigame_size(kxPair view_size) { return kxPair(view_size.x / 2, view_size.y / 2); }
    static int get_minigame_scale(int view_scale) { return view_scale * 2; }

private:
    kxMinigameManager* manager = nullptr;
    kxMinigameHost* host = nullptr;
    kxPair view_size;
    int view_scale = 0;
};
