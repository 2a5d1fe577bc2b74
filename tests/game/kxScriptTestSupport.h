// Shared by the script tests: a room double that records what scripts ask of it, and a
// fixture that compiles a script body through the loader and steps a heap runner on a heap
// progress, with a console that receives the script's log.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxMessageLimit.h"
#include "game/kxGameProgress.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRoom.h"
#include "game/kxScriptRunner.h"
#include "game/kxWorldLighting.h"
#include "gui/kxDebugConsole.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace kxtest {

// Appends script <id> made of these compiled lines as they stand: a script the loader leaves out
// (unbalanced braces), for the interpreter's own checks.
inline void put_script_lines(kxScriptList& list, int id, const std::vector<std::string>& lines) {
    const std::string text = "script s " + std::to_string(id) + " {\n};\n";
    list.load_text(text.data(), text.size());
    kxScript& s = list[list.get_count() - 1];
    for (const std::string& l : lines) *s.lines.alloc() = l.c_str();
}

class ScriptRoom : public kxScriptRoom {
public:
    struct Object {
        int values[8] = {1, -1, 1, 3, 0, 0, 0, 1};  // by field
        int reloads = 0;   // load-state calls (visible, active)
        int switches = 0;  // emitter or animation switches
    };

    int id = 1;
    // A script list is big: one kept for every room double, emptied by each.
    kxScriptList* scripts = shared_list();
    ScriptRoom() { scripts->clear(); }
    static kxScriptList* shared_list() {
        static std::unique_ptr<kxScriptList> list(new kxScriptList);
        return list.get();
    }
    std::map<int, Object> objects;
    std::map<int, int> yards;  // id -> active
    std::vector<int> yard_resets;
    std::unique_ptr<kxWorldLighting> lighting;
    std::map<int, int> npc_emotions;             // npc -> emotion shown
    std::map<int, std::pair<int, int>> npc_outfits;  // npc -> (outfit, slot)
    std::vector<int> npc_restored;
    bool has_hero = true;
    std::pair<int, int> hero_outfit{-1, -1};
    int hero_restored = 0;
    // characters present
    std::vector<int> npcs;

    int get_room_id() const override { return id; }
    kxScriptList* get_script_list() override { return scripts; }
    bool get_object_value(int object_id, int field, int& value) override {
        auto it = objects.find(object_id);
        if (it == objects.end()) return false;
        value = it->second.values[field];
        return true;
    }
    bool apply_object_state(int object_id, int field, int) override {
        auto it = objects.find(object_id);
        if (it == objects.end()) return false;
        if (field == VISIBLE || field == ACTIVE) ++it->second.reloads;
        else if (field != POSITION && field != VISIBLE_DELAY) ++it->second.switches;
        return true;
    }
    bool has_yard(int yard_id) override { return yards.count(yard_id) > 0; }
    int get_yard_active(int yard_id) override { return yards[yard_id]; }
    void reset_yard(int yard_id) override { yard_resets.push_back(yard_id); }
    kxWorldLighting* get_lighting() override { return lighting.get(); }
    bool has_npc(int npc) const override {
        for (int n : npcs)
            if (n == npc) return true;
        return false;
    }
    bool set_npc_emotion(int npc, int emotion) override {
        if (!has_npc(npc)) return false;
        npc_emotions[npc] = emotion;
        return true;
    }
    bool set_npc_outfit(int npc, int outfit, int slot) override {
        if (!has_npc(npc)) return false;
        npc_outfits[npc] = {outfit, slot};
        return true;
    }
    bool restore_npc_movement(int npc) override {
        if (!has_npc(npc)) return false;
        npc_restored.push_back(npc);
        return true;
    }
    void set_hero_outfit(int outfit, int slot) override {
        if (has_hero) hero_outfit = {outfit, slot};
    }
    void restore_hero_movement() override {
        if (has_hero) ++hero_restored;
    }

    // Adds "script <name> <id> { body };" to the room's list.
    void add_script(int script_id, const std::string& body) {
        const std::string text = "script s" + std::to_string(script_id) + " " + std::to_string(script_id) + " {\n" + body + "\n};\n";
        scripts->load_text(text.data(), text.size());
    }
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        kxMessageLimit::forget_all();  // every test sees its scripts' first lines
        engine.init();
        console->register_log();
        progress->reset();
        progress->attach(nullptr, nullptr);
        progress->get_random_generator().reset();
    }

    // Compiles the body as script 1 and starts the runner on it (with the room unless told).
    void start(const std::string& body, bool with_room = true) {
        list->clear();
        const std::string text = "script test 1 {\n" + body + "\n};\n";
        list->load_text(text.data(), text.size());
        runner->start(progress, with_room ? &room : nullptr, list->get_script(1));
    }
    // Starts the runner on script 1 made of these compiled lines as they stand.
    void start_lines(const std::vector<std::string>& lines) {
        list->clear();
        put_script_lines(*list, 1, lines);
        runner->start(progress, &room, list->get_script(1));
    }
    // Runs the body to its end (every request answered 0); returns what went to stdout.
    std::string run(const std::string& body, bool with_room = true) {
        start(body, with_room);
        return run_started();
    }
    std::string run_lines(const std::vector<std::string>& lines) {
        start_lines(lines);
        return run_started();
    }
    std::string run_started() {
        return capture_stdout([&] {
            int guard = 0;
            while (runner->step(0) && ++guard < 100) {
            }
        });
    }
    int var(const char* name) {
        kxScriptInt* v = runner->get_current_scope()->find_int(name);
        return v ? v->value : -999;
    }
    bool has_var(const char* name) { return runner->get_current_scope()->find_int(name) != nullptr; }
    std::vector<std::string> log() {
        std::vector<std::string> out;
        for (int i = 0; i < console->get_line_count(); ++i) out.push_back(console->get_line(i).get_chars());
        return out;
    }
    void clear_log() {
        console.reset(new kxDebugConsole());
        console->register_log();
    }

    kxFakeEngine engine;
    std::unique_ptr<kxDebugConsole> console{new kxDebugConsole()};
    ScriptRoom room;
    // Building a progress is slow; the tests share one, reset for each.
    static kxGameProgress* shared_progress() {
        static std::unique_ptr<kxGameProgress> p(new kxGameProgress());
        return p.get();
    }
    kxGameProgress* progress = shared_progress();
    std::unique_ptr<kxScriptRunner> runner{new kxScriptRunner()};
    static kxScriptList* shared_list() {
        static std::unique_ptr<kxScriptList> l(new kxScriptList);
        return l.get();
    }
    kxScriptList* list = shared_list();
};

}  // namespace kxtest
