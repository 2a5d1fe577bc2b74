// A crate or pot of a side-scroller room: it takes hits, sounds each one, disappears when its
// hit points are gone and may drop the collectable its placement names.
#pragma once

#include "minigames/sidescroll/kxSidescrollObject.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxSidescrollBreakableData;

class kxSidescrollBreakable : public kxSidescrollObject {
public:
    const kxSidescrollBreakableData* data = nullptr;
    kxAnimation animation;
    kxSprite sprite;
    int broken = 0;
    int state_frame = 0;

    // The record by the placement's sub and a body of type 4 (no record: one line, no body).
    void spawn() override;
    void reset() override;
    // Riders are taken off first, so nothing is left standing on a body that is gone.
    void release() override;
    void take_damage(kxFixed& amount, int direction) override;
    bool can_be_hit() const override { return hp.value > 0 && !broken; }
    void update() override;
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) override;
    void draw_debug(const kxFixedBox&, kxSimpleBatcher&) override {}
};
