// Base of the game's states. The state manager keeps them on a stack and drives them through
// enter, exit, update and draw.
#pragma once

#include "foundation/kxResource.h"

class kxGameState : public kxResource {
public:
    kxGameState() { set_name("Default"); }
    ~kxGameState() override = default;

    virtual void enter() {}
    virtual void exit() {}
    virtual void update() {}
    virtual void draw() {}

    // A suspended state is neither updated nor drawn.
    void set_suspended(bool on) { suspended = on; }
    bool is_suspended() const { return suspended; }
    // A finished state leaves the stack at the manager's next update.
    void set_finished(bool on) { finished = on; }
    bool is_finished() const { return finished; }

private:
    bool suspended = false;
    bool finished = false;
};
