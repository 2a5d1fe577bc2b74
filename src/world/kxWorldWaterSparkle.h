// A short twinkle on a water surface: an animated sprite bobbing up and down for a random
// multiple of its animation's length, owned by its water's pool of 128.
#pragma once

#include "foundation/kxFixedBox.h"
#include "game/kxWorldRenderObject.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxRandom;
class kxSparkleData;
class kxSpriteDataContainer;

class kxWorldWaterSparkle : public kxWorldRenderObject {
public:
    kxWorldWaterSparkle() { kind = KIND_WATER_SPARKLE; }

    void spawn(const kxFixedBox& box, const kxSparkleData& data, kxSpriteDataContainer& sprites, kxRandom& random);
    // True once it has ended (the water frees it).
    bool update();
    // Snaps the sprite's top-left to whole pixels of the renderer's scale.
    void place(float scale);
    bool is_behind(const kxWorldRenderObject& other) const override;
    // Its brightness from the light at its centre on the first render; every render into the
    // water pack's sparkle batcher.
    void render(kxWorldRenderState& state) override;

    const kxFixedBox& get_box() const { return box; }
    const kxSprite& get_sprite() const { return sprite; }
    int get_life() const { return life; }
    int get_phase() const { return phase; }
    float get_amplitude() const { return amplitude; }
    bool is_drawn() const { return drawn; }

private:
    void set_view_box();

    kxSprite sprite;
    kxAnimation animation;
    kxFixedBox box;
    float base_x = 0.0f;
    float base_y = 0.0f;
    int phase = 0;
    int life = 1;
    float amplitude = 0.0f;
    bool drawn = false;
};
