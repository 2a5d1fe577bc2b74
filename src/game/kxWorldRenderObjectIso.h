// An isometric block's sprite (kind 1): a rectangle with two corners cut at 45 degrees, drawn
// as four faces with their own heights, receiving shadows and light projections, and showing
// the reflections of its overlay layers.
#pragma once

#include "collision/kxCollisionShadowReceiver.h"
#include "game/kxWorldRenderObject.h"
#include "render/kxDoubleSprite.h"

class kxWorldRenderBatcherPack;

// What one reflective overlay shows: up to 8 images, one a character with all its layers,
// emitted back to front.
class kxWorldReflection {
public:
    enum { MAX_ITEMS = 8, MAX_LAYERS = kxWorldRenderObjectMulti::MAX_LAYERS };
    struct Item {
        kxDoubleSprite layers[MAX_LAYERS];  // in the character's layer order
        int layer_count = 0;
        kxFixedCube cube;
        kxFixedBox screen_box;  // what its layers cover
        uint8_t emitted = 0;

        // The next layer; null when all are held.
        kxDoubleSprite* add_layer() { return layer_count < MAX_LAYERS ? &layers[layer_count++] : nullptr; }
    };

    void clear() { count = 0; }
    // A fresh item (not yet emitted); null when 8 are held.
    Item* add_item() {
        if (count >= MAX_ITEMS) return nullptr;
        items[count] = Item();
        return &items[count++];
    }
    // Takes back the last item added (one that got no layer).
    void drop_last() {
        if (count > 0) --count;
    }
    int get_count() const { return count; }
    Item& get_item(int i) { return items[i]; }
    // Every item not yet emitted, each after the overlapping items that lie behind it.
    void draw_sorted(float depth, kxWorldRenderBatcherPack& pack);

    kxTexture* owner_texture = nullptr;
    kxTexture* texture = nullptr;

private:
    void emit(int i, float depth, kxWorldRenderBatcherPack& pack);

    Item items[MAX_ITEMS];
    int count = 0;
};

// A face polygon: its picture piece and which face (0 top, 1 front, 2 side, 3 corner) it is.
struct kxWorldFacePolygon {
    kxSubSprite polygon;
    int face = 0;
};

class kxWorldRenderObjectIso : public kxWorldRenderObjectStatic, public kxCollisionShadowReceiver {
public:
    enum { MAX_FACES = 32 };

    kxWorldRenderObjectIso() { kind = KIND_ISO_BLOCK; }

    void render(kxWorldRenderState& state) override;
    kxFixed get_depth_rect(const kxFixedBox& box) const override;
    bool can_reflect(kxFixed level) const override;
    void mirror() override;

    void set_cuts(kxFixed left, kxFixed right) {
        left_cut = left;
        right_cut = right;
    }
    bool overlaps_iso_shape(const kxWorldRenderObject& other) const;
    bool overlaps_box(const kxFixedBox& box) const;
    bool overlaps_iso(const kxWorldRenderObjectIso& other) const;

    // The four faces split at the top face's front corner; returns the count written (4).
    int build_faces(kxWorldFacePolygon* out) const;
    int build_grid_faces(float tile, kxWorldFacePolygon* out) const;
    // The faces' pieces of this pass, tagged with their face ids.
    void split_at_water(kxWorldPolygonList& out) const;
    // Side faces cut at the ripple band's foot and into bands below it.
    void squash_under_water(kxWorldPolygonList& list) const;
    // Squashed toward the surface face by face, then swaying below the ripple band.
    void add_waves(kxWorldPolygonList& list) const;

private:
    // first: the first face as drawn; before: the same face before the squash and the waves, or
    // null when the shadows are not moved with it.
    void render_shadows(kxWorldRenderState& state, const kxSubSprite& first, const kxSubSprite* before);
    // A shadow polygon moved the way the first face moved under the water, faded by the depth.
    void clip_shadow_under_water(kxSubSprite& shadow, const kxSubSprite& before, const kxSubSprite& after) const;
    kxFixed get_front_anchor_y() const;

    kxFixed left_cut;
    kxFixed right_cut;
};
