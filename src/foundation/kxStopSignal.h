// A stop asked for from outside (SIGTERM): the handler only notes it; the frame loop sees the
// note and ends the program as Escape does, so that files are closed and output flushed.
//
//   kxStopSignal::install();                      // once, after the engine is up
//   if (kxStopSignal::is_raised()) engine->quit();
#pragma once

namespace kxStopSignal {

// Replaces SIGTERM's handler (the engine's own, which waits for an event poll, included).
void install();
bool is_raised();
// Forgets a stop already noted (tests).
void clear();

}  // namespace kxStopSignal
