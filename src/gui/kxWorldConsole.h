// The debug console of the running game: lines typed into it are meant to run as one-line
// scripts on the progress and the current room, which the running world hands over.
#pragma once

#include "gui/kxDebugConsole.h"

class kxGameProgress;
class kxWorldRoom;

class kxWorldConsole {
public:
    kxDebugConsole& get_console() { return console; }
    // Called by the running world at its init and whenever the current room changes.
    void set_progress(kxGameProgress* p) { progress = p; }
    void set_room(kxWorldRoom* r) { room = r; }
    kxGameProgress* get_progress() const { return progress; }
    kxWorldRoom* get_room() const { return room; }

    // The console's frame; a submitted line without a progress logs "console: no game running".
    void update();
    // Hides the console and forgets a submission of this frame.
    void close();
    void draw() { console.draw(); }

private:
    void run_line(const char* line);

    kxDebugConsole console;
    kxWorldRoom* room = nullptr;
    kxGameProgress* progress = nullptr;
};
