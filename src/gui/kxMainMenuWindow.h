// The menu of the running world: the title menu at start and the pause menu during play. Seven
// entries (save, resume, new game, load, options, credits, quit) over a background with a title,
// a version text and a link button. Keys and pads move a cursor picture; the mouse selects by
// hovering and confirms on release. The dispatcher acts on the chosen entry once it is closing.
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxMovePattern.h"

class kxBasicBatcher;
class kxGuiMainMenuData;
class kxInputState;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxMainMenuWindow {
public:
    enum { ENTRY_SAVE, ENTRY_RESUME, ENTRY_NEW_GAME, ENTRY_LOAD, ENTRY_OPTIONS, ENTRY_CREDITS, ENTRY_QUIT, ENTRY_COUNT };
    enum { STATE_OPENING, STATE_OPEN, STATE_CLOSING, STATE_CLOSED };
    static const int transition_frames = 30;

    kxMainMenuWindow();
    kxMainMenuWindow(const kxMainMenuWindow&) = delete;
    kxMainMenuWindow& operator=(const kxMainMenuWindow&) = delete;

    void init(const kxGuiMainMenuData* record, kxSpriteDataContainer* sprites, const kxSpriteFont* font,
              kxBasicBatcher* batcher, const kxVector2& size, int pixel_snap);
    void resize(const kxVector2& size, int pixel_snap);
    // Callers never show save without resume.
    void open(const kxInputState* input, bool resume_shown, bool save_shown);
    void update();
    void draw();

    bool is_closing() const { return state == STATE_CLOSING; }
    bool chose_entry(int index) const { return chosen == index; }
    bool is_link_clicked() const { return link_clicked; }
    // The record's address through the folder control's opener (web addresses only).
    void open_link();

    int get_state() const { return state; }
    int get_timer() const { return timer; }
    int get_selected() const { return selected; }
    int get_chosen() const { return chosen; }
    bool is_pointer_mode() const { return pointer_mode; }
    // The entry holding the cursor picture, or -1 when it is off the tree.
    int get_cursor_entry() const;
    const kxGuiPicture& get_cursor() const { return cursor; }
    const kxGuiElement& get_entry(int i) const { return entries[i]; }
    const kxGuiText& get_entry_text(int i) const { return entry_texts[i]; }
    const kxGuiPicture& get_link_button() const { return link_button; }
    const kxGuiPicture& get_title() const { return title; }
    const kxGuiText& get_version_text() const { return version; }
    const kxGuiElement& get_root() const { return root; }

private:
    void select(int entry);
    void move_cursor();
    void handle_input();
    bool is_shown(int entry) const;
    kxVector2 get_pointer() const;

    const kxGuiMainMenuData* record = nullptr;
    kxBasicBatcher* batcher = nullptr;
    const kxInputState* input = nullptr;
    kxVector2 size;
    kxMovePattern pattern;
    int state = STATE_CLOSED;
    int timer = 0;
    int chosen = ENTRY_NEW_GAME;
    int selected = ENTRY_NEW_GAME;
    int key_selected = ENTRY_NEW_GAME;  // the entry the keys last chose (hovering leaves it)
    bool link_clicked = false;
    bool resume_shown = false;
    bool save_shown = false;
    bool pointer_mode = false;
    kxGuiElement root;
    kxGuiElement panel;
    kxGuiPicture background;
    kxGuiPicture cursor;
    kxGuiPicture link_button;
    kxGuiElement entries[ENTRY_COUNT];
    kxGuiText entry_texts[ENTRY_COUNT];
    kxGuiPicture title;
    kxGuiText version;
};
