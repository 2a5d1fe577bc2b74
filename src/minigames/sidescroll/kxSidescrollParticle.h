// A short-lived animated drop with a body of its own: it flies under gravity, may bounce off
// walls or vanish back into water, and fades once it rests or has lived its time.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/physics/kxControllers.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxBasicBatcher;
class kxHitBody;
class kxHitSpace;
class kxSidescrollParticleData;
class kxSidescrollRoom;
class kxSidescrollWater;
class kxSpriteDataContainer;

class kxSidescrollParticle {
public:
    enum State { STATE_FLYING = 0, STATE_FADING = 1, STATE_FINISHED = 2 };

    int count = 0;
    int state = STATE_FLYING;
    kxHitPhysicsController controller;
    const kxSidescrollParticleData* data = nullptr;
    kxHitSpace* space = nullptr;
    kxHitBody* body = nullptr;
    kxSidescrollRoom* room = nullptr;
    const kxSidescrollWater* water = nullptr;  // the room's; null lets it fly over anything
    kxAnimation animation;
    kxSprite sprite;

    kxSidescrollParticle() = default;
    kxSidescrollParticle(const kxSidescrollParticle&) = delete;
    kxSidescrollParticle& operator=(const kxSidescrollParticle&) = delete;

    // Centred on position. False, and nothing taken, when the space has no free body.
    bool start(kxSidescrollRoom* owner, kxHitSpace* hit_space, const kxSidescrollWater* room_water,
               kxSpriteDataContainer& sprites, const kxSidescrollParticleData& particle,
               const kxFixedVector2& position, const kxFixedVector2& velocity);
    void update();
    bool is_finished() const { return state == STATE_FINISHED; }
    void release();
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher);
};
