/*
 * Collects lines and tick timings into one string, which flush writes to standard output and then
 * empties. The single instance is made on first get_instance and removed by destroy_instance.
 * start_ticks sets the current tick, and each lap moves it to previous before reading a new one,
 * so get_elapsed measures between the last two readings.
 */
#include "engine/kxDebugText.h"

#include <cstdio>

#include "engine/kxEngine.h"

kxDebugText* kxDebugText::instance = nullptr;

kxDebugText* kxDebugText::get_instance() {
    if (!instance) instance = new kxDebugText();
    return instance;
}

void kxDebugText::destroy_instance() {
    delete instance;
    instance = nullptr;
}

// With no engine the tick reads 0, so timing calls made by tools do not need p_engine.
static int engine_ticks() { return p_engine ? static_cast<int>(p_engine->get_ticks()) : 0; }

void kxDebugText::add_line(const char* line) {
    text += line;
    text += '\n';
}

void kxDebugText::start_ticks() { current_tick = engine_ticks(); }

void kxDebugText::lap_ticks() {
    previous_tick = current_tick;
    current_tick = engine_ticks();
}

// For example, a previous tick of -6 (an unsigned counter just before it wraps) and a current tick
// of 4 give 10.
int kxDebugText::get_elapsed() const {
    // the tick counter may wrap: subtract without overflow
    return static_cast<int>(static_cast<unsigned int>(current_tick) - static_cast<unsigned int>(previous_tick));
}

void kxDebugText::add_ticks() {
    text += "Ticks: ";
    text.append_int(get_elapsed());
    text += '\n';
}

void kxDebugText::add_lap(const char* label) {
    lap_ticks();
    text += "Ticks for ";
    text += label;
    text += ": ";
    text.append_int(get_elapsed());
    text += '\n';
}

void kxDebugText::flush() {
    // Nothing is written when nothing was added; clearing afterwards starts the next batch empty.
    if (text.is_empty()) return;
    fputs(text.get_chars(), stdout);
    text = "";
}
