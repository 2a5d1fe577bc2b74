// Run-time animations with a frame list per direction. Eight-way: 0 right, 1 right_down,
// 2 down, 3 down_left, 4 left, 5 left_up, 6 up, 7 up_right; each direction has a flip flag
// (drawn mirrored) and a draw order. Four-way: 0 right, 1 down, 2 left, 3 up.
// The frame count of either is that of the current direction. Directions outside the range
// are ignored.
#pragma once

#include "render/kxAnimationBase.h"

class kxAnimationEightWayData;
class kxSprite;
class kxSpriteData;
class kxSpriteDataContainer;

class kxAnimationEightWay : public kxAnimationBase {
public:
    static const int direction_count = 8;
    static const int max_frames = 16;

    int get_frame_count() const override { return frame_count[direction]; }
    int get_count() const { return frame_count[direction]; }

    // Replaces all eight frame lists and takes flips, draw orders, loop, reverse, show time; a
    // missing frame is the fallback sprite data, its line at most once a second (a character's
    // animation is set up again at each change).
    void set_data(const kxAnimationEightWayData& data, kxSpriteDataContainer& container);
    void clear_frames();

    // The direction becomes current; the sprite takes its flip flag and current frame.
    void get_sprite(kxSprite& sprite, int dir);
    // Steps with the frame count of the direction current before the call.
    void update_sprite(kxSprite& sprite, int dir);
    void reset_sprite(kxSprite& sprite, int dir);

    int get_direction() const { return direction; }
    int get_draw_order(int dir) const { return is_direction(dir) ? draw_order[dir] : 0; }
    bool get_flip(int dir) const { return is_direction(dir) && flip[dir]; }
    int get_direction_count(int dir) const { return is_direction(dir) ? frame_count[dir] : 0; }
    const kxSpriteData* get_frame(int dir, int index) const;

private:
    static bool is_direction(int dir) { return dir >= 0 && dir < direction_count; }

    const kxSpriteData* frames[direction_count][max_frames] = {};
    int frame_count[direction_count] = {};
    bool flip[direction_count] = {};
    int draw_order[direction_count] = {};
    int direction = 2;
};

class kxAnimationFourWay : public kxAnimationBase {
public:
    static const int direction_count = 4;
    static const int max_frames = 16;

    int get_frame_count() const override { return frame_count[direction]; }
    int get_direction() const { return direction; }

    const kxSpriteData* frames[direction_count][max_frames] = {};
    int frame_count[direction_count] = {};
    bool flip[direction_count] = {};
    int direction = 1;
};
