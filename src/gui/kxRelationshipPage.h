// The relationship page of the in-game menu: one row per character the hero knows (listed from
// the start, or once a script gave it a value), with a meter whose cursor shows the value
// between the data's minimum and maximum and a smiley for good, neutral, bad or special. The
// rows scroll by keys, wheel, the two arrows or a drag that snaps to whole rows on release; the
// first row shown carries over between openings. The glyph cell at the right edge shows the key
// of r, which the pager uses to turn the page.
#pragma once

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
class kxGuiRelationshipData;
class kxInputState;
class kxKeyGlyphTable;
class kxRelationshipData;
struct kxGuiContext;

class kxRelationshipWindow {
public:
    static const int max_rows = 32;
    enum { IDLE, DRAGGING, HOLDING_UP, HOLDING_DOWN };

    kxRelationshipWindow();
    kxRelationshipWindow(const kxRelationshipWindow&) = delete;
    kxRelationshipWindow& operator=(const kxRelationshipWindow&) = delete;

    void init(const kxGuiRelationshipData& data, const kxGuiContext& context);
    void resize(const kxVector2& screen, int pixel_snap);
    // Rows from the data and the progress; the kept first row is clamped to the new list.
    void open(kxGameProgress* progress, const kxRelationshipData& data, const kxInputState* input);
    void update();
    kxGuiElement& get_root() { return root; }

    // The meter fraction of a value: 0.5 when max is not above min, else clamped to 0..1.
    static float get_fraction(int value, int min_value, int max_value);

    int get_first() const { return first; }
    int get_last_first() const { return last_first; }
    int get_rows_used() const { return rows_used; }
    int get_mouse_state() const { return mouse_state; }
    float get_pitch() const { return pitch; }
    kxGuiText& get_name(int i) { return rows[i].name; }
    kxGuiPicture& get_background(int i) { return rows[i].background; }
    kxGuiPicture& get_meter(int i) { return rows[i].meter; }
    kxGuiPicture& get_meter_cursor(int i) { return rows[i].cursor; }
    kxGuiPicture& get_smiley(int i) { return rows[i].smiley; }
    kxGuiPicture& get_arrow_up() { return arrow_up; }
    kxGuiPicture& get_arrow_down() { return arrow_down; }
    kxGuiCut& get_view() { return view; }
    kxGuiElement& get_row_container() { return row_container; }

private:
    struct Row {
        kxGuiPicture background;
        kxGuiText name;
        kxGuiPicture meter;
        kxGuiPicture cursor;
        kxGuiPicture smiley;
    };

    void apply_scroll();
    void set_first(int f);
    void wheel_step();
    void snap_from_position();
    kxVector2 get_pointer() const;
    bool over(const kxGuiElement& e) const { return e.get_box().contains(get_pointer()); }

    const kxGuiRelationshipData* data = nullptr;
    kxVector2 screen_scale;
    const kxInputState* input = nullptr;
    kxGameProgress* progress = nullptr;
    kxGuiElement root;
    kxGuiTileFrameData frame_data;
    kxGuiTileFrame frame;
    kxGuiElement row_container;
    Row rows[max_rows];
    kxGuiPicture arrow_up;
    kxGuiPicture arrow_down;
    kxGuiElement header;
    kxGuiPicture header_pieces[3];  // left, middle, right
    kxGuiText header_text;
    kxGuiCut view;
    int first = 0;
    int last_first = 0;
    int rows_used = 0;
    float lowest_y = 0.0f;
    float highest_y = 0.0f;
    float pitch = 0.0f;
    int mouse_state = IDLE;
};

class kxRelationshipPage : public kxLateBuild {
public:
    enum { OPEN, CLOSING };

    kxRelationshipPage();
    kxRelationshipPage(const kxRelationshipPage&) = delete;
    kxRelationshipPage& operator=(const kxRelationshipPage&) = delete;

    void init(const kxGuiRelationshipData& data, const kxGuiPageArrowData& arrow, const kxKeyGlyphTable* keys,
              const kxButtonGlyphTable* buttons, const kxGuiContext& context);
    void resize(const kxVector2& screen, int pixel_snap);
    // The relationship data is the progress's world database's.
    void open(kxGameProgress* progress, const kxInputState* input);
    void update();
    bool is_closing() const { return ensure_built(), page_state == CLOSING; }
    bool is_glyph_clicked() const;
    void draw();

    kxPageArrow& get_glyph_cell() { return ensure_built(), glyph_cell; }
    kxRelationshipWindow& get_window() { return ensure_built(), window; }
    kxGuiElement& get_root() { return ensure_built(), root; }

private:
    void refresh_glyph();

    kxPageArrow glyph_cell;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxButtonGlyphTable* button_glyphs = nullptr;
    kxVector2 screen_size;
    const kxInputState* input = nullptr;
    int page_state = OPEN;
    kxGuiElement root;
    kxRelationshipWindow window;
    kxBasicBatcher* batcher = nullptr;
};
