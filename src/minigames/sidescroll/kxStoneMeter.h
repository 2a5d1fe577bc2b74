// The meter a stoned hero rocks to break free: the stick's left and right move its value
// inside half the range either way; every change counts, and enough changes free the hero.
// Changes also pace the stone sound by a delay. The hero shows one of three images by the
// value's third of the range.
#pragma once

class kxSpriteData;
class kxSpriteDataContainer;
class kxStoneMeterData;

class kxStoneMeter {
public:
    int value = 0;  // -range/2 .. range/2
    int moves = 0;  // changes of value
    int sound_delay = 0;  // frames until a change may sound again
    bool sound_now = false;  // the last feed asks for the sound
    const kxSpriteData* left = nullptr;
    const kxSpriteData* middle = nullptr;
    const kxSpriteData* right = nullptr;
    const kxStoneMeterData* data = nullptr;

    // Binds the record and looks its three images up by name.
    void set_data(const kxStoneMeterData* meter_data, kxSpriteDataContainer& sprites);
    // Value, moves, delay and flag 0.
    void clear();
    // One frame with the stick's sign (-1, 0, +1): the value moves, clamped; a change counts
    // and sounds unless the delay runs; then the delay counts down.
    void feed(int dx);
    // Left below the lower third, right above the upper third, else middle; a flipped hero
    // swaps left and right.
    const kxSpriteData* get_image(bool flipped) const;
    // Enough changes to break the stone.
    bool is_free() const;
};
