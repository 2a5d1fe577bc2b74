// What every minigame holds: its batchers (sprites, the full-screen fade overlay, debug lines),
// the overlay colour, the input that drives it and the finished flag the manager polls.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxPair.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"

class kxInputState;

class kxMinigameBase {
public:
    kxBasicBatcher batcher;
    kxSimpleBatcher overlay_batcher;
    kxSimpleBatcher line_batcher;
    kxColor overlay_color = kxColor(0, 0, 0, 255);  // the side-scroller fades by its alpha
    kxInputState* input = nullptr;                  // not owned
    bool draw_lines = false;                        // draw the line layer into line_batcher
    bool finished = false;                          // set when the player leaves
    kxPair size;
    int scale = 0;
    int frame_counter = 0;

    kxMinigameBase() = default;
    // Frees the three batchers' vertices.
    virtual ~kxMinigameBase();
    kxMinigameBase(const kxMinigameBase&) = delete;
    kxMinigameBase& operator=(const kxMinigameBase&) = delete;

    // From the title screen again; clears finished.
    virtual void restart() = 0;
    // One frame of game logic.
    virtual void update() = 0;
    // Queues the frame's drawing.
    virtual void draw() = 0;
    // A new screen size and pixel scale.
    virtual void resize(kxPair new_size, int new_scale) = 0;

    void set_input(kxInputState* state) { input = state; }
    bool is_finished() const { return finished; }
};
