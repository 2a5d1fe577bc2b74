// Entry of the script runner's fuzz target, shared with the test that replays its corpus: the
// bytes are compiled as a script file, and each of its first scripts is started on a heap
// progress with no room and stepped up to 64 times, every request answered 0. A step runs at
// most a few thousand lines, so an endless loop costs a bounded time.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRunner.h"
#include "gui/kxDebugConsole.h"
#include "kxFuzzEntries.h"

namespace kxfuzz {

struct ScriptRunWorld {
    std::unique_ptr<kxScriptList> list{new kxScriptList};
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
    std::unique_ptr<kxScriptRunner> runner{new kxScriptRunner()};
    std::unique_ptr<kxDebugConsole> console{new kxDebugConsole()};
    // auto_save runs but cannot write: the data root lies under a file, so a script that
    // saves in a loop stays fast and the disk untouched
    kxFolderControl folders;

    ScriptRunWorld() {
        console->register_log();
        folders.set_base_folder("/dev/null/");
        p_folder_control = &folders;
    }
    ~ScriptRunWorld() {
        if (p_folder_control == &folders) p_folder_control = nullptr;
    }
};

inline ScriptRunWorld& script_run_world() {
    static ScriptRunWorld world;
    return world;
}

inline int script_run_entry(const uint8_t* data, size_t size) {
    ScriptRunWorld& w = script_run_world();
    w.list->clear();
    w.list->load_text(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < w.list->get_count() && i < 4; ++i) {
        w.progress->reset();
        w.runner->start(w.progress.get(), nullptr, &(*w.list)[i]);
        w.runner->set_line_budget(2000);
        for (int step = 0; step < 64; ++step) {
            kxScriptRequest* r = w.runner->step(0);
            if (!r) break;
            check(r->kind >= 0 && r->kind <= 12, "request kind");
        }
        check(w.runner->get_free_scope_count() >= 0 && w.runner->get_depth() <= kxScriptRunner::max_depth, "runner state");
    }
    return 0;
}

}  // namespace kxfuzz
