// Particles: small falling sprites (leaves, sparks, drops) with a collision body each, started
// by a static object kind's emitter, by a mover brushing a soft part, or by the waters. A room
// keeps one container of 256; bodies come from the collision world's dynamic pool.
#pragma once

#include <vector>

#include "collision/kxFallingObject.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxRandom.h"
#include "world/kxParticleEmitter.h"

class kxCollisionBody;
class kxCollisionShadowCaster;
class kxSimpleBatcher;
class kxSpriteData;
class kxCollisionWorld;
class kxParticleContainer;
class kxParticleData;
class kxWorldRenderer;
class kxWorldRoom;

class kxWorldParticle {
public:
    enum { STATE_ALIVE = 0, STATE_FADING = 1, STATE_DEAD = 2 };
    static constexpr int life_frames = 600;
    static constexpr int water_frames_limit = 120;
    static constexpr int fade_frames = 60;

    // Dead at once when the dynamic pool is empty; its cube is then where the body would have
    // stood. The room (may be null) gives the lighting and shadows it is drawn with; the sprite
    // is the kind's, taken from the room's atlas (null: the particle shows no sprite).
    void start(const kxParticleData* kind, const kxSpriteData* sprite, kxWorldRoom* room, kxCollisionWorld* world,
               bool flip, const kxFixedVector3& point, const kxFixedVector3& velocity, int anchor, int z_anchor);
    // False once dead.
    bool update();
    void release();
    // Unless dead: the sprite (when it has one) at its draw point, queued lit in layer 2 when in view, and the
    // shadow of an alive particle with a shadow id cast onto the room.
    void draw(kxWorldRenderer& renderer);
    // The cube in grey when the particle has no body (the collision view shows the others).
    void draw_debug(kxSimpleBatcher& batcher) const;

    // Where the sprite of that size is drawn (snapped to 1/n); the cube's top centre moved by
    // the kind's sprite offset, mirrored when flipped.
    kxFixedVector2 get_draw_point(int sprite_w, int sprite_h, int n) const;
    // The layer the renderer queues particles in.
    static int get_draw_layer() { return 2; }
    // Alive with a shadow id.
    bool casts_shadow() const;
    // The shadow this frame: the body cube, the shadow sprite and colour, first flag and kind
    // clear, joined unless the particle is over water. False when it casts none.
    bool fill_shadow_caster(kxCollisionShadowCaster& caster, const kxSpriteData* shadow, const kxColor& color,
                            bool over_water) const;

    int get_state() const { return state; }
    bool is_dead() const { return state == STATE_DEAD; }
    int get_frame_count() const { return frame_count; }
    int get_alpha() const { return color.a; }
    bool is_blended() const { return blended; }
    bool is_flipped() const { return flip; }
    const kxParticleData* get_kind() const { return kind; }
    kxCollisionBody* get_body() const { return body; }
    kxFixedCube get_cube() const;

private:
    void update_alive();
    void update_fading();

    const kxParticleData* kind = nullptr;
    const kxSpriteData* sprite = nullptr;
    kxWorldRoom* room = nullptr;
    kxCollisionWorld* world = nullptr;
    kxCollisionBody* body = nullptr;
    kxFixedCube cube;  // the body's while it has one
    kxFallingObject fall;
    kxColor color = kxColor::white;
    bool flip = false;
    bool blended = false;
    int state = STATE_DEAD;
    int frame_count = 0;
    int water_frames = 0;
};

class kxParticleContainer {
public:
    static constexpr int capacity = 256;

    kxParticleContainer() = default;
    kxParticleContainer(const kxParticleContainer&) = delete;
    kxParticleContainer& operator=(const kxParticleContainer&) = delete;

    // The owner room and its collision world.
    void set_room(kxWorldRoom* r);
    // A collision world without a room (nothing is drawn), and the world's particle kinds
    // (unknown ids take the first).
    void set_world(kxCollisionWorld* w) { world = w; }
    void set_kinds(const kxParticleData* list, int count);

    // Nothing (and no line) when no particle is free or there is no kind.
    void spawn(int type, const kxFixedVector3& point, const kxFixedVector3& velocity, bool flip, int anchor,
               int z_anchor);
    void update();
    void draw(kxWorldRenderer& renderer);
    void draw_debug(kxSimpleBatcher& batcher) const;
    // Back to the free list without releasing (the collision world is emptied alongside).
    void clear() { particles.clear(); }
    void release_all();

    int get_count() const { return particles.get_count(); }
    kxDataListFixed<kxWorldParticle, capacity>& get_particles() { return particles; }
    const kxParticleData* find_kind(int type) const;

private:
    // The kind's sprite from the room's atlas; a missing one is named once for the kind, then at
    // most once a second. Null when missing or without a room.
    const kxSpriteData* find_sprite(const kxParticleData& kind);

    kxDataListFixed<kxWorldParticle, capacity> particles;
    kxWorldRoom* room = nullptr;
    kxCollisionWorld* world = nullptr;
    const kxParticleData* kinds = nullptr;
    int kind_count = 0;
    std::vector<kxMessageLimit> missing_sprite_lines;  // one a kind
};
