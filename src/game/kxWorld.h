// Everything that exists while the game is played: the world database, the GUI with its
// windows, the runner that plays the rooms and the minigame manager. It loads the database
// from world.xml or its cache, writes every cache of the game, and each frame runs one of five
// world modes (title menu, menu pages, minigame, desktop, play), handing control between them.
//
// About 11 MB, much of it room that is never written: heap only.
#pragma once

#include "gui/kxGameGui.h"
#include "gui/kxMenuDispatcher.h"
#include "gui/kxMenuPager.h"
#include "minigames/desktop/kxSystemDialogue.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "minigames/layer/kxMinigameManager.h"
#include "foundation/kxZeroedHeap.h"
#include "game/kxWorldRunner.h"
#include "world/kxWorldDatabase.h"

class kxInputState;

// The GUI's dialogue window as the desktop sees it.
class kxWorldDesktopDialogue : public kxSystemDialogue {
public:
    kxDialogueWindow* window = nullptr;
    void show_line(const kxScriptDialogueRequest& request, kxInputState* input) override { window->show_line(&request, input); }
    void open_choices(const kxScriptSelectionRequest& request, kxInputState* input) override {
        window->open_choices(request, input);
    }
    void update() override { window->update(); }
    void draw() override { window->draw(); }
    bool is_closed() const override { return window->is_closed(); }
    int get_choice() const override { return window->get_choice(); }
};

class kxWorld : public kxZeroedHeap {
public:
    enum Mode { MODE_MAIN_MENU = 0, MODE_PAGES = 1, MODE_MINIGAME = 2, MODE_DESKTOP = 3, MODE_PLAY = 4 };

    // Zero pages from the heap: the large stores cost memory only where they are filled.
    kxWorld() {}
    kxWorld(const kxWorld&) = delete;
    kxWorld& operator=(const kxWorld&) = delete;

    // False when world.xml cannot be read (the line is printed): the world is not started.
    bool load_xml(int w, int h, int scale, int hero_count, kxInputState* input);
    // A Bin/base.bin that is missing or cannot be read whole: one line naming it, then the XML
    // into an emptied database (nothing the cache gave stays).
    // False when neither could be read.
    bool load_binary(int w, int h, int scale, int hero_count, kxInputState* input);
    void start(int w, int h, int scale, int hero_count, kxInputState* input, bool binary);
    void update();
    void draw();
    bool is_quit_requested() const { return quit_requested; }
    // Every binary cache from the XML data already loaded; false when a write failed (each
    // failure has printed its line).
    bool write_caches();

    // ---- what the title menu's entries do ----
    void resume_game();
    void begin_new_game();
    // False (one line) when the save could not be read: the menu stays open, nothing changes.
    bool load_game(int slot);
    void request_quit() { quit_requested = true; }

    kxWorldDatabase& get_database() { return database; }
    kxGameGui& get_gui() { return gui; }
    kxWorldRunner& get_runner() { return runner; }
    kxMenuDispatcher& get_dispatcher() { return dispatcher; }
    kxMenuPager& get_pager() { return pager; }
    kxMinigameManager& get_minigames() { return minigames; }
    kxSystemEngine& get_desktop() { return desktop; }
    int get_mode() const { return mode; }
    bool is_game_running() const { return game_running; }
    int get_scale() const { return scale; }
    int get_view_width() const { return view_w; }
    int get_view_height() const { return view_h; }

private:
    void set_mode(int m) {
        if (m != mode) mode_started = 0;
        mode = m;
    }
    void update_play();
    void update_main_menu();
    void update_desktop();
    void start_minigame(int number, kxInputState* from);
    void resize_layers();

    // first: the world stands in for its database
    kxWorldDatabase database;
    bool game_running = false;
    bool quit_requested = false;
    int scale = 1;
    int view_w = 0, view_h = 0;
    int mode = MODE_MAIN_MENU;
    int mode_started = 0;
    kxGameGui gui;
    kxWorldRunner runner;
    kxMenuDispatcher dispatcher;
    kxMenuPager pager;
    kxMinigameManager minigames;
    kxSystemEngine desktop;
    kxWorldDesktopDialogue desktop_dialogue;
    kxInputState* input = nullptr;
    bool binary = false;
};
