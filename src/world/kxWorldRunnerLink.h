// What a room reaches of the running world: the static database, the player's progress and the
// world's event list. The world runner implements it; tests use a recording double.
#pragma once

class kxGameProgress;
class kxScript;
class kxWorldDatabase;
class kxWorldEventList;

class kxWorldRunnerLink {
public:
    virtual ~kxWorldRunnerLink() = default;
    // Each may be null while the world is being set up.
    virtual kxWorldDatabase* get_database() = 0;
    virtual kxGameProgress* get_progress() = 0;
    virtual kxWorldEventList* get_world_events() = 0;
    // A script the world runs as an action with that first value (yards that fire); a world
    // that runs no scripts ignores it.
    virtual void add_action_request(int first_value, kxScript* script) {
        (void)first_value;
        (void)script;
    }
};
