// Moves a selection over the selectable elements of a menu laid out on an integer grid. Keys
// and pads step from cell to cell with wrap-around; the mouse selects the element under the
// pointer. The selection shows by a highlight picture put in front of the selected element's
// children; a menu button or a mouse release over an entry confirms.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"

class kxGuiElement;
class kxGuiPicture;
class kxInputState;

class kxGuiNavigator {
public:
    static const int max_entries = 64;

    struct Entry {
        kxGuiElement* element;
        int x, y;
    };

    kxGuiNavigator() { clear(); }

    void clear();
    // The input's mouse fractions times this give GUI pixels.
    void set_pointer_scale(const kxPair& scale) {
        pointer_scale_x = static_cast<float>(scale.x);
        pointer_scale_y = static_cast<float>(scale.y);
    }
    void set_highlight(kxGuiPicture* picture) { highlight = picture; }
    // Past 64 entries the element is ignored, though its place still grows the bounds.
    void add(kxGuiElement* element, const kxPair& grid);
    // Selects the element's entry (else the first) for a window that opens.
    void reset(kxGuiElement* element, const kxInputState* state);
    void update();
    kxGuiElement* get_selected() const { return selected >= 0 ? entries[selected].element : nullptr; }
    bool is_confirmed() const { return confirmed; }
    bool is_mouse_mode() const { return mouse_mode; }
    void show_highlight(bool on);
    void attach_highlight();
    // One step in a direction from the selection (see the rules in the source).
    void move(const kxPair& direction);
    // Up to 64 entries of grid row y by ascending x; returns their number.
    int collect_row(int y, int* out) const;
    int get_count() const { return count; }
    const kxPairBox& get_bounds() const { return bounds; }

private:
    int find_at(int x, int y) const;
    void remove_highlight();

    float pointer_scale_x = 1.0f, pointer_scale_y = 1.0f;
    const kxInputState* input = nullptr;
    Entry entries[max_entries];
    int count = 0;
    kxPairBox bounds;
    bool mouse_mode = false;
    int selected = -1;
    kxGuiPicture* highlight = nullptr;
    bool confirmed = false;
};
