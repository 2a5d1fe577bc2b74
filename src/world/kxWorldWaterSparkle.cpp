/*
 * Runs a sparkle's short life. spawn binds its animation, centres the first frame on the given box
 * and draws the bob's life, amplitude and phase from the random source. update advances the
 * animation, moves the sprite along one sine period over the life and reports true at the end.
 * place snaps the sprite to the renderer's pixel grid. render fixes the brightness on its first
 * call and then queues the sprite every frame.
 */
#include "world/kxWorldWaterSparkle.h"

#include <cmath>

#include "foundation/kxRandom.h"
#include "game/kxWorldRenderState.h"
#include "game/kxWorldWaterRenderPack.h"
#include "render/kxSpriteData.h"
#include "world/kxWaterData.h"

namespace {

// Ordered by screen position: the lower one, then the one further right, is drawn later.
bool after_by_position(const kxFixedBox& a, const kxFixedBox& b) {
    if (a.top() != b.top()) return a.top() > b.top();
    return a.left() > b.left();
}

}  // namespace

// Overlap, cover and bounds follow the sprite's unscaled bounds, so each move of the sprite is
// followed by this call.
void kxWorldWaterSparkle::set_view_box() {
    overlap = cover = sprite.get_bounds_unscaled().get_fixed_edges();
    bounds = kxFixedCube(kxFixedVector3(overlap.left(), overlap.top(), kxFixed()),
                         kxFixedVector3(overlap.right(), overlap.bottom(), kxFixed::one));
}

void kxWorldWaterSparkle::spawn(const kxFixedBox& b, const kxSparkleData& data, kxSpriteDataContainer& sprites,
                                kxRandom& random) {
    box = b;
    animation.set_data(data.animation, sprites);
    animation.reset_sprite(sprite);
    const kxSpriteData* first = animation.get_frame(0);
    const kxVector2 size = first ? first->size : kxVector2();
    const kxFixedVector2 centre = b.get_anchor_point(4);
    // Rounded so the sprite starts on a whole pixel; e.g. centre 40.3 and width 7 give round(36.8)
    // = 37.
    base_x = std::round(centre.x.get_float() - size.x / 2.0f);
    base_y = std::round(centre.y.get_float() - size.y / 2.0f);
    sprite.set_anchored_position(kxVector2(base_x, base_y), 0);
    set_view_box();
    // a zero-length animation still lives a frame
    const int duration = animation.get_duration() > 0 ? animation.get_duration() : 1;
    life = random.get_int_range(2, 5) * duration;
    if (life < 1) life = 1;
    amplitude = random.get_float() * static_cast<float>(data.d_y);
    // The bob starts anywhere in its cycle, not at zero.
    phase = random.get_int_range(0, life);
    // Alpha from the data clamped to 0 .. 255.
    sprite.color.a = static_cast<uint8_t>(data.alpha < 0 ? 0 : (data.alpha > 255 ? 255 : data.alpha));
    drawn = false;
}

bool kxWorldWaterSparkle::update() {
    animation.update();
    animation.update_sprite(sprite);
    // a looping one ends with its life
    if (animation.is_done() || (animation.get_loop() && phase >= life)) return true;
    // One full sine period per life: at phase life / 4 the offset is the whole amplitude.
    const float bob = std::sin(static_cast<float>(phase) / static_cast<float>(life) * 6.28318530718f) * amplitude;
    sprite.set_anchored_position(kxVector2(base_x, base_y + bob), 0);
    ++phase;
    return false;
}

void kxWorldWaterSparkle::place(float scale) {
    const kxVector2 p = sprite.get_anchor(0);
    const float s = scale > 0.0f ? scale : 1.0f;
    // Rounded in scaled pixels, then divided back; e.g. scale 2 and x 10.3 give 20.6, then 21,
    // then 10.5. A scale of 0 or less counts as 1.
    sprite.set_anchored_position(kxVector2(std::round(p.x * s) / s, std::round(p.y * s) / s), 0);
    set_view_box();
}

void kxWorldWaterSparkle::render(kxWorldRenderState& state) {
    if (!drawn) {
        // Brightness is the mean of r, g and b of the frame's summed light, plus the same mean of
        // the light at the centre, times the spawned alpha. Above 1 the result clamps to 255. E.g.
        // means 0.4 and 0.6 leave alpha as it was. It is computed once, so later changes in light
        // do not reach it.
        const kxColor at = state.light_color_at(get_center());
        const float x = ((state.sum.r + state.sum.g + state.sum.b) / 3.0f / 255.0f + (at.r + at.g + at.b) / 3.0f / 255.0f) *
                        sprite.color.a / 255.0f;
        sprite.color.a = x > 1.0f ? 255 : static_cast<uint8_t>(x * 255.0f);
        drawn = true;
    }
    if (state.water_pack) state.water_pack->get_sparkle_batcher().add_sprite(sprite, state.depth0);
}

bool kxWorldWaterSparkle::is_behind(const kxWorldRenderObject& other) const {
    // Always behind slices and never behind ripples; against anything else the lower, then further
    // right, box is behind.
    if (other.is_water_slice()) return true;
    if (other.is_water_ripple()) return false;
    return after_by_position(overlap, other.get_rect());
}
