// A thrown thing: it flies, damages each target it passes once, may turn back as a boomerang,
// and breakable ones of opposite sides cancel each other. The room keeps a pool of them.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/physics/kxControllers.h"
#include "minigames/sidescroll/kxSidescrollHitList.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxBasicBatcher;
class kxHitBody;
class kxSidescrollObject;
class kxSidescrollProjectileData;
class kxSidescrollRoom;
class kxSimpleBatcher;
class kxSpriteDataContainer;

class kxSidescrollProjectile {
public:
    enum State {
        STATE_FLYING = 0,
        STATE_OUTWARD = 1,
        STATE_TURNING = 2,
        STATE_RETURNING = 3,
        STATE_DESTROYED = 4,
        STATE_FADING = 5,
        STATE_FINISHED = 6
    };
    static constexpr int LIFE_TIME = 360;
    static constexpr int FADE_TIME = 60;
    static constexpr int SPLASH_TIME = 60;

    int state = STATE_FINISHED;
    int state_frame = 0;
    kxSprite sprite;
    kxAnimation animation;
    kxAnimation destroy_animation;
    kxHitPhysicsController controller;
    kxHitBody* body = nullptr;
    kxFixedBox hit_box;
    kxSidescrollHitList hit_list;
    kxSidescrollObject* owner = nullptr;
    kxSidescrollRoom* room = nullptr;
    const kxSidescrollProjectileData* data = nullptr;
    bool hits_heroes = false;
    bool hits_enemies = false;
    kxFixedVector2 turn_start;
    kxFixedVector2 return_velocity;
    kxFixed speed;
    int splash_timer = 0;

    kxSidescrollProjectile() = default;
    kxSidescrollProjectile(const kxSidescrollProjectile&) = delete;
    kxSidescrollProjectile& operator=(const kxSidescrollProjectile&) = delete;

    // Centred on point, flying along the record's direction, x mirrored when direction is -1.
    // False, and nothing taken, when the room's space has no free body.
    bool start(bool heroes, bool enemies, const kxFixedVector2& point, int direction, kxSpriteDataContainer& sprites,
               kxSidescrollObject* thrower, kxSidescrollRoom* owner_room, const kxSidescrollProjectileData& record);
    void update();
    bool is_finished() const { return state == STATE_FINISHED; }
    // The body back to the room's space; harmless without one.
    void release();
    void destroy();
    bool is_breakable() const;
    bool is_intact() const { return state < STATE_DESTROYED; }
    // Of the other side than an attack hitting heroes / enemies as given.
    bool is_other_side(bool heroes, bool enemies) const {
        return hits_heroes != heroes || hits_enemies != enemies;
    }
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher);
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;

    // The splash, the damage and shot against shot, as the flying and turning frames run it;
    // true when this one is now destroyed or gone.
    bool hit_test();

    int get_state() const { return state; }
    const kxFixedBox& get_hit_box() const { return hit_box; }

private:
    void update_moving();
    void update_turning();
    void update_destroyed();
    void update_fading();
    void follow_body();
    void set_state(int next);
};
