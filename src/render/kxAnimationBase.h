// Stepping of every animation kind, counted in game frames: each frame stays current for the
// show time, then the next one (or the previous one, reversed) follows; a looping animation
// wraps, a non-looping one stops on its last frame.
#pragma once

class kxAnimationBase {
public:
    kxAnimationBase() = default;
    virtual ~kxAnimationBase() = default;

    virtual int get_frame_count() const = 0;

    void set_loop(bool on) { loop = on; }
    bool get_loop() const { return loop; }
    void set_reverse(bool on) { reverse = on; }
    bool get_reverse() const { return reverse; }
    // One call per game frame. An animation without frames stays at frame 0.
    void update();
    void reset();
    // Never for a looping animation; otherwise on the last frame (the first, reversed) once
    // it has been shown for the whole show time.
    bool is_done() const;
    // Show time = base show time / speed rounded, at least 1; speeds below 0.01 count as 0.01.
    void set_speed(float speed);
    int get_duration() const { return get_frame_count() * show_time; }
    int get_current_index() const { return current_frame; }
    int get_timer() const { return timer; }
    int get_show_time() const { return show_time; }
    int get_base_show_time() const { return base_show_time; }

protected:
    void set_show_time(int t) {
        base_show_time = t;
        show_time = t;
    }
    // The current frame kept inside 0 .. count - 1 (0 without frames): the frame list may
    // have been replaced by a shorter one since the last step.
    int get_safe_index(int count) const {
        return current_frame < 0 || count <= 0 ? 0 : (current_frame >= count ? count - 1 : current_frame);
    }

    bool loop = true;
    bool reverse = false;
    int base_show_time = 5;
    int show_time = 5;
    int timer = 0;
    int current_frame = 0;
};
