// A scrolling, selectable list of text rows with a check-mark picture each and an int value
// (a quest id or a status id): the quest window's main, side and status lists. It shows the
// whole rows that fit in its clipping parent, moves a highlight to the selected row and takes
// the mouse itself (click, wheel, the two arrows beside it, held arrows repeating); keys reach it
// through the window.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxGuiCut;
class kxInputState;
class kxSpriteFont;

class kxQuestList {
public:
    static const int max_rows = 128;
    enum { ARROW_IDLE, HOLDING_UP, HOLDING_DOWN };

    kxQuestList();
    kxQuestList(const kxQuestList&) = delete;
    kxQuestList& operator=(const kxQuestList&) = delete;

    // A row height below 1 is taken as 1, with one line.
    void init(kxGuiCut* parent, const char* down_sprite, const char* up_sprite, const char* highlight_sprite,
              float row_height, float top_offset);
    void set_text_style(const kxSpriteFont* font, const kxVector2& text_offset, const kxVector2& marker_margin,
                        bool colon_style);
    void set_highlight(const kxColor& color, const kxVector2& top_left, const kxVector2& bottom_right);
    void open(const kxInputState* input);
    void clear();
    // Nothing once 128 rows are in use.
    void add_row(int value, const char* text, const kxColor& color, const char* marker_sprite);
    int get_count() const { return count; }
    int get_selected() const { return selected; }
    int get_selected_value() const { return selected >= 0 && selected < count ? rows[selected].value : -1; }
    void select(int index);
    bool select_previous();
    bool select_next();
    void scroll_up();
    void scroll_down();
    void scroll_to(int first);
    void update();

    int get_first() const { return first; }
    int get_visible_rows() const { return visible_rows; }
    int get_value(int i) const { return rows[i].value; }
    kxGuiText& get_text(int i) { return rows[i].text; }
    kxGuiPicture& get_marker(int i) { return rows[i].marker; }
    kxGuiElement& get_row(int i) { return rows[i].element; }
    kxGuiPicture& get_highlight() { return highlight; }
    kxGuiPicture& get_arrow_up() { return arrow_up; }
    kxGuiPicture& get_arrow_down() { return arrow_down; }
    kxGuiElement& get_content() { return content; }
    int get_arrow_state() const { return arrow_state; }

private:
    struct Row {
        kxGuiElement element;
        kxGuiText text;
        kxGuiPicture marker;
        int value = -1;
    };

    void update_arrows();
    kxVector2 get_pointer() const;
    bool over(const kxGuiElement& e) const { return e.get_box().contains(get_pointer()); }

    Row rows[max_rows];
    int count = 0;
    const kxInputState* input = nullptr;
    kxGuiElement content;
    kxGuiPicture highlight;
    kxGuiPicture arrow_up;
    kxGuiPicture arrow_down;
    int first = 0;
    int selected = -1;
    int visible_rows = 0;
    float row_height = 1.0f;
    float top_offset = 0.0f;
    kxVector2 content_home;
    kxVector2 text_offset;
    kxVector2 marker_margin;
    const kxSpriteFont* font = nullptr;
    bool colon_style = false;
    kxVector2 highlight_top_left;
    kxVector2 highlight_bottom_right;
    int arrow_state = ARROW_IDLE;
    kxGuiCut* parent = nullptr;
};
