// Text gathered during a frame and printed once by the frame loop; also a millisecond
// stopwatch over the engine's ticks for timing a piece of work.
#pragma once

#include "foundation/kxString.h"

class kxDebugText {
public:
    // Made on first use.
    static kxDebugText* get_instance();
    static void destroy_instance();

    void add_line(const char* line);
    void start_ticks();
    void lap_ticks();
    // current - previous, in milliseconds
    int get_elapsed() const;
    // "Ticks: <elapsed>\n"
    void add_ticks();
    // lap_ticks, then "Ticks for <label>: <elapsed>\n"
    void add_lap(const char* label);
    // Prints the text as it is (never as a format) and empties it.
    void flush();

    const kxString& get_text() const { return text; }

private:
    kxDebugText() = default;

    kxString text;
    int previous_tick = 0;
    int current_tick = 0;

    static kxDebugText* instance;
};
