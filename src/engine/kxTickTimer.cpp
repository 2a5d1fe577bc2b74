/*
 * Measures elapsed milliseconds over SDL_GetTicks. Pausing freezes the elapsed count in
 * paused_ticks, and unpausing moves start_tick back by that count, so the time spent paused is
 * left out.
 */
#include "engine/kxTickTimer.h"

#include <SDL.h>

// Tick arithmetic is unsigned: SDL's counter wraps after 49 days and the differences stay right.

void kxTickTimer::start() {
    started = true;
    paused = false;
    start_tick = SDL_GetTicks();
    paused_ticks = 0;
}

void kxTickTimer::stop() {
    started = false;
    paused = false;
    start_tick = 0;
    paused_ticks = 0;
}

void kxTickTimer::pause() {
    if (!started || paused) return;
    paused = true;
    paused_ticks = SDL_GetTicks() - start_tick;
    start_tick = 0;
}

void kxTickTimer::unpause() {
    if (!started || !paused) return;
    paused = false;
    // Paused at 300 ms elapsed and unpaused at tick 10000: start_tick becomes 9700, and get_ticks
    // goes on from 300.
    start_tick = SDL_GetTicks() - paused_ticks;
    paused_ticks = 0;
}

uint32_t kxTickTimer::get_ticks() const {
    if (!started) return 0;
    if (paused) return paused_ticks;
    return SDL_GetTicks() - start_tick;
}
