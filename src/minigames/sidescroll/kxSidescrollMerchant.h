// A character standing in a room: a hero touching it meets it once; it then turns to the hero,
// plays its done animation, fades out and is gone. The game takes no action on the meeting.
#pragma once

#include "minigames/physics/kxControllers.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxSidescrollMerchantData;

class kxSidescrollMerchant : public kxSidescrollObject {
public:
    enum State { STATE_IDLE = 0, STATE_DONE = 1, STATE_FADING = 2, STATE_GONE = 3 };

    const kxSidescrollMerchantData* data = nullptr;
    kxAnimation idle_animation;
    kxAnimation done_animation;
    kxSprite sprite;
    kxHitPhysicsController controller;
    int state = STATE_IDLE;
    int timer = 0;
    kxSidescrollObject* hero = nullptr;
    // Fallen out of the room: left alone until reset.
    bool lost = false;

    void release() override;
    void reset() override;
    // The record by the placement's sub, a body of type 4 and the controller (no record: one
    // line, no body); the room's restart places it.
    void spawn() override;
    void update() override;
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) override;

    bool can_meet() const { return state == STATE_IDLE; }
    void meet(kxSidescrollObject* by);
    int get_state() const { return state; }
};
