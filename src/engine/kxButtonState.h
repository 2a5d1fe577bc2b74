// The state of one key or button for one frame, with the menu key repeat: one event on the
// press, a first repeat 25 frames later, then one every 7 frames while it stays down.
#pragma once

class kxButtonState {
public:
    bool hold = false;      // down
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    int hold_timer = 0;     // frames held since the press
    bool repeat_pressed = false;  // the frame of the press and every repeat
    int repeat_timer = 0;

    // Frame count at which the first repeat fires, and where the timer restarts after one.
    static const int repeat_first = 24;
    static const int repeat_restart = 18;

    // The repeat step, once per frame.
    void update_repeat() {
        repeat_pressed = false;
        if (pressed) {
            repeat_pressed = true;
            hold_timer = 0;
            repeat_timer = 0;
        } else if (hold) {
            if (hold_timer < 0x7fffffff) ++hold_timer;
            if (repeat_timer++ == repeat_first) {
                repeat_pressed = true;
                repeat_timer = repeat_restart;
            }
        } else {
            hold_timer = 0;
            repeat_timer = 0;
        }
    }

    // Down now: hold, pressed and repeat pressed, both timers back to 0.
    void press() {
        hold = true;
        pressed = true;
        repeat_pressed = true;
        hold_timer = 0;
        repeat_timer = 0;
    }
    void release() {
        hold = false;
        released = true;
    }
    void clear_edges() {
        pressed = false;
        released = false;
    }
};

// A repeat computed from other flags (actions, stick directions).
class kxRepeatState {
public:
    bool fired = false;
    int counter = 0;

    void reset() {
        fired = false;
        counter = 0;
    }

    void update(bool held, bool pressed) {
        fired = false;
        if (pressed) {
            fired = true;
            counter = 0;
        } else if (held) {
            if (counter++ == kxButtonState::repeat_first) {
                fired = true;
                counter = kxButtonState::repeat_restart;
            }
        } else {
            counter = 0;
        }
    }

    bool is_fired() const { return fired; }
};
