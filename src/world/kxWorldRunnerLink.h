// What a room reaches of the running world: the static database, the player's progress and the
// world's event list. The world runner implements it; tests use a recording double.
#pragma once

class kxActivationPrompts;
class kxGameProgress;
class kxScript;
class kxWorldDatabase;
class kxWorldEventList;
class kxWorldHero;
class kxWorldObject;
class kxWorldPortal;

class kxWorldRunnerLink {
public:
    virtual ~kxWorldRunnerLink() = default;
    // Each may be null while the world is being set up.
    virtual kxWorldDatabase* get_database() = 0;
    virtual kxGameProgress* get_progress() = 0;
    virtual kxWorldEventList* get_world_events() = 0;
    // The prompts over what a hero would activate; null when the world shows none.
    virtual kxActivationPrompts* get_activation_prompts() { return nullptr; }
    // An action the world carries out later in the frame: kind 0 runs the script, 1 enters the
    // portal, 2 collects the object. The actor is the hero that asked (null for a yard that
    // fires); the target is the object or the portal used, each null when none. A world that
    // runs no actions ignores it.
    virtual void add_action_request(int kind, kxScript* script, kxWorldHero* actor, kxWorldObject* object,
                                    kxWorldPortal* portal) {
        (void)kind;
        (void)script;
        (void)actor;
        (void)object;
        (void)portal;
    }
};
