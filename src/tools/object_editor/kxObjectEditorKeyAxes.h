// The object editor's keyboard axes: six repeating key pairs that move and resize a box along
// x, y and z, the object and list steps, and the speed digit; and the rule by which any box is
// moved and resized from them.
#pragma once

#include "engine/kxButtonState.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxIntVector3.h"

class kxKeyboard;

// +1 when the positive key's repeating press fires, -1 for the negative key's, 0 for both.
class kxObjectEditorKeyPair {
public:
    kxButtonState positive_state;
    kxButtonState negative_state;
    int positive_key = -1;
    int negative_key = -1;

    void set_keys(int positive, int negative) {
        positive_key = positive;
        negative_key = negative;
    }
    int read(const kxKeyboard& keyboard);
};

class kxObjectEditorKeyAxes {
public:
    enum { MOVE_X = 0, MOVE_Y, MOVE_Z, SIZE_X, SIZE_Y, SIZE_Z, AXIS_COUNT };

    kxObjectEditorKeyAxes() = default;

    void init(kxKeyboard* keyboard);
    void update();

    kxIntVector3 get_move_steps() const {
        return kxIntVector3(axes[MOVE_X] * speed, axes[MOVE_Y] * speed, axes[MOVE_Z] * speed);
    }
    kxIntVector3 get_size_steps() const {
        return kxIntVector3(axes[SIZE_X] * speed, axes[SIZE_Y] * speed, axes[SIZE_Z] * speed);
    }
    int get_list_step() const { return list_step; }
    int get_object_step() const { return object_step; }
    int get_speed() const { return speed; }

    // Moves, lifts above the floor, then resizes; the top face never moves by resizing.
    void edit_cube(kxFixedCube& box, bool isometric) const;

private:
    kxKeyboard* keyboard = nullptr;
    int speed = 1;
    int axes[AXIS_COUNT] = {};
    kxObjectEditorKeyPair pairs[AXIS_COUNT];
    int list_step = 0;
    kxObjectEditorKeyPair list_pair;
    int object_step = 0;
    kxObjectEditorKeyPair object_pair;
};
