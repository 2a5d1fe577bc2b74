#include "gui/kxWorldConsole.h"

void kxWorldConsole::update() {
    console.update();
    if (console.is_command_ready()) run_line(console.get_command().get_chars());
}

// hide also forgets the frame's submission
void kxWorldConsole::close() { console.hide(); }

void kxWorldConsole::run_line(const char*) {
    if (!progress) {
        console.print("console: no game running");
        return;
    }
    // WAITS: the script runner: the line goes through strip_script_comment and
    // split_script_line into a heap kxScript, the runner starts afresh on (progress, room,
    // script), is stepped once with 0, and its request is dropped.
}
