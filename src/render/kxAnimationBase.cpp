/*
 * After reset the timer starts at 0, and each advance sets it to 1. With a show time of 5, the
 * first frame therefore lasts 6 updates and every later frame lasts 5.
 */
#include "render/kxAnimationBase.h"

#include "foundation/kxGeometry.h"

void kxAnimationBase::update() {
    if (timer < show_time) {
        ++timer;
        return;
    }
    const int count = get_frame_count();
    if (count <= 0) {
        current_frame = 0;
        return;
    }
    if (!reverse) {
        ++current_frame;
        if (current_frame >= count) {
            // current_frame stays on the last frame, and the timer stays at or above the show
            // time. is_done then holds, and every later update ends here again.
            if (!loop) {
                // the run is over: the timer keeps its value
                current_frame = count - 1;
                return;
            }
            current_frame = 0;
        }
    } else {
        --current_frame;
        if (current_frame < 0) {
            if (!loop) {
                current_frame = 0;
                return;
            }
            current_frame = count - 1;
        }
    }
    // It is set to 1, not 0, because this update already counts toward the new frame's show time.
    timer = 1;
}

void kxAnimationBase::reset() {
    timer = 0;
    show_time = base_show_time;
    const int count = get_frame_count();
    // A reversed animation starts on its last frame and ends on frame 0.
    current_frame = reverse && count > 0 ? count - 1 : 0;
}

bool kxAnimationBase::is_done() const {
    if (loop) return false;
    const int count = get_frame_count();
    const int end = reverse || count <= 0 ? 0 : count - 1;
    return current_frame == end && timer >= show_time;
}

void kxAnimationBase::set_speed(float speed) {
    if (speed < 0.01f) speed = 0.01f;
    // For example, a base of 5 at speed 0.5 gives 10, and at speed 4 it gives 1.25, which rounds
    // to 1.
    float t = static_cast<float>(base_show_time) / speed;
    // The clamp keeps the value inside the int range before it is rounded.
    if (t > 2.0e9f) t = 2.0e9f;  // a show time from data may be huge
    if (t < -2.0e9f) t = -2.0e9f;
    show_time = round_to_int(t);
    if (show_time == 0) show_time = 1;
}
