// A character waiting to be rescued: it idles, waves now and then at the nearest hero it can
// see, and once a hero touches it plays its rescue animation facing the hero, fades out and is
// gone. The rescue counts at the touch.
#pragma once

#include "minigames/physics/kxControllers.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxSidescrollRescueeData;

class kxSidescrollRescuee : public kxSidescrollObject {
public:
    enum State { STATE_IDLE = 0, STATE_WAVING = 1, STATE_RESCUED = 2, STATE_FADING = 3, STATE_GONE = 4 };

    const kxSidescrollRescueeData* data = nullptr;
    kxAnimation idle_animation;
    kxAnimation wave_animation;
    kxAnimation rescue_animation;
    kxSprite sprite;
    kxHitPhysicsController controller;
    int state = STATE_IDLE;
    int timer = 0;
    kxSidescrollObject* rescuer = nullptr;
    int cooldown = 0;  // idle frames before it looks for a hero again
    // Fallen out of the room: left alone until reset.
    bool lost = false;

    void release() override;
    void reset() override;
    // The record by the placement's sub, a body of type 4 and the controller (no record: one
    // line, no body); the room's restart places it.
    void spawn() override;
    void update() override;
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) override;

    bool can_rescue() const { return state < STATE_RESCUED; }
    void rescue(kxSidescrollObject* hero);
    int get_state() const { return state; }

private:
    void update_idle();
};
