/*
 * Runs one short-lived drop. start takes a body from the hit space, binds a physics controller
 * with the particle record's gravity, friction and bounce, and resets the animated sprite. update
 * then steps the controller and the sprite each frame, moving from flying to fading to finished.
 * draw places the sprite around the body's anchor-4 point. The owner must call release once
 * is_finished is true, so the body goes back to the space. update and draw do nothing until start
 * has given the particle a body.
 */
#include "minigames/sidescroll/kxSidescrollParticle.h"

#include <cmath>

#include "foundation/kxRect.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollSharedData.h"
#include "minigames/sidescroll/kxSidescrollWater.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteData.h"

// Only pointers to the owner, space, water and record are kept, so all of them must outlive the
// particle. They are overwritten even when start then returns false.
bool kxSidescrollParticle::start(kxSidescrollRoom* owner, kxHitSpace* hit_space, const kxSidescrollWater* room_water,
                                 kxSpriteDataContainer& sprites, const kxSidescrollParticleData& particle,
                                 const kxFixedVector2& position, const kxFixedVector2& velocity) {
    room = owner;
    space = hit_space;
    water = room_water;
    data = &particle;
    kxHitBodyStats stats;
    stats.w = particle.width;
    stats.h = particle.height;
    stats.mass = particle.mass;
    stats.type = 8;
    stats.flags = particle.collides_walls ? 5 : 0;
    // A null space gives no body, and start returns false just as it does when the space is full.
    body = space ? space->add_body(stats) : nullptr;
    if (!body) return false;
    body->set_anchored_position(position, 4);

    kxHitPhysicsParams params;
    params.initial_velocity = velocity;
    params.gravity = particle.gravity;
    params.air_friction = particle.air_friction;
    params.ground_friction = particle.ground_friction;
    params.spin = 0;
    params.bounce_threshold = particle.bounce_threshold;
    params.bounce_factor = particle.bounce;
    controller.bind(space, body, params);

    animation.set_data(particle.animation, sprites);
    animation.reset_sprite(sprite);
    // These resets let a pooled slot be reused. Fading lowers the alpha and count, so a new drop
    // must begin opaque and at frame 0.
    state = STATE_FLYING;
    count = 0;
    sprite.color.a = 255;
    return true;
}

void kxSidescrollParticle::update() {
    if (!body || state == STATE_FINISHED) return;
    controller.update();
    animation.update_sprite(sprite);
    // This check comes before the state branches, so a drop that enters water ends at once from
    // flying or from fading, with no fade.
    if (data->absorb_water && water && water->contains(body->get_box())) {
        state = STATE_FINISHED;
        return;
    }
    if (state == STATE_FLYING) {
        ++count;
        // The rest threshold is a tenth of the raw gravity, truncated. For example, a raw gravity
        // of 640 gives a threshold of raw 64, and a raw gravity below 10 gives 0.
        const kxFixed rest_speed = kxFixed::from_raw(data->gravity.value / 10);
        const bool moving = body->is_in_air() || controller.get_velocity().get_length() > rest_speed;
        // Fading starts when the drop is grounded and no faster than the threshold, or after
        // max_time flying frames. count restarts so it can time the fade.
        if (!moving || count >= data->max_time) {
            state = STATE_FADING;
            count = 0;
        }
    } else if (state == STATE_FADING) {
        ++count;
        if (count >= data->fade_time) {
            state = STATE_FINISHED;
            count = 0;
            return;
        }
        // For example, with fade_time 30 and count 15, the alpha is (1 - 0.5) * 255 = 127. A
        // fade_time of 0 or 1 finishes above on the first fading frame, before this division is
        // reached.
        const int alpha = static_cast<int>((1.0 - static_cast<double>(count) / data->fade_time) * 255.0);
        sprite.color.a = static_cast<uint8_t>(alpha < 0 ? 0 : alpha);
    }
}

void kxSidescrollParticle::release() {
    // A drop resting on a solid crate or a moving platform is on its rider list: off it first.
    if (body && space) {
        body->detach();
        space->remove_body(body);
    }
    // A null body makes a second release, and any later update or draw, do nothing.
    body = nullptr;
}

void kxSidescrollParticle::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    if (!body || !data || state == STATE_FINISHED) return;
    const kxFixedVector2 centre = body->get_anchor_point(4);
    const kxSpriteData* frame = animation.get_current();
    // The horizontal offset is mirrored with the sprite, so a flipped frame keeps its offset on
    // the facing side.
    const float offset_x = data->sprite_offset.x.get_float() * (sprite.flip ? -1.0f : 1.0f);
    float x = centre.x.get_float() + offset_x - frame->orig_size.x * 0.5f;
    float y = centre.y.get_float() + data->sprite_offset.y.get_float() - frame->orig_size.y * 0.5f;
    // The position snaps to 1/pixel_scale steps. For example, with scale 3, x 10.4 becomes
    // round(31.2) / 3 = 10.333. A scale below 1 counts as 1, which gives whole pixels.
    const float snap = static_cast<float>(pixel_scale < 1 ? 1 : pixel_scale);
    x = std::round(x * snap) / snap;
    y = std::round(y * snap) / snap;
    sprite.set_anchored_position(kxVector2(x, y), 0);
    // Only a sprite that overlaps the view rectangle is handed to the batcher.
    if (sprite.intersects(view.get_rect())) batcher.add_sprite(sprite);
}
