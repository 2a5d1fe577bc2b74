/*
 * Tracks how a stoned hero works free. feed moves value one step per frame toward the stick's
 * side, clamped to half the record's range. Each change counts toward is_free and may set
 * sound_now, which the caller reads after feed. get_image picks the sprite by value; set_data must
 * run first, or the range counts as 0.
 */
#include "minigames/sidescroll/kxStoneMeter.h"

#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "render/kxSpriteDataContainer.h"

void kxStoneMeter::set_data(const kxStoneMeterData* meter_data, kxSpriteDataContainer& sprites) {
    data = meter_data;
    left = middle = right = nullptr;
    // Without a record, all three images stay null.
    if (!data) return;
    left = sprites.get_sprite_data(data->left.get_chars());
    middle = sprites.get_sprite_data(data->middle.get_chars());
    right = sprites.get_sprite_data(data->right.get_chars());
}

void kxStoneMeter::clear() {
    value = 0;
    moves = 0;
    sound_delay = 0;
    sound_now = false;
}

void kxStoneMeter::feed(int dx) {
    sound_now = false;
    // Example: a range of 10 clamps the value to -5..5. Without data, half is 0 and the value
    // stays at 0.
    const int half = data ? data->range / 2 : 0;
    int next = value + (dx > 0 ? 1 : (dx < 0 ? -1 : 0));
    if (next < -half) next = -half;
    if (next > half) next = half;
    if (next != value) {
        value = next;
        ++moves;
        // A change sounds only when the delay has run out. It then restarts the delay, so quick
        // rocking sounds at most once per delay.
        if (sound_delay == 0) {
            sound_now = true;
            sound_delay = data ? data->delay : 0;
        }
    }
    if (sound_delay > 0) --sound_delay;
}

const kxSpriteData* kxStoneMeter::get_image(bool flipped) const {
    const int range = data ? data->range : 0;
    // integer divisions toward zero, as the record's range is authored
    const int lo = range / 3 - range / 2;
    const int hi = range / 2 - range / 3;
    if (value < lo) return flipped ? right : left;
    if (value > hi) return flipped ? left : right;
    return middle;
}

// Without data the threshold is 0, so the hero counts as free at once.
bool kxStoneMeter::is_free() const { return moves >= (data ? data->move_time : 0); }
