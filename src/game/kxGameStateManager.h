// Owner of the game states and of the frame loop. States wait in a queue until the next update
// enters them, then live on a stack (bottom first) where each gets one update and one draw per
// frame until it sets its finished flag; the next update removes it (exit) before entering what
// it queued. The stack and the queue hold borrowed pointers: every state lives as long as the
// manager and is entered again each time it is pushed.
#pragma once

class kxBlockEditorState;
class kxEditorResources;
class kxEngine;
class kxGameState;
class kxMainMenuState;
class kxObjectEditorState;
class PlayState;

class kxGameStateManager {
public:
    static const int max_active = 16;
    static const int max_queued = 8;

    // Creates the states that exist and the editor resources; touches neither engine nor files.
    kxGameStateManager();
    // Deletes the states without calling exit, then the editor resources.
    ~kxGameStateManager();
    kxGameStateManager(const kxGameStateManager&) = delete;
    kxGameStateManager& operator=(const kxGameStateManager&) = delete;

    // Loads the engine's resources and the editor resources, initialises the states and queues
    // the first state: the main-menu state unless another is given (the developer program opens
    // an editor). False (after the message) when the engine's resources could not be read, or
    // define no program or not the batchers the states look up: nothing could be drawn, so the
    // program stops.
    bool open(kxEngine* engine, kxGameState* first = nullptr);
    void init_states();
    // The frame loop; returns once the engine no longer runs.
    void run();
    // Game data the program cannot go on without is missing (the caller has printed its line):
    // the engine stops, and the program ends with a failure status.
    void stop_with_failure();
    bool has_failed() const { return failed; }
    // Queued for the next update; a ninth queued state is dropped.
    void push_state(kxGameState* state);
    // Removal pass, entry pass, update pass.
    void update_states();
    // Bottom first; suspended states are skipped.
    void draw_states();
    void clear_states();

    int get_active_count() const { return active_count; }
    kxGameState* get_active_state(int i) const { return i >= 0 && i < active_count ? active[i] : nullptr; }
    int get_queued_count() const { return queued_count; }
    kxEngine* get_engine() const { return engine; }
    PlayState* get_play_state() const { return play_state; }
    kxMainMenuState* get_main_menu_state() const { return main_menu_state; }
    kxBlockEditorState* get_block_editor_state() const { return block_editor_state; }
    kxObjectEditorState* get_object_editor_state() const { return object_editor_state; }
    kxEditorResources* get_editor_resources() const { return editor_resources; }

private:
    // The resource container from "resources.xml" or its binary cache, and its check.
    bool load_engine_resources();

    kxGameState* active[max_active];
    int active_count = 0;
    kxGameState* queue[max_queued];
    int queued_count = 0;
    PlayState* play_state = nullptr;
    kxMainMenuState* main_menu_state = nullptr;
    // the developer editors: created and initialised with the game, pushed only by wanderkid_dev
    kxBlockEditorState* block_editor_state = nullptr;
    kxObjectEditorState* object_editor_state = nullptr;
    kxEngine* engine = nullptr;
    kxEditorResources* editor_resources = nullptr;
    bool failed = false;
};
