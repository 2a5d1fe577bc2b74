// Something a hero picks up by touching it: it falls under gravity and comes to rest; the game
// applies its kind when the room reports it collected.
#pragma once

#include "minigames/physics/kxControllers.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxSidescrollCollectableData;

class kxSidescrollCollectable : public kxSidescrollObject {
public:
    const kxSidescrollCollectableData* data = nullptr;
    kxAnimation animation;
    kxSprite sprite;
    int collected = 0;
    int state_frame = 0;
    kxHitPhysicsController controller;
    // Fallen out of the room: left alone until reset.
    bool lost = false;

    // The record by the placement's sub, a body of type 4 and the controller, then reset
    // (no record: one line, no body).
    void spawn() override;
    void reset() override;
    void release() override;
    void update() override;
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) override;
    void draw_debug(const kxFixedBox&, kxSimpleBatcher&) override {}

    bool is_collectable() const { return collected == 0; }
    bool is_collected() const { return collected == 1; }
    bool is_lost() const { return lost; }
    const kxSidescrollCollectableData* get_data() const { return data; }
    void collect();
};
