#include "gui/kxGuiNavigator.h"

#include <cstdlib>

#include "engine/kxInputState.h"
#include "gui/kxGuiPicture.h"

void kxGuiNavigator::clear() {
    count = 0;
    selected = -1;
    highlight = nullptr;
    input = nullptr;
    confirmed = false;
}

void kxGuiNavigator::add(kxGuiElement* element, const kxPair& grid) {
    if (count == 0)
        bounds = kxPairBox(grid, grid);
    else
        bounds.include_point(grid);
    if (count >= max_entries) return;
    entries[count++] = Entry{element, grid.x, grid.y};
}

void kxGuiNavigator::reset(kxGuiElement* element, const kxInputState* state) {
    input = state;
    mouse_mode = state && state->is_mouse_active();
    confirmed = false;
    selected = count > 0 ? 0 : -1;
    for (int i = 0; i < count; ++i) {
        if (entries[i].element == element) {
            selected = i;
            break;
        }
    }
    if (mouse_mode)
        remove_highlight();
    else
        attach_highlight();
}

void kxGuiNavigator::remove_highlight() {
    if (highlight) highlight->remove_from_parent();
}

void kxGuiNavigator::show_highlight(bool on) {
    if (highlight) highlight->set_hidden(!on);
}

void kxGuiNavigator::attach_highlight() {
    if (!highlight) return;
    if (selected >= 0 && entries[selected].element)
        entries[selected].element->add_child_front(highlight);
    else
        highlight->remove_from_parent();
    highlight->update_transform();
}

void kxGuiNavigator::update() {
    confirmed = false;
    if (!input) return;
    const bool m = input->is_mouse_active();
    const bool k = input->is_any_input();
    if ((m || k) && m != mouse_mode) {
        if (!m) {
            // back to keys: the highlight returns, the selection stays this frame
            attach_highlight();
            mouse_mode = false;
            return;
        }
        remove_highlight();
        mouse_mode = true;
    }
    if (mouse_mode) {
        const kxVector2 pointer(input->mouse_position.x.get_float() * pointer_scale_x,
                                input->mouse_position.y.get_float() * pointer_scale_y);
        for (int i = 0; i < count; ++i) {
            if (!entries[i].element || !entries[i].element->get_box(true).contains(pointer)) continue;
            selected = i;
            attach_highlight();
            if (input->mouse_left.released) confirmed = true;
            return;
        }
        remove_highlight();  // over no entry: the selection stays
        return;
    }
    if (selected >= 0) {
        const kxPair d = input->get_menu_direction();
        if (d.x != 0 || d.y != 0) {
            move(d);
            attach_highlight();
        }
    }
    confirmed = input->menu_a.pressed || input->start.pressed;
}

int kxGuiNavigator::find_at(int x, int y) const {
    for (int i = 0; i < count; ++i)
        if (entries[i].x == x && entries[i].y == y) return i;
    return -1;
}

int kxGuiNavigator::collect_row(int y, int* out) const {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (entries[i].y != y) continue;
        // insertion into the sorted run keeps equal x in insertion order
        int k = n++;
        while (k > 0 && entries[out[k - 1]].x > entries[i].x) {
            out[k] = out[k - 1];
            --k;
        }
        out[k] = i;
    }
    return n;
}

// From (x, y): the entry at (x + dx, y + dy) when there is one; otherwise a row (the next one
// with entries in the y direction, wrapping at the bounds, or the same row) and in it the entry
// nearest the target column, where going past a row's end in x wraps to its other end.
void kxGuiNavigator::move(const kxPair& d) {
    if (selected < 0) return;
    const int x = entries[selected].x, y = entries[selected].y;
    const int exact = find_at(x + d.x, y + d.y);
    if (exact >= 0) {
        selected = exact;
        return;
    }
    // The next row with entries in the y direction, wrapping at the bounds: empty rows are
    // skipped without visiting them, however far apart the rows lie.
    int ry = y;
    if (d.y != 0) {
        bool found = false, wrap_found = false;
        int next = 0, wrap = 0;
        for (int i = 0; i < count; ++i) {
            const int ey = entries[i].y;
            if (d.y > 0 ? ey > y : ey < y) {
                if (!found || (d.y > 0 ? ey < next : ey > next)) next = ey;
                found = true;
            }
            if (!wrap_found || (d.y > 0 ? ey < wrap : ey > wrap)) wrap = ey;
            wrap_found = true;
        }
        ry = found ? next : wrap;
    }
    int row[max_entries];
    const int n = collect_row(ry, row);
    if (n == 0) return;
    const int t = x + d.x;
    for (int i = 0; i < n; ++i) {
        if (entries[row[i]].x == t) {
            selected = row[i];
            return;
        }
    }
    const int lo = entries[row[0]].x, hi = entries[row[n - 1]].x;
    int aim = t;
    if (t < lo)
        aim = d.x == -1 ? hi : lo;
    else if (t > hi)
        aim = d.x == 1 ? lo : hi;
    int best = row[0];
    long long best_distance = llabs(static_cast<long long>(entries[row[0]].x) - aim);
    for (int i = 1; i < n; ++i) {
        const long long dist = llabs(static_cast<long long>(entries[row[i]].x) - aim);
        if (dist < best_distance) {
            best_distance = dist;
            best = row[i];
        }
    }
    selected = best;
}
