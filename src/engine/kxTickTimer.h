// Millisecond stopwatch over SDL's tick counter. The engine times each frame with one.
#pragma once

#include <cstdint>

class kxTickTimer {
public:
    kxTickTimer() = default;

    void start();
    void stop();
    void pause();
    void unpause();
    // 0 when not started; the ticks at the pause while paused; otherwise the ticks since start.
    uint32_t get_ticks() const;
    bool is_started() const { return started; }
    bool is_paused() const { return paused && started; }

private:
    uint32_t start_tick = 0;
    uint32_t paused_ticks = 0;
    bool paused = false;
    bool started = false;
};
