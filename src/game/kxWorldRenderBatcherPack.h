// The batchers that draw one texture's world objects in one frame. Opaque packs add overlays
// (reflections, shadows, light projections) and lights; transparent packs only draw sprites.
// Depths travel in the u of each vertex's extra texture coordinate.
#pragma once

#include "foundation/kxRect.h"
#include "render/kxDoubleBatcher.h"
#include "render/kxShortBatcher.h"
#include "render/kxSpotBatcher.h"
#include "render/kxTripleBatcher.h"

class kxDoubleSprite;
class kxShortSprite;
class kxSprite;
class kxSubSprite;
class kxTexture;
class kxWorldLight;
class kxWorldKeptFrame;
class kxWorldRenderBatcherPackOpaque;

class kxWorldRenderBatcherPack {
public:
    kxWorldRenderBatcherPack() = default;
    virtual ~kxWorldRenderBatcherPack() = default;
    kxWorldRenderBatcherPack(const kxWorldRenderBatcherPack&) = delete;
    kxWorldRenderBatcherPack& operator=(const kxWorldRenderBatcherPack&) = delete;

    virtual void begin(const kxRect& view, const kxRect& viewport, kxTexture* texture);
    // Every batcher holding vertices goes to the engine, noted by the frame.
    virtual void flush(kxWorldKeptFrame& frame);
    virtual void add_reflection(kxTexture*, const kxDoubleSprite&, float) {}
    virtual void add_shadow(const kxDoubleSprite&, float) {}
    virtual void add_light_projection(const kxDoubleSprite&, float) {}
    virtual void add_light(const kxWorldLight&, const kxShortSprite&, float) {}
    // False for packs whose overlay and light slots do nothing: callers skip preparing polygons.
    virtual bool has_overlays() const { return false; }
    // The pack with light batchers, or null.
    virtual kxWorldRenderBatcherPackOpaque* get_opaque() { return nullptr; }

    void add_world_polygon(const kxSubSprite& polygon, float depth) { world.add_sub_sprite(polygon, depth); }
    void add_world_sprite(const kxSprite& sprite, float depth) { world.add_sprite(sprite, depth); }
    kxTexture* get_texture() const { return world.get_texture(0); }
    kxDoubleBatcher& get_world_batcher() { return world; }

protected:
    // Sets the shared definition's layer to the counter, counts on, and copies it.
    template <class B>
    static void bind(B& batcher, const char* name, int& counter);

    kxDoubleBatcher world;
};

class kxWorldRenderBatcherPackTransparent : public kxWorldRenderBatcherPack {
public:
    void bind_batchers(int& counter);
    bool is_screen_blend() const { return screen_blend != 0; }
    void set_layer(int layer, bool screen);

private:
    uint8_t screen_blend = 0;
};

class kxWorldRenderBatcherPackOpaque : public kxWorldRenderBatcherPack {
public:
    static const int MAX_SPOTS = 16;
    static const int LAYERS = 5 + MAX_SPOTS;

    void bind_batchers(int& counter);
    void begin(const kxRect& view, const kxRect& viewport, kxTexture* texture) override;
    void flush(kxWorldKeptFrame& frame) override;
    void add_reflection(kxTexture* texture, const kxDoubleSprite& polygon, float depth) override;
    void add_shadow(const kxDoubleSprite& polygon, float depth) override;
    void add_light_projection(const kxDoubleSprite& polygon, float depth) override;
    void add_light(const kxWorldLight& light, const kxShortSprite& polygon, float depth) override;
    bool has_overlays() const override { return true; }
    kxWorldRenderBatcherPackOpaque* get_opaque() override { return this; }

    // The spot slot drawing the light (one the same as it), or -1.
    int find_spot(const kxWorldLight& light) const;
    // find_spot, else a new slot with the light's uniforms; -1 when all are taken.
    int take_spot(const kxWorldLight& light);
    int get_spots_in_use() const { return spots_in_use; }
    kxTripleBatcher& get_reflect_batcher() { return reflect; }
    kxTripleBatcher& get_shadow_batcher() { return shadow; }
    kxTripleBatcher& get_light_projection_batcher() { return light_projection; }
    kxShortBatcher& get_point_light_batcher() { return point_light; }
    kxSpotBatcher& get_spot_batcher(int i) { return spots[i].batcher; }

private:
    struct SpotSlot {
        const kxWorldLight* light = nullptr;
        kxSpotBatcher batcher;
    };

    kxTripleBatcher reflect;
    kxTripleBatcher shadow;
    kxTripleBatcher light_projection;
    kxShortBatcher point_light;
    SpotSlot spots[MAX_SPOTS];
    int spots_in_use = 0;
};
