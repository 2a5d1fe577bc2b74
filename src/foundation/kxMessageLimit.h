// Keeps a line that a data fault would print every frame to at most one a second. A data line
// goes through kxDataReport::print_limited, which asks allow() and, after the line, calls
// report_dropped(), which adds one line with the number of times the line was held back since it
// last printed.
//
//   static kxMessageLimit limit;
//   kxDataReport::print_limited(limit, "ERROR ...\n");
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

class kxMessageLimit {
public:
    // Minimum milliseconds between two prints of one line.
    static const int interval_ms = 1000;

    // True for the first call and for the first one a second or more after the last print;
    // otherwise counts the line as dropped.
    bool allow() {
        const int64_t now = clock ? clock() : steady_ms();
        if (seen == generation && now - last < interval_ms) {
            hold();
            return false;
        }
        if (seen != generation) dropped = 0;
        seen = generation;
        last = now;
        return true;
    }

    // What allow() would answer now, changing nothing.
    bool would_allow() const { return seen != generation || (clock ? clock() : steady_ms()) - last >= interval_ms; }
    // Counts one line held back.
    void hold() { ++dropped; }

    // After the line allow() let through: "(repeats of the line above not printed: N)", N being
    // the lines held back since it last printed, when N > 0; the count starts again.
    void report_dropped() {
        if (dropped > 0) printf("(repeats of the line above not printed: %d)\n", dropped);
        dropped = 0;
    }

    int get_dropped() const { return dropped; }

    // Tests: every limit starts afresh (the next line prints), and a clock of their own
    // (null: the steady clock).
    static void forget_all() { ++generation; }
    static void set_clock(int64_t (*ms)()) { clock = ms; }

private:
    static int64_t steady_ms() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    int64_t last = 0;
    int dropped = 0;
    unsigned seen = ~0u;
    static inline unsigned generation = 0;
    static inline int64_t (*clock)() = nullptr;
};
