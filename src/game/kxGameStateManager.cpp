#include "game/kxGameStateManager.h"

#include <cstdio>

#include "engine/kxDebugText.h"
#include "engine/kxEngine.h"
#include "engine/kxGameState.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxStopSignal.h"
#include "foundation/kxConfig.h"
#include "foundation/kxString.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxEditorResources.h"
#include "game/PlayState.h"
#include "game/kxMainMenuState.h"
#include "tools/block_editor/kxBlockEditorState.h"
#include "tools/object_editor/kxObjectEditorState.h"
#include "engine/BaseResources.h"
#include "game/kxEngineResources.h"

kxGameStateManager::kxGameStateManager() {
    clear_states();
    play_state = new PlayState();
    main_menu_state = new kxMainMenuState();
    block_editor_state = new kxBlockEditorState();
    object_editor_state = new kxObjectEditorState();
    editor_resources = new kxEditorResources();
}

kxGameStateManager::~kxGameStateManager() {
    // no exit: a play state still on the stack keeps its world (see PlayState)
    delete play_state;
    delete main_menu_state;
    delete block_editor_state;
    delete object_editor_state;
    delete editor_resources;
}

void kxGameStateManager::clear_states() {
    for (kxGameState*& s : active) s = nullptr;
    for (kxGameState*& s : queue) s = nullptr;
    active_count = 0;
    queued_count = 0;
}

bool kxGameStateManager::load_engine_resources() {
    // the batchers the states look up; without them, or without a program, nothing is drawn
    static const char* const needed[] = {"basic_batcher", "line_batcher"};
    BaseResources& resources = engine->get_resources();
    return resources.load_startup(p_config && p_config->binary) &&
           resources.has_startup_needs(needed, static_cast<int>(sizeof needed / sizeof needed[0]));
}

bool kxGameStateManager::open(kxEngine* e, kxGameState* first) {
    engine = e;
    kxDebugText::get_instance();
    if (!load_engine_resources()) return false;
    engine->create_resources();
    editor_resources->load();
    init_states();
    push_state(first ? first : main_menu_state);
    engine->show_cursor(true);
    return true;
}

void kxGameStateManager::init_states() {
    play_state->init(this);
    main_menu_state->init(this);
    block_editor_state->init(this);
    object_editor_state->init(editor_resources);
}

void kxGameStateManager::run() {
    kxDebugText* debug_text = kxDebugText::get_instance();
    for (;;) {
        engine->start_frame_timer();
        engine->poll_events();
        // a stop from outside ends the program as Escape does, before this frame's work
        if (kxStopSignal::is_raised()) {
            engine->quit();
            return;
        }
        update_states();
        // the frame in which the stop is seen ends here: no sound, no draw, no present
        if (!engine->is_running()) return;
        engine->update_sound();
        debug_text->flush();
        draw_states();
        engine->present();
        engine->limit_frame_rate();
    }
}

void kxGameStateManager::stop_with_failure() {
    failed = true;
    fflush(stdout);
    if (engine) engine->quit();
}

void kxGameStateManager::push_state(kxGameState* state) {
    if (!state || queued_count >= max_queued) return;
    queue[queued_count++] = state;
}

void kxGameStateManager::update_states() {
    // Removal: finished states leave, the others keep their order.
    int i = 0;
    while (i < active_count && active[i]) {
        kxGameState* state = active[i];
        if (!state->is_finished()) {
            ++i;
            continue;
        }
        for (int k = i; k + 1 < active_count; ++k) active[k] = active[k + 1];
        active[--active_count] = nullptr;
        state->set_finished(false);
        state->exit();
    }

    // Entry, in queue order; the count is read again so that states queued by an enter join
    // this pass.
    for (int q = 0; q < queued_count; ++q) {
        kxGameState* state = queue[q];
        if (active_count >= max_active) {
            kxDataReport::print("ERROR kxGameStateManager: %d states are active, can't enter %s\n", max_active, state->get_name());
            continue;
        }
        state->enter();
        state->set_suspended(false);
        active[active_count++] = state;
    }
    for (int q = 0; q < queued_count; ++q) queue[q] = nullptr;
    queued_count = 0;

    // Update, bottom first; states entered above take part.
    for (int k = 0; k < active_count; ++k)
        if (!active[k]->is_suspended()) active[k]->update();
}

void kxGameStateManager::draw_states() {
    for (int k = 0; k < active_count; ++k)
        if (!active[k]->is_suspended()) active[k]->draw();
}
