/*
 * Runs one thrown shot as a state machine that is stepped once per frame. start takes a body from
 * the room's space and binds a controller. update then hands the frame to a helper chosen by
 * state. Flying, outward and returning shots move through the controller. A turning shot is placed
 * along a half circle. A destroyed shot plays its break animation, and a fading shot lowers its
 * alpha. Each path ends in STATE_FINISHED, after which the room calls release. hit_test is shared
 * by the moving and turning frames: it splashes in the room's water, strikes targets through
 * hit_list, and cancels breakable shots of the other side. state_frame counts frames in the
 * current state, and set_state restarts it.
 */
#include "minigames/sidescroll/kxSidescrollProjectile.h"

#include "foundation/kxColor.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"
#include "minigames/sidescroll/kxSidescrollSharedData.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpriteData.h"

// Every field is set before the first return, so a failed start leaves body null and state
// FINISHED. Clearing hit_list lets a reused slot strike targets that an earlier shot already hit.
bool kxSidescrollProjectile::start(bool heroes, bool enemies, const kxFixedVector2& point, int direction,
                                   kxSpriteDataContainer& sprites, kxSidescrollObject* thrower,
                                   kxSidescrollRoom* owner_room, const kxSidescrollProjectileData& record) {
    hits_heroes = heroes;
    hits_enemies = enemies;
    owner = thrower;
    room = owner_room;
    data = &record;
    hit_list.clear();
    body = nullptr;
    state = STATE_FINISHED;
    if (!room) return false;

    kxHitBodyStats stats;
    stats.w = record.width;
    stats.h = record.height;
    stats.mass = record.mass;
    stats.type = 8;
    stats.flags = record.collide_walls ? 1 : 0;
    body = room->space.add_body(stats);
    if (!body) return false;
    body->set_anchored_position(point, 4);

    // Ground friction 1 and the highest bounce threshold: an impact stops the shot.
    kxHitPhysicsParams params;
    params.gravity = record.gravity;
    params.air_friction = record.friction;
    // Only x is mirrored by direction. For example, direction -1, speed 4 and record direction (1,
    // 0.5) give a velocity of (-4, 2).
    params.initial_velocity =
        kxFixedVector2(kxFixed::from_int(direction) * record.speed * record.direction.x, record.speed * record.direction.y);
    controller.bind(&room->space, body, params);

    animation.set_data(record.animation, sprites);
    animation.reset_sprite(sprite);
    sprite.flip = direction == -1;
    // A shot that is not destructible has no destroy frames, so update_destroyed finishes it after
    // one frame.
    if (record.destructible) destroy_animation.set_data(record.destroy_animation, sprites);
    else destroy_animation.clear_frames();

    // The hit box takes its size from hit_bounds rather than from the body, and is centred on the
    // same anchor point as the body.
    hit_box = kxFixedBox(kxFixedVector2(record.hit_bounds.x, record.hit_bounds.y));
    hit_box.set_anchored_position(point, 4);
    sprite.color.a = 255;
    state_frame = 0;
    // The splash timer starts full, so the first hit_test may already splash.
    splash_timer = SPLASH_TIME;
    // A positive fly_time makes the shot a boomerang that turns back after that many frames.
    // Otherwise it flies straight for LIFE_TIME frames.
    state = record.fly_time > 0 ? STATE_OUTWARD : STATE_FLYING;
    return true;
}

void kxSidescrollProjectile::update() {
    // After release, body is null, so a released shot never steps again.
    if (!body || !data) return;
    switch (state) {
        case STATE_FLYING:
        case STATE_OUTWARD:
        case STATE_RETURNING: update_moving(); break;
        case STATE_TURNING: update_turning(); break;
        case STATE_DESTROYED: update_destroyed(); break;
        case STATE_FADING: update_fading(); break;
        default: break;
    }
}

