// The mouse: three buttons, the position in window pixels and what moved this frame.
#pragma once

#include "engine/kxButtonState.h"
#include "foundation/kxPair.h"

class kxMouse {
public:
    static const int button_count = 3;  // 0 left, 1 middle, 2 right

    kxMouse() : wheel(0, 0), position(0, 0), movement(0, 0), motion(0, 0) {}

    // Start of an input frame: edges, wheel, movement and motion cleared; the position stays.
    void new_frame() {
        for (kxButtonState& b : buttons) b.clear_edges();
        wheel = kxPair(0, 0);
        movement = kxPair(0, 0);
        motion = kxPair(0, 0);
    }
    // After the frame's events.
    void update_repeat() {
        for (kxButtonState& b : buttons) b.update_repeat();
    }

    void press(int i) {
        if (!valid(i)) return;
        buttons[i].hold = true;
        buttons[i].pressed = true;
    }
    void release(int i) {
        if (!valid(i)) return;
        buttons[i].hold = false;
        buttons[i].released = true;
    }
    // The movement is the step from the previous position.
    void set_position(int x, int y) {
        movement = window_moved ? kxPair(0, 0) : kxPair(x - position.x, y - position.y);
        position = kxPair(x, y);
        window_moved = false;
    }
    // Called before set_position for the same event, which ends a window change's mark.
    void add_motion(const kxPair& m) {
        if (window_moved) return;
        motion.x += m.x;
        motion.y += m.y;
    }
    // The window changed its size or place under the pointer: the next position the system
    // reports is where the still pointer now lies in it, neither movement nor motion.
    void window_changed() { window_moved = true; }
    void add_wheel_x(int v) { wheel.x += v; }
    void add_wheel_y(int v) { wheel.y += v; }

    kxButtonState get_button(int i) const { return valid(i) ? buttons[i] : kxButtonState(); }
    bool is_down(int i) const { return valid(i) && buttons[i].hold; }
    bool is_pressed(int i) const { return valid(i) && buttons[i].pressed; }
    bool is_released(int i) const { return valid(i) && buttons[i].released; }
    bool any_pressed() const { return buttons[0].pressed || buttons[1].pressed || buttons[2].pressed; }

    kxPair get_position() const { return position; }
    kxPair get_movement() const { return movement; }
    kxPair get_motion() const { return motion; }
    kxPair get_wheel() const { return wheel; }

private:
    static bool valid(int i) { return i >= 0 && i < button_count; }

    kxPair wheel;
    kxButtonState buttons[button_count];
    kxPair position;
    kxPair movement;
    kxPair motion;
    bool window_moved = false;
};
