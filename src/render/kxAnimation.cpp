/*
 * Holds up to 16 sprite data pointers for kxAnimationBase to step through; the sprite helpers step
 * or reset first and then copy the current frame's data into the kxSprite.
 */
#include "render/kxAnimation.h"

#include "render/kxAnimationData.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"

void kxAnimation::set_data(const kxAnimationData& data, kxSpriteDataContainer& container, bool named_once) {
    // Only the count is cleared; current_frame and timer stay, which is why get_current clamps the
    // index.
    frame_count = 0;
    loop = data.header.loop;
    reverse = data.header.reverse;
    set_show_time(data.header.show_time);
    // Names past the 16th in the definition are dropped.
    const int n = data.frame_count < max_frames ? data.frame_count : max_frames;
    for (int i = 0; i < n; ++i) {
        const char* name = data.frames[i].get_chars();
        frames[frame_count++] = named_once ? container.get_sprite_data_once(name) : container.get_sprite_data_limited(name);
    }
}

bool kxAnimation::add_frame(const kxSpriteData* frame) {
    if (frame_count >= max_frames) return false;
    frames[frame_count++] = frame;
    return true;
}

const kxSpriteData* kxAnimation::get_current() const {
    if (frame_count <= 0) return kxSpriteDataContainer::get_fallback();
    // Clamped because the list may have shrunk: a current frame of 10 over a list of 4 shows frame
    // 3.
    return frames[get_safe_index(frame_count)];
}

const kxSpriteData* kxAnimation::get_frame(int index) const {
    // Unlike get_current, an index out of range gives nullptr, not the fallback.
    return index >= 0 && index < frame_count ? frames[index] : nullptr;
}

void kxAnimation::get_sprite(kxSprite& sprite) const { sprite.sprite_data = get_current(); }

void kxAnimation::update_sprite(kxSprite& sprite) {
    // The step comes first, so the sprite shows the frame after this update.
    update();
    get_sprite(sprite);
}

void kxAnimation::reset_sprite(kxSprite& sprite) {
    reset();
    get_sprite(sprite);
}