void kxSidescrollProjectile::release() {
    // A shot resting on a moving platform rides it: off its rider list before the body goes.
    if (body && room) {
        body->detach();
        room->space.remove_body(body);
    }
    body = nullptr;
    // The controller's own pointer is cleared as well, so it keeps no pointer to a body that has
    // gone back to the space.
    controller.body = nullptr;
}

void kxSidescrollProjectile::destroy() {
    // Repeated calls do not restart the destroy animation, because state_frame is left alone once
    // the shot is destroyed.
    if (state == STATE_DESTROYED) return;
    state = STATE_DESTROYED;
    state_frame = 0;
}

bool kxSidescrollProjectile::is_breakable() const { return data && data->destructible; }

// This runs after every move, so damage and shot-against-shot tests use where the body is now.
void kxSidescrollProjectile::follow_body() { hit_box.set_anchored_position(body->get_anchor_point(4), 4); }

void kxSidescrollProjectile::set_state(int next) {
    state = next;
    state_frame = 0;
}

void kxSidescrollProjectile::update_moving() {
    animation.update_sprite(sprite);
    // On the first returning frame the shot takes return_velocity, which is the velocity it had
    // when the turn began, reversed.
    if (state == STATE_RETURNING && state_frame == 0) controller.set_velocity(return_velocity);
    controller.update();
    follow_body();
    // A shot destroyed by its own hit test stops here, before its frame count or state can change
    // again.
    if (hit_test()) return;
    ++state_frame;
    // Only the outward state turns. Flying and returning shots fade after LIFE_TIME frames, for
    // example 360 frames after the return began, because set_state restarts the count.
    if (state == STATE_OUTWARD) {
        if (state_frame >= data->fly_time) set_state(STATE_TURNING);
    } else if (state_frame >= LIFE_TIME) {
        set_state(STATE_FADING);
    }
}

void kxSidescrollProjectile::update_turning() {
    // The first turning frame records the speed, the reversed velocity and the start point. The
    // speed is later used to size the turn.
    if (state_frame == 0) {
        speed = controller.get_velocity().get_length();
        return_velocity = kxFixedVector2(-controller.get_velocity().x, -controller.get_velocity().y);
        turn_start = body->get_anchor_point(4);
    }
    animation.update_sprite(sprite);
    // side is the sign of the throw's x velocity. It decides which way the angle sweeps, so the
    // loop bulges in the direction of the throw.
    const int side = controller.get_initial_velocity().x.get_sign();
    ++state_frame;
    const kxFixed offset = data->offset;
    // r is half of offset, and the circle's centre lies midway between turn_start.y and
    // turn_start.y + offset. The half circle therefore joins the start point to the point offset
    // below or above it.
    const kxFixed r = kxFixed::from_raw(offset.value / 2);
    const kxFixedVector2 centre(turn_start.x, kxFixedBox::get_half_sum(turn_start.y + offset, turn_start.y));
    // A shot too fast for its circle has no turn to fly: it lands on the way back at once.
    const int frames = speed.value > 0 ? (r * kxFixed::pi / speed).get_int() : 0;
    if (frames >= 1) {
        // The angle starts at -half_pi, the start point on the circle, and grows by pi/frames each
        // frame. The raw division truncates, so the last step ends slightly short of +half_pi.
        const int step = kxFixed::pi.value / frames * state_frame;
        const kxFixed angle = kxFixed::from_raw(-kxFixed::half_pi.value + (side == 1 ? step : -step));
        // The body is placed directly on the circle rather than moved through the controller.
        body->set_anchored_position(
            kxFixedVector2(centre.x + r * angle.get_cos_precise(), centre.y + r * angle.get_sin_precise()), 4);
        follow_body();
        if (hit_test()) return;
    }
    // When frames is 0, this already runs on the first turning frame. Otherwise the body is
    // snapped to the exact end of the turn to remove the rounding drift of the steps.
    if (state_frame >= frames) {
        body->set_anchored_position(kxFixedVector2(turn_start.x, turn_start.y + offset), 4);
        follow_body();
        set_state(STATE_RETURNING);
    }
}

