/*
 * Turns the object editor's key pairs into signed steps each frame and applies them to a box. init
 * must run first: it binds the keyboard, sets the speed to 1 and assigns the keys to each pair.
 * update then refreshes the six axes, the object and list steps and the speed digit. edit_cube and
 * the step getters only read what the last update stored, so they see one frame's input until
 * update runs again.
 */
#include "tools/object_editor/kxObjectEditorKeyAxes.h"

#include "engine/kxKeyboard.h"
#include "foundation/kxFixedIsoCube.h"

// Both states are stored so each key keeps its own repeat timing between calls; holding both keys
// gives 1 - 1 = 0.
int kxObjectEditorKeyPair::read(const kxKeyboard& keyboard) {
    positive_state = keyboard.get_key_state(positive_key);
    negative_state = keyboard.get_key_state(negative_key);
    return (positive_state.repeat_pressed ? 1 : 0) - (negative_state.repeat_pressed ? 1 : 0);
}

void kxObjectEditorKeyAxes::init(kxKeyboard* k) {
    keyboard = k;
    speed = 1;
    list_step = 0;
    object_step = 0;
    for (int& a : axes) a = 0;
    pairs[MOVE_X].set_keys(KX_KEY_D, KX_KEY_A);
    pairs[MOVE_Y].set_keys(KX_KEY_S, KX_KEY_W);
    pairs[MOVE_Z].set_keys(KX_KEY_E, KX_KEY_Q);
    pairs[SIZE_X].set_keys(KX_KEY_H, KX_KEY_F);
    pairs[SIZE_Y].set_keys(KX_KEY_G, KX_KEY_T);
    pairs[SIZE_Z].set_keys(KX_KEY_Y, KX_KEY_R);
    object_pair.set_keys(KX_KEY_RIGHT, KX_KEY_LEFT);
    list_pair.set_keys(KX_KEY_DOWN, KX_KEY_UP);
}

void kxObjectEditorKeyAxes::update() {
    // Without a keyboard the steps keep their last values, which after init are all zero.
    if (!keyboard) return;
    for (int i = 0; i < AXIS_COUNT; ++i) axes[i] = pairs[i].read(*keyboard);
    object_step = object_pair.read(*keyboard);
    list_step = list_pair.read(*keyboard);
    // tested upward, so the highest digit pressed wins
    for (int d = 1; d <= 9; ++d)
        if (keyboard->is_key_pressed(KX_KEY_0 + d)) speed = d;
}

void kxObjectEditorKeyAxes::edit_cube(kxFixedCube& box, bool isometric) const {
    const kxIntVector3 move = get_move_steps();
    box.move_on_axis(0, kxFixed::from_int(move.x));
    box.move_on_axis(1, kxFixed::from_int(move.y));
    box.move_on_axis(2, kxFixed::from_int(move.z));
    // The move may lift the box's bottom above zero z; it is shifted back down with its depth
    // kept, e.g. a depth of 5 ends from -5 to 0.
    if (box.bottom_right.z.is_positive()) {
        const kxFixed depth = box.get_depth();
        box.bottom_right.z = kxFixed::zero;
        box.top_left.z = -depth;
    }

    const kxIntVector3 size = get_size_steps();
    // Only the bottom face moves, clamped between the top face and zero, so the depth can shrink
    // to nothing but never turn negative.
    box.bottom_right.z += kxFixed::from_int(size.z);
    if (box.bottom_right.z.is_positive()) box.bottom_right.z = kxFixed::zero;
    if (box.bottom_right.z < box.top_left.z) box.bottom_right.z = box.top_left.z;

    // Isometric boxes grow through the iso cube's own size, floored at zero, and the bounds are
    // rebuilt from it.
    if (isometric) {
        kxFixedIsoCube iso(box);
        iso.size.x += kxFixed::from_int(size.x);
        iso.size.y += kxFixed::from_int(size.y);
        if (iso.size.x.is_negative()) iso.size.x = kxFixed::zero;
        if (iso.size.y.is_negative()) iso.size.y = kxFixed::zero;
        box = iso.get_bounds();
    } else {
        // The far x and y edges move, never past the near edges.
        box.bottom_right.x += kxFixed::from_int(size.x);
        box.bottom_right.y += kxFixed::from_int(size.y);
        if (box.bottom_right.x < box.top_left.x) box.bottom_right.x = box.top_left.x;
        if (box.bottom_right.y < box.top_left.y) box.bottom_right.y = box.top_left.y;
    }
}
