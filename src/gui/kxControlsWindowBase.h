// What the keyboard controls window and the gamepad options window share: rows of a label and a
// box holding the bound key's or button's glyph in two columns, a defaults box and a back box,
// a navigator over the boxes, and the rebinding step (the prompt moves into the chosen row's box
// until a key or button with a glyph is pressed; one that cannot be bound is refused with a line
// under the boxes, and the window waits on). The two windows add their own rows and number their
// leaving and closed states.
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiNavigator.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "gui/kxLateBuild.h"
#include "gui/kxMovePattern.h"

class kxGuiControlsOptionsBase;
class kxInputState;
struct kxGuiContext;

class kxControlsWindowBase : public kxLateBuild {
public:
    static const int max_rows = 16;
    static const int max_extras = 2;
    enum { STATE_OPENING, STATE_CHOOSING, STATE_WAITING };
    // What read_pressed gives besides a code: nothing pressed, or a press that cannot be bound.
    enum { NOTHING_PRESSED = -1, REFUSED = -2 };
    static constexpr const char* refusal_text = "That key can't be bound";

    kxControlsWindowBase(const kxControlsWindowBase&) = delete;
    kxControlsWindowBase& operator=(const kxControlsWindowBase&) = delete;
    virtual ~kxControlsWindowBase() = default;

    void resize(const kxVector2& size, int pixel_snap);
    void update();
    void draw() {
        ensure_built();
        root.draw();
    }
    bool is_closed() const { return ensure_built(), state == closed_state; }

    // The few accessors and setters the game itself does not call.
    const kxInputState* get_input() const { return ensure_built(), input; }
    void set_choosing() {
        ensure_built();
        state = STATE_CHOOSING;
        counter = 0;
    }
    void step_leaving() {
        ensure_built();
        state = leaving_state;
        counter = 0;
    }

    int get_state() const { return ensure_built(), state; }
    int get_counter() const { return ensure_built(), counter; }
    int get_selected_row() const { return ensure_built(), selected_row; }
    const kxGuiNavigator& get_navigator() const { return ensure_built(), navigator; }
    const kxGuiElement& get_box(int row) const { return ensure_built(), rows[row].box; }
    const kxGuiPicture& get_glyph(int row) const { return ensure_built(), rows[row].glyph; }
    const kxGuiText& get_label(int row) const { return ensure_built(), rows[row].label; }
    const kxGuiElement& get_back_box() const { return ensure_built(), back_box; }
    const kxGuiElement& get_defaults_box() const { return ensure_built(), defaults_box; }
    const kxGuiText& get_defaults_text() const { return ensure_built(), defaults_text; }
    const kxGuiText& get_prompt() const { return ensure_built(), prompt; }
    // Shown from a refused press until a key is bound or the wait ends.
    const kxGuiText& get_refusal() const { return ensure_built(), refusal; }
    const kxGuiPicture& get_highlight() const { return ensure_built(), highlight; }

protected:
    kxControlsWindowBase(int leaving, int closed) : leaving_state(leaving), closed_state(closed) {}

    struct Row {
        kxGuiText label;
        kxGuiElement box;
        kxGuiPicture glyph;
    };
    struct Extra {
        kxGuiText label;
        kxGuiElement box;
    };

    // Rows below first_split show label then box, rows up to second_split box then label (both in
    // the left column), the rest the right column; extras follow the left column with their labels.
    void build(const kxGuiControlsOptionsBase& layout, const kxGuiContext& context, int row_count, int first_split,
               int second_split, const char* const* labels, int extra_count, const char* const* extra_labels,
               const char* back_text, const char* defaults_text, const char* bind_text);
    // Opening: the navigator on the back box, the glyphs refreshed, the pattern restarted.
    void open_base(const kxInputState* input);
    // The row's glyph picture shows the sprite (nothing without one).
    void show_glyph(int row, const char* sprite_name);
    // The refusal's line in the content, or out of it.
    void show_refusal(bool on);
    // Back to choosing after a wait: the glyph shown again, the prompt and the refusal detached,
    // the highlight shown.
    void end_waiting();

    virtual void refresh_glyphs() = 0;
    virtual void restore_defaults() = 0;
    // A pressed key or button with a glyph, NOTHING_PRESSED, or REFUSED for a press that cannot be
    // bound; disconnected is set when nothing can be read.
    virtual int read_pressed(bool& disconnected) = 0;
    virtual void bind(int row, int code) = 0;
    // Choosing, before the navigator's confirmation is looked at.
    virtual void choose_extra() {}
    // A confirmed extra box; true when it was one.
    virtual bool confirm_extra(const kxGuiElement*) { return false; }
    // States past waiting other than leaving and closed.
    virtual void update_other_state() {}
    // The pad's disconnected case.
    virtual void on_disconnected() {}

    kxGuiNavigator navigator;
    int state = 0;
    int counter = 0;
    const kxInputState* input = nullptr;
    kxGuiElement root;
    kxGuiPicture background;
    kxGuiElement content;
    Row rows[max_rows];
    int row_count = 0;
    Extra extras[max_extras];
    int extra_count = 0;
    kxGuiElement defaults_box;
    kxGuiText defaults_text;
    kxGuiElement back_box;
    kxGuiText back_text;
    kxGuiPicture highlight;
    kxGuiText prompt;
    kxGuiText refusal;
    kxMovePattern pattern;
    int selected_row = 0;
    kxVector2 scale;

private:
    void choose();
    void wait_step();

    const int leaving_state;
    const int closed_state;
};
