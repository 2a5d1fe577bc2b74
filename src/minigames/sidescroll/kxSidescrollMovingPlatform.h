// A solid platform travelling between two points of its placement, carrying what stands on
// it, drawn as up to four stacked animations.
#pragma once

#include "minigames/physics/kxControllers.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxSidescrollMovingPlatformData;

class kxSidescrollMovingPlatform : public kxSidescrollObject {
public:
    static constexpr int MAX_LAYERS = 4;

    struct Layer {
        kxSprite sprite;
        kxAnimation animation;
    };

    kxPlatformController controller;
    // The first animation's frame at the sprite's top-left: nothing is drawn outside the view.
    kxFixedBox visible_box;
    const kxSidescrollMovingPlatformData* record = nullptr;
    Layer layers[MAX_LAYERS];
    int layer_count = 0;

    void release() override;
    // Back at the placement with no riders; the controller keeps the point it heads for.
    void reset() override;
    void spawn() override;
    void update() override;
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) override;
    void draw_debug(const kxFixedBox&, kxSimpleBatcher&) override {}

private:
    kxFixedVector2 get_sprite_corner() const;
};
