// The quest page of the in-game menu: the player's quests in a "Main Quests" and a "Side Quests"
// box (active first, then completed), and for the chosen quest its name, description, statuses
// with check marks and counts, and its rewards. The main and side lists form one ring for the
// up and down keys; left and right move into the status list and back. Each opening rebuilds
// everything from the progress of that moment. The glyph cell at the left edge shows the key of
// l, which the pager uses to turn the page.
#pragma once

#include "game/kxQuestList.h"
#include "gui/kxGuiCut.h"
#include "gui/kxGuiFrameData.h"
#include "gui/kxGuiFrames.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxLateBuild.h"
#include "gui/kxPageArrow.h"

class kxBasicBatcher;
class kxButtonGlyphTable;
class kxGameProgress;
class kxGuiPageArrowData;
class kxGuiQuestWindowData;
class kxInputState;
class kxKeyGlyphTable;
struct kxGuiContext;

class kxQuestWindow : public kxLateBuild {
public:
    enum { OPENING, OPEN, CLOSING, CLOSED };
    enum { FOCUS_NONE, FOCUS_MAIN, FOCUS_SIDE, FOCUS_STATUS };
    enum { BOX_MAIN, BOX_SIDE, BOX_DESCRIPTION, BOX_STATUS, BOX_REWARDS, BOX_COUNT };
    static const int max_rewards = 16;
    // Updates the opening and the closing take.
    static const int transition_updates = 2;

    kxQuestWindow();
    kxQuestWindow(const kxQuestWindow&) = delete;
    kxQuestWindow& operator=(const kxQuestWindow&) = delete;

    void init(const kxGuiQuestWindowData& data, const kxGuiPageArrowData& arrow, const kxKeyGlyphTable* keys,
              const kxButtonGlyphTable* buttons, const kxGuiContext& context);
    void resize(const kxVector2& screen, int pixel_snap);
    void open(kxGameProgress* progress, const kxInputState* input);
    void update();
    void draw();
    bool is_closed() const { return ensure_built(), page_state == CLOSED; }
    bool is_glyph_clicked() const;
    // -1 shows no quest.
    void show_quest(int quest_id);

    kxPageArrow& get_glyph_cell() { return ensure_built(), glyph_cell; }
    int get_page_state() const { return ensure_built(), page_state; }
    int get_focus() const { return ensure_built(), focus; }
    int get_shown_quest() const { return ensure_built(), shown_quest; }
    int get_reward_columns() const { return ensure_built(), reward_columns; }
    kxQuestList& get_main_list() { return ensure_built(), lists[0]; }
    kxQuestList& get_side_list() { return ensure_built(), lists[1]; }
    kxQuestList& get_status_list() { return ensure_built(), lists[2]; }
    kxGuiText& get_title() { return ensure_built(), title; }
    kxGuiText& get_description() { return ensure_built(), description; }
    // Cells attached for the shown quest, in order.
    int get_reward_count() const { return ensure_built(), reward_count; }
    kxGuiPicture& get_reward_picture(int i) { return ensure_built(), rewards[i].picture; }
    kxGuiText& get_reward_text(int i) { return ensure_built(), rewards[i].text; }
    kxGuiElement& get_root() { return ensure_built(), root; }
    kxGuiCut& get_box_body(int box) { return ensure_built(), boxes[box].body; }

private:
    struct Box {
        kxGuiElement root;
        kxGuiPicture header;
        kxGuiText header_text;
        kxGuiCut body;
        kxGuiPicture fill;
    };
    struct Reward {
        kxGuiPicture picture;
        kxGuiText text;
    };

    kxQuestList& list_of(int f) { return lists[f == FOCUS_SIDE ? 1 : (f == FOCUS_STATUS ? 2 : 0)]; }
    void fill_list(kxQuestList& list, int quest_id, bool completed);
    void add_reward(const char* sprite, int count, bool always_text);
    void move_vertical(int dy);
    void move_horizontal();
    void follow_mouse(const int* before);
    kxVector2 get_pointer() const;

    kxPageArrow glyph_cell;
    int page_state = CLOSED;
    int page_counter = 0;
    kxGameProgress* progress = nullptr;
    const kxInputState* input = nullptr;
    const kxGuiQuestWindowData* data = nullptr;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxButtonGlyphTable* button_glyphs = nullptr;
    kxVector2 screen_size;
    kxBasicBatcher* batcher = nullptr;
    kxGuiElement root;
    kxGuiElement panel;
    kxGuiTileFrameData frame_data[2];
    kxGuiTileFrame frames[2];
    Box boxes[BOX_COUNT];
    kxQuestList lists[3];  // main, side, status
    kxGuiText title;
    kxGuiText description;
    Reward rewards[max_rewards];
    int reward_count = 0;
    int reward_columns = 1;
    int focus = FOCUS_NONE;
    int return_list = FOCUS_NONE;
    int return_row = -1;
    int shown_quest = -1;
};
