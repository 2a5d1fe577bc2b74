/*
 * Runs each line submitted to the debug console as a one-line script against the progress and room
 * the running world set. update forwards the console's frame and hands a ready command to
 * run_line.
 */
#include "gui/kxWorldConsole.h"

#include "game/kxScriptList.h"
#include "game/kxScriptRunner.h"

kxWorldConsole::kxWorldConsole() = default;
kxWorldConsole::~kxWorldConsole() = default;

void kxWorldConsole::update() {
    console.update();
    if (console.is_command_ready()) run_line(console.get_command().get_chars());
}

// hide also forgets the frame's submission
void kxWorldConsole::close() { console.hide(); }

void kxWorldConsole::run_line(const char* text) {
    if (!progress) {
        console.print("console: no game running");
        return;
    }
    // The runner and script are made on the first line that has a progress, then reused for later
    // lines.
    if (!runner) runner.reset(new kxScriptRunner());
    if (!script) script.reset(new kxScript());
    kxString line(text);
    strip_script_comment(line);
    kxStringList compiled;
    split_script_line(line, compiled);
    // The script holds only this line's compiled commands.
    script->lines.clear();
    for (const kxString& l : compiled) *script->lines.alloc() = l;
    runner->start(progress, room_link.get(), script.get());
    runner->step(0);  // a blocking command's request is dropped
}
