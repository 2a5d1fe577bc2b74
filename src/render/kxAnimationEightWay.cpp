/*
 * Resolves an eight-way definition into sprite data pointers per direction. It hands the chosen
 * direction's current frame and flip flag to a kxSprite, while kxAnimationBase steps current_frame
 * by the current direction's count.
 */
#include "render/kxAnimationEightWay.h"

#include "render/kxAnimationData.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"

void kxAnimationEightWay::set_data(const kxAnimationEightWayData& data, kxSpriteDataContainer& container) {
    loop = data.header.loop;
    reverse = data.header.reverse;
    set_show_time(data.header.show_time);
    // The current direction, frame and timer are kept across this call.
    for (int d = 0; d < direction_count; ++d) {
        frame_count[d] = 0;
        flip[d] = data.flip[d];
        draw_order[d] = data.draw_order[d];
        const int n = data.frame_count[d] < max_frames ? data.frame_count[d] : max_frames;
        for (int i = 0; i < n; ++i) frames[d][frame_count[d]++] = container.get_sprite_data_limited(data.frames[d][i].get_chars());
    }
}

void kxAnimationEightWay::clear_frames() {
    // Flip flags and draw orders stay as they were.
    for (int d = 0; d < direction_count; ++d) frame_count[d] = 0;
}

const kxSpriteData* kxAnimationEightWay::get_frame(int dir, int index) const {
    if (!is_direction(dir) || index < 0 || index >= frame_count[dir]) return nullptr;
    return frames[dir][index];
}

void kxAnimationEightWay::get_sprite(kxSprite& sprite, int dir) {
    if (!is_direction(dir)) return;
    // Setting the direction first makes get_frame_count report this direction's count.
    direction = dir;
    sprite.flip = flip[dir];
    const int count = frame_count[dir];
    // The index is clamped because current_frame may have been counted over another direction's
    // longer list: frame 5 over 3 frames shows frame 2.
    sprite.sprite_data = count > 0 ? frames[dir][get_safe_index(count)] : kxSpriteDataContainer::get_fallback();
}

void kxAnimationEightWay::update_sprite(kxSprite& sprite, int dir) {
    // An invalid direction also skips the step for this update.
    if (!is_direction(dir)) return;
    update();
    get_sprite(sprite, dir);
}

void kxAnimationEightWay::reset_sprite(kxSprite& sprite, int dir) {
    if (!is_direction(dir)) return;
    reset();
    get_sprite(sprite, dir);
}
