// Run-time animation of up to 16 frames: sprite data pointers looked up once from a
// definition, stepped once per game frame, shown through a kxSprite.
#pragma once

#include "render/kxAnimationBase.h"

class kxAnimationData;
class kxSprite;
class kxSpriteData;
class kxSpriteDataContainer;

class kxAnimation : public kxAnimationBase {
public:
    static const int max_frames = 16;

    int get_frame_count() const override { return frame_count; }

    // Replaces the frames (a missing name gives the fallback sprite data, its line at most once
    // a second: animations are set up again as play changes them; named_once: the first time
    // only, for a window that sets its animation up at every opening) and takes loop, reverse
    // and show time; the current frame and timer stay until reset.
    void set_data(const kxAnimationData& data, kxSpriteDataContainer& container, bool named_once = false);
    // Appends one frame; false when the list is full.
    bool add_frame(const kxSpriteData* frame);
    void clear_frames() { frame_count = 0; }
    // The current frame's sprite data; the shared fallback when there are no frames.
    const kxSpriteData* get_current() const;
    const kxSpriteData* get_frame(int index) const;
    void get_sprite(kxSprite& sprite) const;
    void update_sprite(kxSprite& sprite);
    void reset_sprite(kxSprite& sprite);

private:
    const kxSpriteData* frames[max_frames] = {};
    int frame_count = 0;
};
