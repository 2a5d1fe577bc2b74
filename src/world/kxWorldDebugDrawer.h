// Debug lines over the world: six switches choose what the room and its objects draw into one
// line batcher, which is submitted every frame, empty when every switch is off.
#pragma once

#include "foundation/kxFixedBox.h"
#include "render/kxSimpleBatcher.h"

class kxKeyboard;

class kxWorldDebugDrawer {
public:
    enum { SWITCH_BLOCKS = 0, SWITCH_COLLISION = 1, SWITCH_BOUNDS = 2, SWITCH_LIGHTS = 3, SWITCH_PATHS = 4,
           SWITCH_OUTLINES = 5, SWITCH_COUNT = 6 };

    kxFixedBox camera_box;  // written by the runner each frame

    kxWorldDebugDrawer() { reset(); }
    // The "line_batcher" definition and the engine's keyboard.
    void bind();
    // Keys F1 to F6 (no binding uses them) flip switches 0 to 5.
    void update();
    // Submits the batcher for this frame.
    void draw();
    void reset();

    bool is_on(int index) const { return index >= 0 && index < SWITCH_COUNT && switches[index]; }
    void set_switch(int index, bool on) {
        if (index >= 0 && index < SWITCH_COUNT) switches[index] = on;
    }
    kxSimpleBatcher& get_batcher() { return batcher; }

private:
    bool switches[SWITCH_COUNT];
    kxSimpleBatcher batcher;
    kxKeyboard* keyboard = nullptr;
};
