// The debug console of the running game: every line typed into it is compiled like a line of a
// script file and run at once by a runner of its own, on the progress and the current room
// that the running world hands over. A blocking command on a typed line is dropped.
#pragma once

#include <memory>

#include "gui/kxDebugConsole.h"
#include "world/kxWorldRoomScript.h"

class kxGameProgress;
class kxScript;
class kxScriptRunner;
class kxWorldRoom;

class kxWorldConsole {
public:
    kxWorldConsole();
    ~kxWorldConsole();
    kxWorldConsole(const kxWorldConsole&) = delete;
    kxWorldConsole& operator=(const kxWorldConsole&) = delete;

    kxDebugConsole& get_console() { return console; }
    // Called by the running world at its init and whenever the current room changes.
    void set_progress(kxGameProgress* p) { progress = p; }
    void set_room(kxWorldRoom* r) {
        room = r;
        room_link.set_room(r);
    }
    kxGameProgress* get_progress() const { return progress; }
    kxWorldRoom* get_room() const { return room; }

    // The console's frame; a submitted line runs as a script, or without a progress logs
    // "console: no game running".
    void update();
    // Hides the console and forgets a submission of this frame.
    void close();
    void draw() { console.draw(); }

    // Compiles and runs one line (what update does with a submission).
    void run_line(const char* line);

private:
    kxDebugConsole console;
    kxWorldRoom* room = nullptr;
    kxGameProgress* progress = nullptr;
    kxWorldRoomScript room_link;
    // made at the first typed line: the runner's scopes are large
    std::unique_ptr<kxScriptRunner> runner;
    std::unique_ptr<kxScript> script;
};