void kxSidescrollProjectile::update_destroyed() {
    // The break sprite replaces the flight sprite only on the first destroyed frame, so draw
    // switches offsets from the second frame.
    if (state_frame == 0) destroy_animation.reset_sprite(sprite);
    destroy_animation.update_sprite(sprite);
    ++state_frame;
    // With no destroy frames, the shot finishes after a single destroyed frame.
    if (destroy_animation.get_frame_count() == 0 || destroy_animation.is_done()) set_state(STATE_FINISHED);
}

void kxSidescrollProjectile::update_fading() {
    // The alpha is computed before the increment, so the first fading frame is fully opaque. At
    // frame 30 it is 255 - 7650 / 60 = 128.
    const int alpha = 255 - state_frame * 255 / FADE_TIME;
    sprite.color.a = static_cast<uint8_t>(alpha < 0 ? 0 : alpha);
    animation.update_sprite(sprite);
    // A fading shot still moves but never calls hit_test, so it deals no damage.
    controller.update();
    follow_body();
    ++state_frame;
    if (state_frame >= FADE_TIME) set_state(STATE_FINISHED);
}

bool kxSidescrollProjectile::hit_test() {
    // After a successful splash the timer drops to 1, so the next splash comes at least 59 frames
    // later. Failed attempts keep the timer full, so the shot retries on each frame.
    if (splash_timer >= SPLASH_TIME) {
        if (room->water.splash(body->get_box(), controller.get_velocity())) splash_timer = 1;
        else ++splash_timer;
    } else {
        ++splash_timer;
    }

    const kxFixed centre_x = hit_box.get_anchor_point(4).x;
    if (hits_enemies) hit_list.strike_enemies(*room, owner, hit_box, centre_x, data->damage);
    if (hits_heroes) hit_list.strike_heroes(*room, owner, hit_box, centre_x, data->damage, data->stone_touch);
    // The side first: it rules out half the shots on one cache line (a shot is never of the
    // other side than itself).
    for (kxSidescrollProjectile& other : room->projectiles) {
        // Comparing against its own flags makes the shot skip itself. Only intact, breakable shots
        // of the other side are cancelled, and this shot survives the meeting when it is not
        // breakable itself.
        if (!other.is_other_side(hits_heroes, hits_enemies) || !other.hit_box.collides(hit_box) || !other.is_intact() ||
            !other.is_breakable())
            continue;
        if (is_breakable()) destroy();
        other.destroy();
    }
    // The comparison covers destroyed, fading and finished shots.
    return state >= STATE_DESTROYED;
}

void kxSidescrollProjectile::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    if (!body || !data || state == STATE_FINISHED) return;
    // On the first destroyed frame the sprite still holds the flight frame, so the flight offset
    // is kept until update_destroyed has reset the sprite.
    const bool destroyed = state == STATE_DESTROYED && state_frame > 0;
    const kxFixedVector2& offset = destroyed ? data->destroy_sprite_offset : data->sprite_offset;
    const kxFixedVector2 centre = body->get_anchor_point(4);
    // A sprite with no frame data is measured with the container's fallback, so the frame size is
    // always known.
    const kxSpriteData* frame = sprite.sprite_data ? sprite.sprite_data : kxSpriteDataContainer::get_fallback();
    const kxFixedVector2 top_left(
        centre.x + (sprite.flip ? -offset.x : offset.x) - kxFixed::from_float(frame->orig_size.x * 0.5f),
        centre.y + offset.y - kxFixed::from_float(frame->orig_size.y * 0.5f));
    kxSidescrollObject::queue_sprite(sprite, top_left, view, pixel_scale, batcher);
}

void kxSidescrollProjectile::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    // Debug drawing outlines the hit box in yellow, and only while the box overlaps the view.
    if (!body || state == STATE_FINISHED || !hit_box.collides(view)) return;
    batcher.add_rect_outline(hit_box.get_rect(), kxColor(255, 255, 0, 255));
}
