#include "foundation/kxStopSignal.h"

#include <signal.h>

namespace {

volatile sig_atomic_t raised = 0;

// Only an async-signal-safe store: everything else waits for the frame loop.
void note_stop(int) { raised = 1; }

}  // namespace

namespace kxStopSignal {

void install() {
    struct sigaction action = {};
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

bool is_raised() { return raised != 0; }

void clear() { raised = 0; }

}  // namespace kxStopSignal
